// A connection to an object manager that hangs: its waits end at their
// bound, or at once when cut, and are never longer.

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "CimClient.h"
#include "JsonText.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

// A peer on a socket of its own that answers each connection's first
// request with what it is told (perhaps nothing), and then stays silent
// with the connection open; with accepting false it takes no connection
// at all (its backlog of one fills).
class Silent {
public:
    Silent(const std::string& path, std::vector<json> answers, bool accepting = true) : path(path)
    {
        _listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        EXPECT_EQ(0, bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        EXPECT_EQ(0, listen(_listen, 0));
        if (!accepting)
            return;
        _thread = std::thread([this, answers] {
            int c;
            while ((c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
                _held.push_back(c);
                std::string request;
                if (!CmpiCpp::readMessage(c, request))
                    continue;
                for (const json& a : answers)
                    CmpiCpp::writeMessage(c, a.dump());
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
    {
        SCOPED_TRACE("the answer");
        expectLate(ending([&] { CmpiCpp::CimClient(mute.path, bound, unhang).call(ping); }, cut));
    }
    {
        SCOPED_TRACE("a piece");
        std::vector<json> items;
        expectLate(ending(
            [&] {
                CmpiCpp::CimClient(stalled.path, bound, unhang).stream(ping, [&](const std::string&, json& item) {
                    items.push_back(item);
                });
            },
            cut));
        EXPECT_EQ(1u, items.size());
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
        waits.push_back(std::async(std::launch::async, [&, bound] {
            return ending([&] { CmpiCpp::CimClient(mute.path, bound, cut).call(ping); }, unhang);
        }));
        waits.push_back(std::async(std::launch::async, [&, bound] {
            return ending([&] { CmpiCpp::CimClient(full.path, bound, cut); }, unhang);
        }));
    }
    ASSERT_TRUE(mute.asked(2));
    cut->cut();
    for (auto& w : waits)
        EXPECT_EQ(CmpiCpp::CimClient::cutMessage, w.get().message);
    // Once cut, nothing more is tried.
    EXPECT_EQ(CmpiCpp::CimClient::cutMessage,
              ending([&] { CmpiCpp::CimClient(mute.path, 0, cut); }, unhang).message);

    CmpiCpp::CimClient alone(mute.path);
    auto wait = std::async(std::launch::async, [&] { return ending([&] { alone.call(ping); }, [&] { alone.cut(); }); });
    ASSERT_TRUE(mute.asked(3));
    alone.cut();
    EXPECT_EQ(CmpiCpp::CimClient::cutMessage, wait.get().message);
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
