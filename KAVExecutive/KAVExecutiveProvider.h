#ifndef KAV_KAVEXECUTIVEPROVIDER_H
#define KAV_KAVEXECUTIVEPROVIDER_H
// The executive: the one provider with a thread of its own. Once a second
// the thread counts the uptime, finds the autostarted modules (an
// enumeration of "KAV_AutoStart") while it knows none, calls "PerformWork"
// of each at the module's interval and offset, subscribes the system's
// indications once and watches the host name. Its state is published as
// the one KAV_ExecutiveStatus instance.

#include <atomic>
#include <pthread.h>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstanceCollection.h"
#include "KAVPolledWorker.h"
#include "Logger.h"

namespace KAV {

class KAVExecutiveProvider : public CmpiCpp::CmpiInstanceProvider, public CmpiCpp::CmpiIndicationProvider {
public:
    static const std::string providerName;              // "KAVExecutive"
    static const std::string providerNameSpace;         // "root/qnz"
    static const std::string autoStartOrigoInterop;     // "KAV_AutoStartOrigoInterop"
    static const std::string autoStartOrigoRootInterop; // "KAV_AutoStartOrigoRootInterop"
    static const std::string autoStart;                 // "KAV_AutoStart"
    // The context entry the executive's up-calls carry, so that a provider
    // can tell the executive's "PerformWork" from anybody else's.
    static const char* const contextEntry; // "kavexecutive"

    KAVExecutiveProvider(const CmpiCpp::CmpiBroker& broker, Logger& log, const CMPIContext* context);
    ~KAVExecutiveProvider() override;

    void enumInstanceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                           CmpiCpp::CmpiObjectPathResult& result) override;
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    const CMPIBroker* getBroker() override;
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;
    void authorizeFilter(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                         const CmpiCpp::CmpiObjectPath&, const std::string&) override {}
    void mustPoll(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                  const CmpiCpp::CmpiObjectPath&) override {}
    void activateFilter(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                        const CmpiCpp::CmpiObjectPath&, bool) override {}
    void deactivateFilter(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                          const CmpiCpp::CmpiObjectPath&, bool) override {}
    void enableIndications(const CmpiCpp::CmpiContext& context) override;
    void disableIndications(const CmpiCpp::CmpiContext&) override {}

    // Running: the thread context exists and the thread has not ended.
    bool isExecutiveRunning();
    std::string getStartupStatus();
    std::string getRestartStatus();
    uint64_t getStartupTime(); // milliseconds
    uint64_t getElapsedTimeRunning();
    std::vector<KAVPolledWorker> getWorkers();

    // Everything the status instance shows, copied at one moment.
    struct Snapshot {
        bool running;
        std::string startupStatus, restartStatus;
        uint64_t startupTimeMs, elapsedTimeRunning;
        std::vector<KAVPolledWorker> workers;
    };
    Snapshot snapshot();

private:
    void _startExecutive(const CmpiCpp::CmpiContext& context);
    void _stopExecutive();
    static void* _threadMain(void* self);
    void _executive();
    bool _findWorkers(const CmpiCpp::CmpiContext& context);
    bool _autoIndicationSubscribe(const CmpiCpp::CmpiContext& context);
    void _subscriptionRepair(CmpiCpp::CmpiMBService& mb, const CmpiCpp::CmpiContext& context);
    bool _createSubscription(CmpiCpp::CmpiMBService& mb, const CmpiCpp::CmpiContext& context, bool repair);
    void _checkHostName(const CmpiCpp::CmpiContext& context);
    void _invokeWorker(size_t index, CmpiCpp::CmpiMBService& mb, const CmpiCpp::CmpiContext& context,
                       CmpiCpp::CmpiObjectPath& path, CmpiCpp::CmpiArgs& in, CmpiCpp::CmpiArgs& out);
    void _setStartupStatus(const std::string& status);

    const CMPIBroker* _broker;
    Logger _log;
    CmpiManagedInstanceCollection _managedCollection;
    CmpiCpp::CmpiContext* _executiveContext;
    pthread_t _executiveThread;
    std::atomic<bool> _executiveShutDown;
    std::atomic<bool> _threadAlive;
    std::vector<KAVPolledWorker> _workers;
    uint64_t _providerStartupTime; // microseconds
    std::string _startupStatus;
    uint64_t _elapsedTimeRunning;
    std::string _savedHostName;
    uint64_t _checkHostNameTime;
    bool _restartNeeded;
    std::string _restartStatus;
    // Guards what the status instance reads; never held across an up-call.
    pthread_mutex_t _stateMutex;
    // Serialises starting and stopping the thread.
    pthread_mutex_t _startMutex;
};

} // namespace KAV

#endif
