/*
 * Declares three kinds of managed instance that describe the parts of one processor. Each takes
 * the processor's record by reference and keeps it in a member of its own, beside the cache record
 * or the numbers that pick out the part. getPath gives the identity and getInstance the full set
 * of properties; both work from those members, with no other call needed first.
 */
#ifndef KAV_KAV_PROCESSORCORE_H
#define KAV_KAV_PROCESSORCORE_H
// A processor's caches, cores and hardware threads.

#include <string>

#include "ManagedResourceAdapters/CPUMRA/CPUMRA.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAV_CacheMemory : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_CacheMemory(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu, CPUMRACacheObject& cache);
    ~KAV_CacheMemory() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    // The DeviceID text, used for the path key and the property alike.
    std::string deviceId();
    const std::string _nameSpace;
    Logger _log;
    CPUMRADataObject _cpu;
    CPUMRACacheObject _cache;
};

class KAV_ProcessorCore : public CmpiManagedInstance {
public:
    // Codes for the Characteristics array, not widths, and not in order of width.
    static const unsigned short bitWidth32 = 3;
    static const unsigned short bitWidth64 = 2;
    static const std::string _name;
    KAV_ProcessorCore(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu, int coreNumber);
    ~KAV_ProcessorCore() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    CPUMRADataObject _cpu;
    // Part of the key, and the core asked for in getCoreStatus.
    int _coreNumber;
};

class KAV_HardwareThread : public CmpiManagedInstance {
public:
    static const unsigned short bitWidth32 = 3;
    static const unsigned short bitWidth64 = 2;
    static const std::string _name;
    KAV_HardwareThread(Logger& log, const std::string& nameSpace, CPUMRADataObject& cpu, int coreNumber,
                       int threadNumber);
    ~KAV_HardwareThread() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    CPUMRADataObject _cpu;
    // The core this thread belongs to, whose enabled state it reports.
    int _coreNumber;
    int _threadNumber;
};

} // namespace KAV

#endif
