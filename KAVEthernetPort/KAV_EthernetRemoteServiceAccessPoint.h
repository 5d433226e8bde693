/*
 * Declares the gateway view of a port, with the numbers its instance uses for access context and
 * address format.
 */
#ifndef KAV_KAV_ETHERNETREMOTESERVICEACCESSPOINT_H
#define KAV_KAV_ETHERNETREMOTESERVICEACCESSPOINT_H
// The default gateway a port's IP endpoint reaches, as the port's record
// names it.

#include "EthernetAdapterElement.h"

namespace KAV {

// The numbering matches IPEndPointTypeEnum: port 0, team 1, VLAN 2.
enum AccessPointTypeEnum { AccessPoint_Port = 0, AccessPoint_Team = 1, AccessPoint_Vlan = 2 };

class KAV_EthernetRemoteServiceAccessPoint : public EthernetPortElement {
public:
    static const int accessContextUnknown = 0;
    static const int accessContextDefaultGateway = 2;
    // Paired with the "address Netmask: mask" form of AccessInfo; the IPv6 value goes with
    // "address/prefix".
    static const int infoFormatIPv4Address = 3;
    static const int infoFormatIPv6Address = 4;
    static const std::string _name;
    KAV_EthernetRemoteServiceAccessPoint(Logger& log, const std::string& nameSpace, const int& identifier,
                                         const EthernetPort& ethPortDo);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

    // The constructor sets AccessPoint_Port for every object.
    AccessPointTypeEnum dataObjectType;

private:
    // Builds the Name key, so a change to its wording changes the path of every access point.
    std::string gatewayText();
};

} // namespace KAV

#endif
