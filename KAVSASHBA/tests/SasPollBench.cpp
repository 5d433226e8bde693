// The cost of one "PerformWork" of the SAS HBA module, alerts on and
// nothing changed, on generated servers of 16, 128 and 512 drives over
// eight HBAs, beside the SAS library's update of the same lists alone.
// Each measurement runs in a child process (the library enumerates the
// controllers once per process); medians of repeats. Nothing is
// asserted: the time per drive, the ratio of that at 512 drives to that
// at 16 and the provider's share of a poll are reported.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ModuleHarness.h"
#include "SasCsmi.h"
#include "SimServer.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartSASHBA.ProviderName=\"KAVSASHBA\"";
const int HBAS = 8, REPEATS = 7;

std::string address(int hba, int n)
{
    char a[17];
    snprintf(a, sizeof a, "5000C5%02X0000%04X", hba, n & 0xFFFF);
    return a;
}

// Per HBA a root expander on phy 4 and a child expander per 32 drives.
json controller(int hba, int drives)
{
    json devices = json::array(), root = json::array({nullptr});
    for (int c = 0; c * 32 < drives; ++c) {
        json phys = json::array({address(hba, 0x4000)});
        for (int d = 0; d < 32 && c * 32 + d < drives; ++d) {
            const int n = 1 + c * 32 + d;
            phys.push_back(address(hba, n));
            devices.push_back(json{{"sasAddress", address(hba, n)}, {"kind", "disk"}, {"vendor", "QNDRV"},
                                   {"product", "QD1200SAS"}, {"revision", "Q1A0"},
                                   {"serial", "QB" + std::to_string(hba) + "-" + std::to_string(n)},
                                   {"blocks", 2343750000ull}, {"blockSize", 512}, {"rpm", 10000}});
        }
        devices.push_back(json{{"sasAddress", address(hba, 0x4001 + c)}, {"kind", "expander"}, {"phys", phys}});
        root.push_back(address(hba, 0x4001 + c));
    }
    devices.push_back(json{{"sasAddress", address(hba, 0x4000)}, {"kind", "expander"}, {"phys", root}});
    char serial[16];
    snprintf(serial, sizeof serial, "QNS00130%02d", hba);
    char pci[16];
    snprintf(pci, sizeof pci, "0000:%02x:00.0", 0x12 + hba);
    return json{{"driver", 0}, {"ioc", hba}, {"pci", pci}, {"serial", serial},
                {"firmware", {2, 4, 0, 7}}, {"bios", {1, 0, 0, 3}}, {"status", 1}, {"driverName", "qnsas"},
                {"driverVersion", {3, 1, 2, 0}}, {"host", 4 + hba},
                {"phys", json::array({json{{"phy", 4}, {"sasAddress", "5001E8B00000" + std::to_string(1000 + hba)},
                                           {"port", 4}, {"linkRate", 9}, {"attached", address(hba, 0x4000)}}})},
                {"devices", devices}, {"connectors", {"1I", "1I", "1I", "1I", "2I", "2I", "2I", "2I"}},
                {"raid", {{"maxDrives", 16}, {"sets", json::array()}}}};
}

// The server's SAS function in slot 1 and seven more beside it.
void edit(json& doc, int drives)
{
    json sas;
    for (const json& f : doc["pci"]["functions"])
        if (f.value("address", "") == "0000:12:00.0")
            sas = f;
    for (int h = 1; h < HBAS; ++h) {
        json f = sas;
        char a[16];
        snprintf(a, sizeof a, "0000:%02x:00.0", 0x12 + h);
        f["address"] = a;
        f["bus"] = 0x12 + h;
        f["name"] = "vmhba" + std::to_string(10 + h);
        f.erase("physicalSlot");
        f["slotDescription"] = "Embedded SAS " + std::to_string(h);
        doc["pci"]["functions"].push_back(f);
    }
    json controllers = json::array();
    for (int h = 0; h < HBAS; ++h)
        controllers.push_back(controller(h, drives / HBAS));
    doc["sas"] = json{{"controllers", controllers}};
}

struct Result {
    double us;     // median time of one poll
    size_t drives; // the drives the poll saw
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F> double timed(F f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// The module in the stand-in object manager, alerts subscribed, after its
// first check.
Result modulePoll(int drives)
{
    Sim::Profile p = Sim::builtInProfile("default");
    edit(p.doc, drives);
    KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so");
    h.subscribe("KAV_SASIndication");
    h.performWork(autostart);
    std::vector<double> t;
    for (int i = 0; i < REPEATS; ++i)
        t.push_back(timed([&] { h.performWork(autostart); }));
    return {median(t), h.names("KAV_SASDiskDrive").size()};
}

// The library's update of the same lists, nothing else.
Result libraryUpdate(int drives)
{
    KAVTest::SimServer s([&](json& doc) { edit(doc, drives); });
    SAS_LL_HEAD root{};
    CreateSasLists(&root);
    root.bInitFlag = 1;
    UpdateSasData(&root);
    root.bInitFlag = 0;
    std::vector<double> t;
    for (int i = 0; i < REPEATS; ++i)
        t.push_back(timed([&] { UpdateSasData(&root); }));
    size_t seen = 0;
    for (SAS_LL_HBA* h = root.pHead; h; h = h->pNext)
        for (SAS_LL_PHYDRV* d = h->pPhyDrvHead; d; d = d->pNext)
            ++seen;
    FreeSasList(&root);
    return {median(t), seen};
}

bool inChild(const std::function<Result()>& f, Result& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Result r = f();
        ssize_t n = write(fds[1], &r, sizeof r);
        _exit(n == sizeof r ? 0 : 1);
    }
    close(fds[1]);
    ssize_t n = read(fds[0], &out, sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return n == sizeof out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main()
{
    const int sizes[] = {16, 128, 512};
    double perDrive[3];
    for (int i = 0; i < 3; ++i) {
        const int n = sizes[i];
        Result poll{}, update{};
        if (!inChild([&] { return modulePoll(n); }, poll) || !inChild([&] { return libraryUpdate(n); }, update)) {
            fprintf(stderr, "%d drives: a measurement failed\n", n);
            return 1;
        }
        perDrive[i] = poll.us / n;
        printf("%4d drives (%zu published, %zu listed) over %d HBAs: poll %9.0f us, %6.1f us per drive; "
               "update alone %9.0f us; provider's share %4.1f%%\n",
               n, poll.drives, update.drives, HBAS, poll.us, perDrive[i], update.us,
               100.0 * (poll.us - update.us) / poll.us);
    }
    printf("time per drive at 512 drives / at 16: %.2f (goal: at most 1.5)\n", perDrive[2] / perDrive[0]);
    return 0;
}
