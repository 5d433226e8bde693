// The power supply module in the stand-in object manager on the simulated
// server: what it publishes, how supplies and the power redundancy set
// change with the sensor readings from one "PerformWork" to the next, the
// alerts and traps those changes raise, and "Included" written by a client.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTest.h"
#include "TrapReceiver.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartPowerSupply.ProviderName=\"KAVPowerSupply\"";
const char* const storeFile = "/etc/cim/KAVPowerSupply.txt";

// The sensor records of the default server: supplies 1 and 2, the group.
std::string supplyReading(int n)
{
    return "/sdrs/" + std::to_string(n - 1) + "/reading";
}
const char* const redundancyReading = "/sdrs/2/reading";

// Masked states of a supply's status sensor (no presence from FRU data on
// this processor: a supply without bit 0 is absent).
enum { Ok = 0x01, Failed = 0x03, Predictive = 0x05, InputLost = 0x09, Absent = 0x00 };

std::string className(const std::string& path)
{
    size_t colon = path.find(':', path.find("root/qnz"));
    return path.substr(colon + 1, path.find('.', colon) - colon - 1);
}

class PowerSupplyProvider : public KAVTest::ModuleTest {
protected:
    explicit PowerSupplyProvider(const Sim::Profile& p = Sim::builtInProfile("default"))
        : ModuleTest(p, MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so", autostart)
    {
    }

    void run() { EXPECT_EQ(json(0), work()); }
    std::string path(const std::string& cls, int n)
    {
        json names = h.names(cls);
        return n <= static_cast<int>(names.size()) ? names[n - 1].get<std::string>() : "";
    }
    json supply(int n)
    {
        for (const json& s : h.instances("KAV_PowerSupply"))
            if (ModuleHarness::property(s, "DeviceID").get<std::string>().find("KAV_PowerSupply:") != std::string::npos &&
                s["path"].get<std::string>() == path("KAV_PowerSupply", n))
                return s;
        return json();
    }
    // The membership of supply n in the class (collection or redundancy).
    json membership(const std::string& cls, int n)
    {
        std::string member = path("KAV_PowerSupply", n);
        for (const json& m : h.instances(cls))
            if (ModuleHarness::property(m, "Member") == member)
                return m;
        return json();
    }
    json writeIncluded(const std::string& cls, int n, const json& value, const json& propertyList = json())
    {
        return h.call(KAVTest::includedWrite(membership(cls, n)["path"], value, propertyList), false);
    }
    int collectionStatus()
    {
        return ModuleHarness::property(h.instances("KAV_PowerCollection")[0], "GroupOperationalStatus")[0];
    }
    std::vector<uint8_t> filterBits()
    {
        std::vector<uint8_t> b;
        Sim::Mp::instance().variable("VLHVM2", b);
        return b;
    }
    // The store's lines, without their line ends.
    std::vector<std::string> storeLines()
    {
        std::vector<std::string> out;
        for (std::string l : KAVTest::splitLines(KAVTest::readFile(h.root()(storeFile)))) {
            l.erase(std::remove(l.begin(), l.end(), '\r'), l.end());
            if (!l.empty())
                out.push_back(l);
        }
        return out;
    }
};

TEST_F(PowerSupplyProvider, PublishesThePowerSubsystemWithItsAssociations)
{
    const struct {
        const char* cls;
        size_t n;
    } counts[] = {{"KAV_PowerSupply", 2},        {"KAV_PowerSupplyModule", 2},   {"KAV_PowerSupplySlot", 2},
                  {"KAV_PowerSupplyLocation", 2}, {"KAV_PowerMeter", 2},          {"KAV_PowerRedundancySet", 1},
                  {"KAV_PowerCollection", 1},     {"KAV_PowerControllerFirmware", 1},
                  {"KAV_MemberOfPowerRedundancy", 2}, {"KAV_MemberOfPowerCollection", 2},
                  {"KAV_PowerControllerElementFirmwareIdentity", 1}};
    for (const auto& c : counts)
        EXPECT_EQ(c.n, h.names(c.cls).size()) << c.cls;

    json s = get(path("KAV_PowerSupply", 1));
    EXPECT_EQ(11, ModuleHarness::property(s, "PowerSupplyType"));
    EXPECT_EQ(json({2, 2}), ModuleHarness::property(s, "OperationalStatus"));
    EXPECT_EQ(json({"Power Supply is operating properly", "No Extended Status"}),
              ModuleHarness::property(s, "StatusDescriptions"));
    EXPECT_EQ(312000, ModuleHarness::property(s, "TotalOutputPower"));
    json meter = h.instances("KAV_PowerMeter")[0];
    EXPECT_EQ(312, ModuleHarness::property(meter, "CurrentReading"));
    EXPECT_EQ(7, ModuleHarness::property(meter, "BaseUnits"));
    json fw = h.instances("KAV_PowerControllerFirmware")[0];
    EXPECT_EQ("QNZ:KAV_PowerControllerFirmware:0", ModuleHarness::property(fw, "InstanceID"));
    EXPECT_FALSE(ModuleHarness::property(fw, "VersionString").is_null());
    EXPECT_EQ(json({2}), ModuleHarness::property(h.instances("KAV_PowerCollection")[0], "GroupOperationalStatus"));

    // A supply reaches its module, meter, set, the collection and the
    // central system; a module its slot, location and the chassis.
    std::vector<std::string> classes;
    for (const std::string& e : h.associatorNames(path("KAV_PowerSupply", 1)))
        classes.push_back(className(e));
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ((std::vector<std::string>{"KAV_ComputerSystem", "KAV_PowerCollection", "KAV_PowerMeter",
                                        "KAV_PowerRedundancySet", "KAV_PowerSupplyModule"}),
              classes);
    classes.clear();
    for (const std::string& e : h.associatorNames(path("KAV_PowerSupplyModule", 1)))
        classes.push_back(className(e));
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ((std::vector<std::string>{"KAV_ComputerSystemChassis", "KAV_PowerSupply", "KAV_PowerSupplyLocation",
                                        "KAV_PowerSupplySlot"}),
              classes);

    // References come in each class's key order, whatever the order of
    // the constructor's ends.
    const struct {
        const char* cls;
        const char* first;
        const char* second;
        const char* firstClass;
    } orders[] = {{"KAV_RealizesPowerSupply", "Dependent", "Antecedent", "KAV_PowerSupply."},
                  {"KAV_AssociatedPowerMeter", "Antecedent", "Dependent", "KAV_PowerMeter."},
                  {"KAV_PowerControllerElementFirmwareIdentity", "Antecedent", "Dependent",
                   "KAV_PowerControllerFirmware."},
                  {"KAV_PowerControllerInstalledFirmwareIdentity", "System", "InstalledSoftware",
                   "KAV_ComputerSystem."},
                  {"KAV_SystemPhysicalPowerSupply", "GroupComponent", "PartComponent", "KAV_ComputerSystemChassis."},
                  {"KAV_MemberOfPowerCollection", "Member", "Collection", "KAV_PowerSupply."}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.cls);
        json props = h.instances(o.cls)[0]["properties"];
        ASSERT_GE(props.size(), 2u);
        EXPECT_EQ(o.first, props[0]["name"]);
        EXPECT_EQ(o.second, props[1]["name"]);
        EXPECT_NE(std::string::npos, props[0]["value"].get<std::string>().find(o.firstClass));
    }
    json efi = h.instances("KAV_PowerControllerElementFirmwareIdentity")[0];
    EXPECT_EQ(3, ModuleHarness::property(efi, "UpgradeCondition"));
    EXPECT_EQ(json({2, 6}), ModuleHarness::property(efi, "ElementSoftwareStatus"));
}

struct SupplyStep {
    int masked;         // the supply's next reading
    int error;          // the read's result (0: read)
    int inputRegister;  // the controller's shutdown register (0x10: input lost)
    bool visible;       // the supply after the run
    bool meterVisible;
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
    int collection;     // GroupOperationalStatus: supply 1 is in the redundancy group
};

TEST_F(PowerSupplyProvider, SupplyTransitionsRaiseTheirEventsAndTraps)
{
    h.subscribe("KAV_PowerSupplyIndication");
    run();
    events();
    traps();
    const SupplyStep steps[] = {
        {Failed, 0, 0, true, true, {"3"}, {6050}, 3},      // a grouped supply only degrades the collection
        {Ok, 0, 0, true, true, {"4"}, {6048}, 2},          // repaired
        {Failed, 0, 0x10, true, true, {"9"}, {6069}, 3},   // failed with its input lost: 9, not 3
        {Absent, 0, 0, false, false, {"1"}, {6034}, 3},    // removed after failing keeps it degraded
        {Ok, -5, 0, false, false, {}, {}, 3},              // a failed read keeps it hidden
        {InputLost, 0, 0, true, true, {"2", "9"}, {6033, 6069}, 3}, // put back without input power
        {Predictive, 0, 0, true, true, {}, {}, 2},          // predicted failure: no event
        {Ok, 0, 0, true, true, {"4"}, {6048}, 2},
        {Ok, -11, 0, false, false, {"1"}, {6034}, 2},      // an absent sensor is a removed supply
        {Ok, 0, 0, true, true, {"2"}, {6033}, 2},          // inserted, not repaired
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const SupplyStep& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        h.setState("/power/controllers/0/registers/68", s.inputRegister);
        h.setState(supplyReading(1), {{"value", 300.0}, {"masked", s.masked}, {"error", s.error}});
        run();
        EXPECT_EQ(s.visible ? 2u : 1u, h.names("KAV_PowerSupply").size());
        EXPECT_EQ(s.visible ? 2u : 1u, h.names("KAV_PowerSupplyModule").size());
        EXPECT_EQ(s.visible ? 2u : 1u, h.names("KAV_RealizesPowerSupply").size());
        EXPECT_EQ(s.meterVisible ? 2u : 1u, h.names("KAV_AssociatedPowerMeter").size());
        EXPECT_EQ(2u, h.names("KAV_SystemPowerSupplySlot").size());
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
        EXPECT_EQ(s.collection, collectionStatus());
    }
}

// The status a supply and its module show for each reading of the supply's
// sensor (the controller reporting no extended status).
TEST_F(PowerSupplyProvider, EachSupplyStatusShowsItsRowOnSupplyAndModule)
{
    const struct {
        const char* what;
        int masked;
        json operational;   // the supply's two entries; the module shows the first
        json descriptions;
        int health;
        const char* status;
    } rows[] = {
        {"predictive failure", Predictive, {3, 5},
         {"Power Supply is degraded, it is predicted to fail", "Extended Status predictive failure detected"}, 10,
         "Degraded"},
        {"failed", Failed, {6, 2}, {"Power Supply has failed", "No Extended Status"}, 20, "Error"},
        {"input lost", InputLost, {6, 32772}, {"Power Supply has failed", "Extended Status InputLoss"}, 20, "Error"},
        {"ok", Ok, {2, 2}, {"Power Supply is operating properly", "No Extended Status"}, 5, "OK"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        h.setState(supplyReading(1), {{"value", 300.0}, {"masked", r.masked}, {"error", 0}});
        run();
        json s = get(path("KAV_PowerSupply", 1));
        EXPECT_EQ(r.operational, ModuleHarness::property(s, "OperationalStatus"));
        EXPECT_EQ(r.descriptions, ModuleHarness::property(s, "StatusDescriptions"));
        EXPECT_EQ(r.health, ModuleHarness::property(s, "HealthState"));
        EXPECT_EQ(r.status, ModuleHarness::property(s, "Status"));
        json m = get(path("KAV_PowerSupplyModule", 1));
        EXPECT_EQ(json({r.operational[0]}), ModuleHarness::property(m, "OperationalStatus"));
        EXPECT_EQ(json({r.descriptions[0]}), ModuleHarness::property(m, "StatusDescriptions"));
        EXPECT_EQ(r.health, ModuleHarness::property(m, "HealthState"));
        EXPECT_EQ(r.status, ModuleHarness::property(m, "Status"));
    }
}

// A supply whose power cannot be read when the provider starts is shown
// without its meter and the meter's links; the first run that reads its
// power shows them. A failed read at a request leaves the reading out.
TEST_F(PowerSupplyProvider, AMeterIsSeenOnlyWhileItsPowerReads)
{
    const unsigned supply1 = 0; // its sensor record
    Sim::Mp::instance().failSensorReads(supply1, 1000, -5);
    EXPECT_EQ(2u, h.names("KAV_PowerSupply").size());
    EXPECT_EQ(1u, h.names("KAV_PowerMeter").size());
    EXPECT_EQ(1u, h.names("KAV_AssociatedPowerMeter").size());
    EXPECT_EQ(1u, h.names("KAV_SystemPowerMeter").size());
    EXPECT_EQ(2u, h.names("KAV_RealizesPowerSupply").size());
    Sim::Mp::instance().failSensorReads(supply1, 0, 0);
    run();
    ASSERT_EQ(2u, h.names("KAV_PowerMeter").size());
    EXPECT_EQ(2u, h.names("KAV_AssociatedPowerMeter").size());
    EXPECT_EQ(2u, h.names("KAV_SystemPowerMeter").size());

    std::string meter = path("KAV_PowerMeter", 1);
    Sim::Mp::instance().failSensorReads(supply1, 1000, -5);
    json m = get(meter);
    Sim::Mp::instance().failSensorReads(supply1, 0, 0);
    EXPECT_TRUE(ModuleHarness::property(m, "CurrentReading").is_null());
    EXPECT_TRUE(ModuleHarness::property(m, "BaseUnits").is_null());
    EXPECT_EQ("OK", ModuleHarness::property(m, "Status"));
}

struct RedundancyStep {
    int masked;
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
    int redundancyStatus;
    int collection;
};

TEST_F(PowerSupplyProvider, RedundancyChangesRaiseTheirEventsAndRollUp)
{
    h.subscribe("KAV_PowerSupplyIndication");
    run();
    events();
    traps();
    const RedundancyStep steps[] = {
        {0x04, {"5"}, {}, 3, 3},           // reduced: no trap
        {0x01, {}, {}, 2, 2},              // back to fully redundant: no event
        {0x02, {"6"}, {6032}, 4, 3},       // lost
        {0x04, {"8", "5"}, {6054}, 3, 3},  // restored and reduced at once
        {0x02, {"6"}, {6032}, 4, 3},
        {0x20, {"21"}, {}, 5, 6},          // the set failed: no trap
        {0x01, {}, {}, 2, 2},              // no restored event from a failure
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const RedundancyStep& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        h.setState(redundancyReading, {{"masked", s.masked}});
        run();
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
        EXPECT_EQ(s.redundancyStatus,
                  ModuleHarness::property(h.instances("KAV_PowerRedundancySet")[0], "RedundancyStatus"));
        EXPECT_EQ(s.collection, collectionStatus());
    }
}

// What the power set and collection publish: the set's names and sizes,
// and the collection's status with its texts as the set degrades, fails
// and recovers.
TEST_F(PowerSupplyProvider, TheSetAndTheCollectionShowTheirTexts)
{
    KAVTest::checkRedundancyTexts(
        h, [&] { run(); }, redundancyReading,
        {"KAV_PowerRedundancySet", "Power Redundancy Set ",
         " is a collection of fault tolerant power supplies that provide redundant power.", 1, 2,
         "KAV_PowerCollection", "Power Collection",
         "This is a collection of all devices including power supplies that provide power. ",
         {"Power supplies are operating properly", "Power supplies are degraded", "Power supplies have failed"}});
}

// A set that is non-redundant when the provider starts neither alerts for
// it nor degrades the collection until it has been redundant once.
TEST(PowerBootedNonRedundant, StaysQuietUntilItWasRedundantOnce)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["sdrs"][2]["reading"]["masked"] = 0x02;
    ModuleHarness h(p, MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so");
    h.subscribe("KAV_PowerSupplyIndication");
    auto step = [&](int masked) {
        h.setState(redundancyReading, {{"masked", masked}});
        h.performWork(autostart);
        std::vector<std::string> out;
        for (const json& i : h.takeIndications())
            out.push_back(ModuleHarness::property(i, "EventID"));
        int status = ModuleHarness::property(h.instances("KAV_PowerCollection")[0], "GroupOperationalStatus")[0];
        return std::make_pair(out, status);
    };
    EXPECT_EQ(std::make_pair(std::vector<std::string>{}, 2), step(0x02));
    EXPECT_EQ(std::make_pair(std::vector<std::string>{"8"}, 2), step(0x01));
    EXPECT_EQ(std::make_pair(std::vector<std::string>{"6"}, 3), step(0x02));
}

// One golden dump of a trap with all its bindings and the alert's trap parts.
TEST_F(PowerSupplyProvider, FailedSupplyTrapCarriesItsBindings)
{
    h.subscribe("KAV_PowerSupplyIndication");
    run();
    h.takeIndications();
    h.takeTraps();
    h.setState(supplyReading(2), {{"value", 0.0}, {"masked", Failed}});
    run();
    std::vector<Sim::MpTrap> t = h.takeTraps();
    ASSERT_EQ(1u, t.size());
    std::string dump = KAVTest::dumpTrap(t[0], true);
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(1u, ind.size());
    std::string host = ModuleHarness::property(ind[0], "sysName");
    std::string serial = ModuleHarness::property(ind[0], "vlrHeFltTolPowerSupplySerialNumber");
    std::string part = ModuleHarness::property(ind[0], "vlrHeFltTolPowerSupplySparePartNum");
    std::string system = ModuleHarness::property(ind[0], "vlrSiServerSystemId");
    EXPECT_FALSE(serial.empty());
    const std::string e = "1.3.6.1.4.1.47011.6.2.9.3.1.";
    EXPECT_EQ("6 6050\n"
              "2 1.3.6.1.4.1.47011.11.2.11.1 16\n"
              "4 1.3.6.1.2.1.1.5 [" + host + "]\n"
              "2 " + e + "1.0.2 0\n"
              "2 " + e + "2.0.2 2\n"
              "2 " + e + "5.0.2 2\n"
              "4 " + e + "10.0.2 []\n"
              "4 " + e + "11.0.2 [" + serial + "]\n"
              "4 " + e + "12.0.2 []\n"
              "4 " + e + "14.0.2 []\n"
              "4 " + e + "16.0.2 [" + part + "]\n"
              "4 1.3.6.1.4.1.47011.2.2.4.17 [" + system + "]\n",
              dump);
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.6050", "", "", e + "1.0.2", e + "2.0.2", e + "5.0.2", e + "10.0.2",
                    e + "11.0.2", e + "12.0.2", e + "14.0.2", e + "16.0.2", "1.3.6.1.4.1.47011.2.2.4.17"}),
              ModuleHarness::property(ind[0], "IndicationOIDs"));
    EXPECT_EQ("A power supply has failed. Power Supply 2", ModuleHarness::property(ind[0], "Description"));
    EXPECT_EQ(path("KAV_PowerSupply", 2).substr(path("KAV_PowerSupply", 2).find("root/qnz")),
              ModuleHarness::property(ind[0], "AlertingManagedElement").get<std::string>().substr(
                  ModuleHarness::property(ind[0], "AlertingManagedElement").get<std::string>().find("root/qnz")));
}

// The power traps as a real trap receiver gets them from the simulated
// management processor: enterprise, specific number and bindings.
TEST_F(PowerSupplyProvider, SnmptrapdReceivesThePowerTraps)
{
    KAVTest::TrapReceiver receiver;
    if (!receiver.ready())
        GTEST_SKIP() << "snmptrapd is not installed or did not start";
    h.setState("/mp/trapTarget", receiver.target());
    h.subscribe("KAV_PowerSupplyIndication");
    run();
    const std::string e = ".1.3.6.1.4.1.47011.6.2.9.3.1.";
    const struct {
        const char* pointer;
        json reading;
        int trap;
        std::vector<std::string> bindings;
    } steps[] = {
        {"/sdrs/0/reading", {{"masked", Failed}}, 6050,
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 16", e + "2.0.1 = INTEGER: 1", e + "5.0.1 = INTEGER: 2"}},
        {"/sdrs/0/reading", {{"masked", Ok}}, 6048, {e + "5.0.1 = INTEGER: 1"}},
        {"/sdrs/0/reading", {{"masked", Absent}}, 6034,
         {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 12", e + "1.0.1 = INTEGER: 0", e + "2.0.1 = INTEGER: 1"}},
        {"/sdrs/0/reading", {{"masked", InputLost}}, 6033, {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 8"}},
        {"/sdrs/0/reading", {{"masked", Ok}}, 6048, {}},
        {"/sdrs/1/reading", {{"masked", InputLost}}, 6069, {e + "2.0.2 = INTEGER: 2"}},
        {redundancyReading, {{"masked", 0x02}}, 6032, {e + "1.0.1 = INTEGER: 0"}},
        {redundancyReading, {{"masked", 0x01}}, 6054, {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 8"}},
    };
    size_t n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.trap);
        h.setState(s.pointer, s.reading);
        run();
        n += s.trap == 6033 ? 2 : 1; // inserted without input power: 6033 and 6069
        std::vector<std::string> lines = receiver.traps(n);
        ASSERT_EQ(n, lines.size());
        const std::string& line = lines[s.trap == 6033 ? n - 2 : n - 1];
        EXPECT_EQ(0u, line.find("TRAP .1.3.6.1.4.1.47011 6 ." + std::to_string(s.trap) + "|")) << line;
        EXPECT_NE(std::string::npos, line.find(".1.3.6.1.2.1.1.5 = STRING: ")) << line;
        for (const std::string& b : s.bindings)
            EXPECT_NE(std::string::npos, line.find(b)) << line;
    }
}

// Writing "Included" through either membership: both show the new value,
// the supply's filter bit and stored line follow, the supply no longer
// alerts or counts in the roll-up, and the next run reports the change.
TEST_F(PowerSupplyProvider, IncludedWrittenThroughEitherMembership)
{
    h.subscribe("KAV_PowerSupplyIndication");
    run();
    events();
    EXPECT_TRUE(filterBits().empty()); // absent: every supply included
    ASSERT_EQ(2u, storeLines().size());
    EXPECT_EQ(" 1", storeLines()[0].substr(storeLines()[0].size() - 2));

    json answer = writeIncluded("KAV_MemberOfPowerRedundancy", 1, false);
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(false, ModuleHarness::property(membership("KAV_MemberOfPowerCollection", 1), "Included"));
    EXPECT_EQ(false, ModuleHarness::property(membership("KAV_MemberOfPowerRedundancy", 1), "Included"));
    EXPECT_EQ((std::vector<uint8_t>{0xFE, 0xFF}), filterBits());
    EXPECT_EQ(" 0", storeLines()[0].substr(storeLines()[0].size() - 2));
    run();
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(1u, ind.size());
    EXPECT_EQ("1", ModuleHarness::property(ind[0], "EventID")); // event 201's own id
    EXPECT_EQ("QN Consolidated Status", ModuleHarness::property(ind[0], "ProviderName"));
    EXPECT_EQ(0u, ModuleHarness::property(ind[0], "Summary").get<std::string>().find(
                      "Consolidated Status Collection operational status policy has changed."));
    EXPECT_NE(std::string::npos, ModuleHarness::property(ind[0], "AlertingManagedElement").get<std::string>().find(
                                     "KAV_PowerCollection"));
    EXPECT_EQ(json({"-1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr}),
              ModuleHarness::property(ind[0], "IndicationOIDs"));

    // Excluded: its failure neither alerts nor spoils the collection.
    h.setState(supplyReading(1), {{"masked", Failed}});
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(2, collectionStatus());
    EXPECT_EQ(json({6, 2}), ModuleHarness::property(get(path("KAV_PowerSupply", 1)), "OperationalStatus"));

    // The same value again changes nothing and reports nothing.
    EXPECT_TRUE(writeIncluded("KAV_MemberOfPowerCollection", 1, false)["ok"].get<bool>());
    run();
    EXPECT_TRUE(events().empty());

    // Included again through the collection membership: the failure that
    // happened meanwhile is not reported, the roll-up counts it at once.
    EXPECT_TRUE(writeIncluded("KAV_MemberOfPowerCollection", 1, true)["ok"].get<bool>());
    EXPECT_EQ(3, collectionStatus());
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF}), filterBits());
    run();
    EXPECT_EQ((std::vector<std::string>{"1"}), events());
}

// A client may name this host otherwise in a membership's references
// ("localhost", as wbemcli does): the membership is still found.
TEST_F(PowerSupplyProvider, AMembershipNamedWithAnotherHostIsFound)
{
    std::string member = membership("KAV_MemberOfPowerCollection", 1)["path"];
    std::string local = KAVTest::onHost(member, "localhost");
    ASSERT_NE(local, member);
    json answer = h.call({{"op", "get"}, {"path", local}}, false);
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    answer = h.call(KAVTest::includedWrite(local, false), false);
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(false, ModuleHarness::property(membership("KAV_MemberOfPowerCollection", 1), "Included"));
}

// The filter variable cannot be written: the new value still holds in the
// supply and in its stored line.
TEST_F(PowerSupplyProvider, AFailedFilterWriteKeepsTheNewValue)
{
    run();
    Sim::Mp::instance().failVariables(5);
    json answer = writeIncluded("KAV_MemberOfPowerCollection", 2, false);
    Sim::Mp::instance().failVariables(0);
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_TRUE(filterBits().empty());
    EXPECT_EQ(false, ModuleHarness::property(membership("KAV_MemberOfPowerRedundancy", 2), "Included"));
    EXPECT_EQ(" 0", storeLines()[1].substr(storeLines()[1].size() - 2));
}

// A change made while indications are off is cleared by the next run and
// never reported.
TEST_F(PowerSupplyProvider, PolicyChangeWithoutSubscriptionIsNeverReported)
{
    run();
    EXPECT_TRUE(writeIncluded("KAV_MemberOfPowerCollection", 2, false)["ok"].get<bool>());
    run();
    h.subscribe("KAV_PowerSupplyIndication");
    run();
    EXPECT_TRUE(events().empty());
}

TEST_F(PowerSupplyProvider, BadWritesAreRefused)
{
    run();
    const struct {
        const char* what;
        std::string cls;
        json value;
        json propertyList;
        int code;
    } cases[] = {
        {"another property first", "KAV_MemberOfPowerCollection", false, {"Caption"}, 4},
        {"an empty property list", "KAV_MemberOfPowerRedundancy", false, json::array(), 4},
        {"a text for the flag", "KAV_MemberOfPowerCollection", "false", json(), 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        json answer = writeIncluded(k.cls, 1, k.value, k.propertyList);
        EXPECT_FALSE(answer["ok"].get<bool>());
        EXPECT_EQ(k.code, answer["code"]) << answer.dump();
    }
    EXPECT_EQ(true, ModuleHarness::property(membership("KAV_MemberOfPowerCollection", 1), "Included"));

    // Another class, or a membership that is not there: refused, not
    // dropped in silence.
    json other = h.call({{"op", "modify"},
                         {"path", path("KAV_PowerSupply", 1)},
                         {"properties", {{{"name", "ElementName"}, {"type", "string"}, {"value", "x"}}}}},
                        false);
    EXPECT_EQ(7, other["code"]) << other.dump();
    std::string gone = membership("KAV_MemberOfPowerCollection", 2)["path"];
    h.setState(supplyReading(2), {{"masked", Absent}});
    run();
    json hidden = h.call(KAVTest::includedWrite(gone, false), false);
    EXPECT_EQ(6, hidden["code"]) << hidden.dump();
}

// At start the store and the supplies' filter bits are reconciled: the
// store wins; a supply seen the first time takes its bit, or true when the
// bits cannot be read.
TEST(PowerIncludedAtStart, StoreAndFilterBitsAreReconciled)
{
    KAVTest::checkIncludedAtStart(
        {MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so", storeFile, "VLHVM2",
         "KAV_MemberOfPowerCollection", 2},
        {
            {"stored, bit usable", true, "ff ff", true, "feff", "0", false},
            {"stored, bits unreadable", true, "ff ff", false, "ffff", "0", false},
            {"new, bit usable", false, "fe ff", true, "feff", "0", false},
            {"new, variable absent", false, "", true, "", "1", true},
            {"new, bits unreadable", false, "fe ff", false, "feff", "1", true},
        });
}

// A supply absent at start still takes its stored value, so that it keeps
// what a client chose for it when it is put in.
TEST(PowerIncludedAtStart, AnAbsentSupplyTakesItsStoredValue)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["mp"]["variables"]["VLHVM2"] = "fe ff";
    p.doc["sdrs"][0]["reading"]["masked"] = Absent;
    ModuleHarness h(p, MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so");
    h.subscribe("KAV_PowerSupplyIndication");
    EXPECT_EQ(1u, h.names("KAV_PowerSupply").size());
    h.setState(supplyReading(1), {{"masked", Ok}});
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    EXPECT_TRUE(h.takeIndications().empty()); // put in, but excluded: no event 2
    json members = h.instances("KAV_MemberOfPowerCollection");
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ(false, ModuleHarness::property(members[0], "Included"));
    EXPECT_EQ(true, ModuleHarness::property(members[1], "Included"));
}

// A host name with a blank: the paths, and with them the store's keys,
// carry it, and a stored value is found again at the next start.
TEST(PowerIncludedAtStart, AHostNameWithABlankKeepsItsStoredValues)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["server"]["hostname"] = "stratum r3";
    std::string stored;
    {
        ModuleHarness h(p, MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so");
        std::string member;
        for (const json& m : h.instances("KAV_MemberOfPowerCollection"))
            member = m["path"];
        EXPECT_NE(std::string::npos, member.find("stratum r3"));
        json answer = h.call(KAVTest::includedWrite(member, false), false);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        stored = KAVTest::readFile(h.root()(storeFile));
    }
    EXPECT_EQ(2u, KAVTest::splitLines(stored).size()) << stored;
    ModuleHarness again(p, MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so");
    KAVTest::writeFile(again.root()(storeFile), stored);
    json members = again.instances("KAV_MemberOfPowerCollection");
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ(false, ModuleHarness::property(members[1], "Included"));
    EXPECT_EQ(2u, KAVTest::splitLines(KAVTest::readFile(again.root()(storeFile))).size());
}

// On generation 9 servers the supplies are named by the OEM location text
// of their records.
TEST(PowerMk9, SuppliesAreNamedByTheirOemLocationText)
{
    Sim::Profile p = Sim::builtInProfile("default");
    for (json& s : p.doc["smbios"]["records"])
        if (s.value("type", "") == "system")
            s["productName"] = "Stratum R3 Mk9";
    ModuleHarness h(p, MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so");
    json module = h.instances("KAV_PowerSupplyModule")[0];
    EXPECT_EQ("QNZ:KAV_PowerSupplyModule:1", ModuleHarness::property(module, "Tag"));
    json slot = h.instances("KAV_PowerSupplySlot")[0];
    EXPECT_EQ(1, ModuleHarness::property(slot, "Number"));
    EXPECT_EQ("PowerSupplySlot=1", ModuleHarness::property(slot, "ElementName"));
    json location = h.instances("KAV_PowerSupplyLocation")[0];
    EXPECT_EQ("1", ModuleHarness::property(location, "PhysicalPosition"));
    EXPECT_EQ(json({"1"}), ModuleHarness::property(location, "LocationInformation"));
    EXPECT_EQ("QNZ:KAV_PowerMeter:1", ModuleHarness::property(h.instances("KAV_PowerMeter")[0], "DeviceID"));
}

TEST(PowerControllerName, RowsThenTheFallback)
{
    // Through the firmware's identity, on servers of other names.
    const struct {
        const char* product;
        const char* family;
    } cases[] = {{"Stratum B2 Mk9", "QNZ:Stratum Blade Power Controller 9"},
                 {"Stratum R3 Mk9", "QNZ:Stratum Power Controller 9"},
                 {"Stratum Gx7", "QNZ:Stratum Power Controller Gx7"},
                 {"Stratum Z1", "QNZ:Stratum Power Controller GStratum Z1"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.product);
        Sim::Profile p = Sim::builtInProfile("default");
        for (json& s : p.doc["smbios"]["records"])
            if (s.value("type", "") == "system")
                s["productName"] = k.product;
        ModuleHarness h(p, MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so");
        json fw = h.instances("KAV_PowerControllerFirmware")[0];
        EXPECT_EQ(k.family, ModuleHarness::property(fw, "IdentityInfoValue")[0]);
    }
}

TEST_F(PowerSupplyProvider, PerformWorkDeliversZeroAndOtherMethodsOne)
{
    json other = h.call({{"op", "invoke"}, {"path", autostart}, {"method", "Reset"}, {"args", json::array()}}, false);
    EXPECT_EQ(1, other["return"]["value"]) << other.dump();
}

} // namespace
