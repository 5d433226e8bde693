// The array module's naming rules, its controller class, its senders and
// the controller's change detection, on a simulated server with the
// framework's broker.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "CBArrayInstance.h"
#include "CobaltProperties.h"
#include "FrameworkFixture.h"
#include "IndicationDB.h"
#include "KAVPhysloc.h"
#include "KAV_CBArrayController.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBUtil.h"
#include "KAV_CobaltCntlrIndication.h"
#include "KAV_CobaltDiskDriveIndication.h"
#include "KAV_CobaltIndication.h"
#include "KAV_CobaltStorageEnclosureIndication.h"
#include "KAV_CobaltStorageEnclosureTempIndication.h"
#include "KAV_CobaltStorageVolumeIndication.h"
#include "ModuleHarness.h"
#include "Mp.h"
#include "KAVUtil.h"
#include "Server.h"
#include "taplink.h"

using namespace CmpiCpp;
using namespace KAV;
using CobaltTest::propertiesOf;
using nlohmann::json;

namespace {

// Starts from the null location and overwrites three fields. The detail is cut to its low four
// bits and the slot narrowed to one byte, so arguments above 15 and 255 would wrap without notice.
// location(5, 3), for instance, gives detail 5, source 1, slot 3.
physloc_t location(unsigned detail, unsigned slot)
{
    // Copying the null value first gives the fields not set below a defined content, so two
    // locations built from equal arguments describe the same place.
    physloc_t loc = BMC_physloc_NULL;
    loc.detail = detail & 0xF;
    loc.source = 1;
    loc.slot = static_cast<uint8_t>(slot);
    return loc;
}

// Reads a key back as plain text, so the tests can compare it with a literal or search it for a
// prefix.
std::string key(const CmpiObjectPath& p, const char* name)
{
    return p.getKey(name).str();
}

// The framework is a member, so it is built before SetUp and outlives TearDown. The location
// library is opened and closed around each test with the same argument, and the fixtures derived
// from this one have to call both base methods to keep that pairing.
class CobaltCore : public ::testing::Test {
protected:
    void SetUp() override { KAVPhysloc::init(255); }
    void TearDown() override { KAVPhysloc::close(255); }
    KAVTest::Framework fw;
};

TEST_F(CobaltCore, StripsEveryWhiteSpaceFromKeyTexts)
{
    // White space inside a text goes as well as that at its ends: "  AB 12\tC " becomes "AB12C". A
    // text of blanks alone ends up equal to an empty one, which is what lets a blank serial number
    // count as none when drive paths are built.
    const std::pair<const char*, const char*> rows[] = {
        {"  AB 12\tC ", "AB12C"}, {"", ""}, {"   ", ""}, {"\r\nX\v\fY", "XY"}, {"plain", "plain"}};
    for (const auto& r : rows)
        EXPECT_EQ(r.second, KAVCBUtil::stripSpaces(r.first)) << r.first;
}

TEST_F(CobaltCore, NamesTheArraySystemByLocationAndSerial)
{
    // One controller described by location and serial number, with the prefixes its tag and
    // location texts must start with. The rest of each expected text is computed in the loop from
    // the location functions, so the rows hold only what the naming rules add.
    struct Row {
        physloc_t loc;
        const char* serial;
        int id;
        const char* tagPrefix;
        const char* hwPrefix; // of the array system's location text
        const char* ctlrPrefix; // of the controller's
    };
    // Detail 5 gives the slot prefix, the null location the external one, and details 0 and 8 the
    // embedded one. The third row is the one where the two location texts part: "Cobalt External "
    // for the array system against "Cobalt " for the controller.
    const Row rows[] = {
        {location(5, 2), "", 1, "PCISLOT-", "Cobalt in ", "Cobalt in "},
        {BMC_physloc_NULL, "", 3, "EXTERNAL-", "Cobalt ", "Cobalt "},
        {location(0, 0), "", 1, "EMBEDDED-", "Cobalt External ", "Cobalt "},
        {location(8, 1), "ABC123", 2, "EMBEDDED-", "Cobalt ", "Cobalt "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tagPrefix + std::to_string(r.id));
        CobaltControllerData cd;
        cd.setPhysloc(r.loc);
        cd.setControllerSerialNumber(r.serial);
        std::string tag = KAVCBUtil::getCBArraySystemTag(cd, r.id);
        // Only the part behind the last colon goes into the expected tag, so the "bogus" given
        // here has no influence as long as a colon follows it. If the text held no colon, rfind
        // would return npos, npos + 1 would wrap to 0 and the whole text would be used.
        std::string unique = KAVPhysloc::physlocToUniqueID("bogus", r.loc, r.id);
        EXPECT_EQ(r.tagPrefix + unique.substr(unique.rfind(':') + 1), tag);
        // The serial number, when there is one, is the system's name, and the tag stands in when
        // it is empty. The fourth row shows that they are separate: its name is "ABC123" while its
        // tag still starts with "EMBEDDED-".
        EXPECT_EQ(std::string(r.serial).empty() ? tag : r.serial, KAVCBUtil::getCBArraySystemName(cd, r.id));
        std::string where = KAVPhysloc::physlocToHWLocation(r.loc);
        EXPECT_EQ(r.hwPrefix + where, KAVCBUtil::getCBControllerHWLocation(cd));
        EXPECT_EQ(r.ctlrPrefix + where, KAV_CBArrayController::locationText(cd));
    }
    // The null location yields no part: the controller id stands for it.
    CobaltControllerData external;
    external.setPhysloc(BMC_physloc_NULL);
    // A literal is compared here because the loop above takes its expectation from the unique ID
    // function and would follow that function if its result for the null location changed.
    EXPECT_EQ("EXTERNAL-3", KAVCBUtil::getCBArraySystemTag(external, 3));
}

TEST_F(CobaltCore, BuildsThePathsTheAlertsName)
{
    CobaltControllerData cd;
    cd.setControllerSerialNumber("QNC1");
    // The expected DeviceID below shows how each number is printed: the third, 0x0B, appears as
    // the hexadecimal "0b", while the fourth, 17, appears as "17" and so is decimal (in
    // hexadecimal it would read 11).
    CobaltControllerPCIInfo pci{0, 0, 0x0B, 17, 1};
    cd.setPCIInfo(pci);
    CmpiObjectPath pciPath = KAVCBUtil::getPCIDevicePath(cd);
    EXPECT_EQ("QNZ:KAV_PCIDevice:0000:0b:17.1", key(pciPath, "DeviceID"));
    EXPECT_EQ("node-a.example", key(pciPath, "SystemName"));

    CmpiObjectPath ctlr = KAVCBUtil::getCBControllerPath(cd, 1);
    // The whole text is compared, so the host, the namespace, the order of the keys and their
    // quoting are all fixed, not just the key values. The Name key is the controller's serial
    // number.
    EXPECT_EQ("//node-a.example/root/qnz:KAV_CBArrayController.CreationClassName=\"KAV_CBArrayController\","
              "Name=\"QNC1\"",
              ctlr.str());

    // A drive's model, serial number and place, with the DeviceID they must give. The id is the
    // controller id, which enters the DeviceID only when there is no usable serial number.
    struct DriveRow {
        const char* model;
        const char* serial;
        int id, box, bay;
        const char* deviceID;
    };
    // With a serial number the DeviceID is model and serial with their spaces removed: "XY 300"
    // and " Z 9 " give "XY300-Z9". A blank or empty one falls back to controller id, box and bay,
    // so id 2, box 1, bay 4 give "2-1:4". In "1--1:0" the first dash is the separator and the
    // second the sign of box -1.
    const DriveRow drives[] = {
        {"XY 300", " Z 9 ", 1, 1, 1, "XY300-Z9"},
        {"XY 300", "   ", 2, 1, 4, "2-1:4"},
        {"XY 300", "", 1, -1, 0, "1--1:0"},
    };
    for (const DriveRow& r : drives) {
        CobaltPhysicalDisk pd;
        pd.setModel(r.model);
        pd.setSerialNumber(r.serial);
        pd.setEnclosureBoxNumber(r.box);
        pd.setBay(r.bay);
        CmpiObjectPath p = KAVCBUtil::getCBPhysicalDiskPath(cd, r.id, pd);
        EXPECT_EQ(r.deviceID, key(p, "DeviceID"));
        // The drive is scoped by the array system, whose name is the controller's serial number
        // here, and not by the host name that the PCI device path uses.
        EXPECT_EQ("QNC1", key(p, "SystemName"));
        EXPECT_EQ("KAV_CBArraySystem", key(p, "SystemCreationClassName"));
    }
    CobaltLogicalDisk ld;
    ld.setSerialNumber("600508b1001c0123");
    EXPECT_EQ("600508b1001c0123", key(KAVCBUtil::getCBLogicalDiskPath(cd, 1, ld), "DeviceID"));
    CobaltEnclosure enc;
    // The enclosure has two box numbers, set to different values so that the result tells which is
    // used. Controller 1 and enclosure box number 5 give "1-5"; the 9 must not appear.
    enc.setEnclosureBoxNumber(5);
    enc.setBoxNumber(9);
    EXPECT_EQ("1-5", key(KAVCBUtil::getCBEnclosurePath(1, enc), "Tag"));
    EXPECT_EQ("1-5", key(KAVCBUtil::getCBEnclosureProcessorPath(1, enc), "Name"));
    // Without a PCI address.
    CobaltControllerData bare;
    bare.setPCIInfo(pci);
    // A find result of 0 means the DeviceID starts with the prefix. What follows the prefix is
    // left open here.
    EXPECT_EQ(0u, key(KAVCBUtil::getPCIDevicePath(bare), "DeviceID").find("QNZ:KAV_PCIDevice:"));
}

TEST_F(CobaltCore, MatchesDrivesBySerialOrByBoxAndBay)
{
    // Two drives cover the two ways of matching: one known by its serial number and one with an
    // empty serial number, which can be found by its place alone.
    CobaltPhysicalDisk pd;
    pd.setSerialNumber("S1");
    pd.setEnclosureBoxNumber(1);
    pd.setBay(3);
    pd.setSerialNumber("S1");
    CobaltPhysicalDisk blank;
    blank.setSerialNumber("");
    blank.setEnclosureBoxNumber(2);
    blank.setBay(4);
    // The search key (serial, box, bay) tried on one of the two drives, and whether it must match.
    struct Row {
        const CobaltPhysicalDisk* drive;
        const char* serial;
        int box, bay;
        bool match;
    };
    // A key with a serial number is compared by serial number alone, which is why box 7, bay 7
    // still finds the drive "S1". An empty key compares box and bay, and only for a drive whose
    // own serial number is empty too.
    const Row rows[] = {
        {&pd, "S1", 7, 7, true},    // moved to another bay: still the drive
        {&pd, "S2", 1, 3, false},   // another serial at the same place
        {&pd, "", 1, 3, false},     // a serial-less key never names a drive with one
        {&blank, "", 2, 4, true},
        {&blank, "", 2, 5, false},
        {&blank, "S1", 2, 4, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.match, KAVCBUtil::matchPhysicalDisk(*r.drive, r.serial, r.box, r.bay))
            << r.serial << " " << r.box << ":" << r.bay;

    // A port counts only among the last-seen paths.
    CobaltPhysicalPath seen, current;
    // The two path lists get different ports so that a lookup in the wrong list would show: "1I"
    // is only in the last-seen list and "2I" only in the current one.
    seen.setPort("1I");
    current.setPort("2I");
    std::vector<CobaltPhysicalPath> last{seen};
    pd.setLastAllPhysicalPaths(last);
    pd.setPaths({current});
    EXPECT_TRUE(KAVCBUtil::matchPhysicalDiskPort(pd, "1I", 1, 3));
    EXPECT_FALSE(KAVCBUtil::matchPhysicalDiskPort(pd, "2I", 1, 3));
    // The right port is not enough: box and bay must agree as well, and the drive sits in bay 3.
    EXPECT_FALSE(KAVCBUtil::matchPhysicalDiskPort(pd, "1I", 1, 4));
    CobaltEnclosure enc;
    // The numbers differ so that the match can be pinned to the enclosure box number, 5. The plain
    // box number, 1, must not be accepted.
    enc.setEnclosureBoxNumber(5);
    enc.setBoxNumber(1);
    EXPECT_TRUE(KAVCBUtil::matchEnclosure(enc, 5));
    EXPECT_FALSE(KAVCBUtil::matchEnclosure(enc, 1));
}

TEST_F(CobaltCore, ControllerShowsItsLastSeenRecord)
{
    // A controller status and the three status texts the instance must show for it.
    struct Row {
        controllerOperationalStatusEnum status;
        const char* operational;
        const char* health;
        const char* text;
    };
    // Healthy, degraded and failed map to the pairs 2/5, 3/10 and 6/20. Removed and unknown share
    // 0/0 and the same text, so the instance does not tell them apart.
    const Row rows[] = {
        {controllerOperationalStatusOK, "2", "5", "Array controller is operating properly"},
        {controllerOperationalStatusDegraded, "3", "10", "Array controller Degraded"},
        {controllerOperationalStatusError, "6", "20", "Array controller Failed"},
        {controllerOperationalRemoved, "0", "0", "Array controller Unknown"},
        {controllerOperationalStatusUnknown, "0", "0", "Array controller Unknown"},
    };
    CobaltController cb(fw.log());
    // One controller object serves all the rows. It points to cb, so each setLastCBData must show
    // up in the next getInstance, and an instance kept from an earlier call would make the later
    // rows fail.
    KAV_CBArrayController ctlr(fw.log(), "root/qnz", 1, &cb);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        CobaltControllerData cd;
        cd.setControllerSerialNumber("QNC1");
        cd.setControllerOperationalStatus(r.status);
        cb.setLastCBData(cd);
        std::map<std::string, std::string> p = propertiesOf(ctlr.getInstance());
        // Looking up a property that is absent yields an empty string from the map, so a missing
        // property fails the comparison just as a wrong value does.
        EXPECT_EQ(r.operational, p["OperationalStatus"]);
        EXPECT_EQ(r.health, p["HealthState"]);
        EXPECT_EQ(r.text, p["StatusDescriptions"]);
    }

    // Split cache, encryption states and HBA mode decide what is shown.
    struct CacheRow {
        bool split, hba;
        std::vector<EncryptionStatusEnum> enc;
        const char* encryption;
    };
    // The states left at zero behind the given ones are not listed: two given states show as
    // "3|3", not as eight entries. With no state at all the list is still not empty but holds a
    // single "0". The last row fills all eight places.
    const CacheRow cache[] = {
        {true, true, {EncryptionStatusEnabledLocalKeyMode, EncryptionStatusEnabledLocalKeyMode}, "3|3"},
        {false, false, {}, "0"},
        {false, true, std::vector<EncryptionStatusEnum>(8, EncryptionStatusNotEnabled), "2|2|2|2|2|2|2|2"},
    };
    for (const CacheRow& r : cache) {
        SCOPED_TRACE(r.encryption);
        CobaltControllerData cd;
        cd.setControllerSerialNumber("QNC1");
        cd.setSplitCacheSupported(r.split);
        cd.setHBAModeSupported(r.hba);
        // HBA mode is enabled in every row, although the second row does not support it. There the
        // instance must leave IsHBAModeEnabled out, so support decides whether the property is
        // present.
        cd.setHBAModeEnabled(true);
        // The two sizes differ so that the source of CacheSizeTotal can be seen: with a split
        // cache it is the total, 4096, and without one the plain size, 1024.
        cd.setCacheSizeTotal(4096);
        cd.setCacheSizeInBytes(1024);
        // The array starts out as all zeros and takes the row's states from the front. A row may
        // give at most eight, as the copy loop has no other bound.
        EncryptionStatusEnum states[8] = {};
        for (size_t i = 0; i < r.enc.size(); ++i)
            states[i] = r.enc[i];
        cd.setEncryptionStatus(states);
        cb.setLastCBData(cd);
        std::vector<std::string> order;
        std::map<std::string, std::string> p = propertiesOf(ctlr.getInstance(), &order);
        // The split write size and the read percentage exclude each other, so exactly one of the
        // two is present in each row. A count of 0 means that the property is absent, which the
        // lookup by name below could not distinguish from an empty value.
        EXPECT_EQ(r.split ? 1u : 0u, p.count("IsSplitCacheSupported"));
        EXPECT_EQ(r.split ? 1u : 0u, p.count("SplitWriteSize"));
        EXPECT_EQ(r.split ? 0u : 1u, p.count("CacheReadPercent"));
        EXPECT_EQ(r.split ? "4096" : "1024", p["CacheSizeTotal"]);
        EXPECT_EQ(r.encryption, p["EncryptionStatus"]);
        EXPECT_EQ(r.hba ? "true" : "false", p["IsHBAModeSupported"]);
        EXPECT_EQ(r.hba ? 1u : 0u, p.count("IsHBAModeEnabled"));
        EXPECT_EQ("0", p["Dedicated"]);
        EXPECT_EQ("2", p["EnabledDefault"]);
        EXPECT_EQ("5", p["EnabledState"]);
        EXPECT_EQ("12", p["RequestedState"]);
        // Guards the order.begin() + 4 below, which would run past the end of a shorter list.
        ASSERT_GE(order.size(), 4u);
        // The order of the properties is part of what is checked: the four naming properties come
        // first and IsSanitizeEraseSupported comes last, whichever optional properties lie between
        // them.
        EXPECT_EQ((std::vector<std::string>{"CreationClassName", "ElementName", "Name", "NameFormat"}),
                  std::vector<std::string>(order.begin(), order.begin() + 4));
        EXPECT_EQ("IsSanitizeEraseSupported", order.back());
    }
    // The path follows the last-seen serial number.
    EXPECT_EQ("QNC1", key(ctlr.getPath(), "Name"));
    // The class's own path and the one the alerts use must be the same text, or an alert would
    // name an element that no client finds under that path. The 1 is the controller id given to
    // ctlr above.
    EXPECT_EQ(KAVCBUtil::getCBControllerPath(cb.getLastCBData(), 1).str(), ctlr.getPath().str());
}

TEST_F(CobaltCore, ArraySystemRollsUpTheLastSeenPicture)
{
    using S = CobaltLogicalDiskStatusEnum;
    // The last-seen state of a controller and its parts, with the status number and the text that
    // the array system must derive from it.
    struct Row {
        controllerOperationalStatusEnum controller;
        std::vector<int> volumes;
        std::vector<EnclosureFanStatusTypeEnum> fans; // one enclosure each
        std::vector<CobaltPhysicalDiskStatusEnum> drives;
        int status;
        const char* text;
    };
    const auto ok = EnclosureFanStatusTypeOK, degraded = EnclosureFanStatusTypeDegraded,
               failed = EnclosureFanStatusTypeFailed;
    // The worst finding decides. A known problem outranks an unknown one: volume status 1 alone
    // gives 0, and with a degraded enclosure it gives 3. A removed controller does not spoil the
    // result, while an unknown one counts as a failure, 6. A rebuilding drive leaves the array at
    // 2.
    const Row rows[] = {
        {controllerOperationalStatusOK, {}, {}, {}, 2, "Array is operating properly"},
        {controllerOperationalRemoved, {2}, {ok}, {CobaltPhysicalDiskStatusOK}, 2, "Array is operating properly"},
        {controllerOperationalStatusUnknown, {}, {}, {}, 6, "Controller Failure"},
        {controllerOperationalStatusOK, {1}, {}, {}, 0, "Array status is Unknown"},
        {controllerOperationalStatusOK, {1}, {degraded}, {}, 3, "Storage Enclosure Non-Failure Problem"},
        {controllerOperationalStatusDegraded, {0}, {}, {}, 3, "Controller Non-Failure Problem"},
        {controllerOperationalStatusOK, {3, 3}, {failed}, {}, 6, "Storage Enclosure Failure"},
        {controllerOperationalStatusOK, {}, {}, {CobaltPhysicalDiskStatusPredictiveFailure}, 3,
         "Physical Drive Non-Failure Problem"},
        {controllerOperationalStatusOK, {}, {}, {CobaltPhysicalDiskStatusRebuild}, 2, "Array is operating properly"},
        {controllerOperationalStatusOK, {4}, {}, {}, 3, "Logical Drive Non-Failure Problem"},
        {controllerOperationalStatusError, {2}, {}, {CobaltPhysicalDiskStatusError}, 6, "Controller Failure"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text + std::string(" ") + std::to_string(r.status));
        // Each row gets its own controller and array system, so no status is carried over from the
        // row before.
        CobaltController cb(fw.log());
        CobaltControllerData cd;
        cd.setControllerSerialNumber("QNC1");
        cd.setControllerOperationalStatus(r.controller);
        cb.setLastCBData(cd);
        std::vector<CobaltLogicalDisk> volumes;
        for (int v : r.volumes) {
            CobaltLogicalDisk ld;
            ld.setStatus(static_cast<S>(v));
            volumes.push_back(ld);
        }
        cb.setLastLogicalDisks(volumes);
        std::vector<CobaltEnclosure> boxes;
        for (EnclosureFanStatusTypeEnum f : r.fans) {
            CobaltEnclosure e;
            e.setFanStatus(f);
            // Power supply and temperature are set to good values, so the fan alone decides what
            // the enclosure contributes.
            e.setPowerSupplyStatus(EnclosurePowerSupplyStatusTypeRedundant);
            e.setTempSensorStatus(EnclosureTempSensorStatusTypeOK);
            boxes.push_back(e);
        }
        cb.setLastAllEnclosures(boxes);
        std::vector<CobaltPhysicalDisk> drives;
        for (CobaltPhysicalDiskStatusEnum st : r.drives) {
            CobaltPhysicalDisk pd;
            pd.setStatus(st);
            drives.push_back(pd);
        }
        cb.setLastAllPhysicalDisks(drives);
        // The array system holds a pointer to cb and reads the controller, volumes, enclosures and
        // drives from it, which is why they are all filled in before manageDynamic is called.
        KAV_CBArraySystem array(fw.log(), "root/qnz", 1, &cb);
        // Until manageDynamic has run, the instance reports 2 and 5, healthy, whatever the row
        // holds. The roll-up happens in manageDynamic and not in getInstance.
        std::map<std::string, std::string> before = propertiesOf(array.getInstance());
        EXPECT_EQ("2", before["OperationalStatus"]);
        EXPECT_EQ("5", before["HealthState"]);
        array.manageDynamic(true, fw.context());
        EXPECT_EQ(r.status, array.getLastStatus());
        std::map<std::string, std::string> p = propertiesOf(array.getInstance());
        EXPECT_EQ(r.text, p["StatusDescriptions"]);
        // The statuses 2, 3 and 6 are shown as they are and anything else as 0. The health state
        // follows the same number: 2 gives 5, 3 gives 10, 6 gives 20, and the rest give 0.
        EXPECT_EQ(std::to_string(r.status == 2 || r.status == 3 || r.status == 6 ? r.status : 0),
                  p["OperationalStatus"]);
        EXPECT_EQ(r.status == 2 ? "5" : r.status == 3 ? "10" : r.status == 6 ? "20" : "0", p["HealthState"]);
        EXPECT_EQ("3|15", p["Dedicated"]);
        EXPECT_EQ("QNC1", p["Name"]);
    }
}

TEST_F(CobaltCore, IdentifyTakesOnlyAUint32DurationThatFitsInTenths)
{
    // The argument's CIM type and value, with the verdict and the converted duration expected for
    // it. The seconds are held in 64 bits and narrowed to the row's type when the argument is
    // added.
    struct Row {
        const char* type; // "" no argument
        uint64_t seconds;
        DurationArg result;
        uint32_t tenths;
    };
    // The limit comes from the result having to fit in 32 bits: 429496729 seconds are 4294967290
    // tenths, just under the maximum of 4294967295, while 429496730 would be 4294967300. The value
    // 30 is accepted as uint32 and refused as uint16, so the type is checked and not just the
    // number.
    const Row rows[] = {
        {"uint32", 30, DurationOK, 300},
        {"uint32", 0, DurationOK, 0},
        {"uint32", 429496729, DurationOK, 4294967290u},
        {"uint32", 429496730, DurationRefused, 0},
        {"uint32", 4294967295u, DurationRefused, 0},
        {"uint16", 30, DurationRefused, 0},
        {"", 0, DurationMissing, 0},
    };
    CmpiBroker broker(KAVUtil::getBroker());
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + std::to_string(r.seconds));
        CmpiArgs in = makeCmpiArgs(broker);
        // The cast selects the CIM type the argument is stored with. A row with an empty type adds
        // nothing, which is the missing case.
        if (std::string(r.type) == "uint32")
            in.addArg("Duration", static_cast<CMPIUint32>(r.seconds));
        else if (std::string(r.type) == "uint16")
            in.addArg("Duration", static_cast<CMPIUint16>(r.seconds));
        // Starts at 0, and the rows that are refused or lack the argument expect 0 afterwards, so
        // the call may not leave a partly computed duration behind.
        uint32_t tenths = 0;
        EXPECT_EQ(r.result, identifyDuration(in, tenths));
        EXPECT_EQ(r.tenths, tenths);
    }
}

// The two controller senders: each (sender, event) row as the alert and
// the trap the simulated management processor relayed.
class CobaltSenders : public CobaltCore {
protected:
    void SetUp() override
    {
        CobaltCore::SetUp();
        // Each delivered instance is stored as JSON, so the tests can look at it after the call
        // that delivered it has returned. The lock pairs with the one in take(), as both change
        // the same vector.
        fw.om().addWatcher("root/qnz", [this](const std::string&, const CMPIInstance* ind) {
            std::lock_guard<std::mutex> lock(m);
            delivered.push_back(Cimom::instanceToJson(ind));
            return true;
        });
        server.reset(new Cimom::Server(fw.om(), fw.root().path() + "/cobalt-test.sock"));
        // Requests go straight to the server's handler as user "root" and do not travel through
        // the socket named above. One subscription is made for each of the six indication classes,
        // each under a name of its own; the change detection tests need all of them, since one
        // look can send several classes.
        auto call = [this](const json& r) { return server->handle(r, "root"); };
        KAVTest::subscribeTo(call, "KAV_CobaltIndication", "a");
        KAVTest::subscribeTo(call, "KAV_CobaltCntlrIndication", "b");
        KAVTest::subscribeTo(call, "KAV_CobaltDiskDriveIndication", "c");
        KAVTest::subscribeTo(call, "KAV_CobaltStorageVolumeIndication", "d");
        KAVTest::subscribeTo(call, "KAV_CobaltStorageEnclosureIndication", "e");
        KAVTest::subscribeTo(call, "KAV_CobaltStorageEnclosureTempIndication", "f");
        // The simulated processor is shared by the whole process and may still hold traps from
        // earlier tests. Remembering the count here lets newTraps() return just those that came
        // later.
        trapsBefore = Sim::Mp::instance().traps().size();
    }
    void TearDown() override
    {
        // The server was given the framework's object manager, so it goes before the base class
        // closes down. Dropping it here also ends it while m and delivered still exist: they are
        // declared after it and would otherwise be destroyed first.
        server.reset();
        CobaltCore::TearDown();
    }
    // Returns the traps relayed since the previous call and moves the mark forward, so a trap is
    // returned once. A test that does not care about some traps calls this and ignores the result,
    // to keep them out of its next check.
    std::vector<Sim::MpTrap> newTraps()
    {
        std::vector<Sim::MpTrap> all = Sim::Mp::instance().traps();
        // Relies on the processor's list only growing during a test. A list shorter than the mark
        // would make this range invalid.
        std::vector<Sim::MpTrap> out(all.begin() + static_cast<long>(trapsBefore), all.end());
        trapsBefore = all.size();
        return out;
    }
    // Hands over the alerts collected so far and leaves the list empty, so a second call without
    // new events returns nothing. It does not wait: the tests count on delivery being finished
    // when the sending call returns.
    std::vector<json> take()
    {
        std::lock_guard<std::mutex> lock(m);
        std::vector<json> out;
        out.swap(delivered);
        return out;
    }
    // Gives a property's value by name. An absent property and one whose value is null both come
    // back as null JSON, so an is_null() check accepts either.
    static json property(const json& inst, const std::string& name)
    {
        for (const json& p : inst["properties"])
            if (p["name"] == name)
                return p["value"];
        return json();
    }
    static std::string oidText(const std::vector<uint32_t>& arcs)
    {
        std::string s;
        // The separator is put before every arc but the first: {1, 3, 6} gives "1.3.6", and an
        // empty list gives an empty text.
        for (size_t i = 0; i < arcs.size(); ++i)
            s += (i ? "." : "") + std::to_string(arcs[i]);
        return s;
    }
    // A binding's integer value (of 4 or 2 data bytes).
    static int32_t number(const Sim::MpTrap::Binding& b)
    {
        // Two bytes are read as an unsigned number, so 0x8003 comes back as 32771 and not as a
        // negative value.
        if (b.data.size() == 2) {
            uint16_t v = 0;
            std::memcpy(&v, b.data.data(), 2);
            return v;
        }
        int32_t v = 0;
        // Data of any other length gives 0. Where 0 is a valid expectation, the length has to be
        // checked separately, as the drive test does for its failure code.
        if (b.data.size() == 4)
            std::memcpy(&v, b.data.data(), 4);
        return v;
    }
    std::unique_ptr<Cimom::Server> server;
    std::mutex m;
    // Guarded by m: the watcher appends and take() swaps the content out.
    std::vector<json> delivered;
    size_t trapsBefore = 0;
    // The path of the controller with serial number QNC1, as getCBControllerPath builds it. The
    // sender tests pass it in as the alerting element, and the change detection tests expect it
    // from the controller itself.
    const std::string ame = "//node-a.example/root/qnz:KAV_CBArrayController.CreationClassName="
                            "\"KAV_CBArrayController\",Name=\"QNC1\"";
};

TEST_F(CobaltSenders, EachEventGivesItsAlertAndTrap)
{
    struct Row {
        bool controllerSender; // KAV_CobaltIndication, else KAV_CobaltCntlrIndication
        int event;
        uint16_t third; // cache error code, or the slot number
        uint32_t trap;  // 0: none
        int flags;
        // the element bindings after the two common ones: OID and value
        // (a number, or a text with "s:")
        std::vector<std::pair<std::string, std::string>> elements;
    };
    // Prefixes of the element OIDs. The rows append the column and the controller id, which is 2
    // in every call below: "20.2" is column 20 of controller 2.
    const std::string ctl = "1.3.6.1.4.1.47011.3.2.2.1.1.", acc = "1.3.6.1.4.1.47011.3.2.2.2.1.";
    // Gives the seven element bindings of an accelerator trap; only the last two, status and error
    // code, differ between events. The cache size is passed to the sender as 1048576 and expected
    // here as 1024, so the trap carries it divided by 1024, while the alert keeps the full number.
    auto accel = [&](const std::string& status, const std::string& code) {
        return std::vector<std::pair<std::string, std::string>>{
            {ctl + "20.2", "s:Slot 3"},      {ctl + "2.2", "s:27"},      {acc + "1.2", "2"},
            {acc + "11.2", "s:CACHE9"},      {acc + "12.2", "1024"},     {acc + "2.2", status},
            {acc + "5.2", code}};
    };
    std::vector<std::pair<std::string, std::string>> battery = accel("", "");
    // The battery trap has the first five of these bindings and neither status nor code, so the
    // two empty texts given above are cut off again.
    battery.resize(5);
    // The cache rows show that the error code is translated and not copied: 7, 14 and 5 become 2,
    // while 21 becomes 1 and 3 becomes 12. The same event appears with 14 and with 21, which shows
    // that the code depends on the number passed in and not on the event. For the other sender the
    // third argument is the slot number and goes into the trap unchanged.
    const Row rows[] = {
        {true, KAV_CobaltIndication::ControllerBatteryOk, 0, 0, 0, {}},
        {true, KAV_CobaltIndication::ControllerBatteryNotFull, 0, 0, 0, {}},
        {true, KAV_CobaltIndication::ControllerBatteryFailed, 0, 3040, 16, battery},
        {true, KAV_CobaltIndication::ControllerCacheOk, 7, 3038, 8, accel("3", "2")},
        {true, KAV_CobaltIndication::ControllerCacheTempDisabled, 14, 3038, 8, accel("4", "2")},
        {true, KAV_CobaltIndication::ControllerCacheTempDisabled, 21, 3038, 8, accel("4", "1")},
        {true, KAV_CobaltIndication::ControllerCachePermDisabled, 3, 3038, 12, accel("5", "12")},
        {true, KAV_CobaltIndication::ControllerCacheNotConfigured, 5, 3038, 16, accel("9", "2")},
        {true, KAV_CobaltIndication::ControllerEncryptionSelfTestOk, 0, 0, 0, {}},
        {true, KAV_CobaltIndication::ControllerEncryptionSelfTestFailed, 0, 0, 0, {}},
        {true, KAV_CobaltIndication::ControllerEncryptionCSPNVRAMOk, 0, 0, 0, {}},
        {true, KAV_CobaltIndication::ControllerEncryptionCSPNVRAMFailed, 0, 0, 0, {}},
        {false, KAV_CobaltCntlrIndication::ControllerOk, 3, 3015, 8, {{ctl + "5.2", "3"}, {ctl + "10.2", "2"}}},
        {false, KAV_CobaltCntlrIndication::ControllerError, 3, 3015, 16, {{ctl + "5.2", "3"}, {ctl + "10.2", "3"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((r.controllerSender ? "KAV_CobaltIndication " : "KAV_CobaltCntlrIndication ") +
                     std::to_string(r.event));
        if (r.controllerSender)
            KAV_CobaltIndication(fw.log(), "root/qnz")
                .sendIndication(r.event, 2, r.third, "2.65", "Slot 3", "QN", "QNC1", "QN AC24i", "cache lost",
                                1048576, "CACHE9", ame, fw.context());
        else
            KAV_CobaltCntlrIndication(fw.log(), "root/qnz")
                .sendIndication(r.event, 2, r.third, "2.65", "Slot 3", "QN", "QNC1", "QN AC24i", "cache lost",
                                1048576, "CACHE9", ame, fw.context());
        std::vector<json> alerts = take();
        // One event gives exactly one alert, with or without a trap. Stopping here also protects
        // the access to the first element below.
        ASSERT_EQ(1u, alerts.size());
        const json& a = alerts[0];
        EXPECT_EQ(ame, property(a, "AlertingManagedElement"));
        EXPECT_EQ("Cobalt Controller:2.65", property(a, "HWFirmwareVersion")[0]);
        EXPECT_EQ("Cobalt Controller:QNC1", property(a, "HWSerialNumber")[0]);
        EXPECT_EQ("Slot 3", property(a, "HWLogicalLocation")[0]);
        EXPECT_EQ("QN", property(a, "HWManufacturer"));
        EXPECT_EQ("QN AC24i", property(a, "DeviceModel"));
        // Names, types and values are parallel lists: entry i of each describes the same variable.
        // The cache size has type 5 but is sent as text, as all the values are.
        EXPECT_EQ(json::array({"FailureDescription", "CacheSizeTotal", "CacheSerialNumber"}),
                  property(a, "VariableNames"));
        EXPECT_EQ(json::array({1, 5, 1}), property(a, "VariableTypes"));
        EXPECT_EQ(json::array({"cache lost", "1048576", "CACHE9"}), property(a, "VariableValues"));
        json oids = property(a, "IndicationOIDs");
        // The length is fixed for each class and not for each event: one place for the trap's own
        // OID, two for the common bindings and the rest for elements. That makes 1 + 2 + 7 = 10
        // for one sender and 1 + 2 + 2 = 5 for the other.
        ASSERT_EQ(r.controllerSender ? 10u : 5u, oids.size());
        std::vector<Sim::MpTrap> traps = newTraps();
        // An event without a trap still fills the first place with "-1" and leaves the others
        // null, and the properties that describe a trap are null as well.
        if (r.trap == 0) {
            EXPECT_EQ("-1", oids[0]);
            for (size_t i = 1; i < oids.size(); ++i)
                EXPECT_TRUE(oids[i].is_null()) << i;
            EXPECT_TRUE(property(a, "TrapID").is_null());
            EXPECT_TRUE(property(a, "sysName").is_null());
            EXPECT_TRUE(traps.empty());
            continue;
        }
        EXPECT_EQ(static_cast<int>(r.trap), property(a, "TrapID"));
        EXPECT_EQ(r.flags, property(a, "vlrHoTrapFlags"));
        EXPECT_EQ("node-a.example", property(a, "sysName"));
        EXPECT_EQ("1.3.6.1.4.1.47011.0." + std::to_string(r.trap), oids[0]);
        // The two common bindings leave empty texts in the alert's list, although the trap itself
        // carries their OIDs, as checked further down.
        EXPECT_EQ("", oids[1]);
        EXPECT_EQ("", oids[2]);
        ASSERT_EQ(1u, traps.size());
        const Sim::MpTrap& t = traps[0];
        // In SNMP version 1 the generic number 6 means an enterprise-specific trap, which makes
        // the specific number the one that identifies the event.
        EXPECT_EQ(6u, t.generic);
        EXPECT_EQ(r.trap, t.specific);
        EXPECT_EQ("1.3.6.1.4.1.47011", oidText(t.enterprise));
        ASSERT_EQ(2 + r.elements.size(), t.bindings.size());
        EXPECT_EQ("1.3.6.1.4.1.47011.11.2.11.1", oidText(t.bindings[0].oid));
        int32_t flags = 0;
        // The length is asserted before the copy, as memcpy would read past the end of shorter
        // data.
        ASSERT_EQ(4u, t.bindings[0].data.size());
        std::memcpy(&flags, t.bindings[0].data.data(), 4);
        EXPECT_EQ(r.flags, flags);
        EXPECT_EQ("1.3.6.1.2.1.1.5", oidText(t.bindings[1].oid));
        EXPECT_EQ("node-a.example", std::string(t.bindings[1].data.begin(), t.bindings[1].data.end()));
        for (size_t i = 0; i < r.elements.size(); ++i) {
            SCOPED_TRACE(r.elements[i].first);
            // The trap's bindings and the alert's OID list are shifted by one, because the list
            // starts with the trap's own OID. Element i is therefore binding 2 + i and list entry
            // 3 + i.
            const Sim::MpTrap::Binding& b = t.bindings[2 + i];
            EXPECT_EQ(r.elements[i].first, oidText(b.oid));
            EXPECT_EQ(r.elements[i].first, oids[3 + i]);
            const std::string& want = r.elements[i].second;
            // The "s:" mark says which kind of binding is expected. Texts must arrive as type 4
            // with exactly these bytes, so without a closing zero byte, and numbers as type 2 with
            // four bytes.
            if (want.compare(0, 2, "s:") == 0) {
                EXPECT_EQ(4u, b.type);
                EXPECT_EQ(want.substr(2), std::string(b.data.begin(), b.data.end()));
            } else {
                EXPECT_EQ(2u, b.type);
                ASSERT_EQ(4u, b.data.size());
                int32_t v = 0;
                std::memcpy(&v, b.data.data(), 4);
                EXPECT_EQ(std::stoi(want), v);
            }
        }
        // Places that the event does not use are filled with "-1". The battery trap has five
        // elements, so entries 8 and 9 remain; for the controller status sender 3 + 2 already
        // equals the length and nothing is left over.
        for (size_t i = 3 + r.elements.size(); i < oids.size(); ++i)
            EXPECT_EQ("-1", oids[i]) << i;
    }
}

TEST_F(CobaltSenders, HeartbeatUnknownEventsAndEmptyTexts)
{
    // An event the catalogue does not hold: nothing at all.
    KAV_CobaltIndication(fw.log(), "root/qnz")
        .sendIndication(17, 1, 0, "", "", "", "", "", "", 0, "", ame, fw.context());
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(newTraps().empty());

    // The heartbeat names no element and numbers its summary.
    KAV_CobaltIndication(fw.log(), "root/qnz")
        .sendIndication(KAV_CobaltIndication::CobaltHeartBeat, 0, 0, "", "", "", "", "", "", 0, "", ame,
                        fw.context());
    std::vector<json> alerts = take();
    ASSERT_EQ(1u, alerts.size());
    // The path is passed in as for the other events, but the heartbeat must drop it.
    EXPECT_EQ("", property(alerts[0], "AlertingManagedElement"));
    std::string summary = property(alerts[0], "Summary");
    EXPECT_NE(std::string::npos, summary.find("Id:")) << summary;
    // Checks merely that the text does not end in the letter d, so a number in that place passes
    // whatever its value is.
    EXPECT_NE('d', summary.back());
    EXPECT_TRUE(property(alerts[0], "VariableNames").is_null());

    // Empty texts leave the alert's texts out but travel as empty strings.
    KAV_CobaltIndication(fw.log(), "root/qnz")
        .sendIndication(KAV_CobaltIndication::ControllerBatteryFailed, 1, 0, "", "", "", "", "", "", 0, "", ame,
                        fw.context());
    alerts = take();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_TRUE(property(alerts[0], "HWFirmwareVersion").is_null());
    EXPECT_TRUE(property(alerts[0], "HWLogicalLocation").is_null());
    EXPECT_TRUE(property(alerts[0], "VariableValues").is_null());
    std::vector<Sim::MpTrap> traps = newTraps();
    ASSERT_EQ(1u, traps.size());
    // The number of bindings does not depend on the input: two common and five elements, as in the
    // full battery trap. Binding 2 is the location text, present but of length zero.
    ASSERT_EQ(7u, traps[0].bindings.size());
    EXPECT_TRUE(traps[0].bindings[2].data.empty());

    // A relay the management processor refuses still lets the alert out;
    // a text longer than a binding holds is cut to it.
    Sim::Mp::instance().inject(Sim::MpFault{Sim::MpFault::ErrorCode, 5, 0, 0});
    std::string longText(80, 'L');
    KAV_CobaltCntlrIndication(fw.log(), "root/qnz")
        .sendIndication(KAV_CobaltCntlrIndication::ControllerError, 1, 1, "", longText, "", "", "", "", 0, "", ame,
                        fw.context());
    EXPECT_EQ(1u, take().size());
    KAV_CobaltIndication(fw.log(), "root/qnz")
        .sendIndication(KAV_CobaltIndication::ControllerBatteryFailed, 1, 0, "", longText, "", "", "", "", 0, "",
                        ame, fw.context());
    EXPECT_EQ(1u, take().size());
    traps = newTraps();
    ASSERT_FALSE(traps.empty());
    // The last trap is looked at because the list may or may not also hold the one that was
    // refused. Of the 80 characters given as location, 48 remain.
    EXPECT_EQ(48u, traps.back().bindings[2].data.size());
}

// The device senders: each row's alert and trap, and the bindings that
// tell the events apart.
TEST_F(CobaltSenders, DriveEventsCarryTheirStatusAndFailureCode)
{
    // An event with the drive's old and new status and its interface, followed by what the trap
    // must say. The statuses are unsigned 16-bit values because many of them have the top bit set.
    struct Row {
        int event;
        uint16_t oldStatus, newStatus, interface;
        uint32_t trap; // 0: delivered without a trap; 1: nothing at all
        int flags, type, code, status;
    };
    // The interface decides the type in the trap: 1, 2 and 3 become 1, 3 and 4. The failure code
    // is passed as 5 each time but arrives only with the new statuses 3, 0x8000 and 0x8006;
    // elsewhere it is 0. The old status matters too: event 5 with new status 0x8003 is sent when
    // coming from 2 and dropped when coming from 1.
    const Row rows[] = {
        {2, 1, 3, 2, 3046, 16, 3, 5, 3},
        {1, 3, 1, 3, 3046, 8, 4, 0, 2},
        {1, 0x8003, 1, 3, 1, 0, 0, 0, 0}, // a path back is no drive event
        {3, 1, 0x8005, 3, 0, 0, 0, 0, 0},
        {4, 1, 2, 1, 3046, 12, 1, 0, 4},
        {5, 1, 0x8000, 3, 3046, 12, 4, 5, 7},
        {5, 2, 0x8003, 3, 3046, 8, 4, 0, 2},
        {5, 1, 0x8003, 3, 1, 0, 0, 0, 0},
        {5, 1, 0x8006, 3, 3046, 12, 4, 5, 1},
        {6, 1, 5, 3, 3049, 12, 4, 0, 8},
        {7, 1, 0x8007, 3, 3046, 16, 4, 0, 9},
        {8, 2, 1, 3, 3049, 16, 4, 0, 4},
        {11, 1, 2, 3, 3049, 16, 4, 0, 4},
        {12, 1, 0, 3, 1, 0, 0, 0, 0}, // no catalogue record
        {13, 1, 0x8001, 3, 3046, 12, 4, 0, 5},
        {14, 0x8001, 0x8002, 3, 3046, 12, 4, 0, 6},
    };
    // The rows' OIDs continue with column, controller id and drive index, so "1.2.65539" is column
    // 1 of drive 65539 on controller 2.
    const std::string drv = "1.3.6.1.4.1.47011.3.2.5.1.1.";
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.event) + " " + std::to_string(r.newStatus));
        KAV_CobaltDiskDriveIndication(fw.log(), "root/qnz")
            .sendIndication(r.event, r.oldStatus, r.newStatus, "QD03", "Physical Volume Port: 1I Box: 1 Bay: 3", "3",
                            "QN AC24i in Slot 3", "QND1", "QN QD-S960G", 2, 65539, r.interface, 5, 1,
                            "Too many errors", "DiskDriveStatusChange", ame, fw.context());
        std::vector<json> alerts = take();
        std::vector<Sim::MpTrap> traps = newTraps();
        // Nothing at all is stricter than no trap: here the alert must be absent as well, whereas
        // a row with 0 goes on to the alert checks.
        if (r.trap == 1) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_TRUE(traps.empty());
            continue;
        }
        ASSERT_EQ(1u, alerts.size());
        const json& a = alerts[0];
        EXPECT_EQ("Cobalt Physical Drive:QD03", property(a, "HWFirmwareVersion")[0]);
        EXPECT_EQ("Cobalt Physical Disk:QND1", property(a, "HWSerialNumber")[0]);
        EXPECT_EQ("3", property(a, "HWPhysicalLocation"));
        EXPECT_EQ(json::array({"DiskDriveStatusChange", std::to_string(r.interface), "Too many errors"}),
                  property(a, "VariableValues"));
        json oids = property(a, "IndicationOIDs");
        // One place for the trap's OID and fourteen for bindings, sized for the longer of the two
        // traps.
        ASSERT_EQ(15u, oids.size());
        if (r.trap == 0) {
            EXPECT_EQ("-1", oids[0]);
            EXPECT_TRUE(traps.empty());
            continue;
        }
        ASSERT_EQ(1u, traps.size());
        const Sim::MpTrap& t = traps[0];
        EXPECT_EQ(r.trap, t.specific);
        // The wear trap has the same first thirteen bindings and one more with the wear state,
        // which is the new status passed in. The other trap leaves the last place of the alert's
        // list at "-1".
        bool wear = r.trap == 3049;
        ASSERT_EQ(wear ? 14u : 13u, t.bindings.size());
        EXPECT_EQ(r.flags, number(t.bindings[0]));
        EXPECT_EQ("1.3.6.1.4.1.47011.3.2.2.1.1.20.2", oidText(t.bindings[2].oid));
        EXPECT_EQ(drv + "1.2.65539", oidText(t.bindings[3].oid));
        EXPECT_EQ(r.type, number(t.bindings[6]));
        EXPECT_EQ(drv + "55.2.65539", oidText(t.bindings[10].oid));
        // The failure code is sent in two bytes, unlike the four-byte numbers. number() reads both
        // lengths, so the length needs this check of its own.
        EXPECT_EQ(2u, t.bindings[10].data.size());
        EXPECT_EQ(r.code, number(t.bindings[10]));
        EXPECT_EQ(r.status, number(t.bindings[11]));
        EXPECT_EQ(1, number(t.bindings[12]));
        if (wear) {
            EXPECT_EQ(r.newStatus, number(t.bindings[13]));
        }
        EXPECT_EQ(wear ? drv + "73.2.65539" : "-1", oids[14]);
        // The alert repeats the translated status of the trap's twelfth binding, so a receiver of
        // either one sees the same number.
        EXPECT_EQ(r.status, property(a, "vlrDaPhyDrvStatus"));
    }
    // A serial number made up by the adapter is no drive's.
    KAV_CobaltDiskDriveIndication(fw.log(), "root/qnz")
        .sendIndication(2, 1, 3, "", "", "", "", "NoSerialNum01", "", 1, 1, 3, 0, 1, "", "", ame, fw.context());
    std::vector<json> alerts = take();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_TRUE(property(alerts[0], "HWSerialNumber").is_null());
    std::vector<Sim::MpTrap> traps = newTraps();
    ASSERT_EQ(1u, traps.size());
    // The made-up serial number is held back from the alert's text but still travels in the trap.
    EXPECT_EQ("NoSerialNum01", std::string(traps[0].bindings[9].data.begin(), traps[0].bindings[9].data.end()));
}

TEST_F(CobaltSenders, VolumeAndEnclosureEventsCarryTheirStatus)
{
    // A volume event with its extended status, and the severity flags and drive status the trap
    // must carry.
    struct VolumeRow {
        int event, extended;
        int flags, status;
    };
    // The status in the trap follows the extended status and not the event: event 3 gives 9, 1, 16
    // or 5, depending on whether 0x8000, 0x8001, 0x800B or 0x8004 is passed.
    const VolumeRow volumes[] = {
        {1, 2, 8, 2},       {2, 4, 16, 3},     {2, 3, 16, 1},     {3, 0x8000, 12, 9},  {3, 0x8001, 12, 1},
        {3, 0x800B, 12, 16}, {3, 0x8004, 12, 5}, {4, 0x800D, 12, 15}, {8, 0x800E, 16, 20}, {13, 0x8012, 12, 1},
    };
    const std::string vol = "1.3.6.1.4.1.47011.3.2.3.1.1.";
    for (const VolumeRow& r : volumes) {
        SCOPED_TRACE("volume " + std::to_string(r.event) + " " + std::to_string(r.extended));
        // The previous and the current status are passed as separate lists and must reach the
        // alert unchanged, each in its own property.
        KAV_CobaltStorageVolumeIndication(fw.log(), "root/qnz")
            .sendIndication(r.event, "Logical Volume 1 (RAID 1)", 2, 0, r.extended, {2}, {3, r.extended},
                            "StorageVolumeStateChange", ame, fw.context());
        std::vector<json> alerts = take();
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ(json::array({3, r.extended}), property(alerts[0], "DeviceOperationalStatus"));
        EXPECT_EQ(json::array({2}), property(alerts[0], "DeviceOperationalStatusPrevious"));
        // Six bindings and the trap's own OID.
        EXPECT_EQ(7u, property(alerts[0], "IndicationOIDs").size());
        std::vector<Sim::MpTrap> traps = newTraps();
        ASSERT_EQ(1u, traps.size());
        EXPECT_EQ(3034u, traps[0].specific);
        ASSERT_EQ(6u, traps[0].bindings.size());
        EXPECT_EQ(r.flags, number(traps[0].bindings[0]));
        // The first logical drive is number 1 in the trap.
        EXPECT_EQ(vol + "2.2.1", oidText(traps[0].bindings[4].oid));
        EXPECT_EQ(1, number(traps[0].bindings[4]));
        EXPECT_EQ(r.status, number(traps[0].bindings[5]));
    }
    // Without status vectors neither property is there.
    KAV_CobaltStorageVolumeIndication(fw.log(), "root/qnz")
        .sendIndication(1, "", 1, 0, 2, {}, {}, "", ame, fw.context());
    std::vector<json> alerts = take();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_TRUE(property(alerts[0], "DeviceOperationalStatus").is_null());
    EXPECT_TRUE(property(alerts[0], "DeviceOperationalStatusPrevious").is_null());
    // Leaving out the status lists affects the alert alone. The trap is still sent, as its status
    // comes from the extended status.
    EXPECT_EQ(1u, newTraps().size());

    struct BoxRow {
        bool temperature;
        int event;
        uint32_t trap; // 0: nothing at all
        int flags, status;
        unsigned column; // the status binding's column, or 9 for the temperature
    };
    // The two classes share one numbering of events but each handles its own: 1 to 6 for the
    // enclosure sender and 7 to 9 for the temperature sender. The rows (false, 7) and (true, 4)
    // give each class an event of the other, which must produce neither alert nor trap. Events 1
    // to 3 report in column 11 and events 4 to 6 in column 7.
    const BoxRow boxes[] = {
        {false, 1, 8031, 12, 3, 11}, {false, 2, 8031, 8, 2, 11}, {false, 3, 8031, 12, 3, 11},
        {false, 4, 8029, 8, 2, 7},   {false, 5, 8029, 12, 5, 7}, {false, 6, 8029, 16, 3, 7},
        {false, 7, 0, 0, 0, 0},      {true, 7, 8011, 8, 2, 9},   {true, 8, 8010, 12, 3, 9},
        {true, 9, 8009, 16, 4, 9},   {true, 4, 0, 0, 0, 0},
    };
    for (const BoxRow& r : boxes) {
        SCOPED_TRACE((r.temperature ? "temperature " : "enclosure ") + std::to_string(r.event));
        if (r.temperature)
            KAV_CobaltStorageEnclosureTempIndication(fw.log(), "root/qnz")
                .sendIndication(r.event, "Port: 1E Box: 1", "QNE1", "QN-ENC8", 2, 0, ame, fw.context());
        else
            KAV_CobaltStorageEnclosureIndication(fw.log(), "root/qnz")
                .sendIndication(r.event, "Port: 1E Box: 1", "QN AC24i in Slot 3", "QNE1", "QN-ENC8", "QN", 2, 0,
                                ame, fw.context());
        std::vector<json> alerts = take();
        std::vector<Sim::MpTrap> traps = newTraps();
        if (r.trap == 0) {
            EXPECT_TRUE(alerts.empty());
            EXPECT_TRUE(traps.empty());
            continue;
        }
        ASSERT_EQ(1u, alerts.size());
        EXPECT_EQ("Cobalt Enclosure:QNE1", property(alerts[0], "HWSerialNumber")[0]);
        EXPECT_EQ(r.temperature ? 4u : 11u, property(alerts[0], "IndicationOIDs").size());
        ASSERT_EQ(1u, traps.size());
        EXPECT_EQ(r.trap, traps[0].specific);
        EXPECT_EQ(r.flags, number(traps[0].bindings[0]));
        // The status follows directly after the two common bindings in the temperature trap. In
        // the enclosure trap six other bindings come in between.
        const Sim::MpTrap::Binding& st = traps[0].bindings[r.temperature ? 2 : 8];
        // Box 0 is number 1 in the trap.
        EXPECT_EQ("1.3.6.1.4.1.47011.8.2.1.1." + std::to_string(r.column) + ".2.1", oidText(st.oid));
        EXPECT_EQ(r.status, number(st));
        if (!r.temperature) {
            ASSERT_EQ(10u, traps[0].bindings.size());
            EXPECT_EQ(1, number(traps[0].bindings[4]));
            EXPECT_EQ("QN", std::string(traps[0].bindings[5].data.begin(), traps[0].bindings[5].data.end()));
        }
    }
}

// The controller's change detection on a controller object of the test's
// own: the last-seen picture each case sets, and with it (through a
// refresh the object cannot complete, which keeps the record it was given)
// the current controller record.
class CobaltChangeDetection : public CobaltSenders {
protected:
    // A delivered alert with the class and catalogue event number worked out for it. The number is
    // 0 if no catalogue record fits.
    struct Alert {
        std::string cls;
        int event;
        json inst;
    };
    // What the run delivered, each alert with its class and event number.
    std::vector<Alert> alerts()
    {
        std::vector<Alert> out;
        for (const json& a : take()) {
            std::string path = a["path"];
            // Takes what follows the first colon of the instance's path as the class name. The
            // name then selects the catalogue to search, since the event numbers count separately
            // in each class.
            std::string cls = path.substr(path.find(':') + 1);
            int event = 0;
            IndicationDB db(fw.log(), cls);
            // The alert carries an EventID but not the number the sender was called with, so the
            // number is found by going through the records. The first record with the same EventID
            // wins. Numbers without a record are skipped, and an event above 20 would come out as
            // 0.
            for (int e = 1; e <= 20 && event == 0; ++e) {
                IndDBRec rec;
                if (db.getRecord(e, rec) == 0 && rec.getWBEMEventID() == property(a, "EventID"))
                    event = e;
            }
            out.push_back({cls, event, a});
        }
        return out;
    }
    // One manageDynamic call with alerts wanted (or not).
    void look(KAV_CBArrayController& ctlr, bool wanted = true)
    {
        // The change lists are needed for the call but not looked at; the tests judge a look by
        // the alerts and traps it sends.
        CBChangeLists lists;
        ctlr.manageDynamic(wanted, fw.context(), lists);
    }
    // The counters in step: no refresh to compare.
    static void consumed(CobaltController& cb)
    {
        // Both counters have to be brought level, as the controller data and the disk lists are
        // counted separately. CacheAlertOnlyWhenTheCacheStatusChanged later sets the first one
        // back by one, to make a refresh count as not yet compared.
        cb.setConsumedControllerDataCount(cb.getControllerDataCount());
        cb.setConsumedDiskVectorCount(cb.getDiskVectorCount());
    }
    // The controller object on cb after its first look, with no refresh
    // to compare.
    std::unique_ptr<KAV_CBArrayController> firstLook(CobaltController& cb)
    {
        // Must come before the look, so that the look finds nothing to compare and reports the
        // state at load only. The returned object keeps a pointer to cb, so the caller's cb has to
        // outlive it; the tests declare cb first for that reason.
        consumed(cb);
        std::unique_ptr<KAV_CBArrayController> ctlr(new KAV_CBArrayController(fw.log(), "root/qnz", 1, &cb));
        look(*ctlr);
        return ctlr;
    }
    // A controller in good order apart from the operational status given. The tests change single
    // fields on top of it, so an alert can be traced to the field that was changed. Model and
    // location together give the text "QN AC24i in Slot 3".
    static CobaltControllerData record(controllerOperationalStatusEnum op)
    {
        CobaltControllerData cd;
        cd.setControllerSerialNumber("QNC1");
        cd.setModel("QN AC24i");
        cd.setPhysloc(location(5, 3));
        cd.setControllerOperationalStatus(op);
        cd.setControllerStatus(controllerStatusOK);
        cd.setCacheStatus(cacheStatusOK);
        cd.setBatteryStatus(batteryStatusOK);
        return cd;
    }
    // Reduces the alerts to pairs of class and event, keeping their order, so one comparison
    // checks number, order and kind.
    static std::vector<std::pair<std::string, int>> events(const std::vector<Alert>& as)
    {
        std::vector<std::pair<std::string, int>> out;
        for (const Alert& a : as)
            out.push_back({a.cls, a.event});
        return out;
    }
};

// The first look reports every controller state found bad at load, in the
// order of the checks, gated by the operational status; then never again.
TEST_F(CobaltChangeDetection, FirstLookReportsTheControllersBadStatesOnce)
{
    const std::string status = "KAV_CobaltCntlrIndication", other = "KAV_CobaltIndication";
    // The controller's five states behind the operational status, and the alerts expected in the
    // order they are sent.
    struct Row {
        const char* what;
        controllerOperationalStatusEnum op;
        controllerStatusEnum controller;
        cacheStatusEnum cache;
        batteryStatusEnum battery;
        int selfTest, nvram;
        std::vector<std::pair<std::string, int>> want;
    };
    // The first row gives an alert for each of the five checks: controller status, cache, battery,
    // self test and NVRAM. For the last two only the value 3 is reported, as the rows with 0, 1
    // and 2 show. A battery that is not present gives no alert, while a cache that is not
    // configured does.
    const Row rows[] = {
        {"everything bad", controllerOperationalStatusError, controllerStatusError, cacheStatusPermanentlyDisabled,
         batteryStatusFailed, 3, 3, {{status, 2}, {other, 11}, {other, 8}, {other, 14}, {other, 16}}},
        {"degraded", controllerOperationalStatusDegraded, controllerStatusOK, cacheStatusTemporarilyDisabled,
         batteryStatusNotFullyCharged, 2, 1, {{other, 10}, {other, 7}}},
        {"unknown", controllerOperationalStatusUnknown, controllerStatusOther, cacheStatusNotConfigured,
         batteryStatusNotPresent, 0, 2, {{other, 12}}},
        // The gate is the operational status.
        {"OK", controllerOperationalStatusOK, controllerStatusError, cacheStatusPermanentlyDisabled,
         batteryStatusFailed, 3, 3, {}},
        {"removed", controllerOperationalRemoved, controllerStatusError, cacheStatusPermanentlyDisabled,
         batteryStatusFailed, 3, 3, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CobaltController cb(fw.log());
        CobaltControllerData cd = record(r.op);
        cd.setControllerStatus(r.controller);
        cd.setCacheStatus(r.cache);
        cd.setBatteryStatus(r.battery);
        cd.setEncryptionSelfTestStatus(static_cast<EncryptSelfTestStatusEnum>(r.selfTest));
        cd.setEncryptionCSPNvramStatus(static_cast<EncryptCSPNvramStatusEnum>(r.nvram));
        cb.setLastCBData(cd);
        std::unique_ptr<KAV_CBArrayController> ctlr = firstLook(cb);
        std::vector<Alert> got = alerts();
        EXPECT_EQ(r.want, events(got));
        for (const Alert& a : got) {
            EXPECT_EQ(ame, property(a.inst, "AlertingManagedElement"));
            // Shows that the model and slot from the record reach the alert, and not just the
            // path.
            EXPECT_EQ("QN AC24i in Slot 3", property(a.inst, "HWLogicalLocation")[0]);
        }
        newTraps();
        // Nothing has changed since the first look, so the same bad states must not be reported
        // again.
        look(*ctlr);
        EXPECT_TRUE(take().empty());
    }
    // A first look while alerts are not wanted reports nothing, and the
    // next look, wanted, does not look again.
    CobaltController cb(fw.log());
    CobaltControllerData bad = record(controllerOperationalStatusError);
    bad.setControllerStatus(controllerStatusError);
    cb.setLastCBData(bad);
    // The steps of firstLook() are written out here because that helper asks for alerts, and this
    // case needs a first look without them.
    consumed(cb);
    KAV_CBArrayController ctlr(fw.log(), "root/qnz", 1, &cb);
    look(ctlr, false);
    look(ctlr);
    EXPECT_TRUE(take().empty());
}

// Every row of the logical-drive table as the first look reports a logical
// drive found bad: its event, new operational status and the drive it
// names; an OK drive and the rows without event report nothing.
TEST_F(CobaltChangeDetection, FirstLookReportsEachLogicalDriveByItsStatus)
{
    struct Row {
        int status;
        int event; // 0: none
        std::vector<int> operational;
        int trapStatus; // the trap's logical drive status
    };
    // Most statuses are reported as degraded, 3, followed by the status itself. The exceptions are
    // 0x8013 and 0x8014, which count as good and give 2 alone, and 3, 4, 0x800E and 0x8010, which
    // count as failed with 6. The plain status 3 adds no second entry.
    const Row rows[] = {
        {2, 0, {}, 0}, // OK: not reported
        {0x8013, 1, {2}, 2},
        {0x8014, 1, {2}, 2},
        {3, 2, {6}, 1},
        {4, 2, {6, 4}, 3},
        {0x8000, 3, {3, 0x8000}, 9},
        {0x8002, 3, {3, 0x8002}, 10},
        {0x8003, 3, {3, 0x8003}, 11},
        {0x8004, 3, {3, 0x8004}, 5},
        {0x8005, 3, {3, 0x8005}, 4},
        {0x8008, 3, {3, 0x8008}, 6},
        {0x8009, 3, {3, 0x8009}, 7},
        {0x800A, 3, {3, 0x800A}, 8},
        {0x800B, 3, {3, 0x800B}, 16},
        {0x800C, 3, {3, 0x800C}, 1},
        {0x8015, 3, {3, 0x8015}, 1},
        {0x8016, 3, {3, 0x8016}, 1},
        {0x800D, 4, {3, 0x800D}, 15},
        {0x8001, 5, {3, 0x8001}, 12},
        {0x8007, 6, {3, 0x8007}, 14},
        {0x8006, 7, {3, 0x8006}, 13},
        {0x800E, 8, {6, 0x800E}, 20},
        {0x8011, 9, {3, 0x8011}, 1},
        {0x8010, 10, {6, 0x8010}, 24},
        {0x8017, 11, {3, 0x8017}, 18},
        {0x8018, 12, {3, 0x8018}, 19},
        {0x8012, 13, {3, 0x8012}, 1},
        {0, 0, {}, 0},
        {1, 0, {}, 0},
        {0x800F, 0, {}, 0},
    };
    CobaltController cb(fw.log());
    cb.setLastCBData(record(controllerOperationalStatusOK));
    std::vector<CobaltLogicalDisk> volumes;
    // The row index makes each drive distinct: it goes into the serial number, and so into the
    // path, and into the volume number, which the location text shows increased by one.
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        CobaltLogicalDisk ld;
        ld.setSerialNumber("LD" + std::to_string(i));
        ld.setLogicalVolumeNumber(static_cast<int>(i));
        ld.setTolerance(CobaltLogicalToleranceRAID1);
        ld.setStatus(static_cast<CobaltLogicalDiskStatusEnum>(rows[i].status));
        volumes.push_back(ld);
    }
    cb.setLastLogicalDisks(volumes);
    std::unique_ptr<KAV_CBArrayController> ctlr = firstLook(cb);
    std::vector<Alert> got = alerts();
    std::vector<Sim::MpTrap> traps = newTraps();
    // Counts the alerts used up so far. It moves on only for rows with an event, so a row that
    // wrongly sent an alert shifts all the later ones and shows up as a mismatch.
    size_t a = 0;
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(std::to_string(r.status));
        if (r.event == 0)
            continue;
        ASSERT_LT(a, got.size());
        // Alerts and traps are read with the same index, as each of these events sends one of both
        // and in the same order.
        ASSERT_LT(a, traps.size());
        const Alert& al = got[a];
        EXPECT_EQ("KAV_CobaltStorageVolumeIndication", al.cls);
        EXPECT_EQ(r.event, al.event);
        EXPECT_EQ(json(r.operational), property(al.inst, "DeviceOperationalStatus"));
        // At the first look there is no earlier status to name, so the property stays out.
        EXPECT_TRUE(property(al.inst, "DeviceOperationalStatusPrevious").is_null());
        EXPECT_EQ(json::array({"LogicalVolumeStateChange"}), property(al.inst, "VariableValues"));
        EXPECT_EQ("Logical Volume " + std::to_string(i + 1) + " (RAID 1)", property(al.inst, "HWLogicalLocation")[0]);
        EXPECT_EQ(KAVCBUtil::getCBLogicalDiskPath(cb.getLastCBData(), 1, volumes[i]).str(),
                  property(al.inst, "AlertingManagedElement"));
        // The extended status is the drive's own: the trap's status follows it.
        EXPECT_EQ(r.trapStatus, number(traps[a].bindings.back()));
        ++a;
    }
    // Catches alerts beyond the last expected one, which the loop would not reach.
    EXPECT_EQ(a, got.size());
}

// The first look at the drives: each status of the first-look table and
// each wear state of a drive that reports wear.
TEST_F(CobaltChangeDetection, FirstLookReportsEachDriveStatusAndWear)
{
    using S = CobaltPhysicalDiskStatusEnum;
    struct Row {
        int status;
        int event; // 0: none
    };
    const Row statuses[] = {
        {3, 2},      {4, 2},       {2, 4},       {0x8005, 3}, {0x8000, 5}, {0x8004, 5}, {0x8006, 6}, {0x8007, 7},
        {0x8001, 13}, {0x8002, 14}, {0, 0},      {1, 0},      {0x8008, 0}, {5, 0},
        // Event 5 too, which the sender drops for a drive whose path is in
        // error coming from OK (as the first look says it was).
        {0x8003, 0},
    };
    // Wear figures (hundredths of a percent used) and the state they give;
    // the 56-day threshold from the hours of use against the figure.
    struct Wear {
        int figure;
        int hours;
        int wear, event; // event 0: none
    };
    // A figure of 9800 means 98 percent used and 2 left, and 9500 means 5 left. At 9000 neither
    // percentage applies, but 90 percent took 1000 hours, so the remaining 10 last about 111
    // hours, between 4 and 5 days and far below 56. The percentages go first: 9800 would also fall
    // below the 56 days, yet it gives 4.
    const Wear wears[] = {
        {0, 1000, 1, 0},            // OK: not reported
        {9800, 1000, 4, 9},         // 2 percent threshold
        {9500, 1000, 3, 10},        // 5 percent threshold
        {9000, 1000, 2, 11},        // 4 days left
        {10000, 1000, 5, 6},        // worn out
    };
    CobaltController cb(fw.log());
    cb.setLastCBData(record(controllerOperationalStatusOK));
    std::vector<CobaltPhysicalDisk> drives;
    // The bay comes from the number of drives already in the list, so each drive has to be added
    // before the next one is built, or two would share a bay.
    auto drive = [&](const std::string& serial, int status) {
        CobaltPhysicalDisk pd;
        pd.setSerialNumber(serial);
        pd.setModel("QN QD-S960G");
        pd.setEnclosureBoxNumber(1);
        pd.setBay(static_cast<int>(drives.size()) + 1);
        pd.setStatus(static_cast<S>(status));
        return pd;
    };
    for (const Row& r : statuses)
        drives.push_back(drive("S" + std::to_string(r.status), r.status));
    for (const Wear& w : wears) {
        CobaltPhysicalDisk pd = drive("W" + std::to_string(w.figure), 1);
        pd.setSupportsGasGauge(true);
        pd.setPercentEnduranceUsed(w.figure);
        pd.setTotalPowerOnHours(w.hours);
        // Checks the wear calculation by itself first, so that a wrong figure is not mistaken for
        // a fault in the reporting.
        ASSERT_EQ(w.wear, pd.getSSDWearStatus()) << w.figure;
        drives.push_back(pd);
        // The same wear on a drive that does not report wear is not looked at.
        CobaltPhysicalDisk silent = drive("N" + std::to_string(w.figure), 1);
        silent.setPercentEnduranceUsed(w.figure);
        silent.setTotalPowerOnHours(w.hours);
        drives.push_back(silent);
    }
    cb.setLastAllPhysicalDisks(drives);
    std::unique_ptr<KAV_CBArrayController> ctlr = firstLook(cb);
    std::vector<Alert> got = alerts();
    size_t a = 0;
    // Takes the next alert in line and compares it with the drive at the given index. The
    // assertion leaves only this lambda when the alerts have run out, so the loops below go on and
    // report each further row that lacks its alert.
    auto expect = [&](size_t at, int event, const char* failure) {
        ASSERT_LT(a, got.size());
        const Alert& al = got[a++];
        EXPECT_EQ("KAV_CobaltDiskDriveIndication", al.cls);
        EXPECT_EQ(event, al.event);
        // The first value separates the two kinds of drive alert: one text for a status change and
        // another for a wear change.
        EXPECT_EQ(failure, property(al.inst, "VariableValues")[0]);
        EXPECT_EQ(KAVCBUtil::getCBPhysicalDiskPath(cb.getLastCBData(), 1, drives[at]).str(),
                  property(al.inst, "AlertingManagedElement"));
    };
    size_t at = 0;
    for (const Row& r : statuses) {
        SCOPED_TRACE("status " + std::to_string(r.status));
        if (r.event != 0)
            expect(at, r.event, "DiskDriveStatusChange");
        // Moves on for silent rows too, as the index follows the list of drives and not the
        // alerts.
        ++at;
    }
    for (const Wear& w : wears) {
        SCOPED_TRACE("wear " + std::to_string(w.wear));
        if (w.event != 0)
            expect(at, w.event, "DiskDriveSSDWearOutStatusChange");
        // Each wear row added two drives, the one that reports wear and its silent twin, so the
        // twin is stepped over. An alert for it would take the place of the next expected one.
        at += 2;
    }
    EXPECT_EQ(a, got.size());
}

// The first look at the boxes reports a bad box's failed or degraded fan,
// degraded power and hot temperature, in that order, each naming the box's
// processor; a box in order reports nothing.
TEST_F(CobaltChangeDetection, FirstLookReportsEachBadBoxState)
{
    const std::string box = "KAV_CobaltStorageEnclosureIndication", temp = "KAV_CobaltStorageEnclosureTempIndication";
    // The three states of the bad box and the alerts they must give, in order.
    struct Row {
        EnclosureFanStatusTypeEnum fan;
        EnclosurePowerSupplyStatusTypeEnum power;
        EnclosureTempSensorStatusTypeEnum temperature;
        std::vector<std::pair<std::string, int>> want;
    };
    // A failed fan gives event 6 and a degraded one 5; a critical temperature gives 9 and a
    // warning 8. Power that is not redundant is no fault, so only the degraded state gives event
    // 3, and the last row is silent.
    const Row rows[] = {
        {EnclosureFanStatusTypeFailed, EnclosurePowerSupplyStatusTypeRedundantDegraded,
         EnclosureTempSensorStatusTypeCritical, {{box, 6}, {box, 3}, {temp, 9}}},
        {EnclosureFanStatusTypeDegraded, EnclosurePowerSupplyStatusTypeNonRedundant,
         EnclosureTempSensorStatusTypeWarning,
         {{box, 5}, {temp, 8}}},
        {EnclosureFanStatusTypeOK, EnclosurePowerSupplyStatusTypeRedundantDegraded, EnclosureTempSensorStatusTypeOK,
         {{box, 3}}},
        {EnclosureFanStatusTypeOK, EnclosurePowerSupplyStatusTypeNonRedundant, EnclosureTempSensorStatusTypeOK, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.want.size());
        CobaltController cb(fw.log());
        cb.setLastCBData(record(controllerOperationalStatusOK));
        // The box in front is in good order, so an alert that named the first box instead of the
        // bad one would fail the path and serial number checks.
        std::vector<CobaltEnclosure> boxes(2);
        for (size_t i = 0; i < boxes.size(); ++i) {
            boxes[i].setSerialNumber("QNE" + std::to_string(i));
            boxes[i].setEnclosureBoxNumber(static_cast<int>(i) + 1);
            boxes[i].setFanStatus(EnclosureFanStatusTypeOK);
            boxes[i].setPowerSupplyStatus(EnclosurePowerSupplyStatusTypeRedundant);
            boxes[i].setTempSensorStatus(EnclosureTempSensorStatusTypeOK);
        }
        // The second box is the bad one.
        boxes[1].setFanStatus(r.fan);
        boxes[1].setPowerSupplyStatus(r.power);
        boxes[1].setTempSensorStatus(r.temperature);
        cb.setLastAllEnclosures(boxes);
        std::unique_ptr<KAV_CBArrayController> ctlr = firstLook(cb);
        std::vector<Alert> got = alerts();
        EXPECT_EQ(r.want, events(got));
        for (const Alert& a : got) {
            EXPECT_EQ(KAVCBUtil::getCBEnclosureProcessorPath(1, boxes[1]).str(),
                      property(a.inst, "AlertingManagedElement"));
            EXPECT_EQ("Cobalt Enclosure:QNE1", property(a.inst, "HWSerialNumber")[0]);
        }
        newTraps();
    }
}

// The cache alert is sent for a new cache status only: the same bit of the
// record's comparison also stands for the number of SCSI buses.
TEST_F(CobaltChangeDetection, CacheAlertOnlyWhenTheCacheStatusChanged)
{
    // The cache status and the bus count before and after a refresh, with the cache alerts
    // expected from the comparison.
    struct Row {
        const char* what;
        cacheStatusEnum was, now;
        uint16_t busesWere, busesNow;
        std::vector<int> want; // KAV_CobaltIndication events
    };
    // The first two rows change the bus count alone and must stay silent, even with a cache that
    // is off both times. The fourth changes both and gives the cache alert once. A change to
    // unknown has no event.
    const Row rows[] = {
        {"bus count only, cache OK", cacheStatusOK, cacheStatusOK, 1, 2, {}},
        {"bus count only, cache off", cacheStatusTemporarilyDisabled, cacheStatusTemporarilyDisabled, 2, 1, {}},
        {"cache back", cacheStatusPermanentlyDisabled, cacheStatusOK, 1, 1, {9}},
        {"cache off and bus count", cacheStatusOK, cacheStatusNotConfigured, 1, 2, {12}},
        {"cache unknown", cacheStatusOK, cacheStatusUnknown, 1, 1, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CobaltController cb(fw.log());
        CobaltControllerData was = record(controllerOperationalStatusOK);
        was.setCacheStatus(r.was);
        was.setNumberOfSCSIBuses(r.busesWere);
        cb.setLastCBData(was);
        std::unique_ptr<KAV_CBArrayController> ctlr = firstLook(cb);
        // Whatever the first look sent is thrown away, so that only the comparison of the two
        // records is judged.
        take();
        newTraps();
        // The next record, its refresh counted as not yet compared.
        CobaltControllerData now = was;
        // Starting from a copy of the old record leaves the cache status and the bus count as the
        // only possible differences.
        now.setCacheStatus(r.now);
        now.setNumberOfSCSIBuses(r.busesNow);
        // The refresh is expected to fail for lack of a source, but the record passed in is kept
        // as the current one, which is all this test needs from the call.
        ASSERT_NE(MRA_STATUS_SUCCESS, cb.updateAll(nullptr, now));
        // Set after the refresh and relative to the counter's present value, so exactly one update
        // appears as not yet compared, whether or not the failed refresh moved the counter.
        // Without this line the look could take the data as already handled and compare nothing.
        cb.setConsumedControllerDataCount(cb.getControllerDataCount() - 1);
        look(*ctlr);
        std::vector<int> got;
        // Only this class is counted, because the cache events belong to it; alerts of other
        // classes would not fail the row.
        for (const Alert& a : alerts())
            if (a.cls == "KAV_CobaltIndication")
                got.push_back(a.event);
        EXPECT_EQ(r.want, got);
        // The last-seen record must have moved on to the new one even where no alert was sent.
        // Otherwise the same difference would turn up again at the next look.
        uint16_t buses = 0;
        cb.getLastCBData().getNumberOfSCSIBuses(buses);
        EXPECT_EQ(r.busesNow, buses);
        newTraps();
    }
}

} // namespace
