// The front's exporter of indications on its own, against an object
// manager of the test's (or a real kavcimom, frozen and thawed) and
// listeners on loopback: its few senders, its bound on destinations, its
// queues, its stop, threads that cannot be made, the addresses it sends to.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <system_error>

#include <gtest/gtest.h>

#include "Export.h"
#include "ExportPeers.h"
#include "TestSupport.h"

namespace {

// A host name whose first look-up gives a loopback address and every
// later one 0.0.0.0: a name that comes to stand for an address not on this
// host (one that still reaches only this host, its 127.0.0.1, should
// anything connect to it).
const char movingName[] = "moving.invalid";
std::atomic<int> movingLookups{0};

} // namespace

// Taken before the C library's (see movingName).
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res)
{
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && strcmp(node, movingName) == 0)
        node = movingLookups++ == 0 ? "127.0.0.2" : "0.0.0.0";
    return real(node, service, hints, res);
}

namespace {

// What an exporter has logged.
class Log {
public:
    std::function<void(const std::string&)> writer()
    {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _text += line + "\n";
            _grew.notify_all();
        };
    }
    std::string text()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _text;
    }
    // Until it has the text, or a generous guard runs out.
    bool has(const std::string& text)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _grew.wait_for(lock, std::chrono::seconds(60), [&] { return _text.find(text) != std::string::npos; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _grew;
    std::string _text;
};

// An exporter of the test's: its log kept, the threads it makes counted,
// and made to fail while failThreads is set.
struct Exporting {
    explicit Exporting(const std::function<void(CimXml::ExportConfig&)>& configure = nullptr)
        : om(dir("om.sock"))
    {
        config.socket = dir("om.sock");
        config.log = logged.writer();
        config.makeThread = [this](std::function<void()> run) {
            if (failThreads)
                throw std::system_error(EAGAIN, std::generic_category(), "no thread for the test");
            threadsMade++;
            return std::thread(std::move(run));
        };
        if (configure)
            configure(config);
        exporter.reset(new CimXml::Exporter(config));
        EXPECT_TRUE(om.waitForWatch());
    }
    ~Exporting() { exporter.reset(); }
    std::string log() { return logged.text(); }
    // Until n sends have ended taken (their destinations then idle: a
    // listener has its request before its answer has come back), or a
    // generous guard runs out.
    bool exportedAll(unsigned n)
    {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             exporter->exported() < n && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return exporter->exported() >= n;
    }
    bool logs(const std::string& text) { return logged.has(text); }
    // Until the watch has taken what was sent before (the exports come in
    // order: a refused one's line says it has come).
    bool synced()
    {
        std::string mark = "ftp://sync/" + std::to_string(++syncs);
        return om.exportTo(mark, "sync") && logs("the indication for " + mark + " is not sent");
    }
    KAVTest::TempDir dir;
    WatchedSocket om;
    CimXml::ExportConfig config;
    std::unique_ptr<CimXml::Exporter> exporter;
    std::atomic<bool> failThreads{false};
    std::atomic<unsigned> threadsMade{0};
    unsigned syncs = 0;
    Log logged;
};

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// Many destinations share the few senders, and every one gets its
// indication; a destination refused holds no thread and no entry (one
// held is not forgotten for it).
TEST(Exporter, DestinationsShareAFewSendersAndRefusedOnesHoldNothing)
{
    Listeners listeners;
    Exporting e([](CimXml::ExportConfig& c) {
        c.senders = 3;
        c.destinations = 8;
    });
    const std::string refused[][2] = {
        {"https://127.0.0.1/listen", "only http destinations are served"},
        {"listen", "only http destinations are served"},
        {"http://:80/listen", "a malformed destination"},
        {"http://127.0.0.1:99999/listen", "a malformed destination"},
        {"http://127.0.0.1:8o/listen", "a malformed destination"},
        {"http://192.0.2.1/listen", "the destination is not on this host"},
        {"http://[2001:db8::1]:80/listen", "the destination is not on this host"},
    };
    ASSERT_TRUE(e.om.exportTo(listeners.url("held"), "first"));
    ASSERT_TRUE(listeners.waitFor(1));
    for (const auto& r : refused) {
        SCOPED_TRACE(r[0]);
        ASSERT_TRUE(e.om.exportTo(r[0], "refused"));
        EXPECT_TRUE(e.logs("the indication for " + r[0] + " is not sent: " + r[1])) << e.log();
    }
    EXPECT_EQ(2u, e.threadsMade); // the watch's, and one sender
    EXPECT_EQ(0u, occurrences(e.log(), "forgot the destination")) << e.log();

    const size_t many = 60;
    for (size_t i = 0; i < many; i++)
        ASSERT_TRUE(e.om.exportTo(listeners.url("d" + std::to_string(i)), std::to_string(i)));
    ASSERT_TRUE(listeners.waitFor(many + 1));
    for (size_t i = 0; i < many; i++)
        EXPECT_EQ(std::vector<std::string>{std::to_string(i)}, listeners.messages("d" + std::to_string(i))) << i;
    EXPECT_LE(e.threadsMade, 4u);
    EXPECT_TRUE(e.logs("to make room for " + listeners.url("d" + std::to_string(many - 1)))) << e.log();
    EXPECT_EQ(many + 1 - 8, occurrences(e.log(), "forgot the destination")) << e.log();
}

// Past its bound the destination idle longest is forgotten, and said so;
// while every one held has something waiting, a new one waits for room
// and loses nothing.
TEST(Exporter, PastTheBoundTheLongestIdleDestinationIsForgotten)
{
    Listeners listeners;
    // (A send that waited for a sender would wait out this timeout.)
    Exporting e([](CimXml::ExportConfig& c) {
        c.destinations = 3;
        c.timeoutMs = 600000;
    });
    size_t sent = 0;
    auto send = [&](const std::string& name) {
        ASSERT_TRUE(e.om.exportTo(listeners.url(name), name));
        ASSERT_TRUE(e.exportedAll(++sent)) << name;
    };
    for (const char* name : {"a", "b", "c", "a", "d"})
        send(name);
    EXPECT_TRUE(e.logs("forgot the destination " + listeners.url("b") + ": the longest idle of the 3 held, to make "
                       "room for " + listeners.url("d")))
        << e.log();
    send("b");
    EXPECT_TRUE(e.logs("forgot the destination " + listeners.url("c") + ":")) << e.log();
    EXPECT_EQ(2u, occurrences(e.log(), "forgot the destination")) << e.log();

    // a, d and b held, each with its send under way: e waits for one.
    listeners.hold();
    for (const char* name : {"a", "d", "b"})
        ASSERT_TRUE(e.om.exportTo(listeners.url(name), "held"));
    ASSERT_TRUE(listeners.waitForHeld(3));
    ASSERT_TRUE(e.om.exportTo(listeners.url("e"), "e"));
    listeners.release();
    ASSERT_TRUE(e.exportedAll(sent + 4));
    EXPECT_EQ(std::vector<std::string>{"e"}, listeners.messages("e"));
    EXPECT_EQ(3u, occurrences(e.log(), "forgot the destination")) << e.log();
}

// A destination's full queue drops its oldest: once the send that held it
// up is answered, the newest come, in order, and the log counts the rest.
TEST(Exporter, AFullQueueDropsTheOldest)
{
    Listeners listeners;
    Exporting e([](CimXml::ExportConfig& c) { c.queue = 4; });
    listeners.hold();
    ASSERT_TRUE(e.om.exportTo(listeners.url("slow"), "1"));
    ASSERT_TRUE(listeners.waitForHeld(1));
    for (int i = 2; i <= 10; i++)
        ASSERT_TRUE(e.om.exportTo(listeners.url("slow"), std::to_string(i)));
    ASSERT_TRUE(e.synced());
    listeners.release();
    ASSERT_TRUE(listeners.waitFor(5));
    EXPECT_EQ((std::vector<std::string>{"1", "7", "8", "9", "10"}), listeners.messages("slow"));
    EXPECT_TRUE(e.logs("5 indications for " + listeners.url("slow") + " were dropped: its queue of 4 was full"))
        << e.log();
}

// A port on loopback that takes no connection: its accept queue is full,
// so that a connect to it waits for the handshake.
class Full {
public:
    Full()
    {
        _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        EXPECT_EQ(0, bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        EXPECT_EQ(0, listen(_listen, 0));
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &size);
        port = ntohs(addr.sin_port);
        // With a queue of none, one connection not taken fills it.
        _filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(0, connect(_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    }
    ~Full()
    {
        close(_filler);
        close(_listen);
    }
    // Until a connection waits on the port's handshake, or a generous
    // guard runs out.
    bool waitForConnecting()
    {
        char wanted[16];
        snprintf(wanted, sizeof wanted, ":%04X 02 ", port); // remote port, SYN_SENT
        for (int i = 0; i < 6000; i++) {
            std::ifstream tcp("/proc/net/tcp");
            std::stringstream all;
            all << tcp.rdbuf();
            if (all.str().find(wanted) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int port = 0;

private:
    int _listen = -1, _filler = -1;
};

// A stop cuts a send at whatever step it is, with a timeout far longer
// than the test, and says it was not sent: still connecting (no socket
// taken yet) and waiting for its answer.
TEST(Exporter, AStopCutsASendAtAnyStep)
{
    for (bool connecting : {true, false}) {
        SCOPED_TRACE(connecting ? "connecting" : "awaiting its answer");
        Full full;
        Listeners listeners;
        std::unique_ptr<Exporting> e(new Exporting([](CimXml::ExportConfig& c) { c.timeoutMs = 90000; }));
        std::string url = connecting ? "http://127.0.0.1:" + std::to_string(full.port) + "/listen"
                                     : listeners.url("never");
        if (!connecting)
            listeners.hold();
        ASSERT_TRUE(e->om.exportTo(url, "cut"));
        ASSERT_TRUE(connecting ? full.waitForConnecting() : listeners.waitForHeld(1));
        auto stopping = std::chrono::steady_clock::now();
        std::string log;
        {
            Exporting* stopped = e.get();
            stopped->exporter.reset();
            log = stopped->log();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(60));
        EXPECT_NE(std::string::npos, log.find("1 indications for " + url + " were not sent before the front stopped"))
            << log;
        listeners.release();
    }
}

// A sender that cannot be made loses nothing and ends nothing: what waits
// goes once one is made (with the next indication), or is counted at a
// stop that comes first.
TEST(Exporter, SendersThatCannotBeMadeLoseNothing)
{
    for (bool recovers : {true, false}) {
        SCOPED_TRACE(recovers ? "made later" : "stopped first");
        Listeners listeners;
        Exporting e;
        e.failThreads = true;
        for (const char* m : {"1", "2", "3"})
            ASSERT_TRUE(e.om.exportTo(listeners.url("a"), m));
        ASSERT_TRUE(e.logs("a sender of indications could not be made (no thread for the test")) << e.log();
        if (recovers) {
            e.failThreads = false;
            ASSERT_TRUE(e.om.exportTo(listeners.url("a"), "4"));
            ASSERT_TRUE(listeners.waitFor(4));
            EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), listeners.messages("a"));
        } else {
            ASSERT_TRUE(e.om.exportTo(listeners.url("b"), "4"));
            ASSERT_TRUE(e.om.exportTo(listeners.url("a"), "5"));
            ASSERT_TRUE(e.synced());
            e.exporter.reset();
            std::string log = e.log();
            EXPECT_NE(std::string::npos, log.find("4 indications for " + listeners.url("a") + " were not sent"))
                << log;
            EXPECT_NE(std::string::npos, log.find("1 indications for " + listeners.url("b") + " were not sent"))
                << log;
            EXPECT_EQ(0u, listeners.count());
        }
        EXPECT_EQ(1u, occurrences(e.log(), "could not be made")) << e.log();
    }
}

// A host name is looked up once for each send, and the send goes to the
// addresses that lookup gave and were checked: once the name stands for an
// address not on this host, nothing more goes to it.
TEST(Exporter, SendsGoOnlyToTheAddressesChecked)
{
    // What goes to 0.0.0.0 comes to the second, on the same port (tried
    // again while another process holds that port on the first address).
    std::unique_ptr<Listeners> elsewherePtr, checkedPtr;
    for (int tries = 0; tries < 20 && (!checkedPtr || checkedPtr->port() < 0); tries++) {
        checkedPtr.reset();
        elsewherePtr.reset(new Listeners);
        checkedPtr.reset(new Listeners("127.0.0.2", elsewherePtr->port()));
    }
    Listeners &elsewhere = *elsewherePtr, &checked = *checkedPtr;
    ASSERT_EQ(elsewhere.port(), checked.port());
    Exporting e;
    movingLookups = 0;
    std::string url = "http://" + std::string(movingName) + ":" + std::to_string(checked.port()) + "/listen/moving";
    ASSERT_TRUE(e.om.exportTo(url, "here"));
    ASSERT_TRUE(e.om.exportTo(url, "gone"));
    EXPECT_TRUE(e.logs("the indication for " + url + " is not sent: the destination is not on this host")) << e.log();
    ASSERT_TRUE(e.om.exportTo(elsewhere.url("after"), "after"));
    ASSERT_TRUE(elsewhere.waitFor(1));
    EXPECT_EQ(std::vector<std::string>{"here"}, checked.messages("moving"));
    EXPECT_EQ(std::vector<std::string>{}, elsewhere.messages("moving"));
}

// While the object manager is away the exporter tries again at once, then
// backs off (100 ms, doubling) up to a second, and tries at least every
// second however long it stays away. (A wait never ends before its time,
// so the back-off's lower bound holds on any machine; the upper one has a
// generous margin.)
TEST(Exporter, TriesTheObjectManagerAgainAtLeastEverySecond)
{
    Exporting e;
    e.om.setMode(WatchedSocket::Closes);
    e.om.endWatch();
    ASSERT_TRUE(e.logs("lost the object manager")) << e.log();
    const size_t tries = 9; // (the first the watch, then a back-off growing past a second)
    ASSERT_TRUE(e.om.waitForTries(tries));
    std::vector<std::chrono::steady_clock::time_point> at = e.om.tries();
    for (size_t i = 2; i < tries; i++) {
        SCOPED_TRACE(i);
        auto backoff = std::chrono::milliseconds(std::min<int64_t>(100 << (i - 2), 1000));
        EXPECT_GE(at[i] - at[i - 1], backoff);
        EXPECT_LT(at[i] - at[i - 1], std::chrono::milliseconds(2500));
    }
}

// A real object manager, frozen (SIGSTOP) and thawed.
class ObjectManagerProcess {
public:
    ObjectManagerProcess() : socket(_dir("om.sock"))
    {
        KAVTest::writeFile(_dir("providers.reg"), "");
        _pid = fork();
        if (_pid == 0) {
            execl(KAVCIMOM, "kavcimom", "--socket", socket.c_str(), "--registrations", _dir("providers.reg").c_str(),
                  "--classes", CIMOM_CLASSES, "--quiet", static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 6000; i++) {
            try {
                CmpiCpp::CimClient(socket).call({{"op", "ping"}});
                return;
            } catch (const CmpiCpp::CmpiStatus&) {
            }
            if (waitpid(_pid, nullptr, WNOHANG) != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "kavcimom did not serve";
    }
    ~ObjectManagerProcess()
    {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    void freeze() { kill(_pid, SIGSTOP); }
    void thaw() { kill(_pid, SIGCONT); }

private:
    KAVTest::TempDir _dir;
    pid_t _pid = -1;

public:
    const std::string socket;
};

// A frozen object manager holds up neither the exporter's start (its
// watch's answer is awaited for a bounded time, then tried again in the
// background) nor its stop; once it runs again, it is watched.
TEST(Exporter, AFrozenObjectManagerHoldsUpNeitherStartNorStop)
{
    for (bool thawed : {true, false}) {
        SCOPED_TRACE(thawed ? "thawed" : "stopped while frozen");
        ObjectManagerProcess om;
        om.freeze();
        Log logged;
        CimXml::ExportConfig c;
        c.socket = om.socket;
        c.watchTimeoutMs = 300;
        c.log = logged.writer();
        auto started = std::async(std::launch::async, [&] { return new CimXml::Exporter(c); });
        bool inTime = started.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(inTime) << "the exporter's start waited on the frozen object manager";
        if (!inTime)
            om.thaw(); // (so that it returns)
        std::unique_ptr<CimXml::Exporter> exporter(started.get());
        EXPECT_NE(std::string::npos,
                  logged.text().find("indications wait for the object manager: the object manager did not answer in time"))
            << logged.text();
        if (thawed) {
            om.thaw();
            EXPECT_TRUE(logged.has("regained the object manager")) << logged.text();
        }
        auto stop = std::async(std::launch::async, [&] { exporter.reset(); });
        bool stopped = stop.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(stopped) << "the exporter's stop waited on the frozen object manager";
        if (!stopped)
            om.thaw();
        stop.get();
    }
}

} // namespace
