// The array module's initiator ports and endpoints, driver identity,
// pools, capabilities and status collection in the stand-in object
// manager, on one controller (default server) and two (storage server).

#include <algorithm>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "HostSeam.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// Object path handed to performWork in the tests below; its ProviderName key selects the module
// whose periodic work is to run.
const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

// What one controller of a profile publishes.
struct Controller {
    // Forms the first half of the port and endpoint names, as in "QNC0021354:1I", and the whole
    // PoolID of the primordial pool.
    std::string serial;
    // Listed in the order the module is expected to enumerate them, since the tests compare by
    // position.
    std::vector<std::string> ports;
};

// One parameter row of the CobaltPoolModule tests. The expected ports and status are written out
// by hand, while drive sizes are read from the profile itself.
struct Server {
    const char* name;
    const char* profile;
    const char* firstBoard; // the first controller's board ID, if not the profile's
    std::vector<Controller> controllers;
    // Here 2 goes with arrays that work properly and 6 with a failed part somewhere, such as the
    // fan of the storage profile.
    int collectionStatus; // from the load on
};

// Controllers stand in enumeration order: the first one gets ID 1 in the pool and driver keys, the
// second one ID 2. A row with wrongly ordered controllers or ports fails, as nothing is sorted
// before comparing.
const Server servers[] = {
    {"default", "default", nullptr, {{"QNC0021354", {"1I", "2I", "1E"}}}, 2},
    // The ports are those of each controller's board: the storage server's
    // first controller cables a shelf to 2E, but its board has one
    // external port. That controller also has a failed enclosure fan.
    {"storage", "storage", nullptr, {{"QNC0021354", {"1I", "2I", "1E"}}, {"QNC0044120", {"1E"}}}, 6},
    // The same on a board with two internal and two external ports.
    {"storageFourPorts", "storage", "0x40971e8b", {{"QNC0021354", {"1I", "2I", "1E", "2E"}}, {"QNC0044120", {"1E"}}},
     6},
};

// Property names with their types, in order.
std::vector<std::string> shapeOf(const json& inst)
{
    // An array is told from a scalar by its value, since the type text alone does not show it:
    // OperationalStatus with the value [2] becomes "OperationalStatus:uint16[]". A null value gets
    // no brackets, so an array property left null shows up as a changed shape.
    std::vector<std::string> out;
    for (const json& p : inst["properties"])
        out.push_back(p["name"].get<std::string>() + ":" + p["type"].get<std::string>() +
                      (p["value"].is_array() ? "[]" : ""));
    return out;
}

// Loads the module over the profile of the current row, afresh for each test. The tests enumerate
// instances with values and byKey, and walk associations through the harness by path text.
class CobaltPoolModule : public ::testing::TestWithParam<Server> {
protected:
    void SetUp() override
    {
        // The harness takes the edited profile first and the simulated Cobalt is reloaded after
        // it; the other tests in these CobaltPool groups keep the same order.
        h.reset(new KAVTest::ModuleHarness(profile(), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"));
        Sim::Cobalt::instance().reload();
    }
    static Sim::Profile profile()
    {
        // A local copy, so the board edits below stay within this test and other rows still see
        // the built-in profile. The pool test calls this again to read the drives the module was
        // given.
        Sim::Profile p = Sim::builtInProfile(GetParam().profile);
        // Rows with nullptr keep the profile's own board. The edit touches controller 0 alone, so
        // the second controller of storageFourPorts still has its single port 1E.
        if (GetParam().firstBoard != nullptr) {
            // The driver tells its version in the file that names the board.
            p.doc["cobalt"]["controllers"][0]["boardId"] = GetParam().firstBoard;
            // The board ID stands in two places of the profile, and both must agree: for this row
            // the first line becomes "Board ID: 0x40971e8b".
            p.doc["cobalt"]["drivers"][0]["lines"][0] = std::string("Board ID: ") + GetParam().firstBoard;
        }
        return p;
    }
    // One property from every instance of a class, in enumeration order, so comparing with an
    // expected vector checks count, order and text at once. A property that is not a string makes
    // get throw, which fails the test.
    std::vector<std::string> values(const std::string& cls, const std::string& property)
    {
        std::vector<std::string> out;
        for (const json& i : h->instances(cls))
            out.push_back(h->property(i, property).get<std::string>());
        return out;
    }
    // The first instance whose property has this value. Without a match the failure is recorded
    // but the test runs on with a null json, so later failures in the same test may just follow
    // from this one.
    json byKey(const std::string& cls, const std::string& property, const std::string& value)
    {
        for (const json& i : h->instances(cls))
            if (h->property(i, property) == value)
                return i;
        ADD_FAILURE() << cls << " " << property << "=" << value;
        return json();
    }
    std::unique_ptr<KAVTest::ModuleHarness> h;
};

// Builds the expected names from the row, compares the enumerations with them, and then walks the
// associations by position. The name checks come first because the walk relies on both
// enumerations having the same order.
TEST_P(CobaltPoolModule, PublishesEachControllersPortsInOrder)
{
    std::vector<std::string> ids, elements, endpointNames;
    for (const Controller& c : GetParam().controllers)
        for (const std::string& port : c.ports) {
            // For the storage row this gives QNC0021354:1I, QNC0021354:2I, QNC0021354:1E and
            // QNC0044120:1E. The serial keeps the two ports named 1E apart; the element names
            // below do not carry it and repeat.
            ids.push_back(c.serial + ":" + port);
            elements.push_back("Port:" + port);
        }
    EXPECT_EQ(ids, values("KAV_CBISASPort", "DeviceID"));
    EXPECT_EQ(elements, values("KAV_CBISASPort", "ElementName"));
    EXPECT_EQ(ids, values("KAV_CBISASSCSIProtocolEndpoint", "Name"));
    // Compares the first controller only; the array system associations below tie the ports of the
    // others to their own system.
    EXPECT_EQ(values("KAV_CBArraySystem", "Name").front(), values("KAV_CBISASPort", "SystemName").front());
    // Property order is part of what is checked, with the four keys first. The "[]" entries need a
    // real array value, as shapeOf derives the brackets from it.
    const std::vector<std::string> port = {
        "CreationClassName:string", "SystemCreationClassName:string", "SystemName:string", "DeviceID:string",
        "PortType:uint16",          "ElementName:string",             "Caption:string",    "OperationalStatus:uint16[]",
        "HealthState:uint16",       "StatusDescriptions:string[]",    "EnabledDefault:uint16",
        "EnabledState:uint16",      "RequestedState:uint16",          "UsageRestriction:uint16"};
    const std::vector<std::string> endpoint = {
        "CreationClassName:string", "SystemCreationClassName:string", "SystemName:string",
        "Name:string",              "ElementName:string",             "Caption:string",
        "ProtocolIFType:uint16",    "OtherTypeDescription:string",    "Role:uint16",
        "HealthState:uint16",       "OperationalStatus:uint16[]",     "StatusDescriptions:string[]",
        "EnabledDefault:uint16",    "EnabledState:uint16",            "RequestedState:uint16"};
    for (const json& i : h->instances("KAV_CBISASPort"))
        EXPECT_EQ(port, shapeOf(i));
    for (const json& i : h->instances("KAV_CBISASSCSIProtocolEndpoint"))
        EXPECT_EQ(endpoint, shapeOf(i));
    // Each port leads to its endpoint and its array system, and back.
    json ports = h->names("KAV_CBISASPort"), endpoints = h->names("KAV_CBISASSCSIProtocolEndpoint");
    json arrays = h->names("KAV_CBArraySystem");
    // Stops here on a wrong count, because the loop below reads ports by index up to the number of
    // expected ids.
    ASSERT_EQ(ids.size(), ports.size());
    size_t at = 0;
    // The counter at runs on across controllers while k starts again for each. On the storage row,
    // positions 0 to 2 belong to arrays[0] and position 3 to arrays[1].
    for (size_t c = 0; c < GetParam().controllers.size(); ++c)
        for (size_t k = 0; k < GetParam().controllers[c].ports.size(); ++k, ++at) {
            SCOPED_TRACE(ids[at]);
            const std::string p = ports[at], e = endpoints[at], a = arrays[c];
            // Comparing whole vectors requires exactly one result, so a port that also led to
            // another controller's endpoint would fail.
            EXPECT_EQ(std::vector<std::string>{e}, h->associatorNames(p, "KAV_CBISASPortISASSCSIProtocolEndpoint"));
            EXPECT_EQ(std::vector<std::string>{p}, h->associatorNames(e, "KAV_CBISASPortISASSCSIProtocolEndpoint"));
            EXPECT_EQ(std::vector<std::string>{a}, h->associatorNames(p, "KAV_CBArraySystemISASPort"));
            EXPECT_EQ(std::vector<std::string>{a},
                      h->associatorNames(e, "KAV_CBArraySystemISASSCSIProtocolEndpoint"));
        }
    // Each port hangs off its controller's port controller, where the
    // controller-level rows made one.
    json controllers = h->call({{"op", "enumerateNames"}, {"namespace", "root/qnz"}, {"class", "KAV_CBPortController"}},
                               false)["paths"];
    // The class may be absent or have no instances in this setup. A reply without "paths" yields
    // null here, which counts as none, and then no port may claim a port controller either.
    if (!controllers.is_array() || controllers.empty()) {
        EXPECT_TRUE(h->instances("KAV_CBPortControllerISASPort").empty());
    } else {
        // One port controller per array system is expected, in the same order, so index c can be
        // used for both below.
        ASSERT_EQ(arrays.size(), controllers.size());
        // The walk above left at behind the last port, so it must start again before ports is
        // indexed a second time.
        at = 0;
        for (size_t c = 0; c < controllers.size(); ++c) {
            const std::string pc = controllers[c];
            // Checked from both sides: the count going down finds a missing or extra port, and the
            // way back from each port finds one hung on the wrong controller.
            EXPECT_EQ(GetParam().controllers[c].ports.size(),
                      h->associatorNames(pc, "KAV_CBPortControllerISASPort").size());
            for (size_t k = 0; k < GetParam().controllers[c].ports.size(); ++k, ++at)
                EXPECT_EQ(std::vector<std::string>{pc},
                          h->associatorNames(ports[at], "KAV_CBPortControllerISASPort"));
        }
    }
    // The loop over the ports went up to the array system; this goes down and makes sure no array
    // system collects the ports of another.
    for (size_t c = 0; c < arrays.size(); ++c) {
        EXPECT_EQ(GetParam().controllers[c].ports.size(),
                  h->associatorNames(arrays[c], "KAV_CBArraySystemISASPort").size());
        EXPECT_EQ(GetParam().controllers[c].ports.size(),
                  h->associatorNames(arrays[c], "KAV_CBArraySystemISASSCSIProtocolEndpoint").size());
    }
}

// Checks the keys of all pools, capabilities and drivers first, then for each controller the sizes
// against the profile's drives and the associations in both directions.
TEST_P(CobaltPoolModule, PublishesEachControllersPoolsAndDriver)
{
    const size_t n = GetParam().controllers.size();
    std::vector<std::string> pools, primordials, capabilities, drivers;
    // Controller IDs start at 1. The pool's key adds the array ID 1, so the second controller has
    // KAV_CBPrimordialPool-2 and KAV_CBStoragePool-2-1.
    for (size_t c = 1; c <= n; ++c) {
        const std::string id = std::to_string(c);
        primordials.push_back("KAV_CBPrimordialPool-" + id);
        pools.push_back("KAV_CBStoragePool-" + id + "-1");
        // Two capabilities per controller, the primordial pool's before the storage pool's. With
        // two controllers the expected order is -1, -1-1, -2, -2-1.
        capabilities.push_back("KAV_CBStorageCapabilities-" + id);
        capabilities.push_back("KAV_CBStorageCapabilities-" + id + "-1");
        drivers.push_back("QNZ:KAV_CBSoftwareIdentityDriver:" + id);
    }
    EXPECT_EQ(primordials, values("KAV_CBPrimordialPool", "InstanceID"));
    EXPECT_EQ(pools, values("KAV_CBStoragePool", "InstanceID"));
    EXPECT_EQ(capabilities, values("KAV_CBStorageCapabilities", "InstanceID"));
    EXPECT_EQ(drivers, values("KAV_CBSoftwareIdentityDriver", "InstanceID"));

    const std::vector<std::string> pool = {"InstanceID:string", "ElementName:string", "PoolID:string",
                                           "TotalManagedSpace:uint64", "RemainingManagedSpace:uint64"};
    json arrays = h->names("KAV_CBArraySystem");
    // The loop indexes arrays by controller, so a wrong count must end the test here.
    ASSERT_EQ(n, arrays.size());
    for (size_t c = 0; c < n; ++c) {
        // The position c starts at 0 but the IDs in the keys at 1, hence the shift.
        const std::string id = std::to_string(c + 1), serial = GetParam().controllers[c].serial;
        SCOPED_TRACE(serial);
        json p = byKey("KAV_CBStoragePool", "InstanceID", pools[c]);
        json q = byKey("KAV_CBPrimordialPool", "InstanceID", primordials[c]);
        EXPECT_EQ(pool, shapeOf(p));
        EXPECT_EQ(pool, shapeOf(q));
        // The storage pool's PoolID is the serial with the array ID, as in "QNC0021354:1"; the
        // primordial pool has the bare serial.
        EXPECT_EQ(serial + ":1", h->property(p, "PoolID"));
        EXPECT_EQ(serial, h->property(q, "PoolID"));
        // Every drive of the controller counts (a pulled one is gone), in both pools alike.
        const json drives = profile().doc.at("cobalt").at("controllers").at(c).at("drives");
        // Summed in 64 bits from blocks of 512 bytes. A drive without a status entry counts as
        // "ok" and is included.
        uint64_t total = 0;
        for (const json& d : drives)
            if (d.value("status", "ok") != "pulled")
                total += d["blocks"].get<uint64_t>() * 512;
        EXPECT_EQ(json(total), h->property(p, "TotalManagedSpace"));
        EXPECT_EQ(h->property(p, "TotalManagedSpace"), h->property(q, "TotalManagedSpace"));
        EXPECT_EQ(h->property(p, "RemainingManagedSpace"), h->property(q, "RemainingManagedSpace"));
        EXPECT_LE(h->property(p, "RemainingManagedSpace").get<uint64_t>(), total);

        // From the array system to its pools and driver, and back.
        const std::string array = arrays[c];
        std::vector<std::string> got = h->associatorNames(array, "KAV_CBArraySystemStoragePool");
        // The paths found here are reused as starting points further down, so each lookup must
        // give exactly one before got[0] is read.
        ASSERT_EQ(1u, got.size());
        const std::string poolPath = got[0];
        EXPECT_NE(std::string::npos, poolPath.find(pools[c]));
        EXPECT_EQ(std::vector<std::string>{array}, h->associatorNames(poolPath, "KAV_CBArraySystemStoragePool"));
        got = h->associatorNames(array, "KAV_CBArraySystemPrimordialPool");
        ASSERT_EQ(1u, got.size());
        const std::string primordialPath = got[0];
        EXPECT_EQ(std::vector<std::string>{array},
                  h->associatorNames(primordialPath, "KAV_CBArraySystemPrimordialPool"));
        // The two pools of a controller are linked directly with each other as well as with the
        // array system; both directions are walked.
        EXPECT_EQ(std::vector<std::string>{poolPath},
                  h->associatorNames(primordialPath, "KAV_CBPrimordialPoolStoragePool"));
        EXPECT_EQ(std::vector<std::string>{primordialPath},
                  h->associatorNames(poolPath, "KAV_CBPrimordialPoolStoragePool"));
        got = h->associatorNames(poolPath, "KAV_CBStoragePoolStorageCapabilities");
        ASSERT_EQ(1u, got.size());
        // The suffix "-1" after the controller ID marks the storage pool's capabilities, so this
        // would not match those of the primordial pool.
        EXPECT_NE(std::string::npos, got[0].find("KAV_CBStorageCapabilities-" + id + "-1"));
        EXPECT_EQ(std::vector<std::string>{poolPath}, h->associatorNames(got[0], "KAV_CBStoragePoolStorageCapabilities"));
        got = h->associatorNames(primordialPath, "KAV_CBPrimordialPoolStorageCapabilities");
        ASSERT_EQ(1u, got.size());
        // The closing quote matters: "KAV_CBStorageCapabilities-1" is also the start of
        // "KAV_CBStorageCapabilities-1-1", and without the quote the storage pool's capabilities
        // would pass as the primordial pool's.
        EXPECT_NE(std::string::npos, got[0].find("KAV_CBStorageCapabilities-" + id + "\""));
        // Both driver associations join the same two instances, so the same walk serves for each.
        for (const char* assoc : {"KAV_CBInstalledSoftwareIdentityDriver", "KAV_CBElementSoftwareIdentityDriver"}) {
            got = h->associatorNames(array, assoc);
            ASSERT_EQ(1u, got.size()) << assoc;
            EXPECT_NE(std::string::npos, got[0].find(drivers[c])) << assoc;
            EXPECT_EQ(std::vector<std::string>{array}, h->associatorNames(got[0], assoc));
        }
    }
    // The pool's space given to it is what the drives have allocated.
    for (const json& link : h->instances("KAV_CBPrimordialPoolStoragePool")) {
        std::string dependent = h->property(link, "Dependent");
        // The two references come first, so SpaceConsumed must be the third property, at index 2.
        ASSERT_EQ("SpaceConsumed", link["properties"].at(2)["name"]);
        EXPECT_EQ("uint64", link["properties"].at(2)["type"]);
        // Cuts the InstanceID out of the path text, from "KAV_CBStoragePool-" up to the closing
        // quote, for example KAV_CBStoragePool-2-1. The dash in the search text skips the class
        // name earlier in the path.
        json p = byKey("KAV_CBStoragePool", "InstanceID",
                       dependent.substr(dependent.find("KAV_CBStoragePool-"),
                                        dependent.find('"', dependent.find("KAV_CBStoragePool-")) -
                                            dependent.find("KAV_CBStoragePool-")));
        EXPECT_EQ(h->property(p, "TotalManagedSpace").get<uint64_t>() -
                      h->property(p, "RemainingManagedSpace").get<uint64_t>(),
                  h->property(link, "SpaceConsumed").get<uint64_t>());
    }
    // The leading numbers of "3.6.20-QN" become 3, 6 and 20, and the part after the dash stays in
    // VersionString alone. This must also hold where the fixture replaced the first line of the
    // driver's file.
    json driver = h->instances("KAV_CBSoftwareIdentityDriver").at(0);
    EXPECT_EQ("3.6.20-QN", h->property(driver, "VersionString"));
    EXPECT_EQ(3, h->property(driver, "MajorVersion"));
    EXPECT_EQ(6, h->property(driver, "MinorVersion"));
    EXPECT_EQ(20, h->property(driver, "RevisionNumber"));
}

// Reads the state right after the load, walks the collection's associations, then does one
// PerformWork and requires that nothing has changed.
TEST_P(CobaltPoolModule, CollectionHoldsEveryArraySystemAndRollsThemUp)
{
    json collections = h->instances("KAV_CBStorageSpecificCollection");
    ASSERT_EQ(1u, collections.size());
    // Rolled up at load already: a request before the first poll reads
    // what the module has seen, as every request after it does.
    EXPECT_EQ(json::array({GetParam().collectionStatus}), h->property(collections[0], "GroupOperationalStatus"));
    // Keyed by path, so the comparison after the poll does not depend on enumeration order and
    // names the array system that changed.
    auto arrayStatus = [&] {
        std::map<std::string, json> out;
        for (const json& a : h->instances("KAV_CBArraySystem"))
            out[a["path"]] = json::array({h->property(a, "OperationalStatus"), h->property(a, "HealthState"),
                                          h->property(a, "StatusDescriptions")});
        return out;
    };
    std::map<std::string, json> atLoad = arrayStatus();
    if (GetParam().collectionStatus == 6) {
        // Exactly one array system carries the fan failure. The collection still shows 6, so one
        // failed array is enough to pull down the whole.
        EXPECT_EQ(1, std::count_if(atLoad.begin(), atLoad.end(), [](const auto& a) {
                      return a.second == json::array({json::array({6}), 20, json::array({"Storage Enclosure Failure"})});
                  })) << json(atLoad).dump();
    }
    const std::string collection = h->names("KAV_CBStorageSpecificCollection").at(0);
    json arrays = h->names("KAV_CBArraySystem");
    std::vector<std::string> members = h->associatorNames(collection, "KAV_CBStorageSpecificCollectionArraySystem");
    // The members must come in the same order as the array systems are enumerated, not just be the
    // same set.
    EXPECT_EQ(std::vector<std::string>(arrays.begin(), arrays.end()), members);
    for (const std::string a : arrays)
        EXPECT_EQ(std::vector<std::string>{collection},
                  h->associatorNames(a, "KAV_CBStorageSpecificCollectionArraySystem"));
    std::vector<std::string> host = h->associatorNames(collection, "KAV_CBStorageGroupHostedCollection");
    ASSERT_EQ(1u, host.size());
    // The colon and the dot around the class name make sure it is the whole class of the path and
    // not part of a longer name.
    EXPECT_NE(std::string::npos, host[0].find(":KAV_ComputerSystem.")) << host[0];

    // The poll must succeed with return value 0 and leave both the collection and the array
    // systems as they were at load.
    EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
    json after = h->instances("KAV_CBStorageSpecificCollection").at(0);
    EXPECT_EQ(json::array({GetParam().collectionStatus}), h->property(after, "GroupOperationalStatus"));
    ASSERT_EQ(1u, h->property(after, "GroupStatusDescriptions").size());
    EXPECT_EQ(atLoad, arrayStatus());
}

// Every instance of each class, on one controller and on two, shows the
// same properties in the same order with the same types (an association's
// references in its key order; the path's text sorts its keys).
TEST_P(CobaltPoolModule, ShowsEachClassInOneShape)
{
    // Template for associations without properties of their own; each row fills in its role names.
    const std::vector<std::string> assoc = {"%0:ref", "%1:ref"};
    struct Row {
        const char* cls;
        // How many instances the class must have. The storage row with two controllers and four
        // ports expects 1, 2, 4 and 4 in the order of these values.
        enum { Once, PerController, TwicePerController, PerPort } count;
        std::vector<std::string> shape; // %0 and %1 stand for the roles in key order
        std::vector<std::string> roles;
    };
    const Row rows[] = {
        {"KAV_CBStorageCapabilities",
         Row::TwicePerController,
         {"InstanceID:string", "ElementName:string", "ElementType:uint16", "DeltaReservationDefault:uint16",
          "DeltaReservationMax:uint16", "DeltaReservationMin:uint16", "DataRedundancyDefault:uint16",
          "DataRedundancyMax:uint16", "DataRedundancyMin:uint16", "NoSinglePointOfFailure:boolean",
          "NoSinglePointOfFailureDefault:boolean", "PackageRedundancyDefault:uint16", "PackageRedundancyMax:uint16",
          "PackageRedundancyMin:uint16"},
         {}},
        {"KAV_CBSoftwareIdentityDriver",
         Row::PerController,
         {"Caption:string", "ElementName:string", "Manufacturer:string", "Status:string", "Description:string",
          "OperationalStatus:uint16[]", "StatusDescriptions:string[]", "HealthState:uint16",
          "ClassificationDescriptions:string[]", "Classifications:uint16[]", "Name:string", "VersionString:string",
          "MajorVersion:uint16", "MinorVersion:uint16", "RevisionNumber:uint16", "InstanceID:string",
          "IdentityInfoType:string[]", "IdentityInfoValue:string[]"},
         {}},
        {"KAV_CBStorageSpecificCollection",
         Row::Once,
         {"InstanceID:string", "Caption:string", "Description:string", "ElementName:string",
          "GroupOperationalStatus:uint16[]", "GroupStatusDescriptions:string[]"},
         {}},
        {"KAV_CBElementSoftwareIdentityDriver", Row::PerController, {"%0:ref", "%1:ref", "ElementSoftwareStatus:uint16[]",
                                                    "UpgradeCondition:uint16"}, {"Dependent", "Antecedent"}},
        {"KAV_CBPrimordialPoolStoragePool", Row::PerController, {"%0:ref", "%1:ref", "SpaceConsumed:uint64"}, {"Dependent", "Antecedent"}},
        {"KAV_CBInstalledSoftwareIdentityDriver", Row::PerController, assoc, {"System", "InstalledSoftware"}},
        {"KAV_CBArraySystemStoragePool", Row::PerController, assoc, {"GroupComponent", "PartComponent"}},
        {"KAV_CBArraySystemPrimordialPool", Row::PerController, assoc, {"GroupComponent", "PartComponent"}},
        {"KAV_CBPrimordialPoolStorageCapabilities", Row::PerController, assoc, {"ManagedElement", "Capabilities"}},
        {"KAV_CBStoragePoolStorageCapabilities", Row::PerController, assoc, {"ManagedElement", "Capabilities"}},
        {"KAV_CBStorageSpecificCollectionArraySystem", Row::PerController, assoc, {"Member", "Collection"}},
        {"KAV_CBStorageGroupHostedCollection", Row::Once, assoc, {"Antecedent", "Dependent"}},
        {"KAV_CBArraySystemISASPort", Row::PerPort, assoc, {"GroupComponent", "PartComponent"}},
        {"KAV_CBArraySystemISASSCSIProtocolEndpoint", Row::PerPort, assoc, {"Antecedent", "Dependent"}},
        {"KAV_CBISASPortISASSCSIProtocolEndpoint", Row::PerPort, assoc, {"Dependent", "Antecedent"}},
    };
    size_t ports = 0;
    for (const Controller& c : GetParam().controllers)
        ports += c.ports.size();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        std::vector<std::string> shape = r.shape;
        // Works on a copy, as the table is shared by the loop. With the roles Dependent and
        // Antecedent, "%0:ref" has its digit looked up as index 0 and keeps ":ref", giving
        // "Dependent:ref"; entries without a percent sign stay as they are.
        for (std::string& s : shape)
            if (s[0] == '%')
                s = r.roles.at(s[1] - '0') + s.substr(2);
        json all = h->instances(r.cls);
        const size_t controllers = GetParam().controllers.size();
        const size_t count = r.count == Row::Once                 ? 1
                             : r.count == Row::PerController      ? controllers
                             : r.count == Row::TwicePerController ? 2 * controllers
                                                                  : ports;
        // Without the count, a class with no instances would pass, since the shape loop below
        // would have nothing to compare.
        EXPECT_EQ(count, all.size());
        for (const json& i : all)
            EXPECT_EQ(shape, shapeOf(i));
    }
}

// The collection follows the arrays' health over scripted polls, the
// adapter's refreshes a thousand times faster than real.
class CobaltPoolPolls : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::Cobalt::instance().reload();
        Sim::Clock::instance().setScaled(1000);
    }
    // The clock is a single shared instance, so it has to go back to real time or later tests
    // would run on the scaled one.
    void TearDown() override { Sim::Clock::instance().setReal(); }
    // Reads the status through an enumeration, as a client would see it. The calls to at throw if
    // there is no collection or the status array is empty.
    int collectionStatus()
    {
        json c = h.instances("KAV_CBStorageSpecificCollection").at(0);
        return h.property(c, "GroupOperationalStatus").at(0).get<int>();
    }
    // "PerformWork" until the collection shows another status than from;
    // the status then.
    int runUntilChangeFrom(int from)
    {
        // Starts at from, so if the run ends without a change the caller gets the old status back
        // and its comparison with the expected one fails.
        int now = from;
        CobaltTest::runUntil(
            [&] {
                EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
                now = collectionStatus();
            },
            [&] { return now != from; });
        return now;
    }
    // Built as a member and thus before SetUp runs, which keeps the order of harness first and
    // reload second.
    KAVTest::ModuleHarness h{Sim::builtInProfile("default"), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"};
};

// The redundancy sets are rolled up with the collection, at load and after
// each run's additions. Here the default server's RAID 5 has its spare,
// drive 5, failed from the start: redundancy is lost from the first
// request on, before any poll.
TEST(CobaltPoolRollUp, RollsTheRedundancySetsUpAfterTheCollection)
{
    Sim::Profile profile = Sim::builtInProfile("default");
    json& c = profile.doc["cobalt"]["controllers"][0];
    // Together with the drives before them these form the RAID 5. Drive 5 then becomes its spare
    // and has failed before the module first looks.
    for (int n : {2, 3, 4})
        c["drives"][n]["config"] = "data";
    c["drives"][5]["config"] = "spare";
    c["drives"][5]["status"] = "failed";
    KAVTest::ModuleHarness h(profile, MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so");
    Sim::Cobalt::instance().reload();
    // Reports a null json when there is no redundancy set, so the comparison with 4 fails instead
    // of at or an index running past the end.
    auto status = [&] {
        json sets = h.instances("KAV_CBStorageRedundancySet");
        EXPECT_EQ(1u, sets.size());
        return sets.empty() ? json() : h.property(sets[0], "RedundancyStatus");
    };
    EXPECT_EQ(json(4), status());
    // The value must be the same before and after a poll: the first read shows the roll-up at
    // load, the second the one done by the run.
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    EXPECT_EQ(json(4), status());
}

// Sets one part of the profile at a time, polls until the collection moves, and checks where it
// landed. Each row starts from the state the previous one left.
TEST_F(CobaltPoolPolls, CollectionFollowsTheWorstArray)
{
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    ASSERT_EQ(2, collectionStatus());
    struct Row {
        const char* pointer;
        json value;
        int status;
    };
    // Every row must lead to another status than the row before it (2, then 3, 6, 2, 6, 2),
    // because the wait ends on a change. A row with the same status as its predecessor would wait
    // in vain.
    const Row rows[] = {
        {"/cobalt/controllers/0/logicalDrives/1/status", "degraded", 3},
        {"/cobalt/controllers/0/logicalDrives/1/status", "failed", 6},
        {"/cobalt/controllers/0/logicalDrives/1/status", "ok", 2},
        {"/cobalt/controllers/0/boxes/1/fan", "failed", 6},
        {"/cobalt/controllers/0/boxes/1/fan", "ok", 2},
    };
    int status = 2;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pointer) + " " + r.value.dump());
        h.setState(r.pointer, r.value);
        // The status reached becomes the starting point of the next row.
        status = runUntilChangeFrom(status);
        EXPECT_EQ(r.status, status);
        json c = h.instances("KAV_CBStorageSpecificCollection").at(0);
        ASSERT_EQ(1u, h.property(c, "GroupStatusDescriptions").size());
        // Both sides are booleans: the text for working arrays must appear at status 2 and at no
        // other.
        EXPECT_EQ(r.status == 2, h.property(c, "GroupStatusDescriptions").at(0) == "Storage Arrays are operating properly");
    }
}

// The row's name becomes the suffix of each test name. GoogleTest wants these unique and made of
// letters and digits, so a new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(Servers, CobaltPoolModule, ::testing::ValuesIn(servers),
                         [](const ::testing::TestParamInfo<Server>& i) { return std::string(i.param.name); });

} // namespace
