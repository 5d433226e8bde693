// The change engine of the array module in the stand-in object manager, on
// simulated controllers through the real adapter: what a run deletes and
// adds when drives, volumes, boxes and paths come and go, and that no
// association is ever left reaching an instance that is gone.

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "HostSeam.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

// The storage server with what the engine must tell apart: its two
// controllers already share the box number 1; drive 3 of the first is
// reached over two ports, and the first drive of each controller (box 1,
// bay 1 on both) reports no serial number. Drives are used as their
// logical drives say.
Sim::Profile engineProfile()
{
    Sim::Profile p = Sim::builtInProfile("storage");
    json& cs = p.doc["cobalt"]["controllers"];
    // Each logical drive's drives are data drives, its spares spares (the
    // spare of logical drive 3 only that).
    cs[0]["logicalDrives"][5]["drives"] = json::array({7});
    for (json& c : cs) {
        for (const json& ld : c["logicalDrives"]) {
            for (const char* role : {"drives", "spares"})
                for (const json& n : ld.value(role, json::array()))
                    for (json& d : c["drives"])
                        if (d["number"] == n)
                            d["config"] = std::string(role) == "drives" ? "data" : "spare";
        }
    }
    cs[0]["drives"][3]["paths"] = json::array({{{"port", "1I"}}, {{"port", "2I"}}});
    cs[0]["drives"][0]["serial"] = "";
    cs[1]["drives"][0]["serial"] = "";
    return p;
}

// The module's classes in "root/qnz" by their registration, and which of
// them are associations.
struct Classes {
    std::vector<std::string> all, associations;
};
Classes registeredClasses()
{
    Classes c;
    std::ifstream in(std::string(MODULE_DIR) + "/KAVCobalt.reg");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string ns, cls, super, provider, module, kinds;
        if (!(words >> ns >> cls >> super >> provider >> module >> kinds) || ns != "root/qnz" ||
            kinds.find("instance") == std::string::npos || cls == "KAV_AutoStartCobalt")
            continue;
        c.all.push_back(cls);
        if (kinds.find("association") != std::string::npos)
            c.associations.push_back(cls);
    }
    return c;
}

class CobaltEngine : public ::testing::Test {
protected:
    explicit CobaltEngine(const Sim::Profile& profile = engineProfile())
        : h(profile, MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so")
    {
    }
    void SetUp() override
    {
        Sim::Cobalt::instance().reload();
        // The adapter's refreshes a thousand times faster: its 30-second
        // refresh without events passes in 30 ms.
        Sim::Clock::instance().setScaled(1000);
        run();
    }
    void TearDown() override { Sim::Clock::instance().setReal(); }

    // Every instance path of the module's classes in "root/qnz".
    std::set<std::string> tree()
    {
        std::set<std::string> out;
        for (const std::string& cls : classes.all)
            for (const json& p : h.names(cls))
                out.insert(p.get<std::string>());
        return out;
    }
    // The paths that hold text, references within them read unquoted.
    static std::set<std::string> mentioning(const std::set<std::string>& paths, const std::string& text)
    {
        std::set<std::string> out;
        for (const std::string& p : paths) {
            std::string plain = p;
            plain.erase(std::remove(plain.begin(), plain.end(), '\\'), plain.end());
            if (plain.find(text) != std::string::npos)
                out.insert(p);
        }
        return out;
    }
    // No association outlives one of its ends: each association is read
    // whole (under AddressSanitizer a freed end is caught right there) and
    // every end of this module is still one of its instances.
    void expectNoDanglingAssociation()
    {
        std::set<std::string> all = tree();
        for (const std::string& cls : classes.associations) {
            for (const json& inst : h.instances(cls)) {
                for (const json& p : inst["properties"]) {
                    if (p["type"] != "ref")
                        continue;
                    std::string end = p["value"];
                    bool ours = false;
                    for (const std::string& c : classes.all)
                        ours = ours || end.find(":" + c + ".") != std::string::npos;
                    EXPECT_TRUE(!ours || all.count(end) == 1) << inst["path"] << " reaches " << end;
                }
            }
        }
    }
    // The tree as it was: what is missing and what is new, one by one.
    void expectSameTree(const std::set<std::string>& was)
    {
        std::set<std::string> now = tree();
        for (const std::string& p : was)
            EXPECT_EQ(1u, now.count(p)) << "missing: " << p;
        for (const std::string& p : now)
            EXPECT_EQ(1u, was.count(p)) << "new: " << p;
    }
    // "PerformWork" once, then the association check.
    void run()
    {
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        expectNoDanglingAssociation();
    }
    // A change of the simulated server, then runs until the tree shows it;
    // every run's associations are checked once it does.
    bool change(const std::string& pointer, const json& value, const std::function<bool()>& shown)
    {
        h.setState(pointer, value);
        CobaltTest::runUntil([&] { EXPECT_EQ(json(0), h.performWork(autostart)["value"]); }, shown);
        expectNoDanglingAssociation();
        run();
        return shown();
    }

    Classes classes = registeredClasses();
    KAVTest::ModuleHarness h;
};

TEST_F(CobaltEngine, RunsWithoutChangeKeepTheTree)
{
    std::set<std::string> before = tree();
    ASSERT_FALSE(before.empty());
    for (int i = 0; i < 3; ++i)
        run();
    EXPECT_EQ(before, tree());
}

// A drive pulled takes every instance of it and every association reaching
// one of them; put back, it has them all again, its membership in its
// logical drive included.
TEST_F(CobaltEngine, PulledDriveGoesAndComesBackWhole)
{
    const std::string serial = "QND0200002"; // drive 1 of the first controller, in logical drive 2
    std::set<std::string> before = tree();
    std::set<std::string> its = mentioning(before, serial);
    ASSERT_FALSE(its.empty());
    ASSERT_TRUE(
        change("/cobalt/controllers/0/drives/1/status", "pulled", [&] { return mentioning(tree(), serial).empty(); }));
    std::set<std::string> without = tree();
    for (const std::string& p : before)
        EXPECT_TRUE(its.count(p) == 1 || without.count(p) == 1) << "lost with the drive: " << p;
    change("/cobalt/controllers/0/drives/1/status", "ok", [&] { return tree() == before; });
    expectSameTree(before);
}

// What the first controller has: its serial number is in the keys of its
// system-scoped instances, "1-" begins the tags of its boxes and the
// names of its drives without serial number.
bool ofFirstController(const std::string& path)
{
    return path.find("QNC0021354") != std::string::npos || path.find("1-1") != std::string::npos ||
           path.find("1-2") != std::string::npos || path.find("1-3") != std::string::npos;
}

// The second controller loses a device that the first one has too (box 1,
// a drive without serial number at box 1 bay 1): only its own instances
// go, and they come back whole when the device does.
TEST_F(CobaltEngine, SecondControllersLossLeavesTheFirstsInstances)
{
    json second = engineProfile().doc["cobalt"]["controllers"][1];
    json boxless = second;
    boxless["boxes"] = json::array();
    boxless["drives"] = json::array();
    boxless["logicalDrives"] = json::array();
    struct Row {
        const char* what;
        const char* pointer;
        json value, restored;
        const char* gone; // in the path of every instance that must go
    };
    const Row rows[] = {
        {"drive without serial pulled", "/cobalt/controllers/1/drives/0/status", "pulled", "ok", "2-1:1"},
        {"box removed with its drives", "/cobalt/controllers/1", boxless, second, "=\"2-1\""},
    };
    std::set<std::string> before = tree();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_FALSE(mentioning(before, r.gone).empty());
        ASSERT_TRUE(change(r.pointer, r.value, [&] { return mentioning(tree(), r.gone).empty(); }))
            << *mentioning(tree(), r.gone).begin();
        std::set<std::string> now = tree();
        for (const std::string& p : before)
            EXPECT_TRUE(!ofFirstController(p) || now.count(p) == 1) << "lost: " << p;
        change(r.pointer, r.restored, [&] { return tree() == before; });
        expectSameTree(before);
    }
}

// A drive reached over two ports loses one: that path's target port and
// endpoint go with their associations; the path back, they are made again.
TEST_F(CobaltEngine, LostPathTakesItsPortAndGainedOneMakesIt)
{
    const std::string serial = "QND0200004"; // drive 3 of the first controller, on 1I and 2I
    auto ports = [&] {
        std::set<std::string> out;
        for (const json& p : h.names("KAV_CBTSASPort"))
            if (p.get<std::string>().find(serial) != std::string::npos)
                out.insert(p.get<std::string>());
        return out;
    };
    std::set<std::string> before = tree();
    ASSERT_EQ(2u, ports().size());
    ASSERT_TRUE(change("/cobalt/controllers/0/drives/3/paths", json::array({{{"port", "1I"}}}),
                       [&] { return ports().size() == 1; }));
    std::set<std::string> now = tree();
    EXPECT_LT(now.size(), before.size());
    for (const std::string& p : now)
        EXPECT_EQ(1u, before.count(p)) << "made: " << p;
    change("/cobalt/controllers/0/drives/3/paths", json::array({{{"port", "1I"}}, {{"port", "2I"}}}),
           [&] { return tree() == before; });
    expectSameTree(before);
}

// The instance paths of one class.
std::set<std::string> namesOf(KAVTest::ModuleHarness& h, const std::string& cls)
{
    std::set<std::string> out;
    for (const json& p : h.names(cls))
        out.insert(p.get<std::string>());
    return out;
}

// A spare taking a data drive over is linked to that drive's extent; back
// on standby it loses the link. A logical drive deleted takes its volume,
// setting and redundancy set; made again, they are back.
TEST_F(CobaltEngine, LogicalDriveChangesFollowTheirMembers)
{
    std::set<std::string> before = tree();
    ASSERT_EQ(1u, namesOf(h, "KAV_CBStorageRedundancySet").size()); // logical drive 3, spare drive 6
    // Drive 6 (QND0200007) takes drive 4 (QND0200005) over.
    ASSERT_TRUE(change("/cobalt/controllers/0/logicalDrives/2/spareTaken", {{"6", 4}},
                       [&] { return namesOf(h, "KAV_CBSpareExtentStorageExtent").size() == 1; }));
    std::string link = *namesOf(h, "KAV_CBSpareExtentStorageExtent").begin();
    std::string plain = link;
    plain.erase(std::remove(plain.begin(), plain.end(), '\\'), plain.end());
    size_t spare = plain.find("QND0200007"), replaced = plain.find("QND0200005");
    ASSERT_NE(std::string::npos, spare) << link;
    ASSERT_NE(std::string::npos, replaced) << link;
    EXPECT_LT(spare, replaced) << "the spare's extent comes first: " << link;
    change("/cobalt/controllers/0/logicalDrives/2/spareTaken", json::object(),
           [&] { return namesOf(h, "KAV_CBSpareExtentStorageExtent").empty(); });
    expectSameTree(before);

    json volumes = engineProfile().doc["cobalt"]["controllers"][0]["logicalDrives"];
    json fewer = volumes;
    fewer.erase(2);
    std::set<std::string> volumesBefore = namesOf(h, "KAV_CBStorageVolume");
    ASSERT_TRUE(change("/cobalt/controllers/0/logicalDrives", fewer,
                       [&] { return namesOf(h, "KAV_CBStorageVolume").size() + 1 == volumesBefore.size(); }));
    EXPECT_TRUE(namesOf(h, "KAV_CBStorageRedundancySet").empty());
    EXPECT_EQ(namesOf(h, "KAV_CBStorageVolume").size(), namesOf(h, "KAV_CBStorageSetting").size());
    change("/cobalt/controllers/0/logicalDrives", volumes, [&] { return tree() == before; });
    expectSameTree(before);
}

// The first controller with its logical drive 3 (number 2) left without
// its one spare, drive 6 (QND0200007): the drive unassigned, or made one
// of its data drives. Changed in one write, so one run sees all of it.
json withoutTheSpare(bool spareJoinsTheData)
{
    json c = engineProfile().doc["cobalt"]["controllers"][0];
    json& ld = c["logicalDrives"][2];
    ld.erase("spares");
    if (spareJoinsTheData)
        ld["drives"].push_back(6);
    for (json& d : c["drives"])
        if (d["number"] == 6) {
            if (spareJoinsTheData)
                d["config"] = "data";
            else
                d.erase("config");
        }
    return c;
}

// A logical drive that loses its last spare loses its redundancy set, and
// with it every association of the set; its volume and the volume's data
// extents stay.
TEST_F(CobaltEngine, ALogicalDriveWithoutSparesLosesItsRedundancySet)
{
    ASSERT_EQ(1u, namesOf(h, "KAV_CBStorageRedundancySet").size());
    ASSERT_EQ(3u, namesOf(h, "KAV_CBStorageRedundancySetStorageExtent").size());
    ASSERT_EQ(1u, namesOf(h, "KAV_CBSpareExtentStorageRedundancySet").size());
    std::set<std::string> volumes = namesOf(h, "KAV_CBStorageVolume");
    std::set<std::string> members = namesOf(h, "KAV_CBStorageExtentStorageVolume");
    ASSERT_TRUE(change("/cobalt/controllers/0", withoutTheSpare(false),
                       [&] { return namesOf(h, "KAV_CBStorageRedundancySet").empty(); }));
    EXPECT_TRUE(namesOf(h, "KAV_CBStorageRedundancySetStorageExtent").empty());
    EXPECT_TRUE(namesOf(h, "KAV_CBSpareExtentStorageRedundancySet").empty());
    EXPECT_EQ(volumes, namesOf(h, "KAV_CBStorageVolume"));
    EXPECT_EQ(members, namesOf(h, "KAV_CBStorageExtentStorageVolume"));
}

// The spare made a data drive of its logical drive: in that run the
// drive's extent becomes a member of the volume and of the redundancy set
// the same run deletes. The member association is never added (under
// AddressSanitizer reading it would touch the freed set); the volume one is.
TEST_F(CobaltEngine, ASpareTurnedDataDriveJoinsTheVolumeButNotTheDeletedSet)
{
    const std::string spare = "QND0200007";
    ASSERT_TRUE(mentioning(namesOf(h, "KAV_CBStorageExtentStorageVolume"), spare).empty());
    ASSERT_TRUE(change("/cobalt/controllers/0", withoutTheSpare(true),
                       [&] { return namesOf(h, "KAV_CBStorageRedundancySet").empty(); }));
    EXPECT_TRUE(namesOf(h, "KAV_CBStorageRedundancySetStorageExtent").empty());
    EXPECT_TRUE(namesOf(h, "KAV_CBSpareExtentStorageRedundancySet").empty());
    EXPECT_EQ(1u, mentioning(namesOf(h, "KAV_CBStorageExtentStorageVolume"), spare).size());
}

// The same seen over two refreshes: first the drive as a data drive while
// its logical drive still lists it as its spare (the set gains the drive's
// extent as a member), then the logical drive's new lists, which change
// none of its members. The set goes all the same, with its associations.
TEST_F(CobaltEngine, ASpareTurnedDataDriveOverTwoRefreshesLosesTheSetAsWell)
{
    const std::string spare = "QND0200007";
    json first = engineProfile().doc["cobalt"]["controllers"][0];
    for (json& d : first["drives"])
        if (d["number"] == 6)
            d["config"] = "data";
    ASSERT_TRUE(change("/cobalt/controllers/0", first, [&] {
        return mentioning(namesOf(h, "KAV_CBStorageRedundancySetStorageExtent"), spare).size() == 1;
    }));
    ASSERT_EQ(1u, namesOf(h, "KAV_CBStorageRedundancySet").size());
    ASSERT_TRUE(change("/cobalt/controllers/0", withoutTheSpare(true),
                       [&] { return namesOf(h, "KAV_CBStorageRedundancySet").empty(); }));
    EXPECT_TRUE(namesOf(h, "KAV_CBStorageRedundancySetStorageExtent").empty());
    EXPECT_TRUE(namesOf(h, "KAV_CBSpareExtentStorageRedundancySet").empty());
    EXPECT_EQ(1u, mentioning(namesOf(h, "KAV_CBStorageExtentStorageVolume"), spare).size());
}

// A new controller serial number renames the array system in every key
// that holds it, and every association follows.
TEST_F(CobaltEngine, SerialChangeRenamesTheArraySystemEverywhere)
{
    size_t count = tree().size();
    ASSERT_FALSE(mentioning(tree(), "QNC0021354").empty());
    ASSERT_TRUE(change("/cobalt/controllers/0/serial", "QNC0099999",
                       [&] { return !mentioning(tree(), "QNC0099999").empty(); }));
    EXPECT_TRUE(mentioning(tree(), "QNC0021354").empty());
    EXPECT_EQ(count, tree().size());
}

// The module's fault hook (see the change engine): throws once, in the
// first run that has made instances.
size_t failedWithMade = 0;
void failOnceWhenMade(size_t made)
{
    if (made == 0 || failedWithMade != 0)
        return;
    failedWithMade = made;
    throw std::runtime_error("injected engine fault");
}

// A run that fails after it made instances: "PerformWork" fails with it,
// the failure is logged once, what the run made is discarded (no leak under
// AddressSanitizer, nothing half-added), the request mutex is free again
// for clients, and the next runs complete.
TEST_F(CobaltEngine, FailedRunDiscardsWhatItMadeAndTheNextRunWorks)
{
    // The module's log in a text file in the working directory, from its
    // next start on.
    KAVTest::makeMarker(h.root()("/tmp/KAVCobalt.text"), 0);
    struct Cwd {
        char* was = getcwd(nullptr, 0);
        ~Cwd()
        {
            EXPECT_EQ(0, chdir(was));
            free(was);
        }
    } cwd;
    ASSERT_EQ(0, chdir(h.root().path().c_str()));
    h.restart();
    run();
    void* module = dlopen((std::string(MODULE_DIR) + "/libKAVCobaltProvider.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, module) << dlerror();
    auto* hook = reinterpret_cast<void (**)(size_t)>(dlsym(module, "kavCobaltEngineFaultHook"));
    ASSERT_NE(nullptr, hook) << dlerror();

    const std::string serial = "QND0200002"; // drive 1 of the first controller
    ASSERT_TRUE(
        change("/cobalt/controllers/0/drives/1/status", "pulled", [&] { return mentioning(tree(), serial).empty(); }));
    std::set<std::string> without = tree();

    failedWithMade = 0;
    *hook = failOnceWhenMade;
    h.setState("/cobalt/controllers/0/drives/1/status", "ok");
    int failures = 0;
    CobaltTest::runUntil(
        [&] {
            try {
                EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
            } catch (...) {
                ++failures;
            }
        },
        [&] { return failedWithMade != 0; });
    *hook = nullptr;
    ASSERT_NE(0u, failedWithMade) << "the drive was never seen back";
    EXPECT_EQ(1, failures);

    // Requests are answered (the mutex was released), and the drive's
    // instances made in the failed run are nowhere.
    EXPECT_EQ(without, tree());
    expectNoDanglingAssociation();
    std::string log = KAVTest::readFile(h.root()("/KAVCobalt.log"));
    size_t at = log.find("caught exception in manageDynamic");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(std::string::npos, log.find("caught exception in manageDynamic", at + 1));

    for (int i = 0; i < 2; ++i)
        run();
    dlclose(module);
}

Sim::Profile withoutControllers()
{
    Sim::Profile p = engineProfile();
    p.doc.erase("cobalt");
    return p;
}

// Heartbeats switched on (before the module builds its provider).
class CobaltEngineWithoutControllers : public CobaltEngine {
protected:
    CobaltEngineWithoutControllers() : CobaltEngine(withoutControllers())
    {
        KAVTest::makeMarker(h.root()("/tmp/KAV.heartbeats"), 0);
    }
};

// Without a controller the module has nothing to show, and every run
// completes with nothing to change; once indications are wanted, each run
// sends the heartbeat, and only that.
TEST_F(CobaltEngineWithoutControllers, RunsOnAnEmptyTreeWithHeartbeats)
{
    EXPECT_TRUE(tree().empty());
    run();
    EXPECT_TRUE(h.takeIndications().empty());
    h.subscribe("CIM_AlertIndication");
    for (int i = 0; i < 2; ++i) {
        run();
        std::vector<json> sent = h.takeIndications();
        ASSERT_EQ(1u, sent.size());
        std::string path = sent[0]["path"];
        EXPECT_NE(std::string::npos, path.find(":KAV_CobaltIndication")) << path;
    }
    EXPECT_TRUE(tree().empty());
}

} // namespace
