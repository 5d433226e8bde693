#ifndef KAV_AUTOSTARTDECORATOR_H
#define KAV_AUTOSTARTDECORATOR_H
// Lets a module answer for its autostart instance as soon as it is loaded,
// and builds the module's real provider once, on the first request that
// needs it. Enumerations of the autostart class and gets of the autostart
// instance are answered from that instance; everything else, "PerformWork"
// on the autostart instance included, goes to the provider. A failed build
// is tried again on the next request.
//
// The built provider is published through an atomic pointer (release on
// the store, acquire on the loads), so requests after the build take the
// mutex only to find the provider built.

#include <atomic>
#include <pthread.h>

#include "CmpiManagedInstance.h"
#include "DecoratorUtils.h"
#include "ForwardingDecorator.h"
#include "KAVExport.h"
#include "Logger.h"

namespace KAV {

class KAV_EXPORT AutostartDecorator : public ForwardingDecorator<AutostartDecorator> {
public:
    // Takes ownership of autostartInstance; sets the process-wide broker.
    AutostartDecorator(const CmpiCpp::CmpiBroker& broker, Logger& log, CmpiManagedInstance* autostartInstance,
                       ProviderFactory fn);
    ~AutostartDecorator() override;

    void enumInstanceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                           CmpiCpp::CmpiObjectPathResult& result) override;
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;

    // These three never build the provider.
    const CMPIBroker* getBroker() override; // the process-wide broker
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;

private:
    friend class ForwardingDecorator<AutostartDecorator>;
    AutostartDecorator(const AutostartDecorator&) = delete;
    AutostartDecorator& operator=(const AutostartDecorator&) = delete;
    template <typename Call> void around(const char*, Call call) { call(); }
    void _startProvider();
    CmpiCpp::CmpiInstanceProvider* instanceProvider() { return _asInstanceProvider(); }
    CmpiCpp::CmpiAssociationProvider* associationProvider() { return _asAssociationProvider(); }
    CmpiCpp::CmpiMethodProvider* methodProvider() { return _asMethodProvider(); }
    CmpiCpp::CmpiIndicationProvider* indicationProvider() { return _asIndicationProvider(); }
    CmpiCpp::CmpiInstanceProvider* _asInstanceProvider();
    CmpiCpp::CmpiAssociationProvider* _asAssociationProvider();
    CmpiCpp::CmpiMethodProvider* _asMethodProvider();
    CmpiCpp::CmpiIndicationProvider* _asIndicationProvider();

    const CmpiCpp::CmpiBroker _broker;
    Logger _log;
    CmpiManagedInstance* _autostartInstance;
    ProviderFactory _fn;
    pthread_mutex_t _initMutex;
    std::atomic<CmpiCpp::CmpiProvider*> _p;
};

} // namespace KAV

#endif
