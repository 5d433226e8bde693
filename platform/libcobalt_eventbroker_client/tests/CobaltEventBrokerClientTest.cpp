// The client's registration against peers of its own making at the
// broker's name: a broker that greets late, and another user's socket
// that accepts and greets like a broker.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Backends.h"
#include "HostSeam.h"
#include "SystemClock.h"
#include "TestSupport.h"
#include "cobalt_eventbroker_client.h"

namespace {

struct sockaddr_un addressOf(const std::string& path)
{
    struct sockaddr_un sa;
    memset(&sa, 0, sizeof sa);
    sa.sun_family = AF_UNIX;
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
    return sa;
}

int listenAt(const std::string& path)
{
    struct sockaddr_un sa = addressOf(path);
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s >= 0 && (bind(s, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0 || listen(s, 5) != 0)) {
        close(s);
        s = -1;
    }
    return s;
}

// What the broker says first to a client it has taken in.
bool greet(int fd)
{
    uint32_t len = htonl(sizeof CB_EVENTBROKER_VERSION);
    return send(fd, &len, 4, MSG_NOSIGNAL) == 4 &&
           send(fd, CB_EVENTBROKER_VERSION, sizeof CB_EVENTBROKER_VERSION, MSG_NOSIGNAL) ==
               sizeof CB_EVENTBROKER_VERSION;
}

// The system's clocks as a test sets them: the wall clock an hour on once
// stepped, the monotonic clock held where heldMonotonicNs puts it (0: it
// runs).
std::atomic<bool> wallClockStepped{false};
std::atomic<int64_t> heldMonotonicNs{0};
int64_t testSystemClock(clockid_t id)
{
    if (id == CLOCK_MONOTONIC && heldMonotonicNs != 0)
        return heldMonotonicNs;
    struct timespec ts;
    clock_gettime(id, &ts);
    int64_t ns = static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    return id == CLOCK_REALTIME && wallClockStepped ? ns + 3600 * 1000000000LL : ns;
}

std::atomic<int> interruptions{0};
void interrupted(int) { ++interruptions; }

class CobaltEventBrokerClient : public ::testing::Test {
protected:
    void TearDown() override
    {
        Sim::Clock::instance().setGated(false);
        if (client.joinable())
            client.join();
        if (registered >= 0)
            cb_eventbroker_disconnect(registered);
        KAVHost::installSystemClock(nullptr);
        wallClockStepped = false;
        heldMonotonicNs = 0;
        if (signalSet)
            sigaction(SIGUSR1, &signalBefore, nullptr);
        for (int fd : {conn, listener})
            if (fd >= 0)
                close(fd);
        Sim::Clock::instance().setReal();
    }
    // The client registering on the test's system clock, taken in at a
    // listener (conn) and waiting for the greeting; SIGUSR1 cuts its wait
    // short, so that it looks at the clock again.
    void awaitGreeting()
    {
        listener = listenAt(path);
        ASSERT_GE(listener, 0) << strerror(errno);
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = interrupted; // no SA_RESTART
        ASSERT_EQ(0, sigaction(SIGUSR1, &sa, &signalBefore));
        signalSet = true;
        KAVHost::installSystemClock(testSystemClock);
        registerInThread();
        conn = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(conn, 0);
        ASSERT_TRUE(KAVTest::eventually([&] { return clientThread != 0; }));
        KAVTest::waitUntilAsleep(clientThread); // it waits for the greeting
    }
    void registerInThread()
    {
        client = std::thread([this] {
            clientThread = KAVTest::threadId();
            registered = cb_eventbroker_register_for_events();
        });
    }
    KAVTest::TempRoot root;
    const std::string path = root("/tmp/cb_event_broker");
    std::thread client;
    std::atomic<pid_t> clientThread{0};
    std::atomic<int> registered{-2};
    int listener = -1, conn = -1;
    struct sigaction signalBefore;
    bool signalSet = false;
};

// The greeting follows the accept at once, but a busy machine may delay
// it: its bound is on the system's clock, so a late greeting still
// registers while the simulated clock runs a thousand times faster.
TEST_F(CobaltEventBrokerClient, ALateGreetingRegistersWhileTheClockRunsFast)
{
    int s = listenAt(path);
    ASSERT_GE(s, 0) << strerror(errno);
    Sim::Clock::instance().setScaled(1000);
    registerInThread();
    int conn = accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(conn, 0);
    ASSERT_TRUE(KAVTest::eventually([&] { return clientThread != 0; }));
    KAVTest::waitUntilAsleep(clientThread); // it waits for the greeting
    // Two minutes of the fast clock (an eighth of a second of the system's)
    // pass before the greeting comes.
    KAVHost::sleepMs(120000);
    ASSERT_TRUE(greet(conn));
    client.join();
    EXPECT_GE(registered, 0);
    close(conn);
    close(s);
}

// Nor does a step of the wall clock end that bound: the wall clock goes an
// hour on while the client waits for the greeting, and a signal makes it
// look at the time again; it goes on waiting and registers.
TEST_F(CobaltEventBrokerClient, AStepOfTheWallClockDoesNotEndTheWaitForTheGreeting)
{
    awaitGreeting();
    if (HasFatalFailure())
        return;
    wallClockStepped = true;
    int seen = interruptions;
    ASSERT_EQ(0, pthread_kill(client.native_handle(), SIGUSR1));
    ASSERT_TRUE(KAVTest::eventually([&] { return interruptions > seen; }));
    KAVTest::waitUntilAsleep(clientThread); // waiting again, or gone
    EXPECT_EQ(-2, registered.load()) << "the client gave up on the greeting";
    ASSERT_TRUE(greet(conn));
    client.join();
    EXPECT_GE(registered, 0);
}

// The greeting's bound is 30 s of the system's clock, read in ns: with
// that clock held, the client still waits a millisecond short of it, and
// gives up (no registration) once it has passed, whatever the real time.
TEST_F(CobaltEventBrokerClient, TheWaitForTheGreetingEndsAfter30SecondsOfTheSystemsClock)
{
    const int64_t start = 1000 * 1000000000LL;
    heldMonotonicNs = start;
    awaitGreeting();
    if (HasFatalFailure())
        return;
    const struct {
        int64_t afterMs;
        bool waiting;
    } steps[] = {{29999, true}, {30000, false}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.afterMs);
        heldMonotonicNs = start + st.afterMs * 1000000LL;
        int seen = interruptions;
        if (registered == -2) {
            ASSERT_EQ(0, pthread_kill(client.native_handle(), SIGUSR1));
            ASSERT_TRUE(KAVTest::eventually([&] { return interruptions > seen || registered != -2; }));
        }
        if (st.waiting) {
            KAVTest::waitUntilAsleep(clientThread); // waiting again, or gone
            EXPECT_EQ(-2, registered.load()) << "the client gave up on the greeting early";
        } else {
            ASSERT_TRUE(KAVTest::eventually([&] { return registered != -2; }));
            EXPECT_EQ(-1, registered.load());
        }
    }
    client.join();
}

// Another user's socket at the name that takes connections and greets like
// a broker is left at once, however it answers; the client tries again and
// registers with the broker once that has the name.
TEST_F(CobaltEventBrokerClient, AnotherUsersSocketThatAcceptsIsRefused)
{
    KAV_NEED_ROOT("a socket of another user");
    ASSERT_EQ(0, chmod(root("/tmp").c_str(), 01777));
    int accepted[2], done[2];
    ASSERT_EQ(0, pipe(accepted));
    ASSERT_EQ(0, pipe(done));
    pid_t other = fork();
    if (other == 0) {
        close(accepted[0]);
        close(done[1]);
        struct sockaddr_un sa = addressOf(path);
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        if (s < 0 || bind(s, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0 ||
            chown(path.c_str(), 65534, 65534) != 0 || setgid(65534) != 0 || setuid(65534) != 0 || listen(s, 5) != 0)
            _exit(2);
        // Greets every connection (the client may have left already), and
        // keeps it, until told to end.
        for (;;) {
            struct pollfd p[2] = {{s, POLLIN, 0}, {done[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0 || p[1].revents != 0)
                _exit(0);
            int c = accept(s, nullptr, nullptr);
            if (c < 0)
                _exit(3);
            greet(c);
            if (write(accepted[1], "a", 1) != 1)
                _exit(3);
        }
    }
    ASSERT_GT(other, 0);
    close(accepted[1]);
    close(done[0]);
    registerInThread();
    char c = 0;
    int status = -1;
    if (read(accepted[0], &c, 1) != 1) { // the client has met the other user's socket
        waitpid(other, &status, 0);
        FAIL() << "the other user's socket took no connection: " << status;
    }

    // The broker takes the name.
    ASSERT_EQ(0, unlink(path.c_str()));
    int s = listenAt(path);
    ASSERT_GE(s, 0) << strerror(errno);
    ASSERT_EQ(0, fcntl(s, F_SETFL, O_NONBLOCK));
    int conn = -1;
    EXPECT_TRUE(KAVTest::eventually([&] {
        conn = accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
        return conn >= 0 || registered != -2;
    }));
    if (conn >= 0) {
        EXPECT_TRUE(greet(conn) && write(conn, "z", 1) == 1);
    }
    client.join();
    ASSERT_EQ(1, write(done[1], "x", 1));
    ASSERT_EQ(other, waitpid(other, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(accepted[0]);
    close(done[1]);
    // What the client holds is the broker's connection.
    ASSERT_GE(registered, 0);
    ASSERT_GE(conn, 0);
    char got = 0;
    EXPECT_EQ(1, read(registered, &got, 1));
    EXPECT_EQ('z', got);
    close(conn);
    close(s);
}

// Setting this thread's effective user alone (the system call, not the
// library's, which sets every thread's).
int setThreadEuid(uid_t uid)
{
#ifdef SYS_setresuid32
    return static_cast<int>(syscall(SYS_setresuid32, -1, uid, -1));
#else
    return static_cast<int>(syscall(SYS_setresuid, -1, uid, -1));
#endif
}

// After leaving another user's socket the client pauses (on the clock
// seam, held at its gate here) before it tries the name again: each try
// is one connection, however readily the socket takes them.
TEST_F(CobaltEventBrokerClient, TheClientPausesAfterLeavingAnotherUsersSocket)
{
    KAV_NEED_ROOT("a socket of another user");
    struct sockaddr_un sa = addressOf(path);
    int other = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(other, 0);
    ASSERT_EQ(0, bind(other, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa));
    ASSERT_EQ(0, chown(path.c_str(), 65534, 65534));
    // The peer a client meets is who listened.
    ASSERT_EQ(0, setThreadEuid(65534));
    int listened = listen(other, 64);
    ASSERT_EQ(0, setThreadEuid(0));
    ASSERT_EQ(0, listened);
    auto connections = [&] {
        int n = 0;
        for (int c; (c = accept4(other, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++n)
            close(c);
        return n;
    };
    Sim::Clock& clock = Sim::Clock::instance();
    clock.setManual(1700000000LL * 1000000000LL);
    clock.setGated(true);
    registerInThread();
    while (clientThread == 0) // not on the clock seam, whose sleeps wait at the gate
        sched_yield();
    KAVTest::waitUntilAsleep(clientThread); // at the gate, or gone
    EXPECT_EQ(1, connections()) << "before the first pause";
    for (int pause = 1; pause <= 3 && registered == -2; ++pause) {
        clock.step(1); // the client passes the gate, tries once, and waits there again
        EXPECT_EQ(1, connections()) << "after pause " << pause;
    }
    EXPECT_EQ(-2, registered.load());
    clock.setGated(false);
    client.join();
    close(other);
}

} // namespace
