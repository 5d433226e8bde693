// The management processor module in the stand-in object manager on the
// simulated server: what it publishes, the processor's alarms and the
// collection's changes as alerts and traps from one "PerformWork" to the
// next, and "Included" written by a client.

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTest.h"
#include "TrapReceiver.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

// The key of the autostart instance, used both as the target of each poll and as the path for the
// method call that must be refused.
const char* const autostart = "root/qnz:KAV_AutoStartMP.ProviderName=\"KAVMPLite\"";
// Read through h.root(), so the tests look at the copy under the harness's own root directory, not
// at the machine's /etc.
const char* const storeFile = "/etc/cim/KAVMPLite.txt";

// GoogleTest builds a new fixture for each TEST_F, so the processor state and subscriptions set on
// h start afresh in each one. Tests that need alarms or a disabled processor before the module
// starts use plain TEST and build their own harness from an edited profile.
class MPLiteProvider : public KAVTest::ModuleTest {
protected:
    // GoogleTest constructs the fixture without arguments, so the profile needs its default.
    explicit MPLiteProvider(const Sim::Profile& p = Sim::builtInProfile("default"))
        : ModuleTest(p, MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so", autostart)
    {
    }
    // One poll that must answer 0. The check is not fatal, so a failed poll still lets the
    // caller's later expectations run and report.
    void run() { EXPECT_EQ(json(0), work()); }
    // Takes the first name without checking that there is one, so the class must have an instance.
    std::string path(const std::string& cls) { return h.names(cls)[0]; }
    // A null propertyList, the default, differs from an empty array, which the provider refuses.
    // The answer is returned whether the write succeeded or not, so callers check "ok" and "code"
    // themselves.
    json writeIncluded(const json& value, const json& propertyList = json())
    {
        return h.call(KAVTest::includedWrite(path("KAV_MPMemberOfCollection"), value, propertyList), false);
    }
    // Fetches the collection anew, so a state change shows without a poll. The value is an array:
    // callers compare with json({6}), a list of one, and not with the number 6.
    json collectionStatus()
    {
        return ModuleHarness::property(get(path("KAV_MPCollection")), "GroupOperationalStatus");
    }
    // Gives "absent" when the variable cannot be read, which no hex text can equal, so a test can
    // tell a variable never written from one holding any bits.
    std::string filterBits()
    {
        std::string hex;
        return KAVTest::variableHex("VLHVM3", hex) ? hex : "absent";
    }
};

TEST_F(MPLiteProvider, PublishesTheProcessorWithItsAssociations)
{
    // Exactly one instance per class is what lets the rest of this test, and path(), take element
    // 0.
    for (const char* cls : {"KAV_ManagementProcessor", "KAV_ManagementController", "KAV_MPFirmware",
                            "KAV_MPCollection", "KAV_MPConsolidatedStatusView", "KAV_MPMemberOfCollection",
                            "KAV_MPHostedCollection", "KAV_MPComponentCS", "KAV_MPScopedConsolidatedStatusView",
                            "KAV_MPElementFirmwareIdentity", "KAV_MPInstalledFirmwareIdentity", "KAV_MPControllerMP"})
        EXPECT_EQ(1u, h.names(cls).size()) << cls;

    json mp = h.instances("KAV_ManagementProcessor")[0];
    EXPECT_EQ("QNZ:KAV_ManagementProcessor:1", ModuleHarness::property(mp, "Name"));
    // Two values by position: the processor's own status, then its NIC's. The descriptions below
    // follow the same order, while the controller further down reports one value.
    EXPECT_EQ(json({2, 2}), ModuleHarness::property(mp, "OperationalStatus"));
    EXPECT_EQ(json({"Management Processor Status: OK", "Management Processor NIC Status: OK"}),
              ModuleHarness::property(mp, "StatusDescriptions"));
    std::string caption = ModuleHarness::property(mp, "Caption");
    // " (Active)" is 9 characters long. A caption shorter than that would make substr throw and
    // fail the test.
    EXPECT_EQ(" (Active)", caption.substr(caption.size() - 9));
    EXPECT_EQ("192.168.40.21", ModuleHarness::property(mp, "IPv4Address"));
    EXPECT_EQ(json({"192.168.40.1"}), ModuleHarness::property(mp, "GatewayIPAddresses"));
    json fw = h.instances("KAV_MPFirmware")[0];
    EXPECT_EQ("QNZ:KAV_MPFirmware:1", ModuleHarness::property(fw, "InstanceID"));
    EXPECT_EQ(2, ModuleHarness::property(fw, "MajorVersion"));
    EXPECT_EQ(5, ModuleHarness::property(fw, "MinorVersion"));
    EXPECT_FALSE(ModuleHarness::property(fw, "ReleaseDate").is_null());
    json controller = h.instances("KAV_ManagementController")[0];
    EXPECT_EQ(20, ModuleHarness::property(controller, "ProtocolSupported"));
    EXPECT_EQ(json({2}), ModuleHarness::property(controller, "OperationalStatus"));
    json view = h.instances("KAV_MPConsolidatedStatusView")[0];
    // The view's member properties are arrays running in parallel, one element per member, hence
    // lists of one here.
    EXPECT_EQ(json({true}), ModuleHarness::property(view, "MemberStatusIncluded"));
    EXPECT_EQ(json({2}), ModuleHarness::property(view, "MemberOperationalStatus"));

    // Keys in each class's order, whatever the constructor's order.
    const struct {
        const char* cls;
        const char* first;
        const char* second;
        // The trailing dot closes the class name in an object path, so a longer class name with
        // the same beginning cannot match.
        const char* firstClass;
    } orders[] = {{"KAV_MPScopedConsolidatedStatusView", "Dependent", "Antecedent", "KAV_MPConsolidatedStatusView."},
                  {"KAV_MPInstalledFirmwareIdentity", "System", "InstalledSoftware", "KAV_ManagementProcessor."},
                  {"KAV_MPElementFirmwareIdentity", "Antecedent", "Dependent", "KAV_MPFirmware."},
                  {"KAV_MPMemberOfCollection", "Collection", "Member", "KAV_MPCollection."},
                  {"KAV_MPControllerMP", "GroupComponent", "PartComponent", "KAV_ManagementProcessor."}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.cls);
        json props = h.instances(o.cls)[0]["properties"];
        // Fatal, because the lines below index the first two properties.
        ASSERT_GE(props.size(), 2u);
        EXPECT_EQ(o.first, props[0]["name"]);
        EXPECT_EQ(o.second, props[1]["name"]);
        EXPECT_NE(std::string::npos, props[0]["value"].get<std::string>().find(o.firstClass));
    }
    json efi = h.instances("KAV_MPElementFirmwareIdentity")[0];
    // The two references and the two values checked below, and nothing more.
    ASSERT_EQ(4u, efi["properties"].size());
    EXPECT_EQ(3, ModuleHarness::property(efi, "UpgradeCondition"));
    EXPECT_EQ(json({6, 2}), ModuleHarness::property(efi, "ElementSoftwareStatus"));

    // The central system reaches the processor, the collection and the view
    // (its firmware once, though two associations reach it: an answer is a
    // set).
    std::vector<std::string> classes;
    for (const std::string& e : h.associatorNames(path("KAV_ManagementProcessor"))) {
        // The search starts at the namespace so that a colon earlier in the path is not taken. In
        // "root/qnz:KAV_MPCollection.InstanceID=..." the colon is at 8 and the dot at 25, so 25 -
        // 8 - 1 = 16 characters are kept: "KAV_MPCollection".
        size_t colon = e.find(':', e.find("root/qnz"));
        classes.push_back(e.substr(colon + 1, e.find('.', colon) - colon - 1));
    }
    // Sorting makes the comparison independent of the order of the answer but keeps duplicates, so
    // firmware returned twice would fail. Capitals sort before small letters, which puts
    // KAV_MPFirmware ahead of KAV_ManagementController.
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ((std::vector<std::string>{"KAV_ComputerSystem", "KAV_MPCollection", "KAV_MPFirmware",
                                        "KAV_ManagementController"}),
              classes);
}

// One state of the NIC and the processor, followed by the status, health and caption it must
// produce.
struct NicRow {
    int optionBits; // bit 0: the NIC enabled; 0x20: the host's NIC in use
    int condition;  // 2 OK, 3 failed, 4 disconnected
    bool enabled;
    // The processor's value first, then the NIC's. The first is also what the collection must
    // show.
    json operational;
    int health;
    const char* captionEnd;
};

TEST_F(MPLiteProvider, StatusFollowsTheEnabledStateAndTheNic)
{
    // A failed or disconnected NIC pulls the processor's own value down with it (6,6 or 3,3) and
    // worsens the health. An OK condition with the NIC disabled, or with the host's NIC in use,
    // changes just the second value (10 or 15) and leaves health at 5.
    const NicRow rows[] = {
        {1, 4, true, {3, 3}, 10, " (Active)"},
        {1, 3, true, {6, 6}, 20, " (Active)"},
        {0, 2, true, {2, 10}, 5, " (Active)"},
        {0x21, 2, true, {2, 15}, 5, " (Active)"},
    };
    for (const NicRow& r : rows) {
        SCOPED_TRACE(r.condition);
        // All three are set for each row, since the state carries over from the row before. No
        // poll runs before the read: the status has to come from a live read of the processor.
        h.setState("/mp/lans/0/optionBits", r.optionBits);
        h.setState("/mp/lans/0/condition", r.condition);
        h.setState("/mp/enabled", r.enabled);
        json mp = get(path("KAV_ManagementProcessor"));
        EXPECT_EQ(r.operational, ModuleHarness::property(mp, "OperationalStatus"));
        EXPECT_EQ(r.health, ModuleHarness::property(mp, "HealthState"));
        std::string caption = ModuleHarness::property(mp, "Caption");
        EXPECT_EQ(r.captionEnd, caption.substr(caption.rfind(" (")));
        // The roll-up takes the first value alone: {2, 10} must give a collection status of 2,
        // with the 10 left out.
        EXPECT_EQ(json({r.operational[0]}), collectionStatus());
    }
}

// One state change followed by one poll, with the alert IDs and trap numbers that poll must raise.
struct AlarmStep {
    const char* pointer;
    json value;
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
};

TEST_F(MPLiteProvider, AlarmsAndCollectionChangesRaiseTheirAlerts)
{
    h.subscribe("KAV_MPIndication");
    run(); // the first poll: no alarm set
    // The order matters, as each row starts from the state the earlier ones left. The self-test
    // alert comes on a change from zero to non-zero: 0 to 2 raises it, 2 to 6 and 6 to 0 do not,
    // and 0 to 4 raises it again. The threshold bit stays set to the end without a second alert.
    // Collection changes raise alerts but no traps.
    const AlarmStep steps[] = {
        {"/mp/statword", 0x40, {"5"}, {9003}},          // failed-login threshold
        {"/mp/statword", 0x40, {}, {}},
        {"/mp/diagErr", 2, {"6"}, {9005}},              // self-test error
        {"/mp/diagErr", 6, {}, {}},                     // one error to another: nothing
        {"/mp/diagErr", 0, {}, {}},
        {"/mp/diagErr", 4, {"6"}, {9005}},
        {"/mp/lans/0/condition", 3, {"4"}, {}},        // the NIC failed: the collection in error
        {"/mp/lans/0/condition", 4, {"3"}, {}},        // disconnected: degraded
        {"/mp/lans/0/condition", 2, {"2"}, {}},
        {"/mp/interfaceError", true, {}, {}},           // seen
        {"/mp/interfaceError", true, {}, {}},           // 1
        {"/mp/interfaceError", true, {}, {}},           // 2
        {"/mp/interfaceError", true, {}, {}},           // 3
        {"/mp/interfaceError", true, {"7"}, {9006}},    // 4: once per run of errors
        {"/mp/interfaceError", true, {}, {}},
        {"/mp/interfaceError", false, {}, {}},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const AlarmStep& s = steps[i];
        // The step number identifies the row, because the same pointer and value occur several
        // times.
        SCOPED_TRACE("step " + std::to_string(i));
        h.setState(s.pointer, s.value);
        run();
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
    }
}

// A disabled processor is OK whatever its NIC says.
TEST(MPDisabled, IsOkWhateverItsNic)
{
    Sim::Profile p = Sim::builtInProfile("default");
    // Set in the profile, so the processor is already disabled when the module starts. With the
    // processor enabled, NIC condition 3 would give 6,6 and health 20; here one value of 2 and
    // health 5 are expected.
    p.doc["mp"]["enabled"] = false;
    p.doc["mp"]["lans"][0]["condition"] = 3;
    ModuleHarness h(p, MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so");
    for (const char* cls : {"KAV_ManagementProcessor", "KAV_ManagementController"}) {
        SCOPED_TRACE(cls);
        json inst = h.instances(cls)[0];
        EXPECT_EQ(json({2}), ModuleHarness::property(inst, "OperationalStatus"));
        EXPECT_EQ(5, ModuleHarness::property(inst, "HealthState"));
        std::string caption = ModuleHarness::property(inst, "Caption");
        EXPECT_EQ(" (Inactive)", caption.substr(caption.rfind(" (")));
    }
}

// Alarms already set when the provider starts are told at the first poll
// with indications enabled, the threshold alert first.
TEST(MPStartAlarms, TheFirstPollTellsTheAlarmsAlreadySet)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["mp"]["statword"] = 0x40;
    // 0x12 is 18 in decimal, the value expected in varbind3 of the self-test alert below.
    p.doc["mp"]["diagErr"] = 0x12;
    ModuleHarness h(p, MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so");
    h.performWork(autostart); // indications not wanted yet: nothing, and nothing lost
    EXPECT_TRUE(h.takeIndications().empty());
    h.subscribe("KAV_MPIndication");
    h.performWork(autostart);
    std::vector<json> ind = h.takeIndications();
    // The size check is fatal because both elements are indexed below.
    ASSERT_EQ(2u, ind.size());
    EXPECT_EQ("5", ModuleHarness::property(ind[0], "EventID"));
    EXPECT_EQ(3, ModuleHarness::property(ind[0], "varbind3"));
    EXPECT_EQ("6", ModuleHarness::property(ind[1], "EventID"));
    EXPECT_EQ(18, ModuleHarness::property(ind[1], "varbind3"));
    // The alarms are still set, but having been told once they must not be told again.
    h.performWork(autostart);
    EXPECT_TRUE(h.takeIndications().empty());
}

// The golden dumps of the alarm traps, and the alerts' trap parts.
TEST_F(MPLiteProvider, AlarmTrapsCarryTheirBindings)
{
    h.subscribe("KAV_MPIndication");
    run();
    h.setState("/mp/statword", 0x40);
    run();
    // Five polls in a row with the error: the first four stay silent and the fifth sends the trap,
    // so two traps are expected in all, counting the threshold one.
    for (int i = 0; i < 5; ++i) {
        h.setState("/mp/interfaceError", true);
        run();
    }
    std::vector<Sim::MpTrap> t = h.takeTraps();
    ASSERT_EQ(2u, t.size());
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(2u, ind.size());
    // The host name depends on the machine, so it is taken from the alert. This also checks that
    // the trap and the alert name the same system.
    std::string host = ModuleHarness::property(ind[0], "sysName");
    std::vector<std::string> dumps;
    for (const Sim::MpTrap& trap : t)
        dumps.push_back(KAVTest::dumpTrap(trap));
    // The first line holds the generic trap type, 6 for enterprise-specific, and the specific
    // number. Each later line is a binding: ASN.1 type tag (2 integer, 4 octet string), OID and
    // value.
    EXPECT_EQ("6 9003\n"
              "2 1.3.6.1.4.1.47011.11.2.11.1 8\n"
              "4 1.3.6.1.2.1.1.5 " + host + "\n"
              "2 1.3.6.1.4.1.47011.9.2.2.14 3\n",
              dumps[0]);
    // No third binding here, which the alert below mirrors with "-1" as its last OID.
    EXPECT_EQ("6 9006\n"
              "2 1.3.6.1.4.1.47011.11.2.11.1 8\n"
              "4 1.3.6.1.2.1.1.5 " + host + "\n",
              dumps[1]);
    // The trap's own OID comes first, built as enterprise, 0 and specific number; the last entry
    // is the OID of the third binding in the dump above.
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.9003", "", "", "1.3.6.1.4.1.47011.9.2.2.14"}),
              ModuleHarness::property(ind[0], "IndicationOIDs"));
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.9006", "", "", "-1"}), ModuleHarness::property(ind[1], "IndicationOIDs"));
    EXPECT_EQ(9003, ModuleHarness::property(ind[0], "TrapID"));
    // An alarm alert leaves this empty, unlike the policy change alert, which names the
    // collection.
    EXPECT_EQ("", ModuleHarness::property(ind[0], "AlertingManagedElement"));
}

TEST_F(MPLiteProvider, SnmptrapdReceivesTheProcessorTraps)
{
    KAVTest::TrapReceiver receiver;
    if (!receiver.ready())
        GTEST_SKIP() << "snmptrapd is not installed or did not start";
    // The target is set before the first poll, so that no trap goes out ahead of it.
    h.setState("/mp/trapTarget", receiver.target());
    h.subscribe("KAV_MPIndication");
    run();
    h.setState("/mp/statword", 0x40);
    run();
    h.setState("/mp/diagErr", 4);
    run();
    for (int i = 0; i < 5; ++i) {
        h.setState("/mp/interfaceError", true);
        run();
    }
    // One trap per alarm. The lines are then compared by position, so they must arrive in the
    // order the alarms were raised.
    std::vector<std::string> lines = receiver.traps(3);
    ASSERT_EQ(3u, lines.size());
    const struct {
        const char* start;
        const char* binding;
    } expected[] = {{"TRAP .1.3.6.1.4.1.47011 6 .9003|", ".1.3.6.1.4.1.47011.9.2.2.14 = INTEGER: 3"},
                    {"TRAP .1.3.6.1.4.1.47011 6 .9005|", ".1.3.6.1.4.1.47011.9.2.2.9 = INTEGER: 4"},
                    {"TRAP .1.3.6.1.4.1.47011 6 .9006|", ".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 8"}};
    for (size_t i = 0; i < 3; ++i) {
        // Finding the text at position 0 means the line starts with it, and the closing "|" stops
        // a longer trap number from matching.
        EXPECT_EQ(0u, lines[i].find(expected[i].start)) << lines[i];
        EXPECT_NE(std::string::npos, lines[i].find(expected[i].binding)) << lines[i];
        EXPECT_NE(std::string::npos, lines[i].find(".1.3.6.1.2.1.1.5 = STRING: ")) << lines[i];
    }
}

TEST_F(MPLiteProvider, IncludedWrittenByAClient)
{
    h.subscribe("KAV_MPIndication");
    run();
    // Discards what the first poll raised, so the later checks see the events of their own step
    // alone.
    events();
    // Included is true at start without the filter variable having been written; the store file
    // already holds the 1.
    EXPECT_EQ("absent", filterBits());
    EXPECT_NE(std::string::npos, KAVTest::readFile(h.root()(storeFile)).find(" 1\r\n"));
    // The NIC is made to fail first so that excluding the processor has a visible effect: the
    // collection goes from 6 back to 2.
    h.setState("/mp/lans/0/condition", 3);
    run();
    EXPECT_EQ((std::vector<std::string>{"4"}), events());
    EXPECT_EQ(json({6}), collectionStatus());

    json answer = writeIncluded(false);
    EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
    // Bit 0 belongs to this processor: 0xff with that bit cleared is 0xfe. The other bits are
    // written as ones, though the variable did not exist before.
    EXPECT_EQ("fe", filterBits());
    EXPECT_NE(std::string::npos, KAVTest::readFile(h.root()(storeFile)).find(" 0\r\n"));
    EXPECT_EQ(false, ModuleHarness::property(h.instances("KAV_MPMemberOfCollection")[0], "Included"));
    EXPECT_EQ(json({false}),
              ModuleHarness::property(h.instances("KAV_MPConsolidatedStatusView")[0], "MemberStatusIncluded"));
    // No poll has run since the write, so the read itself must leave the excluded processor out of
    // the roll-up. The alerts for the change come with the next poll.
    json c = get(path("KAV_MPCollection"));
    EXPECT_EQ(json({2}), ModuleHarness::property(c, "GroupOperationalStatus"));
    EXPECT_EQ(json({"Aggregate Management Processor Collection Status: OK"}),
              ModuleHarness::property(c, "GroupStatusDescriptions"));
    run();
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(2u, ind.size()); // the policy change, then the view's change to OK
    EXPECT_EQ("1", ModuleHarness::property(ind[0], "EventID"));
    EXPECT_EQ("QN Consolidated Status", ModuleHarness::property(ind[0], "ProviderName"));
    EXPECT_NE(std::string::npos,
              ModuleHarness::property(ind[0], "AlertingManagedElement").get<std::string>().find("KAV_MPCollection"));
    // The policy change carries no status transition in brackets, whereas the collection's change
    // below does.
    EXPECT_EQ(std::string::npos, ModuleHarness::property(ind[0], "Description").get<std::string>().find("("));
    EXPECT_EQ("2", ModuleHarness::property(ind[1], "EventID"));
    EXPECT_NE(std::string::npos, ModuleHarness::property(ind[1], "Description")
                                     .get<std::string>()
                                     .find("(Collection status changed from 6 to 2)"));

    // The same value again: nothing written, nothing reported.
    EXPECT_TRUE(writeIncluded(false)["ok"].get<bool>());
    // Alerts are raised by a poll, so without this run an empty list would prove nothing.
    run();
    EXPECT_TRUE(events().empty());
}

TEST_F(MPLiteProvider, BadWritesAndMethodsAreRefused)
{
    // Each row is one malformed write to an otherwise writable flag, and all must be refused with
    // code 4. A null propertyList means that none was sent.
    const struct {
        const char* what;
        json value;
        json propertyList;
    } cases[] = {{"another property first", false, {"ElementName"}},
                 {"a text for the flag", "false", json()},
                 {"an empty property list", false, json::array()}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        json answer = writeIncluded(k.value, k.propertyList);
        EXPECT_FALSE(answer["ok"].get<bool>());
        EXPECT_EQ(4, answer["code"]) << answer.dump();
    }
    // A well-formed write must still go through after the refusals.
    EXPECT_TRUE(writeIncluded(true)["ok"].get<bool>());
    // The processor class takes no modifications at all, which gives a different code from a bad
    // value for the flag.
    json other = h.call({{"op", "modify"},
                         {"path", path("KAV_ManagementProcessor")},
                         {"properties", {{{"name", "ElementName"}, {"type", "string"}, {"value", "x"}}}}},
                        false);
    EXPECT_EQ(7, other["code"]) << other.dump();
    json method = h.call({{"op", "invoke"}, {"path", autostart}, {"method", "Reset"}, {"args", json::array()}}, false);
    EXPECT_FALSE(method["ok"].get<bool>());
    EXPECT_EQ(17, method["code"]) << method.dump();
    // The answer must name the method that was asked for.
    EXPECT_NE(std::string::npos, method.dump().find("Reset")) << method.dump();
}

// At start the store wins over the processor's filter variable; a processor
// seen the first time takes its bit, or true when the bits cannot be read.
TEST(MPIncludedAtStart, StoreAndFilterBitsAreReconciled)
{
    // Each row gives a label, whether false was stored, the bits at start, whether they can be
    // read, then the expected bits, stored digit and Included. In the first row the stored false
    // clears bit 0, so ff becomes fe. When the bits cannot be read, the variable must stay as it
    // was, whatever the flag ends up as.
    KAVTest::checkIncludedAtStart(
        {MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so", storeFile, "VLHVM3", "KAV_MPMemberOfCollection", 1},
        {
            {"stored false, bit set", true, "ff", true, "fe", "0", false},
            {"stored false, bits unreadable", true, "ff", false, "ff", "0", false},
            {"new, bit clear", false, "fe", true, "fe", "0", false},
            {"new, bits unreadable", false, "fe", false, "fe", "1", true},
        });
}

// With heartbeats on, every run sends one, subscribed or not (without a
// subscription the object manager takes it and passes it nowhere).
TEST_F(MPLiteProvider, HeartbeatEvenWithoutASubscription)
{
    KAV_NEED_ROOT("the heartbeat marker must belong to root");
    // The marker has to exist before the first request, since that is what builds the provider.
    KAVTest::writeFile(h.root()("/tmp/KAV.heartbeats"), "");
    h.names("KAV_MPCollection");
    // Removed once the provider is up. The runs below still send heartbeats, so the marker matters
    // at start and not at each poll.
    unlink(h.root()("/tmp/KAV.heartbeats").c_str());
    unsigned before = h.om().deliveredCount();
    run();
    run();
    // Counts what the object manager was handed, which includes indications without a subscriber.
    EXPECT_EQ(before + 2, h.om().deliveredCount());
    h.subscribe("KAV_MPIndication");
    run();
    std::vector<json> ind = h.takeIndications();
    // Just the heartbeat of the run after subscribing; the two earlier ones were not kept for
    // later delivery.
    ASSERT_EQ(1u, ind.size());
    EXPECT_EQ("100", ModuleHarness::property(ind[0], "EventID"));
    EXPECT_EQ(0u, ModuleHarness::property(ind[0], "Summary").get<std::string>().find("MP Heart Beat indication Id:"));
}

// The simulated processor follows a change of the server's state made
// while the system runs, and keeps what the system wrote to it.
TEST_F(MPLiteProvider, TheProcessorFollowsTheStateAndKeepsWhatTheSystemWrote)
{
    // Makes the module write the filter variable, the value that must survive the state change
    // below.
    EXPECT_TRUE(writeIncluded(false)["ok"].get<bool>());
    EXPECT_EQ("fe", filterBits());
    Sim::setState(h.root().path(), "/mp/lans/0/condition", 4); // as kavsim set does, no reload
    EXPECT_EQ(json({3, 3}), ModuleHarness::property(get(path("KAV_ManagementProcessor")), "OperationalStatus"));
    EXPECT_EQ("fe", filterBits());
    // Here the change names the variable itself, so it replaces what the module wrote; the NIC
    // change above had to leave it alone.
    Sim::setState(h.root().path(), "/mp/variables", {{"VLHVM3", "ff"}});
    EXPECT_EQ("ff", filterBits());
}

} // namespace
