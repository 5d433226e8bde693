/*
 * Turns one adapter's data into CMPI object paths and instances. In each class getPath sets the
 * key values that identify the object, and getInstance starts from that path and adds the
 * properties. Each key value is also published as a property built from the same expression, so a
 * change in one method must be made in the other, or the instance contradicts its own path.
 * Adapter values are asked for at each call and nothing here refreshes them, so the caller decides
 * how fresh they are. File-local helpers build the array properties and the ID text shared by the
 * three identities.
 */
#include "KAV_FCHBAAdapterElements.h"

#include <vector>

#include "KAVPhysloc.h"
#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

// These strings are passed to the base constructor and, in some classes, published as
// CreationClassName. They are initialised at run time, so no element may be constructed before
// this file's statics are.
const std::string KAV_FCHBAPortController::_name = "KAV_FCHBAPortController";
const std::string KAV_FCHBAPhysicalPackage::_name = "KAV_FCHBAPhysicalPackage";
const std::string KAV_FCHBAProduct::_name = "KAV_FCHBAProduct";
const std::string KAV_FCHBALocation::_name = "KAV_FCHBALocation";
const std::string KAV_FCHBASoftwareIdentityDrv::_name = "KAV_FCHBASoftwareIdentityDrv";
const std::string KAV_FCHBAFirmwareIdentityFW::_name = "KAV_FCHBAFirmwareIdentityFW";
const std::string KAV_FCHBAFirmwareIdentityBIOS::_name = "KAV_FCHBAFirmwareIdentityBIOS";

namespace {

// Wrapped afresh at each call, so nothing in this file holds on to a broker.
CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

// The array gets its length when it is made and is then filled by index, so the two sizes must
// agree; an empty vector gives an array of length zero.
CmpiArray strings(const std::vector<std::string>& v)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(v.size()), CMPI_string);
    for (unsigned i = 0; i < v.size(); ++i)
        a.setElementAt(i, v[i]);
    return a;
}

// Callers pass braced lists, which name the elements and not a length: numbers({2}) is one element
// of value 2, not two zeros.
CmpiArray numbers(const std::vector<uint16_t>& v)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(v.size()), CMPI_uint16);
    for (unsigned i = 0; i < v.size(); ++i)
        a.setElementAt(i, static_cast<CMPIUint16>(v[i]));
    return a;
}

// The two identity arrays every identity ends with.
void addIdentityInfo(CmpiInstance& inst, const FcHbaAdapter* a, const std::string& category)
{
    // The two arrays are read by index, so their order must stay in step: element 0 is the model
    // description under "CIM:SoftwareFamily", element 1 the category under "QNZ:SoftwareCategory".
    inst.addProperty("IdentityInfoValue", strings({"QNZ:" + a->getModelDescription(), category}));
    inst.addProperty("IdentityInfoType", strings({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
}

// For node name W and id 3 this gives "QNZ:W:3". The text does not say whether driver, firmware or
// option ROM is meant, so identities of one adapter have different InstanceIDs only when they are
// made with different ids.
std::string identityID(const FcHbaAdapter* a, int id)
{
    return "QNZ:" + a->nodeWWNtoString() + ":" + std::to_string(id);
}

} // namespace

// ---- port controller ------------------------------------------------------

CmpiObjectPath KAV_FCHBAPortController::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("SystemCreationClassName", ScopedFCHBACentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("CreationClassName", _name);
    // Node name, serial number and id joined by colons, as in "W:S:1". The same expression is
    // repeated for the DeviceID property below and for the Name of the location.
    path.addKey("DeviceID",
                _adapter->nodeWWNtoString() + ":" + _adapter->getSerialNumber() + ":" + std::to_string(_id));
    return path;
}

CmpiInstance KAV_FCHBAPortController::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Caption", "Fibre Channel Port Controller");
    inst.addProperty("Description", "Fibre Channel Port Controller");
    inst.addProperty("ElementName", _adapter->getModelDescription());
    // Name is the bare node name and so is the same for other elements of this adapter; the
    // DeviceID is what identifies the controller.
    inst.addProperty("Name", _adapter->nodeWWNtoString());
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID",
                     _adapter->nodeWWNtoString() + ":" + _adapter->getSerialNumber() + ":" + std::to_string(_id));
    inst.addProperty("SystemCreationClassName", ScopedFCHBACentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("ControllerType", static_cast<CMPIUint16>(4));
    return inst;
}

// ---- package, product, location ---------------------------------------------

CmpiObjectPath KAV_FCHBAPhysicalPackage::getPath()
{
    CmpiObjectPath path = newPath();
    // The tag leaves out the serial number, unlike the controller's DeviceID: node name W and id 1
    // give "W:1". The product uses the same form for its Name.
    path.addKey("Tag", _adapter->nodeWWNtoString() + ":" + std::to_string(_id));
    path.addKey("CreationClassName", _name);
    return path;
}

CmpiInstance KAV_FCHBAPhysicalPackage::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("ElementName", _adapter->getModelDescription());
    inst.addProperty("Name", _adapter->nodeWWNtoString());
    inst.addProperty("OperationalStatus", numbers({2}));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Manufacturer", _adapter->getManufacturer());
    inst.addProperty("Model", _adapter->getModel());
    inst.addProperty("Caption", _adapter->getName());
    inst.addProperty("OtherIdentifyingInfo", fcLocationText(_adapter));
    inst.addProperty("SerialNumber", _adapter->getSerialNumber());
    inst.addProperty("Tag", _adapter->nodeWWNtoString() + ":" + std::to_string(_id));
    inst.addProperty("Version", _adapter->getHardwareVersion());
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    return inst;
}

CmpiObjectPath KAV_FCHBAProduct::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("Name", _adapter->nodeWWNtoString() + ":" + std::to_string(_id));
    path.addKey("IdentifyingNumber", _adapter->getSerialNumber());
    path.addKey("Vendor", _adapter->getManufacturer());
    // The firmware version is part of the key, so once the adapter reports another version the
    // product has a different path, and a path saved earlier no longer matches it.
    path.addKey("Version", _adapter->getFWVersion());
    return path;
}

CmpiInstance KAV_FCHBAProduct::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("ElementName", _adapter->getModelDescription());
    inst.addProperty("IdentifyingNumber", _adapter->getSerialNumber());
    inst.addProperty("Name", _adapter->nodeWWNtoString() + ":" + std::to_string(_id));
    inst.addProperty("Vendor", _adapter->getManufacturer());
    inst.addProperty("Version", _adapter->getFWVersion());
    return inst;
}

CmpiObjectPath KAV_FCHBALocation::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("Name",
                _adapter->nodeWWNtoString() + ":" + _adapter->getSerialNumber() + ":" + std::to_string(_id));
    // The position text is a key as well, so the path changes when the adapter's location text
    // does.
    path.addKey("PhysicalPosition", fcLocationText(_adapter));
    return path;
}

CmpiInstance KAV_FCHBALocation::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    // Worked out once, so that PhysicalPosition, which is a key, and ElementLocationTag show the
    // same text.
    std::string where = fcLocationText(_adapter);
    inst.addProperty("Name",
                     _adapter->nodeWWNtoString() + ":" + _adapter->getSerialNumber() + ":" + std::to_string(_id));
    inst.addProperty("PhysicalPosition", where);
    inst.addProperty("ElementLocationTag", where);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(1));
    std::vector<std::string> info;
    std::vector<uint16_t> desc;
    // Fills two parallel vectors, where desc[i] belongs to info[i]. Any result but 0 is logged and
    // thrown as a CmpiStatus with code 100, so the caller gets an error and no instance, rather
    // than arrays that do not line up.
    if (KAVPhysloc::createLocationInfoVectors(_adapter->getPhysloc(), &info, &desc, KAVPhysloc::isTarnwick()) != 0) {
        const char* text = "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.";
        _log.error("%s", text);
        throw CmpiStatus(100, text);
    }
    inst.addProperty("LocationInformation", strings(info));
    inst.addProperty("LocationInfoDesc", numbers(desc));
    return inst;
}

// ---- identities ---------------------------------------------------------------

CmpiObjectPath KAV_FCHBASoftwareIdentityDrv::getPath()
{
    CmpiObjectPath path = newPath();
    // All three identities build their key with identityID, and their getInstance uses it again
    // for the InstanceID property, so the format is changed in one place.
    path.addKey("InstanceID", identityID(_adapter, _id));
    return path;
}

CmpiInstance KAV_FCHBASoftwareIdentityDrv::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Caption", "FC HBA Driver");
    inst.addProperty("Description", _adapter->getModelDescription() + " Device Driver");
    inst.addProperty("ElementName", "FC HBA Driver");
    inst.addProperty("Name", _adapter->nodeWWNtoString());
    inst.addProperty("ClassificationDescriptions", strings({"FC HBA Driver"}));
    inst.addProperty("Classifications", numbers({2}));
    inst.addProperty("InstanceID", identityID(_adapter, _id));
    inst.addProperty("Manufacturer", _adapter->getManufacturer());
    // The driver identity shows the driver version, while the firmware identity shows the firmware
    // version, which is also the product's Version.
    inst.addProperty("VersionString", _adapter->getDriverVersion());
    addIdentityInfo(inst, _adapter, "Storage Fiber Channel");
    return inst;
}

CmpiObjectPath KAV_FCHBAFirmwareIdentityFW::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("InstanceID", identityID(_adapter, _id));
    return path;
}

CmpiInstance KAV_FCHBAFirmwareIdentityFW::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Caption", "FC HBA Firmware");
    inst.addProperty("Description", "FC HBA Firmware details for " + _adapter->getModel());
    inst.addProperty("ElementName", "FC HBA Firmware");
    inst.addProperty("Name", _adapter->nodeWWNtoString());
    inst.addProperty("ClassificationDescriptions", strings({"FC HBA Firmware"}));
    inst.addProperty("Classifications", numbers({10}));
    inst.addProperty("InstanceID", identityID(_adapter, _id));
    inst.addProperty("Manufacturer", _adapter->getManufacturer());
    inst.addProperty("SerialNumber", _adapter->getSerialNumber());
    // The same getter supplies the product's Version key, so both objects report the same firmware
    // level.
    inst.addProperty("VersionString", _adapter->getFWVersion());
    addIdentityInfo(inst, _adapter, "Storage Device");
    return inst;
}

CmpiObjectPath KAV_FCHBAFirmwareIdentityBIOS::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("InstanceID", identityID(_adapter, _id));
    return path;
}

// Differs from the other two identities in that its version may be missing: the version properties
// are added only as far as the adapter's text allows, and the rest are set in every case.
CmpiInstance KAV_FCHBAFirmwareIdentityBIOS::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Caption", "FC HBA Option ROM");
    inst.addProperty("ElementName", "FC HBA Option ROM");
    inst.addProperty("Name", _adapter->nodeWWNtoString());
    inst.addProperty("ClassificationDescriptions", strings({"FC HBA Option ROM"}));
    inst.addProperty("Description", "FC HBA Option ROM detail for " + _adapter->getModelDescription());
    inst.addProperty("Classifications", numbers({11}));
    inst.addProperty("InstanceID", identityID(_adapter, _id));
    inst.addProperty("Manufacturer", _adapter->getManufacturer());
    inst.addProperty("SerialNumber", _adapter->getSerialNumber());
    std::string version = _adapter->getOptionROMVersion();
    // With an empty text VersionString, MajorVersion and MinorVersion are all left out, rather
    // than published as blank or zero.
    if (!version.empty()) {
        inst.addProperty("VersionString", version);
        // A text that fails this check still appears as VersionString, but no numbers are taken
        // from it.
        if (KAVUtil::validateVersion(version)) {
            uint16_t major = 0, minor = 0;
            bool hasMajor = KAVUtil::stringVersionToMajor(version, major);
            bool hasMinor = KAVUtil::stringVersionToMinor(version, minor);
            // Each number is published only if its own parse succeeded, so the starting 0 is not
            // shown as if it had been read; one may appear without the other.
            if (hasMajor)
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(major));
            if (hasMinor)
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(minor));
        }
    }
    inst.addProperty("TargetTypes", strings({"HBA BIOS UNKNOWN"}));
    inst.addProperty("RevisionNumber", static_cast<CMPIUint16>(0));
    addIdentityInfo(inst, _adapter, "System ROM");
    return inst;
}

} // namespace KAV
