// The sensor worker against enumerations on other threads: requests wait
// for the provider mutex while the worker re-reads the sensors (run under
// ThreadSanitizer as well), and a poll held inside its locks keeps a read
// and another poll out.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTest.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

TEST(SensorConcurrency, WorkerRunsWhileClientsEnumerate)
{
    ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVSensor.reg", "libKAVSensorProvider.so");
    const char* autostart = "root/qnz:KAV_AutoStartSensor.ProviderName=\"KAVSensor\"";
    h.subscribe("KAV_SensorIndication");
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    std::atomic<bool> stop(false);
    std::atomic<int> bad(0);
    std::vector<std::thread> clients;
    for (int i = 0; i < 3; ++i) {
        clients.emplace_back([&, i] {
            const char* cls[] = {"KAV_NumericSensor", "KAV_SensorCollection", "KAV_MemberOfSensorCollection"};
            while (!stop) {
                json answer = h.call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", cls[i]}}, false);
                if (!answer["ok"].get<bool>() || answer["instances"].empty())
                    ++bad;
            }
        });
    }
    for (int run = 0; run < 20; ++run) {
        h.setState("/sdrs/10/reading", {{"value", 45.0}, {"masked", run % 2 ? 0x00 : 0x10}});
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    }
    stop = true;
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(0, bad.load());
    EXPECT_EQ(20u, h.takeIndications().size());
}

TEST(SensorConcurrency, AHeldPollKeepsReadsAndPollsOut)
{
    ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVSensor.reg", "libKAVSensorProvider.so");
    const char* autostart = "root/qnz:KAV_AutoStartSensor.ProviderName=\"KAVSensor\"";
    h.subscribe("KAV_SensorIndication");
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart, [&] { EXPECT_FALSE(h.instances("KAV_NumericSensor").empty()); }, nullptr);
}
