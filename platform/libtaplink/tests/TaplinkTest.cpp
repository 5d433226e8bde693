#include <gtest/gtest.h>

#include <cstring>

#include "Layout.h"
#include "Mp.h"
#include "TestSupport.h"
#include "taplink.h"

namespace {

TEST(TaplinkPhysloc, TextFormRoundTripsAndRejectsBadTexts)
{
    physloc_t loc;
    memset(&loc, 0xFF, sizeof loc);
    loc.cab = 0x01;
    loc.bay = 0x02;
    loc.ioc = 0x03;
    loc.cell = 0x04;
    loc.ext = 0x05;
    loc.slot = 0x0A;
    loc.subslot = 0xFF;
    loc.source = 8;
    loc.detail = 5;
    char buf[BMC_PHYSLOC_STRLEN];
    ASSERT_EQ(0, BMC_physloc_to_str(&loc, buf));
    EXPECT_STREQ("01-02-03-04-05-0A-FF-85", buf);
    physloc_t back;
    ASSERT_EQ(0, BMC_str_to_physloc(buf, &back));
    EXPECT_EQ(0, memcmp(&loc, &back, sizeof loc));
    ASSERT_EQ(0, BMC_str_to_physloc("ff-ff-ff-ff-ff-03-ff-85", &back));
    EXPECT_EQ(3, back.slot);

    const uint8_t* nul = reinterpret_cast<const uint8_t*>(&BMC_physloc_NULL);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0xFF, nul[i]);
    BMC_physloc_to_str(&BMC_physloc_NULL, buf);
    EXPECT_STREQ("FF-FF-FF-FF-FF-FF-FF-FF", buf);

    for (const char* bad : {"", "01-02-03-04-05-0A-FF", "01-02-03-04-05-0A-FF-85-", "01:02-03-04-05-0A-FF-85",
                            "0G-02-03-04-05-0A-FF-85", "01-02-03-04-05-0A-FF-8 "}) {
        SCOPED_TRACE(bad);
        memset(&back, 0, sizeof back);
        EXPECT_NE(0, BMC_str_to_physloc(bad, &back));
        EXPECT_EQ(0, memcmp(&back, &BMC_physloc_NULL, sizeof back));
    }
    EXPECT_NE(0, BMC_str_to_physloc(nullptr, &back));
}

TEST(TaplinkPhysloc, NullTestTellsOnlyTheAbsentLocation)
{
    EXPECT_NE(0, BMC_physloc_NULL_test(&BMC_physloc_NULL));
    EXPECT_NE(0, BMC_physloc_NULL_test(nullptr));
    physloc_t back;
    ASSERT_EQ(0, BMC_str_to_physloc("FF-FF-FF-FF-FF-FF-FF-FF", &back));
    EXPECT_NE(0, BMC_physloc_NULL_test(&back));
    // Any one byte other than the absent location's, detail and source included.
    for (size_t byte = 0; byte < sizeof(physloc_t); ++byte) {
        SCOPED_TRACE(byte);
        physloc_t loc = BMC_physloc_NULL;
        reinterpret_cast<uint8_t*>(&loc)[byte] = 0xFE;
        EXPECT_EQ(0, BMC_physloc_NULL_test(&loc));
    }
}

class TaplinkSim : public ::testing::Test {
protected:
    void SetUp() override { Sim::layout(Sim::defaultProfile(), root.path()); }
    KAVTest::TempRoot root;
};

TEST_F(TaplinkSim, OpenFillsTheCapabilitiesAndCloseReleasesThem)
{
    BMC_t bmc;
    ASSERT_EQ(0, BMC_open(&bmc, 0, 2));
    EXPECT_EQ(47012u, bmc.Cap.IANA);
    EXPECT_EQ(17, bmc.Cap.DeviceID);
    ASSERT_EQ(1, bmc.Cap.nMPLANs);
    EXPECT_STREQ("stratum01-mp", bmc.Cap.MPLANParms[0].hostname);
    const uint8_t* ip = reinterpret_cast<const uint8_t*>(&bmc.Cap.MPLANParms[0].IP);
    EXPECT_EQ(192, ip[0]);
    EXPECT_EQ(21, ip[3]);
    EXPECT_EQ(2, bmc.Cap.MPLANParms[0].enabled);
    ASSERT_EQ(3, bmc.Cap.nFPUs);
    EXPECT_STREQ("2.05", bmc.Cap.FPU[1].Value);
    EXPECT_EQ(nullptr, bmc.BladeCap);
    EXPECT_EQ(1, Sim::Mp::instance().openHandles());
    EXPECT_EQ(0, BMC_close(&bmc));
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    // The record is cleared: a second close and calls on it fail cleanly.
    EXPECT_NE(0, BMC_close(&bmc));
    uint16_t len = 4;
    uint8_t b[4];
    EXPECT_EQ(BMC_ERR_BADHANDLE, BMC_EV_get(&bmc, "VLHVM3\0", b, &len));
}

TEST_F(TaplinkSim, NoManagementProcessorMeansOpenFails)
{
    Sim::setState(root.path(), "/mp/present", false);
    Sim::Mp::instance().reload();
    BMC_t bmc;
    int rc = BMC_open(&bmc, 0, 0x61);
    EXPECT_NE(0, rc);
    EXPECT_STRNE("", BMC_strerror(rc));
    EXPECT_EQ(nullptr, bmc.priv);
}

TEST_F(TaplinkSim, VariablesReadWriteAndMissing)
{
    BMC_t bmc;
    ASSERT_EQ(0, BMC_open(&bmc, 0, 0x61));
    char name[8] = {'V', 'L', 'H', 'V', 'M', '3', 0, 0};
    uint8_t buf[256];
    uint16_t len = sizeof buf;
    EXPECT_EQ(-22, BMC_EV_get(&bmc, name, buf, &len));
    uint8_t v = 0x05;
    EXPECT_EQ(0, BMC_EV_set(&bmc, name, &v, 1));
    len = sizeof buf;
    EXPECT_EQ(0, BMC_EV_get(&bmc, name, buf, &len));
    EXPECT_EQ(1, len);
    EXPECT_EQ(0x05, buf[0]);
    Sim::Mp::instance().failVariables(-5);
    len = sizeof buf;
    EXPECT_EQ(-5, BMC_EV_get(&bmc, name, buf, &len));
    Sim::Mp::instance().failVariables(0);
    EXPECT_EQ(0, BMC_open_QUILL(&bmc));
    EXPECT_EQ(0, BMC_close_QUILL(&bmc));
    EXPECT_EQ((std::vector<std::string>{"open", "close"}), Sim::Mp::instance().quillBrackets());
    BMC_close(&bmc);
}

} // namespace

namespace {

TEST_F(TaplinkSim, EnclosureManagerCommandsAreRecordedAndAnswered)
{
    BMC_t bmc;
    ASSERT_EQ(0, BMC_open(&bmc, 0, 0));
    cli_request* req = new cli_request();
    strcpy(req->name, "ptstatus");
    strcpy(req->arg, "-1");
    std::vector<char> out(200000), err(16);
    str_buf o{static_cast<int>(out.size()), out.data()};
    str_buf e{static_cast<int>(err.size()), err.data()};
    uint8_t status = 9;
    EXPECT_EQ(0, EW_CLI_Exec(&bmc, req, &status, &o, &e));
    EXPECT_EQ(0, status);
    EXPECT_STREQ("Partition 0: OS running\n", out.data());
    strcpy(req->name, "reboot-all");
    req->arg[0] = '\0';
    o.size = 4; // a small buffer is filled as far as it holds
    e.size = 6;
    EXPECT_EQ(-22, EW_CLI_Exec(&bmc, req, &status, &o, &e));
    EXPECT_EQ(127, status);
    EXPECT_STREQ("unkno", err.data());
    EXPECT_EQ(0, EW_CLI_Exec(&bmc, req, &status, nullptr, nullptr) == 0 ? 1 : 0);
    EXPECT_EQ((std::vector<std::string>{"ptstatus -1", "reboot-all", "reboot-all"}),
              Sim::Mp::instance().cliCommands());
    delete req;
    BMC_close(&bmc);
}

TEST(MpProfile, MalformedSectionsAreRefused)
{
    Sim::json good = Sim::defaultProfile().doc;
    struct {
        const char* ptr;
        Sim::json value;
        const char* expected;
    } cases[] = {
        {"/mp/smifNodes", 17, "0 to 16"},
        {"/mp/lans/0/mac", "00:11", "six bytes"},
        {"/mp/lans/0/ip", "300.1.1.1", "IPv4"},
        {"/mp/variables/VLHVM3", "zz", "hexadecimal"},
        {"/mp/channel/driver", "new", "\"old\""},
        {"/mp/colour", "red", "one of the keys"},
        {"/mp/enclosureCommands/ptstatus/status", "0", "an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ptr);
        Sim::json d = good;
        d[Sim::json::json_pointer(c.ptr)] = c.value;
        try {
            Sim::parseProfile(d.dump(), "p.json");
            ADD_FAILURE() << "accepted";
        } catch (const Sim::ProfileError& e) {
            EXPECT_NE(std::string::npos, e.expected.find(c.expected)) << e.expected;
        }
    }
}

} // namespace
