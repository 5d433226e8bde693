#ifndef KAV_KAV_BASESERVERINDICATION_H
#define KAV_KAV_BASESERVERINDICATION_H
// Turns an event of the base server into an alert indication with the
// catalogue's texts, relays the events that have one as an SNMP trap
// through the management processor, forwards the alert to an enclosure
// manager where there is one, and delivers it to the object manager.
#include <cstdint>
#include <ctime>
#include <list>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "IndicationDB.h"
#include "Logger.h"

struct varbind;

namespace KAV {

class KAV_BaseServerIndication {
public:
    static const std::string _name; // "KAV_BaseServerIndication"
    static time_t _LastBootUpTime;  // boot time of the operating system, for event 4
    static const int BaseServerProvidersStarted = 1;
    static const int BaseServerProvidersStopped = 2;
    static const int BaseServerOSStartup = 4;
    static const int BaseServerHeartBeat = 100;
    static const int BaseServerTestInfo = 101;
    static const int BaseServerTestWarning = 102;
    static const int BaseServerTestCritical = 103;
    static const int BaseServerASRShutdown = 200;
    static const int BaseServerThermalShutdown = 201;
    static const int BaseServerPOSTError = 202;
    static const int BaseServerFanShutdown = 203;
    static const int BaseServerVRMShutdown = 204;

    KAV_BaseServerIndication(Logger& log, const std::string& nameSpace);
    ~KAV_BaseServerIndication();
    KAV_BaseServerIndication(const KAV_BaseServerIndication&) = delete;
    KAV_BaseServerIndication& operator=(const KAV_BaseServerIndication&) = delete;

    void sendIndication(int eventID, const std::string& alertingElement, const std::vector<uint8_t>& postCodes,
                        const std::vector<std::string>& postMessages, const CmpiCpp::CmpiContext& context);

    // The trap number and flags of an event; false for an event without a trap.
    static bool trapOf(int eventID, uint32_t& trapNumber, int32_t& flags);
    // The variable bindings of a trap, in the order sent.
    static std::list<varbind> trapBindings(uint32_t trapNumber, int32_t flags, const std::string& hostName);

private:
    const std::string _nameSpace;
    Logger _log;
    IndicationDB* _baseServerDB;
};

} // namespace KAV

#endif
