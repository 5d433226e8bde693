// The boxes behind the simulated controller in the stand-in object
// manager: one family of instances per box, tied together and to the
// controller's array system.

#include <algorithm>

#include <gtest/gtest.h>

#include "Cobalt.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// A server like the default one, its external shelf changed by edit.
Sim::Profile withShelf(const std::function<void(json&)>& edit)
{
    Sim::Profile p = Sim::builtInProfile("default");
    json& boxes = p.doc["cobalt"]["controllers"][0]["boxes"];
    for (json& b : boxes)
        if (b["port"] == "1E")
            edit(b);
    return p;
}

class CobaltBoxes : public ::testing::Test {
protected:
    void SetUp() override { Sim::Cobalt::instance().reload(); }
    void start(const Sim::Profile& profile)
    {
        h.reset(new KAVTest::ModuleHarness(profile, MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"));
    }
    // The one instance of cls whose key holds text.
    json one(const std::string& cls, const std::string& text)
    {
        json found;
        for (const json& i : h->instances(cls))
            if (i["path"].get<std::string>().find(text) != std::string::npos)
                found = i;
        EXPECT_FALSE(found.is_null()) << cls << " " << text;
        return found;
    }
    static size_t count(const std::vector<std::string>& paths, const std::string& cls)
    {
        return std::count_if(paths.begin(), paths.end(),
                             [&](const std::string& p) { return p.find(":" + cls + ".") != std::string::npos; });
    }
    std::unique_ptr<KAVTest::ModuleHarness> h;
};

TEST_F(CobaltBoxes, EachBoxOfTheDefaultServerHasItsFamily)
{
    start(Sim::builtInProfile("default"));
    for (const char* cls : {"KAV_CBStorageEnclosure", "KAV_CBStorageEnclosureLocation",
                            "KAV_CBStorageEnclosureProcessor", "KAV_CBEnclosureFirmware", "KAV_CBDriveCage",
                            "KAV_CBDriveCageLocation"})
        EXPECT_EQ(2u, h->names(cls).size()) << cls;
    json internal = one("KAV_CBStorageEnclosure", "Tag=\"1-1\"");
    EXPECT_EQ(1, h->property(internal, "Location"));
    EXPECT_EQ("QNE0008811", h->property(internal, "SerialNumber"));
    json external = one("KAV_CBStorageEnclosure", "Tag=\"1-2\"");
    EXPECT_EQ(2, h->property(external, "Location"));
    EXPECT_EQ("Port: 1E Box: 2", h->property(external, "ElementName"));
    EXPECT_EQ("Port: 1E", h->property(one("KAV_CBDriveCage", "KAV_CBDriveCage-1-2"), "ElementName"));
    EXPECT_EQ(12, h->property(one("KAV_CBDriveCage", "KAV_CBDriveCage-1-2"), "DriveBays"));
    json processor = one("KAV_CBStorageEnclosureProcessor", "Name=\"1-1\"");
    EXPECT_EQ(5, h->property(processor, "HealthState"));
    EXPECT_EQ(2, h->property(processor, "OperationalStatus")[0]);

    // The enclosure holds its location, processor and cage; the processor
    // belongs to the array system and runs its firmware.
    std::vector<std::string> ends = h->associatorNames(external["path"]);
    for (const char* cls : {"KAV_CBStorageEnclosureLocation", "KAV_CBStorageEnclosureProcessor", "KAV_CBDriveCage"})
        EXPECT_EQ(1u, count(ends, cls)) << cls;
    std::vector<std::string> ofProcessor = h->associatorNames(processor["path"]);
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBArraySystem"));
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBStorageEnclosure"));
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBEnclosureFirmware"));
    std::string cage = one("KAV_CBDriveCage", "KAV_CBDriveCage-1-1")["path"];
    EXPECT_EQ(1u, count(h->associatorNames(cage, "KAV_CBDriveCageDriveCageLocation"), "KAV_CBDriveCageLocation"));
    std::string array = h->names("KAV_CBArraySystem").at(0);
    EXPECT_EQ(2u, count(h->associatorNames(array, "KAV_CBArraySystemStorageEnclosureProcessor"),
                        "KAV_CBStorageEnclosureProcessor"));
}

TEST_F(CobaltBoxes, ShelfStatesAndAMissingRevisionShowOnItsFamily)
{
    start(withShelf([](json& b) {
        b["firmware"] = "";
        b["fan"] = "failed";
        b["temperature"] = "warning";
        b["power"] = "degraded";
    }));
    // No revision when the family was built: no firmware for the shelf.
    json firmware = h->instances("KAV_CBEnclosureFirmware");
    ASSERT_EQ(1u, firmware.size());
    EXPECT_EQ("QNZ:KAV_CBEnclosureFirmware-1-1", h->property(firmware[0], "InstanceID"));
    EXPECT_EQ("1.00", h->property(firmware[0], "VersionString"));
    json processor = one("KAV_CBStorageEnclosureProcessor", "Name=\"1-2\"");
    EXPECT_EQ(20, h->property(processor, "HealthState"));
    EXPECT_EQ(json::array({6, 32771, 32775, 32778}), h->property(processor, "OperationalStatus"));
    std::vector<std::string> ofProcessor = h->associatorNames(processor["path"]);
    EXPECT_EQ(0u, count(ofProcessor, "KAV_CBEnclosureFirmware"));
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBArraySystem"));
    EXPECT_EQ(2u, h->names("KAV_CBDriveCage").size());
}

} // namespace
