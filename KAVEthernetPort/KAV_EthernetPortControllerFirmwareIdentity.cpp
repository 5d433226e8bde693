/*
 * Describes an adapter's firmware as a software identity: its name, version, maker and the PCI ids
 * it targets. getPath() and getInstance() share uniqueId() as InstanceID. The family string comes
 * from identityFamily(), which the driver identity uses too, so both report the same family for
 * one adapter.
 */
#include "KAV_EthernetPortControllerFirmwareIdentity.h"

#include <cstdio>

#include "KAV_EthernetPortControllerSoftwareIdentity.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetPortControllerFirmwareIdentity::_name = "KAV_EthernetPortControllerFirmwareIdentity";

KAV_EthernetPortControllerFirmwareIdentity::KAV_EthernetPortControllerFirmwareIdentity(
    Logger& log, const std::string& nameSpace, const int& identifier, EthernetAdapterDataObject& adapter)
    : EthernetAdapterElement(_name, log, nameSpace, identifier, adapter)
{
}

CmpiObjectPath KAV_EthernetPortControllerFirmwareIdentity::getPath()
{
    return keyPath("InstanceID", uniqueId());
}

CmpiInstance KAV_EthernetPortControllerFirmwareIdentity::getInstance()
{
    CmpiInstance inst = newInstance();
    const char* what = "Ethernet Port Controller Firmware";
    inst.addProperty("Caption", what);
    inst.addProperty("ClassificationDescriptions", stringArray({what}));
    inst.addProperty("Classifications", uint16Array({10}));
    std::string model;
    // Without a model, Name and Description are left out, though identityFamily() below still
    // supplies "QNZ:Unknown".
    if (_ethAdapterDo.getModel(model) == MRA_STATUS_SUCCESS) {
        std::string name = std::string(what) + " details for " + model;
        inst.addProperty("Name", name);
        inst.addProperty("Description", name);
    }
    inst.addProperty("InstanceID", uniqueId());
    // Starting at 0 means an id that its getter leaves unset prints as 0.
    uint32_t vendor = 0, device = 0;
    _ethAdapterDo.getVendorId(vendor);
    _ethAdapterDo.getDeviceId(device);
    char ids[24];
    // Lower-case hex without padding: vendor 0x14 and device 0xa1 give "14:a1". Two 32-bit ids
    // need at most 8 + 1 + 8 characters and the terminator, 18 of the 24 bytes.
    snprintf(ids, sizeof ids, "%x:%x", vendor, device);
    inst.addProperty("ElementName", std::string(ids));
    // The PCI identity the firmware is meant for.
    inst.addProperty("TargetTypes", stringArray({ids}));
    inst.addProperty("IdentityInfoType", stringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    // Pairs by position with IdentityInfoType, so the order of both arrays must change together.
    inst.addProperty("IdentityInfoValue", stringArray({identityFamily(_ethAdapterDo), "NIC"}));
    std::string text;
    if (_ethAdapterDo.getManufacturer(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("Manufacturer", text);
    if (_ethAdapterDo.getFirmwareVersion(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("VersionString", text);
    return inst;
}

} // namespace KAV
