#ifndef KAV_KAVCPUPROVIDER_H
#define KAV_KAVCPUPROVIDER_H
// Publishes the host's processors: per socket the processor, its chip,
// capabilities, location, caches, cores and hardware threads, the
// processor collection and the platform-services firmware, with their
// associations. The model is built once, at construction; "PerformWork"
// raises the alerts of processors found failed at load and posts the
// collection's status.

#include <atomic>
#include <pthread.h>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstanceCollection.h"
#include "Logger.h"

namespace KAV {

class KAVCPUProvider : public CmpiCpp::CmpiInstanceProvider,
                       public CmpiCpp::CmpiAssociationProvider,
                       public CmpiCpp::CmpiIndicationProvider,
                       public CmpiCpp::CmpiMethodProvider {
public:
    static const std::string providerName;      // "KAVCPU"
    static const std::string providerNameSpace; // "root/qnz"

    KAVCPUProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVCPUProvider() override;

    void enumInstanceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                           CmpiCpp::CmpiObjectPathResult& result) override;
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    const CMPIBroker* getBroker() override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;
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
    void activateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                        const std::string& className, const CmpiCpp::CmpiObjectPath& path, bool last) override;
    void enableIndications(const CmpiCpp::CmpiContext& context) override;
    void disableIndications(const CmpiCpp::CmpiContext& context) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();
    int _backgroundWorker(const CmpiCpp::CmpiContext& context);

    Logger _log;
    CmpiManagedInstanceCollection _managedCollection;
    std::atomic<bool> _readyToSendIndications;
    bool _heartBeatIndicationEnabled;
    pthread_mutex_t _workerMutex; // one "PerformWork" at a time
};

} // namespace KAV

#endif
