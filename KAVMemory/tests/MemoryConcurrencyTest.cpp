// Clients enumerating the memory modules while the worker rebuilds the
// model after memory events: every answer is one whole model.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Backends.h"
#include "Host/HostSeam.h"
#include "MemoryRom.h"
#include "ModuleHarness.h"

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
