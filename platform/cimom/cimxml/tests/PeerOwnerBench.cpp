// The owner look-up of a client of the front on this host, each way the
// kernel is asked, with many sockets on the host (KAV_BENCH_CONNECTIONS
// loopback connections held by this process, both ends each: 7000 unless
// set): one look-up through the socket diagnostics and through /proc; a
// read of /proc for many waiting at once; and the connections a second
// the front takes on each way, clients connecting many at a time.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "Http.h"
#include "OtherUser.h"

namespace {

// A connection's server end: its peer's address and its own.
struct Accepted {
    sockaddr_storage peer, local;
};

// The host's many sockets: connections to a listener of ours, both ends
// held; the first few's server ends, to look up.
class Table {
public:
    Table()
    {
        CimXml::raiseDescriptorLimit();
        const char* n = getenv("KAV_BENCH_CONNECTIONS");
        size_t count = n ? strtoul(n, nullptr, 10) : 7000;
        _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (bind(_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(_listener, 4096) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        int port = ntohs(a.sin_port);
        for (size_t i = 0; i < count; i++) {
            // (half of them dual-stack, so that tcp6 holds as many)
            int client = KAVTest::OtherUserSide::connectFrom(
                port, (i % 2 ? "::ffff:127.0.3." : "127.0.3.") + std::to_string(1 + i % 250));
            if (client < 0)
                break;
            _fds.push_back(client);
            Accepted e;
            socklen_t n1 = sizeof e.peer, n2 = sizeof e.local;
            int server = accept4(_listener, reinterpret_cast<sockaddr*>(&e.peer), &n1, SOCK_CLOEXEC);
            if (server < 0)
                break;
            getsockname(server, reinterpret_cast<sockaddr*>(&e.local), &n2);
            _fds.push_back(server);
            if (ends.size() < 256)
                ends.push_back(e);
        }
    }
    ~Table()
    {
        for (int fd : _fds)
            close(fd);
        close(_listener);
    }
    size_t sockets() const { return _fds.size(); }
    std::vector<Accepted> ends;

private:
    int _listener = -1;
    std::vector<int> _fds;
};

Table& table()
{
    static Table t;
    return t;
}

void lookUp(benchmark::State& state, CimXml::PeerOwners::Way way)
{
    Table& t = table();
    if (t.ends.empty()) {
        state.SkipWithError("no connections made");
        return;
    }
    CimXml::PeerOwners owners(way);
    size_t i = 0;
    for (auto _ : state) {
        const Accepted& e = t.ends[i++ % t.ends.size()];
        CimXml::PeerOwner o = owners.of(e.peer, e.local);
        if (o.kind != CimXml::PeerOwner::Local)
            state.SkipWithError("not found");
        benchmark::DoNotOptimize(o);
    }
    state.counters["sockets"] = static_cast<double>(t.sockets());
    state.SetItemsProcessed(state.iterations());
}

void BM_LookUpNetlink(benchmark::State& state)
{
    lookUp(state, CimXml::PeerOwners::Netlink);
}
BENCHMARK(BM_LookUpNetlink)->Unit(benchmark::kMicrosecond);

void BM_LookUpProc(benchmark::State& state)
{
    lookUp(state, CimXml::PeerOwners::Proc);
}
BENCHMARK(BM_LookUpProc)->Unit(benchmark::kMillisecond);

// One read of /proc for range(0) look-ups waiting at once (as the front's
// looking thread makes one for all the connections that came during the
// last): the items are the look-ups.
void BM_LookUpProcMany(benchmark::State& state)
{
    Table& t = table();
    size_t many = static_cast<size_t>(state.range(0));
    if (t.ends.size() < many) {
        state.SkipWithError("too few connections made");
        return;
    }
    for (auto _ : state) {
        std::vector<CimXml::PeerOwners::Query> queries(many);
        for (size_t i = 0; i < many; i++) {
            queries[i].peer = t.ends[i].peer;
            queries[i].local = t.ends[i].local;
        }
        CimXml::PeerOwners::look(queries);
        for (const auto& q : queries)
            if (q.owner.kind != CimXml::PeerOwner::Local)
                state.SkipWithError("not found");
    }
    state.counters["sockets"] = static_cast<double>(t.sockets());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(many));
}
BENCHMARK(BM_LookUpProcMany)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

// The front's HTTP server taking connections, each asked whose it is the
// one way: range(0) clients connect at once, each sends a request and
// reads its answer. The items are the connections answered.
void takeConnections(benchmark::State& state, CimXml::PeerOwners::Way way)
{
    Table& t = table();
    size_t clients = static_cast<size_t>(state.range(0));
    CimXml::HttpLimits limits;
    limits.perClient = clients + 1;
    CimXml::HttpHandlers h;
    h.ownerWay = way;
    h.login = [](CimXml::HttpRequest&, std::function<void(bool)>) { return CimXml::HttpLogin::Accepted; };
    h.handle = [](CimXml::HttpRequest&, CimXml::HttpAnswer& a) { a.send(200, "ok", "text/plain"); };
    CimXml::HttpServer server("127.0.0.1", 0, limits, h);
    const std::string request = KAVTest::OtherUserSide::request("u", "p");
    size_t answered = 0;
    for (auto _ : state) {
        std::vector<int> fds;
        for (size_t i = 0; i < clients; i++) {
            int fd = KAVTest::OtherUserSide::connectFrom(server.port(), i % 2 ? "::ffff:127.0.0.1" : "127.0.0.1");
            if (fd >= 0 && KAVTest::sendAll(fd, request))
                fds.push_back(fd);
            else if (fd >= 0)
                close(fd);
        }
        for (int fd : fds) {
            if (KAVTest::OtherUserSide::rest(fd).compare(0, 12, "HTTP/1.1 200") == 0)
                answered++;
            close(fd);
        }
    }
    state.counters["sockets"] = static_cast<double>(t.sockets());
    state.SetItemsProcessed(static_cast<int64_t>(answered));
}

void BM_TakeConnectionsNetlink(benchmark::State& state)
{
    takeConnections(state, CimXml::PeerOwners::Netlink);
}
BENCHMARK(BM_TakeConnectionsNetlink)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TakeConnectionsProc(benchmark::State& state)
{
    takeConnections(state, CimXml::PeerOwners::Proc);
}
BENCHMARK(BM_TakeConnectionsProc)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
