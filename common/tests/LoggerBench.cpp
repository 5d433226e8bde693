// The cost of a log call: with no sink switched on (the production case) it
// must be a filter test and nothing more; with the text sink on, one
// formatted record through the gate.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

#include "Logger.h"
#include "TestSupport.h"

static void BM_InfoNoSink(benchmark::State& state)
{
    KAVTest::TempRoot root;
    Logger log("BenchQuiet");
    for (auto _ : state)
        log.info("fan %d speed %d rpm on %s", 3, 4200, "System Board");
}
BENCHMARK(BM_InfoNoSink);

static void BM_InfoTextSink(benchmark::State& state)
{
    KAVTest::TempRoot root;
    KAVTest::TempDir dir(true);
    KAVTest::makeMarker(root("/tmp/BenchText.text"), getuid());
    if (getuid() != 0) {
        state.SkipWithError("markers count only when owned by root");
        return;
    }
    Logger log("BenchText");
    for (auto _ : state)
        log.info("fan %d speed %d rpm on %s", 3, 4200, "System Board");
}
BENCHMARK(BM_InfoTextSink);

BENCHMARK_MAIN();
