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
        if (key.second.isArray() || key.second.isNull()) {
            out.addKey(key.first, key.second);
            continue;
        }
        if (key.second.getType() != CMPI_ref) {
            // A reference given as its text: "//host/namespace:Class.keys".
            std::string text = key.second.str();
            size_t slash = text.compare(0, 2, "//") == 0 ? text.find('/', 2) : std::string::npos;
            if (key.second.getType() == CMPI_string && slash != std::string::npos)
                out.addKey(key.first, "//" + host + text.substr(slash));
            else
                out.addKey(key.first, key.second);
            continue;
        }
        CmpiObjectPath end = key.second;
        end.setHost(host);
        if (end.getNameSpace().str().empty())
            end.setNameSpace(path.getNameSpace().str());
        out.addKey(key.first, end);
    }
    return out;
}

CmpiManagedInstance* findMembership(CmpiManagedInstanceCollection& instances, const CmpiObjectPath& path)
{
    CmpiObjectPath local(path);
    local.setHost(KAVUtil::getHostName());
    CmpiManagedInstance* mi = instances.getManagedInstance(local);
    return mi != nullptr ? mi : instances.getManagedInstance(pathOnThisHost(path));
}

HardwareProvider::HardwareProvider(const CmpiBroker& broker, Logger& log, unloadBehaviour unload,
                                   OtherMethodAnswer otherMethod)
    : _log(), _managedCollection(log), _readyToSendIndications(false), _startOfDayIndicationsSent(false),
      _heartBeatIndicationEnabled((KAVUtil::setBroker(broker), KAVUtil::HeartBeatIndicationsEnabled())),
      _unload(unload), _otherMethod(otherMethod)
{
    _log = log;
    pthread_mutex_init(&_mutex, nullptr);
    pthread_mutex_init(&_workerMutex, nullptr);
    _log.info("cxtor()");
}

void HardwareProvider::logRequest(const char* text)
{
    if (_logRequests)
        _log.info("%s", text);
}

HardwareProvider::~HardwareProvider()
{
    pthread_mutex_destroy(&_workerMutex);
    pthread_mutex_destroy(&_mutex);
}

void HardwareProvider::enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                         CmpiObjectPathResult& result)
{
    logRequest("enumInstanceNames()");
    AutoMutex lock(&_mutex);
    _beforeRequest(context, "enumInstanceNames");
    _managedCollection.enumInstanceNames(result, context, path);
}

void HardwareProvider::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                     const char** properties, CmpiInstanceResult& result)
{
    logRequest("enumInstances()");
    AutoMutex lock(&_mutex);
    _beforeRequest(context, "enumInstances");
    _managedCollection.enumInstances(result, context, path, properties);
}

void HardwareProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                                   CmpiInstanceResult& result)
{
    logRequest("getInstance()");
    AutoMutex lock(&_mutex);
    _beforeRequest(context, "getInstance");
    if (!_managedCollection.getInstance(result, context, path, properties) &&
        !_managedCollection.getInstance(result, context, pathOnThisHost(path), properties))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
}

void HardwareProvider::associators(const CmpiContext& context, const CmpiObjectPath& path,
                                   const CmpiName& assocClass, const CmpiName& resultClass, const CmpiName& role,
                                   const CmpiName& resultRole, const char** properties, CmpiInstanceResult& result)
{
    logRequest("associators()");
    AutoMutex lock(&_mutex);
    _beforeRequest(context, "associators");
    _managedCollection.associators(result, context, path, assocClass, resultClass, role, resultRole, properties);
}

void HardwareProvider::associatorNames(const CmpiContext& context, const CmpiObjectPath& path,
                                       const CmpiName& assocClass, const CmpiName& resultClass,
                                       const CmpiName& role, const CmpiName& resultRole,
                                       CmpiObjectPathResult& result)
{
    logRequest("associatorNames()");
    AutoMutex lock(&_mutex);
    _beforeRequest(context, "associatorNames");
    _managedCollection.associatorNames(result, context, path, assocClass, resultClass, role, resultRole);
}

void HardwareProvider::references(const CmpiContext& context, const CmpiObjectPath& path,
                                  const CmpiName& resultClass, const CmpiName& role, const char** properties,
                                  CmpiInstanceResult& result)
{
    logRequest("references()");
    AutoMutex lock(&_mutex);
    _beforeRequest(context, "references");
    _managedCollection.references(result, context, path, resultClass, role, properties);
}

void HardwareProvider::referenceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                      const CmpiName& resultClass, const CmpiName& role,
                                      CmpiObjectPathResult& result)
{
    logRequest("referenceNames()");
    AutoMutex lock(&_mutex);
    _beforeRequest(context, "referenceNames");
    _managedCollection.referenceNames(result, context, path, resultClass, role);
}

void HardwareProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath&, const CmpiName& methodName,
                                    const CmpiArgs& in, CmpiMethodResult& result)
{
    logRequest("invokeMethod()");
    CMPIUint32 status = 1;
    if (methodName == CmpiName(WorkerMethodName)) {
        WorkerGuard guard(in, &_workerMutex);
        status = static_cast<CMPIUint32>(_backgroundWorker(context));
    } else if (_otherMethod == OtherMethodNotFoundNamed) {
        throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND, methodName.str());
    } else if (_otherMethod == OtherMethodNotFound) {
        throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
    }
    result.deliver(status);
}

const CMPIBroker* HardwareProvider::getBroker()
{
    return KAVUtil::getBroker();
}

CmpiProvider::unloadBehaviour HardwareProvider::unloadOK(const CmpiContext&)
{
    return _unload;
}

void HardwareProvider::cleanup(const CmpiContext&, bool) {}

void HardwareProvider::_propagateVisibility(const std::vector<ChangedElement>& changed)
{
    if (changed.empty())
        return;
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
            if (ends == nullptr) {
                assoc->setVisible(changed[i].visible);
                continue;
            }
            // Seen only while every managed end is seen, so that no
            // association names a hidden instance.
            CmpiManagedInstance* a = ends->firstManaged();
            CmpiManagedInstance* b = ends->secondManaged();
            assoc->setVisible((a == nullptr || a->visible()) && (b == nullptr || b->visible()));
            break;
        }
    }
}

void HardwareProvider::_postStatusOf(const CmpiContext& context, const std::string& collectionClass)
{
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
        if (mi->getClassName().str() != collectionClass)
            continue;
        CmpiInstance inst = [&] {
            AutoMutex lock(&_mutex);
            return mi->getInstance();
        }();
        KAVUtil::postStatus(_log, context, inst);
    }
}

} // namespace KAV
