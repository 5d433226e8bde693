// "PerformWork" on the simulated controllers while clients enumerate every
// class the module registers, follow the controller's associations and
// blink every element that takes "Identify": the controllers change
// between runs, each run raises its alerts, and every answer is whole. A
// poll held inside its locks keeps a read, an "Identify" and another poll
// out.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "CobaltRegistered.h"
#include "HostSeam.h"
#include "ModuleHarness.h"
#include "ModuleTest.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

TEST(CobaltConcurrency, PerformWorkWhileClientsEnumerateAndIdentify)
{
    Sim::Cobalt::instance().reload();
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so");
    std::vector<CobaltTest::RegisteredClass> classes =
        CobaltTest::registeredClasses(std::string(MODULE_DIR) + "/KAVCobalt.reg");
    ASSERT_FALSE(classes.empty());
    h.subscribe("CIM_AlertIndication");
    // The adapter's refreshes a thousand times faster (see runUntilAlerts).
    Sim::Clock::instance().setScaled(1000);
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    h.takeIndications();

    std::vector<std::string> targets;
    for (const CobaltTest::RegisteredClass& c : classes)
        if (c.identifies())
            for (const json& p : h.names(c.name))
                targets.push_back(p);
    ASSERT_FALSE(targets.empty());
    std::string controller = h.names("KAV_CBArrayController").at(0);

    std::atomic<bool> done(false);
    std::atomic<int> wrong(0), answered(0);
    auto enumerateAll = [&] {
        while (!done) {
            for (const CobaltTest::RegisteredClass& c : classes) {
                for (const char* op : {"enumerate", "enumerateNames"}) {
                    json a = h.call({{"op", op}, {"namespace", c.nameSpace}, {"class", c.name}}, false);
                    if (!a["ok"].get<bool>())
                        ++wrong;
                    ++answered;
                }
            }
            json ctl = h.call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", "KAV_CBArrayController"}});
            if (ctl["instances"].size() != 1)
                ++wrong;
            json linked = h.call({{"op", "associators"}, {"path", controller}}, false);
            if (!linked["ok"].get<bool>() || linked["instances"].empty())
                ++wrong;
        }
    };
    std::thread readerA(enumerateAll), readerB(enumerateAll);
    std::thread blinker([&] {
        while (!done) {
            for (const std::string& t : targets) {
                json a = h.call({{"op", "invoke"},
                                 {"path", t},
                                 {"method", "Identify"},
                                 {"args", json::array({{{"name", "Duration"}, {"type", "uint32"}, {"value", 1}}})}},
                                false);
                // The blink's own result: done (0) or failed (2).
                if (!a["ok"].get<bool>() || (a["return"]["value"] != 0 && a["return"]["value"] != 2))
                    ++wrong;
                ++answered;
            }
        }
    });

    // Each change queues its controller's event; "PerformWork" until a run
    // raises the change's alerts while the adapter's reader picks it up
    // (slices of 5 simulated seconds, up to 50 minutes).
    const std::pair<const char*, json> changes[] = {
        {"/cobalt/controllers/0/drives/0/status", "failed"},
        {"/cobalt/controllers/0/logicalDrives/1/status", "degraded"},
        {"/cobalt/controllers/0/boxes/1/fan", "failed"},
        {"/cobalt/controllers/0/cache", {{"battery", "failed"}}},
        {"/cobalt/controllers/0/drives/0/status", "ok"},
        {"/cobalt/controllers/0/boxes/1/fan", "ok"},
        {"/cobalt/controllers/0/cache", {{"battery", "ok"}}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(std::string(change.first) + " " + change.second.dump());
        h.setState(change.first, change.second);
        std::vector<json> alerts = CobaltTest::runUntilAlerts(h, autostart);
        EXPECT_FALSE(alerts.empty());
    }
    done = true;
    readerA.join();
    readerB.join();
    blinker.join();
    Sim::Clock::instance().setReal();
    EXPECT_EQ(0, wrong.load());
    EXPECT_GT(answered.load(), 0);
}

// The poll asks no simulated device inside its locks but to relay an
// alert: it compares the pictures the adapter's reader thread takes. So a
// drive already failed at load makes the first poll relay that drive's
// trap to the management processor, inside the provider mutex and the
// worker guard, and that relay is what is held. The read and "Identify"
// (which takes the provider mutex for its blink) wait at the provider
// mutex, the second poll at the worker guard.
TEST(CobaltConcurrency, AHeldPollKeepsReadsIdentifyAndPollsOut)
{
    Sim::Cobalt::instance().reload();
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["cobalt"]["controllers"][0]["drives"][6]["status"] = "failed";
    KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so");
    h.subscribe("CIM_AlertIndication");
    std::string drive = h.names("KAV_CBDiskDrive").at(0);
    json identify = {{"op", "invoke"},
                     {"path", drive},
                     {"method", "Identify"},
                     {"args", json::array({{{"name", "Duration"}, {"type", "uint32"}, {"value", 1}}})}};
    json blinked;
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart, [&] { EXPECT_FALSE(h.instances("KAV_CBDiskDrive").empty()); },
        [&] { blinked = h.call(identify); });
    EXPECT_EQ(json(0), blinked["return"]["value"]);
    std::vector<uint32_t> relayed;
    for (const Sim::MpTrap& t : h.takeTraps())
        relayed.push_back(t.specific);
    EXPECT_EQ(std::vector<uint32_t>{3046}, relayed);
}

} // namespace
