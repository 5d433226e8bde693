#ifndef KAV_BASERECORDLOGPROVIDER_H
#define KAV_BASERECORDLOGPROVIDER_H
// A record-log provider: one log, one entry per record of the log, the
// associations between them. The instances are built on the first request
// and rebuilt whole by "PerformWork" at most every 120 seconds, or at once
// after a log method changed the log. Every request and every method runs
// under the provider mutex, so nobody sees a half-built collection.
//
// The concrete classes come from five hooks. The log methods ("ClearLog",
// "RepairAll" on the log, "Repair" on an entry) deliver 0 when they ran
// and the management processor's operation succeeded, 4 when that
// operation failed, and 1 for an unknown method or the wrong target.

#include <cstdint>
#include <functional>
#include <pthread.h>
#include <string>

#include "CmpiCpp.h"
#include "Logger.h"
#include "ManagedCollectionProvider.h"
#include "ManagedResourceAdapters/RVLMRA/RVLMRA.h"

namespace KAV {

class BaseRecordLogProvider : public ManagedCollectionProvider {
public:
    // Seconds between two rebuilds by the worker.
    static const int64_t refreshInterval = 120;
    // What a log method delivers.
    enum MethodResult : CMPIUint32 { MethodDone = 0, MethodNotFound = 1, MethodFailed = 4 };

    BaseRecordLogProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~BaseRecordLogProvider() override;

    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

protected:
    // The concrete classes; each returns a new instance for the collection.
    virtual CmpiManagedInstance* _makeRecordLog(Logger& log, long lastChange, uint64_t numRecords,
                                                logEntrySeverity worst) = 0;
    virtual CmpiManagedInstance* _makeUseOfLog(Logger& log, const CmpiCpp::CmpiObjectPath& logPath) = 0;
    // Takes over data.
    virtual CmpiManagedInstance* _makeLogEntry(Logger& log, RVLMRADataObject* data, const std::string& model,
                                               const std::string& name, const std::string& serialNumber,
                                               const std::string& productID, int osType) = 0;
    virtual bool _isLogEntry(CmpiManagedInstance* instance) = 0;
    virtual CmpiManagedInstance* _makeLogManagesRecord(Logger& log, const CmpiCpp::CmpiObjectPath& logPath,
                                                       const CmpiCpp::CmpiObjectPath& entryPath) = 0;

private:
    // Each request is logged ("::enumInstances") and runs under the
    // provider mutex, on the instances built now when none are.
    void _request(const CmpiCpp::CmpiContext& context, const char* operation,
                  const std::function<void()>& answer) override;
    void _buildIfEmpty();
    void _cmpiManagedInstanceFactory();
    void _makeAllEntry(long& lastChange, uint64_t& numRecords, logEntrySeverity& worstSeverity);
    // The worker: rebuilds when the refresh time has come, or at once
    // when forced (after a log method).
    void _backgroundWorker(bool force);
    MethodResult _logMethod(const CmpiCpp::CmpiObjectPath& path, const std::string& method);

    RVLMRA* _mra;
    std::string _systemModel;
    std::string _systemName;
    std::string _systemSerialNumber;
    std::string _systemProductID;
    int _systemOS;
    pthread_mutex_t _mutex;
    pthread_mutex_t _workerMutex;
    // The monotonic clock's milliseconds before which the worker does not
    // rebuild; none until the first rebuild by the worker.
    bool _refreshed;
    int64_t _timeToRefreshMs;
};

} // namespace KAV

#endif
