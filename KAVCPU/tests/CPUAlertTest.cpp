// A processor predicted to fail in the server event log before the module
// loads raises event 3 with trap 1001 once, on the first "PerformWork"
// after indications are enabled; the collection's status is posted
// whether or not they are. A processor the firmware tables give as
// disabled raises its own event, without a trap. The adapter reads the
// event log once per process: each test runs in a process of its own.

#include <gtest/gtest.h>

#include "ModuleHarness.h"
#include "OwnProcess.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCPU.ProviderName=\"KAVCPU\"";

Sim::Profile predictedFailure()
{
    Sim::Profile p = Sim::builtInProfile("default");
    // Class 5 above severity 8, naming socket 2, slot 0, in the gap the
    // log leaves at 3 (the adapter stops at the first id it cannot read).
    p.doc["eventlog"]["entries"].push_back({{"id", 3}, {"severity", 9}, {"class", 5}, {"code", 1}, {"data", "0200"}});
    return p;
}

TEST(CPUAlerts, PredictedFailureAtLoadIsRaisedOnceWithTrap1001)
{
    KAVTest::ModuleHarness h(predictedFailure(), MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
    json group = h.property(h.instances("KAV_ProcessorCollection").at(0), "GroupOperationalStatus");
    EXPECT_EQ(json({5, 2, 5}), group);

    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    EXPECT_TRUE(h.takeTraps().empty()) << "nothing before indications are enabled";

    h.subscribe("KAV_CPUIndication");
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    std::vector<Sim::MpTrap> traps = h.takeTraps();
    ASSERT_EQ(1u, traps.size());
    EXPECT_EQ(1001u, traps[0].specific);
    ASSERT_EQ(4u, traps[0].bindings.size());
    EXPECT_EQ((std::vector<uint8_t>{12, 0, 0, 0}), traps[0].bindings[0].data);
    std::vector<uint32_t> slotOid = {1, 3, 6, 1, 4, 1, 47011, 1, 2, 2, 1, 1, 2, 2};
    EXPECT_EQ(slotOid, traps[0].bindings[2].oid);
    EXPECT_EQ(9u, traps[0].bindings[3].oid[12]);

    std::vector<json> alerts = h.takeIndications();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(1001, h.property(alerts[0], "TrapID"));
    EXPECT_NE(std::string::npos,
              h.property(alerts[0], "AlertingManagedElement").get<std::string>().find("DeviceID=\"Proc 2\""));
    json oids = h.property(alerts[0], "IndicationOIDs");
    ASSERT_EQ(5u, oids.size());
    EXPECT_EQ("1.3.6.1.4.1.47011.0.1001", oids[0]);
    EXPECT_EQ("1.3.6.1.4.1.47011.1.2.2.1.1.9.2", oids[4]);

    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    EXPECT_TRUE(h.takeTraps().empty());
    EXPECT_TRUE(h.takeIndications().empty());
}

TEST(CPUAlerts, FirmwareStatusAtLoadRaisesItsEventOnceWithoutATrap)
{
    const struct {
        int smbiosStatus; // socket populated, with the processor status in the low bits
        const char* event;
        int groupStatus;
    } cases[] = {
        {0x43, "1", 6},  // disabled by the firmware after a POST error: Error
        {0x42, "2", 10}, // disabled by the user in the firmware setup: Stopped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        Sim::Profile p = Sim::builtInProfile("default");
        for (json& r : p.doc["smbios"]["records"])
            if (r["type"] == "processor" && r["socket"] == "Proc 1")
                r["status"] = c.smbiosStatus;
        KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
        json group = h.property(h.instances("KAV_ProcessorCollection").at(0), "GroupOperationalStatus");
        EXPECT_EQ(json({c.groupStatus, c.groupStatus, 2}), group); // the worst, then each processor
        h.subscribe("KAV_CPUIndication");
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
            std::vector<json> alerts = h.takeIndications();
            EXPECT_TRUE(h.takeTraps().empty());
            if (round > 0) {
                EXPECT_TRUE(alerts.empty()) << "reported once";
                continue;
            }
            ASSERT_EQ(1u, alerts.size());
            EXPECT_EQ(c.event, h.property(alerts[0], "EventID"));
            EXPECT_NE(std::string::npos,
                      h.property(alerts[0], "AlertingManagedElement").get<std::string>().find("DeviceID=\"Proc 1\""));
        }
    }
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
