#ifndef KAV_KAV_IPPROTOCOLENDPOINT_H
#define KAV_KAV_IPPROTOCOLENDPOINT_H
// One IPv4 or IPv6 address of a port. The address is the one the port had
// when the endpoint was built; a refresh replaces it only with an address
// of the same interface at the same position.

#include "EthernetAdapterElement.h"

namespace KAV {

enum IPEndPointTypeEnum { IPEndPoint_Port = 0, IPEndPoint_Team = 1, IPEndPoint_Vlan = 2 };

class KAV_IPProtocolEndpoint : public EthernetPortElement {
public:
    static const int IFTypeIPV4 = 4096;
    static const int IFTypeIPV6 = 4097;
    static const int IFTypeIPV4IPV6 = 4098;
    static const int IPV6Loopback = 3;
    static const int IPV6LinkLocalUnicast = 5;
    static const int IPV6EmbeddedIPV4 = 7;
    static const std::string _name;

    KAV_IPProtocolEndpoint(Logger& log, const std::string& nameSpace, const bool& ipv4type, const int& identifier,
                           const int& addrNum, const EthernetPort& ethportMRADataObject);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    IPEndPointTypeEnum dataObjectType;

private:
    const int _addr;
    const bool _ipv4type;
    bool _firstStatus;
    operationalStatus _status;
    bool _haveAddress;
    ipv4alias_t _v4;
    ipv6alias_t _v6;
};

} // namespace KAV

#endif
