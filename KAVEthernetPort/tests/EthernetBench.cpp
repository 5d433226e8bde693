// One Ethernet "PerformWork" with nothing changed, on 4 and on 32
// simulated NICs with ten lease files: the time per port, and the NIC
// management library calls a poll makes.

#include <benchmark/benchmark.h>

#include "ModuleHarness.h"
#include "Nic.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartEthernetPort.ProviderName=\"KAVEthernetPort\"";

// The default server with n NICs on its NIC functions, and ten lease files.
Sim::Profile withNics(int n)
{
    Sim::Profile profile = Sim::builtInProfile("default");
    json base = profile.doc["pci"]["nics"];
    json nics = json::array();
    for (int i = 0; i < n; ++i) {
        json nic = base[static_cast<size_t>(i) % base.size()];
        char text[32];
        snprintf(text, sizeof text, "vmnic%d", i);
        nic["name"] = text;
        snprintf(text, sizeof text, "02:51:4e:6c:%02x:%02x", i / 256, i % 256);
        nic["mac"] = text;
        nic["link"] = "Up";
        nic["speed"] = 1000;
        nics.push_back(nic);
    }
    profile.doc["pci"]["nics"] = nics;
    json leases = json::array();
    for (int i = 0; i < 10; ++i)
        leases.push_back({{"file", "dhclient-vmk" + std::to_string(i) + ".leases"},
                          {"lines", {"lease {", "  fixed-address 10.10." + std::to_string(i) + ".20;", "}"}}});
    profile.doc["host"]["leases"] = leases;
    return profile;
}

void EthernetPerformWork(benchmark::State& state)
{
    int nics = static_cast<int>(state.range(0));
    KAVTest::ModuleHarness h(withNics(nics),
                             std::vector<KAVTest::RegisteredModule>{
                                 {MODULE_DIR, "KAVEthernetPort.reg", "libKAVEthernetPortProvider.so"},
                                 {HOSTNET_DIR, "KAVHostNetwork.reg", "libKAVHostNetwork.so"}});
    h.performWork(autostart); // builds the model
    unsigned before = Sim::NicManagement::instance().totalCalls();
    for (auto _ : state)
        benchmark::DoNotOptimize(h.performWork(autostart));
    double polls = static_cast<double>(state.iterations());
    state.counters["library calls/poll"] =
        static_cast<double>(Sim::NicManagement::instance().totalCalls() - before) / polls;
    state.SetItemsProcessed(state.iterations() * nics);
}

BENCHMARK(EthernetPerformWork)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
