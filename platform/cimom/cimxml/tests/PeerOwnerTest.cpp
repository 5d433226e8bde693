// Whom a client of the front on this host counts as however its socket
// connects: one of IPv4 or a dual-stack one of IPv6 reaching 127.0.0.1
// through ::ffff:127.0.0.1 (as many runtimes' sockets do by default), each
// way the kernel is asked.

#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Http.h"
#include "OtherUser.h"
#include "testsupport/OwnNetwork.h"
#include "testsupport/TestSupport.h"

namespace {

const CimXml::PeerOwners::Way ways[] = {CimXml::PeerOwners::Netlink, CimXml::PeerOwners::Proc};

const char* wayName(CimXml::PeerOwners::Way way)
{
    return way == CimXml::PeerOwners::Netlink ? "netlink" : "/proc";
}

// A listening socket of loopback on an address of either family (IPv4,
// 127.0.0.1 mapped in IPv6, which takes connections of both kinds, or ::1).
int listenOn(const char* address, int& port)
{
    bool six = strchr(address, ':') != nullptr;
    int fd = socket(six ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage a = {};
    socklen_t length;
    if (six) {
        int zero = 0;
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        sockaddr_in6& in6 = reinterpret_cast<sockaddr_in6&>(a);
        in6.sin6_family = AF_INET6;
        inet_pton(AF_INET6, address, &in6.sin6_addr);
        length = sizeof in6;
    } else {
        sockaddr_in& in = reinterpret_cast<sockaddr_in&>(a);
        in.sin_family = AF_INET;
        inet_pton(AF_INET, address, &in.sin_addr);
        length = sizeof in;
    }
    EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&a), length));
    EXPECT_EQ(0, listen(fd, 16));
    length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(six ? reinterpret_cast<sockaddr_in6&>(a).sin6_port : reinterpret_cast<sockaddr_in&>(a).sin_port);
    return fd;
}

// Whether this host's loopback has IPv6 (a host may run with IPv6 off).
bool ipv6Loopback()
{
    int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 in6 = {};
    in6.sin6_family = AF_INET6;
    in6.sin6_addr = in6addr_loopback;
    bool ok = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&in6), sizeof in6) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

} // namespace

// The owner of a client end, whichever family the client's socket and the
// server's are of: ours, and (as root) another user's, found as its own.
TEST(CimXmlPeer, AClientEndOfEitherFamilyTellsItsOwner)
{
    const struct {
        const char* listening;
        const char* from;
    } cases[] = {
        {"127.0.0.1", "::ffff:127.0.0.5"},
        {"::ffff:127.0.0.1", "127.0.0.5"},
        {"::ffff:127.0.0.1", "::ffff:127.0.0.5"},
        {"::1", "::1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("listening on ") + c.listening + ", from " + c.from);
        if (std::string(c.listening) == "::1" && !ipv6Loopback()) {
            std::cout << "this host's loopback has no IPv6: not tried from ::1\n";
            continue;
        }
        int port = 0;
        int listener = listenOn(c.listening, port);
        auto accepted = [&](sockaddr_storage& peer, sockaddr_storage& local) {
            socklen_t n = sizeof peer;
            int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &n, SOCK_CLOEXEC);
            n = sizeof local;
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n);
            return fd;
        };
        for (CimXml::PeerOwners::Way way : ways) {
            SCOPED_TRACE(wayName(way));
            CimXml::PeerOwners owners(way);
            sockaddr_storage peer, local;
            {
                int client = KAVTest::OtherUserSide::connectFrom(port, c.from);
                ASSERT_LE(0, client);
                int fd = accepted(peer, local);
                CimXml::PeerOwner o = owners.of(peer, local);
                EXPECT_EQ(CimXml::PeerOwner::Local, o.kind);
                EXPECT_EQ(geteuid(), o.uid);
                close(fd);
                close(client);
            }
            if (geteuid() == 0) {
                SCOPED_TRACE("another user's");
                // Another address of loopback, where the family has one.
                std::string from = c.from;
                if (from != "::1")
                    from.back() = '6';
                KAVTest::OtherUser other(port, "connect", 1, from);
                ASSERT_TRUE(other.running());
                int fd = accepted(peer, local);
                CimXml::PeerOwner o = owners.of(peer, local);
                EXPECT_EQ(CimXml::PeerOwner::Local, o.kind);
                EXPECT_EQ(KAVTest::OtherUser::Uid, o.uid);
                other.stop();
                close(fd);
            }
        }
        close(listener);
    }
}

namespace {

// The front's HTTP server with a few slots a client, the kernel asked
// whose a connection is (one way), every request with a login answered.
struct Slots {
    static constexpr size_t PerClient = 4;
    explicit Slots(CimXml::PeerOwners::Way way, size_t maxConnections = 512)
    {
        CimXml::HttpLimits limits;
        limits.perClient = PerClient;
        limits.maxConnections = maxConnections;
        limits.idleMs = limits.loginMs = limits.requestMs = 60000;
        CimXml::HttpHandlers h;
        h.ownerWay = way;
        h.login = [](CimXml::HttpRequest& r, std::function<void(bool)>) {
            return r.has("Authorization") ? CimXml::HttpLogin::Accepted : CimXml::HttpLogin::Refused;
        };
        h.handle = [](CimXml::HttpRequest&, CimXml::HttpAnswer& a) { a.send(200, "ok", "text/plain"); };
        h.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(m);
            lines.push_back(line);
        };
        server.reset(new CimXml::HttpServer("127.0.0.1", 0, limits, h));
    }
    ~Slots() { server.reset(); }
    int port() const { return server->port(); }
    // Whether a line with that part is logged by now or soon.
    bool logged(const std::string& part)
    {
        return KAVTest::eventually([&] {
            std::lock_guard<std::mutex> lock(m);
            for (const std::string& l : lines)
                if (l.find(part) != std::string::npos)
                    return true;
            return false;
        });
    }
    // The status a request on a connection of ours from that address is
    // answered with (-1: none).
    int status(const std::string& from)
    {
        int fd = KAVTest::OtherUserSide::connectFrom(port(), from);
        if (fd < 0)
            return -1;
        std::string answer;
        if (KAVTest::sendAll(fd, KAVTest::OtherUserSide::request("u", "p")))
            answer = KAVTest::OtherUserSide::rest(fd);
        close(fd);
        return answer.compare(0, 9, "HTTP/1.1 ") == 0 ? atoi(answer.c_str() + 9) : -1;
    }
    std::mutex m;
    std::vector<std::string> lines;
    std::unique_ptr<CimXml::HttpServer> server;
};

} // namespace

// A local user holds its slots of one client however its sockets connect:
// ours, held through both kinds, leave no room for one more of either; and
// (as root) another user's, held through one kind, none for it through the
// other, while we are served through either.
TEST(CimXmlPeer, ALocalUserHoldsOneShareHoweverItConnects)
{
    const char* const kinds[] = {"127.0.0.5", "::ffff:127.0.0.5"};
    for (CimXml::PeerOwners::Way way : ways) {
        SCOPED_TRACE(wayName(way));
        for (const char* next : kinds) {
            SCOPED_TRACE(std::string("ours, then one from ") + next);
            Slots s(way);
            std::vector<int> held;
            for (size_t i = 0; i < Slots::PerClient; i++) {
                held.push_back(KAVTest::OtherUserSide::connectFrom(s.port(), kinds[i % 2]));
                // (each taken before the next is made)
                EXPECT_TRUE(KAVTest::OtherUserSide::servedKept(held.back(), "u", "p"));
            }
            EXPECT_EQ(503, s.status(next));
            for (int fd : held)
                close(fd);
        }
        if (geteuid() != 0)
            continue;
        const struct {
            const char* holds;
            const char* then;
        } others[] = {
            {"::ffff:127.0.0.6", "127.0.0.7"},
            {"127.0.0.6", "::ffff:127.0.0.7"},
        };
        for (const auto& o : others) {
            SCOPED_TRACE(std::string("another user's from ") + o.holds + ", then from " + o.then);
            Slots s(way);
            // (each taken before its next is made)
            KAVTest::OtherUser holder(s.port(), "served", static_cast<int>(Slots::PerClient), o.holds, "u", "p");
            ASSERT_TRUE(holder.running());
            EXPECT_EQ(200, s.status(o.holds));
            EXPECT_EQ(200, s.status(o.then));
            KAVTest::OtherUser more(s.port(), "connect", 1, o.then);
            ASSERT_TRUE(more.running());
            EXPECT_TRUE(s.logged(std::string("refused a connection from ") + (o.then + (o.then[0] == ':' ? 7 : 0)) +
                                 " (local user " + std::to_string(KAVTest::OtherUser::Uid) + ")"));
        }
    }
}

namespace {

// A connection from that address to a listener of ours, and our end of it.
struct Pair {
    int client = -1, server = -1;
    CimXml::PeerOwners::Query query;
};

Pair connectPair(int listener, int port, const std::string& from)
{
    Pair p;
    p.client = KAVTest::OtherUserSide::connectFrom(port, from);
    socklen_t n = sizeof p.query.peer;
    p.server = accept4(listener, reinterpret_cast<sockaddr*>(&p.query.peer), &n, SOCK_CLOEXEC);
    n = sizeof p.query.local;
    getsockname(p.server, reinterpret_cast<sockaddr*>(&p.query.local), &n);
    p.query.fd = p.server;
    p.query.owner.kind = CimXml::PeerOwner::Unknown;
    return p;
}

} // namespace

// A connection that has ended by the time its owner is looked for in /proc
// (reset) is not looked for, and said so; one whose client has shut its
// end (closed it, or shut it for writing only) is not waited for: a look
// for only such reads no line, and one still open beside them is found as
// its owner's, and told as soon as found.
TEST(CimXmlPeer, AnEndedConnectionIsNotLookedForInProc)
{
    int port = 0;
    int listener = listenOn("127.0.0.1", port);
    const struct {
        const char* how;
        std::function<void(int&)> end; // (-1 once closed)
        bool ended;                    // else closing
    } ends[] = {
        {"reset",
         [](int& fd) {
             linger now = {1, 0};
             setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
             close(fd);
             fd = -1;
         },
         true},
        {"closed",
         [](int& fd) {
             close(fd);
             fd = -1;
         },
         false},
        {"shut down for writing", [](int& fd) { shutdown(fd, SHUT_WR); }, false},
    };
    const size_t ending = sizeof ends / sizeof ends[0];
    for (bool withOpen : {false, true}) {
        SCOPED_TRACE(withOpen ? "beside one still open" : "alone");
        std::vector<Pair> pairs;
        std::vector<CimXml::PeerOwners::Query> queries;
        for (const auto& e : ends) {
            pairs.push_back(connectPair(listener, port, "127.0.0.5"));
            e.end(pairs.back().client);
            queries.push_back(pairs.back().query);
        }
        if (withOpen) {
            pairs.push_back(connectPair(listener, port, "::ffff:127.0.0.5"));
            queries.push_back(pairs.back().query);
        }
        std::vector<const CimXml::PeerOwners::Query*> told;
        size_t lines = CimXml::PeerOwners::look(queries, [&](CimXml::PeerOwners::Query& q) { told.push_back(&q); });
        size_t toldOf = 0;
        for (size_t i = 0; i < ending; i++) {
            SCOPED_TRACE(ends[i].how);
            EXPECT_EQ(ends[i].ended, queries[i].ended);
            if (!ends[i].ended) {
                EXPECT_TRUE(queries[i].closing);
            }
            if (ends[i].ended || !withOpen) {
                EXPECT_FALSE(queries[i].found);
                EXPECT_EQ(CimXml::PeerOwner::Unknown, queries[i].owner.kind);
            }
            toldOf += queries[i].ended || queries[i].found;
        }
        if (withOpen) {
            EXPECT_FALSE(queries.back().ended);
            EXPECT_TRUE(queries.back().found);
            EXPECT_EQ(CimXml::PeerOwner::Local, queries.back().owner.kind);
            EXPECT_EQ(geteuid(), queries.back().owner.uid);
            EXPECT_EQ(toldOf + 1, told.size());
        } else {
            EXPECT_EQ(0u, lines);
            EXPECT_EQ(toldOf, told.size());
        }
        for (const Pair& p : pairs) {
            close(p.server);
            if (p.client >= 0)
                close(p.client);
        }
    }
    close(listener);
}

// A client that shuts its end for writing once it has sent its request is
// answered, each way the kernel is asked.
TEST(CimXmlPeer, AClientThatShutsItsEndForWritingIsAnswered)
{
    for (CimXml::PeerOwners::Way way : ways) {
        SCOPED_TRACE(wayName(way));
        Slots s(way);
        int fd = KAVTest::OtherUserSide::connectFrom(s.port(), "127.0.0.5");
        ASSERT_LE(0, fd);
        EXPECT_TRUE(KAVTest::sendAll(fd, KAVTest::OtherUserSide::request("u", "p")));
        shutdown(fd, SHUT_WR);
        EXPECT_EQ(0u, KAVTest::OtherUserSide::rest(fd).find("HTTP/1.1 200")) << "answered";
        close(fd);
    }
}

namespace {

// The host's socket table made long: that many connections of loopback
// ended, each left in TIME_WAIT (a line of the table, and no descriptor),
// from addresses of 127.0.1/24.
void lengthenTheTable(size_t lines)
{
    int port = 0;
    int listener = listenOn("127.0.0.1", port);
    for (size_t i = 0; i < lines; i++) {
        // (fewer from one address than the ports it may take)
        int client = KAVTest::OtherUserSide::connectFrom(port, "127.0.1." + std::to_string(1 + i / 20000));
        int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_LE(0, client) << i;
        ASSERT_LE(0, server) << i;
        close(client); // (first: this end waits)
        close(server);
    }
    close(listener);
}

} // namespace

// Where the kernel's socket diagnostics cannot be asked and the socket
// table is long, another local user who resets 64 connections at a time
// holds up none of root's requests: each connection that ended while it
// waited is dropped, not looked for in the whole table (none is taken for
// an unknown local user's), and root's are answered.
TEST(CimXmlPeer, ResetConnectionsHoldUpNoOneWhereOnlyProcTells)
{
    KAV_NEED_ROOT("a network namespace of its own, and another user");
    if (!KAVTest::inOwnNetwork())
        return;
    ASSERT_EQ("", KAVTest::privateNetwork());
    CimXml::raiseDescriptorLimit();
    lengthenTheTable(60000);
    Slots s(CimXml::PeerOwners::Proc);
    KAVTest::OtherUser resetter(s.port(), "reset", 64, "127.0.0.9");
    ASSERT_TRUE(resetter.running());
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(200, s.status("127.0.0.1")) << i;
    EXPECT_LT(64, resetter.stop());
    std::lock_guard<std::mutex> lock(s.m);
    for (const std::string& l : s.lines)
        EXPECT_EQ(std::string::npos, l.find("was not found")) << l;
}

// Connections whose owners were looked for in /proc wait no more once
// entered, however many there have been: many more, one after another,
// than the front keeps records of connections are each served.
TEST(CimXmlPeer, ConnectionsLookedUpInProcWaitNoMoreOnceEntered)
{
    const size_t most = 4; // (records of 2 * 4 + 64 connections)
    Slots s(CimXml::PeerOwners::Proc, most);
    for (size_t i = 0; i < 2 * most + 64 + 16; i++)
        ASSERT_EQ(200, s.status("127.0.0.5")) << i;
}
