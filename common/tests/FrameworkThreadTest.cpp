// The framework under concurrent requests: two simultaneous first requests
// build a provider once, two modules whose associations reach into each
// other answer at the same time without waiting on each other, and a
// hardware provider's request waits for its worker's change.

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AutoMutex.h"
#include "AutostartDecorator.h"
#include "FrameworkFakes.h"
#include "FrameworkModules.h"
#include "HardwareProvider.h"
#include "KAVExecutiveToken.h"

using namespace FwTest;

namespace {

// Lets every thread that arrives go on only when all of them have arrived.
class StartLine {
public:
    explicit StartLine(int n) : _n(n) {}
    void arrive()
    {
        std::unique_lock<std::mutex> lock(_m);
        if (--_n == 0)
            _go.notify_all();
        _go.wait(lock, [&] { return _n <= 0; });
    }

private:
    std::mutex _m;
    std::condition_variable _go;
    int _n;
};

std::atomic<int> builds{0};

class Quiet : public CmpiInstanceProvider {
public:
    const CMPIBroker* getBroker() override { return nullptr; }
    void enumInstanceNames(const CmpiContext&, const CmpiObjectPath&, CmpiObjectPathResult&) override {}
};

CmpiProvider* countingFactory(const CmpiBroker&, Logger&)
{
    builds++;
    return new Quiet;
}

TEST(FrameworkThreads, TwoFirstRequestsBuildTheProviderOnce)
{
    Fixture f;
    CmpiObjectPath other = makeCmpiObjectPath(broker(), "root/qnz", "Fake_Thing");
    for (int round = 0; round < 20; round++) {
        builds = 0;
        KAV::AutostartDecorator d(CmpiBroker(f.om.broker()), f.log, new Thing("KAV_AutoStartFake", "A"), countingFactory);
        StartLine start(2);
        auto request = [&] {
            start.arrive();
            PathSink names;
            d.enumInstanceNames(f.context, other, names);
        };
        std::thread a(request), b(request);
        a.join();
        b.join();
        EXPECT_EQ(1, builds.load());
    }
}

TEST(FrameworkThreads, ModulesAssociatingIntoEachOtherAnswerAtOnce)
{
    Modules m;
    m.warmUp();
    const std::string fan1 = m.om.local("root/qnz:KAV_FwDemoFan.CreationClassName=\"KAV_FwDemoFan\",DeviceID=\"1\"");
    const std::string system =
        m.om.local("root/qnz:KAV_FwDemoSystem.CreationClassName=\"KAV_FwDemoSystem\",Name=\"fwhost\"");
    StartLine start(2);
    std::atomic<int> answered{0};
    // Each request's provider fetches its other end from the other module.
    auto ask = [&](const std::string& source, const char* assocClass, const std::string& other) {
        start.arrive();
        KAVTest::OmFilter f;
        f.assocClass = assocClass;
        for (int i = 0; i < 3; i++) {
            std::vector<std::string> got = m.om.associators(source, f);
            if (got == std::vector<std::string>{other})
                answered++;
        }
    };
    std::thread a(ask, fan1, "KAV_FwDemoSystemFan", system);
    std::thread b(ask, system, "KAV_FwDemoSystemDevice", fan1);
    a.join();
    b.join();
    EXPECT_EQ(6, answered.load());
}

// A hardware provider whose worker flips the visibility of its two things
// under the provider mutex; midway runs between the two flips.
class TwoThings : public KAV::HardwareProvider {
public:
    explicit TwoThings(Logger& log) : HardwareProvider(broker(), log, neverUnload, KAV::OtherMethodDeliversOne)
    {
        _managedCollection.createInstance(_first = new Thing("Fake_Thing", "1"));
        _managedCollection.createInstance(_second = new Thing("Fake_Thing", "2"));
    }
    std::function<void()> midway;

protected:
    int _backgroundWorker(const CmpiContext&) override
    {
        KAV::AutoMutex lock(&_mutex);
        _first->setVisible(!_first->visible());
        midway();
        _second->setVisible(!_second->visible());
        return 0;
    }

private:
    Thing* _first;
    Thing* _second;
};

// A read that comes while the worker changes the instances waits, asleep,
// for the whole change: it never sees one thing hidden and the other not.
TEST(FrameworkThreads, AHardwareProvidersRequestWaitsForItsWorkersChange)
{
    Fixture f;
    TwoThings provider(f.log);
    const CmpiObjectPath things = makeCmpiObjectPath(broker(), "root/qnz", "Fake_Thing");
    CmpiArgs in = makeCmpiArgs(broker());
    in.addArg(KAV::ExecutiveToken::argumentName, KAV::ExecutiveToken::issue());
    const struct {
        const char* request;
        std::function<void(InstanceSink&, PathSink&)> ask;
    } cases[] = {
        {"enumInstances", [&](InstanceSink& i, PathSink&) { provider.enumInstances(f.context, things, nullptr, i); }},
        {"enumInstanceNames", [&](InstanceSink&, PathSink& p) { provider.enumInstanceNames(f.context, things, p); }},
    };
    size_t expected = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        InstanceSink instances;
        PathSink paths;
        std::atomic<pid_t> reader{0};
        std::thread request;
        provider.midway = [&] {
            request = std::thread([&] {
                reader = KAVTest::threadId();
                c.ask(instances, paths);
            });
            while (reader.load() == 0)
                sched_yield();
            KAVTest::waitUntilAsleep(reader.load());
        };
        MethodSink result;
        provider.invokeMethod(f.context, things, CmpiName("PerformWork"), in, result);
        request.join();
        EXPECT_EQ(std::vector<std::string>{"0"}, result.items);
        expected = 2 - expected; // every run flips both
        EXPECT_EQ(expected, instances.items.size() + paths.items.size());
    }
}

} // namespace
