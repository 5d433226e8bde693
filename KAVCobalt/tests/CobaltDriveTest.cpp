// The array module's physical drive classes on their own: keys, property
// tables, both status tables, the identities, the associations from both
// ends, a drive gone from the last-seen picture, "Identify" on the
// simulated controller, and what the core's path builders and matchers
// take from these classes.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "Cobalt.h"
#include "CobaltController.h"
#include "CobaltProperties.h"
#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBDiskDrive.h"
#include "KAV_CBDiskDriveFirmware.h"
#include "KAV_CBDiskDriveLocation.h"
#include "KAV_CBDiskPhysicalPackage.h"
#include "KAV_CBDriveAssociations.h"
#include "KAV_CBKesloCarrierAppFirmware.h"
#include "KAV_CBKesloCarrierBootldrFirmware.h"
#include "KAV_CBMediaAccessStatData.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;
using namespace KAV;
using CobaltTest::propertiesOf;
using CobaltTest::expectValues;

namespace {

// Drive objects are built here straight from a CobaltPhysicalDisk record and a CobaltController,
// with no object manager, and their keys and properties are compared as text. drive() makes a
// record, lastSeen() puts records in a controller's last-seen list and make() builds an object on
// it. getInstance looks the drive up in that list again and throws when it is not there, so
// lastSeen has to come first; getPath and the associations work without it. Where carrier support
// or blinking matters, a further controller is filled from the simulated one by updateAll. The two
// blanks in the model below are part of the tests: keys drop them, properties keep them.
const char* const model = "QN  QD-S960G";

// Gives a healthy drive with one path per port, all of them in the same box. Tests change single
// fields afterwards, and have to do so before the record goes into lastSeen().
CobaltPhysicalDisk drive(const std::string& serial, int box, int bay, const std::vector<std::string>& ports = {"1I"})
{
    CobaltPhysicalDisk pd;
    pd.setSerialNumber(serial);
    pd.setModel(model);
    pd.setManufacturer("QN");
    pd.setFirmWareRevision("QD03");
    pd.setEnclosureBoxNumber(box);
    // Differs from the enclosure box number on purpose of telling the two apart: box 2 gives 12
    // here, which the package's getBoxNumber has to return.
    pd.setBox(box + 10);
    pd.setBay(bay);
    pd.setStatus(CobaltPhysicalDiskStatusOK);
    std::vector<CobaltPhysicalPath> paths;
    for (const std::string& port : ports) {
        CobaltPhysicalPath p;
        p.setPort(port);
        p.setBoxNumber(static_cast<uint32_t>(box));
        paths.push_back(p);
    }
    // Current and last-known paths start out equal; a test that clears one of them shows which one
    // a property is taken from.
    pd.setPaths(paths);
    pd.setLastAllPhysicalPaths(paths);
    return pd;
}

// Writes each key as "name=value" in the path's own order, so comparing the vectors checks the
// order of the keys as well.
std::vector<std::string> keysOf(const CmpiObjectPath& p)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < p.getKeyCount(); ++i) {
        std::pair<CmpiName, CmpiData> k = p.getKeyAt(i);
        out.push_back(k.first.str() + "=" + k.second.str());
    }
    return out;
}

class CobaltDrives : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Paired with the close in TearDown, which also runs after a test that stopped at an
        // ASSERT.
        KAVPhysloc::init(255);
        for (CobaltController* c : {&one, &two}) {
            CobaltControllerData cd;
            cd.setControllerSerialNumber(c == &one ? "QNC1" : "QNC2");
            cd.setModel("QN AC24i");
            c->setLastCBData(cd);
        }
    }
    void TearDown() override { KAVPhysloc::close(255); }
    void lastSeen(CobaltController& c, std::vector<CobaltPhysicalDisk> drives) { c.setLastAllPhysicalDisks(drives); }
    // An id of 1 picks controller one, any other id picks two. Because pd is a parameter by value,
    // the constructor gets an lvalue even when a caller passes a temporary such as drive("POOL",
    // 9, 9). The object outlives pd, so T must not keep a reference to it.
    template <class T> std::unique_ptr<T> make(CobaltPhysicalDisk pd, int id = 1)
    {
        return std::unique_ptr<T>(new T(fw.log(), "root/qnz", id, pd, id == 1 ? &one : &two));
    }

    // Declared before the controllers because members are initialised in that order and both
    // controllers take fw.log().
    KAVTest::Framework fw;
    CobaltController one{fw.log()}, two{fw.log()};
};

TEST_F(CobaltDrives, KeysFollowTheSerialNumberOrThePlace)
{
    struct Row {
        const char* serial;
        int id;
        const char* drive;    // DeviceID of the drive
        const char* extent;   // DeviceID of the extent
        const char* package;  // Tag
        const char* location; // PhysicalPosition
        const char* stats;    // InstanceID
        const char* firmware; // InstanceID's text after the class name
    };
    // Keys lose their blanks: "QN  QD-S960G" and "QND 0100 001" give "QNQD-S960G-QND0100001",
    // whichever controller the drive is on. Without a serial number the drive is "1-2:5" for
    // controller 1, box 2, bay 5. The extent is just "2:5"; its SystemName key is what separates
    // the two controllers.
    const Row rows[] = {
        {"QND 0100 001", 1, "QNQD-S960G-QND0100001", "QNQD-S960G-QND0100001",
         "KAV_CBDiskPhysicalPackage-QNQD-S960G-QND0100001", "QND0100001",
         "KAV_CBMediaAccessStatData-QNQD-S960G-QND0100001", "-QND0100001"},
        {"QND 0100 001", 2, "QNQD-S960G-QND0100001", "QNQD-S960G-QND0100001",
         "KAV_CBDiskPhysicalPackage-QNQD-S960G-QND0100001", "QND0100001",
         "KAV_CBMediaAccessStatData-QNQD-S960G-QND0100001", "-QND0100001"},
        // Without a serial number the place stands in; the statistics name
        // their controller like the package, so two controllers differ.
        {"", 1, "1-2:5", "2:5", "KAV_CBDiskPhysicalPackage-1-2:5", "1-2:5", "KAV_CBMediaAccessStatData-1-2:5", ""},
        {"", 2, "2-2:5", "2:5", "KAV_CBDiskPhysicalPackage-2-2:5", "2-2:5", "KAV_CBMediaAccessStatData-2-2:5", ""},
        // Blanks only are no serial number.
        {" \t ", 1, "1-2:5", "2:5", "KAV_CBDiskPhysicalPackage-1-2:5", "1-2:5", "KAV_CBMediaAccessStatData-1-2:5",
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("'") + r.serial + "' on " + std::to_string(r.id));
        CobaltPhysicalDisk pd = drive(r.serial, 2, 5);
        // The controller's serial number, which is why two drives with equal DeviceIDs still have
        // different paths.
        std::string system = r.id == 1 ? "QNC1" : "QNC2";
        EXPECT_EQ((std::vector<std::string>{"SystemCreationClassName=KAV_CBArraySystem",
                                            "CreationClassName=KAV_CBDiskDrive", "SystemName=" + system,
                                            "DeviceID=" + std::string(r.drive)}),
                  keysOf(make<KAV_CBDiskDrive>(pd, r.id)->getPath()));
        EXPECT_EQ((std::vector<std::string>{"SystemCreationClassName=KAV_CBArraySystem",
                                            "CreationClassName=KAV_CBStorageExtent", "SystemName=" + system,
                                            "DeviceID=" + std::string(r.extent)}),
                  keysOf(make<KAV_CBStorageExtent>(pd, r.id)->getPath()));
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBDiskPhysicalPackage",
                                            "Tag=" + std::string(r.package)}),
                  keysOf(make<KAV_CBDiskPhysicalPackage>(pd, r.id)->getPath()));
        EXPECT_EQ((std::vector<std::string>{"Name=KAV_CBDiskDriveLocation",
                                            "PhysicalPosition=" + std::string(r.location)}),
                  keysOf(make<KAV_CBDiskDriveLocation>(pd, r.id)->getPath()));
        EXPECT_EQ(std::vector<std::string>{"InstanceID=" + std::string(r.stats)},
                  keysOf(make<KAV_CBMediaAccessStatData>(pd, r.id)->getPath()));
        // The firmware classes have no place to fall back on, so the rows without a usable serial
        // number are left out here.
        if (*r.firmware != 0) {
            for (const std::string& cls :
                 {std::string("KAV_CBDiskDriveFirmware"), std::string("KAV_CBKesloCarrierAppFirmware"),
                  std::string("KAV_CBKesloCarrierBootldrFirmware")}) {
                std::unique_ptr<CmpiManagedInstance> fwi;
                if (cls == "KAV_CBDiskDriveFirmware")
                    fwi = make<KAV_CBDiskDriveFirmware>(pd, r.id);
                else if (cls == "KAV_CBKesloCarrierAppFirmware")
                    fwi = make<KAV_CBKesloCarrierAppFirmware>(pd, r.id);
                else
                    fwi = make<KAV_CBKesloCarrierBootldrFirmware>(pd, r.id);
                // The class name is part of the key's value, which keeps the three firmware
                // objects of one drive apart.
                EXPECT_EQ(std::vector<std::string>{"InstanceID=QNZ:" + cls + r.firmware}, keysOf(fwi->getPath()));
                // 26 is the length of "//node-a.example/root/qnz:", so the comparison ends right
                // after the class name and leaves out the keys.
                EXPECT_EQ("//node-a.example/root/qnz:" + cls, fwi->getPath().str().substr(0, 26 + cls.size()));
            }
        }
        // The getters give what was kept, blanks included.
        auto dd = make<KAV_CBDiskDrive>(pd, r.id);
        EXPECT_EQ(r.serial, dd->getSerialNumber());
        EXPECT_EQ(2, dd->getEnclosureBoxNumber());
        EXPECT_EQ(5, dd->getBay());
        EXPECT_EQ("1I", dd->getPortStr());
        // drive() sets the box to the enclosure box number plus 10, so this is 2 + 10, while
        // getEnclosureBoxNumber gives 2.
        EXPECT_EQ(12, make<KAV_CBDiskPhysicalPackage>(pd, r.id)->getBoxNumber());
    }
}

TEST_F(CobaltDrives, DriveStatusTable)
{
    struct Row {
        int status;
        bool gasGauge;
        bool carrier; // the controller authenticates carriers
        const char* health;
        const char* operational;
        const char* descriptions;
    };
    // "|" separates the elements of an array property. An extended status shows a general value
    // first and then itself, as in "2|32773", but 4 is published as "6|32771". Two values depend
    // on more than the status: 32774 counts as wear-out just for a gas-gauge drive, and 32775 as a
    // failed authentication just on a controller that authenticates carriers. Otherwise they fall
    // to unknown, as 32776 does even with both.
    const Row rows[] = {
        {4, false, false, "25", "6|32771", "Physical Disk has failed.|Physical Disk has had a failure on all of its paths."},
        {32773, false, false, "5", "2|32773", "Physical Disk is operating properly|Physical Disk data is being rebuilt."},
        {32768, false, false, "10", "3|32768", "Physical Disk is degraded.|Physical Disk has secure erase queued."},
        {32769, false, false, "10", "3|32769", "Physical Disk is degraded.|Physical Disk has secure erase in progress."},
        {32770, false, false, "10", "3|32770", "Physical Disk is degraded.|Physical Disk has completed secure erase."},
        {32771, false, false, "10", "3|32771",
         "Physical Disk is degraded.|Physical Disk has had a failure on one of its paths."},
        {32772, false, false, "10", "3|32772", "Physical Disk is degraded.|Physical Disk has unknown extended status."},
        {32774, true, false, "10", "5|32774", "Physical Disk is predicted to fail.|A Solid State wear out has occurred."},
        {32774, false, true, "0", "0", "Physical Disk Unknown"},
        {32775, false, true, "10", "3|32775",
         "Physical Disk has Degraded.|The physical drive was not able to be authenticated and could not be validated."},
        {32775, true, false, "0", "0", "Physical Disk Unknown"},
        {2, false, false, "10", "5", "Physical Disk is predicted to fail."},
        {3, false, false, "25", "6", "Physical Disk has failed."},
        {1, false, false, "5", "2", "Physical Disk is operating properly"},
        {0, false, false, "0", "0", "Physical Disk Unknown"},
        {32776, true, true, "0", "0", "Physical Disk Unknown"},
    };
    // The simulated controller authenticates carriers; the bare one cannot.
    fw.setState("/cobalt/controllers/0/carrierAuthentication", true);
    // Has to follow the setState above and precede updateAll, so the controller is read with
    // carrier authentication switched on.
    Sim::Cobalt::instance().reload();
    CobaltController sim(fw.log());
    CobaltControllerAddress a;
    a.set_device_node("/dev/vciss/c0d0");
    a.set_slot(65535);
    a.set_type(1);
    CobaltControllerData input;
    input.setInstanceID(0, a);
    // Fills sim from the simulated controller. Without it the check of carrier support below could
    // not hold.
    ASSERT_EQ(MRA_STATUS_SUCCESS, sim.updateAll(nullptr, input));
    // Both are asserted first, as the carrier column of the table means nothing unless the two
    // controllers really differ in this.
    ASSERT_TRUE(sim.getSupportsKesloCarrierAuthentication());
    ASSERT_FALSE(one.getSupportsKesloCarrierAuthentication());
    // Gives both controllers the same identity, so carrier support is the difference that counts
    // between rows.
    sim.setLastCBData(one.getLastCBData());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        CobaltPhysicalDisk pd = drive("S1", 1, 1);
        // The cast lets the table use plain numbers, among them values the class has to treat as
        // unknown.
        pd.setStatus(static_cast<CobaltPhysicalDiskStatusEnum>(r.status));
        pd.setSupportsGasGauge(r.gasGauge);
        CobaltController& c = r.carrier ? sim : one;
        // The record goes in with this row's status; getInstance would throw if the drive were not
        // in the list of the very controller it is built on.
        lastSeen(c, {pd});
        KAV_CBDiskDrive dd(fw.log(), "root/qnz", 1, pd, &c);
        std::map<std::string, std::string> p = propertiesOf(dd.getInstance());
        EXPECT_EQ(r.health, p["HealthState"]);
        EXPECT_EQ(r.operational, p["OperationalStatus"]);
        EXPECT_EQ(r.descriptions, p["StatusDescriptions"]);
        // Carrier authentication shows only where the controller has it.
        EXPECT_EQ(r.carrier ? 1u : 0u, p.count("KesloCarrierAuthStatus"));
    }
    // The other carrier status is explained, the others are not.
    for (auto auth : {CobaltPhysicalDiskAuthStatusOther, CobaltPhysicalDiskAuthStatusAuthenticated}) {
        CobaltPhysicalDisk pd = drive("S1", 1, 1);
        pd.setKesloCarrierAuthStatus(auth);
        lastSeen(sim, {pd});
        std::map<std::string, std::string> p = propertiesOf(KAV_CBDiskDrive(fw.log(), "root/qnz", 1, pd, &sim).getInstance());
        EXPECT_EQ(std::to_string(auth), p["KesloCarrierAuthStatus"]);
        // The expected "" also matches when the property is missing, because operator[] adds an
        // empty text for it.
        EXPECT_EQ(auth == CobaltPhysicalDiskAuthStatusOther ? "Internal Command Failure" : "",
                  p["OtherKesloCarrierAuthStatus"]);
    }
}

TEST_F(CobaltDrives, ExtentStatusTable)
{
    struct Row {
        int status;
        const char* health;
        const char* operational;
        const char* descriptions;
        const char* extentStatus;
    };
    // Shared by the four rows the extent has no text of its own for: 32772, 32774, 32775 and
    // 40000.
    const char* unknownExt = "Physical Disk is degraded.|Physical Disk has unknown extended status.";
    // The extent goes by the status alone, unlike the drive: every row has the gas gauge set, and
    // 32774 still reads as degraded with unknown extended status. An unlisted extended value such
    // as 40000 ends there too, while an unlisted small one such as 5 is unknown with health 0.
    // ExtentStatus is 11 for a rebuilding drive and 2 for the other rows.
    const Row rows[] = {
        {4, "25", "6|32771", "Physical Disk has failed.|Physical Disk has had a failure on all of its paths.", "2"},
        {32773, "5", "2|32773", "Physical Disk is operating properly|Physical Disk data is being rebuilt.", "11"},
        {2, "10", "5", "Physical Disk is predicted to fail.", "2"},
        {3, "25", "6", "Physical Disk has failed.", "2"},
        {1, "5", "2", "Physical Disk is operating properly", "2"},
        {0, "0", "0", "Physical Disk Unknown", "2"},
        {5, "0", "0", "Physical Disk Unknown", "2"},
        {32768, "10", "3|32768", "Physical Disk is degraded.|Physical Disk has secure erase queued.", "2"},
        {32769, "10", "3|32769", "Physical Disk is degraded.|Physical Disk has secure erase in progress.", "2"},
        {32770, "10", "3|32770", "Physical Disk is degraded.|Physical Disk has completed secure erase.", "2"},
        {32771, "10", "3|32771", "Physical Disk is degraded.|Physical Disk has had a failure on one of its paths.", "2"},
        {32772, "10", "3|32772", unknownExt, "2"},
        {32774, "10", "3|32774", unknownExt, "2"},
        {32775, "10", "3|32775", unknownExt, "2"},
        {40000, "10", "3|40000", unknownExt, "2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.status);
        CobaltPhysicalDisk pd = drive("S1", 1, 1);
        pd.setStatus(static_cast<CobaltPhysicalDiskStatusEnum>(r.status));
        pd.setSupportsGasGauge(true);
        lastSeen(one, {pd});
        std::map<std::string, std::string> p = propertiesOf(make<KAV_CBStorageExtent>(pd)->getInstance());
        expectValues(p, {{"HealthState", r.health},
                         {"OperationalStatus", r.operational},
                         {"StatusDescriptions", r.descriptions},
                         {"ExtentStatus", r.extentStatus}});
    }
}

TEST_F(CobaltDrives, DriveAndExtentProperties)
{
    CobaltPhysicalDisk hdd = drive("QND 01", 1, 3, {"1I", "2I"});
    hdd.setTotalPowerOnHours(1234);
    hdd.setConfiguration(CobaltPhysicalDiskConfigData);
    hdd.setInterface(CobaltPhysicalDiskInterfaceSAS);
    hdd.setDriveRotationalSpeed(15000);
    hdd.setNegotiatedSpeed(12000000000ULL);
    hdd.setBlockSize(512);
    hdd.setTotalBlocks(1875385008ULL);
    // Block erase appears in the drive's properties together with sanitize support; the second
    // drive, which is not given it, must leave IsBlockEraseSupported out.
    hdd.setSanitizeEraseSupported(true);
    hdd.setBlockEraseSupported(true);
    hdd.setHasMNPData(true);
    // A gas-gauge drive that reports no endurance used yet, not
    // swappable, with a serial number and no current path, 0 hours.
    CobaltPhysicalDisk ssd = drive("QND 02", 1, 4);
    // Clears the current paths and leaves the last-known ones from drive(). The empty ElementName
    // expected below shows that the name is built from the current ones.
    ssd.setPaths({});
    ssd.setSupportsGasGauge(true);
    ssd.setPercentEnduranceUsed(0);
    ssd.setTotalPowerOnHours(0);
    // Both drives are in the list at once, so the look-up has to pick the right record by its
    // serial number.
    lastSeen(one, {hdd, ssd});

    // The map sorts by name, so the order in which the properties were set is collected
    // separately.
    std::vector<std::string> order;
    std::map<std::string, std::string> d = propertiesOf(make<KAV_CBDiskDrive>(hdd)->getInstance(), &order);
    // The list is complete: a property added to the class, or one set at another point, fails here
    // until the list is changed with it. No SSD property appears, as this drive has no gas gauge.
    EXPECT_EQ((std::vector<std::string>{"SystemCreationClassName", "CreationClassName", "SystemName", "DeviceID",
                                        "Name", "ElementName", "EncryptionStatus", "IsSanitizeEraseSupported",
                                        "IsCryptoScrambleEraseSupported", "IsBlockEraseSupported",
                                        "IsOverWriteEraseSupported", "HealthState", "OperationalStatus",
                                        "StatusDescriptions", "EnabledDefault", "EnabledState", "RequestedState",
                                        "TotalPowerOnHours", "DriveConfiguration", "DriveHasMNPData",
                                        "DriveInterface", "DrivePlacement", "DriveRotationalSpeed",
                                        "NegotiatedDataWidth", "NegotiatedSpeed"}),
              order);
    // The name joins one text per path with a comma: port and box come from the path and the bay
    // from the drive. The speed of 12000000000 is above 4294967295, so it would not survive a
    // 32-bit property.
    expectValues(d, {{"Name", "QND 01"},
                     {"ElementName", "Port: 1I Box: 1 Bay: 3,Port: 2I Box: 1 Bay: 3"},
                     {"IsCryptoScrambleEraseSupported", "false"},
                     {"IsBlockEraseSupported", "true"},
                     {"TotalPowerOnHours", "1234"},
                     {"DriveConfiguration", "2"},
                     {"DriveInterface", "3"},
                     {"DriveRotationalSpeed", "15000"},
                     {"NegotiatedSpeed", "12000000000"},
                     {"EnabledDefault", "2"},
                     {"EnabledState", "5"},
                     {"RequestedState", "12"}});

    std::map<std::string, std::string> s = propertiesOf(make<KAV_CBDiskDrive>(ssd)->getInstance());
    // A total of 0 hours is left out, yet SSDTotalPowerOnHours shows the same 0 for a gas-gauge
    // drive.
    EXPECT_EQ(0u, s.count("TotalPowerOnHours"));
    EXPECT_EQ(0u, s.count("IsBlockEraseSupported"));
    // With 0 percent used the remaining life is published as the largest 64-bit value, 2^64 - 1,
    // and not as 0, which would read as worn out.
    expectValues(s, {{"SSDLifeRemaining", "18446744073709551615"},
                     {"SSDPercentageEnduranceUsed", "0"},
                     {"SSDTotalPowerOnHours", "0"},
                     {"SSDWearStatus", "1"},
                     {"ElementName", ""}});

    // Emptied before it is used again, so that names from the drive cannot mix with the extent's.
    order.clear();
    std::map<std::string, std::string> e = propertiesOf(make<KAV_CBStorageExtent>(hdd)->getInstance(), &order);
    EXPECT_EQ((std::vector<std::string>{"SystemCreationClassName", "CreationClassName", "SystemName", "DeviceID",
                                        "Name", "ElementName", "HealthState", "OperationalStatus",
                                        "StatusDescriptions", "ExtentStatus", "EnabledDefault", "EnabledState",
                                        "RequestedState", "BlockSize", "ConsumableBlocks", "NumberOfBlocks",
                                        "Primordial", "TotalPowerOnHours"}),
              order);
    // All blocks are consumable, so both counts equal the drive's 1875385008 blocks of 512 bytes,
    // 960197124096 bytes in all.
    expectValues(e, {{"BlockSize", "512"},
                     {"NumberOfBlocks", "1875385008"},
                     {"ConsumableBlocks", "1875385008"},
                     {"Primordial", "true"}});
    // The extent leaves out 0 hours just as the drive does.
    EXPECT_EQ(0u, propertiesOf(make<KAV_CBStorageExtent>(ssd)->getInstance()).count("TotalPowerOnHours"));
}

TEST_F(CobaltDrives, PackageLocationAndStatistics)
{
    CobaltPhysicalDisk pd = drive("QND 01", 1, 3, {"1I", "2I"});
    // A drive with next to nothing known: no serial number, and a bay of -1. The lines after it
    // take away the model and the maker as well.
    CobaltPhysicalDisk bare = drive("", 2, -1);
    bare.setModel("");
    bare.setManufacturer("");
    bare.setIsHotSwappable(false);
    CobaltDiskStats stats{};
    // All ones in every byte marks each counter as not reported, whatever its width. The two set
    // next are then the only ones with a value, one of them 0.
    std::memset(&stats, 0xFF, sizeof stats);
    stats.SectorsRead = 77;
    stats.HardReadErrors = 0;
    pd.setDiskStatistics(stats);
    lastSeen(one, {pd, bare});

    std::vector<std::string> order;
    std::map<std::string, std::string> p = propertiesOf(make<KAV_CBDiskPhysicalPackage>(pd)->getInstance(), &order);
    EXPECT_EQ((std::vector<std::string>{"CreationClassName", "Tag", "SerialNumber", "ElementName", "Name",
                                        "Manufacturer", "Model", "HotSwappable", "RemovalConditions", "PartNumber",
                                        "Version", "Description"}),
              order);
    expectValues(p, {{"SerialNumber", "QND 01"},
                     {"Model", model},
                     {"Name", "Port: 1I Box: 1 Bay: 3,Port: 2I Box: 1 Bay: 3"},
                     {"RemovalConditions", "4"},
                     {"Description", "Cobalt Disk Drive Physical Package"}});
    std::map<std::string, std::string> b = propertiesOf(make<KAV_CBDiskPhysicalPackage>(bare)->getInstance());
    // The sum is 0 just when all three are absent, so one check covers them.
    EXPECT_EQ(0u, b.count("SerialNumber") + b.count("Model") + b.count("Manufacturer"));
    EXPECT_EQ("false", b["HotSwappable"]);
    // 3 goes with a drive that cannot be swapped while running, 4 with the one above that can.
    EXPECT_EQ("3", b["RemovalConditions"]);
    // The unknown bay of -1 is left out of the name altogether, while the location's tag further
    // down still publishes "-1".
    EXPECT_EQ("Port: 1I Box: 2", b["ElementName"]);

    std::map<std::string, std::string> l = propertiesOf(make<KAV_CBDiskDriveLocation>(pd)->getInstance());
    // The caption is the controller's model, a fixed text and the drive's place. ElementName and
    // Description are compared with the caption found, so the three have to stay the same text.
    expectValues(l, {{"Caption", "QN AC24i Physical Drive - Port: 1I Box: 1 Bay: 3,Port: 2I Box: 1 Bay: 3"},
                     {"ElementName", l["Caption"]},
                     {"Description", l["Caption"]},
                     {"ElementLocationTag", "3"},
                     {"ElementLocationTagDesc", "20"}});
    EXPECT_EQ("-1", propertiesOf(make<KAV_CBDiskDriveLocation>(bare)->getInstance())["ElementLocationTag"]);

    // Counters the drive does not report (all ones) are left out, 0 stays.
    order.clear();
    // The instance is kept because the sample interval is checked as a date and time below, not
    // just as text.
    CmpiInstance si = make<KAV_CBMediaAccessStatData>(pd)->getInstance();
    std::map<std::string, std::string> s = propertiesOf(si, &order);
    // Three fixed properties and the two counters that were given a value; the rest of the record
    // is all ones and must not show.
    EXPECT_EQ((std::vector<std::string>{"InstanceID", "SampleInterval", "ElementName", "HardReadErrors",
                                        "SectorsRead"}),
              order);
    EXPECT_EQ("0", s["HardReadErrors"]);
    EXPECT_EQ("77", s["SectorsRead"]);
    CmpiDateTime interval = si.getProperty("SampleInterval");
    EXPECT_TRUE(interval.isInterval());
    EXPECT_EQ(0u, interval.getBinaryFormat());
    EXPECT_EQ("00000000000000.000000:000", interval.str());
    // Every counter under its own name, in the record's order.
    CobaltDiskStats counted{};
    // Counters are numbered from 1 in the order of cbDriveCounters, so a property that took its
    // neighbour's field would show a number one off.
    uint64_t n = 1;
    // field is a pointer to a member of the record, so the same table that publishes the counters
    // is used here to fill them.
    for (const CBDriveCounter& c : cbDriveCounters)
        counted.*c.field = n++;
    pd.setDiskStatistics(counted);
    // The list has to be set again, since it was last given the record with the earlier
    // statistics.
    lastSeen(one, {pd});
    order.clear();
    s = propertiesOf(make<KAV_CBMediaAccessStatData>(pd)->getInstance(), &order);
    // Three fixed properties and 23 counters. It is an ASSERT because order[25] is read below.
    ASSERT_EQ(26u, order.size());
    EXPECT_EQ("AbortedCommands", order[3]);
    EXPECT_EQ("ServiceHours", order[25]);
    // The last counter shows its 23 unchanged: this class takes the record's value as hours
    // already, so the division of the drive's minutes by 60 belongs to the step that fills the
    // record.
    EXPECT_EQ("23", s["ServiceHours"]);
    EXPECT_EQ("18", s["DRQTimeOuts"]);
}

TEST_F(CobaltDrives, FirmwareIdentities)
{
    struct Row {
        const char* revision;
        const char* major; // "" absent
        const char* minor;
    };
    // A leading "v." is skipped, so "v.4.10" gives 4 and 10 like "4.10". "QD03" begins with
    // letters and gives no numbers at all, though VersionString still shows it. A single "7" is a
    // major version without a minor one.
    const Row rows[] = {
        {"4.10", "4", "10"}, {"v.4.10", "4", "10"}, {"QD03", "", ""}, {"7", "7", ""}, {"", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.revision);
        CobaltPhysicalDisk pd = drive("QND 01", 1, 1);
        pd.setFirmWareRevision(r.revision);
        lastSeen(one, {pd});
        std::map<std::string, std::string> p = propertiesOf(make<KAV_CBDiskDriveFirmware>(pd)->getInstance());
        // The version text is left out just for an empty revision, not for one that cannot be
        // split into numbers.
        EXPECT_EQ(*r.revision ? 1u : 0u, p.count("VersionString"));
        // The identity value keeps the blanks of the model, unlike the keys; "|" separates it from
        // the second element.
        expectValues(p, {{"MajorVersion", r.major},
                         {"MinorVersion", r.minor},
                         {"Caption", "Disk Drive Firmware"},
                         {"StatusDescriptions", "Disk Drive Firmware Status: OK"},
                         {"Classifications", "10"},
                         {"IdentityInfoValue", "QNZ:QN  QD-S960G|Storage Device"}});
    }
    // No model: one empty target and no identity info; no maker.
    CobaltPhysicalDisk bare = drive("QND 01", 1, 1);
    bare.setModel("");
    bare.setManufacturer("");
    lastSeen(one, {bare});
    std::map<std::string, std::string> b = propertiesOf(make<KAV_CBDiskDriveFirmware>(bare)->getInstance());
    // Present with an empty text, which is not the same as absent: the count has to be 1 before
    // the value says anything.
    EXPECT_EQ(1u, b.count("TargetTypes"));
    EXPECT_EQ("", b["TargetTypes"]);
    EXPECT_EQ(0u, b.count("IdentityInfoType") + b.count("IdentityInfoValue") + b.count("Manufacturer"));

    // The carrier's: an unauthenticated revision of -1 is 65535 beside "0".
    struct Carrier {
        // The revisions as the record holds them, beside the number and the text each one has to
        // give.
        int app, boot;
        const char* appMajor;
        const char* appText;
        const char* bootMajor;
        const char* bootText;
    };
    // MajorVersion keeps 16 bits while VersionString keeps the whole number: 70000 - 65536 = 4464
    // beside "70000".
    const Carrier carriers[] = {{3, 70000, "3", "3", "4464", "70000"}, {-1, -1, "65535", "0", "65535", "0"}};
    for (const Carrier& c : carriers) {
        // Blanks around and inside the serial number are dropped from the key, which ends in
        // "QND01" below.
        CobaltPhysicalDisk pd = drive(" QND 01 ", 1, 1);
        pd.setKesloCarrierAppFWRev(c.app);
        pd.setKesloCarrierBootLoaderFWRev(c.boot);
        lastSeen(one, {pd});
        std::vector<std::string> order;
        std::map<std::string, std::string> a =
            propertiesOf(make<KAV_CBKesloCarrierAppFirmware>(pd)->getInstance(), &order);
        std::map<std::string, std::string> t = propertiesOf(make<KAV_CBKesloCarrierBootldrFirmware>(pd)->getInstance());
        EXPECT_EQ(c.appMajor, a["MajorVersion"]);
        EXPECT_EQ(c.appText, a["VersionString"]);
        EXPECT_EQ(c.bootMajor, t["MajorVersion"]);
        EXPECT_EQ(c.bootText, t["VersionString"]);
        EXPECT_EQ("Keslo Carrier Application Firmware", a["Name"]);
        EXPECT_EQ("Keslo Carrier Bootloader Firmware Status: OK", t["StatusDescriptions"]);
        EXPECT_EQ("QNZ:KAV_CBKesloCarrierAppFirmware-QND01", a["InstanceID"]);
        // Complete and in order, so there is no MinorVersion: a carrier's revision is a single
        // number.
        EXPECT_EQ((std::vector<std::string>{"InstanceID", "Caption", "ElementName", "Name", "Description",
                                            "IsEntity", "Manufacturer", "Classifications",
                                            "ClassificationDescriptions", "OperationalStatus", "StatusDescriptions",
                                            "HealthState", "MajorVersion", "VersionString", "TargetTypes",
                                            "IdentityInfoType", "IdentityInfoValue"}),
                  order);
    }
}

TEST_F(CobaltDrives, ADriveGoneFromTheLastSeenListIsNotFound)
{
    CobaltPhysicalDisk pd = drive("QND 01", 1, 1);
    CobaltPhysicalDisk noSerial = drive("", 2, 5);
    // The order has to match texts below, which is read with the same index.
    std::vector<std::unique_ptr<CmpiManagedInstance>> objects;
    objects.push_back(make<KAV_CBDiskDrive>(pd));
    objects.push_back(make<KAV_CBStorageExtent>(pd));
    objects.push_back(make<KAV_CBDiskDriveFirmware>(pd));
    objects.push_back(make<KAV_CBDiskPhysicalPackage>(pd));
    objects.push_back(make<KAV_CBDiskDriveLocation>(pd));
    objects.push_back(make<KAV_CBMediaAccessStatData>(pd));
    objects.push_back(make<KAV_CBKesloCarrierAppFirmware>(pd));
    objects.push_back(make<KAV_CBKesloCarrierBootldrFirmware>(pd));
    objects.push_back(make<KAV_CBDiskDrive>(noSerial));
    // This text and the next differ by the blank after the comma. Messages are compared exactly,
    // so each class has to keep its own form.
    const std::string noBlank = "getInstance,findPhysicalDiskInVector could not find drive based on serial # or location";
    const std::string blank = "getInstance, findPhysicalDiskInVector could not find drive based on serial # or location";
    // The firmware classes look a drive up by its serial number alone, and their text does not
    // mention the location.
    const std::string serialOnly = "getInstance, findPhysicalDiskInVector could not find drive based on serial #";
    const std::string texts[] = {noBlank, blank, serialOnly, blank, blank, noBlank, serialOnly, serialOnly, noBlank};
    // Another drive in the same bay, and the serial-less one moved away.
    CobaltPhysicalDisk other = drive("QND 99", 1, 1);
    CobaltPhysicalDisk moved = drive("", 2, 6);
    // The objects were made before this list was set, so each look-up happens in getInstance and
    // not in the constructor.
    lastSeen(one, {other, moved});
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(objects[i]->getClassName().str());
        CmpiObjectPath before = objects[i]->getPath();
        try {
            objects[i]->getInstance();
            // Reached when getInstance returns normally, which is the failure here. The loop goes
            // on to the remaining objects.
            ADD_FAILURE() << "found";
        } catch (const CmpiStatus& s) {
            // 100 is the status code that goes with the message for a drive that is not found, the
            // same for all the classes in the list.
            EXPECT_EQ(100, static_cast<int>(s.getRC()));
            EXPECT_EQ(texts[i], s.getMsg());
        }
        // The path needs no drive.
        EXPECT_EQ(before, objects[i]->getPath());
    }
    // A serial of blanks is found by its place, like none.
    CobaltPhysicalDisk blanks = drive("   ", 2, 6);
    // Blanks at box 2, bay 6 match the moved drive's empty serial number there.
    EXPECT_NO_THROW(make<KAV_CBDiskDrive>(blanks)->getInstance());
    EXPECT_NO_THROW(make<KAV_CBMediaAccessStatData>(blanks)->getInstance());
}

TEST_F(CobaltDrives, AssociationsAnswerBothEnds)
{
    // The record is not put in any last-seen list: the associations use the paths of their ends,
    // and those need no look-up.
    CobaltPhysicalDisk pd = drive("QND 01", 1, 1);
    KAV_CBArraySystem array(fw.log(), "root/qnz", 1, &one);
    auto disk = make<KAV_CBDiskDrive>(pd);
    auto extent = make<KAV_CBStorageExtent>(pd);
    auto firmware = make<KAV_CBDiskDriveFirmware>(pd);
    auto app = make<KAV_CBKesloCarrierAppFirmware>(pd);
    auto boot = make<KAV_CBKesloCarrierBootldrFirmware>(pd);
    auto package = make<KAV_CBDiskPhysicalPackage>(pd);
    auto location = make<KAV_CBDiskDriveLocation>(pd);
    auto stats = make<KAV_CBMediaAccessStatData>(pd);
    // The pool and the cage stand in as other managed instances.
    auto pool = make<KAV_CBDiskDrive>(drive("POOL", 9, 9));
    auto cage = make<KAV_CBDiskDriveLocation>(drive("CAGE", 9, 9));
    // The ends are plain pointers to objects held by the locals above, which have to live as long
    // as the rows. The associations are shared_ptr because a vector filled from a braced list
    // copies its rows, which a unique_ptr would not allow.
    struct Row {
        std::shared_ptr<EndAssociation> a;
        CmpiManagedInstance *first, *second;
        std::vector<std::string> keys; // roles in key order
        const char* extra;              // properties after the references
    };
    Logger& l = fw.log();
    const std::string ns = "root/qnz";
    // "2|6" is one array property with two elements; the comma separates it from the next
    // property.
    const char* firmwareExtra = "ElementSoftwareStatus=2|6,UpgradeCondition=3";
    std::vector<Row> rows = {
        {std::make_shared<KAV_CBArraySystemDiskDrive>(l, ns, &array, disk.get()), &array, disk.get(),
         {"GroupComponent", "PartComponent"}, ""},
        {std::make_shared<KAV_CBArraySystemStorageExtent>(l, ns, &array, extent.get()), &array, extent.get(),
         {"GroupComponent", "PartComponent"}, ""},
        {std::make_shared<KAV_CBDiskDriveStorageExtent>(l, ns, disk.get(), extent.get()), disk.get(), extent.get(),
         {"Antecedent", "Dependent"}, ""},
        {std::make_shared<KAV_CBStoragePoolStorageExtent>(l, ns, pool.get(), extent.get()), pool.get(), extent.get(),
         {"GroupComponent", "PartComponent"}, ""},
        {std::make_shared<KAV_CBDiskDriveDiskDriveFirmware>(l, ns, disk.get(), firmware.get()), disk.get(),
         firmware.get(), {"Dependent", "Antecedent"}, firmwareExtra},
        {std::make_shared<KAV_CBKesloCarrierAppElementFirmwareIdentity>(l, ns, disk.get(), app.get()), disk.get(),
         app.get(), {"Dependent", "Antecedent"}, firmwareExtra},
        {std::make_shared<KAV_CBKesloCarrierAppInstalledFirmwareIdentity>(l, ns, &array, app.get()), &array, app.get(),
         {"System", "InstalledSoftware"}, ""},
        {std::make_shared<KAV_CBKesloCarrierBootldrElementFirmwareIdentity>(l, ns, disk.get(), boot.get()),
         disk.get(), boot.get(), {"Dependent", "Antecedent"}, firmwareExtra},
        {std::make_shared<KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity>(l, ns, &array, boot.get()), &array,
         boot.get(), {"System", "InstalledSoftware"}, ""},
        // Key order differs from the constructor's order for these three.
        {std::make_shared<KAV_CBDriveCageDiskPhysicalPackage>(l, ns, cage.get(), package.get()), package.get(),
         cage.get(), {"PartComponent", "GroupComponent"}, ""},
        {std::make_shared<KAV_CBDiskPhysicalPackageDiskDrive>(l, ns, package.get(), disk.get()), disk.get(),
         package.get(), {"Dependent", "Antecedent"}, ""},
        {std::make_shared<KAV_CBDiskPhysicalPackageDiskDriveLocation>(l, ns, package.get(), location.get()),
         location.get(), package.get(), {"PhysicalLocation", "Element"}, ""},
        {std::make_shared<KAV_CBDiskDriveMediaAccessStatData>(l, ns, disk.get(), stats.get()), disk.get(),
         stats.get(), {"ManagedElement", "Stats"}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.a->getClassName().str());
        // first and second are the ends in key order.
        EXPECT_EQ(r.second->getPath(), r.a->getAssociatedPath(r.first->getPath()));
        EXPECT_EQ(r.first->getPath(), r.a->getAssociatedPath(r.second->getPath()));
        // A path that belongs to neither end must give an empty path. The location serves as that
        // stranger, except where it is an end itself; then the statistics object takes its place.
        EXPECT_TRUE(r.a->getAssociatedPath(location.get() == r.first || location.get() == r.second
                                               ? stats->getPath()
                                               : location->getPath())
                        .empty());
        CmpiObjectPath p = r.a->getPath();
        ASSERT_EQ(2u, p.getKeyCount());
        EXPECT_EQ(r.keys[0], p.getKeyAt(0).first.str());
        // The value of each key is itself an object path, so it is turned back into one and
        // compared with the end.
        EXPECT_EQ(r.first->getPath(), CmpiObjectPath(p.getKeyAt(0).second));
        EXPECT_EQ(r.keys[1], p.getKeyAt(1).first.str());
        std::vector<std::string> order;
        std::map<std::string, std::string> props = propertiesOf(r.a->getInstance(), &order);
        std::string extra;
        // The first two properties are the references, checked below; whatever follows is joined
        // as "name=value" with commas, so "" in the table means that nothing may follow.
        for (size_t i = 2; i < order.size(); ++i)
            extra += (i > 2 ? "," : "") + order[i] + "=" + props[order[i]];
        EXPECT_EQ(r.extra, extra);
        EXPECT_EQ((std::vector<std::string>{r.keys[0], r.keys[1]}),
                  std::vector<std::string>(order.begin(), order.begin() + 2));
    }
}

TEST_F(CobaltDrives, CorePathsAndMatchersAgreeWithTheClasses)
{
    for (const char* serial : {"QND 01", "", "  "}) {
        SCOPED_TRACE(std::string("'") + serial + "'");
        // One record with a serial number, one without and one of blanks only; the expectations
        // below turn on which of these it is.
        CobaltPhysicalDisk pd = drive(serial, 2, 5);
        for (int id : {1, 2}) {
            CobaltController& c = id == 1 ? one : two;
            // KAVCBUtil builds the path from the record with no object at hand, so its rules for
            // keys and those of the class have to change together.
            EXPECT_EQ(KAVCBUtil::getCBPhysicalDiskPath(c.getLastCBData(), id, pd), make<KAV_CBDiskDrive>(pd, id)->getPath());
        }
        CobaltPhysicalDisk elsewhere = drive(serial, 2, 6);
        CobaltPhysicalDisk otherSerial = drive("QND 02", 2, 5);
        // Tries a record against the five kinds of object made from pd. They have to agree with
        // the drive, whose answer is returned for the checks below.
        auto matches = [&](const CobaltPhysicalDisk& record) {
            bool d = KAVCBUtil::isPhysicalDiskInstance(record, make<KAV_CBDiskDrive>(pd).get());
            EXPECT_EQ(d, KAVCBUtil::isPhysicalDiskInstance(record, make<KAV_CBStorageExtent>(pd).get()));
            EXPECT_EQ(d, KAVCBUtil::isPhysicalDiskInstance(record, make<KAV_CBDiskPhysicalPackage>(pd).get()));
            EXPECT_EQ(d, KAVCBUtil::isPhysicalDiskInstance(record, make<KAV_CBDiskDriveLocation>(pd).get()));
            EXPECT_EQ(d, KAVCBUtil::isPhysicalDiskInstance(record, make<KAV_CBMediaAccessStatData>(pd).get()));
            return d;
        };
        EXPECT_TRUE(matches(pd));
        // With a serial number the drive is still recognised in bay 6. Without one the place is
        // its identity, so another bay means another drive.
        EXPECT_EQ(!KAVCBUtil::stripSpaces(serial).empty(), matches(elsewhere)); // a serial number follows the drive
        // The place is the same here, but a record with a different serial number does not match,
        // nor does it match an object that has none.
        EXPECT_FALSE(matches(otherSerial));
        // Blanks and no serial number are one: found by the place.
        CobaltPhysicalDisk other = drive(*serial ? "" : "   ", 2, 5);
        EXPECT_EQ(KAVCBUtil::stripSpaces(serial).empty(), matches(other));
    }
    // Packages pair with the cages of their enclosure box.
    struct Cage {
        uint32_t box;
        uint32_t getEnclosureBoxNumber() const { return box; }
    };
    auto package = make<KAV_CBDiskPhysicalPackage>(drive("QND 01", 2, 5));
    Cage same{2}, other{3};
    // The package was made with enclosure box 2 and has box 12, so a match with cage 2 shows that
    // the enclosure box number is the one compared.
    EXPECT_TRUE(KAVCBUtil::isDiskInDriveCage(&same, package.get()));
    EXPECT_FALSE(KAVCBUtil::isDiskInDriveCage(&other, package.get()));
}

// "Identify" on the simulated controller: the blink record's first four
// bytes are the tenths of a second it was given.
TEST_F(CobaltDrives, IdentifyBlinksTheDriveForTenTimesItsSeconds)
{
    Sim::Cobalt::instance().reload();
    CobaltController sim(fw.log());
    CobaltControllerAddress a;
    a.set_device_node("/dev/vciss/c0d0");
    a.set_slot(65535);
    a.set_type(1);
    CobaltControllerData input;
    input.setInstanceID(0, a);
    ASSERT_EQ(MRA_STATUS_SUCCESS, sim.updateAll(nullptr, input));
    std::vector<CobaltPhysicalDisk> drives = sim.getAllPhysicalDisks();
    // Must stop the test here, since drives[0] is used below.
    ASSERT_FALSE(drives.empty());
    // updateAll reads the drives, but "Identify" looks for its drive in the last-seen list, so the
    // list is set by hand.
    sim.setLastAllPhysicalDisks(drives);
    sim.setLastCBData(sim.getCBData());
    KAV_CBDiskDrive dd(fw.log(), "root/qnz", 1, drives[0], &sim);
    // This record is not put in the list of sim, so the object made from it stands for a drive
    // that is no longer seen.
    CobaltPhysicalDisk goneRecord = drive("GONE", 7, 7);
    KAV_CBDiskDrive gone(fw.log(), "root/qnz", 1, goneRecord, &sim);
    CmpiBroker broker(KAVUtil::getBroker());
    auto tenths = [] {
        std::vector<uint8_t> rec = Sim::Cobalt::instance().lastBlink(0);
        uint32_t v = 0;
        if (rec.size() >= 4)
            std::memcpy(&v, rec.data(), 4);
        // An empty record is -1 for no blink, which keeps it apart from a blink of 0 tenths, the
        // expected result for 0 seconds.
        return rec.empty() ? -1LL : static_cast<long long>(v);
    };
    struct Row {
        const char* method;
        const char* type; // "" none
        uint32_t seconds;
        bool present;     // the drive is still seen
        bool failBlink;
        int result;
        long long tenths; // -1: no blink
    };
    // 0 means the blink was sent, 17 that the request was refused before anything was sent, and 2
    // that the controller failed it. 429496729 seconds is the longest that fits: 4294967290
    // tenths. One second more would be 4294967300, which wraps to 4 in 32 bits.
    const Row rows[] = {
        {"Identify", "uint32", 30, true, false, 0, 300},
        {"Identify", "uint32", 0, true, false, 0, 0},
        {"Identify", "uint32", 429496729, true, false, 0, 4294967290L},
        {"Identify", "uint32", 429496730, true, false, 17, -1}, // tenths would wrap
        {"Identify", "uint16", 30, true, false, 17, -1},
        {"Identify", "", 0, true, false, 17, -1},
        {"Identify", "uint32", 30, false, false, 17, -1},
        {"Identify", "uint32", 30, true, true, 2, -1},
        {"Reset", "uint32", 30, true, false, 17, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.method) + " " + r.type + " " + std::to_string(r.seconds));
        // Drops the last blink of the row before, and has to come ahead of the fault injected for
        // this row.
        Sim::Cobalt::instance().reload();
        if (r.failBlink)
            Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::IoctlErrno, EIO, -1, -1, 0, -1});
        // Left empty for the row without a type, which covers the missing argument. The
        // static_cast decides which CIM type Duration gets.
        CmpiArgs in = makeCmpiArgs(broker);
        if (std::string(r.type) == "uint32")
            in.addArg("Duration", static_cast<CMPIUint32>(r.seconds));
        else if (std::string(r.type) == "uint16")
            in.addArg("Duration", static_cast<CMPIUint16>(r.seconds));
        KAV_CBDiskDrive& target = r.present ? dd : gone;
        EXPECT_EQ(r.result, target.invokeMethod(CmpiName(r.method), in));
        // Both entry points have to give the same result. In the row with the failing blink the
        // fault has to last for both calls, so it is cleared after the second.
        EXPECT_EQ(r.result, target.invokeExtrinsic(CmpiName(r.method), in));
        Sim::Cobalt::instance().clearFaults();
        EXPECT_EQ(r.tenths, tenths());
    }
    // A drive no longer seen logs its own text, then the warning.
    std::string text = fw.logOf([&](Logger& l) {
        // Made inside the callback, so it writes to the logger whose text logOf returns; dd and
        // gone log to the framework's own.
        KAV_CBDiskDrive logged(l, "root/qnz", 1, goneRecord, &sim);
        CmpiArgs in = makeCmpiArgs(broker);
        in.addArg("Duration", static_cast<CMPIUint32>(5));
        EXPECT_EQ(17, logged.invokeMethod(CmpiName("Identify"), in));
    });
    // The two messages tell the cases apart in the log: a drive not found writes its error and
    // then the warning about Duration, although Duration itself was given correctly.
    size_t error = text.find("invokeMethod,findPhysicalDiskInVector could not find drive based on serial # or location");
    size_t warn = text.find(":invokeMethod Identify, failed to extract Duration arg");
    EXPECT_NE(std::string::npos, error) << text;
    EXPECT_NE(std::string::npos, warn) << text;
    // Has meaning once both texts were found, which the two checks above establish.
    EXPECT_LT(error, warn);
}

} // namespace
