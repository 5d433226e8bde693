#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CobaltController.h"
#include "CobaltEventMonitor.h"
#include "CobaltFixture.h"
#include "Layout.h"

namespace {

// The default server's controller refreshed through its device node, by a
// controller object and no event monitor (every refresh then is full) or a
// monitor that knows no controller (no refresh then is full).
class CobaltControllerRefresh : public CobaltFixture {
protected:
    CobaltControllerData input()
    {
        CobaltControllerAddress a;
        a.set_device_node("/dev/vciss/c0d0");
        a.set_slot(65535);
        a.set_type(1);
        CobaltControllerData d;
        d.setInstanceID(0, a);
        return d;
    }
    MRAStatusEnum full() { return ctlr.updateAll(nullptr, input()); }
    MRAStatusEnum takeOver() { return ctlr.updateAll(&idle, ctlr.getCBData()); }
    // Commands of the log that ask the controller itself (not a record).
    int controllerLevelCommands()
    {
        int n = 0;
        for (const Sim::CobaltCommand& c : log()) {
            bool bmic = c.cdb[0] == 0x26 || c.cdb[0] == 0x27;
            n += c.cdb[0] == 0x12 || (bmic && (c.cdb[6] == 0x11 || c.cdb[6] == 0xC1 || c.cdb[6] == 0x66 ||
                                               c.cdb[6] == 0x64 || c.cdb[6] == 0x10));
        }
        return n;
    }
    void set(const std::string& pointer, const Sim::json& v)
    {
        Sim::setState(root.path(), pointer, v);
        Sim::Cobalt::instance().pickUpChanges();
    }
    Logger logger;
    std::vector<CobaltController*> none;
    CobaltEventMonitor idle{logger, &none};
    CobaltController ctlr{logger};
};

TEST_F(CobaltControllerRefresh, FirstRefreshFillsRecordAndPage)
{
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    CobaltControllerData d = ctlr.getCBData();
    std::string model, serial, fw, driver, version;
    d.getModel(model);
    d.getControllerSerialNumber(serial);
    d.getFWVersion(fw);
    d.getDriverName(driver);
    d.getDriverVersion(version);
    EXPECT_EQ("QN AC24i", model);
    EXPECT_EQ("QNC0021354", serial);
    EXPECT_EQ("2.65", fw);
    EXPECT_FALSE(driver.empty());
    EXPECT_EQ("3.6.20-QN", version);
    batteryStatusEnum battery;
    cacheStatusEnum cache;
    d.getBatteryStatus(battery);
    d.getCacheStatus(cache);
    EXPECT_EQ(batteryStatusOK, battery);
    EXPECT_EQ(cacheStatusOK, cache);
    EXPECT_EQ(0u, d.getInstanceID());

    std::vector<CobaltLogicalDisk> lds = ctlr.getAllLogicalDisks();
    ASSERT_EQ(2u, lds.size());
    EXPECT_EQ(CobaltLogicalToleranceRAID1, lds[0].getTolerance());
    EXPECT_EQ(CobaltLogicalToleranceRAID5, lds[1].getTolerance());
    EXPECT_EQ("data", lds[1].getDriveLabel());
    EXPECT_EQ((std::vector<DiskIDType>{2, 3, 4}), lds[1].dataDiskIDs);
    EXPECT_EQ((std::vector<DiskIDType>{5}), lds[1].spareDiskIDs);
    EXPECT_EQ(CobaltLogicalDiskStatusOk, lds[1].getStatus());
    std::vector<CobaltPhysicalDisk> pds = ctlr.getAllPhysicalDisks();
    ASSERT_EQ(8u, pds.size());
    EXPECT_EQ(7u, pds[7].diskID);
    EXPECT_TRUE(pds[0].hasMNPData()); // the statistics command is answered
    EXPECT_EQ(1000000u, pds[0].getDiskStatistics().SectorsRead);
    EXPECT_EQ(0u, lds[0].getLastAllPhysicalDisks().size());
    std::vector<CobaltEnclosure> boxes = ctlr.getAllEnclosures();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("QNE0012207", boxes[1].getSerialNumber());

    std::vector<CobaltZCTArray> arrays;
    ctlr.getZCTArrays(arrays);
    ASSERT_EQ(2u, arrays.size());
    EXPECT_EQ("d    0    1 s", arrays[0].getArrayID());
    EXPECT_EQ("d    2    3    4 s    5", arrays[1].getArrayID());
    EXPECT_EQ(3u, arrays[1].dataDisks.size());
    EXPECT_EQ(4u, ctlr.ZCTArrayToPhysicals(arrays[1]).size());

    EXPECT_EQ(1u, ctlr.getControllerDataCount());
    EXPECT_EQ(1u, ctlr.getDiskVectorCount());
    EXPECT_EQ(0u, ctlr.getPossibleSignificantDiskVectorChangeCount());
    EXPECT_EQ(0xFFFFFFFFu, ctlr.getConsumedControllerDataCount());
    EXPECT_EQ(0u, ctlr.getZCTArrayVectorCount());
}

// Between events a refresh asks the controller nothing at controller level
// and probes no logical drive the other page lacks; drive state still
// comes through, since every drive is identified again.
TEST_F(CobaltControllerRefresh, TakeOverBetweenEvents)
{
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    EXPECT_GT(controllerLevelCommands(), 0);
    Sim::Cobalt::instance().clearCommands();
    Sim::json ld = Sim::defaultProfile().doc["cobalt"]["controllers"][0]["logicalDrives"][0];
    ld["number"] = 2;
    ld["drives"] = Sim::json::array({6, 7});
    set("/cobalt/controllers/0/logicalDrives/2", ld);
    set("/cobalt/controllers/0/drives/3/status", "failed");
    ASSERT_EQ(MRA_STATUS_SUCCESS, takeOver());
    EXPECT_EQ(0, controllerLevelCommands());
    EXPECT_EQ(2u, ctlr.getAllLogicalDisks().size());
    std::vector<CobaltPhysicalDisk> pds = ctlr.getAllPhysicalDisks();
    ASSERT_EQ(8u, pds.size());
    EXPECT_EQ(CobaltPhysicalDiskStatusError, pds[3].getStatus());
    EXPECT_EQ(CobaltPhysicalDiskStatusOK, pds[2].getStatus());
    EXPECT_EQ(2u, ctlr.getControllerDataCount());
    EXPECT_EQ(0u, ctlr.getPossibleSignificantDiskVectorChangeCount());
    // The next full rescan finds the new volume.
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    EXPECT_EQ(3u, ctlr.getAllLogicalDisks().size());
}

// A drive that comes back between events is read whole, statistics and
// all: it would otherwise be published without them until it next came or
// went, since the array module makes a drive's objects when it appears.
TEST_F(CobaltControllerRefresh, DriveBackBetweenEventsHasItsStatistics)
{
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    set("/cobalt/controllers/0/drives/1/status", "pulled");
    ASSERT_EQ(MRA_STATUS_SUCCESS, takeOver());
    std::vector<CobaltPhysicalDisk> pds = ctlr.getAllPhysicalDisks();
    ASSERT_EQ(7u, pds.size());
    set("/cobalt/controllers/0/drives/1/status", "ok");
    ASSERT_EQ(MRA_STATUS_SUCCESS, takeOver());
    pds = ctlr.getAllPhysicalDisks();
    ASSERT_EQ(8u, pds.size());
    EXPECT_EQ(1u, pds[1].diskID);
    EXPECT_TRUE(pds[1].hasMNPData());
    EXPECT_EQ(1001000u, pds[1].getDiskStatistics().SectorsRead); // as the simulated drive counts
}

// A failed refresh leaves record, pages and counters as they were.
TEST_F(CobaltControllerRefresh, FailedRefreshChangesNothing)
{
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    CobaltControllerData before = ctlr.getCBData();
    struct Case {
        const char* what;
        Sim::CobaltFault::Kind kind;
        int value, code;
    } cases[] = {
        {"identify controller refused", Sim::CobaltFault::CommandStatus, 4, 0x11},
        {"posted write status refused", Sim::CobaltFault::CommandStatus, 4, 0xC1},
        {"node gone", Sim::CobaltFault::Gone, 0, 0xFF},
    };
    for (const Case& c : cases) {
        fault(c.kind, c.value, c.code);
        EXPECT_EQ(MRA_STATUS_FAILED, ctlr.updateAll(nullptr, ctlr.getCBData())) << c.what;
        Sim::Cobalt::instance().clearFaults();
        EXPECT_EQ(1u, ctlr.getControllerDataCount()) << c.what;
        EXPECT_EQ(1u, ctlr.getDiskVectorCount()) << c.what;
        EXPECT_EQ(0u, ctlr.getCBData().compare(before)) << c.what;
        EXPECT_EQ(2u, ctlr.getAllLogicalDisks().size()) << c.what;
        EXPECT_EQ(8u, ctlr.getAllPhysicalDisks().size()) << c.what;
    }
}

// An enclosure that stops answering between events leaves the page; the
// swap and copy leave no trace of it on either page.
TEST_F(CobaltControllerRefresh, EnclosureLostAndFound)
{
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    fault(Sim::CobaltFault::CommandStatus, 4, 0x65, 0, 1); // the first box asked
    ASSERT_EQ(MRA_STATUS_SUCCESS, takeOver());
    EXPECT_EQ(1u, ctlr.getAllEnclosures().size());
    ASSERT_EQ(MRA_STATUS_SUCCESS, takeOver());
    EXPECT_EQ(1u, ctlr.getAllEnclosures().size()); // not probed again until a full rescan
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    EXPECT_EQ(2u, ctlr.getAllEnclosures().size());
}

TEST_F(CobaltControllerRefresh, IdentifyBlinksMembers)
{
    EXPECT_EQ(-1, ctlr.identifyAllPhysicalDisks(50)); // no address yet
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    struct Case {
        std::function<int()> blink;
        std::vector<int> lit;
    } cases[] = {
        {[&] { return ctlr.identifyAllPhysicalDisks(50); }, {0, 1, 2, 3, 4, 5, 6, 7}},
        {[&] {
             std::vector<CobaltLogicalDisk> v{ctlr.getAllLogicalDisks()[1]};
             return ctlr.identifyLogicalDisks(v, 50);
         },
         {2, 3, 4, 5}},
        {[&] {
             std::vector<CobaltPhysicalDisk> v{ctlr.getAllPhysicalDisks()[0]};
             return ctlr.identifyPhysicalDisks(v, 50);
         },
         {0}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, c.blink());
        std::vector<uint8_t> rec = Sim::Cobalt::instance().lastBlink(0);
        ASSERT_GE(rec.size(), 8u + 256);
        std::vector<int> lit;
        for (int d = 0; d < 256; ++d)
            if (rec[8 + static_cast<size_t>(d)])
                lit.push_back(d);
        EXPECT_EQ(c.lit, lit);
    }
}

// A controller of more than 254 volumes gives their count in the extended
// field; volume numbers are probed up to 1023.
TEST_F(CobaltControllerRefresh, ExtendedVolumeCount)
{
    for (int last : {299, 1500}) {
        Sim::json c = Sim::defaultProfile().doc["cobalt"]["controllers"][0];
        Sim::json lds = Sim::json::array();
        for (int n = 0; n < 300; ++n) {
            Sim::json ld = c["logicalDrives"][0];
            ld["number"] = n == 299 ? last : n;
            lds.push_back(ld);
        }
        c["logicalDrives"] = lds;
        layOut(Sim::json{{"controllers", Sim::json::array({c})}, {"drivers", Sim::defaultProfile().doc["cobalt"]["drivers"]}});
        CobaltController fresh(logger);
        ASSERT_EQ(MRA_STATUS_SUCCESS, fresh.updateAll(nullptr, input()));
        std::vector<CobaltLogicalDisk> got = fresh.getAllLogicalDisks();
        EXPECT_EQ(last == 299 ? 300u : 299u, got.size()) << last;
        std::vector<CobaltZCTArray> arrays;
        fresh.getZCTArrays(arrays);
        EXPECT_EQ(1u, arrays.size());
    }
}

TEST_F(CobaltControllerRefresh, SnapshotsAreKeptApart)
{
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    ctlr.setLastCBData(ctlr.getCBData());
    std::vector<CobaltEnclosure> boxes = ctlr.getAllEnclosures();
    ctlr.setLastAllEnclosures(boxes);
    std::vector<CobaltZCTArray> arrays;
    ctlr.getZCTArrays(arrays);
    ctlr.setLastZCTArrays(arrays);
    std::vector<CobaltPhysicalDisk> pds = ctlr.getAllPhysicalDisks();
    ctlr.setLastAllPhysicalDisks(pds);
    set("/cobalt/controllers/0/boxes/0/serial", "QNE0000001");
    ASSERT_EQ(MRA_STATUS_SUCCESS, full());
    EXPECT_EQ("QNE0008811", ctlr.getLastAllEnclosures()[0].getSerialNumber());
    EXPECT_EQ("QNE0000001", ctlr.getAllEnclosures()[0].getSerialNumber());
    std::vector<CobaltZCTArray> last;
    ctlr.getLastZCTArrays(last);
    EXPECT_EQ(2u, last.size());
    EXPECT_EQ(8u, ctlr.getLastAllPhysicalDisks().size());
    EXPECT_EQ(0u, ctlr.getLastCBData().getInstanceID());
}

} // namespace

namespace {

// A native driver instance (no device node), reached through the
// management library when its interface is registered.
class CobaltNativeRefresh : public CobaltFixture {
protected:
    void SetUp() override
    {
        Sim::json c = controllerWith({});
        c["native"] = {{"position", 0}, {"id", 0}};
        section["controllers"] = Sim::json::array({c});
        section["nativeApis"] = {"nqncb.api"};
        layOut(section);
    }
    MRAStatusEnum refresh()
    {
        CobaltControllerData d = ctlr.getCBData();
        if (d.get_controller_address().get_type() != 2) {
            CobaltControllerAddress a;
            a.set_slot(0);
            a.set_type(2);
            d.setInstanceID(0, a);
        }
        return ctlr.updateAll(nullptr, d);
    }
    Sim::json section = Sim::json::object();
    Logger logger;
    CobaltController ctlr{logger};
};

TEST_F(CobaltNativeRefresh, RefreshThroughTheManagementInterface)
{
    ASSERT_EQ(MRA_STATUS_SUCCESS, refresh());
    CobaltControllerData d = ctlr.getCBData();
    std::string serial, driver, version;
    d.getControllerSerialNumber(serial);
    d.getDriverName(driver);
    d.getDriverVersion(version);
    EXPECT_EQ("QNC0021354", serial);
    EXPECT_EQ("nqncb", driver);
    EXPECT_EQ("1.2.4-QN", version);
    EXPECT_EQ(2u, ctlr.getAllLogicalDisks().size());
    EXPECT_EQ(8u, ctlr.getAllPhysicalDisks().size());
    EXPECT_EQ(-1, ctlr.identifyAllPhysicalDisks(10)); // no device node to blink through
    for (const Sim::CobaltCommand& c : log())
        EXPECT_TRUE(c.native);

    // A command the controller refuses: nothing changes.
    fault(Sim::CobaltFault::CommandStatus, 4, 0x11);
    EXPECT_EQ(MRA_STATUS_FAILED, refresh());
    EXPECT_EQ(1u, ctlr.getControllerDataCount());
    EXPECT_EQ(0u, ctlr.getCBData().compare(d));

    // The interface gone: the page's last content is kept, the counters
    // rise, and the driver is no longer known.
    section["nativeApis"] = Sim::json::array();
    layOut(section);
    ASSERT_EQ(MRA_STATUS_SUCCESS, refresh());
    EXPECT_EQ(2u, ctlr.getControllerDataCount());
    ctlr.getCBData().getDriverName(driver);
    EXPECT_EQ("", driver);
    EXPECT_EQ(8u, ctlr.getAllPhysicalDisks().size());
}

// Without the interface a controller that was never read has no data.
TEST_F(CobaltNativeRefresh, NeverReadWithoutTheInterface)
{
    section["nativeApis"] = Sim::json::array();
    layOut(section);
    EXPECT_EQ(MRA_STATUS_FAILED, refresh());
    EXPECT_EQ(0u, ctlr.getControllerDataCount());
}

} // namespace
