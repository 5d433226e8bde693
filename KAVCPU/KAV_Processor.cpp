/*
 * Renders one processor record as four instances: the processor, its chip, its capabilities and
 * its location. Each class keeps the record as _cpu and reads it again in getPath and getInstance,
 * so keys and properties come from the same source. getInstance starts from getPath, which adds
 * its keys whatever the getters return, while many properties are left out when their getter
 * fails. The location class refuses an instance by throwing when its location cannot be split, and
 * locatable tells the provider so in advance.
 */
#include "KAV_Processor.h"

#include <cstring>

#include "CPUClass.h"
#include "KAVPhysloc.h"
#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

// Without a readable location the text is "Processor in " with nothing after it.
std::string caption(CPUMRADataObject& cpu)
{
    physloc_t loc;
    std::string text;
    if (cpu.getPhysLoc(loc) == MRA_STATUS_SUCCESS)
        text = KAVPhysloc::physlocToHWLocation(loc);
    return "Processor in " + text;
}

std::string procId(CPUMRADataObject& cpu)
{
    uint32_t n = 0;
    // The result is not checked, so a path can be built even when the number cannot be read.
    cpu.getProcNumber(n);
    return std::to_string(n);
}

CmpiArray characteristics(bool is64)
{
    return is64 ? cpuUint16Array({KAV_Processor::bitWidth32, KAV_Processor::bitWidth64})
                : cpuUint16Array({KAV_Processor::bitWidth32});
}

} // namespace

// Joins the location parts with colons. On Tarnwick the order is reversed: 1, 2, 3 gives "3:2:1".
// Elsewhere just the first two swap, and only if the second kind is 0: "2:1:3". Otherwise the
// parts keep their order, and no parts give an empty text. The sizes of parts and kinds are
// checked separately, so lists of unequal length are accepted.
std::string processorPosition(const std::vector<std::string>& parts, const std::vector<uint16_t>& kinds,
                              bool tarnwick)
{
    std::vector<std::string> order = parts;
    if (tarnwick)
        order.assign(parts.rbegin(), parts.rend());
    else if (kinds.size() >= 2 && kinds[1] == 0 && order.size() >= 2)
        std::swap(order[0], order[1]);
    std::string text;
    for (size_t i = 0; i < order.size(); ++i)
        text += (i ? ":" : "") + order[i];
    return text;
}

// ---- the processor --------------------------------------------------------------

const std::string KAV_Processor::_name = "KAV_Processor";

KAV_Processor::KAV_Processor(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu)
    : failureIndicationSent(false), _cpu(cpu), _nameSpace(nameSpace), _log(classLogger(log, _name))
{
    _log.info("cxtor()");
}

KAV_Processor::~KAV_Processor()
{
    _log.info("dxtor()");
}

// The provider also uses this path for the member end of the collection's association and as the
// alerting element of an indication, so a changed key shows up in those too.
CmpiObjectPath KAV_Processor::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", "Proc " + procId(_cpu));
    return path;
}

CmpiInstance KAV_Processor::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    std::string text = caption(_cpu);
    inst.addProperty("Caption", text);
    inst.addProperty("ElementName", text);
    inst.addProperty("Name", text);
    std::string description;
    _cpu.getCpuDescription(description);
    inst.addProperty("Description", description);
    // Starts at 0 so that StatusDescriptions below has a value to translate even when the status
    // cannot be read; OperationalStatus and HealthState are then left out.
    operationalStatus status = static_cast<operationalStatus>(0);
    if (_cpu.getOperationalStatus(status) == MRA_STATUS_SUCCESS) {
        inst.addProperty("OperationalStatus", cpuUint16Array({static_cast<unsigned>(status)}));
        inst.addProperty("HealthState", processorHealth(status));
    }
    CmpiArray texts = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 1, CMPI_string);
    texts.setElementAt(0, opstatusToString(status));
    inst.addProperty("StatusDescriptions", texts);
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(2));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("CreationClassName", _name);
    uint32_t v = 0;
    // Remembered because v is reused by the getters that follow; UniqueID at the end depends on
    // this same result.
    bool haveNumber = _cpu.getProcNumber(v) == MRA_STATUS_SUCCESS;
    if (haveNumber)
        inst.addProperty("DeviceID", "Proc " + std::to_string(v));
    if (_cpu.getCpuStatus(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("CPUStatus", static_cast<CMPIUint16>(v));
    // v may still hold the CPU status. The next getter's result is not checked and its property is
    // written regardless, so without the reset a failed read could publish that status as the
    // family. The later resets guard their unchecked getters likewise.
    v = 0;
    _cpu.getFamily(v);
    inst.addProperty("Family", static_cast<CMPIUint16>(v));
    v = 0;
    _cpu.getMaxClockSpeed(v);
    inst.addProperty("MaxClockSpeed", static_cast<CMPIUint32>(v));
    v = 0;
    _cpu.getCurrentClockSpeed(v);
    inst.addProperty("CurrentClockSpeed", static_cast<CMPIUint32>(v));
    if (_cpu.getDataWidth(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("DataWidth", static_cast<CMPIUint16>(v));
    if (_cpu.getAddressWidth(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("AddressWidth", static_cast<CMPIUint16>(v));
    v = 0;
    _cpu.getExternalClock(v);
    inst.addProperty("ExternalBusClockSpeed", static_cast<CMPIUint32>(v));
    bool is64 = false;
    if (_cpu.get64BitCapable(is64) == MRA_STATUS_SUCCESS)
        inst.addProperty("Characteristics", characteristics(is64));
    if (_cpu.getCoreEnabled(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("NumberOfEnabledCores", static_cast<CMPIUint16>(v));
    std::string s;
    if (_cpu.getRole(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Role", s);
    if (_cpu.getStepping(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Stepping", s);
    if (haveNumber)
        inst.addProperty("UniqueID", "Proc " + procId(_cpu));
    return inst;
}

// ---- the chip -----------------------------------------------------------------------

const std::string KAV_ProcessorChip::_name = "KAV_ProcessorChip";

KAV_ProcessorChip::KAV_ProcessorChip(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _cpu(cpu)
{
    _log.info("cxtor()");
}

KAV_ProcessorChip::~KAV_ProcessorChip()
{
    _log.info("dxtor()");
}

// Returns manufacturer, family and location, shaped like "A B (C)". If either of the first two
// cannot be read the whole tag is empty; a missing location just leaves the brackets empty.
std::string KAV_ProcessorChip::tag()
{
    std::string manufacturer, family;
    if (_cpu.getManufacturer(manufacturer) != MRA_STATUS_SUCCESS ||
        _cpu.getFamilyDescription(family) != MRA_STATUS_SUCCESS)
        return "";
    physloc_t loc;
    std::string where;
    if (_cpu.getPhysLoc(loc) == MRA_STATUS_SUCCESS)
        where = KAVPhysloc::physlocToHWLocation(loc);
    return manufacturer + " " + family + " (" + where + ")";
}

CmpiObjectPath KAV_ProcessorChip::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", tag());
    return path;
}

CmpiInstance KAV_ProcessorChip::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    std::string text = caption(_cpu);
    inst.addProperty("Caption", text);
    inst.addProperty("Name", text);
    inst.addProperty("ElementName", text);
    operationalStatus status = static_cast<operationalStatus>(0);
    // Kept for PoweredOn near the end, which like OperationalStatus is written only if the status
    // could be read.
    bool haveStatus = _cpu.getOperationalStatus(status) == MRA_STATUS_SUCCESS;
    if (haveStatus) {
        inst.addProperty("OperationalStatus", cpuUint16Array({static_cast<unsigned>(status)}));
        inst.addProperty("HealthState", processorHealth(status));
    }
    CmpiArray texts = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 1, CMPI_string);
    texts.setElementAt(0, opstatusToString(status));
    inst.addProperty("StatusDescriptions", texts);
    std::string manufacturer, family;
    // The same test as in tag(), so the Tag property is left out where that method would return an
    // empty text. The other properties of this block go with it.
    if (_cpu.getManufacturer(manufacturer) == MRA_STATUS_SUCCESS &&
        _cpu.getFamilyDescription(family) == MRA_STATUS_SUCCESS) {
        std::string description;
        _cpu.getCpuDescription(description);
        uint32_t model = 0, stepping = 0;
        _cpu.getModel(model);
        // The integer form of getStepping; the processor's Stepping property uses the string form.
        // Model 6 and stepping 2 give the Version "Model 6 Stepping 2".
        _cpu.getStepping(stepping);
        inst.addProperty("Tag", tag());
        inst.addProperty("Manufacturer", manufacturer);
        inst.addProperty("Description", description);
        inst.addProperty("Model", "Model " + std::to_string(model));
        inst.addProperty("Version", "Model " + std::to_string(model) + " Stepping " + std::to_string(stepping));
        inst.addProperty("ProcessorChipRevision", "Stepping " + std::to_string(stepping));
    }
    std::string firmware;
    if (_cpu.getFirmwareVersion(firmware) == MRA_STATUS_SUCCESS)
        inst.addProperty("FirmwareRevision", firmware);
    inst.addProperty("CreationClassName", _name);
    if (haveStatus)
        inst.addProperty("PoweredOn", status == 2);
    inst.addProperty("CanBeFRUed", true);
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(3));
    return inst;
}

// ---- the capabilities -----------------------------------------------------------------

const std::string KAV_ProcessorCapabilities::_name = "KAV_ProcessorCapabilities";

KAV_ProcessorCapabilities::KAV_ProcessorCapabilities(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _cpu(cpu)
{
    _log.info("cxtor()");
}

KAV_ProcessorCapabilities::~KAV_ProcessorCapabilities()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_ProcessorCapabilities::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // Processor 1 gives "QNZ:KAV_ProcessorCapabilities:1". getInstance spells the same prefix for
    // its property, so the two must change together.
    path.addKey("InstanceID", "QNZ:KAV_ProcessorCapabilities:" + procId(_cpu));
    return path;
}

CmpiInstance KAV_ProcessorCapabilities::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    for (const char* p : {"Caption", "Description", "ElementName"})
        inst.addProperty(p, "Processor Capabilities");
    uint32_t n = 0;
    if (_cpu.getProcNumber(n) == MRA_STATUS_SUCCESS)
        inst.addProperty("InstanceID", "QNZ:KAV_ProcessorCapabilities:" + std::to_string(n));
    uint32_t cores = 0, threads = 0;
    // Both counts or neither: a processor whose threads cannot be read publishes no core count.
    if (_cpu.getCoreCount(cores) == MRA_STATUS_SUCCESS && _cpu.getThreadCount(threads) == MRA_STATUS_SUCCESS) {
        inst.addProperty("NumberOfProcessorCores", static_cast<CMPIUint16>(cores));
        inst.addProperty("NumberOfHardwareThreads", static_cast<CMPIUint16>(threads));
    }
    inst.addProperty("ElementNameEditSupported", false);
    bool vt = false;
    _cpu.getVTStatus(vt);
    inst.addProperty("VirtualizationTechnologyStatus", vt);
    return inst;
}

// ---- the location -----------------------------------------------------------------------

const std::string KAV_ProcessorLocation::_name = "KAV_ProcessorLocation";

KAV_ProcessorLocation::KAV_ProcessorLocation(Logger& log, uint32_t id, const std::string& nameSpace,
                                             const CPUMRADataObject& cpu)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _cpu(cpu)
{
    _log.info("cxtor()");
}

KAV_ProcessorLocation::~KAV_ProcessorLocation()
{
    _log.info("dxtor()");
}

// Splits the location into parts and their kinds and returns the library's code, 0 for success. A
// location that cannot be read becomes all 0xFF bytes, so the library gets a defined value and its
// code decides whether the split worked.
int KAV_ProcessorLocation::_split(physloc_t& loc, std::vector<std::string>& parts, std::vector<uint16_t>& kinds)
{
    if (_cpu.getPhysLoc(loc) != MRA_STATUS_SUCCESS)
        std::memset(&loc, 0xFF, sizeof loc);
    return KAVPhysloc::createLocationInfoVectors(loc, &parts, &kinds, false);
}

// Makes the same split that getInstance tests before it throws, so the provider can hide the link
// in exactly the case where the instance would be refused.
bool KAV_ProcessorLocation::locatable()
{
    physloc_t loc;
    std::vector<std::string> parts;
    std::vector<uint16_t> kinds;
    return _split(loc, parts, kinds) == 0;
}

std::string KAV_ProcessorLocation::getPhysicalPosition()
{
    physloc_t loc;
    // Without a location the number given to the constructor is the position, such as "1". The
    // check comes before the split, so the 0xFF filler used by _split never ends up in a position.
    if (_cpu.getPhysLoc(loc) != MRA_STATUS_SUCCESS)
        return std::to_string(_id);
    std::vector<std::string> parts;
    std::vector<uint16_t> kinds;
    KAVPhysloc::createLocationInfoVectors(loc, &parts, &kinds, false);
    // A location the library cannot split (no management processor) gives
    // no parts: the key is then the processor number, as without a location.
    if (parts.empty())
        return std::to_string(_id);
    return processorPosition(parts, kinds, KAVPhysloc::isTarnwick());
}

// Does not throw for a location that getInstance would refuse, so the path can be asked for
// whatever the location's state. An unreadable location goes in as 0xFF filler, with _id beside
// it.
CmpiObjectPath KAV_ProcessorLocation::getPath()
{
    physloc_t loc;
    if (_cpu.getPhysLoc(loc) != MRA_STATUS_SUCCESS)
        std::memset(&loc, 0xFF, sizeof loc);
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("Name", KAVPhysloc::physlocToUniqueID(_name, loc, static_cast<int>(_id)));
    path.addKey("PhysicalPosition", getPhysicalPosition());
    return path;
}

CmpiInstance KAV_ProcessorLocation::getInstance()
{
    CmpiObjectPath path = getPath();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), path);
    // Taken back from the path, so the properties equal the keys by construction.
    inst.addProperty("Name", path.getKey("Name"));
    inst.addProperty("PhysicalPosition", path.getKey("PhysicalPosition"));
    physloc_t loc;
    bool haveLoc = _cpu.getPhysLoc(loc) == MRA_STATUS_SUCCESS;
    if (!haveLoc)
        std::memset(&loc, 0xFF, sizeof loc);
    std::string where = haveLoc ? KAVPhysloc::physlocToHWLocation(loc) : std::string();
    inst.addProperty("Caption", "Processor in " + where);
    inst.addProperty("ElementName", "Processor in " + where);
    inst.addProperty("ElementLocationTag", where);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(14));
    std::string description;
    if (_cpu.getCpuDescription(description) == MRA_STATUS_SUCCESS)
        inst.addProperty("Description", description);
    std::vector<std::string> parts;
    std::vector<uint16_t> kinds;
    // A nonzero code ends the call with a system error instead of returning an instance without
    // its location arrays.
    if (_split(loc, parts, kinds) != 0) {
        _log.error("lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.");
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, "lengths do not match for index arrays LocationInfo and LocationInfoDesc.");
    }
    // The two arrays belong together by index: codes[i] gives the kind of info[i], so neither may
    // be reordered alone. Unlike PhysicalPosition they keep the library's order: parts 1, 2, 3
    // stay so even where the position reads "3:2:1".
    CmpiArray info = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(parts.size()), CMPI_string);
    for (unsigned i = 0; i < parts.size(); ++i)
        info.setElementAt(i, parts[i]);
    CmpiArray codes = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(kinds.size()), CMPI_uint16);
    for (unsigned i = 0; i < kinds.size(); ++i)
        codes.setElementAt(i, static_cast<CMPIUint16>(kinds[i]));
    inst.addProperty("LocationInformation", info);
    inst.addProperty("LocationInfoDesc", codes);
    return inst;
}

} // namespace KAV
