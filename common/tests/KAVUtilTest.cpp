// The framework utilities against the stand-in object manager's broker and
// a simulated server.

#include <gtest/gtest.h>

#include "KAVUtil.h"
#include "Layout.h"
#include "ObjectManager.h"
#include "TestSupport.h"

using namespace CmpiCpp;
using KAV::KAVUtil;

namespace {

class UtilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::layout(Sim::defaultProfile(), root.path());
        Sim::setState(root.path(), "/server/hostname", "node-a.example");
        om.reset(new Cimom::ObjectManager(Cimom::Config{}));
        KAVUtil::setBroker(CmpiBroker(om->broker()));
    }
    KAVTest::TempRoot root;
    std::unique_ptr<Cimom::ObjectManager> om;
};

TEST_F(UtilTest, HostNameComesFromTheServer)
{
    EXPECT_EQ("node-a.example", KAVUtil::getHostName());
    Sim::setState(root.path(), "/server/hostname", "node-b");
    EXPECT_EQ("node-b", KAVUtil::getHostName()); // read anew
    Sim::setState(root.path(), "/server/hostname", std::string(300, 'h'));
    EXPECT_EQ(std::string(64, 'h'), KAVUtil::getHostName()); // cut, terminated
}

TEST_F(UtilTest, BrokerIsProcessWideAndTheLastSetWins)
{
    EXPECT_EQ(om->broker(), KAVUtil::getBroker());
    Cimom::ObjectManager other{Cimom::Config{}};
    KAVUtil::setBroker(CmpiBroker(other.broker()));
    EXPECT_EQ(other.broker(), KAVUtil::getBroker());
}

TEST_F(UtilTest, SystemPathsCarryTheHostAndTheirKeys)
{
    const std::string h = "//node-a.example/root/qnz:";
    struct {
        CmpiObjectPath path;
        std::string text;
    } cases[] = {
        {KAVUtil::getComputerSystemPath(),
         h + "KAV_ComputerSystem.CreationClassName=\"KAV_ComputerSystem\",Name=\"node-a.example\""},
        {KAVUtil::getChassisPath(), h + "KAV_ComputerSystemChassis.CreationClassName=\"KAV_ComputerSystemChassis\",Tag=\"1\""},
        {KAVUtil::getChassisPath(7), h + "KAV_ComputerSystemChassis.CreationClassName=\"KAV_ComputerSystemChassis\",Tag=\"7\""},
        {KAVUtil::getChassisPath(1234),
         h + "KAV_ComputerSystemChassis.CreationClassName=\"KAV_ComputerSystemChassis\",Tag=\"123\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.path.str());
    CmpiObjectPath cs = KAVUtil::getComputerSystemPath();
    EXPECT_EQ("node-a.example", cs.getHost());
    EXPECT_EQ(2u, cs.getKeyCount());
}

TEST_F(UtilTest, PciDevicePathNamesThePciProvidersInstance)
{
    struct {
        int domain, bus, device, function;
        const char* deviceId;
    } cases[] = {
        {0, 0x13, 0, 2, "QNZ:KAV_PCIDevice:0000:13:00.2"},
        {0, 5, 0, 1, "QNZ:KAV_PCIDevice:0000:05:00.1"},
        {0, 0xff, 12, 7, "QNZ:KAV_PCIDevice:0000:ff:12.7"}, // device in decimal
        {1, 0, 31, 0, "QNZ:KAV_PCIDevice:0001:00:31.0"},
        {0xffff, 0xff, 31, 7, "QNZ:KAV_PCIDevice:ffff:ff:31.7"},
        {-1, 0x1000, 100, 9, "QNZ:KAV_PCIDevice:ffffffff:1000:100.9"}, // outside the ranges: not cut
    };
    for (const auto& c : cases) {
        CmpiObjectPath p = KAVUtil::getPCIDevicePath(c.domain, c.bus, c.device, c.function);
        SCOPED_TRACE(c.deviceId);
        EXPECT_EQ(c.deviceId, p.getKey("DeviceID").str());
        EXPECT_EQ("KAV_PCIDevice", p.getKey("CreationClassName").str());
        EXPECT_EQ("KAV_ComputerSystem", p.getKey("SystemCreationClassName").str());
        EXPECT_EQ("node-a.example", p.getKey("SystemName").str());
        EXPECT_EQ("KAV_PCIDevice", p.getClassName().str());
        EXPECT_EQ("root/qnz", p.getNameSpace().str());
    }
}

} // namespace
