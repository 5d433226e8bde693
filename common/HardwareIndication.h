#ifndef KAV_HARDWAREINDICATION_H
#define KAV_HARDWAREINDICATION_H
// The steps every indication sender of the hardware providers takes: the
// event's catalogue record, the alert built from it, the trap relayed
// through the management processor when the event has one, then the
// indication delivered. A module's sender fills a TrapPlan from its one
// event table and hands it to send().

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "IndicationDB.h"
#include "KAVExport.h"
#include "Logger.h"
#include "TrapBindings.h"

namespace KAV {

// What an event adds to its indication and relays as a trap; trapId 0
// means no trap, and then only "IndicationOIDs" element 0 = "-1" is added.
struct KAV_EXPORT TrapPlan {
    struct Property {
        std::string name;
        bool text;
        CMPISint32 number;
        std::string value;
    };
    uint32_t trapId = 0;
    std::vector<Property> properties; // in the order they are added
    std::list<varbind> bindings;      // in the order they are relayed
    // "IndicationOIDs" of a trap event, one text per element of the
    // sender's array (withCommonParts sizes it).
    std::vector<std::string> oids;
    // The alert's hardware location and identity, each set when not empty.
    std::string hwPhysicalLocation, hwLogicalLocation, hwPartNumber, hwFirmwareVersion, hwManufacturer,
        hwSerialNumber, deviceModel;
    std::string deviceControllerLogicalLocation;
    // "VariableNames", "VariableTypes" and "VariableValues", one element
    // per entry, added before the trap's properties when there is any.
    struct Variable {
        std::string name;
        CMPIUint16 type;
        std::string value;
    };
    std::vector<Variable> variables;
    // uint16 arrays added after the variables (the element's status).
    struct NumberArray {
        std::string name;
        std::vector<unsigned> values;
    };
    std::vector<NumberArray> uint16Arrays;
    // How the texts are made: by default the description ends with the
    // element number and the summary is the record's (the heartbeat's
    // summary always ends with the alert's own number). An event may
    // instead number its summary, leave the element number out, add a
    // text in parentheses, and carry its record's other event category.
    bool numberedSummary = false;
    bool numberedDescription = true;
    std::string descriptionExtra;
    bool otherEventCategory = false;
    // The alert is offered to the enclosure manager's forwarding rule.
    bool offerToEnclosure = false;
    // The event sub-category, set when above 0; a module may also report
    // an indication that goes without a trap.
    int eventSubCategory = 0;
    bool reportNoTrap = false;
    // A text the description ends with as it is (after the number, when
    // numbered), such as the element's name.
    std::string descriptionTail;
    // The thresholds the alert carries as its variables, when it does.
    bool temperatureVariables = false;
    float cautionThreshold = 0, fatalThreshold = 0;

    void addNumber(const std::string& name, CMPISint32 v) { properties.push_back({name, false, v, ""}); }
    void addText(const std::string& name, const std::string& v) { properties.push_back({name, true, 0, v}); }
    // The parts every trap of the hardware senders opens with: "TrapID",
    // "vlrHoTrapFlags" and its binding, "sysName" and its binding, and
    // "IndicationOIDs" elements 0 to 2 of oidCount; the others start as "-1".
    static TrapPlan withCommonParts(uint32_t trapId, int flags, unsigned oidCount = 5);
};

class KAV_EXPORT HardwareIndicationSender {
public:
    // kind names the events in the log ("fan"); heartbeatEvent is the event
    // whose summary carries the indication's own number and which names no
    // alerting element; oidCount is the size of its "IndicationOIDs".
    HardwareIndicationSender(Logger& log, const std::string& nameSpace, const std::string& className,
                             const std::string& kind, int heartbeatEvent, unsigned oidCount = 5);
    virtual ~HardwareIndicationSender();

    // Steps 1-10; nothing is thrown but what delivery did not throw.
    void send(int eventID, long identifier, const std::string& elementPath, const TrapPlan& plan,
              const CmpiCpp::CmpiContext& context);

protected:
    const std::string _nameSpace;
    Logger _log;
    const std::string _className;

private:
    HardwareIndicationSender(const HardwareIndicationSender&) = delete;
    HardwareIndicationSender& operator=(const HardwareIndicationSender&) = delete;
    std::unique_ptr<IndicationDB> _db;
    const std::string _kind;
    const int _heartbeatEvent;
    const unsigned _oidCount;
};

} // namespace KAV

#endif
