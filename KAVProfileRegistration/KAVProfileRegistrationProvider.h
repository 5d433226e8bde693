#ifndef KAV_KAVPROFILEREGISTRATIONPROVIDER_H
#define KAV_KAVPROFILEREGISTRATIONPROVIDER_H
// Publishes the management profiles the suite implements: the registered
// profiles the server family admits with their referenced and extended
// profiles, the conformance of the central systems in both namespaces, the
// object manager and, on a Tarnwick server, the configuration data
// collections, whose implemented classes "PerformWork" fills in once.

#include <new>
#include <pthread.h>
#include <string>

#include "CmpiCpp.h"
#include "Logger.h"
#include "ManagedCollectionProvider.h"

namespace KAV {

class KAVProfileRegistrationProvider : public ManagedCollectionProvider {
public:
    static const std::string providerName;      // "KAVProfileRegistration"
    static const std::string providerNameSpace; // "interop"

    KAVProfileRegistrationProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVProfileRegistrationProvider() override;

    // Also answers for the module's autostart instance ("KAV_AutoStart").
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

private:
    void _cmpiManagedInstanceFactory();
    CmpiManagedInstance* _findRegisteredProfile(int id);
    int _backgroundWorker(const CmpiCpp::CmpiContext& context);

    bool _finishcollection;
    bool _isHKX;
    pthread_mutex_t _workerMutex; // one "PerformWork" at a time
};

} // namespace KAV

#endif
