#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <vector>

#include "../../tests/SimServer.h"
#include "HostSeam.h"
#include "ManagedResourceAdapters/PowerSupplyMRA/PowerSupplyMRA.h"

namespace {

using Sim::json;

// Two hot-pluggable supplies with extensions (group 1, Cacophon power
// controllers at 0x58 and 0x59 on engine 1) and a redundancy sensor of
// group 1 with minimum 2 and to-run 1.
const char* kSupplies = R"([
  {"name": "Power Supply 1", "entity": [10, 1], "sensorType": 8, "readingType": 111, "oem": 171,
   "physloc": "FF-FF-FF-FF-FF-01-FF-41",
   "extension": {"redundancy": 65, "feature": "00 03 44 45 01 00 04 00", "interrogate": "40 58"},
   "reading": {"value": 450.7, "masked": 1}},
  {"name": "Power Supply 2", "entity": [10, 2], "sensorType": 8, "readingType": 111,
   "extension": {"redundancy": 65, "feature": "00 03 44 45 01 00 08 00", "interrogate": "58 59"},
   "reading": {"value": 0, "masked": 3}},
  {"name": "Power Redundancy", "entity": [19, 1], "sensorType": 9, "readingType": 11,
   "extension": {"redundancy": 2117}, "reading": {"masked": 1}}])";

const char* kPower = R"({"accessTag": "5a 3c 96 e1 0f 72 c4 8b", "controllers": [
  {"address": 88, "engine": 1, "registers": {"68": 17, "69": 0}},
  {"address": 89, "engine": 5, "registers": {"68": 0, "69": 48}},
  {"address": 48, "engine": 3, "registers": {"0": 5536}}]})";

void supplies(json& p)
{
    p["sdrs"] = json::parse(kSupplies);
    p["power"] = json::parse(kPower);
}

template <typename Obj, typename Adapter> std::vector<Obj> all(Adapter& a, Logger& log)
{
    std::vector<Obj> out;
    Obj o(log);
    for (MRAStatusEnum rc = a.getFirstData(false, &o); rc == MRA_STATUS_SUCCESS; rc = a.getNextData(false, &o))
        out.push_back(o);
    return out;
}

TEST(PowerSupplyMRA, SuppliesGroupsAndSubsystemFromExtensions)
{
    KAVTest::SimServer sim(supplies);
    Logger log;
    std::unique_ptr<PowerSupplyMRA> a(powerSupplyMRAFactory(log));
    std::unique_ptr<PowerSupplyRedundancyMRA> r(powerSupplyRedundancyMRAFactory(log));
    std::unique_ptr<PowerSupplySubsystemMRA> s(powerSupplySubsystemMRAFactory(log));
    auto ps = all<PowerSupplyMRADataObject>(*a, log);
    ASSERT_EQ(2u, ps.size());
    int id, group;
    ps[1].getPowerSupplyID(id);
    EXPECT_EQ(2, id);
    ps[0].getPowerSupplyRedundancyGroupId(group);
    EXPECT_EQ(1, group);
    bool hot;
    EXPECT_EQ(MRA_STATUS_SUCCESS, ps[0].powerSupplyHotPluggable(hot));
    EXPECT_TRUE(hot);
    std::string v;
    EXPECT_EQ(MRA_STATUS_SUCCESS, ps[0].getPowerSupplyPartNumber(v));
    EXPECT_EQ("QN-PS800-0100", v) << "from the SMBIOS record of the same name";
    ps[0].getPhysLocStr(v);
    EXPECT_EQ("FF-FF-FF-FF-FF-01-FF-41", v);
    ps[0].getPhysLoc(v);
    EXPECT_EQ("AB", v);

    powerSupplyStatusEnum st;
    uint32_t watts;
    EXPECT_EQ(MRA_STATUS_SUCCESS, ps[0].getPowerSupplyTotalOutputPower(watts));
    EXPECT_EQ(450u, watts);
    ps[0].getPowerSupplyStatus(st);
    EXPECT_EQ(OK, st);
    ps[1].getPowerSupplyStatus(st);
    EXPECT_EQ(Failed, st);
    struct Case {
        int masked;
        powerSupplyStatusEnum want;
    } cases[] = {{0x05, PredictiveFailure}, {0x09, ACInputLost}, {0x00, NotPresent}, {0x01, OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masked);
        sim.set("/sdrs/1/reading/masked", c.masked);
        ps[1].getPowerSupplyStatus(st);
        EXPECT_EQ(c.want, st);
    }
    sim.set("/sdrs/1/reading/error", -11);
    ps[1].getPowerSupplyStatus(st);
    EXPECT_EQ(NotPresent, st) << "busy and no FRU presence";
    sim.set("/sdrs/1/reading/error", -5);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, ps[1].getPowerSupplyStatus(st));

    auto groups = all<PowerSupplyMRARedundancyDataObject>(*r, log);
    ASSERT_EQ(1u, groups.size());
    int n;
    groups[0].getPowerSupplyRedundancyGroupId(n);
    EXPECT_EQ(1, n);
    groups[0].getPowerSupplyMinRequiredForRedundancy(n);
    EXPECT_EQ(2, n);
    groups[0].getPowerSupplyMaxSupportedForRedundancy(n);
    EXPECT_EQ(2, n);
    groups[0].getPowerSupplyMinRequiredForRedundancyToRun(n);
    EXPECT_EQ(1, n);
    powerSupplyRedundancyStateEnum rs;
    const std::pair<int, powerSupplyRedundancyStateEnum> states[] = {
        {1, FullyRedundant}, {2, NonRedundant}, {4, DegradedRedundancyFailure}, {0x21, OverallFailure}};
    for (const auto& c : states) {
        sim.set("/sdrs/2/reading/masked", c.first);
        groups[0].getPowerSupplyRedundancyState(rs);
        EXPECT_EQ(c.second, rs);
    }

    PowerSupplyMRASubsystemDataObject sub(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, s->getFirstData(false, &sub));
    sub.getPowerSupplyMinRequiredToRun(n);
    EXPECT_EQ(1, n);
    sub.getPowerSupplyMaxPossible(n);
    EXPECT_EQ(2, n);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, s->getNextData(false, &sub));
    EXPECT_EQ(MRA_STATUS_FAILED, a->commitSet(nullptr));
}

TEST(PowerSupplyMRA, ExtendedStatusFromThePowerControllers)
{
    KAVTest::SimServer sim(supplies);
    Logger log;
    std::unique_ptr<PowerSupplyMRA> a(powerSupplyMRAFactory(log));
    auto ps = all<PowerSupplyMRADataObject>(*a, log);
    ASSERT_EQ(2u, ps.size());
    powerSupplyExtendedStatusEnum x;
    EXPECT_EQ(MRA_STATUS_SUCCESS, ps[0].getPowerSupplyExtendedStatus(x));
    EXPECT_EQ(InputLoss, x) << "shutdown register 0x11";
    ps[1].getPowerSupplyExtendedStatus(x);
    EXPECT_EQ(InletTempHigh, x) << "primitive 0x18 moves engine 1 to 5; warning register 0x30";
    sim.set("/power/controllers/0/registers/68", 0);
    ps[0].getPowerSupplyExtendedStatus(x);
    EXPECT_EQ(InputLoss, x) << "both registers 0 leave the previous status";
    sim.set("/power/controllers/0/registers/68", 4);
    sim.set("/power/controllers/0/badChecksum", true);
    ps[0].getPowerSupplyExtendedStatus(x);
    EXPECT_EQ(InputLoss, x) << "a checksum error leaves it too";

    // The requests carry the configured access tag and the register's
    // checksum (address and offset and checksum add up to 0).
    bool seen = false;
    for (const auto& req : Sim::Mp::instance().smifRequests()) {
        if (req.size() != 57 || req[4] != 0x72)
            continue;
        EXPECT_EQ((std::vector<uint8_t>{0x5a, 0x3c, 0x96, 0xe1, 0x0f, 0x72, 0xc4, 0x8b}),
                  std::vector<uint8_t>(req.begin() + 12, req.begin() + 20));
        if (req[20] == 0x58 && req[25] == 0x44) {
            EXPECT_EQ(0x64, req[26]);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);

    // Without the configured tag no transaction is sent.
    unlink(sim.root("/etc/cim/KAVPowerMeter.tag").c_str());
    size_t before = Sim::Mp::instance().smifRequests().size();
    sim.set("/power/controllers/0/badChecksum", false);
    ps[0].getPowerSupplyExtendedStatus(x);
    EXPECT_EQ(InputLoss, x);
    EXPECT_EQ(before, Sim::Mp::instance().smifRequests().size());
}

TEST(PowerSupplyMRA, PowerUnitGroupFromAssociationsAndFruData)
{
    KAVTest::SimServer sim([](json& p) {
        p["sdrs"] = json::parse(R"([
          {"name": "Power Supply 1", "entity": [10, 1], "sensorType": 8, "readingType": 111, "reading": {"masked": 1}},
          {"name": "Power Supply 2", "entity": [10, 2], "sensorType": 8, "readingType": 111, "reading": {"masked": 1}},
          {"name": "Virtual PSU", "entity": [10, 3], "sensorType": 8, "readingType": 111},
          {"name": "Power Unit", "entity": [19, 129], "sensorType": 9, "readingType": 11, "reading": {"masked": 1}},
          {"kind": "association", "entity": [19, 1], "ranges": true, "ids": [10, 0, 0, 0], "insts": [1, 2, 0, 0]}])");
        p["frus"] = json::parse(R"([
          {"id": 3, "entity": [10, 1], "partNumber": "FRU-PART-1", "serialNumber": "FRU-SN-1"},
          {"id": 4, "entity": [10, 2]}])");
        // The version register: 0x15A0 gives 1.5.
        p["power"] = json::parse(kPower);
        KAVTest::SimServer::record(p, "versionIndicator", 2)["versionText"] = "0.0";
        KAVTest::SimServer::record(p, "versionIndicator", 2)["format"] = 0;
    });
    Logger log;
    std::unique_ptr<PowerSupplyMRA> a(powerSupplyMRAFactory(log));
    auto ps = all<PowerSupplyMRADataObject>(*a, log);
    ASSERT_EQ(3u, ps.size());
    std::string v;
    ps[0].getPowerSupplyPartNumber(v);
    EXPECT_EQ("FRU-PART-1", v) << "the FRU replaces the SMBIOS part number";
    ps[1].getPowerSupplyPartNumber(v);
    EXPECT_EQ("QN-PS800-0100", v) << "an empty FRU field keeps it";
    int g;
    ps[0].getPowerSupplyRedundancyGroupId(g);
    EXPECT_EQ(0, g);
    ps[1].getPowerSupplyRedundancyGroupId(g);
    EXPECT_EQ(0, g);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, ps[2].getPowerSupplyRedundancyGroupId(g));
    powerSupplyTypeEnum t;
    ps[2].getPowerSupplyType(t);
    EXPECT_EQ(SoftwareDefined, t);
    powerSupplyStatusEnum st;
    ps[2].getPowerSupplyStatus(st);
    EXPECT_EQ(NotPresent, st) << "no reading and no FRU";

    std::unique_ptr<PowerSupplySubsystemMRA> s(powerSupplySubsystemMRAFactory(log));
    PowerSupplyMRASubsystemDataObject sub(log);
    s->getFirstData(false, &sub);
    int n;
    sub.getPowerSupplyMinRequiredToRun(n);
    EXPECT_EQ(2, n) << "the virtual supply outside a group and the group's to-run 1";
    EXPECT_EQ(MRA_STATUS_SUCCESS, sub.getPowerControllerPICFirmwareVersion(v));
    EXPECT_EQ("1.5", v);
}

TEST(PowerSupplyMRA, RecordsOutlivingTheLastAdapterAreNotRead)
{
    KAVTest::SimServer sim(supplies);
    Logger log;
    PowerSupplyMRADataObject o(log);
    {
        std::unique_ptr<PowerSupplyMRA> a(powerSupplyMRAFactory(log));
        ASSERT_EQ(MRA_STATUS_SUCCESS, a->getFirstData(false, &o));
    }
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    powerSupplyStatusEnum st;
    uint32_t w;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getPowerSupplyStatus(st));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getPowerSupplyTotalOutputPower(w));
    std::unique_ptr<PowerSupplyMRA> a(powerSupplyMRAFactory(log));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getPowerSupplyStatus(st)) << "a record of the earlier discovery";
}

} // namespace
