#include <gtest/gtest.h>

#include <string>

#include "CobaltController.h"
#include "SimServer.h"
#include "SmBiosFixture.h"

namespace {

using Sim::json;

// Sensor records with the backup-power module's sensor (reading the given
// states) unless masked is negative.
json sdrsWith(int masked)
{
    json sdrs = json::array({{{"name", "Inlet"}, {"entity", {64, 1}}, {"sensorType", 1}, {"readingType", 1},
                              {"reading", {{"value", 22.0}}}}});
    if (masked >= 0)
        sdrs.push_back({{"name", "Backup Power"}, {"entity", {41, 1}}, {"sensorType", 0x29}, {"readingType", 0x6F},
                        {"reading", {{"masked", masked}}}});
    return sdrs;
}

// That management processor, and a firmware table with the module's record
// (the given info byte) unless info is negative, or no table at all.
struct BatteryServer {
    std::unique_ptr<KAVTest::SimServer> sim;
    BatteryServer(int masked, int info, bool table = true)
    {
        json smbios;
        sim.reset(new KAVTest::SimServer([&](json& doc) {
            doc["sdrs"] = sdrsWith(masked);
            json& records = doc["smbios"]["records"];
            for (size_t i = 0; i < records.size(); ++i)
                if (records[i].value("type", "") == "i2cDevice") {
                    if (info < 0)
                        records.erase(i);
                    else
                        records[i]["info"] = info;
                    break;
                }
            smbios = doc["smbios"];
            if (!table)
                doc.erase("smbios");
        }));
        if (table) {
            std::string device = Sim::buildSmBios(smbios);
            KAVTest::writeFile(sim->root(Sim::smbiosDevicePath), device);
            KAVTest::writeFile(sim->root("/smbios.dump"), Sim::dmidecodeDump(device));
        }
    }
};

TEST(CobaltBattery, ModuleSensorStates)
{
    struct Row {
        int masked;
        batteryStatusEnum want;
    } rows[] = {
        {0x04, batteryStatusOK},
        {0x05, batteryStatusNotFullyCharged},
        {0x06, batteryStatusFailed},
        {0x07, batteryStatusFailed}, // low and failed: failed
        {0x00, batteryStatusNotPresent},
        {0x03, batteryStatusNotPresent},
    };
    for (const Row& r : rows) {
        BatteryServer s(r.masked, 0);
        EXPECT_EQ(r.want, CobaltController::figure_voltpack_battery_status()) << r.masked;
    }
    // The record's battery follows the module on controllers that have one.
    BatteryServer s(0x05, -1);
    bmic_posted_write_status_t pws{};
    pws.backup_power_type = 3;
    EXPECT_EQ(batteryStatusNotFullyCharged, CobaltController::figure_battery_status(pws));
}

// Without the sensor, or when it cannot be read, the firmware table's
// record of the module decides; a table that cannot be read knows nothing.
TEST(CobaltBattery, FirmwareTableFallback)
{
    struct Row {
        const char* what;
        int masked, info;
        bool table, readFails;
        batteryStatusEnum want;
    } rows[] = {
        {"no sensor, module present", -1, 1, true, false, batteryStatusUnknown},
        {"no sensor, module absent", -1, 0, true, false, batteryStatusNotPresent},
        {"no sensor, no record", -1, -1, true, false, batteryStatusUnknown},
        {"sensor read fails", 0x04, 0, true, true, batteryStatusNotPresent},
        {"no table", -1, -1, false, false, batteryStatusUnknown},
    };
    for (const Row& r : rows) {
        BatteryServer s(r.masked, r.info, r.table);
        if (r.readFails)
            Sim::Mp::instance().failSensorReads(1, 1, -11);
        EXPECT_EQ(r.want, CobaltController::figure_voltpack_battery_status()) << r.what;
    }
    BatteryServer mpGone(0x04, 0);
    mpGone.sim->set("/mp/present", false);
    EXPECT_EQ(batteryStatusNotPresent, CobaltController::figure_voltpack_battery_status());
}

// dmidecode reads the same table: the module record's bit 0 agrees with
// the fallback's verdict.
TEST(CobaltBattery, FallbackAgreesWithDmidecode)
{
    for (int info : {0, 1}) {
        BatteryServer s(-1, info);
        std::string out;
        ASSERT_EQ(0, SmBiosTestSupport::runProgram({"/usr/sbin/dmidecode", "--from-dump",
                                                    s.sim->root("/smbios.dump"), "-t", "234", "-u"},
                                                   out));
        // The record's bytes: header, then voltpack version, device type, ..., info at offset 14.
        size_t at = out.find("Header and Data:");
        ASSERT_NE(std::string::npos, at) << out;
        std::string hex;
        for (size_t i = out.find('\n', at) + 1; i < out.size() && (out[i] == '\t' || out[i] == ' ' || isxdigit(static_cast<unsigned char>(out[i])) || out[i] == '\n'); ++i)
            if (isxdigit(static_cast<unsigned char>(out[i])))
                hex += out[i];
        ASSERT_GE(hex.size(), 30u) << out;
        EXPECT_EQ("EA", hex.substr(0, 2));
        int peerInfo = std::stoi(hex.substr(28, 2), nullptr, 16);
        EXPECT_EQ(info, peerInfo & 1);
        EXPECT_EQ(peerInfo & 1 ? batteryStatusUnknown : batteryStatusNotPresent,
                  CobaltController::figure_voltpack_battery_info_from_SMBIOS());
    }
}

} // namespace
