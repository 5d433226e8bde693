// The power supply and management processor modules asked through the
// CIM-XML front by a client no one here wrote (Debian's sblim-wbemcli):
// the instance names, the associations followed from a supply and from the
// processor, and "Included" written on both power memberships and on the
// processor's membership.

#include <set>

#include <gtest/gtest.h>

#include "Front.h"
#include "ModuleHarness.h"
#include "WbemcliText.h"

using nlohmann::json;

namespace {

using KAVTest::socketNames;
using KAVTest::wbemcliNames;

struct Module {
    const char* dir;
    const char* reg;
    const char* library;
    std::vector<const char*> classes;
    const char* followedFrom;
    std::vector<const char*> memberships; // written through the front
};

TEST(WbemcliPeer, PowerAndProcessorModulesAnswerAndTakeIncluded)
{
    const Module modules[] = {
        {POWER_MODULE_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so",
         {"KAV_PowerSupply", "KAV_PowerSupplyModule", "KAV_PowerMeter", "KAV_PowerRedundancySet",
          "KAV_PowerCollection"},
         "KAV_PowerSupply",
         {"KAV_MemberOfPowerCollection", "KAV_MemberOfPowerRedundancy"}},
        {MP_MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so",
         {"KAV_ManagementProcessor", "KAV_ManagementController", "KAV_MPFirmware", "KAV_MPCollection"},
         "KAV_ManagementProcessor",
         {"KAV_MPMemberOfCollection"}},
    };
    for (const Module& m : modules) {
        SCOPED_TRACE(m.library);
        KAVTest::ModuleHarness h(Sim::builtInProfile("default"), m.dir, m.reg, m.library);
        CimXml::FrontConfig config;
        config.socket = h.root()("/var/run/kavcimom.sock");
        config.port = 0;
        config.log = [](const std::string&) {};
        CimXml::Front front(config);
        std::string url = "http://localhost:" + std::to_string(front.port()) + "/root/qnz:";

        for (const char* cls : m.classes) {
            SCOPED_TRACE(cls);
            json names = h.names(cls);
            EXPECT_FALSE(names.empty());
            EXPECT_EQ(socketNames(names), wbemcliNames("ein " + KAVTest::quoted(url + cls)));
        }
        std::string from = h.names(m.followedFrom).at(0);
        std::vector<std::string> linked = h.associatorNames(from, "");
        EXPECT_GE(linked.size(), 3u);
        EXPECT_EQ(socketNames(linked), wbemcliNames("ain " + KAVTest::quoted(url + from.substr(from.find("root/qnz:") + 9))));

        // Each membership written false through the front: every
        // membership of that element then reads false.
        for (const char* cls : m.memberships) {
            SCOPED_TRACE(cls);
            std::string member = h.names(cls).at(0);
            // wbemcli takes a reference key unquoted, without a host.
            json inst0 = h.call({{"op", "get"}, {"path", member}})["instances"][0];
            auto local = [&](const char* role) {
                std::string ref = KAVTest::ModuleHarness::property(inst0, role);
                return std::string(role) + "=" + ref.substr(ref.find("root/qnz:"));
            };
            std::string name = url + cls + "." + local("Member") + "," + local("Collection");
            KAVTest::CommandRun r = KAVTest::runCommand("wbemcli mi " + KAVTest::quoted(name) + " Included=false 2>&1");
            EXPECT_EQ(0, r.status) << name << "\n" << r.output;
            json inst = h.call({{"op", "get"}, {"path", member}})["instances"][0];
            EXPECT_EQ(false, KAVTest::ModuleHarness::property(inst, "Included")) << r.output;
            r = KAVTest::runCommand("wbemcli mi " + KAVTest::quoted(name) + " Included=true 2>&1");
            EXPECT_EQ(0, r.status) << r.output;
            inst = h.call({{"op", "get"}, {"path", member}})["instances"][0];
            EXPECT_EQ(true, KAVTest::ModuleHarness::property(inst, "Included")) << r.output;
        }
    }
}

// wbemcli writes a membership's name with its own host in the reference
// keys ("//localhost/..."), and its mi first gets the instance by that
// name: both gi and mi of the name as it printed it reach the membership.
TEST(WbemcliPeer, MembershipNamedAsWbemcliPrintsItAnswersAndTakesIncluded)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), POWER_MODULE_DIR, "KAVPowerSupply.reg",
                             "libKAVPowerSupplyProvider.so");
    CimXml::FrontConfig config;
    config.socket = h.root()("/var/run/kavcimom.sock");
    config.port = 0;
    config.log = [](const std::string&) {};
    CimXml::Front front(config);
    std::string url = "http://localhost:" + std::to_string(front.port()) + "/root/qnz:";

    KAVTest::CommandRun r =
        KAVTest::runCommand("wbemcli ein " + KAVTest::quoted(url + "KAV_MemberOfPowerCollection") + " 2>&1");
    ASSERT_EQ(0, r.status) << r.output;
    std::vector<std::string> printed = KAVTest::splitLines(r.output);
    ASSERT_FALSE(printed.empty() || printed[0].empty()) << r.output;
    // "localhost:port/root/qnz:Class.Collection=host/root/qnzClass.keys,..."
    std::string name = "http://" + printed[0];
    std::string member = h.names("KAV_MemberOfPowerCollection").at(0);

    r = KAVTest::runCommand("wbemcli gi " + KAVTest::quoted(name) + " 2>&1");
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("Included=TRUE")) << r.output;

    for (bool included : {false, true}) {
        r = KAVTest::runCommand("wbemcli mi " + KAVTest::quoted(name) + " Included=" + (included ? "true" : "false") +
                                " 2>&1");
        EXPECT_EQ(0, r.status) << r.output;
        json inst = h.call({{"op", "get"}, {"path", member}})["instances"][0];
        EXPECT_EQ(included, KAVTest::ModuleHarness::property(inst, "Included")) << r.output;
    }
}

} // namespace
