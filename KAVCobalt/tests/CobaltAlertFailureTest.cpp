// The array module's alerts when the management processor refuses to
// relay a trap or the object manager refuses a delivery: the sender logs
// it, "PerformWork" goes on, nothing is retried, and the next alert goes
// through whole.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "CmpiCpp.h"
#include "Cobalt.h"
#include "HostSeam.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";
const uint16_t trapPassThrough = 0x000E; // the processor's command

TEST(CobaltAlertFailures, RefusedRelaysAndDeliveriesAreLoggedAndTheNextAlertGoesThrough)
{
    Sim::Cobalt::instance().reload();
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so");
    // The module's log in a text file (in the working directory), from its
    // next start on.
    KAVTest::makeMarker(h.root()("/tmp/KAVCobalt.text"), 0);
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(h.root().path().c_str()));
    h.restart();
    h.subscribe("CIM_AlertIndication");
    Sim::Clock::instance().setScaled(1000);
    json first = h.performWork(autostart);
    size_t logSeen = 0;
    auto newLog = [&] {
        std::string all = KAVTest::readFile(h.root()("/KAVCobalt.log"));
        std::string fresh = all.substr(std::min(logSeen, all.size()));
        logSeen = all.size();
        return fresh;
    };
    // A listener of ours that refuses the next deliveries while armed.
    std::atomic<int> refuse(0), accepted(0);
    h.om().addWatcher("root/qnz", [&](const std::string&, const CMPIInstance*) -> bool {
        if (refuse > 0) {
            --refuse;
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, "the listener went away");
        }
        ++accepted;
        return true;
    });
    EXPECT_EQ(json(0), first["value"]);
    h.takeIndications();
    h.takeTraps();

    const std::string drive = "/cobalt/controllers/0/drives/0/status";
    struct Row {
        const char* what;
        const char* status;
        bool refuseRelay, refuseDelivery;
        std::vector<const char*> logged, notLogged;
    };
    const Row rows[] = {
        {"relay refused", "failed", true, false, {"Failed sending snmp trap to Lumo 3046"}, {"indication send failure"}},
        {"next relay", "ok", false, false, {"Sent snmp trap to Lumo 3046"}, {"Failed sending", "send failure"}},
        {"delivery refused", "failed", false, true,
         {"Sent snmp trap to Lumo 3046", "indication send failure: ", "the listener went away"}, {"Failed sending"}},
        {"next delivery", "ok", false, false, {"Sent snmp trap to Lumo 3046"}, {"Failed sending", "send failure"}},
        {"both refused", "failed", true, true,
         {"Failed sending snmp trap to Lumo 3046", "indication send failure: "}, {}},
        {"both back", "ok", false, false, {"Sent snmp trap to Lumo 3046"}, {"Failed sending", "send failure"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        h.setState(drive, r.status);
        if (r.refuseRelay)
            Sim::Mp::instance().inject(Sim::MpFault{Sim::MpFault::WriteErrno, EIO, trapPassThrough, 0});
        refuse = r.refuseDelivery ? 1 : 0;
        int acceptedBefore = accepted;
        newLog();
        // "PerformWork" until the adapter's reader has picked the change up.
        std::vector<json> alerts = CobaltTest::runUntilAlerts(h, autostart);
        std::vector<Sim::MpTrap> traps = h.takeTraps();
        // Nothing is tried again at the next run.
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        size_t again = h.takeIndications().size() + h.takeTraps().size();
        std::string log = newLog();
        EXPECT_EQ(0u, again);
        // The object manager's own watcher sees every alert, refused or not.
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ(3046, h.property(alerts[0], "TrapID"));
        EXPECT_EQ(r.refuseDelivery ? 0 : 1, accepted - acceptedBefore);
        EXPECT_EQ(0, refuse.load());
        ASSERT_EQ(r.refuseRelay ? 0u : 1u, traps.size());
        if (!traps.empty()) {
            EXPECT_EQ(3046u, traps[0].specific);
        }
        for (const char* line : r.logged)
            EXPECT_NE(std::string::npos, log.find(line)) << line;
        for (const char* line : r.notLogged)
            EXPECT_EQ(std::string::npos, log.find(line)) << line;
    }
    Sim::Mp::instance().clearFaults();
    Sim::Clock::instance().setReal();
    // The module without its log file again.
    unlink(h.root()("/tmp/KAVCobalt.text").c_str());
    h.restart();
    EXPECT_EQ(0, chdir(cwd));
    free(cwd);
}

} // namespace
