// The array controller module in the stand-in object manager, on the
// simulated controllers through the real adapter.

#include <gtest/gtest.h>

#include "Backends.h"
#include "Cobalt.h"
#include "HostSeam.h"
#include "IndicationDB.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

class CobaltModule : public ::testing::Test {
protected:
    void SetUp() override { Sim::Cobalt::instance().reload(); }
    json invoke(const std::string& path, const std::string& method, const json& args = json::array())
    {
        return h.call({{"op", "invoke"}, {"path", path}, {"method", method}, {"args", args}}, false);
    }
    KAVTest::ModuleHarness h{Sim::builtInProfile("default"), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"};
};

// The module's alerts wanted, and the adapter's refreshes a thousand times
// faster (its 30-second refresh without events passes in 30 ms).
class CobaltChanges : public CobaltModule {
protected:
    void SetUp() override
    {
        CobaltModule::SetUp();
        h.subscribe("CIM_AlertIndication");
        Sim::Clock::instance().setScaled(1000);
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        h.takeIndications();
        h.takeTraps();
    }
    void TearDown() override { Sim::Clock::instance().setReal(); }
    // "PerformWork" until a run raises alerts, while the adapter's reader
    // picks the change up (slices of simulated time).
    std::vector<json> runUntilAlerts()
    {
        for (int i = 0; i < 600; ++i) {
            EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
            std::vector<json> alerts = h.takeIndications();
            if (!alerts.empty())
                return alerts;
            KAVHost::sleepMs(1000);
        }
        return {};
    }
    Logger log;
    static std::string classOf(const json& ind)
    {
        std::string path = ind["path"];
        return path.substr(path.find(':') + 1);
    }
};

TEST_F(CobaltChanges, EachChangeRaisesItsAlertsAndTrapsOnce)
{
    struct Alert {
        const char* indicationClass;
        int event;
        uint32_t trap;
        const char* element; // the alerting element's class
    };
    struct Row {
        const char* pointer;
        json value;
        std::vector<Alert> alerts; // in the order raised
    };
    const Alert controllerError = {"KAV_CobaltCntlrIndication", 2, 3015, "KAV_CBArrayController"};
    const Alert controllerOk = {"KAV_CobaltCntlrIndication", 1, 3015, "KAV_CBArrayController"};
    const Row rows[] = {
        {"/cobalt/controllers/0/drives/0/status", "failed",
         {{"KAV_CobaltDiskDriveIndication", 2, 3046, "KAV_CBDiskDrive"}}},
        {"/cobalt/controllers/0/drives/0/status", "ok", {{"KAV_CobaltDiskDriveIndication", 1, 3046, "KAV_CBDiskDrive"}}},
        {"/cobalt/controllers/0/drives/1/status", "predictive",
         {{"KAV_CobaltDiskDriveIndication", 4, 3046, "KAV_CBDiskDrive"}}},
        {"/cobalt/controllers/0/boxes/1/fan", "failed",
         {{"KAV_CobaltStorageEnclosureIndication", 6, 8029, "KAV_CBStorageEnclosureProcessor"}}},
        {"/cobalt/controllers/0/boxes/1/fan", "ok",
         {{"KAV_CobaltStorageEnclosureIndication", 4, 8029, "KAV_CBStorageEnclosureProcessor"}}},
        {"/cobalt/controllers/0/logicalDrives/1/status", "degraded",
         {{"KAV_CobaltStorageVolumeIndication", 3, 3034, "KAV_CBStorageVolume"}}},
        {"/cobalt/controllers/0/cache", {{"battery", "failed"}},
         {controllerError, {"KAV_CobaltIndication", 8, 3040, "KAV_CBArrayController"}}},
        {"/cobalt/controllers/0/cache", {{"battery", "ok"}},
         {controllerOk, {"KAV_CobaltIndication", 6, 0, "KAV_CBArrayController"}}},
        // A cache off degrades the controller, which has no alert of its own.
        {"/cobalt/controllers/0/cache", {{"status", "temporarilyDisabled"}},
         {{"KAV_CobaltIndication", 10, 3038, "KAV_CBArrayController"}}},
        {"/cobalt/controllers/0/cache", {{"status", "ok"}},
         {controllerOk, {"KAV_CobaltIndication", 9, 3038, "KAV_CBArrayController"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pointer) + " " + r.value.dump());
        h.setState(r.pointer, r.value);
        std::vector<json> alerts = runUntilAlerts();
        std::vector<Sim::MpTrap> traps = h.takeTraps();
        ASSERT_EQ(r.alerts.size(), alerts.size());
        size_t t = 0;
        for (size_t i = 0; i < alerts.size(); ++i) {
            const Alert& want = r.alerts[i];
            SCOPED_TRACE(want.indicationClass);
            EXPECT_EQ(want.indicationClass, classOf(alerts[i]));
            KAV::IndDBRec rec;
            ASSERT_EQ(0, KAV::IndicationDB(log, want.indicationClass).getRecord(want.event, rec));
            EXPECT_EQ(rec.getWBEMEventID(), h.property(alerts[i], "EventID"));
            std::string element = h.property(alerts[i], "AlertingManagedElement");
            EXPECT_NE(std::string::npos, element.find(std::string(":") + want.element + ".")) << element;
            if (want.trap == 0) {
                EXPECT_TRUE(h.property(alerts[i], "TrapID").is_null());
                continue;
            }
            EXPECT_EQ(static_cast<int>(want.trap), h.property(alerts[i], "TrapID"));
            ASSERT_LT(t, traps.size());
            EXPECT_EQ(want.trap, traps[t++].specific);
        }
        EXPECT_EQ(t, traps.size());
        // Once: the next run has nothing more to say.
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        EXPECT_TRUE(h.takeIndications().empty());
    }
}

} // namespace
