#ifndef KAV_KAV_CBARRAYCONTROLLER_H
#define KAV_KAV_CBARRAYCONTROLLER_H
// One array controller as a device: health, cache and its battery,
// encryption, ports and temperatures, all from the last-seen controller
// record. It is also where the controller's changes are detected.

#include <string>
#include <vector>

#include "CBArrayInstance.h"
#include "CobaltEnclosure.h"
#include "CobaltLogicalDisk.h"
#include "CobaltPhysicalDisk.h"

namespace KAV {

// What one controller's change detection hands the change engine: the
// current, new, removed and changed devices of this run.
struct CBChangeLists {
    std::vector<CobaltEnclosure> currentEnclosures, newEnclosures, removedEnclosures, pathChangeEnclosures;
    std::vector<CobaltLogicalDisk> currentLogicalDisks, newLogicalDisks, removedLogicalDisks;
    std::vector<CobaltPhysicalDisk> currentPhysicalDisks, newPhysicalDisks, removedPhysicalDisks,
        configChangePhysicalDisks, spareChangePhysicalDisks, pathChangePhysicalDisks;
    // The last-seen lists as they were before this run took the current
    // ones over: the members and paths each device had at the last run.
    std::vector<CobaltLogicalDisk> previousLogicalDisks;
    std::vector<CobaltPhysicalDisk> previousPhysicalDisks;
};

class KAV_CBArrayController : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBArrayController"
    static const int DedicatedNotDedicated = 0;

    KAV_CBArrayController(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                          CobaltController* cb);
    ~KAV_CBArrayController() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    // The location text: "Cobalt Unknown ", "Cobalt in " (a PCI slot) or
    // "Cobalt " before the controller's location.
    static std::string locationText(const CobaltControllerData& cd);
    // OperationalStatus, HealthState and the description of a status.
    struct StatusRow {
        unsigned operational;
        unsigned health;
        const char* description;
    };
    static StatusRow statusOf(const CobaltControllerData& cd);

    bool firstStatus() const { return _firstStatus; }

    // The controller's change detection, once per "PerformWork": on the
    // first call every element not OK is reported; then a refreshed
    // controller record and refreshed device lists are compared with the
    // last-seen ones, the alerts raised and the new data taken over.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context, CBChangeLists& lists);

    // "<model> in Slot <n>", the controller's location in its alerts.
    static std::string controllerLocation(const CobaltControllerData& cd);

protected:
    enum Sender { StatusSender, ControllerSender };
    // One controller alert with its values from record r (serial number
    // and alerting element from the last-seen record last).
    void _sendControllerAlert(Sender sender, int event, const char* failure, const CobaltControllerData& r,
                              const CobaltControllerData& last, const CmpiCpp::CmpiContext& context);
    void _firstStatusChecks(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);
    void _firstControllerChecks(const CmpiCpp::CmpiContext& context, const CobaltControllerData& r);
    void _firstDeviceChecks(bool indicationsEnabled, const CmpiCpp::CmpiContext& context,
                            const CobaltControllerData& r);
    void _compareController(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);
    // The enclosures, logical and physical drives against the last-seen
    // lists; last is the controller record read before the comparison.
    void _compareDevices(bool indicationsEnabled, const CmpiCpp::CmpiContext& context,
                         const CobaltControllerData& last, CBChangeLists& lists);

    bool _firstStatus;
};

} // namespace KAV

#endif
