// A connection to an object manager that hangs: its waits end at their
// bound, or at once when cut, and are never longer.

#include <condition_variable>
#include <future>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "CimClient.h"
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

// The message what throws (as CmpiStatus) within a generous guard; "" when
// it returned, "hung" when it did not end (its thread is then left).
std::string failureOf(std::function<void()> what)
{
    auto said = std::make_shared<std::promise<std::string>>();
    std::future<std::string> ran = said->get_future();
    std::thread([what, said] {
        try {
            what();
        } catch (const CmpiCpp::CmpiStatus& s) {
            said->set_value(s.getMsg());
            return;
        }
        said->set_value(std::string());
    }).detach();
    if (ran.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        return "hung";
    return ran.get();
}

const json ping = {{"op", "ping"}};
const json firstPiece = {{"ok", true}, {"more", true}, {"paths", {"a"}}};

} // namespace

// Each wait is bounded: for the answer, for each piece of a streamed one
// (however many came before), and for a connection the peer does not
// take.
TEST(CimClient, EveryWaitEndsAtItsBound)
{
    KAVTest::TempDir dir;
    Silent mute(dir("mute.sock"), {}), stalled(dir("stalled.sock"), {firstPiece}),
        full(dir("full.sock"), {}, false);
    EXPECT_EQ(CmpiCpp::CimClient::lateMessage,
              failureOf([&] { CmpiCpp::CimClient(mute.path, 200).call(ping); }));
    std::vector<json> items;
    EXPECT_EQ(CmpiCpp::CimClient::lateMessage, failureOf([&] {
                  CmpiCpp::CimClient(stalled.path, 200).stream(ping, [&](const std::string&, json& item) {
                      items.push_back(item);
                  });
              }));
    EXPECT_EQ(1u, items.size());
    // The backlog takes one; the next connect waits for room.
    CmpiCpp::CimClient first(full.path);
    EXPECT_EQ(CmpiCpp::CimClient::lateMessage, failureOf([&] { CmpiCpp::CimClient(full.path, 200); }));
    // A bound set later holds from then on.
    CmpiCpp::CimClient later(mute.path);
    later.setTimeout(200);
    EXPECT_EQ(CmpiCpp::CimClient::lateMessage, failureOf([&] { later.call(ping); }));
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
    std::vector<std::future<std::string>> waits;
    for (int64_t bound : {int64_t(0), int64_t(600000)}) {
        waits.push_back(std::async(std::launch::async, [&, bound] {
            return failureOf([&] { CmpiCpp::CimClient(mute.path, bound, cut).call(ping); });
        }));
        waits.push_back(std::async(std::launch::async, [&, bound] {
            return failureOf([&] { CmpiCpp::CimClient(full.path, bound, cut); });
        }));
    }
    ASSERT_TRUE(mute.asked(2));
    cut->cut();
    for (auto& w : waits)
        EXPECT_EQ(CmpiCpp::CimClient::cutMessage, w.get());
    // Once cut, nothing more is tried.
    EXPECT_EQ(CmpiCpp::CimClient::cutMessage, failureOf([&] { CmpiCpp::CimClient(mute.path, 0, cut); }));

    CmpiCpp::CimClient alone(mute.path);
    auto wait = std::async(std::launch::async, [&] { return failureOf([&] { alone.call(ping); }); });
    ASSERT_TRUE(mute.asked(3));
    alone.cut();
    EXPECT_EQ(CmpiCpp::CimClient::cutMessage, wait.get());
}
