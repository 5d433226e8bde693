/*
 * Describes an adapter's driver as a software identity and supplies the family string that the
 * firmware identity shares. The InstanceID in path and instance is the same uniqueId().
 */
#include "KAV_EthernetPortControllerSoftwareIdentity.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetPortControllerSoftwareIdentity::_name = "KAV_EthernetPortControllerSoftwareIdentity";

std::string identityFamily(EthernetAdapterDataObject& adapter)
{
    std::string model;
    // A failed read and an empty model both become "Unknown", so the result is never a bare
    // "QNZ:". A model "M" gives "QNZ:M".
    if (adapter.getModel(model) != MRA_STATUS_SUCCESS || model.empty())
        model = "Unknown";
    return "QNZ:" + model;
}

KAV_EthernetPortControllerSoftwareIdentity::KAV_EthernetPortControllerSoftwareIdentity(
    Logger& log, const std::string& nameSpace, const int& identifier, EthernetAdapterDataObject& adapter)
    : EthernetAdapterElement(_name, log, nameSpace, identifier, adapter)
{
}

CmpiObjectPath KAV_EthernetPortControllerSoftwareIdentity::getPath()
{
    return keyPath("InstanceID", uniqueId());
}

CmpiInstance KAV_EthernetPortControllerSoftwareIdentity::getInstance()
{
    CmpiInstance inst = newInstance();
    const char* what = "Ethernet Port Controller Driver";
    inst.addProperty("Caption", what);
    inst.addProperty("ElementName", what);
    inst.addProperty("ClassificationDescriptions", stringArray({what}));
    inst.addProperty("Classifications", uint16Array({2}));
    // One buffer serves all the reads below. Each property is added only after its own read
    // succeeded, so a failed read leaves the property out and cannot publish the text of the read
    // before it.
    std::string text;
    if (_ethAdapterDo.getDriverName(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("Name", text);
    if (_ethAdapterDo.getModel(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("Description", text + " Device Driver");
    inst.addProperty("InstanceID", uniqueId());
    if (_ethAdapterDo.getManufacturer(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("Manufacturer", text);
    if (_ethAdapterDo.getDriverVersion(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("VersionString", text);
    inst.addProperty("IdentityInfoType", stringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    // The second value, "Network", sets the driver apart from the firmware identity, which writes
    // "NIC" there.
    inst.addProperty("IdentityInfoValue", stringArray({identityFamily(_ethAdapterDo), "Network"}));
    return inst;
}

} // namespace KAV
