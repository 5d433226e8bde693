#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "CB_physical_disk.h"
#include "CobaltControllerPrivateData.h"

// Hands a record an identify buffer, as a refresh would.
struct CBPhysicalDiskTestAccess {
    static void load(CB_physical_disk& r, const bmic_identify_physical_device_t& id)
    {
        r.allocateIdentify();
        *r.id_phy_device = id;
    }
    static void decode(CB_physical_disk& r, const bmic_sense_monitor_and_performance_statistics_t& mnp)
    {
        r.mnp_data = mnp;
        r.decodeStats();
    }
};

namespace {

// A page whose controller reports the given flag word, and a drive record
// whose identify buffer the test fills through the shared layout.
struct Drive {
    CobaltControllerPrivateData page;
    CB_physical_disk raw{&page, 5, 0};
    bmic_identify_physical_device_t id{};

    explicit Drive(uint32_t controllerFlags = 0)
    {
        page.identify_controller = new bmic_identify_controller_t();
        page.identify_controller->even_more_controller_flags = controllerFlags;
        id.flags = 0x01;
        le(&id.block_size, uint16_t(512));
    }
    template <typename T>
    static void le(void* p, T v)
    {
        std::memcpy(p, &v, sizeof v);
    }
    static void text(uint8_t* p, const char* s, size_t n)
    {
        std::memset(p, 0, n);
        std::memcpy(p, s, std::min(n, std::strlen(s)));
    }
    CB_physical_disk& load()
    {
        CBPhysicalDiskTestAccess::load(raw, id);
        return raw;
    }
};

const uint32_t kGasGauge = 0x1000;
const uint32_t kCarrier = 0x4000;

TEST(CBPhysicalDisk, IdentityFields)
{
    Drive d;
    Drive::text(d.id.model, "VENDOR  ", 8);
    Drive::text(d.id.model + 8, " QX 120  G\t", 32);
    Drive::text(d.id.serial_number, " SER 01 \x01tail", 40);
    Drive::text(d.id.phys_connector, "2E", 2);
    d.id.phys_box_on_bus = 3;
    d.id.phys_bay_in_box = 9;
    d.id.bBoxIndex = 4;
    Drive::le(&d.id.total_blocks, 0xFFFFFFFFu);
    Drive::le(&d.id.qwBigTotalBlockCount, uint64_t(0x123456789));
    Drive::le(&d.id.reserved_blocks, 100u);
    auto& r = d.load();
    EXPECT_EQ("VENDOR  ", r.getManufacturer());
    EXPECT_EQ("QX120G", r.getModel());
    EXPECT_EQ(" SER 01 ", r.getSerialNumber());
    EXPECT_EQ("2E", r.getPort());
    EXPECT_EQ(3, r.getBox());
    EXPECT_EQ(9, r.getBay());
    EXPECT_EQ(4, r.getEnclosureBoxNumber());
    EXPECT_EQ(0x123456789u, r.getTotalBlocks());
    EXPECT_EQ(int64_t(0x123456789) - 100, r.getRemainingBlocks());
    EXPECT_EQ(CobaltPhysicalDiskPlacementExternal, r.getPlacement());
}

TEST(CBPhysicalDisk, FirmwareTextStaysInItsField)
{
    struct {
        const char* bytes;
        const char* expected;
    } cases[] = {{"ABQN12XY", "QN12"}, {"12345678", "12345678"}, {"12345QN7", "QN7"}, {"V1", "V1"}};
    for (const auto& c : cases) {
        Drive d;
        std::memcpy(d.id.firmware_revision, c.bytes, std::strlen(c.bytes));
        EXPECT_EQ(c.expected, d.load().getFirmWareRevision()) << c.bytes;
    }
}

TEST(CBPhysicalDisk, StatusRules)
{
    struct Case {
        const char* what;
        uint32_t controllerFlags;
        std::function<void(Drive&)> set;
        CobaltPhysicalDiskStatusEnum status;
    } cases[] = {
        {"ok", 0, [](Drive&) {}, CobaltPhysicalDiskStatusOK},
        {"unusable", 0, [](Drive& d) { d.id.flags = 0; }, CobaltPhysicalDiskStatusError},
        {"unusable with paths",
         0,
         [](Drive& d) {
             d.id.flags = 0;
             d.id.bPathFailureMap = 1;
         },
         CobaltPhysicalDiskStatusAllPathsFailed},
        {"predictive", 0, [](Drive& d) { d.id.more_flags = 0x07; }, CobaltPhysicalDiskStatusPredictiveFailure},
        {"path in error",
         0,
         [](Drive& d) {
             d.id.bPathPresentMap = 3;
             d.id.bPathFailureMap = 2;
         },
         CobaltPhysicalDiskStatusPhysicalPathInError},
        {"carrier failed wins", kCarrier,
         [](Drive& d) {
             d.id.keslo_carrier_authentication = 2;
             d.id.flags = 0;
         },
         CobaltPhysicalDiskStatusNotAuthenticated},
        {"wear on a controller without wear reporting", 0,
         [](Drive& d) {
             Drive::le(&d.id.extra_physical_drive_flags, uint16_t(0x400));
             Drive::le(&d.id.percent_endurance_used, uint16_t(10001));
         },
         CobaltPhysicalDiskStatusSSDWearOut},
        {"wear figure on a reporting controller", kGasGauge,
         [](Drive& d) {
             Drive::le(&d.id.extra_physical_drive_flags, uint16_t(0x400));
             Drive::le(&d.id.percent_endurance_used, uint16_t(10001));
         },
         CobaltPhysicalDiskStatusOK},
    };
    for (auto& c : cases) {
        Drive d(c.controllerFlags);
        c.set(d);
        auto& r = d.load();
        EXPECT_EQ(c.status, r.getStatus()) << c.what;
        EXPECT_EQ(c.status == CobaltPhysicalDiskStatusNotAuthenticated, d.page.getUnauthenticatedDisksDetected())
            << c.what;
    }

    Drive rebuilding;
    auto& r = rebuilding.load();
    r.setRebuilding(true);
    EXPECT_EQ(CobaltPhysicalDiskStatusRebuild, r.getStatus());
}

// One endurance figure, read twice: the drive's status on a controller
// without wear reporting, and the wear status of the value record. Both
// call the drive worn out at the same figures: all of it used, never
// because of one bit of a plain number (bit 7 is set in 200 and 5000).
TEST(CBPhysicalDisk, WearStatusAndDriveStatusAgreeOnTheEdges)
{
    const struct {
        int figure;
        bool wornOut;
    } cases[] = {{1, false},     {127, false},  {128, false},  {200, false},   {5000, false}, {9999, false},
                 {10000, true},  {10001, true}, {32767, true}, {65535, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        Drive d;
        Drive::le(&d.id.extra_physical_drive_flags, uint16_t(0x400));
        Drive::le(&d.id.percent_endurance_used, uint16_t(c.figure));
        EXPECT_EQ(c.wornOut, d.load().getStatus() == CobaltPhysicalDiskStatusSSDWearOut);
        CobaltPhysicalDisk record;
        record.setPercentEnduranceUsed(c.figure);
        record.setTotalPowerOnHours(1);
        EXPECT_EQ(c.wornOut, record.getSSDWearStatus() == CobaltPhysicalDiskSSDWearStatusWearOut);
    }
    // A drive that reports no figure reads worn out.
    CobaltPhysicalDisk none;
    none.setPercentEnduranceUsed(-1);
    EXPECT_EQ(CobaltPhysicalDiskSSDWearStatusWearOut, none.getSSDWearStatus());
}

TEST(CBPhysicalDisk, PathsFromTheMaps)
{
    Drive d;
    d.id.bPathPresentMap = 0x03;
    d.id.bPathFailureMap = 0x02;
    d.id.bActivePathNum = 0;
    std::memcpy(d.id.bPathPhysConnector, "1I2I", 4);
    d.id.bPathPhysBoxOnPort[0] = 1;
    d.id.bPathPhysBoxOnPort[1] = 2;
    auto paths = d.load().getPaths();
    ASSERT_EQ(2u, paths.size());
    EXPECT_EQ(CobaltPhysicalPathStatusActive, paths[0].getStatus());
    EXPECT_EQ("1I", paths[0].getPort());
    EXPECT_EQ(CobaltPhysicalPathStatusError, paths[1].getStatus());
    EXPECT_EQ(2u, paths[1].getBoxNumber());

    Drive plain;
    std::memcpy(plain.id.phys_connector, "3I", 2);
    plain.id.phys_box_on_bus = 7;
    paths = plain.load().getPaths();
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(CobaltPhysicalPathStatusNotConfigured, paths[0].getStatus());
    EXPECT_EQ("3I", paths[0].getPort());
    EXPECT_EQ(7u, paths[0].getBoxNumber());
}

TEST(CBPhysicalDisk, FailureReasonsAndFlags)
{
    struct {
        uint8_t code;
        CobaltPhysicalDiskLastFailureReasonEnum reason;
    } reasons[] = {{9, CobaltPhysicalDiskLastFailureReasonMediumError},
                   {0, CobaltPhysicalDiskLastFailureReasonUnknown},
                   {200, CobaltPhysicalDiskLastFailureReasonUnknown},
                   {45, CobaltPhysicalDiskLastFailureReasonUnknown},
                   {66, CobaltPhysicalDiskLastFailureReasonUnexpectedReplacement},
                   {131, CobaltPhysicalDiskLastFailureReasonOfflineEraseComplete}};
    for (const auto& c : reasons) {
        Drive d;
        d.id.last_failure_reason = c.code;
        EXPECT_EQ(c.reason, d.load().getLastFailureReason()) << int(c.code);
    }

    Drive d(kGasGauge | kCarrier);
    Drive::le(&d.id.extra_physical_drive_flags, uint16_t(0x400));
    Drive::le(&d.id.power_on_hours, uint16_t(8760));
    Drive::le(&d.id.percent_endurance_used, uint16_t(5000));
    d.id.drive_authentication = 0x80;
    d.id.keslo_carrier_authentication = 1;
    d.id.keslo_carrier_app_fw_version = 12;
    d.id.sanitize_support = 0x05;
    Drive::le(&d.id.MiscellaneousDriveFlags, 2u);
    auto& r = d.load();
    EXPECT_TRUE(r.getSupportsGasGauge());
    EXPECT_EQ(8760, r.getTotalPowerOnHours());
    EXPECT_EQ(5000, r.getPercentEnduranceUsed());
    EXPECT_EQ(12, r.getKesloCarrierAppFWRev());
    EXPECT_EQ(CobaltPhysicalDiskAuthStatusAuthenticated, r.getKesloCarrierAuthStatus());
    EXPECT_TRUE(r.getSanitizeEraseSupported());
    EXPECT_TRUE(r.getCryptoScrambleEraseSupported());
    EXPECT_FALSE(r.getBlockEraseSupported());
    EXPECT_EQ(EncryptionPDStatusEncrypted, r.getEncryptionStatus());

    Drive plain;
    auto& p = plain.load();
    EXPECT_EQ(-1, p.getPercentEnduranceUsed());
    EXPECT_EQ(-1, p.getKesloCarrierAppFWRev());
    EXPECT_EQ(CobaltPhysicalDiskAuthStatusNotSupported, p.getKesloCarrierAuthStatus());
}

TEST(CBPhysicalDisk, StatisticsCounters)
{
    bmic_sense_monitor_and_performance_statistics_t mnp{};
    Drive::le(&mnp.service_time, 125u);
    Drive::le(&mnp.aborted_command_failures, uint16_t(0xFFFF));
    Drive::le(&mnp.read_errors_hard, 0xFFFFFFFFu);
    Drive::le(&mnp.hot_plug_count, 3u);
    Drive::le(mnp.sectors_read, uint64_t(0x100000002));
    Drive::le(mnp.seek_errors, ~uint64_t(0));
    Drive d;
    CBPhysicalDiskTestAccess::decode(d.raw, mnp);
    CobaltDiskStats s = d.raw.getDiskStatistics();
    EXPECT_EQ(2u, s.ServiceHours);
    EXPECT_EQ(~uint64_t(0), s.AbortedCommands);
    EXPECT_EQ(~uint64_t(0), s.HardReadErrors);
    EXPECT_EQ(3u, s.HotPlugCount);
    EXPECT_EQ(0x100000002u, s.SectorsRead);
    EXPECT_EQ(~uint64_t(0), s.SeekErrors);
    EXPECT_EQ(0u, s.BadTargetErrors);
    // A service time the drive does not report is no figure of hours.
    Drive::le(&mnp.service_time, 0xFFFFFFFFu);
    CBPhysicalDiskTestAccess::decode(d.raw, mnp);
    EXPECT_EQ(~uint64_t(0), d.raw.getDiskStatistics().ServiceHours);
}

} // namespace
