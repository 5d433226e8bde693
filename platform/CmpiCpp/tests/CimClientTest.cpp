// A connection to an object manager that hangs: its waits end at their
// bound, or at once when cut, and are never longer.

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "CimClient.h"
#include "JsonText.h"
#include "SpinWait.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

// A peer on a socket of its own that answers each connection's first
// request with what it is told (perhaps nothing), and then stays silent
// with the connection open; with accepting false it takes no connection
// at all (its backlog of one fills).
class Silent {
public:
    Silent(const std::string& path, std::vector<json> answers, bool accepting = true, std::string raw = "")
        : path(path)
    {
        _listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        EXPECT_EQ(0, bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        EXPECT_EQ(0, listen(_listen, 0));
        if (!accepting)
            return;
        _thread = std::thread([this, answers, raw] {
            int c;
            while ((c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
                _held.push_back(c);
                std::string request;
                if (!CmpiCpp::readMessage(c, request))
                    continue;
                // (All at once, so that they come together.)
                std::string all;
                for (const json& a : answers) {
                    uint32_t n = htonl(static_cast<uint32_t>(a.dump().size()));
                    all.append(reinterpret_cast<const char*>(&n), 4).append(a.dump());
                }
                all += raw;
                if (!all.empty() && ::send(c, all.data(), all.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(all.size()))
                    ADD_FAILURE() << "the answers were not sent whole";
                std::lock_guard<std::mutex> lock(_mutex);
                _requests++;
                _came.notify_all();
            }
        });
    }
    // Until that many requests have come (within a generous guard).
    bool asked(unsigned n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _came.wait_for(lock, std::chrono::seconds(30), [&] { return _requests >= n; });
    }
    ~Silent()
    {
        shutdown(_listen, SHUT_RDWR);
        if (_thread.joinable())
            _thread.join();
        for (int c : _held)
            close(c);
        close(_listen);
    }
    const std::string path;

private:
    int _listen;
    std::thread _thread;
    std::vector<int> _held;
    std::mutex _mutex;
    std::condition_variable _came;
    unsigned _requests = 0;
};

// How a wait ended: the message it threw (as CmpiStatus), "" when it
// returned, "hung" when it did not end within a generous guard; and after
// how long.
struct Ended {
    std::string message;
    int64_t ms = 0;
};

// Runs what on a thread of its own; one that hangs is ended by unhang (a
// cut of what it waits on) and joined all the same, so that nothing of it
// runs on once the test has moved on.
Ended ending(const std::function<void()>& what, const std::function<void()>& unhang)
{
    Ended e;
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    std::thread waiting([&] {
        auto start = std::chrono::steady_clock::now();
        try {
            what();
        } catch (const CmpiCpp::CmpiStatus& s) {
            e.message = s.getMsg();
        }
        e.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        done.set_value();
    });
    bool hung = ran.wait_for(std::chrono::seconds(30)) != std::future_status::ready;
    if (hung)
        unhang();
    waiting.join();
    if (hung)
        e.message = "hung";
    return e;
}

const json ping = {{"op", "ping"}};
const json firstPiece = {{"ok", true}, {"more", true}, {"paths", {"a"}}};

} // namespace

// Each wait is bounded, and ends at its bound, not later (however loaded
// the machine, well within ten times it): for the answer, for each piece
// of a streamed one (however many came before), and for a connection the
// peer does not take.
TEST(CimClient, EveryWaitEndsAtItsBound)
{
    KAVTest::TempDir dir;
    Silent mute(dir("mute.sock"), {}), stalled(dir("stalled.sock"), {firstPiece}),
        full(dir("full.sock"), {}, false);
    const int64_t bound = 250;
    auto unhang = std::make_shared<CmpiCpp::CimCut>(); // (should one hang)
    auto expectLate = [&](const Ended& e) {
        EXPECT_EQ(CmpiCpp::CimClient::lateMessage, e.message);
        EXPECT_GE(e.ms, bound - 1); // (the bound is kept in whole milliseconds)
        EXPECT_LT(e.ms, 10 * bound);
    };
    auto cut = [&] { unhang->cut(); };
    // (An exchange's connection spins first: never past the bound.)
    auto client = [&](const std::string& path, bool exchanges) {
        std::unique_ptr<CmpiCpp::CimClient> c(new CmpiCpp::CimClient(path, bound, unhang));
        if (exchanges)
            c->forExchanges();
        return c;
    };
    for (bool exchanges : {false, true}) {
        SCOPED_TRACE(exchanges ? "for exchanges" : "plain");
        {
            SCOPED_TRACE("the answer");
            expectLate(ending([&] { client(mute.path, exchanges)->call(ping); }, cut));
        }
        {
            SCOPED_TRACE("a piece");
            std::vector<json> items;
            expectLate(ending(
                [&] {
                    client(stalled.path, exchanges)->stream(ping, [&](const std::string&, json& item) {
                        items.push_back(item);
                    });
                },
                cut));
            EXPECT_EQ(1u, items.size());
        }
    }
    {
        SCOPED_TRACE("the connect");
        // The backlog takes one; the next connect waits for room.
        CmpiCpp::CimClient first(full.path);
        expectLate(ending([&] { CmpiCpp::CimClient(full.path, bound, unhang); }, cut));
    }
    {
        SCOPED_TRACE("a bound set later");
        CmpiCpp::CimClient later(mute.path, 0, unhang);
        later.setTimeout(bound);
        expectLate(ending([&] { later.call(ping); }, cut));
    }
}

// A cut ends every wait of the connections made with it at once, however
// long their bound (or with none), and whatever they wait on; a connection
// cut alone ends its own wait.
TEST(CimClient, ACutEndsTheWaitsUnderWay)
{
    KAVTest::TempDir dir;
    Silent mute(dir("mute.sock"), {}), full(dir("full.sock"), {}, false);
    auto cut = std::make_shared<CmpiCpp::CimCut>();
    CmpiCpp::CimClient first(full.path);
    std::vector<std::future<Ended>> waits;
    auto unhang = [&] { cut->cut(); };
    for (int64_t bound : {int64_t(0), int64_t(600000)}) {
        for (bool exchanges : {false, true})
            waits.push_back(std::async(std::launch::async, [&, bound, exchanges] {
                return ending(
                    [&] {
                        CmpiCpp::CimClient c(mute.path, bound, cut);
                        if (exchanges)
                            c.forExchanges();
                        c.call(ping);
                    },
                    unhang);
            }));
        waits.push_back(std::async(std::launch::async, [&, bound] {
            return ending([&] { CmpiCpp::CimClient(full.path, bound, cut); }, unhang);
        }));
    }
    ASSERT_TRUE(mute.asked(4));
    cut->cut();
    for (auto& w : waits)
        EXPECT_EQ(CmpiCpp::CimClient::cutMessage, w.get().message);
    // Once cut, nothing more is tried.
    EXPECT_EQ(CmpiCpp::CimClient::cutMessage,
              ending([&] { CmpiCpp::CimClient(mute.path, 0, cut); }, unhang).message);

    CmpiCpp::CimClient alone(mute.path);
    auto wait = std::async(std::launch::async, [&] { return ending([&] { alone.call(ping); }, [&] { alone.cut(); }); });
    ASSERT_TRUE(mute.asked(5));
    alone.cut();
    EXPECT_EQ(CmpiCpp::CimClient::cutMessage, wait.get().message);

    // Cut between the request and its answer's wait, which then ends at
    // once, spin or none.
    for (bool exchanges : {false, true}) {
        SCOPED_TRACE(exchanges ? "for exchanges" : "plain");
        CmpiCpp::CimClient asked(mute.path);
        if (exchanges)
            asked.forExchanges();
        asked.send(ping);
        asked.cut();
        json answer;
        EXPECT_EQ(CmpiCpp::CimClient::cutMessage, ending([&] { asked.receive(answer); }, [] {}).message);
    }
}

// An exchange's connection reads ahead: the pieces of an answer that came
// together are each received whole, one longer than what is read at once
// too; what came past the answer shows (read ahead, or on the socket) and
// is received next; a message longer than any is refused on its head.
TEST(CimClient, AnExchangesPiecesReadAheadComeWholeAndInOrder)
{
    KAVTest::TempDir dir;
    const std::string longPath(40000, 'p');
    const json unasked = {{"ok", true}, {"unasked", 1}};
    const char tooLong[] = {'\x7f', '\x7f', '\x7f', '\x7f'};
    Silent peer(dir("peer.sock"),
                {firstPiece, {{"ok", true}, {"more", true}, {"paths", {longPath, "c"}}},
                 {{"ok", true}, {"paths", {"d"}}}, unasked},
                true, std::string(tooLong, 4));
    for (bool exchanges : {false, true}) {
        SCOPED_TRACE(exchanges ? "for exchanges" : "plain");
        CmpiCpp::CimClient c(peer.path, 30000, std::make_shared<CmpiCpp::CimCut>());
        if (exchanges)
            c.forExchanges();
        std::vector<std::string> paths;
        json last = c.stream(ping, [&](const std::string& key, json& item) {
            EXPECT_EQ("paths", key);
            paths.push_back(item.get<std::string>());
        });
        EXPECT_EQ((std::vector<std::string>{"a", longPath, "c", "d"}), paths);
        EXPECT_EQ(json({{"ok", true}}), last);
        pollfd p = {c.fd(), POLLIN, 0};
        EXPECT_TRUE(c.unread() || poll(&p, 1, 30000) == 1) << "what came past the answer does not show";
        json next;
        ASSERT_TRUE(c.receive(next));
        EXPECT_EQ(unasked, next);
        EXPECT_FALSE(c.receive(next));
    }
}

// No more threads spin at once than the cap, a quarter of the CPUs (at
// least one), and none where there are few; a place left is free again.
TEST(SpinGate, SpinsNoMoreAtOnceThanItsCap)
{
    const struct {
        unsigned cpus, cap;
    } cases[] = {{1, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {15, 3}, {64, 16}};
    for (const auto& k : cases) {
        SCOPED_TRACE("cpus " + std::to_string(k.cpus));
        CmpiCpp::SpinGate gate(k.cpus);
        EXPECT_EQ(k.cap, gate.cap());
        for (unsigned i = 0; i < k.cap; i++)
            EXPECT_TRUE(gate.enter());
        EXPECT_FALSE(gate.enter());
        if (k.cap) {
            gate.leave();
            EXPECT_TRUE(gate.enter());
            EXPECT_FALSE(gate.enter());
        }
    }
    // Many threads taking places at once.
    CmpiCpp::SpinGate gate(16);
    std::atomic<unsigned> in{0}, most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; i++) {
                if (!gate.enter())
                    continue;
                unsigned now = ++in;
                unsigned seen = most;
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                --in;
                gate.leave();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_LE(most.load(), gate.cap());
    EXPECT_GE(most.load(), 1u);
}

// An exchange is alone only while no other is under way.
TEST(SpinGate, AnExchangeIsAloneOnlyWhileNoOtherIsUnderWay)
{
    CmpiCpp::SpinGate gate(16);
    EXPECT_TRUE(gate.quiet());
    {
        CmpiCpp::SpinGate::Exchange first(gate);
        EXPECT_TRUE(first.alone());
        EXPECT_FALSE(gate.quiet());
        {
            CmpiCpp::SpinGate::Exchange second(gate);
            EXPECT_FALSE(second.alone());
        }
        CmpiCpp::SpinGate::Exchange third(gate);
        EXPECT_FALSE(third.alone());
    }
    EXPECT_TRUE(gate.quiet());
    EXPECT_TRUE(CmpiCpp::SpinGate::Exchange(gate).alone());
}

// A reader of the messages' text in place reads every string as a strict
// reader of JSON does, and refuses what is not JSON.
TEST(JsonText, StringsReadAsJsonHasThem)
{
    const char* const texts[] = {
        R"("plain")", R"("q\"b\\ \/ \b\f\n\r\t")", R"("\u00e9\u20ac")", R"("\ud83d\ude00 after")",
        "\"caf\xc3\xa9\"", R"("")",
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        CmpiCpp::JsonCursor c(t, strlen(t));
        EXPECT_EQ(json::parse(t).get<std::string>(), c.string());
        EXPECT_EQ(0, c.peek());
        // (The same read as a member's name, in place or through scratch.)
        CmpiCpp::JsonCursor k(t, strlen(t));
        std::string scratch = "left from before";
        EXPECT_EQ(json::parse(t).get<std::string>(), k.key(scratch));
        EXPECT_EQ(0, k.peek());
    }
    const char* const malformed[] = {
        R"("cut)", R"("\u12")", R"("\x")", R"("\ud83d")", R"("\ude00")", R"("\ud83d\u0041")", R"(5)", "",
    };
    for (const char* t : malformed) {
        SCOPED_TRACE(t);
        CmpiCpp::JsonCursor c(t, strlen(t));
        EXPECT_THROW(c.string(), CmpiCpp::CmpiStatus);
        CmpiCpp::JsonCursor k(t, strlen(t));
        std::string scratch;
        EXPECT_THROW(k.key(scratch), CmpiCpp::CmpiStatus);
    }
}

// A piece's items are handed over as their own text, whatever they hold
// (strings with brackets, nested objects), and the rest of the message
// is read as the answer.
TEST(JsonText, APieceGivesEachItemsTextAndReadsTheRest)
{
    struct Case {
        const char* piece;
        std::vector<std::string> items;
        bool last;
    } cases[] = {
        {R"({"instances":[{"a":"]}","b":[1,{"c":null}]}, "x" ,7],"more":true})", {R"({"a":"]}","b":[1,{"c":null}]})", R"("x")", "7"}, false},
        {R"({"ok":true,"paths":[]})", {}, true},
        {R"( { "paths" : [ "p\"1" ] , "ok" : true , "extra" : {"k":[1]} } )", {R"("p\"1")"}, true},
        // (Backslashes before a quote: an even number of them ends the string.)
        {R"({"paths":["a\\","b\\\"]\\\\",{"c":"\\\"}"},"z"],"more":true})",
         {R"("a\\")", R"("b\\\"]\\\\")", R"({"c":"\\\"}"})", R"("z")"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        std::vector<std::string> items;
        json last;
        bool done = CmpiCpp::CimClient::takePieceText(
            c.piece, [&](const std::string& key, CmpiCpp::JsonCursor& item) {
                EXPECT_TRUE(key == "instances" || key == "paths");
                items.push_back(item.value());
            },
            last);
        EXPECT_EQ(c.last, done);
        EXPECT_EQ(c.items, items);
        if (done) {
            EXPECT_EQ(true, last["ok"]);
        }
    }
    json last;
    auto none = [](const std::string&, CmpiCpp::JsonCursor& item) { item.skip(); };
    try {
        CmpiCpp::CimClient::takePieceText(R"({"ok":false,"code":6,"message":"gone","instances":[1]})", none, last);
        ADD_FAILURE() << "an error answer was taken";
    } catch (const CmpiCpp::CmpiStatus& s) {
        EXPECT_EQ(6, s.getRC());
        EXPECT_EQ("gone", s.getMsg());
    }
    for (const char* broken : {R"({"instances":[1,)", R"({"instances":["a])", R"({"ok":true)", R"([1])"})
        EXPECT_THROW(CmpiCpp::CimClient::takePieceText(broken, none, last), CmpiCpp::CmpiStatus) << broken;
}
