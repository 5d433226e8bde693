/*
 * Turns the records of the PCI device and slot adapters into CMPI object paths and instances for
 * functions, cards, slots and slot locations. In each class getInstance starts from the path that
 * getPath builds and then adds properties, so the keys have a single source. Except for cards,
 * whose text comes from their number alone, the record is asked again on each call. A value the
 * record cannot give is mostly left out or replaced by a default, but a slot location throws if
 * its location arrays cannot be built. SlotIdentity supplies the identifier that slots and slot
 * locations use as a key.
 */
#include "KAV_PCIDevice.h"

#include <cstdio>
#include <vector>

#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_PCIDevice::_name = "KAV_PCIDevice";
const std::string KAV_PCICard::_name = "KAV_PCICard";
const std::string KAV_PCISlot::_name = "KAV_PCISlot";
const std::string KAV_PCISlotLocation::_name = "KAV_PCISlotLocation";

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

// The array gets its full size when it is made and is then filled by index. The type argument must
// agree with T, as in CMPIUint16 with CMPI_uint16, because nothing here derives one from the
// other.
template <typename T> CmpiArray arrayOf(const std::vector<T>& values, CMPIType type)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(values.size()), type);
    for (size_t i = 0; i < values.size(); ++i)
        a.setElementAt(static_cast<unsigned>(i), values[i]);
    return a;
}

} // namespace

// ---- KAV_PCIDevice ------------------------------------------------------

KAV_PCIDevice::KAV_PCIDevice(Logger& log, const std::string& nameSpace, const int& id, PCIDeviceMRADataObject* rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _pciDo(rec)
{
    _log.info("cxtor()");
}

KAV_PCIDevice::~KAV_PCIDevice()
{
    _log.info("dxtor()");
}

// Returns false and leaves text untouched if the record has no address, so callers can choose
// their own fallback. Domain 0, bus 0x1a, device 0, function 1 gives "0000:1a:00.1".
bool KAV_PCIDevice::address(std::string& text)
{
    pcidev_t t;
    if (_pciDo->getPCITuple(t) != MRA_STATUS_SUCCESS)
        return false;
    char buf[32];
    snprintf(buf, sizeof buf, "%04x:%02x:%02d.%d", static_cast<unsigned>(t.domain), static_cast<unsigned>(t.bus),
             static_cast<int>(t.dev), static_cast<int>(t.func));
    text = buf;
    return true;
}

// The key follows the address when there is one, as in "QNZ:KAV_PCIDevice:0000:1a:00.1". Without
// it the factory's number is used, so device 7 becomes "QNZ:KAV_PCIDevice:7". The call to
// address() is the condition, so it has filled the string before it is read.
std::string KAV_PCIDevice::deviceID()
{
    std::string a;
    return "QNZ:KAV_PCIDevice:" + (address(a) ? a : std::to_string(_id));
}

CmpiObjectPath KAV_PCIDevice::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("DeviceID", deviceID());
    return path;
}

CmpiInstance KAV_PCIDevice::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string product;
    // An unreadable product name becomes empty: Caption and Description are then empty too, and
    // Name ends after the dash, as in "0000:1a:00.1- ".
    if (_pciDo->getPciProductStr(product) != MRA_STATUS_SUCCESS)
        product.clear();
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    pcidev_t t;
    std::string addr;
    // The four address numbers are published only as a group; without an address they are absent,
    // not zero.
    if (_pciDo->getPCITuple(t) == MRA_STATUS_SUCCESS) {
        address(addr);
        inst.addProperty("DomainNumber", static_cast<CMPIUint16>(t.domain));
        inst.addProperty("BusNumber", static_cast<CMPIUint8>(t.bus));
        inst.addProperty("DeviceNumber", static_cast<CMPIUint8>(t.dev));
        inst.addProperty("FunctionNumber", static_cast<CMPIUint8>(t.func));
    } else {
        // No address: the name starts with the device's number.
        addr = std::to_string(_id);
    }
    inst.addProperty("DeviceID", deviceID());
    inst.addProperty("Name", addr + "- " + product);
    inst.addProperty("ElementName", addr + "- " + product);
    inst.addProperty("Caption", product);
    inst.addProperty("Description", product);
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    // These two variables are reused for all the reads below. Each property must stay behind its
    // own status check, or a failed read could publish the value left by the one before it. A
    // failed read leaves its property out.
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    if (_pciDo->getDeviceID(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("PCIDeviceID", static_cast<CMPIUint16>(u16));
    if (_pciDo->getVendorID(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("VendorID", static_cast<CMPIUint16>(u16));
    if (_pciDo->getClassCode(u8) == MRA_STATUS_SUCCESS)
        inst.addProperty("ClassCode", static_cast<CMPIUint8>(u8));
    if (_pciDo->getSubClassCode(u8) == MRA_STATUS_SUCCESS)
        inst.addProperty("SubClassCode", static_cast<CMPIUint8>(u8));
    if (_pciDo->getRevisionID(u8) == MRA_STATUS_SUCCESS) {
        // One value is published under two property names, so a change to one must be made to
        // both.
        inst.addProperty("Revision", static_cast<CMPIUint8>(u8));
        inst.addProperty("RevisionID", static_cast<CMPIUint8>(u8));
    }
    if (_pciDo->getCacheLineSize(u8) == MRA_STATUS_SUCCESS)
        inst.addProperty("CacheLineSize", static_cast<CMPIUint8>(u8));
    if (_pciDo->getSubDeviceID(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("SubsystemID", static_cast<CMPIUint16>(u16));
    if (_pciDo->getSubVendorID(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("SubsystemVendorID", static_cast<CMPIUint16>(u16));
    std::vector<PCICtrlCapabilityEnum> caps = _pciDo->getCapabilities();
    // Both arrays are filled in one loop, so description i always belongs to code i. With no
    // capabilities, neither property is added.
    if (!caps.empty()) {
        std::vector<CMPIUint16> codes;
        std::vector<std::string> texts;
        for (PCICtrlCapabilityEnum c : caps) {
            codes.push_back(static_cast<CMPIUint16>(c));
            texts.push_back(PCIDeviceMRADataObject::CapabilityToString(c));
        }
        inst.addProperty("Capabilities", arrayOf(codes, CMPI_uint16));
        inst.addProperty("CapabilityDescriptions", arrayOf(texts, CMPI_string));
    }
    return inst;
}

// Only writes to the log: the record is not read again and no indication is sent from here.
void KAV_PCIDevice::manageDynamic(bool indicationsEnabled, const CmpiContext&)
{
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
}

// ---- KAV_PCICard --------------------------------------------------------

KAV_PCICard::KAV_PCICard(Logger& log, const std::string& nameSpace, int id, PCIDeviceMRADataObject* rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _pciDevDo(rec)
{
    _log.info("cxtor()");
}

KAV_PCICard::~KAV_PCICard()
{
    _log.info("dxtor()");
}

// The key holds the card's number and nothing about its place: the third card opened is "PCI Card
// 3". If cards are found in another order when the provider is next built, the same tag can mean
// another card.
CmpiObjectPath KAV_PCICard::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", "PCI Card " + std::to_string(_id));
    return path;
}

CmpiInstance KAV_PCICard::getInstance()
{
    // Must be the same text that getPath uses for the Tag key, because it is also published as the
    // Tag property.
    const std::string text = "PCI Card " + std::to_string(_id);
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("CreationClassName", _name);
    for (const char* p : {"Name", "Caption", "ElementName", "Description", "Tag"})
        inst.addProperty(p, text);
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    inst.addProperty("PackageType", static_cast<CMPIUint16>(9));
    inst.addProperty("VendorCompatibilityStrings", arrayOf(std::vector<std::string>{"QNZ:PCICard"}, CMPI_string));
    inst.addProperty("HostingBoard", false);
    return inst;
}

// ---- slot identity ------------------------------------------------------

SlotIdentity::SlotIdentity(const std::string& className, int id, PCISlotMRADataObject* rec)
    : _className(className), _id(id), _rec(rec)
{
    get();
}

// The constructor calls this once, so the identifier is normally settled before the first path is
// asked for. As long as nothing is kept, each call works it out again; afterwards the kept text is
// returned without reading the record.
std::string SlotIdentity::get()
{
    if (!_kept.empty())
        return _kept;
    physloc_t loc;
    // An unreadable location does not stop the identifier from being made: the null location is
    // passed on together with the number.
    if (_rec->getPhysLoc(loc) != MRA_STATUS_SUCCESS)
        loc = BMC_physloc_NULL;
    // Filled only because the call needs somewhere to put its output; just the return code is
    // used. Any code other than 2 counts as an answer.
    std::vector<std::string> texts;
    std::vector<uint16_t> codes;
    // 2: the management-processor side could not be opened; the
    // identifier made now falls back to the number and is not kept.
    bool answered = KAVPhysloc::createLocationInfoVectors(loc, &texts, &codes, false) != 2;
    std::string id = KAVPhysloc::physlocToUniqueID(_className, loc, _id);
    if (answered)
        _kept = id;
    return id;
}

// ---- KAV_PCISlot --------------------------------------------------------

KAV_PCISlot::KAV_PCISlot(Logger& log, const std::string& nameSpace, const int& id, PCISlotMRADataObject* rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _slotDo(rec), _tag(_name, id, rec)
{
    _log.info("cxtor()");
}

KAV_PCISlot::~KAV_PCISlot()
{
    _log.info("dxtor()");
}

// Always sets a caption: if the location cannot be read, slot 5 is called "PCI Slot Unknown
// [instance id:5]".
void KAV_PCISlot::getCaption(std::string& caption)
{
    physloc_t loc;
    if (_slotDo->getPhysLoc(loc) == MRA_STATUS_SUCCESS)
        caption = "PCI " + KAVPhysloc::physlocToHWLocation(loc);
    else
        caption = "PCI Slot Unknown [instance id:" + std::to_string(_id) + "]";
}

CmpiObjectPath KAV_PCISlot::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // getInstance takes its Tag property from the same _tag, so once the identifier is kept, key
    // and property are the same text.
    path.addKey("Tag", _tag.get());
    path.addKey("CreationClassName", _name);
    return path;
}

CmpiInstance KAV_PCISlot::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string caption;
    getCaption(caption);
    for (const char* p : {"Caption", "Name", "Description", "ElementName"})
        inst.addProperty(p, caption);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", _tag.get());
    physloc_t loc;
    // Published if the location cannot be read. A location whose slot is 0xFF gives the same
    // number, so 255 alone does not tell the two cases apart; the warning in the log does.
    CMPIUint16 number = 255;
    if (_slotDo->getPhysLoc(loc) == MRA_STATUS_SUCCESS)
        number = loc.slot;
    else
        _log.warn("Couldn't determine PCI slot number for KAV_PCISlot instance %d", _id);
    inst.addProperty("Number", number);
    bool on = true;
    // A slot whose power state is unknown is reported as on. The value is set again after a
    // failure, so the result does not depend on what the call left in it. The log names the slot
    // by number, which may be the 255 from above.
    if (_slotDo->getPoweredOn(on) != MRA_STATUS_SUCCESS) {
        on = true;
        _log.info("Couldn't determine power state for slot %d assuming 'On'", static_cast<int>(number));
    }
    inst.addProperty("PoweredOn", on);
    inst.addProperty("ConnectorLayout", static_cast<CMPIUint16>(7));
    std::string pinout;
    // Remembered because the pinout text is used twice: as ConnectorPinout and, for a connector of
    // type connTypeOther, as its description.
    bool havePinout = _slotDo->getConnectorPinout(pinout) == MRA_STATUS_SUCCESS;
    if (havePinout)
        inst.addProperty("ConnectorPinout", pinout);
    PCIConnectorTypeEnum type = connTypeUnknown;
    // ConnectorType is an array property, so the single type is wrapped in a vector of one. If the
    // read fails, the property is left out and the initial connTypeUnknown is not published.
    if (_slotDo->getConnectorType(type) == MRA_STATUS_SUCCESS) {
        inst.addProperty("ConnectorType", arrayOf(std::vector<CMPIUint16>{static_cast<CMPIUint16>(type)}, CMPI_uint16));
        if (type == connTypeOther && havePinout)
            inst.addProperty("ConnectorDescription", pinout);
    }
    bool hotPlug = false;
    // The default here is the cautious one: hot plug is announced only if the record confirms it.
    if (_slotDo->getSupportsHotPlug(hotPlug) != MRA_STATUS_SUCCESS) {
        hotPlug = false;
        _log.info("Couldn't determine if slot %d supports hot plug. Assuming 'false'", static_cast<int>(number));
    }
    inst.addProperty("SupportsHotPlug", hotPlug);
    inst.addProperty("VendorCompatibilityStrings", arrayOf(std::vector<std::string>{"QNZ:PCISlot"}, CMPI_string));
    return inst;
}

// ---- KAV_PCISlotLocation ------------------------------------------------

KAV_PCISlotLocation::KAV_PCISlotLocation(Logger& log, const std::string& nameSpace, int id,
                                         PCISlotMRADataObject* rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _pciSlotDo(rec), _locationName(_name, id, rec)
{
    _log.info("cxtor()");
}

KAV_PCISlotLocation::~KAV_PCISlotLocation()
{
    _log.info("dxtor()");
}

// The buffer starts zeroed and its last byte is set to zero again after the call, so the returned
// string ends within the buffer whatever was written to it.
std::string KAV_PCISlotLocation::position()
{
    physloc_t loc;
    if (_pciSlotDo->getPhysLoc(loc) != MRA_STATUS_SUCCESS)
        loc = BMC_physloc_NULL;
    char buf[BMC_PHYSLOC_STRLEN] = {0};
    BMC_physloc_to_str(&loc, buf);
    buf[sizeof buf - 1] = '\0';
    return buf;
}

CmpiObjectPath KAV_PCISlotLocation::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // The position is read from the record on each call, while the name comes from the kept
    // identifier. Both are keys, so a change in either gives a different path.
    path.addKey("PhysicalPosition", position());
    path.addKey("Name", _locationName.get());
    return path;
}

CmpiInstance KAV_PCISlotLocation::getInstance()
{
    physloc_t loc;
    if (_pciSlotDo->getPhysLoc(loc) != MRA_STATUS_SUCCESS)
        loc = BMC_physloc_NULL;
    std::vector<std::string> texts;
    std::vector<uint16_t> codes;
    // Any nonzero code ends in the exception, including the 2 that SlotIdentity::get gets by with.
    // The check comes before the instance is made, so no instance with missing or unmatched arrays
    // is returned.
    if (KAVPhysloc::createLocationInfoVectors(loc, &texts, &codes, KAVPhysloc::isTarnwick()) != 0) {
        const char* why = "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.";
        _log.error("%s", why);
        throw CmpiStatus(static_cast<CMPIrc>(100), why);
    }
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    const std::string text = "PCI Slot Location " + KAVPhysloc::physlocToHWLocation(loc);
    inst.addProperty("Name", _locationName.get());
    inst.addProperty("PhysicalPosition", position());
    for (const char* p : {"Caption", "ElementName", "Description", "ElementLocationTag"})
        inst.addProperty(p, text);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(0));
    inst.addProperty("LocationInformation", arrayOf(texts, CMPI_string));
    // Entry i describes entry i of LocationInformation. Both vectors come from the same call and
    // must be published in the same order, without dropping entries from just one.
    std::vector<CMPIUint16> desc(codes.begin(), codes.end());
    inst.addProperty("LocationInfoDesc", arrayOf(desc, CMPI_uint16));
    return inst;
}

} // namespace KAV
