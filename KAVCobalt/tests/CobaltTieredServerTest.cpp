// The array module on the tiered server, the built-in profile whose
// controller authenticates drive carriers, serves its data volume with a
// cache volume and has a spare that took a failed drive over: every class
// the module registers answers there, every link leads from each of its
// ends to the others, and the classes only this hardware builds carry
// their values.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "CobaltModuleCase.h"
#include "CobaltRegistered.h"

using nlohmann::json;

namespace {

class CobaltTiered : public CobaltTest::ModuleCase {
protected:
    void SetUp() override
    {
        // The PCI module publishes the PCI device the port controller is
        // joined to.
        h.reset(new KAVTest::ModuleHarness(Sim::builtInProfile("tiered"),
                                           {{MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"},
                                            {PCI_MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so"}}));
        Sim::Cobalt::instance().reload();
    }
    std::vector<std::string> linked(const std::string& path, const std::string& assoc)
    {
        std::vector<std::string> out = h->associatorNames(path, assoc);
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool has(const std::vector<std::string>& paths, const std::string& p)
    {
        return std::binary_search(paths.begin(), paths.end(), p);
    }
    // The association's one link: its two references, the first named
    // firstRole, and each of its ends leads to the other alone.
    void onlyLink(const std::string& assoc, const char* firstRole, const char* secondRole, std::string& first,
                  std::string& second)
    {
        json links = h->instances(assoc);
        ASSERT_EQ(1u, links.size());
        const json& link = links[0];
        ASSERT_EQ(2u, link["properties"].size());
        EXPECT_EQ(firstRole, link["properties"][0]["name"]);
        first = h->property(link, firstRole);
        second = h->property(link, secondRole);
        EXPECT_EQ(std::vector<std::string>{second}, linked(first, assoc));
        EXPECT_EQ(std::vector<std::string>{first}, linked(second, assoc));
    }
};

TEST_F(CobaltTiered, EveryClassAnswersAndEveryLinkLeadsBothWays)
{
    std::vector<CobaltTest::RegisteredClass> classes =
        CobaltTest::registeredClasses(std::string(MODULE_DIR) + "/KAVCobalt.reg");
    ASSERT_FALSE(classes.empty());
    for (const CobaltTest::RegisteredClass& c : classes) {
        SCOPED_TRACE(c.name);
        json answer = h->call({{"op", "enumerate"}, {"namespace", c.nameSpace}, {"class", c.name}});
        const json& instances = answer["instances"];
        EXPECT_FALSE(instances.empty());
        if (!c.association())
            continue;
        for (const json& link : instances) {
            std::vector<std::string> ends;
            for (const json& p : link["properties"])
                if (p["type"] == "ref")
                    ends.push_back(p["value"]);
            ASSERT_GE(ends.size(), 2u) << link["path"];
            for (const std::string& from : ends) {
                std::vector<std::string> found = linked(from, c.name);
                for (const std::string& to : ends)
                    EXPECT_TRUE(to == from || has(found, to)) << from << " -> " << to;
            }
        }
    }
}

// Drives 1 to 6 sit in the backplane's carriers, which pass the
// controller's authentication (the spare's carrier runs newer firmware);
// the shelf's drives 7 and 8 are in carriers that fail it and get none.
TEST_F(CobaltTiered, AuthenticatedCarriersShowTheirTwoFirmwareImages)
{
    std::string array = h->names("KAV_CBArraySystem").at(0);
    struct Image {
        const char* cls;
        const char* title;
        const char* element;   // element association, to the drive
        const char* installed; // installed association, to the array system
        int version, spareVersion;
    } images[] = {{"KAV_CBKesloCarrierAppFirmware", "Keslo Carrier Application Firmware",
                   "KAV_CBKesloCarrierAppElementFirmwareIdentity", "KAV_CBKesloCarrierAppInstalledFirmwareIdentity", 14,
                   15},
                  {"KAV_CBKesloCarrierBootldrFirmware", "Keslo Carrier Bootloader Firmware",
                   "KAV_CBKesloCarrierBootldrElementFirmwareIdentity",
                   "KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity", 6, 7}};
    for (const Image& img : images) {
        SCOPED_TRACE(img.cls);
        json firmware = h->instances(img.cls);
        ASSERT_EQ(6u, firmware.size());
        EXPECT_EQ(6u, h->names(img.element).size());
        EXPECT_EQ(6u, h->names(img.installed).size());
        std::vector<std::string> onArray = linked(array, img.installed);
        EXPECT_EQ(6u, onArray.size());
        std::set<std::string> serials;
        for (const json& f : firmware) {
            std::string id = h->property(f, "InstanceID");
            std::string serial = id.substr(id.rfind('-') + 1);
            SCOPED_TRACE(serial);
            serials.insert(serial);
            EXPECT_EQ(std::string("QNZ:") + img.cls + "-" + serial, id);
            int version = serial == "QND0100006" ? img.spareVersion : img.version;
            const std::pair<const char*, json> values[] = {
                {"Caption", img.title},
                {"ElementName", img.title},
                {"Name", img.title},
                {"Description", img.title},
                {"IsEntity", true},
                {"Classifications", {10}},
                {"ClassificationDescriptions", {img.title}},
                {"OperationalStatus", {2}},
                {"StatusDescriptions", {std::string(img.title) + " Status: OK"}},
                {"HealthState", 5},
                {"MajorVersion", version},
                {"VersionString", std::to_string(version)},
                {"TargetTypes", {"QD-S960G"}},
                {"IdentityInfoType", {"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}},
                {"IdentityInfoValue", {"QNZ:QD-S960G", "Storage Device"}},
            };
            for (const auto& v : values)
                EXPECT_EQ(v.second, h->property(f, v.first)) << v.first;

            // The drive it belongs to, and back; the array system, and back.
            std::string path = f["path"];
            std::vector<std::string> drive = linked(path, img.element);
            ASSERT_EQ(1u, drive.size());
            EXPECT_NE(std::string::npos, drive[0].find("KAV_CBDiskDrive")) << drive[0];
            EXPECT_NE(std::string::npos, drive[0].find(serial)) << drive[0];
            EXPECT_EQ(std::vector<std::string>{path}, linked(drive[0], img.element));
            EXPECT_EQ(std::vector<std::string>{array}, linked(path, img.installed));
            EXPECT_TRUE(has(onArray, path));
        }
        EXPECT_EQ((std::set<std::string>{"QND0100001", "QND0100002", "QND0100003", "QND0100004", "QND0100005",
                                         "QND0100006"}),
                  serials);
        // The element association's references, then its two values.
        json link = h->instances(img.element).at(0);
        ASSERT_EQ(4u, link["properties"].size());
        EXPECT_EQ("Dependent", link["properties"][0]["name"]);
        EXPECT_EQ("Antecedent", link["properties"][1]["name"]);
        EXPECT_EQ(json({2, 6}), h->property(link, "ElementSoftwareStatus"));
        EXPECT_EQ(3, h->property(link, "UpgradeCondition"));
        json installed = h->instances(img.installed).at(0);
        ASSERT_EQ(2u, installed["properties"].size());
        EXPECT_EQ("System", installed["properties"][0]["name"]);
        EXPECT_EQ(array, h->property(installed, "System"));
    }
}

// Logical drive 3, a mirror on the shelf's two drives, caches logical
// drive 2; the data volume's spare (drive 6) has taken the failed drive 5
// over and stays the spare of its redundancy set.
TEST_F(CobaltTiered, TheCacheVolumeServesTheDataVolumeAndTheSpareStandsInForTheFailedDrive)
{
    std::string cacheVolume, dataVolume;
    ASSERT_NO_FATAL_FAILURE(
        onlyLink("KAV_CBCacheVolumeStorageVolume", "Dependent", "Antecedent", cacheVolume, dataVolume));
    struct Volume {
        std::string path;
        const char* element;
        int type, relatedLUN;
    } volumes[] = {{cacheVolume, "Logical Volume 3 (RAID 1)", 3, 1}, {dataVolume, "Logical Volume 2 (RAID 5)", 2, 2}};
    for (const Volume& v : volumes) {
        SCOPED_TRACE(v.element);
        // Its ends are the published volumes of the two logical drives.
        json published = h->call({{"op", "get"}, {"path", v.path}})["instances"].at(0);
        EXPECT_EQ(v.element, h->property(published, "ElementName"));
        EXPECT_EQ(v.type, h->property(published, "LogicalVolumeType"));
        EXPECT_EQ(v.relatedLUN, h->property(published, "RelatedLUN"));
    }
    EXPECT_TRUE(linked(h->names("KAV_CBStorageVolume").at(0), "KAV_CBCacheVolumeStorageVolume").empty());

    std::string spareExtent, replaced;
    ASSERT_NO_FATAL_FAILURE(
        onlyLink("KAV_CBSpareExtentStorageExtent", "Antecedent", "Dependent", spareExtent, replaced));
    EXPECT_NE(std::string::npos, spareExtent.find("KAV_CBStorageExtent")) << spareExtent;
    EXPECT_NE(std::string::npos, spareExtent.find("QND0100006")) << spareExtent;
    EXPECT_NE(std::string::npos, replaced.find("QND0100005")) << replaced;
    EXPECT_EQ(1u, linked(spareExtent, "KAV_CBSpareExtentStorageRedundancySet").size());
    // The failed drive shows as failed.
    json failed = one("KAV_CBDiskDrive", "QND0100005");
    EXPECT_EQ(json({6}), h->property(failed, "OperationalStatus"));
}

} // namespace
