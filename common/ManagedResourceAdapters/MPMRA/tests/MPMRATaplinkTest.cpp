#include <gtest/gtest.h>

#include "MPMRATaplink.h"
#include "MPTestFixture.h"

namespace {

class MPMRATaplinkTest : public MPFixture {
protected:
    std::vector<MPMRADataObject> gatherAll()
    {
        MPMRATaplink a(log);
        std::vector<MPMRADataObject> out;
        MPMRADataObject o(log);
        for (MRAStatusEnum rc = a.getFirstData(&o); rc == MRA_STATUS_SUCCESS; rc = a.getNextData(&o))
            out.push_back(o);
        EXPECT_EQ(0, Sim::Mp::instance().openHandles());
        return out;
    }
    static std::string str(MPMRADataObject& o, MRAStatusEnum (MPMRADataObject::*get)(std::string&))
    {
        std::string s;
        (o.*get)(s);
        return s;
    }
    Sim::json secondLan()
    {
        return {{"enabled", false}, {"mac", "00:11:22:33:44:55"}, {"ip", "10.20.30.40"},
                {"mask", "255.255.0.0"}, {"gateway", "10.20.0.1"}, {"hostname", "h"},
                {"fqdn", "second.lab.example"}, {"url", ""}};
    }
};

TEST_F(MPMRATaplinkTest, OneRecordPerNetworkEntry)
{
    auto one = gatherAll();
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ("02514E6C8D2E", str(one[0], &MPMRADataObject::getMPUID));
    EXPECT_EQ("https://stratum01-mp.lab.example", str(one[0], &MPMRADataObject::getMPURL));
    EXPECT_EQ("stratum01-mp", str(one[0], &MPMRADataObject::getMPHostName));
    EXPECT_EQ("2.05", str(one[0], &MPMRADataObject::getMPFWVer));
    std::vector<mpProtoEnum> protos;
    one[0].getMPProtocols(protos);
    EXPECT_EQ((std::vector<mpProtoEnum>{HTTP, Telnet}), protos);
    mpTypeEnum t;
    one[0].getMPType(t);
    EXPECT_EQ(IronvaleLumo, t);

    set("/mp/lans/1", secondLan());
    auto two = gatherAll();
    ASSERT_EQ(2u, two.size());
    EXPECT_EQ("192.168.40.21", str(two[0], &MPMRADataObject::getMPIPv4Addr));
    EXPECT_EQ("10.20.30.40", str(two[1], &MPMRADataObject::getMPIPv4Addr));
    EXPECT_EQ("001122334455", str(two[1], &MPMRADataObject::getMPPermanentAddr));
    // A host name of one character is no host name; the URL falls back to
    // the entry's FQDN.
    std::string h = "none";
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, two[1].getMPHostName(h));
    EXPECT_EQ("https://second.lab.example", str(two[1], &MPMRADataObject::getMPURL));
    mpEnabledEnum en;
    two[1].getMPEnabled(en);
    EXPECT_EQ(Disabled, en);
}

TEST_F(MPMRATaplinkTest, ModelIdentifiersDecideTypeRoleAndURL)
{
    set("/mp/lans/1", secondLan());
    set("/mp/productId", 0x2102); // the second IronvaleLumo2 product
    auto recs = gatherAll();
    ASSERT_EQ(2u, recs.size());
    mpTypeEnum t;
    recs[0].getMPType(t);
    EXPECT_EQ(IronvaleLumo2, t);
    std::vector<mpProtoEnum> protos;
    recs[0].getMPProtocols(protos);
    EXPECT_EQ((std::vector<mpProtoEnum>{HTTP, Telnet, SSH}), protos);

    set("/mp/productId", 0x2201);
    gatherAll()[0].getMPType(t);
    EXPECT_EQ(IronvaleMP, t);

    set("/mp/productId", 0x2010);
    set("/mp/deviceId", 0x20); // EM100: the URL is built from the FQDN even when one is given
    recs = gatherAll();
    recs[0].getMPType(t);
    EXPECT_EQ(EM100, t);
    EXPECT_EQ("https://stratum01-mp.lab.example", str(recs[0], &MPMRADataObject::getMPURL));

    set("/mp/iana", 11);
    gatherAll()[0].getMPType(t);
    EXPECT_EQ(IronvaleLumo, t);
}

TEST_F(MPMRATaplinkTest, RolesOfSeveralEntriesAndTheVMHost)
{
    // The role is not read through the data object; the gathered records
    // show it through a derived adapter.
    struct Peek : MPMRATaplink {
        using MPMRATaplink::MPMRATaplink;
        std::vector<mpData> records()
        {
            gatherData();
            return _mps;
        }
    };
    set("/mp/lans/1", secondLan());
    set("/mp/lans/2", secondLan());
    Peek p(log);
    auto r = p.records();
    ASSERT_EQ(3u, r.size());
    EXPECT_EQ("Private", r[0].mpSpecialRole);
    EXPECT_EQ("Customer", r[2].mpSpecialRole);
    set("/mp/productId", 0x2006);
    r = p.records();
    EXPECT_EQ("", r[0].mpSpecialRole);
    EXPECT_EQ("VM Host", r[1].mpSpecialRole);
    set("/mp/lans", Sim::json::array({Sim::defaultProfile().doc["mp"]["lans"][0]}));
    set("/mp/productId", 0x2010);
    EXPECT_EQ("", p.records()[0].mpSpecialRole);
}

TEST_F(MPMRATaplinkTest, FirmwareIsTheFirstUnbankedOrActiveProcessorEntry)
{
    set("/mp/firmware/components",
        Sim::json::array({{{"name", "System ROM"}, {"value", "9.9"}, {"active", 1}, {"bank", 0}},
                          {{"name", "MP Firmware"}, {"value", "1.10"}, {"active", 0}, {"bank", 1}},
                          {{"name", "Lumo"}, {"value", "2.20"}, {"active", 1}, {"bank", 1}}}));
    EXPECT_EQ("2.20", str(gatherAll()[0], &MPMRADataObject::getMPFWVer));
    MPMRATaplink a(log);
    MPMRADataObject o(log);
    a.getFirstData(&o);
    set("/mp/firmware/components/2/value", "2.30");
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getUpdatedMPFW(&o));
    EXPECT_EQ("2.30", str(o, &MPMRADataObject::getMPFWVer));
    // The other refreshes only log and keep what was gathered, apart from
    // the status flags that the base class clears.
    EXPECT_EQ(OKNICCond, a.getUpdatedNicStatus(&o));
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.setOSHostNameInMP("ignored"));
    EXPECT_TRUE(Sim::Mp::instance().hostNameWrites().empty());
}

// The access library has no addresses to refresh with: each poll's refresh
// keeps the gathered ones instead of publishing 0.0.0.0.
TEST_F(MPMRATaplinkTest, AddressRefreshKeepsTheGatheredAddresses)
{
    MPMRATaplink a(log);
    MPMRADataObject o(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, a.getFirstData(&o));
    const std::string ip = str(o, &MPMRADataObject::getMPIPv4Addr), mask = str(o, &MPMRADataObject::getMPIPv4SubnetMask),
                      gateway = str(o, &MPMRADataObject::getMPIPv4GatewayAddr), url = str(o, &MPMRADataObject::getMPURL);
    ASSERT_EQ("192.168.40.21", ip);
    for (int poll = 0; poll < 2; ++poll) {
        EXPECT_EQ(MRA_STATUS_SUCCESS, a.getUpdatedMPIPAddresses(&o));
        EXPECT_EQ(ip, str(o, &MPMRADataObject::getMPIPv4Addr));
        EXPECT_EQ(mask, str(o, &MPMRADataObject::getMPIPv4SubnetMask));
        EXPECT_EQ(gateway, str(o, &MPMRADataObject::getMPIPv4GatewayAddr));
        EXPECT_EQ(url, str(o, &MPMRADataObject::getMPURL));
    }
    EXPECT_EQ(MRA_STATUS_FAILED, a.getUpdatedMPIPAddresses(nullptr));
}

TEST_F(MPMRATaplinkTest, NoProcessorGivesOnePlaceholder)
{
    set("/mp/present", false);
    auto recs = gatherAll();
    ASSERT_EQ(1u, recs.size());
    EXPECT_EQ("0.0", str(recs[0], &MPMRADataObject::getMPFWVer));
    mpNICCondEnum c;
    recs[0].getMPNICCondition(c);
    EXPECT_EQ(DisabledNICCond, c);
    MPMRATaplink a(log);
    MPMRADataObject o(log);
    EXPECT_EQ(MRA_STATUS_FAILED, a.getUpdatedMPFW(&o));
}

} // namespace
