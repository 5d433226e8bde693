// A processor predicted to fail in the server event log before the module
// loads raises event 3 with trap 1001 once, on the first "PerformWork"
// after indications are enabled; the collection's status is posted
// whether or not they are.

#include <gtest/gtest.h>

#include "ModuleHarness.h"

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

} // namespace
