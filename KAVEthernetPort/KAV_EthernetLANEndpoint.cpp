/*
 * Publishes one Ethernet port as a LAN endpoint, keyed by the port's unique id. The constructor
 * hands the port record to the base class, and getInstance reads that record afresh for each
 * property without calling refresh on it. Readings that fail are replaced by empty texts, zero or
 * an unknown status, so the instance is still returned.
 */
#include "KAV_EthernetLANEndpoint.h"

#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetLANEndpoint::_name = "KAV_EthernetLANEndpoint";

KAV_EthernetLANEndpoint::KAV_EthernetLANEndpoint(Logger& log, const std::string& nameSpace, const int& identifier,
                                                 const EthernetPort& ethportMRADataObject)
    : EthernetPortElement(_name, log, nameSpace, identifier, ethportMRADataObject), dataObjectType(LanEndPoint_Port),
      _firstStatus(true), _status(statusUnknown)
{
    _ethPortMRADo.getPortStatus(_status);
}

CmpiObjectPath KAV_EthernetLANEndpoint::getPath()
{
    return scopedPath("Name", uniqueId());
}

CmpiInstance KAV_EthernetLANEndpoint::getInstance()
{
    CmpiInstance inst = newInstance();
    // The same name and id as in getPath, so that the instance's keys match its path.
    addScopedKeys(inst, "Name", uniqueId());
    std::string product, device, mac;
    bool hasProduct = _ethPortMRADo.getPortPciProductStr(product) == MRA_STATUS_SUCCESS;
    uint16_t portNumber = 0;
    _ethPortMRADo.getPortNumber(portNumber);
    // A cleared name makes the description below fall back to the id, for example "LAN Endpoint
    // 3".
    if (_ethPortMRADo.getOsDeviceName(device) != MRA_STATUS_SUCCESS)
        device.clear();
    if (_ethPortMRADo.getPermanentAddress(mac) != MRA_STATUS_SUCCESS)
        mac.clear();
    operationalStatus status = statusUnknown;
    _ethPortMRADo.getPortStatus(status);
    EthPortLinkEnum link = LinkUnknown;
    _ethPortMRADo.getPortLinkType(link);

    std::string caption = "LAN Endpoint(" + std::to_string(_id) + ") for:";
    // Without product text the space is left out too. Id 3 and port 2 give "LAN Endpoint(3) for:
    // port 2".
    if (hasProduct)
        caption += " " + product;
    caption += " port " + std::to_string(portNumber);
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Description", device.empty() ? "LAN Endpoint " + std::to_string(_id) : device);
    inst.addProperty("MACAddress", withoutColons(mac));
    // Only an Ethernet link gets 6; every other link type, and one that can't be read, is
    // published as 0.
    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(link == LinkEthernet ? 6 : 0));
    _firstStatus = false;
    inst.addProperty("HealthState", static_cast<CMPIUint16>(KAVUtil::opstatusToHealthState(status)));
    inst.addProperty("OperationalStatus", uint16Array({static_cast<unsigned short>(status)}));
    inst.addProperty("StatusDescriptions", stringArray({opstatusToString(status)}));
    return inst;
}

} // namespace KAV
