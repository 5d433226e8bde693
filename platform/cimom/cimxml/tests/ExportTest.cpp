// The front's exporter of indications on its own, against an object
// manager of the test's (or a real kavcimom, frozen and thawed) and
// listeners on loopback: its few senders, its bound on destinations, its
// queues, its stop, threads that cannot be made, the addresses it sends to.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <system_error>

#include <gtest/gtest.h>

#include "Authority.h"
#include "Export.h"
#include "Front.h"
#include "CimXml.h"
#include "ExportPeers.h"
#include "OwnNetwork.h"
#include "TestSupport.h"
#include "ToyFixture.h"

namespace {

// Host names of the tests', looked up without the host's resolver:
// movingName's first look-up gives a loopback address and every later one
// 0.0.0.0 (a name that comes to stand for an address not on this host, one
// that still reaches only this host, its 127.0.0.1, should anything
// connect to it); each of the others stands for the addresses the table
// gives, in order (192.0.2.1 is not on this host, and nothing may connect
// to it); gatedName's look-up waits until the gate opens, then gives the
// gate's address (none: the name is not found, as a resolver that fails
// answers).
const char movingName[] = "moving.invalid";
std::atomic<int> movingLookups{0};
const std::map<std::string, std::vector<const char*>> namedAddresses = {
    {"offhost-first.invalid", {"192.0.2.1", "127.0.0.1"}},
    {"offhost-last.invalid", {"127.0.0.1", "192.0.2.1"}},
    {"loopbacks.invalid", {"127.0.0.2", "127.0.0.1"}},
};
const char gatedName[] = "gated.invalid";

// (Never destroyed: a look-up left waiting may outlive the test.)
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    std::string address = "127.0.0.1";
    size_t entered = 0;
    size_t passes = 0, passed = 0; // let through while closed, and so far
};
Gate& gate()
{
    static Gate* g = new Gate;
    return *g;
}
void closeGate(const std::string& address)
{
    std::lock_guard<std::mutex> lock(gate().mutex);
    gate().open = false;
    gate().address = address;
    gate().entered = 0;
    gate().passes = gate().passed = 0;
}
// (With an address, the look-ups it lets through from then on give that.)
void openGate(const char* address = nullptr)
{
    std::lock_guard<std::mutex> lock(gate().mutex);
    gate().open = true;
    if (address)
        gate().address = address;
    gate().changed.notify_all();
}
// The closed gate lets the next look-up through (one at it, or the next
// to come), and waits until it has.
bool letOneThrough()
{
    std::unique_lock<std::mutex> lock(gate().mutex);
    size_t passed = gate().passed;
    gate().passes++;
    gate().changed.notify_all();
    return gate().changed.wait_for(lock, std::chrono::seconds(60), [&] { return gate().passed > passed; });
}
// Until n look-ups have come to the closed gate, or a generous guard runs out.
bool lookUpsAtTheGate(size_t n)
{
    std::unique_lock<std::mutex> lock(gate().mutex);
    return gate().changed.wait_for(lock, std::chrono::seconds(60), [&] { return gate().entered >= n; });
}

// The lists joined of several look-ups: for each but the last, its last node.
std::mutex joinedMutex;
std::map<addrinfo*, addrinfo*> joined;

using RealGetaddrinfo = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
using RealFreeaddrinfo = void (*)(struct addrinfo*);

} // namespace

// Taken before the C library's (see movingName).
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res)
{
    static RealGetaddrinfo real = reinterpret_cast<RealGetaddrinfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    std::string gated;
    if (node && strcmp(node, movingName) == 0)
        node = movingLookups++ == 0 ? "127.0.0.2" : "0.0.0.0";
    if (node && strcmp(node, gatedName) == 0) {
        std::unique_lock<std::mutex> lock(gate().mutex);
        gate().entered++;
        gate().changed.notify_all();
        gate().changed.wait(lock, [] { return gate().open || gate().passes > 0; });
        if (!gate().open) {
            gate().passes--;
            gate().passed++;
            gate().changed.notify_all();
        }
        gated = gate().address;
        if (gated.empty())
            return EAI_NONAME;
        node = gated.c_str();
    }
    auto named = node ? namedAddresses.find(node) : namedAddresses.end();
    if (named == namedAddresses.end())
        return real(node, service, hints, res);
    addrinfo *head = nullptr, *segment = nullptr, *last = nullptr;
    for (const char* address : named->second) {
        addrinfo* found = nullptr;
        int rc = real(address, service, hints, &found);
        if (rc != 0) {
            freeaddrinfo(head);
            return rc;
        }
        if (last) {
            std::lock_guard<std::mutex> lock(joinedMutex);
            joined[segment] = last;
            last->ai_next = found;
        } else {
            head = found;
        }
        segment = found;
        for (last = found; last->ai_next; last = last->ai_next) {
        }
    }
    *res = head;
    return 0;
}

extern "C" void freeaddrinfo(struct addrinfo* res)
{
    static RealFreeaddrinfo real = reinterpret_cast<RealFreeaddrinfo>(dlsym(RTLD_NEXT, "freeaddrinfo"));
    while (res) {
        addrinfo* rest = nullptr;
        {
            std::lock_guard<std::mutex> lock(joinedMutex);
            auto j = joined.find(res);
            if (j != joined.end()) {
                rest = j->second->ai_next;
                j->second->ai_next = nullptr;
                joined.erase(j);
            }
        }
        real(res);
        res = rest;
    }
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
        {"https://127.0.0.1/listen", "an https destination's listener is not checked without the authorities of "
                                     "its certificate (kavcimxml --export-ca-file)"},
        {"listen", "only http and https destinations are served"},
        {"ftp://127.0.0.1/listen", "only http and https destinations are served"},
        {"http://:80/listen", "a malformed destination"},
        {"http://127.0.0.1:99999/listen", "a malformed destination"},
        {"http://127.0.0.1:8o/listen", "a malformed destination"},
        {"http://192.0.2.1/listen", "the destination is not on this host"},
        {"http://[2001:db8::1]:80/listen", "the destination is not on this host"},
        // (A blank, CR or LF would end the request's line or header.)
        {"http://127.0.0.1/li sten", "a malformed destination"},
        {"http://127.0.0.1/li\tsten", "a malformed destination"},
        {"http://127.0.0.1/listen\r\nX-Added: 1", "a malformed destination"},
        {"http://127.0.0.1/listen\n", "a malformed destination"},
        {"http://127.0.0.1 :80/listen", "a malformed destination"},
        {"http://127.0.0.1\r\nX-Added: 1/listen", "a malformed destination"},
        {"http://127.0.0.1\n/listen", "a malformed destination"},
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

// A destination's queue is bounded by its bytes: with the front's own
// bound on the count, so high that the bytes bind first even for
// indications of no property at all, a burst of 1,000 small ones raised
// while the destination's send is held up waits whole and goes in order.
TEST(Exporter, ABurstWaitsWholeWithinItsDestinationsBytes)
{
    const size_t count = CimXml::FrontConfig().exportQueue, share = CimXml::ExportConfig().queueBytes / 4;
    const nlohmann::json bare = {{"className", "Toy_Alert"}, {"properties", nlohmann::json::array()}};
    EXPECT_GT(count * CimXml::exportRequest("1", bare).size(), share);
    Listeners listeners;
    Exporting e([&](CimXml::ExportConfig& c) { c.queue = count; });
    listeners.hold();
    std::vector<std::string> sent = {"0"};
    ASSERT_TRUE(e.om.exportTo(listeners.url("burst"), sent.back()));
    ASSERT_TRUE(listeners.waitForHeld(1));
    while (sent.size() < 1000) {
        sent.push_back(std::to_string(sent.size()));
        ASSERT_TRUE(e.om.exportTo(listeners.url("burst"), sent.back()));
    }
    ASSERT_TRUE(e.synced());
    listeners.release();
    ASSERT_TRUE(listeners.waitFor(sent.size())) << e.log();
    EXPECT_EQ(sent, listeners.messages("burst"));
    EXPECT_EQ(std::string::npos, e.log().find(" were dropped")) << e.log();
}

// Whether a connection of this host's IPv4 is in SYN_SENT to the port on
// loopback, by the kernel's socket diagnostics filtered to that state; -1
// where they cannot be asked.
int connectingTo(int port)
{
    int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0)
        return -1;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask = {};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1u << 2; // TCP_SYN_SENT
    int found = -1;
    if (send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        found = 0;
        alignas(nlmsghdr) char buffer[16384];
        for (bool done = false; !done;) {
            ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                found = found > 0 ? found : -1;
                break;
            }
            for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, static_cast<unsigned>(got));
                 h = NLMSG_NEXT(h, got)) {
                if (h->nlmsg_type == NLMSG_DONE) {
                    done = true;
                    break;
                }
                if (h->nlmsg_type == NLMSG_ERROR) {
                    found = found > 0 ? found : -1;
                    done = true;
                    break;
                }
                auto* m = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
                if (m->idiag_state == 2 && ntohs(m->id.idiag_dport) == port)
                    found = 1;
            }
        }
    }
    close(fd);
    return found;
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
        if (_taken >= 0)
            close(_taken);
        close(_filler);
        close(_listen);
    }
    // Takes the connection that fills the queue, so that the next
    // handshake tried (the kernel's first try again, a second after the
    // first) is taken into the queue, never to be accepted.
    void makeRoom() { _taken = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC); }
    // Until a connection waits on the port's handshake, or a generous
    // guard runs out. The kernel is asked for its connections in SYN_SENT
    // alone, so that a look costs the same however many other sockets the
    // host holds (a whole /proc/net/tcp of the tests running beside this
    // one can take longer to read than the handshake's first try again);
    // /proc is read only where the kernel cannot be asked.
    bool waitForConnecting()
    {
        for (int i = 0; i < 6000; i++) {
            int seen = connectingTo(port);
            if (seen < 0) {
                char wanted[16];
                snprintf(wanted, sizeof wanted, ":%04X 02 ", port); // remote port, SYN_SENT
                std::ifstream tcp("/proc/net/tcp");
                std::stringstream all;
                all << tcp.rdbuf();
                seen = all.str().find(wanted) != std::string::npos;
            }
            if (seen > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    int port = 0;

private:
    int _listen = -1, _filler = -1, _taken = -1;
};

// The queues are bounded in bytes too: one destination's at a quarter of
// what all may hold, the oldest dropped; past what all may hold, the oldest
// of the one holding most, so that one with little waiting loses nothing
// to those with much.
TEST(Exporter, QueuesAreBoundedInBytes)
{
    auto message = [&](const std::string& tag) { // (h1's a little longer than the others')
        return tag + "." + std::string(tag.compare(0, 2, "h1") == 0 ? 4200 : 4000, 'x');
    };
    nlohmann::json instance = {
        {"className", "Toy_Alert"},
        {"properties", nlohmann::json::array({{{"name", "Message"}, {"type", "string"}, {"value", message("h0-1")}}})}};
    const size_t body = CimXml::exportRequest("10", instance).size();
    // Three bodies fit in a destination's quarter, thirteen in all.
    const size_t all = body * 13;
    Listeners listeners;
    Exporting e([&](CimXml::ExportConfig& c) { c.queueBytes = all; });
    listeners.hold();
    for (const char* name : {"h0", "h1", "h2", "h3", "meek"})
        ASSERT_TRUE(e.om.exportTo(listeners.url(name), "first"));
    ASSERT_TRUE(listeners.waitForHeld(5)); // (each one's first being sent, in no queue)
    auto send = [&](const std::string& name, int from, int to) {
        for (int i = from; i <= to; i++)
            ASSERT_TRUE(e.om.exportTo(listeners.url(name), message(name + "-" + std::to_string(i))));
    };
    send("h0", 1, 5); // past its quarter: its two oldest dropped
    send("h1", 1, 3); // the most of all
    send("h2", 1, 2);
    send("h3", 1, 2);
    send("meek", 1, 3); // past all at its third: h1's oldest dropped
    ASSERT_TRUE(e.synced());
    listeners.release();
    ASSERT_TRUE(listeners.waitFor(17));
    auto tags = [&](const std::string& name) {
        std::vector<std::string> got;
        for (const std::string& m : listeners.messages(name))
            got.push_back(m.substr(0, m.find('.')));
        return got;
    };
    EXPECT_EQ((std::vector<std::string>{"first", "h0-3", "h0-4", "h0-5"}), tags("h0"));
    EXPECT_EQ((std::vector<std::string>{"first", "h1-2", "h1-3"}), tags("h1"));
    EXPECT_EQ((std::vector<std::string>{"first", "h2-1", "h2-2"}), tags("h2"));
    EXPECT_EQ((std::vector<std::string>{"first", "meek-1", "meek-2", "meek-3"}), tags("meek"));
    EXPECT_TRUE(e.logs("2 indications for " + listeners.url("h0") + " were dropped: its queue of " +
                       std::to_string(all / 4) + " bytes was full"))
        << e.log();
    const std::string forAll = " bytes for all destinations were full, it held most";
    EXPECT_TRUE(e.logs("1 indications for " + listeners.url("h1") + " were dropped: the queues' " +
                       std::to_string(all) + forAll))
        << e.log();
    EXPECT_EQ(1u, occurrences(e.log(), forAll)) << e.log();
}

// A stop cuts a send at whatever step it is, with a timeout far longer
// than the test, and says it was not sent: looking its host up (a look-up
// that never answers), still connecting (no socket taken yet) and waiting
// for its answer.
TEST(Exporter, AStopCutsASendAtAnyStep)
{
    for (const char* step : {"looking up", "connecting", "awaiting its answer"}) {
        SCOPED_TRACE(step);
        Full full;
        Listeners listeners;
        std::unique_ptr<Exporting> e(new Exporting([](CimXml::ExportConfig& c) { c.timeoutMs = 90000; }));
        std::string url = step[0] == 'l'   ? "http://" + std::string(gatedName) + "/listen"
                          : step[0] == 'c' ? "http://127.0.0.1:" + std::to_string(full.port) + "/listen"
                                           : listeners.url("never");
        closeGate("127.0.0.1");
        if (step[0] == 'a')
            listeners.hold();
        ASSERT_TRUE(e->om.exportTo(url, "cut"));
        ASSERT_TRUE(step[0] == 'l'   ? lookUpsAtTheGate(1)
                    : step[0] == 'c' ? full.waitForConnecting()
                                     : listeners.waitForHeld(1));
        auto stop = std::async(std::launch::async, [&] {
            Exporting* stopped = e.get();
            stopped->exporter.reset();
            return stopped->log();
        });
        bool stopped = stop.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(stopped) << "the stop waited for the send";
        openGate();
        listeners.release();
        std::string log = stop.get();
        EXPECT_NE(std::string::npos, log.find("1 indications for " + url + " were not sent before the front stopped"))
            << log;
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

// Each send ends by one deadline, its timeout, counted from its start
// whatever the steps it goes through and however its destination drips
// its answer: the look-up, the connect and the answer share it (a slow
// step leaves the rest only what remains), and it is never cut shorter.
TEST(Exporter, ASendEndsByItsOneDeadline)
{
    RawDestination silent;
    RawDestination dripsAHeader({"HTTP/1.1 200 OK\r\n", "X"}, 20);
    RawDestination dripsInterimAnswers({"HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 100 Continue\r\n\r\n"}, 20);
    Full full, takesLate;
    // Where a step is slow (a second or more, then the rest never answers),
    // a step given a deadline of its own would end past the bound.
    struct Case {
        const char* what;
        std::string url;
        int timeoutMs, boundMs;
        const char* said;
        std::function<void()> meanwhile; // once the send has begun
    } cases[] = {
        {"a look-up that never answers", "http://" + std::string(gatedName) + ":1/", 1000, 1700,
         "its host was not looked up in time", nullptr},
        {"a look-up that takes a second, then no answer",
         "http://" + std::string(gatedName) + ":" + std::to_string(silent.port()) + "/", 2000, 2700,
         "it did not answer in time",
         [] {
             std::this_thread::sleep_for(std::chrono::seconds(1));
             openGate();
         }},
        {"a connection never taken", "http://127.0.0.1:" + std::to_string(full.port) + "/", 1000, 1700,
         "no connection (it did not take the connection in time)", nullptr},
        // (Taken at the handshake's second try, a second after the first,
        // or, should the room come later, at its third, after three.)
        {"a connection taken after a second or three (the handshake tried again), then no answer",
         "http://127.0.0.1:" + std::to_string(takesLate.port) + "/", 4000, 4700, "it did not answer in time",
         [&] {
             ASSERT_TRUE(takesLate.waitForConnecting());
             takesLate.makeRoom();
         }},
        {"no answer", silent.url(), 1000, 1700, "it did not answer in time", nullptr},
        {"a header that drips", dripsAHeader.url(), 1000, 1700, "it did not answer in time", nullptr},
        {"interim answers that drip", dripsInterimAnswers.url(), 1000, 1700, "it did not answer in time", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeGate("127.0.0.1");
        Exporting e([&](CimXml::ExportConfig& config) { config.timeoutMs = c.timeoutMs; });
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(e.om.exportTo(c.url, "late"));
        if (c.meanwhile)
            c.meanwhile();
        EXPECT_TRUE(e.logs("the indication for " + c.url + " was not delivered: " + std::string(c.said))) << e.log();
        auto took = std::chrono::steady_clock::now() - start;
        openGate();
        EXPECT_GE(took, std::chrono::milliseconds(c.timeoutMs));
        EXPECT_LT(took, std::chrono::milliseconds(c.boundMs));
    }
}

// A look-up left running past its send's deadline is waited for by its
// destination's next send, not made again, and no more are left running
// than there are senders: past that a send that needs one fails at once.
TEST(Exporter, LookUpsLeftRunningAreBounded)
{
    Exporting e([](CimXml::ExportConfig& c) {
        c.senders = 2;
        c.timeoutMs = 300;
    });
    closeGate("127.0.0.1");
    auto url = [](const char* path) { return "http://" + std::string(gatedName) + ":1/" + path; };
    const std::string late = " was not delivered: its host was not looked up in time";
    for (const char* path : {"a", "b"}) {
        ASSERT_TRUE(e.om.exportTo(url(path), path));
        EXPECT_TRUE(e.logs("the indication for " + url(path) + late)) << e.log();
    }
    ASSERT_TRUE(e.om.exportTo(url("c"), "c"));
    EXPECT_TRUE(e.logs("the indication for " + url("c") +
                       " was not delivered: its host was not looked up (2 look-ups are under way)"))
        << e.log();
    ASSERT_TRUE(e.om.exportTo(url("a"), "again"));
    ASSERT_TRUE(e.synced());
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         occurrences(e.log(), url("a") + late) < 2 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(2u, occurrences(e.log(), url("a") + late)) << e.log();
    {
        std::lock_guard<std::mutex> lock(gate().mutex);
        EXPECT_EQ(2u, gate().entered);
    }
    openGate();
}

// A look-up ends uncounted, however many sends have needed one: many
// more sends to a host name than there may be look-ups at once are all
// delivered.
TEST(Exporter, LookUpsThatEndAreNoLongerCounted)
{
    Listeners listeners;
    Exporting e([](CimXml::ExportConfig& c) { c.senders = 2; });
    const std::string url = "http://loopbacks.invalid:" + std::to_string(listeners.port()) + "/listen/named";
    std::vector<std::string> sent;
    for (unsigned i = 0; i < 12; i++) {
        sent.push_back(std::to_string(i));
        ASSERT_TRUE(e.om.exportTo(url, sent.back()));
        ASSERT_TRUE(e.exportedAll(i + 1)) << e.log();
    }
    EXPECT_EQ(sent, listeners.messages("named"));
}

// With a resolver slower than a send's deadline, the look-up its first
// send left running serves the destination's later sends once it has
// answered: indications far apart (each after the one before has been
// taken) are all delivered, and the name is looked up once.
TEST(Exporter, ALookUpLeftRunningServesTheSendsAfterItsAnswer)
{
    Listeners listeners;
    Exporting e([](CimXml::ExportConfig& c) { c.timeoutMs = 300; });
    closeGate("127.0.0.1");
    const std::string url =
        "http://" + std::string(gatedName) + ":" + std::to_string(listeners.port()) + "/listen/far";
    ASSERT_TRUE(e.om.exportTo(url, "lost"));
    EXPECT_TRUE(e.logs("the indication for " + url + " was not delivered: its host was not looked up in time"))
        << e.log();
    ASSERT_TRUE(letOneThrough());
    const std::vector<std::string> later = {"1", "2", "3"};
    for (size_t i = 0; i < later.size(); i++) {
        ASSERT_TRUE(e.om.exportTo(url, later[i]));
        ASSERT_TRUE(e.exportedAll(static_cast<unsigned>(i + 1))) << e.log();
    }
    EXPECT_EQ(later, listeners.messages("far"));
    {
        std::lock_guard<std::mutex> lock(gate().mutex);
        EXPECT_EQ(1u, gate().entered);
    }
    openGate();
}

// A look-up left running that failed, or that found only addresses off
// this host, serves no send after the one that took its answer: the next
// looks the name up again, so that a destination is served as soon as the
// resolver recovers or the name comes to stand for this host. (One sender,
// held by another destination while both indications are queued, so that
// the second waits behind the first.)
TEST(Exporter, ALookUpLeftRunningThatFailedOrFoundOffHostServesNoLaterSend)
{
    const struct {
        const char* what;
        const char* found; // by the look-up left running
        const char* said;  // of the send that takes its answer
    } cases[] = {
        {"not found", "", " was not delivered: its host was not found ("},
        {"off this host", "192.0.2.1", " is not sent: the destination is not on this host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listeners listeners;
        Exporting e([](CimXml::ExportConfig& config) {
            config.senders = 1;
            config.timeoutMs = 300;
        });
        closeGate(c.found);
        const std::string url =
            "http://" + std::string(gatedName) + ":" + std::to_string(listeners.port()) + "/listen/back";
        ASSERT_TRUE(e.om.exportTo(url, "lost"));
        ASSERT_TRUE(e.logs("the indication for " + url + " was not delivered: its host was not looked up in time"))
            << e.log();
        ASSERT_TRUE(letOneThrough());
        openGate("127.0.0.1");
        listeners.hold();
        ASSERT_TRUE(e.om.exportTo(listeners.url("other"), "other"));
        ASSERT_TRUE(listeners.waitForHeld(1));
        ASSERT_TRUE(e.om.exportTo(url, "answered"));
        ASSERT_TRUE(e.om.exportTo(url, "after"));
        ASSERT_TRUE(e.synced());
        listeners.release();
        EXPECT_TRUE(e.logs("the indication for " + url + c.said)) << e.log();
        ASSERT_TRUE(listeners.waitFor(2)) << e.log();
        EXPECT_EQ(std::vector<std::string>{"after"}, listeners.messages("back")) << e.log();
        std::lock_guard<std::mutex> lock(gate().mutex);
        EXPECT_EQ(2u, gate().entered);
    }
}

// A destination forgotten because its name has come to stand for an
// address not on this host makes room at once for one that waits.
TEST(Exporter, ADestinationForgottenOffHostMakesRoom)
{
    Listeners held, other;
    Exporting e([](CimXml::ExportConfig& c) {
        c.destinations = 2;
        c.timeoutMs = 600000;
    });
    held.hold();
    ASSERT_TRUE(e.om.exportTo(held.url("a"), "a"));
    ASSERT_TRUE(held.waitForHeld(1));
    closeGate("192.0.2.1");
    const std::string gated = "http://" + std::string(gatedName) + "/listen";
    ASSERT_TRUE(e.om.exportTo(gated, "offhost"));
    ASSERT_TRUE(lookUpsAtTheGate(1));
    // Both held are sending: this one waits for room. (The pause lets it
    // reach its wait before the room is made, so that a room made without
    // a word is seen.)
    ASSERT_TRUE(e.om.exportTo(other.url("c"), "c"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    openGate();
    EXPECT_TRUE(e.logs("the indication for " + gated + " is not sent: the destination is not on this host"))
        << e.log();
    EXPECT_TRUE(other.waitFor(1)) << "the new destination waited while the one held was sending";
    EXPECT_EQ(std::vector<std::string>{"c"}, other.messages("c"));
    EXPECT_EQ(0u, held.count());
}

// An https destination goes over TLS only to a listener whose certificate
// one of the authorities given has signed for the destination's host, as
// an address or by its name, for a TLS server (or for no purpose in
// particular, as TLS allows), and only with the front's own floor of
// TLS: a listener that offers no key exchange of forward secrecy, or
// speaks in the clear, is not sent to.
TEST(Exporter, HttpsGoesOnlyToListenersTheAuthoritiesCertifyOverTheFrontsTls)
{
    KAVTest::TempDir dir;
    Authority trusted(dir.path(), "trusted"), other(dir.path(), "other");
    const ListenerTls good(trusted.issue("good", "DNS:localhost,IP:127.0.0.1")),
        rsa(trusted.issue("rsa", "DNS:localhost,IP:127.0.0.1", true)),
        stranger(other.issue("stranger", "DNS:localhost,IP:127.0.0.1")),
        misnamed(trusted.issue("misnamed", "DNS:elsewhere.invalid,IP:192.0.2.1")),
        forClients(trusted.issue("clients", "DNS:localhost,IP:127.0.0.1", false, "clientAuth")),
        forAny(trusted.issue("any", "DNS:localhost,IP:127.0.0.1", false, ""));
    ASSERT_TRUE(trusted.ok()) << trusted.problem();
    ASSERT_TRUE(other.ok()) << other.problem();
    ListenerTls rsaWithout = rsa; // (its key exchange only RSA's)
    rsaWithout.narrow = [](SSL_CTX* c) {
        SSL_CTX_set_max_proto_version(c, TLS1_2_VERSION);
        SSL_CTX_set_cipher_list(c, "AES128-GCM-SHA256:AES256-GCM-SHA384:AES128-SHA256");
    };
    const char* refusedCertificate = " was not delivered: its listener's certificate was refused (";
    const char* failedHandshake = " was not delivered: its TLS handshake failed (";
    const char* forAClient = " was not delivered: its listener's certificate was refused (it is not for a TLS server";
    struct Case {
        const char* what;
        const ListenerTls* tls; // none: in the clear
        const char* host;
        const char* said; // none: delivered
    } cases[] = {
        {"certified, by address", &good, "127.0.0.1", nullptr},
        {"certified, by name", &good, "localhost", nullptr},
        {"certified, an RSA key with forward secrecy", &rsa, "127.0.0.1", nullptr},
        {"signed by another authority", &stranger, "127.0.0.1", refusedCertificate},
        {"certified for another host", &misnamed, "127.0.0.1", refusedCertificate},
        {"certified for TLS clients only", &forClients, "127.0.0.1", forAClient},
        {"certified for no purpose in particular", &forAny, "127.0.0.1", nullptr},
        {"no key exchange of forward secrecy", &rsaWithout, "127.0.0.1", failedHandshake},
        // (Whether it answers a hello it cannot read, or waits for more.)
        {"in the clear", nullptr, "127.0.0.1", " was not delivered: its TLS handshake "},
    };
    Exporting e([&](CimXml::ExportConfig& c) { c.authorities = KAVTest::readFile(trusted.certificate); });
    unsigned delivered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listeners listeners("127.0.0.1", 0, c.tls);
        std::string url = listeners.url("tls", c.host);
        if (!c.tls)
            url.replace(0, 4, "https");
        ASSERT_TRUE(e.om.exportTo(url, c.what));
        if (c.said) {
            EXPECT_TRUE(e.logs("the indication for " + url + c.said)) << e.log();
            EXPECT_EQ(0u, listeners.count());
        } else {
            EXPECT_TRUE(e.exportedAll(++delivered)) << e.log();
            EXPECT_EQ(std::vector<std::string>{c.what}, listeners.messages("tls"));
        }
    }
    // Authorities that cannot be read stop the exporter before it starts,
    // and so does a front's CA file that others may write.
    for (const char* pem : {"not a certificate", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"}) {
        CimXml::ExportConfig c;
        c.socket = dir("none.sock");
        c.authorities = pem;
        EXPECT_THROW(CimXml::Exporter refused(c), std::runtime_error) << pem;
    }
    KAVTest::writeFile(dir("credentials"), "root:" + CimXml::hashPassword("secret") + "\n");
    ASSERT_EQ(0, chmod(dir("credentials").c_str(), 0600));
    KAVTest::writeFile(dir("open-ca.pem"), KAVTest::readFile(trusted.certificate));
    ASSERT_EQ(0, chmod(dir("open-ca.pem").c_str(), 0646));
    CimXml::FrontConfig front;
    front.socket = dir("none.sock");
    front.credentials = dir("credentials");
    front.port = 0;
    front.exportCaFile = dir("open-ca.pem");
    front.log = [](const std::string&) {};
    try {
        CimXml::Front served(front);
        ADD_FAILURE() << "served with a CA file others may write";
    } catch (const std::runtime_error& x) {
        EXPECT_NE(std::string::npos, std::string(x.what()).find("only its owner may write")) << x.what();
    }
}

// An https destination without a port is sent to 443 (in a network of the
// test's own, where it may listen there).
TEST(Exporter, AnHttpsDestinationWithoutAPortGoesToPort443)
{
    KAV_NEED_ROOT("a network namespace of its own, to listen on port 443");
    if (!KAVTest::inOwnNetwork())
        return;
    ASSERT_EQ("", KAVTest::privateNetwork());
    KAVTest::TempDir dir;
    Authority trusted(dir.path(), "trusted");
    const ListenerTls good(trusted.issue("good", "DNS:localhost,IP:127.0.0.1"));
    ASSERT_TRUE(trusted.ok()) << trusted.problem();
    Listeners listeners("127.0.0.1", 443, &good);
    ASSERT_EQ(443, listeners.port());
    Exporting e([&](CimXml::ExportConfig& c) { c.authorities = KAVTest::readFile(trusted.certificate); });
    ASSERT_TRUE(e.om.exportTo("https://127.0.0.1/listen/default", "default"));
    EXPECT_TRUE(e.exportedAll(1)) << e.log();
    EXPECT_EQ(std::vector<std::string>{"default"}, listeners.messages("default"));
}

// A TLS listener that takes the request, answers it and closes without
// TLS's close_notify has had its indication delivered: it is counted so,
// and nothing says otherwise; one that closes so before its answer's head
// has ended has not, and is said to have closed before it answered.
TEST(Exporter, AListenerThatEndsTlsAbruptlyIsReadAsItsAnswerEnds)
{
    KAVTest::TempDir dir;
    Authority trusted(dir.path(), "trusted");
    const Certified good = trusted.issue("good", "DNS:localhost,IP:127.0.0.1");
    ASSERT_TRUE(trusted.ok()) << trusted.problem();
    // (The answer's head in two records, the close right after the last.)
    RawDestination answers({"HTTP/1.1 200 OK\r\n", "Content-Length: 0\r\n\r\n"}, 0, &good),
        cutShort({"HTTP/1.1 200 OK\r\n"}, 0, &good);
    Exporting e([&](CimXml::ExportConfig& c) { c.authorities = KAVTest::readFile(trusted.certificate); });
    for (const char* path : {"/1", "/2"})
        ASSERT_TRUE(e.om.exportTo(answers.url(path), "abrupt"));
    EXPECT_TRUE(e.exportedAll(2)) << e.log();
    ASSERT_TRUE(e.om.exportTo(cutShort.url(), "cut short"));
    EXPECT_TRUE(e.logs("the indication for " + cutShort.url() +
                       " was not delivered: it closed the connection before it answered"))
        << e.log();
    EXPECT_EQ(2u, e.exporter->exported());
    EXPECT_EQ(1u, occurrences(e.log(), " was not delivered")) << e.log();
}

// The object manager, shared by the tests that need one (the toy module
// serves the first that loads it in a process).
ToyTest::Toy& toy()
{
    static ToyTest::Toy t;
    return t;
}

// A CIM-XML handler with an https destination (its scheme in any case) is
// kept only while an exporter that delivers https destinations watches the
// object manager:
// without one, its create (and a modify that sets such a destination) is
// refused, saying why, so that no subscription is accepted and left
// unsent; with one, its subscription's indications go over TLS.
TEST(Exporter, AnHttpsHandlerIsKeptOnlyWhileAnExporterDeliversIt)
{
    KAVTest::TempDir dir;
    Authority trusted(dir.path(), "trusted");
    const ListenerTls good(trusted.issue("good", "DNS:localhost,IP:127.0.0.1"));
    ASSERT_TRUE(trusted.ok()) << trusted.problem();
    Listeners listeners(good);
    // (Names the object manager, which the program's tests share, has not
    // seen yet; what the listeners of this run got.)
    static unsigned made = 0;
    unsigned delivered = 0;
    auto handler = [](const std::string& cls, const std::string& name) {
        return "root/interop:" + cls + ".CreationClassName=\"" + cls + "\",Name=\"" + name +
               "\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
    };
    auto destination = [](const std::string& url) {
        return nlohmann::json::array({{{"name", "Destination"}, {"type", "string"}, {"value", url}}});
    };
    auto create = [&](const std::string& path, const std::string& url) {
        return toy().failure({{"op", "create"}, {"path", path}, {"properties", destination(url)}});
    };
    auto modify = [&](const std::string& path, const std::string& url, const nlohmann::json& propertyList) {
        nlohmann::json request = {{"op", "modify"}, {"path", path}, {"properties", destination(url)}};
        if (!propertyList.is_null())
            request["propertyList"] = propertyList;
        return toy().failure(request);
    };
    const std::string plain = "http://127.0.0.1:1/listen/plain";
    std::string url; // (the case's)
    auto refusedSo = [&](const CmpiCpp::CmpiStatus& s) {
        return s.getRC() == CMPI_RC_ERR_NOT_SUPPORTED &&
               s.getMsg().find("the https destination " + url + " is not served") != std::string::npos &&
               s.getMsg().find("--export-ca-file") != std::string::npos;
    };
    Log logged;
    CimXml::ExportConfig withAuthorities, without;
    withAuthorities.socket = without.socket = toy().socket();
    withAuthorities.log = without.log = logged.writer();
    withAuthorities.authorities = KAVTest::readFile(trusted.certificate);
    // (The scheme is read without case.)
    const char* const cases[][2] = {{"CIM_ListenerDestinationCIMXML", "https"}, {"CIM_IndicationHandlerCIMXML", "HTTPS"}};
    for (const auto& c : cases) {
        const char* cls = c[0];
        SCOPED_TRACE(cls);
        url = c[1] + listeners.url("toy").substr(5);
        const std::string name = "https" + std::to_string(++made), kept = handler(cls, name + "-plain");
        ASSERT_EQ(CMPI_RC_OK, create(kept, plain).getRC());
        for (bool watching : {false, true}) {
            SCOPED_TRACE(watching ? "an exporter without authorities watching" : "no exporter watching");
            std::unique_ptr<CimXml::Exporter> exporter(watching ? new CimXml::Exporter(without) : nullptr);
            CmpiCpp::CmpiStatus s = create(handler(cls, name), url);
            EXPECT_TRUE(refusedSo(s)) << s.getRC() << " " << s.getMsg();
            // (A module's own, made by an up-call, likewise.)
            s = toy().failure(
                {{"op", "invoke"},
                 {"path", ToyTest::widget1},
                 {"method", "MakeHandler"},
                 {"args", nlohmann::json::array({{{"name", "Name"}, {"type", "string"}, {"value", name + "-module"}},
                                                 {{"name", "Destination"}, {"type", "string"}, {"value", url}}})}});
            EXPECT_TRUE(refusedSo(s)) << s.getRC() << " " << s.getMsg();
            s = modify(kept, url, nullptr);
            EXPECT_TRUE(refusedSo(s)) << s.getRC() << " " << s.getMsg();
            s = modify(kept, url, nlohmann::json::array({"Destination"}));
            EXPECT_TRUE(refusedSo(s)) << s.getRC() << " " << s.getMsg();
            // (Not the destination, whatever the instance given holds.)
            EXPECT_EQ(CMPI_RC_OK, modify(kept, url, nlohmann::json::array({"Owner"})).getRC());
        }
        {
            // (Delivered by the one that can, though one that cannot has
            // watched longer.)
            CimXml::Exporter cannot(without), exporter(withAuthorities);
            const std::string sub = toy().subscribe(name, "SELECT * FROM Toy_Alert", "root/toy", url, cls);
            toy().raise(name);
            ASSERT_TRUE(listeners.waitFor(++delivered)) << logged.text();
            EXPECT_EQ(name, listeners.messages("toy").back());
            EXPECT_EQ(std::string::npos, logged.text().find("the indication for " + url + " is not sent"))
                << logged.text();
            toy().call({{"op", "delete"}, {"path", sub}});
            EXPECT_EQ(CMPI_RC_OK, modify(kept, url, nullptr).getRC());
        }
        // Once the object manager has seen that exporter go (its watch
        // ends as it reads the close), or a generous guard runs out.
        bool refused = false;
        unsigned tries = 0;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             !(refused = refusedSo(create(handler(cls, name + "-after" + std::to_string(++tries)), url))) &&
             std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(refused);
    }
}

// Each handler's indications go out once, by one of the exporters
// watching, however many watch and whichever stop or start: the one
// watching longest delivers them while it watches (a later one takes
// none); when it stops in the middle of a burst, the other delivers the
// rest, none twice (what the stopped one had taken and not sent is lost,
// counted in its log), and one that starts after that takes none either.
TEST(Exporter, EachIndicationGoesOutOnceWhateverTheExportersWatching)
{
    Listeners listeners;
    static unsigned made = 0; // (names the shared object manager has not seen)
    const std::string name = "once" + std::to_string(++made), url = listeners.url(name);
    Log firstLog, secondLog, thirdLog;
    auto exporter = [&](Log& log) {
        CimXml::ExportConfig c;
        c.socket = toy().socket();
        c.log = log.writer();
        return std::unique_ptr<CimXml::Exporter>(new CimXml::Exporter(c));
    };
    std::unique_ptr<CimXml::Exporter> first = exporter(firstLog), second = exporter(secondLog);
    const std::string sub = toy().subscribe(name, "SELECT * FROM Toy_Alert", "root/toy", url);
    auto raise = [&](const std::string& tag, int from, int to) {
        std::vector<std::string> raised;
        for (int i = from; i < to; i++) {
            raised.push_back(tag + std::to_string(i));
            toy().raise(raised.back());
        }
        return raised;
    };
    auto exported = [](CimXml::Exporter& e, unsigned n) {
        return KAVTest::eventually([&] { return e.exported() >= n; });
    };
    std::vector<std::string> sent = raise("m", 0, 4);
    ASSERT_TRUE(exported(*first, 4)) << firstLog.text();
    EXPECT_EQ(sent, listeners.messages(name));
    EXPECT_EQ(0u, second->exported()) << secondLog.text();

    // The first held on b0 with b1 to b9 behind it, then stopped.
    listeners.hold();
    sent = raise("b", 0, 1);
    ASSERT_TRUE(listeners.waitForHeld(1));
    raise("b", 1, 10);
    first.reset();
    const std::vector<std::string> after = raise("b", 10, 20);
    listeners.release();
    ASSERT_TRUE(listeners.waitForMessage(name, after.back())) << secondLog.text();
    std::vector<std::string> got = listeners.messages(name);
    std::set<std::string> once(got.begin(), got.end());
    EXPECT_EQ(got.size(), once.size()) << "some sent twice";
    EXPECT_TRUE(once.count("b0")) << "the one held, taken";
    std::vector<std::string> later; // (b0's answer may come among them)
    std::copy_if(got.begin(), got.end(), std::back_inserter(later),
                 [&](const std::string& m) { return std::find(after.begin(), after.end(), m) != after.end(); });
    EXPECT_EQ(after, later);

    std::unique_ptr<CimXml::Exporter> third = exporter(thirdLog);
    const unsigned before = second->exported();
    raise("c", 0, 3);
    ASSERT_TRUE(exported(*second, before + 3)) << secondLog.text();
    EXPECT_EQ(0u, third->exported()) << thirdLog.text();
    toy().call({{"op", "delete"}, {"path", sub}});
}

// A name stands for a destination on this host only if every address it
// stands for is on it, whatever their order; and the front's address to
// serve on likewise (an address outside loopback needs a certificate).
TEST(Exporter, ANameIsOnThisHostOnlyIfEveryAddressIs)
{
    Listeners listeners;
    Exporting e;
    struct {
        const char* name;
        bool onThisHost;
    } cases[] = {{"offhost-first.invalid", false}, {"offhost-last.invalid", false}, {"loopbacks.invalid", true}};
    unsigned sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = "http://" + std::string(c.name) + ":" + std::to_string(listeners.port()) + "/listen/x";
        ASSERT_TRUE(e.om.exportTo(url, c.name));
        if (c.onThisHost)
            EXPECT_TRUE(e.exportedAll(++sent));
        else
            EXPECT_TRUE(e.logs("the indication for " + url + " is not sent: the destination is not on this host"))
                << e.log();
        EXPECT_EQ(c.onThisHost, CimXml::loopbackOnly(c.name));
        if (c.onThisHost)
            continue;
        KAVTest::TempDir dir;
        KAVTest::writeFile(dir("credentials"), "root:" + CimXml::hashPassword("secret") + "\n");
        ASSERT_EQ(0, chmod(dir("credentials").c_str(), 0600));
        CimXml::FrontConfig front;
        front.socket = dir("om.sock");
        front.credentials = dir("credentials");
        front.bindAddress = c.name;
        front.port = 0;
        front.exportIndications = false;
        front.log = [](const std::string&) {};
        try {
            CimXml::Front served(front);
            ADD_FAILURE() << "served on " << c.name << " without a certificate";
        } catch (const std::runtime_error& x) {
            EXPECT_NE(std::string::npos, std::string(x.what()).find("outside loopback, needs a certificate"))
                << x.what();
        }
    }
    EXPECT_EQ(std::vector<std::string>{"loopbacks.invalid"}, listeners.messages("x"));
}

// The answer's status line is read strictly ("HTTP/1.x", a blank, three
// digits, then a blank or the line's end) and its head only within 16 KiB.
TEST(Exporter, AnswersAreReadStrictly)
{
    const std::string longHeader = "X-Long: ", ok = "HTTP/1.1 200 OK\r\n";
    auto headOf = [&](size_t bytes) { // a 200 answer's head of that many bytes in all
        return ok + longHeader + std::string(bytes - ok.size() - longHeader.size() - 4, 'x') + "\r\n\r\n";
    };
    struct {
        const char* what;
        std::string answer;
        const char* said; // none: taken
    } cases[] = {
        {"200", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", nullptr},
        {"200 on HTTP/1.0", "HTTP/1.0 200 OK\r\n\r\n", nullptr},
        {"200 without a reason phrase", "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n", nullptr},
        {"200 with an empty reason phrase", "HTTP/1.1 200 \r\n\r\n", nullptr},
        {"an interim answer, then 200", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", nullptr},
        {"a head of 16 KiB", headOf(16384), nullptr},
        {"a head one byte longer", headOf(16385), "its answer's head was too long"},
        {"a head of 19 KiB", headOf(19456), "its answer's head was too long"},
        {"four digits", "HTTP/1.1 2000 OK\r\n\r\n", "it answered something other than HTTP"},
        {"two digits", "HTTP/1.1 20 OK\r\n\r\n", "it answered something other than HTTP"},
        {"a sign", "HTTP/1.1 +200 OK\r\n\r\n", "it answered something other than HTTP"},
        {"a blank and a sign", "HTTP/1.1  +20 OK\r\n\r\n", "it answered something other than HTTP"},
        {"no version's digit", "HTTP/1. 200 OK\r\n\r\n", "it answered something other than HTTP"},
        {"500", "HTTP/1.1 500 Internal Server Error\r\n\r\n", "was refused with HTTP status 500"},
    };
    std::vector<std::unique_ptr<RawDestination>> destinations;
    Exporting e;
    unsigned taken = 0;
    for (const auto& c : cases) {
        destinations.emplace_back(new RawDestination({c.answer}));
        ASSERT_TRUE(e.om.exportTo(destinations.back()->url("/" + std::to_string(destinations.size())), c.what));
        taken += c.said == nullptr;
    }
    for (size_t i = 0; i < destinations.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        if (cases[i].said) {
            EXPECT_TRUE(e.logs("the indication for " + destinations[i]->url("/" + std::to_string(i + 1)) + " " +
                               (cases[i].said[0] == 'w' ? "" : "was not delivered: ") + cases[i].said))
                << e.log();
        }
    }
    EXPECT_TRUE(e.exportedAll(taken));
    ASSERT_TRUE(e.synced());
    EXPECT_EQ(taken, e.exporter->exported()) << e.log();
}

// The first answer to a watch is awaited for a bounded time, but once
// watching, an object manager that raises nothing for long is not taken
// for lost.
TEST(Exporter, AQuietObjectManagerIsNotTakenForLost)
{
    Listeners listeners;
    Exporting e([](CimXml::ExportConfig& c) { c.watchTimeoutMs = 100; });
    std::this_thread::sleep_for(std::chrono::milliseconds(800)); // (eight bounds)
    ASSERT_TRUE(e.om.exportTo(listeners.url("late"), "late"));
    ASSERT_TRUE(listeners.waitFor(1));
    EXPECT_EQ(1u, e.om.tries().size());
    EXPECT_EQ(std::string::npos, e.log().find("lost the object manager")) << e.log();
}

// Bad counts of senders and destinations stop the front before it starts,
// and say why.
TEST(Exporter, BadCountsAreRefusedAtStart)
{
    const char* cases[][2] = {
        {"--export-senders", "-1"},       {"--export-destinations", "-1"},
        {"--export-senders", "0"},        {"--export-destinations", "12x"},
        {"--export-senders", "1025"},     {"--export-destinations", "99999999999999999999999"},
        {"--export-senders", ""},         {"--export-destinations", "+5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " " + c[1]);
        KAVTest::TempDir dir;
        KAVTest::writeFile(dir("credentials"), "");
        ASSERT_EQ(0, chmod(dir("credentials").c_str(), 0600));
        pid_t pid = fork();
        if (pid == 0) {
            int err = open(dir("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (err < 0 || dup2(err, 2) < 0)
                _exit(126);
            execl(KAVCIMXML, "kavcimxml", "--socket", dir("om.sock").c_str(), "--credentials",
                  dir("credentials").c_str(), "--port", "0", "--quiet", c[0], c[1], static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        std::string said = KAVTest::readFile(dir("stderr"));
        EXPECT_NE(std::string::npos, said.find(std::string(c[0]) + " needs a number from 1 to ")) << said;
        EXPECT_NE(std::string::npos, said.find("not \"" + std::string(c[1]) + "\"")) << said;
    }
}

} // namespace
