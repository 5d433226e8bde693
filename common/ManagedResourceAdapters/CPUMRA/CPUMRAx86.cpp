// The processor and cache records.

#include <cstring>
#include <sstream>

#include "CPUMRA.h"
#include "KAVModelIds.h"

namespace {

// Fills every byte with 0xFF and then overwrites the first, so a location that nobody has filled
// in yet carries 0xFF in its other fields. getSocketId and getSlotId rely on this: they read 0xFF
// as not available.
physloc_t initialLocation(uint8_t first)
{
    physloc_t l;
    memset(&l, 0xFF, sizeof l);
    memcpy(&l, &first, 1);
    return l;
}

// The buffer starts zeroed and strnlen stops at its end, so the text stays within
// BMC_PHYSLOC_STRLEN bytes even if no terminator was written.
std::string locationText(const physloc_t& l)
{
    char buf[BMC_PHYSLOC_STRLEN] = {0};
    BMC_physloc_to_str(&l, buf);
    return std::string(buf, strnlen(buf, sizeof buf));
}

MRAStatusEnum availableUnless(bool unavailable)
{
    return unavailable ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

} // namespace

// ---- caches -------------------------------------------------------------------------

CPUMRACacheObject::CPUMRACacheObject()
    : _status(0), _size(0), _level(0), _cacheTypeEnum(0), _associativity(0), _writePolicy(0),
      _physLoc(initialLocation(0x20))
{
}

// Generates one getter per use. Getters that share a name differ in the type of the reference, so
// the caller's variable picks the numeric or the text form.
#define KAV_CACHE_GET(Name, Type, expr)                                                                            \
    MRAStatusEnum CPUMRACacheObject::Name(Type& v)                                                                 \
    {                                                                                                              \
        v = expr;                                                                                                  \
        return MRA_STATUS_SUCCESS;                                                                                 \
    }
// Block size is fixed at 1, so the block count is the cache size in bytes: a _size of 10240 gives
// 10240 * 1024 = 10485760 blocks. The result has 32 bits, so _size must stay below 4194304.
KAV_CACHE_GET(getSocketDesignation, std::string, _designation)
KAV_CACHE_GET(getStatus, uint32_t, _status)
KAV_CACHE_GET(getBlockSize, uint32_t, 1)
KAV_CACHE_GET(getBlockNum, uint32_t, _size * 1024u)
KAV_CACHE_GET(getCacheLevel, uint32_t, _level)
KAV_CACHE_GET(getCurrentCacheType, uint32_t, _cacheTypeEnum)
KAV_CACHE_GET(getCurrentCacheType, std::string, _cacheType)
KAV_CACHE_GET(getWritePolicy, uint32_t, _writePolicy)
KAV_CACHE_GET(getReadPolicy, uint32_t, 0)
KAV_CACHE_GET(getAssociativity, uint32_t, _associativity)
KAV_CACHE_GET(getPhysLoc, physloc_t, _physLoc)
KAV_CACHE_GET(getPhysLoc, std::string, locationText(_physLoc))
#undef KAV_CACHE_GET

MRAStatusEnum CPUMRACacheObject::getLineSize(uint32_t&)
{
    return MRA_STATUS_DATA_NOT_AVAILABLE;
}

// Builds texts such as "Level 3 Unified Cache". A type other than the three names tested is left
// out, which gives "Level 3 Cache" instead of an odd word in the middle.
MRAStatusEnum CPUMRACacheObject::getCacheDescription(std::string& v)
{
    v = "Level " + std::to_string(_level) + " ";
    if (_cacheType == "Instruction" || _cacheType == "Data" || _cacheType == "Unified")
        v += _cacheType + " ";
    v += "Cache";
    return MRA_STATUS_SUCCESS;
}

// ---- processors -----------------------------------------------------------------------

CPUMRADataObject::CPUMRADataObject(Logger& log)
    : _procNumber(0), _family(0), _upgradeMethod(0), _maxSpeed(0), _currentSpeed(0), _dataWidth(0),
      _addressWidth(0), _stepping(0), _model(0), _exmodel(0), _uniqueId(0), _status(0), _coreCount(0),
      _coreEnabled(0), _threadCount(0), _bootstrap(false), _bootCoreId(0), _64BitCapable(false), _externalClock(0),
      _operationalStatus(KAV::statusUnknown), _physLoc(initialLocation(0x11)), _log(log)
{
    _log.appendLogSource(":CPUMRADataObject");
}

// The unavailable argument is evaluated after v has been assigned, so it may test v itself; with
// the two steps swapped it would test whatever the caller passed in. The value is written even
// when the status says not available, so callers have to look at the status and not at v.
#define KAV_CPU_GET(Name, Type, expr, unavailable)                                                                 \
    MRAStatusEnum CPUMRADataObject::Name(Type& v)                                                                  \
    {                                                                                                              \
        v = expr;                                                                                                  \
        return availableUnless(unavailable);                                                                       \
    }
// The last argument sets the rule for each value. Clock speeds of 0 are unavailable, and so is a
// boot core id of 255. The core and thread counts are compared as signed numbers, so 0 is refused
// and so is anything from 0x80000000 up, such as 0xFFFFFFFF.
KAV_CPU_GET(getProcNumber, uint32_t, _procNumber, false)
KAV_CPU_GET(getRole, std::string, _role, false)
KAV_CPU_GET(getFamily, uint32_t, _family, false)
KAV_CPU_GET(getFamilyDescription, std::string, _familyDescription, false)
KAV_CPU_GET(getUpgradeMethod, uint32_t, _upgradeMethod, false)
KAV_CPU_GET(getMaxClockSpeed, uint32_t, _maxSpeed, v == 0)
KAV_CPU_GET(getCurrentClockSpeed, uint32_t, _currentSpeed, v == 0)
KAV_CPU_GET(getExternalClock, uint32_t, _externalClock, v == 0)
KAV_CPU_GET(getDataWidth, uint32_t, _dataWidth, false)
KAV_CPU_GET(getAddressWidth, uint32_t, _addressWidth, false)
KAV_CPU_GET(getStepping, uint32_t, _stepping, false)
KAV_CPU_GET(getStepping, std::string, std::to_string(_stepping), false)
KAV_CPU_GET(getModel, uint32_t, _model, false)
KAV_CPU_GET(getModel, std::string, std::to_string(_model), false)
KAV_CPU_GET(getUniqueID, uint32_t, _uniqueId, false)
KAV_CPU_GET(getCpuStatus, uint32_t, _status, false)
KAV_CPU_GET(getManufacturer, std::string, _manufacturer, false)
KAV_CPU_GET(getSerialNumber, std::string, _serialNumber, false)
KAV_CPU_GET(getAssetTag, std::string, _assetTag, false)
KAV_CPU_GET(getPartNumber, std::string, _partNumber, false)
KAV_CPU_GET(getCoreCount, uint32_t, _coreCount, static_cast<int32_t>(v) < 1)
KAV_CPU_GET(getCoreEnabled, uint32_t, _coreEnabled, static_cast<int32_t>(v) < 1)
KAV_CPU_GET(getThreadCount, uint32_t, _threadCount, static_cast<int32_t>(v) < 1)
KAV_CPU_GET(getBootstrap, bool, _bootstrap, false)
KAV_CPU_GET(getBootCoreId, uint32_t, _bootCoreId, v == 255)
KAV_CPU_GET(getSlotId, uint32_t, _physLoc.ext, v == 0xFF)
KAV_CPU_GET(getSocketId, uint32_t, _physLoc.slot, v == 0xFF)
KAV_CPU_GET(get64BitCapable, bool, _64BitCapable, false)
KAV_CPU_GET(getOperationalStatus, KAV::operationalStatus, _operationalStatus, false)
KAV_CPU_GET(getPhysLoc, physloc_t, _physLoc, false)
KAV_CPU_GET(getPhysLoc, std::string, locationText(_physLoc), false)
#undef KAV_CPU_GET

MRAStatusEnum CPUMRADataObject::getLoadPercentage(uint32_t&) { return MRA_STATUS_DATA_NOT_AVAILABLE; }
// Like the other getters with an unnamed parameter, this leaves the caller's variable untouched.
MRAStatusEnum CPUMRADataObject::getFirmwareVersion(std::string&) { return MRA_STATUS_DATA_NOT_AVAILABLE; }
MRAStatusEnum CPUMRADataObject::getScratchRAMProductName(std::string&) { return MRA_STATUS_DATA_NOT_AVAILABLE; }
MRAStatusEnum CPUMRADataObject::getScratchRAMSerialNumber(std::string&) { return MRA_STATUS_DATA_NOT_AVAILABLE; }
MRAStatusEnum CPUMRADataObject::getScratchRAMPartNumber(std::string&) { return MRA_STATUS_DATA_NOT_AVAILABLE; }

// Unlike the generated getters, this writes v only on success; with no version stored the caller's
// string keeps its content.
MRAStatusEnum CPUMRADataObject::getSPSFirmwareVersion(std::string& v)
{
    if (_spsFirmwareVersion.empty())
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _spsFirmwareVersion;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CPUMRADataObject::getCpuDescription(std::string& v)
{
    std::ostringstream os;
    // The "(R) " is added only when the manufacturer is exactly "Intel"; a longer name such as
    // "Intel(R) Corporation" gets a plain blank. The speed is divided by 1000 as a float, so 2600
    // prints as 2.6GHz.
    os << "Manufacturer: " << _manufacturer << (_manufacturer == "Intel" ? "(R) " : " ") << "Family: "
       << _familyDescription << " " << static_cast<float>(_currentSpeed) / 1000.0f << "GHz (x86 Family " << _family
       << " Model " << _model << " Stepping " << _stepping << ")";
    v = os.str();
    return MRA_STATUS_SUCCESS;
}

// Compares the number with the count of enabled cores, not with a state per core: with 16 enabled,
// 16 succeeds and 17 fails.
MRAStatusEnum CPUMRADataObject::getCoreStatus(uint32_t coreNumber)
{
    return _coreEnabled < coreNumber ? MRA_STATUS_FAILED : MRA_STATUS_SUCCESS;
}

MRAStatusEnum CPUMRADataObject::setOperationalStatus(KAV::operationalStatus v)
{
    _operationalStatus = v;
    return MRA_STATUS_SUCCESS;
}

// Reads the flag from the management controller on each call and caches nothing. A controller that
// can't be opened or a variable that can't be read gives false with a success status, so the
// caller can't tell "off" from "unknown" except by the log.
MRAStatusEnum CPUMRADataObject::getVTStatus(bool& v)
{
    v = false;
    BMC_t bmc;
    memset(&bmc, 0, sizeof bmc);
    if (BMC_open(&bmc, 0, 97) != 0) {
        _log.info("Couldn't open BMC for VTStatus info, using 0");
        return MRA_STATUS_SUCCESS;
    }
    // Zeroed first, so if the variable is shorter than 13 bytes the flag byte tested below reads
    // as 0 and the result is false. len carries the capacity into the call.
    uint8_t buf[256];
    memset(buf, 0, sizeof buf);
    uint16_t len = sizeof buf;
    char name[8] = {'V', 'L', 'S', 'B', 'K', 'T', 0, 0};
    // On this one product the read has to be enclosed in a QUILL open and close. The decision is
    // kept in a variable so that both ends of the pair follow the same condition.
    bool bracket =
        bmc.Cap.IANA == KAV::ModelIds::MakerIANA && bmc.Cap.ProductID == KAV::ModelIds::LargeServerProductId;
    if (bracket)
        BMC_open_QUILL(&bmc);
    // The result is kept and judged only after the QUILL bracket is closed, so a failed read
    // closes it too.
    int rc = BMC_EV_get(&bmc, name, buf, &len);
    if (bracket)
        BMC_close_QUILL(&bmc);
    if (rc != 0) {
        _log.info("Couldn't get EV for VTStatus info, using 0");
    } else {
        // The flag is bit 0x04 of the byte at offset 12, the thirteenth: a value of twelve zero
        // bytes followed by 04 gives true.
        v = (buf[12] & 0x04) != 0;
        _log.info("is Virtualization Status: %d", v ? 1 : 0);
    }
    // Reached after a good and after a failed read; only a failed open returns earlier, when there
    // is no handle to close.
    BMC_close(&bmc);
    return MRA_STATUS_SUCCESS;
}
