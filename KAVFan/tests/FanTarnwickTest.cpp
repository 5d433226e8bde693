// The fan module on a Tarnwick server (the default server with its product
// family changed): every fan module and slot belongs to the chassis of the
// blade the first fan names. A program of its own, since the firmware
// tables are read once per process.

#include <gtest/gtest.h>

#include "ModuleHarness.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

TEST(FanTarnwick, FansBelongToTheChassisOfTheFirstFansBlade)
{
    Sim::Profile profile = Sim::builtInProfile("default");
    for (json& record : profile.doc["smbios"]["records"])
        if (record["type"] == "system")
            record["family"] = "Tarnwick Compute Blade";
    profile.doc["sdrs"][3]["physloc"] = "FF-FF-FF-02-FF-01-FF-63";
    ModuleHarness h(profile, MODULE_DIR, "KAVFan.reg", "libKAVFanProvider.so");
    for (const char* cls : {"KAV_SystemPhysicalFan", "KAV_SystemFanSlot"}) {
        json links = h.instances(cls);
        ASSERT_EQ(6u, links.size()) << cls;
        for (const json& l : links) {
            std::string chassis = ModuleHarness::property(l, "GroupComponent");
            EXPECT_NE(std::string::npos, chassis.find("KAV_ComputerSystemChassis.")) << chassis;
            EXPECT_NE(std::string::npos, chassis.find("Tag=\"2\"")) << chassis;
        }
    }
}
