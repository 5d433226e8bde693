// The daemon between real net-snmp peers: in forward mode a real AgentX
// subagent on the host side and a real master agent behind the simulated
// management processor; managers query the master and get the subagent's
// values through the daemon.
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

// The leading dot matters: the tools run with -On, which prints OIDs numerically from the root,
// and the expected lines are built by appending to this string.
const char* const kBase = ".1.3.6.1.4.1.8072.9999";

// The peers start in an order that SetUp enforces by waiting on output: the master first, then the
// daemon, which is given the master's socket, then the subagent, which connects to the daemon.
// Tests begin only after the daemon has reported the subagent's connection.
class ForwardPeers : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
        port = TokdTest::freeUdpPort();
        std::string mp = host.path("/mp");
        mkdir(mp.c_str(), 0700);
        // Spawned net-snmp programs inherit this and keep their persistent state in the test's own
        // directory. It is set in the test process itself, which is why TearDown removes it again.
        setenv("SNMP_PERSISTENT_DIR", mp.c_str(), 1);
        masterSock = mp + "/master.sock";
        KAVTest::writeFile(mp + "/master.conf", "master agentx\n"
                                                "agentXSocket unix:" + masterSock + "\n"
                                                "agentaddress udp:127.0.0.1:" + std::to_string(port) + "\n"
                                                "rocommunity public 127.0.0.1\n");
        std::string pass = host.path("/pass.sh");
        std::string b = kBase;
        // Net-snmp's pass protocol calls the script with -g for a get and -n for a get-next, and
        // reads back OID, type and value on three lines. No output means no such object. A walk
        // therefore goes from the base to .1.0, from .1.0 to .2.0, and ends there because nothing
        // matches "-n" with .2.0.
        KAVTest::writeFile(pass, "#!/bin/sh\n"
                                 "case \"$1 $2\" in\n"
                                 "\"-g " + b + ".1.0\") printf '%s\\nstring\\nrelayed-value\\n' " + b + ".1.0;;\n"
                                 "\"-g " + b + ".2.0\") printf '%s\\ninteger\\n42\\n' " + b + ".2.0;;\n"
                                 "\"-n " + b + "\"|\"-n " + b + ".1\") printf '%s\\nstring\\nrelayed-value\\n' " + b + ".1.0;;\n"
                                 "\"-n " + b + ".1.0\"|\"-n " + b + ".2\") printf '%s\\ninteger\\n42\\n' " + b + ".2.0;;\n"
                                 "esac\n");
        chmod(pass.c_str(), 0755);
        // The subagent is pointed at the daemon's socket, not at masterSock, so its values can
        // reach the master only by way of the daemon.
        KAVTest::writeFile(host.path("/sub.conf"), "agentXSocket unix:" + host.path("/var/agentx/bmc") + "\n"
                                                   "pass " + b + " /bin/sh " + pass + "\n");
        int out = -1;
        // With -f the process stays in the foreground, so the returned pid is snmpd itself; -C
        // with -c keeps the host's own configuration out, and -Lo sends the log to the output that
        // is waited on next.
        master = host.spawnPiped("/usr/sbin/snmpd", {"-f", "-C", "-c", mp + "/master.conf", "-Lo", "-M", "", "-m", ""},
                                 &out);
        ASSERT_TRUE(host.waitOutput(out, "NET-SNMP version"));
        host.sim().setAgentxMaster(masterSock);
        ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {}));
        ASSERT_TRUE(host.sim().waitLog("TOK main forward mode:  Waiting for a connection"));
        // The -X option makes this snmpd a subagent. Its pid is kept because the test later stops
        // it to provoke the bye.
        subagent = host.spawnPiped("/usr/sbin/snmpd",
                                   {"-f", "-C", "-c", host.path("/sub.conf"), "-X", "-Lo", "-M", "", "-m", ""}, &out);
        ASSERT_TRUE(host.sim().waitLog("BMC Proxy Connected."));
    }
    void TearDown() override { unsetenv("SNMP_PERSISTENT_DIR"); }

    std::string target() { return "127.0.0.1:" + std::to_string(port); }
    // The subagent registers its subtree shortly after its Open; until then
    // the master answers at once that there is no such object.
    std::string query(const std::string& tool, const std::string& oid)
    {
        std::string out;
        // Either value ends the loop. If neither comes, the last output is still returned, so the
        // caller's comparison shows what the tool printed.
        for (int i = 0; i < 100; ++i) {
            host.run("/usr/bin/" + tool, {"-v2c", "-c", "public", "-On", "-t", "2", "-r", "1", target(), oid}, &out);
            if (out.find("relayed-value") != std::string::npos || out.find("INTEGER: 42") != std::string::npos)
                break;
        }
        return out;
    }

    TokdTest::Host host;
    int port = 0;
    std::string masterSock;
    pid_t master = 0, subagent = 0;
};

} // namespace

TEST_F(ForwardPeers, ManagerReadsTheSubagentsValuesThroughTheDaemon)
{
    std::string b = kBase;
    EXPECT_EQ(b + ".1.0 = STRING: \"relayed-value\"\n", query("snmpget", b + ".1.0"));
    EXPECT_EQ(b + ".1.0 = STRING: \"relayed-value\"\n" + b + ".2.0 = INTEGER: 42\n", query("snmpwalk", b));
    // Every PDU went through carriers on the connection's channel.
    size_t carriers = 0;
    // Four is a floor, not an exact count: the subagent's Open, its Register and one response to
    // each of the two queries already reach it, while repeated queries and further walk steps add
    // more.
    for (const std::string& p : host.sim().received(15))
        carriers += MpSim::cmdOf(p) == CMD_AGENTX_FWD || MpSim::cmdOf(p) == CMD_AGENTX_FWD_RESP;
    EXPECT_GE(carriers, 4u);

    // The subagent leaving ends its connection with a bye.
    host.stop(subagent);
    ASSERT_TRUE(host.sim().waitFor([&] {
        size_t byes = 0;
        for (const std::string& p : host.sim().receivedLocked(15)) {
            // The operation is the two bytes at offset 8. A packet shorter than 10 bytes is not
            // read and leaves op at 0.
            uint16_t op = 0;
            if (p.size() >= 10)
                memcpy(&op, p.data() + 8, 2);
            byes += MpSim::cmdOf(p) == CMD_HELLO_FWD && op == HELLO_OP_BYE;
        }
        return byes == 1;
    }));
}
