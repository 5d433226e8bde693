#include "AutostartDecorator.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

AutostartDecorator::AutostartDecorator(const CmpiBroker& broker, Logger& log, CmpiManagedInstance* autostartInstance,
                                       ProviderFactory fn)
    : _broker(broker), _log(log), _autostartInstance(autostartInstance), _fn(fn), _p(nullptr)
{
    KAVUtil::setBroker(_broker);
    pthread_mutex_init(&_initMutex, nullptr);
}

AutostartDecorator::~AutostartDecorator()
{
    pthread_mutex_destroy(&_initMutex);
    delete _autostartInstance;
    delete _p.load(std::memory_order_acquire);
}

void AutostartDecorator::_startProvider()
{
    AutoMutex lock(&_initMutex);
    if (_p.load(std::memory_order_acquire) != nullptr)
        return;
    CmpiProvider* built = _fn(_broker, _log);
    if (built == nullptr) {
        _log.error("Unable to start provider");
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, "Unable to start provider");
    }
    _p.store(built, std::memory_order_release);
}

CmpiInstanceProvider* AutostartDecorator::_asInstanceProvider()
{
    _startProvider();
    return asInstanceProvider(_p.load(std::memory_order_acquire));
}

CmpiAssociationProvider* AutostartDecorator::_asAssociationProvider()
{
    _startProvider();
    return asAssociationProvider(_p.load(std::memory_order_acquire));
}

CmpiMethodProvider* AutostartDecorator::_asMethodProvider()
{
    _startProvider();
    return asMethodProvider(_p.load(std::memory_order_acquire));
}

CmpiIndicationProvider* AutostartDecorator::_asIndicationProvider()
{
    _startProvider();
    return asIndicationProvider(_p.load(std::memory_order_acquire));
}

void AutostartDecorator::enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                           CmpiObjectPathResult& result)
{
    if (path.getClassName() == _autostartInstance->getClassName()) {
        result.deliver(_autostartInstance->getPath());
        return;
    }
    ForwardingDecorator::enumInstanceNames(context, path, result);
}

void AutostartDecorator::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                       const char** properties, CmpiInstanceResult& result)
{
    if (path.getClassName() == _autostartInstance->getClassName()) {
        result.deliver(_autostartInstance->getInstance());
        return;
    }
    ForwardingDecorator::enumInstances(context, path, properties, result);
}

void AutostartDecorator::getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                                     CmpiInstanceResult& result)
{
    CmpiObjectPath local(path);
    local.setHost(KAVUtil::getHostName());
    if (local == _autostartInstance->getPath()) {
        result.deliver(_autostartInstance->getInstance());
        return;
    }
    ForwardingDecorator::getInstance(context, path, properties, result);
}

const CMPIBroker* AutostartDecorator::getBroker()
{
    return KAVUtil::getBroker();
}

CmpiProvider::unloadBehaviour AutostartDecorator::unloadOK(const CmpiContext& context)
{
    CmpiProvider* p = _p.load(std::memory_order_acquire);
    return p ? p->unloadOK(context) : doNotUnloadNow;
}

void AutostartDecorator::cleanup(const CmpiContext& context, bool terminating)
{
    if (CmpiProvider* p = _p.load(std::memory_order_acquire))
        p->cleanup(context, terminating);
}

} // namespace KAV
