// A provider module for the executive's tests, built several times with
// its name, polling constants and behaviour given by the build:
//   TEST_PROVIDER, TEST_AUTOSTART (names), TEST_INTERVAL, TEST_STAGGER,
//   TEST_RESULT ("PerformWork"'s result), TEST_BROKEN (the provider cannot
//   be built), TEST_QUIET (benchmarks: nothing recorded). Each call is recorded with its tick and takes as many
//   simulated milliseconds as calls were made before it, plus one.

#include <pthread.h>

#include "Backends.h"
#include "CmpiCpp.h"
#include "ExecutiveProbe.h"
#include "KAVUtil.h"
#include "KAVWorkerGuard.h"
#include "ProviderModule.h"

namespace KAV {

class TestWorkerProvider : public CmpiCpp::CmpiInstanceProvider, public CmpiCpp::CmpiMethodProvider {
public:
    static const std::string providerName;
    TestWorkerProvider(const CmpiCpp::CmpiBroker& broker, Logger&)
    {
        KAVUtil::setBroker(broker);
#ifdef TEST_BROKEN
        throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, "this provider cannot start");
#endif
    }
    const CMPIBroker* getBroker() override { return KAVUtil::getBroker(); }
    void invokeMethod(const CmpiCpp::CmpiContext&, const CmpiCpp::CmpiObjectPath&,
                      const CmpiCpp::CmpiName& method, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override
    {
        if (method != CmpiCpp::CmpiName(WorkerMethodName))
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
        WorkerGuard guard(in, &_workerMutex);
#ifndef TEST_QUIET
        ExecutiveProbe::record(providerName);
        Sim::Clock::instance().advance(++_calls * 1000000LL);
#endif
        result.deliver(CMPIUint32(TEST_RESULT));
    }

private:
    pthread_mutex_t _workerMutex = PTHREAD_MUTEX_INITIALIZER;
    long long _calls = 0;
};

const std::string TestWorkerProvider::providerName = TEST_PROVIDER;

} // namespace KAV

// (Expanded once more, so that the class is named after TEST_AUTOSTART's value.)
#define TEST_AUTOSTART_CLASS(name, provider, interval, stagger) KAV_AUTOSTART_CLASS(name, provider, interval, stagger)
TEST_AUTOSTART_CLASS(TEST_AUTOSTART, KAV::TestWorkerProvider, TEST_INTERVAL, TEST_STAGGER)
#define TEST_MODULE(provider, autostart) KAV_AUTOSTARTED_MODULE(provider, KAV::autostart, KAV::PlainLogSource)
TEST_MODULE(KAV::TestWorkerProvider, TEST_AUTOSTART)
