// The forward relay end to end: the real daemon against the simulated
// management processor, with the test as the host's AgentX peer.
#include "TokdHarness.h"

#include "Packets.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <syslog.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using MpSim::carrier;
using MpSim::cmdOf;
using TokdTest::agentxPdu;

namespace {

// Each test gets a fresh host with the daemon already running. The sockets in peers are the test's
// ends, open until TearDown, so a connection lasts for the whole test unless the test ends it
// itself.
class Forward : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
        host.installRecorders();
        ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {}));
    }
    void TearDown() override
    {
        // A test that closes one of these sockets itself has to take it out of peers, or its
        // number would be closed a second time, perhaps after something else has been given it.
        for (int s : peers)
            close(s);
    }

    // A host peer whose connection process has said hello on `node`.
    int connectPeer(int node = 15)
    {
        int s = host.connectAgentx("/var/agentx/bmc");
        EXPECT_GE(s, 0);
        peers.push_back(s);
        // waitFor runs its predicate with the simulator's mutex held, so predicates may use only
        // the Locked methods; countHello or received would try to take the same mutex again.
        EXPECT_TRUE(sim().waitFor([&] { return sim().countLocked(node, CMD_HELLO_FWD) >= 1; }));
        // Log lines pile up over a test, so the count is compared with the number of peers: the
        // second peer waits for a second line and is not satisfied by the first one's.
        EXPECT_TRUE(sim().waitFor([&] { return sim().logCountLocked("BMC Proxy Connected.") >= peers.size(); }));
        return s;
    }
    MpSim::Sim& sim() { return host.sim(); }
    size_t byes(int node) { return countHello(node, HELLO_OP_BYE); }
    // The operation is the 16-bit word right behind the 8-byte header. A packet too short to hold
    // it is counted as operation 0. Takes the simulator's mutex through received, so it can't be
    // used inside waitFor.
    size_t countHello(int node, uint16_t op)
    {
        size_t n = 0;
        for (const std::string& p : sim().received(node)) {
            uint16_t o = 0;
            if (p.size() >= 10)
                memcpy(&o, p.data() + 8, 2);
            if (cmdOf(p) == CMD_HELLO_FWD && o == op)
                ++n;
        }
        return n;
    }
    bool socketQuiet(int s)
    {
        // A zero timeout only looks at the present state. Data waiting and the daemon having
        // closed its end both make poll return 1, so true means neither has happened.
        struct pollfd p = {s, POLLIN, 0};
        return poll(&p, 1, 0) == 0;
    }

    TokdTest::Host host;
    std::vector<int> peers;
};

// Reads in host byte order without a bounds check; callers assert the packet's size first.
uint32_t u32(const std::string& p, size_t off)
{
    uint32_t v = 0;
    memcpy(&v, p.data() + off, 4);
    return v;
}

// Searches from the newest packet back. Without a match the result is empty, and a caller's
// substr(16, ...) on it then throws instead of comparing nothing.
std::string lastOf(const std::vector<std::string>& pkts, uint16_t cmd)
{
    for (auto it = pkts.rbegin(); it != pkts.rend(); ++it)
        if (cmdOf(*it) == cmd)
            return *it;
    return std::string();
}

} // namespace

// Follows one session: Open-PDU out, answer back, Close-PDU out, then the daemon's bye and the end
// of the peer's stream.
TEST_F(Forward, RelaysPduBothWaysAndEndsAfterClosePdu)
{
    int s = connectPeer();
    std::string open = agentxPdu(1, "");
    ASSERT_EQ(20, send(s, open.data(), open.size(), 0));
    ASSERT_TRUE(sim().waitPacket(15, CMD_AGENTX_FWD));
    std::string pkt = lastOf(sim().received(15), CMD_AGENTX_FWD);
    // The carrier has 16 bytes before the PDU and is padded to a multiple of 16: 16 + 20 = 36,
    // rounded up to 48. The last 12 bytes are the zeros checked below.
    ASSERT_EQ(48u, pkt.size());
    EXPECT_EQ(48, pkt[0]);
    EXPECT_EQ(1, MpSim::seqOf(pkt));
    EXPECT_EQ(13, MpSim::svcOf(pkt));
    // The stated length is the PDU's own 20 bytes, without the padding, which is how a receiver
    // finds where the PDU ends.
    EXPECT_EQ(20u, u32(pkt, 12));
    EXPECT_EQ(open, pkt.substr(16, 20));
    EXPECT_EQ(std::string(12, '\0'), pkt.substr(36));

    std::string answer = agentxPdu(18, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
    ASSERT_TRUE(sim().send(15, carrier(CMD_AGENTX_FWD_RESP, answer)));
    std::string got;
    ASSERT_TRUE(TokdTest::readPdu(s, got));
    EXPECT_EQ(answer, got);

    std::string close = agentxPdu(2, std::string("\x01\0\0\0", 4));
    ASSERT_EQ(24, send(s, close.data(), close.size(), 0));
    // The second hello-forward packet is the bye; the first was the hello connectPeer waited for.
    ASSERT_TRUE(sim().waitFor([&] { return sim().countLocked(15, CMD_HELLO_FWD) >= 2; }));
    std::vector<std::string> all = sim().received(15);
    // Hello, Open carrier, Close carrier and bye make four. The bye is last, so the Close-PDU has
    // to be the one before it: it is relayed before the connection ends.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(CMD_AGENTX_FWD, cmdOf(all[all.size() - 2]));
    EXPECT_EQ(close, all[all.size() - 2].substr(16, 24));
    EXPECT_EQ(1u, byes(15));
    // The connection process is gone: the peer sees the end of the stream.
    char b;
    EXPECT_EQ(0, recv(s, &b, 1, 0));
}

// The first text holds printf conversions and must come out unchanged. A size of 0 gives an empty
// line, and a size of 200 for 5 bytes of text gives just those 5.
TEST_F(Forward, EventLogIsLoggedAsDataAndAnsweredWithoutTouchingThePeer)
{
    int s = connectPeer();
    struct Case {
        std::string text;
        int size;
        std::string logged;
    } cases[] = {{"fan %s%n failed %d", -1, "fan %s%n failed %d"},
                 {"ignored", 0, ""},
                 {"short", 200, "short"}};
    int replies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(sim().send(15, MpSim::eventLog(c.text, c.size)));
        ++replies;
        // Replies to earlier cases stay in the record, so the wait is for a running total, not for
        // one reply.
        ASSERT_TRUE(sim().waitFor([&] { return sim().countLocked(15, CMD_RVL_LOG_RESP) >= size_t(replies); }));
        std::string r = lastOf(sim().received(15), CMD_RVL_LOG_RESP);
        ASSERT_EQ(16u, r.size());
        EXPECT_EQ(0u, u32(r, 8));
        EXPECT_EQ(0u, u32(r, 12));
        // The log line travels apart from the reply: wait for it too.
        EXPECT_TRUE(sim().waitFor([&] {
            return sim().anyLogLocked(
                [&](const MpSim::LogLine& l) { return l.priority == LOG_ALERT && l.text == c.logged; });
        }));
    }
    // Replies count on from the process's sequence.
    std::vector<std::string> all = sim().received(15);
    std::vector<uint16_t> seqs;
    for (const std::string& p : all)
        if (cmdOf(p) == CMD_RVL_LOG_RESP)
            seqs.push_back(MpSim::seqOf(p));
    // Only the replies are picked out; the hello sent earlier on this channel is not among them.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), seqs);
    EXPECT_TRUE(socketQuiet(s));
}

// With hellos answered for service 0 alone, the one for service 13 has to time out before the
// daemon tries 0, and the carriers that follow must use 0 as well.
TEST_F(Forward, UnansweredHelloFallsBackToServiceZero)
{
    sim().answerHelloFor({0});
    // connectPeer can't be used here: it waits for the connected line, which does not come until
    // simulated time is moved on below.
    int s = host.connectAgentx("/var/agentx/bmc");
    ASSERT_GE(s, 0);
    peers.push_back(s);
    for (int round = 0; round < 3; ++round) {
        // A wait is due its length after the moment it is registered, so the clock may move only
        // once the daemon has asked for the wait. Three rounds of 10 s make 30 s of simulated
        // time.
        ASSERT_TRUE(sim().waitWakeOf(10000));
        sim().advance(10000);
    }
    ASSERT_TRUE(sim().waitLog("BMC Proxy Connected."));
    EXPECT_TRUE(sim().waitLog("Failed: Timed out waiting for SNMP_HELLO response"));
    std::string pdu = agentxPdu(6, std::string(4, 'x'));
    ASSERT_EQ(24, send(s, pdu.data(), pdu.size(), 0));
    ASSERT_TRUE(sim().waitPacket(15, CMD_AGENTX_FWD));
    std::vector<std::string> all = sim().received(15);
    // One hello for 13, one for 0 and the carrier: the unanswered hello is not sent again while
    // its time runs.
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(13, MpSim::svcOf(all[0]));
    EXPECT_EQ(0, MpSim::svcOf(all[1]));
    EXPECT_EQ(0, MpSim::svcOf(all[2]));
}

TEST_F(Forward, PeerThatLeavesEndsItsConnectionWithBye)
{
    // Closing, and half-closing (which never raises a hang-up), both end it.
    for (int how : {0, 1}) {
        SCOPED_TRACE(how);
        int s = connectPeer();
        // Byes from the earlier round are still in the record, so success is one more than before.
        size_t before = byes(15);
        if (how == 0)
            ::close(s);
        else
            shutdown(s, SHUT_WR);
        // The counting is spelled out here because byes would lock the mutex that waitFor already
        // holds.
        ASSERT_TRUE(sim().waitFor([&] {
            size_t n = 0;
            for (const std::string& p : sim().receivedLocked(15)) {
                uint16_t o = 0;
                if (p.size() >= 10)
                    memcpy(&o, p.data() + 8, 2);
                n += cmdOf(p) == CMD_HELLO_FWD && o == HELLO_OP_BYE;
            }
            return n > before;
        }));
        // Beyond the bye, the daemon must also close the channel; the next round then finds the
        // node free.
        ASSERT_TRUE(sim().waitFor([&] { return sim().openCountLocked() == 0; }));
        // The closed socket leaves the list so that TearDown does not close it again. The
        // half-closed one is still an open descriptor and stays.
        if (how == 0)
            peers.pop_back();
    }
}

// The first peer keeps node 15 open, which the simulator grants to one opener at a time, so the
// second is served on 14. Different payloads show that neither PDU crosses to the other channel.
TEST_F(Forward, SecondPeerGetsItsOwnChannel)
{
    int a = connectPeer(15);
    int b = connectPeer(14);
    std::string pa = agentxPdu(6, "aaaa"), pb = agentxPdu(6, "bbbb");
    send(a, pa.data(), pa.size(), 0);
    send(b, pb.data(), pb.size(), 0);
    ASSERT_TRUE(sim().waitPacket(15, CMD_AGENTX_FWD));
    ASSERT_TRUE(sim().waitPacket(14, CMD_AGENTX_FWD));
    EXPECT_EQ(pa, lastOf(sim().received(15), CMD_AGENTX_FWD).substr(16, 24));
    EXPECT_EQ(pb, lastOf(sim().received(14), CMD_AGENTX_FWD).substr(16, 24));
}

TEST_F(Forward, MalformedPacketsAreDroppedAndTheConnectionGoesOn)
{
    int s = connectPeer();
    std::string good = agentxPdu(18, "good");
    // This carrier is 16 + 24 = 40 bytes, padded to 48, so 32 bytes follow offset 16 and a stated
    // length of 100 can't be met.
    std::string lying = carrier(CMD_AGENTX_FWD_RESP, good);
    uint32_t tooLong = 100;
    memcpy(&lying[12], &tooLong, 4); // more than the packet holds
    std::string cut = carrier(CMD_AGENTX_FWD_RESP, good);
    cut.resize(32);                  // shorter than its pktsize
    std::string late(12, '\0');
    // A well-formed 12-byte hello answer with 5 in its last field, arriving when no hello is
    // waiting and followed by 8 bytes its size does not cover.
    pkt_8093 l = {{12, 0, CMD_HELLO_FWD_RESP, 13}, 5};
    memcpy(&late[0], &l, 12);
    late.resize(20);
    // The first two are filler whose size fields read 0x0101 = 257 and 0x0202 = 514 while 16 and
    // 5000 bytes arrive. The last is a sound carrier except for its errcode of 3.
    const std::string bad[] = {std::string(16, '\x01'), std::string(5000, '\x02'), lying, cut, late,
                               carrier(CMD_AGENTX_FWD_RESP, good, 3)};
    for (const std::string& p : bad)
        ASSERT_TRUE(sim().send(15, p));
    ASSERT_TRUE(sim().send(15, carrier(CMD_AGENTX_FWD_RESP, good)));
    std::string got;
    ASSERT_TRUE(TokdTest::readPdu(s, got));
    EXPECT_EQ(good, got);
    // No bye means that none of the packets made the daemon give up the connection.
    EXPECT_EQ(0u, byes(15));
}

TEST_F(Forward, BusyDriverIsRetriedOtherWriteErrorsEndTheConnection)
{
    int s = connectPeer();
    // The simulator refuses three writes and does not record them, so the carrier seen below is
    // from the fourth attempt.
    sim().failWrites(15, EBUSY, 3);
    std::string pdu = agentxPdu(6, "busy");
    send(s, pdu.data(), pdu.size(), 0);
    ASSERT_TRUE(sim().waitPacket(15, CMD_AGENTX_FWD));
    EXPECT_EQ(pdu, lastOf(sim().received(15), CMD_AGENTX_FWD).substr(16, 24));
    // Just one write fails, so the bye that follows is accepted and can be counted.
    sim().failWrites(15, EIO, 1);
    send(s, pdu.data(), pdu.size(), 0);
    ASSERT_TRUE(sim().waitFor([&] { return sim().countLocked(15, CMD_HELLO_FWD) >= 2; }));
    EXPECT_EQ(1u, byes(15));
}

// Type 18 is the AgentX Response-PDU and travels under the response command; Open (1) and Notify
// (12) travel under the other.
TEST_F(Forward, CarrierCommandFollowsWhetherThePduIsAResponse)
{
    int s = connectPeer();
    const struct {
        uint8_t type;
        uint16_t cmd;
    } cases[] = {{18, CMD_AGENTX_FWD_RESP}, {1, CMD_AGENTX_FWD}, {12, CMD_AGENTX_FWD}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        std::string pdu = agentxPdu(c.type, std::string(8, '\0'));
        size_t before = sim().received(15).size();
        ASSERT_EQ(static_cast<ssize_t>(pdu.size()), send(s, pdu.data(), pdu.size(), 0));
        ASSERT_TRUE(sim().waitFor([&] { return sim().receivedLocked(15).size() > before; }));
        std::string pkt = sim().received(15).back();
        EXPECT_EQ(c.cmd, cmdOf(pkt));
        EXPECT_EQ(pdu, pkt.substr(16, pdu.size()));
    }
}

// ---- shutdown requests

namespace {

// One request and its expected outcome. Actions 1 and 3 reboot, 0 and 4 power off; action 2, an
// abort, has tests of its own.
struct ShutdownCase {
    uint32_t action;
    uint32_t delay;
    const char* announced;
    const char* command;
    // Simulated time until the command runs. The timer waits in whole steps of 5 s, so a delay of
    // 7 takes two steps and gives 10000, 5 gives 5000 and 0 gives 0.
    int64_t afterMs;
};

// Serves both TEST_P and TEST_F. GetParam has a value only in the TEST_P tests, so the helpers
// here must not call it.
class Shutdown : public Forward, public ::testing::WithParamInterface<ShutdownCase> {
protected:
    // Lets simulated time run until the timer has run its command.
    void runTimerOut()
    {
        // At most 100 steps of 5 s, 500 s of simulated time, far beyond the delays it is used
        // with. A failed ASSERT in here leaves only this helper, not the calling test.
        for (int step = 0; step < 100; ++step) {
            // Waits for either outcome before choosing: moving the clock while the timer is
            // between two waits would add time that its next wait does not count.
            ASSERT_TRUE(sim().waitFor(
                [&] { return sim().wakeCountLocked(5000) > 0 || sim().hasLogLocked("system command returns"); }));
            if (sim().hasLog("system command returns"))
                return;
            sim().advance(5000);
        }
        FAIL() << "the timer never ran out";
    }
    // Simulated time of the first matching line, or -1 if there is none. Earlier lines are kept,
    // so the text must be new to the test for the result to belong to the latest request.
    int64_t loggedAt(const std::string& part)
    {
        for (const MpSim::LogLine& l : sim().logs())
            if (l.text.find(part) != std::string::npos)
                return l.atMs;
        return -1;
    }
    void request(int node, uint32_t action, uint32_t delay, const std::string& reason, uint16_t seq = 7)
    {
        size_t before = sim().received(node).size();
        (void)before;
        // Answers already on record are counted first, so that the wait below is for the answer to
        // this request.
        size_t replies = 0;
        for (const std::string& p : sim().received(node))
            replies += cmdOf(p) == CMD_SHUTDOWN_RESP;
        ASSERT_TRUE(sim().send(node, MpSim::shutdownRequest(action, delay, reason, seq)));
        ASSERT_TRUE(sim().waitFor([&] { return sim().countLocked(node, CMD_SHUTDOWN_RESP) > replies; }));
        std::string r = lastOf(sim().received(node), CMD_SHUTDOWN_RESP);
        ASSERT_EQ(12u, r.size());
        // The answer carries the request's sequence plus one: 7 is answered with 8.
        EXPECT_EQ(seq + 1, MpSim::seqOf(r));
        EXPECT_EQ(0u, u32(r, 8));
    }
};

} // namespace

TEST_P(Shutdown, RunsTheHostCommandWhenTheDelayEnds)
{
    const ShutdownCase& c = GetParam();
    connectPeer();
    int64_t start = sim().now();
    request(15, c.action, c.delay, "fan failure");
    EXPECT_TRUE(sim().waitLog(c.announced));
    runTimerOut();
    // The whole record is compared, so a second command or a repeated one would show up too.
    EXPECT_EQ(std::string(c.command) + "\n", host.recorded());
    EXPECT_EQ(c.afterMs, loggedAt("The host is being") - start);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, Shutdown,
    ::testing::Values(ShutdownCase{1, 10, "System will reboot in 10 seconds due to fan failure.", "reboot", 10000},
                      ShutdownCase{3, 7, "System will reboot in 7 seconds due to fan failure.", "reboot", 10000},
                      ShutdownCase{4, 5, "System will shutdown in 5 seconds due to fan failure.", "poweroff", 5000},
                      ShutdownCase{0, 0, "System will shutdown in 0 seconds due to fan failure.", "poweroff", 0}));

// Both delays exceed the largest signed 32-bit number; kept in such a type they would turn
// negative and the timer would run out at once. The second request also replaces the first one's
// timer.
TEST_F(Shutdown, DelaysOf2To31SecondsOrMoreAreWaitedFor)
{
    connectPeer();
    const struct {
        uint32_t action, delay;
        const char* announced;
    } cases[] = {{1, 0x80000000u, "System will reboot in 2147483648 seconds due to late."},
                 {0, 0xFFFFFFFFu, "System will shutdown in 4294967295 seconds due to late."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        request(15, c.action, c.delay, "late");
        EXPECT_TRUE(sim().waitLog(c.announced));
        // The timer waits in 5 s steps; an hour on, it is still waiting.
        for (int step = 0; step < 720; ++step) {
            // Exactly one wait means the replaced timer is gone, and that the current one has
            // asked for its next step before time moves.
            ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(5000) == 1; }));
            sim().advance(5000);
        }
        EXPECT_FALSE(sim().hasLog("The host is being"));
        EXPECT_EQ("", host.recorded());
    }
}

TEST_F(Shutdown, LaterRequestReplacesTheTimerAndAnAbortOnAnotherConnectionCancelsIt)
{
    connectPeer(15);
    connectPeer(14);
    request(15, 1, 60, "first");
    ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(5000) == 1; }));
    request(15, 0, 30, "second");
    EXPECT_TRUE(sim().waitLog("Terminating Shutdown timer"));
    // Exactly one timer is left waiting.
    ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(5000) == 1; }));
    // One step shows that the timer left over goes on to its next wait.
    sim().advance(5000);
    ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(5000) == 1; }));

    // The abort arrives on node 14 while the timer was set through 15, so the timer must be known
    // across the connection processes.
    request(14, 2, 0, "operator");
    EXPECT_TRUE(sim().waitLog("Shutdown due to operator has been Aborted."));
    ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(5000) == 0; }));
    // 100 s is longer than both the 60 s and the 30 s delay, so a surviving timer would have run
    // its command by now.
    for (int i = 0; i < 20; ++i)
        sim().advance(5000);
    EXPECT_FALSE(sim().hasLog("The host is being"));
    EXPECT_EQ("", host.recorded());
}

TEST_F(Shutdown, AbortWithoutTimerIsAnsweredNormally)
{
    connectPeer();
    request(15, 2, 0, "nothing pending");
    EXPECT_TRUE(sim().waitLog("Shutdown due to nothing pending has been Aborted."));
    EXPECT_TRUE(sim().waitLog("Shutdown timer PID is 0.  Nothing to terminate."));
}

// SIGTERM to a pending timer cancels its wait: the timer ends without its
// command, never running it early. SIGTERM to the daemon's own processes
// leaves the timer to wait out the whole delay.
TEST_F(Shutdown, SigtermCancelsThePendingTimerOrLeavesItWaiting)
{
    connectPeer();
    auto running = [&](pid_t pid) {
        std::vector<pid_t> all = host.daemonProcesses(); // never a process that has ended
        return std::find(all.begin(), all.end(), pid) != all.end();
    };
    const struct {
        const char* what;
        bool toTimer;
    } cases[] = {{"to the timer", true}, {"to the daemon", false}};
    // The order matters: the first case ends only the timer and leaves the daemon to take the
    // second request, while the second case ends the daemon itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case's start line stays in the log, so the wait below looks for one more.
        size_t timers = sim().logCount("Shutdown timer started.");
        int64_t start = sim().now();
        request(15, 1, 60, "overheat");
        ASSERT_TRUE(sim().waitFor([&] {
            return sim().logCountLocked("Shutdown timer started.") > timers && sim().wakeCountLocked(5000) == 1;
        }));
        pid_t timer = 0;
        // The loop does not stop at a match, so the last start line wins and gives the newest
        // timer's pid.
        for (const MpSim::LogLine& l : sim().logs())
            if (l.text.find("Shutdown timer started.") != std::string::npos)
                timer = l.pid;
        ASSERT_GT(timer, 0);
        std::vector<pid_t> ended;
        if (c.toTimer) {
            ended.push_back(timer);
        } else {
            // The list is complete before the first signal goes out; ending one process may make
            // others leave too.
            for (pid_t p : host.daemonProcesses())
                if (p != timer)
                    ended.push_back(p);
        }
        for (pid_t p : ended)
            kill(p, SIGTERM);
        // Time stays still until these processes are gone, so the rest shows what the timer does
        // without them.
        for (pid_t p : ended)
            ASSERT_TRUE(KAVTest::eventually([&] { return !running(p); })) << p;
        if (c.toTimer) {
            EXPECT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(5000) == 0; }));
            // 24 steps are 120 s, twice the delay.
            for (int i = 0; i < 24; ++i)
                sim().advance(5000);
            EXPECT_FALSE(sim().hasLog("The host is being"));
            EXPECT_EQ("", host.recorded());
            continue;
        }
        // The timer waits on alone, and runs its command only at the end.
        for (int step = 0; step < 12; ++step) {
            // A command run too early also ends this wait, so the checks below report the step it
            // happened in.
            ASSERT_TRUE(sim().waitFor([&] {
                return sim().wakeCountLocked(5000) == 1 || sim().hasLogLocked("system command returns");
            }));
            EXPECT_FALSE(sim().hasLog("The host is being")) << step;
            EXPECT_EQ("", host.recorded()) << step;
            sim().advance(5000);
        }
        ASSERT_TRUE(sim().waitLog("system command returns"));
        EXPECT_EQ("reboot\n", host.recorded());
        EXPECT_EQ(60000, loggedAt("The host is being") - start);
    }
}

TEST_F(Forward, ResettingManagementProcessorIsWaitedForBeforeTheNextHello)
{
    bool first = true;
    // The hook answers the first hello with a failed read (ENODEV) and returns true, which keeps
    // the simulator from replying itself. It runs with the simulator's mutex held, hence
    // sendReadErrorLocked.
    sim().setHook([&](int node, const std::string& pkt) {
        if (!first || cmdOf(pkt) != CMD_HELLO_FWD)
            return false;
        first = false;
        sim().sendReadErrorLocked(node, -1, ENODEV);
        return true;
    });
    int s = host.connectAgentx("/var/agentx/bmc");
    ASSERT_GE(s, 0);
    peers.push_back(s);
    ASSERT_TRUE(sim().waitLog("Detected Lumo Reset."));
    // The daemon must sit out 90 s after the reset; until the clock moves there is no connected
    // line.
    ASSERT_TRUE(sim().waitWakeOf(90000));
    EXPECT_FALSE(sim().hasLog("BMC Proxy Connected."));
    sim().advance(90000);
    ASSERT_TRUE(sim().waitLog("BMC Proxy Connected."));
    // The hook refers to the local variable first, and the simulator's thread runs on after this
    // function returns.
    sim().setHook(nullptr);
}

TEST_F(Forward, OnlyRootMayConnect)
{
    // Once the daemon is waiting for connections, the socket exists and its mode can be checked.
    ASSERT_TRUE(sim().waitLog("TOK main forward mode:  Waiting for a connection"));
    std::string path = host.path("/var/agentx/bmc");
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0u, st.st_mode & 077);
    // Even with the socket opened up to everyone, the daemon sends others away.
    chmod(host.root().c_str(), 0755);
    chmod(path.c_str(), 0666);
    struct sockaddr_un sa;
    memset(&sa, 0, sizeof sa);
    sa.sun_family = AF_UNIX;
    strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
    // The address is filled in before the fork, and the child makes only system calls and leaves
    // through _exit, so none of the parent's test cleanup runs twice.
    pid_t pid = fork();
    if (pid == 0) {
        // The group goes first: after setuid the child no longer has the right to change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(s, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0)
            _exit(3);
        char b;
        // 0 means the daemon closed the connection without sending anything. 1 is any other result
        // of the read, 2 a failure to drop root and 3 a failed connect.
        _exit(recv(s, &b, 1, 0) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(sim().waitLog("Refused an AgentX peer that is not root"));
    // The peer was turned away before the daemon opened a channel for it.
    EXPECT_EQ(0, sim().opensOf(15));
}
