#ifndef KAV_KAVMEMORYPROVIDER_H
#define KAV_KAVMEMORYPROVIDER_H
// Publishes the server's memory: the system memory, the memory boards (or
// processors carrying memory) with their slots and locations, the DIMMs
// with theirs, the memory collection and the redundancy set, with their
// associations. The model is built in the constructor and rebuilt after
// each memory event that the memory services report; failed modules and
// boards and redundancy changes are raised as alerts.

#include <atomic>
#include <map>
#include <pthread.h>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstanceCollection.h"
#include "Logger.h"

namespace KAV {

class KAVMemoryProvider : public CmpiCpp::CmpiInstanceProvider,
                          public CmpiCpp::CmpiAssociationProvider,
                          public CmpiCpp::CmpiMethodProvider,
                          public CmpiCpp::CmpiIndicationProvider {
public:
    static const std::string providerName;           // "KAVMemory"
    static const std::string indicationProviderName; // "QN Memory"
    static const std::string providerNameSpace;      // "root/qnz"

    KAVMemoryProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVMemoryProvider() override;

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
    int _processIndications(const CmpiCpp::CmpiContext& context);
    void updatePreviousFailureIndicationSent();

    Logger _log;
    CmpiManagedInstanceCollection _collection;
    std::atomic<bool> _readyToSendIndications;
    bool _startOfDayIndicationsSent;
    bool _heartBeatIndicationEnabled;
    pthread_mutex_t _mutex;
    pthread_mutex_t _workerMutex; // one "PerformWork" at a time
    // Failure indications sent, by the Tag of the module or board, so that
    // a rebuild that adds, removes or reorders elements carries each flag
    // with its own element.
    std::map<std::string, bool> gFailureIndicationSent;
};

} // namespace KAV

#endif
