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
#include "CmpiManagedInstanceCollection.h"
#include "Logger.h"

namespace KAV {

class KAVProfileRegistrationProvider : public CmpiCpp::CmpiInstanceProvider,
                                       public CmpiCpp::CmpiAssociationProvider,
                                       public CmpiCpp::CmpiMethodProvider {
public:
    static const std::string providerName;      // "KAVProfileRegistration"
    static const std::string providerNameSpace; // "interop"

    KAVProfileRegistrationProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVProfileRegistrationProvider() override;

    void enumInstanceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                           CmpiCpp::CmpiObjectPathResult& result) override;
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;
    const CMPIBroker* getBroker() override;
    void associators(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const CmpiCpp::CmpiName& assocClass, const CmpiCpp::CmpiName& resultClass,
                     const CmpiCpp::CmpiName& role, const CmpiCpp::CmpiName& resultRole, const char** properties,
                     CmpiCpp::CmpiInstanceResult& result) override;
    void associatorNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                         const CmpiCpp::CmpiName& assocClass, const CmpiCpp::CmpiName& resultClass,
                         const CmpiCpp::CmpiName& role, const CmpiCpp::CmpiName& resultRole,
                         CmpiCpp::CmpiObjectPathResult& result) override;
    void references(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                    const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role, const char** properties,
                    CmpiCpp::CmpiInstanceResult& result) override;
    void referenceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role,
                        CmpiCpp::CmpiObjectPathResult& result) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

private:
    void _cmpiManagedInstanceFactory();
    CmpiManagedInstance* _findRegisteredProfile(int id);
    int _backgroundWorker(const CmpiCpp::CmpiContext& context);

    Logger _log;
    bool _finishcollection;
    bool _isHKX;
    CmpiManagedInstanceCollection _managedCollection;
    pthread_mutex_t _workerMutex; // one "PerformWork" at a time
};

} // namespace KAV

#endif
