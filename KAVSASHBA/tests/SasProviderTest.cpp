// The SAS HBA module on the simulated controllers, asked as a management
// client asks and polled as the executive polls it.

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "KAV_SASUtil.h"
#include "ModuleHarness.h"
#include "OwnProcess.h"

using nlohmann::json;

namespace {

// The object path handed to performWork for each poll in these tests; its inner quotes belong to
// the key value.
const char* const autostart = "root/qnz:KAV_AutoStartSASHBA.ProviderName=\"KAVSASHBA\"";

// One loaded module on its own simulated server. The edit changes the server's description before
// the harness is built, so it is in place at the module's first look; changes during a test go
// through setState and show after a poll.
struct Module {
    explicit Module(const std::string& profile = "default", std::function<void(json&)> edit = nullptr)
        : h(make(profile, edit), MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so")
    {
    }
    // Static because it runs in the initializer of h, before the harness exists. It works on a
    // copy of the built-in profile, and a null edit leaves that copy as it is.
    static Sim::Profile make(const std::string& profile, std::function<void(json&)> edit)
    {
        Sim::Profile p = Sim::builtInProfile(profile);
        if (edit)
            edit(p.doc);
        return p;
    }
    // Asks the module again at each call, so a count taken after a poll shows the graph as that
    // poll left it.
    size_t count(const std::string& cls) { return h.names(cls).size(); }
    KAVTest::ModuleHarness h;
};

json instance(KAVTest::ModuleHarness& h, const std::string& path)
{
    // at(0) throws when the reply holds no instance, which ends the test there instead of
    // comparing against nothing.
    return h.call({{"op", "get"}, {"path", path}})["instances"].at(0);
}

// Returns the first path that contains the text, so the text must be specific enough to fit one
// object: "-1" alone would also fit "-10", which is why some callers add the closing quote of the
// key. An empty result means no match, and several tests use that to show that an object is gone.
std::string pathWith(KAVTest::ModuleHarness& h, const std::string& cls, const std::string& text)
{
    for (const json& p : h.names(cls))
        if (p.get<std::string>().find(text) != std::string::npos)
            return p;
    return "";
}

// The names and types of an instance's properties, in order.
std::vector<std::string> shapeOf(const json& inst)
{
    std::vector<std::string> out;
    // Order is part of the result: two instances with the same properties in another order have
    // different shapes.
    for (const json& p : inst["properties"])
        out.push_back(p["name"].get<std::string>() + " " + p["type"].get<std::string>());
    return out;
}

// A missing object is recorded as a failure with its class and text, and a null value comes back,
// so the lookup itself neither throws nor ends the test.
json instanceWith(KAVTest::ModuleHarness& h, const std::string& cls, const std::string& text)
{
    std::string path = pathWith(h, cls, text);
    EXPECT_NE("", path) << cls << " with " << text;
    return path.empty() ? json() : instance(h, path);
}

// The index the SAS library gave the HBA of the serial number (it names
// several objects; it is the controller's place in the library's probe).
std::string hbaIndex(KAVTest::ModuleHarness& h, const std::string& serial)
{
    // The primordial pool is the way in because its PoolID is the bare serial number while its
    // InstanceID ends in the index. The other pools add to the serial number, as in
    // "QNS0012800:NORAID", and so do not match.
    for (const json& pool : h.instances("KAV_SASPrimordialPool"))
        if (h.property(pool, "PoolID") == serial) {
            std::string id = h.property(pool, "InstanceID");
            // Takes what follows the last dash: an identifier ending in "PrimordialPool-1" gives
            // "1".
            return id.substr(id.rfind('-') + 1);
        }
    // Records the failure and goes on with "?", a text that no object is expected to carry, so
    // later lookups with it fail as well.
    ADD_FAILURE() << "no HBA " << serial;
    return "?";
}

// A capabilities instance's row of the redundancy table, in the table's
// column order.
json redundancyRow(KAVTest::ModuleHarness& h, const json& caps)
{
    // Callers compare the whole row with a literal such as {2, 2, 1, true, true, 2, 2}, so the
    // order of the names below fixes what each number of those literals means.
    json row = json::array();
    for (const char* p : {"DataRedundancyDefault", "DataRedundancyMax", "DataRedundancyMin", "NoSinglePointOfFailure",
                          "NoSinglePointOfFailureDefault", "PackageRedundancyDefault", "PackageRedundancyMax"})
        row.push_back(h.property(caps, p));
    return row;
}

// A set keeps each class name once, so it tells which classes occur among the paths and not how
// many objects of each.
std::set<std::string> classesOf(const std::vector<std::string>& paths)
{
    std::set<std::string> out;
    for (const std::string& p : paths) {
        // The search for the colon starts at the namespace, so colons before it do not count. For
        // "root/qnz:KAV_AutoStartSASHBA.ProviderName=..." the colon is at 8 and the dot at 28, and
        // the 19 characters between them are the class name.
        size_t colon = p.find(':', p.find("root/qnz")), dot = p.find('.', colon);
        out.insert(p.substr(colon + 1, dot - colon - 1));
    }
    return out;
}

// The default server's HBA: one RAID 1 set of two drives with a spare, a
// direct drive outside it, a box of two more: what is published and how
// it hangs together.
TEST(SasProvider, DefaultServerGraph)
{
    Module m;
    KAVTest::ModuleHarness& h = m.h;
    // The counts hang together: the six extents split into three outside RAID (the direct drive
    // and the two in the box) and three in the primordial pool (the two members and the spare).
    // The volume and the redundancy set link to the two data drives only; the spare has its own
    // association. A change to the profile's drives must change these numbers together.
    const std::map<std::string, size_t> counts = {
        {"KAV_SASArraySystem", 1},        {"KAV_SASArrayController", 1},       {"KAV_SASStorageVolume", 1},
        {"KAV_SASStorageRedundancySet", 1}, {"KAV_SASStorageCapabilities", 3}, {"KAV_SASDiskDrive", 6},
        {"KAV_SASStorageExtent", 6},      {"KAV_SASDriveCage", 1},             {"KAV_SASStorageEnclosureProcessor", 1},
        {"KAV_SASStorageExtentStorageVolume", 2}, {"KAV_SASStorageRedundancySetStorageExtent", 2},
        {"KAV_SASSpareExtentStorageRedundancySet", 1}, {"KAV_SASPrimordialPoolNoRaidStorageExtent", 3},
        {"KAV_SASPrimordialPoolStorageExtent", 3}, {"KAV_SASDriveCageDiskPhysicalPackage", 2},
        {"KAV_SASStorageSpecificCollection", 1}, {"KAV_SASStorageSpecificCollectionArraySystem", 1},
        {"KAV_SASStorageGroupHostedCollection", 1}, {"KAV_SASKesloCarrierAppFirmware", 6}};
    for (const auto& [cls, n] : counts)
        EXPECT_EQ(n, m.count(cls)) << cls;

    // The counts above expect exactly one array system, so the first name is the one to follow.
    std::string system = h.names("KAV_SASArraySystem").at(0);
    json s = instance(h, system);
    EXPECT_EQ("SAS HBA in Slot 1", h.property(s, "ElementName"));
    // json({2}) is an array of one number, the form of a property that holds a list; a plain 2, as
    // for FaultTolerance below, is a single value. The two do not compare equal.
    EXPECT_EQ(json({2}), h.property(s, "OperationalStatus"));
    EXPECT_EQ(json({3, 15}), h.property(s, "Dedicated"));
    // Collects the neighbours one association away from the array system. Each count of 1 below
    // means that the class is present, as the set holds no duplicates; further classes around the
    // system are not a failure here.
    std::set<std::string> around = classesOf(h.associatorNames(system));
    for (const char* cls : {"KAV_SASArrayController", "KAV_SASDiskDrive", "KAV_SASStorageExtent", "KAV_SASStorageVolume",
                            "KAV_SASStoragePool", "KAV_SASPrimordialPool", "KAV_SASPrimordialPoolNoRaid",
                            "KAV_SASFirmware", "KAV_SASSoftwareIdentityDriver", "KAV_SASDAPort",
                            "KAV_SASPortController", "KAV_SASSCSIProtocolController", "KAV_SASPhysicalPackage",
                            "KAV_SASStorageEnclosureProcessor", "KAV_ComputerSystem",
                            "KAV_SASStorageSpecificCollection", "KAV_SASKesloCarrierAppFirmware"})
        EXPECT_EQ(1u, around.count(cls)) << cls;

    // The RAID 1 volume and its redundancy: spare present, fully redundant.
    json v = h.instances("KAV_SASStorageVolume").at(0);
    // The parts match the shared naming rules: index 1 gives "Logical Volume 1", and the RAID
    // level text follows in brackets.
    EXPECT_EQ("Logical Volume 1 (RAID 1)", h.property(v, "ElementName"));
    EXPECT_EQ(2, h.property(v, "FaultTolerance"));
    EXPECT_EQ(json({2}), h.property(v, "ExtentStatus"));
    EXPECT_EQ(h.property(v, "NumberOfBlocks"), h.property(v, "ConsumableBlocks"));
    EXPECT_EQ(2, h.property(h.instances("KAV_SASStorageRedundancySet").at(0), "RedundancyStatus"));
    json pv = h.instances("KAV_SASStoragePoolStorageVolume").at(0);
    // One figure counts blocks and the other bytes, hence the factor of 512. Both are read as
    // 64-bit numbers so that the product is not cut.
    EXPECT_EQ(h.property(v, "NumberOfBlocks").get<uint64_t>() * 512, h.property(pv, "SpaceConsumed").get<uint64_t>());

    // A drive in the box: its package sits in the box's cage; the spare is
    // the redundancy set's spare.
    std::string boxed = pathWith(h, "KAV_SASDiskPhysicalPackage", "QS2005");
    // Here the whole set is compared, so a package linked to any further class fails too. Without
    // a class argument associatorNames follows all associations; with one, as below, only that
    // association.
    EXPECT_EQ(std::set<std::string>({"KAV_SASDriveCage", "KAV_SASDiskDrive", "KAV_SASDiskDriveLocation"}),
              classesOf(h.associatorNames(boxed)));
    json loc = instance(h, h.associatorNames(boxed, "KAV_SASDiskPhysicalPackageDiskDriveLocation").at(0));
    EXPECT_EQ("Port:1-Box:1-bay:1", h.property(loc, "PhysicalPosition"));
    EXPECT_EQ(20, h.property(loc, "ElementLocationTagDesc"));
    std::string spare = pathWith(h, "KAV_SASStorageExtent", "QS2003");
    // Naming the spare association keeps the extent's other links out of the answer.
    EXPECT_EQ(std::set<std::string>({"KAV_SASStorageRedundancySet"}),
              classesOf(h.associatorNames(spare, "KAV_SASSpareExtentStorageRedundancySet")));

    // The port controller is the host's PCI function of the HBA.
    json pci = h.instances("KAV_SASPortControllerPCIDevice").at(0);
    // The address in the reference has the form that getPCIDevicePath writes; the quotes make sure
    // that the whole key value matches and not just a part of it.
    EXPECT_NE(std::string::npos, h.property(pci, "SystemElement").get<std::string>().find(
                                     "DeviceID=\"QNZ:KAV_PCIDevice:0000:12:00.0\""));

    // A poll with nobody subscribed must succeed as well; the consolidated status is read after
    // it.
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    EXPECT_EQ(json({2}), h.property(h.instances("KAV_SASStorageSpecificCollection").at(0), "GroupOperationalStatus"));
}

// Polls with alerts on: what a drive, a pulled drive, its return, a RAID
// member pulled and the box do to the events and the published graph.
TEST(SasProvider, PollsFollowStatusChangesAndHotPlug)
{
    Module m;
    KAVTest::ModuleHarness& h = m.h;
    // Subscribed before the first poll, so an empty list after that poll means that there was
    // nothing to report and not that alerts were off.
    h.subscribe("KAV_SASIndication");
    // Takes the indications gathered since the last call and keeps their event numbers in order.
    // The tests rely on each one being handed out once: a later call must show only what later
    // polls raised.
    auto events = [&] {
        std::vector<std::string> out;
        for (const json& i : h.takeIndications())
            out.push_back(h.property(i, "EventID"));
        return out;
    };
    auto run = [&] { EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>()); };
    // The first check sets the baseline against which the following polls find changes.
    run();
    EXPECT_TRUE(events().empty()) << "every status is OK at the first check";

    // The direct drive outside the set reports a predictive failure, then OK.
    h.setState("/sas/controllers/0/devices/3/asc", 0x5D);
    run();
    EXPECT_EQ(std::vector<std::string>({"204"}), events());
    // The drive still predicts a failure, but nothing changed since the last poll. Events follow
    // changes, so this poll must be silent.
    run();
    EXPECT_TRUE(events().empty());
    // The same fault shows at two levels: 5 on the drive itself and 3, degraded, on the collection
    // that sums up all HBAs.
    json alertDrive = instance(h, pathWith(h, "KAV_SASDiskDrive", "QS2004"));
    EXPECT_EQ(json({5}), h.property(alertDrive, "OperationalStatus"));
    EXPECT_EQ(json({3}), h.property(h.instances("KAV_SASStorageSpecificCollection").at(0), "GroupOperationalStatus"));
    h.setState("/sas/controllers/0/devices/3/asc", 0);
    // The return to OK is a change too and has its own event.
    run();
    EXPECT_EQ(std::vector<std::string>({"201"}), events());

    // Pulled: its missing form is reported once, then its objects are gone.
    h.setState("/sas/controllers/0/devices/3/present", false);
    // Removal takes two polls. The first one reports the drive as missing and still publishes all
    // six drives; only the second takes the objects away, without another event.
    run();
    EXPECT_EQ(std::vector<std::string>({"202"}), events());
    EXPECT_EQ(6u, m.count("KAV_SASDiskDrive"));
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(5u, m.count("KAV_SASDiskDrive"));
    // The drive's dependents must go with it. It lay outside the RAID set, so the pool without
    // RAID drops from three extents to two, and the installed-firmware links of the carriers from
    // six to five.
    EXPECT_EQ("", pathWith(h, "KAV_SASDiskDriveLocation", "QS2004"));
    EXPECT_EQ(2u, m.count("KAV_SASPrimordialPoolNoRaidStorageExtent"));
    EXPECT_EQ(5u, m.count("KAV_SASKesloCarrierAppInstalledFirmwareIdentity"));
    // Back: a new set of objects, no alert for a drive that is OK.
    h.setState("/sas/controllers/0/devices/3/present", true);
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(6u, m.count("KAV_SASDiskDrive"));
    EXPECT_EQ(3u, m.count("KAV_SASPrimordialPoolNoRaidStorageExtent"));

    // The RAID set degrades, then the controller no longer reports it: the
    // volume, its setting and redundancy set and every link to them go; the
    // drives stay.
    h.setState("/sas/controllers/0/raid/sets/0/status", 1);
    // The degraded set shows on the volume as status 3 and on the redundancy set as a redundancy
    // status that goes from 2 to 4; both must follow the one event.
    run();
    EXPECT_EQ(std::vector<std::string>({"103"}), events());
    EXPECT_EQ(json({3}), h.property(h.instances("KAV_SASStorageVolume").at(0), "OperationalStatus"));
    EXPECT_EQ(4, h.property(h.instances("KAV_SASStorageRedundancySet").at(0), "RedundancyStatus"));
    // Replaces the list of sets with an empty one; the member drives remain in the device list.
    h.setState("/sas/controllers/0/raid/sets", json::array());
    run();
    // The result is dropped on purpose: whatever the removal itself raised is not checked, and
    // emptying the queue lets the later check cover only the two quiet polls that follow.
    events();
    for (const char* cls : {"KAV_SASStorageVolume", "KAV_SASStorageSetting", "KAV_SASStorageRedundancySet",
                            "KAV_SASStorageExtentStorageVolume", "KAV_SASStorageRedundancySetStorageExtent",
                            "KAV_SASSpareExtentStorageRedundancySet", "KAV_SASStoragePoolStorageVolume",
                            "KAV_SASSCSIProtocolControllerStorageVolume"})
        EXPECT_EQ(0u, m.count(cls)) << cls;
    // Losing the set takes no drive with it, and the two polls that follow must neither raise
    // events nor touch the drives' extents.
    EXPECT_EQ(6u, m.count("KAV_SASDiskDrive"));
    run();
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(6u, m.count("KAV_SASStorageExtent"));
}

// Each status of the event table set between two polls: the event it
// raises, and the consolidated status and text the collection then shows
// (a failed spare counts as degraded, a failed logical drive or a critical
// box as an error), and the box processor's fan state.
TEST(SasProvider, EachStatusChangeRaisesItsEventAndRollsUp)
{
    // All steps share one module and run in order, each from the state that the one before left. A
    // fault is brought back to OK before the next part is tried, because the consolidated status
    // takes in every part and a fault left over would hide the effect of the next step. New steps
    // must keep to this.
    Module m;
    KAVTest::ModuleHarness& h = m.h;
    h.subscribe("KAV_SASIndication");
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    EXPECT_TRUE(h.takeIndications().empty());
    // Keyed by the consolidated status code, so a step names only the code and its text is looked
    // up. A step with a code not listed here makes at() throw.
    const std::map<int, std::string> texts = {
        {2, "SAS HBA controllers and the attached storage are operating properly."},
        {3, "One or more SAS HBAs, physical drives, logical drives, or storage enclosures are in degraded condition."},
        {6, "One or more SAS HBA failures or logical drive failures have occurred, or one or more storage enclosures "
            "are in critical condition."},
    };
    // Ends in a slash so that a step appends just the name of the field it sets.
    const std::string box = "/sas/controllers/0/devices/4/";
    // Events and consolidated status are separate results. "Box power failed" raises no event and
    // still sets the status to 6, while "box power not redundant" raises 301 and leaves the status
    // at 2. A step therefore states both, and an empty event list is an expectation too.
    const struct {
        const char* what;
        std::string pointer;
        json value;
        std::vector<std::string> events;
        int group;
        int fans; // the box processor's fan state: OK, degraded and failed each their own code
    } steps[] = {
        {"box power redundancy degraded", box + "power", {1, 3}, {"303"}, 3, 32769},
        {"box power not redundant", box + "power", {1, 5}, {"301"}, 2, 32769},
        {"box power failed: no event", box + "power", {2, 2}, {}, 6, 32769},
        {"box power redundant", box + "power", {1, 1}, {"302"}, 2, 32769},
        {"box fans degraded", box + "fans", {1, 3}, {"305"}, 3, 32770},
        {"box fans failed", box + "fans", {2, 2}, {"306"}, 6, 32771},
        {"box fans ok", box + "fans", {1, 1}, {"304"}, 2, 32769},
        {"box temperature warning", box + "temps", {3}, {"308"}, 3, 32769},
        {"box temperature critical", box + "temps", {2}, {"309"}, 6, 32769},
        {"box temperature ok", box + "temps", {1}, {"307"}, 2, 32769},
        {"HBA failed", "/sas/controllers/0/status", 2, {"2"}, 3, 32769},
        {"HBA ok", "/sas/controllers/0/status", 1, {"1"}, 2, 32769},
        {"logical drive failed", "/sas/controllers/0/raid/sets/0/status", 3, {"102"}, 6, 32769},
        {"logical drive ok", "/sas/controllers/0/raid/sets/0/status", 0, {"101"}, 2, 32769},
        {"spare failed", "/sas/controllers/0/raid/sets/0/members/2/status", 2, {"202"}, 3, 32769},
        {"spare ok", "/sas/controllers/0/raid/sets/0/members/2/status", 0, {"201"}, 2, 32769},
        {"carrier not authenticated", box + "slots/0/status", 2, {"402"}, 3, 32769},
    };
    for (const auto& s : steps) {
        // Puts the step's name into each failure message, since all steps fail at the same lines.
        SCOPED_TRACE(s.what);
        h.setState(s.pointer, s.value);
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
        std::vector<std::string> events;
        for (const json& i : h.takeIndications())
            events.push_back(h.property(i, "EventID"));
        // The full list is compared, so an extra event fails as well as a missing or a wrong one.
        EXPECT_EQ(s.events, events);
        json group = h.instances("KAV_SASStorageSpecificCollection").at(0);
        EXPECT_EQ(json({s.group}), h.property(group, "GroupOperationalStatus"));
        EXPECT_EQ(json({texts.at(s.group)}), h.property(group, "GroupStatusDescriptions"));
        json processors = h.instances("KAV_SASStorageEnclosureProcessor");
        // ASSERT ends the test here, as the next line reads element 0, which an empty list does
        // not have.
        ASSERT_EQ(1u, processors.size());
        // The fan state is the second entry of the list. It must stay at 32769 in the steps that
        // change power, temperature, the HBA or a drive, and move to 32770 and 32771 only in the
        // two fan fault steps.
        EXPECT_EQ(s.fans, h.property(processors[0], "OperationalStatus").at(1));
    }
    // The drive whose carrier failed shows degraded and the vendor value.
    EXPECT_EQ(json({3, 32775}), h.property(instanceWith(h, "KAV_SASDiskDrive", "QS2005"), "OperationalStatus"));
}

// A solid-state drive worn out: event 401 once the library has read its
// workload log, and predictive failure with the vendor value.
TEST(SasProvider, AWornOutSolidStateDriveIsReportedWithItsVendorValue)
{
    Module m("storage");
    KAVTest::ModuleHarness& h = m.h;
    h.subscribe("KAV_SASIndication");
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    // This server starts with a drive that already predicts a failure, and the first check reports
    // such statuses. They are dropped here so that only the worn-out drive's event is left to
    // find.
    h.takeIndications();
    // Sets the workload as one object, so the version, hours, endurance and worn-out flag change
    // together before the next poll.
    h.setState("/sas/controllers/0/devices/3/workload", {{"version", "QN03"}, {"hours", 20000}, {"endurance", 10000},
                                                          {"wornOut", true}});
    std::vector<std::string> events;
    // The library reads the wear figures only on some of its updates.
    for (int i = 0; i < 50 && events.empty(); ++i) {
        // Polls until the first one that raises anything, at most 50 times. If none does, the list
        // stays empty and the comparison after the loop fails, so the limit cannot pass for
        // success.
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
        for (const json& a : h.takeIndications())
            events.push_back(h.property(a, "EventID"));
    }
    EXPECT_EQ(std::vector<std::string>({"401"}), events);
    // The standard code 5 comes first and the vendor value second; on the drive with a failed
    // carrier, above, the pair was 3 and 32775.
    EXPECT_EQ(json({5, 32774}), h.property(instanceWith(h, "KAV_SASDiskDrive", "QS3011"), "OperationalStatus"));
}

// An HBA without data drives: the RAID pools' capabilities take the
// redundant row.
TEST(SasProvider, CapabilitiesWithoutDataDrives)
{
    // The sets are emptied before the module starts, so no pool of this HBA ever has data drives;
    // this differs from a set lost between two polls.
    Module m("default", [](json& p) { p["sas"]["controllers"][0]["raid"]["sets"] = json::array(); });
    KAVTest::ModuleHarness& h = m.h;
    std::string index = hbaIndex(h, "QNS0012700");
    // The dash right after the pool's name keeps "PrimordialPoolNoRaid-" from matching, which has
    // a row of its own.
    for (const std::string& text : {"PrimordialPool-" + index, "StoragePool-" + index}) {
        json caps = instanceWith(h, "KAV_SASStorageCapabilities", text);
        // In column order: data redundancy default 2, maximum 2, minimum 1, no single point of
        // failure both ways, package redundancy 2 and 2. With a single data drive the row is a
        // different one, as a later test shows.
        EXPECT_EQ(json({2, 2, 1, true, true, 2, 2}), redundancyRow(h, caps)) << text;
    }
}

// The box loses its link: reported lost for one update, then the library
// drops it with its drives; every object of the box and of those drives
// goes, the drive-cage links included.
TEST(SasProvider, AVanishedBoxTakesItsObjects)
{
    Module m;
    KAVTest::ModuleHarness& h = m.h;
    h.subscribe("KAV_SASIndication");
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    h.takeIndications();
    h.setState("/sas/controllers/0/devices/4/present", false);
    // The box is not gone at once: one update reports it lost and a later one drops it. Three
    // polls take the graph past both.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    for (const char* cls : {"KAV_SASDriveCage", "KAV_SASStorageEnclosure", "KAV_SASStorageEnclosureProcessor",
                            "KAV_SASStorageEnclosureLocation", "KAV_SASEnclosureFirmware",
                            "KAV_SASDriveCageDiskPhysicalPackage", "KAV_SASArraySystemStorageEnclosureProcessor"})
        EXPECT_EQ(0u, m.count(cls)) << cls;
    // Six drives less the two in the box; the drives attached outside it must survive.
    EXPECT_EQ(4u, m.count("KAV_SASDiskDrive"));
    EXPECT_EQ("", pathWith(h, "KAV_SASDiskPhysicalPackage", "QS2005"));
    // Only the presence of events is checked here, not their numbers or their count.
    EXPECT_FALSE(h.takeIndications().empty()) << "the drives' missing form was reported";
}

// A drive already failing when alerts are switched on is reported at the
// first check; one that is OK is not.
TEST(SasProvider, FirstCheckReportsOnlyStatusesAboveOk)
{
    // The fault is there from the start, so no poll sees the drive go from OK to failing. The
    // report must come from the status itself.
    Module m("default", [](json& p) { p["sas"]["controllers"][0]["devices"][5]["asc"] = 0x5D; });
    KAVTest::ModuleHarness& h = m.h;
    // A poll without a subscriber must not raise the alert, nor use it up: the first poll after
    // subscribing still has to report it.
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    EXPECT_TRUE(h.takeIndications().empty()) << "nothing while alerts are off";
    h.subscribe("KAV_SASIndication");
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    std::vector<json> alerts = h.takeIndications();
    // Exactly one alert for six drives, which shows that the five OK ones stay silent. ASSERT
    // protects the access to element 0 below.
    ASSERT_EQ(1u, alerts.size());
    const json& a = alerts[0];
    EXPECT_EQ("204", h.property(a, "EventID"));
    EXPECT_EQ(2, h.property(a, "AlertingElementFormat"));
    EXPECT_EQ("KAV_ComputerSystem", h.property(a, "SystemCreationClassName"));
    // The alert names its drive through a path that holds the serial number, so searching for that
    // text is enough to tell which drive is meant.
    EXPECT_NE(std::string::npos, h.property(a, "AlertingManagedElement").get<std::string>().find("QS2005"));
    EXPECT_EQ("QNDRV", h.property(a, "HWManufacturer"));
    EXPECT_TRUE(h.takeTraps().empty()) << "the module relays no trap";
}

// The storage server's two HBAs: how many of each object, what the
// property tables of one instance of each family hold, in order and type.
TEST(SasProvider, StorageProfileGraphAndPropertyTables)
{
    Module m("storage");
    KAVTest::ModuleHarness& h = m.h;
    // Per HBA one of each; eleven drives, the missing RAID 5 member
    // included; no spare, so no redundancy set; the drives of the box of
    // the first HBA sit in its cage.
    const std::map<std::string, size_t> counts = {
        {"KAV_SASArraySystem", 2}, {"KAV_SASArrayController", 2}, {"KAV_SASPortController", 2},
        {"KAV_SASStorageVolume", 2}, {"KAV_SASStorageSetting", 2}, {"KAV_SASStorageRedundancySet", 0},
        {"KAV_SASStorageCapabilities", 6}, {"KAV_SASDiskDrive", 11}, {"KAV_SASStorageExtent", 11},
        {"KAV_SASDiskDriveLocation", 11}, {"KAV_SASDriveCage", 2}, {"KAV_SASStorageEnclosureProcessor", 2},
        {"KAV_SASEnclosureFirmware", 2}, {"KAV_SASStorageSpecificCollection", 1},
        {"KAV_SASStorageSpecificCollectionArraySystem", 2}, {"KAV_SASPrimordialPoolNoRaidStorageExtent", 5},
        {"KAV_SASStoragePoolStorageExtent", 6}, {"KAV_SASPrimordialPoolStorageExtent", 6},
        {"KAV_SASStorageExtentStorageVolume", 6}, {"KAV_SASStorageRedundancySetStorageExtent", 0},
        {"KAV_SASSpareExtentStorageRedundancySet", 0}, {"KAV_SASDriveCageDiskPhysicalPackage", 2},
        {"KAV_SASKesloCarrierAppFirmware", 11}, {"KAV_SASKesloCarrierBootldrInstalledFirmwareIdentity", 11}};
    // The extent counts add up: the RAID pools hold two drives on the first HBA and four on the
    // second, the missing member included, and five drives lie outside, which makes eleven. The
    // capabilities are three for each HBA, one per pool.
    for (const auto& [cls, n] : counts)
        EXPECT_EQ(n, m.count(cls)) << cls;

    const std::vector<std::string> systemShape = {
        "ElementName string",     "OperationalStatus uint16", "EnabledDefault uint16", "EnabledState uint16",
        "RequestedState uint16",  "CreationClassName string", "Name string",           "NameFormat string",
        "Dedicated uint16",       "IdentifyingDescriptions string", "OtherIdentifyingInfo string"};
    json system = instanceWith(h, "KAV_SASArraySystem", "QNS0012800");
    // The array system and its controller share this property table, so one list serves both. They
    // differ in values, such as Dedicated, which is 0 for the controller.
    EXPECT_EQ(systemShape, shapeOf(system));
    // The name is the model text, a blank and the slot text. The second HBA, with slot 0, takes
    // the "in Embedded Slot" form instead.
    EXPECT_EQ("SAS HBA Model 10 in Slot 1", h.property(system, "ElementName"));
    EXPECT_EQ(json({3}), h.property(system, "OperationalStatus")) << "a drive below it predicts a failure";
    EXPECT_EQ(json({"QNS0012800"}), h.property(system, "OtherIdentifyingInfo"));
    json embedded = instanceWith(h, "KAV_SASArrayController", "QNS0012801");
    EXPECT_EQ(systemShape, shapeOf(embedded));
    EXPECT_EQ("SAS HBA Model 5 in Embedded Slot", h.property(embedded, "ElementName"));
    EXPECT_EQ(json({0}), h.property(embedded, "Dedicated"));

    // The RAID 5 set of the second HBA, one member missing.
    json volume = instanceWith(h, "KAV_SASStorageVolume", "QNS0012801");
    EXPECT_EQ(std::vector<std::string>(
                  {"ElementName string", "Name string", "EnabledDefault uint16", "EnabledState uint16",
                   "RequestedState uint16", "CreationClassName string", "DeviceID string",
                   "SystemCreationClassName string", "SystemName string", "DataRedundancy uint16",
                   "DeltaReservation uint8", "ExtentStatus uint16", "IsBasedOnUnderlyingRedundancy boolean",
                   "NoSinglePointOfFailure boolean", "PackageRedundancy uint16", "Primordial boolean",
                   "NameFormat uint16", "Deleteable boolean", "FaultTolerance uint16", "OperationalStatus uint16",
                   "OSName string", "BlockSize uint64", "NumberOfBlocks uint64", "ConsumableBlocks uint64"}),
              shapeOf(volume));
    EXPECT_EQ("Logical Volume 1 (RAID 5)", h.property(volume, "ElementName"));
    EXPECT_EQ("SAS HBA Model 5 QNS0012801 Logical Volume 1", h.property(volume, "Name"));
    // These figures describe the RAID 5 volume and hold although a member is missing; the loss
    // shows in OperationalStatus, which is 3.
    EXPECT_EQ(1, h.property(volume, "DataRedundancy"));
    EXPECT_EQ(true, h.property(volume, "NoSinglePointOfFailure"));
    EXPECT_EQ(1, h.property(volume, "PackageRedundancy"));
    EXPECT_EQ(5, h.property(volume, "FaultTolerance"));
    EXPECT_EQ(json({3}), h.property(volume, "OperationalStatus"));
    // 3433227 is three times 1144409, the capacity of one drive: RAID 5 over four members stores
    // three members' worth of data. Each unit is 2048 blocks of 512 bytes, 1 MiB. The product,
    // 7031248896, does not fit into 32 bits, hence the 64-bit literal.
    EXPECT_EQ(3433227ull * 2048, h.property(volume, "NumberOfBlocks").get<uint64_t>());
    json setting = instanceWith(h, "KAV_SASStorageSetting", "QNS0012801");
    EXPECT_EQ(std::vector<std::string>(
                  {"ElementName string", "InstanceID string", "ChangeableType uint16", "DataRedundancyGoal uint16",
                   "DataRedundancyMax uint16", "DataRedundancyMin uint16", "DeltaReservationGoal uint8",
                   "DeltaReservationMax uint8", "DeltaReservationMin uint8", "NoSinglePointOfFailure boolean",
                   "PackageRedundancyGoal uint16", "PackageRedundancyMax uint16", "PackageRedundancyMin uint16"}),
              shapeOf(setting));
    // The setting carries the RAID level text alone, without the volume's name; the volume is
    // found in its InstanceID, after the serial number.
    EXPECT_EQ("RAID 5", h.property(setting, "ElementName"));
    EXPECT_EQ("HBA:QNS0012801-StorageVolume:1", h.property(setting, "InstanceID"));

    // Pools: the space of the drives outside RAID sets and of those in one.
    const std::string first = hbaIndex(h, "QNS0012800"), second = hbaIndex(h, "QNS0012801");
    // The totals are multiples of one drive's 1144409. The second HBA has no drive outside its
    // set, so its pool without RAID is there with a total of 0. Its RAID 5 set has four members
    // but counts only three.
    const struct {
        std::string cls, text;
        const char *name, *pool;
        uint64_t total;
    } pools[] = {
        {"KAV_SASPrimordialPool", "-" + first, "SAS HBA Model 10 in Slot 1:Primordial Pool", "QNS0012800", 2 * 1144409ull},
        {"KAV_SASPrimordialPoolNoRaid", "-" + first, "SAS HBA Model 10 in Slot 1:Primordial Pool(No Raid)",
         "QNS0012800:NORAID", 5 * 1144409ull},
        {"KAV_SASPrimordialPoolNoRaid", "-" + second, "SAS HBA Model 5 in Embedded Slot:Primordial Pool(No Raid)",
         "QNS0012801:NORAID", 0},
        // The member that no phy shows has no known capacity.
        {"KAV_SASStoragePool", "-" + second, "SAS HBA Model 5 in Embedded Slot:Storage Pool", "QNS0012801:1", 3 * 1144409ull}};
    for (const auto& c : pools) {
        json pool = instanceWith(h, c.cls, c.text);
        EXPECT_EQ(c.name, h.property(pool, "ElementName")) << c.cls << c.text;
        EXPECT_EQ(c.pool, h.property(pool, "PoolID")) << c.cls << c.text;
        EXPECT_EQ(c.total, h.property(pool, "TotalManagedSpace").get<uint64_t>()) << c.cls << c.text;
        // Compares two truths: the Primordial property must be set on KAV_SASStoragePool and must
        // be null on the two primordial classes.
        EXPECT_EQ(c.cls == "KAV_SASStoragePool", !h.property(pool, "Primordial").is_null()) << c.cls;
    }
    // The redundancy rows: none without RAID, full with two data drives.
    const struct {
        std::string text;
        int data[3];
        bool spof;
        int package;
    } capabilities[] = {{"PrimordialPoolNoRaid-" + first, {0, 0, 0}, false, 0},
                        {"PrimordialPool-" + first, {2, 2, 1}, true, 2},
                        {"StoragePool-" + second, {2, 2, 1}, true, 2}};
    for (const auto& c : capabilities) {
        json caps = instanceWith(h, "KAV_SASStorageCapabilities", c.text);
        EXPECT_EQ(std::vector<std::string>(
                      {"ElementName string", "InstanceID string", "DeltaReservationDefault uint16",
                       "DeltaReservationMax uint16", "DeltaReservationMin uint16", "ElementType uint16",
                       "PackageRedundancyMin uint16", "DataRedundancyDefault uint16", "DataRedundancyMax uint16",
                       "DataRedundancyMin uint16", "NoSinglePointOfFailure boolean",
                       "NoSinglePointOfFailureDefault boolean", "PackageRedundancyDefault uint16",
                       "PackageRedundancyMax uint16"}),
                  shapeOf(caps));
        // json(c.data) turns the array of three ints into a json array, so the three properties
        // are compared in one step and a failure prints them side by side.
        EXPECT_EQ(json(c.data), json({h.property(caps, "DataRedundancyDefault"), h.property(caps, "DataRedundancyMax"),
                                      h.property(caps, "DataRedundancyMin")}))
            << c.text;
        EXPECT_EQ(c.spof, h.property(caps, "NoSinglePointOfFailure")) << c.text;
        EXPECT_EQ(c.spof, h.property(caps, "NoSinglePointOfFailureDefault")) << c.text;
        EXPECT_EQ(c.package, h.property(caps, "PackageRedundancyDefault")) << c.text;
        EXPECT_EQ(c.package, h.property(caps, "PackageRedundancyMax")) << c.text;
    }

    // Drives: the SSD has its four wear properties, the rotating drive none;
    // the SATA drive says so; the carrier's authentication is published.
    const std::vector<std::string> driveHead = {"ElementName string", "Name string"};
    const std::vector<std::string> ssdPart = {"SSDTotalPowerOnHours uint64", "SSDPercentageEnduranceUsed uint64",
                                              "SSDLifeRemaining uint64", "SSDWearStatus uint16"};
    const std::vector<std::string> driveTail = {
        "KesloCarrierAuthStatus uint16",   "OperationalStatus uint16",    "EnabledDefault uint16",
        "EnabledState uint16",             "RequestedState uint16",       "CreationClassName string",
        "DeviceID string",                 "SystemCreationClassName string", "SystemName string",
        "DriveConfiguration uint16",       "DriveHasMNPData boolean",     "DriveInterface uint16",
        "Description string",              "DrivePlacement uint16",       "NegotiatedDataWidth uint32",
        "NegotiatedSpeed uint64"};
    // Takes the first list by value and appends to that copy, so the shared head list stays
    // unchanged for the next drive.
    auto concat = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* serial;
        bool ssd;
        const char* interface;
        int configuration;
        json status;
    } drives[] = {{"QS3001", false, "SAS", 4, {2}},
                  {"QS3011", true, "SAS", 4, {2}},
                  {"QS3012", true, "SATA", 4, {2}},
                  {"QS3014", false, "SAS", 2, {5}}};
    for (const auto& c : drives) {
        json drive = instanceWith(h, "KAV_SASDiskDrive", c.serial);
        std::vector<std::string> shape = concat(concat(driveHead, c.ssd ? ssdPart : std::vector<std::string>()), driveTail);
        // The position counts from the end: two places before it is between DrivePlacement and
        // NegotiatedDataWidth. If properties are added to the end of driveTail, this offset must
        // change with them.
        if (!c.ssd) // a solid-state drive has no rotational speed
            shape.insert(shape.end() - 2, "DriveRotationalSpeed uint32");
        EXPECT_EQ(shape, shapeOf(drive)) << c.serial;
        EXPECT_EQ(c.interface, h.property(drive, "Description")) << c.serial;
        EXPECT_EQ(c.configuration, h.property(drive, "DriveConfiguration")) << c.serial;
        EXPECT_EQ(c.status, h.property(drive, "OperationalStatus")) << c.serial;
    }
    json ssd = instanceWith(h, "KAV_SASDiskDrive", "QS3011");
    EXPECT_EQ(20000, h.property(ssd, "SSDTotalPowerOnHours"));
    // The interface is published twice, as a number and as text: 2 here goes with the "SATA" that
    // the table expects in Description for the same drive.
    EXPECT_EQ(2, h.property(instanceWith(h, "KAV_SASDiskDrive", "QS3012"), "DriveInterface"));
    EXPECT_EQ(4, h.property(instanceWith(h, "KAV_SASDiskDrive", "QS3001"), "KesloCarrierAuthStatus"));
    json extent = instanceWith(h, "KAV_SASStorageExtent", "QS3001");
    EXPECT_EQ(std::vector<std::string>({"ElementName string", "Name string", "OperationalStatus uint16",
                                        "EnabledDefault uint16", "EnabledState uint16", "RequestedState uint16",
                                        "CreationClassName string", "DeviceID string",
                                        "SystemCreationClassName string", "SystemName string", "BlockSize uint64",
                                        "ConsumableBlocks uint64", "NumberOfBlocks uint64", "ExtentStatus uint16",
                                        "OsName string"}),
              shapeOf(extent));
    EXPECT_EQ("/dev/sg21", h.property(extent, "OsName"));
    json package = instanceWith(h, "KAV_SASDiskPhysicalPackage", "QS3001");
    EXPECT_EQ("QNDRV", h.property(package, "Manufacturer"));
    // Only the first nine characters, the length of "QD1200SAS", are compared. The split of the
    // product text keeps what follows the model, blanks included.
    EXPECT_EQ("QD1200SAS", h.property(package, "Model").get<std::string>().substr(0, 9));
    EXPECT_EQ(true, h.property(package, "HotSwappable"));
    EXPECT_EQ(4, h.property(package, "RemovalConditions"));

    // The carrier of the direct drive: its two firmware versions.
    const struct {
        const char *cls, *name;
        int major;
    } carriers[] = {{"KAV_SASKesloCarrierAppFirmware", "Keslo Carrier Application Firmware", 3},
                    {"KAV_SASKesloCarrierBootldrFirmware", "Keslo Carrier Bootloader Firmware", 1}};
    // The carrier's versions are single numbers, so the version text is just the major number: "3"
    // for the application and "1" for the bootloader.
    for (const auto& c : carriers) {
        json fw = instanceWith(h, c.cls, "QS3001");
        EXPECT_EQ(c.name, h.property(fw, "ElementName"));
        EXPECT_EQ(c.major, h.property(fw, "MajorVersion")) << c.cls;
        EXPECT_EQ(std::to_string(c.major), h.property(fw, "VersionString")) << c.cls;
        EXPECT_EQ(json({2}), h.property(fw, "OperationalStatus")) << c.cls;
    }

    // Position texts of the drives' and the boxes' locations.
    const struct {
        std::string cls, name, position;
    } positions[] = {{"KAV_SASDiskDriveLocation", "-" + first + "-1\"", "Port:1I-bay:1"},
                     {"KAV_SASDiskDriveLocation", "-" + first + "-3\"", "Port:1I-Device:1"},
                     {"KAV_SASDiskDriveLocation", "-" + first + "-6\"", "Port:2I-Box:1-bay:1"},
                     {"KAV_SASDiskDriveLocation", "-" + second + "-4\"", "Port:-Location:unknown"},
                     {"KAV_SASStorageEnclosureLocation", "-" + first + "-2\"", "Port:2I-Box:1"}};
    for (const auto& c : positions)
        EXPECT_EQ(c.position, h.property(instanceWith(h, c.cls, c.name), "PhysicalPosition")) << c.name;
    // A drive without a known location leaves the tag unset rather than giving it an empty text.
    EXPECT_TRUE(
        h.property(instanceWith(h, "KAV_SASDiskDriveLocation", "-" + second + "-4\""), "ElementLocationTag").is_null());

    // The enclosure processors: the box with working fans, power and
    // sensors, and the external array that reports none of them.
    const struct {
        std::string name;
        json status;
    } processors[] = {{"-" + first + "-2\"", {2, 32769, 32774, 32777}}, {"-" + first + "-1\"", {2, 32768, 32772, 32776}}};
    for (const auto& c : processors)
        EXPECT_EQ(c.status, h.property(instanceWith(h, "KAV_SASStorageEnclosureProcessor", c.name),
                                       "OperationalStatus"))
            << c.name;

    // Firmware and driver identities.
    json hbaFirmware = instanceWith(h, "KAV_SASFirmware", "QNS0012801");
    EXPECT_EQ("3.2.0.5", h.property(hbaFirmware, "VersionString"));
    EXPECT_EQ(json({"QNZ:SAS HBA Model 5", "Storage Controller"}), h.property(hbaFirmware, "IdentityInfoValue"));
    // The driver is looked up by the HBA's index and not by a serial number; the colon before it
    // and the quote after it pin down the whole index.
    json driver = instanceWith(h, "KAV_SASSoftwareIdentityDriver", ":" + first + "\"");
    EXPECT_EQ("qnsas3", h.property(driver, "Name"));
    EXPECT_EQ("24.2.0.0", h.property(driver, "VersionString"));
    // Both numbers go into one array, so a single comparison covers the pair.
    EXPECT_EQ(json({24, 2}), json({h.property(driver, "MajorVersion"), h.property(driver, "MinorVersion")}));
    json boxFirmware = instanceWith(h, "KAV_SASEnclosureFirmware", "QNB3000");
    EXPECT_EQ("0204", h.property(boxFirmware, "VersionString"));
    // "0204" has no dot, so all of it is the major number, which drops the leading zero, and no
    // minor number is set.
    EXPECT_EQ(204, h.property(boxFirmware, "MajorVersion"));
    EXPECT_TRUE(h.property(boxFirmware, "MinorVersion").is_null());
    // The target-managed array keeps no serial number: its firmware is
    // named by its HBA's and its own number, as its processor is.
    json managedFirmware = instanceWith(h, "KAV_SASEnclosureFirmware", "\"KAV_SASEnclosureFirmware-2-1\"");
    EXPECT_EQ("KAV_SASEnclosureFirmware-2-1", h.property(managedFirmware, "InstanceID"));
    // The whole list is compared: from this firmware the association must lead to exactly one
    // processor, the one with the same pair of numbers.
    EXPECT_EQ(std::vector<std::string>{pathWith(h, "KAV_SASStorageEnclosureProcessor", "-2-1\"")},
              h.associatorNames(managedFirmware.value("path", std::string()), "KAV_SASStorageEnclosureProcessorEnclosureFirmware"));
    EXPECT_EQ("Q1A0", h.property(instanceWith(h, "KAV_SASDiskDriveFirmware", "QS3013"), "VersionString"));
}

// Every association of the storage server can be followed from either
// end to the other.
TEST(SasProvider, StorageAssociationsBothWays)
{
    Module m("storage");
    KAVTest::ModuleHarness& h = m.h;
    // The class list comes from the module's registration file, so an association registered later
    // is tested here without a change to this test.
    std::string reg = KAVTest::readFile(std::string(MODULE_DIR) + "/KAVSASHBA.reg");
    size_t checked = 0;
    for (const std::string& line : KAVTest::splitLines(reg)) {
        if (line.find("association") == std::string::npos)
            continue;
        // Cuts out the text between the first and the second blank of the line; if there is no
        // second blank, the rest of the line is taken.
        std::string cls = line.substr(line.find(' ') + 1);
        cls = cls.substr(0, cls.find(' '));
        for (const json& link : h.instances(cls)) {
            // The two ends are found by the type "ref" and not by name, as the property names
            // differ between associations.
            std::vector<std::string> ends;
            for (const json& p : link["properties"])
                if (p["type"] == "ref")
                    ends.push_back(p["value"]);
            // Both ends are read by index below, so a link with another number of references must
            // end the test here.
            ASSERT_EQ(2u, ends.size()) << cls;
            // With i at 0 the first end is asked for the second, with i at 1 the other way round;
            // 1 - i is the end that must turn up. A find that reaches other.end() means that the
            // link cannot be followed from that side.
            for (int i = 0; i < 2; ++i) {
                if (ends[i].find("KAV_SAS") == std::string::npos)
                    continue; // the host's computer system or PCI function
                std::vector<std::string> other = h.associatorNames(ends[i], cls);
                EXPECT_NE(other.end(), std::find(other.begin(), other.end(), ends[1 - i]))
                    << cls << " from " << ends[i];
            }
            ++checked;
        }
    }
    // Without this lower bound the test would pass if the file listed no associations or the
    // module published no links.
    EXPECT_GT(checked, 100u);
}

// Variations the storage server does not show by itself: a carrier that
// does not support authentication, a RAID set with a single data drive.
TEST(SasProvider, CarrierWithoutAuthenticationAndSingleDataDrive)
{
    // Two independent edits before the start: the carrier of the drive at one SAS address gets
    // authentication value 0, and the first set loses its second member, which leaves one data
    // drive. The drive is found by address so that the edit does not depend on its place in the
    // list.
    Module m("storage", [](json& p) {
        json& c = p["sas"]["controllers"][0];
        for (json& d : c["devices"])
            if (d["sasAddress"] == "5000C50000000001")
                d["carrier"]["auth"] = 0;
        c["raid"]["sets"][0]["members"].erase(1);
    });
    KAVTest::ModuleHarness& h = m.h;
    json drive = instanceWith(h, "KAV_SASDiskDrive", "QS3001");
    // The property must be unset, not 0, and neither the carrier's firmware objects nor their
    // links may exist for this drive.
    EXPECT_TRUE(h.property(drive, "KesloCarrierAuthStatus").is_null());
    EXPECT_EQ("", pathWith(h, "KAV_SASKesloCarrierAppFirmware", "QS3001"));
    EXPECT_EQ("", pathWith(h, "KAV_SASKesloCarrierBootldrFirmware", "QS3001"));
    for (const char* cls : {"KAV_SASKesloCarrierAppElementFirmwareIdentity", "KAV_SASKesloCarrierBootldrInstalledFirmwareIdentity"})
        EXPECT_EQ("", pathWith(h, cls, "QS3001")) << cls;
    // Another drive keeps its carrier firmware, so the absence above comes from this one carrier
    // and not from the class being empty.
    EXPECT_NE("", pathWith(h, "KAV_SASKesloCarrierAppFirmware", "QS3011"));
    const std::string first = hbaIndex(h, "QNS0012800");
    for (const std::string& text : {"PrimordialPool-" + first, "StoragePool-" + first}) {
        json caps = instanceWith(h, "KAV_SASStorageCapabilities", text);
        // With one data drive nothing is redundant: the data figures fall to 1, 1 and 0, both
        // failure flags to false and the package figures to 1. Compare the row for no data drives
        // at all, which is the redundant one.
        EXPECT_EQ(json({1, 1, 0, false, false, 1, 1}), redundancyRow(h, caps)) << text;
    }
}

// The enclosure firmware's version numbers from the box's revision text.
TEST(SasProvider, EnclosureFirmwareVersionSteps)
{
    // A dot splits major and minor, so "1.50" gives 1 and 50. "0125" gives 125 and no minor.
    // "A125" does not start with a digit and gives neither, though the version text is still
    // published as it stands. A nullptr here is the json null of an unset property.
    const struct {
        const char* revision;
        json major, minor;
    } cases[] = {{"1.50", 1, 50}, {"0125", 125, nullptr}, {"A125", nullptr, nullptr}};
    // One module serves all cases, so each poll must also clear what the case before had set: the
    // last one has to take the major number from 125 back to null.
    Module m("storage");
    KAVTest::ModuleHarness& h = m.h;
    for (const auto& c : cases) {
        h.setState("/sas/controllers/0/devices/2/revision", c.revision);
        // The new revision reaches the published firmware through a poll, so it must run before
        // the instance is read.
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
        json fw = instanceWith(h, "KAV_SASEnclosureFirmware", "QNB3000");
        EXPECT_EQ(std::string(c.revision), h.property(fw, "VersionString"));
        EXPECT_EQ(c.major, h.property(fw, "MajorVersion")) << c.revision;
        EXPECT_EQ(c.minor, h.property(fw, "MinorVersion")) << c.revision;
    }
}

// The naming rules on the texts they are given.
TEST(SasUtil, NamesAndLocations)
{
    // Zeroed first, so the functions read only the fields that the loops below set.
    VLR_SAS_HBA hba = {};
    const struct {
        uint8_t slot;
        const char* text;
    } slots[] = {{0, "in Embedded Slot"}, {255, "in Slot Unknown"}, {7, "in Slot 7"}};
    for (const auto& c : slots) {
        hba.Slot = c.slot;
        EXPECT_EQ(c.text, KAV::KAV_SASUtil::getHbaLocation(hba));
    }
    // Codes 0 and 1 lie below the known models and 14 just above the last one, 13. They check the
    // edges of the range that guards the name table; the answer is a single blank, not an empty
    // text.
    for (uint8_t model : {0, 1, 14}) {
        hba.Model = model;
        EXPECT_EQ(" ", KAV::KAV_SASUtil::getHbaModel(hba));
    }
    hba.Model = 2;
    EXPECT_EQ("SAS HBA", KAV::KAV_SASUtil::getHbaModel(hba));

    // In the first text the vendor runs from 2 to 7 and the model starts at 10, so the blanks in
    // front and between go, while the one at the end stays. "SINGLE" has no blank after it and
    // yields nothing at all, not even a vendor; "VEND" followed by blanks yields the vendor alone.
    const struct {
        const char* text;
        const char* vendor;
        const char* model;
    } products[] = {{"  VEND1   MODEL X ", "VEND1", "MODEL X "}, {"SINGLE", "", ""}, {"VEND   ", "VEND", ""},
                    {"", "", ""}};
    for (const auto& c : products) {
        // Starts with a value in both outputs, so a split that finds nothing must clear them to
        // pass.
        std::string vendor = "x", model = "x";
        KAV::KAV_SASUtil::splitProduct(c.text, vendor, model);
        EXPECT_EQ(c.vendor, vendor) << c.text;
        EXPECT_EQ(c.model, model) << c.text;
    }

    // The first three rows take one branch each. "Port 1I Box 2" has a box but neither bay nor
    // device and takes none, so even its port stays empty, as it does for a text with no known
    // word.
    const struct {
        const char* text;
        const char *port, *box, *bay, *device;
    } locations[] = {{"Port 1I Box 1 Bay 3", "1I", "1", "3", ""},
                     {"Port 2I Device 5", "2I", "", "", "5"},
                     {"Port 1I Bay 2", "1I", "", "2", ""},
                     {"Port 1I Box 2", "", "", "", ""},
                     {"Unknown (7)", "", "", "", ""}};
    for (const auto& c : locations) {
        std::string port, box, bay, device;
        KAV::KAV_SASUtil::splitDriveLocation(c.text, port, box, bay, device);
        EXPECT_EQ(c.port, port) << c.text;
        EXPECT_EQ(c.box, box) << c.text;
        EXPECT_EQ(c.bay, bay) << c.text;
        EXPECT_EQ(c.device, device) << c.text;
    }
}

} // namespace

// The SAS library enumerates the controllers once per process, so tests with different simulated
// servers cannot share one. This is why the tests start through this runner.
int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
