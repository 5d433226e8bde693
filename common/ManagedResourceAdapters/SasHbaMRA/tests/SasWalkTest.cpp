// The SAS inventory against simulated controllers: what one update finds
// on the phys, behind expanders and in boxes, the drives' health, the RAID
// sets, and what later updates make of changes. The library enumerates
// the controllers once per process: each test runs in its own.

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SasSim.h"
#include "OwnProcess.h"
#include "SasCsmi.h"

namespace {

using namespace SasTest;
using Sim::json;

// The inventory of the one process.
struct Inventory {
    SAS_LL_HEAD root{};
    // A constructor cannot use the ASSERT macros, so a failed creation is recorded and the test
    // runs on. The list may then be empty, and a test that cares has to check hba() before it uses
    // the lookups below, which follow that pointer unchecked.
    Inventory(ULONG pollTime = 0)
    {
        root.PollTime = pollTime;
        EXPECT_EQ(0, CreateSasLists(&root));
        root.bInitFlag = 1;
    }
    // Tests declare the inventory after the simulated server. Destruction goes the other way
    // round, so the lists are freed while the server still stands.
    ~Inventory() { FreeSasList(&root); }
    void update() { UpdateSasData(&root); }
    SAS_LL_HBA* hba() { return root.pHead; }
    // Returns the first node with this address, or null. The node belongs to the library: an
    // update may drop it, so a pointer taken before a drive was pulled must not be used after the
    // updates that follow.
    SAS_LL_PHYDRV* drive(const std::string& sas)
    {
        for (SAS_LL_PHYDRV* d = hba()->pPhyDrvHead; d; d = d->pNext)
            if (sas == d->Data.szSASAddress)
                return d;
        return nullptr;
    }
    // The library stores serial numbers without the blanks around them. disk(11) reports "  QS1011
    // " and is found here as "QS1011".
    SAS_LL_PHYDRV* driveBySerial(const std::string& serial)
    {
        for (SAS_LL_PHYDRV* d = hba()->pPhyDrvHead; d; d = d->pNext)
            if (serial == d->Data.SerialNumber)
                return d;
        return nullptr;
    }
    // Counts nodes, not healthy drives: a drive reported missing is still in the list, and so is a
    // ghost, a set member that no phy reports.
    int count()
    {
        int n = 0;
        for (SAS_LL_PHYDRV* d = hba()->pPhyDrvHead; d; d = d->pNext)
            ++n;
        return n;
    }
};

std::vector<ULONG> ids(const SAS_DRV_LIST& l) { return std::vector<ULONG>(l.drives, l.drives + l.NumEntries); }

TEST(SasWalkTest, DirectDrivesRaidSetsAndTheirNodes)
{
    // The first three drives have a bay and are named after it. The fourth has none and sits on
    // phy 5, which is where "Device 5" in its location comes from.
    json devices = json::array({disk(1, {{"bay", 1}, {"i2c", 11}}), disk(2, {{"bay", 2}, {"i2c", 12}}),
                                disk(3, {{"bay", 3}}), disk(4, {{"rpm", 15000}})});
    json c = controller(json::array({phy(0, addr(1)), phy(1, addr(2)), phy(2, addr(3)), phy(5, addr(4)), phy(6, "")}),
                        devices);
    // The codes here are those of the controller, while the expectations below use the library's.
    // Type 2 comes out as RaidLevel 3 and status 0 as Status 2. Usage 1 puts a member into
    // DiskIds, usage 2 into SpareIds.
    c["raid"] = json{{"maxDrives", 16},
                     {"sets", json::array({json{{"set", 0}, {"type", 2}, {"status", 0}, {"capacity", 1144409},
                                                {"stripe", 256},
                                                {"members", json::array({json{{"device", addr(1)}, {"usage", 1}},
                                                                         json{{"device", addr(2)}, {"usage", 1}},
                                                                         json{{"device", addr(3)}, {"usage", 2}}})}}})}};
    c["sg"] = json::array({json{{"node", 7}, {"set", 0}}, json{{"node", 9}, {"device", addr(4)}}});
    auto s = server(MODEL5, c);
    Inventory inv;
    ASSERT_NE(nullptr, inv.hba());
    // The second update finds an unchanged topology. The count of four drives and the single
    // logical drive below thus also show that nodes are matched again and not added twice.
    inv.update();
    inv.update();
    SAS_LL_HBA* h = inv.hba();
    EXPECT_EQ(5, h->Data.Model);
    EXPECT_STREQ("Slot 1", h->Data.HWLocation);
    EXPECT_STREQ("2.4.0.7", h->Data.FirmwareVersion);
    EXPECT_STREQ("1.0.0.3", h->Data.BIOSVersion);
    EXPECT_STREQ("3.1.2.0", h->Data.DriverVersion);
    EXPECT_STREQ("qnsas", h->Data.name);
    EXPECT_EQ(2, h->Data.Status);
    EXPECT_EQ(2, h->Data.OverallCondition);
    EXPECT_EQ(2, inv.root.bOverallCondition);
    EXPECT_EQ(1, inv.root.bAgentStart);

    ASSERT_EQ(4, inv.count());
    // In the member column 2 is a data member, 3 a spare and 4 a drive in no set. Placement 2 goes
    // with the phys of port 2I and 3 with those of 1E. Rotation 3 stands for the usual 10000 rpm
    // and 4 for 15000.
    struct Case {
        int n;
        const char* location;
        int member, placement, rotation;
        const char* osName;
    } cases[] = {
        {1, "Port 2I Bay 1", 2, 2, 3, ""},
        {2, "Port 2I Bay 2", 2, 2, 3, ""},
        {3, "Port 2I Bay 3", 3, 2, 3, ""},
        {4, "Port 1E Device 5", 4, 3, 4, "/dev/sg9"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        SAS_LL_PHYDRV* d = inv.drive(addr(k.n));
        ASSERT_NE(nullptr, d);
        EXPECT_STREQ(k.location, d->Data.LocationString);
        EXPECT_EQ(k.member, d->Data.MemberLogDrv);
        EXPECT_EQ(k.placement, d->Data.Placement);
        EXPECT_EQ(k.rotation, d->Data.RotationalSpeed);
        EXPECT_STREQ(k.osName, d->Data.OsName);
        EXPECT_EQ(2, d->Data.Status);
        EXPECT_EQ(2, d->Data.HotPlug);
        EXPECT_EQ(2, d->Data.bDrvType);
        // Vendor and product keep their fixed inquiry widths of 8 and 16 characters, so the blanks
        // within and at the end of the text are part of the value.
        EXPECT_STREQ("QNDRV   QD1200SAS       ", d->Data.Model);
        EXPECT_STREQ("Q1A0", d->Data.FWRev);
        EXPECT_EQ(("QS" + std::to_string(1000 + k.n)), d->Data.SerialNumber);
        // Capacity is in MiB, rounded down: 2343750000 blocks of 512 bytes are 1144409.18 MiB. The
        // unary plus hands the macro a copy of the value; without it the macro would bind a
        // reference to the field itself, which the language refuses for packed fields.
        EXPECT_EQ(1144409u, +d->Data.Capacity);
        EXPECT_EQ(512u, +d->Data.BlockSize);
        EXPECT_EQ(0u, +d->Data.Index & 0x80000000u);
    }
    EXPECT_EQ(11, inv.drive(addr(1))->Data.phyDrvKesloCarrierI2CHandle);

    SAS_LL_LOGDRV* ld = h->pLogDrvHead;
    ASSERT_NE(nullptr, ld);
    EXPECT_EQ(nullptr, ld->pNext);
    // Logical drives are numbered from one, so set 0 of the controller becomes index 1.
    EXPECT_EQ(1u, +ld->Data.Index);
    EXPECT_EQ(3, ld->Data.RaidLevel);
    EXPECT_EQ(2, ld->Data.Status);
    EXPECT_EQ(2, ld->Data.Condition);
    EXPECT_EQ(1144409u, +ld->Data.Capacity);
    EXPECT_EQ(256u, +ld->Data.StripeSize);
    EXPECT_STREQ("/dev/sg7", ld->Data.OsName);
    EXPECT_STREQ("Slot 1", ld->Data.HWLocation);
    // The lists hold the drives' Index values, in the order of the set's members, and not their
    // addresses or bays.
    EXPECT_EQ((std::vector<ULONG>{+inv.drive(addr(1))->Data.Index, +inv.drive(addr(2))->Data.Index}), ids(ld->Data.DiskIds));
    EXPECT_EQ((std::vector<ULONG>{+inv.drive(addr(3))->Data.Index}), ids(ld->Data.SpareIds));
}

// Drive health, one drive per phy of a second-group controller.
TEST(SasWalkTest, DriveHealthByWhatTheDriveReports)
{
    // A row's position is also its identity: row n becomes drive addr(n) with serial QS1000 plus
    // n. The checks after the loop name rows 1, 9, 11 and 14 that way, so a row put in the middle
    // moves them.
    struct Case {
        const char* name;
        const char* extra; // the drive's members beside the usual ones
        // A healthy drive has status and condition 2. A predicted failure gives 3 and 3, a drive
        // without a capacity 5 and 4, a failed carrier 12 and 3, and a worn-out SSD 10 and 3.
        int status, condition;
        // In MiB whatever the block size: 1048576 blocks of 4096 bytes give 4096. The row with
        // 6442450944 blocks needs the 16-byte capacity command, as the number does not fit in 32
        // bits, and gives 3145728.
        ULONG capacity;
        // Rotation is a class, not a speed: below 7200 rpm it is 1, at 7200 it is 2, and an SSD
        // has 5. Predictive is 2 when nothing is predicted, 4 for asc 93 with ascq 16, and 1 with
        // SMART off, even though that row has the same asc.
        int rotation, predictive, auth, wear, media;
        // Endurance counts hundredths of a percent, and the estimate carries the past use forward:
        // 20000 hours at 2000 used leave 20000 * 8000 / 2000 = 80000 hours, and 9000 hours at 9000
        // used leave 1000. At 10000 nothing is left. The value 0xFFFFFFFF means that there is no
        // estimate, as for disks that spin, for 65535 hours and for the old page version.
        ULONG estimate;
    } cases[] = {
        {"4 KiB blocks", R"({"blockSize": 4096, "blocks": 1048576})", 2, 2, 4096, 3, 2, 1, 1, 2, 0xFFFFFFFF},
        {"16-byte capacity", R"({"blocks": 6442450944})", 2, 2, 3145728, 3, 2, 1, 1, 2, 0xFFFFFFFF},
        {"7100 rpm", R"({"rpm": 7100})", 2, 2, 1144409, 1, 2, 1, 1, 2, 0xFFFFFFFF},
        {"7200 rpm", R"({"rpm": 7200})", 2, 2, 1144409, 2, 2, 1, 1, 2, 0xFFFFFFFF},
        {"failure predicted", R"({"asc": 93, "ascq": 16})", 3, 3, 1144409, 3, 4, 1, 1, 2, 0xFFFFFFFF},
        {"SMART off", R"({"smart": "off", "asc": 93})", 2, 2, 1144409, 3, 1, 1, 1, 2, 0xFFFFFFFF},
        {"no capacity", R"({"failed": true})", 5, 4, 0, 3, 2, 1, 1, 2, 0xFFFFFFFF},
        {"carrier failed", R"({"bay": 8, "i2c": 21, "carrier": {"auth": 255}})", 12, 3, 1144409, 3, 2, 3, 1, 2,
         0xFFFFFFFF},
        {"carrier authenticated", R"({"bay": 9, "i2c": 22, "carrier": {"auth": 1, "app": 3, "boot": 2}})", 2, 2,
         1144409, 3, 2, 4, 1, 2, 0xFFFFFFFF},
        {"carrier not supported", R"({"bay": 10, "i2c": 23, "carrier": {"auth": 0}})", 2, 2, 1144409, 3, 2, 2, 1, 2,
         0xFFFFFFFF},
        {"SATA SSD", R"({"sata": true, "ssd": true, "workload": {"hours": 20000, "endurance": 2000}})", 2, 2, 1144409,
         5, 2, 1, 2, 3, 80000},
        {"SAS SSD worn out",
         R"({"ssd": true, "workload": {"version": "QN04", "hours": 9000, "endurance": 10000, "wornOut": true}})", 10, 3,
         1144409, 5, 2, 1, 6, 3, 0},
        {"SSD near its end", R"({"ssd": true, "workload": {"hours": 9000, "endurance": 9000}})", 2, 2, 1144409, 5, 2,
         1, 3, 3, 1000},
        {"workload out of range", R"({"ssd": true, "workload": {"hours": 65535, "endurance": 100, "wornOut": true}})",
         2, 2, 1144409, 5, 2, 1, 1, 3, 0xFFFFFFFF},
        {"old workload page", R"({"ssd": true, "workload": {"version": "QN02", "hours": 10, "endurance": 10}})", 2, 2,
         1144409, 5, 2, 1, 1, 3, 0xFFFFFFFF},
    };
    json phys = json::array(), devices = json::array();
    int n = 0;
    for (const Case& k : cases) {
        ++n;
        phys.push_back(phy(n - 1, addr(n)));
        devices.push_back(disk(n, json::parse(k.extra)));
    }
    // The sixteen bytes of defect list hold two descriptors of eight bytes in this format, which
    // is where the UsedReallocs value of 2 below comes from.
    devices[0]["defects"] = json{{"format", 5}, {"length", 16}};
    auto s = server(MODEL10, controller(phys, devices));
    Inventory inv;
    inv.update();
    // The drives were numbered while the table was first walked, so the counter starts over to
    // give each row the same address again.
    n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SAS_LL_PHYDRV* d = inv.drive(addr(++n));
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(k.status, d->Data.Status);
        EXPECT_EQ(k.condition, d->Data.Condition);
        EXPECT_EQ(k.capacity, +d->Data.Capacity);
        EXPECT_EQ(k.rotation, d->Data.RotationalSpeed);
        EXPECT_EQ(k.predictive, d->Data.PredictiveFailure);
        EXPECT_EQ(k.auth, d->Data.phyDrvAuthenticationStatus);
        EXPECT_EQ(k.wear, d->Data.phyDrvSSDWearStatus);
        EXPECT_EQ(k.media, d->Data.phyDrvMediaType);
        EXPECT_EQ(k.estimate, +d->Data.phyDrvSSDEstHoursRemaining);
    }
    SAS_LL_PHYDRV* first = inv.drive(addr(1));
    EXPECT_EQ(2u, +first->Data.UsedReallocs);
    EXPECT_EQ(4096u, +first->Data.BlockSize);
    EXPECT_STREQ("Port 1I Device 0", first->Data.LocationString);
    EXPECT_EQ(3, first->Data.Placement); // every phy of this model is external
    SAS_LL_PHYDRV* sata = inv.driveBySerial("QS1011");
    ASSERT_NE(nullptr, sata);
    EXPECT_EQ(3, sata->Data.bDrvType);
    EXPECT_EQ(20000u, +sata->Data.phyDrvPowerOnHours);
    EXPECT_EQ(2000u, +sata->Data.phyDrvSSDPercentEnduranceUsed);
    SAS_LL_PHYDRV* carrier = inv.drive(addr(9));
    EXPECT_EQ(3, carrier->Data.phyDrvKesloCarrierAppFWVersion);
    EXPECT_EQ(2, carrier->Data.phyDrvKesloCarrierBootldrFwVersion);
    // Row 14 claims to be worn out, but its hours are out of range. The whole log is then marked
    // invalid, and neither the wear nor the estimate is taken from it.
    EXPECT_EQ(1, inv.drive(addr(14))->Data.phyDrvWorkLoadLogInvalid);
    // The failed and worn-out drives are in no logical drive: the HBA is failed.
    EXPECT_EQ(4, inv.hba()->Data.OverallCondition);
}

// The position in the array is the phy number. An entry is null for a phy with nothing attached,
// an address, or an object when more has to be said, such as that the phy is virtual.
json expander(int n, json phys)
{
    return json{{"sasAddress", addr(n)}, {"kind", "expander"}, {"vendor", "QN"}, {"product", "QNEXP36"},
                {"revision", "0110"}, {"phys", phys}};
}

// The usual box has one good and one critical fan, so it is degraded unless a test replaces the
// fans through extra. The serial number uses n in decimal: 0x200 gives "QNB000512".
json ses(int n, json slots, json extra = json::object())
{
    json d{{"sasAddress", addr(n)}, {"kind", "ses"}, {"vendor", "QN"}, {"product", "QNENC12"}, {"revision", "0204"},
           {"serial", "QNB000" + std::to_string(n)}, {"authentication", true}, {"power", {1, 1}}, {"fans", {1, 2}},
           {"temps", {1}}, {"slots", slots}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    return d;
}

// The node keeps its address as eight bytes, so it is turned into sixteen digits plus a terminator
// to be compared. The digits must come out in upper case, as addr writes them.
SAS_LL_EXPANDER* expanderAt(SAS_LL_HBA* h, int n)
{
    for (SAS_LL_EXPANDER* x = h->pExpanderHead; x; x = x->pNext) {
        char t[17];
        HexArrayToString(t, x->bSASAddress, 8);
        if (addr(n) == t)
            return x;
    }
    return nullptr;
}

TEST(SasWalkTest, ExpandersBoxesAndWhatLaterUpdatesSee)
{
    // The second expander hangs on phy 3 of the first, and the box on its virtual phy 4. The
    // second one's phy 0 leads back to the first, so the walk has to recognise an expander that it
    // already has.
    json e1 = expander(0x100, json::array({nullptr, addr(11), addr(12), addr(0x101),
                                           json{{"attached", addr(0x200)}, {"virtual", true}}}));
    json e2 = expander(0x101, json::array({addr(0x100), addr(13)}));
    json box = ses(0x200, json::array({json{{"status", 1}, {"device", addr(21)}},
                                       json{{"status", 2}, {"device", addr(22)}}, json{{"status", 5}}}));
    // The changes further down address devices by their place in this array: 2 is the box and 3 is
    // the drive addr(11). Keep the order, or adjust those pointers with it.
    json devices = json::array({e1, e2, box, disk(11), disk(12, {{"sata", true}}), disk(13),
                                disk(21, {{"carrier", {{"app", 7}, {"boot", 1}}}}), disk(22)});
    json c = controller(json::array({phy(4, addr(0x100))}), devices);
    c["raid"] = json{{"maxDrives", 8}, {"sets", json::array()}};
    auto s = server(MODEL10, c);
    Inventory inv;
    inv.update();
    inv.update();
    SAS_LL_HBA* h = inv.hba();
    SAS_LL_EXPANDER* x1 = expanderAt(h, 0x100);
    SAS_LL_EXPANDER* x2 = expanderAt(h, 0x101);
    ASSERT_TRUE(x1 && x2);
    EXPECT_EQ(5, x1->NumberOfPhys);
    EXPECT_EQ(2, x2->NumberOfPhys);
    // The child keeps the number of the controller phy that its branch starts from, here 4. Its
    // own place is in Position: the index of the parent expander and the phy there.
    EXPECT_EQ(4, x2->bPhyIdentifier);
    EXPECT_EQ(255, x1->bPortIdentifier);
    EXPECT_EQ(+x1->Index, +x2->Position.Index);
    EXPECT_EQ(3u, +x2->Position.PhyId);
    EXPECT_EQ(x2, x1->pNext);

    SAS_LL_BOX* b = h->pBoxHead;
    ASSERT_NE(nullptr, b);
    const VLR_STORAGE_SYSTEM& v = b->SsBox.RegStorSys;
    // The controller's connector list gives phys 4 to 7 to "2I". The box lies behind phy 4 and
    // takes its port name from there.
    EXPECT_STREQ("Port 2I Box 1", v.vlrSSboxLocationString);
    EXPECT_STREQ("2I", v.vlrSSboxHostConnector);
    EXPECT_STREQ("QN", v.vlrSSboxVendor);
    EXPECT_STREQ("QNENC12", v.vlrSSboxModel);
    EXPECT_STREQ("0204", v.vlrSSboxFWRev);
    EXPECT_STREQ("QNB000512", v.vlrSSboxSerialNumber);
    // Empty bays count too: two slots have a drive and the third is reported as not installed.
    EXPECT_EQ(3, v.vlrSSboxTotalBays);
    EXPECT_EQ(5, v.vlrSSboxFanStatus);    // one fan ok, one critical
    EXPECT_EQ(3, v.vlrSSboxFanCondition);
    EXPECT_EQ(2, v.vlrSSboxFtpsStatus);
    EXPECT_EQ(2, v.vlrSSboxTempStatus);
    EXPECT_EQ(3, v.vlrSSboxCondition);
    EXPECT_EQ(3, v.vlrSSboxConnectionStatus);
    EXPECT_EQ(1, v.vlrSSboxSupportsDriveAuthentication);
    EXPECT_EQ(0, b->isTrapPending);

    // Drives 11 and 13 have the same location text, as both sit on phy 1 of their own expander, so
    // a location does not identify a drive. Slot status 2 turns drive 22 into a failed carrier,
    // with status 12 and authentication 3.
    struct Case {
        int n;
        const char* location;
        int status, auth, app;
        bool behind;
    } cases[] = {
        // Behind an expander and in no box: no carrier state is read.
        {11, "Port 1I Device 1", 2, 0, 0, true},
        {12, "Port 1I Device 2", 2, 0, 0, true},
        {13, "Port 1I Device 1", 2, 0, 0, true},
        {21, "Port 2I Box 1 Bay 1", 2, 4, 7, true},
        {22, "Port 2I Box 1 Bay 2", 12, 3, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        SAS_LL_PHYDRV* d = inv.driveBySerial("QS" + std::to_string(1000 + k.n));
        ASSERT_NE(nullptr, d);
        EXPECT_STREQ(k.location, d->Data.LocationString);
        EXPECT_EQ(k.status, d->Data.Status);
        EXPECT_EQ(k.auth, d->Data.phyDrvAuthenticationStatus);
        EXPECT_EQ(k.app, d->Data.phyDrvKesloCarrierAppFWVersion);
        EXPECT_EQ(k.behind, d->Data.phyDrvBehindExpander == 1);
    }
    // Nothing here has failed outright, but the critical fan and the failed carrier are enough for
    // a degraded controller.
    EXPECT_EQ(3, h->Data.OverallCondition);

    // A drive pulled: missing for one update, then gone; put back, it is
    // a new drive.
    const ULONG old = inv.drive(addr(11))->Data.Index;
    s->set("/sas/controllers/0/devices/3/present", false);
    // The first update that does not find the drive keeps its node and sets status 6, so that the
    // loss can be seen. The next one removes the node.
    inv.update();
    ASSERT_NE(nullptr, inv.drive(addr(11)));
    EXPECT_EQ(6, inv.drive(addr(11))->Data.Status);
    EXPECT_EQ(4, inv.drive(addr(11))->Data.Condition);
    EXPECT_EQ(4, h->Data.OverallCondition);
    inv.update();
    EXPECT_EQ(nullptr, inv.drive(addr(11)));
    s->set("/sas/controllers/0/devices/3/present", true);
    inv.update();
    ASSERT_NE(nullptr, inv.drive(addr(11)));
    // An index is not given out again: the returned drive gets a higher one than it had, so a
    // stored index cannot come to mean another drive.
    EXPECT_GT(+inv.drive(addr(11))->Data.Index, old);

    // The box loses its link: reported lost once, then dropped with its drives.
    s->set("/sas/controllers/0/devices/2/present", false);
    inv.update();
    ASSERT_NE(nullptr, h->pBoxHead);
    // The lost box and the drives in it change in the same update. The pending trap flag was 0
    // while the box was well and is set by the loss.
    EXPECT_EQ(4, h->pBoxHead->SsBox.RegStorSys.vlrSSboxConnectionStatus);
    EXPECT_EQ(4, h->pBoxHead->SsBox.RegStorSys.vlrSSboxCondition);
    EXPECT_EQ(1, h->pBoxHead->isTrapPending);
    EXPECT_EQ(6, inv.drive(addr(21))->Data.Status);
    inv.update();
    EXPECT_EQ(nullptr, h->pBoxHead);
    EXPECT_EQ(nullptr, inv.drive(addr(21)));
    // The global list of storage systems has to shrink with the controller's box list, or it would
    // still count a box that was dropped.
    EXPECT_EQ(0, SasStorageList()->bNumInstance);
}

TEST(SasWalkTest, RaidSetsTapesAndControllerThroughChanges)
{
    json devices = json::array({disk(1), disk(2), disk(3), disk(4), disk(5),
                                json{{"sasAddress", addr(6)}, {"kind", "tape"}, {"vendor", "QN"},
                                     {"product", "QNT-LTO9"}, {"revision", "T901"}, {"serial", "QT0001"}}});
    json c = controller(json::array({phy(0, addr(1)), phy(1, addr(2)), phy(2, addr(3)), phy(3, addr(4)),
                                     phy(4, addr(5)), phy(6, addr(6))}),
                        devices);
    // None of these addresses is among the devices, so each member becomes a ghost. Seventeen is
    // one more than a logical drive's list holds, and the entry count below has to stop at 16.
    json many = json::array();
    for (int i = 0; i < 17; ++i)
        many.push_back(json{{"device", addr(0x300 + i)}, {"model", "QNDRV GHOST"}, {"serial", "QG " + std::to_string(i)}});
    c["raid"] = json{
        {"maxDrives", 17},
        {"sets", json::array({json{{"set", 0}, {"type", 4}, {"status", 0}, {"capacity", 2000},
                                   {"members", json::array({json{{"device", addr(1)}}, json{{"device", addr(2)}},
                                                            json{{"device", addr(3)}}})}},
                              json{{"set", 2}, {"type", 1}, {"members", json::array({json{{"device", addr(4)}}})}},
                              json{{"set", 3}, {"type", 8}, {"members", many}}})}};
    auto s = server(MODEL5, c);
    Inventory inv;
    inv.update();
    SAS_LL_HBA* h = inv.hba();
    std::vector<ULONG> lds;
    for (SAS_LL_LOGDRV* l = h->pLogDrvHead; l; l = l->pNext)
        lds.push_back(l->Data.Index);
    // Set numbers may have gaps. The controller has sets 0, 2 and 3, which become 1, 3 and 4;
    // there is no logical drive 2.
    EXPECT_EQ((std::vector<ULONG>{1, 3, 4}), lds);
    EXPECT_EQ(5, FindLogDrv(h->pLogDrvHead, 1)->Data.RaidLevel);
    EXPECT_EQ(2, FindLogDrv(h->pLogDrvHead, 3)->Data.RaidLevel);
    SAS_LL_LOGDRV* big = FindLogDrv(h->pLogDrvHead, 4);
    EXPECT_EQ(7, big->Data.RaidLevel);
    EXPECT_EQ(16u, +big->Data.DiskIds.NumEntries);
    SAS_LL_PHYDRV* ghost = inv.drive(addr(0x300));
    ASSERT_NE(nullptr, ghost);
    EXPECT_EQ(1, ghost->bGhost);
    // A ghost has no place on any phy, so its location is made from its index. Its other data come
    // from the RAID configuration, with the blank inside the serial number removed: "QG 0" becomes
    // "QG0".
    EXPECT_EQ("Unknown (" + std::to_string(ghost->Data.Index) + ")", ghost->Data.LocationString);
    EXPECT_STREQ("QG0", ghost->Data.SerialNumber);
    SAS_LL_TAPE_DRV* tape = h->pTapeDrvHead;
    ASSERT_NE(nullptr, tape);
    EXPECT_STREQ("QN QNT-LTO9", tape->Data.Name);
    EXPECT_STREQ("Device 7", tape->Data.LocationString);
    EXPECT_STREQ("QT0001", tape->Data.SerialNumber);
    EXPECT_EQ(2, tape->Data.Status);

    // Each change, then what the next update shows.
    struct Step {
        const char* name;
        const char* pointer;
        const char* value;
        int ldStatus, ldCondition, driveStatus, overall;
    } steps[] = {
        {"set degraded", "/sas/controllers/0/raid/sets/0/status", "1", 3, 3, 2, 3},
        {"member failed", "/sas/controllers/0/raid/sets/0/members/1/status", "2", 3, 3, 5, 3},
        {"rebuilding", "/sas/controllers/0/raid/sets/0/status", "2", 4, 3, 5, 3},
        {"member rebuilt", "/sas/controllers/0/raid/sets/0/members/1/status", "1", 4, 3, 2, 3},
        {"set failed", "/sas/controllers/0/raid/sets/0/status", "3", 5, 4, 2, 4},
        {"set ok", "/sas/controllers/0/raid/sets/0/status", "0", 2, 2, 2, 2},
        // A failed spare leaves the set whole: the controller is degraded, not failed.
        {"member made a spare", "/sas/controllers/0/raid/sets/0/members/2/usage", "2", 2, 2, 2, 2},
        {"spare failed", "/sas/controllers/0/raid/sets/0/members/2/status", "2", 2, 2, 2, 3},
        {"spare ok", "/sas/controllers/0/raid/sets/0/members/2/status", "0", 2, 2, 2, 2},
    };
    // The set of 17 goes: the controller stops before its number. Its
    // ghosts belong to no set any more: missing, then gone.
    s->set("/sas/controllers/0/raid/sets", json::array({s->state()["sas"]["controllers"][0]["raid"]["sets"][0],
                                                        s->state()["sas"]["controllers"][0]["raid"]["sets"][1]}));
    // This is the rebuild progress. It is set once, ahead of the steps, and is checked while the
    // set is rebuilding.
    s->set("/sas/controllers/0/raid/sets/0/info", 40);
    inv.update();
    EXPECT_EQ(nullptr, FindLogDrv(h->pLogDrvHead, 4));
    ASSERT_NE(nullptr, inv.drive(addr(0x300)));
    EXPECT_EQ(6, inv.drive(addr(0x300))->Data.Status);
    // A logical drive goes with the first update that does not list it, whereas its ghosts take
    // the same two updates as a pulled drive.
    inv.update();
    EXPECT_EQ(nullptr, inv.drive(addr(0x300)));
    for (const Step& k : steps) {
        SCOPED_TRACE(k.name);
        s->set(k.pointer, json::parse(k.value));
        inv.update();
        SAS_LL_LOGDRV* ld = FindLogDrv(h->pLogDrvHead, 1);
        ASSERT_NE(nullptr, ld);
        EXPECT_EQ(k.ldStatus, ld->Data.Status);
        EXPECT_EQ(k.ldCondition, ld->Data.Condition);
        EXPECT_EQ(k.driveStatus, inv.drive(addr(2))->Data.Status);
        EXPECT_EQ(k.overall, h->Data.OverallCondition);
        if (k.ldStatus == 4) {
            EXPECT_EQ(40, ld->Data.RebuildingPercent);
            // The rebuilding disk is named once the member itself is working again. While drive 2
            // is still failed, no disk can be named and the field holds 0xFFFFFFFF.
            EXPECT_EQ(k.driveStatus == 2 ? +inv.drive(addr(2))->Data.Index : 0xFFFFFFFF, +ld->Data.RebuildingDisk);
        }
    }
    EXPECT_NE(nullptr, FindLogDrv(h->pLogDrvHead, 3));

    // The drive in no set and the tape go; the controller fails.
    s->set("/sas/controllers/0/devices/4/present", false);
    s->set("/sas/controllers/0/devices/5/present", false);
    s->set("/sas/controllers/0/status", 2);
    inv.update();
    EXPECT_EQ(6, inv.drive(addr(5))->Data.Status);
    // The tape is reported missing like a drive, but its node stays in the list over further
    // updates. That is why the pointer taken at the start of the test may still be used here.
    EXPECT_EQ(3, tape->Data.Status);
    EXPECT_EQ(4, tape->Data.Condition);
    EXPECT_EQ(0, tape->DataStatus);
    EXPECT_EQ(3, h->Data.Status);
    EXPECT_EQ(3, h->Data.Condition);
    // The controller's own condition is 3, but the missing drive and tape are worse, and the worst
    // one is passed up to the root.
    EXPECT_EQ(4, inv.root.bOverallCondition);
    inv.update();
    EXPECT_EQ(nullptr, inv.drive(addr(5)));
    EXPECT_EQ(tape, h->pTapeDrvHead);
}

// Boxes straight on the controller's phys, named after their ports, and an
// external array managed through its own target.
TEST(SasWalkTest, BoxesOnThePortsAndAnExternalArray)
{
    // The last argument of ses replaces the usual members, so the array differs from a plain box
    // in its product name and in the two addresses under which it is managed.
    json managed = ses(0x202, json::array(), {{"product", "SR STORALL G2"}, {"vendor", "QN"},
                                              {"managed", {{"local", "10.0.0.5"}, {"partner", "10.0.0.6"}}}});
    json devices = json::array({ses(0x200, json::array(), {{"fans", {2, 2}}}), ses(0x201, json::array()), managed});
    json c = controller(json::array({phy(2, addr(0x200)), phy(5, addr(0x201)), phy(6, addr(0x202))}), devices);
    auto s = server(MODEL5, c);
    Inventory inv;
    inv.update();
    std::vector<std::string> locations;
    SAS_LL_BOX* tm = nullptr;
    for (SAS_LL_BOX* b = inv.hba()->pBoxHead; b; b = b->pNext) {
        locations.push_back(b->SsBox.RegStorSys.vlrSSboxLocationString);
        if (b->SsBox.RegStorSys.vlrSSboxTargetBasedManagement == 3)
            tm = b;
    }
    // Boxes are counted for each port, not for the controller: phy 2 belongs to 2I and starts at
    // one, while phys 5 and 6 share 1E and get one and two.
    EXPECT_EQ((std::vector<std::string>{"Port 2I Box 1", "Port 1E Box 1", "Port 1E Box 2"}), locations);
    const VLR_STORAGE_SYSTEM& first = inv.hba()->pBoxHead->SsBox.RegStorSys;
    EXPECT_EQ(3, first.vlrSSboxFanStatus); // every fan critical
    EXPECT_EQ(4, first.vlrSSboxFanCondition);
    ASSERT_NE(nullptr, tm);
    const VLR_STORAGE_SYSTEM& a = tm->SsBox.RegStorSys;
    // The array gives no bay count to report, and 255 is what stands in the field then; the
    // ordinary boxes carry their number of slots.
    EXPECT_EQ(255, a.vlrSSboxTotalBays);
    EXPECT_EQ(2, a.vlrSSboxCondition);
    EXPECT_STREQ("10.0.0.5", a.vlrSSboxLocalManageIpAddress);
    EXPECT_STREQ("10.0.0.6", a.vlrSSboxPartnerManageIpAddress);
    // The initiator is the controller's own phy that leads to the array, not the controller as a
    // whole. phy(6) makes an address ending in A6.
    EXPECT_STREQ("5001E8B0000001A6", a.vlrSSboxInitiatorSasAddress);
    EXPECT_STREQ(addr(0x202).c_str(), a.vlrSSboxTargetSasAddress);
    EXPECT_EQ(3, SasStorageList()->bNumInstance);
    // One box with both fans critical has condition 4, and this reaches the controller although
    // the array is well.
    EXPECT_EQ(4, inv.hba()->Data.OverallCondition);
}

// Replies that are garbled (counts and lengths past their buffers) or
// refused leave the inventory whole.
TEST(SasWalkTest, GarbledAndRefusedRepliesAreContained)
{
    // One small topology holds an expander, a box, a direct drive and a set, so that each kind of
    // request below is really sent and its fault takes effect.
    json e1 = expander(0x100, json::array({nullptr, addr(11), json{{"attached", addr(0x200)}, {"virtual", true}}}));
    json box = ses(0x200, json::array({json{{"status", 1}, {"device", addr(21)}}}));
    json devices = json::array({e1, box, disk(11), disk(21), disk(1, {{"bay", 1}})});
    json c = controller(json::array({phy(0, addr(1)), phy(4, addr(0x100))}), devices);
    c["raid"] = json{{"maxDrives", 4},
                     {"sets", json::array({json{{"set", 0}, {"type", 2}, {"members", json::array({json{{"device", addr(1)}}})}}})}};
    auto s = server(MODEL10, c);
    Inventory inv;
    inv.update();
    const int drives = inv.count();
    EXPECT_EQ(3, drives);
    struct Case {
        const char* request;
        const char* fault;
    } cases[] = {
        {"phy-info", "garbled"}, {"raid-info", "garbled"}, {"raid-config", "garbled"}, {"location", "garbled"},
        {"ssp", "garbled"},      {"smp", "garbled"},       {"phy-info", "short"},      {"ssp", "short"},
        {"smp", "check"},        {"ssp", "return"},        {"raid-config", "busy"},    {"connectors", "error"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.request) + " " + k.fault);
        s->set("/sas/faults", json::array({json{{"request", k.request}, {"ioc", 0}, {"fault", k.fault}}}));
        inv.update();
        // A garbled set may claim up to maxDrives members that do not exist, which is 4 here.
        // Fewer drives than before are accepted too, since a refused reply can hide some.
        EXPECT_LE(inv.count(), drives + 4); // at most a set's worth of empty entries
        s->set("/sas/faults", json::array());
        // Two updates are needed after the fault is cleared: entries that it brought in are
        // reported missing by the first and removed by the second. The count must then be back at
        // 3.
        inv.update();
        inv.update();
        EXPECT_EQ(drives, inv.count());
        ASSERT_NE(nullptr, inv.hba()->pBoxHead);
        EXPECT_EQ(1, inv.hba()->pBoxHead->SsBox.RegStorSys.vlrSSboxTotalBays);
        ASSERT_NE(nullptr, inv.hba()->pLogDrvHead);
        EXPECT_EQ(2, inv.hba()->pLogDrvHead->Data.Status);
    }
}

TEST(SasWalkTest, ALastControllerThatDoesNotAnswerIsReported)
{
    json c = controller(json::array(), json::array());
    c["csmi"] = false;
    auto s = server(MODEL5, c);
    SAS_LL_HEAD root{};
    // The lists are created directly here because Inventory expects creation to succeed. A
    // controller that does not answer must not leave a half-made node behind, hence the check for
    // an empty list.
    EXPECT_EQ(-1, CreateSasLists(&root));
    EXPECT_EQ(nullptr, root.pHead);
}

TEST(SasWalkTest, AControllerOffThePciBusKeepsSlotZero)
{
    json c = controller(json::array(), json::array());
    c["busType"] = 0;
    auto s = server(UNKNOWN_BOARD, c);
    Inventory inv;
    inv.update();
    ASSERT_NE(nullptr, inv.hba());
    // The other tests find the controller in slot 1 through its PCI function. With another bus
    // type there is no such place to look up, and the slot stays 0.
    EXPECT_EQ(0, inv.hba()->Data.Slot);
    EXPECT_STREQ("Slot 0", inv.hba()->Data.HWLocation);
    EXPECT_EQ(2, inv.hba()->Data.Model); // neither model group
    EXPECT_EQ(2, inv.hba()->Data.OverallCondition);
}

TEST(SasWalkTest, NoControllerLeavesTheRootOk)
{
    KAVTest::SimServer s([](json& doc) {
        doc.erase("sas");
        doc.erase("scsi");
    });
    SAS_LL_HEAD root{};
    // The server's SAS function is counted, but no control device opens.
    EXPECT_EQ(-1, CreateSasLists(&root));
    EXPECT_EQ(nullptr, root.pHead);
    // The version fields are filled in even when no controller is found, so a caller can read them
    // after the failure.
    EXPECT_EQ(9, root.bCommonCodeMajorVersion);
    // An update has to cope with an empty list. It still marks the agent as started, and the
    // overall condition becomes 1, which differs from the 2 of a healthy controller.
    UpdateSasData(&root);
    EXPECT_EQ(1, root.bOverallCondition);
    EXPECT_EQ(1, root.bAgentStart);
}

// A request or page that fails leaves what it would have set, but for
// the reset values it names.
TEST(SasWalkTest, FailedRequestsLeaveTheirValues)
{
    json box = ses(0x200, json::array({json{{"status", 1}, {"device", addr(2)}}}));
    // This drive has asc 0x5D but no ascq, which the library reports as predictive failure 3. In
    // the health test the same asc with ascq 16 gives 4.
    json devices = json::array({disk(1, {{"bay", 1}, {"i2c", 5}, {"asc", 0x5D}, {"carrier", {{"app", 3}, {"boot", 2}}}}),
                                disk(2), box});
    json c = controller(json::array({phy(0, addr(1)), phy(4, addr(0x200))}), devices);
    c["raid"] = json{{"maxDrives", 4},
                     {"sets", json::array({json{{"set", 0}, {"type", 2}, {"members", json::array({json{{"device", addr(1)}}})}}})}};
    c["sg"] = json::array({json{{"node", 7}, {"set", 0}}});
    auto s = server(MODEL5, c);
    Inventory inv;
    inv.update();
    SAS_LL_HBA* h = inv.hba();
    // These pointers, and the reference to the box below, are used through all the updates of the
    // test. That holds as long as a fault leaves the nodes in place, so a case that makes the
    // drive or the box vanish does not belong in this table.
    SAS_LL_PHYDRV* d = inv.drive(addr(1));
    ASSERT_TRUE(d && h->pBoxHead && h->pLogDrvHead);
    const VLR_STORAGE_SYSTEM& b = h->pBoxHead->SsBox.RegStorSys;
    struct Case {
        const char* name;
        // JSON has no hex numbers: opcode 28 is 0x1C, receive diagnostic results, 77 is 0x4D, log
        // sense, and page 47 is 0x2F, the informational exceptions page.
        const char* fault;
        std::function<void()> check;
    } cases[] = {
        {"enclosure status page", R"({"request": "ssp", "opcode": 28, "page": 2, "fault": "check"})",
         [&] {
             // These are reset values, not leftovers. The status page is where the states come
             // from, so when it fails they are set to values of their own; the fan status goes
             // from 5 to 4.
             EXPECT_EQ(5, b.vlrSSboxFtpsStatus);
             EXPECT_EQ(5, b.vlrSSboxTempStatus);
             EXPECT_EQ(4, b.vlrSSboxFanStatus);
         }},
        {"configuration page", R"({"request": "ssp", "opcode": 28, "page": 1, "fault": "error"})",
         [&] {
             // Without the configuration page nothing can be read anew, and the states and the bay
             // count of the last good update stay.
             EXPECT_EQ(5, b.vlrSSboxFanStatus); // as the last update read it
             EXPECT_EQ(1, b.vlrSSboxTotalBays);
         }},
        {"informational exceptions", R"({"request": "ssp", "opcode": 77, "page": 47, "fault": "check"})",
         [&] { EXPECT_EQ(3, d->Data.PredictiveFailure); }},
        {"host information", R"({"request": "host-info", "fault": "error"})",
         [&] { EXPECT_STREQ("/dev/sg7", h->pLogDrvHead->Data.OsName); }},
        {"location", R"({"request": "location", "fault": "busy"})",
         [&] {
             EXPECT_STREQ("Port 2I Bay 1", d->Data.LocationString);
             EXPECT_EQ(5, d->Data.phyDrvKesloCarrierI2CHandle);
         }},
        {"carrier read", R"({"request": "i2c", "fault": "error"})",
         [&] {
             // The carrier was authenticated, and a failed read does not take that back. The
             // firmware versions are read afresh in each update and fall to 0. If the carrier
             // information is gone altogether, as in the next case, the authentication is reset to
             // 1.
             EXPECT_EQ(4, d->Data.phyDrvAuthenticationStatus);
             EXPECT_EQ(0, d->Data.phyDrvKesloCarrierAppFWVersion);
         }},
        {"carrier information", R"({"request": "carrier", "fault": "gone"})",
         [&] { EXPECT_EQ(1, d->Data.phyDrvAuthenticationStatus); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The usual values are checked ahead of every fault. From the second case on, this also
        // proves that the update after the previous fault brought everything back.
        EXPECT_EQ(3, d->Data.PredictiveFailure);
        EXPECT_EQ(4, d->Data.phyDrvAuthenticationStatus);
        EXPECT_EQ(3, d->Data.phyDrvKesloCarrierAppFWVersion);
        EXPECT_EQ(5, b.vlrSSboxFanStatus);
        json f = json::parse(k.fault);
        f["ioc"] = 0;
        s->set("/sas/faults", json::array({f}));
        inv.update();
        k.check();
        s->set("/sas/faults", json::array());
        inv.update();
    }
}

// The built-in profiles' SAS sections as the library reads them.
TEST(SasWalkTest, TheDefaultServersSasTree)
{
    // No change is made to the built-in state, so the expected values have to follow that profile
    // whenever it is edited.
    KAVTest::SimServer s;
    Inventory inv;
    inv.update();
    SAS_LL_HBA* h = inv.hba();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(nullptr, h->pNext);
    EXPECT_EQ(2, h->Data.Model); // a board of no known model
    EXPECT_STREQ("QNS0012700", h->Data.SerialNumber);
    ASSERT_NE(nullptr, h->pLogDrvHead);
    EXPECT_EQ(3, h->pLogDrvHead->Data.RaidLevel);
    EXPECT_EQ(2u, +h->pLogDrvHead->Data.DiskIds.NumEntries);
    EXPECT_EQ(1u, +h->pLogDrvHead->Data.SpareIds.NumEntries);
    EXPECT_STREQ("/dev/sg10", h->pLogDrvHead->Data.OsName);
    ASSERT_NE(nullptr, h->pBoxHead);
    // For a board of no known model the location begins with an index where the known models have
    // a port name. The drives in the box carry on from the same text.
    EXPECT_STREQ("Index 1 Box 1", h->pBoxHead->SsBox.RegStorSys.vlrSSboxLocationString);
    EXPECT_EQ(6, inv.count());
    EXPECT_STREQ("Index 1 Box 1 Bay 2", inv.driveBySerial("QS2006")->Data.LocationString);
    EXPECT_STREQ("/dev/sg11", inv.driveBySerial("QS2004")->Data.OsName);
    EXPECT_EQ(2, h->Data.OverallCondition);
}

TEST(SasWalkTest, TheStorageServersSasTrees)
{
    // This profile has two controllers, and the test relies on their order in the list: the first
    // is the one with the boxes and the tape, the second the one with the degraded set.
    KAVTest::SimServer s("{}", "storage");
    Inventory inv;
    inv.update();
    inv.update();
    SAS_LL_HBA* first = inv.hba();
    ASSERT_TRUE(first && first->pNext);
    SAS_LL_HBA* second = first->pNext;
    EXPECT_EQ(10, first->Data.Model);
    EXPECT_EQ(5, second->Data.Model);
    int boxes = 0, tapes = 0;
    for (SAS_LL_BOX* b = first->pBoxHead; b; b = b->pNext)
        ++boxes;
    for (SAS_LL_TAPE_DRV* t = first->pTapeDrvHead; t; t = t->pNext)
        ++tapes;
    EXPECT_EQ(2, boxes);
    EXPECT_EQ(1, tapes);
    EXPECT_STREQ("QN QNT-LTO9 HH", first->pTapeDrvHead->Data.Name);
    EXPECT_EQ(3, first->Data.OverallCondition); // a drive predicts its failure
    SAS_LL_LOGDRV* raid5 = second->pLogDrvHead;
    ASSERT_NE(nullptr, raid5);
    EXPECT_EQ(5, raid5->Data.RaidLevel);
    // The set still has its four members in the list although it is degraded. Its status 3 is what
    // makes the second controller's condition 3.
    EXPECT_EQ(3, raid5->Data.Status);
    EXPECT_EQ(4u, +raid5->Data.DiskIds.NumEntries);
    EXPECT_EQ(3, second->Data.OverallCondition);
    // Both controllers are degraded, for different reasons, and neither has failed, so the root
    // stays at 3 and does not add them up.
    EXPECT_EQ(3, inv.root.bOverallCondition);
}

} // namespace

// Running the tests one after another in a single process would leave the later ones without
// controllers, because the library looks for them once.
int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
