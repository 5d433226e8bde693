#ifndef KAV_KAV_ETHERNETINDICATION_H
#define KAV_KAV_ETHERNETINDICATION_H
// The Ethernet alerts: one sender per send. The link events also relay
// traps 18006 (lost) and 18005 (restored) with nine bindings; every alert
// is offered to the blade enclosure manager.

#include <string>

#include "CmpiCpp.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_EthernetIndication : public HardwareIndicationSender {
public:
    static const std::string _name; // "KAV_EthernetIndication"
    enum {
        EthernetFailed = 1,
        EthernetConnectivityLost = 2,
        EthernetConnectivityRestored = 3,
        EthernetTeamRedundancyDecreased = 4,
        EthernetTeamRedundancyLost = 5,
        EthernetTeamRedundancyIncreased = 6,
        EthernetTeamMemberAdded = 7,
        EthernetTeamMemberDropped = 8,
        EthernetTeamMemberRoleChange = 9,
        EthernetTeamMemberStatusChange = 10,
        NetworkInterfaceAvailable = 11,
        NetworkInterfaceNoLongerAvailable = 12,
        EthernetTeamActiveMemberCountChange = 13,
        EthernetProviderCannotAccessDataSource = 14,
        EthernetTeamFullRedundancyRestored = 15,
        EthernetActivated = 20,
        EthernetDeactivated = 21,
        EthernetHeartBeat = 100,
        EthernetCollectionPolicyChanged = 201
    };

    KAV_EthernetIndication(Logger& log, const std::string& nameSpace);

    // alertElement: the port (KAV_EthernetPort) or null; portMRADo its
    // EthernetPort record, adapterDo its EthernetAdapterDataObject.
    void sendIndication(int eventID, const std::string& ethernetAME, const std::string& descriptionAddition,
                        int evSubCategory, const CmpiCpp::CmpiContext& context, void* alertElement, int portID,
                        void* portMRADo, void* adapterDo);
};

} // namespace KAV

#endif
