// The parallel SCSI HBA module in the stand-in object manager on the
// simulated server. The adapter keeps its list for the life of the process:
// each test runs in its own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleHarness.h"
#include "OwnProcess.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

// PerformWork is called on this object path; its ProviderName key picks the module, and the
// escaped quotes are part of the path's text.
const char* const autostart = "root/qnz:KAV_AutoStartSCSIHBA.ProviderName=\"KAVSCSIHBA\"";

// Start must come first in a test: h is empty until then, and every helper except prop goes
// through it. The members are public because the table in PerformWorkRefreshesTheRecords holds
// lambdas that reach them through a SCSIHBAProvider&, which protected access would not allow from
// a derived test class.
class SCSIHBAProvider : public ::testing::Test {
public:
    // The edit changes the profile's document before the harness is built from it, so the module
    // sees the changed server from its first call. Changes after that go through h->setState and
    // run.
    void start(const std::string& profile = "default", const std::function<void(json&)>& edit = nullptr)
    {
        Sim::Profile p = Sim::builtInProfile(profile);
        if (edit)
            edit(p.doc);
        h.reset(new ModuleHarness(p, MODULE_DIR, "KAVSCSI.reg", "libKAVSCSIHBAProvider.so"));
    }
    // A result other than 0 marks the test as failed but does not stop it, so the checks after it
    // still run and show what the refresh left behind.
    void run() { EXPECT_EQ(json(0), h->performWork(autostart)["value"]); }
    static json prop(const json& inst, const std::string& name) { return ModuleHarness::property(inst, name); }
    // Returns a copy of the first instance whose property equals the value, or null JSON if there
    // is none. Callers therefore test is_null() both for presence and for absence.
    json find(const std::string& cls, const std::string& name, const json& value)
    {
        for (const json& i : h->instances(cls))
            if (prop(i, name) == value)
                return i;
        return json();
    }
    // Instances and associations the module publishes, its autostart instance aside.
    size_t total()
    {
        // The count comes from the registration file, so a newly registered class changes the
        // totals the tests expect. The class name starts at column 9 and ends before the next
        // space: with that space at column 30, substr takes 21 characters. A matching line has at
        // least 9 characters, since " instance" alone is that long, so substr cannot throw; with
        // no space after column 9 the rest of the line is taken.
        size_t n = 0;
        for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(std::string(MODULE_DIR) + "/KAVSCSI.reg")))
            if (line.find(" instance") != std::string::npos && line.find("KAV_AutoStart") == std::string::npos)
                n += h->names(line.substr(9, line.find(' ', 9) - 9)).size();
        return n;
    }
    // Gives the nth path of the class, or an empty string when there are too few, so the index
    // never runs past the list.
    std::string only(const std::string& cls, size_t nth = 0)
    {
        json names = h->names(cls);
        return names.size() > nth ? names[nth].get<std::string>() : "";
    }

    std::unique_ptr<ModuleHarness> h;
};

// The default server's one HBA: eleven classes, the group and sixteen
// associations.
TEST_F(SCSIHBAProvider, TheHBAOfTheDefaultServer)
{
    start();
    // Eleven classes plus the group make 12, and with a single HBA each of the sixteen
    // associations has one instance: 28 in all.
    EXPECT_EQ(12u + 16u, total());
    json system = h->instances("KAV_SCSIHBAComputerSystem")[0];
    // This is the serial number with ":" and n, here n = 0. The DA port below shows the two other
    // forms of identity: its DeviceID is the bare serial number, and its SystemName is built from
    // "QNZ:", the class name and n.
    EXPECT_EQ("QNS0012400:0", prop(system, "Name"));
    std::string label = prop(system, "ElementName");
    EXPECT_NE(std::string::npos, label.find(" port 0 in slot 0")) << label;
    // Braces make a one-element array, as array properties need; json(3) further down is a plain
    // number. The two never compare equal, so the form matters as much as the value.
    EXPECT_EQ(json({1}), prop(system, "OperationalStatus")); // status 1: Other
    EXPECT_EQ(json({"Other"}), prop(system, "StatusDescriptions"));
    EXPECT_EQ(label, prop(h->instances("KAV_SCSIHBAPortController")[0], "ElementName"));
    EXPECT_EQ("PCISLOT-0", prop(h->instances("KAV_SCSIHBALocation")[0], "Name"));
    json da = h->instances("KAV_SCSIDAPort")[0];
    EXPECT_EQ("QNS0012400", prop(da, "DeviceID"));
    EXPECT_EQ("QNZ:KAV_SCSIDAPort:0", prop(da, "SystemName"));

    // The driver's version without a prefix is taken whole and split.
    json driver = h->instances("KAV_SCSISoftwareIdentityDriver")[0];
    // The text keeps its leading zero while the parts are numbers: "3.04.20" gives 3, 4 and 20.
    // There is no fourth part, so BuildNumber stays null instead of becoming 0.
    EXPECT_EQ("3.04.20", prop(driver, "VersionString"));
    EXPECT_EQ(json(3), prop(driver, "MajorVersion"));
    EXPECT_EQ(json(4), prop(driver, "MinorVersion"));
    EXPECT_EQ(json(20), prop(driver, "RevisionNumber"));
    EXPECT_TRUE(prop(driver, "BuildNumber").is_null());
    EXPECT_EQ("16910592", prop(h->instances("KAV_SCSIHBAFirmwareIdentity")[0], "VersionString"));

    // The DA endpoint reaches the DA port, the protocol controller and the
    // HBA's system; the HBA's own endpoint is an end of nothing.
    std::vector<std::string> ends = h->associatorNames(only("KAV_SCSIDASCSIProtocolEndpoint"));
    // With exactly three ends and one match for each of three classes, no other end can be
    // present. The dot after each class name matters: without it "KAV_SCSIDAPort" would also match
    // a longer name such as KAV_SCSIDAPortSCSIProtocolEndpoint.
    ASSERT_EQ(3u, ends.size());
    for (const char* cls : {"KAV_SCSIDAPort.", "KAV_SCSIHBASCSIProtocolController.", "KAV_SCSIHBAComputerSystem."})
        EXPECT_EQ(1, std::count_if(ends.begin(), ends.end(), [&](const std::string& e) {
                      return e.find(cls) != std::string::npos;
                  })) << cls;
    EXPECT_TRUE(h->associatorNames(only("KAV_SCSIHBASCSIProtocolEndpoint")).empty());
    json firmwareLink = h->instances("KAV_SCSIHBAComputerSystemHBAFirmwareIdentity")[0];
    EXPECT_EQ(json({2, 6}), prop(firmwareLink, "ElementSoftwareStatus"));
    EXPECT_EQ(json(3), prop(firmwareLink, "UpgradeCondition"));
    json product = h->instances("KAV_SCSIHBAProductPhysicalComponent")[0];
    EXPECT_NE(std::string::npos, prop(product, "GroupComponent").get<std::string>().find("KAV_SCSIHBAProduct."));
    EXPECT_NE(std::string::npos, prop(product, "PartComponent").get<std::string>().find("KAV_SCSIHBAPhysicalPackage."));
}

// Each association: its two roles in the class's order, the class of the
// end each role names, and each of its ends this module owns leads to the
// other.
TEST_F(SCSIHBAProvider, EveryAssociationsRolesKeyOrderAndEnds)
{
    start();
    // One row per association, sixteen in all. The order of the two roles is itself under test, so
    // a row's pairs cannot be swapped freely. A new association is not noticed here until it gets
    // a row; only the totals of the other tests reveal it.
    const struct {
        const char* cls;
        const char* firstRole;
        const char* firstEnd;
        const char* secondRole;
        const char* secondEnd;
    } rows[] = {
        {"KAV_SCSIElementSoftwareIdentityDriver", "Dependent", "KAV_SCSIHBAComputerSystem", "Antecedent",
         "KAV_SCSISoftwareIdentityDriver"},
        {"KAV_SCSIInstalledSoftwareIdentityDriver", "InstalledSoftware", "KAV_SCSISoftwareIdentityDriver", "System",
         "KAV_SCSIHBAComputerSystem"},
        {"KAV_SCSIHBAComputerSystemSCSIProtocolController", "GroupComponent", "KAV_SCSIHBAComputerSystem",
         "PartComponent", "KAV_SCSIHBASCSIProtocolController"},
        {"KAV_SCSIHBAComputerSystemPortController", "SameElement", "KAV_SCSIHBAComputerSystem", "SystemElement",
         "KAV_SCSIHBAPortController"},
        {"KAV_SCSIHBAComputerSystemDAPort", "GroupComponent", "KAV_SCSIHBAComputerSystem", "PartComponent",
         "KAV_SCSIDAPort"},
        {"KAV_SCSIHBAComponentCS", "GroupComponent", "KAV_ComputerSystem", "PartComponent",
         "KAV_SCSIHBAComputerSystem"},
        {"KAV_SCSIHBAProductPhysicalComponent", "GroupComponent", "KAV_SCSIHBAProduct", "PartComponent",
         "KAV_SCSIHBAPhysicalPackage"},
        {"KAV_SCSIHBAComputerSystemHBAFirmwareIdentity", "Antecedent", "KAV_SCSIHBAFirmwareIdentity", "Dependent",
         "KAV_SCSIHBAComputerSystem"},
        {"KAV_SCSIDAPortSCSIProtocolEndpoint", "Antecedent", "KAV_SCSIDAPort", "Dependent",
         "KAV_SCSIDASCSIProtocolEndpoint"},
        {"KAV_SCSIHBAGroupCollectionComputerSystem", "Dependent", "KAV_SCSIHBAGroupCollection", "Antecedent",
         "KAV_ComputerSystem"},
        {"KAV_SCSIHBAGroupCollectionHBAComputerSystem", "Collection", "KAV_SCSIHBAGroupCollection", "Member",
         "KAV_SCSIHBAComputerSystem"},
        {"KAV_SCSIHBASystemPackaging", "Dependent", "KAV_SCSIHBAComputerSystem", "Antecedent",
         "KAV_SCSIHBAPhysicalPackage"},
        {"KAV_SCSIHBAPhysicalPackagePortController", "Dependent", "KAV_SCSIHBAPortController", "Antecedent",
         "KAV_SCSIHBAPhysicalPackage"},
        {"KAV_SCSIHBAPhysicalPackageLocation", "PhysicalLocation", "KAV_SCSIHBALocation", "Element",
         "KAV_SCSIHBAPhysicalPackage"},
        {"KAV_SCSISCSIProtocolEndpointSCSIProtocolController", "AvailableSAP", "KAV_SCSIDASCSIProtocolEndpoint",
         "ManagedElement", "KAV_SCSIHBASCSIProtocolController"},
        {"KAV_SCSIHBAComputerSystemSCSIProtocolEndpoint", "Antecedent", "KAV_SCSIHBAComputerSystem", "Dependent",
         "KAV_SCSIDASCSIProtocolEndpoint"},
    };
    // The colon before and the dot after the class name make this a match of the whole name, so
    // KAV_ComputerSystem is not confused with a class whose name merely contains or extends it.
    auto isA = [](const std::string& path, const std::string& cls) {
        return path.find(":" + cls + ".") != std::string::npos;
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cls);
        json all = h->instances(r.cls);
        ASSERT_EQ(1u, all.size());
        // Indexing a const JSON array is not bounds-checked, so the assertions on the sizes have
        // to come before each access by position.
        const json& link = all[0];
        // The path's text names its keys in sorted order; the instance
        // carries them in the class's.
        ASSERT_GE(link["properties"].size(), 2u);
        EXPECT_EQ(std::string(r.firstRole), link["properties"][0]["name"]);
        EXPECT_EQ(std::string(r.secondRole), link["properties"][1]["name"]);
        std::string first = prop(link, r.firstRole), second = prop(link, r.secondRole);
        EXPECT_TRUE(isA(first, r.firstEnd)) << first;
        EXPECT_TRUE(isA(second, r.secondEnd)) << second;
        // Walks the link both ways: first from the first end expecting the second, then the
        // reverse.
        for (const auto& [from, to] : {std::make_pair(first, second), std::make_pair(second, first)}) {
            if (isA(from, "KAV_ComputerSystem"))
                continue; // the central system is the base server's
            // The association class narrows the result to this one link. Without it an HBA's
            // system would return the ends of all its associations and the expected size of 1
            // would not hold.
            std::vector<std::string> ends = h->associatorNames(from, r.cls);
            ASSERT_EQ(1u, ends.size()) << from;
            EXPECT_EQ(to, ends[0]);
        }
    }
}

// The values the classes always carry, each with its CIM type.
TEST_F(SCSIHBAProvider, ConstantPropertiesAndTheirTypes)
{
    start();
    // The type is compared as well as the value because JSON numbers carry no CIM width: 15 looks
    // the same as uint16 or uint32. For an array property the type is that of its elements, and
    // json::array marks the value as an array.
    const struct {
        const char* cls;
        const char* property;
        const char* type;
        json value;
    } rows[] = {
        {"KAV_SCSIHBASCSIProtocolController", "MaxUnitsControlled", "uint32", 15},
        {"KAV_SCSIHBASCSIProtocolController", "EnabledDefault", "uint16", 2},
        {"KAV_SCSIHBASCSIProtocolController", "EnabledState", "uint16", 5},
        {"KAV_SCSIHBASCSIProtocolController", "RequestedState", "uint16", 12},
        {"KAV_SCSIHBAComputerSystem", "EnabledDefault", "uint16", 2},
        {"KAV_SCSIHBAComputerSystem", "EnabledState", "uint16", 5},
        {"KAV_SCSIHBAComputerSystem", "RequestedState", "uint16", 12},
        {"KAV_SCSIHBAComputerSystem", "Dedicated", "uint16", json::array({0})},
        {"KAV_SCSIHBAPhysicalPackage", "RemovalConditions", "uint16", 2},
        {"KAV_SCSIHBAPhysicalPackage", "OperationalStatus", "uint16", json::array({2})},
        {"KAV_SCSIHBAPortController", "ControllerType", "uint16", 1},
        {"KAV_SCSIDAPort", "UsageRestriction", "uint16", 2},
        {"KAV_SCSIDAPort", "PortType", "uint16", 82},
        {"KAV_SCSIHBAFirmwareIdentity", "Classifications", "uint16", json::array({10})},
        {"KAV_SCSIHBAFirmwareIdentity", "IsEntity", "boolean", false},
        {"KAV_SCSIHBASCSIProtocolEndpoint", "ProtocolIFType", "uint16", 0},
        {"KAV_SCSIHBASCSIProtocolEndpoint", "ConnectionType", "uint16", 1},
        {"KAV_SCSIHBASCSIProtocolEndpoint", "Role", "uint16", 2},
        {"KAV_SCSIDASCSIProtocolEndpoint", "ConnectionType", "uint16", 3},
        {"KAV_SCSIDASCSIProtocolEndpoint", "Role", "uint16", 2},
        {"KAV_SCSISoftwareIdentityDriver", "Classifications", "uint16", json::array({2})},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.cls) + "." + r.property);
        json all = h->instances(r.cls);
        ASSERT_EQ(1u, all.size());
        // The entries are searched directly since prop gives only the value and the type is needed
        // too. If the property is missing, found stays null and the assertion below stops the
        // test.
        json found;
        for (const json& p : all[0]["properties"])
            if (p["name"] == r.property)
                found = p;
        ASSERT_FALSE(found.is_null());
        EXPECT_EQ(std::string(r.type), found["type"]);
        EXPECT_EQ(r.value, found["value"]);
    }
}

// Two HBAs, the second in slot 3: its objects carry n = 1, and one link
// joins the group to the central system.
TEST_F(SCSIHBAProvider, TwoHBAsOfTheStorageServer)
{
    start("storage");
    // One group, eleven objects for each of two HBAs, sixteen links for the first HBA and fifteen
    // for the second: 1 + 22 + 16 + 15 = 54. The second has one fewer because the link from the
    // group to the central system exists once, however many HBAs there are.
    EXPECT_EQ(1u + 2 * 11 + 16 + 15, total());
    EXPECT_EQ(1u, h->names("KAV_SCSIHBAGroupCollectionComputerSystem").size());
    json second = find("KAV_SCSIHBAComputerSystem", "Name", "QNS0013501:1");
    ASSERT_FALSE(second.is_null());
    std::string label = prop(second, "ElementName");
    EXPECT_NE(std::string::npos, label.find(" port 1 in slot 3")) << label;
    EXPECT_FALSE(find("KAV_SCSIDAPort", "SystemName", "QNZ:KAV_SCSIDAPort:1").is_null());
    EXPECT_FALSE(find("KAV_SCSIHBAFirmwareIdentity", "InstanceID", "QNZ:KAV_SCSIHBAFirmwareIdentity:1").is_null());
    EXPECT_FALSE(find("KAV_SCSIHBALocation", "Name", "PCISLOT-3").is_null());
    EXPECT_FALSE(find("KAV_SCSIHBALocation", "Name", "PCISLOT-0").is_null());
    // The group's status is one value for both HBAs; PerformWorkRefreshesTheRecords shows how a
    // single controller changes it.
    EXPECT_EQ(json({2}), prop(h->instances("KAV_SCSIHBAGroupCollection")[0], "GroupOperationalStatus"));
}

// A controller the location library cannot place (its PCI function is not
// listed) is in slot 255: an embedded controller.
TEST_F(SCSIHBAProvider, AnUnplacedHBAIsEmbedded)
{
    // Only the PCI list is cut. The controller stays under "scsi", so the HBA is still published
    // but has no slot to be found in.
    start("default", [](json& doc) {
        json kept = json::array();
        // An entry without a class reads as an empty string and is kept. The survivors go into a
        // new array, which avoids erasing from the list while walking it.
        for (const json& f : doc["pci"]["functions"])
            if (f.value("class", "") != "0100")
                kept.push_back(f);
        doc["pci"]["functions"] = kept;
    });
    std::string label = prop(h->instances("KAV_SCSIHBAComputerSystem")[0], "ElementName");
    EXPECT_NE(std::string::npos, label.find(" port 0 in Embedded slot")) << label;
    // In an embedded slot the port controller's name ends in an extra space, whereas in a numbered
    // slot it equals the system's label, as the default server's test checks.
    EXPECT_EQ(label + " ", prop(h->instances("KAV_SCSIHBAPortController")[0], "ElementName"));
    json location = h->instances("KAV_SCSIHBALocation")[0];
    // The name keeps the raw number 255; only the readable texts replace it with the embedded
    // wording.
    EXPECT_EQ("PCISLOT-255", prop(location, "Name"));
    std::string caption = prop(location, "Caption");
    EXPECT_NE(std::string::npos, caption.find(" in Embedded slot")) << caption;
}

TEST_F(SCSIHBAProvider, NothingWithoutHBAs)
{
    start("default", [](json& doc) { doc.erase("scsi"); });
    // Without HBAs the group collection is not published either, and PerformWork must still return
    // 0 with nothing to refresh.
    EXPECT_EQ(0u, total());
    run();
}

// "PerformWork" has the adapter refresh status, serial number, firmware and
// driver in place; the same objects show the new values, and the
// associations follow the ends' new keys.
TEST_F(SCSIHBAProvider, PerformWorkRefreshesTheRecords)
{
    start("storage");
    run();
    // Each step is a JSON pointer into the simulated server's state, the value to set there and
    // the check that follows. State carries over from step to step, so controller 1 keeps status 5
    // while the later steps change controller 0; reordering the steps can change what a check
    // sees.
    const struct {
        const char* pointer;
        json value;
        std::function<void(SCSIHBAProvider&)> check;
    } steps[] = {
        {"/scsi/controllers/1/status", 3,
         [](SCSIHBAProvider& t) {
             // Controller status 3 becomes operational status 6, Error. The system, the protocol
             // controller and the group follow it, while the physical package keeps its constant
             // 2.
             EXPECT_EQ(json({6}), prop(t.find("KAV_SCSIHBAComputerSystem", "Name", "QNS0013501:1"), "OperationalStatus"));
             EXPECT_EQ(json({6}), prop(t.h->instances("KAV_SCSIHBASCSIProtocolController")[1], "OperationalStatus"));
             EXPECT_EQ(json({2}), prop(t.h->instances("KAV_SCSIHBAPhysicalPackage")[1], "OperationalStatus"));
             json group = t.h->instances("KAV_SCSIHBAGroupCollection")[0];
             EXPECT_EQ(json({6}), prop(group, "GroupOperationalStatus"));
             EXPECT_EQ(json({"Error"}), prop(group, "GroupStatusDescriptions"));
         }},
        {"/scsi/controllers/1/status", 5,
         [](SCSIHBAProvider& t) {
             // A status outside 1 to 3 becomes 0, Unknown, while ControllerStatus keeps the raw 5.
             // The group returns to 2, so one controller of unknown status does not pull it down
             // as an error does.
             EXPECT_EQ(json({0}), prop(t.find("KAV_SCSIHBAComputerSystem", "Name", "QNS0013501:1"), "OperationalStatus"));
             EXPECT_EQ(json(5), prop(t.find("KAV_SCSIHBAComputerSystem", "Name", "QNS0013501:1"), "ControllerStatus"));
             EXPECT_EQ(json({2}), prop(t.h->instances("KAV_SCSIHBAGroupCollection")[0], "GroupOperationalStatus"));
         }},
        {"/scsi/controllers/0/firmware", static_cast<int64_t>(0x80000001u),
         [](SCSIHBAProvider& t) {
             // The firmware number is printed as a signed 32-bit decimal: 0x80000001 is
             // 2147483649, and less 4294967296 that gives -2147483647.
             EXPECT_FALSE(t.find("KAV_SCSIHBAFirmwareIdentity", "VersionString", "-2147483647").is_null());
         }},
        {"/scsi/controllers/0/driver", "mptspi-3.05.1",
         [](SCSIHBAProvider& t) {
             // The prefix up to the dash is dropped before the version is split, so "05" yields
             // the minor version 5.
             json d = t.find("KAV_SCSISoftwareIdentityDriver", "InstanceID", "QNZ:KAV_SCSISoftwareIdentityDriver:0");
             EXPECT_EQ("3.05.1", prop(d, "VersionString"));
             EXPECT_EQ(json(5), prop(d, "MinorVersion"));
         }},
        {"/scsi/controllers/0/driver", "3.x",
         [](SCSIHBAProvider& t) {
             // A version that does not split into numbers is still shown whole, but MajorVersion
             // stays null even though the text starts with a 3.
             json d = t.find("KAV_SCSISoftwareIdentityDriver", "InstanceID", "QNZ:KAV_SCSISoftwareIdentityDriver:0");
             EXPECT_EQ("3.x", prop(d, "VersionString"));
             EXPECT_TRUE(prop(d, "MajorVersion").is_null());
         }},
        {"/scsi/controllers/0/serial", "QNS0099999",
         [](SCSIHBAProvider& t) {
             // The serial number is part of the endpoint's key, so the path is looked up afresh by
             // the new serial. Finding three ends from it shows that the links use the new key as
             // well.
             std::string endpoint;
             for (const json& p : t.h->names("KAV_SCSIDASCSIProtocolEndpoint"))
                 if (p.get<std::string>().find("QNS0099999") != std::string::npos)
                     endpoint = p;
             ASSERT_FALSE(endpoint.empty());
             EXPECT_EQ(3u, t.h->associatorNames(endpoint).size());
         }},
    };
    for (const auto& s : steps) {
        // The inner parentheses are needed: they form a std::string first, whereas adding the
        // pointer and the literal directly would be adding two char pointers and would not
        // compile.
        SCOPED_TRACE(s.pointer + (" = " + s.value.dump()));
        // The order is fixed: set the state, let PerformWork refresh the records, then check.
        h->setState(s.pointer, s.value);
        run();
        s.check(*this);
    }
    // After all the steps, the changed serial number included, the count is still 54: records are
    // refreshed in place, and none is added or lost.
    EXPECT_EQ(1u + 2 * 11 + 16 + 15, total());
}

} // namespace

// Stands in for the usual RUN_ALL_TESTS call, since in a shared process a later test would meet
// the adapter list left by an earlier one.
int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
