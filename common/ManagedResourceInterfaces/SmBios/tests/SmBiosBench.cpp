// A full scan of the default server's table and of a table that fills the
// 64 KiB the device read takes.
#include <benchmark/benchmark.h>

#include "Layout.h"
#include "SmBios.h"
#include "SmBiosBuilder.h"
#include "TestSupport.h"

namespace {

using Sim::json;

void scanTable(benchmark::State& state, const std::string& bytes)
{
    KAVTest::TempRoot root;
    KAVTest::writeFile(root(Sim::smbiosDevicePath), bytes);
    Logger log;
    SmBios smbios(log);
    size_t records = 0;
    for (auto _ : state) {
        if (smbios.scan() != SmBios::scanPass)
            state.SkipWithError("scan failed");
        std::vector<DmiMemoryDevice*> d;
        smbios.getMemoryDevices(d);
        records = d.size();
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["table_bytes"] = static_cast<double>(bytes.size() - 31);
}

void BM_ScanDefaultServer(benchmark::State& state)
{
    scanTable(state, Sim::buildSmBios(Sim::defaultProfile().doc["smbios"]));
}

// Memory devices, as on a large server, until the 65535 bytes a table can
// state are used up.
std::string fullTable()
{
    json dimm = {{"type", "memoryDevice"}, {"locator", "PROC 1 DIMM 1"}, {"bankLocator", "Not Specified"},
                 {"manufacturer", "Micron"}, {"serialNumber", "1A2B3C4D"},    {"partNumber", "DR4-32G72-2666A"},
                 {"size", 16384},           {"memoryType", 26},              {"speed", 2666}};
    json recs = json::array();
    size_t perRecord = Sim::buildSmBios({{"records", json::array({dimm})}, {"endOfTable", false}}).size() - 31;
    while ((recs.size() + 1) * perRecord + 6 <= 65535)
        recs.push_back(dimm);
    return Sim::buildSmBios({{"records", recs}});
}

void BM_ScanFull64KTable(benchmark::State& state)
{
    scanTable(state, fullTable());
}

} // namespace

BENCHMARK(BM_ScanDefaultServer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanFull64KTable)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
