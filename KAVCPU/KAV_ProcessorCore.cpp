/*
 * Turns a processor's record into CMPI instances for its caches, cores and hardware threads. Each
 * object holds its own record member plus what singles it out, a cache record or core and thread
 * numbers, and getPath and getInstance read those on request. The operational status published is
 * the processor's in all three classes; for cores and threads the enabled state comes from the
 * core. The identifier is written both in the path and as a property, and the two must stay the
 * same text.
 */
#include "KAV_ProcessorCore.h"

#include "CPUClass.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

// The number is 0 when the getter leaves n untouched, and that 0 then appears in the identifiers.
unsigned procNumber(CPUMRADataObject& cpu)
{
    uint32_t n = 0;
    cpu.getProcNumber(n);
    return n;
}

// Starts from 0, the value the collection describes as "Unknown", and keeps it if the getter
// writes nothing.
unsigned processorStatus(CPUMRADataObject& cpu)
{
    operationalStatus s = static_cast<operationalStatus>(0);
    cpu.getOperationalStatus(s);
    return s;
}

// Shared by the core and thread captions: processor 1, core 0 gives "Processor:1 Core:0". This is
// display text, distinct from the "Proc:1 Core:0" form in the instance keys.
std::string coreText(CPUMRADataObject& cpu, int core)
{
    return "Processor:" + std::to_string(procNumber(cpu)) + " Core:" + std::to_string(core);
}

} // namespace

// ---- caches ---------------------------------------------------------------------

const std::string KAV_CacheMemory::_name = "KAV_CacheMemory";

KAV_CacheMemory::KAV_CacheMemory(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu,
                                 CPUMRACacheObject& cache)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _cpu(cpu), _cache(cache)
{
    _log.info("cxtor()");
}

KAV_CacheMemory::~KAV_CacheMemory()
{
    _log.info("dxtor()");
}

// Joins the processor number and the cache's description, so processor 1 with a description
// reading "L2 Cache" gives "Proc 1 L2 Cache". Two caches of one processor are told apart by the
// description alone.
std::string KAV_CacheMemory::deviceId()
{
    std::string description;
    _cache.getCacheDescription(description);
    return "Proc " + std::to_string(procNumber(_cpu)) + " " + description;
}

CmpiObjectPath KAV_CacheMemory::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", deviceId());
    return path;
}

CmpiInstance KAV_CacheMemory::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    std::string description;
    _cache.getCacheDescription(description);
    for (const char* p : {"Caption", "Description", "ElementName"})
        inst.addProperty(p, description);
    addProcessorStatus(inst, processorStatus(_cpu));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID", deviceId());
    // One variable serves both reads, so each value is used only after its own call succeeds. A
    // figure the record does not give leaves its property off the instance instead of publishing a
    // 0.
    uint32_t v = 0;
    if (_cache.getBlockSize(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("BlockSize", static_cast<CMPIUint64>(v));
    if (_cache.getBlockNum(v) == MRA_STATUS_SUCCESS)
        inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(v));
    inst.addProperty("Primordial", false);
    return inst;
}

// ---- cores ------------------------------------------------------------------------

const std::string KAV_ProcessorCore::_name = "KAV_ProcessorCore";

// coreNumber must not be negative: getInstance casts it to unsigned for getCoreStatus.
KAV_ProcessorCore::KAV_ProcessorCore(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu, int coreNumber)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _cpu(cpu), _coreNumber(coreNumber)
{
    _log.info("cxtor()");
}

KAV_ProcessorCore::~KAV_ProcessorCore()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_ProcessorCore::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // Processor 1, core 3 gives "QNZ:KAV_ProcessorCore Proc:1 Core:3". getInstance builds the same
    // string by itself, so change both together.
    path.addKey("InstanceID", "QNZ:KAV_ProcessorCore Proc:" + std::to_string(procNumber(_cpu)) +
                                  " Core:" + std::to_string(_coreNumber));
    return path;
}

CmpiInstance KAV_ProcessorCore::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    std::string text = coreText(_cpu, _coreNumber);
    for (const char* p : {"Caption", "ElementName", "Name"})
        inst.addProperty(p, text);
    std::string description;
    _cpu.getCpuDescription(description);
    inst.addProperty("Description", description + " (" + text + ")");
    addProcessorStatus(inst, processorStatus(_cpu));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("InstanceID", "QNZ:KAV_ProcessorCore Proc:" + std::to_string(procNumber(_cpu)) +
                                       " Core:" + std::to_string(_coreNumber));
    // Any nonzero core status is published as 3 and zero as 2, and both state properties carry
    // that one value.
    CMPIUint16 state = _cpu.getCoreStatus(static_cast<uint32_t>(_coreNumber)) != 0 ? 3 : 2;
    inst.addProperty("EnabledState", state);
    inst.addProperty("CoreEnabledState", state);
    bool is64 = false;
    _cpu.get64BitCapable(is64);
    // The 32-bit code is listed in either case: the array is {3, 2} for a 64-bit processor and {3}
    // otherwise, also when the getter leaves is64 untouched.
    inst.addProperty("Characteristics", is64 ? cpuUint16Array({bitWidth32, bitWidth64}) : cpuUint16Array({bitWidth32}));
    bool bootstrap = false;
    // Read for the whole processor, with no core number, so the cores of one processor report the
    // same flag.
    _cpu.getBootstrap(bootstrap);
    inst.addProperty("Bootstrap", bootstrap);
    return inst;
}

// ---- hardware threads ------------------------------------------------------------------

const std::string KAV_HardwareThread::_name = "KAV_HardwareThread";

KAV_HardwareThread::KAV_HardwareThread(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu,
                                       int coreNumber, int threadNumber)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _cpu(cpu), _coreNumber(coreNumber),
      _threadNumber(threadNumber)
{
    _log.info("cxtor()");
}

KAV_HardwareThread::~KAV_HardwareThread()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_HardwareThread::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // Core and thread numbers are both in the key, so thread numbers may restart in each core
    // without a clash: processor 1, core 0, thread 1 gives "QNZ:KAV_HardwareThread Proc:1 Core:0
    // Thread:1".
    path.addKey("InstanceID", "QNZ:KAV_HardwareThread Proc:" + std::to_string(procNumber(_cpu)) + " Core:" +
                                  std::to_string(_coreNumber) + " Thread:" + std::to_string(_threadNumber));
    return path;
}

CmpiInstance KAV_HardwareThread::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    std::string text = coreText(_cpu, _coreNumber) + " Thread:" + std::to_string(_threadNumber);
    for (const char* p : {"Caption", "ElementName", "Name"})
        inst.addProperty(p, text);
    std::string description;
    _cpu.getCpuDescription(description);
    inst.addProperty("Description", description + " (" + text + ")");
    addProcessorStatus(inst, processorStatus(_cpu));
    // No thread status is read: the threads of one core share its state, worked out by the same
    // rule as in KAV_ProcessorCore, so the two must change together.
    inst.addProperty("EnabledState",
                     static_cast<CMPIUint16>(_cpu.getCoreStatus(static_cast<uint32_t>(_coreNumber)) != 0 ? 3 : 2));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("InstanceID", "QNZ:KAV_HardwareThread Proc:" + std::to_string(procNumber(_cpu)) + " Core:" +
                                       std::to_string(_coreNumber) + " Thread:" + std::to_string(_threadNumber));
    return inst;
}

} // namespace KAV
