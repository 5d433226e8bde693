/*
 * Publishes one IP address of a port as a protocol endpoint. The constructor picks the address by
 * family and list position and keeps a copy; getInstance() refreshes the port, updates the copy if
 * the entry still matches, and builds the properties from it. The path depends on uniqueId(), not
 * on the address, which may change between requests.
 */
#include "KAV_IPProtocolEndpoint.h"

#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_IPProtocolEndpoint::_name = "KAV_IPProtocolEndpoint";

KAV_IPProtocolEndpoint::KAV_IPProtocolEndpoint(Logger& log, const std::string& nameSpace, const bool& ipv4type,
                                               const int& identifier, const int& addrNum,
                                               const EthernetPort& ethportMRADataObject)
    : EthernetPortElement(_name, log, nameSpace, identifier, ethportMRADataObject), dataObjectType(IPEndPoint_Port),
      _addr(addrNum), _ipv4type(ipv4type), _firstStatus(true), _status(statusUnknown), _haveAddress(false)
{
    _ethPortMRADo.getPortStatus(_status);
    size_t at = static_cast<size_t>(addrNum);
    std::vector<ipv4alias_t> v4 = _ethPortMRADo.getIPv4Addresses();
    std::vector<ipv6alias_t> v6 = _ethPortMRADo.getIPv6Addresses();
    // The sign test is what rejects a negative addrNum, which the cast has already turned into a
    // huge index. With two IPv4 addresses, addrNum 1 takes the second, while 2 leaves _haveAddress
    // false. That flag is set only here, so such an endpoint goes on without address properties.
    if (addrNum >= 0 && _ipv4type && at < v4.size()) {
        _v4 = v4[at];
        _haveAddress = true;
    } else if (addrNum >= 0 && !_ipv4type && at < v6.size()) {
        _v6 = v6[at];
        _haveAddress = true;
    }
}

CmpiObjectPath KAV_IPProtocolEndpoint::getPath()
{
    return scopedPath("Name", uniqueId());
}

CmpiInstance KAV_IPProtocolEndpoint::getInstance()
{
    CmpiInstance inst = newInstance();
    addScopedKeys(inst, "Name", uniqueId());
    _ethPortMRADo.refresh();
    // The refreshed lists hold what the host reported last, for every
    // interface: an entry counts only at this endpoint's position and for
    // its own interface.
    size_t at = static_cast<size_t>(_addr);
    if (_haveAddress && _ipv4type) {
        std::vector<ipv4alias_t> v4 = _ethPortMRADo.getIPv4Addresses();
        // If the entry at this position was for vmk1 and the refreshed list has vmk0 there, or is
        // now too short, the earlier address is kept.
        if (at < v4.size() && v4[at].interfaceName == _v4.interfaceName)
            _v4 = v4[at];
    } else if (_haveAddress) {
        std::vector<ipv6alias_t> v6 = _ethPortMRADo.getIPv6Addresses();
        if (at < v6.size() && v6[at].interfaceName == _v6.interfaceName)
            _v6 = v6[at];
    }
    operationalStatus status = statusUnknown;
    _ethPortMRADo.getPortStatus(status);
    // Bound after the update above, to the copy of the endpoint's own family; it names the
    // interface in the caption and the description.
    const std::string& ifName = _ipv4type ? _v4.interfaceName : _v6.interfaceName;
    // Id 3 on vmk0 gives "IP Protocol Endpoint(3) for: vmk0".
    std::string caption = "IP Protocol Endpoint(" + std::to_string(_id) + ") for: " + ifName;
    inst.addProperty("NameFormat", "Opaque Key. Unique scoped instance information 'QNZ:KAV_IPProtocolEndpoint:' "
                                   "concatenated with the class instance id number.");
    if (_haveAddress && _ipv4type) {
        inst.addProperty("IPv4Address", _v4.addr.address);
        inst.addProperty("SubnetMask", _v4.addr.netmask);
        inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(IFTypeIPV4));
        inst.addProperty("AddressOrigin", static_cast<CMPIUint16>(_v4.addrsorigin));
    } else if (_haveAddress) {
        inst.addProperty("IPv6Address", _v6.addr.address);
        inst.addProperty("IPv6AddressType", static_cast<CMPIUint16>(IPV6LinkLocalUnicast));
        inst.addProperty("IPv6SubnetPrefixLength", static_cast<CMPIUint16>(_v6.addr.prefix_len));
        // The same prefix length again in an 8-bit property. IPv6 prefixes end at 128, so the mask
        // loses nothing of a valid one: 64 stays 64.
        inst.addProperty("PrefixLength", static_cast<CMPIUint8>(_v6.addr.prefix_len & 0xff));
        inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(IFTypeIPV6));
        inst.addProperty("AddressOrigin", static_cast<CMPIUint16>(_v6.addrsorigin));
    }
    inst.addProperty("ElementName", caption);
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", ifName);
    // Health, status and description all derive from the one status read after the refresh, so
    // they agree with each other.
    inst.addProperty("HealthState", static_cast<CMPIUint16>(KAVUtil::opstatusToHealthState(status)));
    inst.addProperty("OperationalStatus", uint16Array({static_cast<unsigned short>(status)}));
    inst.addProperty("StatusDescriptions", stringArray({opstatusToString(status)}));
    if (_firstStatus)
        _firstStatus = false;
    else if (_status != status)
        _status = status;
    return inst;
}

} // namespace KAV
