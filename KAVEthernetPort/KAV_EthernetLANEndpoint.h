#ifndef KAV_KAV_ETHERNETLANENDPOINT_H
#define KAV_KAV_ETHERNETLANENDPOINT_H
// A port's endpoint on the LAN, with its MAC address, as the port was
// found.

#include "EthernetAdapterElement.h"

namespace KAV {

enum LanEndPointTypeEnum { LanEndPoint_Port = 0, LanEndPoint_Team = 1, LanEndPoint_Vlan = 2 };

class KAV_EthernetLANEndpoint : public EthernetPortElement {
public:
    static const std::string _name;
    KAV_EthernetLANEndpoint(Logger& log, const std::string& nameSpace, const int& identifier,
                            const EthernetPort& ethportMRADataObject);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    LanEndPointTypeEnum dataObjectType;

private:
    bool _firstStatus;
    operationalStatus _status;
};

} // namespace KAV

#endif
