// The memory "PerformWork" after a memory event (the rebuild of every
// instance, the failure flags carried over, the indication pass) on 16 and
// on 128 simulated DIMMs: the time per DIMM. Each pass repeats one
// uncorrectable error on the same DIMM, so its alert goes out once and
// every later pass carries its flag over.

#include <benchmark/benchmark.h>

#include "Backends.h"
#include "MemoryMRA.h"
#include "MemoryRom.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartMemory.ProviderName=\"KAVMemory\"";

// The several-boards server with 16 DIMMs on each of n / 16 boards, in the
// firmware tables and in the ROM memory services alike.
Sim::Profile withDimms(int n)
{
    Sim::Profile profile = Sim::builtInProfile("board");
    json& records = profile.doc["smbios"]["records"];
    json array, device, location, kept = json::array();
    for (const json& r : records) {
        const std::string type = r["type"];
        if (type == "memoryArray" && array.is_null())
            array = r;
        else if (type == "memoryDevice" && device.is_null())
            device = r;
        else if (type == "dimmLocation" && location.is_null())
            location = r;
        if (type != "memoryArray" && type != "memoryDevice" && type != "dimmLocation" &&
            type != "deviceMappedAddress" && type != "dimmAttributes")
            kept.push_back(r);
    }
    json& memory = profile.doc["memory"];
    json board = memory["boards"][0], dimm = memory["dimms"][0];
    memory["boards"] = json::array();
    memory["dimms"] = json::array();
    const int boards = n / 16;
    memory["resiliencyGroups"] = {(1 << boards) - 1, 0, 0, 0};
    for (int b = 1; b <= boards; ++b) {
        json a = array;
        a["handle"] = 20000 + b;
        a["devices"] = 16;
        kept.push_back(a);
        board["board"] = b;
        board["group"] = 1;
        memory["boards"].push_back(board);
        for (int d = 1; d <= 16; ++d) {
            int handle = 21000 + b * 100 + d;
            char text[32];
            snprintf(text, sizeof text, "Board %d, DIMM %02d", b, d);
            json m = device;
            m["handle"] = handle;
            m["arrayHandle"] = 20000 + b;
            m["locator"] = text;
            m["serialNumber"] = std::to_string(439030000 + handle);
            kept.push_back(m);
            json l = location;
            l["memoryDeviceHandle"] = handle;
            l["board"] = b;
            l["dimm"] = d;
            kept.push_back(l);
            json r = dimm;
            r["board"] = b;
            r["dimm"] = d;
            r["spd"]["serial"] = 439030000 + handle;
            memory["dimms"].push_back(r);
        }
    }
    records = kept;
    return profile;
}

void MemoryEventPerformWork(benchmark::State& state)
{
    int dimms = static_cast<int>(state.range(0));
    // The memory services' own poll is stopped below; their clock runs fast
    // so that the first model is read at once.
    Sim::Clock::instance().setScaled(10000.0);
    {
        KAVTest::ModuleHarness h(withDimms(dimms), MODULE_DIR, "KAVMemory.reg", "libKAVMemoryProvider.so");
        Sim::MemoryRom::instance().reload();
        h.subscribe("KAV_MemoryIndication");
        h.performWork(autostart); // builds the provider and its first model
        if (gResMemMRI == nullptr) {
            state.SkipWithError("the memory services did not start");
            return;
        }
        gResMemMRI->StopEventThread();
        // Board 1, DIMM 3: an uncorrectable error, queued and taken in by the
        // memory services before each pass, as their poll would.
        auto event = [] {
            Sim::MemoryRom::instance().queueEvent(2, 2, (1 << 8) | 3, 0);
            gResMemMRI->MemoryProcessEvents();
        };
        Sim::MemoryRom::instance().setDimmStatus(1, 3, 1);
        event();
        h.performWork(autostart); // the alert goes out once
        size_t modules = h.names("KAV_MemoryModule").size();
        for (auto _ : state) {
            state.PauseTiming();
            event();
            state.ResumeTiming();
            benchmark::DoNotOptimize(h.performWork(autostart));
        }
        state.counters["modules"] = static_cast<double>(modules);
        size_t moduleTraps = 0;
        for (const Sim::MpTrap& t : h.takeTraps())
            moduleTraps += t.specific == 6056;
        state.counters["module traps"] = static_cast<double>(moduleTraps);
        state.SetItemsProcessed(state.iterations() * dimms);
    }
    Sim::MemoryRom::instance().load(nullptr);
    Sim::Clock::instance().setReal();
}

BENCHMARK(MemoryEventPerformWork)->Arg(16)->Arg(128)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
