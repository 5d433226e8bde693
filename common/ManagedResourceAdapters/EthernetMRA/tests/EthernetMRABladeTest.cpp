// Discovery on the blade platform (a program of its own: the platform is
// learnt once per process): blade locations and part numbers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EthernetMRA.h"
#include "KAVPhysloc.h"
#include "PCIMRI.h"
#include "Layout.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

TEST(EthernetMRABlade, PartNumbersAndLocations)
{
    KAVTest::TempRoot root;
    Sim::layout(Sim::builtInProfile("blade"), root.path());
    ASSERT_TRUE(KAV::KAVPhysloc::isTarnwick());
    Logger log("EthernetMRABlade");
    EthernetMRA mra(log);
    std::vector<EthernetAdapterDataObject> list;
    EthernetAdapterDataObject a;
    for (MRAStatusEnum rc = mra.getFirstData(false, a); rc == MRA_STATUS_SUCCESS; rc = mra.getNextData(false, a))
        list.push_back(a);
    ASSERT_EQ(2u, list.size());
    const char* want[] = {"QN-E1G2-0001", "QN-E10G2-0006"};
    for (size_t i = 0; i < list.size(); ++i) {
        std::string part, loc;
        uint32_t sub = 0;
        list[i].getpartNumber(part);
        list[i].getsubVendorId(sub);
        list[i].getPhysLocStr(loc);
        EXPECT_EQ(want[i], part) << loc;
        EXPECT_NE(0u, sub);
        EXPECT_EQ(2u, list[i].ports.size());
    }
}

} // namespace

namespace {

// The NIC interface's locations on the blade platform: an add-in function
// carries its enclosure, blade, root complex and root port; an embedded one
// only its slot 0.
TEST(EthernetMRABlade, Locations)
{
    KAVTest::TempRoot root;
    // The mezzanine NICs sit in a slot named in the platform's form
    // (enclosure/blade/root complex/root port/slot), behind root port 5.
    Sim::Profile p = Sim::builtInProfile("blade");
    for (Sim::json& t : p.doc["smbios"]["records"])
        if (t.value("type", "") == "slot" && t.value("slotId", 0) == 1) {
            t["designation"] = "1/3/0/5/2";
        }
    Sim::layout(p, root.path());
    Logger log("EthernetMRABlade");
    EthernetMRI mri(log);
    int addIn = 0;
    ASSERT_EQ(0, mri.get_network_data());
    for (const net_if& r : mri._net_ifdevice) {
        SCOPED_TRACE(r.ifname);
        physloc_t l = mri.get_dev_loc({0, r.pci_bus, r.pci_dev, r.pci_func});
        PCIDevice d;
        ASSERT_EQ(0, mri.pPciMRI->getPCIDevice(r.pci_bus, r.pci_dev, r.pci_func, d));
        EXPECT_EQ(PHYSLOC_SRC_IO, l.source);
        EXPECT_EQ(d.slot, l.slot);
        if (d.slot == 0) {
            EXPECT_EQ(PHYSLOC_DTL_IO_NETWORK, l.detail);
            EXPECT_EQ(255, l.cab);
            continue;
        }
        ++addIn;
        EXPECT_EQ(2, l.slot);
        EXPECT_EQ(PHYSLOC_DTL_IO_EXPANSION_BRIDGE, l.detail);
        EXPECT_EQ(d.enclosureNum, l.cab);
        EXPECT_EQ(d.bladeNum, l.ioc);
        EXPECT_EQ(d.rootComplexNum, l.cell);
        EXPECT_EQ(d.rootPortNum, l.ext);
        EXPECT_EQ(0, l.bay);
        int want = d.rootPortNum == 3 ? PHYSLOC_DTL_IO_LBA
                   : d.rootPortNum == 5 || d.rootPortNum == 7 ? PHYSLOC_DTL_IO_EXPANSION_BRIDGE
                                                              : PHYSLOC_DTL_IO_NETWORK;
        EXPECT_EQ(want, l.detail);
    }
    EXPECT_EQ(2, addIn);
}

} // namespace
