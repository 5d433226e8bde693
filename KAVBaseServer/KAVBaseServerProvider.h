#ifndef KAV_KAVBASESERVERPROVIDER_H
#define KAV_KAVBASESERVERPROVIDER_H
// The base server in "root/qnz": the central computer system with its
// operating system, chassis, package and firmware identities, the roll-up
// of the status every provider posts, and, on "PerformWork", the server's
// start, boot, shutdown-cause, POST-error, test and heartbeat alerts.
#include <cstdint>
#include <ctime>
#include <map>
#include <pthread.h>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstanceCollection.h"
#include "Logger.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"

namespace KAV {

class KAVBaseServerProvider : public CmpiCpp::CmpiInstanceProvider,
                              public CmpiCpp::CmpiAssociationProvider,
                              public CmpiCpp::CmpiIndicationProvider,
                              public CmpiCpp::CmpiMethodProvider {
public:
    static const std::string providerName;      // "KAVBaseServer"
    static const std::string providerNameSpace; // "root/qnz"
    // Where the boot marker lives (under the system root).
    static const char* const bootMarkerPath; // "/opt/kav/os-start-up.txt"

    KAVBaseServerProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVBaseServerProvider() override;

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
    void authorizeFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                         const std::string& className, const CmpiCpp::CmpiObjectPath& path,
                         const std::string& user) override;
    void mustPoll(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter, const std::string& className,
                  const CmpiCpp::CmpiObjectPath& path) override;
    void activateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                        const std::string& className, const CmpiCpp::CmpiObjectPath& path, bool last) override;
    void deactivateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                          const std::string& className, const CmpiCpp::CmpiObjectPath& path, bool last) override;
    void enableIndications(const CmpiCpp::CmpiContext& context) override;
    void disableIndications(const CmpiCpp::CmpiContext& context) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

    // The classes whose group status "PostStatus" takes: the collections
    // of the hardware providers.
    static bool knownStatusClass(const std::string& className);

private:
    void _loadFactory(const CmpiCpp::CmpiContext& context);
    void _cmpiManagedInstanceFactory(const CmpiCpp::CmpiContext* context);
    void _getCaptionAndBootTime(const CmpiCpp::CmpiContext& context);
    void _setHostNameInMP();
    int _backgroundWorker(const CmpiCpp::CmpiContext& context);
    void _writeBootMarker();
    void _postStatus(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiArgs& in,
                     CmpiCpp::CmpiMethodResult& result);
    void _sendTestIndication(const CmpiCpp::CmpiArgs& in, CmpiCpp::CmpiMethodResult& result);
    // Under _groupStatusValuesMutex.
    CmpiCpp::CmpiArray _getOperationalStatus();
    CmpiCpp::CmpiArray _getOperationalStatusClassNames();
    void _rollUpDelivery(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                         const char** properties, CmpiCpp::CmpiInstanceResult& result, bool get);

    pthread_mutex_t _eventIDMutex;
    pthread_mutex_t _mutex;
    pthread_mutex_t _workerMutex; // one "PerformWork" at a time
    Logger _log;
    CmpiManagedInstanceCollection _managedCollection;
    bool _readyToSendIndications;
    bool _startOfDayIndicationsSent;
    bool _heartBeatIndicationEnabled;
    int _testIndicationEventID;
    shutdownCauseEnum _shutdownCause;
    bool _postErrOccurred;
    std::vector<uint8_t> _postErrorCodes;
    std::vector<std::string> _postErrorMessages;
    time_t _timeOfLastStateChange;
    std::map<std::string, uint16_t> _groupStatusValues;
    pthread_mutex_t _groupStatusValuesMutex;
    std::string _OScaption;
    std::string _lastBootUpTime;
    ComputerSystemMRA* _computerSystemMRA;
    std::string _getSystemProductName;
    std::vector<std::string> _cpldVersionArray;
    bool _rkChassisCPLD;
    uint8_t _EVval;
    time_t _lastIndicationSentTime;
    bool _indicationSent;
    bool _evFiltersOpen; // KAVEVFilters::init succeeded, so close is ours to call
    bool _physlocOpen;   // KAVPhysloc::init(2) succeeded
};

} // namespace KAV

#endif
