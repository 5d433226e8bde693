#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"

namespace {

using Sim::json;

// A computer system record filled by a fresh adapter.
struct Filled {
    explicit Filled(time_t boot = 0) : rec(log)
    {
        std::unique_ptr<ComputerSystemMRA> a(computerSystemMRAFactory(log));
        if (boot != 0)
            rec.setLastBootUpTime(boot);
        EXPECT_EQ(MRA_STATUS_SUCCESS, a->getFirstData(false, rec));
        EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getNextData(false, rec));
    }
    std::string text(MRAStatusEnum (ComputerSystemMRADataObject::*get)(std::string&))
    {
        std::string v;
        (rec.*get)(v);
        return v;
    }
    Logger log;
    ComputerSystemMRADataObject rec;
};

TEST(ComputerSystemMRA, RackServerIdentity)
{
    KAVTest::SimServer sim([](json& p) {
        p["mp"]["variables"]["VLHRN11"] = "10 02 05 01";
        KAVTest::SimServer::record(p, "chassis")["assetTag"] = "ASSET-7";
    });
    Filled f;
    using R = ComputerSystemMRADataObject;
    // The virtual-identity record holds the physical identity; the system
    // record's becomes the virtual one.
    EXPECT_EQ("QNV0012345", f.text(&R::getSystemSerialNumber));
    EXPECT_EQ("5A3F9E21-7C44-4B1D-9A0E-2C6B8D4E1F70", f.text(&R::getSystemUUID));
    EXPECT_EQ("QNS0012345", f.text(&R::getSystemVirtualSerialNumber));
    EXPECT_EQ("8F3C2A71-5D0E-4B6A-9C24-1E7B3D590A01", f.text(&R::getSystemVirtualUUID));
    EXPECT_EQ("Stratum R3 Mk10", f.text(&R::getSystemProductName));
    EXPECT_EQ("R31", f.text(&R::getBiosVersion));
    EXPECT_EQ("2026.03.14", f.text(&R::getBiosReleaseDate));
    EXPECT_EQ("02:51:4E:6C:8D:30", f.text(&R::getSystemMACAddress));
    EXPECT_EQ("8F3C2A71-5D0E-4B6A-9C24-1E7B3D590A01::02:51:4E:6C:8D:30", f.text(&R::getSystemCorrelatableId));
    EXPECT_EQ("QN-R3M10-0001", f.text(&R::getSystemProductID));
    EXPECT_EQ("ASSET-7", f.text(&R::getSystemAssetTag));
    EXPECT_EQ("VMkernel", f.text(&R::getHostOSName));
    EXPECT_EQ("7.0.3", f.text(&R::getHostOSVersion));
    EXPECT_EQ("Skyloom Quorvex v2.5.1", f.text(&R::getSolutionName));
    int type = -1;
    f.rec.getChassisType(type);
    EXPECT_EQ(23, type);
    TPMStatusEnum tpm;
    f.rec.getTPMStatus(tpm);
    EXPECT_EQ(TPMStatusPresentAndEnabled, tpm);
    std::vector<std::string> cpld;
    bool rk = true;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, f.rec.getCPLDFirmwareVersion(cpld, rk)) << "no type 8 or 10";
    EXPECT_FALSE(rk);
    bool reset = false;
    f.rec.canSystemBeReset(reset);
    EXPECT_TRUE(reset);
    std::string part = "untouched";
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, f.rec.getPartitionNumber(part));
    EXPECT_EQ("untouched", part);
}

// (The SMBIOS reader already turns such bytes of its strings into "."; the
// escaping is the adapter's own guard.)
TEST(ComputerSystemMRA, AssetTagEscapesControlAndHighBytesInDecimal)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {std::string("AB\x01", 3), "AB\\x1"},
        {std::string("\0", 1), "\\x0"},
        {"\x1b", "\\x27"},
        {"\x1f\x20\x7e", "\\x31 ~"},
        {"\x7f", "\\x127"},
        {"\x80", "\\x128"},
        {"\xff", "\\x255"},
        {"tag\xc3\xa9", "tag\\x195\\x169"},
        {"ASSET-7", "ASSET-7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(c.out, _escapeStr(c.in));
    }
}

TEST(ComputerSystemMRA, FreshRecordAndNoFirmwareTables)
{
    Logger log;
    ComputerSystemMRADataObject fresh(log);
    std::string s;
    fresh.getPrimaryOwnerName(s);
    EXPECT_EQ("not set", s);
    fresh.getSystemCorrelatableId(s);
    EXPECT_EQ("Correlatable ID Not Defined", s);
    operatingSystemEnum os;
    fresh.getOSType(os);
    EXPECT_EQ(OSvm, os);

    KAVTest::SimServer sim([](json& p) { p.erase("smbios"); });
    Filled f;
    f.rec.getSystemSerialNumber(s);
    EXPECT_EQ("", s);
    f.rec.getSystemAssetTag(s);
    EXPECT_EQ("not set", s);
    bool reset = false;
    f.rec.canSystemBeReset(reset);
    EXPECT_TRUE(reset);
    f.rec.getHostOSName(s);
    EXPECT_EQ("VMkernel", s);
}

TEST(ComputerSystemMRA, ShutdownCauseAndPostErrorsSinceTheLastCheck)
{
    KAVTest::SimServer sim(R"({"eventlog": {"entries": [
      {"id": 0, "updateTime": 1000, "class": 14, "code": 2, "data": "01"},
      {"id": 1, "updateTime": 2000, "class": 14, "code": 2, "data": "02"},
      {"id": 2, "updateTime": 2000, "class": 10, "code": 1, "data": "2a", "text": "DIMM 3 failed"},
      {"id": 3, "updateTime": 2000, "class": 14, "code": 2, "data": "07"}]}})");
    Sim::Mp::instance().setVariable("VLHVM1", {0xDC, 0x05, 0, 0}); // 1500
    {
        Filled f(5000);
        shutdownCauseEnum cause;
        f.rec.getShutdownCause(cause);
        EXPECT_EQ(OverheatShutdown, cause) << "older than the last check, or an unknown cause: not taken";
        bool post = false;
        f.rec.getPostErrOccurred(post);
        EXPECT_TRUE(post);
        std::vector<uint8_t> codes;
        std::vector<std::string> msgs;
        f.rec.getPostErrorCodes(codes);
        f.rec.getPostErrorMessages(msgs);
        ASSERT_EQ(1u, codes.size());
        EXPECT_EQ(0x2A, codes[0]);
        EXPECT_EQ("DIMM 3 failed", msgs.at(0));
    }
    std::vector<uint8_t> v;
    ASSERT_TRUE(Sim::Mp::instance().variable("VLHVM1", v));
    ASSERT_EQ(4u, v.size());
    uint32_t written;
    memcpy(&written, v.data(), 4);
    EXPECT_GT(written, 1500u);

    // Boot time 0: no walk and the variable is left as it is.
    Sim::Mp::instance().setVariable("VLHVM1", {0xDC, 0x05, 0, 0});
    Filled none;
    shutdownCauseEnum cause;
    none.rec.getShutdownCause(cause);
    EXPECT_EQ(CauseUnknown, cause);
    Sim::Mp::instance().variable("VLHVM1", v);
    EXPECT_EQ((std::vector<uint8_t>{0xDC, 0x05, 0, 0}), v);
}

TEST(ComputerSystemMRA, MacAddressFromTheHostInterfaces)
{
    auto noMacRecord = [](json& p) {
        json& recs = p["smbios"]["records"];
        for (size_t i = 0; i < recs.size(); ++i)
            if (recs[i]["type"] == "macInfo")
                recs.erase(i--);
        p["host"] = json::parse(R"({"interfaces": [
          {"name": "lo", "mac": "00:00:00:00:00:00", "loopback": true},
          {"name": "vmk0", "mac": "11:11:11:11:11:11", "flagsFail": true},
          {"name": "vmnic0", "mac": "0a:1b:2c:3d:4e:5f"}]})");
    };
    {
        KAVTest::SimServer sim(noMacRecord);
        Filled f;
        std::string mac;
        f.rec.getSystemMACAddress(mac);
        EXPECT_EQ("0A:1B:2C:3D:4E:5F", mac);
    }
    {
        KAVTest::SimServer sim([&](json& p) {
            noMacRecord(p);
            p["host"]["interfaces"] = json::parse(R"([{"name": "lo", "loopback": true},
                                                      {"name": "eth0", "mac": "00:00:00:00:00:e0", "flagsFail": true}])");
        });
        Filled f;
        std::string mac;
        f.rec.getSystemMACAddress(mac);
        EXPECT_EQ("00:00:00:00:00:E0", mac) << "no interface qualifies: eth0";
    }
    {
        KAVTest::SimServer sim([&](json& p) {
            noMacRecord(p);
            p["host"]["socketFails"] = true;
        });
        Filled f;
        std::string mac = "untouched", id;
        f.rec.getSystemMACAddress(mac);
        f.rec.getSystemCorrelatableId(id);
        EXPECT_EQ("", mac);
        EXPECT_EQ("Correlatable ID Not Defined", id);
    }
}

TEST(ComputerSystemMRA, TarnwickBladeVersionPartitionAndChassis)
{
    KAVTest::SimServer sim(
        [](json& p) {
            KAVTest::SimServer::record(p, "bios")["version"] = "Bundle: 2.10 SFW: 1.2";
            KAVTest::SimServer::record(p, "bios")["releaseDate"] = "03/12/19";
            p["mp"]["partition"] = json{{"number", 2}};
        },
        "blade");
    Logger log;
    std::unique_ptr<ComputerSystemMRA> a(computerSystemMRAFactory(log));
    EXPECT_TRUE(a->IS_Tarnwick());
    ComputerSystemMRADataObject rec(log);
    a->getFirstData(true, rec);
    std::string v;
    rec.getBiosVersion(v);
    EXPECT_EQ("2.10 ", v);
    rec.getBiosReleaseDate(v);
    EXPECT_EQ("1919.03.12", v);
    EXPECT_EQ(MRA_STATUS_SUCCESS, rec.getPartitionNumber(v));
    EXPECT_EQ("2", v);
    ComputerSystemChassisMRADataObject ch(log);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getNextBladeData(false, ch)) << "the cursor is left at the end";
    ASSERT_EQ(MRA_STATUS_SUCCESS, a->getFirstBladeData(false, ch));
    ch.getChassisSerialNumber(v);
    EXPECT_EQ("QNS0090311", v);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getNextBladeData(false, ch));
}

TEST(ComputerSystemMRA, EventLogWalkOnlyMovesForward)
{
    KAVTest::SimServer sim(R"({"eventlog": {"entries": [
      {"id": 0, "updateTime": 2000, "class": 1, "code": 1},
      {"id": 1, "updateTime": 2000, "class": 1, "code": 1, "reportId": 0},
      {"id": 2, "updateTime": 2000, "class": 10, "code": 1, "data": "07", "text": "late"}]}})");
    Filled f(5000);
    std::vector<uint8_t> codes;
    f.rec.getPostErrorCodes(codes);
    EXPECT_EQ((std::vector<uint8_t>{7}), codes);
}

TEST(ComputerSystemMRA, PartitionStatusRefreshRunsTheEnclosureCommandOnce)
{
    KAVTest::SimServer sim;
    Logger log;
    ComputerSystemMRAx86 a(log);
    a._update_os_status();
    EXPECT_EQ((std::vector<std::string>{"ptstatus -1"}), Sim::Mp::instance().cliCommands());
    EXPECT_EQ(1, Sim::Mp::instance().openHandles()) << "the private handle is closed again";
}

} // namespace
