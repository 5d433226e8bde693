// Clients enumerating the processor collection while the worker posts its
// status: every answer carries each processor's status exactly once. A
// poll held inside its walk keeps a read and another poll out.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ManagedResourceAdapters/CPUMRA/CPUMRA.h"
#include "ModuleTest.h"

using nlohmann::json;

TEST(CPUConcurrency, CollectionWalksDoNotOverlap)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
    const json expected = {2, 2, 2};
    ASSERT_EQ(expected, h.property(h.instances("KAV_ProcessorCollection").at(0), "GroupOperationalStatus"));
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);
    std::vector<std::thread> clients;
    for (int t = 0; t < 2; ++t)
        clients.emplace_back([&] {
            while (!done)
                for (const json& c : h.instances("KAV_ProcessorCollection"))
                    if (h.property(c, "GroupOperationalStatus") != expected)
                        ++wrong;
        });
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(0, h.performWork("root/qnz:KAV_AutoStartCPU.ProviderName=\"KAVCPU\"")["value"].get<int>());
    done = true;
    for (std::thread& c : clients)
        c.join();
    EXPECT_EQ(0, wrong.load());
}

// The poll takes no provider mutex (the model never changes after load):
// what it shares with requests is the walk of the processor adapter's one
// cursor, under the collection's walk mutex, within the worker guard. What
// is held is the event-log pass that walk runs, once more here, at its
// first read of an entry; the read waits at the walk mutex, the second
// poll at the worker guard.
TEST(CPUConcurrency, AHeldWalkKeepsReadsAndPollsOut)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
    const json expected = {2, 2, 2};
    ASSERT_EQ(expected, h.property(h.instances("KAV_ProcessorCollection").at(0), "GroupOperationalStatus"));
    cpuMRAReadEventLogAgain();
    KAVTest::checkHeldPollKeepsOthersOut(
        h, "root/qnz:KAV_AutoStartCPU.ProviderName=\"KAVCPU\"",
        [&] {
            EXPECT_EQ(expected,
                      h.property(h.instances("KAV_ProcessorCollection").at(0), "GroupOperationalStatus"));
        },
        nullptr, Sim::Mp::instance().eventLogHold(), "the event log");
}
