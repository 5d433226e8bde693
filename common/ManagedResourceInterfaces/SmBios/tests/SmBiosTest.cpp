#include <gtest/gtest.h>

#include "Layout.h"
#include "SmBios.h"
#include "SmBiosBuilder.h"
#include "TestSupport.h"

TEST(SmBiosScan, DefaultServer)
{
    KAVTest::TempRoot root;
    KAVTest::writeFile(root(Sim::smbiosDevicePath), Sim::buildSmBios(Sim::defaultProfile().doc["smbios"]));
    Logger log;
    SmBios s(log);
    ASSERT_EQ(SmBios::scanPass, s.scan());
    ASSERT_NE(nullptr, s.getDmiSystem());
    EXPECT_EQ("SRX1043A7Q", s.getDmiSystem()->serialNumber);
}
