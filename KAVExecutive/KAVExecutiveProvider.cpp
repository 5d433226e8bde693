#include "KAVExecutiveProvider.h"

#include <cinttypes>
#include <exception>
#include <sys/time.h>

#include "AutoMutex.h"
#include "HostSeam.h"
#include "KAVExecutiveToken.h"
#include "KAVUtil.h"
#include "KAV_ExecutiveStatus.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVExecutiveProvider::providerName = "KAVExecutive";
const std::string KAVExecutiveProvider::providerNameSpace = "root/qnz";
const std::string KAVExecutiveProvider::autoStartOrigoInterop = "KAV_AutoStartOrigoInterop";
const std::string KAVExecutiveProvider::autoStartOrigoRootInterop = "KAV_AutoStartOrigoRootInterop";
const std::string KAVExecutiveProvider::autoStart = "KAV_AutoStart";
const char* const KAVExecutiveProvider::contextEntry = "kavexecutive";

namespace {

const char* const interopNameSpace = "root/interop";
const char* const loopbackHost = "localhost";
const unsigned subscribeAttempts = 10;   // a subscription that failed is tried this often in all
const unsigned subscribeRetryTicks = 30; // ... this many ticks apart

uint64_t wallMicroseconds()
{
    struct timeval tv;
    KAVHost::timeOfDay(&tv);
    return static_cast<uint64_t>(tv.tv_sec) * 1000000ULL + static_cast<uint64_t>(tv.tv_usec);
}

} // namespace

KAVExecutiveProvider::KAVExecutiveProvider(const CmpiBroker& broker, Logger& log, const CMPIContext* context)
    : _broker(broker.toCMPI()), _log(log), _managedCollection(log), _executiveContext(nullptr),
      _executiveShutDown(false), _threadAlive(false)
{
    KAVUtil::setBroker(broker);
    pthread_mutex_init(&_stateMutex, nullptr);
    pthread_mutex_init(&_startMutex, nullptr);
    _log.info("cxtor()");
    _providerStartupTime = 0;
    _elapsedTimeRunning = 0;
    _startupStatus = "Not Running";
    _savedHostName = KAVUtil::getHostName();
    _checkHostNameTime = 0;
    _restartNeeded = false;
    _restartStatus = "None Requested";
    _managedCollection.createInstance(new KAV_ExecutiveStatus(_log, providerNameSpace, this));
    _log.info("calling _startExecutive");
    _startExecutive(CmpiContext(context));
}

KAVExecutiveProvider::~KAVExecutiveProvider()
{
    _stopExecutive();
    _log.info("dxtor()");
    pthread_mutex_destroy(&_startMutex);
    pthread_mutex_destroy(&_stateMutex);
}

// ---- CIM operations ------------------------------------------------------

namespace {

bool startsTheExecutive(const CmpiObjectPath& path)
{
    return path.getClassName() == CmpiName(KAVExecutiveProvider::autoStartOrigoInterop) ||
           path.getClassName() == CmpiName(KAVExecutiveProvider::autoStartOrigoRootInterop);
}

} // namespace

void KAVExecutiveProvider::enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                             CmpiObjectPathResult& result)
{
    if (!isExecutiveRunning() && startsTheExecutive(path))
        _startExecutive(context);
    _managedCollection.enumInstanceNames(result, context, path);
}

void KAVExecutiveProvider::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                         const char** properties, CmpiInstanceResult& result)
{
    if (!isExecutiveRunning() && startsTheExecutive(path))
        _startExecutive(context);
    _managedCollection.enumInstances(result, context, path, properties);
}

void KAVExecutiveProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                       const char** properties, CmpiInstanceResult& result)
{
    if (!isExecutiveRunning() && startsTheExecutive(path))
        _startExecutive(context);
    if (!_managedCollection.getInstance(result, context, path, properties))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
}

const CMPIBroker* KAVExecutiveProvider::getBroker()
{
    return KAVUtil::getBroker();
}

CmpiProvider::unloadBehaviour KAVExecutiveProvider::unloadOK(const CmpiContext&)
{
    return neverUnload;
}

void KAVExecutiveProvider::cleanup(const CmpiContext&, bool)
{
    _stopExecutive();
}

void KAVExecutiveProvider::enableIndications(const CmpiContext& context)
{
    if (!isExecutiveRunning())
        _startExecutive(context);
}

// ---- state read by the status instance -------------------------------------

bool KAVExecutiveProvider::isExecutiveRunning()
{
    AutoMutex lock(&_startMutex);
    return _executiveContext != nullptr && _threadAlive;
}

std::string KAVExecutiveProvider::getStartupStatus()
{
    AutoMutex lock(&_stateMutex);
    return _startupStatus;
}

std::string KAVExecutiveProvider::getRestartStatus()
{
    AutoMutex lock(&_stateMutex);
    return _restartStatus;
}

uint64_t KAVExecutiveProvider::getStartupTime()
{
    AutoMutex lock(&_stateMutex);
    return _providerStartupTime / 1000ULL;
}

uint64_t KAVExecutiveProvider::getElapsedTimeRunning()
{
    AutoMutex lock(&_stateMutex);
    return _elapsedTimeRunning;
}

std::vector<KAVPolledWorker> KAVExecutiveProvider::getWorkers()
{
    AutoMutex lock(&_stateMutex);
    return _workers;
}

KAVExecutiveProvider::Snapshot KAVExecutiveProvider::snapshot()
{
    bool running = isExecutiveRunning();
    AutoMutex lock(&_stateMutex);
    return Snapshot{running, _startupStatus, _restartStatus, _providerStartupTime / 1000ULL, _elapsedTimeRunning,
                    _workers};
}

void KAVExecutiveProvider::_setStartupStatus(const std::string& status)
{
    AutoMutex lock(&_stateMutex);
    _startupStatus = status;
}

// ---- start and stop ----------------------------------------------------------

void KAVExecutiveProvider::_startExecutive(const CmpiContext& context)
{
    _log.info("starting KAVExecutive ...");
    AutoMutex lock(&_startMutex);
    if (_executiveContext != nullptr && _threadAlive) {
        _log.error("attempting to restart an already running executive!");
        return;
    }
    if (_executiveContext != nullptr) {
        // The thread ended on its own (attach failure): collect it and
        // start afresh.
        pthread_join(_executiveThread, nullptr);
        delete _executiveContext;
        _executiveContext = nullptr;
    }
    CMPIContext* threadContext = _broker->bft->prepareAttachThread(_broker, context.toCMPI());
    if (threadContext == nullptr) {
        _log.error("CMPI prepare attach thread failure");
        return;
    }
    CMPIValue value;
    value.boolean = 1;
    threadContext->ft->addEntry(threadContext, contextEntry, &value, CMPI_boolean);
    _executiveContext = new CmpiContext(threadContext);
    _executiveShutDown = false;
    _threadAlive = true;
    int rc = pthread_create(&_executiveThread, nullptr, _threadMain, this);
    if (rc == 0) {
        _log.info("executive started");
    } else {
        _log.error("pthread create error return code: %d", rc);
        _threadAlive = false;
        delete _executiveContext;
        _executiveContext = nullptr;
    }
}

void KAVExecutiveProvider::_stopExecutive()
{
    _log.info("stopping executive ...");
    AutoMutex lock(&_startMutex);
    if (_executiveContext != nullptr) {
        _log.info("waiting for executive thread to stop...");
        _executiveShutDown = true;
        pthread_join(_executiveThread, nullptr);
        _log.info("excutive thread has stopped");
        delete _executiveContext;
        _executiveContext = nullptr;
        _threadAlive = false;
    } else {
        _log.info("executive not running, does not need to be stopped");
    }
}

void* KAVExecutiveProvider::_threadMain(void* self)
{
    KAVExecutiveProvider* p = static_cast<KAVExecutiveProvider*>(self);
    try {
        p->_executive();
    } catch (...) {
        p->_log.error("executive thread ended by an unexpected exception");
    }
    p->_threadAlive = false;
    return nullptr;
}

// ---- the thread ----------------------------------------------------------------

void KAVExecutiveProvider::_executive()
{
    _setStartupStatus("OK");
    CmpiMBService mb(_broker, _log);
    _log.info("executive thread started");
    const CmpiContext& context = *_executiveContext;
    CMPIStatus attached = _broker->bft->attachThread(_broker, context.toCMPI());
    if (attached.rc != CMPI_RC_OK) {
        _log.error("CMPI attach thread failure, exiting thread");
        _setStartupStatus("CMPI attach thread failure at initialization, exiting pthread");
        return;
    }
    CmpiBroker broker(_broker);
    CmpiObjectPath path = makeCmpiObjectPath(broker, "", "");
    CmpiArgs in = makeCmpiArgs(broker);
    CmpiArgs out = makeCmpiArgs(broker);
    // The proof that the "PerformWork" calls are this thread's.
    std::string token = ExecutiveToken::issue();
    if (token.empty())
        _log.error("could not store the executive's token: the workers will refuse PerformWork");
    else
        in.addArg(ExecutiveToken::argumentName, token);
    bool subscribed = false;
    unsigned attempts = 0;
    uint64_t lastAttempt = 0;
    for (;;) {
        KAVHost::sleepMs(1000);
        uint64_t uptime;
        {
            AutoMutex lock(&_stateMutex);
            if (_elapsedTimeRunning != 4294967295ULL)
                _elapsedTimeRunning++;
            uptime = _elapsedTimeRunning;
        }
        _checkHostNameTime++;
        if (_executiveShutDown) {
            _log.info("executive shutdown detected, exiting thread");
            break;
        }
        bool haveWorkers;
        {
            AutoMutex lock(&_stateMutex);
            haveWorkers = !_workers.empty();
        }
        // A discovery that failed is tried again on the next tick, like one
        // that found nothing: one bad moment must not stop every
        // provider's periodic work for the life of the process.
        if (!haveWorkers && !_findWorkers(context))
            _log.error("_findWorkers::failed with an error");
        // The subscription: once, on the first tick past 29 seconds; a
        // creation that failed (other than because the instance exists) is
        // tried again a few times.
        if (!subscribed && uptime > 29 && attempts < subscribeAttempts &&
            (attempts == 0 || uptime - lastAttempt >= subscribeRetryTicks)) {
            attempts++;
            lastAttempt = uptime;
            subscribed = _autoIndicationSubscribe(context);
        }
        _checkHostName(context);
        size_t n;
        {
            AutoMutex lock(&_stateMutex);
            n = _workers.size();
        }
        for (size_t i = 0; i < n; i++) {
            bool due;
            {
                AutoMutex lock(&_stateMutex);
                KAVPolledWorker& w = _workers[i];
                due = !(w.lastCall + 1 < w.pollInterval);
                if (due)
                    w.lastCall = 0;
                else
                    w.lastCall++;
            }
            if (due)
                _invokeWorker(i, mb, context, path, in, out);
        }
    }
}

void KAVExecutiveProvider::_invokeWorker(size_t index, CmpiMBService& mb, const CmpiContext& context,
                                         CmpiObjectPath& path, CmpiArgs& in, CmpiArgs& out)
{
    KAVPolledWorker w;
    {
        AutoMutex lock(&_stateMutex);
        w = _workers[index];
    }
    try {
        path.setNameSpace(w.nameSpace);
        path.setClassName(w.className);
        path.addKey("ProviderName", w.providerName);
        path.setHost(KAVUtil::getHostName());
        const char* method = WorkerMethodName.c_str();
        _log.info("starting %s:%s:%s:%s", w.providerName.c_str(), w.nameSpace.c_str(), w.className.c_str(), method);
        uint64_t start = wallMicroseconds();
        CmpiData value = mb.invokeMethod(context, path, WorkerMethodName, in, out);
        uint64_t took = wallMicroseconds() - start;
        CMPIUint32 status = value;
        AutoMutex lock(&_stateMutex);
        KAVPolledWorker& r = _workers[index];
        r.lastWorkerTime = took;
        if (took > r.maxWorkerTime)
            r.maxWorkerTime = took;
        if (status == 0) {
            _log.info("success %s:%s:%s:%s status:%d", w.providerName.c_str(), w.nameSpace.c_str(),
                      w.className.c_str(), method, static_cast<int>(status));
            r.passStatusCount++;
        } else {
            _log.info("fail %s:%s:%s:%s status:%d", w.providerName.c_str(), w.nameSpace.c_str(),
                      w.className.c_str(), method, static_cast<int>(status));
            r.failStatusCount++;
        }
    } catch (const CmpiStatus& s) {
        _log.error("exception: %s", s.str().c_str());
        AutoMutex lock(&_stateMutex);
        _workers[index].exceptionCount++;
    } catch (...) {
        _log.error("unknown exception getting instances from enumerated list");
        AutoMutex lock(&_stateMutex);
        _workers[index].exceptionCount++;
    }
}

bool KAVExecutiveProvider::_findWorkers(const CmpiContext& context)
{
    CmpiMBService mb(_broker, _log);
    CmpiObjectPath path = makeCmpiObjectPath(CmpiBroker(_broker), providerNameSpace, autoStart);
    path.setHost(KAVUtil::getHostName());
    std::vector<KAVPolledWorker> found;
    try {
        uint64_t start = wallMicroseconds();
        CmpiEnumeration en = mb.enumInstances(context, path, nullptr);
        uint64_t took = wallMicroseconds() - start;
        {
            AutoMutex lock(&_stateMutex);
            _providerStartupTime = took;
        }
        _log.info("executive up call for provider autostart success");
        bool restartNeeded = false;
        while (en.hasNext()) {
            CmpiInstance inst = en.getNext();
            try {
                _log.info("before get ProviderStartedHostname property");
                std::string started = inst.getProperty("ProviderStartedHostname");
                _log.info("after get ProviderStartedHostname property");
                if (started != _savedHostName) {
                    _log.info("Provider reports different hostname = %s, exec hostname = %s", started.c_str(),
                              _savedHostName.c_str());
                    restartNeeded = true;
                }
            } catch (...) {
                _log.info("no hostname property, ignore it");
            }
            // A malformed instance is one module's fault: it is skipped
            // and the others are driven.
            try {
                KAVPolledWorker w;
                w.providerName = std::string(inst.getProperty("ProviderName"));
                w.className = inst.getClassName().str();
                w.pollInterval = static_cast<CMPIUint16>(inst.getProperty("WorkerPollInterval"));
                w.lastCall = static_cast<CMPIUint16>(inst.getProperty("WorkerPollIntervalStagger"));
                w.nameSpace = std::string(inst.getProperty("WorkerMethodNameSpace"));
                found.push_back(w);
            } catch (const CmpiStatus& s) {
                _log.warn("skipped the malformed autostart instance %s: %s", inst.getPath().str().c_str(),
                          s.str().c_str());
            }
        }
        if (restartNeeded)
            _restartNeeded = true;
    } catch (const CmpiStatus& s) {
        _log.error("exception: %s", s.str().c_str());
        _setStartupStatus("_findWorkers::CmpiStatus exception has occured :" + s.str());
        return false;
    } catch (...) {
        _log.error("executive up call for provider autostart failed");
        _setStartupStatus("_findWorkers::general exception has occured");
        return false;
    }
    AutoMutex lock(&_stateMutex);
    _workers = found;
    _startupStatus = "OK";
    _log.info("done finding auto started providers");
    for (size_t i = 0; i < _workers.size(); i++)
        _log.info("[%d] %s,%s,%s,%d,%d", static_cast<int>(i), _workers[i].providerName.c_str(),
                  _workers[i].nameSpace.c_str(), _workers[i].className.c_str(),
                  static_cast<int>(_workers[i].pollInterval), static_cast<int>(_workers[i].lastCall));
    return true;
}

// ---- the indication subscription ------------------------------------------------

namespace {

CmpiObjectPath interopPath(const CmpiBroker& broker, const char* className)
{
    CmpiObjectPath p = makeCmpiObjectPath(broker, interopNameSpace, className);
    p.addKey("SystemCreationClassName", "CIM_ComputerSystem");
    p.addKey("SystemName", loopbackHost);
    p.addKey("CreationClassName", className);
    p.addKey("Name", "kav");
    return p;
}

} // namespace

bool KAVExecutiveProvider::_createSubscription(CmpiMBService& mb, const CmpiContext& context, bool repair)
{
    CmpiBroker broker(_broker);
    bool retry = false;
    auto failed = [&](const CmpiStatus& s) {
        if (s.getRC() != CMPI_RC_ERR_ALREADY_EXISTS)
            retry = true;
    };
    CmpiObjectPath filterPath = interopPath(broker, "CIM_IndicationFilter");
    CmpiInstance filter = makeCmpiInstance(broker, filterPath);
    filter.addProperty("Name", "kav");
    filter.addProperty("Query", "SELECT * FROM CIM_ProcessIndication");
    filter.addProperty("SystemName", loopbackHost);
    filter.addProperty("CreationClassName", "CIM_IndicationFilter");
    filter.addProperty("SystemCreationClassName", "CIM_ComputerSystem");
    filter.addProperty("QueryLanguage", "WQL");
    filter.addProperty("SourceNamespace", "root/qnz");
    CmpiObjectPath handlerPath = interopPath(broker, "CIM_IndicationHandlerCIMXML");
    CmpiInstance handler = makeCmpiInstance(broker, handlerPath);
    handler.addProperty("Destination", std::string("http://") + loopbackHost);
    handler.addProperty("SystemCreationClassName", "CIM_ComputerSystem");
    handler.addProperty("SystemName", loopbackHost);
    handler.addProperty("CreationClassName", "CIM_IndicationHandlerCIMXML");
    handler.addProperty("Name", "kav");
    CmpiObjectPath subPath = makeCmpiObjectPath(broker, interopNameSpace, "CIM_IndicationSubscription");
    subPath.addKey("Filter", filterPath);
    subPath.addKey("Handler", handlerPath);
    CmpiInstance sub = makeCmpiInstance(broker, subPath);
    sub.addProperty("Filter", filterPath);
    sub.addProperty("Handler", handlerPath);

    try {
        mb.createInstance(context, filterPath, filter);
        _log.info("created auto filter");
    } catch (const CmpiStatus& s) {
        _log.warn("filter create exception: %s", s.str().c_str());
        failed(s);
    }
    try {
        mb.createInstance(context, handlerPath, handler);
        _log.info("created auto handler / destination");
    } catch (const CmpiStatus& s) {
        _log.warn("handler create exception: %s", s.str().c_str());
        failed(s);
    }
    try {
        mb.createInstance(context, subPath, sub);
        _log.info("created auto subscription");
    } catch (const CmpiStatus& s) {
        _log.warn("subscription create exception: %s", s.str().c_str());
        failed(s);
        if (!repair)
            _subscriptionRepair(mb, context);
    }
    return !retry;
}

bool KAVExecutiveProvider::_autoIndicationSubscribe(const CmpiContext& context)
{
    _log.info("autoIndication Subscribe");
    _log.info("auto subscribing to indications");
    CmpiMBService mb(_broker, _log);
    try {
        return _createSubscription(mb, context, false);
    } catch (const CmpiStatus& s) {
        _log.warn("subscription exception: %s", s.str().c_str());
    } catch (...) {
        _log.warn("subscription failed with an unexpected exception");
    }
    return false;
}

// A handler left without a host in its destination ("http://") is one no
// indication can reach: its subscription, handler and filter are made anew.
void KAVExecutiveProvider::_subscriptionRepair(CmpiMBService& mb, const CmpiContext& context)
{
    CmpiBroker broker(_broker);
    try {
        CmpiEnumeration subs =
            mb.enumInstances(context, makeCmpiObjectPath(broker, interopNameSpace, "CIM_IndicationSubscription"), nullptr);
        while (subs.hasNext()) {
            CmpiInstance sub = subs.getNext();
            if (sub.getProperty("Handler").str().find("kav") == std::string::npos)
                continue;
            CmpiEnumeration filters =
                mb.enumInstances(context, makeCmpiObjectPath(broker, interopNameSpace, "CIM_IndicationFilter"), nullptr);
            while (filters.hasNext()) {
                CmpiInstance filter = filters.getNext();
                if (std::string(filter.getProperty("Name")) != "kav")
                    continue;
                CmpiEnumeration handlers = mb.enumInstances(
                    context, makeCmpiObjectPath(broker, interopNameSpace, "CIM_IndicationHandlerCIMXML"), nullptr);
                while (handlers.hasNext()) {
                    CmpiInstance handler = handlers.getNext();
                    if (std::string(handler.getProperty("Name")) != "kav")
                        continue;
                    std::string destination = handler.getProperty("Destination");
                    if (destination != "http://")
                        continue;
                    _log.info("Destination = %s", destination.c_str());
                    try {
                        mb.deleteInstance(context, sub.getPath());
                        _log.info("deleted Subscription");
                    } catch (const CmpiStatus& s) {
                        _log.warn("Subscription create exception: %s", s.str().c_str());
                    }
                    try {
                        mb.deleteInstance(context, handler.getPath());
                        _log.info("deleted Handler");
                    } catch (const CmpiStatus& s) {
                        _log.warn("handler create exception: %s", s.str().c_str());
                    }
                    bool filterDeleted = false;
                    try {
                        mb.deleteInstance(context, filter.getPath());
                        _log.info("deleted Filter");
                        filterDeleted = true;
                    } catch (const CmpiStatus& s) {
                        _log.warn("Filter create exception: %s", s.str().c_str());
                    }
                    if (filterDeleted)
                        _createSubscription(mb, context, true);
                    return;
                }
            }
        }
    } catch (const CmpiStatus& s) {
        _log.warn("subscription repair abandoned: %s", s.str().c_str());
    }
}

// ---- the host-name watch ----------------------------------------------------------

void KAVExecutiveProvider::_checkHostName(const CmpiContext& context)
{
    uint64_t uptime = getElapsedTimeRunning();
    bool due = (uptime <= 1200 && _checkHostNameTime > 30) || (uptime > 1200 && _checkHostNameTime > 300);
    if (!due)
        return;
    _checkHostNameTime = 0;
    std::string now = KAVUtil::getHostName();
    _log.info("CMPI checking for new hostname");
    _log.info("old hostname = %s, new hostname = %s, restartNeeded = %d", _savedHostName.c_str(), now.c_str(),
              _restartNeeded ? 1 : 0);
    if (now == _savedHostName && !_restartNeeded)
        return;
    _savedHostName = now;
    _restartNeeded = false;
    _log.info("CMPI calling routine to restart providers");
    std::string result;
    if (!(_broker->bft->brokerCapabilities & KAV_MB_Supports_RestartProviders)) {
        // A standard broker has no such entry: nothing to call.
        _log.warn("CMPI restart of providers is not available in this object manager");
        AutoMutex lock(&_stateMutex);
        _restartStatus = "restart not available";
        return;
    }
    try {
        CMPIStatus st = _broker->bft->restartProviders(_broker, context.toCMPI());
        if (st.rc != CMPI_RC_OK) {
            _log.error("CMPI request to restart providers failed");
            result = "restart request failed";
        } else {
            _log.error("CMPI request to restart providers worked");
            result = "restart request worked";
        }
    } catch (const CmpiStatus& s) {
        _log.error("CMPI exception: %s when restart providers", s.str().c_str());
        result = "restart request exception has occured :" + s.str();
    } catch (...) {
        _log.error("CMPI unexpected exception when restart providers");
        result = "restart request unexpected exception has occured";
    }
    AutoMutex lock(&_stateMutex);
    _restartStatus = result;
}

} // namespace KAV
