// The simulated controllers' logical drives in the stand-in object manager:
// volumes, settings and redundancy sets with their associations, "Identify"
// on a volume, and a volume's status change after "PerformWork".

#include <algorithm>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "CobaltModuleCase.h"
#include "HostSeam.h"
#include "IndicationDB.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// Object path on which the tests below invoke "PerformWork"; each such call gives the module a
// chance to notice a changed state.
const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

// The default server with its drives' use as the controller tells it:
// logical drive 0 is RAID 1 on drives 0 and 1, drive 1 RAID 5 on drives 2
// to 4 with drive 5 as its spare; edit changes it further.
Sim::Profile configured(const std::function<void(json&)>& edit = [](json&) {})
{
    Sim::Profile p = Sim::builtInProfile("default");
    // A reference into p's own document, so the marks made below and the changes made by edit are
    // in the profile that is returned.
    json& c = p.doc["cobalt"]["controllers"][0];
    for (const json& ld : c["logicalDrives"]) {
        for (const json& n : ld["drives"])
            c["drives"][n.get<size_t>()]["config"] = "data";
        // A logical drive without a "spares" entry falls back to an empty array and marks nothing.
        for (const json& n : ld.value("spares", json::array()))
            c["drives"][n.get<size_t>()]["config"] = "spare";
    }
    // The edit runs after the marking. Logical drives that it puts in place of the default ones
    // therefore do not change the drives' "config"; the edit would have to set that itself.
    edit(c);
    return p;
}

// Each test starts a server from a profile and then compares what the module answers over its
// classes and associations with that profile. Lookups go through element names, because the paths
// hold identifiers that the tests do not spell out.
class CobaltVolumes : public CobaltTest::ModuleCase {
protected:
    // The volume whose element name begins with text.
    json volume(const std::string& text)
    {
        // Only a match at position 0 counts, and the first one wins. A short text such as "Logical
        // Volume 1" is therefore unique only while there are fewer than ten volumes.
        for (const json& v : h->instances("KAV_CBStorageVolume"))
            if (h->property(v, "ElementName").get<std::string>().find(text) == 0)
                return v;
        // The failure recorded here does not end the test; the caller gets a null value and has to
        // check for it before reading properties.
        ADD_FAILURE() << text;
        return json();
    }
    json invoke(const std::string& path, const std::string& method, const json& args)
    {
        return h->call({{"op", "invoke"}, {"path", path}, {"method", method}, {"args", args}}, false);
    }
};

// Walks from each volume to its array system, setting and extents and back again, then does the
// same for the redundancy set of the RAID 5 drive.
TEST_F(CobaltVolumes, EachLogicalDriveHasItsVolumeSettingAndExtents)
{
    start(configured());
    ASSERT_EQ(2u, h->names("KAV_CBStorageVolume").size());
    EXPECT_EQ(2u, h->names("KAV_CBStorageSetting").size());
    // Two logical drives but one set: the mirror has none. The check is fatal because the set is
    // later taken with at(0).
    ASSERT_EQ(1u, h->names("KAV_CBStorageRedundancySet").size());
    json mirror = volume("Logical Volume 1 (RAID 1)");
    json parity = volume("Logical Volume 2 (RAID 5)");
    EXPECT_EQ(json::array({2}), h->property(parity, "OperationalStatus"));
    EXPECT_EQ("QNC0021354", h->property(parity, "SystemName"));
    EXPECT_EQ(512, h->property(parity, "BlockSize"));
    // Two members' worth of blocks, 2 * 1875385008 = 3750770016: the third data drive's share goes
    // to parity and the spare adds nothing.
    EXPECT_EQ(3750770016ULL, h->property(parity, "NumberOfBlocks"));
    std::string array = h->names("KAV_CBArraySystem").at(0);

    // From the volume: its array system, setting and its data drives' extents.
    struct Row {
        json* volume;
        const char* raid;
        size_t extents;
    };
    const Row rows[] = {{&mirror, "RAID 1", 2}, {&parity, "RAID 5", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.raid);
        std::string path = (*r.volume)["path"];
        std::vector<std::string> ends = h->associatorNames(path);
        EXPECT_EQ(1u, count(ends, "KAV_CBArraySystem"));
        EXPECT_EQ(1u, count(ends, "KAV_CBStorageSetting"));
        // The RAID 5 volume has three data drives and a spare, and three extents are expected, so
        // the spare's extent must not be linked to the volume itself.
        EXPECT_EQ(r.extents, count(ends, "KAV_CBStorageExtent"));
        std::vector<std::string> settings = h->associatorNames(path, "KAV_CBStorageVolumeStorageSetting");
        ASSERT_EQ(1u, settings.size());
        // The part of the path from "InstanceID" on is enough to pick the setting's instance,
        // which is then read for its RAID level text.
        EXPECT_EQ(r.raid, h->property(one("KAV_CBStorageSetting", settings[0].substr(settings[0].find("InstanceID"))),
                                      "ElementName"));
        // And back from the other ends.
        EXPECT_EQ(std::vector<std::string>{path}, h->associatorNames(settings[0]));
        std::vector<std::string> ofArray = h->associatorNames(array, "KAV_CBArraySystemStorageVolume");
        // The array system leads to both volumes, so this volume is counted rather than the list
        // compared; a duplicate link would give 2 and fail.
        EXPECT_EQ(1, std::count(ofArray.begin(), ofArray.end(), path));
        for (const std::string& extent : h->associatorNames(path, "KAV_CBStorageExtentStorageVolume"))
            EXPECT_EQ(std::vector<std::string>{path}, h->associatorNames(extent, "KAV_CBStorageExtentStorageVolume"));
    }
    // The RAID 5 drive's set: its three data extents and its spare.
    std::string set = h->names("KAV_CBStorageRedundancySet").at(0);
    // The set is tied to its volume by name: its path contains the volume's DeviceID.
    EXPECT_NE(std::string::npos, set.find(h->property(parity, "DeviceID").get<std::string>())) << set;
    EXPECT_EQ(3u, h->associatorNames(set, "KAV_CBStorageRedundancySetStorageExtent").size());
    std::vector<std::string> spares = h->associatorNames(set, "KAV_CBSpareExtentStorageRedundancySet");
    ASSERT_EQ(1u, spares.size());
    // Drive numbers in the profile start at 0 and the serials at 1, so spare drive 5 is
    // QND0100006.
    EXPECT_NE(std::string::npos, spares[0].find("QND0100006")) << spares[0];
    EXPECT_EQ(2, h->property(h->instances("KAV_CBStorageRedundancySet").at(0), "RedundancyStatus"));
    // A spare standing by has replaced nothing.
    EXPECT_TRUE(h->names("KAV_CBSpareExtentStorageExtent").empty());
    json link = h->instances("KAV_CBStorageVolumeStorageSetting").at(0);
    EXPECT_EQ(1, h->property(link, "IsCurrent"));
    EXPECT_EQ(1, h->property(link, "IsDefault"));
}

// Checks the pool's books from both sides: the volumes' consumed space must add up to the gap
// between total and remaining, and each volume's share must match the drives it occupies.
TEST_F(CobaltVolumes, ThePoolsVolumesConsumeWhatItHasGivenAway)
{
    start(configured());
    std::vector<std::string> pools = h->names("KAV_CBStoragePool");
    ASSERT_EQ(1u, pools.size());
    json pool = h->instances("KAV_CBStoragePool").at(0);
    uint64_t total = h->property(pool, "TotalManagedSpace");
    uint64_t remaining = h->property(pool, "RemainingManagedSpace");
    json links = h->instances("KAV_CBStoragePoolStorageVolume");
    ASSERT_EQ(2u, links.size());
    uint64_t consumed = 0;
    for (const json& link : links) {
        uint64_t own = h->property(link, "SpaceConsumed");
        EXPECT_GT(own, 0u);
        consumed += own;
    }
    EXPECT_LT(remaining, total);
    // An exact sum, so a volume counted twice or a spare left out of one side would show here even
    // if each value looked plausible alone.
    EXPECT_EQ(total, remaining + consumed);
    // Each volume its own: the RAID 1 drive's two members, the RAID 5
    // drive's three and its spare, 1875385008 blocks of 512 bytes each.
    std::string mirror = volume("Logical Volume 1 (RAID 1)")["path"];
    std::vector<std::string> mirrorLinks = h->associatorNames(mirror, "KAV_CBStoragePoolStorageVolume");
    EXPECT_EQ(pools, mirrorLinks);
    for (const json& link : links) {
        // The reference is searched as text for the mirror's DeviceID, because the links come in
        // no order the test relies on.
        std::string dependent = h->property(link, "Dependent").dump();
        bool isMirror = dependent.find(h->property(volume("Logical Volume 1"), "DeviceID").get<std::string>()) !=
                        std::string::npos;
        // One drive is 1875385008 * 512 = 960197124096 bytes. The mirror takes two, 1920394248192
        // bytes; the RAID 5 volume takes four, 3840788496384 bytes, as the spare counts as
        // consumed too.
        EXPECT_EQ((isMirror ? 2u : 4u) * 1875385008ULL * 512u, h->property(link, "SpaceConsumed").get<uint64_t>());
    }
}

TEST_F(CobaltVolumes, ASpareThatTookADriveOverIsLinkedToItsExtent)
{
    // The key is the spare's drive number and the value the number of the drive it replaced, both
    // from 0: 5 and 3 are the serials QND0100006 and QND0100004 checked below.
    start(configured([](json& c) { c["logicalDrives"][1]["spareTaken"] = {{"5", 3}}; }));
    std::vector<std::string> links = h->names("KAV_CBSpareExtentStorageExtent");
    ASSERT_EQ(1u, links.size());
    json link = h->instances("KAV_CBSpareExtentStorageExtent").at(0);
    std::string spare = h->property(link, "Antecedent").dump();
    std::string replaced = h->property(link, "Dependent").dump();
    EXPECT_NE(std::string::npos, spare.find("QND0100006")) << spare;
    EXPECT_NE(std::string::npos, replaced.find("QND0100004")) << replaced;
}

// Replaces the default logical drives with one per table row and checks each volume against its
// row, then the links between the cache volume and the two volumes it serves.
TEST_F(CobaltVolumes, EveryRaidLevelAndACacheServingTwoVolumes)
{
    struct Level {
        const char* raid;
        std::vector<int> drives;
        const char* text;
        int tolerance, data, package; // the volume's redundancy
        const char* lun;              // "" none, else "data" or "cache"
    };
    // A row's position is its logical drive number. The rows reuse the same physical drives, for
    // example drive 0 in five of them; the test looks at each level by itself, not at a layout a
    // real array could have.
    const Level levels[] = {
        {"0", {0}, "RAID 0", 1, 1, 0, ""},
        {"1", {0, 1}, "RAID 1", 2, 2, 1, "data"},
        {"10", {0, 1, 2, 3}, "RAID 1 + 0", 3, 2, 1, ""},
        {"5", {2, 3, 4}, "RAID 5", 5, 1, 1, "data"},
        {"6", {2, 3, 4, 5}, "RAID 6", 7, 1, 2, ""},
        {"50", {0, 1, 2, 3, 4, 5}, "RAID 50", 8, 1, 2, ""},
        {"60", {0, 1, 2, 3, 4, 5, 6, 7}, "RAID 60", 9, 1, 2, ""},
        {"1", {6, 7}, "RAID 1", 2, 2, 1, "cache"},
    };
    // Must stay the index of the "cache" row: both "data" rows name it as their related volume,
    // and the cache's path is looked up by it.
    const int cacheNumber = 7;
    start(configured([&](json& c) {
        json lds = json::array();
        for (size_t n = 0; n < sizeof(levels) / sizeof(levels[0]); ++n) {
            const Level& l = levels[n];
            json ld = {{"number", n}, {"raid", l.raid}, {"drives", l.drives}, {"blocks", 1875385008}};
            // Rows with an empty lun leave the key out altogether, which is the case where
            // "RelatedLUN" has to come back null.
            if (std::string(l.lun) != "")
                ld["lun"] = l.lun;
            if (std::string(l.lun) == "data")
                ld["relatedLUN"] = cacheNumber;
            lds.push_back(ld);
        }
        c["logicalDrives"] = lds;
        c["volumeNodes"] = json::object();
    }));
    ASSERT_EQ(8u, h->names("KAV_CBStorageVolume").size());
    // The keys are the logical drive numbers as text, counted from 0, so "1" holds the path of the
    // volume named "Logical Volume 2 (RAID 1)".
    std::map<std::string, std::string> byNumber; // element name -> path
    for (size_t n = 0; n < sizeof(levels) / sizeof(levels[0]); ++n) {
        const Level& l = levels[n];
        std::string name = "Logical Volume " + std::to_string(n + 1) + " (" + l.text + ")";
        SCOPED_TRACE(name);
        json v = volume(name);
        ASSERT_FALSE(v.is_null());
        byNumber[std::to_string(n)] = v["path"];
        EXPECT_EQ(l.tolerance, h->property(v, "FaultTolerance"));
        EXPECT_EQ(l.data, h->property(v, "DataRedundancy"));
        EXPECT_EQ(l.package, h->property(v, "PackageRedundancy"));
        // Row 0 is the RAID 0 drive, the one level here that does not survive the loss of a drive.
        EXPECT_EQ(n > 0, h->property(v, "NoSinglePointOfFailure").get<bool>());
        std::string lun = l.lun;
        EXPECT_EQ(lun == "cache" ? 3 : lun == "data" ? 2 : 0, h->property(v, "LogicalVolumeType"));
        EXPECT_EQ(lun.empty(), h->property(v, "RelatedLUN").is_null());
        std::vector<std::string> settings = h->associatorNames(v["path"], "KAV_CBStorageVolumeStorageSetting");
        ASSERT_EQ(1u, settings.size());
        EXPECT_EQ(l.text, h->property(one("KAV_CBStorageSetting", settings[0].substr(settings[0].find("InstanceID"))),
                                      "ElementName"));
    }
    // The cache volume serves the RAID 1 and the RAID 5 volume: one
    // association each, from both ends.
    std::string cache = byNumber[std::to_string(cacheNumber)];
    std::vector<std::string> served = h->associatorNames(cache, "KAV_CBCacheVolumeStorageVolume");
    // Both lists are sorted before they are compared, so the order in which the module returns the
    // volumes does not matter.
    std::sort(served.begin(), served.end());
    std::vector<std::string> want = {byNumber["1"], byNumber["3"]};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, served);
    for (const std::string& data : want)
        EXPECT_EQ(std::vector<std::string>{cache}, h->associatorNames(data, "KAV_CBCacheVolumeStorageVolume"));
    json links = h->instances("KAV_CBCacheVolumeStorageVolume");
    ASSERT_EQ(2u, links.size());
    for (const json& link : links) {
        ASSERT_EQ(2u, link["properties"].size());
        EXPECT_EQ("Dependent", link["properties"][0]["name"]);
        // The cache volume is the Dependent end in both links, although it is the one that serves
        // the other two.
        EXPECT_EQ(cache, h->property(link, "Dependent"));
    }
}

TEST_F(CobaltVolumes, IdentifyBlinksTheVolumesDrivesForTenthsOfASecond)
{
    start(Sim::builtInProfile("default"));
    std::string parity = volume("Logical Volume 2 (RAID 5)")["path"];
    struct Row {
        json duration; // null: no argument
        int value;
        bool blinks;
    };
    // Seconds become tenths in a 32-bit field: 30 gives 300, while 429496730 * 10 = 4294967300 is
    // over the limit of 4294967295 and would wrap to 4, so it is refused. A wrong type and a
    // missing argument are refused with 17 as well.
    const Row rows[] = {
        {{{"name", "Duration"}, {"type", "uint32"}, {"value", 30}}, 0, true},
        {{{"name", "Duration"}, {"type", "uint16"}, {"value", 30}}, 17, false},
        {{{"name", "Duration"}, {"type", "uint32"}, {"value", 429496730}}, 17, false},
        {json(), 17, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.duration.dump());
        // Drops the commands of earlier rows; otherwise the blink of the first row would be found
        // again in the rows that must not blink.
        Sim::Cobalt::instance().clearCommands();
        json answer = invoke(parity, "Identify", r.duration.is_null() ? json::array() : json::array({r.duration}));
        // A refused duration is still an answered call: the refusal is in the method's return
        // value, not in "ok".
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(r.value, answer["return"]["value"]);
        // The blink command (the adapter's refreshes send others meanwhile).
        std::vector<Sim::CobaltCommand> sent = Sim::Cobalt::instance().commands();
        EXPECT_EQ(r.blinks, std::any_of(sent.begin(), sent.end(),
                                        [](const Sim::CobaltCommand& c) { return c.code() == 0x16; }));
    }
    // 30 seconds as 300 tenths, for the three data drives and the spare.
    std::vector<uint8_t> blink = Sim::Cobalt::instance().lastBlink(0);
    // Eight leading bytes, then one byte for each of 256 drives, make 264; the check is fatal
    // because the code below reads up to the last of them.
    ASSERT_GE(blink.size(), 264u);
    // The duration is stored low byte first, 300 being 0x2C, 0x01, 0, 0. The top byte is cast
    // before the shift because it would otherwise be shifted as a signed int.
    EXPECT_EQ(300u, blink[0] | blink[1] << 8 | blink[2] << 16 | static_cast<uint32_t>(blink[3]) << 24);
    std::vector<int> drives;
    for (int d = 0; d < 256; ++d)
        if (blink[8 + static_cast<size_t>(d)] != 0)
            drives.push_back(d);
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5}), drives);
    EXPECT_EQ(17, invoke(parity, "Reset", json::array())["return"]["value"]);
}

// The adapter's refreshes a thousand times faster, the module's alerts wanted.
class CobaltVolumeChanges : public CobaltVolumes {
protected:
    void SetUp() override
    {
        CobaltVolumes::SetUp();
        start(configured());
        h->subscribe("CIM_AlertIndication");
        Sim::Clock::instance().setScaled(1000);
        // This first pass comes after the subscription and before the queues are emptied; a test
        // can then change the state and treat what arrives as its result.
        EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
        h->takeIndications();
        h->takeTraps();
    }
    // The clock is shared by the whole process, so it has to go back to real time or later tests
    // would run on scaled time.
    void TearDown() override { Sim::Clock::instance().setReal(); }
    // "PerformWork" until the volume's status is the one wanted and its
    // alert has come.
    json runUntil(const std::string& element, int status, std::vector<json>& alerts)
    {
        json v;
        bool seen = CobaltTest::runUntil(
            [&] {
                EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
                for (json& a : h->takeIndications())
                    alerts.push_back(a);
                v = volume(element);
            },
            [&] { return h->property(v, "OperationalStatus")[0] == status && !alerts.empty(); });
        // A null value tells the caller that the wait ended without the status or without an
        // alert.
        return seen ? v : json();
    }
    // The second logical drive's new status, once its volume shows it.
    json secondVolumeTo(const char* status, int operational, std::vector<json>& alerts)
    {
        h->setState("/cobalt/controllers/0/logicalDrives/1/status", status);
        return runUntil("Logical Volume 2 (RAID 5)", operational, alerts);
    }
};

TEST_F(CobaltVolumeChanges, ADegradedDriveChangesTheVolumeAndTheArray)
{
    struct Row {
        const char* status;
        int operational;
        const char* detail; // the whole of "OperationalStatus"
        int health;
        int extentStatus;
        int array; // the array system's rolled-up status
    };
    // The rows run in order on one server, each starting from the state the row before left. The
    // detail values are decimal in the dumped text: 32772 is 0x8004 and 32777 is 0x8009.
    const Row rows[] = {
        {"degraded", 3, "[3,32772]", 10, 11, 3}, // interim recovery
        {"rebuilding", 3, "[3,32777]", 10, 11, 3},
        {"ok", 2, "[2]", 5, 2, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        std::vector<json> alerts;
        json v = secondVolumeTo(r.status, r.operational, alerts);
        ASSERT_FALSE(v.is_null());
        EXPECT_EQ(r.health, h->property(v, "HealthState"));
        // Comparing the whole dumped array also catches a detail status left over from the row
        // before, as "ok" must give "[2]" alone.
        EXPECT_EQ(r.detail, h->property(v, "OperationalStatus").dump());
        EXPECT_EQ(json::array({r.extentStatus}), h->property(v, "ExtentStatus"));
        json array = h->instances("KAV_CBArraySystem").at(0);
        EXPECT_EQ(json::array({r.array}), h->property(array, "OperationalStatus"));
        ASSERT_FALSE(alerts.empty());
        std::string cls = alerts[0]["path"];
        EXPECT_NE(std::string::npos, cls.find("KAV_CobaltStorageVolumeIndication")) << cls;
        std::string element = h->property(alerts[0], "AlertingManagedElement");
        EXPECT_NE(std::string::npos, element.find(h->property(v, "DeviceID").get<std::string>())) << element;
        std::vector<Sim::MpTrap> traps = h->takeTraps();
        ASSERT_FALSE(traps.empty());
        EXPECT_EQ(3034u, traps[0].specific);
    }
}

// Each status change of a logical drive raises the event of its new
// status, with the operational status it had and the one it has (the
// detail status the drive's own), and the trap carries the detail.
TEST_F(CobaltVolumeChanges, EachStatusChangeCarriesItsEventAndBothStatuses)
{
    struct Row {
        const char* status;
        int operational; // of the volume, once the change is seen
        int event;
        json previous, now;
        int trapStatus;
    };
    // The rows form a chain: each "previous" is the "now" of the row above, and the first starts
    // from the settled {2}. Moving or removing a row breaks the one after it.
    const Row rows[] = {
        {"degraded", 3, 3, {2}, {3, 0x8004}, 5},        // interim recovery
        {"rebuilding", 3, 3, {3, 0x8004}, {3, 0x8009}, 7}, // currently recovering
        {"failed", 6, 2, {3, 0x8009}, {6}, 1},
        {"ok", 2, 1, {6}, {2}, 2},
    };
    Logger log;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        std::vector<json> alerts;
        json v = secondVolumeTo(r.status, r.operational, alerts);
        ASSERT_FALSE(v.is_null());
        // Exactly one alert per change; a second one for the same change, raised on a further
        // pass, would fail here.
        ASSERT_EQ(1u, alerts.size());
        const json& a = alerts[0];
        KAV::IndDBRec rec;
        // The expected event ID comes from the indication database under the row's event number,
        // so the test checks which event was chosen and not a fixed ID.
        ASSERT_EQ(0, KAV::IndicationDB(log, "KAV_CobaltStorageVolumeIndication").getRecord(r.event, rec));
        EXPECT_EQ(rec.getWBEMEventID(), h->property(a, "EventID"));
        EXPECT_EQ(r.previous, h->property(a, "DeviceOperationalStatusPrevious"));
        EXPECT_EQ(r.now, h->property(a, "DeviceOperationalStatus"));
        EXPECT_EQ(json::array({"StorageVolumeStateChange"}), h->property(a, "VariableValues"));
        std::vector<Sim::MpTrap> traps = h->takeTraps();
        ASSERT_EQ(1u, traps.size());
        // The volume's status is the last binding of this trap, so it is taken from the end
        // without counting the others.
        const Sim::MpTrap::Binding& st = traps[0].bindings.back();
        int32_t value = 0;
        ASSERT_EQ(4u, st.data.size());
        // The four bytes are copied into the integer in the host's byte order, which avoids
        // reading through a pointer that may not be aligned.
        std::memcpy(&value, st.data.data(), 4);
        EXPECT_EQ(r.trapStatus, value);
    }
}

TEST_F(CobaltVolumeChanges, TheRedundancySetFollowsItsSpareOverPolls)
{
    // Asks the module again on each call, so the wait below sees a new value as soon as a pass has
    // brought it.
    auto status = [&] { return h->property(h->instances("KAV_CBStorageRedundancySet").at(0), "RedundancyStatus"); };
    ASSERT_EQ(1u, h->names("KAV_CBStorageRedundancySet").size());
    EXPECT_EQ(2, status());
    struct Row {
        const char* what;
        json taken;
        int status;
    };
    // The second row clears the takeover with an empty object and needs the first to have run;
    // without it the status would be 2 from the start and prove nothing.
    const Row rows[] = {
        {"the spare takes drive 3 over", {{"5", 3}}, 4},
        {"the spare stands by again", json::object(), 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        h->setState("/cobalt/controllers/0/logicalDrives/1/spareTaken", r.taken);
        CobaltTest::runUntil([&] { EXPECT_EQ(json(0), h->performWork(autostart)["value"]); },
                             [&] { return status() == r.status; });
        // Repeats the wait's condition as a check, so that a wait that gave up fails and shows the
        // status it was left with.
        EXPECT_EQ(r.status, status());
    }
}

} // namespace
