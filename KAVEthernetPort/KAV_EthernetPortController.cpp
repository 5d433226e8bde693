/*
 * Builds the CIM object path and instance that present one Ethernet adapter as a port controller.
 * Both use uniqueId() as DeviceID, so a path from getPath() names the instance that getInstance()
 * returns. The values come from the adapter record held by the base class, and nothing here
 * refreshes it.
 */
#include "KAV_EthernetPortController.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetPortController::_name = "KAV_EthernetPortController";

KAV_EthernetPortController::KAV_EthernetPortController(Logger& log, const std::string& nameSpace,
                                                       const int& identifier,
                                                       const EthernetAdapterDataObject& ethAdapterDo)
    : EthernetAdapterElement(_name, log, nameSpace, identifier, ethAdapterDo)
{
}

CmpiObjectPath KAV_EthernetPortController::getPath()
{
    return scopedPath("DeviceID", uniqueId());
}

CmpiInstance KAV_EthernetPortController::getInstance()
{
    CmpiInstance inst = newInstance();
    addScopedKeys(inst, "DeviceID", uniqueId());
    std::string name = "Ethernet Controller " + std::to_string(_id);
    for (const char* p : {"Name", "Caption", "Description", "ElementName"})
        inst.addProperty(p, name);
    // An adapter record always comes with its first port; without one the
    // link technology is unknown.
    EthPortLinkEnum link = LinkUnknown;
    // The empty test must come first, since it keeps ports[0] from being read on an empty list. A
    // failed read also resets link, whatever the call left in it.
    if (_ethAdapterDo.ports.empty() || _ethAdapterDo.ports[0].getPortLinkType(link) != MRA_STATUS_SUCCESS)
        link = LinkUnknown;
    inst.addProperty("ControllerType", static_cast<CMPIUint16>(link));
    std::string version;
    if (_ethAdapterDo.getHardwareVersion(version) == MRA_STATUS_SUCCESS) {
        inst.addProperty("ExtendedControllerVersion", version);
        // Only a decimal number that fits the property.
        bool digits = !version.empty() && version.size() <= 5 &&
                      version.find_first_not_of("0123456789") == std::string::npos;
        // The five-character cap keeps std::stoul within range, so it cannot throw here. "12" sets
        // both version properties, while "70000" passes the digit test but exceeds 65535 and stays
        // only in ExtendedControllerVersion, as does "B0".
        if (digits && std::stoul(version) <= 65535)
            inst.addProperty("ControllerVersion", static_cast<CMPIUint16>(std::stoul(version)));
    }
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("StatusDescriptions", stringArray({"Ethernet Controller Status: OK"}));
    operationalStatus status = statusUnknown;
    if (_ethAdapterDo.getAdapterStatus(status) != MRA_STATUS_SUCCESS)
        status = statusUnknown;
    inst.addProperty("OperationalStatus", uint16Array({static_cast<unsigned short>(status)}));
    return inst;
}

} // namespace KAV
