/*
 * Describes one HBA as a family of CIM objects, from the system and its controller to ports,
 * package, slot, firmware and driver. They share the library's HBA node through KAV_SASHBAElement,
 * so _hba must point to a live node whenever keys or properties are built. Model and location are
 * mostly copied at construction, while status, serial number and versions are mostly read from the
 * record at each call. Objects that belong to the array system name it in their keys through the
 * KAV_SASUtil helpers, so those helpers and the system's own keys must stay in step.
 */
#include "KAV_SASSystem.h"

#include "KAV_SASUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SASArraySystem::_name = "KAV_SASArraySystem";
const std::string KAV_SASArrayController::_name = "KAV_SASArrayController";
const std::string KAV_SASPortController::_name = "KAV_SASPortController";
const std::string KAV_SASDAPort::_name = "KAV_SASDAPort";
const std::string KAV_SASSCSIProtocolEndpoint::_name = "KAV_SASSCSIProtocolEndpoint";
const std::string KAV_SASSCSIProtocolController::_name = "KAV_SASSCSIProtocolController";
const std::string KAV_SASPhysicalPackage::_name = "KAV_SASPhysicalPackage";
const std::string KAV_SASProduct::_name = "KAV_SASProduct";
const std::string KAV_SASArraySystemLocation::_name = "KAV_SASArraySystemLocation";
const std::string KAV_SASFirmware::_name = "KAV_SASFirmware";
const std::string KAV_SASSoftwareIdentityDriver::_name = "KAV_SASSoftwareIdentityDriver";

namespace {

// Label paired with the serial number in OtherIdentifyingInfo, for the array system and the array
// controller alike.
const char* const otherVendorName = "Other Vendor Specific Name";

// OperationalStatus from the HBA's own status: 2 OK, 3 Error, else Unknown.
CMPIUint16 controllerStatus(uint8_t status)
{
    // Status 3 gives 6, the CIM value for Error. Status 4 gives 0 here, although 4 in
    // OverallCondition gives 6 for the array system: the two fields have different scales.
    return status == 2 ? 2 : status == 3 ? 6 : 0;
}

} // namespace

// Reads the record on each call, unlike the classes that join their stored _model and _location to
// the same form of text.
std::string KAV_SASHBAElement::elementName() const
{
    return KAV_SASUtil::getHbaModel(_hba->Data) + " " + KAV_SASUtil::getHbaLocation(_hba->Data);
}

// Serves as a key of the controller, the devices, the package and the firmware. A change in how it
// is formed changes all of those paths at once.
std::string KAV_SASHBAElement::serial() const
{
    return sasText(_hba->Data.SerialNumber);
}

// ---- array system and array controller -------------------------------------------

KAV_SASArraySystem::KAV_SASArraySystem(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASHBAElement(_name, log, nameSpace, hba), _model(KAV_SASUtil::getHbaModel(hba->Data)),
      _location(KAV_SASUtil::getHbaLocation(hba->Data)), _serialNumber(sasText(hba->Data.SerialNumber))
{
}

void KAV_SASArraySystem::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    // The devices and the storage volumes put the result of this same helper in their SystemName
    // key; a different value here would leave them pointing at no system.
    path.addKey("Name", KAV_SASUtil::getArraySystemName(*_hba));
}

void KAV_SASArraySystem::addProperties(CmpiInstance& inst)
{
    // The system reports the overall condition, which has a degraded step (3), and not the HBA's
    // own Status that the controller reports.
    uint8_t c = _hba->Data.OverallCondition;
    inst.addProperty("ElementName", _model + " " + _location);
    addOperationalStatus(inst, {static_cast<CMPIUint16>(c == 2 ? 2 : c == 3 ? 3 : c == 4 ? 6 : 0)});
    addEnabledStates(inst);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Name", serial());
    inst.addProperty("NameFormat", "Other");
    inst.addProperty("Dedicated", uint16Array({3, 15}));
    // CIM matches the entries of IdentifyingDescriptions and OtherIdentifyingInfo by position, so
    // the two arrays must keep the same length and order.
    inst.addProperty("IdentifyingDescriptions", stringArray({otherVendorName}));
    inst.addProperty("OtherIdentifyingInfo", stringArray({_serialNumber}));
}

KAV_SASArrayController::KAV_SASArrayController(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASHBAElement(_name, log, nameSpace, hba)
{
}

void KAV_SASArrayController::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("Name", serial());
}

void KAV_SASArrayController::addProperties(CmpiInstance& inst)
{
    inst.addProperty("ElementName", elementName());
    // Uses the HBA's own Status, so the controller can be OK while the array system, which follows
    // OverallCondition, is not.
    addOperationalStatus(inst, {controllerStatus(_hba->Data.Status)});
    addEnabledStates(inst);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Name", serial());
    inst.addProperty("NameFormat", "Other");
    inst.addProperty("Dedicated", uint16Array({0}));
    inst.addProperty("IdentifyingDescriptions", stringArray({otherVendorName}));
    inst.addProperty("OtherIdentifyingInfo", stringArray({serial()}));
}

// ---- the devices scoped to the array system ----------------------------------------

namespace {

// A free function of the kind, because the result is needed to construct the base, before _kind is
// set. It returns a reference to the static class names. The default stands for
// SCSIProtocolController, so a new kind needs its own case or it would take that class's name.
const std::string& deviceClass(KAV_SASHBADevice::Kind kind)
{
    switch (kind) {
    case KAV_SASHBADevice::PortController: return KAV_SASPortController::_name;
    case KAV_SASHBADevice::DAPort: return KAV_SASDAPort::_name;
    case KAV_SASHBADevice::SCSIProtocolEndpoint: return KAV_SASSCSIProtocolEndpoint::_name;
    default: return KAV_SASSCSIProtocolController::_name;
    }
}

} // namespace

KAV_SASHBADevice::KAV_SASHBADevice(Kind kind, Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASHBAElement(deviceClass(kind), log, nameSpace, hba), _kind(kind)
{
}

void KAV_SASHBADevice::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _className);
    // In CIM a protocol endpoint is keyed by Name, whereas controllers and ports are logical
    // devices keyed by DeviceID. The value is the serial number in both cases; the paths of the
    // four kinds differ by their class name.
    path.addKey(_kind == SCSIProtocolEndpoint ? "Name" : "DeviceID", serial());
    path.addKey("SystemCreationClassName", KAV_SASUtil::getArraySystemClassName());
    path.addKey("SystemName", KAV_SASUtil::getArraySystemName(*_hba));
}

void KAV_SASHBADevice::addProperties(CmpiInstance& inst)
{
    inst.addProperty("ElementName", elementName());
    // The port controller and the endpoint get no OperationalStatus at all, so a reader finds the
    // property missing there, not Unknown.
    if (_kind == DAPort || _kind == SCSIProtocolController)
        addOperationalStatus(inst, {controllerStatus(_hba->Data.Status)});
    addEnabledStates(inst);
    inst.addProperty("CreationClassName", _className);
    // Must make the same choice as addKeys, or the instance would lack the property that its path
    // is keyed by.
    inst.addProperty(_kind == SCSIProtocolEndpoint ? "Name" : "DeviceID", serial());
    inst.addProperty("SystemCreationClassName", KAV_SASUtil::getArraySystemClassName());
    inst.addProperty("SystemName", KAV_SASUtil::getArraySystemName(*_hba));
    switch (_kind) {
    case PortController:
        inst.addProperty("ControllerType", static_cast<CMPIUint16>(1));
        // Spells out in text the type that the 1 in ControllerType leaves open; the two belong
        // together, as do ConnectionType and OtherConnectionType below.
        inst.addProperty("OtherControllerType", "SAS/SATA");
        break;
    case DAPort:
        inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(KAV_SASDAPort::UsageRestrictionFrontEndOnly));
        inst.addProperty("PortType", static_cast<CMPIUint16>(KAV_SASDAPort::PortTypePCI));
        break;
    case SCSIProtocolEndpoint:
        inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(0));
        inst.addProperty("ConnectionType", static_cast<CMPIUint16>(1));
        inst.addProperty("OtherConnectionType", "PCI");
        inst.addProperty("Role", static_cast<CMPIUint16>(4));
        break;
    case SCSIProtocolController:
        inst.addProperty("MaxUnitsControlled", static_cast<CMPIUint32>(2));
        break;
    }
}

// ---- package, product, slot ----------------------------------------------------------

KAV_SASPhysicalPackage::KAV_SASPhysicalPackage(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASHBAElement(_name, log, nameSpace, hba), _model(KAV_SASUtil::getHbaModel(hba->Data)),
      _location(KAV_SASUtil::getHbaLocation(hba->Data))
{
}

void KAV_SASPhysicalPackage::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    // The serial number is the Tag, so the package is identified by the hardware and not by its
    // place in the HBA list.
    path.addKey("Tag", serial());
}

void KAV_SASPhysicalPackage::addProperties(CmpiInstance& inst)
{
    // Model and location are the values stored at construction, while the serial number below is
    // read again on each call.
    inst.addProperty("ElementName", _model + " " + _location);
    inst.addProperty("Description", "Host Based RAID Controller");
    inst.addProperty("Name", serial());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Manufacturer", "VYR");
    inst.addProperty("Model", _model);
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("SerialNumber", serial());
    inst.addProperty("Tag", serial());
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
}

KAV_SASProduct::KAV_SASProduct(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASHBAElement(_name, log, nameSpace, hba), _model(KAV_SASUtil::getHbaModel(hba->Data)),
      _location(KAV_SASUtil::getHbaLocation(hba->Data))
{
}

void KAV_SASProduct::addKeys(CmpiObjectPath& path)
{
    // Built from _id and not from the serial number: an _id of 0 gives "KAV_SASProduct-0".
    path.addKey("IdentifyingNumber", _name + "-" + std::to_string(_id));
    path.addKey("Name", _model);
    path.addKey("Vendor", "VYR");
    // The firmware version is part of the key and is read live. After a firmware update a newly
    // built path differs from one built before, so the product counts as another object.
    path.addKey("Version", sasText(_hba->Data.FirmwareVersion));
}

void KAV_SASProduct::addProperties(CmpiInstance& inst)
{
    inst.addProperty("ElementName", _model + " " + _location);
    inst.addProperty("IdentifyingNumber", _name + "-" + std::to_string(_id));
    inst.addProperty("Name", _model);
    inst.addProperty("Vendor", "VYR");
    inst.addProperty("Version", sasText(_hba->Data.FirmwareVersion));
}

KAV_SASArraySystemLocation::KAV_SASArraySystemLocation(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASHBAElement(_name, log, nameSpace, hba), _model(KAV_SASUtil::getHbaModel(hba->Data)),
      _location(KAV_SASUtil::getHbaLocation(hba->Data))
{
}

// The cast makes to_string work on a plain number, so slot 3 gives "3" whatever integer type the
// record uses.
std::string KAV_SASArraySystemLocation::slot() const
{
    return std::to_string(static_cast<unsigned>(_hba->Data.Slot));
}

// Both keys come from the slot number alone, such as "PCISLOT-3" and "3". Neither the model nor
// the serial number is in the path, so another HBA put in the same slot gets the same one.
void KAV_SASArraySystemLocation::addKeys(CmpiObjectPath& path)
{
    path.addKey("Name", "PCISLOT-" + slot());
    path.addKey("PhysicalPosition", slot());
}

void KAV_SASArraySystemLocation::addProperties(CmpiInstance& inst)
{
    // The slot text is formed once and used for the name, the position and the tag, so these
    // always agree within one instance.
    std::string text = _model + " " + _location, s = slot();
    inst.addProperty("Caption", text);
    inst.addProperty("ElementName", text);
    inst.addProperty("Description", text);
    inst.addProperty("Name", "PCISLOT-" + s);
    inst.addProperty("PhysicalPosition", s);
    inst.addProperty("ElementLocationTag", s);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(23));
    inst.addProperty("LocationInformation", stringArray({s}));
    inst.addProperty("LocationInfoDesc", uint16Array({3}));
}

// ---- firmware and driver identities --------------------------------------------------

KAV_SASFirmware::KAV_SASFirmware(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASHBAElement(_name, log, nameSpace, hba), _model(KAV_SASUtil::getHbaModel(hba->Data))
{
}

void KAV_SASFirmware::addKeys(CmpiObjectPath& path)
{
    // Identified by the serial number, so the ID stays with the hardware when its firmware version
    // changes.
    path.addKey("InstanceID", "QNZ:" + _name + "-" + serial());
}

void KAV_SASFirmware::addProperties(CmpiInstance& inst)
{
    // These four properties are built on the model. With an empty model they are left out;
    // otherwise a value such as a bare "QNZ:" would be published as an identity.
    if (!_model.empty()) {
        inst.addProperty("ElementName", _model);
        inst.addProperty("IdentityInfoType", stringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
        // Entries match IdentityInfoType by position: the model is the software family and
        // "Storage Controller" the category. Adding to one array means adding to the other.
        inst.addProperty("IdentityInfoValue", stringArray({"QNZ:" + _model, "Storage Controller"}));
        inst.addProperty("TargetTypes", stringArray({_model}));
    }
    inst.addProperty("Name", "HBA Firmware");
    inst.addProperty("Caption", "HBA Firmware");
    inst.addProperty("Description", "HBA Firmware");
    inst.addProperty("ClassificationDescriptions", stringArray({"HBA Firmware"}));
    inst.addProperty("Classifications", uint16Array({10}));
    inst.addProperty("InstanceID", "QNZ:" + _name + "-" + serial());
    inst.addProperty("Manufacturer", "VYR");
    inst.addProperty("VersionString", sasText(_hba->Data.FirmwareVersion));
    inst.addProperty("IsEntity", false);
}

KAV_SASSoftwareIdentityDriver::KAV_SASSoftwareIdentityDriver(Logger& log, const std::string& nameSpace,
                                                             SAS_LL_HBA* hba)
    : KAV_SASHBAElement(_name, log, nameSpace, hba, false, "KAV_SASSoftwareIdentityDriver cxtor()"),
      _model(KAV_SASUtil::getHbaModel(hba->Data))
{
}

void KAV_SASSoftwareIdentityDriver::addKeys(CmpiObjectPath& path)
{
    // Uses _id after a colon, where the firmware's ID has a hyphen and the serial number. Code
    // that takes such IDs apart cannot treat both alike.
    path.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
}

void KAV_SASSoftwareIdentityDriver::addProperties(CmpiInstance& inst)
{
    const VLR_SAS_HBA& r = _hba->Data;
    std::string caption = "SAS " + _model;
    const char* installed = "SAS Software is installed properly";
    inst.addProperty("Caption", caption);
    inst.addProperty("Name", sasText(r.name));
    inst.addProperty("ElementName", caption);
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems Company");
    // Status, HealthState and OperationalStatus are constants here. They do not follow the state
    // of the HBA, which the controller and the array system report.
    inst.addProperty("Status", "OK");
    inst.addProperty("Description", installed);
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    addOperationalStatus(inst, {2});
    inst.addProperty("StatusDescriptions", stringArray({installed}));
    inst.addProperty("ClassificationDescriptions", stringArray({caption}));
    inst.addProperty("Classifications", uint16Array({2}));
    inst.addProperty("VersionString", sasText(r.DriverVersion));
    // The four numbers come from their own record fields and are not parsed from DriverVersion.
    // Each is published in 16 bits, which hold 0 to 65535.
    inst.addProperty("MajorVersion", static_cast<CMPIUint16>(r.DrvmajorRevision));
    inst.addProperty("MinorVersion", static_cast<CMPIUint16>(r.DrvminorRevision));
    inst.addProperty("BuildNumber", static_cast<CMPIUint16>(r.DrvbuildRevision));
    inst.addProperty("RevisionNumber", static_cast<CMPIUint16>(r.DrvreleaseRevision));
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    inst.addProperty("IdentityInfoType", stringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    // Same order as IdentityInfoType: here the family is the fixed driver text and the category is
    // the model, while the firmware puts its model in the family.
    inst.addProperty("IdentityInfoValue", stringArray({"QNZ:SAS Driver.", _model}));
}

} // namespace KAV
