// Whom a client of the front on this host counts as however its socket
// connects: one of IPv4 or a dual-stack one of IPv6 reaching 127.0.0.1
// through ::ffff:127.0.0.1 (as many runtimes' sockets do by default), each
// way the kernel is asked.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Http.h"
#include "OtherUser.h"
#include "testsupport/TestSupport.h"

namespace {

const CimXml::PeerOwners::Way ways[] = {CimXml::PeerOwners::Netlink, CimXml::PeerOwners::Proc};

const char* wayName(CimXml::PeerOwners::Way way)
{
    return way == CimXml::PeerOwners::Netlink ? "netlink" : "/proc";
}

// A listening socket of loopback on an address of either family (IPv4, or
// 127.0.0.1 mapped in IPv6, which takes connections of both kinds).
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("listening on ") + c.listening + ", from " + c.from);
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
                std::string from = c.from;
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
    explicit Slots(CimXml::PeerOwners::Way way)
    {
        CimXml::HttpLimits limits;
        limits.perClient = PerClient;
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
        if (KAVTest::OtherUserSide::sendAll(fd, KAVTest::OtherUserSide::request("u", "p")))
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
