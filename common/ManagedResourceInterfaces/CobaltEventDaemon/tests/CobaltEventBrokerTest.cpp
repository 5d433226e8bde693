#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <atomic>
#include <mutex>
#include <thread>

#include "Backends.h"
#include "Cobalt.h"
#include "HostSeam.h"
#include "Layout.h"
#include "RacingUser.h"
#include "TestSupport.h"
#include "cobalt_eventbroker.h"
#include "cobalt_eventbroker_client.h"
#include "qnbmic.h"

namespace {

// The broker on its own thread over the default server; once a client is
// registered, time runs a thousand times faster (a 30-second poll period
// passes in 30 ms).
class CobaltEventBrokerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::layout(Sim::defaultProfile(), root.path());
        Sim::Cobalt::instance().reload();
    }
    void TearDown() override
    {
        stop();
        Sim::Clock::instance().setReal();
        cb_eventbroker_set_poll_period(30);
    }
    void start(int allowShutdown = 1)
    {
        broker = std::thread([this, allowShutdown] { result = cb_eventbroker_start(log, allowShutdown); });
        fd = cb_eventbroker_register_for_events();
        ASSERT_GE(fd, 0);
        Sim::Clock::instance().setScaled(1000);
    }
    void stop()
    {
        if (fd >= 0)
            cb_eventbroker_disconnect(fd);
        fd = -1;
        cb_eventbroker_stop();
        if (broker.joinable())
            broker.join();
    }
    // The records of the next delivery, up to its end marker.
    std::vector<cb_eventbroker_eventdata_t> delivery()
    {
        std::vector<cb_eventbroker_eventdata_t> out;
        for (int i = 0; i < 1000; ++i) {
            cb_eventbroker_eventdata_t* r = cb_eventbroker_get_event(fd, 20000); // a bound, not a pause
            if (r == nullptr)
                break;
            bool end = cb_eventbroker_no_more_events(r) || cb_eventbroker_timeout_event(r);
            if (!cb_eventbroker_timeout_event(r))
                out.push_back(*r);
            cb_eventbroker_free_event(r);
            if (end)
                break;
        }
        return out;
    }
    KAVTest::TempRoot root;
    Logger log{"CobaltEventBrokerTest"};
    std::thread broker;
    int result = -99;
    int fd = -1;
};

// A drive that fails between two polls reaches the client as its
// controller's event, with the controller's address.
TEST_F(CobaltEventBrokerTest, ArrayChangeReachesTheClient)
{
    start();
    {
        // Both between two polls.
        std::lock_guard<std::recursive_mutex> lock(Sim::Cobalt::instance().mutex());
        Sim::setState(root.path(), "/cobalt/controllers/0/drives/3/status", "failed");
        Sim::setState(root.path(), "/cobalt/controllers/0/logicalDrives/1/status", "degraded");
    }
    auto d = delivery();
    ASSERT_EQ(3u, d.size());
    const bmic_notify_on_event_t* e = reinterpret_cast<const bmic_notify_on_event_t*>(d[0].buffer);
    EXPECT_EQ(4, bmic16_to_cpu(&e->usEventClass));
    EXPECT_STREQ("Physical drive 3 ok -> failed", reinterpret_cast<const char*>(e->szMessage));
    EXPECT_STREQ("/dev/vciss/c0d0", d[0].ctlr_addr.device_node);
    EXPECT_EQ(0xFFFF, d[0].ctlr_addr.slot);
    EXPECT_EQ(512u, d[0].buffersize);
    e = reinterpret_cast<const bmic_notify_on_event_t*>(d[1].buffer);
    EXPECT_EQ(5, bmic16_to_cpu(&e->usEventClass));
    EXPECT_EQ(3, e->bEventData[3]); // the new state: degraded
    EXPECT_TRUE(d[2].kind == CB_EVENT_END_MARKER);
    stop();
    EXPECT_EQ(0, result);
}

// A controller that never says it has no more events gives at most 256 a
// pass: the first pass queues 256, the next (woken by the waiting client)
// 256 more and delivers them, the rest come in later passes.
TEST_F(CobaltEventBrokerTest, EndlessEventsAreCappedPerPass)
{
    start();
    Sim::CobaltEvent ev;
    ev.eventClass = 7;
    {
        // All at once, as the broker sees them: its next NOTIFY waits.
        std::lock_guard<std::recursive_mutex> lock(Sim::Cobalt::instance().mutex());
        for (int i = 0; i < 600; ++i)
            Sim::Cobalt::instance().queueEvent(0, ev);
    }
    auto first = delivery();
    EXPECT_EQ(513u, first.size());
    auto second = delivery();
    EXPECT_EQ(89u, second.size());
}

// What the broker reads while no client is connected waits for the first
// client that comes: the latest 64 events, in order.
TEST_F(CobaltEventBrokerTest, EventsReadBeforeTheFirstClientAreKeptForIt)
{
    Sim::Clock::instance().setScaled(1000);
    Sim::CobaltEvent ev;
    ev.eventClass = 7;
    {
        std::lock_guard<std::recursive_mutex> lock(Sim::Cobalt::instance().mutex());
        for (int i = 0; i < 100; ++i) {
            ev.detail = static_cast<uint16_t>(i);
            Sim::Cobalt::instance().queueEvent(0, ev);
        }
    }
    broker = std::thread([this] { result = cb_eventbroker_start(log, 1); });
    ASSERT_TRUE(KAVTest::eventually([] { return Sim::Cobalt::instance().pendingEvents(0) == 0; }));
    fd = cb_eventbroker_register_for_events();
    ASSERT_GE(fd, 0);
    auto d = delivery();
    ASSERT_EQ(65u, d.size());
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(36 + i, bmic16_to_cpu(&reinterpret_cast<const bmic_notify_on_event_t*>(d[i].buffer)->usEventDetail));
    EXPECT_TRUE(d[64].kind == CB_EVENT_END_MARKER);
}

TEST_F(CobaltEventBrokerTest, NothingComesAsATimeOut)
{
    start();
    cb_eventbroker_eventdata_t* r = cb_eventbroker_get_event(fd, 1);
    ASSERT_NE(nullptr, r);
    EXPECT_TRUE(cb_eventbroker_timeout_event(r));
    cb_eventbroker_free_event(r);
    // A client's shutdown request stops a broker that allows it.
    ASSERT_EQ(0, cb_eventbroker_request_server_shutdown(fd));
    broker.join();
    EXPECT_EQ(0, result);
    EXPECT_FALSE(KAVTest::fileExists(root("/tmp/cb_event_broker")));
}

// A controller that fails NOTIFY ON EVENT is passed over for that pass,
// and asked again in the next.
TEST_F(CobaltEventBrokerTest, FailingControllerIsAskedAgain)
{
    start();
    Sim::CobaltEvent ev;
    ev.eventClass = 9;
    Sim::Cobalt::instance().queueEvent(0, ev);
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::IoctlErrno, EIO, 0xC0, -1, 0, 3});
    auto d = delivery();
    ASSERT_EQ(2u, d.size());
    EXPECT_EQ(9, reinterpret_cast<const bmic_notify_on_event_t*>(d[0].buffer)->usEventClass);
}

// The broker blocks for its whole poll period, and a stop ends the wait at
// once; likewise a client's wait for an event ends when its connection is
// cut.
TEST_F(CobaltEventBrokerTest, StopEndsTheWaitsAtOnce)
{
    cb_eventbroker_set_poll_period(3600); // real time
    std::atomic<pid_t> brokerThread{0};
    broker = std::thread([this, &brokerThread] {
        brokerThread = KAVTest::threadId();
        result = cb_eventbroker_start(log, 0);
    });
    fd = cb_eventbroker_register_for_events();
    ASSERT_GE(fd, 0);
    pid_t self = KAVTest::threadId();
    std::thread cutter([&] {
        KAVTest::waitUntilAsleep(self);
        ::shutdown(fd, SHUT_RDWR);
        KAVTest::waitUntilAsleep(brokerThread.load());
        cb_eventbroker_stop();
    });
    EXPECT_EQ(nullptr, cb_eventbroker_get_event(fd, 3600));
    broker.join();
    cutter.join();
    cb_eventbroker_set_poll_period(30);
    EXPECT_EQ(0, result);
}

TEST_F(CobaltEventBrokerTest, NoSocketWithoutDiscovery)
{
    // Nowhere to look for controllers: discovery fails and no socket is made.
    KAVTest::removeTree(root("/dev"));
    KAVTest::removeTree(root("/vmfs"));
    EXPECT_EQ(-1, cb_eventbroker_start(log, 0));
    EXPECT_FALSE(KAVTest::fileExists(root("/tmp/cb_event_broker")));
}

// The broker's name is in a directory every user may write. Another user's
// socket listening there, whose queue is full, holds neither the client
// (which gives up on it at once and tries again) nor the broker (which
// moves it aside, unasked, and binds the name): the client meets the
// broker, and the other user's socket never sees a connection of ours.
TEST_F(CobaltEventBrokerTest, AnotherUsersSocketAtTheNameStopsNeitherClientNorBroker)
{
    KAV_NEED_ROOT("a socket of another user");
    const std::string path = root("/tmp/cb_event_broker");
    ASSERT_EQ(0, chmod(root("/tmp").c_str(), 01777));
    KAVHost::UnixSocketAddress addr(path);
    ASSERT_TRUE(addr.valid()) << addr.error();
    int ready[2], done[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(done));
    pid_t other = fork();
    if (other == 0) {
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        char c = 0;
        if (s < 0 || bind(s, addr.get(), addr.size()) != 0 || chown(path.c_str(), 65534, 65534) != 0 ||
            setgid(65534) != 0 || setuid(65534) != 0 || listen(s, 0) != 0 || write(ready[1], "x", 1) != 1)
            _exit(2);
        if (read(done[0], &c, 1) < 0)
            _exit(2);
        // Only the connection that filled the queue came.
        int first = accept4(s, nullptr, nullptr, 0);
        int second = fcntl(s, F_SETFL, O_NONBLOCK) == 0 ? accept4(s, nullptr, nullptr, 0) : 0;
        _exit(first >= 0 && second < 0 ? 0 : 1);
    }
    ASSERT_GT(other, 0);
    char c = 0;
    ASSERT_EQ(1, read(ready[0], &c, 1));
    int filler = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_EQ(0, connect(filler, addr.get(), addr.size()));

    std::atomic<pid_t> clientThread{0};
    std::atomic<int> registered{-2};
    std::thread client([&] {
        clientThread = KAVTest::threadId();
        registered = cb_eventbroker_register_for_events();
    });
    ASSERT_TRUE(KAVTest::eventually([&] { return clientThread != 0; }));
    KAVTest::waitUntilAsleep(clientThread); // it has met the other user's socket
    broker = std::thread([this] { result = cb_eventbroker_start(log, 1); });
    EXPECT_TRUE(KAVTest::eventually([&] { return registered != -2; }));
    ASSERT_EQ(1, write(done[1], "x", 1));
    int status = -1;
    ASSERT_EQ(other, waitpid(other, &status, 0));
    client.join();
    close(filler);
    for (int p : {ready[0], ready[1], done[0], done[1]})
        close(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fd = registered;
    ASSERT_GE(fd, 0);
    struct stat st;
    std::string aside = KAVTest::runCommand("ls -d " + path + ".moved-*/cb_event_broker").output;
    while (!aside.empty() && aside.back() == '\n')
        aside.pop_back();
    ASSERT_EQ(0, lstat(aside.c_str(), &st)) << aside;
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(65534u, st.st_uid);
}

// Another user who keeps putting a link or a directory at the broker's
// name, whenever it is free, does not keep the broker from it: start after
// start the broker takes the name and the client library meets it there.
// Each of the user's entries stays as it was made (a link not followed,
// nothing removed), aside in a directory of root's.
TEST_F(CobaltEventBrokerTest, AUserRacingForTheNameStopsNeitherBrokerNorClient)
{
    KAV_NEED_ROOT("another user, whose entries root moves");
    ASSERT_EQ(0, chmod(root("/tmp").c_str(), 01777));
    ASSERT_EQ(0, mkdir(root("/var/target").c_str(), 0755));
    KAVTest::RacingUser user(root("/tmp"), "cb_event_broker", root("/var/target"));
    ASSERT_TRUE(user.running());
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_TRUE(KAVTest::eventually([&] { return user.holdsName(); }));
        broker = std::thread([this] { result = cb_eventbroker_start(log, 1); });
        fd = cb_eventbroker_register_for_events();
        ASSERT_GE(fd, 0);
        stop();
        EXPECT_EQ(0, result);
    }
    long made = user.stop();
    EXPECT_GE(made, 10); // one at least before each start
    EXPECT_EQ("", user.entriesIntact(made));
}

// After each wait the broker takes a waiting client in before it asks the
// controllers, so that the client gets all the pass reads: a first client
// more than the 64 events kept while nobody was connected, a client that
// comes while another is connected the events of the pass it came in.
TEST_F(CobaltEventBrokerTest, AWaitingClientIsTakenInBeforeTheControllersAreAsked)
{
    cb_eventbroker_set_poll_period(3600); // real time: only a connection ends a wait
    Sim::CobaltEvent ev;
    ev.eventClass = 7;
    for (int i = 0; i < 100; ++i) {
        ev.detail = static_cast<uint16_t>(i);
        Sim::Cobalt::instance().queueEvent(0, ev);
    }
    broker = std::thread([this] { result = cb_eventbroker_start(log, 1); });
    fd = cb_eventbroker_register_for_events();
    ASSERT_GE(fd, 0);
    auto d = delivery();
    ASSERT_EQ(101u, d.size());
    EXPECT_EQ(0, bmic16_to_cpu(&reinterpret_cast<const bmic_notify_on_event_t*>(d[0].buffer)->usEventDetail));

    // Once the broker has answered, its pass has asked the controllers:
    // the next event waits for the next pass, which the second client's
    // connection begins.
    const uint8_t pending[] = {0, 0, 0, 8, 'p', 'e', 'n', 'd', 'i', 'n', 'g', 0};
    uint32_t count = 1;
    ASSERT_EQ(static_cast<ssize_t>(sizeof pending), write(fd, pending, sizeof pending));
    ASSERT_EQ(4, read(fd, &count, 4));
    EXPECT_EQ(0u, count);
    ev.detail = 500;
    Sim::Cobalt::instance().queueEvent(0, ev);
    int second = cb_eventbroker_register_for_events();
    ASSERT_GE(second, 0);
    for (int client : {fd, second}) {
        SCOPED_TRACE(client == fd ? "the first client" : "the second client");
        cb_eventbroker_eventdata_t* r = cb_eventbroker_get_event(client, 20); // a bound, not a pause
        ASSERT_NE(nullptr, r);
        EXPECT_TRUE(r->kind == CB_EVENT_RECORD);
        EXPECT_EQ(500, bmic16_to_cpu(&reinterpret_cast<const bmic_notify_on_event_t*>(r->buffer)->usEventDetail));
        cb_eventbroker_free_event(r);
    }
    cb_eventbroker_disconnect(second);
}

// The client takes only whole records of the known sizes from its peer.
TEST(CobaltEventBrokerClientTest, RecordsFromThePeerAreChecked)
{
    struct Case {
        const char* name;
        uint32_t size;
        const char* node;
        size_t nodeLen;
        bool ok;
        int kind;
    } cases[] = {
        {"event", 512, "/dev/vciss/c0d0", 16, true, CB_EVENT_RECORD},
        {"end marker", 0, "No more events", 15, true, CB_EVENT_END_MARKER},
        {"empty record that is no marker", 0, "/dev/vciss/c0d0", 16, false, 0},
        {"oversized event", 600, "/dev/vciss/c0d0", 16, false, 0},
        {"short event", 100, "/dev/vciss/c0d0", 16, false, 0},
        {"unterminated node", 512, nullptr, 0, true, CB_EVENT_RECORD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int sv[2];
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
        std::vector<uint8_t> rec(1040 + c.size, 0);
        if (c.node != nullptr)
            memcpy(&rec[8], c.node, c.nodeLen);
        else
            memset(&rec[8], 'x', 1024);
        uint32_t be = htonl(c.size);
        memcpy(&rec[1036], &be, 4);
        ASSERT_EQ(static_cast<ssize_t>(rec.size()), write(sv[0], rec.data(), rec.size()));
        shutdown(sv[0], SHUT_WR);
        cb_eventbroker_eventdata_t* r = cb_eventbroker_get_event(sv[1], 5);
        EXPECT_EQ(c.ok, r != nullptr);
        if (r != nullptr) {
            EXPECT_EQ(c.kind, r->kind);
            EXPECT_EQ('\0', r->ctlr_addr.device_node[1023]);
        }
        cb_eventbroker_free_event(r);
        close(sv[0]);
        close(sv[1]);
    }
}

} // namespace
