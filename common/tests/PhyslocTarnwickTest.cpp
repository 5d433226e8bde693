// The Tarnwick platform: slot designations that carry enclosure, blade,
// root complex and root port, functions placed by their parent device, and
// the location texts of that platform. The platform facts are read once per
// process, so this suite has one server of its own.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KAVPhysloc.h"
#include "KAVPlatformConfig.h"
#include "Layout.h"
#include "PCIDeviceMRA.h"
#include "PCIMRI.h"
#include "PCISlotMRA.h"
#include "PCISlotMRADataObjectPCIMRI.h"
#include "TestSupport.h"

namespace {

using KAV::KAVPhysloc;
using Sim::json;

json slotRecord(int handle, const std::string& designation, int type, int id, int bus)
{
    return json{{"type", "slot"}, {"handle", handle}, {"designation", designation}, {"slotType", type},
                {"busWidth", 11}, {"currentUsage", 4}, {"slotLength", 4}, {"slotId", id},
                {"characteristics1", 4}, {"characteristics2", 2}, {"segment", 0}, {"bus", bus}, {"devfn", 0}};
}

json function(const std::string& address, int bus, const std::string& parent, const std::string& vendor)
{
    return json{{"address", address}, {"bus", bus}, {"device", 0}, {"function", 0}, {"name", "vmnic" + std::to_string(bus)},
                {"vendor", vendor}, {"device_id", "1003"}, {"subvendor", vendor}, {"subdevice", "0001"},
                {"class", "0200"}, {"module", "nmlx4_core"}, {"parent", parent}, {"physicalSlot", 9}};
}

// A blade of the Tarnwick family in enclosure 1, bay 2, whose processor
// carries root complex and root port in its locations.
Sim::Profile tarnwickBlade()
{
    Sim::Profile p = Sim::builtInProfile("blade");
    json& records = p.doc["smbios"]["records"];
    json kept = json::array();
    for (const json& r : records)
        if (r.value("type", "") != "slot")
            kept.push_back(r);
    kept.push_back(slotRecord(2305, "1/2/0/3/1", 182, 1, 33));   // the blade's LOM mezzanine (root port 3)
    kept.push_back(slotRecord(2306, "1/2/1/5/2", 178, 2, 132));  // a mezzanine slot (root port 5)
    kept.push_back(slotRecord(2307, "1/2/0/7/9", 9, 9, 200));    // proprietary: not a PCI slot
    kept.push_back(slotRecord(2308, "Mezzanine 3", 182, 3, 150)); // not in the platform's form
    records = kept;
    p.doc["smbios"]["records"] = records;
    for (json& r : p.doc["smbios"]["records"])
        if (r.value("type", "") == "system")
            r["family"] = "Tarnwick Compute Blade";
    p.doc["mp"]["productId"] = KAVConfig::rootComplexPrimaryProductId;
    p.doc["mp"]["blade"] = json{{"name", "Blade 2"}, {"baseSlot", 2}};
    json pci;
    pci["functions"] = json::array({function("0000:22:00.0", 0x22, "0:33:0:0", "15b3"),
                                    function("0000:85:00.0", 0x85, "0:132:0:0", "8086"),
                                    function("0000:03:00.0", 3, "0:0:28:0", "14e4")});
    pci["nics"] = json::array({json{{"name", "vmnic99"}, {"address", "0000:22:00.0"}}});
    p.doc["pci"] = pci;
    return p;
}

class PhyslocTarnwickTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root = new KAVTest::TempRoot();
        Sim::layout(tarnwickBlade(), root->path());
    }
    static void TearDownTestSuite()
    {
        delete root;
        root = nullptr;
    }
    static KAVTest::TempRoot* root;
    Logger log{"PhyslocTarnwickTest"};
};
KAVTest::TempRoot* PhyslocTarnwickTest::root = nullptr;

TEST_F(PhyslocTarnwickTest, PlatformFacts)
{
    EXPECT_TRUE(KAVPhysloc::isTarnwick());
    // The blade's first DIMM location has a processor but no board.
    EXPECT_TRUE(KAVPhysloc::use_mk6ProcessorNumbers());
}

TEST_F(PhyslocTarnwickTest, FunctionsByParentDevice)
{
    PCIMRI pci(log);
    // The proprietary slot is left out; the slot without the platform's form
    // keeps only its bus and devfn.
    ASSERT_EQ(3u, pci.pciSlotTable.size());
    // No second port on this platform, whatever the NIC list says.
    ASSERT_EQ(3u, pci.pciDevices.size());
    int enc = 0, blade = 0, rc = 0, rp = 0, slot = 0;
    ASSERT_EQ(0, pci.getPCIDeviceSlotInfoforTW(0x22, 0, 0, enc, blade, rc, rp, slot));
    EXPECT_EQ(1, enc);
    EXPECT_EQ(2, blade);
    EXPECT_EQ(0, rc);
    EXPECT_EQ(3, rp);
    EXPECT_EQ(1, slot);
    const PCIDevice& lom = pci.pciDevices[0];
    EXPECT_EQ(PCIMRI_SLOT_TYPE_PCI_E_Gen3, lom.slotType);
    EXPECT_EQ(1, lom.slotNum);
    EXPECT_EQ(0, lom.embeddedID);
    EXPECT_EQ("", lom.moduleName); // not read on this platform
    EXPECT_EQ(33, lom.parentbus);
    EXPECT_EQ(0, lom.parentdevfn);
    ASSERT_EQ(0, pci.getPCIDeviceSlotInfoforTW(0x85, 0, 0, enc, blade, rc, rp, slot));
    EXPECT_EQ(1, rc);
    EXPECT_EQ(5, rp);
    EXPECT_EQ(2, slot);
    EXPECT_EQ(PCIMRI_SLOT_TYPE_PCI_E_Gen3, pci.pciDevices[1].slotType);
    // A parent without a row: embedded, the rest not given.
    ASSERT_EQ(0, pci.getPCIDeviceSlotInfoforTW(3, 0, 0, enc, blade, rc, rp, slot));
    EXPECT_EQ(0, slot);
    EXPECT_EQ(-1, enc);
    EXPECT_EQ(-1, rp);
    EXPECT_EQ(1, pci.pciDevices[2].embeddedID);

    KAVTest::StdoutCapture out;
    pci.printPCIDevices();
    std::string text = out.text();
    EXPECT_NE(std::string::npos, text.find("   Slot Description    : 1/2/0/3/1\n   Reset Method"));
    EXPECT_NE(std::string::npos, text.find("   Slot Description    : 0\n   Reset Method"));
    EXPECT_EQ(std::string::npos, text.find("Module Name"));
}

TEST_F(PhyslocTarnwickTest, Locations)
{
    struct Case {
        pcidev_t at;
        const char* text;
        const char* where;
    } cases[] = {
        {{0, 0x22, 0, 0}, "01-00-02-00-03-01-FF-83", "BLOM Slot=1 Blade=2 Enclosure=1"},
        {{0, 0x85, 0, 0}, "01-00-02-01-05-02-FF-84", "Mezzanine Slot=2 Blade=2 Enclosure=1"},
        {{0, 3, 0, 0}, "FF-FF-FF-FF-FF-00-01-88", "Embedded Controller=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, KAVPhysloc::getPhyslocStrFromPCITuple(c.at));
        EXPECT_EQ(c.where, KAVPhysloc::physlocToHWLocation(std::string(c.text)));
    }
    physloc_t dimm;
    memset(&dimm, 0xFF, sizeof dimm);
    dimm.source = 7;
    dimm.detail = 4;
    dimm.slot = 1;
    dimm.ext = 2;
    EXPECT_EQ("Socket=01 memory for Processor Board=2", KAVPhysloc::physlocToHWLocation(dimm));
    // On a processor with root-complex information an LBA location counts as
    // embedded root-port I/O: no slot part. Board and cell count on this
    // platform; for I/O they can be skipped.
    std::vector<std::string> texts;
    std::vector<uint16_t> codes;
    EXPECT_EQ(0, KAVPhysloc::createLocationInfoVectors("01-00-02-00-03-01-FF-83", &texts, &codes));
    EXPECT_EQ((std::vector<std::string>{"3", "0", "2", "1"}), texts);
    EXPECT_EQ((std::vector<uint16_t>{15, 14, 14, 7}), codes);
    physloc_t lba;
    BMC_str_to_physloc("01-00-02-00-03-01-FF-83", &lba);
    texts.clear();
    codes.clear();
    EXPECT_EQ(0, KAVPhysloc::createLocationInfoVectors(lba, &texts, &codes, true));
    EXPECT_EQ((std::vector<std::string>{"2", "1"}), texts);
}

TEST_F(PhyslocTarnwickTest, Slots)
{
    PCISlotMRA* mra = pciSlotMRAFactory(log);
    std::vector<PCISlotMRADataObjectPCIMRI*> slots;
    PCISlotMRADataObject* s = nullptr;
    for (MRAStatusEnum rc = mra->getFirstData(false, &s); rc == MRA_STATUS_SUCCESS; rc = mra->getNextData(false, &s))
        slots.push_back(static_cast<PCISlotMRADataObjectPCIMRI*>(s));
    ASSERT_EQ(3u, slots.size());
    struct Want {
        const char* loc;
        const char* pinout;
        uint16_t layout;
    } wants[] = {
        {"01-00-02-00-03-01-FF-83", "PCI Express Gen3 Mezzanine", connLayoutPCIEx8},
        {"01-00-02-01-05-02-FF-84", "PCI Express Gen3 Mezzanine", connLayoutPCIEx8},
        {"FF-FF-FF-FF-FF-FF-FF-85", "PCI Express Gen3 Mezzanine", connLayoutPCIEx8},
    };
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(wants[i].loc);
        std::string text;
        uint16_t layout = 0;
        bool hotPlug = false;
        slots[i]->getPhysLoc(text);
        EXPECT_EQ(wants[i].loc, text);
        slots[i]->getConnectorPinout(text);
        EXPECT_EQ(wants[i].pinout, text);
        slots[i]->getConnectorLayout(layout);
        EXPECT_EQ(wants[i].layout, layout);
        slots[i]->getSupportsHotPlug(hotPlug);
        EXPECT_TRUE(hotPlug);
    }
    delete mra;

    // The device adapter's records carry the same locations.
    PCIDeviceMRA* devices = pciDeviceMRAFactory(log);
    PCIDeviceMRADataObject* d = nullptr;
    ASSERT_EQ(MRA_STATUS_SUCCESS, devices->getFirstData(false, &d));
    std::string text;
    d->getPhysLoc(text);
    EXPECT_EQ("01-00-02-00-03-01-FF-83", text);
    ASSERT_EQ(1u, d->getCapabilities().size());
    EXPECT_EQ(ctrlCapabilityPCIEGen3, d->getCapabilities()[0]);
    delete devices;
}

} // namespace
