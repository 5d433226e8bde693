// The array module's volume classes on their own: volumes, settings,
// redundancy sets, their associations and the logical drive family, on
// logical drive records made here, with the framework's broker.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <map>
#include <memory>

#include "CBLogicalDiskFamily.h"
#include "CobaltProperties.h"
#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBCacheVolumeStorageVolume.h"
#include "KAV_CBSCSIProtocolControllerStorageVolume.h"
#include "KAV_CBStoragePoolStorageVolume.h"
#include "KAV_CBStorageRedundancySet.h"
#include "KAV_CBStorageSetting.h"
#include "KAV_CBStorageVolume.h"
#include "KAV_CBStorageVolumeStorageSetting.h"
#include "KAV_CBVolumeAssociations.h"
#include "ProviderClass.h"

using namespace CmpiCpp;
using namespace KAV;
using CobaltTest::Prop;
using CobaltTest::propsOf;

namespace {

// The two serials are 32 characters long and differ only in the last one, so a lookup that
// compared just a prefix would mix the drives up. The pairing test at the end relies on the length
// of 32 when it cuts a serial out of a path.
const char* const serialA = "600508b1001c00000000000000000001";
const char* const serialB = "600508b1001c00000000000000000002";

// Drops the order and the CMPI types that propsOf reports and keeps name to value, for tests that
// look at single properties. Reading a missing name with [] adds an empty entry, so the tests
// check absence with count() instead.
std::map<std::string, std::string> mapOf(const CmpiInstance& inst)
{
    std::map<std::string, std::string> m;
    for (const Prop& p : propsOf(inst))
        m[p.name] = p.value;
    return m;
}

// Gives the key names in the order the path holds them. The string form can't show this: the
// volume's path prints CreationClassName first, while its first key is SystemCreationClassName.
std::vector<std::string> keysOf(const CmpiObjectPath& p)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < p.getKeyCount(); ++i)
        out.push_back(p.getKeyAt(i).first.str());
    return out;
}

// An end of another group's class: a managed instance with a fixed path.
class FixedEnd : public CmpiManagedInstance {
public:
    // The class name and the key are the whole identity of such an end. Two ends of one class,
    // such as an extent and a spare, are told apart by the key alone.
    FixedEnd(const std::string& cls, const std::string& key) : _cls(cls), _key(key) {}
    CmpiObjectPath getPath() override
    {
        // The path is built anew on each call from the two strings, so it depends on no controller
        // and no last-seen record.
        CmpiObjectPath p = classPath("root/qnz", _cls);
        p.addKey("Tag", _key);
        return p;
    }
    // The instance carries its path and no properties, since the associations under test need just
    // the path of this end.
    CmpiInstance getInstance() override { return makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath()); }
    CmpiName getClassName() override { return CmpiName(_cls); }
    // Public because the family fixture's build() prints _key to show which end an association
    // reached.
    std::string _cls, _key;
};

// Makes a record with the fields these tests depend on: serial, number, RAID level, status and a
// small fixed size. Member and spare lists stay as the record's constructor leaves them, and a
// test sets more where it needs it.
CobaltLogicalDisk logical(const char* serial, int number, CobaltLogicalToleranceEnum raid,
                          CobaltLogicalDiskStatusEnum status = CobaltLogicalDiskStatusOk)
{
    CobaltLogicalDisk ld;
    ld.setSerialNumber(serial);
    ld.setLogicalVolumeNumber(number);
    ld.setTolerance(raid);
    ld.setStatus(status);
    ld.setBlockSize(512);
    ld.setTotalBlocks(1000);
    return ld;
}

// Holds the controller whose last-seen data the provider objects read. A test changes what they
// show by replacing that data, not by touching the objects, which keep a pointer to cb and must
// not be used after the fixture ends.
class CobaltVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Matched by the close(255) in TearDown with the same number, so that each test begins and
        // ends its own use of the location data.
        KAVPhysloc::init(255);
        CobaltControllerData cd;
        cd.setControllerSerialNumber("QNC1");
        // This serial becomes the SystemName key of the volumes, so it has to be in place before a
        // test asks for a volume's path.
        cb.setLastCBData(cd);
    }
    void TearDown() override { KAVPhysloc::close(255); }
    // Replaces the whole list rather than adding to it: a drive left out of the argument is gone
    // for the next request. The records are copied in, so a later change to a test's own record
    // has no effect until lastSeen is called again.
    void lastSeen(std::vector<CobaltLogicalDisk> volumes) { cb.setLastLogicalDisks(volumes); }
    // The argument is added as a CMPIUint32 on purpose. Identify refuses the same number in a
    // uint16, as the Identify test shows.
    CmpiArgs duration(CMPIUint32 seconds)
    {
        CmpiArgs in = makeCmpiArgs(CmpiBroker(KAVUtil::getBroker()));
        in.addArg("Duration", seconds);
        return in;
    }
    // Declared before cb because cb is initialised with fw.log(). Members are destroyed in reverse
    // order, so the logger also outlives the controller that uses it.
    KAVTest::Framework fw;
    CobaltController cb{fw.log()};
};

TEST_F(CobaltVolume, VolumeShowsItsDriveWithKeysPropertyOrderAndTypes)
{
    CobaltLogicalDisk ld = logical(serialA, 0, CobaltLogicalToleranceRAID5);
    // Above the signed 32-bit maximum of 2147483647, so a block count that passed through an int
    // would come out changed.
    ld.setTotalBlocks(3750770016ULL);
    // 4294967296 + 262144 is cut to the uint32 property, which leaves the 262144 expected below.
    ld.setStripeSize((1ULL << 32) + 262144); // shown modulo 2^32
    ld.setOSName("vmhba1:C0:T0:L1");
    ld.setDeleteable(true);
    ld.setEncryptionStatus(EncryptionLDStatusNotEncrypted);
    ld.setRapidParityPercentComplete(12.5f);
    ld.setPercentComplete(40);
    ld.setLogicalVolumeType(CobaltLogicalDiskVolumeTypeDataLUN);
    ld.setRelatedLUN(3);
    ld.setCacheVolumeCacheState(CobaltLogicalDiskVolCacheStateFullyFunctional);
    ld.setSSDFastlaneStatus(CobaltLogicalSSDFastlaneDisabled);
    ld.setAcceleratorStatus(CobaltLogicalDiskAcceleratorStatusEnabled);
    // The drive under test comes second in the list, so the volume has to find its record by
    // serial number. Taking the first entry would show serialB's RAID 1 data.
    lastSeen({logical(serialB, 1, CobaltLogicalToleranceRAID1), ld});
    KAV_CBStorageVolume volume(fw.log(), "root/qnz", 1, ld, &cb);

    CmpiObjectPath path = volume.getPath();
    // Key order is checked apart from the string, because the string below prints the keys sorted
    // by name and would look the same for another order.
    EXPECT_EQ((std::vector<std::string>{"SystemCreationClassName", "CreationClassName", "SystemName", "DeviceID"}),
              keysOf(path));
    EXPECT_EQ("//node-a.example/root/qnz:KAV_CBStorageVolume.CreationClassName=\"KAV_CBStorageVolume\",DeviceID=\"" +
                  std::string(serialA) + "\",SystemCreationClassName=\"KAV_CBArraySystem\",SystemName=\"QNC1\"",
              path.str());
    // The list is compared as a whole, so a moved, extra, missing or differently typed property
    // fails. ElementName counts volumes from 1, so logical volume number 0 reads "Logical Volume
    // 1". The RAID 5 level gives both FaultTolerance 5 and the redundancy figures of 1 and 1.
    const std::vector<Prop> want = {
        {"Accelerator", CMPI_uint16, "1"},
        {"SystemCreationClassName", CMPI_string, "KAV_CBArraySystem"},
        {"CreationClassName", CMPI_string, "KAV_CBStorageVolume"},
        {"SystemName", CMPI_string, "QNC1"},
        {"DeviceID", CMPI_string, serialA},
        {"Name", CMPI_string, serialA},
        {"NameFormat", CMPI_uint16, "2"},
        {"ConsumableBlocks", CMPI_uint64, "0"},
        {"BlockSize", CMPI_uint64, "512"},
        {"DeltaReservation", CMPI_uint8, "0"},
        {"NumberOfBlocks", CMPI_uint64, "3750770016"},
        {"IsBasedOnUnderlyingRedundancy", CMPI_boolean, "false"},
        {"FaultTolerance", CMPI_uint16, "5"},
        {"ElementName", CMPI_string, "Logical Volume 1 (RAID 5)"},
        {"NoSinglePointOfFailure", CMPI_boolean, "true"},
        {"DataRedundancy", CMPI_uint16, "1"},
        {"PackageRedundancy", CMPI_uint16, "1"},
        {"OperationalStatus", CMPI_uint16A, "2"},
        {"StatusDescriptions", CMPI_stringA, "Logical Disk is operating properly"},
        {"HealthState", CMPI_uint16, "5"},
        {"EnabledDefault", CMPI_uint16, "2"},
        {"EnabledState", CMPI_uint16, "5"},
        {"RequestedState", CMPI_uint16, "12"},
        {"ExtentStatus", CMPI_uint16A, "2"},
        {"OSName", CMPI_string, "vmhba1:C0:T0:L1"},
        {"StripeSize", CMPI_uint32, "262144"},
        {"Deleteable", CMPI_boolean, "true"},
        {"EncryptionStatus", CMPI_uint16, "3"},
        {"RapidParityPercentComplete", CMPI_real32, "12.5"},
        {"PercentComplete", CMPI_uint16, "40"},
        {"LogicalVolumeType", CMPI_uint16, "2"},
        {"RelatedLUN", CMPI_uint16, "3"},
        {"CacheVolumeCacheState", CMPI_uint16, "2"},
        {"SSDFastlaneStatus", CMPI_uint16, "3"},
    };
    std::vector<Prop> got = propsOf(volume.getInstance());
    EXPECT_EQ(want, got);
    // The path inside the instance must equal the one getPath() gives, or a client could not use
    // an enumerated instance's path to fetch it again.
    EXPECT_EQ(path.str(), volume.getInstance().getPath().str());

    // The accelerator status stays as it was made; the rest follows the
    // last-seen record, with what has no value left out.
    ld.setAcceleratorStatus(CobaltLogicalDiskAcceleratorStatusDisabled);
    // An empty name is treated as no value: the property is left out instead of being shown as an
    // empty string.
    ld.setOSName("");
    ld.setPercentComplete(-1);
    // RelatedLUN and the cache state still hold their earlier values in the record. Their absence
    // below therefore comes from the volume type alone.
    ld.setLogicalVolumeType(CobaltLogicalDiskVolumeTypeOther);
    // Number 11 reads as "Logical Volume 12", which also shows that the name is made again from
    // the record on each request.
    ld.setLogicalVolumeNumber(11);
    lastSeen({ld});
    std::map<std::string, std::string> p = mapOf(volume.getInstance());
    EXPECT_EQ("1", p["Accelerator"]);
    EXPECT_EQ("Logical Volume 12 (RAID 5)", p["ElementName"]);
    for (const char* absent : {"OSName", "PercentComplete", "RelatedLUN", "CacheVolumeCacheState"})
        EXPECT_EQ(0u, p.count(absent)) << absent;
    // Zero is left out just as -1 is, so of the values tried here only 40 is shown as a
    // percentage.
    ld.setPercentComplete(0);
    // A cache volume brings RelatedLUN back, so the property belongs to both data and cache
    // volumes and is withheld for the type Other.
    ld.setLogicalVolumeType(CobaltLogicalDiskVolumeTypeCacheLUN);
    lastSeen({ld});
    p = mapOf(volume.getInstance());
    EXPECT_EQ(0u, p.count("PercentComplete"));
    EXPECT_EQ(1u, p.count("RelatedLUN"));
}

TEST_F(CobaltVolume, VolumeStatusFollowsTheDriveStatusByGroup)
{
    // One drive status and the four properties derived from it. In the expected strings "|"
    // separates the elements of an array property.
    struct Row {
        unsigned status;
        const char* operational;
        const char* descriptions;
        const char* health;
        const char* extent;
    };
    // Statuses fall into groups. Failed gives 6 with health 25, degraded gives 3 with health 10,
    // and working gives a single 2 with health 5. Where a second element appears, it is the raw
    // status, explained by the "Extended Status" text: 32772 gives "3|32772". Status 3 counts as
    // failed but adds no second element, and the rest read as unknown. ExtentStatus is 11 only for
    // 32772, 32776 and 32777.
    const Row rows[] = {
        {4, "6|4", "Logical Disk has failed.|Logical Disk Extended Status: Failed", "25", "2"},
        {32782, "6|32782", "Logical Disk has failed.|Logical Disk Extended Status: No Access Encrypted with No "
                           "Controller Key", "25", "2"},
        {32784, "6|32784", "Logical Disk has failed.|Logical Disk Extended Status: No Access Encrypted with "
                           "Controller Encryption Not Enabled", "25", "2"},
        {32768, "3|32768", "Logical Disk is degraded|Logical Disk Extended Status: Bad Drive Connection", "10", "2"},
        {32772, "3|32772", "Logical Disk is degraded|Logical Disk Extended Status: Interim Recovery", "10", "11"},
        {32776, "3|32776", "Logical Disk is degraded|Logical Disk Extended Status: Ready for Recovery", "10", "11"},
        {32777, "3|32777", "Logical Disk is degraded|Logical Disk Extended Status: Currently Recovering", "10", "11"},
        {32781, "3|32781", "Logical Disk is degraded|Logical Disk Extended Status: Path In Error", "10", "2"},
        {32786, "3|32786", "Logical Disk is degraded|Logical Disk Extended Status: New Logical Drive Key Rekey In "
                           "Progress", "10", "2"},
        {32792, "3|32792", "Logical Disk is degraded|Logical Disk Extended Status: FPI Pending", "10", "2"},
        {2, "2", "Logical Disk is operating properly", "5", "2"},
        {32787, "2", "Logical Disk is operating properly", "5", "2"},
        {32788, "2", "Logical Disk is operating properly", "5", "2"},
        {3, "6", "Logical Disk has failed.", "25", "2"},
        {0, "0", "Logical Disk Unknown", "0", "2"},
        {1, "0", "Logical Disk Unknown", "0", "2"},
        {32783, "0", "Logical Disk Unknown", "0", "2"},
        {32793, "0", "Logical Disk Unknown", "0", "2"},
    };
    CobaltLogicalDisk ld = logical(serialA, 0, CobaltLogicalToleranceRAID1);
    // One volume serves every row. It was made with an OK record, so each row passes only if
    // getInstance() reads the status from the last-seen list again.
    KAV_CBStorageVolume volume(fw.log(), "root/qnz", 1, ld, &cb);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        // The rows hold plain numbers, so that a value the provider has no group for, such as
        // 32793, can be tried in the same way as the named ones.
        ld.setStatus(static_cast<CobaltLogicalDiskStatusEnum>(r.status));
        lastSeen({ld});
        std::map<std::string, std::string> p = mapOf(volume.getInstance());
        EXPECT_EQ(r.operational, p["OperationalStatus"]);
        EXPECT_EQ(r.descriptions, p["StatusDescriptions"]);
        EXPECT_EQ(r.health, p["HealthState"]);
        EXPECT_EQ(r.extent, p["ExtentStatus"]);
    }
}

TEST_F(CobaltVolume, RaidLevelGivesTextAndRedundancyOnVolumeAndSetting)
{
    // The volume and the setting have separate columns for redundancy, because the two classes do
    // not agree for every RAID level.
    struct Row {
        unsigned raid;
        const char* text;
        const char* spof; // NoSinglePointOfFailure
        const char* volumeData;
        const char* volumePackage; // "" left out
        const char* settingData;
        const char* settingPackage;
    };
    // Levels 10 and 11 are where the classes part: the volume shows 2 and 1, while the setting
    // leaves its redundancy properties out. NoSinglePointOfFailure is false just for 0 and 1, so
    // levels without redundancy figures, even the illegal 14, still show true.
    const Row rows[] = {
        {0, "Unknown", "false", "", "", "", ""},
        {1, "RAID 0", "false", "1", "0", "1", "0"},
        {2, "RAID 1", "true", "2", "1", "2", "1"},
        {3, "RAID 1 + 0", "true", "2", "1", "2", "1"},
        {4, "RAID 4", "true", "1", "1", "1", "1"},
        {5, "RAID 5", "true", "1", "1", "1", "1"},
        {6, "RAID 5 + 1", "true", "2", "1", "2", "1"},
        {7, "RAID 6", "true", "1", "2", "1", "2"},
        {8, "RAID 50", "true", "1", "2", "1", "2"},
        {9, "RAID 60", "true", "1", "2", "1", "2"},
        {10, "RAID 1 KTR", "true", "2", "1", "", ""},
        {11, "RAID 10 KTR", "true", "2", "1", "", ""},
        {12, "RAID RAM", "true", "", "", "", ""},
        {13, "No RAID", "true", "", "", "", ""},
        {14, "illegal tolerance value", "true", "", "", "", ""},
    };
    CobaltLogicalDisk ld = logical(serialA, 4, CobaltLogicalToleranceRAID0);
    KAV_CBStorageVolume volume(fw.log(), "root/qnz", 1, ld, &cb);
    KAV_CBStorageSetting setting(fw.log(), "root/qnz", 1, ld, &cb);
    // Looks before it reads, so a property that was left out compares as "" and can be matched
    // with the empty columns of the table.
    auto value = [](std::map<std::string, std::string>& m, const char* name) {
        return m.count(name) ? m[name] : std::string();
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The cast lets 14 through, a number that is expected to give the text for an illegal
        // level and not to fail the request.
        ld.setTolerance(static_cast<CobaltLogicalToleranceEnum>(r.raid));
        lastSeen({ld});
        std::map<std::string, std::string> v = mapOf(volume.getInstance());
        EXPECT_EQ("Logical Volume 5 (" + std::string(r.text) + ")", v["ElementName"]);
        // The volume passes the level's own number on as FaultTolerance, without translating it:
        // RAID 6 shows as 7.
        EXPECT_EQ(std::to_string(r.raid), v["FaultTolerance"]);
        EXPECT_EQ(r.spof, v["NoSinglePointOfFailure"]);
        EXPECT_EQ(r.volumeData, value(v, "DataRedundancy"));
        EXPECT_EQ(r.volumePackage, value(v, "PackageRedundancy"));
        std::map<std::string, std::string> s = mapOf(setting.getInstance());
        EXPECT_EQ(r.text, s["ElementName"]);
        EXPECT_EQ(r.spof, s["NoSinglePointOfFailure"]);
        // Goal, Max and Min carry the same figure, so the setting offers no range. With RAID 5 + 1
        // the three data values are 2 and the three package values 1.
        for (const char* suffix : {"Goal", "Max", "Min"}) {
            EXPECT_EQ(r.settingData, value(s, (std::string("DataRedundancy") + suffix).c_str()));
            EXPECT_EQ(r.settingPackage, value(s, (std::string("PackageRedundancy") + suffix).c_str()));
        }
    }
}

TEST_F(CobaltVolume, SettingKeysPropertyOrderAndTypes)
{
    // RAID 6 has a data redundancy of 1 and a package redundancy of 2, so exchanging the two
    // groups of properties would show in the list below.
    CobaltLogicalDisk ld = logical(serialA, 0, CobaltLogicalToleranceRAID6);
    lastSeen({ld});
    KAV_CBStorageSetting setting(fw.log(), "root/qnz", 2, ld, &cb);
    // The only key is the class name, a hyphen and the drive's serial number. It stays the same
    // when the drive's number or RAID level changes.
    EXPECT_EQ("//node-a.example/root/qnz:KAV_CBStorageSetting.InstanceID=\"KAV_CBStorageSetting-" +
                  std::string(serialA) + "\"",
              setting.getPath().str());
    const std::vector<Prop> want = {
        {"InstanceID", CMPI_string, "KAV_CBStorageSetting-" + std::string(serialA)},
        {"ChangeableType", CMPI_uint16, "0"},
        {"DeltaReservationGoal", CMPI_uint8, "0"},
        {"DeltaReservationMax", CMPI_uint8, "0"},
        {"DeltaReservationMin", CMPI_uint8, "0"},
        {"ElementName", CMPI_string, "RAID 6"},
        {"NoSinglePointOfFailure", CMPI_boolean, "true"},
        {"DataRedundancyGoal", CMPI_uint16, "1"},
        {"DataRedundancyMax", CMPI_uint16, "1"},
        {"DataRedundancyMin", CMPI_uint16, "1"},
        {"PackageRedundancyGoal", CMPI_uint16, "2"},
        {"PackageRedundancyMax", CMPI_uint16, "2"},
        {"PackageRedundancyMin", CMPI_uint16, "2"},
    };
    EXPECT_EQ(want, propsOf(setting.getInstance()));
}

TEST_F(CobaltVolume, AGoneDriveFailsTheRequestWithItsText)
{
    CobaltLogicalDisk ld = logical(serialA, 0, CobaltLogicalToleranceRAID1);
    // The list is not empty but holds another drive, so the request must fail on the missing
    // serial and must not fall back on whatever record is there.
    lastSeen({logical(serialB, 1, CobaltLogicalToleranceRAID1)});
    const std::string text = "getInstance, findLogicalDiskInVector could not find logical based on serial #";
    // Each request builds its object with the logger it is handed, because the text must reach the
    // log being captured as well as the exception.
    std::vector<std::function<void(Logger&)>> requests = {
        [&](Logger& log) { KAV_CBStorageVolume(log, "root/qnz", 1, ld, &cb).getInstance(); },
        [&](Logger& log) { KAV_CBStorageSetting(log, "root/qnz", 1, ld, &cb).getInstance(); },
    };
    for (auto& request : requests) {
        std::string log = fw.logOf([&](Logger& l) {
            // The exception is caught inside the callback so that logOf can finish and return what
            // was logged up to the throw.
            try {
                request(l);
                // Reached only when the request returns normally; without it a request that
                // wrongly succeeded would skip the checks in the handler unnoticed.
                ADD_FAILURE() << "no exception";
            } catch (const CmpiStatus& st) {
                // Both classes have to give the same code and exactly the same text, with no
                // serial number added to the message.
                EXPECT_EQ(100, static_cast<int>(st.getRC()));
                EXPECT_EQ(text, st.getMsg());
            }
        });
        EXPECT_NE(std::string::npos, log.find(text)) << log;
    }
    // The path needs no drive.
    EXPECT_EQ(serialA, KAV_CBStorageVolume(fw.log(), "root/qnz", 1, ld, &cb).getPath().getKey("DeviceID").str());
}

// invokeExtrinsic answers with a number instead of throwing. In these rows 17 is the answer to a
// method or argument it does not accept, and 2 the answer when the drive is gone or the blink
// itself fails.
TEST_F(CobaltVolume, IdentifyRefusesWhatItCannotBlink)
{
    CobaltLogicalDisk ld = logical(serialA, 0, CobaltLogicalToleranceRAID1);
    ld.dataDiskIDs = {0, 1};
    lastSeen({ld});
    CmpiBroker broker(KAVUtil::getBroker());
    // Expected in the one row without a Duration argument. The row with a wrongly typed Duration
    // is refused without this line, so the two cases can be told apart in the log.
    const char* const warning = ":invokeMethod Identify, failed to extract Duration arg";
    struct Row {
        const char* what;
        const char* method;
        std::function<CmpiArgs()> args;
        bool present; // the drive is in the last-seen list
        int value;
        bool warns;
    };
    // The seconds are turned into tenths in 32 bits. 429496729 * 10 = 4294967290 still fits, while
    // 429496730 * 10 = 4294967300 would wrap to 4 and blink for almost no time, so it must be
    // refused. The largest value wraps to 4294967286, a big number that a check for small results
    // would let pass.
    const Row rows[] = {
        {"another method", "Reset", [&] { return duration(30); }, true, 17, false},
        {"a uint16 Duration", "Identify",
         [&] {
             // The same 30 as in the other rows, so the type is the one thing that can cause the
             // refusal.
             CmpiArgs in = makeCmpiArgs(broker);
             in.addArg("Duration", static_cast<CMPIUint16>(30));
             return in;
         },
         true, 17, false},
        {"no Duration", "Identify", [&] { return makeCmpiArgs(broker); }, true, 17, true},
        {"a Duration whose tenths wrap", "Identify", [&] { return duration(429496730); }, true, 17, false},
        {"the largest", "Identify", [&] { return duration(4294967295u); }, true, 17, false},
        {"a drive gone", "Identify", [&] { return duration(30); }, false, 2, false},
        // This controller has no device node: the blink fails.
        {"no controller node", "Identify", [&] { return duration(30); }, true, 2, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row decides whether the drive is there. A valid Duration with an empty list has to
        // end in 2, not in an exception as getInstance() does.
        lastSeen(r.present ? std::vector<CobaltLogicalDisk>{ld} : std::vector<CobaltLogicalDisk>{});
        // No row expects -1, so a call that never stored its answer cannot pass for a good one.
        int value = -1;
        std::string log = fw.logOf([&](Logger& l) {
            // Made inside the callback, since the volume logs through the logger it is given and
            // the warning has to land in this row's text.
            KAV_CBStorageVolume volume(l, "root/qnz", 1, ld, &cb);
            value = volume.invokeExtrinsic(CmpiName(r.method), r.args());
        });
        EXPECT_EQ(r.value, value);
        // Compares both ways: a missing warning fails, and so does one that turns up in a row that
        // should stay quiet.
        EXPECT_EQ(r.warns, log.find(warning) != std::string::npos) << log;
    }
}

TEST_F(CobaltVolume, RedundancySetLogsItsChangesOverPolls)
{
    // The drive's record stays the same but for the spare flag, which each poll sets in a copy.
    // The set has to notice changes by comparing with the status it kept from the poll before.
    CobaltLogicalDisk ld = logical(serialA, 1, CobaltLogicalToleranceRAID5);
    ld.setAtLeastOneSpareAvailable(true);
    struct Poll {
        const char* what;
        int spare; // 1 available, 0 taken, -1 the drive gone
        bool indications;
        int status;
        std::vector<const char*> lines; // after "manageDynamic()", in order
    };
    // Status is 2 with a spare available and 4 without. A change line is logged when the new
    // status differs from the kept one, and the "Send" line follows only if indications are on
    // too. In the third poll 2 becomes 4 with indications on, so both appear; in the fifth 4
    // becomes 2 with them off, so just the first does. A missing drive counts as 4 and raises no
    // error.
    const Poll polls[] = {
        {"a spare stands by", 1, false, 2, {}},
        {"the same again", 1, true, 2, {"indications enabled"}},
        {"the spare taken", 0, true, 4,
         {"indications enabled", "Redundancy State change, Old: 2 New: 4",
          "Send Redundancy State change, Old: 2 New: 4"}},
        {"still taken", 0, false, 4, {}},
        {"a spare again", 1, false, 2, {"Redundancy State change, Old: 4 New: 2"}},
        {"the drive gone", -1, false, 4, {"Redundancy State change, Old: 2 New: 4"}},
    };
    // Declared outside the callback because the same set is checked once more after the log has
    // been taken apart.
    std::unique_ptr<KAV_CBStorageRedundancySet> set;
    // One logger for all polls (a set logs through the logger it was made
    // with), a marker line before each poll.
    std::string log = fw.logOf([&](Logger& l) {
        set.reset(new KAV_CBStorageRedundancySet(l, "root/qnz", 1, ld, &cb));
        // Before the first poll the set reports full redundancy, whatever the drive says.
        lastSeen({});
        // The list is empty here, yet the set answers 2, where a poll of the same empty list gives
        // 4. So getInstance() reads the kept status and leaves the lookup to manageDynamic().
        EXPECT_EQ("2", mapOf(set->getInstance())["RedundancyStatus"]);
        for (size_t i = 0; i < sizeof(polls) / sizeof(polls[0]); ++i) {
            const Poll& p = polls[i];
            SCOPED_TRACE(p.what);
            CobaltLogicalDisk now = ld;
            now.setAtLeastOneSpareAvailable(p.spare == 1);
            lastSeen(p.spare < 0 ? std::vector<CobaltLogicalDisk>{} : std::vector<CobaltLogicalDisk>{now});
            // Written before manageDynamic(), so that everything the set logs for poll 0 lies
            // between "poll 0" and "poll 1" in the captured text.
            l.info("poll %d", static_cast<int>(i));
            set->manageDynamic(p.indications, fw.context());
            // The getter and the published property must agree after each poll, as both stand for
            // the one kept status.
            EXPECT_EQ(p.status, set->getRedundancyStatus());
            EXPECT_EQ(std::to_string(p.status), mapOf(set->getInstance())["RedundancyStatus"]);
        }
        l.info("poll end");
    });
    // The order matters because the search below runs from the back. "Redundancy State change" is
    // contained in the "Send" text, so the longer one has to be tried first; otherwise a "Send"
    // line would be cut at its sixth character and taken for a plain change line.
    const std::vector<std::string> known = {"manageDynamic()", "indications enabled", "Redundancy State change",
                                            "Send Redundancy State change"};
    for (size_t i = 0; i < sizeof(polls) / sizeof(polls[0]); ++i) {
        const Poll& p = polls[i];
        SCOPED_TRACE(p.what);
        size_t from = log.find("poll " + std::to_string(i));
        // The last poll has no successor to end at, so it runs to the "poll end" marker instead.
        size_t to = log.find(i + 1 < sizeof(polls) / sizeof(polls[0]) ? "poll " + std::to_string(i + 1) : "poll end");
        ASSERT_NE(std::string::npos, from);
        ASSERT_NE(std::string::npos, to);
        std::string segment = log.substr(from, to - from);
        // The set's lines, in order: the first is always "manageDynamic()".
        std::vector<std::string> seen;
        std::istringstream lines(segment);
        for (std::string line; std::getline(lines, line);)
            for (auto it = known.rbegin(); it != known.rend(); ++it) {
                size_t at = line.find(*it);
                if (at != std::string::npos) {
                    // Cuts off whatever the logger puts before the message, so the comparison does
                    // not depend on its prefix.
                    seen.push_back(line.substr(at));
                    // One log line yields at most one entry; going on would count a "Send" line a
                    // second time as a plain change.
                    break;
                }
            }
        std::vector<std::string> want = {"manageDynamic()"};
        // The table leaves out the "manageDynamic()" line that every poll logs first, so it is put
        // in front of the poll's own lines here.
        want.insert(want.end(), p.lines.begin(), p.lines.end());
        EXPECT_EQ(want, seen) << segment;
    }
    // RedundancyStatus is 4 because the last poll found the drive gone. The other properties, the
    // serial number and the path need no record and are still complete.
    const std::vector<Prop> want = {
        {"InstanceID", CMPI_string, "KAV_CBStorageRedundancySet-" + std::string(serialA)},
        {"ElementName", CMPI_string, "Storage Redundancy Set"},
        {"RedundancyStatus", CMPI_uint16, "4"},
        {"LoadBalanceAlgorithm", CMPI_uint16, "2"},
        {"MinNumberNeeded", CMPI_uint32, "0"},
        {"MaxNumberSupported", CMPI_uint32, "0"},
        {"TypeOfSet", CMPI_uint16A, "5"},
    };
    EXPECT_EQ(want, propsOf(set->getInstance()));
    EXPECT_EQ("//node-a.example/root/qnz:KAV_CBStorageRedundancySet.InstanceID=\"KAV_CBStorageRedundancySet-" +
                  std::string(serialA) + "\"",
              set->getPath().str());
    EXPECT_EQ(serialA, set->getSerialNumber());
    fw.logOf([&](Logger&) { set.reset(); });
}

// The associations: keys and references in the class's order, the other
// end from either end, nothing for any other path, and what they add.
TEST_F(CobaltVolume, AssociationsAnswerForBothEndsInTheirKeyOrder)
{
    CobaltLogicalDisk ld = logical(serialA, 7, CobaltLogicalToleranceRAID5);
    // Shows up again as SpaceConsumed in the pool association, which fetches it from the last-seen
    // record of its volume's drive.
    ld.setConsumedPhysicalBytes(3000);
    lastSeen({ld});
    KAV_CBStorageVolume volume(fw.log(), "root/qnz", 1, ld, &cb);
    KAV_CBStorageVolume cacheVolume(fw.log(), "root/qnz", 1, ld, &cb);
    KAV_CBStorageSetting setting(fw.log(), "root/qnz", 1, ld, &cb);
    KAV_CBStorageRedundancySet set(fw.log(), "root/qnz", 1, ld, &cb);
    // The extent and the spare share a class and differ only in key. An association between them
    // can give the right other end only by comparing whole paths, not class names.
    FixedEnd array("KAV_CBArraySystem", "a"), spc("KAV_CBSCSIProtocolController", "c"), pool("KAV_CBStoragePool", "p"),
        extent("KAV_CBStorageExtent", "e"), spare("KAV_CBStorageExtent", "s");
    Logger& log = fw.log();
    // role1 and end1 describe the first key, which need not be the first constructor argument: the
    // controller association takes the controller first but has the volume, as Dependent, for its
    // first key.
    struct Row {
        std::shared_ptr<EndAssociation> association;
        const char* className;
        const char* role1; // key 1, its end
        CmpiManagedInstance* end1;
        const char* role2;
        CmpiManagedInstance* end2;
        // Properties the class adds, expected after the two references.
        std::vector<Prop> extra;
    };
    // The controller association appears twice, for unit numbers 12 and 0. DeviceNumber is a
    // string, and 0 must be shown as "0" and not be dropped as having no value.
    const Row rows[] = {
        {std::make_shared<KAV_CBArraySystemStorageVolume>(log, "root/qnz", &array, &volume),
         "KAV_CBArraySystemStorageVolume", "GroupComponent", &array, "PartComponent", &volume, {}},
        {std::make_shared<KAV_CBSCSIProtocolControllerStorageVolume>(log, "root/qnz", &spc, &volume, 12),
         "KAV_CBSCSIProtocolControllerStorageVolume", "Dependent", &volume, "Antecedent", &spc,
         {{"DeviceAccess", CMPI_uint16, "2"}, {"DeviceNumber", CMPI_string, "12"}}},
        {std::make_shared<KAV_CBSCSIProtocolControllerStorageVolume>(log, "root/qnz", &spc, &volume, 0),
         "KAV_CBSCSIProtocolControllerStorageVolume", "Dependent", &volume, "Antecedent", &spc,
         {{"DeviceAccess", CMPI_uint16, "2"}, {"DeviceNumber", CMPI_string, "0"}}},
        {std::make_shared<KAV_CBStorageVolumeStorageSetting>(log, "root/qnz", &volume, &setting),
         "KAV_CBStorageVolumeStorageSetting", "ManagedElement", &volume, "SettingData", &setting,
         {{"IsCurrent", CMPI_uint16, "1"}, {"IsDefault", CMPI_uint16, "1"}}},
        {std::make_shared<KAV_CBStoragePoolStorageVolume>(log, "root/qnz", &pool, &volume, &cb),
         "KAV_CBStoragePoolStorageVolume", "Antecedent", &pool, "Dependent", &volume,
         {{"SpaceConsumed", CMPI_uint64, "3000"}}},
        {std::make_shared<KAV_CBStorageExtentStorageVolume>(log, "root/qnz", &extent, &volume),
         "KAV_CBStorageExtentStorageVolume", "Dependent", &volume, "Antecedent", &extent, {}},
        {std::make_shared<KAV_CBSpareExtentStorageRedundancySet>(log, "root/qnz", &spare, &set),
         "KAV_CBSpareExtentStorageRedundancySet", "Dependent", &set, "Antecedent", &spare, {}},
        {std::make_shared<KAV_CBSpareExtentStorageExtent>(log, "root/qnz", &spare, &extent),
         "KAV_CBSpareExtentStorageExtent", "Antecedent", &spare, "Dependent", &extent, {}},
        {std::make_shared<KAV_CBStorageRedundancySetStorageExtent>(log, "root/qnz", &set, &extent),
         "KAV_CBStorageRedundancySetStorageExtent", "Collection", &set, "Member", &extent, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.className);
        CmpiObjectPath path = r.association->getPath();
        EXPECT_EQ(r.className, path.getClassName().str());
        // Checks the order of the roles, which differs between the classes: some start with
        // Antecedent, others with Dependent.
        EXPECT_EQ((std::vector<std::string>{r.role1, r.role2}), keysOf(path));
        EXPECT_EQ(r.end1->getPath().str(), path.getKey(r.role1).str());
        EXPECT_EQ(r.end2->getPath().str(), path.getKey(r.role2).str());
        // Each instance starts with its two references in key order, typed as references and
        // holding the ends' full paths.
        std::vector<Prop> want = {{r.role1, CMPI_ref, r.end1->getPath().str()},
                                  {r.role2, CMPI_ref, r.end2->getPath().str()}};
        want.insert(want.end(), r.extra.begin(), r.extra.end());
        EXPECT_EQ(want, propsOf(r.association->getInstance()));
        // Asked with either end, the association gives the opposite one. The two lines together
        // would catch a class that answered with the end it was asked about.
        EXPECT_EQ(r.end2->getPath().str(), r.association->getAssociatedPath(r.end1->getPath()).str());
        EXPECT_EQ(r.end1->getPath().str(), r.association->getAssociatedPath(r.end2->getPath()).str());
        // The association's own path is neither of its ends, so the answer is empty rather than
        // one end by default.
        EXPECT_TRUE(r.association->getAssociatedPath(path).empty());
        // For the pool association this path has the right class and a wrong key, so a match by
        // class name alone would fail here.
        EXPECT_TRUE(r.association->getAssociatedPath(FixedEnd("KAV_CBStoragePool", "other").getPath()).empty());
    }
    // A renamed array system renames the volume in every association at once.
    CobaltControllerData renamed;
    // The volume takes SystemName from the controller's last data when a path is requested. The
    // associations must therefore ask their ends each time; a path stored at construction would
    // still say QNC1.
    renamed.setControllerSerialNumber("QNC2");
    cb.setLastCBData(renamed);
    EXPECT_NE(std::string::npos, rows[0].association->getPath().getKey("PartComponent").str().find("QNC2"));
    EXPECT_EQ(volume.getPath().str(), rows[0].association->getAssociatedPath(array.getPath()).str());
}

TEST_F(CobaltVolume, EachPoolVolumeConsumesItsOwnDrivesBytes)
{
    CobaltLogicalDisk a = logical(serialA, 0, CobaltLogicalToleranceRAID1);
    CobaltLogicalDisk b = logical(serialB, 1, CobaltLogicalToleranceRAID5);
    // 3 * 2^40 = 3298534883328. The low 32 bits are zero, so a value cut to 32 bits would read as
    // 0.
    const uint64_t big = 3ULL << 40; // beyond 32 bits
    a.setConsumedPhysicalBytes(big);
    b.setConsumedPhysicalBytes(960197124096ULL);
    lastSeen({a, b});
    FixedEnd pool("KAV_CBStoragePool", "p");
    KAV_CBStorageVolume va(fw.log(), "root/qnz", 1, a, &cb), vb(fw.log(), "root/qnz", 1, b, &cb);
    // Both associations share the pool and the controller and differ only in the volume, so the
    // volume has to decide which drive's bytes are counted.
    KAV_CBStoragePoolStorageVolume pa(fw.log(), "root/qnz", &pool, &va, &cb), pb(fw.log(), "root/qnz", &pool, &vb, &cb);
    auto consumed = [](KAV_CBStoragePoolStorageVolume& p) { return mapOf(p.getInstance())["SpaceConsumed"]; };
    EXPECT_EQ(std::to_string(big), consumed(pa));
    EXPECT_EQ("960197124096", consumed(pb));
    // The pool's volumes together consume what the drives give them.
    EXPECT_EQ(big + 960197124096ULL, pa.spaceConsumed() + pb.spaceConsumed());
    // Read again on each request: a drive gone consumes nothing.
    b.setConsumedPhysicalBytes(1);
    // Drive a is no longer listed. Its association shows 0 as a value and keeps the request alive,
    // unlike the volume's own getInstance(), which throws for a missing drive.
    lastSeen({b});
    EXPECT_EQ("0", consumed(pa));
    EXPECT_EQ("1", consumed(pb));
    // With no drives at all the direct call also gives 0, the same answer as the property.
    lastSeen({});
    EXPECT_EQ(0u, pb.spaceConsumed());
}

TEST_F(CobaltVolume, CacheAssociationDeletesItsTwoVolumesAfterItself)
{
    CobaltLogicalDisk cache = logical(serialA, 2, CobaltLogicalToleranceRAID1);
    CobaltLogicalDisk data = logical(serialB, 0, CobaltLogicalToleranceRAID5);
    lastSeen({data, cache});
    // A second object for the same data drive, standing for the volume that is published on its
    // own. The association gets separate copies, so deleting it must leave this one usable.
    KAV_CBStorageVolume published(fw.log(), "root/qnz", 1, data, &cb);
    std::string log = fw.logOf([&](Logger& l) {
        // The two volumes are created in the call and kept nowhere else, because the association
        // takes ownership and deletes them. Passing it a volume that someone else also deletes
        // would free it twice.
        auto* association = new KAV_CBCacheVolumeStorageVolume(l, "root/qnz", new KAV_CBStorageVolume(l, "root/qnz", 1, cache, &cb),
                                                               new KAV_CBStorageVolume(l, "root/qnz", 1, data, &cb));
        CmpiObjectPath path = association->getPath();
        EXPECT_EQ((std::vector<std::string>{"Dependent", "Antecedent"}), keysOf(path));
        EXPECT_NE(std::string::npos, path.getKey("Dependent").str().find(serialA));
        // Its volume answers with the published volume's path.
        EXPECT_EQ(published.getPath().str(), path.getKey("Antecedent").str());
        // Asked with the cache volume, it answers with a path equal to the published volume's, so
        // a client arrives at that instance although the association holds an object of its own.
        EXPECT_EQ(published.getPath().str(), association->getAssociatedPath(path.getKey("Dependent")).str());
        l.info("deleting");
        delete association;
    });
    // The association's own line, then the cache volume's, then the data volume's.
    size_t deleting = log.find("deleting");
    ASSERT_NE(std::string::npos, deleting);
    // The search starts at the "deleting" marker, so that destructor lines logged earlier are not
    // counted.
    size_t own = log.find("KAV_CBCacheVolumeStorageVolume][Info] dxtor()", deleting);
    size_t first = log.find("KAV_CBStorageVolume][Info] dxtor()", deleting);
    // Both volumes log the same text, so the second line is looked for just after the start of the
    // first.
    size_t second = log.find("KAV_CBStorageVolume][Info] dxtor()", first + 1);
    EXPECT_NE(std::string::npos, own) << log;
    EXPECT_LT(own, first);
    EXPECT_NE(std::string::npos, second) << log;
    // The published volume is untouched.
    EXPECT_EQ(serialB, mapOf(published.getInstance())["DeviceID"]);
}

// The logical drive family on records made here: each drive's volume with
// its associations, extents by serial or by box and bay, and the spares.
class CobaltVolumeFamily : public CobaltVolume {
protected:
    // An empty serial stands for a drive that reports none; such a drive can then be recognised
    // only by its box and bay.
    CobaltPhysicalDisk drive(DiskIDType id, const char* serial, int box, int bay)
    {
        CobaltPhysicalDisk pd;
        pd.diskID = id;
        pd.setSerialNumber(serial);
        pd.setEnclosureBoxNumber(box);
        pd.setBay(bay);
        return pd;
    }
    // Takes serial, box and bay from the drive, so the record matches it by either route. The
    // extent is only pointed to and stays the fixture's own.
    StoragePath record(const CobaltPhysicalDisk& pd, CmpiManagedInstance* extent)
    {
        StoragePath sp;
        sp.serialNum = pd.getSerialNumber();
        sp.enclosureBoxNumber = pd.getEnclosureBoxNumber();
        sp.bay = pd.getBay();
        sp.cbStorage = extent;
        return sp;
    }
    // The classes made, in order, with the other end of each association
    // that names one of the fixed ends.
    std::vector<std::string> build(std::vector<CobaltLogicalDisk> volumes, CmpiManagedInstance* spc)
    {
        // The volumes go both into the controller's last-seen list and directly into the creating
        // function, so the objects made can look their drives up.
        lastSeen(volumes);
        std::vector<CmpiManagedInstance*> made;
        cbCreateLogicalDiskInstances(fw.log(), "root/qnz", 1, &cb, volumes, &array, spc, pools, spares, datas, made);
        std::vector<std::string> out;
        for (CmpiManagedInstance* mi : made) {
            std::string text = mi->getClassName().str();
            // Volumes, settings and redundancy sets are no associations, so they appear by class
            // name alone. For an association the key of every fixed end it answers for is added in
            // the order of the ends list, giving "KAV_CBSpareExtentStorageExtent e1 s1".
            if (auto* a = dynamic_cast<EndAssociation*>(mi))
                for (FixedEnd* e : ends)
                    if (!a->getAssociatedPath(e->getPath()).empty())
                        text += " " + e->_key;
            out.push_back(text);
        }
        // Deleted from last to first, since associations point to volumes, settings and sets made
        // before them. The fixed ends are not in the list and are left alone.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            delete *it;
        return out;
    }
    FixedEnd array{"KAV_CBArraySystem", "array"}, spc{"KAV_CBSCSIProtocolController", "spc"},
        pool{"KAV_CBStoragePool", "pool"}, other{"KAV_CBStoragePool", "other"}, e0{"KAV_CBStorageExtent", "e0"},
        e1{"KAV_CBStorageExtent", "e1"}, e2{"KAV_CBStorageExtent", "e2"}, s0{"KAV_CBStorageExtent", "s0"},
        s1{"KAV_CBStorageExtent", "s1"};
    // The order here sets the order of the keys in build()'s text, so a new end changes the
    // expected strings when an association names it.
    std::vector<FixedEnd*> ends{&array, &spc, &pool, &other, &e0, &e1, &e2, &s0, &s1};
    std::vector<StoragePoolPath> pools;
    std::vector<StoragePath> spares, datas;
};

TEST_F(CobaltVolumeFamily, BuildsEachDrivesVolumeExtentsAndSpares)
{
    // d2 and the stranger both have no serial and sit in box 2, in bays 5 and 6. Matching on the
    // empty serial or on the box alone would take one for the other.
    CobaltPhysicalDisk d0 = drive(0, "D0", 1, 1), d1 = drive(1, "D1", 1, 2), d2 = drive(2, "", 2, 5),
                       sp0 = drive(5, "S0", 1, 6), sp1 = drive(6, "S1", 1, 7), stranger = drive(9, "", 2, 6);
    // The stranger gets no record, so as a member of a drive it must simply produce no extent
    // association.
    datas = {record(d0, &e0), record(d1, &e1), record(d2, &e2)};
    spares = {record(sp0, &s0), record(sp1, &s1)};
    // Two pools are on offer, but each expected list names "pool" only. An association with
    // "other" would mean the wrong pool had been picked.
    pools = {{"1", &pool}, {"2", &other}};
    auto withMembers = [&](CobaltLogicalDisk ld, std::vector<CobaltPhysicalDisk> members) {
        ld.setLastAllPhysicalDisks(members);
        return ld;
    };
    struct Row {
        const char* what;
        CobaltLogicalDisk ld;
        std::vector<DiskIDType> spareIDs, replaced; // the drive's spares and whom each replaced
        std::vector<std::string> made;
    };
    // What each drive gets whatever its members are, given a controller and a pool. The setting
    // comes before the association that points to it, and the volume before everything else.
    const std::vector<std::string> head = {"KAV_CBStorageVolume",
                                           "KAV_CBArraySystemStorageVolume array",
                                           "KAV_CBSCSIProtocolControllerStorageVolume spc",
                                           "KAV_CBStorageSetting",
                                           "KAV_CBStorageVolumeStorageSetting",
                                           "KAV_CBStoragePoolStorageVolume pool"};
    auto with = [&](std::vector<std::string> rest) {
        std::vector<std::string> all = head;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    // Spares and the disks they replace are matched by position: 5 goes with NoDisk and 6 with 1,
    // so sp1 stands in for d1 and gives the one pair "e1 s1". The spares are members as well, yet
    // only e0 and e1 are tied to the volume and the set. Without spares no redundancy set is made.
    const Row rows[] = {
        {"no spare, a serial-less member found by box and bay, a stranger in the same box not",
         withMembers(logical(serialA, 0, CobaltLogicalToleranceRAID1), {d0, d2, stranger}), {}, {},
         with({"KAV_CBStorageExtentStorageVolume e0", "KAV_CBStorageExtentStorageVolume e2"})},
        {"two spares, one standing by and one standing in for d1",
         withMembers(logical(serialA, 0, CobaltLogicalToleranceRAID5), {d0, d1, sp0, sp1}), {5, 6},
         {CobaltLogicalDisk::NoDisk, 1},
         with({"KAV_CBStorageExtentStorageVolume e0", "KAV_CBStorageExtentStorageVolume e1",
               "KAV_CBStorageRedundancySet", "KAV_CBSpareExtentStorageRedundancySet s0",
               "KAV_CBSpareExtentStorageRedundancySet s1", "KAV_CBSpareExtentStorageExtent e1 s1",
               "KAV_CBStorageRedundancySetStorageExtent e0", "KAV_CBStorageRedundancySetStorageExtent e1"})},
        {"no members at all", logical(serialA, 0, CobaltLogicalToleranceRAID0), {}, {}, head},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CobaltLogicalDisk ld = r.ld;
        // The two lists must have the same length and order, as an entry in the second tells whom
        // the spare at the same position replaced.
        ld.spareDiskIDs = r.spareIDs;
        ld.replacedDiskIDs = r.replaced;
        EXPECT_EQ(r.made, build({ld}, &spc));
    }
    // Two drives: each its own objects, in order; no SCSI protocol
    // controller: no unit association.
    std::vector<std::string> two = build({logical(serialA, 0, CobaltLogicalToleranceRAID0),
                                          logical(serialB, 1, CobaltLogicalToleranceRAID0)},
                                         nullptr);
    // Without a controller end the unit association is left out, and the rest keeps its order.
    std::vector<std::string> one = {"KAV_CBStorageVolume", "KAV_CBArraySystemStorageVolume array",
                                    "KAV_CBStorageSetting", "KAV_CBStorageVolumeStorageSetting",
                                    "KAV_CBStoragePoolStorageVolume pool"};
    // The second drive's objects follow all of the first's, so the expected list is the same five
    // entries twice and not grouped by class.
    std::vector<std::string> both = one;
    both.insert(both.end(), one.begin(), one.end());
    EXPECT_EQ(both, two);
    EXPECT_TRUE(build({}, &spc).empty());
}

TEST_F(CobaltVolumeFamily, PairsDataVolumesWithTheCacheVolumeTheyName)
{
    // The related number of a data volume names a cache volume by its logical volume number, so
    // number and related are the two fields that have to meet.
    auto lun = [](const char* serial, int number, CobaltLogicalDiskVolumeTypeEnum type, uint16_t related) {
        CobaltLogicalDisk ld = logical(serial, number, CobaltLogicalToleranceRAID1);
        ld.setLogicalVolumeType(type);
        ld.setRelatedLUN(related);
        return ld;
    };
    const char* const serialC = "600508b1001c00000000000000000003";
    const char* const serialD = "600508b1001c00000000000000000004";
    // The related number 0xFFFF matches no volume number used here, so a cache volume can be found
    // only from the data volume's side.
    CobaltLogicalDisk cache = lun(serialC, 2, CobaltLogicalDiskVolumeTypeCacheLUN, 0xFFFF);
    CobaltLogicalDisk other = lun(serialD, 3, CobaltLogicalDiskVolumeTypeCacheLUN, 0xFFFF);
    struct Row {
        const char* what;
        std::vector<CobaltLogicalDisk> data, caches;
        std::vector<std::pair<std::string, std::string>> pairs; // cache, data serials
    };
    // In the first row both data volumes name 2, the number of cache. The list holds other, number
    // 3, in front of it, so taking the first cache volume would give the wrong pairs. A related
    // number with no counterpart, such as 7, gives no association and no error.
    const Row rows[] = {
        {"a cache serving two data volumes",
         {lun(serialA, 0, CobaltLogicalDiskVolumeTypeDataLUN, 2), lun(serialB, 1, CobaltLogicalDiskVolumeTypeDataLUN, 2)},
         {other, cache},
         {{serialC, serialA}, {serialC, serialB}}},
        {"a related LUN that names no cache", {lun(serialA, 0, CobaltLogicalDiskVolumeTypeDataLUN, 7)}, {cache}, {}},
        {"no cache volumes", {lun(serialA, 0, CobaltLogicalDiskVolumeTypeDataLUN, 2)}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<CobaltLogicalDisk> data = r.data, caches = r.caches;
        std::vector<CmpiManagedInstance*> made = cbCreateCacheVolumeAssociations(fw.log(), "root/qnz", 1, &cb, data, caches);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (CmpiManagedInstance* mi : made) {
            CmpiObjectPath p = mi->getPath();
            EXPECT_EQ("KAV_CBCacheVolumeStorageVolume", p.getClassName().str());
            // "DeviceID=" has 9 characters, so 10 also skips the opening quote; the next 32 are
            // the serial.
            auto serial = [](const std::string& path) { return path.substr(path.find("DeviceID=") + 10, 32); };
            pairs.push_back({serial(p.getKey("Dependent").str()), serial(p.getKey("Antecedent").str())});
            // Frees the association along with the two volumes it owns. The serials have been
            // copied into pairs by then, so nothing read later depends on it.
            delete mi;
        }
        // The pairs are expected in the order of the data volumes, with the cache volume repeated
        // for each one it serves.
        EXPECT_EQ(r.pairs, pairs);
    }
}

} // namespace
