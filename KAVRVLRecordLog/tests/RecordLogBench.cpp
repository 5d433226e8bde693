// The event log's build through the simulated management processor, for
// 100 and 2000 entries of 320 bytes (the time per entry should not grow
// with the log), and a "PerformWork" within 120 seconds of the last
// rebuild, which builds nothing.

#include <benchmark/benchmark.h>

#include "Backends.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartRVL.ProviderName=\"KAVRVLRecordLog\"";
const int64_t second = 1000000000LL;

Sim::Profile withEntries(int n)
{
    Sim::Profile p = Sim::builtInProfile("default");
    json entries = json::array();
    const int severities[] = {2, 3, 6, 9, 15};
    std::string data(2 * 280, 'a');
    for (int i = 0; i < n; ++i)
        entries.push_back({{"id", i},
                           {"count", 1 + i % 3},
                           {"initTime", 1767225600 + i},
                           {"updateTime", 1767225600 + i},
                           {"severity", severities[i % 5]},
                           {"class", 9},
                           {"code", 1},
                           {"data", data},
                           {"text", "Simulated event " + std::to_string(i)}});
    p.doc["eventlog"] = {{"entries", entries}};
    return p;
}

// A rebuild at every iteration: the clock moves on by the floor first.
void RecordLogBuild(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Sim::Clock::instance().setManual(1800000000LL * second);
    {
        KAVTest::ModuleHarness h(withEntries(n), MODULE_DIR, "KAVRVLRecordLog.reg", "libKAVRVLRecordLogProvider.so");
        h.performWork(autostart);
        for (auto _ : state) {
            Sim::Clock::instance().advance(120 * second);
            benchmark::DoNotOptimize(h.performWork(autostart));
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per entry"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
    Sim::Clock::instance().setReal();
}

// A "PerformWork" 30 seconds after the last rebuild.
void RecordLogPerformWorkWithinFloor(benchmark::State& state)
{
    Sim::Clock::instance().setManual(1800000000LL * second);
    {
        KAVTest::ModuleHarness h(withEntries(2000), MODULE_DIR, "KAVRVLRecordLog.reg",
                                 "libKAVRVLRecordLogProvider.so");
        h.performWork(autostart);
        Sim::Clock::instance().advance(30 * second);
        for (auto _ : state)
            benchmark::DoNotOptimize(h.performWork(autostart));
    }
    Sim::Clock::instance().setReal();
}

BENCHMARK(RecordLogBuild)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordLogPerformWorkWithinFloor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
