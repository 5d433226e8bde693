// What one "PerformWork" costs that removes a box with its 8 drives and
// their logical drive, on controllers of 16, 128 and 512 drives (one box
// and one logical drive per 8 drives): the run's time per instance of the
// tree, the share of it spent finding the associations that reach the
// removed instances, and a run without change. Printed; nothing is
// asserted.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "ModuleHarness.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string numbered(const char* prefix, int n)
{
    char text[32];
    snprintf(text, sizeof text, "%s%07d", prefix, n);
    return text;
}

// One controller of the storage server with `drives` drives.
json controllerOf(int drives)
{
    json c = Sim::builtInProfile("storage").doc["cobalt"]["controllers"][0];
    c["boxes"] = json::array();
    c["drives"] = json::array();
    c["logicalDrives"] = json::array();
    for (int b = 0; b < drives / 8; ++b) {
        c["boxes"].push_back({{"index", b + 1}, {"port", "1I"}, {"bays", 8}, {"product", "QN-ENC8 Backplane"},
                              {"serial", numbered("QNE", b)}});
        json members = json::array();
        for (int i = b * 8; i < b * 8 + 8; ++i) {
            c["drives"].push_back({{"number", i}, {"box", b + 1}, {"bay", i % 8 + 1}, {"port", "1I"},
                                   {"model", "QN      QD-H4T0S"}, {"serial", numbered("QND", i)}, {"firmware", "QH07"},
                                   {"blocks", 3750748848ULL}, {"config", "data"}});
            members.push_back(i);
        }
        c["logicalDrives"].push_back(
            {{"number", b}, {"raid", "5"}, {"drives", members}, {"blocks", 7501497696ULL}, {"label", numbered("B", b)}});
    }
    return c;
}

std::vector<std::string> moduleClasses()
{
    std::vector<std::string> out;
    std::ifstream in(std::string(MODULE_DIR) + "/KAVCobalt.reg");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string ns, cls, super, provider, module, kinds;
        if ((words >> ns >> cls >> super >> provider >> module >> kinds) && ns == "root/qnz" &&
            kinds.find("instance") != std::string::npos && cls != "KAV_AutoStartCobalt")
            out.push_back(cls);
    }
    return out;
}

// The times of the last final phase in the module's text log (finding,
// removing, adding; microseconds).
std::vector<long> lastFinalPhase(const std::string& log)
{
    std::ifstream in(log);
    std::string line;
    std::vector<long> times = {0, 0, 0};
    while (std::getline(in, line)) {
        size_t at = line.find("final phase: ");
        if (at != std::string::npos &&
            sscanf(line.c_str() + at, "final phase: %ld us finding associations, %ld us removing, %ld us adding",
                   &times[0], &times[1], &times[2]) != 3)
            times = {0, 0, 0};
    }
    return times;
}

struct Result {
    int drives;
    size_t instances;
    double removalMs, findingMs, removingMs, unchangedMs;
};

Result measure(int drives)
{
    KAVTest::TempDir cwd(true);
    Sim::Profile p = Sim::builtInProfile("storage");
    p.doc["cobalt"]["controllers"] = json::array({controllerOf(drives)});
    KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so");
    KAVTest::makeMarker(h.root()("/tmp/KAVCobalt.text"), 0);
    Sim::Cobalt::instance().reload();
    Sim::Clock::instance().setScaled(1000);
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    Result r{drives, 0, 0, 0, 0, 0};
    for (const std::string& cls : moduleClasses())
        r.instances += h.names(cls).size();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    r.unchangedMs = msSince(start);

    // The first box goes, with its drives and their logical drive.
    json fewer = controllerOf(drives);
    for (const char* list : {"boxes", "logicalDrives"})
        fewer[list].erase(0);
    fewer["drives"].erase(fewer["drives"].begin(), fewer["drives"].begin() + 8);
    size_t boxes = h.names("KAV_CBStorageEnclosure").size();
    h.setState("/cobalt/controllers/0", fewer);
    CobaltTest::runUntil(
        [&] {
            start = Clock::now();
            EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
            r.removalMs = msSince(start);
        },
        [&] { return h.names("KAV_CBStorageEnclosure").size() != boxes; });
    EXPECT_EQ(boxes - 1, h.names("KAV_CBStorageEnclosure").size());
    std::vector<long> phase = lastFinalPhase(cwd("KAVCobalt.log"));
    r.findingMs = phase[0] / 1000.0;
    r.removingMs = phase[1] / 1000.0;
    Sim::Clock::instance().setReal();
    return r;
}

TEST(CobaltEngineBench, RemovingABoxAgainstTheTreeSize)
{
    std::vector<Result> results;
    for (int drives : {16, 128, 512})
        results.push_back(measure(drives));
    printf("%7s %9s %11s %15s %14s %15s %13s\n", "drives", "instances", "removal ms", "us per instance",
           "sweep share", "deleting share", "unchanged ms");
    for (const Result& r : results)
        printf("%7d %9zu %11.1f %15.2f %13.0f%% %14.0f%% %13.1f\n", r.drives, r.instances, r.removalMs,
               1000.0 * r.removalMs / static_cast<double>(r.instances), 100.0 * r.findingMs / r.removalMs,
               100.0 * r.removingMs / r.removalMs, r.unchangedMs);
    const Result &small = results.front(), &large = results.back();
    printf("time per instance at %d drives against %d: %.2f\n", large.drives, small.drives,
           (large.removalMs / static_cast<double>(large.instances)) /
               (small.removalMs / static_cast<double>(small.instances)));
}

} // namespace
