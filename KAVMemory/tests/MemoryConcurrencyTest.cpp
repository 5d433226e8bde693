// Clients enumerating the memory modules while the worker rebuilds the
// model after memory events: every answer is one whole model. A rebuild
// held inside its locks keeps a read and another poll out.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Backends.h"
#include "Host/HostSeam.h"
#include "MemoryRom.h"
#include "ModuleTest.h"

using nlohmann::json;

TEST(MemoryConcurrency, RequestsSeeWholeModelsAcrossRebuilds)
{
    Sim::Clock::instance().setScaled(10000.0);
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVMemory.reg", "libKAVMemoryProvider.so");
    Sim::MemoryRom::instance().reload();
    const size_t modules = h.names("KAV_MemoryModule").size();
    ASSERT_EQ(8u, modules);
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);
    std::vector<std::thread> clients;
    for (int t = 0; t < 2; ++t)
        clients.emplace_back([&] {
            while (!done) {
                if (h.names("KAV_MemoryModule").size() != modules)
                    ++wrong;
                if (h.instances("KAV_MemoryModuleOnBoard").size() != modules)
                    ++wrong;
            }
        });
    const char* autostart = "root/qnz:KAV_AutoStartMemory.ProviderName=\"KAVMemory\"";
    for (int i = 0; i < 30; ++i) {
        // A correctable error on one DIMM after another: each is a memory
        // event that rebuilds the model at one of the next polls.
        Sim::MemoryRom::instance().queueEvent(1, 0, static_cast<uint32_t>(1 + i % 8), 0);
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
        KAVHost::sleepMs(1000);
    }
    done = true;
    for (std::thread& c : clients)
        c.join();
    EXPECT_EQ(0, wrong.load());
    Sim::MemoryRom::instance().load(nullptr);
    Sim::Clock::instance().setReal();
}

// The poll rebuilds the model under the provider mutex, within the worker
// guard, from the memory services' model, which their event pass reads
// from the ROM with that model locked: the rebuild itself asks the ROM
// nothing. What is held is that pass: once a memory event has been taken
// in, the next pass is held at its first ROM call, so that the poll's
// rebuild, its instances already cleared, waits for the model inside its
// locks. A read let in then would find no module at all; the read waits at
// the provider mutex, the second poll at the worker guard. The module's
// other methods touch nothing and take no lock, and it has nothing to
// write: no method or write comes.
TEST(MemoryConcurrency, AHeldRebuildKeepsReadsAndPollsOut)
{
    Sim::Clock::instance().setScaled(10000.0);
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVMemory.reg", "libKAVMemoryProvider.so");
    Sim::MemoryRom& rom = Sim::MemoryRom::instance();
    rom.reload();
    ASSERT_EQ(8u, h.names("KAV_MemoryModule").size());
    auto eventTakenIn = [&rom] {
        rom.queueEvent(1, 0, 1, 0);
        // The pass that takes the event asks for another before it ends,
        // and asks the ROM nothing after that: two asks after the event is
        // queued, that pass has made its last call.
        const int asks = rom.calls(CRU_GEN_GET_EVENT) + 2;
        if (!KAVTest::eventually([&] { return rom.calls(CRU_GEN_GET_EVENT) >= asks; }))
            return false;
        rom.cruHold().arm();
        return rom.cruHold().held();
    };
    KAVTest::PollHold eventPass{eventTakenIn, [] { return true; }, [&rom] { rom.cruHold().release(); },
                                "the memory services' next event pass was not held"};
    const char* autostart = "root/qnz:KAV_AutoStartMemory.ProviderName=\"KAVMemory\"";
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart, [&] { EXPECT_EQ(8u, h.names("KAV_MemoryModule").size()); }, nullptr, eventPass);
    EXPECT_EQ(8u, h.instances("KAV_MemoryModuleOnBoard").size());
    rom.load(nullptr);
    Sim::Clock::instance().setReal();
}
