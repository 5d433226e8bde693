// What one client can take of the object manager: the bytes its store
// keeps, the memory of one request, the room of its connections.

#include <cstring>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CimClient.h"
#include "FailingAllocations.h"
#include "ObjectManager.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

using CimomTest::FailingAllocations;

namespace {

// The object manager with no provider (what it is asked for, it keeps),
// on a socket under a private root. Its log may be told to throw at a line.
class Om {
public:
    explicit Om(const Cimom::ServerLimits& limits = Cimom::ServerLimits(), size_t storeBytes = 256u << 20)
    {
        KAVTest::writeFile(_root("/etc/kavcimom/providers.reg"), "");
        Cimom::Config config;
        config.registrations = _root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.storeBytes = storeBytes;
        config.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _log += line + "\n";
            if (!_throwAt.empty() && line.compare(0, _throwAt.size(), _throwAt) == 0)
                throw std::runtime_error("the log failed");
        };
        _om.reset(new Cimom::ObjectManager(config));
        socket = _root("/var/run/kavcimom.sock");
        _server.reset(new Cimom::Server(*_om, socket, limits));
    }
    ~Om()
    {
        _server.reset();
        _om.reset();
    }
    // A client whose reads give up after a generous while, so that a
    // server that never answers fails the test instead of hanging it.
    std::unique_ptr<CmpiCpp::CimClient> client()
    {
        std::unique_ptr<CmpiCpp::CimClient> c(new CmpiCpp::CimClient(socket));
        timeval tv = {30, 0};
        setsockopt(c->fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return c;
    }
    json call(const json& request) { return client()->call(request); }
    // The status a request fails with (CMPI_RC_OK when it does not).
    CmpiCpp::CmpiStatus failure(const json& request)
    {
        try {
            call(request);
        } catch (const CmpiCpp::CmpiStatus& s) {
            return s;
        }
        return CmpiCpp::CmpiStatus(CMPI_RC_OK);
    }
    void throwAt(const std::string& start)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _throwAt = start;
    }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _log;
    }
    std::string socket;

private:
    KAVTest::TempRoot _root;
    std::mutex _mutex;
    std::string _log, _throwAt;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
};

std::string filter(const std::string& name)
{
    json quoted = name;
    return "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=" + quoted.dump() +
           ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
}

// Properties of a filter: only its query, of that text.
json withQuery(const std::string& text)
{
    return json::array({{{"name", "Query"}, {"type", "string"}, {"value", text}}});
}

json create(const std::string& name, const json& properties)
{
    return {{"op", "create"}, {"path", filter(name)}, {"properties", properties}};
}

// Whether the answer (or the status thrown) says the store is full.
bool full(const CmpiCpp::CmpiStatus& s)
{
    return s.getRC() == CMPI_RC_ERR_FAILED && s.getMsg() == "the store is full";
}

// Waits for the end of a client's connection: false if bytes came
// instead, or nothing within a generous bound.
bool ended(CmpiCpp::CimClient& c)
{
    pollfd p = {c.fd(), POLLIN, 0};
    char byte;
    return poll(&p, 1, 30000) == 1 && recv(c.fd(), &byte, 1, MSG_DONTWAIT) == 0;
}

json ping = {{"op", "ping"}};

std::string myName()
{
    struct passwd* me = getpwuid(getuid());
    return me ? me->pw_name : "root";
}

// Whatever an instance holds counts against the store's bound: each shape
// of about 8 KiB fills a 64 KiB store after a few, and no more than 8 fit.
TEST(CimomStore, EveryShapeOfValueCountsAgainstTheBound)
{
    const size_t bound = 64u << 10;
    json many = json::array();
    for (int i = 0; i < 80; i++)
        many.push_back({{"name", "P" + std::to_string(i)}, {"type", "uint8"}, {"value", i}});
    json names = {{"name", "Names"}, {"type", "string"}, {"array", true},
                  {"value", std::vector<std::string>(32, std::string(256, 'n'))}};
    struct Shape {
        const char* what;
        std::string key; // the name's stem
        json properties;
    } shapes[] = {
        {"a long string", "f", withQuery(std::string(8192, 'q'))},
        {"an array of strings", "f", {names}},
        {"many small properties", "f", many},
        {"a long key", std::string(8192, 'k'), json::array()},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        Om om(Cimom::ServerLimits(), bound);
        int made = 0;
        CmpiCpp::CmpiStatus refused(CMPI_RC_OK);
        for (; made < 100; made++) {
            refused = om.failure(create(s.key + std::to_string(made), s.properties));
            if (refused.getRC() != CMPI_RC_OK)
                break;
        }
        EXPECT_TRUE(full(refused)) << refused.str();
        EXPECT_GE(made, 4);
        EXPECT_LE(made, 8);
        EXPECT_EQ(static_cast<size_t>(made), om.call({{"op", "enumerateNames"}, {"namespace", "root/interop"},
                                                      {"class", "CIM_IndicationFilter"}})["paths"]
                                                 .size());
    }
}

// A full store refuses what would grow it, creates and modifies alike, for
// every client (a request for another user, as the CIM-XML front's, too);
// everything else is still answered, and what a modify or a delete gives
// back is room again: the store fills to the same count once emptied.
TEST(CimomStore, AFullStoreRefusesOnlyWhatWouldGrowIt)
{
    Om om(Cimom::ServerLimits(), 64u << 10);
    const std::string big(8192, 'q');
    auto fill = [&](const std::string& stem, const std::string& text) {
        int made = 0;
        while (made < 100 && om.failure(create(stem + std::to_string(made), withQuery(text))).getRC() == CMPI_RC_OK)
            made++;
        return made;
    };
    auto queryOf = [&](const std::string& name) {
        return om.call({{"op", "get"}, {"path", filter(name)}})["instances"][0]["properties"][0]["value"];
    };
    // Filled with large ones, then to the brim with small ones.
    const int made = fill("f", big);
    ASSERT_GE(made, 4);
    const int small = fill("s", "small");
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, om.failure({{"op", "get"}, {"path", filter("f" + std::to_string(made))}}).getRC());
    json forOthers = create("g", withQuery("small"));
    forOthers["user"] = myName();
    struct Case {
        const char* what;
        json request;
    } refused[] = {
        {"a create", create("g", withQuery("small"))},
        {"a create for another user", forOthers},
        {"a modify that grows", {{"op", "modify"}, {"path", filter("f0")}, {"properties", withQuery(big + big)}}},
        {"a modify that adds", {{"op", "modify"}, {"path", filter("f0")},
                                {"properties", {{{"name", "Name2"}, {"type", "string"}, {"value", big}}}}}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        CmpiCpp::CmpiStatus no = om.failure(c.request);
        EXPECT_TRUE(full(no)) << no.str();
        EXPECT_EQ(big, queryOf("f0"));
        EXPECT_EQ(1u, om.call({{"op", "get"}, {"path", filter("f0")}})["instances"][0]["properties"].size());
    }
    // Answered meanwhile, for this client and for another user.
    json names = {{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}};
    EXPECT_EQ(static_cast<size_t>(made + small), om.call(names)["paths"].size());
    names["user"] = myName();
    EXPECT_EQ(static_cast<size_t>(made + small), om.call(names)["paths"].size());
    // A modify that shrinks is taken, and leaves room.
    om.call({{"op", "modify"}, {"path", filter("f0")}, {"properties", withQuery("small")}});
    EXPECT_EQ("small", queryOf("f0"));
    EXPECT_EQ(0u, om.failure(create("g", withQuery("small"))).getRC());
    // Emptied, it takes as many again.
    const json kept = om.call(names);
    for (const json& p : kept["paths"])
        om.call({{"op", "delete"}, {"path", p}});
    EXPECT_EQ(made, fill("again", big));
}

// A request whose allocations fail is answered CIM_ERR_FAILED, and the
// server goes on: a request it could not keep ends its connection only,
// an answer it could not make leaves the connection serving; nothing kept
// is lost either way.
TEST(CimomServer, ARequestWithoutMemoryIsAnsweredAndTheServerGoesOn)
{
    Om om;
    const std::string stored(300u << 10, 's');
    for (int i = 0; i < 4; i++)
        om.call(create("s" + std::to_string(i), withQuery(stored)));
    auto outOfMemory = [](const json& answer) {
        return answer.value("ok", true) == false && answer.value("code", 0) == CMPI_RC_ERR_FAILED &&
               answer.value("message", std::string()).find("out of memory") != std::string::npos;
    };
    {
        SCOPED_TRACE("a request too long for the memory left");
        std::string text = create("huge", withQuery(std::string(2u << 20, 'h'))).dump();
        uint32_t n = static_cast<uint32_t>(text.size());
        text.insert(0, std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)});
        auto c = om.client();
        json answer;
        bool answered;
        {
            FailingAllocations failing(1u << 20);
            // The server stops reading at the failure: the rest of the
            // request may be refused.
            for (size_t at = 0; at < text.size();) {
                ssize_t put = ::send(c->fd(), text.data() + at, text.size() - at, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                at += static_cast<size_t>(put);
            }
            answered = c->receive(answer);
        }
        ASSERT_TRUE(answered);
        EXPECT_TRUE(outOfMemory(answer)) << answer;
        EXPECT_TRUE(ended(*c));
        EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, om.failure({{"op", "get"}, {"path", filter("huge")}}).getRC());
    }
    {
        SCOPED_TRACE("an answer too long for the memory left");
        auto c = om.client();
        const std::string text = json{{"op", "enumerate"}, {"namespace", "root/interop"},
                                      {"class", "CIM_IndicationFilter"}}
                                     .dump();
        bool sent, answered;
        json answer;
        {
            FailingAllocations failing(256u << 10);
            sent = CmpiCpp::writeMessage(c->fd(), text);
            answered = c->receive(answer);
        }
        ASSERT_TRUE(sent && answered);
        EXPECT_TRUE(outOfMemory(answer)) << answer;
        EXPECT_TRUE(c->call(ping).value("ok", false)); // the same connection
    }
    json all = om.call({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}});
    ASSERT_EQ(4u, all["instances"].size());
    for (const json& i : all["instances"])
        EXPECT_EQ(stored, i["properties"][0]["value"]);
}

// A connection the server has no memory to take in is refused alone: its
// room is not lost, and the next one is served.
TEST(CimomServer, AConnectionWithoutMemoryIsRefusedAlone)
{
    Cimom::ServerLimits limits;
    limits.maxConnections = 1;
    Om om(limits);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", om.socket.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    int connected, got;
    char byte;
    {
        // Every allocation fails, this thread's too: only system calls here.
        FailingAllocations failing(1);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        pollfd p = {fd, POLLIN, 0};
        got = poll(&p, 1, 30000) == 1 ? static_cast<int>(recv(fd, &byte, 1, 0)) : -2;
    }
    close(fd);
    ASSERT_EQ(0, connected);
    EXPECT_EQ(0, got) << "-2: not closed in time";
    EXPECT_TRUE(om.call(ping).value("ok", false));
}

// Of the connections, the room kept for clients asking for themselves is
// at most half, whatever was asked for; a connection's room for other
// users' requests is free the moment it ends, before the server has reaped
// it (no connection has come since).
TEST(CimomServer, RoomForOtherUsersIsAtLeastHalfAndFreeAsSoonAsAConnectionEnds)
{
    Cimom::ServerLimits limits;
    limits.maxConnections = 4;
    limits.localReserve = 3; // taken as 2
    Om om(limits);
    json forOthers = {{"op", "ping"}, {"user", myName()}};
    auto a = om.client(), b = om.client(), local = om.client();
    EXPECT_TRUE(a->call(forOthers).value("ok", false));
    EXPECT_TRUE(b->call(forOthers).value("ok", false));
    EXPECT_TRUE(local->call(ping).value("ok", false));
    {
        auto third = om.client();
        CmpiCpp::CmpiStatus no(CMPI_RC_OK);
        try {
            third->call(forOthers);
        } catch (const CmpiCpp::CmpiStatus& s) {
            no = s;
        }
        EXPECT_EQ("too many connections", no.getMsg());
        EXPECT_TRUE(ended(*third));
    }
    shutdown(a->fd(), SHUT_WR);
    EXPECT_TRUE(ended(*a));
    EXPECT_TRUE(local->call(forOthers).value("ok", false));
}

// A client that may not manage the server is told so, and its connection's
// room is free for the next one.
TEST(CimomServer, AClientRefusedAccessGivesItsRoomBack)
{
    KAV_NEED_ROOT("a client of another user");
    Cimom::ServerLimits limits;
    limits.maxConnections = 1;
    Om om(limits);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", om.socket.c_str());
    pid_t other = fork();
    if (other == 0) {
        // Connected as "nobody", the socket's path still reached as root.
        if (setegid(65534) != 0 || seteuid(65534) != 0)
            _exit(2);
        setfsuid(0);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        timeval tv = {30, 0};
        if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(2);
        // The refusal, then the end.
        char buf[256];
        size_t have = 0;
        ssize_t n;
        while ((n = recv(fd, buf + have, sizeof buf - have, 0)) > 0)
            have += static_cast<size_t>(n);
        bool refused = have > 4 && memmem(buf, have, "access denied", 13) != nullptr;
        _exit(!refused ? 3 : n == 0 ? 0 : 4);
    }
    ASSERT_GT(other, 0);
    int status = -1;
    ASSERT_EQ(other, waitpid(other, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "3: not refused, 4: the connection was not ended";
    EXPECT_TRUE(om.call(ping).value("ok", false));
}

// Whatever a connection's thread throws, its room and its socket are given
// back: here the log throws as a connection is refused for other users.
TEST(CimomServer, AClientThreadThatThrowsGivesBackItsRoomAndSocket)
{
    Cimom::ServerLimits limits;
    limits.maxConnections = 3;
    limits.localReserve = 1;
    Om om(limits);
    om.throwAt("refused a connection for other users");
    json forOthers = {{"op", "ping"}, {"user", myName()}};
    auto a = om.client(), b = om.client();
    EXPECT_TRUE(a->call(forOthers).value("ok", false));
    EXPECT_TRUE(b->call(forOthers).value("ok", false));
    {
        auto thrower = om.client();
        thrower->send(forOthers);
        json no;
        ASSERT_TRUE(thrower->receive(no));
        EXPECT_EQ("too many connections", no.value("message", std::string())) << no;
        EXPECT_TRUE(ended(*thrower));
    }
    // (Said once the room is given back.)
    EXPECT_TRUE(KAVTest::eventually([&] { return om.log().find("a client's connection failed") != std::string::npos; }))
        << om.log();
    EXPECT_TRUE(om.call(ping).value("ok", false));
}

} // namespace
