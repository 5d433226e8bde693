// The array module's flat views in "root/cimv2": the health each view
// shows for every state of its element.

#include <gtest/gtest.h>

#include "CobaltProperties.h"
#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "QNVC_CBBattery.h"
#include "QNVC_CBController.h"
#include "QNVC_CBStorageExtent.h"
#include "QNVC_CBStorageVolume.h"

using namespace KAV;
using CobaltTest::propertiesOf;

namespace {

// The first test loads a record into a controller with current() and then asks a view that points
// to that controller. One view object serves all rows of its table, so it must read the record
// anew in each getInstance. The second test needs no controller and calls the static healthOf
// functions with bare status codes.
class CobaltViews : public ::testing::Test {
protected:
    void SetUp() override { KAVPhysloc::init(255); }
    void TearDown() override { KAVPhysloc::close(255); }
    // The controller's current record: a refresh that cannot reach a
    // controller keeps the record it was given.
    static void current(CobaltController& cb, const CobaltControllerData& cd)
    {
        // A success would mean that the record had been read from a controller, and the rows would
        // no longer test the status they set.
        ASSERT_NE(MRA_STATUS_SUCCESS, cb.updateAll(nullptr, cd));
    }
    KAVTest::Framework fw;
};

TEST_F(CobaltViews, ControllerAndBatteryHealthFollowTheCurrentRecord)
{
    struct ControllerRow {
        int status; // operational status
        const char* health;
    };
    // The last row casts a bare 7 to the enum type; it shares health 0 with the removed and
    // unknown states.
    const ControllerRow controllers[] = {
        {controllerOperationalStatusOK, "5"},    {controllerOperationalStatusDegraded, "10"},
        {controllerOperationalStatusError, "20"}, {controllerOperationalRemoved, "0"},
        {controllerOperationalStatusUnknown, "0"}, {7, "0"},
    };
    CobaltController cb(fw.log());
    QNVC_CBController view(fw.log(), "root/cimv2", 1, &cb);
    for (const ControllerRow& r : controllers) {
        SCOPED_TRACE(r.status);
        CobaltControllerData cd;
        cd.setControllerOperationalStatus(static_cast<controllerOperationalStatusEnum>(r.status));
        current(cb, cd);
        // Values are compared as text. A property the view does not set reads as an empty string,
        // which differs from "0".
        EXPECT_EQ(r.health, propertiesOf(view.getInstance())["HealthState"]);
    }

    struct BatteryRow {
        int status;
        const char* health;
        const char* charge; // BatteryStatus
    };
    // Health and charge follow different mappings: a failed battery has health 20 but the same
    // charge value 2 as an unknown or absent one.
    const BatteryRow batteries[] = {
        {batteryStatusOK, "5", "3"},  {batteryStatusFailed, "20", "2"}, {batteryStatusNotFullyCharged, "10", "11"},
        {batteryStatusUnknown, "0", "2"}, {batteryStatusNotPresent, "0", "2"}, {9, "0", "2"},
    };
    QNVC_CBBattery battery(fw.log(), "root/cimv2", 1, &cb);
    for (const BatteryRow& r : batteries) {
        SCOPED_TRACE(r.status);
        CobaltControllerData cd;
        cd.setBatteryStatus(static_cast<batteryStatusEnum>(r.status));
        current(cb, cd);
        std::map<std::string, std::string> p = propertiesOf(battery.getInstance());
        EXPECT_EQ(r.health, p["HealthState"]);
        EXPECT_EQ(r.charge, p["BatteryStatus"]);
    }
}

TEST_F(CobaltViews, VolumeAndExtentHealthByTheirDrivesStatus)
{
    struct Row {
        int status;
        CMPIUint16 health;
    };
    // The codes do not map in one run: 0x800D gives 10, 0x800E 25, 0x800F 0 and 0x8010 25 again,
    // so a plain range check in healthOf would fail here.
    const Row volumes[] = {
        {2, 5},       {0x8013, 5},  {0x8014, 5},  {0x8000, 10}, {0x8001, 10}, {0x8002, 10}, {0x8003, 10},
        {0x8004, 10}, {0x8005, 10}, {0x8006, 10}, {0x8007, 10}, {0x8008, 10}, {0x8009, 10}, {0x800A, 10},
        {0x800B, 10}, {0x800C, 10}, {0x800D, 10}, {0x8011, 10}, {0x8012, 10}, {0x8015, 10}, {0x8016, 10},
        {0x8017, 10}, {0x8018, 10}, {3, 25},      {4, 25},      {0x800E, 25}, {0x8010, 25}, {0, 0},
        {1, 0},       {0x800F, 0},  {0x8019, 0},  {5, 0},
    };
    for (const Row& r : volumes)
        EXPECT_EQ(r.health, QNVC_CBStorageVolume::healthOf(r.status)) << "volume " << r.status;
    // Extents have their own numbering, so the two tables cannot be merged: 2 means health 5 for a
    // volume and 10 for an extent, while 0x8005 means 10 for a volume and 5 for an extent.
    const Row extents[] = {
        {1, 5},       {0x8005, 5},  {2, 10},  {0x8000, 10}, {0x8001, 10}, {0x8002, 10}, {0x8003, 10},
        {0x8004, 10}, {0x8006, 10}, {0x8007, 10}, {3, 25}, {4, 25},  {0, 0}, {5, 0}, {0x8008, 0},
    };
    for (const Row& r : extents)
        EXPECT_EQ(r.health, QNVC_CBStorageExtent::healthOf(r.status)) << "extent " << r.status;
}

} // namespace
