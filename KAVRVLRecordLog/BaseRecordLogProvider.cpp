#include "BaseRecordLogProvider.h"

#include <cstdio>
#include <memory>

#include "AutoMutex.h"
#include "HostSeam.h"
#include "KAVUtil.h"
#include "KAVWorkerGuard.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"
#include "ManagedResourceAdapters/RVLMRA/RVLMRALog.h"

using namespace CmpiCpp;

namespace KAV {

BaseRecordLogProvider::BaseRecordLogProvider(const CmpiBroker& broker, Logger& log)
    : ManagedCollectionProvider(log, neverUnload), _mra(nullptr), _systemOS(0), _refreshed(false),
      _timeToRefreshMs(0)
{
    _log.info("BaseRecordLogProvider cxtor()");
    pthread_mutex_init(&_mutex, nullptr);
    pthread_mutex_init(&_workerMutex, nullptr);
    KAVUtil::setBroker(broker);

    // The server's identity, which every entry carries.
    std::unique_ptr<ComputerSystemMRA> cs(computerSystemMRAFactory(_log));
    ComputerSystemMRADataObject data(_log);
    MRAStatusEnum status = cs ? cs->getFirstData(false, data) : MRA_STATUS_FAILED;
    _systemName = KAVUtil::getHostName();
    if (status == MRA_STATUS_SUCCESS) {
        data.getSystemProductName(_systemModel);
        data.getSystemSerialNumber(_systemSerialNumber);
        data.getSystemProductID(_systemProductID);
        operatingSystemEnum os = OSunkown;
        if (data.getOSType(os) == MRA_STATUS_SUCCESS)
            _systemOS = os == OSvm ? 39 : os == OSlinux ? 36 : 0;
    }
}

BaseRecordLogProvider::~BaseRecordLogProvider()
{
    _log.info("BaseRecordLogProvider dxtor()");
    delete _mra;
    pthread_mutex_destroy(&_workerMutex);
    pthread_mutex_destroy(&_mutex);
}

void BaseRecordLogProvider::_buildIfEmpty()
{
    if (_managedCollection.size() == 0)
        _cmpiManagedInstanceFactory();
}

void BaseRecordLogProvider::_request(const CmpiContext&, const char* operation, const std::function<void()>& answer)
{
    _log.info("::%s", operation);
    AutoMutex lock(&_mutex);
    _buildIfEmpty();
    answer();
}

void BaseRecordLogProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    long lastChange = 0;
    uint64_t numRecords = 0;
    logEntrySeverity worst = SeverityUnknown;
    _makeAllEntry(lastChange, numRecords, worst);
    CmpiManagedInstance* log = _makeRecordLog(_log, lastChange, numRecords, worst);
    _managedCollection.createInstance(log);
    CmpiObjectPath logPath = log->getPath();
    _managedCollection.createInstance(_makeUseOfLog(_log, logPath));
    // Only the entries present before the loop get an association.
    unsigned entries = _managedCollection.size();
    for (unsigned i = 0; i < entries; ++i) {
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(i);
        if (_isLogEntry(mi))
            _managedCollection.createInstance(_makeLogManagesRecord(_log, logPath, mi->getPath()));
    }
}

void BaseRecordLogProvider::_makeAllEntry(long& lastChange, uint64_t& numRecords, logEntrySeverity& worstSeverity)
{
    _log.info("makeAllEntry()");
    if (_mra == nullptr)
        _mra = RVLMRAFactory(_log);
    if (_mra == nullptr)
        return;
    RVLMRADataObject* data = nullptr;
    MRAStatusEnum status = _mra->getFirstData(&data);
    while (status == MRA_STATUS_SUCCESS) {
        RVLMRADataObject* record = data;
        data = nullptr;
        _managedCollection.createInstance(_makeLogEntry(_log, record, _systemModel, _systemName,
                                                        _systemSerialNumber, _systemProductID, _systemOS));
        ++numRecords;
        time_t t = 0;
        if (record->getTimestamp(t) == MRA_STATUS_SUCCESS && lastChange < t)
            lastChange = static_cast<long>(t);
        logEntrySeverity s = SeverityUnknown;
        if (record->getSeverity(s) == MRA_STATUS_SUCCESS && s > worstSeverity)
            worstSeverity = s;
        status = _mra->getNextData(&data);
    }
    if (status != MRA_STATUS_NO_NEXT)
        _log.error("makeAllEntry(): reading the log failed after %llu records",
                   static_cast<unsigned long long>(numRecords));
}

void BaseRecordLogProvider::_backgroundWorker(bool force)
{
    _log.info("::_backgroundWorker");
    // The monotonic clock: a wall clock set back would hold the rebuilds
    // back until it caught up again.
    int64_t now = KAVHost::monotonicMs();
    if (!force && _refreshed && now < _timeToRefreshMs)
        return;
    _refreshed = true;
    _timeToRefreshMs = now + refreshInterval * 1000;
    _managedCollection.clear();
    _cmpiManagedInstanceFactory();
}

void BaseRecordLogProvider::invokeMethod(const CmpiContext&, const CmpiObjectPath& path,
                                         const CmpiName& methodName, const CmpiArgs& in, CmpiMethodResult& result)
{
    std::string method = methodName.str();
    _log.info(" invokeMethod for KAV_RVLRecordLog [%s]", method.c_str());
    if (method == WorkerMethodName) {
        WorkerGuard guard(in, &_workerMutex);
        AutoMutex lock(&_mutex);
        _backgroundWorker(false);
        result.deliver(static_cast<CMPIUint32>(MethodDone));
        return;
    }
    MethodResult answer;
    {
        AutoMutex lock(&_mutex);
        answer = _logMethod(path, method);
    }
    result.deliver(static_cast<CMPIUint32>(answer));
}

// With the provider mutex held.
BaseRecordLogProvider::MethodResult BaseRecordLogProvider::_logMethod(const CmpiObjectPath& path,
                                                                      const std::string& method)
{
    if (method != "ClearLog" && method != "Repair" && method != "RepairAll") {
        _log.error(" Error: Method [%s] not found for KAVRVLRecordLog ", method.c_str());
        return MethodNotFound;
    }
    CmpiObjectPath target = path;
    target.setHost(KAVUtil::getHostName());
    bool isLog = false;
    {
        std::unique_ptr<CmpiManagedInstance> probe(_makeRecordLog(_log, 0, 0, SeverityUnknown));
        isLog = target == probe->getPath();
    }
    // The entry's number is the last number among the pieces of its
    // InstanceID.
    std::string instanceID;
    KAVUtil::getInstanceID(path, instanceID);
    int entryNumber = -1;
    size_t start = 0;
    while (start <= instanceID.size()) {
        size_t colon = instanceID.find(':', start);
        std::string piece = instanceID.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        int n = 0;
        if (sscanf(piece.c_str(), "%d", &n) == 1)
            entryNumber = n;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }

    if (isLog && method != "Repair") {
        _log.info(" invokeMethod for KAV_RVLRecordLog - Perform LOG ops");
        RVLMRALog ops(_log);
        MRAStatusEnum rc;
        if (method == "ClearLog") {
            rc = ops.performClearLog();
            if (rc != MRA_STATUS_SUCCESS)
                _log.error(" Unable to clear the RVL log ");
        } else {
            if (_mra == nullptr)
                _mra = RVLMRAFactory(_log);
            rc = _mra != nullptr ? ops.performRepairLog(_mra) : MRA_STATUS_FAILED;
            if (rc != MRA_STATUS_SUCCESS)
                _log.error(" Unable to repair the RVL log ");
        }
        // The log changed: the next requests see it as it is now.
        _backgroundWorker(true);
        return rc == MRA_STATUS_SUCCESS ? MethodDone : MethodFailed;
    }

    _log.info(" invokeMethod for KAV_RVLRecordLogEntry  - Perform Entry ops");
    // The entry is looked up among the built instances (built now when no
    // request built them yet); a second set of entries is never added.
    _buildIfEmpty();
    bool isEntry = false;
    for (unsigned i = 0; i < _managedCollection.size() && !isEntry; ++i) {
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(i);
        isEntry = _isLogEntry(mi) && mi->getPath() == target;
    }
    if (!isEntry || method != "Repair") {
        _log.error(" Error: Method [%s] not found for KAVRVLRecordLog ", method.c_str());
        return MethodNotFound;
    }
    MRAStatusEnum rc;
    {
        RVLMRALog ops(_log);
        rc = ops.performRepairEntry(entryNumber);
    }
    if (rc != MRA_STATUS_SUCCESS)
        _log.error(" Unable to repair entry [%d] of the RVL log ", entryNumber);
    _backgroundWorker(true);
    return rc == MRA_STATUS_SUCCESS ? MethodDone : MethodFailed;
}

} // namespace KAV
