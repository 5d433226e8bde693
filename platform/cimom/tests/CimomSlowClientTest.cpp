// Clients that read slowly, never, or leave mid-answer: each costs only
// its own answer and connection, never another client's request, and
// what it leaves waiting stays within the answer queue's bounds.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Outbox.h"
#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::Toy;
using ToyTest::widget1;

namespace {

// The resident set of this process, in bytes.
size_t resident()
{
    FILE* f = fopen("/proc/self/statm", "r");
    unsigned long pages = 0, held = 0;
    if (f) {
        if (fscanf(f, "%lu %lu", &pages, &held) != 2)
            held = 0;
        fclose(f);
    }
    return held * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Counts the threads (each a connection's) that were told something,
// and lets a test wait for as many.
struct Waits {
    std::mutex mutex;
    std::condition_variable more;
    std::set<std::thread::id> told;
    std::function<void()> hook()
    {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex);
            told.insert(std::this_thread::get_id());
            more.notify_all();
        };
    }
    bool atLeast(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return more.wait_for(lock, std::chrono::seconds(30), [&] { return told.size() >= n; });
    }
};

// Answer queues small enough that a few hundred kilobytes of answer fill
// one connection's share (a quarter), with sockets of a fixed size.
Cimom::ServerLimits smallQueues(Waits* waits = nullptr)
{
    Cimom::ServerLimits limits;
    limits.answerQueueBytes = 1u << 20;
    limits.sendBuffer = 64 << 10;
    if (waits)
        limits.answerWaits = waits->hook();
    return limits;
}

void set(Toy& toy, const char* method, const char* name, const json& typed)
{
    toy.invoke(widget1, method,
               json::array({typed.is_boolean() ? json{{"name", name}, {"type", "boolean"}, {"value", typed}}
                                               : json{{"name", name}, {"type", "uint32"}, {"value", typed}}}));
}

std::string filterPath(const std::string& name)
{
    return "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"" + name +
           "\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
}

// count filters of about bytes each, kept by the object manager.
void keepFilters(Toy& toy, size_t count, size_t bytes)
{
    CmpiCpp::CimClient c(toy.socket());
    for (size_t i = 0; i < count; i++)
        c.call({{"op", "create"},
                {"path", filterPath("f" + std::to_string(i))},
                {"properties",
                 {{{"name", "Query"},
                   {"type", "string"},
                   {"value", "SELECT * FROM CIM_AlertIndication WHERE Message = \"" + std::string(bytes, 'q') +
                                 "\""}},
                  {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/interop"}}}}});
}

const json enumerateFilters = {{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}};

// An answer's messages put through an outbox whose client leaves or stops
// reading partway: a client that shuts its reading side is let go at
// at once (long before the stall bound), one that takes nothing once the
// stall bound has passed; and past the bounds, a message that may not wait
// is refused, what is held never more than the connection's share.
TEST(CimomOutbox, AClientThatLeavesOrStallsIsLetGo)
{
    const struct {
        const char* what;
        bool shut;       // the client shuts its reading side once the answer is under way
        int64_t stallMs; // the outbox's stall bound
        bool stalled;    // the client was let go for taking nothing
    } cases[] = {
        {"shuts its reading side", true, 600000, false},
        {"never reads", false, 300, true},
    };
    const std::string piece(16 << 10, 'p');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int fds[2];
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds));
        int small = 16 << 10;
        setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        std::atomic<size_t> all{0};
        std::promise<Cimom::Outbox::Result> ended;
        std::future<Cimom::Outbox::Result> result = ended.get_future();
        bool stalled = false;
        std::thread answering([&] {
            Cimom::Outbox out(fds[0], all, 256 << 10, c.stallMs);
            Cimom::Outbox::Result r = Cimom::Outbox::Sent;
            for (int i = 0; i < 1000 && r == Cimom::Outbox::Sent; i++)
                r = out.put(piece, [] { return true; });
            stalled = out.stalled();
            ended.set_value(r);
        });
        // The answer's first message arrives: it is under way.
        char head[4];
        ASSERT_EQ(4, recv(fds[1], head, 4, MSG_WAITALL));
        if (c.shut)
            shutdown(fds[1], SHUT_RD);
        bool done = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        EXPECT_TRUE(done) << "the outbox still waits for a client that " << c.what;
        if (!done)
            close(fds[1]); // (lets it go)
        answering.join();
        EXPECT_EQ(Cimom::Outbox::Gone, result.get());
        EXPECT_EQ(c.stalled, stalled);
        EXPECT_EQ(0u, all.load()) << "the room it held is given back";
        close(fds[0]);
        if (done)
            close(fds[1]);
    }
    {
        // Past the bounds, a message that may not wait is refused: each
        // connection holds at most its quarter, one client's (three of
        // them here) at most half, and another client still its quarter.
        SCOPED_TRACE("may not wait");
        const size_t most = 256 << 10;
        std::atomic<size_t> all{0};
        auto one = std::make_shared<std::atomic<size_t>>(0), other = std::make_shared<std::atomic<size_t>>(0);
        std::vector<std::array<int, 2>> pairs(4);
        std::vector<std::unique_ptr<Cimom::Outbox>> outs;
        for (size_t i = 0; i < pairs.size(); i++) {
            ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pairs[i].data()));
            int small = 16 << 10;
            setsockopt(pairs[i][0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            outs.emplace_back(new Cimom::Outbox(pairs[i][0], all, most, 600000));
            outs.back()->client(i < 3 ? one : other);
            Cimom::Outbox::Result r = Cimom::Outbox::Sent;
            for (int n = 0; n < 1000 && r == Cimom::Outbox::Sent; n++)
                r = outs.back()->put(piece, [] { return false; });
            EXPECT_EQ(Cimom::Outbox::Full, r) << i;
            EXPECT_LE(outs.back()->charged(), most / 4) << i;
        }
        EXPECT_LE(one->load(), most / 2);
        EXPECT_GT(outs[3]->charged(), most / 4 - piece.size() - 4) << "the other client was given less than its quarter";
        EXPECT_EQ(one->load() + other->load(), all.load());
        outs.clear();
        EXPECT_EQ(0u, all.load());
        EXPECT_EQ(0u, one->load());
        for (auto& p : pairs) {
            close(p[0]);
            close(p[1]);
        }
    }
}

// A provider that holds its mutex for each whole call, items included (as
// the hardware modules' do), making an answer far past one connection's
// share for a client that reads its first piece and then nothing: another
// client's request of that provider is answered meanwhile, and the slow
// client's answer is cut short (what was held for it still comes, then
// the failure), and logged.
TEST(CimomSlowClient, AProvidersAnswerItsClientCannotTakeIsCutShortAlone)
{
    Toy toy("", smallQueues());
    const unsigned widgets = 4000; // (several megabytes of answer)
    set(toy, "SetPopulation", "Count", widgets);
    set(toy, "Serialise", "Hold", true);
    CmpiCpp::CimClient slow(toy.socket(), 30000);
    slow.send({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}});
    size_t items = 0;
    json last;
    auto count = [&](const std::string&, json&) { items++; };
    ASSERT_FALSE(slow.receivePiece(count, last));
    json got;
    try {
        CmpiCpp::CimClient other(toy.socket(), 20000);
        got = other.call({{"op", "get"}, {"path", "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"2\""}});
    } catch (const CmpiCpp::CmpiStatus& s) {
        ADD_FAILURE() << "another client's request: " << s.getMsg();
    }
    EXPECT_EQ(1u, got["instances"].size()) << got.dump().substr(0, 300);
    CmpiCpp::CmpiStatus end(CMPI_RC_OK);
    try {
        while (!slow.receivePiece(count, last)) {
        }
    } catch (const CmpiCpp::CmpiStatus& s) {
        end = s;
    }
    set(toy, "Serialise", "Hold", false);
    EXPECT_EQ(CMPI_RC_ERR_FAILED, end.getRC());
    EXPECT_EQ("the answer was cut short: its client did not take it in time", end.getMsg());
    EXPECT_LT(items, widgets);
    EXPECT_NE(std::string::npos, toy.log().find("cut short an answer its client did not take in time"))
        << toy.log();
    // The connection goes on.
    json next = slow.call({{"op", "ping"}});
    EXPECT_TRUE(next.value("ok", false)) << next;
}

// The instances the object manager keeps are no provider's locked call: an
// answer of them far larger than one connection's share waits for its
// slow client, and comes whole once read.
TEST(CimomSlowClient, AnAnswerOfKeptInstancesWaitsForItsSlowClientWhole)
{
    Waits waits;
    Toy toy("", smallQueues(&waits));
    const size_t filters = 200;
    keepFilters(toy, filters, 10000); // (2 MB: eight times the share)
    CmpiCpp::CimClient slow(toy.socket(), 30000);
    slow.send(enumerateFilters);
    ASSERT_TRUE(waits.atLeast(1)) << "the answer never waited for its client";
    // Another client is served meanwhile.
    CmpiCpp::CimClient other(toy.socket(), 20000);
    EXPECT_TRUE(other.call({{"op", "ping"}}).value("ok", false));
    std::vector<std::string> names;
    json last;
    try {
        while (!slow.receivePiece([&](const std::string&, json& i) { names.push_back(i["path"].get<std::string>()); },
                                  last)) {
        }
    } catch (const CmpiCpp::CmpiStatus& s) {
        ADD_FAILURE() << s.getMsg();
    }
    EXPECT_EQ(filters, names.size());
}

// Clients that ask for a long answer and never read it, of kept instances
// and of a provider's: the process grows by the answer queue's bound and
// what each connection holds besides (a piece, a few copied instances, its
// socket), not by the answers' size.
TEST(CimomSlowClient, NeverReadingClientsGrowTheProcessOnlyWithinTheBounds)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory (its quarantine, its shadow) grows with the process";
#endif
    // (Each connection's thread is told once its answer waits or is cut.)
    Waits reached;
    Toy toy("", smallQueues(&reached), "", [&](Cimom::Config& c) {
        c.log = [told = c.log, cut = reached.hook()](const std::string& line) {
            told(line);
            if (line.find("cut short an answer") == 0)
                cut();
        };
    });
    keepFilters(toy, 1600, 10000); // (16 MB)
    set(toy, "SetPopulation", "Count", 20000);
    const json asks[] = {enumerateFilters, {{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}}};
    // Each read whole once, so that what a request takes and gives back
    // is in the process before it is measured.
    for (const json& a : asks)
        CmpiCpp::CimClient(toy.socket(), 30000).call(a);
    const size_t before = resident();
    const size_t clients = 16;
    std::vector<std::unique_ptr<CmpiCpp::CimClient>> never;
    for (size_t i = 0; i < clients; i++) {
        never.emplace_back(new CmpiCpp::CimClient(toy.socket(), 30000));
        never.back()->send(asks[i % 2]);
    }
    ASSERT_TRUE(reached.atLeast(clients)) << "not every answer reached its bound: " << toy.log();
    const size_t grown = resident() > before ? resident() - before : 0;
    EXPECT_LT(grown, size_t(48) << 20) << "16 never-reading clients grew the process by " << (grown >> 20)
                                       << " MiB";
    never.clear();
}

} // namespace
