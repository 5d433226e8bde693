#ifndef KAV_KAVBASESERVERPROVIDER_H
#define KAV_KAVBASESERVERPROVIDER_H
// The base server in "root/qnz": the central computer system with its
// operating system, chassis, package and firmware identities, the roll-up
// of the status every provider posts, and, on "PerformWork", the server's
// start, boot, shutdown-cause, POST-error, test and heartbeat alerts.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <pthread.h>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "Logger.h"
#include "ManagedCollectionProvider.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"

namespace KAV {

class KAVBaseServerProvider : public ManagedCollectionProvider, public AlertIndicationProvider {
public:
    static const std::string providerName;      // "KAVBaseServer"
    static const std::string providerNameSpace; // "root/qnz"
    // Where the boot marker lives (under the system root).
    static const char* const bootMarkerPath; // "/opt/kav/os-start-up.txt"

    KAVBaseServerProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVBaseServerProvider() override;

    // The central system's instances carry the roll-up of the posted status.
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

    // The classes whose group status "PostStatus" takes: the collections
    // of the hardware providers.
    static bool knownStatusClass(const std::string& className);

private:
    // The instance and association requests and the four filter
    // operations build the instance graph first.
    void _request(const CmpiCpp::CmpiContext& context, const char* operation,
                  const std::function<void()>& answer) override;
    void _beforeFilter(const CmpiCpp::CmpiContext& context) override;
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
