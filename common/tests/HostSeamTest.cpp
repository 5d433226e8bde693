#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "Backends.h"
#include "HostSeam.h"
#include "SystemClock.h"
#include "TestSupport.h"

namespace {

TEST(HostPath, PrefixesTheRootOnlyWhenSet)
{
    struct {
        const char* root;
        const char* path;
        const char* expect;
    } cases[] = {
        {nullptr, "/tmp/KAVLogAll.text", "/tmp/KAVLogAll.text"},
        {"", "/etc/cim/x.txt", "/etc/cim/x.txt"},
        {"/r", "/vmfs/devices/char/mem/smbios", "/r/vmfs/devices/char/mem/smbios"},
        {"/r/", "/opt/kav/pcilist.txt", "/r/opt/kav/pcilist.txt"},
        {"/r", "relative.log", "relative.log"},
    };
    const char* old = getenv("KAV_ROOT");
    std::string saved = old ? old : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.root)
            setenv("KAV_ROOT", c.root, 1);
        else
            unsetenv("KAV_ROOT");
        EXPECT_EQ(c.expect, KAVHost::hostPath(c.path));
    }
    if (old)
        setenv("KAV_ROOT", saved.c_str(), 1);
    else
        unsetenv("KAV_ROOT");
}

// A path too long for a fixed field (a socket address, a flasher's
// argument) is named through a descriptor of its directory, handed to the
// caller to close; a name that would not fit even so is refused, with
// nothing left open.
TEST(LongPaths, ShortNamesFitTheFieldAndHandBackTheirDescriptor)
{
    KAVTest::TempDir dir;
    const size_t field = 40;
    const std::string deep = dir(std::string(field, 'd'));
    const std::string longName(field, 'n');
    KAVTest::writeFile(deep + "/sock", "x");
    KAVTest::writeFile(deep + "/" + longName, "x");
    // The lowest descriptor free: the next one open() gives.
    auto lowestFree = [&] {
        int fd = open(dir.path().c_str(), O_PATH | O_CLOEXEC);
        close(fd);
        return fd;
    };
    const struct {
        const char* what;
        std::string path;
        const char* expect; // "": refused; "same": the path itself; else the name after the descriptor
    } cases[] = {
        {"a path that fits", "/run/kav.sock", "same"},
        {"a long directory", deep + "/sock", "sock"},
        {"a long last component", deep + "/" + longName, ""},
        {"a directory that is not there", dir(std::string(field, 'm')) + "/sock", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int before = lowestFree();
        int dirFd = -2;
        std::string name = KAVHost::shortPath(c.path, field, dirFd);
        EXPECT_LE(name.size(), field);
        if (std::string(c.expect) == "same") {
            EXPECT_EQ(c.path, name);
            EXPECT_EQ(-1, dirFd);
        } else if (*c.expect == '\0') {
            EXPECT_EQ("", name);
            EXPECT_EQ(-1, dirFd);
        } else {
            ASSERT_GE(dirFd, 0);
            EXPECT_EQ("/proc/self/fd/" + std::to_string(dirFd) + "/" + c.expect, name);
            EXPECT_EQ("x", KAVTest::readFile(name));
            close(dirFd);
        }
        EXPECT_EQ(before, lowestFree()); // nothing left open
    }
}

// A node that echoes what is written, and reports readable once written.
class EchoNode : public Sim::Node {
public:
    long read(void* buf, size_t len) override
    {
        size_t n = std::min(len, data.size());
        memcpy(buf, data.data(), n);
        data.erase(0, n);
        return static_cast<long>(n);
    }
    long write(const void* buf, size_t len) override
    {
        data.append(static_cast<const char*>(buf), len);
        return static_cast<long>(len);
    }
    int ioctl(unsigned long request, void* arg) override
    {
        if (request != 0x100) {
            errno = ENOTTY;
            return -1;
        }
        *static_cast<int*>(arg) = static_cast<int>(data.size());
        return 0;
    }
    short pollEvents(short requested) override { return data.empty() ? 0 : (requested & POLLIN); }
    std::string data;
};

class DeviceSeam : public ::testing::Test {
protected:
    // Areas of the simulator may serve their nodes from the moment it
    // loads; each test starts from none.
    void SetUp() override { Sim::Devices::instance().clear(); }
    void TearDown() override { Sim::Devices::instance().clear(); }
};

TEST_F(DeviceSeam, SimulatedNodesAnswerAndOtherPathsReachTheSystem)
{
    KAVTest::TempRoot root;
    KAVTest::writeFile(root("/dev/plain"), "real bytes");
    EXPECT_EQ(nullptr, KAVHost::deviceBackend()); // nothing served yet
    Sim::Devices::instance().serve(
        "echo", [](const std::string& p) { return p == "/dev/echo0" || p == "/dev/busy"; },
        [](const std::string& p, int) -> std::unique_ptr<Sim::Node> {
            if (p == "/dev/busy") {
                errno = EBUSY;
                return nullptr;
            }
            return std::unique_ptr<Sim::Node>(new EchoNode);
        });
    ASSERT_NE(nullptr, KAVHost::deviceBackend());

    int fd = KAVHost::devOpen("/dev/echo0", O_RDWR);
    ASSERT_GE(fd, 0);
    struct pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(0, KAVHost::devPoll(&p, 1, 0));
    EXPECT_EQ(5, KAVHost::devWrite(fd, "hello", 5));
    EXPECT_EQ(1, KAVHost::devPoll(&p, 1, 10));
    EXPECT_EQ(POLLIN, p.revents);
    int pending = 0;
    EXPECT_EQ(0, KAVHost::devIoctl(fd, 0x100, &pending));
    EXPECT_EQ(5, pending);
    EXPECT_EQ(-1, KAVHost::devIoctl(fd, 0x101, &pending));
    EXPECT_EQ(ENOTTY, errno);
    char buf[16] = {};
    EXPECT_EQ(5, KAVHost::devRead(fd, buf, sizeof buf));
    EXPECT_STREQ("hello", buf);
    EXPECT_EQ(0, KAVHost::devClose(fd));
    EXPECT_EQ(-1, KAVHost::devRead(fd, buf, 1)); // a closed descriptor is gone

    EXPECT_EQ(-1, KAVHost::devOpen("/dev/busy", O_RDWR));
    EXPECT_EQ(EBUSY, errno);

    int real = KAVHost::devOpen("/dev/plain", O_RDONLY); // under the root
    ASSERT_GE(real, 0);
    EXPECT_EQ(10, KAVHost::devRead(real, buf, sizeof buf));
    EXPECT_EQ(0, KAVHost::devClose(real));
    EXPECT_EQ(-1, KAVHost::devOpen("/dev/absent", O_RDONLY));
    EXPECT_EQ(ENOENT, errno);
}

TEST(ClockSeam, ScaledAndManualClocksShortenWaits)
{
    Sim::Clock& c = Sim::Clock::instance();
    ASSERT_EQ(Sim::Clock::Real, c.mode());
    EXPECT_NEAR(time(nullptr), KAVHost::timeNow(), 1);

    c.setManual(1000LL * 1000000000LL);
    EXPECT_EQ(1000, KAVHost::timeNow());
    KAVHost::sleepSeconds(120);
    EXPECT_EQ(1120, KAVHost::timeNow());
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cv = PTHREAD_COND_INITIALIZER;
    pthread_mutex_lock(&m);
    EXPECT_EQ(ETIMEDOUT, KAVHost::condWaitFor(&cv, &m, 1200LL * 1000000000LL));
    pthread_mutex_unlock(&m);
    EXPECT_EQ(2320, KAVHost::timeNow());

    c.setScaled(10000.0);
    int64_t before = KAVHost::monotonicMs();
    struct timespec r0;
    clock_gettime(CLOCK_MONOTONIC, &r0);
    KAVHost::sleepSeconds(30); // 3 ms of real time
    struct timespec r1;
    clock_gettime(CLOCK_MONOTONIC, &r1);
    EXPECT_GE(KAVHost::monotonicMs() - before, 30000);
    EXPECT_LT(r1.tv_sec - r0.tv_sec, 5);

    // A signal ends a scaled wait early.
    bool flag = false;
    std::thread t([&] {
        pthread_mutex_lock(&m);
        flag = true;
        pthread_cond_signal(&cv);
        pthread_mutex_unlock(&m);
    });
    pthread_mutex_lock(&m);
    while (!flag)
        KAVHost::condWaitFor(&cv, &m, 120LL * 1000000000LL);
    pthread_mutex_unlock(&m);
    t.join();
    c.setReal();
    EXPECT_NEAR(time(nullptr), KAVHost::timeNow(), 1);
}

// The system's own clocks, beside the seam, are read in ns: a reading lies
// between two of the system's, whichever clock runs in the seam.
TEST(SystemClock, ReadsTheSystemsClocksInNanoseconds)
{
    Sim::Clock::instance().setManual(5LL * 1000000000LL);
    for (clockid_t id : {CLOCK_MONOTONIC, CLOCK_REALTIME}) {
        SCOPED_TRACE(id);
        struct timespec a, b;
        clock_gettime(id, &a);
        int64_t ns = KAVHost::systemClockNs(id);
        clock_gettime(id, &b);
        EXPECT_LE(a.tv_sec * 1000000000LL + a.tv_nsec, ns);
        EXPECT_GE(b.tv_sec * 1000000000LL + b.tv_nsec, ns);
    }
    Sim::Clock::instance().setReal();
}

// A wait for descriptors blocks for its whole time on the clock in force,
// ends early when one is ready, and follows a switch of the clock made
// while it waits.
TEST(ClockSeam, PollForWaitsOnTheClockInForce)
{
    Sim::Clock& c = Sim::Clock::instance();
    int p[2];
    ASSERT_EQ(0, pipe(p));
    struct pollfd in = {p[0], POLLIN, 0};
    EXPECT_EQ(0, KAVHost::pollFor(&in, 1, 0));

    // An hour of a clock running 100000 times faster is 36 ms, even for a
    // wait begun on the real clock.
    std::atomic<pid_t> waiter{0};
    int got = -2;
    std::thread t([&] {
        waiter = KAVTest::threadId();
        struct pollfd mine = {p[0], POLLIN, 0};
        got = KAVHost::pollFor(&mine, 1, 3600 * 1000);
    });
    while (waiter.load() == 0)
        sched_yield();
    KAVTest::waitUntilAsleep(waiter.load());
    c.setScaled(100000.0);
    t.join();
    EXPECT_EQ(0, got);

    // Data ends a long wait at once, on any clock.
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "scaled");
        if (manual)
            c.setManual(1000LL * 1000000000LL);
        ASSERT_EQ(1, write(p[1], "x", 1));
        in.revents = 0;
        EXPECT_EQ(1, KAVHost::pollFor(&in, 1, 3600 * 1000));
        EXPECT_EQ(POLLIN, in.revents);
        char b;
        ASSERT_EQ(1, read(p[0], &b, 1));
    }
    // A manual clock's wait lasts until somebody's sleep has moved time on.
    int64_t start = KAVHost::monotonicMs();
    pid_t self = KAVTest::threadId();
    std::thread sleeper([self] {
        KAVTest::waitUntilAsleep(self);
        KAVHost::sleepSeconds(60);
    });
    in.revents = 0;
    EXPECT_EQ(0, KAVHost::pollFor(&in, 1, 30 * 1000));
    EXPECT_GE(KAVHost::monotonicMs() - start, 30000);
    sleeper.join();
    c.setReal();
    close(p[0]);
    close(p[1]);
}

// A device answering one node, installed by the test itself.
class OneNodeBackend : public KAVHost::DeviceBackend {
public:
    static constexpr int Fd = 1 << 22;
    int open(const char* path, int) override { return std::string(path) == "/dev/probe0" ? Fd : NotMine; }
    bool owns(int fd) override { return fd == Fd; }
    int close(int) override { return 0; }
    long read(int, void*, size_t) override { return 0; }
    long write(int, const void*, size_t len) override { return static_cast<long>(len); }
    int ioctl(int, unsigned long, void*) override { return 0; }
    int poll(struct pollfd*, nfds_t, int) override { return 0; }
};

// The backends installed in one place reach the seam of every library in
// the process, one loaded before the installation as much as one loaded
// after it; removed, the system answers again.
TEST(BackendTable, InstalledBackendsReachEveryLibrary)
{
    Sim::Devices::instance().clear();
    KAVTest::TempRoot root;
    using TimeFn = long (*)();
    using OpenFn = int (*)(const char*, int);
    using CloseFn = int (*)(int);
    void* early = dlopen(HOST_SEAM_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, early) << dlerror();
    auto probeTime = reinterpret_cast<TimeFn>(dlsym(early, "seam_probe_time"));
    auto probeOpen = reinterpret_cast<OpenFn>(dlsym(early, "seam_probe_open"));
    auto probeClose = reinterpret_cast<CloseFn>(dlsym(early, "seam_probe_close"));
    ASSERT_TRUE(probeTime && probeOpen && probeClose);
    EXPECT_EQ(-1, probeOpen("/dev/probe0", O_RDONLY)); // the system's: no such node
    EXPECT_NEAR(time(nullptr), probeTime(), 1);

    OneNodeBackend node;
    KAVHost::installDeviceBackend(&node);
    Sim::Clock::instance().setManual(5000LL * 1000000000LL);
    EXPECT_EQ(OneNodeBackend::Fd, probeOpen("/dev/probe0", O_RDONLY));
    EXPECT_EQ(0, probeClose(OneNodeBackend::Fd));
    EXPECT_EQ(5000, probeTime());
    EXPECT_EQ(OneNodeBackend::Fd, KAVHost::devOpen("/dev/probe0", O_RDONLY)); // and this program's own copy
    EXPECT_EQ(0, KAVHost::devClose(OneNodeBackend::Fd));

    // Unloaded and loaded again, the library finds the same table.
    ASSERT_EQ(0, dlclose(early));
    void* late = dlopen(HOST_SEAM_PROBE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, late) << dlerror();
    probeTime = reinterpret_cast<TimeFn>(dlsym(late, "seam_probe_time"));
    probeOpen = reinterpret_cast<OpenFn>(dlsym(late, "seam_probe_open"));
    EXPECT_EQ(5000, probeTime());
    EXPECT_EQ(OneNodeBackend::Fd, probeOpen("/dev/probe0", O_RDONLY));

    KAVHost::installDeviceBackend(nullptr);
    Sim::Clock::instance().setReal();
    EXPECT_EQ(-1, probeOpen("/dev/probe0", O_RDONLY));
    EXPECT_EQ(ENOENT, errno);
    EXPECT_NEAR(time(nullptr), probeTime(), 1);
    dlclose(late);
}

// A real host's name is read once and kept a second at most: a rename
// (in a host namespace of the test's own) is seen within that.
TEST(HostFacts, ARenamedHostIsSeenWithinASecond)
{
    KAV_NEED_ROOT("a host namespace of its own");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        KAVHost::installHostBackend(nullptr); // (this process's: the real host answers)
        if (unshare(CLONE_NEWUTS) != 0)
            _exit(2);
        auto named = [](const char* name) {
            char got[256];
            return KAVHost::sysHostName(got, sizeof got) == 0 && strcmp(got, name) == 0;
        };
        if (sethostname("seam-a", 6) != 0 || !KAVTest::eventually([&] { return named("seam-a"); }, 10, 5))
            _exit(3);
        if (sethostname("seam-b", 6) != 0)
            _exit(3);
        _exit(KAVTest::eventually([&] { return named("seam-b"); }, 10, 5) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no host namespace of its own here";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "3: not named at first; 4: the rename not seen";
}

} // namespace
