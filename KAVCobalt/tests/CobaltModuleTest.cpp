// The array controller module in the stand-in object manager, on the
// simulated controllers through the real adapter.

#include <gtest/gtest.h>

#include "Cobalt.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

class CobaltModule : public ::testing::Test {
protected:
    void SetUp() override { Sim::Cobalt::instance().reload(); }
    json invoke(const std::string& path, const std::string& method, const json& args = json::array())
    {
        return h.call({{"op", "invoke"}, {"path", path}, {"method", method}, {"args", args}}, false);
    }
    KAVTest::ModuleHarness h{Sim::builtInProfile("default"), MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"};
};

TEST_F(CobaltModule, PublishesTheControllerFromTheLastSeenRecord)
{
    json controllers = h.instances("KAV_CBArrayController");
    ASSERT_EQ(1u, controllers.size());
    const json& c = controllers[0];
    EXPECT_EQ("QNC0021354", h.property(c, "Name"));
    EXPECT_EQ(json::array({2}), h.property(c, "OperationalStatus"));
    EXPECT_EQ(5, h.property(c, "HealthState"));
    EXPECT_EQ(json::array({"Array controller is operating properly"}), h.property(c, "StatusDescriptions"));
    EXPECT_EQ(json::array({0}), h.property(c, "Dedicated"));
    std::string element = h.property(c, "ElementName");
    EXPECT_EQ(0u, element.find("Cobalt ")) << element;
    EXPECT_EQ(json::array({element}), h.property(c, "OtherIdentifyingInfo"));
    // The default controller's cache is battery-backed and working.
    EXPECT_EQ(1, h.property(c, "BatteryStatus"));
    EXPECT_EQ(1, h.property(c, "CacheStatus"));
    EXPECT_EQ(1, h.property(c, "AcceleratorBackupPowerSource"));
    EXPECT_FALSE(h.property(c, "IsSanitizeEraseSupported").is_null());
    std::string path = h.names("KAV_CBArrayController").at(0);
    EXPECT_NE(std::string::npos, path.find("Name=\"QNC0021354\"")) << path;
    json got = h.call({{"op", "get"}, {"path", path}});
    EXPECT_EQ(c["properties"], got["instances"].at(0)["properties"]);
}

TEST_F(CobaltModule, PassesClassMethodsOnlyToTheirInstances)
{
    struct Row {
        const char* path;
        const char* method;
        int value; // the method's return value
    };
    const Row rows[] = {
        // A target class, but no instance with the path, or another method.
        {"root/qnz:KAV_CBStorageVolume.CreationClassName=\"KAV_CBStorageVolume\",DeviceID=\"none\","
         "SystemCreationClassName=\"KAV_CBArraySystem\",SystemName=\"x\"",
         "Identify", 17},
        {"root/qnz:KAV_CBDiskDrive.CreationClassName=\"KAV_CBDiskDrive\",DeviceID=\"none\","
         "SystemCreationClassName=\"KAV_CBArraySystem\",SystemName=\"x\"",
         "Reset", 17},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        json answer = invoke(r.path, r.method, json::array({{{"name", "Duration"}, {"type", "uint32"}, {"value", 3}}}));
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(r.value, answer["return"]["value"]);
    }
}

TEST_F(CobaltModule, PerformWorkIsTheExecutivesOnly)
{
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    // The same method from a client is refused.
    json answer = invoke(autostart, "PerformWork");
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(CMPI_RC_ERR_ACCESS_DENIED, answer["code"]);
}

} // namespace
