/*
 * Drives SensorMRA against a simulated server whose sensor records are given as JSON, and checks
 * which records are listed and what their getters answer. A test builds a SimServer first, then an
 * adapter from SensorMRAFactory(), and collects the data objects through all(). The server must
 * exist before the adapter and outlive the reads, since state and temperature are read live from
 * it. Changes made through set() therefore show in objects listed earlier.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/SensorMRA/SensorMRA.h"

namespace {

// Three temperature sensors (one in Fahrenheit, one compact) and records
// that are not listed: a fan, a sensor with a unit modifier, a discrete one.
const char* kSensors = R"({"sdrs": [
  {"name": "Ambient", "entity": [39, 1], "sensorType": 1, "readingType": 1, "unitsBase": 1,
   "upperNonRec": 55, "upperCrit": 45, "upperNonCrit": 251, "reading": {"value": 24.0, "masked": 0}},
  {"name": "CPU 1", "entity": [3, 1], "sensorType": 1, "readingType": 1, "unitsBase": 2,
   "upperNonRec": 250, "upperCrit": 212, "upperNonCrit": 176, "reading": {"value": 98.6, "masked": 8}},
  {"name": "Fan 1", "entity": [29, 1], "sensorType": 4, "readingType": 1, "unitsBase": 18},
  {"kind": "compact", "name": "PSU 1 Temp", "entity": [19, 1], "sensorType": 1, "readingType": 1, "unitsBase": 1,
   "unitsFlags": 192, "reading": {"masked": 56}},
  {"name": "Modified", "entity": [7, 1], "sensorType": 1, "readingType": 1, "unitsBase": 1, "unitsMod": 1},
  {"name": "Discrete", "entity": [7, 1], "sensorType": 1, "readingType": 111, "unitsBase": 1}
]})";

// Walks the list to its end and takes ownership of each object handed out. The walk stops at the
// first status other than success, so a failure looks like a short list; callers assert the size
// for that reason.
std::vector<std::unique_ptr<SensorMRADataObject>> all(SensorMRA& a)
{
    std::vector<std::unique_ptr<SensorMRADataObject>> out;
    SensorMRADataObject* o = nullptr;
    for (MRAStatusEnum rc = a.getFirstData(&o); rc == MRA_STATUS_SUCCESS; rc = a.getNextData(&o))
        out.emplace_back(o);
    return out;
}

TEST(SensorMRA, ListsTemperatureSensorsWithConvertedThresholds)
{
    KAVTest::SimServer sim(kSensors);
    Logger log;
    std::unique_ptr<SensorMRA> a(SensorMRAFactory(log));
    auto s = all(*a);
    ASSERT_EQ(3u, s.size());
    std::string name, text;
    sensorTypeEnum type;
    float t = -1;

    s[0]->getSensorName(name);
    EXPECT_EQ("Ambient", name);
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[0]->getSensorType(type, text));
    EXPECT_EQ(Sensor_ExternalAir, type);
    EXPECT_EQ("External Air", text);
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[0]->getSensorDeadlyThreshold(t));
    EXPECT_FLOAT_EQ(55, t);
    // The boot-fail getter succeeds with 0 for a rejected value, whereas the deadly getter answers
    // MRA_STATUS_DATA_NOT_AVAILABLE, as the range test below shows.
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[0]->getSensorBootFailThreshold(t));
    EXPECT_FLOAT_EQ(0, t) << "251 degrees is outside the sane range";

    // Fahrenheit: 212 F is 100 C, 250 F passes the sanity rule as 121 C.
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[1]->getSensorCautionThreshold(t));
    EXPECT_FLOAT_EQ(100, t);
    // (98.6 - 32) * 5 / 9 = 37; the tolerance absorbs rounding in the raw reading and the
    // conversion.
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[1]->getSensorTemperature(t));
    EXPECT_NEAR(37, t, 0.01);
    sensorStateEnum st;
    // The state follows the bits of "masked", and the highest one set wins: 8 (0x08) is boot fail,
    // 24 (0x18) caution and 56 (0x38) deadly.
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[1]->getSensorState(st, text));
    EXPECT_EQ(Sensor_TemperatureBootFail, st);
    EXPECT_EQ("Boot Fail", text);
    s[1]->getSensorType(type, text);
    EXPECT_EQ("CPU", text);

    // Compact: no thresholds; analog format 11b: no temperature, but a state.
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[2]->thresholdsSupported());
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[2]->getSensorCautionThreshold(t));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[2]->getSensorDeadlyThreshold(t));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[2]->getSensorTemperature(t));
    // unitsFlags 192 is 0xC0, whose top two bits are the 11b format. That rules out a numeric
    // reading only; the state comes from "masked".
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[2]->getSensorState(st));
    EXPECT_EQ(Sensor_TemperatureDeadly, st);
    s[2]->getSensorType(type, text);
    EXPECT_EQ("Power Supply", text);

    SensorMRADataObject* o = nullptr;
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getNextData(&o));
    EXPECT_EQ(nullptr, o);
    // getFirstData() starts over after the end was reached and hands out another object, which
    // needs an owner of its own.
    EXPECT_EQ(MRA_STATUS_SUCCESS, a->getFirstData(&o));
    std::unique_ptr<SensorMRADataObject> again(o);
    again->getSensorName(name);
    EXPECT_EQ("Ambient", name);
}

// Thresholds from -80 to 250 degrees pass as they are; one degree beyond
// either end becomes 0, which the getter answers as no threshold.
TEST(SensorMRA, ThresholdSanityRangeKeepsBothEnds)
{
    // With offset -100, raw 20 gives -80 and is kept, while raw 19 gives -81 and is rejected.
    const struct {
        int offset; // B: the reading is raw + B degrees
        int raw;
        float want; // 0: none
    } cases[] = {{0, 250, 250}, {0, 251, 0}, {-100, 20, -80}, {-100, 19, 0}, {-100, 21, -79}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw + c.offset);
        std::string doc = R"({"sdrs": [{"name": "Ambient", "entity": [39, 1], "sensorType": 1, "readingType": 1,
            "unitsBase": 1, "B": )" + std::to_string(c.offset) + R"(, "upperNonRec": )" + std::to_string(c.raw) +
                          R"(, "upperCrit": 120, "upperNonCrit": 110, "reading": {"value": 24.0}}]})";
        KAVTest::SimServer sim(doc.c_str());
        Logger log;
        std::unique_ptr<SensorMRA> a(SensorMRAFactory(log));
        auto s = all(*a);
        ASSERT_EQ(1u, s.size());
        // An odd start value shows that a refused threshold leaves the caller's variable as it
        // was.
        float t = 12345;
        EXPECT_EQ(c.want != 0 ? MRA_STATUS_SUCCESS : MRA_STATUS_DATA_NOT_AVAILABLE, s[0]->getSensorDeadlyThreshold(t));
        EXPECT_FLOAT_EQ(c.want != 0 ? c.want : 12345, t);
    }
}

TEST(SensorMRA, LiveReadsFollowTheServerAndStopWithTheAdapter)
{
    KAVTest::SimServer sim(kSensors);
    Logger log;
    std::unique_ptr<SensorMRA> a(SensorMRAFactory(log));
    auto s = all(*a);
    ASSERT_EQ(3u, s.size());
    sensorStateEnum st;
    std::string text = "untouched";
    float t;
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[0]->getSensorState(st, text));
    EXPECT_EQ("OK", text);

    // No new listing is made: the object from the earlier walk has to fetch the new reading
    // itself.
    sim.set("/sdrs/0/reading", {{"value", 47.5}, {"masked", 0x18}});
    EXPECT_EQ(MRA_STATUS_SUCCESS, s[0]->getSensorTemperature(t));
    EXPECT_FLOAT_EQ(47.5, t);
    s[0]->getSensorState(st, text);
    EXPECT_EQ(Sensor_TemperatureCaution, st);

    sim.set("/sdrs/0/reading/error", -5);
    text = "untouched";
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[0]->getSensorState(st, text));
    EXPECT_EQ("untouched", text);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[0]->getSensorTemperature(t));
    EXPECT_FLOAT_EQ(47.5, t) << "a failed read keeps the last value";

    // The error is cleared first, so that the failures below can come only from the adapter being
    // gone.
    sim.set("/sdrs/0/reading/error", 0);
    a.reset();
    // The data objects in s are still alive here, so they must not keep a handle open.
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[0]->getSensorState(st));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, s[0]->getSensorTemperature(t));
}

TEST(SensorMRA, TypeByEntityAndNoManagementProcessor)
{
    KAVTest::SimServer sim(R"({"sdrs": [
      {"entity": [19, 1], "sensorType": 1, "readingType": 1, "unitsBase": 1},
      {"entity": [5, 1], "sensorType": 1, "readingType": 1, "unitsBase": 1},
      {"entity": [28, 1], "sensorType": 1, "readingType": 1, "unitsBase": 1}]})");
    Logger log;
    {
        std::unique_ptr<SensorMRA> a(SensorMRAFactory(log));
        auto s = all(*a);
        ASSERT_EQ(3u, s.size());
        sensorTypeEnum type;
        std::string text;
        // In record order: entity 19 is a power supply, 5 a chassis and 28 a device bay.
        const sensorTypeEnum want[] = {Sensor_PowerSupply, Sensor_Chassis, Sensor_DeviceBay};
        for (int i = 0; i < 3; ++i) {
            s[i]->getSensorType(type, text);
            EXPECT_EQ(want[i], type);
        }
    }
    sim.set("/mp/present", false);
    // The factory still gives a usable adapter without a management processor; its list is just
    // empty.
    std::unique_ptr<SensorMRA> a(SensorMRAFactory(log));
    SensorMRADataObject* o = nullptr;
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getFirstData(&o));
}

} // namespace
