// A relayed AgentX get round trip through the daemon beside the same get
// sent straight to the subagent. The subagent is a small responder that
// answers every Get-PDU with a one-binding Response-PDU.
#include "TokdHarness.h"

#include "Packets.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <chrono>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The payload is 28 bytes: a 4-byte OID header, five sub-identifiers of 4 bytes, and an empty end
// OID of 4. Prefix 4 stands for 1.3.6.1.4, so only the sub-identifiers after it are written out.
std::string getPdu()
{
    // One search range: 1.3.6.1.4.1.8072.9999.1.0 (prefix form), to the end.
    std::string range;
    range += static_cast<char>(5);
    range += static_cast<char>(4);
    range += std::string(2, '\0');
    for (uint32_t s : {1u, 8072u, 9999u, 1u, 0u})
        range.append(reinterpret_cast<const char*>(&s), 4);
    range += std::string(4, '\0'); // empty end
    return TokdTest::agentxPdu(5, range);
}

// Fits only requests shaped like getPdu's: the name is taken as the 24 bytes right after the
// 20-byte header, which holds for an OID of exactly five sub-identifiers.
std::string responseFor(const std::string& get)
{
    std::string payload(8, '\0'); // uptime, error, index
    uint16_t type = 4, zero = 0;
    payload.append(reinterpret_cast<const char*>(&type), 2);
    payload.append(reinterpret_cast<const char*>(&zero), 2);
    payload += get.substr(20, 24); // the name
    std::string value = "relayed-value";
    // Taken before the padding, so the length field says 13 while the value occupies (13 + 3) / 4
    // * 4 = 16 bytes.
    uint32_t len = static_cast<uint32_t>(value.size());
    payload.append(reinterpret_cast<const char*>(&len), 4);
    value.resize((value.size() + 3) / 4 * 4, '\0');
    payload += value;
    std::string r = TokdTest::agentxPdu(18, payload);
    // Bytes 4 to 15 are the session, transaction and packet ids, which must match the request. The
    // payload length that follows them stays the response's own.
    memcpy(&r[4], get.data() + 4, 12);
    return r;
}

// Runs on its own thread until readPdu fails or a send falls short. MSG_NOSIGNAL turns a departed
// peer into a failed send instead of a SIGPIPE that would end the benchmark.
void responder(int fd)
{
    std::string pdu;
    while (TokdTest::readPdu(fd, pdu, 60000)) {
        std::string r = responseFor(pdu);
        if (send(fd, r.data(), r.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(r.size()))
            return;
    }
}

void BM_GetStraightToSubagent(benchmark::State& state)
{
    int sv[2];
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv);
    std::thread sub(responder, sv[1]);
    std::string get = getPdu(), resp;
    for (auto _ : state) {
        send(sv[0], get.data(), get.size(), 0);
        if (!TokdTest::readPdu(sv[0], resp))
            state.SkipWithError("no response");
    }
    // The shutdown makes the responder's read fail, so the join can return. The descriptors are
    // closed only afterwards, when the thread no longer uses them.
    shutdown(sv[0], SHUT_RDWR);
    sub.join();
    close(sv[0]);
    close(sv[1]);
}

void BM_GetRelayedThroughDaemon(benchmark::State& state)
{
    // Without the debug log, as in production.
    TokdTest::Host host(false);
    if (host.run(TokdTest::tokdBinary(), {}) != 0) {
        state.SkipWithError("tokd did not start");
        return;
    }
    int peer = -1;
    // The daemon's socket may not be there yet when the start command returns, so connecting is
    // retried with a pause of 1 ms and a new socket for each attempt.
    for (int i = 0; i < 5000 && peer < 0; ++i) {
        peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_un sa;
        memset(&sa, 0, sizeof sa);
        sa.sun_family = AF_UNIX;
        strncpy(sa.sun_path, host.path("/var/agentx/bmc").c_str(), sizeof sa.sun_path - 1);
        if (connect(peer, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0) {
            close(peer);
            peer = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (peer < 0 || !host.sim().waitLog("BMC Proxy Connected.")) {
        state.SkipWithError("no connection");
        return;
    }
    std::thread sub(responder, peer);
    // Built once outside the timed loop, so that each iteration measures the relay and not the
    // making of the packet.
    std::string pkt = MpSim::carrier(CMD_AGENTX_FWD, getPdu());
    size_t answered = 0;
    for (auto _ : state) {
        host.sim().send(15, pkt);
        ++answered;
        // The simulator's count keeps growing over the run, so the third iteration waits for three
        // responses, not for one.
        if (!host.sim().waitFor([&] { return host.sim().countLocked(15, CMD_AGENTX_FWD_RESP) >= answered; }))
            state.SkipWithError("no response");
    }
    shutdown(peer, SHUT_RDWR);
    sub.join();
    close(peer);
}

} // namespace

// Wall time is the measure because much of the work happens in the responder thread and, for the
// relayed get, in the daemon's process, which this thread's CPU time would leave out.
BENCHMARK(BM_GetStraightToSubagent)->UseRealTime();
BENCHMARK(BM_GetRelayedThroughDaemon)->UseRealTime();
BENCHMARK_MAIN();
