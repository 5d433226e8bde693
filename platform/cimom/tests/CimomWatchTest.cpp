// Indications on their way out of the object manager: the bounds of a
// watching client's queue, what waits for an exporter while none watches,
// what an exporter that leaves hands on, a stop in the middle of a fan-out
// or of raising, and a watch or connection that cannot have its thread.

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <poll.h>
#include <set>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::Toy;

namespace {

// A client whose waits give up after a generous guard, so that a message
// that never comes fails the test rather than holding it.
std::unique_ptr<CmpiCpp::CimClient> client(const std::string& socket)
{
    return std::unique_ptr<CmpiCpp::CimClient>(new CmpiCpp::CimClient(socket, 30000));
}

// A watch (or, exports, the front's watch, delivering https destinations
// or not) over the socket, in place.
std::unique_ptr<CmpiCpp::CimClient> watch(const std::string& socket, bool exports, bool https = false)
{
    std::unique_ptr<CmpiCpp::CimClient> c = client(socket);
    c->send(exports ? json{{"op", "watch"}, {"exports", true}, {"https", https}}
                    : json{{"op", "watch"}, {"namespace", "root/toy"}});
    json ok;
    EXPECT_TRUE(c->receive(ok));
    EXPECT_TRUE(ok.value("ok", false)) << ok;
    return c;
}

// The toy's alerts carry "N filler": N is what the tests compare.
std::string numbered(int n, size_t fill)
{
    return std::to_string(n) + " " + std::string(fill, 'x');
}

int numberOf(const json& msg)
{
    const json& ind = msg.contains("export") ? msg["export"] : msg["indication"];
    for (const json& p : ind["instance"]["properties"])
        if (p["name"] == "Message")
            return std::stoi(p["value"].get<std::string>());
    return -1;
}

// "N to DESTINATION" of an exporter's message.
std::string sent(const json& msg)
{
    return std::to_string(numberOf(msg)) + " to " + msg["export"]["destination"].get<std::string>();
}

// Until the object manager has begun writing the next message to the
// client (a generous guard as a safety net).
bool writing(int fd)
{
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 30000) == 1;
}

// What the log's lines ending in tail count together.
unsigned long counted(const std::string& log, const std::string& tail)
{
    unsigned long n = 0;
    for (size_t at = log.find(tail); at != std::string::npos; at = log.find(tail, at + 1)) {
        size_t line = log.rfind('\n', at);
        n += std::stoul(log.substr(line == std::string::npos ? 0 : line + 1));
    }
    return n;
}

// The server's limits with its sockets' send buffers fixed, and a message
// so large that its writer cannot hand it to such a socket whole while the
// client does not read: the writer is held on it until the client does.
Cimom::ServerLimits fixedBuffers()
{
    Cimom::ServerLimits limits;
    limits.sendBuffer = 64 << 10;
    return limits;
}
const size_t stuck = 1u << 20;

// What an exporter is sent, each message as `as` names it: the first
// `count`, and any more that come before the one numbered `marker`, raised
// once those have come (anything sent twice comes before it).
template <typename T>
std::multiset<T> sentBefore(Toy& toy, CmpiCpp::CimClient& exporter, size_t count, int marker, T (*as)(const json&))
{
    std::multiset<T> got;
    json msg;
    while (got.size() < count && exporter.receive(msg))
        got.insert(as(msg));
    toy.raise(numbered(marker, 0));
    while (exporter.receive(msg) && numberOf(msg) != marker)
        got.insert(as(msg));
    return got;
}

// Subscriptions of n CIM-XML handlers to the toy's alerts, to
// http://localhost:1/0 and on, in that order.
void subscribeHandlers(Toy& toy, int n)
{
    for (int i = 0; i < n; i++)
        toy.subscribe("h" + std::to_string(i), "SELECT * FROM Toy_Alert", "root/toy",
                      "http://localhost:1/" + std::to_string(i));
}

} // namespace

// A client that does not read holds its writer on one message; what is
// raised meanwhile waits in its queue, past the bound of the queue (by
// count or by bytes) the oldest dropped and counted, and exactly the
// newest the bound holds are written once the client reads again. A
// watcher and the exporter each have their own.
TEST(CimomWatch, AFullQueueKeepsExactlyItsNewest)
{
    struct Case {
        const char* name;
        size_t count, bytes;
        int kept; // of 10 raised of about 10 kB each
        const char* tail;
    };
    const Case cases[] = {
        {"by count", 4, 64u << 20, 4, " were dropped: its queue of 4 was full"},
        {"by bytes", 1024, 35000, 3, " were dropped: its queue of 35000 bytes was full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cimom::ServerLimits limits = fixedBuffers();
        limits.watchQueue = c.count;
        limits.watchQueueBytes = c.bytes;
        Toy toy("", limits);
        toy.subscribe("all", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/listen");
        std::unique_ptr<CmpiCpp::CimClient> watchers[] = {watch(toy.socket(), false), watch(toy.socket(), true)};
        toy.raise(numbered(0, stuck));
        for (auto& w : watchers)
            ASSERT_TRUE(writing(w->fd()));
        const int raised = 10;
        for (int i = 1; i <= raised; i++)
            toy.raise(numbered(i, 10000));
        std::vector<int> newest;
        for (int i = raised - c.kept + 1; i <= raised; i++)
            newest.push_back(i);
        for (auto& w : watchers) {
            json msg;
            ASSERT_TRUE(w->receive(msg));
            EXPECT_EQ(0, numberOf(msg));
            std::vector<int> got;
            while (got.size() < newest.size() && w->receive(msg))
                got.push_back(numberOf(msg));
            EXPECT_EQ(newest, got);
        }
        const unsigned long dropped = raised - c.kept;
        for (const char* who : {"a watcher", "the exporter"})
            EXPECT_EQ(dropped, counted(toy.log(), std::string(" indications for ") + who + c.tail)) << toy.log();
    }
}

// While no exporter watches (the front not started, or gone), what goes
// to CIM-XML handlers waits, bounded, for the first that does; what an
// exporter that leaves has not taken waits for the next.
TEST(CimomWatch, IndicationsForCimXmlHandlersWaitForAnExporter)
{
    Cimom::ServerLimits limits = fixedBuffers();
    limits.watchQueue = 3;
    Toy toy("", limits);
    toy.subscribe("near", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/listen");
    for (int i = 1; i <= 5; i++)
        toy.raise(numbered(i, 0));
    auto take = [](CmpiCpp::CimClient& exporter, int n) {
        std::vector<int> got;
        json msg;
        while (static_cast<int>(got.size()) < n && exporter.receive(msg)) {
            EXPECT_EQ("http://localhost:1/listen", msg["export"]["destination"]);
            got.push_back(numberOf(msg));
        }
        return got;
    };
    {
        std::unique_ptr<CmpiCpp::CimClient> exporter = watch(toy.socket(), true);
        EXPECT_EQ((std::vector<int>{3, 4, 5}), take(*exporter, 3));
        toy.raise(numbered(6, 0));
        EXPECT_EQ((std::vector<int>{6}), take(*exporter, 1));
        std::string log = toy.log();
        EXPECT_EQ(2u, counted(log, " (no exporter watching) were dropped: its queue of 3 was full")) << log;
        EXPECT_NE(std::string::npos, log.find("the exporter is given 3 indications")) << log;
        // It leaves with its writer held on one message and two behind it.
        toy.raise(numbered(7, stuck));
        ASSERT_TRUE(writing(exporter->fd()));
        toy.raise(numbered(8, 0));
        toy.raise(numbered(9, 0));
    }
    // (The next may come before the object manager has seen the last go.)
    std::unique_ptr<CmpiCpp::CimClient> next = watch(toy.socket(), true);
    json msg;
    ASSERT_TRUE(next->receive(msg));
    EXPECT_EQ(7, numberOf(msg));
    EXPECT_GT(msg.dump().size(), stuck) << "7 came whole";
    EXPECT_EQ((std::vector<int>{8, 9}), take(*next, 2));
}

// An exporter that leaves part-way through an indication's destinations
// hands the next only those it was not written: none is sent twice.
TEST(CimomWatch, AnExporterLeavingPartWayHandsOnOnlyTheDestinationsNotWritten)
{
    Toy toy("", fixedBuffers());
    subscribeHandlers(toy, 3);
    {
        std::unique_ptr<CmpiCpp::CimClient> leaving = watch(toy.socket(), true);
        toy.raise(numbered(1, stuck));
        json msg;
        ASSERT_TRUE(leaving->receive(msg));
        EXPECT_EQ("1 to http://localhost:1/0", sent(msg));
        // It leaves with the second being written.
        ASSERT_TRUE(writing(leaving->fd()));
    }
    std::unique_ptr<CmpiCpp::CimClient> next = watch(toy.socket(), true);
    toy.raise(numbered(2, 0));
    EXPECT_EQ((std::multiset<std::string>{"1 to http://localhost:1/1", "1 to http://localhost:1/2",
                                          "2 to http://localhost:1/0", "2 to http://localhost:1/1",
                                          "2 to http://localhost:1/2"}),
              sentBefore(toy, *next, 5, 3, sent));
}

// With two exporters watching, the one watching longest is given what is
// raised; once it leaves, the one that stays is handed what it had not
// taken, each once.
TEST(CimomWatch, AnExporterThatStaysIsNotHandedWhatItHas)
{
    Toy toy("", fixedBuffers());
    toy.subscribe("near", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/listen");
    std::unique_ptr<CmpiCpp::CimClient> staying;
    {
        std::unique_ptr<CmpiCpp::CimClient> leaving = watch(toy.socket(), true);
        toy.raise(numbered(1, stuck));
        ASSERT_TRUE(writing(leaving->fd()));
        toy.raise(numbered(2, 0));
        staying = watch(toy.socket(), true);
        toy.raise(numbered(3, 0)); // (to the one watching longest)
    }
    EXPECT_EQ((std::multiset<int>{1, 2, 3}), sentBefore(toy, *staying, 3, 4, numberOf));
}

// Each destination's indications go to one exporter: the one watching
// longest of those that deliver its scheme (an https one, its scheme in
// any case, only to one that checks its listeners), and once that one
// leaves, the next.
TEST(CimomWatch, EachDestinationGoesToOneExporterThatDeliversItsScheme)
{
    Toy toy;
    std::unique_ptr<CmpiCpp::CimClient> plain = watch(toy.socket(), true), tls = watch(toy.socket(), true, true);
    toy.subscribe("plain", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/plain");
    toy.subscribe("tls", "SELECT * FROM Toy_Alert", "root/toy", "HTTPS://localhost:1/tls");
    toy.raise(numbered(1, 0));
    json msg;
    ASSERT_TRUE(plain->receive(msg));
    EXPECT_EQ("1 to http://localhost:1/plain", sent(msg));
    ASSERT_TRUE(tls->receive(msg));
    EXPECT_EQ("1 to HTTPS://localhost:1/tls", sent(msg));
    plain.reset();
    toy.raise(numbered(2, 0));
    EXPECT_EQ((std::multiset<std::string>{"2 to http://localhost:1/plain", "2 to HTTPS://localhost:1/tls"}),
              sentBefore(toy, *tls, 2, 3, sent));
}

// Removing an exporter waits for a call of its sink under way: once it has
// returned, the sink is neither called nor still running.
TEST(CimomWatch, RemovingAnExporterWaitsForItsSink)
{
    Toy toy;
    toy.subscribe("near", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/listen");
    std::mutex m;
    std::condition_variable changed;
    bool entered = false, release = false;
    int id = toy.om().addExporter([&](const std::string&, const CMPIInstance*, const std::vector<std::string>&) {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        return true;
    });
    std::thread raising([&] { toy.raise(numbered(1, 0)); });
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return entered; }));
    }
    std::atomic<bool> removed(false);
    std::thread removing([&] {
        toy.om().removeExporter(id);
        removed = true;
    });
    // (Removed early, this sees it unless the remover was slow to start:
    // it never fails when the removal waits.)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(removed);
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
        changed.notify_all();
    }
    removing.join();
    raising.join();
    EXPECT_TRUE(removed);
}

// The object manager's socket stops while indications for CIM-XML handlers
// are raised with no exporter watching, past the waiting queue's bound:
// what the raisers drop and what the stop counts are counted under one
// lock, and no raiser is still giving the socket one once it has stopped
// (ThreadSanitizer sees either).
TEST(CimomWatch, AStopWhileRaisingCountsWhatWaitsUnderOneLock)
{
    Cimom::ServerLimits limits;
    limits.watchQueue = 2;
    Toy toy("", limits);
    toy.subscribe("near", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/listen");
    std::atomic<bool> stop(false);
    std::vector<std::thread> raisers;
    for (int t = 0; t < 2; t++)
        raisers.emplace_back([&] {
            Cimom::OmContext* ctx = toy.om().requestContext("root");
            CMPIObjectPath* op = Cimom::newObjectPath("root/toy", "Toy_Alert");
            CMPIInstance* ind = Cimom::newInstance(op);
            while (!stop)
                toy.om().deliverIndication(Cimom::contextOf(ctx), "root/toy", ind);
            ind->ft->release(ind);
            op->ft->release(op);
            Cimom::deleteContext(ctx);
        });
    while (toy.log().find("indications for CIM-XML handlers wait for an exporter") == std::string::npos)
        std::this_thread::yield();
    toy.stopServing();
    stop = true;
    for (std::thread& t : raisers)
        t.join();
    EXPECT_EQ(2u, counted(toy.log(), " indications for CIM-XML handlers were lost: the object manager stopped "
                                     "before an exporter took them"))
        << toy.log();
}

// The object manager stops while its writer is held on an exporter that
// does not read, halfway through an indication's destinations, and says
// what it could not hand over.
TEST(CimomWatch, AStopMidFanOutEndsAndSaysWhatIsLost)
{
    Toy toy("", fixedBuffers());
    subscribeHandlers(toy, 20);
    std::unique_ptr<CmpiCpp::CimClient> exporter = watch(toy.socket(), true);
    toy.raise(numbered(1, stuck));
    ASSERT_TRUE(writing(exporter->fd()));
    toy.raise(numbered(2, 0));
    toy.stopServing();
    std::string log = toy.log();
    EXPECT_EQ(2u, counted(log, " indications for CIM-XML handlers were lost: the object manager stopped before an "
                               "exporter took them"))
        << log;
}

// A connection or a watch whose thread cannot be made (the process at its
// limit of threads) is refused, and leaves nothing registered: the server
// goes on, and an exporter that comes next is given what was raised.
TEST(CimomWatch, AThreadThatCannotBeMadeLeavesNothingBehind)
{
    Toy toy;
    toy.subscribe("near", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/listen");
    std::atomic<int> failAt(0); // the nth thread made from now fails
    Cimom::ThreadStarter starter = [&](std::function<void()> run) {
        if (failAt > 0 && --failAt == 0)
            throw std::system_error(EAGAIN, std::generic_category(), "no more threads");
        return std::thread(std::move(run));
    };
    const std::string socket = toy.socket() + ".2";
    Cimom::Server server(toy.om(), socket, Cimom::ServerLimits(), starter);
    const struct {
        const char* name;
        int failAt;
        json request;
        const char* refused;
    } cases[] = {
        // (Refused before any request: the server may have closed it by the
        // time one would be sent.)
        {"a connection", 1, nullptr, "no memory or thread for the connection"},
        {"a watch", 2, {{"op", "watch"}, {"exports", true}}, "could not make a thread for the watch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failAt = c.failAt;
        std::unique_ptr<CmpiCpp::CimClient> asking = client(socket);
        if (!c.request.is_null())
            asking->send(c.request);
        json answer;
        ASSERT_TRUE(asking->receive(answer));
        EXPECT_FALSE(answer.value("ok", true)) << answer;
        EXPECT_NE(std::string::npos, answer.value("message", "").find(c.refused)) << answer;
        EXPECT_EQ(0, failAt);
    }
    EXPECT_NO_THROW(CmpiCpp::CimClient(socket).call({{"op", "ping"}}));
    toy.raise(numbered(1, 0));
    toy.raise(numbered(2, 0));
    std::unique_ptr<CmpiCpp::CimClient> exporter = watch(socket, true);
    std::vector<int> got;
    json msg;
    while (got.size() < 2 && exporter->receive(msg))
        got.push_back(numberOf(msg));
    EXPECT_EQ((std::vector<int>{1, 2}), got);
}
