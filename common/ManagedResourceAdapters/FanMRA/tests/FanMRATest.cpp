/*
 * Runs the fan adapters against a simulated management processor loaded from the JSON below. The
 * tests cover discovery and grouping, the decoding of live states, rounding, records that outlive
 * their handle, and a system without a processor. Changes made through sim.set() to a reading show
 * up at the next getter call, while changes to a sensor's name or type need a new discovery. That
 * happens only after the last adapter is gone, so the tests must release their adapters first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/FanMRA/FanMRA.h"

namespace {

// Fan 1: availability sensor (with extension, id 1, group bits clear) plus a
// threshold RPM sensor of the same instance. Fan 2 and 3: threshold sensors
// without extension, in percent and RPM. A skipped fan-module sensor, and a
// cooling-device redundancy sensor whose association lists fans 2 and 3 and
// one missing entity.
const char* kFans = R"({"sdrs": [
  {"name": "Fan 1", "entity": [29, 1], "sensorType": 4, "readingType": 10, "physloc": "FF-FF-FF-FF-FF-01-FF-63",
   "extension": {"redundancy": 0, "feature": "00 04 00 00 00 00 04 00"}, "reading": {"masked": 1}},
  {"name": "Fan 1 Speed", "entity": [29, 1], "sensorType": 4, "readingType": 1, "unitsBase": 18,
   "reading": {"value": 5400.6}},
  {"name": "Fan 2", "entity": [29, 2], "sensorType": 4, "readingType": 1, "unitsFlags": 1,
   "physloc": "FF-FF-FF-FF-FF-02-FF-40", "reading": {"value": 42.5, "masked": 0}},
  {"name": "Virtual fan", "entity": [29, 3], "sensorType": 4, "readingType": 1, "unitsBase": 18,
   "physloc": "FF-FF-FF-FF-FF-03-FF-60", "reading": {"value": 3000, "masked": 8}},
  {"name": "Skipped", "entity": [29, 9], "sensorType": 4, "readingType": 10,
   "extension": {"feature": "10 00 00 00 00 00 01 00"}},
  {"name": "Cooling", "entity": [30, 129], "sensorType": 10, "readingType": 11, "reading": {"masked": 1}},
  {"kind": "association", "entity": [30, 1], "ids": [29, 29, 29], "insts": [2, 3, 7]}
]})";

// Walks the three adapters over the same records and checks what each sensor contributed. Seven
// records give three fans, one group and one subsystem.
TEST(FanMRA, DiscoversFansGroupsAndSubsystem)
{
    KAVTest::SimServer sim(kFans);
    Logger log;
    std::unique_ptr<FanMRA> fans(fanMRAFactory(log));
    std::unique_ptr<FanRedundancyMRA> groups(fanRedundancyMRAFactory(log));
    std::unique_ptr<FanSubsystemMRA> sub(fanSubsystemMRAFactory(log));
    EXPECT_EQ(1, Sim::Mp::instance().openHandles()) << "one handle for the whole library";

    std::vector<FanMRADataObject> list;
    FanMRADataObject f(log);
    // One object is refilled on each step, so the loop stores copies of it.
    for (MRAStatusEnum rc = fans->getFirstData(false, &f); rc == MRA_STATUS_SUCCESS; rc = fans->getNextData(false, &f))
        list.push_back(f);
    ASSERT_EQ(3u, list.size());
    // Instance numbers count from 1, so the third fan is number 3 at index 2.
    EXPECT_EQ(3u, list[2]._instanceID);

    int id, speed, group;
    float pct;
    bool hot;
    fanTypeEnum type;
    fanStatusEnum st;
    EXPECT_EQ(MRA_STATUS_SUCCESS, list[0].getFanID(id));
    // Byte 6 of the extension is 04, and 4 >> 2 = 1.
    EXPECT_EQ(1, id);
    EXPECT_EQ(MRA_STATUS_SUCCESS, list[0].fanHotPluggable(hot));
    // Byte 1 of the extension is 04, the hot-plug bit.
    EXPECT_TRUE(hot);
    EXPECT_EQ(MRA_STATUS_SUCCESS, list[0].getFanType(type));
    EXPECT_EQ(fanChassis, type);
    EXPECT_EQ(MRA_STATUS_SUCCESS, list[0].getFanStatus(st));
    EXPECT_EQ(fanOK, st);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, list[0].getFanSpeed(speed))
        << "status and speed come from the availability sensor";
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, list[0].getFanRedundancyGroupId(group));

    EXPECT_EQ(MRA_STATUS_SUCCESS, list[1].getFanPercentSpeed(pct));
    EXPECT_FLOAT_EQ(42.5, pct);
    // Fan 2 has no extension, so hot-plug is unknown rather than false.
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, list[1].fanHotPluggable(hot));
    list[1].getFanType(type);
    EXPECT_EQ(fanPowerSupply, type);
    EXPECT_EQ(MRA_STATUS_SUCCESS, list[1].getFanRedundancyGroupId(group));
    // Group 0 comes from the association that lists instances 2, 3 and 7; instance 7 matches no
    // fan, so two fans are claimed.
    EXPECT_EQ(0, group);

    EXPECT_EQ(MRA_STATUS_SUCCESS, list[2].getFanSpeed(speed));
    EXPECT_EQ(3000, speed);
    list[2].getFanType(type);
    // The name decides here, ahead of the location.
    EXPECT_EQ(fanSoftwareDefined, type);
    list[2].getFanStatus(st);
    // The mask of 8 lies in the failed bits 0xFB8 of a threshold sensor.
    EXPECT_EQ(fanFailed, st);
    std::string loc;
    list[2].getPhysLocStr(loc);
    EXPECT_EQ("FF-FF-FF-FF-FF-03-FF-60", loc);

    FanMRARedundancyDataObject g(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, groups->getFirstData(false, &g));
    int v;
    g.getFanMinRequiredForRedundancy(v);
    // Two members minus one gives 1.
    EXPECT_EQ(1, v);
    g.getFanMaxSupportedForRedundancy(v);
    EXPECT_EQ(2, v);
    fanRedundancyStateEnum rs;
    EXPECT_EQ(MRA_STATUS_SUCCESS, g.getFanRedundancyState(rs));
    EXPECT_EQ(fanFullyRedundant, rs);
    // The association claims all its fans as one group, and there is no second.
    EXPECT_EQ(MRA_STATUS_NO_NEXT, groups->getNextData(false, &g));

    FanMRASubsystemDataObject s(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, sub->getFirstData(false, &s));
    s.getFanMaxPossible(v);
    EXPECT_EQ(3, v);
    s.getFanMinRequiredToRun(v);
    EXPECT_EQ(2, v) << "three outside a group, two of them join one with to-run 1";
    EXPECT_EQ(MRA_STATUS_NO_NEXT, sub->getNextData(false, &s));
    // A null object is refused with a failure status and not taken as the end of the list.
    EXPECT_EQ(MRA_STATUS_FAILED, fans->getFirstData(false, nullptr));
    EXPECT_EQ(MRA_STATUS_FAILED, sub->commitSet(nullptr));
}

// Changes the simulated reading under an existing record and expects each getter call to see it.
// The record itself is fetched once.
TEST(FanMRA, LiveStatesFollowTheServer)
{
    KAVTest::SimServer sim(kFans);
    Logger log;
    std::unique_ptr<FanMRA> fans(fanMRAFactory(log));
    FanMRADataObject f(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, fans->getFirstData(false, &f));
    fanStatusEnum st;
    struct Case {
        int masked;
        // One case for each arm of the availability decoding; 0x02 is in none of the masks and so
        // gives the illegal status.
        fanStatusEnum want;
    } cases[] = {{0x100, fanNotPresent}, {0x10, fanFailed}, {0x40, fanDegraded}, {0x08, fanOK}, {0x02, fanIllegal_Status}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.masked);
        sim.set("/sdrs/0/reading/masked", c.masked);
        f.getFanStatus(st);
        EXPECT_EQ(c.want, st);
    }
    // The two errors part ways: -11 is reported as a valid "not present", -5 as data not
    // available.
    sim.set("/sdrs/0/reading/error", -11);
    EXPECT_EQ(MRA_STATUS_SUCCESS, f.getFanStatus(st));
    EXPECT_EQ(fanNotPresent, st);
    sim.set("/sdrs/0/reading/error", -5);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, f.getFanStatus(st));

    // A group sensor of severity type (discovered anew).
    fans.reset();
    // The reading type is stored by discovery, so the last adapter is released before it is
    // changed; the group adapter made below then opens a new handle and discovers again.
    sim.set("/sdrs/5/readingType", 7);
    // With type 7 the mask 4 falls in 0x24; with type 11 the same mask would be degraded.
    sim.set("/sdrs/5/reading/masked", 4);
    std::unique_ptr<FanRedundancyMRA> groups(fanRedundancyMRAFactory(log));
    FanMRARedundancyDataObject g(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, groups->getFirstData(false, &g));
    fanRedundancyStateEnum rs;
    g.getFanRedundancyState(rs);
    EXPECT_EQ(fanNonRedundant, rs);
    sim.set("/sdrs/5/reading/masked", 2);
    g.getFanRedundancyState(rs);
    EXPECT_EQ(fanDegradedRedundancyFailure, rs);
}

// A reading in revolutions per minute is rounded half up by adding one half
// and truncating toward zero (so a small negative reading gives 0).
TEST(FanMRA, SpeedInRevolutionsIsRoundedHalfUp)
{
    KAVTest::SimServer sim(kFans);
    Logger log;
    std::unique_ptr<FanMRA> fans(fanMRAFactory(log));
    FanMRADataObject f(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, fans->getFirstData(false, &f));
    ASSERT_EQ(MRA_STATUS_SUCCESS, fans->getNextData(false, &f));
    ASSERT_EQ(MRA_STATUS_SUCCESS, fans->getNextData(false, &f)); // the RPM fan
    // The cases sit on both sides of the half: 5400.4 + 0.5 = 5400.9 truncates to 5400, 2999.5 +
    // 0.5 is exactly 3000, and -1.6 + 0.5 = -1.1 truncates to -1.
    const struct {
        double reading;
        int speed;
    } cases[] = {{5400.6, 5401}, {5400.4, 5400}, {2999.5, 3000}, {0.49, 0}, {-0.6, 0}, {-1.6, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reading);
        sim.set("/sdrs/3/reading/value", c.reading);
        // A start value that no case expects, so a getter that left its argument alone would fail
        // the check.
        int speed = 12345;
        EXPECT_EQ(MRA_STATUS_SUCCESS, f.getFanSpeed(speed));
        EXPECT_EQ(c.speed, speed);
    }
}

// A record may be kept after its adapter is deleted, but it must stop reading sensors, both while
// no handle is open and after another discovery has opened one.
TEST(FanMRA, RecordsOutlivingTheLastAdapterAreNotRead)
{
    KAVTest::SimServer sim(kFans);
    Logger log;
    FanMRADataObject f(log);
    {
        std::unique_ptr<FanMRA> fans(fanMRAFactory(log));
        ASSERT_EQ(MRA_STATUS_SUCCESS, fans->getFirstData(false, &f));
    }
    // The inner scope held the only adapter, so leaving it must close the handle.
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    fanStatusEnum st;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, f.getFanStatus(st));

    // A new adapter rediscovers; the old record belongs to the old discovery
    // and is still not read (its sensor index may name another sensor now).
    sim.set("/sdrs/0/name", "Renamed");
    std::unique_ptr<FanMRA> fans(fanMRAFactory(log));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, f.getFanStatus(st));
    FanMRADataObject fresh(log);
    // A record from the new discovery works on the same sensor, which shows that the refusal above
    // comes from the record's age and not from the sensor.
    ASSERT_EQ(MRA_STATUS_SUCCESS, fans->getFirstData(false, &fresh));
    std::string name;
    fresh.getFanName(name);
    EXPECT_EQ("Renamed", name);
    EXPECT_EQ(MRA_STATUS_SUCCESS, fresh.getFanStatus(st));
}

// Without a processor the adapters can still be constructed. The fan list is empty, while the
// subsystem still yields its one record, with totals of 0 that read as not available.
TEST(FanMRA, NoManagementProcessor)
{
    KAVTest::SimServer sim(R"({"mp": {"present": false}})");
    Logger log;
    std::unique_ptr<FanMRA> fans(fanMRAFactory(log));
    std::unique_ptr<FanSubsystemMRA> sub(fanSubsystemMRAFactory(log));
    FanMRADataObject f(log);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, fans->getFirstData(false, &f));
    FanMRASubsystemDataObject s(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, sub->getFirstData(false, &s));
    int v;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s.getFanMaxPossible(v));
}

} // namespace
