#ifndef KAV_KAV_FCHBAFCPORTINDICATION_H
#define KAV_KAV_FCHBAFCPORTINDICATION_H
// The Fibre Channel module's indication sender: the port state events,
// relayed as trap 16028 with the adapter's nine bindings, the policy
// change of the consolidated status and the heartbeat.

#include <string>

#include "CmpiCpp.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

// What one event names of its port and adapter; all empty or 0 but for
// the port state events.
struct FcEventData {
    int portNumber = 0;
    int controllerIndex = 0;  // the adapter's position in the HBA API's enumeration
    int controllerStatus = 0; // the port's operational status code
    std::string nodeWWN, serialNumber, deviceModel, firmwareVersion, manufacturer, physicalLocation, partNumber,
        portWWN;
    std::string collectionElement; // the collection's path text (event 9)
    std::string portElement;       // the port's path text (events 1 to 8)
};

class KAV_FCHBAFCPortIndication : public HardwareIndicationSender {
public:
    static const std::string _name;
    enum Event {
        FcHbaPortStateUnknown = 1,
        FcHbaPortStateOnline = 2,
        FcHbaPortStateOffline = 3,
        FcHbaPortStateBypassed = 4,
        FcHbaPortStateDiagnostics = 5,
        FcHbaPortStateLinkDown = 6,
        FcHbaPortStateError = 7,
        FcHbaPortStateLoopback = 8,
        FcCollectionPolicyChanged = 9,
        FCHBAHeartBeat = 100
    };
    KAV_FCHBAFCPortIndication(Logger& log, const std::string& nameSpace);
    void sendIndication(int event, const FcEventData& data, const CmpiCpp::CmpiContext& context);
    // What the event adds to its indication, and its trap.
    static TrapPlan trapPlan(int event, const FcEventData& data);
};

} // namespace KAV

#endif
