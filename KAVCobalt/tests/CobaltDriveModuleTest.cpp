// The physical drives of the array module in the stand-in object manager,
// on the simulated controllers through the real adapter: what the default
// server shows, a drive's associators, "Identify" on a drive, a drive
// turning predictive or wearing, serial-less drives of two controllers and
// each statistics counter's field.

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "HostSeam.h"
#include "IndicationDB.h"
#include "ModuleHarness.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

// The tests send requests to the provider module through a ModuleHarness and compare the JSON
// answers with what the simulated profile holds. A fixture hands its profile to the harness at
// construction, so edits to the profile come first; later changes go through setState and reach
// the answers after a performWork run on the path below. Sim::Cobalt and Sim::Clock are shared by
// the whole process, so injected faults and a scaled clock have to be undone before the next test.
// The tables further down feed both the profile builders and the expectations, which ties a row's
// index to its value.
const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

// The derived fixtures differ just in the profile they pass up. It has to go through the
// constructor because h is built from it there, before SetUp runs. TEST_F needs a default
// constructor, which the default argument supplies here.
class CobaltDriveModule : public ::testing::Test {
protected:
    explicit CobaltDriveModule(const Sim::Profile& p = Sim::builtInProfile("default"))
        : h(p, MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so")
    {
    }
    // Runs after h exists, so the simulated controller is reloaded with this test's profile
    // already handed to the harness.
    void SetUp() override { Sim::Cobalt::instance().reload(); }
    // Returns the whole answer, so a caller can tell a call that failed ("ok") from a method that
    // ran and refused ("return", "value").
    json invoke(const std::string& path, const json& args)
    {
        return h.call({{"op", "invoke"}, {"path", path}, {"method", "Identify"}, {"args", args}}, false);
    }
    static std::string classOf(const std::string& path)
    {
        // The search for the colon starts at "/root/" and the one for the dot at the colon, so
        // neither sign in the host name counts:
        // "//node-a.example/root/qnz:KAV_CBDiskDrive.SystemName=..." gives "KAV_CBDiskDrive". A
        // path without "/root/", such as autostart, comes back whole, since npos + 1 wraps to 0.
        size_t colon = path.find(':', path.find("/root/"));
        return path.substr(colon + 1, path.find('.', colon) - colon - 1);
    }
    KAVTest::ModuleHarness h;
};

TEST_F(CobaltDriveModule, DefaultServerShowsEveryDriveWithItsObjects)
{
    // The profile's eight drives give eight objects of each class and eight of each association,
    // as each association here pairs one drive's object with one other.
    const std::pair<const char*, size_t> counts[] = {
        {"KAV_CBDiskDrive", 8},          {"KAV_CBStorageExtent", 8},
        {"KAV_CBDiskDriveFirmware", 8},  {"KAV_CBDiskPhysicalPackage", 8},
        {"KAV_CBDiskDriveLocation", 8},  {"KAV_CBArraySystemDiskDrive", 8},
        {"KAV_CBDiskDriveStorageExtent", 8}, {"KAV_CBDiskDriveDiskDriveFirmware", 8},
        {"KAV_CBDiskPhysicalPackageDiskDrive", 8}, {"KAV_CBDiskPhysicalPackageDiskDriveLocation", 8},
        {"KAV_CBDriveCageDiskPhysicalPackage", 8},
        // No carrier authentication on the default controller.
        {"KAV_CBKesloCarrierAppFirmware", 0},
    };
    for (const auto& c : counts)
        EXPECT_EQ(c.second, h.names(c.first).size()) << c.first;

    json drives = h.instances("KAV_CBDiskDrive");
    std::set<std::string> ids;
    for (const json& d : drives)
        ids.insert(h.property(d, "DeviceID").get<std::string>());
    // The DeviceID is the model, a dash and the serial number.
    EXPECT_EQ(1u, ids.count("QD-S960G-QND0100001")) << json(ids).dump();
    // at() throws on an empty list, which fails the test instead of reading past the end. This is
    // the first drive enumerated, not necessarily the one looked up above, so what follows holds
    // for whichever comes first.
    const json& d = drives.at(0);
    EXPECT_EQ("QNC0021354", h.property(d, "SystemName"));
    EXPECT_EQ(json::array({2}), h.property(d, "OperationalStatus"));
    EXPECT_EQ(5, h.property(d, "HealthState"));
    EXPECT_EQ(0u, h.property(d, "ElementName").get<std::string>().find("Port: 1"));
    // What the object manager hands back for a drive is what get answers.
    json got = h.call({{"op", "get"}, {"path", d["path"]}});
    // Both are JSON arrays, so the order of the properties is compared along with their values.
    EXPECT_EQ(d["properties"], got["instances"].at(0)["properties"]);

    // The statistics' zero sample interval as the object manager passes it.
    json stats = h.instances("KAV_CBMediaAccessStatData");
    ASSERT_FALSE(stats.empty());
    for (const json& p : stats.at(0)["properties"])
        if (p["name"] == "SampleInterval") {
            EXPECT_EQ("dateTime", p["type"]);
            // In a CIM datetime a colon in place of the sign marks an interval: eight digits of
            // days, two each of hours, minutes and seconds, then six of microseconds.
            EXPECT_EQ("00000000000000.000000:000", p["value"]);
        }
}

TEST_F(CobaltDriveModule, ADriveLeadsToItsObjectsAndBack)
{
    // The drive is picked by its serial number, so the order of enumeration does not matter.
    std::string drive;
    for (const json& p : h.names("KAV_CBDiskDrive"))
        if (p.get<std::string>().find("QND0100001") != std::string::npos)
            drive = p;
    ASSERT_FALSE(drive.empty());
    std::set<std::string> classes;
    for (const std::string& other : h.associatorNames(drive)) {
        classes.insert(classOf(other));
        // Each end leads back to the drive.
        std::vector<std::string> back = h.associatorNames(other);
        // The path is compared as text, so both requests must write the drive's path the same way,
        // key order included.
        EXPECT_NE(back.end(), std::find(back.begin(), back.end(), drive)) << other;
    }
    // A set counts 0 or 1, so this asks for at least one object of the class and lets other
    // classes pass. The package's set below is compared exactly.
    for (const char* cls : {"KAV_CBArraySystem", "KAV_CBStorageExtent", "KAV_CBDiskDriveFirmware",
                            "KAV_CBDiskPhysicalPackage", "KAV_CBMediaAccessStatData"})
        EXPECT_EQ(1u, classes.count(cls)) << cls;
    // The location hangs off the package, the package off its cage.
    std::string package;
    // Naming the association class limits the walk to the package. The loop keeps the last path
    // found, which is enough with one package per drive.
    for (const std::string& other : h.associatorNames(drive, "KAV_CBDiskPhysicalPackageDiskDrive"))
        package = other;
    std::set<std::string> ofPackage;
    for (const std::string& other : h.associatorNames(package))
        ofPackage.insert(classOf(other));
    EXPECT_EQ((std::set<std::string>{"KAV_CBDiskDrive", "KAV_CBDiskDriveLocation", "KAV_CBDriveCage"}), ofPackage);
}

TEST_F(CobaltDriveModule, IdentifyBlinksTheDrive)
{
    std::string drive = h.names("KAV_CBDiskDrive").at(0);
    // value is the method's own return value; tenths is what the simulated controller was told to
    // blink for.
    struct Row {
        json args;
        int value;
        long long tenths; // -1: no blink
    };
    // 30 seconds become 300 tenths. 429496730 seconds would be 4294967300 tenths, above the uint32
    // limit of 4294967295, so the method returns 17 and nothing blinks. A Duration of another type
    // and a missing one end the same way.
    const Row rows[] = {
        {json::array({{{"name", "Duration"}, {"type", "uint32"}, {"value", 30}}}), 0, 300},
        {json::array({{{"name", "Duration"}, {"type", "uint16"}, {"value", 30}}}), 17, -1},
        {json::array({{{"name", "Duration"}, {"type", "uint32"}, {"value", 429496730LL}}}), 17, -1},
        {json::array(), 17, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.dump());
        // Drops the blink of the row before, which would otherwise be read as this row's in the
        // rows that expect none.
        Sim::Cobalt::instance().reload();
        json answer = invoke(drive, r.args);
        // A refused Duration is still a successful call: the 17 arrives as a return value, not as
        // an error of the request.
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(r.value, answer["return"]["value"]);
        std::vector<uint8_t> rec = Sim::Cobalt::instance().lastBlink(0);
        // -1 stands for no blink. It cannot clash with a real value, since a uint32 widened to
        // long long is not negative.
        long long tenths = -1;
        if (rec.size() >= 4) {
            uint32_t v = 0;
            std::memcpy(&v, rec.data(), 4);
            tenths = v;
        }
        EXPECT_EQ(r.tenths, tenths);
    }
    // A failed blink.
    Sim::Cobalt::instance().reload();
    // The arguments are the good ones of the first row, so the failing ioctl alone accounts for
    // the result: 2 here, against 17 for a request that is refused.
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::IoctlErrno, EIO, -1, -1, 0, -1});
    json failed = invoke(drive, rows[0].args);
    // Cleared before the check, so the fault does not reach a later test whatever the outcome.
    Sim::Cobalt::instance().clearFaults();
    EXPECT_EQ(2, failed["return"]["value"]);
}

TEST_F(CobaltDriveModule, APredictiveDriveShowsItAfterTheNextRun)
{
    Sim::Clock::instance().setScaled(1000);
    // This run takes in the drive while it is still well, so the change below is one the module
    // has to notice in a later run.
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    h.setState("/cobalt/controllers/0/drives/0/status", "predictive");
    // Starts as JSON null, which equals no array, so the condition of the loop cannot hold before
    // a step has read the drive.
    json status;
    CobaltTest::runUntil(
        [&] {
            EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
            for (const json& d : h.instances("KAV_CBDiskDrive"))
                if (h.property(d, "DeviceID") == "QD-S960G-QND0100001")
                    status = h.property(d, "OperationalStatus");
        },
        [&] { return status == json::array({5}); });
    // The clock is set back before the last check. That check repeats the loop's condition, so a
    // loop that ended without the change fails here.
    Sim::Clock::instance().setReal();
    EXPECT_EQ(json::array({5}), status);
}

// Two controllers each with a drive in box 1, bay 1 that reports no serial
// number, and one whose serial number is blanks.
Sim::Profile twoControllers()
{
    Sim::Profile p = Sim::builtInProfile("storage");
    // A reference into the profile: the edits below change p itself. The first two drives share
    // box and bay, so only the controller's number can tell them apart.
    json& cs = p.doc["cobalt"]["controllers"];
    cs[0]["drives"][0]["serial"] = "";
    cs[1]["drives"][0]["serial"] = "";
    cs[0]["drives"][1]["serial"] = "    ";
    return p;
}

// twoControllers() runs before the base class is constructed, so it has to be a free function and
// not a member that uses the fixture.
class CobaltDriveTwoControllers : public CobaltDriveModule {
protected:
    CobaltDriveTwoControllers() : CobaltDriveModule(twoControllers()) {}
};

TEST_F(CobaltDriveTwoControllers, SerialLessDrivesOfTwoControllersKeepApart)
{
    std::set<std::string> ids;
    for (const json& s : h.instances("KAV_CBMediaAccessStatData"))
        ids.insert(h.property(s, "InstanceID").get<std::string>());
    std::set<std::string> packages;
    for (const json& s : h.instances("KAV_CBDiskPhysicalPackage"))
        packages.insert(h.property(s, "Tag").get<std::string>());
    std::set<std::string> drives;
    for (const json& s : h.instances("KAV_CBDiskDrive"))
        drives.insert(h.property(s, "DeviceID").get<std::string>());
    // Controller, box and bay: "2-1:1" is box 1, bay 1 of the second controller.
    for (const char* place : {"1-1:1", "2-1:1"}) {
        EXPECT_EQ(1u, drives.count(place)) << place;
        EXPECT_EQ(1u, packages.count(std::string("KAV_CBDiskPhysicalPackage-") + place)) << place;
    }
    // The blank serial is no serial: named by its place like the others.
    for (const std::string& d : drives)
        EXPECT_EQ(std::string::npos, d.find("- ")) << d;
    // Statistics are compared just when the profile's controllers publish some.
    if (!ids.empty()) {
        // This key leaves out the controller, so both drives in box 1, bay 1 would share it.
        EXPECT_EQ(0u, ids.count("KAV_CBMediaAccessStatData-1:1"));
        // The set drops duplicates, so equal sizes mean that no two statistics objects have the
        // same InstanceID.
        EXPECT_EQ(ids.size(), h.names("KAV_CBMediaAccessStatData").size());
    }
    // No firmware identity for the drives without a serial number.
    for (const json& f : h.names("KAV_CBDiskDriveFirmware"))
        EXPECT_EQ(std::string::npos, f.get<std::string>().find("Firmware-\"")) << f;
}

} // namespace

namespace {

// A controller that authenticates drive carriers, its drives in each
// carrier state: authenticated, carrier not authenticated, drive not
// authenticated, another state, none given, and authenticated without a
// serial number.
Sim::Profile carriers()
{
    Sim::Profile p = Sim::builtInProfile("default");
    json& c = p.doc["cobalt"]["controllers"][0];
    c["carrierAuthentication"] = true;
    // Row i goes to drive i. The fifth is null, which leaves that drive as the profile has it.
    const json states[] = {{{"drive", 128}, {"carrier", 1}, {"app", 3}, {"boot", 7}},
                           {{"drive", 128}, {"carrier", 0}},
                           {{"drive", 5}, {"carrier", 1}},
                           {{"drive", 128}, {"carrier", 2}},
                           nullptr,
                           {{"drive", 128}, {"carrier", 1}, {"app", 4}, {"boot", 8}}};
    for (size_t i = 0; i < 6; ++i)
        if (!states[i].is_null())
            c["drives"][i]["carrier"] = states[i];
    // This drive is authenticated like the first, so the missing serial number alone decides
    // whether its firmware shows.
    c["drives"][5]["serial"] = "";
    return p;
}

class CobaltDriveCarriers : public CobaltDriveModule {
protected:
    CobaltDriveCarriers() : CobaltDriveModule(carriers()) {}
};

TEST_F(CobaltDriveCarriers, OnlyAnAuthenticatedCarrierWithASerialNumberShowsItsFirmware)
{
    std::map<std::string, std::pair<json, json>> auth; // DeviceID -> status, other text
    for (const json& d : h.instances("KAV_CBDiskDrive"))
        auth[h.property(d, "DeviceID").get<std::string>()] = {h.property(d, "KesloCarrierAuthStatus"),
                                                               h.property(d, "OtherKesloCarrierAuthStatus")};
    // 2 is authenticated, 1 not authenticated and 3 another state. A carrier of 1 with a drive
    // value of 5 gives 1, a carrier of 2 gives 3, and a drive with no state gives 1. "1-1:6" is
    // the drive without a serial number, named by controller, box and bay.
    const std::pair<const char*, int> expected[] = {{"QD-S960G-QND0100001", 2}, {"QD-S960G-QND0100002", 1},
                                                    {"QD-S960G-QND0100003", 1}, {"QD-S960G-QND0100004", 3},
                                                    {"QD-S960G-QND0100005", 1}, {"1-1:6", 2}};
    for (const auto& e : expected) {
        // For a drive that was not enumerated, operator[] adds a pair of nulls, so the comparison
        // fails with the DeviceID shown.
        EXPECT_EQ(json(e.second), auth[e.first].first) << e.first;
        EXPECT_EQ(e.second == 3 ? json("Internal Command Failure") : json(), auth[e.first].second) << e.first;
    }
    // Two drives are authenticated but one object per class is expected: the firmware's InstanceID
    // ends in the serial number, and the sixth drive has none.
    for (const char* cls : {"KAV_CBKesloCarrierAppFirmware", "KAV_CBKesloCarrierBootldrFirmware",
                            "KAV_CBKesloCarrierAppElementFirmwareIdentity",
                            "KAV_CBKesloCarrierAppInstalledFirmwareIdentity",
                            "KAV_CBKesloCarrierBootldrElementFirmwareIdentity",
                            "KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity"})
        EXPECT_EQ(1u, h.names(cls).size()) << cls;
    json app = h.instances("KAV_CBKesloCarrierAppFirmware").at(0);
    json boot = h.instances("KAV_CBKesloCarrierBootldrFirmware").at(0);
    EXPECT_EQ("QNZ:KAV_CBKesloCarrierAppFirmware-QND0100001", h.property(app, "InstanceID"));
    // The profile's app revision 3 appears as a number here, and its boot revision 7 as text
    // below.
    EXPECT_EQ(3, h.property(app, "MajorVersion"));
    EXPECT_EQ("7", h.property(boot, "VersionString"));
    json element = h.instances("KAV_CBKesloCarrierAppElementFirmwareIdentity").at(0);
    EXPECT_EQ(json::array({2, 6}), h.property(element, "ElementSoftwareStatus"));
    EXPECT_EQ(3, h.property(element, "UpgradeCondition"));
}

// The order a drive's objects are made in, as the module's log shows
// their constructors (the path objects between them left aside).
// The drive statistics record's fields: each counter's byte offset and
// width in the record, under the property that publishes it.
struct Counter {
    const char* property;
    size_t offset, size;
};
// counted() writes these fields and the test reads them back. Both derive a value from the row's
// index and width, so they must walk the same table with the same formula.
const Counter counters[] = {
    {"AbortedCommands", 202, 2},           {"BadTargetErrors", 206, 2},      {"ECCRecoveredReadErrors", 88, 8},
    {"FormatErrors", 162, 2},              {"HardReadErrors", 80, 4},        {"HardWriteErrors", 104, 4},
    {"HardwareErrors", 200, 2},            {"HotPlugCount", 182, 4},         {"MediaFailures", 198, 2},
    {"NotReadyErrors", 166, 4},            {"OtherTimeOuts", 152, 2},        {"SCSIBusFaults", 178, 4},
    {"SectorsRead", 72, 8},                {"SectorsWritten", 96, 8},        {"SeekCount", 112, 8},
    {"SeekErrors", 120, 8},                {"SpinUpErrors", 156, 2},         {"DRQTimeOuts", 150, 2},
    {"RetryRecoveredReadErrors", 84, 4},   {"RetryRecoveredWriteErrors", 108, 4}, {"FailedReadRecovers", 158, 2},
    {"FailedWriteRecovers", 160, 2},       {"ServiceHours", 68, 4},
};

// Drive 0 reports a value of its own in every counter's field, drive 1
// reports none (every field all ones).
Sim::Profile counted()
{
    Sim::Profile p = Sim::builtInProfile("default");
    json& drives = p.doc["cobalt"]["controllers"][0]["drives"];
    json mine = json::array(), none = json::array();
    for (size_t i = 0; i < sizeof counters / sizeof counters[0]; ++i) {
        const Counter& c = counters[i];
        // The base is too large for the next smaller width, so a field read too narrowly gives a
        // wrong number: 100000 does not fit two bytes, nor 4294967296 four. Adding i keeps the
        // rows apart: AbortedCommands (row 0) holds 1000, ECCRecoveredReadErrors (row 2) holds
        // 4294967298.
        uint64_t base = c.size == 2 ? 1000 : c.size == 4 ? 100000 : 0x100000000ULL;
        mine.push_back({{"offset", c.offset}, {"size", c.size}, {"value", base + i}});
        // Two bytes give 65535. Eight bytes need their own case, because shifting a 64-bit value
        // by 64 is undefined.
        uint64_t allOnes = c.size == 8 ? ~0ULL : (1ULL << (8 * c.size)) - 1;
        none.push_back({{"offset", c.offset}, {"size", c.size}, {"value", allOnes}});
    }
    drives[0]["stats"] = {{"fields", mine}};
    drives[1]["stats"] = {{"fields", none}};
    return p;
}

class CobaltDriveCounters : public CobaltDriveModule {
protected:
    CobaltDriveCounters() : CobaltDriveModule(counted()) {}
};

// Each counter shows its own field of the drive's statistics record (the
// service time in minutes as whole hours); one the drive does not report
// is left out.
TEST_F(CobaltDriveCounters, EachCounterShowsItsOwnFieldOfTheDrivesRecord)
{
    json mine, none;
    for (const json& s : h.instances("KAV_CBMediaAccessStatData")) {
        std::string id = h.property(s, "InstanceID");
        if (id.find("QND0100001") != std::string::npos)
            mine = s;
        if (id.find("QND0100002") != std::string::npos)
            none = s;
    }
    ASSERT_FALSE(mine.is_null());
    ASSERT_FALSE(none.is_null());
    for (size_t i = 0; i < sizeof counters / sizeof counters[0]; ++i) {
        const Counter& c = counters[i];
        SCOPED_TRACE(c.property);
        // Must stay the same formula as in counted().
        uint64_t base = c.size == 2 ? 1000 : c.size == 4 ? 100000 : 0x100000000ULL;
        // ServiceHours is row 22 and four bytes wide, so the record holds 100022 minutes, and
        // whole hours are 100022 / 60 = 1667.
        uint64_t want = std::string(c.property) == "ServiceHours" ? (base + i) / 60 : base + i;
        EXPECT_EQ(json(want), h.property(mine, c.property));
        EXPECT_TRUE(h.property(none, c.property).is_null());
    }
    // The counters are published as uint64, so this also catches one that is missing from the
    // table above.
    for (const json& p : none["properties"])
        EXPECT_NE("uint64", p["type"]) << p["name"];
}

// A controller that reports its solid-state drives' wear, its first drive
// unworn.
Sim::Profile wearing()
{
    Sim::Profile p = Sim::builtInProfile("default");
    json& c = p.doc["cobalt"]["controllers"][0];
    c["wearReporting"] = true;
    c["drives"][0]["wear"] = {{"endurance", 0}, {"hours", 1000}};
    return p;
}

class CobaltDriveWear : public CobaltDriveModule {
protected:
    CobaltDriveWear() : CobaltDriveModule(wearing()) {}
    // Set back here and not at the end of the test, because a failed ASSERT leaves the test early
    // and TearDown still runs.
    void TearDown() override { Sim::Clock::instance().setReal(); }
};

// Each change of a drive's wear raises the event of its new wear, with its
// trap carrying the wear.
TEST_F(CobaltDriveWear, EachWearChangeRaisesTheEventOfTheNewWear)
{
    h.subscribe("CIM_AlertIndication");
    Sim::Clock::instance().setScaled(1000);
    // The first run records the unworn drive as the starting point; it must raise nothing, as no
    // wear has changed yet.
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    EXPECT_TRUE(h.takeIndications().empty());
    // Empties the trap list, so the single trap expected in each row is that row's own.
    h.takeTraps();
    struct Row {
        int endurance; // hundredths of a percent used, of 1000 hours
        int wear;      // the wear state it gives
        int event;
    };
    // The order matters: each row has to differ from the wear state the row before left behind.
    // 9000 means 90 percent used in 1000 hours, so the last 10 percent would take about 111 hours,
    // or 4 whole days. At 9500 only about 53 hours remain, yet the state is 3: the 5 percent limit
    // goes before the count of days.
    const Row rows[] = {
        {9800, 4, 9},  // 2 percent left
        {9500, 3, 10}, // 5 percent left
        {9000, 2, 11}, // 4 days left
        {10000, 5, 6}, // worn out
        {0, 1, 8},     // OK again
    };
    Logger log;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.endurance);
        h.setState("/cobalt/controllers/0/drives/0/wear", {{"endurance", r.endurance}, {"hours", 1000}});
        std::vector<json> alerts = CobaltTest::runUntilAlerts(h, autostart);
        ASSERT_EQ(1u, alerts.size());
        std::string path = alerts[0]["path"];
        EXPECT_NE(std::string::npos, path.find(":KAV_CobaltDiskDriveIndication")) << path;
        KAV::IndDBRec rec;
        // The expected EventID is taken from the indication database by event number, so the test
        // does not hold a copy of it.
        ASSERT_EQ(0, KAV::IndicationDB(log, "KAV_CobaltDiskDriveIndication").getRecord(r.event, rec));
        EXPECT_EQ(rec.getWBEMEventID(), h.property(alerts[0], "EventID"));
        EXPECT_EQ("DiskDriveSSDStatusChange", h.property(alerts[0], "VariableValues")[0]);
        std::string element = h.property(alerts[0], "AlertingManagedElement");
        EXPECT_NE(std::string::npos, element.find("QND0100001")) << element;
        std::vector<Sim::MpTrap> traps = h.takeTraps();
        ASSERT_EQ(1u, traps.size());
        EXPECT_EQ(3049u, traps[0].specific);
        int32_t wear = 0;
        // Has to stop the test on another size, since four bytes are copied from the binding next.
        // The wear state is the trap's last binding.
        ASSERT_EQ(4u, traps[0].bindings.back().data.size());
        std::memcpy(&wear, traps[0].bindings.back().data.data(), 4);
        EXPECT_EQ(r.wear, wear);
    }
}

TEST(CobaltDriveOrder, ADrivesObjectsAreMadeInTheirOrder)
{
    Sim::Cobalt::instance().reload();
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so");
    // The marker and the change of directory must both come before the restart: the log is read
    // afterwards from the harness root, which is the working directory by then.
    KAVTest::makeMarker(h.root()("/tmp/KAVCobalt.text"), 0);
    // With a null buffer, getcwd on Linux allocates the result; it is freed once the directory is
    // restored.
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(h.root().path().c_str()));
    h.restart();
    // The module loads with the first request and builds its tree.
    EXPECT_EQ(8u, h.names("KAV_CBDiskDrive").size());
    std::string log = KAVTest::readFile(h.root()("/KAVCobalt.log"));
    // The marker goes before the second restart, so the module starts again without it.
    unlink(h.root()("/tmp/KAVCobalt.text").c_str());
    h.restart();
    EXPECT_EQ(0, chdir(cwd));
    free(cwd);

    const std::set<std::string> ours = {
        "KAV_CBDiskDrive", "KAV_CBArraySystemDiskDrive", "KAV_CBStorageExtent", "KAV_CBArraySystemStorageExtent",
        "KAV_CBDiskDriveStorageExtent", "KAV_CBStoragePoolStorageExtent", "KAV_CBDiskDriveFirmware",
        "KAV_CBDiskDriveDiskDriveFirmware", "KAV_CBDiskPhysicalPackage", "KAV_CBDriveCageDiskPhysicalPackage",
        "KAV_CBDiskPhysicalPackageDiskDrive", "KAV_CBDiskDriveLocation", "KAV_CBDiskPhysicalPackageDiskDriveLocation",
        "KAV_CBMediaAccessStatData", "KAV_CBDiskDriveMediaAccessStatData"};
    std::vector<std::string> made;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        size_t at = line.find("cxtor()");
        if (at == std::string::npos)
            continue;
        // Searching backwards from "cxtor()" takes the class name nearest to it, should the line
        // hold more than one.
        size_t cls = line.rfind("KAV_CB", at);
        if (cls == std::string::npos)
            continue;
        size_t end = line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_", cls);
        std::string name = line.substr(cls, end - cls);
        if (ours.count(name))
            made.push_back(name);
    }
    auto first = std::find(made.begin(), made.end(), "KAV_CBDiskDrive");
    // Must stop the test here: first + 1 below would be invalid if no drive had been logged.
    ASSERT_NE(made.end(), first) << log.substr(0, 2000);
    auto next = std::find(first + 1, made.end(), "KAV_CBDiskDrive");
    // From one KAV_CBDiskDrive up to the next lies everything made for a single drive.
    std::vector<std::string> one(first, next);
    // The pool's, when the controller's array pool is there, comes with
    // the extent's.
    auto pool = std::find(one.begin(), one.end(), "KAV_CBStoragePoolStorageExtent");
    if (pool != one.end()) {
        // Position 5 comes right after the five entries that end with
        // KAV_CBDiskDriveStorageExtent. The entry is then removed, so one list serves with and
        // without a pool.
        EXPECT_EQ(5, pool - one.begin());
        one.erase(pool);
    }
    // An association is constructed from pointers to its two ends, so each one follows the objects
    // it joins.
    EXPECT_EQ((std::vector<std::string>{"KAV_CBDiskDrive", "KAV_CBArraySystemDiskDrive", "KAV_CBStorageExtent",
                                        "KAV_CBArraySystemStorageExtent", "KAV_CBDiskDriveStorageExtent",
                                        "KAV_CBDiskDriveFirmware", "KAV_CBDiskDriveDiskDriveFirmware",
                                        "KAV_CBDiskPhysicalPackage", "KAV_CBDriveCageDiskPhysicalPackage",
                                        "KAV_CBDiskPhysicalPackageDiskDrive", "KAV_CBDiskDriveLocation",
                                        "KAV_CBDiskPhysicalPackageDiskDriveLocation", "KAV_CBMediaAccessStatData",
                                        "KAV_CBDiskDriveMediaAccessStatData"}),
              one);
}

} // namespace
