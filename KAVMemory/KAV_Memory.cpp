/*
 * Serves the system memory as one instance built from a copied operating-system record. The path
 * is made of fixed names and the host name, and getInstance starts from that same path before
 * adding properties, so keys and instance agree.
 */
#include "KAV_Memory.h"

#include "MemoryClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_Memory::_name = "KAV_Memory";

namespace {
// A fixed DeviceID allows for one system memory per host, which matches the provider's refusal of
// a second record.
const char* const deviceId = "QNZ:KAV_Memory:000";
}

KAV_Memory::KAV_Memory(Logger& log, const std::string& nameSpace, const MemoryMRAOsMemoryObject& rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(0), _firstStatus(true), _status(2), _memDO(rec)
{
    _log.info("cxtor()");
}

KAV_Memory::~KAV_Memory()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_Memory::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("DeviceID", deviceId);
    return path;
}

// Builds a fresh instance on each call from the stored record. A record value whose getter fails
// is left out, except HealthState, which falls back to 0.
CmpiInstance KAV_Memory::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    const MemoryMRAOsMemoryObject& r = _memDO;
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    for (const char* p : {"ElementName", "Name", "Caption", "Purpose"})
        inst.addProperty(p, "System Memory");
    inst.addProperty("DeviceID", deviceId);
    inst.addProperty("Description", "Logical system memory");
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    uint16_t u16 = 0;
    if (r.getAccess(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("Access", static_cast<CMPIUint16>(u16));
    // One variable serves all the 64-bit values, so each must be read only after its own getter
    // succeeded; otherwise the previous value could be published under the next name.
    uint64_t u64 = 0;
    if (r.getBlockSize(u64) == MRA_STATUS_SUCCESS)
        inst.addProperty("BlockSize", static_cast<CMPIUint64>(u64));
    if (r.getConsumableBlocks(u64) == MRA_STATUS_SUCCESS)
        inst.addProperty("ConsumableBlocks", static_cast<CMPIUint64>(u64));
    if (r.getNumberOfBlocks(u64) == MRA_STATUS_SUCCESS)
        inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(u64));
    if (r.getStartingAddress(u64) == MRA_STATUS_SUCCESS)
        inst.addProperty("StartingAddress", static_cast<CMPIUint64>(u64));
    if (r.getEndingAddress(u64) == MRA_STATUS_SUCCESS)
        inst.addProperty("EndingAddress", static_cast<CMPIUint64>(u64));
    bool b = false;
    if (r.getPrimordial(b) == MRA_STATUS_SUCCESS)
        inst.addProperty("Primordial", b);
    if (r.getSequentialAccess(b) == MRA_STATUS_SUCCESS)
        inst.addProperty("SequentialAccess", b);
    if (r.getVolatile(b) == MRA_STATUS_SUCCESS)
        inst.addProperty("Volatile", b);
    // The fallback also keeps an Access value still held in u16 from being published as the health
    // state.
    inst.addProperty("HealthState", static_cast<CMPIUint16>(r.getHealthState(u16) == MRA_STATUS_SUCCESS ? u16 : 0));
    // The message is meant for a record whose status and description lists differ in length.
    addRecordStatus(inst, _log, r,
                    "MemoryModuleMRADataObject didn't give same number of elements for getOperationStatus (%d "
                    "elements) does not getStatusDescriptions (%d elements)",
                    _firstStatus, _status);
    return inst;
}

} // namespace KAV
