// The SAS HBA module on the simulated controllers, asked as a management
// client asks and polled as the executive polls it.

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "KAV_SASUtil.h"
#include "ModuleHarness.h"
#include "OwnProcess.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartSASHBA.ProviderName=\"KAVSASHBA\"";

struct Module {
    explicit Module(const std::string& profile = "default", std::function<void(json&)> edit = nullptr)
        : h(make(profile, edit), MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so")
    {
    }
    static Sim::Profile make(const std::string& profile, std::function<void(json&)> edit)
    {
        Sim::Profile p = Sim::builtInProfile(profile);
        if (edit)
            edit(p.doc);
        return p;
    }
    size_t count(const std::string& cls) { return h.names(cls).size(); }
    KAVTest::ModuleHarness h;
};

json instance(KAVTest::ModuleHarness& h, const std::string& path)
{
    return h.call({{"op", "get"}, {"path", path}})["instances"].at(0);
}

std::string pathWith(KAVTest::ModuleHarness& h, const std::string& cls, const std::string& text)
{
    for (const json& p : h.names(cls))
        if (p.get<std::string>().find(text) != std::string::npos)
            return p;
    return "";
}

std::set<std::string> classesOf(const std::vector<std::string>& paths)
{
    std::set<std::string> out;
    for (const std::string& p : paths) {
        size_t colon = p.find(':', p.find("root/qnz")), dot = p.find('.', colon);
        out.insert(p.substr(colon + 1, dot - colon - 1));
    }
    return out;
}

// The default server's HBA: one RAID 1 set of two drives with a spare, a
// direct drive outside it, a box of two more: what is published and how
// it hangs together.
TEST(SasProvider, DefaultServerGraph)
{
    Module m;
    KAVTest::ModuleHarness& h = m.h;
    const std::map<std::string, size_t> counts = {
        {"KAV_SASArraySystem", 1},        {"KAV_SASArrayController", 1},       {"KAV_SASStorageVolume", 1},
        {"KAV_SASStorageRedundancySet", 1}, {"KAV_SASStorageCapabilities", 3}, {"KAV_SASDiskDrive", 6},
        {"KAV_SASStorageExtent", 6},      {"KAV_SASDriveCage", 1},             {"KAV_SASStorageEnclosureProcessor", 1},
        {"KAV_SASStorageExtentStorageVolume", 2}, {"KAV_SASStorageRedundancySetStorageExtent", 2},
        {"KAV_SASSpareExtentStorageRedundancySet", 1}, {"KAV_SASPrimordialPoolNoRaidStorageExtent", 3},
        {"KAV_SASPrimordialPoolStorageExtent", 3}, {"KAV_SASDriveCageDiskPhysicalPackage", 2},
        {"KAV_SASStorageSpecificCollection", 1}, {"KAV_SASStorageSpecificCollectionArraySystem", 1},
        {"KAV_SASStorageGroupHostedCollection", 1}, {"KAV_SASKesloCarrierAppFirmware", 6}};
    for (const auto& [cls, n] : counts)
        EXPECT_EQ(n, m.count(cls)) << cls;

    std::string system = h.names("KAV_SASArraySystem").at(0);
    json s = instance(h, system);
    EXPECT_EQ("SAS HBA in Slot 1", h.property(s, "ElementName"));
    EXPECT_EQ(json({2}), h.property(s, "OperationalStatus"));
    EXPECT_EQ(json({3, 15}), h.property(s, "Dedicated"));
    std::set<std::string> around = classesOf(h.associatorNames(system));
    for (const char* cls : {"KAV_SASArrayController", "KAV_SASDiskDrive", "KAV_SASStorageExtent", "KAV_SASStorageVolume",
                            "KAV_SASStoragePool", "KAV_SASPrimordialPool", "KAV_SASPrimordialPoolNoRaid",
                            "KAV_SASFirmware", "KAV_SASSoftwareIdentityDriver", "KAV_SASDAPort",
                            "KAV_SASPortController", "KAV_SASSCSIProtocolController", "KAV_SASPhysicalPackage",
                            "KAV_SASStorageEnclosureProcessor", "KAV_ComputerSystem",
                            "KAV_SASStorageSpecificCollection", "KAV_SASKesloCarrierAppFirmware"})
        EXPECT_EQ(1u, around.count(cls)) << cls;

    // The RAID 1 volume and its redundancy: spare present, fully redundant.
    json v = h.instances("KAV_SASStorageVolume").at(0);
    EXPECT_EQ("Logical Volume 1 (RAID 1)", h.property(v, "ElementName"));
    EXPECT_EQ(2, h.property(v, "FaultTolerance"));
    EXPECT_EQ(json({2}), h.property(v, "ExtentStatus"));
    EXPECT_EQ(h.property(v, "NumberOfBlocks"), h.property(v, "ConsumableBlocks"));
    EXPECT_EQ(2, h.property(h.instances("KAV_SASStorageRedundancySet").at(0), "RedundancyStatus"));
    json pv = h.instances("KAV_SASStoragePoolStorageVolume").at(0);
    EXPECT_EQ(h.property(v, "NumberOfBlocks").get<uint64_t>() * 512, h.property(pv, "SpaceConsumed").get<uint64_t>());

    // A drive in the box: its package sits in the box's cage; the spare is
    // the redundancy set's spare.
    std::string boxed = pathWith(h, "KAV_SASDiskPhysicalPackage", "QS2005");
    EXPECT_EQ(std::set<std::string>({"KAV_SASDriveCage", "KAV_SASDiskDrive", "KAV_SASDiskDriveLocation"}),
              classesOf(h.associatorNames(boxed)));
    json loc = instance(h, h.associatorNames(boxed, "KAV_SASDiskPhysicalPackageDiskDriveLocation").at(0));
    EXPECT_EQ("Port:1-Box:1-bay:1", h.property(loc, "PhysicalPosition"));
    EXPECT_EQ(20, h.property(loc, "ElementLocationTagDesc"));
    std::string spare = pathWith(h, "KAV_SASStorageExtent", "QS2003");
    EXPECT_EQ(std::set<std::string>({"KAV_SASStorageRedundancySet"}),
              classesOf(h.associatorNames(spare, "KAV_SASSpareExtentStorageRedundancySet")));

    // The port controller is the host's PCI function of the HBA.
    json pci = h.instances("KAV_SASPortControllerPCIDevice").at(0);
    EXPECT_NE(std::string::npos, h.property(pci, "SystemElement").get<std::string>().find(
                                     "DeviceID=\"QNZ:KAV_PCIDevice:0000:12:00.0\""));

    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    EXPECT_EQ(json({2}), h.property(h.instances("KAV_SASStorageSpecificCollection").at(0), "GroupOperationalStatus"));
}

// Polls with alerts on: what a drive, a pulled drive, its return, a RAID
// member pulled and the box do to the events and the published graph.
TEST(SasProvider, PollsFollowStatusChangesAndHotPlug)
{
    Module m;
    KAVTest::ModuleHarness& h = m.h;
    h.subscribe("KAV_SASIndication");
    auto events = [&] {
        std::vector<std::string> out;
        for (const json& i : h.takeIndications())
            out.push_back(h.property(i, "EventID"));
        return out;
    };
    auto run = [&] { EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>()); };
    run();
    EXPECT_TRUE(events().empty()) << "every status is OK at the first check";

    // The direct drive outside the set reports a predictive failure, then OK.
    h.setState("/sas/controllers/0/devices/3/asc", 0x5D);
    run();
    EXPECT_EQ(std::vector<std::string>({"204"}), events());
    run();
    EXPECT_TRUE(events().empty());
    json alertDrive = instance(h, pathWith(h, "KAV_SASDiskDrive", "QS2004"));
    EXPECT_EQ(json({5}), h.property(alertDrive, "OperationalStatus"));
    EXPECT_EQ(json({3}), h.property(h.instances("KAV_SASStorageSpecificCollection").at(0), "GroupOperationalStatus"));
    h.setState("/sas/controllers/0/devices/3/asc", 0);
    run();
    EXPECT_EQ(std::vector<std::string>({"201"}), events());

    // Pulled: its missing form is reported once, then its objects are gone.
    h.setState("/sas/controllers/0/devices/3/present", false);
    run();
    EXPECT_EQ(std::vector<std::string>({"202"}), events());
    EXPECT_EQ(6u, m.count("KAV_SASDiskDrive"));
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(5u, m.count("KAV_SASDiskDrive"));
    EXPECT_EQ("", pathWith(h, "KAV_SASDiskDriveLocation", "QS2004"));
    EXPECT_EQ(2u, m.count("KAV_SASPrimordialPoolNoRaidStorageExtent"));
    EXPECT_EQ(5u, m.count("KAV_SASKesloCarrierAppInstalledFirmwareIdentity"));
    // Back: a new set of objects, no alert for a drive that is OK.
    h.setState("/sas/controllers/0/devices/3/present", true);
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(6u, m.count("KAV_SASDiskDrive"));
    EXPECT_EQ(3u, m.count("KAV_SASPrimordialPoolNoRaidStorageExtent"));

    // The RAID set degrades, then the controller no longer reports it: the
    // volume, its setting and redundancy set and every link to them go; the
    // drives stay.
    h.setState("/sas/controllers/0/raid/sets/0/status", 1);
    run();
    EXPECT_EQ(std::vector<std::string>({"103"}), events());
    EXPECT_EQ(json({3}), h.property(h.instances("KAV_SASStorageVolume").at(0), "OperationalStatus"));
    EXPECT_EQ(4, h.property(h.instances("KAV_SASStorageRedundancySet").at(0), "RedundancyStatus"));
    h.setState("/sas/controllers/0/raid/sets", json::array());
    run();
    events();
    for (const char* cls : {"KAV_SASStorageVolume", "KAV_SASStorageSetting", "KAV_SASStorageRedundancySet",
                            "KAV_SASStorageExtentStorageVolume", "KAV_SASStorageRedundancySetStorageExtent",
                            "KAV_SASSpareExtentStorageRedundancySet", "KAV_SASStoragePoolStorageVolume",
                            "KAV_SASSCSIProtocolControllerStorageVolume"})
        EXPECT_EQ(0u, m.count(cls)) << cls;
    EXPECT_EQ(6u, m.count("KAV_SASDiskDrive"));
    run();
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(6u, m.count("KAV_SASStorageExtent"));
}

// The box loses its link: reported lost for one update, then the library
// drops it with its drives; every object of the box and of those drives
// goes, the drive-cage links included.
TEST(SasProvider, AVanishedBoxTakesItsObjects)
{
    Module m;
    KAVTest::ModuleHarness& h = m.h;
    h.subscribe("KAV_SASIndication");
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    h.takeIndications();
    h.setState("/sas/controllers/0/devices/4/present", false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    for (const char* cls : {"KAV_SASDriveCage", "KAV_SASStorageEnclosure", "KAV_SASStorageEnclosureProcessor",
                            "KAV_SASStorageEnclosureLocation", "KAV_SASEnclosureFirmware",
                            "KAV_SASDriveCageDiskPhysicalPackage", "KAV_SASArraySystemStorageEnclosureProcessor"})
        EXPECT_EQ(0u, m.count(cls)) << cls;
    EXPECT_EQ(4u, m.count("KAV_SASDiskDrive"));
    EXPECT_EQ("", pathWith(h, "KAV_SASDiskPhysicalPackage", "QS2005"));
    EXPECT_FALSE(h.takeIndications().empty()) << "the drives' missing form was reported";
}

// A drive already failing when alerts are switched on is reported at the
// first check; one that is OK is not.
TEST(SasProvider, FirstCheckReportsOnlyStatusesAboveOk)
{
    Module m("default", [](json& p) { p["sas"]["controllers"][0]["devices"][5]["asc"] = 0x5D; });
    KAVTest::ModuleHarness& h = m.h;
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    EXPECT_TRUE(h.takeIndications().empty()) << "nothing while alerts are off";
    h.subscribe("KAV_SASIndication");
    EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    std::vector<json> alerts = h.takeIndications();
    ASSERT_EQ(1u, alerts.size());
    const json& a = alerts[0];
    EXPECT_EQ("204", h.property(a, "EventID"));
    EXPECT_EQ(2, h.property(a, "AlertingElementFormat"));
    EXPECT_EQ("KAV_ComputerSystem", h.property(a, "SystemCreationClassName"));
    EXPECT_NE(std::string::npos, h.property(a, "AlertingManagedElement").get<std::string>().find("QS2005"));
    EXPECT_EQ("QNDRV", h.property(a, "HWManufacturer"));
    EXPECT_TRUE(h.takeTraps().empty()) << "the module relays no trap";
}

// The naming rules on the texts they are given.
TEST(SasUtil, NamesAndLocations)
{
    VLR_SAS_HBA hba = {};
    const struct {
        uint8_t slot;
        const char* text;
    } slots[] = {{0, "in Embedded Slot"}, {255, "in Slot Unknown"}, {7, "in Slot 7"}};
    for (const auto& c : slots) {
        hba.Slot = c.slot;
        EXPECT_EQ(c.text, KAV::KAV_SASUtil::getHbaLocation(hba));
    }
    for (uint8_t model : {0, 1, 14}) {
        hba.Model = model;
        EXPECT_EQ(" ", KAV::KAV_SASUtil::getHbaModel(hba));
    }
    hba.Model = 2;
    EXPECT_EQ("SAS HBA", KAV::KAV_SASUtil::getHbaModel(hba));

    const struct {
        const char* text;
        const char* vendor;
        const char* model;
    } products[] = {{"  VEND1   MODEL X ", "VEND1", "MODEL X "}, {"SINGLE", "", ""}, {"VEND   ", "VEND", ""},
                    {"", "", ""}};
    for (const auto& c : products) {
        std::string vendor = "x", model = "x";
        KAV::KAV_SASUtil::splitProduct(c.text, vendor, model);
        EXPECT_EQ(c.vendor, vendor) << c.text;
        EXPECT_EQ(c.model, model) << c.text;
    }

    const struct {
        const char* text;
        const char *port, *box, *bay, *device;
    } locations[] = {{"Port 1I Box 1 Bay 3", "1I", "1", "3", ""},
                     {"Port 2I Device 5", "2I", "", "", "5"},
                     {"Port 1I Bay 2", "1I", "", "2", ""},
                     {"Port 1I Box 2", "", "", "", ""},
                     {"Unknown (7)", "", "", "", ""}};
    for (const auto& c : locations) {
        std::string port, box, bay, device;
        KAV::KAV_SASUtil::splitDriveLocation(c.text, port, box, bay, device);
        EXPECT_EQ(c.port, port) << c.text;
        EXPECT_EQ(c.box, box) << c.text;
        EXPECT_EQ(c.bay, bay) << c.text;
        EXPECT_EQ(c.device, device) << c.text;
    }
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
