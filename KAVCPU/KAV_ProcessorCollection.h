#ifndef KAV_KAV_PROCESSORCOLLECTION_H
#define KAV_KAV_PROCESSORCOLLECTION_H
// The collection of all processor packages, owner of the processor
// adapter; and the platform-services firmware identity.

#include <pthread.h>
#include <string>

#include "ManagedResourceAdapters/CPUMRA/CPUMRA.h"
#include "CmpiManagedInstance.h"
#include "KAVUtilEnums.h"
#include "Logger.h"

namespace KAV {

class KAV_ProcessorCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_ProcessorCollection(Logger& log, const std::string& nameSpace, CPUMRA** adapter);
    ~KAV_ProcessorCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    // The processors' own roll-up (not the framework's): 2 below 0 below 10
    // below 3 below 5 below 6.
    static operationalStatus updateWorst(operationalStatus worstSoFar, operationalStatus status);

private:
    const std::string _nameSpace;
    Logger _log;
    CPUMRA* _cpuMRA;
    // The adapter has one cursor: each whole walk holds this mutex, whether
    // a request or the worker's status post walks.
    pthread_mutex_t _walkMutex;
};

class KAV_SPSFirmware : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_SPSFirmware(Logger& log, const std::string& nameSpace, std::string& version);
    ~KAV_SPSFirmware() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    std::string _spsFirmwareVersion;
};

} // namespace KAV

#endif
