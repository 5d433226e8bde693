// Locations of PCI functions on the default server. The PCI side of the
// location library is one per process and, once used for a function's
// location, stays open: every test here reads the one server laid out for
// the whole suite.

#include <string>

#include <gtest/gtest.h>

#include "KAVPhysloc.h"
#include "Layout.h"
#include "Mp.h"
#include "TestSupport.h"

namespace {

using KAV::KAVPhysloc;

class PhyslocPciTest : public ::testing::Test {
protected:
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
};
KAVTest::TempRoot* PhyslocPciTest::root = nullptr;

pcidev_t at(int bus, int dev, int fn) { return pcidev_t{0, bus, dev, fn}; }

TEST_F(PhyslocPciTest, InitOpensThePciSideWithoutManagementProcessor)
{
    KAVTest::TempRoot bare; // no management processor here
    Sim::Mp::instance().load(Sim::json());
    KAVTest::StdoutCapture out;
    EXPECT_EQ(1, KAVPhysloc::init(255));
    EXPECT_EQ(0u, out.text().find("BMC_open() init failed: "));
    EXPECT_TRUE(KAVPhysloc::isPCIInit());
    EXPECT_FALSE(KAVPhysloc::isBMCInit());
    EXPECT_EQ(0, KAVPhysloc::close(255));
}

TEST_F(PhyslocPciTest, PlatformFacts)
{
    EXPECT_FALSE(KAVPhysloc::isTarnwick());
    // The first DIMM location names processor 1 and no memory board: the
    // memory is numbered by the processors it hangs off.
    EXPECT_TRUE(KAVPhysloc::use_mk6ProcessorNumbers());
}

TEST_F(PhyslocPciTest, FunctionLocations)
{
    struct Case {
        pcidev_t at;
        const char* text;
        const char* where;
    } cases[] = {
        {at(0x12, 0, 0), "FF-FF-FF-FF-FF-01-FF-85", "Slot=1"},
        {at(0x37, 0, 1), "FF-FF-FF-FF-FF-02-FF-85", "Slot=2"},
        {at(0x5d, 0, 0), "FF-FF-FF-FF-FF-03-FF-85", "Slot=3"},
        {at(0, 0x11, 5), "FF-FF-FF-FF-FF-00-01-88", "Embedded Controller=1"},
        {at(2, 0, 1), "FF-FF-FF-FF-FF-00-06-88", "Embedded Controller=6"},
        {at(1, 0, 1), "FF-FF-FF-FF-FF-00-04-80", "Embedded Controller=4"},
        // Not listed (a bridge, or nothing there): the bare I/O location.
        {at(0, 0x1c, 0), "FF-FF-FF-FF-FF-FF-FF-8F", "Embedded Controller=255"},
        {at(0x99, 3, 0), "FF-FF-FF-FF-FF-FF-FF-8F", "Embedded Controller=255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, KAVPhysloc::getPhyslocStrFromPCITuple(c.at));
        physloc_t loc = KAVPhysloc::getPhyslocFromPCITuple(c.at);
        char text[BMC_PHYSLOC_STRLEN];
        BMC_physloc_to_str(&loc, text);
        EXPECT_STREQ(c.text, text);
        EXPECT_EQ(c.where, KAVPhysloc::physlocToHWLocation(loc));
    }
    // The location library holds its references for good: a provider's
    // close does not take the PCI side away from it.
    EXPECT_EQ(0, KAVPhysloc::init(1));
    EXPECT_EQ(0, KAVPhysloc::close(1));
    EXPECT_EQ(0, KAVPhysloc::close(1));
    EXPECT_TRUE(KAVPhysloc::isPCIInit());
    EXPECT_EQ("FF-FF-FF-FF-FF-01-FF-85", KAVPhysloc::getPhyslocStrFromPCITuple(at(0x12, 0, 0)));
}

} // namespace
