/*
 * Turns the adapter's record of a parallel SCSI HBA into the object paths and instances of the
 * twelve classes that describe it. Each getInstance starts from its own getPath and then adds the
 * properties, many of them repeating a key, so a changed key has to be changed in both. The record
 * is read through _scsiCntrlPtr on every call, and a value refreshed in place shows in the next
 * answer. Small helpers shared by the classes give them the same label, status and enabled
 * properties. The group collection differs from the others in that it follows the whole list of
 * records.
 */
#include "SCSIHBAClasses.h"

#include <vector>

#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

// Defines the static _name of a class from the class's own identifier, so the published class name
// cannot differ from the C++ one.
#define KAV_SCSI_NAME(cls) const std::string cls::_name = #cls
KAV_SCSI_NAME(KAV_SCSIHBAGroupCollection);
KAV_SCSI_NAME(KAV_SCSIHBAComputerSystem);
KAV_SCSI_NAME(KAV_SCSIHBAPhysicalPackage);
KAV_SCSI_NAME(KAV_SCSIHBAPortController);
KAV_SCSI_NAME(KAV_SCSIDAPort);
KAV_SCSI_NAME(KAV_SCSIHBAFirmwareIdentity);
KAV_SCSI_NAME(KAV_SCSIHBASCSIProtocolEndpoint);
KAV_SCSI_NAME(KAV_SCSIDASCSIProtocolEndpoint);
KAV_SCSI_NAME(KAV_SCSIHBASCSIProtocolController);
KAV_SCSI_NAME(KAV_SCSIHBALocation);
KAV_SCSI_NAME(KAV_SCSIHBAProduct);
KAV_SCSI_NAME(KAV_SCSISoftwareIdentityDriver);
#undef KAV_SCSI_NAME

namespace {

// Has to stay equal to KAV_SCSIHBAComputerSystem::_name: the ports, endpoints and controllers put
// it into their SystemCreationClassName key.
const char* const systemClass = "KAV_SCSIHBAComputerSystem";

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

// The array gets its size when it is made and is then filled by index; an empty vector gives an
// array of size zero.
CmpiArray strings(const std::vector<std::string>& v)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(v.size()), CMPI_string);
    for (unsigned i = 0; i < v.size(); ++i)
        a.setElementAt(i, v[i]);
    return a;
}

// The 16-bit counterpart of strings(), used for status and classification lists, which are arrays
// even when they hold one value.
CmpiArray numbers(const std::vector<uint16_t>& v)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(v.size()), CMPI_uint16);
    for (unsigned i = 0; i < v.size(); ++i)
        a.setElementAt(i, static_cast<CMPIUint16>(v[i]));
    return a;
}

// A field of the record, which the adapter keeps terminated; never read past it.
template <size_t N> std::string text(const char (&field)[N])
{
    // N is deduced from the declared array. A char[4] holding "AB" and a terminator gives "AB";
    // four characters without a terminator give all four.
    size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

// Number and description come from one call of scsiStatus, so the two properties cannot disagree.
void addStatus(CmpiInstance& inst, const scsicntrl* c)
{
    operationalStatus s = scsiStatus(c);
    inst.addProperty("OperationalStatus", numbers({static_cast<uint16_t>(s)}));
    inst.addProperty("StatusDescriptions", strings({opstatusToString(s)}));
}

// These values are fixed and do not follow the controller's condition, which addStatus publishes.
void addEnabled(CmpiInstance& inst)
{
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
}

// Slot 3 gives "PCISLOT-3". Slot 255 has no special wording here and gives "PCISLOT-255", unlike
// in scsiSlotText.
std::string locationName(const scsicntrl* c)
{
    return "PCISLOT-" + std::to_string(c->vlrScsiCntlrSlot);
}

} // namespace

// Begins with a blank so that callers can append it directly to a model or port: slot 3 gives " in
// slot 3", slot 255 gives " in Embedded slot".
std::string scsiSlotText(const scsicntrl* c)
{
    return c->vlrScsiCntlrSlot == 255 ? " in Embedded slot" : " in slot " + std::to_string(c->vlrScsiCntlrSlot);
}

// Model X1 on port 2 in slot 3 reads "X1 port 2 in slot 3". Most classes here publish this as
// their ElementName.
std::string scsiHBALabel(const scsicntrl* c)
{
    return text(c->vlrScsiCntlrModelName) + " port " + std::to_string(c->vlrScsiCntlrPort) + scsiSlotText(c);
}

// Maps the adapter's own status codes to the published ones. The numbers differ in meaning between
// the two, so the raw code must not be published as OperationalStatus. Zero and any code outside 1
// to 3 become statusUnknown.
operationalStatus scsiStatus(const scsicntrl* c)
{
    switch (c->vlrScsiCntlrStatus) {
    case 2:
        return statusOK;
    case 3:
        return statusError;
    case 1:
        return statusOther;
    default:
        return statusUnknown;
    }
}

// Keeps the pointer and does not copy the record, so the record has to outlive this object and be
// refreshed at the same address. "n" is the HBA's position in the adapter's list.
ScsiHBAElement::ScsiHBAElement(Logger& log, const std::string& nameSpace, const std::string& className, unsigned int n,
                               scsicntrl* record)
    : _nameSpace(nameSpace), _className(className), _log(classLogger(log, className)), _scsiCntrlPtr(record), _id(n)
{
    _log.info("cxtor()");
}

ScsiHBAElement::~ScsiHBAElement()
{
    _log.info("dxtor()");
}

// Gives a path with the class but no keys; each getPath adds its own.
CmpiObjectPath ScsiHBAElement::newPath() const
{
    return classPath(_nameSpace, _className);
}

// The position keeps two HBAs apart when their serial numbers are equal or empty: an empty serial
// at position 1 gives ":1". A different order of the list at the next build would therefore change
// the names.
std::string ScsiHBAElement::serialID() const
{
    return text(_scsiCntrlPtr->vlrScsiCntlrSerialNum) + ":" + std::to_string(_id);
}

// ---- group collection and computer system ------------------------------------

CmpiObjectPath KAV_SCSIHBAGroupCollection::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("InstanceID", ownID());
    return path;
}

// Folds the status of each record into one, starting from statusOK. The walk begins at the record
// given to the constructor, so that has to be the head of the list; starting further on would
// leave the earlier HBAs out.
CmpiInstance KAV_SCSIHBAGroupCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    operationalStatus status = statusOK;
    for (const scsicntrl* c = _scsiCntrlPtr; c != nullptr; c = c->next)
        status = updateWorst(status, scsiStatus(c));
    inst.addProperty("Caption", "SCSI HBA consolidated status");
    inst.addProperty("Description", "consolidated status for VYR SCSI HBAs");
    inst.addProperty("ElementName", "SCSI HBA consolidated status");
    inst.addProperty("InstanceID", ownID());
    inst.addProperty("GroupStatusDescriptions", strings({opstatusToString(status)}));
    inst.addProperty("GroupOperationalStatus", numbers({static_cast<uint16_t>(status)}));
    return inst;
}

// The same serialID serves as Tag of the package and DeviceID of the port controller, so a client
// can match the three by it.
CmpiObjectPath KAV_SCSIHBAComputerSystem::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("Name", serialID());
    path.addKey("CreationClassName", _name);
    return path;
}

CmpiInstance KAV_SCSIHBAComputerSystem::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string label = scsiHBALabel(_scsiCntrlPtr);
    inst.addProperty("Name", serialID());
    inst.addProperty("Caption", label);
    inst.addProperty("ElementName", label);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("NameFormat", "Other");
    addEnabled(inst);
    inst.addProperty("Dedicated", numbers({0}));
    inst.addProperty("OtherDedicatedDescriptions", strings({"Direct Attached Storage HBA"}));
    // The adapter's raw code, cut to its low 16 bits, next to the mapped status: code 3 gives
    // ControllerStatus 3 and an OperationalStatus of statusError.
    inst.addProperty("ControllerStatus", static_cast<CMPIUint16>(_scsiCntrlPtr->vlrScsiCntlrStatus & 0xFFFF));
    addStatus(inst, _scsiCntrlPtr);
    return inst;
}

// ---- package, port controller, DA port, firmware -------------------------------

CmpiObjectPath KAV_SCSIHBAPhysicalPackage::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("Tag", serialID());
    path.addKey("CreationClassName", _name);
    return path;
}

CmpiInstance KAV_SCSIHBAPhysicalPackage::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("ElementName", scsiHBALabel(_scsiCntrlPtr));
    inst.addProperty("Name", text(_scsiCntrlPtr->vlrScsiCntlrSerialNum));
    // A fixed value for the package itself; the condition of the controller is published by the
    // classes that call addStatus.
    inst.addProperty("OperationalStatus", numbers({2}));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Manufacturer", text(_scsiCntrlPtr->vlrScsiCntlrVendorName));
    inst.addProperty("Model", text(_scsiCntrlPtr->vlrScsiCntlrModelName));
    inst.addProperty("SerialNumber", text(_scsiCntrlPtr->vlrScsiCntlrSerialNum));
    inst.addProperty("Tag", serialID());
    inst.addProperty("Version", "N/A");
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    return inst;
}

// SystemName is the host's name here, while the DA port, the endpoints and the protocol controller
// use ownID() for it.
CmpiObjectPath KAV_SCSIHBAPortController::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("SystemCreationClassName", systemClass);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", serialID());
    return path;
}

CmpiInstance KAV_SCSIHBAPortController::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string label = scsiHBALabel(_scsiCntrlPtr);
    // For slot 255 the published ElementName ends with a blank, "X1 port 2 in Embedded slot ",
    // which the other classes do not add. A client comparing the names exactly sees the
    // difference.
    if (_scsiCntrlPtr->vlrScsiCntlrSlot == 255)
        label += " ";
    inst.addProperty("Caption", "SCSI Port Controller");
    inst.addProperty("Description", "SCSI Port Controller");
    inst.addProperty("ElementName", label);
    inst.addProperty("Name", text(_scsiCntrlPtr->vlrScsiCntlrModelName));
    addEnabled(inst);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("OtherControllerType", "SCSI");
    inst.addProperty("DeviceID", serialID());
    inst.addProperty("SystemCreationClassName", systemClass);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("ControllerType", static_cast<CMPIUint16>(1));
    addStatus(inst, _scsiCntrlPtr);
    return inst;
}

// DeviceID is the bare serial number, without the position that serialID adds; the
// position-independent text is set apart by SystemName.
CmpiObjectPath KAV_SCSIDAPort::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("SystemCreationClassName", systemClass);
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", text(_scsiCntrlPtr->vlrScsiCntlrSerialNum));
    path.addKey("SystemName", ownID());
    return path;
}

// Status comes from the record, while UsageRestriction and PortType are the same for each HBA.
CmpiInstance KAV_SCSIDAPort::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("ElementName", scsiHBALabel(_scsiCntrlPtr));
    addStatus(inst, _scsiCntrlPtr);
    addEnabled(inst);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID", text(_scsiCntrlPtr->vlrScsiCntlrSerialNum));
    inst.addProperty("SystemName", ownID());
    inst.addProperty("SystemCreationClassName", systemClass);
    inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(2));
    inst.addProperty("PortType", static_cast<CMPIUint16>(82));
    return inst;
}

CmpiObjectPath KAV_SCSIHBAFirmwareIdentity::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("InstanceID", ownID());
    return path;
}

CmpiInstance KAV_SCSIHBAFirmwareIdentity::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    // The blank at the end is part of the published text, and four properties share it.
    const char* firmware = "SCSI HBA Firmware ";
    inst.addProperty("ElementName", "QNZ:" + _name);
    // IdentityInfoType and IdentityInfoValue pair up by index: the software family goes with the
    // class name, the category with "Storage Controller". An entry added to one array needs its
    // partner in the other.
    inst.addProperty("IdentityInfoType", strings({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    inst.addProperty("IdentityInfoValue", strings({"QNZ:" + _name, "Storage Controller"}));
    inst.addProperty("Name", firmware);
    inst.addProperty("Caption", firmware);
    inst.addProperty("Description", firmware);
    inst.addProperty("ClassificationDescriptions", strings({firmware}));
    inst.addProperty("Classifications", numbers({10}));
    inst.addProperty("InstanceID", ownID());
    inst.addProperty("Manufacturer", text(_scsiCntrlPtr->vlrScsiCntlrVendorName));
    // The record holds the firmware version as a number; to_string makes the same text here as in
    // the Version of KAV_SCSIHBAProduct.
    inst.addProperty("VersionString", std::to_string(_scsiCntrlPtr->vlrScsiCntlrFWVers));
    inst.addProperty("IsEntity", false);
    return inst;
}

// ---- the two endpoints ---------------------------------------------------------

namespace {

// Takes the path by value, adds the four keys both endpoint classes share and returns it. The two
// endpoints of one HBA have the same Name, so the class name is what tells them apart.
CmpiObjectPath endpointPath(CmpiObjectPath path, const std::string& cls, const std::string& own, const scsicntrl* c)
{
    path.addKey("SystemCreationClassName", systemClass);
    path.addKey("CreationClassName", cls);
    path.addKey("SystemName", own);
    path.addKey("Name", text(c->vlrScsiCntlrSerialNum));
    return path;
}

// Adds what the two endpoints have in common; "connection" is the ConnectionType, 1 for the HBA
// side and 3 for the DA side.
void addEndpoint(CmpiInstance& inst, const std::string& cls, const std::string& own, const scsicntrl* c,
                 uint16_t connection)
{
    inst.addProperty("ElementName", scsiHBALabel(c));
    addEnabled(inst);
    inst.addProperty("CreationClassName", cls);
    inst.addProperty("SystemName", own);
    inst.addProperty("Name", text(c->vlrScsiCntlrSerialNum));
    inst.addProperty("SystemCreationClassName", systemClass);
    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(0));
    inst.addProperty("ConnectionType", static_cast<CMPIUint16>(connection));
    inst.addProperty("Role", static_cast<CMPIUint16>(2));
}

} // namespace

CmpiObjectPath KAV_SCSIHBASCSIProtocolEndpoint::getPath()
{
    return endpointPath(newPath(), _name, ownID(), _scsiCntrlPtr);
}

CmpiInstance KAV_SCSIHBASCSIProtocolEndpoint::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    addEndpoint(inst, _name, ownID(), _scsiCntrlPtr, 1);
    // Published for the HBA side alone; the DA endpoint has no such property.
    inst.addProperty("OtherConnectionType", "PCI");
    return inst;
}

CmpiObjectPath KAV_SCSIDASCSIProtocolEndpoint::getPath()
{
    return endpointPath(newPath(), _name, ownID(), _scsiCntrlPtr);
}

CmpiInstance KAV_SCSIDASCSIProtocolEndpoint::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    addEndpoint(inst, _name, ownID(), _scsiCntrlPtr, 3);
    return inst;
}

// ---- protocol controller, location, product, driver -------------------------------

CmpiObjectPath KAV_SCSIHBASCSIProtocolController::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("SystemCreationClassName", systemClass);
    path.addKey("SystemName", ownID());
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", text(_scsiCntrlPtr->vlrScsiCntlrSerialNum));
    return path;
}

// Built like the DA port from the label, the bare serial number and ownID(), with a fixed limit of
// 15 units that is not read from the record.
CmpiInstance KAV_SCSIHBASCSIProtocolController::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("ElementName", scsiHBALabel(_scsiCntrlPtr));
    addEnabled(inst);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID", text(_scsiCntrlPtr->vlrScsiCntlrSerialNum));
    inst.addProperty("SystemCreationClassName", systemClass);
    inst.addProperty("SystemName", ownID());
    inst.addProperty("MaxUnitsControlled", static_cast<CMPIUint32>(15));
    addStatus(inst, _scsiCntrlPtr);
    return inst;
}

// The slot name is the whole key: neither the serial number nor the position in the list goes into
// it.
CmpiObjectPath KAV_SCSIHBALocation::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("Name", locationName(_scsiCntrlPtr));
    return path;
}

CmpiInstance KAV_SCSIHBALocation::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    // Leaves out the port, unlike scsiHBALabel: "X1 in slot 3". The slot name computed below has
    // to match the key, as it is published again as Name.
    std::string where = text(_scsiCntrlPtr->vlrScsiCntlrModelName) + scsiSlotText(_scsiCntrlPtr);
    std::string slot = locationName(_scsiCntrlPtr);
    inst.addProperty("Caption", where);
    inst.addProperty("ElementName", where);
    inst.addProperty("Description", where);
    inst.addProperty("Name", slot);
    inst.addProperty("PhysicalPosition", slot);
    inst.addProperty("ElementLocationTag", slot);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(23));
    inst.addProperty("LocationInformation", strings({slot}));
    inst.addProperty("LocationInfoDesc", numbers({3}));
    return inst;
}

// The firmware version is one of the keys, so a record refreshed with a new version changes this
// object's path. IdentifyingNumber is built from the model and not from the serial number, as in
// "X1:0".
CmpiObjectPath KAV_SCSIHBAProduct::getPath()
{
    CmpiObjectPath path = newPath();
    std::string model = text(_scsiCntrlPtr->vlrScsiCntlrModelName);
    path.addKey("Name", model);
    path.addKey("IdentifyingNumber", model + ":" + std::to_string(_id));
    path.addKey("Vendor", text(_scsiCntrlPtr->vlrScsiCntlrVendorName));
    path.addKey("Version", std::to_string(_scsiCntrlPtr->vlrScsiCntlrFWVers));
    return path;
}

// Model, identifying number, vendor and version are computed again in the same way as in getPath,
// and have to stay equal to the keys.
CmpiInstance KAV_SCSIHBAProduct::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string model = text(_scsiCntrlPtr->vlrScsiCntlrModelName);
    inst.addProperty("IdentifyingNumber", model + ":" + std::to_string(_id));
    inst.addProperty("Name", model);
    inst.addProperty("ElementName", scsiHBALabel(_scsiCntrlPtr));
    inst.addProperty("Vendor", text(_scsiCntrlPtr->vlrScsiCntlrVendorName));
    inst.addProperty("Version", std::to_string(_scsiCntrlPtr->vlrScsiCntlrFWVers));
    return inst;
}

CmpiObjectPath KAV_SCSISoftwareIdentityDriver::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("InstanceID", ownID());
    return path;
}

CmpiInstance KAV_SCSISoftwareIdentityDriver::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string driver = text(_scsiCntrlPtr->driver);
    // Used for Description and for StatusDescriptions. Like Status, HealthState and
    // OperationalStatus, it is fixed and not taken from the record.
    const char* installed = "SCSI Software is installed properly";
    inst.addProperty("Caption", "SCSI HBA " + driver);
    inst.addProperty("Name", driver);
    inst.addProperty("ElementName", driver);
    inst.addProperty("Manufacturer", text(_scsiCntrlPtr->vlrScsiCntlrVendorName));
    inst.addProperty("Status", "OK");
    inst.addProperty("Description", installed);
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", numbers({2}));
    inst.addProperty("StatusDescriptions", strings({installed}));
    inst.addProperty("ClassificationDescriptions", strings({"SCSI HBA " + driver}));
    inst.addProperty("Classifications", numbers({2}));
    // The version behind the driver's prefix and its dash; without a dash, the whole text.
    std::string version = text(_scsiCntrlPtr->vlrScsiCntlrSWVers);
    // The first dash counts: "drv-5.2-1" gives "5.2-1", and a text that ends with its first dash
    // gives an empty version.
    size_t dash = version.find('-');
    if (dash != std::string::npos)
        version = version.substr(dash + 1);
    inst.addProperty("VersionString", version);
    // VersionString is published whatever the text looks like; the numeric parts follow when
    // validateVersion accepts it.
    if (KAVUtil::validateVersion(version)) {
        const struct {
            const char* name;
            bool (*get)(const std::string&, uint16_t&);
        } parts[] = {{"MajorVersion", &KAVUtil::stringVersionToMajor},
                     {"MinorVersion", &KAVUtil::stringVersionToMinor},
                     {"RevisionNumber", &KAVUtil::stringVersionToRevision},
                     {"BuildNumber", &KAVUtil::stringVersionToBuild}};
        // Each part is added when its own converter returns true, so a part that cannot be read is
        // left out and not published as 0.
        for (const auto& p : parts) {
            uint16_t v = 0;
            if (p.get(version, v))
                inst.addProperty(p.name, static_cast<CMPIUint16>(v));
        }
    }
    inst.addProperty("InstanceID", ownID());
    inst.addProperty("IdentityInfoType", strings({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    // Pairs by index with the types above: the family is a fixed text and the category is the
    // driver's name from the record.
    inst.addProperty("IdentityInfoValue", strings({"QNZ:SCSI Driver:", driver}));
    return inst;
}

} // namespace KAV
