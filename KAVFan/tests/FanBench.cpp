// One fan "PerformWork" with nothing changed, on the default server's six
// fans and on 48: the time per fan, and the sensor reads a poll makes. And
// the names of the default server's six fans enumerated in the object
// manager (no socket, no text made of them), from one thread and from
// eight at once: the part of a request that runs inside the provider.

#include <benchmark/benchmark.h>

#include "ModuleHarness.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartFan.ProviderName=\"KAVFan\"";

// The default server with its six fans copied up to n.
Sim::Profile withFans(int n)
{
    Sim::Profile profile = Sim::builtInProfile("default");
    json& sdrs = profile.doc["sdrs"];
    json fan = sdrs[8];
    for (int id = 7; id <= n; ++id) {
        json f = fan;
        char text[64];
        snprintf(text, sizeof text, "Fan %d", id);
        f["name"] = text;
        f["entity"] = {29, id};
        f["sensorNum"] = 64 + id;
        snprintf(text, sizeof text, "FF-FF-FF-FF-FF-%02X-FF-63", id);
        f["physloc"] = text;
        snprintf(text, sizeof text, "00 04 00 00 00 00 %02X 00", id << 2);
        f["extension"]["feature"] = text;
        sdrs.push_back(f);
    }
    return profile;
}

void FanPerformWork(benchmark::State& state)
{
    int fans = static_cast<int>(state.range(0));
    KAVTest::ModuleHarness h(withFans(fans), MODULE_DIR, "KAVFan.reg", "libKAVFanProvider.so");
    h.performWork(autostart); // builds the provider and reads the first states
    unsigned long before = Sim::Mp::instance().sensorReads();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.performWork(autostart));
    double polls = static_cast<double>(state.iterations());
    state.counters["sensor reads/poll"] = static_cast<double>(Sim::Mp::instance().sensorReads() - before) / polls;
    state.SetItemsProcessed(state.iterations() * fans);
}

BENCHMARK(FanPerformWork)->Arg(6)->Arg(48)->Unit(benchmark::kMicrosecond);

KAVTest::ModuleHarness& defaultServer()
{
    static KAVTest::ModuleHarness* h = [] {
        auto* made = new KAVTest::ModuleHarness(Sim::builtInProfile("default"), MODULE_DIR, "KAVFan.reg",
                                                "libKAVFanProvider.so");
        made->performWork(autostart);
        return made;
    }();
    return *h;
}

void FanEnumerateNames(benchmark::State& state)
{
    KAVTest::ModuleHarness& h = defaultServer();
    Cimom::OmContext* ctx = h.om().requestContext("root");
    CMPIObjectPath* op = Cimom::newObjectPath("root/qnz", "KAV_Fan");
    size_t names = 0;
    for (auto _ : state)
        h.om().enumerate(Cimom::contextOf(ctx), op, nullptr, true, [&](const CMPIData&) { names++; });
    op->ft->release(op);
    Cimom::deleteContext(ctx);
    if (names != 6 * static_cast<size_t>(state.iterations()))
        state.SkipWithError("not six fans a request");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FanEnumerateNames)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
