// The PCI device and slot adapters on the default server.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <vector>

#include "KAVPhysloc.h"
#include "Layout.h"
#include "Mp.h"
#include "PCIDeviceMRA.h"
#include "PCISlotMRA.h"
#include "PCISlotMRADataObjectPCIMRI.h"
#include "TestSupport.h"

namespace {

class PCIMRATest : public ::testing::Test {
protected:
    // Function locations come from the location library's one PCI
    // interface per process: one server for the whole suite.
    static void SetUpTestSuite()
    {
        root = new KAVTest::TempRoot();
        Sim::layout(Sim::defaultProfile(), root->path());
    }
    static void TearDownTestSuite()
    {
        delete root;
        root = nullptr;
    }
    static KAVTest::TempRoot* root;
    Logger log{"PCIMRATest"};
};
KAVTest::TempRoot* PCIMRATest::root = nullptr;

TEST_F(PCIMRATest, DeviceRecords)
{
    PCIDeviceMRA* mra = pciDeviceMRAFactory(log);
    PCIDeviceMRADataObject* r = nullptr;
    ASSERT_EQ(MRA_STATUS_SUCCESS, mra->getFirstData(false, &r));
    int n = 1;
    PCIDeviceMRADataObject* hba = nullptr;
    PCIDeviceMRADataObject* lom = nullptr;
    PCIDeviceMRADataObject* last = r;
    for (PCIDeviceMRADataObject* p = r; p != nullptr;) {
        pcidev_t t;
        p->getPCITuple(t);
        if (t.bus == 0x12)
            hba = p;
        if (t.bus == 2 && t.func == 0)
            lom = p;
        last = p;
        PCIDeviceMRADataObject* next = nullptr;
        if (mra->getNextData(true, &next) != MRA_STATUS_SUCCESS)
            break;
        p = next;
        ++n;
    }
    EXPECT_EQ(15, n);
    // Past the end: 2, and the output is left alone.
    PCIDeviceMRADataObject* out = last;
    EXPECT_EQ(MRA_STATUS_NO_NEXT, mra->getNextData(false, &out));
    EXPECT_EQ(last, out);
    ASSERT_EQ(MRA_STATUS_SUCCESS, mra->getFirstData(false, &out));
    EXPECT_EQ(r, out);

    ASSERT_NE(nullptr, hba);
    pcidev_t t;
    hba->getPCITuple(t);
    EXPECT_EQ(0, t.domain);
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    std::string s;
    hba->getVendorID(u16);
    EXPECT_EQ(0x1000, u16);
    hba->getDeviceID(u16);
    EXPECT_EQ(0x0097, u16);
    hba->getSubVendorID(u16);
    EXPECT_EQ(0x1000, u16);
    hba->getSubDeviceID(u16);
    EXPECT_EQ(0x3090, u16);
    hba->getClassCode(u8);
    EXPECT_EQ(1, u8);
    hba->getClassCode(s);
    EXPECT_EQ("class code: 1", s);
    hba->getSubClassCode(u8);
    EXPECT_EQ(7, u8);
    hba->getRevisionID(u8);
    EXPECT_EQ(2, u8);
    hba->getCacheLineSize(u8);
    EXPECT_EQ(0, u8);
    hba->getDeviceID(s);
    EXPECT_EQ("SAS9311-8i", s);
    hba->getVendorID(s);
    EXPECT_EQ("Broadcom / LSI", s);
    hba->getPciProductStr(s);
    EXPECT_EQ("Broadcom / LSI SAS9311-8i(02)", s);
    hba->getPhysLoc(s);
    EXPECT_EQ("FF-FF-FF-FF-FF-01-FF-85", s);

    ASSERT_NE(nullptr, lom);
    lom->getPhysLoc(s);
    EXPECT_EQ("FF-FF-FF-FF-FF-00-05-88", s);
    lom->getPciProductStr(s);
    EXPECT_EQ("Broadcom Inc. and subsidiaries Stratum 2-port 1GbE BCM5720 LOM(01)", s);
    physloc_t loc;
    memset(&loc, 0x11, sizeof loc);
    lom->setPhysLoc(loc);
    physloc_t back;
    lom->getPhysLoc(back);
    EXPECT_EQ(0, memcmp(&loc, &back, sizeof loc));
    // Its slot is a PCI Express Gen 3 slot; an embedded function has none.
    ASSERT_EQ(1u, hba->getCapabilities().size());
    EXPECT_EQ(ctrlCapabilityPCIEGen3, hba->getCapabilities()[0]);
    EXPECT_TRUE(lom->getCapabilities().empty());
    EXPECT_EQ(MRA_STATUS_SUCCESS, mra->updateAll());
    delete mra;
}

TEST_F(PCIMRATest, CapabilityTexts)
{
    EXPECT_EQ("Unknown", PCIDeviceMRADataObject::CapabilityToString(ctrlCapabilityUnknown));
    EXPECT_EQ("Supports PCI Express Gen2", PCIDeviceMRADataObject::CapabilityToString(ctrlCapabilityPCIEGen2));
    EXPECT_EQ("Supports PCI Express Gen3", PCIDeviceMRADataObject::CapabilityToString(ctrlCapabilityPCIEGen3));
    EXPECT_EQ("Supports Fast Back-to-Back Transactions",
              PCIDeviceMRADataObject::CapabilityToString(ctrlCapabilityFastB2B));
    EXPECT_EQ("Unknown Controller Capability value 16",
              PCIDeviceMRADataObject::CapabilityToString(static_cast<PCICtrlCapabilityEnum>(16)));
    EXPECT_EQ("Unknown Controller Capability value -1",
              PCIDeviceMRADataObject::CapabilityToString(static_cast<PCICtrlCapabilityEnum>(-1)));
}

TEST_F(PCIMRATest, SlotRecord)
{
    PCISlotMRADataObjectPCIMRI a(log);
    std::string s;
    PCIConnectorTypeEnum type;
    uint16_t layout = 9;
    bool b = false;
    a.getConnectorPinout(s);
    EXPECT_EQ("Unavailable", s);
    a.getConnectorType(type);
    EXPECT_EQ(1, type);
    a.getConnectorLayout(layout);
    EXPECT_EQ(0, layout);
    a.getPoweredOn(b);
    EXPECT_TRUE(b);
    a.getSupportsHotPlug(b);
    EXPECT_FALSE(b);
    a.getPhysLoc(s);
    EXPECT_EQ("FF-FF-FF-FF-FF-FF-FF-85", s);
    // The source and detail of a slot location are always an adapter slot.
    physloc_t loc;
    memset(&loc, 0x01, sizeof loc);
    loc.source = 7;
    loc.detail = 3;
    a.setPhysLoc(loc);
    physloc_t back;
    a.getPhysLoc(back);
    uint8_t bytes[8];
    memcpy(bytes, &back, 8);
    EXPECT_EQ(0x85, bytes[0]);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(1, bytes[i]);
    // Equal when slot, cell, chassis, bay and cabinet are.
    PCISlotMRADataObjectPCIMRI c(a);
    loc.ext = 9;
    loc.subslot = 9;
    c.setPhysLoc(loc);
    c.setConnectorPinout("PCI-X");
    EXPECT_TRUE(a == c);
    loc.bay = 2;
    c.setPhysLoc(loc);
    EXPECT_FALSE(a == c);
    a.setSupportsHotPlug(true);
    a.getSupportsHotPlug(b);
    EXPECT_TRUE(b);
    a.setPoweredOn(false);
    a.getPoweredOn(b);
    EXPECT_FALSE(b);
    a.setConnectorType(connTypePCIX);
    a.getConnectorType(type);
    EXPECT_EQ(connTypePCIX, type);
}

TEST_F(PCIMRATest, SlotRecords)
{
    KAVTest::TempRoot r;
    Sim::layout(Sim::defaultProfile(), r.path());
    PCISlotMRA* mra = pciSlotMRAFactory(log);
    std::vector<PCISlotMRADataObjectPCIMRI*> slots;
    PCISlotMRADataObject* s = nullptr;
    for (MRAStatusEnum rc = mra->getFirstData(false, &s); rc == MRA_STATUS_SUCCESS; rc = mra->getNextData(false, &s))
        slots.push_back(static_cast<PCISlotMRADataObjectPCIMRI*>(s));
    ASSERT_EQ(3u, slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        std::string text;
        PCIConnectorTypeEnum type;
        uint16_t layout = 0;
        bool hotPlug = true;
        slots[i]->getConnectorPinout(text);
        EXPECT_EQ("PCI Express Gen3", text);
        slots[i]->getConnectorType(type);
        EXPECT_EQ(1, type);
        // x16 PCI Express slots.
        slots[i]->getConnectorLayout(layout);
        EXPECT_EQ(connLayoutPCIEx16, layout);
        slots[i]->getSupportsHotPlug(hotPlug);
        EXPECT_FALSE(hotPlug);
        slots[i]->getPhysLoc(text);
        EXPECT_EQ("FF-FF-FF-FF-FF-0" + std::to_string(i + 1) + "-FF-85", text);
        physloc_t loc;
        slots[i]->getPhysLoc(loc);
        EXPECT_EQ("Slot=" + std::to_string(i + 1), KAV::KAVPhysloc::physlocToHWLocation(loc));
    }
    EXPECT_FALSE(*slots[0] == *slots[1]);
    delete mra;
}

// A slot record of SMBIOS 2.0 ends before the second characteristics
// byte: whether the slot takes hot plug is not known, and said so.
TEST_F(PCIMRATest, HotPlugOfASlotRecordWithoutTheSecondCharacteristics)
{
    KAVTest::TempRoot r;
    Sim::Profile p = Sim::defaultProfile();
    const struct {
        int length;
        int characteristics2;
        MRAStatusEnum rc;
        bool hotPlug;
    } cases[] = {{0, 2, MRA_STATUS_SUCCESS, true},
                 {0, 1, MRA_STATUS_SUCCESS, false},
                 {12, 2, MRA_STATUS_DATA_NOT_AVAILABLE, false}};
    int n = 0;
    for (nlohmann::json& rec : p.doc["smbios"]["records"]) {
        if (rec.value("type", "") != "slot")
            continue;
        rec["characteristics2"] = cases[n].characteristics2;
        if (cases[n].length != 0)
            rec["length"] = cases[n].length;
        ++n;
    }
    Sim::layout(p, r.path());
    PCISlotMRA* mra = pciSlotMRAFactory(log);
    PCISlotMRADataObject* s = nullptr;
    n = 0;
    for (MRAStatusEnum rc = mra->getFirstData(false, &s); rc == MRA_STATUS_SUCCESS; rc = mra->getNextData(false, &s)) {
        SCOPED_TRACE(n);
        bool hotPlug = !cases[n].hotPlug;
        EXPECT_EQ(cases[n].rc, s->getSupportsHotPlug(hotPlug));
        EXPECT_EQ(cases[n].hotPlug, hotPlug);
        ++n;
    }
    EXPECT_EQ(3, n);
    delete mra;
}

TEST_F(PCIMRATest, NoSlotsWithoutFirmwareTable)
{
    KAVTest::TempRoot bare;
    int handles = Sim::Mp::instance().openHandles();
    PCISlotMRA* mra = pciSlotMRAFactory(log);
    PCISlotMRADataObject* r = nullptr;
    EXPECT_EQ(MRA_STATUS_NO_NEXT, mra->getFirstData(false, &r));
    EXPECT_EQ(MRA_STATUS_NO_NEXT, mra->getNextData(false, &r));
    EXPECT_EQ(nullptr, r);
    delete mra;
    EXPECT_EQ(handles, Sim::Mp::instance().openHandles());
}

} // namespace
