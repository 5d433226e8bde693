// The power supply and management processor modules asked through the
// CIM-XML front by a client no one here wrote (Debian's sblim-wbemcli):
// the instance names, the associations followed from a supply and from the
// processor, and "Included" written on both power memberships and on the
// processor's membership.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Front.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// "root/qnz:Class.key=value,..." with the keys sorted: wbemcli writes a
// name as host:port/namespace:Class.keys, the socket as //host/namespace:...
std::string nameText(const std::string& line)
{
    size_t at = line.find("root/qnz:");
    if (at == std::string::npos)
        return line;
    std::string s = line.substr(at);
    size_t dot = s.find('.');
    if (dot == std::string::npos)
        return s;
    std::vector<std::string> keys;
    std::string key;
    bool quoted = false;
    for (size_t i = dot + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' && s[i - 1] != '\\')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            keys.push_back(key);
            key.clear();
        } else {
            key += c;
        }
    }
    keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    std::string out = s.substr(0, dot + 1);
    for (size_t i = 0; i < keys.size(); ++i)
        out += (i ? "," : "") + keys[i];
    return out;
}

std::string shellQuoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::set<std::string> wbemcliNames(const std::string& args)
{
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args + " 2>&1");
    EXPECT_EQ(0, r.status) << r.output;
    std::set<std::string> out;
    for (const std::string& line : KAVTest::splitLines(r.output))
        if (!line.empty())
            out.insert(nameText(line));
    return out;
}

template <typename Paths> std::set<std::string> socketNames(const Paths& paths)
{
    std::set<std::string> out;
    for (const auto& p : paths)
        out.insert(nameText(p));
    return out;
}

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
            EXPECT_EQ(socketNames(names), wbemcliNames("ein " + shellQuoted(url + cls)));
        }
        std::string from = h.names(m.followedFrom).at(0);
        std::vector<std::string> linked = h.associatorNames(from, "");
        EXPECT_GE(linked.size(), 3u);
        EXPECT_EQ(socketNames(linked), wbemcliNames("ain " + shellQuoted(url + from.substr(from.find("root/qnz:") + 9))));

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
            KAVTest::CommandRun r = KAVTest::runCommand("wbemcli mi " + shellQuoted(name) + " Included=false 2>&1");
            EXPECT_EQ(0, r.status) << name << "\n" << r.output;
            json inst = h.call({{"op", "get"}, {"path", member}})["instances"][0];
            EXPECT_EQ(false, KAVTest::ModuleHarness::property(inst, "Included")) << r.output;
            r = KAVTest::runCommand("wbemcli mi " + shellQuoted(name) + " Included=true 2>&1");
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
        KAVTest::runCommand("wbemcli ein " + shellQuoted(url + "KAV_MemberOfPowerCollection") + " 2>&1");
    ASSERT_EQ(0, r.status) << r.output;
    std::vector<std::string> printed = KAVTest::splitLines(r.output);
    ASSERT_FALSE(printed.empty() || printed[0].empty()) << r.output;
    // "localhost:port/root/qnz:Class.Collection=host/root/qnzClass.keys,..."
    std::string name = "http://" + printed[0];
    std::string member = h.names("KAV_MemberOfPowerCollection").at(0);

    r = KAVTest::runCommand("wbemcli gi " + shellQuoted(name) + " 2>&1");
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("Included=TRUE")) << r.output;

    for (bool included : {false, true}) {
        r = KAVTest::runCommand("wbemcli mi " + shellQuoted(name) + " Included=" + (included ? "true" : "false") +
                                " 2>&1");
        EXPECT_EQ(0, r.status) << r.output;
        json inst = h.call({{"op", "get"}, {"path", member}})["instances"][0];
        EXPECT_EQ(included, KAVTest::ModuleHarness::property(inst, "Included")) << r.output;
    }
}

} // namespace
