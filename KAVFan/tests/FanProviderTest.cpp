// The fan module in the stand-in object manager on the simulated server:
// what it publishes, how fans and the cooling redundancy set change with
// the sensor readings from one "PerformWork" to the next, and the alerts
// and traps those changes raise.

#include <algorithm>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTest.h"
#include "TrapReceiver.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartFan.ProviderName=\"KAVFan\"";

// The sensor records of the default server: fans 1-6, then the group.
std::string fanReading(int fan)
{
    return "/sdrs/" + std::to_string(fan + 2) + "/reading";
}
const char* const redundancyReading = "/sdrs/9/reading";

// Masked states of a fan's availability sensor.
enum { Ok = 0x01, Failed = 0x10, Degraded = 0x40, Absent = 0x100 };

class FanProvider : public KAVTest::ModuleTest {
protected:
    FanProvider()
        : ModuleTest(Sim::builtInProfile("default"), MODULE_DIR, "KAVFan.reg", "libKAVFanProvider.so", autostart)
    {
    }

    json fan(int n)
    {
        for (const json& f : h.instances("KAV_Fan"))
            if (ModuleHarness::property(f, "DeviceID") == "QNZ:KAV_Fan:" + std::to_string(n))
                return f;
        return json();
    }
    std::string fanPath(int n)
    {
        for (const json& p : h.names("KAV_Fan"))
            if (p.get<std::string>().find("QNZ:KAV_Fan:" + std::to_string(n) + "\"") != std::string::npos)
                return p;
        return "";
    }
    void run() { EXPECT_EQ(json(0), work()); }
};

TEST_F(FanProvider, PublishesTheCoolingSubsystemWithItsAssociations)
{
    EXPECT_EQ(6u, h.instances("KAV_Fan").size());
    for (const char* cls : {"KAV_FanModule", "KAV_FanSpeedSensor", "KAV_FanLocation", "KAV_FanSlot"})
        EXPECT_EQ(6u, h.names(cls).size()) << cls;
    EXPECT_EQ(1u, h.names("KAV_FanRedundancySet").size());
    ASSERT_EQ(1u, h.names("KAV_FanCollection").size());

    json f = fan(1);
    ASSERT_FALSE(f.is_null());
    EXPECT_EQ(11, ModuleHarness::property(f, "FanType"));
    EXPECT_EQ(json({2}), ModuleHarness::property(f, "OperationalStatus"));
    EXPECT_EQ(1, ModuleHarness::property(f, "CurrentSpeedUnits"));

    // A fan reaches its module, its sensor, the central system, its set and
    // the collection; the module its slot, location and the chassis.
    std::vector<std::string> ends = h.associatorNames(fanPath(1));
    std::vector<std::string> classes;
    for (const std::string& e : ends)
        classes.push_back(e.substr(e.find(':') + 1, e.find('.') - e.find(':') - 1));
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ((std::vector<std::string>{"KAV_ComputerSystem", "KAV_FanCollection", "KAV_FanModule",
                                        "KAV_FanRedundancySet", "KAV_FanSpeedSensor"}),
              classes);

    // References come in the class's order: "Dependent" before "Antecedent"
    // in KAV_RealizesFan, the sensor first in KAV_AssociatedFanSensor.
    const struct {
        const char* cls;
        const char* first;
        const char* second;
        const char* firstClass;
    } orders[] = {{"KAV_RealizesFan", "Dependent", "Antecedent", "KAV_Fan."},
                  {"KAV_AssociatedFanSensor", "Antecedent", "Dependent", "KAV_FanSpeedSensor."},
                  {"KAV_SystemPhysicalFan", "GroupComponent", "PartComponent", "KAV_ComputerSystemChassis."},
                  {"KAV_FanElementLocation", "PhysicalLocation", "Element", "KAV_FanLocation."}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.cls);
        json props = h.instances(o.cls)[0]["properties"];
        ASSERT_EQ(2u, props.size());
        EXPECT_EQ(o.first, props[0]["name"]);
        EXPECT_EQ(o.second, props[1]["name"]);
        EXPECT_NE(std::string::npos, props[0]["value"].get<std::string>().find(o.firstClass));
    }
}

struct FanStep {
    int masked;   // the fan's next reading
    int error;    // the read's result (0: read)
    bool visible; // the fan after the run
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
};

// Fan 1 belongs to the cooling redundancy group: its failure traps 6036,
// its repair has no trap.
// The host's name is part of every path: a renamed host is named by the
// next request's paths, and a fan is got by the path that names it.
TEST_F(FanProvider, PathsNameTheHostAsItIsNow)
{
    for (const std::string host : {"fan-host-a", "fan-host-b", "fan-host-a"}) {
        SCOPED_TRACE(host);
        h.setState("/server/hostname", host);
        const std::string path = fanPath(1);
        EXPECT_NE(std::string::npos, path.find("SystemName=\"" + host + "\"")) << path;
        EXPECT_EQ(host, ModuleHarness::property(fan(1), "SystemName"));
        json got = h.call({{"op", "get"}, {"path", path}})["instances"];
        ASSERT_EQ(1u, got.size());
        EXPECT_EQ(host, ModuleHarness::property(got[0], "SystemName"));
        for (const std::string& end : h.associatorNames(path)) {
            if (end.find("KAV_FanSpeedSensor") != std::string::npos) {
                EXPECT_NE(std::string::npos, end.find("SystemName=\"" + host + "\"")) << end;
            }
        }
    }
}

TEST_F(FanProvider, FanTransitionsRaiseTheirEventsAndTraps)
{
    h.subscribe("KAV_FanIndication");
    run();
    events();
    traps();
    const FanStep steps[] = {
        {Failed, 0, true, {"3"}, {6036}},
        {Absent, 0, false, {"1"}, {6039}},
        {Ok, 0, true, {"2"}, {6038}},       // put back: inserted, not repaired
        {Degraded, 0, true, {"9"}, {}},
        {Ok, 0, true, {"4"}, {}},           // repaired, no trap in a set
        {Ok, -11, false, {"1"}, {6039}},    // an absent sensor is a removed fan
        {Ok, -5, false, {}, {}},            // a failed read keeps it hidden
        {Failed, 0, true, {"2", "3"}, {6038, 6036}},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const FanStep& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        h.setState(fanReading(1), {{"value", 30.0}, {"masked", s.masked}, {"error", s.error}});
        run();
        EXPECT_EQ(s.visible, !fan(1).is_null());
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
    }
}

// The last subscription going disables the module's indications: a fan
// that fails afterwards raises neither its alert nor its trap.
TEST_F(FanProvider, NoAlertsOrTrapsOnceTheLastSubscriptionHasGone)
{
    h.subscribe("KAV_FanIndication");
    run();
    events();
    traps();
    h.setState(fanReading(3), {{"value", 30.0}, {"masked", Failed}});
    run();
    EXPECT_EQ(std::vector<std::string>{"3"}, events());
    EXPECT_EQ(std::vector<uint32_t>{6036}, traps());
    h.unsubscribeAll();
    h.setState(fanReading(4), {{"value", 30.0}, {"masked", Failed}});
    run();
    EXPECT_EQ(std::vector<std::string>{}, events());
    EXPECT_EQ(std::vector<uint32_t>{}, traps());
}

// The heartbeat marker is looked at once, when the provider is built; a
// heartbeat goes out on every run while indications are wanted.
TEST_F(FanProvider, HeartbeatFollowsTheMarkerFoundWhenBuilt)
{
    KAV_NEED_ROOT("the heartbeat marker must belong to root");
    KAVTest::writeFile(h.root()("/tmp/KAV.heartbeats"), "");
    run(); // builds the provider; indications are not wanted yet
    h.subscribe("KAV_FanIndication");
    EXPECT_TRUE(h.takeIndications().empty());
    for (int i = 0; i < 2; ++i) {
        run();
        std::vector<json> ind = h.takeIndications();
        ASSERT_EQ(1u, ind.size());
        EXPECT_EQ("100", ModuleHarness::property(ind[0], "EventID"));
        std::string summary = ModuleHarness::property(ind[0], "Summary");
        EXPECT_EQ(0u, summary.find("Fan Heart Beat indication Id:")) << summary;
        json element = ModuleHarness::property(ind[0], "AlertingManagedElement");
        EXPECT_TRUE(element.is_null() || element == "") << element;
        EXPECT_EQ(json({"-1", nullptr, nullptr, nullptr, nullptr}), ModuleHarness::property(ind[0], "IndicationOIDs"));
        unlink(h.root()("/tmp/KAV.heartbeats").c_str());
    }
}

// Reads that fail for one poll: another code changes nothing, an absent
// sensor (-11) is a removed fan, which the next good read puts back.
TEST_F(FanProvider, ReadFaultsOfOnePoll)
{
    h.subscribe("KAV_FanIndication");
    run();
    events();
    const unsigned fan4 = 6; // its sensor record
    const struct {
        int code;
        std::vector<std::string> faulted, after;
        bool visible;
    } cases[] = {{-5, {}, {}, true}, {-11, {"1"}, {"2"}, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        Sim::Mp::instance().failSensorReads(fan4, 100, k.code);
        run();
        Sim::Mp::instance().failSensorReads(fan4, 0, 0);
        EXPECT_EQ(k.faulted, events());
        EXPECT_EQ(k.visible, !fan(4).is_null());
        run();
        EXPECT_EQ(k.after, events());
        EXPECT_EQ(json({2}), ModuleHarness::property(fan(4), "OperationalStatus"));
    }
}

TEST_F(FanProvider, AHiddenFanHidesItsAssociationsButNotItsSlot)
{
    std::string path = fanPath(2);
    h.setState(fanReading(2), {{"value", 30.0}, {"masked", Absent}});
    run();
    EXPECT_EQ(5u, h.names("KAV_Fan").size());
    EXPECT_EQ(5u, h.names("KAV_FanModule").size());
    EXPECT_EQ(5u, h.names("KAV_FanSpeedSensor").size());
    EXPECT_EQ(6u, h.names("KAV_FanSlot").size());
    for (const char* cls : {"KAV_RealizesFan", "KAV_SystemFan", "KAV_MemberOfFanRedundancy",
                            "KAV_MemberOfFanCollection", "KAV_AssociatedFanSensor", "KAV_SystemFanSensor"})
        EXPECT_EQ(5u, h.names(cls).size()) << cls;
    EXPECT_EQ(6u, h.names("KAV_SystemFanSlot").size());
    json answer = h.call({{"op", "get"}, {"path", path}}, false);
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(6, answer["code"]) << answer.dump();

    // Put back, everything is seen again, the sensor with its associations.
    h.setState(fanReading(2), {{"value", 30.0}, {"masked", Ok}});
    run();
    EXPECT_EQ(6u, h.names("KAV_FanSpeedSensor").size());
    EXPECT_EQ(6u, h.names("KAV_AssociatedFanSensor").size());
    EXPECT_EQ(6u, h.names("KAV_SystemFanSensor").size());
}

struct RedundancyStep {
    int masked;
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
    int redundancyStatus;
    int collection; // GroupOperationalStatus
};

TEST_F(FanProvider, RedundancyChangesRaiseTheirEventsAndRollUp)
{
    h.subscribe("KAV_FanIndication");
    run();
    events();
    traps();
    const RedundancyStep steps[] = {
        {0x04, {"5"}, {}, 3, 3},         // reduced
        {0x01, {}, {}, 2, 2},            // back to fully redundant: no event
        {0x02, {"6"}, {6037}, 4, 3},     // lost
        {0x04, {"8", "5"}, {}, 3, 3},    // restored and reduced at once
        {0x20, {"10"}, {6037}, 5, 6},    // the set failed
        {0x01, {"8"}, {}, 2, 2},         // restored
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const RedundancyStep& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        h.setState(redundancyReading, {{"masked", s.masked}});
        run();
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
        EXPECT_EQ(s.redundancyStatus, ModuleHarness::property(h.instances("KAV_FanRedundancySet")[0], "RedundancyStatus"));
        EXPECT_EQ(json({s.collection}),
                  ModuleHarness::property(h.instances("KAV_FanCollection")[0], "GroupOperationalStatus"));
    }
}

// With fan 6 outside the cooling group, its failure puts the collection in
// error; the set losing (or reducing) its redundancy meanwhile never lowers
// that to degraded.
TEST(FanCollection, ASetThatLostRedundancyNeverLowersAnError)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["sdrs"][8]["extension"]["redundancy"] = 0;
    ModuleHarness h(p, MODULE_DIR, "KAVFan.reg", "libKAVFanProvider.so");
    const struct {
        int fan6, set; // masked readings
        int collection; // GroupOperationalStatus
    } steps[] = {
        {Ok, 0x01, 2},     {Failed, 0x01, 6}, {Failed, 0x02, 6}, // lost
        {Failed, 0x04, 6}, {Failed, 0x02, 6}, {Ok, 0x02, 3},     // reduced, lost, fan 6 repaired
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        h.setState(fanReading(6), {{"value", 30.0}, {"masked", steps[i].fan6}});
        h.setState(redundancyReading, {{"masked", steps[i].set}});
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        EXPECT_EQ(json({steps[i].collection}),
                  ModuleHarness::property(h.instances("KAV_FanCollection")[0], "GroupOperationalStatus"));
    }
}

// What the cooling set and collection publish: the set's names and sizes,
// and the collection's status with its texts as the set degrades, fails
// and recovers.
TEST_F(FanProvider, TheSetAndTheCollectionShowTheirTexts)
{
    KAVTest::checkRedundancyTexts(
        h, [&] { run(); }, redundancyReading,
        {"KAV_FanRedundancySet", "Cooling Redundancy Set ",
         " is a collection of fault tolerant fans that provide redundant cooling.", 5, 6, // of the six fans
         "KAV_FanCollection", "Cooling Collection",
         "This is a collection of all devices including fans that provide cooling. ",
         {"Fans are operating properly", "Fans are degraded", "Fans have failed"}});
}

// The fan traps as a real trap receiver gets them from the simulated
// management processor: enterprise, specific number and bindings.
TEST_F(FanProvider, SnmptrapdReceivesTheFanTraps)
{
    KAVTest::TrapReceiver receiver;
    if (!receiver.ready())
        GTEST_SKIP() << "snmptrapd is not installed or did not start";
    h.setState("/mp/trapTarget", receiver.target());
    h.subscribe("KAV_FanIndication");
    run();
    const struct {
        const char* pointer;
        json reading;
        const char* trap; // the line's start, then each binding
        std::vector<std::string> bindings;
    } steps[] = {
        {"/sdrs/4/reading", {{"value", 0.0}, {"masked", Failed}}, "TRAP .1.3.6.1.4.1.47011 6 .6036|",
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 16", ".1.3.6.1.4.1.47011.6.2.6.7.1.1.0.2 = INTEGER: 0",
          ".1.3.6.1.4.1.47011.6.2.6.7.1.2.0.2 = INTEGER: 2"}},
        {"/sdrs/4/reading", {{"value", 0.0}, {"masked", Absent}}, "TRAP .1.3.6.1.4.1.47011 6 .6039|",
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 12", ".1.3.6.1.4.1.47011.6.2.6.7.1.2.0.2 = INTEGER: 2"}},
        {"/sdrs/4/reading", {{"value", 30.0}, {"masked", Ok}}, "TRAP .1.3.6.1.4.1.47011 6 .6038|",
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 8"}},
        {redundancyReading, {{"masked", 0x02}}, "TRAP .1.3.6.1.4.1.47011 6 .6037|",
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 12", ".1.3.6.1.4.1.47011.6.2.6.7.1.1.0.1 = INTEGER: 0"}},
        {redundancyReading, {{"masked", 0x20}}, "TRAP .1.3.6.1.4.1.47011 6 .6037|", {}},
    };
    size_t n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.trap);
        h.setState(s.pointer, s.reading);
        run();
        std::vector<std::string> lines = receiver.traps(++n);
        ASSERT_EQ(n, lines.size());
        const std::string& line = lines.back();
        EXPECT_EQ(0u, line.find(s.trap)) << line;
        EXPECT_NE(std::string::npos, line.find(".1.3.6.1.2.1.1.5 = STRING: ")) << line;
        for (const std::string& b : s.bindings)
            EXPECT_NE(std::string::npos, line.find(b)) << line;
    }
}

// One golden dump of a trap with its bindings and the alert's trap parts.
TEST_F(FanProvider, FailedFanTrapCarriesItsBindings)
{
    h.subscribe("KAV_FanIndication");
    run();
    h.takeIndications();
    h.takeTraps();
    h.setState(fanReading(3), {{"value", 30.0}, {"masked", Failed}});
    run();
    std::vector<Sim::MpTrap> t = h.takeTraps();
    ASSERT_EQ(1u, t.size());
    std::string dump = KAVTest::dumpTrap(t[0]);
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(1u, ind.size());
    std::string host = ModuleHarness::property(ind[0], "sysName");
    EXPECT_FALSE(host.empty());
    EXPECT_EQ("6 6036\n"
              "2 1.3.6.1.4.1.47011.11.2.11.1 16\n"
              "4 1.3.6.1.2.1.1.5 " + host + "\n"
              "2 1.3.6.1.4.1.47011.6.2.6.7.1.1.0.3 0\n"
              "2 1.3.6.1.4.1.47011.6.2.6.7.1.2.0.3 3\n",
              dump);
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.6036", "", "", "1.3.6.1.4.1.47011.6.2.6.7.1.1.0.3",
                    "1.3.6.1.4.1.47011.6.2.6.7.1.2.0.3"}),
              ModuleHarness::property(ind[0], "IndicationOIDs"));
    EXPECT_EQ("A fan has failed. Fan 3", ModuleHarness::property(ind[0], "Description"));
    EXPECT_EQ(6036, ModuleHarness::property(ind[0], "TrapID"));
    EXPECT_EQ(3, ModuleHarness::property(ind[0], "vlrHeFltTolFanIndex"));
}

// The adapter's fan ids are used until the first fan without one; then
// numbers go on from the largest given, so that none repeats.
TEST(FanNumbering, IdsUntilTheFirstFanWithoutOneThenNumbersAfterTheLargest)
{
    const struct {
        std::vector<int> ids; // 0: the fan has no id
        std::vector<int> numbers;
    } cases[] = {
        {{3, 5, 0, 4, 1, 2}, {3, 5, 6, 7, 8, 9}},
        {{0, 5, 3, 1, 2, 4}, {1, 2, 3, 4, 5, 6}},
        {{2, 1, 0, 6, 3, 4}, {2, 1, 3, 4, 5, 6}},
    };
    for (const auto& k : cases) {
        Sim::Profile profile = Sim::builtInProfile("default");
        for (int fan = 1; fan <= 6; ++fan) {
            json& sdr = profile.doc["sdrs"][fan + 2];
            std::string f = sdr["extension"]["feature"];
            char byte[3];
            snprintf(byte, sizeof byte, "%02X", k.ids[fan - 1] << 2);
            sdr["extension"]["feature"] = f.replace(18, 2, byte);
        }
        ModuleHarness h(profile, MODULE_DIR, "KAVFan.reg", "libKAVFanProvider.so");
        std::vector<int> numbers;
        for (const json& f : h.instances("KAV_Fan")) {
            std::string id = ModuleHarness::property(f, "DeviceID");
            numbers.push_back(std::stoi(id.substr(id.rfind(':') + 1)));
        }
        EXPECT_EQ(k.numbers, numbers);
    }
}

TEST_F(FanProvider, PerformWorkDeliversZeroAndOtherMethodsOne)
{
    json other = h.call({{"op", "invoke"}, {"path", autostart}, {"method", "Reset"}, {"args", json::array()}}, false);
    // Anybody's "PerformWork" but the executive's is refused.
    json refused = h.call({{"op", "invoke"}, {"path", autostart}, {"method", "PerformWork"}, {"args", json::array()}},
                          false);
    EXPECT_FALSE(refused["ok"].get<bool>());
    EXPECT_EQ(2, refused["code"]);
    EXPECT_EQ(1, other["return"]["value"]) << other.dump();
}

} // namespace
