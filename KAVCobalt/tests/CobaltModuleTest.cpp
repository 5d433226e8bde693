// The array controller module in the stand-in object manager, on the
// simulated controllers through the real adapter.

#include <algorithm>
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "HostSeam.h"
#include "IndicationDB.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// Object path handed to PerformWork to run one round of the module's work. One test also calls it
// as a plain client to see the call refused.
const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

// GoogleTest builds a new fixture object for each test, so each test gets its own harness. As h is
// a member, it is constructed before SetUp runs, and the simulated controller is therefore
// reloaded after the harness exists.
class CobaltModule : public ::testing::Test {
protected:
    void SetUp() override { Sim::Cobalt::instance().reload(); }
    // Passes false as the second argument of call, unlike the other queries here, and hands the
    // whole answer back. Callers look at "ok" themselves, which lets a test expect a call that
    // fails.
    json invoke(const std::string& path, const std::string& method, const json& args = json::array())
    {
        return h.call({{"op", "invoke"}, {"path", path}, {"method", method}, {"args", args}}, false);
    }
    KAVTest::ModuleHarness h{Sim::builtInProfile("default"), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"};
};

// The module's alerts wanted, and the adapter's refreshes a thousand times
// faster (its 30-second refresh without events passes in 30 ms).
class CobaltChanges : public CobaltModule {
protected:
    // The order matters: the subscription comes before the first run, and that run's alerts and
    // traps are then thrown away. A test body so starts from a settled state with empty queues.
    // Without the draining, leftovers would be counted against the first change it makes.
    void SetUp() override
    {
        CobaltModule::SetUp();
        h.subscribe("CIM_AlertIndication");
        Sim::Clock::instance().setScaled(1000);
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        h.takeIndications();
        h.takeTraps();
    }
    // The clock is reached through a shared instance, so a scale left set would carry over into
    // later tests in the same process. TearDown also runs after a failed ASSERT in the test body.
    void TearDown() override { Sim::Clock::instance().setReal(); }
    // "PerformWork" until a run raises alerts, while the adapter's reader
    // picks the change up.
    std::vector<json> runUntilAlerts() { return CobaltTest::runUntilAlerts(h, autostart); }
    Logger log;
    // Returns what follows the first colon, so "root/qnz:KAV_CobaltIndication" gives
    // "KAV_CobaltIndication". Keys would be kept if the path had any; the tests compare the result
    // with a bare class name. Without a colon, npos + 1 wraps to 0 and the whole path comes back.
    static std::string classOf(const json& ind)
    {
        std::string path = ind["path"];
        return path.substr(path.find(':') + 1);
    }
};

TEST_F(CobaltModule, PublishesTheControllerFromTheLastSeenRecord)
{
    json controllers = h.instances("KAV_CBArrayController");
    // Fatal on purpose, since the next line indexes the first element.
    ASSERT_EQ(1u, controllers.size());
    const json& c = controllers[0];
    EXPECT_EQ("QNC0021354", h.property(c, "Name"));
    EXPECT_EQ(json::array({2}), h.property(c, "OperationalStatus"));
    EXPECT_EQ(5, h.property(c, "HealthState"));
    EXPECT_EQ(json::array({"Array controller is operating properly"}), h.property(c, "StatusDescriptions"));
    EXPECT_EQ(json::array({0}), h.property(c, "Dedicated"));
    std::string element = h.property(c, "ElementName");
    // A find result of 0 means the name starts with the prefix; the rest of the model text is left
    // open here, but must be the same in OtherIdentifyingInfo.
    EXPECT_EQ(0u, element.find("Cobalt ")) << element;
    EXPECT_EQ(json::array({element}), h.property(c, "OtherIdentifyingInfo"));
    // The default controller's cache is battery-backed and working.
    EXPECT_EQ(1, h.property(c, "BatteryStatus"));
    EXPECT_EQ(1, h.property(c, "CacheStatus"));
    EXPECT_EQ(1, h.property(c, "AcceleratorBackupPowerSource"));
    EXPECT_FALSE(h.property(c, "IsSanitizeEraseSupported").is_null());
    std::string path = h.names("KAV_CBArrayController").at(0);
    EXPECT_NE(std::string::npos, path.find("Name=\"QNC0021354\"")) << path;
    json got = h.call({{"op", "get"}, {"path", path}});
    // Fetching one instance by its path must give exactly the properties that enumeration gave, so
    // the two ways of reading cannot drift apart unnoticed.
    EXPECT_EQ(c["properties"], got["instances"].at(0)["properties"]);
}

TEST_F(CobaltModule, ArraySystemScopesTheControllerAndBlinksItsDrives)
{
    json arrays = h.instances("KAV_CBArraySystem");
    ASSERT_EQ(1u, arrays.size());
    EXPECT_EQ("QNC0021354", h.property(arrays[0], "Name"));
    EXPECT_EQ(json::array({2}), h.property(arrays[0], "OperationalStatus"));
    EXPECT_EQ(json::array({3, 15}), h.property(arrays[0], "Dedicated"));
    std::string array = h.names("KAV_CBArraySystem").at(0);
    std::string controller = h.names("KAV_CBArrayController").at(0);
    std::vector<std::string> ends = h.associatorNames(array);
    EXPECT_EQ(1, std::count(ends.begin(), ends.end(), controller));
    EXPECT_EQ(1, std::count_if(ends.begin(), ends.end(),
                               [](const std::string& p) { return p.find(":KAV_ComputerSystem.") != std::string::npos; }));
    // With the association class given, the controller must lead back to this array and to nothing
    // else; the unfiltered look-up above only counts the ends it cares about.
    EXPECT_EQ(std::vector<std::string>{array}, h.associatorNames(controller, "KAV_CBArraySystemArrayController"));

    struct Row {
        json duration; // null: no argument
        int value;
        bool blinks;
    };
    // Only a Duration typed uint32 is accepted: the same 30 as uint16 is refused with 17. The
    // third value fits a uint32 itself and is still refused; it is the smallest whole number whose
    // tenfold, 4294967300, exceeds the uint32 maximum of 4294967295.
    const Row rows[] = {
        {{{"name", "Duration"}, {"type", "uint32"}, {"value", 30}}, 0, true},
        {{{"name", "Duration"}, {"type", "uint16"}, {"value", 30}}, 17, false},
        {{{"name", "Duration"}, {"type", "uint32"}, {"value", 429496730}}, 17, false},
        {json(), 17, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.duration.dump());
        // The command count is taken before each call, so growth shows that this row reached the
        // controller, whatever earlier rows sent.
        size_t before = Sim::Cobalt::instance().commands().size();
        json answer = invoke(array, "Identify", r.duration.is_null() ? json::array() : json::array({r.duration}));
        // A refused Identify is still a successful call: the refusal is in the method's return
        // value, not in "ok". Compare PerformWork from a client, where the call itself fails.
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(r.value, answer["return"]["value"]);
        EXPECT_EQ(r.blinks, Sim::Cobalt::instance().commands().size() > before);
    }
    // The accepted first row's blink is still on record after the refused rows, which sent no
    // commands.
    EXPECT_FALSE(Sim::Cobalt::instance().lastBlink(0).empty());
    json other = invoke(array, "Reset");
    EXPECT_EQ(17, other["return"]["value"]);
}

TEST_F(CobaltModule, PassesClassMethodsOnlyToTheirInstances)
{
    struct Row {
        const char* path;
        const char* method;
        int value; // the method's return value
    };
    const Row rows[] = {
        // A target class, but no instance with the path, or another method.
        {"root/qnz:KAV_CBStorageVolume.CreationClassName=\"KAV_CBStorageVolume\",DeviceID=\"none\","
         "SystemCreationClassName=\"KAV_CBArraySystem\",SystemName=\"x\"",
         "Identify", 17},
        {"root/qnz:KAV_CBDiskDrive.CreationClassName=\"KAV_CBDiskDrive\",DeviceID=\"none\","
         "SystemCreationClassName=\"KAV_CBArraySystem\",SystemName=\"x\"",
         "Reset", 17},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // The argument has the name, type and range that the array's Identify accepts, so the 17
        // cannot be put down to a bad Duration.
        json answer = invoke(r.path, r.method, json::array({{{"name", "Duration"}, {"type", "uint32"}, {"value", 3}}}));
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(r.value, answer["return"]["value"]);
    }
}

TEST_F(CobaltModule, PerformWorkIsTheExecutivesOnly)
{
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    // The same method from a client is refused.
    json answer = invoke(autostart, "PerformWork");
    // Here the call fails as a whole and carries a CMPI code, so there is no return value to
    // compare.
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(CMPI_RC_ERR_ACCESS_DENIED, answer["code"]);
}

TEST_F(CobaltModule, PublishesTheViewsInTheHostNamespace)
{
    auto views = [&](const char* cls) {
        return h.call({{"op", "enumerate"}, {"namespace", "root/cimv2"}, {"class", cls}})["instances"];
    };
    const std::pair<const char*, size_t> counts[] = {{"QNVC_CBController", 1},    {"QNVC_CBControllerFirmware", 1},
                                                     {"QNVC_CBBattery", 1},       {"QNVC_CBStorageVolume", 2},
                                                     {"QNVC_CBStorageExtent", 8}};
    for (const auto& c : counts)
        EXPECT_EQ(c.second, views(c.first).size()) << c.first;
    // at() throws when the list is empty, so a missing view ends the test with a failure instead
    // of reading past the end.
    std::string ctlr = h.property(views("QNVC_CBController").at(0), "ElementName");
    // The manufacturer as the controller reports it (blank-padded), then the model.
    EXPECT_EQ("QN      QN AC24i Controller : Embedded : QNCB1", ctlr);
    json battery = views("QNVC_CBBattery").at(0);
    EXPECT_EQ(5, h.property(battery, "HealthState"));
    // The view numbers battery states differently from the controller class: the same working
    // battery reads 1 on KAV_CBArrayController and 3 here.
    EXPECT_EQ(3, h.property(battery, "BatteryStatus"));
    EXPECT_EQ("Battery on QNCB1", h.property(battery, "DeviceID"));
    std::string volume = h.property(views("QNVC_CBStorageVolume").at(0), "ElementName");
    EXPECT_EQ(0u, volume.find("Logical Volume 1 on QNCB1 : RAID 1 : ")) << volume;
    EXPECT_NE(std::string::npos, volume.find(" : Disk ")) << volume;
    json extent = views("QNVC_CBStorageExtent").at(0);
    // Only the first ten characters are compared, so the name may carry more text after the serial
    // number.
    EXPECT_EQ("QND0100001", h.property(extent, "Name").get<std::string>().substr(0, 10));
    EXPECT_EQ(true, h.property(extent, "Primordial"));
    EXPECT_EQ(5, h.property(extent, "HealthState"));
    EXPECT_EQ("Disk 1 on QNCB1", h.property(extent, "Caption"));
}

TEST_F(CobaltChanges, EachChangeRaisesItsAlertsAndTrapsOnce)
{
    struct Alert {
        const char* indicationClass;
        int event;
        // Zero means that no trap is expected, and that the alert's TrapID must be null.
        uint32_t trap;
        const char* element; // the alerting element's class
    };
    struct Row {
        // A slash-separated path into the profile document. Indexes count from zero, so drives/0
        // is the first drive.
        const char* pointer;
        json value;
        std::vector<Alert> alerts; // in the order raised
    };
    const Alert controllerError = {"KAV_CobaltCntlrIndication", 2, 3015, "KAV_CBArrayController"};
    const Alert controllerOk = {"KAV_CobaltCntlrIndication", 1, 3015, "KAV_CBArrayController"};
    // The rows build on one another, since nothing is reset between them: drive 1 stays predictive
    // and logical drive 1 stays degraded while the cache rows run. Moving a row can change which
    // alerts it raises. The last row, for example, expects the controller's OK alert only because
    // the row before it degraded the controller.
    const Row rows[] = {
        {"/cobalt/controllers/0/drives/0/status", "failed",
         {{"KAV_CobaltDiskDriveIndication", 2, 3046, "KAV_CBDiskDrive"}}},
        {"/cobalt/controllers/0/drives/0/status", "ok", {{"KAV_CobaltDiskDriveIndication", 1, 3046, "KAV_CBDiskDrive"}}},
        {"/cobalt/controllers/0/drives/1/status", "predictive",
         {{"KAV_CobaltDiskDriveIndication", 4, 3046, "KAV_CBDiskDrive"}}},
        {"/cobalt/controllers/0/boxes/1/fan", "failed",
         {{"KAV_CobaltStorageEnclosureIndication", 6, 8029, "KAV_CBStorageEnclosureProcessor"}}},
        {"/cobalt/controllers/0/boxes/1/fan", "ok",
         {{"KAV_CobaltStorageEnclosureIndication", 4, 8029, "KAV_CBStorageEnclosureProcessor"}}},
        {"/cobalt/controllers/0/logicalDrives/1/status", "degraded",
         {{"KAV_CobaltStorageVolumeIndication", 3, 3034, "KAV_CBStorageVolume"}}},
        {"/cobalt/controllers/0/cache", {{"battery", "failed"}},
         {controllerError, {"KAV_CobaltIndication", 8, 3040, "KAV_CBArrayController"}}},
        {"/cobalt/controllers/0/cache", {{"battery", "ok"}},
         {controllerOk, {"KAV_CobaltIndication", 6, 0, "KAV_CBArrayController"}}},
        // A cache off degrades the controller, which has no alert of its own.
        {"/cobalt/controllers/0/cache", {{"status", "temporarilyDisabled"}},
         {{"KAV_CobaltIndication", 10, 3038, "KAV_CBArrayController"}}},
        {"/cobalt/controllers/0/cache", {{"status", "ok"}},
         {controllerOk, {"KAV_CobaltIndication", 9, 3038, "KAV_CBArrayController"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pointer) + " " + r.value.dump());
        h.setState(r.pointer, r.value);
        std::vector<json> alerts = runUntilAlerts();
        // Taken after the runs that raised the alerts, so it collects the traps sent along with
        // them.
        std::vector<Sim::MpTrap> traps = h.takeTraps();
        ASSERT_EQ(r.alerts.size(), alerts.size());
        // Traps have their own index because an alert may come without one. In the row that sets
        // the battery back to ok there are two alerts but one trap (3015), so t ends at 1.
        size_t t = 0;
        for (size_t i = 0; i < alerts.size(); ++i) {
            const Alert& want = r.alerts[i];
            SCOPED_TRACE(want.indicationClass);
            EXPECT_EQ(want.indicationClass, classOf(alerts[i]));
            KAV::IndDBRec rec;
            // The expected EventID is looked up in the indication database by class and event
            // number, so the table above need not repeat it.
            ASSERT_EQ(0, KAV::IndicationDB(log, want.indicationClass).getRecord(want.event, rec));
            EXPECT_EQ(rec.getWBEMEventID(), h.property(alerts[i], "EventID"));
            std::string element = h.property(alerts[i], "AlertingManagedElement");
            // The colon and the dot enclose the class name, so a class whose name merely starts or
            // ends the same way does not match.
            EXPECT_NE(std::string::npos, element.find(std::string(":") + want.element + ".")) << element;
            if (want.trap == 0) {
                EXPECT_TRUE(h.property(alerts[i], "TrapID").is_null());
                continue;
            }
            EXPECT_EQ(static_cast<int>(want.trap), h.property(alerts[i], "TrapID"));
            ASSERT_LT(t, traps.size());
            EXPECT_EQ(want.trap, traps[t++].specific);
        }
        // Catches surplus traps, which the loop above would not see.
        EXPECT_EQ(t, traps.size());
        // Once: the next run has nothing more to say.
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        EXPECT_TRUE(h.takeIndications().empty());
    }

    // A pulled drive's extent view goes at the rescan after the adapter's
    // event-driven refresh. (Here, because the adapter's reader is told of
    // events only in the first module the process loads.)
    auto extents = [&] {
        return h.call({{"op", "enumerateNames"}, {"namespace", "root/cimv2"}, {"class", "QNVC_CBStorageExtent"}})["paths"]
            .size();
    };
    // Sets the baseline of eight, so that the seven below can only come from the pulled drive.
    ASSERT_EQ(8u, extents());
    h.setState("/cobalt/controllers/0/drives/7/status", "pulled");
    // PerformWork is repeated because the refresh happens in the adapter's reader, and a single
    // run may come too early to see the drive gone.
    CobaltTest::runUntil([&] { EXPECT_EQ(json(0), h.performWork(autostart)["value"]); },
                         [&] { return extents() == 7; });
    EXPECT_EQ(7u, extents());
    // Pulling the drive must leave both volume views in place.
    EXPECT_EQ(2u, h.call({{"op", "enumerateNames"}, {"namespace", "root/cimv2"}, {"class", "QNVC_CBStorageVolume"}})["paths"]
                      .size());
}

// A server whose controller (its cache battery failed), a drive (7), a
// logical drive (2) and a box (the shelf) are already bad when the module
// loads.
class CobaltBadAtLoad : public ::testing::Test {
protected:
    // Builds the faults into the profile before the harness is made from it, so the module never
    // sees these elements healthy. Here c is a reference into p.doc, so the assignments change the
    // returned profile. Indexes count from zero: drives[6] is the drive that the views call Disk
    // 7.
    static Sim::Profile bad()
    {
        Sim::Profile p = Sim::builtInProfile("default");
        json& c = p.doc["cobalt"]["controllers"][0];
        c["cache"] = {{"status", "ok"}, {"battery", "failed"}};
        c["boxes"][1]["fan"] = "failed";
        c["logicalDrives"][1]["status"] = "failed";
        c["drives"][6]["status"] = "failed";
        return p;
    }
    void SetUp() override { Sim::Cobalt::instance().reload(); }
    json views(const char* cls)
    {
        return h.call({{"op", "enumerate"}, {"namespace", "root/cimv2"}, {"class", cls}})["instances"];
    }
    KAVTest::ModuleHarness h{bad(), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"};
};

// The first run with alerts wanted raises each bad element's alert, naming
// that element, and the next runs raise nothing.
TEST_F(CobaltBadAtLoad, EachBadElementRaisesItsAlertOnce)
{
    h.subscribe("CIM_AlertIndication");
    // One run is enough here, without waiting for the reader, because the faults were there at
    // load.
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    std::vector<json> alerts = h.takeIndications();
    std::vector<Sim::MpTrap> traps = h.takeTraps();
    // The key is not fixed in the test, so it is found through the volume's name. It goes into a
    // regular expression below as it stands, and must therefore hold no characters special to one.
    std::string volume; // the failed logical drive's key
    for (const json& v : h.instances("KAV_CBStorageVolume"))
        if (h.property(v, "ElementName").get<std::string>().find("Logical Volume 2") == 0)
            volume = h.property(v, "DeviceID");
    ASSERT_FALSE(volume.empty());
    struct Want {
        const char* indicationClass;
        int event;
        uint32_t trap;
        std::string element; // the alerting element's class and a key of it
    };
    // Listed in the order raised: controller, box, volume, drive. The failed battery gives only
    // the cache alert here, whereas the same failure while running also raises a
    // KAV_CobaltCntlrIndication.
    const Want want[] = {
        {"KAV_CobaltIndication", 8, 3040, ":KAV_CBArrayController.*QNC0021354"},
        {"KAV_CobaltStorageEnclosureIndication", 6, 8029, ":KAV_CBStorageEnclosureProcessor.*\"1-2\""},
        {"KAV_CobaltStorageVolumeIndication", 2, 3034, ":KAV_CBStorageVolume.*\"" + volume + "\""},
        {"KAV_CobaltDiskDriveIndication", 2, 3046, ":KAV_CBDiskDrive.*QND0100007"},
    };
    ASSERT_EQ(sizeof want / sizeof want[0], alerts.size());
    // Each expected alert has a trap, so one index serves both lists in the loop.
    ASSERT_EQ(alerts.size(), traps.size());
    Logger log;
    for (size_t i = 0; i < alerts.size(); ++i) {
        const Want& w = want[i];
        SCOPED_TRACE(w.indicationClass);
        std::string path = alerts[i]["path"];
        EXPECT_EQ(w.indicationClass, path.substr(path.find(':') + 1));
        KAV::IndDBRec rec;
        ASSERT_EQ(0, KAV::IndicationDB(log, w.indicationClass).getRecord(w.event, rec));
        EXPECT_EQ(rec.getWBEMEventID(), h.property(alerts[i], "EventID"));
        std::string element = h.property(alerts[i], "AlertingManagedElement");
        EXPECT_TRUE(std::regex_search(element, std::regex(w.element))) << element;
        EXPECT_EQ(w.trap, traps[i].specific);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
        EXPECT_TRUE(h.takeIndications().empty());
    }
}

// The flat views show the same elements unhealthy.
TEST_F(CobaltBadAtLoad, TheViewsShowTheBadElements)
{
    EXPECT_EQ(20, h.property(views("QNVC_CBController").at(0), "HealthState"));
    json battery = views("QNVC_CBBattery").at(0);
    EXPECT_EQ(20, h.property(battery, "HealthState"));
    EXPECT_EQ(2, h.property(battery, "BatteryStatus"));
    // Keyed by the first 16 characters of the name. "Logical Volume 2" is exactly 16 long, which
    // drops the RAID and disk text after it; "Disk 7 on QNCB1" has 15 and stays whole. A tenth
    // volume would be cut to "Logical Volume 1" and collide with the first.
    std::map<std::string, json> health;
    for (const char* cls : {"QNVC_CBStorageVolume", "QNVC_CBStorageExtent"})
        for (const json& v : views(cls))
            health[h.property(v, cls == std::string("QNVC_CBStorageVolume") ? "ElementName" : "Caption")
                       .get<std::string>()
                       .substr(0, 16)] = h.property(v, "HealthState");
    // The healthy neighbours are checked too, so a fault shown on the wrong element fails the
    // test. A name missing from the map yields a null value, which equals neither number.
    EXPECT_EQ(25, health["Logical Volume 2"]);
    EXPECT_EQ(5, health["Logical Volume 1"]);
    EXPECT_EQ(25, health["Disk 7 on QNCB1"]);
    EXPECT_EQ(5, health["Disk 6 on QNCB1"]);
}

} // namespace
