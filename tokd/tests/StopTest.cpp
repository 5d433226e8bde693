// SIGTERM stops the daemon in either mode with every process it started
// for its relay, tells the management processor, leaves no running marker,
// and the daemon starts again afterwards.
#include "AgentxBytes.h"
#include "ReverseHost.h"
#include "TokdHarness.h"

#include "Packets.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <string>
#include <tuple>
#include <unistd.h>

using MpSim::carrier;
using MpSim::cmdOf;

namespace {

size_t hellos(MpSim::Sim& sim, int node, uint16_t cmd, uint16_t op)
{
    size_t n = 0;
    for (const std::string& p : sim.received(node)) {
        uint16_t o = 0;
        if (p.size() >= 10)
            memcpy(&o, p.data() + 8, 2);
        n += cmdOf(p) == cmd && o == op;
    }
    return n;
}

// Whether the daemon closes its end of a peer's connection (bounded wait).
bool closedByDaemon(int s)
{
    struct pollfd p = {s, POLLIN, 0};
    char b;
    return poll(&p, 1, 20000) == 1 && recv(s, &b, 1, 0) <= 0;
}

const char* const kListening = "TOK main forward mode:  Waiting for a connection";

enum Whom { Main, Every };

void terminate(TokdTest::Host& host, pid_t main, Whom whom)
{
    if (whom == Main) {
        ASSERT_EQ(0, kill(main, SIGTERM));
        return;
    }
    // As a service script's kill of every process of the name does.
    for (pid_t p : host.daemonProcesses())
        kill(p, SIGTERM);
}

bool allGone(TokdTest::Host& host)
{
    return KAVTest::eventually([&] { return host.daemonProcesses().empty(); }, 10, 20);
}

} // namespace

class ForwardStop : public ::testing::TestWithParam<Whom> {};

TEST_P(ForwardStop, EndsEveryConnectionWithAByeAndStartsAgain)
{
    KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
    TokdTest::Host host;
    MpSim::Sim& sim = host.sim();
    ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {}));
    std::vector<int> peers;
    for (size_t i = 1; i <= 2; ++i) {
        peers.push_back(host.connectAgentx("/var/agentx/bmc"));
        ASSERT_GE(peers.back(), 0);
        ASSERT_TRUE(sim.waitFor([&] { return sim.logCountLocked("BMC Proxy Connected.") >= i; }));
    }
    pid_t listener = host.pidOfLog(kListening);
    ASSERT_GT(listener, 0);
    terminate(host, listener, GetParam());
    for (int node : {15, 14})
        EXPECT_TRUE(sim.waitFor([&] { return sim.countLocked(node, CMD_HELLO_FWD) >= 2; })) << node;
    for (int node : {15, 14})
        EXPECT_EQ(1u, hellos(sim, node, CMD_HELLO_FWD, HELLO_OP_BYE)) << node;
    for (int s : peers) {
        EXPECT_TRUE(closedByDaemon(s));
        close(s);
    }
    ASSERT_TRUE(allGone(host));
    EXPECT_TRUE(sim.waitLog("TOK forward proxy shutting down..."));

    size_t waits = sim.logCount(kListening);
    ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {}));
    ASSERT_TRUE(sim.waitFor([&] { return sim.logCountLocked(kListening) > waits; }));
    int s = host.connectAgentx("/var/agentx/bmc");
    ASSERT_GE(s, 0);
    EXPECT_TRUE(sim.waitFor([&] { return sim.logCountLocked("BMC Proxy Connected.") >= 3; }));
    EXPECT_EQ(2, sim.opensOf(15)) << "the channel freed by the stop is taken again";
    close(s);
}

INSTANTIATE_TEST_SUITE_P(Signalled, ForwardStop, ::testing::Values(Main, Every),
                         [](const ::testing::TestParamInfo<Whom>& i) {
                             return i.param == Main ? "TheListener" : "EveryProcess";
                         });

TEST(ForwardStopHung, AConnectionThatDoesNotEndIsKilledAtTheEndOfItsGrace)
{
    KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
    TokdTest::Host host;
    MpSim::Sim& sim = host.sim();
    ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {}));
    int s = host.connectAgentx("/var/agentx/bmc");
    ASSERT_GE(s, 0);
    ASSERT_TRUE(sim.waitLog("BMC Proxy Connected."));
    pid_t listener = host.pidOfLog(kListening);
    pid_t session = host.pidOfLog("BMC Proxy Connected.");
    ASSERT_GT(listener, 0);
    ASSERT_GT(session, 0);
    // Stopped in its wait, with its wake-up asked for.
    ASSERT_TRUE(sim.waitWakeOf(10000));
    ASSERT_EQ(0, kill(session, SIGSTOP));
    ASSERT_EQ(0, kill(listener, SIGTERM));
    // The grace runs on the daemon's clock, 35 s from the first SIGTERM
    // however often the listener is woken meanwhile: further SIGTERMs (a
    // service script's repeated kill) come just before each second is up.
    const int64_t kGraceMs = 35000;
    ASSERT_TRUE(sim.waitLog("TOK forward proxy shutting down..."));
    ASSERT_TRUE(sim.waitWakes(2)) << "the listener's and the stopped connection's";
    int64_t start = sim.now();
    while (sim.now() - start + 999 < kGraceMs) {
        sim.advance(999);
        ASSERT_EQ(0, kill(listener, SIGTERM));
        // The listener ends its grace on the clock only: the session is
        // looked at once the listener has done what this advance made it
        // do, however slowly it runs.
        ASSERT_TRUE(sim.waitSettled(listener));
        ASSERT_TRUE(TokdTest::living(session)) << "killed " << sim.now() - start << " ms after the stop";
    }
    sim.advance(kGraceMs - (sim.now() - start));
    EXPECT_TRUE(closedByDaemon(s));
    close(s);
    ASSERT_TRUE(allGone(host));
}

namespace {

class ReverseStop : public TokdTest::ReverseHost, public ::testing::WithParamInterface<std::tuple<bool, Whom>> {};

} // namespace

TEST_P(ReverseStop, EndsBothProcessesLeavesNoMarkerAndStartsAgain)
{
    bool pausing = std::get<0>(GetParam());
    ASSERT_EQ("TOK Reverse Mode is already enabled.\nTOK Reverse Mode is Enabled.\nStarting TOK Reverse Proxy Service...\n",
              tokd("-E"));
    ASSERT_TRUE(sim().waitLog("BMC Reverse Proxy Connected."));
    int s = host.connectAgentx("/var/agentx/tokd", kWaiting);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(sim().waitLog("TOKD Reverse Proxy Connected."));
    ASSERT_TRUE(running());
    if (pausing) {
        // The channel loop in its pause after a reset notification, and
        // the trap-socket process in its pause after its service left.
        ASSERT_TRUE(sim().send(15, carrier(CMD_AGENTX_REV, TokdTest::notify(6061))));
        ASSERT_TRUE(sim().waitWakeOf(10000));
        close(s);
        s = -1;
        ASSERT_TRUE(sim().waitWakeOf(30000));
    }
    size_t byes = hellos(sim(), 15, CMD_HELLO_REV, HELLO_OP_BYE);
    EXPECT_EQ(pausing ? 1u : 0u, byes);
    pid_t main = host.pidOfLog("BMC Reverse Proxy Connected.");
    ASSERT_GT(main, 0);
    terminate(host, main, std::get<1>(GetParam()));
    // Nothing on the daemon's clock has to pass for it.
    ASSERT_TRUE(allGone(host));
    EXPECT_TRUE(sim().waitLog("TOK Reverse Proxy Service shutting down..."));
    EXPECT_EQ(1u, hellos(sim(), 15, CMD_HELLO_REV, HELLO_OP_BYE)) << "a channel still open is told";
    if (s >= 0) {
        EXPECT_TRUE(closedByDaemon(s));
        close(s);
    }
    EXPECT_FALSE(running());
    int status = -1;
    EXPECT_EQ("TOK Reverse Mode is Enabled.\nTOK Reverse Proxy Service is not running.\n", tokd("-C", &status));
    EXPECT_EQ(1, status);

    size_t waits = sim().logCount(kWaiting);
    ASSERT_EQ("TOK Reverse Mode is already enabled.\nTOK Reverse Mode is Enabled.\nStarting TOK Reverse Proxy Service...\n",
              tokd("-E"));
    ASSERT_TRUE(sim().waitFor([&] { return sim().logCountLocked("BMC Reverse Proxy Connected.") >= 2; }));
    ASSERT_TRUE(sim().waitFor([&] { return sim().logCountLocked(kWaiting) > waits; }));
    s = host.connectAgentx("/var/agentx/tokd", kWaiting);
    ASSERT_GE(s, 0);
    std::string pdu = TokdTest::notify(4242);
    ASSERT_EQ(static_cast<ssize_t>(pdu.size()), send(s, pdu.data(), pdu.size(), MSG_NOSIGNAL));
    EXPECT_TRUE(sim().waitLog("tokd_rev: trapOid is [1.3.6.1.4.1.47011.0.4242]."));
    EXPECT_TRUE(running());
    close(s);
}

INSTANTIATE_TEST_SUITE_P(Signalled, ReverseStop,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Main, Every)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Whom>>& i) {
                             return std::string(std::get<0>(i.param) ? "Pausing" : "Relaying") +
                                    (std::get<1>(i.param) == Main ? "TheRelay" : "EveryProcess");
                         });
