// Discovery on the blade platform (a program of its own: the platform is
// learnt once per process): blade locations and part numbers.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EthernetMRA.h"
#include "KAVPhysloc.h"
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
