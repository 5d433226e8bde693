// The Ethernet module through the CIM-XML front, asked by Debian's
// wbemcli: its ports, controllers and IP endpoints enumerated and a
// port's associations followed, and a port's "Included" written by the
// name wbemcli prints.

#include <gtest/gtest.h>

#include "Front.h"
#include "FrontCredentials.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

KAVTest::CommandRun wbemcli(const std::string& args)
{
    return KAVTest::runCommand("wbemcli " + args + " 2>&1");
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

TEST(EthernetWbemcli, EnumeratesAndFollows)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"),
                             std::vector<KAVTest::RegisteredModule>{
                                 {MODULE_DIR, "KAVEthernetPort.reg", "libKAVEthernetPortProvider.so"},
                                 {HOSTNET_DIR, "KAVHostNetwork.reg", "libKAVHostNetwork.so"}});
    CimXml::FrontConfig config;
    config.socket = h.root()("/var/run/kavcimom.sock");
    config.port = 0;
    config.readTimeoutSeconds = 1;
    config.log = [](const std::string&) {};
    CimXml::Front front(config);
    const std::string url = "http://localhost:" + std::to_string(front.port()) + "/root/qnz:";

    const struct {
        const char* cls;
        size_t n;
    } classes[] = {{"KAV_EthernetPort", 6}, {"KAV_EthernetPortController", 3}, {"KAV_IPProtocolEndpoint", 2}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.cls);
        KAVTest::CommandRun r = wbemcli("ein " + quoted(url + c.cls));
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_EQ(c.n, count(r.output, std::string(c.cls) + ".")) << r.output;
    }
    KAVTest::CommandRun r = wbemcli("ei " + quoted(url + "KAV_IPProtocolEndpoint"));
    EXPECT_NE(std::string::npos, r.output.find("IPv4Address=\"10.10.1.20\"")) << r.output;

    std::string port = h.names("KAV_EthernetPort").at(1);
    r = wbemcli("ain " + quoted(url + port.substr(port.find("root/qnz:") + 9)));
    EXPECT_EQ(0, r.status) << r.output;
    for (const char* end : {"KAV_EthernetPortController.", "KAV_EthernetLANEndpoint.", "KAV_EthernetStatistics.",
                            "KAV_EthernetCollection.", "KAV_ComputerSystem."})
        EXPECT_EQ(1u, count(r.output, end)) << end << " in " << r.output;

    // wbemcli names the membership's ends with its own host ("localhost"),
    // and its mi first gets the instance by that name.
    r = wbemcli("ein " + quoted(url + "KAV_EthernetMemberOfCollection"));
    ASSERT_EQ(0, r.status) << r.output;
    std::string printed = r.output.substr(0, r.output.find('\n'));
    ASSERT_NE(std::string::npos, printed.find("KAV_EthernetMemberOfCollection.")) << r.output;
    const std::string name = "http://" + printed;
    // The same membership on the socket: the one of the port it names.
    size_t at = printed.find("QNZ:KAV_EthernetPort:");
    ASSERT_NE(std::string::npos, at) << printed;
    std::string named = printed.substr(at, printed.find_first_not_of("0123456789", at + 21) - at);
    json member;
    for (const json& m : h.instances("KAV_EthernetMemberOfCollection"))
        if (m["path"].get<std::string>().find(named + "\\\"") != std::string::npos)
            member = m;
    ASSERT_FALSE(member.is_null()) << named;
    for (bool included : {false, true}) {
        r = wbemcli("mi " + quoted(name) + " Included=" + (included ? "true" : "false"));
        EXPECT_EQ(0, r.status) << r.output;
        json inst = h.call({{"op", "get"}, {"path", member["path"]}})["instances"][0];
        EXPECT_EQ(json(included), KAVTest::ModuleHarness::property(inst, "Included")) << r.output;
    }
}

} // namespace
