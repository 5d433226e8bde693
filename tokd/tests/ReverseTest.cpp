// The host trap path and the reverse relay: notifications read from real
// and hand-built AgentX bytes, the host's SNMP configuration, and the
// reverse relay end to end against the simulated management processor.
#include "AgentxBytes.h"
#include "AgentxCapture.h"
#include "TokdHarness.h"

#include "Packets.h"
#include "TokLog.h"
#include "TrapPath.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

using MpSim::carrier;
using MpSim::cmdOf;
using TokdTest::le32;
using TokdTest::oid;
using TokdTest::trapId;
using TokdTest::vb;

namespace {

// An AgentX octet string: the length of the text alone, the text, then zeros up to a multiple of
// four. "host1" gives 4 + 5 = 9 bytes, padded to 12, with 5 in the length field.
std::string octets(const std::string& s)
{
    std::string v = le32(static_cast<uint32_t>(s.size())) + s;
    v.resize((v.size() + 3) / 4 * 4, '\0');
    return v;
}

// A nonzero lengthDelta changes only the payload length stated in the header, not the bytes that
// follow, which makes a packet whose header disagrees with its content.
std::string notify(const std::vector<std::string>& vbs, int lengthDelta = 0)
{
    std::string payload;
    for (const std::string& v : vbs)
        payload += v;
    return TokdTest::header(static_cast<uint32_t>(static_cast<int>(payload.size()) + lengthDelta)) + payload;
}

// Type 67 is TimeTicks and the name is 1.3.6.1.2.1.1.3.0, the system's uptime. The parser is
// expected to move its value into timestamp and not to list it as a binding.
const std::string kUptime = vb(67, oid(2, {1, 1, 3, 0}), le32(4200));

// Each call starts from a new TrapNotification, so nothing from an earlier packet can satisfy a
// later expectation.
TrapNotification parsed(const std::string& pdu)
{
    TrapNotification t;
    parse_notify(reinterpret_cast<const unsigned char*>(pdu.data()), static_cast<int>(pdu.size()), t);
    return t;
}

} // namespace

// Bytes captured from net-snmp itself check the parser independently of the hand-built packets,
// which could share a mistaken idea of the format with it.
TEST(TrapPath, ReadsNetSnmpNotifyPdu)
{
    KAVTest::TempDir dir;
    std::string pdu = TokdTest::captureNotify(
        dir.path(), {"-U", "4200", "1.3.6.1.4.1.47011.0.6061", "1.3.6.1.2.1.1.5.0", "s", "host1"});
    ASSERT_GE(pdu.size(), 20u);
    EXPECT_EQ(AGENTX_NOTIFY_PDU, pdu[1]);
    // Flag 0x10 marks network byte order. With it clear the sender used its own order, the one the
    // hand-built packets imitate through le32.
    EXPECT_EQ(0, pdu[2] & 0x10) << "net-snmp on this host writes its own byte order";
    TrapNotification t = parsed(pdu);
    EXPECT_EQ("1.3.6.1.4.1.47011.0.6061", t.trapOid);
    EXPECT_EQ(4200u, t.timestamp);
    // Three varbinds were sent in effect, but the uptime and the trap's OID go to their own
    // fields, which leaves only the host name.
    ASSERT_EQ(1u, t.bindings.size());
    EXPECT_EQ("1.3.6.1.2.1.1.5.0", t.bindings[0].oid);
    EXPECT_EQ(4, t.bindings[0].type);
    EXPECT_EQ("host1", t.bindings[0].text);
}

// Each varbind under test stands between the trap's OID and a known last one. If the parser got
// its size wrong, it would lose its place and the last binding would be missing or false, even for
// the types that are dropped.
TEST(TrapPath, TurnsEachVarbindTypeIntoItsBinding)
{
    struct Case {
        const char* what;
        std::string vb;
        int type; // 0: no binding
        std::string oidText;
        // Holds the expected number for both INTEGER and TimeTicks bindings. For the counter
        // 4294967295 it is -1, the same 32 bits read as signed.
        long integer;
        std::string text;
    } cases[] = {
        {"counter above 2^31 as negative INTEGER", vb(65, oid(4, {1, 47011, 1}), le32(4294967295u)), 2,
         "1.3.6.1.4.1.47011.1", -1, ""},
        {"gauge", vb(66, oid(4, {1, 47011, 2}), le32(7)), 2, "1.3.6.1.4.1.47011.2", 7, ""},
        {"string up to its first zero", vb(4, oid(4, {1, 47011, 3}), octets(std::string("ab\0cd", 5))), 4,
         "1.3.6.1.4.1.47011.3", 0, "ab"},
        {"opaque as string", vb(68, oid(4, {1, 47011, 4}), octets("xyz")), 4, "1.3.6.1.4.1.47011.4", 0, "xyz"},
        {"ip address", vb(64, oid(4, {1, 47011, 5}), octets("\x0a\x01\x02\xfe")), 64, "1.3.6.1.4.1.47011.5", 0,
         "10.1.2.254"},
        {"other time ticks kept", vb(67, oid(4, {1, 47011, 6}), le32(99)), 67, "1.3.6.1.4.1.47011.6", 99, ""},
        {"prefix 0 names the sub-identifiers alone", vb(2, oid(0, {1, 3, 6, 1, 2, 1, 1, 5, 0}), le32(3)), 2,
         "1.3.6.1.2.1.1.5.0", 3, ""},
        {"object identifier value", vb(6, oid(4, {1, 47011, 7}), oid(2, {1, 1, 2, 0})), 6, "1.3.6.1.4.1.47011.7", 0,
         "1.3.6.1.2.1.1.2.0"},
        {"community dropped", vb(4, oid(6, {3, 18, 1, 4, 0}), octets("public")), 0, "", 0, ""},
        {"null not relayed", vb(5, oid(4, {1, 47011, 8}), ""), 0, "", 0, ""},
        {"counter64 not relayed", vb(70, oid(4, {1, 47011, 9}), le32(1) + le32(0)), 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string last = vb(2, oid(4, {1, 47011, 99}), le32(5));
        TrapNotification t = parsed(notify({kUptime, trapId(6060), c.vb, last}));
        EXPECT_EQ(4200u, t.timestamp);
        EXPECT_EQ("1.3.6.1.4.1.47011.0.6060", t.trapOid);
        // A relayed type gives two bindings, its own and the last one; a dropped type gives only
        // the last.
        ASSERT_EQ(c.type ? 2u : 1u, t.bindings.size()) << "the varbind after it is read too";
        EXPECT_EQ("1.3.6.1.4.1.47011.99", t.bindings.back().oid);
        if (!c.type)
            continue;
        const TrapBinding& b = t.bindings[0];
        EXPECT_EQ(c.type, b.type);
        EXPECT_EQ(c.oidText, b.oid);
        if (c.type == 2) {
            EXPECT_EQ(c.integer, b.integer);
        } else if (c.type == 67) {
            EXPECT_EQ(static_cast<unsigned long>(c.integer), b.ticks);
        } else {
            EXPECT_EQ(c.text, b.text);
        }
    }
}

TEST(TrapPath, NeverReadsPastTheBytesReceived)
{
    std::string full = notify({kUptime, trapId(1), vb(4, oid(4, {1, 2}), octets("abcdefgh"))});
    // Goes through every length from nothing to the whole packet. The only varbind besides uptime
    // and trap OID is one string, so no cut may yield more than one binding.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        std::string pdu = full.substr(0, cut);
        // The copy on the heap lets AddressSanitizer see a read beyond it.
        std::vector<unsigned char> heap(pdu.begin(), pdu.end());
        TrapNotification t;
        parse_notify(heap.data(), static_cast<int>(heap.size()), t);
        EXPECT_LE(t.bindings.size(), 1u);
    }
    // A length field far beyond the packet, and a type of unknown length.
    TrapNotification t = parsed(notify({kUptime, vb(4, oid(4, {1}), le32(0x7fffffff))}));
    // The string claims 0x7fffffff bytes, far more than were received, so it must be left out
    // rather than cut to what is there.
    EXPECT_TRUE(t.bindings.empty());
    // Without knowing how long a value of type 99 is, the parser cannot find where the next
    // varbind begins. The trap OID placed after it therefore stays empty.
    t = parsed(notify({kUptime, vb(99, oid(4, {1}), le32(1)), trapId(3)}));
    EXPECT_EQ("", t.trapOid);
    // Here the header claims 400 bytes more than were sent. The varbinds that did arrive are still
    // read.
    t = parsed(notify({kUptime, trapId(3)}, 400));
    EXPECT_EQ("1.3.6.1.4.1.47011.0.3", t.trapOid);
}

// The return value is the reset mark: 1 for trap 6061 and 0 for 6060. Both target lists are
// emptied first, so the mark has to come back even when there is nobody to send to.
TEST(TrapPath, ResetMarkIsReportedOnlyWhileHostSnmpIsEnabled)
{
    KAVTest::TempRoot root;
    std::string reset = notify({kUptime, trapId(6061)}), plain = notify({kUptime, trapId(6060)});
    auto send = [](const std::string& p) {
        return send_trap_to_host(reinterpret_cast<const unsigned char*>(p.data()), static_cast<int>(p.size()));
    };
    snmp_enabled = 1;
    trapTargets.clear();
    trapCommunities.clear();
    EXPECT_EQ(1, send(reset));
    EXPECT_EQ(0, send(plain));
    snmp_enabled = 0;
    EXPECT_EQ(0, send(reset));
}

// snmpEnabled returns the flag and also refills the global target, community and port lists. The
// cases run one after another on the same globals, so an exact match each time also shows that a
// new reading replaces the old entries and does not add to them.
TEST(TrapPath, ReadsTheHostsSnmpConfiguration)
{
    KAVTest::TempRoot root;
    mkdir(root("/etc/vmware").c_str(), 0755);
    // Nine characters longer than the 31 that are kept of an address.
    std::string longAddress(40, '9');
    struct Case {
        const char* what;
        std::string file;
        int enabled;
        // The three lists run in parallel: entry i of each belongs to the same target. At most
        // three targets are kept, a missing community becomes "public", and a port outside 1 to
        // 65535 or not wholly a number becomes 162.
        std::vector<std::string> targets;
        std::vector<std::string> communities;
        std::vector<unsigned short> ports;
    } cases[] = {
        {"disabled", "<enable>false</enable>\n<targets>1.1.1.1@162/public</targets>\n", 0, {}, {}, {}},
        {"one line",
         "<config><enable>true</enable><targets>10.0.0.1@162/public;10.0.0.2@1162/ops</targets></config>\n", 1,
         {"10.0.0.1", "10.0.0.2"}, {"public", "ops"}, {162, 1162}},
        {"five give three",
         "<enable>true</enable>\n<targets>a@1/c1;b@2/c2;c@65535/c3;d@4/c4;e@5/c5</targets>\n", 1, {"a", "b", "c"},
         {"c1", "c2", "c3"}, {1, 2, 65535}},
        {"no community", "<enable>true</enable>\n<targets>10.0.0.9@9162</targets>\n", 1, {"10.0.0.9"}, {"public"},
         {9162}},
        {"ports that are none give 162", "<enable>true</enable>\n<targets>a@/c1;b@0/c2;c@65536/c3</targets>\n", 1,
         {"a", "b", "c"}, {"c1", "c2", "c3"}, {162, 162, 162}},
        {"nor do these", "<enable>true</enable>\n<targets>d@16x2/c4;e@-5/c5;f@99999999999999999999/c6</targets>\n",
         1, {"d", "e", "f"}, {"c4", "c5", "c6"}, {162, 162, 162}},
        {"no targets", "<enable>true</enable>\n<targets></targets>\n", 1, {}, {}, {}},
        {"entry without @", "<enable>true</enable>\n<targets>10.0.0.1;10.0.0.2@162/x</targets>\n", 1,
         {"10.0.0.1;10.0.0.2"}, {"x"}, {162}},
        {"address cut to 31", "<enable>true</enable>\n<targets>" + longAddress + "@162/p</targets>\n", 1,
         {longAddress.substr(0, 31)}, {"p"}, {162}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KAVTest::writeFile(root("/etc/vmware/snmp.xml"), c.file);
        EXPECT_EQ(c.enabled, snmpEnabled());
        EXPECT_EQ(c.targets, trapTargets);
        EXPECT_EQ(c.communities, trapCommunities);
        EXPECT_EQ(c.ports, trapPorts);
        EXPECT_EQ(static_cast<int>(c.targets.size()), numDest);
    }
    // A missing file counts as SNMP being off.
    unlink(root("/etc/vmware/snmp.xml").c_str());
    EXPECT_EQ(0, snmpEnabled());
}

// The first case leaves a valid address in host_ipaddr. The cases after it expect an empty string,
// so they also prove that a failed lookup clears the earlier result.
TEST(TrapPath, TakesTheHostAddressOfVmk0)
{
    KAVTest::TempRoot root;
    mkdir(root("/opt/qov").c_str(), 0755);
    const std::string head = "Interface  IPv4 Address  IPv4 Netmask\n---------  ------------  ------------\n";
    struct Case {
        std::string rows;
        const char* address;
    } cases[] = {{"vmk1 10.0.0.1 255.0.0.0\nvmk0 192.168.5.20 255.255.255.0\n", "192.168.5.20"},
                 {"vmk0 " + std::string(60, '1') + " x\n", ""},
                 {"vmk0 not-an-address x\n", ""},
                 {"vmk1 10.0.0.1 255.0.0.0\n", ""}};
    for (const Case& c : cases) {
        KAVTest::writeFile(root("/opt/qov/ipv4.txt"), head + c.rows);
        get_host_ipaddress();
        EXPECT_STREQ(c.address, host_ipaddr);
    }
    // Exactly the first two lines are titles, whatever they hold.
    KAVTest::writeFile(root("/opt/qov/ipv4.txt"), "vmk0 10.0.0.1 a\nvmk0 10.0.0.2 b\nvmk0 10.0.0.3 c\n");
    get_host_ipaddress();
    // All three lines name vmk0, but the first two are skipped as titles, so the address comes
    // from the third.
    EXPECT_STREQ("10.0.0.3", host_ipaddr);
    unlink(root("/opt/qov/ipv4.txt").c_str());
    get_host_ipaddress();
    EXPECT_STREQ("", host_ipaddr);
}

// ---- the reverse relay end to end

namespace {

// Every test starts with a relay that -R has launched and that has already said its hello and its
// connect. Packet counts in the tests build on those two.
class Reverse : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
        KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"),
                           "<enable>true</enable>\n<targets>127.0.0.1@9/public</targets>\n");
        // A stop marker left over from earlier must not end the new relay. Starting it has to
        // remove the file, which the first test checks.
        KAVTest::writeFile(host.path("/opt/qov/stop_tok_rev.text"), "");
        sim().setReverseReplies(3);
        std::string out;
        ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {"-R"}, &out));
        EXPECT_EQ("TOK Reverse Mode is Enabled.\nStarting TOK Reverse Proxy Service...\n", out);
        ASSERT_TRUE(sim().waitLog("BMC Reverse Proxy Connected."));
    }
    MpSim::Sim& sim() { return host.sim(); }
    // Counts the reverse hello packets with one operation that the daemon wrote on a node. The
    // operation is read from offset 8; a packet too short to hold it counts as operation 0.
    size_t ops(int node, uint16_t op)
    {
        size_t n = 0;
        for (const std::string& p : sim().received(node)) {
            uint16_t o = 0;
            if (p.size() >= 10)
                memcpy(&o, p.data() + 8, 2);
            n += cmdOf(p) == CMD_HELLO_REV && o == op;
        }
        return n;
    }
    TokdTest::Host host;
};

} // namespace

TEST_F(Reverse, SaysHelloAndConnectsThenReconnectsAfterAResetNotification)
{
    EXPECT_EQ(1u, ops(15, HELLO_OP_HELLO));
    EXPECT_EQ(1u, ops(15, HELLO_OP_CONNECT));
    EXPECT_FALSE(KAVTest::fileExists(host.path("/opt/qov/stop_tok_rev.text")));

    // Anything but a notification is dropped without an answer.
    size_t before = sim().received(15).size();
    // Sent ahead of the notification on the same channel, so by the time the notification's bye is
    // seen this packet has been dealt with as well.
    ASSERT_TRUE(sim().send(15, carrier(CMD_AGENTX_REV_RESP, TokdTest::agentxPdu(18, std::string(8, '\0')))));
    ASSERT_TRUE(sim().send(15, carrier(CMD_AGENTX_REV, notify({kUptime, trapId(6061)}))));
    // Hello and connect from the start, plus the bye, make three.
    ASSERT_TRUE(sim().waitFor([&] { return sim().countLocked(15, CMD_HELLO_REV) >= 3; }));
    std::vector<std::string> all = sim().received(15);
    // The bye is the only new packet: neither the response nor the notification was answered.
    ASSERT_EQ(before + 1, all.size());
    EXPECT_EQ(1u, ops(15, HELLO_OP_BYE));
    // The pause comes after the bye's own wait and the close of the channel.
    ASSERT_TRUE(sim().waitFor([&] { return sim().openCountLocked() == 0 && sim().wakeCountLocked(10000) == 1; }));
    EXPECT_EQ(1, sim().opensOf(15));
    // The daemon's waits follow the simulator's clock, so the pause of 10 s ends here at once.
    // Advancing is useful only after the wait has been registered, hence the check before it.
    sim().advance(10000);
    // A new hello and connect on a channel opened anew.
    ASSERT_TRUE(sim().waitFor([&] { return sim().countLocked(15, CMD_HELLO_REV) >= 5; }));
    EXPECT_EQ(2u, ops(15, HELLO_OP_HELLO));
    EXPECT_EQ(2, sim().opensOf(15));
}

// Trap 6061 is the same one that makes the relay reconnect when it comes from the management
// processor. Arriving on the host's socket it is only passed on, and no bye may follow.
TEST_F(Reverse, HostServiceNotificationsGoToTheTrapPathWithoutReconnecting)
{
    int s = host.connectAgentx("/var/agentx/tokd", " reverse mode:  Waiting for a connection with forward mode QOV");
    ASSERT_GE(s, 0);
    EXPECT_TRUE(KAVTest::fileExists(host.path("/opt/qov/tok_rev.text")));
    std::string pdu = notify({kUptime, trapId(6061)});
    ASSERT_EQ(static_cast<ssize_t>(pdu.size()), send(s, pdu.data(), pdu.size(), 0));
    // Waiting for this line first gives the next check its meaning, since before the notification
    // is processed there could be no bye in any case.
    ASSERT_TRUE(sim().waitLog("tokd_rev: trapOid is [1.3.6.1.4.1.47011.0.6061]."));
    EXPECT_EQ(0u, ops(15, HELLO_OP_BYE));
    // The service going away removes the running marker for the pause.
    close(s);
    ASSERT_TRUE(sim().waitLog("reverse mode: socket exit"));
    ASSERT_TRUE(sim().waitWakeOf(30000));
    EXPECT_FALSE(KAVTest::fileExists(host.path("/opt/qov/tok_rev.text")));
    sim().advance(30000);
    // The line was already logged once before the first connection, so only a second one shows
    // that the process listens again after its pause.
    ASSERT_TRUE(sim().waitFor([&] { return sim().logCountLocked("Waiting for a connection with forward mode QOV") >= 2; }));
    EXPECT_TRUE(KAVTest::fileExists(host.path("/opt/qov/tok_rev.text")));
}

// The marker is written directly, without -D, so this covers the daemon's own polling of the file.
TEST_F(Reverse, StopMarkerEndsBothProcessesWithinASecond)
{
    ASSERT_TRUE(sim().waitLog(" reverse mode:  Waiting for a connection with forward mode QOV"));
    int s = host.connectAgentx("/var/agentx/tokd", " reverse mode:  Waiting for a connection with forward mode QOV");
    ASSERT_GE(s, 0);
    ASSERT_TRUE(sim().waitLog("TOKD Reverse Proxy Connected."));
    KAVTest::writeFile(host.path("/opt/qov/stop_tok_rev.text"), "");
    // Both processes must be waiting on the clock before it moves; one that registered its wait
    // later would not be woken by this advance.
    ASSERT_TRUE(sim().waitWakes(2));
    sim().advance(1000);
    ASSERT_TRUE(sim().waitLog("TOK Reverse Proxy Service shutting down..."));
    ASSERT_TRUE(sim().waitFor([&] { return sim().countLocked(15, CMD_HELLO_REV) >= 3; }));
    EXPECT_EQ(1u, ops(15, HELLO_OP_BYE));
    // The trap-socket process has gone too: its end of the socket closes.
    char b;
    // A result of 0 is the end of the stream, which comes when the other side has closed its
    // socket. The call blocks until then, so no separate wait is needed.
    EXPECT_EQ(0, recv(s, &b, 1, 0));
    close(s);
}

// Does not use the Reverse fixture, whose SetUp waits for a connection that cannot come about
// while the hellos go unanswered.
TEST(ReverseHello, ThreeTriesTenSecondsApartThenTheChannelIsOpenedAnew)
{
    TokdTest::Host host;
    MpSim::Sim& sim = host.sim();
    sim.setReverseReplies(0);
    ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {"-R"}));
    // Time runs only as far as the daemon waits: for each unanswered
    // hello's rounds and for the pauses after it.
    for (int step = 0; step < 100 && !sim.hasLog("Max hello_rev retries. Close BMC."); ++step) {
        // Wakes either for the final line or for a daemon wait of 10 s or 1 ms, so the clock is
        // moved only when something is waiting on it.
        ASSERT_TRUE(sim.waitFor([&] {
            return sim.hasLogLocked("Max hello_rev retries. Close BMC.") || sim.wakeCountLocked(10000) > 0 ||
                   sim.wakeCountLocked(1) > 0;
        }));
        // Looked at again because the final line may be what ended the wait. Advancing then could
        // use up the pause that is checked further down.
        if (!sim.hasLog("Max hello_rev retries. Close BMC."))
            sim.advance(10000);
    }
    ASSERT_TRUE(sim.hasLog("Max hello_rev retries. Close BMC."));
    // One packet for each try: the rounds a hello waits for its answer do not send it again.
    EXPECT_EQ(3u, sim.received(15).size());
    for (const std::string& p : sim.received(15))
        EXPECT_EQ(CMD_HELLO_REV, cmdOf(p));
    for (const char* line : {"retries [0]", "retries [1]", "retries [2]"})
        EXPECT_TRUE(sim.hasLog(line)) << line;
    // The tries are numbered from 0, so a fourth would be logged as 3.
    EXPECT_FALSE(sim.hasLog("retries [3]"));
    // The channel was closed before that line was written, but the
    // simulator learns of the close on the channel's own socket, which it
    // may read after the log's.
    EXPECT_TRUE(sim.waitFor([&] { return sim.openCountLocked() == 0; }));
    // After the pause the channel is opened again and the hellos start over.
    ASSERT_TRUE(sim.waitWakeOf(10000));
    sim.advance(10000);
    // The three hellos of the first opening and the first one of the second make four.
    ASSERT_TRUE(sim.waitFor([&] { return sim.countLocked(15, CMD_HELLO_REV) == 4; }));
    EXPECT_EQ(2, sim.opensOf(15));
}
