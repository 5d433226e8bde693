#include "TokHost.h"
#include "Packets.h"

#include "HostSeam.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>
#include <vector>

std::string tok_host_path(const char* path) { return KAVHost::hostPath(path); }

namespace {

const char* simSocket()
{
    const char* s = getenv("KAV_MP_SOCKET");
    return (s != nullptr && *s != '\0') ? s : nullptr;
}

int connectSim()
{
    const char* path = simSocket();
    if (path == nullptr) {
        errno = ENOENT;
        return -1;
    }
    KAVHost::UnixSocketAddress sa(path);
    if (!sa.valid()) {
        errno = ENOENT;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, sa.get(), sa.size()) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

bool sendFrame(int fd, char tag, const void* body, size_t len)
{
    std::string f(1, tag);
    f.append(static_cast<const char*>(body), len);
    ssize_t n;
    do {
        n = send(fd, f.data(), f.size(), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(f.size());
}

// One whole frame, or false when the simulator has gone.
bool recvFrame(int fd, std::string& out)
{
    char buf[TOK_MAX_PKT + 64];
    ssize_t n;
    do {
        n = recv(fd, buf, sizeof buf, 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    out.assign(buf, static_cast<size_t>(n));
    return true;
}

int32_t int32At(const std::string& f, size_t off)
{
    int32_t v = 0;
    if (f.size() >= off + 4)
        memcpy(&v, f.data() + off, 4);
    return v;
}

// Simulated channels of this process: what the simulator has sent that no
// driver read has taken yet.
struct SimChannel {
    std::deque<std::string> pending;
};
std::map<int, SimChannel>& simChannels()
{
    static std::map<int, SimChannel> m;
    return m;
}

// The process's line to the simulator's clock and log. A forked child gets
// its own: the inherited one belongs to the parent.
struct ServiceLine {
    pid_t pid = 0;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    uint32_t nextId = 1;
};
ServiceLine& service()
{
    static ServiceLine s;
    return s;
}

int serviceFd()
{
    ServiceLine& s = service();
    if (s.fd >= 0) {
        struct stat st;
        bool same = fstat(s.fd, &st) == 0 && st.st_dev == s.dev && st.st_ino == s.ino;
        if (s.pid == getpid() && same)
            return s.fd;
        if (same)
            close(s.fd); // the parent's line, inherited across fork
        s.fd = -1;
    }
    int fd = connectSim();
    if (fd < 0)
        return -1;
    int32_t pid = getpid();
    if (!sendFrame(fd, SIMF_CLOCK, &pid, 4)) {
        close(fd);
        return -1;
    }
    struct stat st;
    fstat(fd, &st);
    s.pid = getpid();
    s.fd = fd;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    return fd;
}

void realSleepNs(long long ns)
{
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    ts.tv_nsec = static_cast<long>(ns % 1000000000LL);
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// Asks the simulated clock for a wake-up; returns its id, 0 when there is
// no simulated clock.
uint32_t askWake(unsigned ms, int& fd)
{
    fd = simSocket() ? serviceFd() : -1;
    if (fd < 0)
        return 0;
    uint32_t body[2] = {service().nextId++, ms};
    if (!sendFrame(fd, SIMF_SLEEP, body, sizeof body))
        return 0;
    return body[0];
}

// Reads the clock line; true when wake `id` arrived.
bool takeWake(int fd, uint32_t id)
{
    std::string f;
    if (!recvFrame(fd, f))
        return true; // the simulator has gone: do not wait for ever
    return f.size() >= 5 && f[0] == SIMF_FIRED && static_cast<uint32_t>(int32At(f, 1)) == id;
}

} // namespace

int chan_open(const char* node)
{
    if (!simSocket())
        return open(tok_host_path(node).c_str(), O_RDWR | O_EXCL | O_CLOEXEC);
    int fd = connectSim();
    if (fd < 0) {
        errno = ENOENT;
        return -1;
    }
    std::string body(4, '\0');
    int32_t pid = getpid();
    memcpy(&body[0], &pid, 4);
    body += node;
    std::string reply;
    if (!sendFrame(fd, SIMF_OPEN, body.data(), body.size()) || !recvFrame(fd, reply) ||
        reply[0] != SIMF_OPENED) {
        close(fd);
        errno = ENOENT;
        return -1;
    }
    int err = int32At(reply, 1);
    if (err != 0) {
        close(fd);
        errno = err;
        return -1;
    }
    simChannels()[fd] = SimChannel();
    return fd;
}

long chan_write(int fd, const void* buf, size_t len)
{
    auto it = simChannels().find(fd);
    if (it == simChannels().end())
        return write(fd, buf, len);
    if (!sendFrame(fd, SIMF_WRITE, buf, len)) {
        errno = ENODEV;
        return -1;
    }
    std::string f;
    while (recvFrame(fd, f)) {
        if (f[0] == SIMF_WRITTEN) {
            int32_t result = int32At(f, 1);
            errno = int32At(f, 5);
            return result;
        }
        it->second.pending.push_back(f);
    }
    errno = ENODEV;
    return -1;
}

int chan_read(int fd, void* buf4096)
{
    auto it = simChannels().find(fd);
    if (it == simChannels().end())
        return ioctl(fd, TOK_READ_IOCTL, buf4096);
    std::string f;
    if (!it->second.pending.empty()) {
        f = it->second.pending.front();
        it->second.pending.pop_front();
    } else if (!recvFrame(fd, f)) {
        errno = ENODEV;
        return -1;
    }
    if (f[0] == SIMF_READERR) {
        errno = int32At(f, 5);
        return int32At(f, 1);
    }
    size_t n = f.size() - 1;
    if (n > TOK_MAX_PKT)
        n = TOK_MAX_PKT; // the driver hands out one buffer's worth
    memcpy(buf4096, f.data() + 1, n);
    return static_cast<int>(f.size() - 1);
}

int chan_close(int fd)
{
    simChannels().erase(fd);
    return close(fd);
}

namespace {

// SIGTERM and the end of a child only mark the request and make the
// process's own pipe readable; the waits below watch it.
volatile sig_atomic_t termRequested = 0;
bool termTaken = false;
bool childrenWatched = false;
struct sigaction chldBefore;
int wakePipe[2] = {-1, -1};

void wakeUp()
{
    int e = errno;
    if (wakePipe[1] >= 0) {
        char b = 1;
        ssize_t r = write(wakePipe[1], &b, 1);
        (void)r; // a full pipe wakes the process as well
    }
    errno = e;
}

void onTerm(int)
{
    termRequested = 1;
    wakeUp();
}

void onChild(int) { wakeUp(); }

void closeWakePipe()
{
    for (int& fd : wakePipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void openWakePipe()
{
    closeWakePipe();
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
}

void drainWake()
{
    char b[64];
    while (read(wakePipe[0], b, sizeof b) > 0) {
    }
}

void handle(int sig, void (*handler)(int), struct sigaction* before)
{
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = handler;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, before);
}

// Waits up to ms on the daemon's clock, or until done() holds: it is asked
// first and whenever a signal of the process's own handling wakes it.
// True when done() held.
bool waitOnClock(unsigned ms, const std::function<bool()>& done)
{
    if (done())
        return true;
    int fd = -1;
    uint32_t id = askWake(ms, fd);
    if (id == 0 && wakePipe[0] < 0) {
        realSleepNs(static_cast<long long>(ms) * 1000000LL);
        return done();
    }
    auto cancel = [&] {
        uint32_t c = id;
        if (id != 0)
            sendFrame(fd, SIMF_CANCEL, &c, 4);
    };
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        struct pollfd p[2] = {{wakePipe[0], POLLIN, 0}, {fd, POLLIN, 0}};
        int left = -1;
        if (id == 0) {
            struct timespec t;
            clock_gettime(CLOCK_MONOTONIC, &t);
            long long passed = (t.tv_sec - start.tv_sec) * 1000LL + (t.tv_nsec - start.tv_nsec) / 1000000LL;
            if (passed >= ms)
                return done();
            left = static_cast<int>(ms - passed);
        }
        // A descriptor of -1 is passed over by poll().
        int r = poll(p, id != 0 ? 2 : 1, left);
        if (r < 0 && errno != EINTR) {
            cancel();
            return done();
        }
        if (r > 0 && p[0].revents != 0)
            drainWake();
        if (done()) {
            cancel();
            return true;
        }
        if (id != 0 && r > 0 && p[1].revents != 0 && takeWake(fd, id))
            return done();
    }
}

} // namespace

void tok_catch_term()
{
    openWakePipe();
    termRequested = 0;
    termTaken = false;
    handle(SIGTERM, onTerm, nullptr);
}

bool tok_term_requested() { return termRequested != 0; }

void tok_term_taken() { termTaken = true; }

bool tok_term_pending() { return termRequested != 0 && !termTaken; }

void tok_watch_children()
{
    if (wakePipe[0] < 0)
        openWakePipe();
    if (!childrenWatched)
        handle(SIGCHLD, onChild, &chldBefore);
    childrenWatched = true;
}

pid_t tok_fork(bool catchTerm)
{
    // Blocked across the fork, so that neither signal reaches the child
    // before it has its own handling; one sent meanwhile waits for it.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGCHLD);
    sigprocmask(SIG_BLOCK, &block, &old);
    pid_t pid = fork();
    if (pid == 0) {
        if (childrenWatched)
            sigaction(SIGCHLD, &chldBefore, nullptr);
        childrenWatched = false;
        if (catchTerm) {
            tok_catch_term();
        } else {
            signal(SIGTERM, SIG_DFL);
            closeWakePipe();
            termRequested = 0;
            termTaken = false;
        }
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return pid;
}

void tok_end_children(std::set<pid_t>& pids, unsigned graceSeconds)
{
    bool watched = childrenWatched;
    tok_watch_children();
    for (pid_t pid : pids)
        kill(pid, SIGTERM);
    // One deadline for the whole grace: a wake-up by a signal (a child's
    // end, a further SIGTERM) does not move it.
    waitOnClock(graceSeconds * 1000U, [&pids] {
        for (auto it = pids.begin(); it != pids.end();) {
            pid_t r = waitpid(*it, nullptr, WNOHANG);
            if (r == *it || (r < 0 && errno == ECHILD))
                it = pids.erase(it);
            else
                ++it;
        }
        return pids.empty();
    });
    for (pid_t pid : pids) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pids.clear();
    // The children's ends are seen; what they left in the wake-up pipe (a
    // child killed here, or one that ended just before the first look)
    // must not end a later wait, a bye's round, as if it were a signal.
    // Children that end later wake nobody who did not watch them before.
    if (!watched) {
        sigaction(SIGCHLD, &chldBefore, nullptr);
        childrenWatched = false;
    }
    if (wakePipe[0] >= 0)
        drainWake();
}

int tok_poll(struct pollfd* fds, nfds_t n, int timeoutMs)
{
    if (tok_term_pending()) {
        errno = EINTR;
        return -1;
    }
    // A simulated channel with a frame already taken off its socket is
    // readable whatever the socket says.
    int queued = 0;
    for (nfds_t i = 0; i < n; ++i) {
        auto it = simChannels().find(fds[i].fd);
        if (it != simChannels().end() && !it->second.pending.empty())
            ++queued;
    }
    if (queued != 0) {
        int r = poll(fds, n, 0);
        if (r < 0)
            return r;
        int ready = 0;
        for (nfds_t i = 0; i < n; ++i) {
            auto it = simChannels().find(fds[i].fd);
            if (it != simChannels().end() && !it->second.pending.empty())
                fds[i].revents |= POLLIN;
            if (fds[i].revents != 0)
                ++ready;
        }
        return ready;
    }
    int clockFd = -1;
    uint32_t id = timeoutMs > 0 ? askWake(static_cast<unsigned>(timeoutMs), clockFd) : 0;
    std::vector<struct pollfd> all(fds, fds + n);
    size_t wakeAt = all.size();
    if (wakePipe[0] >= 0)
        all.push_back({wakePipe[0], POLLIN, 0});
    size_t clockAt = all.size();
    if (id != 0)
        all.push_back({clockFd, POLLIN, 0});
    auto cancel = [&] {
        uint32_t c = id;
        sendFrame(clockFd, SIMF_CANCEL, &c, 4);
    };
    for (;;) {
        // With the simulated clock, its wake-up ends the wait.
        int r = poll(all.data(), all.size(), id != 0 ? -1 : timeoutMs);
        if (r < 0) {
            int e = errno;
            if (id != 0)
                cancel();
            errno = e;
            return r;
        }
        bool woke = id != 0 && all[clockAt].revents != 0 && takeWake(clockFd, id);
        bool roused = wakeAt < clockAt && all[wakeAt].revents != 0;
        if (roused)
            drainWake();
        int ready = 0;
        for (nfds_t i = 0; i < n; ++i) {
            fds[i].revents = all[i].revents;
            if (fds[i].revents != 0)
                ++ready;
        }
        if (ready != 0 || roused) {
            if (id != 0 && !woke)
                cancel();
            if (ready != 0)
                return ready;
            errno = EINTR;
            return -1;
        }
        if (woke || id == 0)
            return 0;
    }
}

void tok_sleep_ms(unsigned ms)
{
    // The protocol's pauses of a millisecond or so stay real; the waits of
    // seconds follow the simulated clock when there is one, and end early
    // for a process that is to end.
    if (ms < 1000) {
        realSleepNs(static_cast<long long>(ms) * 1000000LL);
        return;
    }
    waitOnClock(ms, [] { return termRequested != 0; });
}

void tok_sleep_s(unsigned seconds) { tok_sleep_ms(seconds * 1000U); }
void tok_sleep_us(unsigned us) { realSleepNs(static_cast<long long>(us) * 1000LL); }

void tok_syslog(const char* ident, int priority, const char* text)
{
    if (simSocket()) {
        int fd = serviceFd();
        if (fd >= 0) {
            std::string body(8, '\0');
            int32_t head[2] = {static_cast<int32_t>(getpid()), priority};
            memcpy(&body[0], head, 8);
            body += ident;
            body += '\0';
            body += text;
            sendFrame(fd, SIMF_LOG, body.data(), body.size());
            return;
        }
    }
    openlog(ident, LOG_PID, LOG_USER);
    syslog(priority, "%s", text);
    closelog();
}

int tok_run(const char* path, const char* const argv[], const char* outFile)
{
    std::string prog = tok_host_path(path);
    std::string out = outFile != nullptr ? tok_host_path(outFile) : std::string("/dev/null");
    // Children must be waitable even where the caller ignores them.
    struct sigaction oldChld, dfl;
    memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &dfl, &oldChld);
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
        int nul = open("/dev/null", O_RDWR);
        if (o < 0 || nul < 0)
            _exit(127);
        dup2(nul, 0);
        dup2(o, 1);
        dup2(nul, 2);
        static const char* const env[] = {"PATH=/sbin:/bin:/usr/sbin:/usr/bin", nullptr};
        execve(prog.c_str(), const_cast<char* const*>(argv), const_cast<char* const*>(env));
        _exit(127);
    }
    int status = -1;
    if (pid > 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGCHLD, &oldChld, nullptr);
    return pid > 0 ? status : -1;
}
