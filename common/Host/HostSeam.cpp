/*
 * Sends device, clock, host-name and network calls to a backend installed in the process, or else
 * to the system. The backend pointers sit in one Backends table, which backends() finds by symbol
 * name and remembers; the install functions store into it and the wrappers read it at each call.
 * Calls that open something ask the backend first and go on to the system on NotMine, while calls
 * on a descriptor are routed by who owns it. A device backend is given the path as it stands, the
 * system the one under KAV_ROOT. The path, placing and socket address helpers at the end use no
 * backend.
 */
#include "HostSeam.h"
#include "SystemClock.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace KAVHost {

std::string hostPath(const char* path)
{
    const char* root = getenv("KAV_ROOT");
    if (path == nullptr)
        return std::string();
    // Relative paths never get the root, so they still resolve against the working directory.
    if (root == nullptr || *root == '\0' || path[0] != '/')
        return std::string(path);
    std::string r(root);
    // Trailing slashes go because path brings its own: root "/r/" and "/etc/cim/" give
    // "/r/etc/cim/". A root of "/" shrinks to nothing and leaves the path unchanged.
    while (!r.empty() && r.back() == '/')
        r.pop_back();
    return r + path;
}

std::string hostPath(const std::string& path)
{
    return hostPath(path.c_str());
}

bool rootOwnedMarker(const std::string& path)
{
    struct stat st;
    // Any lstat failure, not just a missing file, counts as no marker.
    if (lstat(hostPath(path).c_str(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_uid == 0;
}

// The process's backends. Every library that compiles the seam in holds a
// table and offers it by name; the first one in the global scope serves
// the whole process (a copy without one there keeps its own, which only
// its library would install into). Each copy looks the table up once.
struct Backends {
    std::atomic<DeviceBackend*> device{nullptr};
    std::atomic<ClockBackend*> clock{nullptr};
    std::atomic<HostBackend*> host{nullptr};
    // Sits below the clock backend: systemClockNs consults this reader and not the clock entry.
    std::atomic<SystemClockReader> systemClock{nullptr};
};

namespace {

// Constant-initialised, so it can be used from other static constructors before this library's own
// have run.
Backends ownBackends;
std::atomic<Backends*> processBackends{nullptr};

Backends& backends()
{
    // Pairs with the release store below: a thread that sees the pointer also sees what was
    // written before it was stored.
    Backends* b = processBackends.load(std::memory_order_acquire);
    if (b != nullptr)
        return *b;
    // Every copy finds the same table, so threads racing here agree.
    void* sym = dlsym(RTLD_DEFAULT, KAV_HOST_BACKENDS_SYMBOL);
    // The symbol may come from another library's copy and is cast without a check, so every copy
    // in a process must be built with the same Backends layout. Without a symbol in the global
    // scope, this copy's own table serves.
    b = sym != nullptr ? static_cast<Backends*>(reinterpret_cast<void* (*)()>(sym)()) : &ownBackends;
    processBackends.store(b, std::memory_order_release);
    return *b;
}

} // namespace

// Loaded afresh at each call, so an installation takes effect from the next call on. The acquire
// here and the release in the install functions make a backend's construction visible to the
// threads that use it.
DeviceBackend* deviceBackend() { return backends().device.load(std::memory_order_acquire); }
ClockBackend* clockBackend() { return backends().clock.load(std::memory_order_acquire); }
HostBackend* hostBackend() { return backends().host.load(std::memory_order_acquire); }
// A thread that loaded the previous pointer may still be inside that backend after the swap, so
// the old one must not be destroyed at once.
void installDeviceBackend(DeviceBackend* backend) { backends().device.store(backend, std::memory_order_release); }
void installClockBackend(ClockBackend* backend) { backends().clock.store(backend, std::memory_order_release); }
void installHostBackend(HostBackend* backend) { backends().host.store(backend, std::memory_order_release); }

int devOpen(const char* path, int flags)
{
    if (DeviceBackend* b = deviceBackend()) {
        int fd = b->open(path, flags);
        // -1 is the backend's own failure and is returned with its errno; only NotMine (-2) lets
        // the system try the path.
        if (fd != DeviceBackend::NotMine)
            return fd;
    }
    return ::open(hostPath(path).c_str(), flags);
}

// Ownership is asked at the time of the call, not remembered from devOpen. A descriptor handed out
// by a backend therefore needs that backend in force until it is closed, or its number goes to the
// system.
int devClose(int fd)
{
    DeviceBackend* b = deviceBackend();
    if (b != nullptr && b->owns(fd))
        return b->close(fd);
    return ::close(fd);
}

long devRead(int fd, void* buf, size_t len)
{
    DeviceBackend* b = deviceBackend();
    if (b != nullptr && b->owns(fd))
        return b->read(fd, buf, len);
    return ::read(fd, buf, len);
}

long devWrite(int fd, const void* buf, size_t len)
{
    DeviceBackend* b = deviceBackend();
    if (b != nullptr && b->owns(fd))
        return b->write(fd, buf, len);
    return ::write(fd, buf, len);
}

int devIoctl(int fd, unsigned long request, void* arg)
{
    DeviceBackend* b = deviceBackend();
    if (b != nullptr && b->owns(fd))
        return b->ioctl(fd, request, arg);
    return ::ioctl(fd, request, arg);
}

int devLstat(const char* path, struct stat* st)
{
    if (DeviceBackend* b = deviceBackend()) {
        int rc = b->lstat(path, st);
        if (rc != DeviceBackend::NotMine)
            return rc;
    }
    return ::lstat(hostPath(path).c_str(), st);
}

int devPoll(struct pollfd* fds, nfds_t n, int timeoutMs)
{
    DeviceBackend* b = deviceBackend();
    if (b != nullptr) {
        // The three cases: all descriptors are the backend's, which may then block by itself; some
        // are, which needs the loop; none is, which falls through to the system's poll.
        bool any = false, all = true;
        for (nfds_t i = 0; i < n; ++i) {
            bool mine = b->owns(fds[i].fd);
            any = any || mine;
            all = all && mine;
        }
        if (any && all)
            return b->poll(fds, n, timeoutMs);
        if (any) {
            // A mix of simulated and real descriptors: ask each side
            // without blocking until one answers or the time is up.
            int64_t deadline = monotonicMs() + (timeoutMs < 0 ? INT32_MAX : timeoutMs);
            for (;;) {
                // Relies on the backend leaving revents at 0 for descriptors it does not own; the
                // system's answers are filled in below and added to the count.
                int ready = b->poll(fds, n, 0);
                for (nfds_t i = 0; i < n; ++i) {
                    if (b->owns(fds[i].fd))
                        continue;
                    // Polled through a copy, one descriptor at a time, so the system never sees
                    // the backend's descriptor numbers.
                    struct pollfd one = fds[i];
                    one.revents = 0;
                    if (::poll(&one, 1, 0) > 0) {
                        fds[i].revents = one.revents;
                        ++ready;
                    }
                }
                // Tested after a full round, so a timeout of 0 still asks both sides once.
                if (ready != 0 || monotonicMs() >= deadline)
                    return ready;
                sleepMs(1);
            }
        }
    }
    return ::poll(fds, n, timeoutMs);
}

time_t timeNow()
{
    if (ClockBackend* c = clockBackend())
        return static_cast<time_t>(c->realtimeNs() / 1000000000LL);
    return ::time(nullptr);
}

void timeOfDay(struct timeval* tv)
{
    if (ClockBackend* c = clockBackend()) {
        int64_t ns = c->realtimeNs();
        tv->tv_sec = static_cast<time_t>(ns / 1000000000LL);
        // 1,234,567,890 ns gives 1 s and 234,567 us; the odd nanoseconds are cut off, not rounded.
        tv->tv_usec = static_cast<suseconds_t>((ns % 1000000000LL) / 1000);
        return;
    }
    gettimeofday(tv, nullptr);
}

int64_t monotonicMs()
{
    if (ClockBackend* c = clockBackend())
        return c->monotonicNs() / 1000000LL;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t systemClockNs(clockid_t id)
{
    // Goes round the clock backend, so it still gives system time while a backend speeds up or
    // slows down the other readers.
    if (SystemClockReader r = backends().systemClock.load(std::memory_order_acquire))
        return r(id);
    struct timespec ts;
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void installSystemClock(SystemClockReader reader) { backends().systemClock.store(reader, std::memory_order_release); }

void systemSleepNs(int64_t ns)
{
    if (ns <= 0)
        return;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
    // On a signal nanosleep writes the time left back into ts, so the next turn sleeps only the
    // remainder. Any other error ends the sleep.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

static void sleepNs(int64_t ns)
{
    if (ClockBackend* c = clockBackend())
        c->sleepNs(ns);
    else
        systemSleepNs(ns);
}

// Widened to 64 bits before the product: 5 s is already 5,000,000,000 ns, more than 32 bits hold.
void sleepSeconds(unsigned seconds) { sleepNs(static_cast<int64_t>(seconds) * 1000000000LL); }
void sleepMs(unsigned ms) { sleepNs(static_cast<int64_t>(ms) * 1000000LL); }
void sleepUs(unsigned long us) { sleepNs(static_cast<int64_t>(us) * 1000LL); }

// The caller holds the mutex, and as with any condition wait must test its condition again on
// return.
int condWaitFor(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns)
{
    if (ClockBackend* c = clockBackend())
        return c->condWaitNs(cond, mutex, ns);
    return systemCondWaitNs(cond, mutex, ns);
}

int pollFor(struct pollfd* fds, nfds_t n, int ms)
{
    // A negative ms means no limit and is passed as -1, not scaled; 250 ms becomes 250,000,000 ns.
    if (ClockBackend* c = clockBackend())
        return c->pollNs(fds, n, ms < 0 ? -1 : static_cast<int64_t>(ms) * 1000000LL);
    return ::poll(fds, n, ms);
}

// pthread_cond_timedwait takes an absolute time, on CLOCK_REALTIME unless the condition was set up
// with another clock, so cond must keep the default one.
int systemCondWaitNs(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // Added as one 64-bit sum and split again, as tv_nsec must stay below 1,000,000,000:
    // 900,000,000 + 300,000,000 carries one second and leaves 200,000,000. A negative ns counts as
    // 0, which makes the deadline now.
    int64_t total = static_cast<int64_t>(ts.tv_nsec) + (ns < 0 ? 0 : ns);
    ts.tv_sec += static_cast<time_t>(total / 1000000000LL);
    ts.tv_nsec = static_cast<long>(total % 1000000000LL);
    return pthread_cond_timedwait(cond, mutex, &ts);
}

int sysUname(struct utsname* u)
{
    if (HostBackend* b = hostBackend()) {
        int rc = b->uname(u);
        if (rc != HostBackend::NotMine)
            return rc;
    }
    return ::uname(u);
}

namespace {

// A real host's name as last read: it is asked for wherever a path names
// the host (every path a provider makes, each request's own model), and
// read again only once a second old, so that a rename is seen within a
// second (the executive, which restarts the providers on one, looks every
// 30 s). The simulated host's is read at each call, as tests change it.
struct HostNameRead {
    std::mutex mutex;
    bool read = false;
    int64_t atMs = 0;
    // The result of the last read, kept with the name, so a failure is also reused until the next
    // read is due.
    int rc = -1;
    char name[256] = "";
};

HostNameRead& hostNameRead()
{
    // Built at first use, so the order of static constructors does not matter.
    static HostNameRead r;
    return r;
}

// Reads the kernel's coarse clock directly: cheap, exact enough for an age of one second, and
// untouched by a clock backend.
int64_t coarseMs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// len must be at least 1; the callers see to that. The last byte is set because gethostname need
// not terminate a name it had to cut.
int systemHostName(char* buf, size_t len)
{
    if (::gethostname(buf, len) != 0) {
        buf[0] = '\0';
        return -1;
    }
    buf[len - 1] = '\0';
    return 0;
}

} // namespace

int sysHostName(char* buf, size_t len)
{
    if (buf == nullptr || len == 0)
        return -1;
    buf[0] = '\0';
    if (HostBackend* b = hostBackend()) {
        struct utsname u;
        int rc = b->uname(&u);
        if (rc == 0) {
            u.nodename[sizeof u.nodename - 1] = '\0';
            snprintf(buf, len, "%s", u.nodename);
            return 0;
        }
        if (rc != HostBackend::NotMine)
            return -1;
        // The backend declined, so the system is asked directly, past the cache.
        return systemHostName(buf, len);
    }
    // Taken before the lock, so a thread that had to wait may hold a time earlier than atMs. The
    // signed difference is then negative and the name just read is used.
    const int64_t now = coarseMs();
    HostNameRead& r = hostNameRead();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.read || now - r.atMs >= 1000) {
        r.rc = systemHostName(r.name, sizeof r.name);
        r.read = true;
        r.atMs = now;
    }
    // Cut to the caller's buffer: with len 8, "mainframe01" comes out as "mainfra" and the call
    // still returns 0.
    snprintf(buf, len, "%s", r.rc == 0 ? r.name : "");
    return r.rc;
}

int netSocket(int domain, int type, int protocol)
{
    if (HostBackend* b = hostBackend()) {
        int fd = b->socket(domain, type, protocol);
        if (fd != HostBackend::NotMine)
            return fd;
    }
    return ::socket(domain, type, protocol);
}

// The socket must come from netSocket, so that the backend that made it also answers for it.
int netIoctl(int fd, unsigned long request, void* arg)
{
    HostBackend* b = hostBackend();
    if (b != nullptr && b->ownsSocket(fd))
        return b->ioctl(fd, request, arg);
    return ::ioctl(fd, request, arg);
}

int netClose(int fd)
{
    HostBackend* b = hostBackend();
    if (b != nullptr && b->ownsSocket(fd))
        return b->close(fd);
    return ::close(fd);
}

std::string shortPath(const std::string& path, size_t maxLength, int& dirFd)
{
    // Set first, so the caller can test dirFd whichever way the function returns.
    dirFd = -1;
    if (path.size() <= maxLength)
        return path;
    size_t slash = path.rfind('/');
    // "sock" lies in ".", "/sock" in "/", and "/a/b/sock" in "/a/b".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // O_PATH yields a descriptor that merely marks the place, which needs no read permission on
    // the directory.
    int fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return "";
    // For example "/proc/self/fd/7/sock". The name works only while the descriptor is open, and
    // only in this process.
    std::string shorter = "/proc/self/fd/" + std::to_string(fd) + "/" + name;
    if (shorter.size() > maxLength) {
        close(fd);
        return "";
    }
    dirFd = fd;
    return shorter;
}

std::string privateDirBeside(const std::string& given)
{
    std::string path = given;
    // Without this "/tmp/x/" would put the new directory inside x instead of beside it. A lone "/"
    // is kept.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::string hold = path + ".moved-XXXXXX";
    // mkdtemp replaces the X characters in place, so hold then carries the real name.
    if (mkdtemp(&hold[0]) == nullptr)
        return "";
    return hold;
}

// made must be on the same filesystem as the name, since a rename does not cross filesystems;
// privateDirBeside gives such a place. decide may be called once per pass, so it must bear being
// repeated.
Placed placeAtName(const std::string& made, const std::string& given,
                   const std::function<AtName(const struct stat&)>& decide)
{
    std::string path = given;
    // With a trailing slash, lstat would follow a link at the name instead of describing the link
    // itself.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // A pass settles the name unless, between two of its calls, the entry
    // at the name went or one came: a user who races us must hit those
    // moments pass after pass, which no loop of theirs does for long.
    for (int tries = 0; tries < 1000; ++tries) {
        // RENAME_NOREPLACE fails with EEXIST rather than overwrite, so testing for a free name and
        // taking it are a single step.
        if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
            return Placed::Free;
        if (errno != EEXIST)
            return Placed::Failed;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            // The entry went after the rename met it, so the name may now be free: try again.
            if (errno == ENOENT)
                continue;
            return Placed::Failed;
        }
        switch (decide(st)) {
        case AtName::Keep:
            return Placed::Kept;
        case AtName::Refuse:
            return Placed::Refused;
        case AtName::Exchange:
            if (renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0)
                return Placed::Exchanged;
            // Gone meanwhile (ours is where it was: only we may move it).
            if (errno == ENOENT)
                continue;
            return Placed::Failed;
        }
    }
    // Tells running out of passes apart from the errors of the calls above.
    errno = EAGAIN;
    return Placed::Failed;
}

// On failure _size stays 0, which is what valid() tests. A descriptor opened by shortPath is kept
// in _dir, because the address names the socket through it until bind or connect is done.
UnixSocketAddress::UnixSocketAddress(const std::string& path) : _size(0), _dir(-1)
{
    static_assert(sizeof(sockaddr_un) <= sizeof _addr, "the address fits");
    sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // One byte of sun_path is held back for the terminator, which the copy below includes.
    std::string name = shortPath(path, sizeof addr.sun_path - 1, _dir);
    if (name.empty()) {
        _error = "socket path too long, or its directory cannot be opened: " + path;
        return;
    }
    memcpy(addr.sun_path, name.c_str(), name.size() + 1);
    memcpy(_addr, &addr, sizeof addr);
    _size = sizeof addr;
}

UnixSocketAddress::~UnixSocketAddress()
{
    // -1 means the path fitted as it was and no directory was opened.
    if (_dir >= 0)
        close(_dir);
}

} // namespace KAVHost

// This copy's offer of its table (used when it is the first in the global scope).
extern "C" __attribute__((visibility("default"))) void* kav_host_backends()
{
    return &KAVHost::ownBackends;
}
