// What enumerating the ports of one adapter costs against the adapter
// reads it makes: each port's instance re-reads the whole adapter, so n
// ports cost n updateAll calls. For 1, 8 and 32 ports per adapter, the
// median of the enumeration's time and of n direct updateAll calls, their
// ratio and the cost per port. A measurement, not a test: it reports and
// exits 0 (and says so when it cannot bind the simulated hba.conf).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <vector>

#include "ManagedResourceAdapters/FcHbaMRA/FcHbaMRA.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

Sim::Profile withPorts(int n)
{
    Sim::Profile p = Sim::builtInProfile("default");
    json adapter = p.doc["fc"]["adapters"][0];
    json port = adapter["ports"][0];
    adapter["ports"] = json::array();
    for (int i = 0; i < n; ++i) {
        char wwn[32];
        snprintf(wwn, sizeof wwn, "10000000C9A800%02X", i);
        port["wwn"] = wwn;
        adapter["ports"].push_back(port);
    }
    p.doc["fc"]["adapters"] = json::array({adapter});
    return p;
}

template <class F> double medianMicros(int rounds, F f)
{
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r) {
        auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

int main()
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        printf("not measured: no private mount namespace (%s)\n", strerror(errno));
        return 0;
    }
    for (int ports : {1, 8, 32}) {
        KAVTest::ModuleHarness h(withPorts(ports), MODULE_DIR, "KAVFCHBA.reg", "libKAVFCHBAProvider.so");
        std::string conf = h.root()("/etc/hba.conf");
        if (mount(conf.c_str(), "/etc/hba.conf", nullptr, MS_BIND, nullptr) != 0) {
            printf("not measured: cannot bind %s (%s)\n", conf.c_str(), strerror(errno));
            return 0;
        }
        // The direct reads first: the HBA API is loaded by one root at a time.
        Logger log("FCHBAPortBench");
        double direct = 0;
        {
            FcHbaMRA mra(log);
            FcHbaAdapterStatusEnum status;
            std::unique_ptr<FcHbaAdapter> a(mra.getFirstData(status));
            if (a)
                direct = medianMicros(15, [&] {
                    for (int i = 0; i < ports; ++i)
                        a->updateAll();
                });
        }
        size_t seen = h.instances("KAV_FCHBAFCPort").size(); // builds the provider
        double enumerate = medianMicros(15, [&] { h.instances("KAV_FCHBAFCPort"); });
        printf("%2d port(s) (%zu seen): enumeration %.0f us, %d updateAll %.0f us, ratio %.2f, %.0f us a port\n", ports,
               seen, enumerate, ports, direct, direct > 0 ? enumerate / direct : 0.0, enumerate / ports);
        umount("/etc/hba.conf");
    }
    return 0;
}
