// The temperature sensor module in the stand-in object manager on the
// simulated server: what it publishes, how the sensors' states follow the
// readings from one "PerformWork" to the next, and the alerts and traps
// the changes raise.

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTest.h"
#include "TrapReceiver.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

// Path of the autostart instance that every "PerformWork" is sent to, in the fixture and in the
// tests that build their own harness.
const char* const autostart = "root/qnz:KAV_AutoStartSensor.ProviderName=\"KAVSensor\"";

// The default server's temperature records: the inlet first, six in all.
const unsigned firstTemperature = 10;
// Sensor 0 is "/sdrs/10/reading" and sensor 5 is "/sdrs/15/reading". Tests write a reading here,
// but clients see it only after the next run.
std::string reading(unsigned sensor)
{
    return "/sdrs/" + std::to_string(firstTemperature + sensor) + "/reading";
}

// Masked states of a temperature sensor.
enum { Ok = 0x00, BootFail = 0x08, Caution = 0x10, Deadly = 0x20 };

json prop(const json& inst, const std::string& name)
{
    return ModuleHarness::property(inst, name);
}

// Holds one module on one simulated server. A test sets readings, calls run() to let the worker
// pick them up, and then looks at the instances, events and traps.
class SensorProvider : public KAVTest::ModuleTest {
protected:
    explicit SensorProvider(const Sim::Profile& profile = Sim::builtInProfile("default"))
        : ModuleTest(profile, MODULE_DIR, "KAVSensor.reg", "libKAVSensorProvider.so", autostart)
    {
    }

    // Searches by DeviceID, not by position, and gives a null value when the sensor is not
    // published.
    json sensor(int n)
    {
        for (const json& s : h.instances("KAV_NumericSensor"))
            if (prop(s, "DeviceID") == "KAV_NumericSensor:" + std::to_string(n))
                return s;
        return json();
    }
    std::string sensorPath(int n)
    {
        // The closing quote in the search text keeps sensor 1 from matching a sensor 10.
        for (const json& p : h.names("KAV_NumericSensor"))
            if (p.get<std::string>().find("KAV_NumericSensor:" + std::to_string(n) + "\"") != std::string::npos)
                return p;
        return "";
    }
    json groupStatus() { return prop(h.instances("KAV_SensorCollection").at(0), "GroupOperationalStatus"); }
    void run() { EXPECT_EQ(json(0), work()); }
    // The first run only moves each sensor from no reading to its real state. Whatever it left
    // behind is then drained, so a test counts nothing but its own changes.
    void settle()
    {
        run();
        h.takeIndications();
        h.takeTraps();
    }
};

// Cuts the class name from between the first colon and the first dot of a path, and sorts the
// names so that the order of the answer does not matter. Duplicates stay in the list.
std::vector<std::string> classesOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> classes;
    for (const std::string& e : paths)
        classes.push_back(e.substr(e.find(':') + 1, e.find('.') - e.find(':') - 1));
    std::sort(classes.begin(), classes.end());
    return classes;
}

TEST_F(SensorProvider, PublishesTheSensorsTheirCollectionAndAssociations)
{
    // Six sensors bring six system and six membership associations, while the collection and its
    // hosting exist once.
    const struct {
        const char* cls;
        size_t count;
    } counts[] = {{"KAV_NumericSensor", 6},   {"KAV_SensorCollection", 1},        {"KAV_SystemSensor", 6},
                  {"KAV_HostedSensorCollection", 1}, {"KAV_MemberOfSensorCollection", 6}};
    for (const auto& c : counts)
        EXPECT_EQ(c.count, h.names(c.cls).size()) << c.cls;

    // Before the first run no reading is known; the state counts as OK.
    json inlet = sensor(0);
    // The property is left out until a run has stored a state, even though the provider already
    // read the state once when it was built.
    EXPECT_TRUE(prop(inlet, "CurrentReading").is_null());
    EXPECT_EQ(json({2}), prop(inlet, "OperationalStatus"));
    run();

    // A null threshold means that the property must be missing, not that it is zero.
    const struct {
        int n;
        const char* name;
        int type;
        json caution, fatal, current;
        const char* place;
    } sensors[] = {
        {0, "01-Inlet Ambient", 10, 42, 50, 22, "External Air"},
        {1, "02-CPU 1", 5, 90, 100, 40, "CPU"},
        {4, "05-PS 1 Inlet", 9, 70, 80, 30, "Power Supply"}, // read in Fahrenheit
        {5, "06-Chipset", 11, json(), json(), 48, "Chassis"}, // no thresholds
    };
    for (const auto& s : sensors) {
        SCOPED_TRACE(s.name);
        json inst = sensor(s.n);
        ASSERT_FALSE(inst.is_null());
        EXPECT_EQ(std::string("Temperature Sensor ") + s.name, prop(inst, "ElementName"));
        EXPECT_EQ(s.type, prop(inst, "NumericSensorType"));
        EXPECT_EQ(2, prop(inst, "SensorType"));
        EXPECT_EQ(2, prop(inst, "BaseUnits"));
        EXPECT_EQ(s.caution, prop(inst, "UpperThresholdNonCritical"));
        // Both upper thresholds are expected to hold the caution value, 42 for the inlet sensor.
        EXPECT_EQ(s.caution, prop(inst, "UpperThresholdCritical"));
        EXPECT_EQ(s.fatal, prop(inst, "UpperThresholdFatal"));
        // The list of supported thresholds has to be missing together with the thresholds
        // themselves.
        EXPECT_EQ(s.caution.is_null() ? json() : json({1, 3, 5}), prop(inst, "SupportedThresholds"));
        EXPECT_EQ(s.current, prop(inst, "CurrentReading"));
        EXPECT_EQ(5, prop(inst, "HealthState"));
        EXPECT_EQ("Normal", prop(inst, "CurrentState"));
        EXPECT_EQ(json({"Normal", "Critical"}), prop(inst, "PossibleStates"));
        EXPECT_EQ(std::string("Temperature Sensor ") + s.name + " detects for " + s.place +
                      ". Temperature reported by the sensor is within normal operating range.",
                  prop(inst, "Description"));
    }

    // A reading is cut toward zero.
    h.setState(reading(0), {{"value", 41.9}, {"masked", Ok}});
    // Requests publish what the worker kept, so the new value needs a run before it shows.
    run();
    EXPECT_EQ(41, prop(sensor(0), "CurrentReading"));

    // A sensor reaches the central system and the collection; the
    // collection the system and every sensor.
    EXPECT_EQ((std::vector<std::string>{"KAV_ComputerSystem", "KAV_SensorCollection"}),
              classesOf(h.associatorNames(sensorPath(0))));
    std::string collection = h.names("KAV_SensorCollection").at(0);
    EXPECT_NE(std::string::npos, collection.find("InstanceID=\"QNZ:KAV_SensorCollection-1\"")) << collection;
    // One central system and six sensors.
    EXPECT_EQ(7u, h.associatorNames(collection).size());

    const struct {
        const char* cls;
        const char* first;
        const char* second;
    } orders[] = {{"KAV_SystemSensor", "PartComponent", "GroupComponent"},
                  {"KAV_HostedSensorCollection", "Antecedent", "Dependent"},
                  {"KAV_MemberOfSensorCollection", "Collection", "Member"}};
    // Compares by position, because the order of the two ends is part of what the association rows
    // define.
    for (const auto& o : orders) {
        SCOPED_TRACE(o.cls);
        json props = h.instances(o.cls)[0]["properties"];
        ASSERT_EQ(2u, props.size());
        EXPECT_EQ(o.first, props[0]["name"]);
        EXPECT_EQ(o.second, props[1]["name"]);
    }
    json c = h.instances("KAV_SensorCollection").at(0);
    EXPECT_EQ(json({2}), prop(c, "GroupOperationalStatus"));
    EXPECT_EQ("This is a collection of temperature sensors. Temperatures reported by the sensors are operating "
              "within normal operating range",
              prop(c, "Description"));
}

// One change of the inlet sensor and all it must lead to. The event and trap lists are empty where
// the step has to stay silent.
struct SensorStep {
    int masked;
    int error; // the read's result (0: read)
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
    int group; // the collection's status after the run
    int health; // the sensor's
};

// The inlet sensor through every state the adapter reads: the event says
// worse or better, the trap follows the new state.
TEST_F(SensorProvider, StateChangesRaiseTheirEventsAndTraps)
{
    // Subscribed before the steps begin, since changes are reported only while indications are
    // wanted.
    h.subscribe("KAV_SensorIndication");
    settle();
    // Each step starts from the state the one before it left, so steps cannot be reordered or
    // removed alone. The unreadable step keeps boot fail, for example, which is why the deadly
    // reading after it counts as worse and raises event 1.
    const SensorStep steps[] = {
        {Caution, 0, {"1"}, {6041}, 6, 20},
        {Deadly, 0, {"1"}, {6040}, 6, 20},
        {Caution, 0, {"2"}, {6041}, 6, 20}, // a recovery to caution still traps 6041
        {Ok, 0, {"2"}, {6042}, 2, 5},
        {BootFail, 0, {"1"}, {}, 2, 5},     // worse, but no trap and still OK
        {Deadly, -5, {}, {}, 2, 5},         // an unreadable sensor keeps its state
        {Deadly, 0, {"1"}, {6040}, 6, 20},
        {Ok, 0, {"2"}, {6042}, 2, 5},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const SensorStep& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        // The temperature stays at 45 throughout: the masked bits make the state, not the value.
        h.setState(reading(0), {{"value", 45.0}, {"masked", s.masked}, {"error", s.error}});
        run();
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
        // The other five sensors stay OK, so the collection's status follows the inlet alone.
        EXPECT_EQ(json({s.group}), groupStatus());
        EXPECT_EQ(s.health, prop(sensor(0), "HealthState"));
    }
}

// A change while nobody subscribed is taken over silently and never
// reported later.
TEST_F(SensorProvider, ChangesWhileIndicationsAreOffAreNotReportedLater)
{
    // Nobody has subscribed yet, so the run below sees the change to caution but sends nothing.
    settle();
    h.setState(reading(2), {{"value", 95.0}, {"masked", Caution}});
    run();
    EXPECT_EQ(json({6}), groupStatus());
    h.subscribe("KAV_SensorIndication");
    // The stored state is already caution and the reading is unchanged, so this run finds no
    // difference to report.
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(traps().empty());
}

using KAVTest::dumpTrap;

// One golden dump per trap shape: the caution trap with the degraded
// action, the OK trap without; the alert carries the same parts.
TEST_F(SensorProvider, TrapsCarryTheirBindingsAndTheAlertItsParts)
{
    h.subscribe("KAV_SensorIndication");
    // Brings the sensor to OK first, because a change from no reading at all would raise nothing.
    settle();
    h.setState(reading(0), {{"value", 44.0}, {"masked", Caution}});
    run();
    std::vector<Sim::MpTrap> t = h.takeTraps();
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(1u, t.size());
    ASSERT_EQ(1u, ind.size());
    std::string host = prop(ind[0], "sysName");
    ASSERT_FALSE(host.empty());
    // The first line holds the generic and specific trap numbers, the others a binding each: ASN.1
    // type (2 integer, 4 octet string), OID and value. Sensor 0 gives the ending ".1", and the
    // inlet's type 10 gives location 11.
    EXPECT_EQ("6 6041\n"
              "2 1.3.6.1.4.1.47011.11.2.11.1 12\n"
              "4 1.3.6.1.2.1.1.5 " + host + "\n"
              "2 1.3.6.1.4.1.47011.6.2.6.2 3\n"
              "2 1.3.6.1.4.1.47011.6.2.6.8.1.1.2.0.1 0\n"
              "2 1.3.6.1.4.1.47011.6.2.6.8.1.1.3.0.1 11\n",
              dumpTrap(t[0]));
    // The last three slots are the ones trapPlan fills: degraded action, chassis and location.
    // With all of them used, no "-1" end mark is left.
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.6041", "", "", "1.3.6.1.4.1.47011.6.2.6.2",
                    "1.3.6.1.4.1.47011.6.2.6.8.1.1.2.0.1", "1.3.6.1.4.1.47011.6.2.6.8.1.1.3.0.1"}),
              prop(ind[0], "IndicationOIDs"));
    EXPECT_EQ("1", prop(ind[0], "EventID"));
    EXPECT_EQ(5, prop(ind[0], "PerceivedSeverity"));
    // Ends in the sensor's name, because the plan turns the numbered description off.
    EXPECT_EQ("A temperature sensor has detected that the temperature has exceeded the normal operating range. "
              "Temperature Sensor 01-Inlet Ambient",
              prop(ind[0], "Description"));
    EXPECT_EQ("Temperature threshhold exceeded detected", prop(ind[0], "Summary"));
    EXPECT_EQ(json({"UpperThresholdCritical", "UpperThresholdFatal"}), prop(ind[0], "VariableNames"));
    EXPECT_NE(std::string::npos, prop(ind[0], "AlertingManagedElement").get<std::string>().find("KAV_NumericSensor:0"));
    // The same values as in the trap's bindings: degraded action, chassis and location become
    // varbind3 to varbind5.
    const struct {
        const char* name;
        int value;
    } parts[] = {{"TrapID", 6041}, {"vlrHoTrapFlags", 12}, {"varbind3", 3}, {"varbind4", 0}, {"varbind5", 11}};
    for (const auto& p : parts)
        EXPECT_EQ(p.value, prop(ind[0], p.name)) << p.name;

    h.setState(reading(0), {{"value", 30.0}, {"masked", Ok}});
    run();
    t = h.takeTraps();
    ind = h.takeIndications();
    ASSERT_EQ(1u, t.size());
    ASSERT_EQ(1u, ind.size());
    // One binding fewer than the caution trap, as an OK trap has no degraded action.
    EXPECT_EQ("6 6042\n"
              "2 1.3.6.1.4.1.47011.11.2.11.1 8\n"
              "4 1.3.6.1.2.1.1.5 " + host + "\n"
              "2 1.3.6.1.4.1.47011.6.2.6.8.1.1.2.0.1 0\n"
              "2 1.3.6.1.4.1.47011.6.2.6.8.1.1.3.0.1 11\n",
              dumpTrap(t[0]));
    // Chassis and location move up one slot, which leaves the last one to the "-1" end mark.
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.6042", "", "", "1.3.6.1.4.1.47011.6.2.6.8.1.1.2.0.1",
                    "1.3.6.1.4.1.47011.6.2.6.8.1.1.3.0.1", "-1"}),
              prop(ind[0], "IndicationOIDs"));
    EXPECT_EQ("2", prop(ind[0], "EventID"));
    // The thresholds go only with event 1, and this is a recovery.
    EXPECT_TRUE(prop(ind[0], "VariableNames").is_null());
    EXPECT_EQ(8, prop(ind[0], "vlrHoTrapFlags"));
    // The location was varbind5 in the caution alert. Here it is varbind4, since no degraded
    // action comes before it.
    EXPECT_EQ(11, prop(ind[0], "varbind4"));

    // A worse state without a trap: the variables, and "-1" alone.
    h.setState(reading(0), {{"value", 39.0}, {"masked", BootFail}});
    run();
    // Boot fail has no row in the trap table, yet it ranks above OK, so an indication with event 1
    // still goes out.
    EXPECT_TRUE(h.takeTraps().empty());
    ind = h.takeIndications();
    ASSERT_EQ(1u, ind.size());
    EXPECT_EQ(json({"-1", nullptr, nullptr, nullptr, nullptr, nullptr}), prop(ind[0], "IndicationOIDs"));
    EXPECT_EQ(json({"UpperThresholdCritical", "UpperThresholdFatal"}), prop(ind[0], "VariableNames"));
    EXPECT_TRUE(prop(ind[0], "TrapID").is_null());
}

// Sends the traps to a real snmptrapd, which checks the encoding with a decoder other than the
// simulator's own.
TEST_F(SensorProvider, SnmptrapdReceivesTheSensorTraps)
{
    KAVTest::TrapReceiver receiver;
    if (!receiver.ready())
        GTEST_SKIP() << "snmptrapd is not installed or did not start";
    h.setState("/mp/trapTarget", receiver.target());
    h.subscribe("KAV_SensorIndication");
    // Gives every sensor its first state, so the caution reading in the first step counts as a
    // change.
    run();
    // Uses sensor 1, so the instances end in ".2", and its type 5 gives location 6. Not every
    // binding is listed for each trap.
    const struct {
        int masked;
        const char* trap;
        std::vector<std::string> bindings;
    } steps[] = {
        {Caution, "TRAP .1.3.6.1.4.1.47011 6 .6041|",
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 12", ".1.3.6.1.4.1.47011.6.2.6.2 = INTEGER: 3",
          ".1.3.6.1.4.1.47011.6.2.6.8.1.1.2.0.2 = INTEGER: 0", ".1.3.6.1.4.1.47011.6.2.6.8.1.1.3.0.2 = INTEGER: 6"}},
        {Deadly, "TRAP .1.3.6.1.4.1.47011 6 .6040|",
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 12", ".1.3.6.1.4.1.47011.6.2.6.8.1.1.3.0.2 = INTEGER: 6"}},
        {Ok, "TRAP .1.3.6.1.4.1.47011 6 .6042|",
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 8", ".1.3.6.1.4.1.47011.6.2.6.8.1.1.2.0.2 = INTEGER: 0"}},
    };
    size_t n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.trap);
        h.setState(reading(1), {{"value", 70.0}, {"masked", s.masked}});
        run();
        // The receiver's lines add up over the steps, so step n waits for n lines and checks the
        // last one.
        std::vector<std::string> lines = receiver.traps(++n);
        // Stops here on a wrong count, because back() needs at least one line.
        ASSERT_EQ(n, lines.size());
        const std::string& line = lines.back();
        EXPECT_EQ(0u, line.find(s.trap)) << line;
        EXPECT_NE(std::string::npos, line.find(".1.3.6.1.2.1.1.5 = STRING: ")) << line;
        for (const std::string& b : s.bindings)
            EXPECT_NE(std::string::npos, line.find(b)) << line;
    }
}

// The root-owned marker makes every readable sensor alternate between OK
// and caution; a marker of another owner, or a link to a file of root's,
// changes nothing.
TEST_F(SensorProvider, TheTestMarkerFlipsEverySensorOnlyWhenItIsRootsOwnFile)
{
    KAV_NEED_ROOT("the marker must belong to root");
    const std::string marker = h.root()("/tmp/KAVSensor.test");
    const std::string target = h.root()("/tmp/rootfile");
    KAVTest::writeFile(target, "");
    h.subscribe("KAV_SensorIndication");
    // Leaves all sensors at OK, so the first run with a valid marker turns them to caution.
    settle();
    // The ignored markers come first and must leave the sensors at OK. Root's file then flips all
    // six to caution in the first run, six times event 1, and back in the second, six times event
    // 2.
    const struct {
        const char* what;
        int kind; // 0 root's file, 1 another owner's, 2 a link
        std::vector<std::string> first, second;
    } cases[] = {{"another owner", 1, {}, {}},
                 {"a link", 2, {}, {}},
                 {"root's file", 0, std::vector<std::string>(6, "1"), std::vector<std::string>(6, "2")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the marker of the case before, as symlink() fails when the name already exists.
        unlink(marker.c_str());
        if (c.kind == 2) {
            ASSERT_EQ(0, symlink(target.c_str(), marker.c_str()));
        } else {
            KAVTest::writeFile(marker, "");
            if (c.kind == 1) {
                ASSERT_EQ(0, chown(marker.c_str(), 65534, 65534));
            }
        }
        run();
        EXPECT_EQ(c.first, events());
        run();
        EXPECT_EQ(c.second, events());
    }
    unlink(marker.c_str());
    // Two flips ended at OK, which is also the real state, so dropping the marker changes nothing.
    run(); // back to the real state, OK
    EXPECT_EQ(std::vector<std::string>(), events());
}

// The heartbeat marker is looked at when the provider is built; with
// indications wanted, each run sends the heartbeat before any sensor event.
TEST_F(SensorProvider, HeartbeatComesBeforeTheSensorEvents)
{
    KAV_NEED_ROOT("the heartbeat marker must belong to root");
    // Has to exist before the first run, or the provider could be built without heartbeats.
    KAVTest::writeFile(h.root()("/tmp/KAV.heartbeats"), "");
    // Runs before anyone subscribes: it stores the sensors' first states, and no heartbeat goes
    // out.
    run();
    h.subscribe("KAV_SensorIndication");
    h.setState(reading(3), {{"value", 86.0}, {"masked", Caution}});
    run();
    std::vector<json> ind = h.takeIndications();
    // One heartbeat and one change of sensor 3, in the order in which the worker sends them.
    ASSERT_EQ(2u, ind.size());
    EXPECT_EQ("100", prop(ind[0], "EventID"));
    EXPECT_EQ(0u, prop(ind[0], "Summary").get<std::string>().find("Sensor Heart Beat indication Id:"));
    EXPECT_EQ("Sensor Heart Beat test indication", prop(ind[0], "Description"));
    json element = prop(ind[0], "AlertingManagedElement");
    EXPECT_TRUE(element.is_null() || element == "") << element;
    // The heartbeat passes an illegal state, which matches no trap row, so the list holds the end
    // mark alone.
    EXPECT_EQ(json({"-1", nullptr, nullptr, nullptr, nullptr, nullptr}), prop(ind[0], "IndicationOIDs"));
    EXPECT_EQ("1", prop(ind[1], "EventID"));
    unlink(h.root()("/tmp/KAV.heartbeats").c_str());
}

TEST_F(SensorProvider, PerformWorkDeliversZeroAndOtherMethodsAreNotFound)
{
    run();
    json other = h.call({{"op", "invoke"}, {"path", autostart}, {"method", "Reset"}, {"args", json::array()}}, false);
    EXPECT_FALSE(other["ok"].get<bool>());
    // 17 is CMPI's code for a method that was not found.
    EXPECT_EQ(17, other["code"]) << other.dump();
}

// A sensor that cannot be read while the module is built is never
// published, and the numbers of the others keep its place.
TEST(SensorLoad, UnreadableSensorsLeaveAGapInTheNumbers)
{
    ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVSensor.reg", "libKAVSensorProvider.so");
    // Set after the harness exists but before the first request, because the provider, which reads
    // the sensors as it is built, is made on demand.
    Sim::Mp::instance().failSensorReads(firstTemperature + 1, 1, -5);
    std::vector<std::string> ids;
    for (const json& s : h.instances("KAV_NumericSensor"))
        ids.push_back(prop(s, "DeviceID"));
    // Sensor 1 is missing and the later sensors do not move up, so a DeviceID still points to the
    // same adapter position.
    EXPECT_EQ((std::vector<std::string>{"KAV_NumericSensor:0", "KAV_NumericSensor:2", "KAV_NumericSensor:3",
                                        "KAV_NumericSensor:4", "KAV_NumericSensor:5"}),
              ids);
    // A sensor that is not published gets no associations either, so both counts drop to five.
    EXPECT_EQ(5u, h.names("KAV_SystemSensor").size());
    EXPECT_EQ(5u, h.names("KAV_MemberOfSensorCollection").size());
}

// Without temperature records: the collection and its hosting only, OK.
TEST(SensorLoad, NoSensorsLeaveTheCollectionOk)
{
    Sim::Profile profile = Sim::builtInProfile("default");
    json kept = json::array();
    // Drops the type 1 records, which are the temperature sensors. A record without a type counts
    // as 0 and is kept.
    for (const json& sdr : profile.doc["sdrs"])
        if (sdr.value("sensorType", 0) != 1)
            kept.push_back(sdr);
    profile.doc["sdrs"] = kept;
    ModuleHarness h(profile, MODULE_DIR, "KAVSensor.reg", "libKAVSensorProvider.so");
    EXPECT_EQ(0u, h.names("KAV_NumericSensor").size());
    EXPECT_EQ(1u, h.names("KAV_HostedSensorCollection").size());
    // The worker still succeeds with no sensors to walk.
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    json c = h.instances("KAV_SensorCollection").at(0);
    // An empty list of statuses leaves the collection at the OK each run starts from.
    EXPECT_EQ(json({2}), prop(c, "GroupOperationalStatus"));
    EXPECT_EQ(json({"Temperatures reported by the sensors are operating within normal operating range"}),
              prop(c, "GroupStatusDescriptions"));
}

} // namespace
