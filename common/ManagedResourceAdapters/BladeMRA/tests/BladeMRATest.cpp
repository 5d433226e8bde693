#include <gtest/gtest.h>

#include <memory>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/BladeMRA/BladeMRA.h"

namespace {

using Sim::json;

TEST(BladeMRA, RackServerIsNoBlade)
{
    KAVTest::SimServer sim;
    Logger log;
    std::unique_ptr<BladeMRA> a(BladeMRAFactory(log));
    BladeMRADataObject e(log);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getEnclosureData(&e));
    BladeDataObject b(log);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getFirstData(&b));
}

TEST(BladeMRA, MultiNodeChassis)
{
    KAVTest::SimServer sim([](json& p) {
        KAVTest::SimServer::record(p, "chassis")["chassisType"] = 25; // Multi-system Chassis
        KAVTest::SimServer::record(p, "baseBoard")["locationInChassis"] = "Node 2";
    });
    Logger log;
    std::unique_ptr<BladeMRA> a(BladeMRAFactory(log));
    BladeMRADataObject e(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, a->getEnclosureData(&e));
    EXPECT_TRUE(e.isRKServer());
    EXPECT_FALSE(e.isBlade());
    std::string v;
    EXPECT_EQ(MRA_STATUS_SUCCESS, e.getEnclosureProdID(v));
    EXPECT_EQ("QN-R3M10-0001", v);
    EXPECT_EQ(MRA_STATUS_SUCCESS, e.getEnclosureSerial(v));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, e.getEnclosureName(v));
    BladeDataObject b(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, a->getFirstData(&b));
    b.getBladeBay(v);
    EXPECT_EQ("Node 2", v);
    b.getBladeName(v);
    EXPECT_EQ("Stratum R3 Mk10QNS0012345", v);
    EXPECT_EQ(0u, Sim::Mp::instance().openFlags().size()) << "the management processor is not asked";
}

TEST(BladeMRA, BladeInAnEnclosure)
{
    KAVTest::SimServer sim([](json& p) {
        // Not Tarnwick: this server's own blade record.
        KAVTest::SimServer::record(p, "system")["family"] = "Stratum";
        json& enc = p["mp"]["blade"]["enclosure"];
        enc["ipv6"] = json::parse(R"([
          {"address": "fe80::1", "prefix": 64, "origin": 1},
          {"address": "2001:db8:aaaa:bbbb:cccc:dddd:eeee:ffff", "prefix": 64, "origin": 6},
          {"address": "2001:db8::9", "prefix": 48, "origin": 0},
          {"address": "::", "prefix": 0, "origin": 2}])");
        p["mp"]["blade"]["baseSlot"] = 5;
        p["sdrs"] = json::parse(R"([{"name": "Enclosure", "sensorType": 40, "readingType": 111,
                                     "reading": {"masked": 6}}])");
    }, "blade");
    Logger log;
    std::unique_ptr<BladeMRA> a(BladeMRAFactory(log));
    BladeMRADataObject e(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, a->getEnclosureData(&e));
    EXPECT_TRUE(e.isBlade());
    std::vector<std::string> addr, src;
    std::vector<uint16_t> prefix;
    e.getEnclosureManagedAddr(addr);
    e.getEnclosureIPv6AddressSources(src);
    e.getEnclosureIPv6AddressPrefixLengths(prefix);
    EXPECT_EQ((std::vector<std::string>{"fe80::1", "2001:db8:aaaa:bbbb:cccc:dddd:eeee:ffff"}), addr)
        << "an address of 38 characters is kept";
    EXPECT_EQ((std::vector<std::string>{"Link Local", "UNKNOWN"}), src);
    EXPECT_EQ((std::vector<uint16_t>{64, 64}), prefix);
    std::string v;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, e.getEnclosureIPv6(v));
    KAV::operationalStatus st;
    EXPECT_EQ(MRA_STATUS_SUCCESS, e.getEnclosureOpStatus(st));
    EXPECT_EQ(KAV::statusError, st) << "bits 1 and 2";
    sim.set("/sdrs/0/reading/masked", 2);
    e.getEnclosureOpStatus(st);
    EXPECT_EQ(KAV::statusDegraded, st);
    sim.set("/sdrs/0/reading/error", -5);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, e.getEnclosureOpStatus(st));

    std::string fw;
    EXPECT_EQ(MRA_STATUS_SUCCESS, e.getEnclosureFWVer(fw));
    sim.set("/mp/blade/enclosure/firmware", "9.99");
    EXPECT_EQ(MRA_STATUS_SUCCESS, e.getEnclosureFWVer(fw));
    EXPECT_EQ("9.99", fw);
    sim.set("/mp/present", false);
    EXPECT_EQ(MRA_STATUS_FAILED, e.updateEnclosureFWVer(v));
    EXPECT_EQ(MRA_STATUS_SUCCESS, e.getEnclosureFWVer(fw));
    EXPECT_EQ("9.99", fw) << "the cached version";

    BladeDataObject b(log);
    ASSERT_EQ(MRA_STATUS_SUCCESS, a->getFirstData(&b));
    b.getBladeBay(v);
    EXPECT_EQ("5", v);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getNextData(&b));
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
}

TEST(BladeMRA, TarnwickBladesFromTheChassisRecords)
{
    KAVTest::SimServer sim([](json& p) {
        json c = KAVTest::SimServer::record(p, "chassis");
        KAVTest::SimServer::record(p, "chassis")["oemInformation"] = 0x01000000;
        c["oemInformation"] = 0x02000000;
        c["handle"] = 769;
        p["smbios"]["records"].push_back(c);
    }, "blade");
    Logger log;
    std::unique_ptr<BladeMRA> a(BladeMRAFactory(log));
    BladeDataObject b(log);
    std::vector<std::string> bays, names;
    for (MRAStatusEnum rc = a->getFirstData(&b); rc == MRA_STATUS_SUCCESS; rc = a->getNextData(&b)) {
        std::string v;
        b.getBladeBay(v);
        bays.push_back(v);
        b.getBladeName(v);
        names.push_back(v);
    }
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), bays);
    ASSERT_EQ(2u, names.size());
    EXPECT_FALSE(names[0].empty());
    EXPECT_EQ(names[0], names[1]) << "both named after the blade header";
}

} // namespace
