#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <unistd.h>

#include "MPMRASMIF.h"
#include "MPMRATaplink.h"
#include "MPTestFixture.h"

namespace {

time_t localTime(int y, int mo, int d, int h, int mi, int s)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return mktime(&t);
}

TEST(MPMRADataObject, AccessorsAnswerNotAvailableForEmptyFields)
{
    Logger log("MPMRATest");
    MPMRADataObject o(log);
    mpData d;
    o.setMPData(d);
    std::string s = "untouched";
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPHostName(s));
    EXPECT_EQ("untouched", s);
    EXPECT_EQ(MRA_STATUS_SUCCESS, o.getMPFWVer(s));
    EXPECT_EQ("", s);
    time_t t = 7;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPDate(t));
    d.mpIPv6State = CurrentStatesActive;
    o.setMPData(d);
    mpIPv6CurrentStatesEnum st = CurrentStateUnknown;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPIPv6CurrentState(st));
    std::vector<std::string> managed;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPMangdAddr(managed));

    struct {
        int type;
        const char* product;
        const char* family;
        MRAStatusEnum rc;
    } types[] = {
        {0, "Unknown", "Unknown", MRA_STATUS_DATA_NOT_AVAILABLE},
        {2, "PCI Board-Remote Console Edition II (RCX II)", "RO6", MRA_STATUS_SUCCESS},
        {8, "Ember 100 (EM100)", "Ember 100 (EM100)", MRA_STATUS_SUCCESS},
        {10, "Unknown", "Unknown", MRA_STATUS_DATA_NOT_AVAILABLE},
        {11, "Lumo 4 (Lumo4)", "RO10", MRA_STATUS_SUCCESS},
        {12, "Unknown", "Unknown", MRA_STATUS_DATA_NOT_AVAILABLE},
        {-1, "Unknown", "Unknown", MRA_STATUS_DATA_NOT_AVAILABLE},
    };
    for (const auto& c : types) {
        SCOPED_TRACE(c.type);
        d.mpType = static_cast<mpTypeEnum>(c.type);
        o.setMPData(d);
        std::string p, f;
        EXPECT_EQ(c.rc, o.getMPProductName(p));
        EXPECT_EQ(c.rc, o.getMPFirmwareFamily(f));
        EXPECT_EQ(c.product, p);
        EXPECT_EQ(c.family, f);
    }
}

TEST(MPMRADataObject, SetIPAddressesWithoutIPv4UsesTheNullAddress)
{
    Logger log("MPMRATest");
    MPMRADataObject o(log);
    mpData d;
    d.mpIPv4Addr = "10.0.0.5";
    d.mpIPv4SubnetMask = "255.0.0.0";
    d.mpIPv4GatewayAddr = "10.0.0.1";
    d.mpURL = "https://10.0.0.5";
    d.mpIPv6Addr = "FE80:0000:0000:0000:0000:0000:0000:0001";
    d.mpIPv6SubnetPrefixLen = 64;
    d.mpHostname = "keep";
    d.mpMangdAddr = {"a"};
    d.mpMangdPrefixLength = {1};
    d.mpMangdSource = {2};
    d.mpMangdState = {CurrentStatesActive};
    o.setMPData(d);
    mpData none;
    o.setMPIPAddresses(none);
    std::string s;
    EXPECT_EQ(MRA_STATUS_SUCCESS, o.getMPIPv4Addr(s));
    EXPECT_EQ("0.0.0.0", s);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPIPv4SubnetMask(s));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPIPv4GatewayAddr(s));
    EXPECT_EQ(MRA_STATUS_SUCCESS, o.getMPURL(s));
    EXPECT_EQ("https://0.0.0.0", s);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPIPv6Addr(s));
    uint16_t prefix = 9;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPIPv6SubnetPrefixLength(prefix));
    std::vector<std::string> managed;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPMangdAddr(managed));
    EXPECT_EQ(MRA_STATUS_SUCCESS, o.getMPHostName(s));
    EXPECT_EQ("keep", s);
}

class MPMRASMIFTest : public MPFixture {
protected:
    mpData gather()
    {
        MPMRASMIF a(log);
        MPMRADataObject o(log);
        EXPECT_EQ(MRA_STATUS_SUCCESS, a.getFirstData(&o));
        EXPECT_EQ(MRA_STATUS_NO_NEXT, a.getNextData(&o));
        return record(o);
    }
    static mpData record(MPMRADataObject& o)
    {
        mpData d;
        o.getMPEnabled(d.mpEnabled);
        o.getMPType(d.mpType);
        o.getMPNICCondition(d.mpNICCondition);
        o.getMPProtocols(d.mpProtocols);
        o.getMPUID(d.mpUID);
        o.getMPHostName(d.mpHostname);
        o.getMPIPv4Addr(d.mpIPv4Addr);
        o.getMPIPv4SubnetMask(d.mpIPv4SubnetMask);
        o.getMPIPv4GatewayAddr(d.mpIPv4GatewayAddr);
        o.getMPPermanentAddr(d.mpMacAddr);
        o.getMPURL(d.mpURL);
        o.getMPFWVer(d.mpFWVer);
        o.getMPDate(d.mpDate);
        o.getMPHWVer(d.mpHWVer);
        o.getMPIPv6Addr(d.mpIPv6Addr);
        o.getMPIPv6SubnetPrefixLength(d.mpIPv6SubnetPrefixLen);
        o.getMPIPv6AddressSource(d.mpIPv6Source);
        o.getMPMangdAddr(d.mpMangdAddr);
        o.getMPMangdPrefixLength(d.mpMangdPrefixLength);
        o.getMPSelfTestError(d.mpSelfTestError);
        o.getMPHackerAttemptThreshold(d.mpHackerAttemptThreshold);
        o.getMPHackerAttemptThresholdExceeded(d.mpHackerAttemptThresholdExceeded);
        o.getMPInterfaceError(d.mpInterfaceError);
        o.getPCIInfo(d.pciDataList);
        return d;
    }
};

TEST_F(MPMRASMIFTest, GathersOneRecordFromTheFiveQueries)
{
    mpData d = gather();
    EXPECT_EQ(Lumo4, d.mpType);
    EXPECT_EQ(Enabled, d.mpEnabled);
    EXPECT_EQ(OKNICCond, d.mpNICCondition);
    EXPECT_EQ(std::vector<mpProtoEnum>{HTTP}, d.mpProtocols);
    EXPECT_EQ("QNM0041203", d.mpUID);
    EXPECT_EQ("stratum01-mp", d.mpHostname);
    EXPECT_EQ("192.168.40.21", d.mpIPv4Addr);
    EXPECT_EQ("255.255.255.0", d.mpIPv4SubnetMask);
    EXPECT_EQ("192.168.40.1", d.mpIPv4GatewayAddr);
    EXPECT_EQ("https://192.168.40.21", d.mpURL);
    EXPECT_EQ("02514E6C8D2E", d.mpMacAddr);
    EXPECT_EQ("2.05", d.mpFWVer);
    EXPECT_EQ(localTime(2026, 3, 14, 9, 45, 30), d.mpDate);
    EXPECT_EQ(5u, d.mpHWVer);
    EXPECT_EQ("2001:0DB8:0040:0000:0000:0000:0000:0021", d.mpIPv6Addr);
    EXPECT_EQ(64, d.mpIPv6SubnetPrefixLen);
    EXPECT_EQ(1, d.mpIPv6Source);
    EXPECT_EQ(std::vector<std::string>{"FE80:0000:0000:0000:0051:4EFF:FE6C:8D2E"}, d.mpMangdAddr);
    EXPECT_EQ(3, d.mpHackerAttemptThreshold);
    EXPECT_FALSE(d.mpInterfaceError);
#ifdef KAV_MP_PCI_FROM_PCIMRA
    // The default server's processor has two functions on bus 1.
    ASSERT_EQ(2u, d.pciDataList.size());
    EXPECT_EQ(1, d.pciDataList[0].bus);
    EXPECT_EQ(0, d.pciDataList[0].function);
    EXPECT_EQ(1, d.pciDataList[1].function);
#else
    EXPECT_TRUE(d.pciDataList.empty()); // no PCI source in this build
#endif
    // Each exchange used a node of its own opening; none is left held.
    EXPECT_EQ(5u, Sim::Mp::instance().smifRequests().size());
}

TEST_F(MPMRASMIFTest, IterationGathersAgainOnEveryFirst)
{
    MPMRASMIF a(log);
    MPMRADataObject o(log);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a.getNextData(&o)); // nothing gathered yet
    EXPECT_EQ(MRA_STATUS_FAILED, a.getFirstData(nullptr));
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getFirstData(&o));
    set("/mp/lans/0/hostname", "renamed-mp");
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getFirstData(&o));
    std::string h;
    o.getMPHostName(h);
    EXPECT_EQ("renamed-mp", h);
}

TEST_F(MPMRASMIFTest, RepliesDecodeByTheirFields)
{
    struct {
        const char* name;
        std::vector<std::pair<const char*, Sim::json>> changes;
        void (*check)(const mpData&);
    } cases[] = {
        {"application 7 leaves the type", {{"/mp/application", 7}}, [](const mpData& d) { EXPECT_EQ(0, d.mpType); }},
        {"application 3", {{"/mp/application", 3}}, [](const mpData& d) { EXPECT_EQ(Lumo3, d.mpType); }},
        {"revision 2", {{"/mp/hwRevision", 2}}, [](const mpData& d) { EXPECT_EQ(Lumo2, d.mpType); }},
        {"too old: revision",
         {{"/mp/hwRevision", 1}},
         [](const mpData& d) {
             EXPECT_EQ("0.0", d.mpFWVer);
             EXPECT_EQ(Disabled, d.mpEnabled);
             EXPECT_EQ(DisabledNICCond, d.mpNICCondition);
             EXPECT_EQ("https://0.0.0.0", d.mpURL);
         }},
        {"too old: class", {{"/mp/deviceClass", 3}}, [](const mpData& d) { EXPECT_EQ("0.0", d.mpFWVer); }},
        {"address order",
         {{"/mp/lans/0/ip", "192.0.0.10"}},
         [](const mpData& d) {
             EXPECT_EQ("192.0.0.10", d.mpIPv4Addr);
             EXPECT_EQ("https://192.0.0.10", d.mpURL);
         }},
        {"not operational",
         {{"/mp/lans/0/optionBits", 0x21}},
         [](const mpData& d) {
             EXPECT_EQ(NotOperNICCond, d.mpNICCondition);
             EXPECT_EQ("192.168.40.21", d.mpIPv4Addr);
             EXPECT_EQ(std::vector<mpProtoEnum>{HTTP}, d.mpProtocols);
         }},
        {"failed nic",
         {{"/mp/lans/0/condition", 3}},
         [](const mpData& d) {
             EXPECT_EQ(FailedNICCond, d.mpNICCondition);
             EXPECT_EQ("0.0.0.0", d.mpIPv4Addr);
             EXPECT_TRUE(d.mpProtocols.empty());
         }},
        {"nic self-test bit", {{"/mp/diagErr", 0x800}}, [](const mpData& d) {
             EXPECT_EQ(FailedNICCond, d.mpNICCondition);
             EXPECT_EQ(0x800u, d.mpSelfTestError);
         }},
        {"masked self-test bit",
         {{"/mp/diagErr", 0x801}, {"/mp/diagErrMask", 1}},
         [](const mpData& d) {
             EXPECT_EQ(OKNICCond, d.mpNICCondition);
             EXPECT_EQ(1u, d.mpSelfTestError);
         }},
        {"disconnected", {{"/mp/lans/0/condition", 4}}, [](const mpData& d) {
             EXPECT_EQ(DisconnectedNICCond, d.mpNICCondition);
         }},
        {"processor disabled", {{"/mp/enabled", false}}, [](const mpData& d) {
             EXPECT_EQ(Disabled, d.mpEnabled);
             EXPECT_EQ(DisabledNICCond, d.mpNICCondition);
         }},
        {"serial cleaned", {{"/mp/serial", "AB\u0001C\u00ff "}}, [](const mpData& d) { EXPECT_EQ("ABC ", d.mpUID); }},
        // Fields that fill their arrays carry no NUL; they are cut at the array.
        {"full serial", {{"/mp/serial", std::string(25, 'S')}}, [](const mpData& d) {
             EXPECT_EQ(std::string(20, 'S'), d.mpUID);
         }},
        {"full host name", {{"/mp/lans/0/hostname", std::string(60, 'n')}}, [](const mpData& d) {
             EXPECT_EQ(std::string(50, 'n'), d.mpHostname);
         }},
        {"version and minute",
         {{"/mp/firmware/major", 1}, {"/mp/firmware/minor", 0x32}, {"/mp/firmware/date", "2019-07-02 23:45:00"}},
         [](const mpData& d) {
             EXPECT_EQ("1.50", d.mpFWVer);
             EXPECT_EQ(localTime(2019, 7, 2, 23, 45, 0), d.mpDate);
         }},
        {"failed-login flag", {{"/mp/statword", 0x40}}, [](const mpData& d) {
             EXPECT_TRUE(d.mpHackerAttemptThresholdExceeded);
         }},
        {"primary IPv6 is the last of source 1",
         {{"/mp/ipv6/addresses",
           Sim::json::array({{{"address", "fe80::1"}, {"source", 2}},
                             {{"address", "::"}, {"source", 0}},
                             {{"address", "2001:db8::2"}, {"source", 1}, {"prefix", 48}},
                             {{"address", "2001:db8::5"}, {"source", 1}, {"prefix", 56}, {"state", 1}}})}},
         [](const mpData& d) {
             EXPECT_EQ("2001:0DB8:0000:0000:0000:0000:0000:0005", d.mpIPv6Addr);
             EXPECT_EQ(56, d.mpIPv6SubnetPrefixLen);
             EXPECT_EQ(std::vector<std::string>{"FE80:0000:0000:0000:0000:0000:0000:0001"}, d.mpMangdAddr);
         }},
        {"IPv6 off", {{"/mp/ipv6/enabled", false}}, [](const mpData& d) {
             EXPECT_EQ("", d.mpIPv6Addr);
             EXPECT_TRUE(d.mpMangdAddr.empty());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& ch : c.changes)
            set(ch.first, ch.second);
        c.check(gather());
    }
}

TEST_F(MPMRASMIFTest, AnyFailedQueryOrNoNodeGivesThePlaceholder)
{
    for (uint16_t cmd : {0x0002, 0x0032, 0x0067, 0x005D, 0x0120}) {
        SCOPED_TRACE(cmd);
        Sim::Mp::instance().clearFaults();
        inject(Sim::MpFault::ReadErrno, EIO, cmd);
        mpData d = gather();
        EXPECT_EQ("0.0", d.mpFWVer);
        EXPECT_EQ(UnknownType, d.mpType);
    }
    set("/mp/smifNodes", 0);
    mpData d = gather();
    EXPECT_EQ("0.0", d.mpFWVer);
    EXPECT_EQ("0.0.0.0", d.mpIPv4Addr);
}

TEST_F(MPMRASMIFTest, HostNameIsWrittenCutTo49Characters)
{
    MPMRASMIF a(log);
    std::string longName(60, 'h');
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.setOSHostNameInMP(longName));
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.setOSHostNameInMP("esx01.lab.example"));
    // The simulated processor refuses a record whose other bytes changed.
    EXPECT_EQ((std::vector<std::string>{std::string(49, 'h'), "esx01.lab.example"}),
              Sim::Mp::instance().hostNameWrites());
    inject(Sim::MpFault::ErrorCode, 4, 0x0004);
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.setOSHostNameInMP("never-written"));
    EXPECT_EQ(2u, Sim::Mp::instance().hostNameWrites().size());
}

TEST_F(MPMRASMIFTest, RefreshesUpdateOnlyTheirFields)
{
    MPMRASMIF a(log);
    MPMRADataObject o(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, a.getFirstData(&o));

    set("/mp/lans/0/condition", 4);
    EXPECT_EQ(DisconnectedNICCond, a.getUpdatedNicStatus(&o));
    inject(Sim::MpFault::ReadErrno, EIO, 0x0032);
    EXPECT_EQ(DisconnectedNICCond, a.getUpdatedNicStatus(&o)); // a failed read keeps it

    set("/mp/diagErr", 0x10);
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getUpdatedMPStatus(&o));
    uint32_t selfTest = 0;
    o.getMPSelfTestError(selfTest);
    EXPECT_EQ(0x10u, selfTest);
    set("/mp/diagErr", 0x20);
    inject(Sim::MpFault::ReadErrno, EIO, 0x0002);
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getUpdatedMPStatus(&o));
    bool ifErr = false;
    o.getMPInterfaceError(ifErr);
    EXPECT_TRUE(ifErr);
    o.getMPSelfTestError(selfTest);
    EXPECT_EQ(0x10u, selfTest); // kept while the processor does not answer

    set("/mp/firmware/minor", 7);
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getUpdatedMPFW(&o));
    std::string fw;
    o.getMPFWVer(fw);
    EXPECT_EQ("2.07", fw);

    set("/mp/lans/0/condition", 2);
    set("/mp/lans/0/ip", "10.1.2.3");
    set("/mp/ipv6/enabled", false);
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getUpdatedMPIPAddresses(&o));
    std::string ip, url, v6;
    o.getMPIPv4Addr(ip);
    o.getMPURL(url);
    EXPECT_EQ("10.1.2.3", ip);
    EXPECT_EQ("https://10.1.2.3", url);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getMPIPv6Addr(v6));
}

class FakePCI : public MPPCIDeviceSource {
public:
    struct Fn {
        uint16_t subVendor, subDevice;
        bool tupleOk;
        MP_PCIData t;
    };
    static std::vector<Fn> fns;
    MRAStatusEnum getFirstData() override
    {
        _i = 0;
        return fns.empty() ? MRA_STATUS_NO_NEXT : MRA_STATUS_SUCCESS;
    }
    MRAStatusEnum getNextData() override { return ++_i < fns.size() ? MRA_STATUS_SUCCESS : MRA_STATUS_NO_NEXT; }
    MRAStatusEnum getSubVendorID(uint16_t& v) override
    {
        v = fns[_i].subVendor;
        return MRA_STATUS_SUCCESS;
    }
    MRAStatusEnum getSubDeviceID(uint16_t& v) override
    {
        v = fns[_i].subDevice;
        return MRA_STATUS_SUCCESS;
    }
    MRAStatusEnum getPCITuple(MP_PCIData& t) override
    {
        t = fns[_i].t;
        return fns[_i].tupleOk ? MRA_STATUS_SUCCESS : MRA_STATUS_FAILED;
    }
    size_t _i = 0;
};
std::vector<FakePCI::Fn> FakePCI::fns;

TEST_F(MPMRASMIFTest, PCIFunctionsOfTheProcessorAreRecorded)
{
    FakePCI::fns = {
        {0x1E8B, 0x0102, true, {0, 1, 0, 2}},
        {0x1E8B, 0x0999, true, {0, 2, 0, 0}}, // the maker's, but not a processor
        {0x0B3E, 0x3305, true, {0, 1, 0, 4}},
        {0x0B3E, 0x0102, true, {0, 3, 0, 0}}, // the maker's id under the legacy vendor
        {0x1E8B, 0x0104, false, {0, 4, 0, 0}},
    };
    setMPPCIDeviceSourceFactory([](Logger&) -> MPPCIDeviceSource* { return new FakePCI; });
    mpData d = gather();
    setMPPCIDeviceSourceFactory(nullptr);
    ASSERT_EQ(2u, d.pciDataList.size());
    EXPECT_EQ(2, d.pciDataList[0].function);
    EXPECT_EQ(4, d.pciDataList[1].function);
}

TEST_F(MPFixture, FactoryTestsNodeZeroOnly)
{
    std::unique_ptr<MPMRA> a(mpMRAFactory(log));
    EXPECT_NE(nullptr, dynamic_cast<MPMRASMIF*>(a.get()));
    ASSERT_EQ(0, unlink(root("/dev/qnlumo-d0ccb0").c_str()));
    a.reset(mpMRAFactory(log));
    EXPECT_NE(nullptr, dynamic_cast<MPMRATaplink*>(a.get()));
}

TEST(DecodeAddress, FullUpperCaseGroupsOrTheNullAddress)
{
    uint8_t a[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xab, 0xcd};
    char buf[48];
    decodeAddress(a, buf, sizeof buf);
    EXPECT_STREQ("2001:0DB8:0000:0000:0000:0000:0000:ABCD", buf);
    uint8_t z[16] = {};
    decodeAddress(z, buf, sizeof buf);
    EXPECT_STREQ("::", buf);
    decodeAddress(a, buf, 10); // a short buffer is cut, never overrun
    EXPECT_STREQ("2001:0DB8", buf);
}

} // namespace
