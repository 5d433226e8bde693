// The firmware facts that the utilities read once per process: each test
// of this program owns one of them (the program starts with none read).

#include <gtest/gtest.h>

#include <unistd.h>

#include "FrameworkFixture.h"
#include "KAVUtil.h"
#include "Layout.h"

using namespace CmpiCpp;
using KAV::KAVUtil;
using nlohmann::json;

namespace {

const char* const smbiosDevice = "/vmfs/devices/char/mem/smbios";

TEST(Once, ServerSystemIdIsKeptFromTheFirstSuccessfulRead)
{
    KAV_NEED_ROOT("its log is read through a root-owned marker");
    KAVTest::Framework fw;
    fw.editSmbios("serverSystemId", nullptr);
    std::string log = fw.logOf([](Logger& l) { EXPECT_EQ("", KAVUtil::getServerSystemId(l)); });
    EXPECT_NE(std::string::npos, log.find("serverSystemIdString is empty.  Scanning from SmBios...."));
    fw.resetSmbios();
    EXPECT_EQ("QNID-0012345", KAVUtil::getServerSystemId(fw.log())); // tried again
    fw.editSmbios("serverSystemId", [](json& r) { r["id"] = "QNID-CHANGED"; });
    log = fw.logOf([](Logger& l) { EXPECT_EQ("QNID-0012345", KAVUtil::getServerSystemId(l)); });
    EXPECT_NE(std::string::npos, log.find("serverSystemIdstring already set. Skipped SmBios Scan."));
    EXPECT_EQ(std::string::npos, log.find("SmBiosMRI"));
}

// The generation test, then the status post it switches off.
TEST(Once, GenerationIsKeptFromTheFirstSuccessfulScanAndStopsStatusPosts)
{
    KAV_NEED_ROOT("its log is read through a root-owned marker");
    KAVTest::Framework fw;
    unlink(fw.root()(smbiosDevice).c_str());
    std::string log = fw.logOf([](Logger& l) { EXPECT_FALSE(KAVUtil::isAgentlessOnlyServer(l)); });
    EXPECT_NE(std::string::npos, log.find("Could not find SMBios, ensure root permission"));
    fw.resetSmbios(); // a Mk10 server: tried again
    EXPECT_TRUE(KAVUtil::isAgentlessOnlyServer(fw.log()));
    fw.editSmbios("bios", [](json& r) { r["length"] = 24; });
    fw.editSmbios("system", [](json& r) { r["productName"] = "Stratum R3 Mk9"; });
    unlink(fw.root()(smbiosDevice).c_str());
    EXPECT_TRUE(KAVUtil::isAgentlessOnlyServer(fw.log())); // never read again

    CmpiBroker broker(KAVUtil::getBroker());
    CmpiInstance fans = makeCmpiInstance(broker, makeCmpiObjectPath(broker, "root/qnz", "KAV_FanCollection"));
    log = fw.logOf([&](Logger& l) { KAVUtil::postStatus(l, fw.context(), fans); });
    EXPECT_NE(std::string::npos, log.find("skipping post as server is agentless in KAVUtil::postStatus()"));
    EXPECT_TRUE(fw.peers().posts.empty());
}

} // namespace
