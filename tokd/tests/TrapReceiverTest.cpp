// Notifications of the management processor and of the host management
// service arrive at a real snmptrapd as the SNMPv1 traps of the host trap
// path, sent to the targets of the host's SNMP configuration.
#include "AgentxCapture.h"
#include "TokdHarness.h"

#include "Packets.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {


size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    // Steps on by one character, so overlapping matches count: "aaa" holds "aa" twice.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Brings up the whole trap path for each test. The configuration files and the receiver must be
// ready before the daemon starts, and the tests begin once it has logged its connection.
class TrapReceiver : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
        port = TokdTest::freeUdpPort();
        std::string to = "127.0.0.1@" + std::to_string(port);
        // Two targets at one receiver on a port of its own, each with its
        // own community.
        KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"),
                           "<config><snmp><enable>true</enable><targets>" + to + "/public;" + to +
                               "/ops</targets></snmp></config>\n");
        std::string localcli = host.path("/sbin/localcli");
        KAVTest::writeFile(localcli, "#!/bin/sh\necho 'Interface IPv4'\necho '--- ---'\n"
                                     "echo 'vmk1 10.9.9.9 255.0.0.0'\necho 'vmk0 192.0.2.10 255.255.255.0'\n");
        chmod(localcli.c_str(), 0755);
        std::string conf = host.path("/trapd.conf");
        KAVTest::writeFile(conf, "disableAuthorization yes\n"
                                 "format1 V1 agent=%a ent=%N gen=%w spec=%q up=%T %P vbs=%v\\n\n"
                                 "format2 V2 %P vbs=%v\\n\n");
        host.spawnPiped("/usr/sbin/snmptrapd", {"-f", "-C", "-c", conf, "-Lo", "-On", "-M", "", "-m", "",
                                                "udp:127.0.0.1:" + std::to_string(port)},
                        &trapd);
        // UDP does not repeat a datagram that found no listener, so the receiver's banner is
        // awaited before the daemon runs.
        ASSERT_TRUE(host.waitOutput(trapd, "NET-SNMP version"));
        ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {"-R"}));
        ASSERT_TRUE(host.sim().waitLog("BMC Reverse Proxy Connected."));
    }
    // Returns the PDU bytes by value, as the directory used for the capture goes with this call.
    // 4200 is the uptime, and a string and a negative integer are the two bindings.
    std::string notify(const std::string& trapOid)
    {
        KAVTest::TempDir dir;
        return TokdTest::captureNotify(dir.path(), {"-U", "4200", trapOid, "1.3.6.1.4.1.47011.2.1.0", "s",
                                                    "Fan 3 failed", "1.3.6.1.4.1.47011.2.2.0", "i", "-5"});
    }
    TokdTest::Host host;
    int port = 0;
    int trapd = -1;
};

} // namespace

TEST_F(TrapReceiver, ManagementProcessorNotificationBecomesAV1TrapForEveryTarget)
{
    std::string pdu = notify("1.3.6.1.4.1.47011.0.101");
    ASSERT_FALSE(pdu.empty());
    ASSERT_TRUE(host.sim().send(15, MpSim::carrier(CMD_AGENTX_REV, pdu)));
    std::string seen;
    ASSERT_TRUE(host.sim().waitFor([&] { return host.sim().logCountLocked("tokd_rev: Sending trap") >= 2; }));
    // The targets may be served in either order. The output only grows, so after both waits seen
    // holds both communities.
    ASSERT_TRUE(host.waitOutput(trapd, "community ops", &seen));
    ASSERT_TRUE(host.waitOutput(trapd, "community public", &seen));
    // The notification 1.3.6.1.4.1.47011.0.101 splits into the enterprise before the 0, the
    // generic number 6 and the specific number 101. Two matches mean one trap for each target.
    EXPECT_EQ(2u, count(seen, "V1 agent=192.0.2.10 ent=.1.3.6.1.4.1.47011 gen=6 spec=.101 up=4200"));
    EXPECT_EQ(2u, count(seen, "vbs=.1.3.6.1.4.1.47011.2.1.0 = STRING: \"Fan 3 failed\"\t"
                              ".1.3.6.1.4.1.47011.2.2.0 = INTEGER: -5"));
}

TEST_F(TrapReceiver, HostServiceNotificationBecomesATrapToo)
{
    // The default log line belongs to forward mode; this socket is served by reverse mode, which
    // announces itself with another text.
    int s = host.connectAgentx("/var/agentx/tokd", " reverse mode:  Waiting for a connection with forward mode QOV");
    ASSERT_GE(s, 0);
    std::string pdu = notify("1.3.6.1.4.1.47011.0.6061");
    ASSERT_EQ(static_cast<ssize_t>(pdu.size()), send(s, pdu.data(), pdu.size(), 0));
    std::string seen;
    ASSERT_TRUE(host.waitOutput(trapd, "spec=.6061", &seen));
    // Looks for one trap and does not count two, since the wait above ends with the first.
    EXPECT_NE(std::string::npos, seen.find("V1 agent=192.0.2.10 ent=.1.3.6.1.4.1.47011 gen=6 spec=.6061 up=4200"));
    close(s);
}
