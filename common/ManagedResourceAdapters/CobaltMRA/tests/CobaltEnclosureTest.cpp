#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CB_enclosure.h"
#include "CobaltEnclosure.h"

// Hands a raw record an answer, as a refresh would.
struct CBEnclosureTestAccess {
    static void load(CB_enclosure& r, const bmic_sense_bus_parameters_t& b) { r._sense_bus_parameters = b; }
};

namespace {

using EN = CobaltEnclosure;

TEST(CBEnclosure, DecodedStates)
{
    struct Case {
        uint8_t valid, alarm, temp, fan;
        EnclosureFanStatusTypeEnum fanStatus;
        EnclosurePowerSupplyStatusTypeEnum power;
        EnclosureTempSensorStatusTypeEnum temperature;
        EnclosureStatusTypeEnum overall;
    } cases[] = {
        {0x0B, 0x01, 0x02, 0, EnclosureFanStatusTypeFailed, EnclosurePowerSupplyStatusTypeRedundant,
         EnclosureTempSensorStatusTypeCritical, EnclosureStatusTypeError},
        {0x00, 0xFF, 0xFF, 1, EnclosureFanStatusTypeNotDetected, EnclosurePowerSupplyStatusTypeNonRedundant,
         EnclosureTempSensorStatusTypeNotDetected, EnclosureStatusTypeOK},
        {0x0B, 0x08, 0x01, 1, EnclosureFanStatusTypeDegraded, EnclosurePowerSupplyStatusTypeRedundantDegraded,
         EnclosureTempSensorStatusTypeWarning, EnclosureStatusTypeDegraded},
        // warning and critical together read critical
        {0x02, 0x00, 0x03, 0, EnclosureFanStatusTypeNotDetected, EnclosurePowerSupplyStatusTypeNonRedundant,
         EnclosureTempSensorStatusTypeCritical, EnclosureStatusTypeError},
        {0x0B, 0x00, 0x00, 0, EnclosureFanStatusTypeOK, EnclosurePowerSupplyStatusTypeRedundant,
         EnclosureTempSensorStatusTypeOK, EnclosureStatusTypeOK},
    };
    for (const auto& c : cases) {
        bmic_sense_bus_parameters_t b{};
        b.vesk_alarm_data.valid_alarm_bits = c.valid;
        b.vesk_alarm_data.alarm_status = c.alarm;
        b.vesk_alarm_data.temp_status = c.temp;
        b.fan_status = c.fan;
        CB_enclosure raw(nullptr, 2);
        CBEnclosureTestAccess::load(raw, b);
        EXPECT_EQ(c.fanStatus, raw.getFanStatus()) << int(c.valid);
        EXPECT_EQ(c.power, raw.getPowerSupplyStatus()) << int(c.valid);
        EXPECT_EQ(c.temperature, raw.getTempSensorStatus()) << int(c.valid);
        EN e;
        e.setFanStatus(raw.getFanStatus());
        e.setPowerSupplyStatus(raw.getPowerSupplyStatus());
        e.setTempSensorStatus(raw.getTempSensorStatus());
        EXPECT_EQ(c.overall, e.getOverallStatus()) << int(c.valid);
    }
}

TEST(CBEnclosure, IdentityAndPaths)
{
    bmic_sense_bus_parameters_t b{};
    std::memcpy(b.inquiry.vendor_id, "QNBOX", 5);
    std::memcpy(b.inquiry.product_id, "CAGE-12", 7);
    std::memcpy(b.inquiry.product_revision, "0102", 4);
    const char serial[] = " CG-12 34/x ";
    std::memcpy(b.chassis_serial_number, serial, sizeof serial - 1);
    std::memcpy(b.phys_connector, "1E", 2);
    b.bPhysBoxOnPort = 3;
    b.bay_count = 12;
    CB_enclosure raw(nullptr, 4);
    CBEnclosureTestAccess::load(raw, b);
    EXPECT_EQ("QNBOX", raw.getManufacturer());
    EXPECT_EQ("CAGE-12", raw.getModel());
    EXPECT_EQ("0102", raw.getFWVersion());
    EXPECT_EQ("CG1234x", raw.getSerialNumber());
    EXPECT_EQ(std::vector<std::string>{"1E"}, raw.getCBPorts());
    EXPECT_EQ(4u, raw.getEnclosureBoxNumber());
    EXPECT_EQ(12u, raw.getDriveBays());
    auto paths = raw.getPaths();
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(CobaltPhysicalPathStatusNotConfigured, paths[0].getStatus());
    EXPECT_EQ(3u, paths[0].getBoxNumber());

    CB_enclosure tooHigh(nullptr, 256);
    EXPECT_EQ(-1, tooHigh.update_all(-1, nullptr, true, nullptr));
}

CobaltPhysicalPath path(const std::string& port, uint32_t box)
{
    CobaltPhysicalPath p;
    p.setPort(port);
    p.setBoxNumber(box);
    return p;
}

EN box(uint32_t index, const std::string& serial, std::vector<std::string> ports = {"1E"})
{
    EN e;
    e.setEnclosureBoxNumber(index);
    e.setSerialNumber(serial);
    e.setCBPorts(ports);
    e.setPaths({path("1E", 1), path("2E", 1)});
    return e;
}

TEST(CobaltEnclosure, CompareAndGenerations)
{
    std::vector<EN> older = {box(1, "S1"), box(2, "")};
    EN recabled = box(2, "");
    recabled.setPaths({path("1E", 1), path("3E", 1)});
    unsigned index = 9;
    EXPECT_EQ(0x140u, recabled.compare(older, index));
    EXPECT_EQ(1u, index);
    EN failing = box(1, "S1");
    failing.setFanStatus(EnclosureFanStatusTypeFailed);
    failing.setBoxNumber(5);
    EXPECT_EQ(0x2u | 0x4 | 0x20, failing.compare(older, index));
    EXPECT_EQ(0u, index);
    index = 9;
    EXPECT_EQ(0x1u, box(7, "S7").compare(older, index));
    EXPECT_EQ(9u, index);

    // Same box index, no serial number, other ports: one gone, one new.
    std::vector<EN> current = {box(1, "S1"), box(2, "", {"2E"})};
    auto added = findNewCBEnclosures(older, current);
    auto removed = findRemovedCBEnclosures(older, current);
    ASSERT_EQ(1u, added.size());
    ASSERT_EQ(1u, removed.size());
    EXPECT_EQ(std::vector<std::string>{"2E"}, added[0].getCBPorts());
    EXPECT_EQ(std::vector<std::string>{"1E"}, removed[0].getCBPorts());
}

TEST(CobaltEnclosure, Texts)
{
    EXPECT_STREQ("Redundant Degraded",
                 EN::PowerSupplyStatusToStr(EnclosurePowerSupplyStatusTypeRedundantDegraded));
    EXPECT_STREQ("Unknown", EN::PowerSupplyStatusToStr(EnclosurePowerSupplyStatusTypeEnum(0x8003)));
    EXPECT_STREQ("Critical", EN::TempSensorStatusToStr(EnclosureTempSensorStatusTypeCritical));
    EXPECT_STREQ("Not Detected", EN::FanStatusToStr(EnclosureFanStatusTypeNotDetected));
    EXPECT_STREQ("Unknown", EN::OverallStatusToStr(EnclosureStatusTypeUnknown));
    EXPECT_STREQ("Error", EN::OverallStatusToStr(EnclosureStatusTypeError));
    EXPECT_STREQ("Duplex Bottom", EN::DuplexLocationToStr(CageDuplexLocationTypeDuplexBottom));
    EXPECT_STREQ("SAS2", EN::BackplaneSpeedToStr(CageBackPlaneSpeedTypeSAS2));
    EXPECT_STREQ("Unknown", EN::BackplaneSpeedToStr(CageBackPlaneSpeedTypeEnum(6)));
}

} // namespace
