// The power supply module in the stand-in object manager on the simulated
// server: what it publishes, how supplies and the power redundancy set
// change with the sensor readings from one "PerformWork" to the next, the
// alerts and traps those changes raise, and "Included" written by a client.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleHarness.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartPowerSupply.ProviderName=\"KAVPowerSupply\"";

class PowerSupplyProvider : public ::testing::Test {
protected:
    PowerSupplyProvider()
        : h(Sim::builtInProfile("default"), MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so")
    {
    }
    void run() { EXPECT_EQ(json(0), h.performWork(autostart)["value"]); }
    ModuleHarness h;
};

TEST_F(PowerSupplyProvider, PublishesThePowerSubsystem)
{
    EXPECT_EQ(2u, h.instances("KAV_PowerSupply").size());
    EXPECT_EQ(2u, h.instances("KAV_PowerMeter").size());
    EXPECT_EQ(1u, h.instances("KAV_PowerCollection").size());
}

} // namespace
