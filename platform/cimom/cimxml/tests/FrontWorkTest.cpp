// The front's workers as its clients and the object manager see them:
// whose request a worker takes next, and a request's bound on the object
// manager, which runs from its arrival whatever it waits for.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "AnswerRead.h"
#include "CimClient.h"
#include "Front.h"
#include "FrontCredentials.h"
#include "ObjectManagerPeers.h"
#include "TestSupport.h"

namespace {

// Each loopback address another host's: the test's clients are told
// apart by the address they send from.
CimXml::PeerOwner byAddress(const sockaddr_storage&, const sockaddr_storage&)
{
    return CimXml::PeerOwner();
}

// The names of the instances of a class, with the test's login.
std::string namesOf(const std::string& cls)
{
    std::string body = "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"7\" "
                       "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"EnumerateInstanceNames\">"
                       "<LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"toy\"/></LOCALNAMESPACEPATH>"
                       "<IPARAMVALUE NAME=\"ClassName\"><CLASSNAME NAME=\"" +
                       cls + "\"/></IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
    std::string login = httplib::make_basic_authentication_header(KAVTest::frontCredentials.user,
                                                                  KAVTest::frontCredentials.password, false)
                            .second;
    return "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\nContent-Type: application/xml\r\n"
           "Authorization: " +
           login + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A connection to the front from a loopback address, for one request.
class Asker {
public:
    Asker(int port, const char* from, const std::string& request)
    {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        inet_pton(AF_INET, from, &addr.sin_addr);
        EXPECT_EQ(0, bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        addr.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        EXPECT_EQ(0, connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        timeval guard = {30, 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        sent = std::chrono::steady_clock::now();
        EXPECT_EQ(static_cast<ssize_t>(request.size()), send(_fd, request.data(), request.size(), MSG_NOSIGNAL));
    }
    ~Asker() { close(_fd); }
    int fd() const { return _fd; }
    // The answer, read whole by its length (with a guard).
    std::string answer() { return readAnswer(_fd); }
    std::chrono::steady_clock::time_point sent;

private:
    int _fd;
};

// A front on the gate, its clients told apart by their addresses; its
// test's login is verified once, so that each request after comes whole
// at once.
struct GatedFront {
    explicit GatedFront(const std::function<void(CimXml::FrontConfig&)>& configure)
        : gate(dir("om.sock"))
    {
        config.socket = gate.path;
        config.port = 0;
        config.exportIndications = false;
        config.peerOwner = byAddress;
        config.log = [](const std::string&) {};
        configure(config);
        front.reset(new CimXml::Front(config));
        Asker warm(front->port(), "127.0.0.1", namesOf("FreeWarm"));
        std::string answer = warm.answer();
        EXPECT_NE(std::string::npos, answer.find("200 OK")) << answer;
    }
    ~GatedFront() { front.reset(); } // (before the gate)
    KAVTest::TempDir dir;
    Gate gate;
    CimXml::FrontConfig config;
    std::unique_ptr<CimXml::Front> front;
};

// A worker takes the next request of the client with the fewest under
// way, of those with as few the one that has waited longest (not the
// first in the turns, nor the newest). Seen as the order in which the
// object manager is asked.
TEST(FrontWork, AWorkerTakesTheClientWithTheFewestUnderWay)
{
    GatedFront g([](CimXml::FrontConfig& c) { c.workers = 4; }); // (one client runs on two at most)
    const int port = g.front->port();
    std::vector<std::unique_ptr<Asker>> asked;
    auto ask = [&](const char* from, const std::string& cls) {
        asked.emplace_back(new Asker(port, from, namesOf(cls)));
    };
    // Every worker held: three by two other clients, the last by A.
    size_t held = 0;
    for (auto busy : {std::make_pair("127.0.0.4", "X1"), std::make_pair("127.0.0.4", "X2"),
                      std::make_pair("127.0.0.5", "Y1"), std::make_pair("127.0.0.2", "A1")}) {
        ask(busy.first, busy.second);
        ASSERT_TRUE(g.gate.seen(++held)) << busy.second;
    }
    // Then A's second, before B's and C's.
    size_t waiting = 0;
    for (auto next : {std::make_pair("127.0.0.2", "A2"), std::make_pair("127.0.0.3", "B1"),
                      std::make_pair("127.0.0.6", "C1")}) {
        ask(next.first, next.second);
        ++waiting;
        ASSERT_TRUE(KAVTest::eventually([&] { return g.front->waiting() == waiting; })) << next.second;
    }
    // Each worker freed in turn takes the next: B's, as the first to wait
    // of those with none under way (A, before them, has one); then C's;
    // then A's.
    for (size_t let = 0; let < 3; let++) {
        g.gate.letOne();
        ASSERT_TRUE(g.gate.seen(held + let + 1)) << let;
    }
    EXPECT_EQ((std::vector<std::string>{"X1", "X2", "Y1", "A1", "B1", "C1", "A2"}), g.gate.order());
    for (size_t let = 0; let < 4; let++)
        g.gate.letOne();
    for (auto& a : asked) {
        std::string answer = a->answer();
        EXPECT_NE(std::string::npos, answer.find("200 OK")) << answer;
    }
}

// Requests asked of a gated front, each by its client's address and the
// class it names: those that take the workers, seen at the gate in turn;
// those that then wait; the held ones let go one at a time, each freeing
// a worker for the next to be seen; and at the end every one answered.
struct Turns {
    explicit Turns(GatedFront& g) : g(g) {}
    ~Turns()
    {
        for (size_t let = 0; let < g.config.workers; let++)
            g.gate.letOne();
        for (auto& a : asked) {
            std::string answer = a->answer();
            EXPECT_NE(std::string::npos, answer.find("200 OK")) << answer;
        }
    }
    void ask(const char* from, const std::string& cls)
    {
        asked.emplace_back(new Asker(g.front->port(), from, namesOf(cls)));
    }
    bool hold(const std::vector<std::pair<const char*, const char*>>& each)
    {
        for (const auto& e : each) {
            ask(e.first, e.second);
            if (!g.gate.seen(++seen))
                return false;
        }
        return true;
    }
    bool wait(const std::vector<std::pair<const char*, const char*>>& each)
    {
        for (const auto& e : each) {
            ask(e.first, e.second);
            ++waiting;
            if (!KAVTest::eventually([&] { return g.front->waiting() == waiting; }))
                return false;
        }
        return true;
    }
    bool let(size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            g.gate.letOne();
            if (!g.gate.seen(++seen))
                return false;
        }
        return true;
    }
    GatedFront& g;
    std::vector<std::unique_ptr<Asker>> asked;
    size_t seen = 0, waiting = 0;
};

// Of clients with as many under way (and more than none), the one whose
// request has waited longest goes first, not the last to come.
TEST(FrontWork, OfClientsWithAsManyUnderWayTheOneWaitingLongestGoesFirst)
{
    GatedFront g([](CimXml::FrontConfig& c) { c.workers = 4; }); // (one client runs on two at most)
    Turns t(g);
    // Every worker held: two by Z, then one each by A and B; B's second
    // waits, then A's.
    ASSERT_TRUE(t.hold({{"127.0.0.4", "Z1"}, {"127.0.0.4", "Z2"}, {"127.0.0.2", "A1"}, {"127.0.0.3", "B1"}}));
    ASSERT_TRUE(t.wait({{"127.0.0.3", "B2"}, {"127.0.0.2", "A2"}}));
    // Z's first freed, A and B have one under way each: B's goes, as the
    // first to wait; then, Z's second freed, A's.
    ASSERT_TRUE(t.let(2));
    EXPECT_EQ((std::vector<std::string>{"Z1", "Z2", "A1", "B1", "B2", "A2"}), g.gate.order());
}

// A client's request that waits for a worker while none of its own are
// under way keeps its place through the watch's sweeps of idle clients'
// lines (one is seen to pass: an idle connection cut), and its next one
// queues behind it: both are answered, in the order they came.
TEST(FrontWork, AWaitingRequestOutlivesTheSweepOfIdleClients)
{
    GatedFront g([](CimXml::FrontConfig& c) {
        c.workers = 4; // (one client runs on two at most)
        c.idleTimeoutMs = 200;
    });
    Turns t(g);
    ASSERT_TRUE(t.hold({{"127.0.0.4", "X1"}, {"127.0.0.4", "X2"}, {"127.0.0.5", "Y1"}, {"127.0.0.5", "Y2"}}));
    ASSERT_TRUE(t.wait({{"127.0.0.6", "C1"}}));
    {
        // A connection that sends nothing, cut as idle by the watch, which
        // sweeps the lines as it does.
        Asker idle(g.front->port(), "127.0.0.7", "");
        char c;
        EXPECT_EQ(0, recv(idle.fd(), &c, 1, 0));
    }
    ASSERT_TRUE(t.wait({{"127.0.0.6", "C2"}}));
    ASSERT_TRUE(t.let(2));
    EXPECT_EQ((std::vector<std::string>{"X1", "X2", "Y1", "Y2", "C1", "C2"}), g.gate.order());
}

// A front bound to wait that long on the object manager, with eight
// workers (a client runs on four).
std::function<void(CimXml::FrontConfig&)> boundOnEight(int64_t boundMs)
{
    return [boundMs](CimXml::FrontConfig& c) {
        c.objectManagerTimeoutMs = boundMs;
        c.workers = 8;
    };
}

// The answer to the asker's request, awaited: that the object manager was
// late, at the bound from when the request was sent.
void expectLateAtTheBound(Asker& a, int64_t boundMs)
{
    std::string answer = a.answer();
    int64_t tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - a.sent).count();
    EXPECT_NE(std::string::npos, answer.find(CmpiCpp::CimClient::lateMessage)) << answer;
    EXPECT_GE(tookMs, boundMs - 10);
    EXPECT_LE(tookMs, boundMs + 1000);
}

// With the object manager hung, each of one client's requests is answered
// that it did not answer in time once the bound has passed from when the
// request came, whether it waited on the object manager (on one of the
// client's half of the workers) or for a worker all that time: then it is
// answered at its deadline by the front itself, not when a worker frees.
TEST(FrontWork, ARequestsBoundRunsFromItsArrival)
{
    const int64_t boundMs = 2000;
    GatedFront g(boundOnEight(boundMs));
    std::vector<std::unique_ptr<Asker>> asked;
    for (int i = 0; i < 12; i++)
        asked.emplace_back(new Asker(g.front->port(), "127.0.0.1", namesOf("Hung" + std::to_string(i))));
    // Each answer as it comes, timed from when its request was sent.
    std::vector<std::string> answers(asked.size());
    std::vector<int64_t> tookMs(asked.size(), -1);
    for (size_t left = asked.size(); left > 0;) {
        std::vector<pollfd> fds;
        std::vector<size_t> which;
        for (size_t i = 0; i < asked.size(); i++)
            if (tookMs[i] < 0) {
                fds.push_back({asked[i]->fd(), POLLIN, 0});
                which.push_back(i);
            }
        ASSERT_GT(poll(fds.data(), fds.size(), 30000), 0) << "no answer within the guard";
        for (size_t k = 0; k < fds.size(); k++) {
            if (!fds[k].revents)
                continue;
            size_t i = which[k];
            tookMs[i] = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                              asked[i]->sent)
                            .count();
            answers[i] = asked[i]->answer();
            left--;
        }
    }
    for (size_t i = 0; i < asked.size(); i++) {
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_NE(std::string::npos, answers[i].find("200 OK")) << answers[i];
        EXPECT_NE(std::string::npos, answers[i].find("<ERROR CODE=\"1\"")) << answers[i];
        EXPECT_NE(std::string::npos, answers[i].find(CmpiCpp::CimClient::lateMessage)) << answers[i];
        EXPECT_NE(std::string::npos, answers[i].find("IMETHODRESPONSE NAME=\"EnumerateInstanceNames\""))
            << answers[i];
        // (No sooner than the bound: the object manager never answers.)
        EXPECT_GE(tookMs[i], boundMs - 10);
        EXPECT_LE(tookMs[i], boundMs + 1000);
    }
}

// A request that waited for a worker (its client held its half) and was
// taken well before its deadline is still answered late at its bound from
// when it came, not a whole bound from when the worker took it.
TEST(FrontWork, ARequestTakenLateByAWorkerKeepsItsBoundFromArrival)
{
    const int64_t boundMs = 4000;
    GatedFront g(boundOnEight(boundMs));
    std::vector<std::unique_ptr<Asker>> held;
    for (int i = 0; i < 4; i++) {
        held.emplace_back(new Asker(g.front->port(), "127.0.0.1", namesOf("Hung" + std::to_string(i))));
        ASSERT_TRUE(g.gate.seen(static_cast<size_t>(i) + 1));
    }
    Asker last(g.front->port(), "127.0.0.1", namesOf("Last"));
    ASSERT_TRUE(KAVTest::eventually([&] { return g.front->waiting() == 1; }));
    // Half its bound waiting (and not answered meanwhile), then a worker
    // of its client's freed: it is taken, and hangs in its turn.
    pollfd p = {last.fd(), POLLIN, 0};
    EXPECT_EQ(0, poll(&p, 1, static_cast<int>(boundMs / 2)));
    g.gate.letOne();
    ASSERT_TRUE(g.gate.seen(5));
    expectLateAtTheBound(last, boundMs);
    for (auto& a : held)
        a->answer();
}

// A request that waits for a connection to the object manager (its client
// holds its half of them) until its deadline is answered that the object
// manager was late, as one that waited on the object manager itself, not
// that the front is busy.
TEST(FrontWork, AWaitForAConnectionThatReachesTheDeadlineIsLate)
{
    GatedFront g([](CimXml::FrontConfig& c) {
        c.objectManagerTimeoutMs = 1000;
        c.objectManagerConnections = 2;  // (one the client's)
    });
    Asker hung(g.front->port(), "127.0.0.1", namesOf("Hung"));
    ASSERT_TRUE(g.gate.seen(1));
    Asker waits(g.front->port(), "127.0.0.1", namesOf("Waits"));
    for (Asker* a : {&waits, &hung}) {
        std::string answer = a->answer();
        EXPECT_NE(std::string::npos, answer.find("200 OK")) << answer;
        EXPECT_NE(std::string::npos, answer.find(CmpiCpp::CimClient::lateMessage)) << answer;
    }
    EXPECT_EQ(1u, g.gate.order().size());
}

// What comes on the connection until a chunked answer's last chunk, or
// its end (or the guard).
std::string chunkedAnswer(int fd)
{
    std::string in;
    char buf[4096];
    while (in.find("\r\n0\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        in.append(buf, static_cast<size_t>(n));
    }
    return in;
}

// Once a long answer has begun, each wait for its next piece has the whole
// bound, however little of it the wait before the first piece left: a
// request that waited most of its bound for a connection to the object
// manager (its client held its one) and then got its first piece in time
// is answered whole, though its last piece takes longer than was left.
TEST(FrontWork, ALongAnswerBegunHasTheWholeBoundForEachPiece)
{
    GatedFront g([](CimXml::FrontConfig& c) {
        c.objectManagerTimeoutMs = 2000;
        c.objectManagerConnections = 2; // (one the client's)
    });
    Asker hung(g.front->port(), "127.0.0.1", namesOf("Hung"));
    ASSERT_TRUE(g.gate.seen(1));
    // Its first piece 300 ms after it is asked, its last 1,200 ms later.
    Asker slow(g.front->port(), "127.0.0.1", namesOf("Slow300_1200"));
    pollfd p = {slow.fd(), POLLIN, 0};
    EXPECT_EQ(0, poll(&p, 1, 1200)); // (waiting for the connection)
    g.gate.letOne();
    std::string answer = chunkedAnswer(slow.fd());
    EXPECT_NE(std::string::npos, answer.find("200 OK")) << answer;
    EXPECT_NE(std::string::npos, answer.find("KEYVALUE VALUETYPE=\"string\">1<")) << answer;
    EXPECT_NE(std::string::npos, answer.find("KEYVALUE VALUETYPE=\"string\">2<")) << answer;
    EXPECT_NE(std::string::npos, answer.find("</CIM>")) << answer;
    hung.answer();
}

// Long answers whose pieces come slowly (each within the bound) hold no
// worker while their next pieces are awaited: with every worker's client
// making one, a request of another client is taken at once and answered
// as soon as the object manager answers it, and the long answers end
// whole.
TEST(FrontWork, SlowPiecesOfLongAnswersHoldNoWorker)
{
    const int64_t boundMs = 2000;
    GatedFront g([&](CimXml::FrontConfig& c) {
        c.objectManagerTimeoutMs = boundMs;
        c.workers = 2; // (a client runs on one)
    });
    // Two clients' long answers, their pieces 1,800 ms apart: some 5.5 s
    // each.
    const std::string slow = namesOf("Slow100_1800_1800_1800");
    Asker x(g.front->port(), "127.0.0.4", slow), y(g.front->port(), "127.0.0.5", slow);
    // (Their first pieces taken in, their next awaited.)
    poll(nullptr, 0, 300);
    Asker quick(g.front->port(), "127.0.0.6", namesOf("FreeQuick"));
    std::string answer = quick.answer();
    int64_t tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - quick.sent).count();
    EXPECT_NE(std::string::npos, answer.find("</CIM>")) << answer;
    EXPECT_EQ(std::string::npos, answer.find("<ERROR")) << answer;
    EXPECT_LT(tookMs, 1500); // (before the long answers' next pieces, 1,500 ms later)
    for (Asker* a : {&x, &y}) {
        std::string whole = chunkedAnswer(a->fd());
        EXPECT_NE(std::string::npos, whole.find("</CIM>")) << whole;
    }
    EXPECT_TRUE(g.gate.order().empty());
}

} // namespace
