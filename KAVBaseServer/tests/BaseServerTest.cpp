// The base server module in the stand-in object manager, asked as a
// management client and as the other providers ask, on the simulated rack
// server, a blade and a partitioned server of several blades.

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Backends.h"
#include "BaseServerFixture.h"
#include "HostSeam.h"
#include "KAVEVFilters.h"
#include "TrapReceiver.h"

namespace {

// ---- the instance graph ----------------------------------------------------------

struct ProfileCase {
    // Serves twice: it picks the simulated server for the fixture, and it becomes the suffix of
    // the test's name, so it has to keep to the letters, digits and underscores that googletest
    // accepts there.
    const char* profile;
    // Chooses between two sets of expectations in the test body, and decides whether the product
    // classes are expected to have instances at all.
    bool tarnwick;
    int blades; // chassis, packages and, on a Tarnwick server, server products
    int roms;
    int cplds;
    // Compared as a whole with the Tag values collected from the instances, so a missing tag and
    // an extra one both fail.
    std::set<std::string> tags; // of the chassis
};

// Holds no state. The server under test is built in the test body, because the fixture's
// constructor needs the profile from the parameter.
class Graph : public ::testing::TestWithParam<ProfileCase> {};

// Enumerates the classes first, then checks the links between their instances. Most checks are
// EXPECT, so one run reports as many differences as it can; ASSERT is kept for places where a
// later line indexes or dereferences the result.
TEST_P(Graph, PublishesEveryClassOnceAsBuilt)
{
    const ProfileCase& c = GetParam();
    BaseServerFixture fx(c.profile);
    // A factor of 0 or 1 for the product classes. The partitioned server expects 1 aggregate and 1
    // * 3 = 3 server products, the default one 0 of both.
    int t = c.tarnwick ? 1 : 0;
    // Classes with an expected count of 0 stay in the table on purpose: they are still enumerated
    // and have to come back empty.
    std::map<std::string, size_t> expected = {
        {"KAV_ComputerSystem", 1},
        {"KAV_OperatingSystem", 1},
        {"KAV_RunningOS", 1},
        {"KAV_InstalledOS", 1},
        {"KAV_ComputerSystemChassis", c.blades},
        {"KAV_ComputerSystemPackage", c.blades},
        {"KAV_KAVSoftwareIdentity", 1},
        {"KAV_KAVInstalledSoftwareIdentity", 1},
        {"KAV_CPLDFirmware", c.cplds},
        {"KAV_CPLDElementFirmwareIdentity", c.cplds},
        {"KAV_CPLDInstalledFirmwareIdentity", c.cplds},
        {"KAV_SystemFirmware", c.roms},
        {"KAV_SystemElementFirmwareIdentity", c.roms},
        {"KAV_SystemInstalledFirmwareIdentity", c.roms},
        {"KAV_AggregateProduct", t},
        {"KAV_ServerProduct", t * c.blades},
        {"KAV_ServerProductPhysicalComponent", t * c.blades},
        {"KAV_ProductParentChild", t * c.blades},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.second, fx.instances(e.first).size()) << e.first;

    // Every instance is found again by its own path.
    for (const auto& e : expected)
        for (const json& inst : fx.instances(e.first))
            EXPECT_EQ(inst["path"], fx.get(inst["path"])["path"]) << e.first;

    json cs = fx.instances(csClass)[0];
    std::string host = fx.property(cs, "Name");
    EXPECT_EQ(host, fx.property(cs, "ElementName"));
    EXPECT_EQ("DNSName", fx.property(cs, "NameFormat"));
    EXPECT_EQ(json({"not set"}), fx.property(cs, "Roles"));
    EXPECT_EQ(5, fx.property(cs, "EnabledState"));
    EXPECT_EQ(12, fx.property(cs, "RequestedState"));
    json info = fx.property(cs, "OtherIdentifyingInfo");
    // Entries 0, 2 and 6 are read by position below, so the test stops here if the list does not
    // have exactly seven.
    ASSERT_EQ(7u, info.size());
    // Entry 2 is the model and the serial number joined by a colon, built here from the instance's
    // own properties so that it holds for every profile.
    EXPECT_EQ(fx.property(cs, "Model").get<std::string>() + ":" + fx.property(cs, "SerialNumber").get<std::string>(),
              info[2]);
    EXPECT_EQ(fx.property(cs, "IdentifyingNumber"), info[0]);
    EXPECT_EQ("x86-vmwarehost", info[6]);
    if (c.tarnwick) {
        // The two kinds of server differ in the values of Dedicated and in whether PartitionNumber
        // exists. On an ordinary server the property has to be absent, not merely empty.
        EXPECT_EQ(json({2, 32569, 32572}), fx.property(cs, "Dedicated"));
        EXPECT_TRUE(fx.has(cs, "PartitionNumber"));
    } else {
        EXPECT_EQ(json({0}), fx.property(cs, "Dedicated"));
        EXPECT_FALSE(fx.has(cs, "PartitionNumber"));
    }

    // The operating system carries the hypervisor's caption and boot time.
    json os = fx.instances("KAV_OperatingSystem")[0];
    EXPECT_EQ("VMware ESXi 7.0.3 build-21930508", fx.property(os, "Caption"));
    EXPECT_EQ(bootTime, fx.property(os, "LastBootUpTime"));
    EXPECT_EQ(39, fx.property(os, "OSType"));
    EXPECT_EQ(json({"Operating System is operating properly"}), fx.property(os, "StatusDescriptions"));
    for (const char* assoc : {"KAV_RunningOS", "KAV_InstalledOS"}) {
        // Comparing whole sets of paths shows both that the operating system is reached and that
        // nothing else is.
        EXPECT_EQ(std::set<std::string>{os["path"]}, fx.associatorNames(fx.csPath(), assoc)) << assoc;
        // Instances reached through associations carry no roll-up.
        json back = fx.associators(os["path"], assoc);
        ASSERT_EQ(1u, back.size());
        EXPECT_FALSE(fx.has(back[0], "OperationalStatus"));
        // The all-zero time belongs to the association route. Read directly, a system nobody has
        // posted to yet shows 19700101000000.000000+000, as the RollUp test expects.
        EXPECT_EQ("00000000000000.000000:000", fx.property(back[0], "TimeOfLastStateChange"));
    }

    // Chassis: tag "1" on an ordinary server, the bay on a Tarnwick one;
    // every package names the one system, so its associators are every chassis.
    std::set<std::string> chassisPaths, tags;
    for (const json& ch : fx.instances("KAV_ComputerSystemChassis")) {
        std::string path = ch["path"];
        chassisPaths.insert(path);
        tags.insert(fx.property(ch, "Tag").get<std::string>());
        // Every key of the path is a property of the instance too.
        for (const char* key : {"CreationClassName", "Tag"}) {
            ASSERT_TRUE(fx.has(ch, key)) << key << " of " << path;
            // dump() puts quotes around a string value, so a tag of 3 is searched for as Tag="3",
            // the form a key has in an object path.
            EXPECT_NE(std::string::npos, path.find(key + ("=" + fx.property(ch, key).dump()))) << key << " of " << path;
        }
    }
    EXPECT_EQ(chassisPaths, fx.associatorNames(fx.csPath(), "KAV_ComputerSystemPackage"));
    EXPECT_EQ(c.tags, tags);
    if (!c.tarnwick) {
        // Index 0 is the only chassis here, since the one profile that is not a Tarnwick server
        // has a single blade.
        json ch = fx.instances("KAV_ComputerSystemChassis")[0];
        EXPECT_EQ(fx.property(cs, "Model"), fx.property(ch, "ElementName"));
        EXPECT_EQ(fx.property(cs, "Model"), fx.property(ch, "Model"));
        EXPECT_EQ("Physical Package for this system", fx.property(ch, "Caption"));
        EXPECT_EQ(json({"System is Functional"}), fx.property(ch, "StatusDescriptions"));
        EXPECT_EQ(true, fx.property(ch, "PoweredOn"));
    }
    for (const json& p : fx.instances("KAV_ComputerSystemPackage"))
        EXPECT_EQ(fx.property(cs, "IdentifyingNumber"), fx.property(p, "PlatformGUID"));

    // The provider package.
    json sw = fx.instances("KAV_KAVSoftwareIdentity")[0];
    EXPECT_EQ("QNZ:KAV_KAVSoftwareIdentity-1", fx.property(sw, "InstanceID"));
    // The string keeps its zero padding, while the three numeric properties below carry the same
    // parts as plain integers: 03, 15 and 00 become 3, 15 and 0.
    EXPECT_EQ("03.15.00", fx.property(sw, "VersionString"));
    EXPECT_EQ(3, fx.property(sw, "MajorVersion"));
    EXPECT_EQ(15, fx.property(sw, "MinorVersion"));
    EXPECT_EQ(0, fx.property(sw, "RevisionNumber"));
    EXPECT_EQ(json({39}), fx.property(sw, "TargetOSTypes"));
    // The searched text spans a paragraph break, so the two spaces and both newlines have to
    // survive on the way to the client.
    EXPECT_NE(std::string::npos, fx.property(sw, "Description").get<std::string>().find("notifications.  \n\nThe WBEM"));
    // The association is walked from both ends: system to package here, package back to system on
    // the next line.
    EXPECT_EQ(std::set<std::string>{sw["path"]}, fx.associatorNames(fx.csPath(), "KAV_KAVInstalledSoftwareIdentity"));
    EXPECT_EQ(std::set<std::string>{fx.csPath()}, fx.associatorNames(sw["path"], "KAV_KAVInstalledSoftwareIdentity"));

    // System ROM images: the active one current, a redundant one fallback.
    std::map<std::string, json> status;
    // Maps each firmware path to the status its association reports. An image without an
    // association would find a null value in the loop below and fail the comparison.
    for (const json& a : fx.instances("KAV_SystemElementFirmwareIdentity"))
        status[fx.property(a, "Antecedent")] = fx.property(a, "ElementSoftwareStatus");
    for (const json& fw : fx.instances("KAV_SystemFirmware")) {
        std::string id = fx.property(fw, "InstanceID");
        // Image 1 has to report {6, 2} and any other image {6, 4}, so a server with two images has
        // one of each.
        EXPECT_EQ(json({6, id == "QNZ:KAV_SystemFirmware:1" ? 2 : 4}), status[fw["path"]]) << id;
        EXPECT_EQ("VYR", fx.property(fw, "Manufacturer"));
    }

    // Programmable logic devices: all linked to the system.
    std::set<std::string> cplds;
    for (const json& fw : fx.instances("KAV_CPLDFirmware"))
        cplds.insert(fw["path"].get<std::string>());
    // On a profile without such devices both sets are empty, and the check then shows that the
    // system links to none.
    EXPECT_EQ(cplds, fx.associatorNames(fx.csPath(), "KAV_CPLDElementFirmwareIdentity"));

    // Products of a partitioned server: each blade's product belongs to its
    // chassis and to the whole system's product.
    if (c.tarnwick) {
        for (const json& ch : fx.instances("KAV_ComputerSystemChassis")) {
            EXPECT_EQ(28, fx.property(ch, "ChassisPackageType"));
            EXPECT_EQ(fx.property(ch, "Name"), fx.property(ch, "ElementName"));
            EXPECT_FALSE(fx.has(ch, "Caption")) << "the blade form has no caption";
        }
        // The whole system's product is the starting point for reaching the blades' products
        // through KAV_ProductParentChild.
        std::string aggregate = fx.instances("KAV_AggregateProduct")[0]["path"];
        std::set<std::string> products;
        for (const json& p : fx.instances("KAV_ServerProduct")) {
            products.insert(p["path"].get<std::string>());
            EXPECT_EQ(fx.property(p, "Name"), fx.property(p, "Version"));
        }
        EXPECT_EQ(products, fx.associatorNames(aggregate, "KAV_ProductParentChild"));
        for (const std::string& ch : chassisPaths) {
            std::set<std::string> own = fx.associatorNames(ch, "KAV_ServerProductPhysicalComponent");
            // Has to be an ASSERT: the next line dereferences own.begin(), which is not allowed on
            // an empty set.
            ASSERT_EQ(1u, own.size()) << ch;
            // The product reached from the chassis has to be one of those enumerated above, so
            // both routes agree on the same paths.
            EXPECT_EQ(1u, products.count(*own.begin()));
        }
    }
}

// The partitioned server's logic devices: a system one and a backplane
// one, so both take the backplane wording.
TEST(Classes, LogicDevicesOfABackplaneChassisUseItsWording)
{
    BaseServerFixture fx("partitioned");
    // Fetches the device by its path alone, without enumerating the class first.
    json fw = fx.get("root/qnz:KAV_CPLDFirmware.InstanceID=\"QNZ:KAV_CPLDFirmware:1\"");
    // The common stem of three properties: Name adds the instance number as ":1", Description is
    // the bare stem, and the status text continues it into a sentence.
    const std::string n = "RK-Stratum P4 Mk10 Backplane Programmable Logic Device";
    EXPECT_EQ(n + ":1", fx.property(fw, "Name"));
    EXPECT_EQ(n, fx.property(fw, "Description"));
    EXPECT_EQ(json({n + " firmware is installed properly"}), fx.property(fw, "StatusDescriptions"));
    EXPECT_EQ(json({"QNZ:Stratum P4 Mk10", "RK-Backplane Programmable Logic Device:1"}),
              fx.property(fw, "IdentityInfoValue"));
    // A position of 0 makes this a prefix check; the version that follows the prefix is left open.
    EXPECT_EQ(0u, fx.property(fw, "VersionString").get<std::string>().find("Stratum P4 Mk10 System CPLD "));
    // The two spaces before "Firmware" are part of the expected text, which is compared exactly.
    EXPECT_EQ(json({"RK-Backplane Programmable Logic Device  Firmware"}), fx.property(fw, "ClassificationDescriptions"));
    json cs = fx.instances(csClass)[0];
    // The property is still present on this server, with the text None as its value, unlike on an
    // ordinary server, where the Graph test expects it to be missing.
    EXPECT_EQ("None", fx.property(cs, "PartitionNumber")) << "the simulated processor names no partition";
}

// The unit LED is read at every request.
TEST(Classes, TheLocationIndicatorFollowsTheUnitLed)
{
    BaseServerFixture fx("default");
    // Each pair is the LED state and the expected LocationIndicator, with 0 meaning that the
    // property must be absent. States 2 and 3 both give 5, and state 7 gives no property.
    for (auto row : std::vector<std::pair<int, int>>{{0, 3}, {1, 2}, {2, 5}, {3, 5}, {7, 0}}) {
        SCOPED_TRACE(row.first);
        // The state is changed under a running provider and the simulated management processor
        // reloaded. One provider serves all the rows, so a value kept from an earlier row would
        // fail the next.
        Sim::setState(fx._root.path(), "/leds/0/state", row.first);
        Sim::Mp::instance().reload();
        json cs = fx.get(fx.csPath());
        if (row.second == 0)
            EXPECT_FALSE(fx.has(cs, "LocationIndicator"));
        else
            EXPECT_EQ(row.second, fx.property(cs, "LocationIndicator"));
    }
}

// The blade sits in bay 3, which is why its only chassis is tagged 3 and not 1. The last argument
// names each run after its profile, for example
// Profiles/Graph.PublishesEveryClassOnceAsBuilt/blade.
INSTANTIATE_TEST_SUITE_P(Profiles, Graph,
                         ::testing::Values(ProfileCase{"default", false, 1, 2, 0, {"1"}},
                                           ProfileCase{"blade", true, 1, 2, 0, {"3"}},
                                           ProfileCase{"partitioned", true, 3, 2, 2, {"1", "2", "3"}}),
                         [](const ::testing::TestParamInfo<ProfileCase>& i) { return std::string(i.param.profile); });

// ---- the status roll-up ------------------------------------------------------------

TEST(RollUp, KeepsTheLastPostPerCollectionAndRollsThemUp)
{
    BaseServerFixture fx("default");
    json cs = fx.instances(csClass)[0];
    // Before any post the lists hold a single entry, the system's own. Each collection that posts
    // adds one entry behind it.
    EXPECT_EQ(json({2}), fx.property(cs, "OperationalStatus"));
    EXPECT_EQ(json({csClass}), fx.property(cs, "OperationalStatusClassNames"));
    EXPECT_EQ(json({"OK"}), fx.property(cs, "StatusDescriptions"));
    // Health is 0 as long as nothing has been posted. The first row below shows that a posted 2
    // turns it into 5, although the status text is OK in both cases.
    EXPECT_EQ(0, fx.property(cs, "HealthState"));
    EXPECT_EQ("OK", fx.property(cs, "Status"));
    EXPECT_EQ("19700101000000.000000+000", fx.property(cs, "TimeOfLastStateChange"));

    // One collection posting again and again: its last value counts alone.
    const std::string sentence =
        "One or more of the subsystems that make up this computer system have an Operational status value of ";
    // rollUp, health, status and first describe the system as a whole; posted and second describe
    // the collection's own entry, which keeps its value unchanged.
    struct Row {
        uint16_t posted;
        int rollUp, health;
        const char *status, *first, *second;
    };
    // Posting 4 gives OperationalStatus {3, 4}, health 10 and Degraded. The rows are not in order
    // of severity: 10 follows 13 and has to bring the system back from 6 to 3, which works only if
    // the new post replaces the old one.
    for (const Row& r : std::vector<Row>{{2, 2, 5, "OK", "OK", "OK"},
                                         {4, 3, 10, "Degraded", "Degraded", "Stressed"},
                                         {13, 6, 20, "Error", "Error", "Lost communication"},
                                         {10, 3, 10, "Degraded", "Degraded", "Stopped"},
                                         {12, 2, 5, "OK", "OK", "No contact"}}) {
        SCOPED_TRACE(r.posted);
        EXPECT_EQ(0, fx.post("KAV_FanCollection", r.posted)["value"]);
        json got = fx.get(fx.csPath());
        EXPECT_EQ(json({r.rollUp, r.posted}), fx.property(got, "OperationalStatus"));
        EXPECT_EQ(json({csClass, "KAV_FanCollection"}), fx.property(got, "OperationalStatusClassNames"));
        EXPECT_EQ(r.health, fx.property(got, "HealthState"));
        EXPECT_EQ(r.status, fx.property(got, "Status"));
        // A roll-up of 2 reads plainly OK. For the others the long sentence is completed with the
        // status word, such as Degraded.
        std::string first = r.rollUp == 2 ? "OK" : sentence + r.first;
        EXPECT_EQ(json({first, r.second}), fx.property(got, "StatusDescriptions"));
    }

    // Several collections, in the order of their class names.
    fx.post("KAV_PowerCollection", 3);
    fx.post("KAV_MemoryCollection", 7);
    fx.post("KAV_FanCollection", 2);
    json got = fx.instances(csClass)[0];
    EXPECT_EQ(json({6, 2, 7, 3}), fx.property(got, "OperationalStatus"));
    EXPECT_EQ(json({csClass, "KAV_FanCollection", "KAV_MemoryCollection", "KAV_PowerCollection"}),
              fx.property(got, "OperationalStatusClassNames"));

    // Nobody else can mask or forge the roll-up, nor grow the map.
    json outside = fx.clientInvoke("PostStatus", {{{"name", "ClassName"}, {"type", "string"}, {"value", "KAV_FanCollection"}},
                                                  {{"name", "Status"}, {"type", "uint16"}, {"value", 2}}});
    EXPECT_FALSE(outside["ok"].get<bool>());
    EXPECT_EQ(CMPI_RC_ERR_ACCESS_DENIED, outside["code"]);
    // The whole reply is compared, so a refused post has to carry the return code and no return
    // value beside it.
    EXPECT_EQ(json({{"rc", CMPI_RC_ERR_INVALID_PARAMETER}}), fx.post("KAV_NoSuchCollection", 2));
    // The caller is a provider this time, but the Status argument is missing.
    EXPECT_EQ(json({{"rc", CMPI_RC_ERR_INVALID_PARAMETER}}),
              fx.providerInvoke(std::string("root/qnz:") + csClass, "PostStatus",
                                {{{"name", "ClassName"}, {"type", "string"}, {"value", "KAV_FanCollection"}}}));
    // After the three refused calls the list has neither changed a value nor gained an entry.
    EXPECT_EQ(json({6, 2, 7, 3}), fx.property(fx.instances(csClass)[0], "OperationalStatus"));
}

// ---- test requests and the worker ------------------------------------------------------

TEST(SendTestIndication, TakesOneValidRequestAtATime)
{
    BaseServerFixture fx("default");
    auto u32 = [](const char* name, json v) { return json{{"name", name}, {"type", "uint32"}, {"value", v}}; };
    struct Row {
        // The arguments are passed as a client would name and type them, including a wrong type
        // and an unknown name.
        json args;
        const char* message; // null: no message
    };
    // Either EventID or TestIndicationID may name the event, but not both and not neither; those
    // two cases are refused without a message. The values 100 and 104 lie just outside the
    // accepted 101 to 103.
    for (const Row& r : std::vector<Row>{
             {json::array(), nullptr},
             {json::array({u32("EventID", 101), u32("TestIndicationID", 101)}), nullptr},
             {json::array({u32("EventID", 100)}), "Invalid value for EventID parameter in SendTestEvent()"},
             {json::array({u32("EventID", 104)}), "Invalid value for EventID parameter in SendTestEvent()"},
             {{{{"name", "EventID"}, {"type", "string"}, {"value", "101"}}},
              "Invalid type for EventID parameter in SendTestEvent()"},
             {{{{"name", "Other"}, {"type", "uint32"}, {"value", 101}}},
              "TestIndicationID parameter not found in SendTestEvent()"}}) {
        SCOPED_TRACE(r.args.dump());
        // An argument error comes back as a failed call with a code, not as a return value. The
        // busy case further down does it the other way round.
        json a = fx.clientInvoke("SendTestIndication", r.args);
        EXPECT_FALSE(a["ok"].get<bool>());
        EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, a["code"]);
        if (r.message)
            EXPECT_EQ(r.message, a["message"]);
        else
            EXPECT_TRUE(a.value("message", std::string()).empty()) << a.dump();
    }
    // Accepted under the second parameter name. The request now waits, and nothing is sent until
    // the worker runs.
    json accepted = fx.clientInvoke("SendTestIndication", json::array({u32("TestIndicationID", 102)}));
    EXPECT_EQ(0, accepted["return"]["value"]) << accepted.dump();
    // A valid request that arrives while 102 is still waiting gets return value 3 and is dropped,
    // not queued; the count of 0 for event 103 below confirms it.
    EXPECT_EQ(3, fx.clientInvoke("SendTestIndication", json::array({u32("EventID", 103)}))["return"]["value"]);

    // Pending while indications are off; sent once they are on.
    fx.performWork();
    EXPECT_TRUE(fx.takeEvents().empty());
    fx.subscribe();
    fx.performWork();
    std::vector<int> events = fx.takeEvents();
    // Counted instead of comparing the whole list, because the worker's first run with indications
    // on sends its starting alerts as well.
    EXPECT_EQ(1u, std::count(events.begin(), events.end(), 102));
    EXPECT_EQ(0u, std::count(events.begin(), events.end(), 103));
    // A further run sends nothing, so the request was cleared once its alert had gone out.
    fx.performWork();
    EXPECT_TRUE(fx.takeEvents().empty());
}

// Puts the worker's tests on a clock that moves only when told to, so that intervals can be
// checked to the second.
class Worker : public ::testing::Test {
protected:
    // The time is in nanoseconds and starts one day after the simulated boot. SetUp runs before
    // the test body, so the clock already stands there when a provider is built.
    void SetUp() override { _clock.setManual(static_cast<int64_t>(bootSeconds + 86400) * 1000000000LL); }
    // The clock is one instance for the whole process. Handing it back here, and not at the end of
    // a test, also covers a test that an ASSERT leaves early.
    void TearDown() override { _clock.setReal(); }
    Sim::Clock& _clock = Sim::Clock::instance();
};

TEST_F(Worker, SendsTheFirstRunsAlertsThenTheTestAlertEachInterval)
{
    // A test alert every day, set in the management processor.
    BaseServerFixture fx("default", [](const std::string& root) { Sim::setState(root, "/mp/variables/VLHVM7", "01"); });
    // Outside the executive's calls the worker does not run.
    EXPECT_FALSE(fx.tryCall({{"op", "invoke"},
                             {"path", "root/qnz:KAV_AutoStartBaseServer.ProviderName=\"KAVBaseServer\""},
                             {"method", "PerformWork"},
                             {"args", json::array()}})["ok"]
                     .get<bool>());
    // The run itself succeeds with 0 even though nobody is subscribed; only the alerts are held
    // back.
    EXPECT_EQ(0, fx.performWork()["value"]);
    EXPECT_TRUE(fx.takeEvents().empty()) << "indications are not enabled yet";
    Sim::Mp::instance().reload();

    fx.subscribe();
    EXPECT_EQ(0, fx.performWork()["value"]);
    // Started, the periodic test alert at once, the thermal shutdown and
    // the POST error of the simulated event log; no boot alert off Tarnwick.
    EXPECT_EQ((std::vector<int>{1, 101, 201, 202}), fx.takeEvents());
    // taken() counts back from the newest alert: 0 is the POST error 202, 2 the test alert 101 and
    // 3 the started alert 1.
    json post = fx.taken(0);
    EXPECT_EQ(json({"POST Error Code", "POST Error String"}), fx.property(post, "VariableNames"));
    EXPECT_EQ(json({3, 1}), fx.property(post, "VariableTypes"));
    EXPECT_EQ(json({"213", "Memory initialization warning on Processor 2 DIMM 4"}), fx.property(post, "VariableValues"));
    // Only the first of the four entries is filled, and its last number, 6027, is that of the trap
    // sent for this alert.
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.6027", "", "", ""}), fx.property(post, "IndicationOIDs"));
    json started = fx.taken(3);
    // The started alert is not relayed as a trap: its first OID is "-1" and it has no TrapID.
    EXPECT_EQ("-1", fx.property(started, "IndicationOIDs")[0]);
    EXPECT_FALSE(fx.has(started, "TrapID"));
    json test = fx.taken(2);
    std::string id = fx.property(test, "IndicationIdentifier");
    std::string summary = fx.property(test, "Summary");
    // Takes what follows the last colon of the identifier and an equally long tail of the summary.
    // With an identifier ending in ":12" the length is 2, and the summary has to end in 12.
    EXPECT_EQ(id.substr(id.rfind(':') + 1), summary.substr(summary.size() - (id.size() - id.rfind(':') - 1)))
        << "the test alert's summary ends with its number";
    EXPECT_EQ(11003, fx.property(test, "TrapID"));
    EXPECT_EQ(8, fx.property(test, "vlrHoTrapFlags"));
    EXPECT_EQ("QN Test Trap", fx.property(test, "vlrHoGenericData"));

    // The traps the management processor was handed, in order.
    auto traps = Sim::Mp::instance().traps();
    // Four alerts but three traps, since the started alert has none. The rest keep the order of
    // the alerts: 101 as 11003, 201 as 6026 and 202 as 6027.
    ASSERT_EQ(3u, traps.size());
    EXPECT_EQ(11003u, traps[0].specific);
    EXPECT_EQ(6026u, traps[1].specific);
    EXPECT_EQ(6027u, traps[2].specific);
    // The test trap has one binding more than the POST trap: both carry the system name and the
    // flags, and the test trap adds its text.
    ASSERT_EQ(3u, traps[0].bindings.size());
    ASSERT_EQ(2u, traps[2].bindings.size());
    std::string host = fx.property(fx.instances(csClass)[0], "Name");
    // This is sysName from the standard SNMP system group, without an instance number at the end.
    EXPECT_EQ(std::vector<uint32_t>({1, 3, 6, 1, 2, 1, 1, 5}), traps[0].bindings[0].oid);
    // The extra byte is the terminating zero, which is sent as part of the name.
    EXPECT_EQ(host.size() + 1, traps[0].bindings[0].data.size());
    // The flags value 8 as a four-byte integer, lowest byte first.
    EXPECT_EQ(std::vector<uint8_t>({8, 0, 0, 0}), traps[0].bindings[1].data);

    // Nothing is due until a day has passed; shutdown and POST once only.
    _clock.advance(86399LL * 1000000000LL);
    fx.performWork();
    EXPECT_TRUE(fx.takeEvents().empty());
    _clock.advance(1000000000LL);
    fx.performWork();
    EXPECT_EQ((std::vector<int>{101}), fx.takeEvents());
}

TEST_F(Worker, EachShutdownCauseOfTheEventLogRaisesItsAlertOnceWithItsTrap)
{
    // The cause byte of the event log's shutdown entry, the alert it
    // raises and the trap that alert is relayed as (0: none).
    struct Row {
        const char* data;
        int event;
        uint32_t trap;
    };
    for (const Row& r : {Row{"01", 203, 0}, Row{"03", 204, 0}, Row{"86", 200, 6025}}) {
        SCOPED_TRACE(r.data);
        // Each cause gets a new server and provider, so an alert already reported in one row
        // cannot silence the next.
        BaseServerFixture fx("default",
                             [&](const std::string& root) { Sim::setState(root, "/eventlog/entries/1/data", r.data); });
        fx.subscribe();
        fx.performWork();
        // The shutdown alert comes between the started alert and the POST error. No 101 appears,
        // because the periodic test alert is not switched on here.
        EXPECT_EQ((std::vector<int>{1, r.event, 202}), fx.takeEvents());
        json alert = fx.taken(1);
        // An alert has a TrapID exactly when it is relayed. Causes 01 and 03 raise their alerts
        // without one.
        EXPECT_EQ(r.trap != 0, fx.has(alert, "TrapID")) << alert.dump();
        std::vector<uint32_t> traps, expected;
        for (const auto& t : Sim::Mp::instance().traps())
            traps.push_back(t.specific);
        if (r.trap)
            expected.push_back(r.trap);
        // The POST error's trap follows in every row, so cause 86 expects {6025, 6027} and cause
        // 01 just {6027}.
        expected.push_back(6027);
        EXPECT_EQ(expected, traps);
        fx.performWork();
        EXPECT_TRUE(fx.takeEvents().empty()) << "a shutdown cause is reported once";
    }
}

TEST_F(Worker, ALongHostNameIsCutToItsBinding)
{
    // Longer than the 48 bytes the name's binding can take.
    std::string longName(60, 'h');
    BaseServerFixture fx("default", [&](const std::string& root) { Sim::setState(root, "/server/hostname", longName); });
    fx.subscribe();
    fx.clientInvoke("SendTestIndication", {{{"name", "EventID"}, {"type", "uint32"}, {"value", 103}}});
    fx.performWork();
    auto traps = Sim::Mp::instance().traps();
    ASSERT_FALSE(traps.empty());
    // The requested test alert goes out after the starting alerts, so its trap is the last one.
    const auto& t = traps.back();
    EXPECT_EQ(11003u, t.specific);
    // A cut name fills all 48 bytes and has no terminating zero, unlike a short one, which is sent
    // with it.
    EXPECT_EQ(std::vector<uint8_t>(48, 'h'), t.bindings[0].data);
    // Event 103 is sent with flags 16; 101 and 102 use 8 and 12, as the table in the trap receiver
    // test shows.
    EXPECT_EQ(std::vector<uint8_t>({16, 0, 0, 0}), t.bindings[1].data);
}

TEST_F(Worker, HeartbeatsWhileTheMarkerWasThereAtTheStart)
{
    KAV_NEED_ROOT("the heartbeat marker counts only when root owns it");
    // An empty file is enough: the marker counts by being there, not by its content.
    BaseServerFixture fx("default", [](const std::string& root) { KAVTest::writeFile(root + "/tmp/KAV.heartbeats", ""); });
    fx.subscribe();
    fx.performWork();
    std::vector<int> first = fx.takeEvents();
    EXPECT_EQ(1u, std::count(first.begin(), first.end(), 100));
    // The clock has not moved since the first run, so the heartbeat comes with each run of the
    // worker and not after an interval.
    fx.performWork();
    EXPECT_EQ((std::vector<int>{100}), fx.takeEvents());
}

// ---- a Tarnwick server's boot alert --------------------------------------------------

TEST_F(Worker, TheBootAlertGoesOutOncePerBootMarker)
{
    BaseServerFixture fx("partitioned");
    // Puts a first file into /opt/kav, the directory the worker writes its boot marker to.
    KAVTest::writeFile(fx._root("/opt/kav/.keep"), "");
    fx.subscribe();
    fx.performWork();
    std::vector<int> events = fx.takeEvents();
    // The first two events are read by index below, which needs at least two of them.
    ASSERT_GE(events.size(), 2u);
    // The boot alert 4 goes out before the started alert 1.
    EXPECT_EQ(4, events[0]);
    EXPECT_EQ(1, events[1]);
    // taken() counts from the newest, so the highest index is the oldest alert, the boot alert.
    json boot = fx.taken(events.size() - 1);
    EXPECT_EQ(bootTime, fx.property(boot, "EventTime"));
    // The marker ends with the boot time, the same value the alert carries as its EventTime.
    EXPECT_EQ("OS boot completed Indication is sent.\n This file is used for sending boot up indication. Do not "
              "delete this file manually. \n" +
                  std::string(bootTime),
              KAVTest::readFile(fx._root("/opt/kav/os-start-up.txt")));
    ASSERT_FALSE(Sim::Mp::instance().cliCommands().empty());
    EXPECT_EQ("ptstatus -1", Sim::Mp::instance().cliCommands()[0]);

    // A new provider object finds the marker and sends the start alone.
    fx.stop();
    fx.start();
    fx.subscribe();
    fx.performWork();
    events = fx.takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(1, events[0]);
    EXPECT_EQ(0u, std::count(events.begin(), events.end(), 4));
}

TEST_F(Worker, TheBootMarkerIsNeverWrittenThroughALink)
{
    BaseServerFixture fx("partitioned");
    KAVTest::writeFile(fx._root("/opt/kav/elsewhere"), "keep");
    // The marker's name is already taken by a link to another file. What matters is that the file
    // behind the link keeps its content after the worker has run.
    ASSERT_EQ(0, symlink(fx._root("/opt/kav/elsewhere").c_str(), fx._root("/opt/kav/os-start-up.txt").c_str()));
    fx.subscribe();
    fx.performWork();
    EXPECT_EQ("keep", KAVTest::readFile(fx._root("/opt/kav/elsewhere")));
}


// ---- the shared management processor handle -----------------------------------------

TEST(EVFilters, AnOpenThatFailedIsNotClosedForAnotherModule)
{
    // The management processor is missing when the provider is built, so the provider never gets a
    // reference of its own to the shared handle.
    BaseServerFixture fx("default", [](const std::string& root) { Sim::setState(root, "/mp/present", false); });
    fx.instances(csClass); // the provider is built; its open of the handle fails
    Sim::setState(fx._root.path(), "/mp/present", true);
    Sim::Mp::instance().reload();
    // The processor is back, so this open succeeds and is the only one that may be counted.
    ASSERT_EQ(0, KAV::KAVEVFilters::init()); // another module's reference
    fx.stop();                               // the provider goes
    // If the provider had closed a handle it never opened, the count would be 0 here and the other
    // module would have lost its handle.
    EXPECT_EQ(1, KAV::KAVEVFilters::_bmc_refcount);
    // Gives back the reference taken by this test. The count is shared by the whole process and
    // would otherwise carry over into later tests.
    KAV::KAVEVFilters::close();
}

// ---- every trap at a real trap receiver ---------------------------------------------


TEST(Traps, EveryTrapOfTheTableArrivesAtSnmptrapd)
{
    // The test needs the real receiver program and is skipped, not failed, on a machine without
    // it.
    if (access("/usr/sbin/snmptrapd", X_OK) != 0)
        GTEST_SKIP() << "snmptrapd is not installed";
    KAVTest::TrapReceiver receiver;
    ASSERT_TRUE(receiver.ready()) << "snmptrapd did not start";
    // Kept outside the loop because the expected bindings are built after both servers are gone.
    std::string host;
    // The event log of the first boot names an ASR shutdown, of the second
    // an overheat (the simulated log's own entry); both list a POST error.
    for (const char* cause : {"86", "02"}) {
        // The receiver's address goes into the simulated management processor, so that the traps
        // it is handed leave it over the network.
        BaseServerFixture fx("default", [&](const std::string& root) {
            Sim::setState(root, "/mp/trapTarget", receiver.target());
            Sim::setState(root, "/eventlog/entries/1/data", cause);
        });
        host = fx.property(fx.instances(csClass)[0], "Name").get<std::string>();
        fx.subscribe();
        fx.performWork();
        // The worker has to run after each request, because a second request made while one is
        // waiting would be turned down.
        for (int test : {101, 102, 103}) {
            fx.clientInvoke("SendTestIndication",
                            json::array({{{"name", "EventID"}, {"type", "uint32"}, {"value", test}}}));
            fx.performWork();
        }
    }
    // Each of the two boots sends a shutdown trap, a POST trap and three test traps: 2 * (1 + 1 +
    // 3) = 10.
    std::vector<std::string> traps = receiver.traps(10);
    ASSERT_EQ(10u, traps.size());
    // The octet strings are sent with their terminating zero, so net-snmp
    // shows their bytes.
    auto hex = [](const std::string& text) {
        std::string out;
        // Two hex digits, a space and the terminating zero fill the four bytes exactly.
        char b[4];
        for (char c : text + std::string(1, '\0')) {
            // The cast keeps a byte above 127 from being sign-extended and printed with more than
            // two digits. "QN" becomes "51 4E 00 ", with the trailing space.
            snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(c));
            out += b;
        }
        return out;
    };
    const std::string sysName = ".1.3.6.1.2.1.1.5 = Hex-STRING: " + hex(host);
    auto flags = [](int f) { return ".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: " + std::to_string(f); };
    const std::string testText = ".1.3.6.1.4.1.47011.11.2.8.1.0 = Hex-STRING: " + hex("QN Test Trap");
    // test tells whether the trap has to carry the test text; a trap for a shutdown or a POST
    // error must not.
    struct Expected {
        int specific, flags;
        bool test;
    };
    // Five traps for each boot, in sending order. Only the first differs between the two halves:
    // 6025 for cause 86 and 6026 for cause 02.
    std::vector<Expected> expected = {{6025, 8, false}, {6027, 8, false}, {11003, 8, true},  {11003, 12, true},
                                      {11003, 16, true}, {6026, 8, false}, {6027, 8, false}, {11003, 8, true},
                                      {11003, 12, true}, {11003, 16, true}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(traps[i]);
        // Position 0 means the line starts with this text. The 6 is SNMP's generic number for an
        // enterprise-specific trap, and the closing bar keeps 6025 from matching a longer number.
        EXPECT_EQ(0u, traps[i].find("TRAP .1.3.6.1.4.1.47011 6 ." + std::to_string(expected[i].specific) + "|"));
        EXPECT_NE(std::string::npos, traps[i].find(sysName));
        EXPECT_NE(std::string::npos, traps[i].find(flags(expected[i].flags)));
        // Compares two truth values, so the check fails both when the text is missing from a test
        // trap and when it turns up in another one.
        EXPECT_EQ(expected[i].test, traps[i].find(testText) != std::string::npos);
    }
}

} // namespace
