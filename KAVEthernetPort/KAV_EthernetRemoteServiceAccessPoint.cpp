/*
 * Publishes a port's default gateway as a remote access point. gatewayText() makes the Name key
 * for both the path and the instance, so the two agree as long as the device name in the port
 * record does. The route is taken from that record without a refresh, and its type selects the
 * format of the address text.
 */
#include "KAV_EthernetRemoteServiceAccessPoint.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetRemoteServiceAccessPoint::_name = "KAV_EthernetRemoteServiceAccessPoint";

KAV_EthernetRemoteServiceAccessPoint::KAV_EthernetRemoteServiceAccessPoint(Logger& log, const std::string& nameSpace,
                                                                           const int& identifier,
                                                                           const EthernetPort& ethPortDo)
    : EthernetPortElement(_name, log, nameSpace, identifier, ethPortDo), dataObjectType(AccessPoint_Port)
{
}

std::string KAV_EthernetRemoteServiceAccessPoint::gatewayText()
{
    std::string device;
    // For device "vmnic0" the key ends in "Gateway for vmnic0"; a failed read puts "unknown port"
    // there, so a name can still be formed.
    if (_ethPortMRADo.getOsDeviceName(device) != MRA_STATUS_SUCCESS)
        device = "unknown port";
    return "RemoteServiceAccessPoint: Gateway for " + device;
}

CmpiObjectPath KAV_EthernetRemoteServiceAccessPoint::getPath()
{
    return scopedPath("Name", gatewayText());
}

CmpiInstance KAV_EthernetRemoteServiceAccessPoint::getInstance()
{
    CmpiInstance inst = newInstance();
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    std::string text = gatewayText();
    inst.addProperty("ElementName", text);
    inst.addProperty("Name", text);
    route_t route;
    _ethPortMRADo.getDefaultGateway(route);
    if (route.type == "ipv4") {
        inst.addProperty("InfoFormat", static_cast<CMPIUint16>(infoFormatIPv4Address));
        inst.addProperty("AccessInfo", route.gateway + " Netmask: " + route.genmask);
    } else {
        inst.addProperty("InfoFormat", static_cast<CMPIUint16>(infoFormatIPv6Address));
        inst.addProperty("AccessInfo", route.gateway + "/" + std::to_string(route.dest_prefix));
    }
    inst.addProperty("AccessContext", static_cast<CMPIUint16>(accessContextDefaultGateway));
    return inst;
}

void KAV_EthernetRemoteServiceAccessPoint::manageDynamic(bool indicationsEnabled, const CmpiContext&)
{
    // Only logs; it neither refreshes the record nor uses the context.
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
}

} // namespace KAV
