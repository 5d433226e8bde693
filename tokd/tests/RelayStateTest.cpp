// Whether the reverse relay runs, as -D and -E see it: the stop marker ends
// every process of the relay whatever it waits on, a relay in the pause
// after its service left is stopped and never doubled, and a trap-socket
// process that ends takes the relay down with it.
#include "AgentxBytes.h"
#include "ReverseHost.h"
#include "TokdHarness.h"

#include "Packets.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "HostSeam.h"

namespace {

const char* const kConnected = "BMC Reverse Proxy Connected.";
const char* const kStarted = "TOK Reverse Mode is already enabled.\nTOK Reverse Mode is Enabled.\n"
                             "Starting TOK Reverse Proxy Service...\n";

class RelayState : public TokdTest::ReverseHost {
protected:
    // -E (the setting is on) and the relay's two processes up.
    void start()
    {
        size_t up = sim().logCount(kConnected), waits = sim().logCount(kWaiting);
        ASSERT_EQ(kStarted, tokd("-E"));
        ASSERT_TRUE(sim().waitFor([&] {
            return sim().logCountLocked(kConnected) > up && sim().logCountLocked(kWaiting) > waits;
        }));
        ASSERT_EQ(2u, host.daemonProcesses().size());
    }
    // A notification source: connected and served.
    int source()
    {
        size_t served = sim().logCount("TOKD Reverse Proxy Connected.");
        int s = host.connectAgentx("/var/agentx/tokd", kWaiting);
        EXPECT_GE(s, 0);
        EXPECT_TRUE(sim().waitFor([&] { return sim().logCountLocked("TOKD Reverse Proxy Connected.") > served; }));
        return s;
    }
    // The source leaves: the trap-socket process is in its 30 s pause.
    void pause(int s)
    {
        size_t left = sim().logCount("reverse mode: socket exit");
        close(s);
        ASSERT_TRUE(sim().waitFor([&] { return sim().logCountLocked("reverse mode: socket exit") > left; }));
        ASSERT_TRUE(sim().waitWakeOf(30000));
    }
    bool relayed(int s, uint32_t last)
    {
        std::string pdu = TokdTest::notify(last);
        return send(s, pdu.data(), pdu.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(pdu.size()) &&
               sim().waitLog("tokd_rev: trapOid is [1.3.6.1.4.1.47011.0." + std::to_string(last) + "].");
    }
    bool connectable()
    {
        int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        KAVHost::UnixSocketAddress sa(host.path("/var/agentx/tokd"));
        bool ok = connect(s, sa.get(), sa.size()) == 0;
        close(s);
        return ok;
    }
    // Until n processes wait a second on the clock (the channel loop's
    // wait, the trap-socket process's), so that advancing it ends the waits.
    bool waitingASecond(size_t n)
    {
        return sim().waitFor([&] { return sim().wakeCountLocked(1000) >= n; });
    }
};

enum Wait { Accepting, Serving, Pausing };

class StopMarker : public RelayState, public ::testing::WithParamInterface<std::tuple<Wait, bool>> {};

} // namespace

TEST_P(StopMarker, EndsEveryProcessOfTheRelayWhateverItWaitsOn)
{
    Wait wait = std::get<0>(GetParam());
    bool mainKilled = std::get<1>(GetParam());
    start();
    pid_t main = host.pidOfLog(kConnected), trapSocket = host.pidOfLog(kWaiting);
    ASSERT_GT(main, 0);
    ASSERT_GT(trapSocket, 0);
    int s = wait == Accepting ? -1 : source();
    if (wait == Pausing) {
        pause(s);
        s = -1;
    }
    if (mainKilled) {
        ASSERT_EQ(0, kill(main, SIGKILL));
        ASSERT_TRUE(KAVTest::eventually([&] { return host.daemonProcesses().size() == 1; }, 10, 20));
    }
    ASSERT_TRUE(waitingASecond((mainKilled ? 0 : 1) + (wait == Pausing ? 0 : 1)));
    // With the setting off already, -D waits for nothing on the clock.
    sim().setEv("VLHVM6", std::string(1, '\0'));
    EXPECT_EQ("Stopping TOK Reverse Proxy Service...\nTOK Reverse Mode is already disabled.\n", tokd("-D"));
    // About a second; on its own, the trap-socket process in its pause
    // looks again at the end of the pause.
    sim().advance(mainKilled && wait == Pausing ? 30000 : 1000);
    EXPECT_TRUE(gone({main, trapSocket}));
    EXPECT_FALSE(connectable()) << "a notification after the stop would be relayed";
    EXPECT_FALSE(running());
    if (s >= 0)
        close(s);

    // Nothing is left that keeps a new relay from starting and relaying.
    sim().setEv("VLHVM6", std::string(1, '\1'));
    start();
    s = source();
    EXPECT_TRUE(relayed(s, 4242));
    close(s);
}

INSTANTIATE_TEST_SUITE_P(Relay, StopMarker,
                         ::testing::Combine(::testing::Values(Accepting, Serving, Pausing), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Wait, bool>>& i) {
                             Wait w = std::get<0>(i.param);
                             return std::string(w == Accepting ? "Accepting" : w == Serving ? "Serving" : "Pausing") +
                                    (std::get<1>(i.param) ? "MainKilled" : "");
                         });

TEST_F(RelayState, StopMarkerEndsAChannelLoopWhoseHellosGoUnansweredAfterTheHelloUnderWay)
{
    sim().setReverseReplies(0);
    ASSERT_EQ(kStarted, tokd("-E"));
    ASSERT_TRUE(sim().waitLog(kWaiting));
    pid_t trapSocket = host.pidOfLog(kWaiting);
    ASSERT_TRUE(sim().waitWakeOf(10000)) << "the first round of the first hello";
    sim().setEv("VLHVM6", std::string(1, '\0'));
    EXPECT_EQ("Stopping TOK Reverse Proxy Service...\nTOK Reverse Mode is already disabled.\n", tokd("-D"));
    // The hello's three rounds of 10 s.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(10000) > 0; })) << round;
        sim().advance(10000);
    }
    EXPECT_TRUE(gone({trapSocket}));
    EXPECT_TRUE(sim().waitLog("TOK Reverse Proxy Service shutting down..."));
}

namespace {

const char* const kStopping = "Stopping TOK Reverse Proxy Service...\nTOK Reverse Mode is already disabled.\n";

// The packets of one reverse operation (hello, bye) the daemon wrote on a node.
size_t revOps(MpSim::Sim& sim, int node, uint16_t op)
{
    size_t n = 0;
    for (const std::string& p : sim.received(node)) {
        uint16_t o = 0;
        if (p.size() >= 10)
            memcpy(&o, p.data() + 8, 2);
        n += MpSim::cmdOf(p) == CMD_HELLO_REV && o == op;
    }
    return n;
}

} // namespace

TEST_F(RelayState, StopMarkerEndsAChannelLoopInThePauseBetweenUnansweredHellos)
{
    sim().setReverseReplies(0);
    ASSERT_EQ(kStarted, tokd("-E"));
    ASSERT_TRUE(sim().waitLog(kWaiting));
    std::vector<pid_t> relay = {host.pidOfLog(kWaiting)};
    // The first hello's three rounds of 10 s go unanswered.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(10000) > 0; })) << round;
        sim().advance(10000);
    }
    // Then the pause of 10 s before the next hello.
    ASSERT_TRUE(sim().waitFor([&] {
        return sim().hasLogLocked("no Reverse mode Lumo hello,  retries [0]") && sim().wakeCountLocked(10000) > 0;
    }));
    relay = host.daemonProcesses();
    sim().setEv("VLHVM6", std::string(1, '\0'));
    EXPECT_EQ(kStopping, tokd("-D"));
    sim().advance(10000);
    EXPECT_TRUE(gone(relay)) << "the pause's end is looked at";
    EXPECT_EQ(1u, revOps(sim(), 15, HELLO_OP_HELLO));
}

// The management processor resets (its channel fails with ENODEV) at the
// bye: at the bye of the stop, or at the bye after a reset notification,
// with the stop while the relay waits for the reset to pass.
class ResetAtTheBye : public RelayState, public ::testing::WithParamInterface<bool> {};

TEST_P(ResetAtTheBye, BoundsNoStopByTheResetsWait)
{
    bool notified = GetParam();
    start();
    std::vector<pid_t> relay = host.daemonProcesses();
    ASSERT_TRUE(waitingASecond(2));
    sim().failWrites(15, ENODEV, 1);
    if (notified) {
        ASSERT_TRUE(sim().send(15, MpSim::carrier(CMD_AGENTX_REV, TokdTest::notify(6061))));
        ASSERT_TRUE(sim().waitLog("Detected Lumo Reset."));
        // The trap-socket process's wait and the channel loop's in the
        // reset's wait: both look at the stop each second.
        ASSERT_TRUE(waitingASecond(2));
    }
    sim().setEv("VLHVM6", std::string(1, '\0'));
    EXPECT_EQ(kStopping, tokd("-D"));
    sim().advance(1000);
    if (notified) {
        // The pause after the bye of a reset is looked at when it is over.
        ASSERT_TRUE(sim().waitWakeOf(10000));
        sim().advance(10000);
    }
    EXPECT_TRUE(gone(relay));
    EXPECT_TRUE(sim().hasLog("Detected Lumo Reset."));
}

INSTANTIATE_TEST_SUITE_P(Relay, ResetAtTheBye, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "AfterANotification" : "OfTheStop"; });

// The bye of a stop that had to kill a hung trap-socket process waits its
// three rounds for the management processor's answer: the child's end is
// no round of it.
TEST_F(RelayState, AByeAfterAKilledSocketProcessWaitsItsThreeRounds)
{
    start();
    pid_t main = host.pidOfLog(kConnected), trapSocket = host.pidOfLog(kWaiting);
    ASSERT_TRUE(waitingASecond(2));
    ASSERT_EQ(0, kill(trapSocket, SIGSTOP));
    sim().setHook([](int, const std::string& p) {
        return MpSim::cmdOf(p) == CMD_HELLO_REV && p.size() >= 10 && p[8] == HELLO_OP_BYE; // never answered
    });
    sim().setEv("VLHVM6", std::string(1, '\0'));
    EXPECT_EQ(kStopping, tokd("-D"));
    sim().advance(1000);
    ASSERT_TRUE(sim().waitWakeOf(5000)) << "the trap-socket process's grace";
    sim().advance(5000);
    const char* const timedOut = "Failed: Timed out waiting for SNMP_HELLO response";
    int rounds = 0;
    for (;;) {
        bool ended = false;
        ASSERT_TRUE(sim().waitFor([&] {
            ended = sim().hasLogLocked(timedOut);
            return ended || sim().wakeCountLocked(10000) > 0;
        }));
        if (ended)
            break;
        // Only a wake of the clock moves it on now.
        ASSERT_TRUE(KAVTest::eventually([&] { return TokdTest::blockedInPoll(main); }, 10, 20));
        ASSERT_LT(rounds, 3);
        sim().advance(10000);
        ++rounds;
    }
    EXPECT_EQ(3, rounds);
    EXPECT_TRUE(gone({main, trapSocket}));
}

TEST_F(RelayState, InThePauseEnableStartsNoSecondRelayAndShowFollowsTheMarker)
{
    start();
    pause(source());
    // The running marker is away for the pause, as -C says; the relay runs.
    int status = -1;
    EXPECT_EQ("TOK Reverse Mode is Enabled.\nTOK Reverse Proxy Service is not running.\n", tokd("-C", &status));
    EXPECT_EQ(1, status);
    EXPECT_EQ("TOK Reverse Mode is already enabled.\nTOK Reverse Proxy Service is already running.\n", tokd("-E"));
    // With the setting off, -E turns it on (and waits a second on the
    // clock, beside the channel loop's wait) but starts no second relay.
    sim().setEv("VLHVM6", std::string(1, '\0'));
    int out = -1;
    pid_t enable = host.spawnPiped(TokdTest::tokdBinary(), {"-E"}, &out);
    ASSERT_TRUE(waitingASecond(2));
    sim().advance(1000);
    std::string seen;
    EXPECT_TRUE(host.waitOutput(out, "Service", &seen));
    EXPECT_EQ("TOK Reverse Proxy Service is already running.\n", seen);
    host.stop(enable); // it has said all it says
    EXPECT_EQ(2u, host.daemonProcesses().size());
    EXPECT_EQ(1, sim().opensOf(15));
    EXPECT_EQ(0, sim().opensOf(14));
}

TEST_F(RelayState, EnablesAtTheSameMomentStartOneRelay)
{
    const int kRacers = 4;
    std::vector<int> outs(kRacers);
    std::vector<pid_t> racers;
    for (int& out : outs)
        racers.push_back(host.spawnPiped(TokdTest::tokdBinary(), {"-E"}, &out));
    int started = 0;
    for (int out : outs) {
        std::string seen;
        ASSERT_TRUE(host.waitOutput(out, "Service", &seen));
        started += seen.find("Starting TOK Reverse Proxy Service...") != std::string::npos;
    }
    for (pid_t p : racers)
        host.stop(p); // each has said all it says
    EXPECT_EQ(1, started);
    ASSERT_TRUE(sim().waitLog(kConnected));
    ASSERT_TRUE(sim().waitLog(kWaiting));
    EXPECT_EQ(2u, host.daemonProcesses().size());
}

namespace {

class LostTrapSocket : public RelayState, public ::testing::WithParamInterface<bool> {};

} // namespace

TEST_P(LostTrapSocket, EndsTheRelayWithWhyAndStartsAgain)
{
    // The daemon may inherit an ignored SIGCHLD from whatever started it.
    bool ignored = GetParam();
    struct sigaction ign, before;
    memset(&ign, 0, sizeof ign);
    ign.sa_handler = ignored ? SIG_IGN : SIG_DFL;
    sigaction(SIGCHLD, &ign, &before);
    std::string out = tokd("-E");
    sigaction(SIGCHLD, &before, nullptr);
    ASSERT_EQ(kStarted, out);
    ASSERT_TRUE(sim().waitLog(kConnected));
    ASSERT_TRUE(sim().waitLog(kWaiting));
    pid_t trapSocket = host.pidOfLog(kWaiting);
    ASSERT_GT(trapSocket, 0);
    ASSERT_TRUE(running());
    ASSERT_TRUE(waitingASecond(2));
    ASSERT_EQ(0, kill(trapSocket, SIGKILL));
    // Seen at the latest after the channel loop's next wait.
    ASSERT_TRUE(KAVTest::eventually([&] { return !TokdTest::living(trapSocket); }, 10, 20));
    sim().advance(1000);
    EXPECT_TRUE(sim().waitLog("TOK Reverse Proxy socket process (PID [" + std::to_string(trapSocket) +
                              "]) was killed by signal 9."));
    EXPECT_TRUE(gone({host.pidOfLog(kConnected), trapSocket}));
    EXPECT_TRUE(sim().waitFor([&] {
        size_t byes = 0;
        for (const std::string& p : sim().receivedLocked(15))
            byes += MpSim::cmdOf(p) == CMD_HELLO_REV && p.size() >= 10 && p[8] == HELLO_OP_BYE;
        return byes == 1;
    })) << "the management processor is told";
    EXPECT_FALSE(running());
    EXPECT_EQ("TOK Reverse Mode is Enabled.\nTOK Reverse Proxy Service is not running.\n", tokd("-C"));
    start();
    int s = source();
    EXPECT_TRUE(relayed(s, 77));
    close(s);
}

INSTANTIATE_TEST_SUITE_P(Sigchld, LostTrapSocket, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Ignored" : "Default"; });
