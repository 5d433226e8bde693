/*
 * Answers CMPI requests from the managed collection and runs the module's worker when its method
 * is invoked. _request logs, takes _mutex, lets _beforeRequest prepare the model and then runs the
 * answer, while invokeMethod uses _workerMutex and leaves _mutex to the worker.
 * _propagateVisibility and _postStatusOf walk the same collection to pass on what a worker found.
 * A lookup that finds nothing under the client's spelling of a path is tried again through
 * pathOnThisHost.
 */
#include "HardwareProvider.h"

#include "AutoMutex.h"
#include "KAVUtil.h"
#include "KAVWorkerGuard.h"
#include "PathAssociation.h"

using namespace CmpiCpp;

namespace KAV {

CmpiObjectPath pathOnThisHost(const CmpiObjectPath& path)
{
    const std::string host = KAVUtil::getHostName();
    CmpiObjectPath out =
        makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()), path.getNameSpace().str(), path.getClassName().str());
    out.setHost(host);
    for (unsigned i = 0; i < path.getKeyCount(); ++i) {
        std::pair<CmpiName, CmpiData> key = path.getKeyAt(i);
        // Copied unchanged, because the text and reference handling below needs a single, present
        // value.
        if (key.second.isArray() || key.second.isNull()) {
            out.addKey(key.first, key.second);
            continue;
        }
        if (key.second.getType() != CMPI_ref) {
            // A reference given as its text: "//host/namespace:Class.keys".
            std::string text = key.second.str();
            // With host "h1", "//oldbox/root/x:C.Id=1" has its next slash at index 8 and becomes
            // "//h1/root/x:C.Id=1". Text without the leading "//", or with no slash after the
            // host, is kept as it is.
            size_t slash = text.compare(0, 2, "//") == 0 ? text.find('/', 2) : std::string::npos;
            if (key.second.getType() == CMPI_string && slash != std::string::npos)
                out.addKey(key.first, "//" + host + text.substr(slash));
            else
                out.addKey(key.first, key.second);
            continue;
        }
        CmpiObjectPath end = key.second;
        end.setHost(host);
        // A namespace the client did give on the reference is kept.
        if (end.getNameSpace().str().empty())
            end.setNameSpace(path.getNameSpace().str());
        out.addKey(key.first, end);
    }
    return out;
}

CmpiManagedInstance* findMembership(CmpiManagedInstanceCollection& instances, const CmpiObjectPath& path)
{
    // The first lookup corrects just the host of the path; the keys are rewritten only if that
    // finds nothing.
    CmpiObjectPath local(path);
    local.setHost(KAVUtil::getHostName());
    CmpiManagedInstance* mi = instances.getManagedInstance(local);
    return mi != nullptr ? mi : instances.getManagedInstance(pathOnThisHost(path));
}

// The comma expression sets the broker before HeartBeatIndicationsEnabled is asked. It stands in
// the initialiser list because the member is const, so the order cannot be moved into the body.
HardwareProvider::HardwareProvider(const CmpiBroker& broker, Logger& log, unloadBehaviour unload,
                                   OtherMethodAnswer otherMethod)
    : ManagedCollectionProvider(log, unload), _startOfDayIndicationsSent(false),
      _heartBeatIndicationEnabled((KAVUtil::setBroker(broker), KAVUtil::HeartBeatIndicationsEnabled())),
      _otherMethod(otherMethod)
{
    pthread_mutex_init(&_mutex, nullptr);
    pthread_mutex_init(&_workerMutex, nullptr);
    _log.info("cxtor()");
}

void HardwareProvider::logRequest(const char* operation)
{
    if (_logRequests)
        _log.info("%s()", operation);
}

HardwareProvider::~HardwareProvider()
{
    pthread_mutex_destroy(&_workerMutex);
    pthread_mutex_destroy(&_mutex);
}

// The name is logged before the wait for the mutex, so a request held up by a worker pass already
// shows in the log. The mutex is not recursive: neither _beforeRequest nor the answer may lock
// _mutex again.
void HardwareProvider::_request(const CmpiContext& context, const char* operation,
                                const std::function<void()>& answer)
{
    logRequest(operation);
    AutoMutex lock(&_mutex);
    _beforeRequest(context, operation);
    answer();
}

void HardwareProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                                   CmpiInstanceResult& result)
{
    _serve(context, "getInstance", [&] {
        // The second lookup runs only when the first returns false; not found is thrown when both
        // do.
        if (!_managedCollection.getInstance(result, context, path, properties) &&
            !_managedCollection.getInstance(result, context, pathOnThisHost(path), properties))
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
    });
}

void HardwareProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath&, const CmpiName& methodName,
                                    const CmpiArgs& in, CmpiMethodResult& result)
{
    logRequest("invokeMethod");
    // Stays 1 when _beforeWork declines and when another method is answered under
    // OtherMethodDeliversOne.
    CMPIUint32 status = 1;
    if (methodName == CmpiName(WorkerMethodName)) {
        // The guard's scope ends before the result is delivered and covers _beforeWork as well as
        // the worker.
        WorkerGuard guard(in, &_workerMutex);
        if (_beforeWork(context))
            status = static_cast<CMPIUint32>(_backgroundWorker(context));
    } else if (_otherMethod == OtherMethodNotFoundNamed) {
        throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND, methodName.str());
    } else if (_otherMethod == OtherMethodNotFound) {
        throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
    }
    result.deliver(status);
}

// Takes no lock itself. The elements' own visible flags must be set before the call, since
// two-ended associations are worked out from their ends and not from the visible field in changed.
void HardwareProvider::_propagateVisibility(const std::vector<ChangedElement>& changed)
{
    if (changed.empty())
        return;
    // Made once up front, as each path is compared with many associations.
    std::vector<CmpiObjectPath> paths;
    paths.reserve(changed.size());
    for (const ChangedElement& c : changed)
        paths.push_back(c.element->getPath());
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        auto* assoc = dynamic_cast<CmpiManagedInstanceAssociation*>(_managedCollection.getManagedInstance(z));
        if (assoc == nullptr)
            continue;
        auto* ends = dynamic_cast<EndAssociation*>(assoc);
        for (size_t i = 0; i < changed.size(); ++i) {
            if (assoc->getAssociatedPath(paths[i]).empty())
                continue;
            // No break here: if the association reaches entry 0 (visible) and entry 2 (hidden), it
            // ends up hidden.
            if (ends == nullptr) {
                assoc->setVisible(changed[i].visible);
                continue;
            }
            // Seen only while every managed end is seen, so that no
            // association names a hidden instance.
            CmpiManagedInstance* a = ends->firstManaged();
            CmpiManagedInstance* b = ends->secondManaged();
            // An end that is null does not hide the association. The result depends on the two
            // ends alone, so a further match would give the same answer and the loop can stop.
            assoc->setVisible((a == nullptr || a->visible()) && (b == nullptr || b->visible()));
            break;
        }
    }
}

// Must be called without _mutex held, as it locks it for each matching instance.
void HardwareProvider::_postStatusOf(const CmpiContext& context, const std::string& collectionClass)
{
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
        if (mi->getClassName().str() != collectionClass)
            continue;
        // The lambda confines the lock to building the instance, so requests are not held up while
        // the status is posted.
        CmpiInstance inst = [&] {
            AutoMutex lock(&_mutex);
            return mi->getInstance();
        }();
        KAVUtil::postStatus(_log, context, inst);
    }
}

} // namespace KAV
