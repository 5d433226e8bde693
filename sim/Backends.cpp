/*
 * Answers device calls and time queries in place of the system. Device paths are matched against
 * registered servers; the matching one makes a node, which is kept under a descriptor number and
 * found again for each read, write, ioctl and poll. The clock runs in real, scaled or manual mode,
 * and its sleeps and waits are converted to match. A mode switch stores the new mode and then ends
 * the current epoch, which wakes timed polls so that they work out their remaining time again. In
 * manual mode a gate can hold sleepers until a test steps them through.
 */
#include "Backends.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace Sim {

// ---- devices --------------------------------------------------------------

Devices& Devices::instance()
{
    static Devices* d = new Devices(); // lives to the end of the process
    return *d;
}

void Devices::serve(const std::string& name, std::function<bool(const std::string&)> match, NodeOpener opener,
                    NodeStat stat)
{
    std::lock_guard<std::mutex> lock(_m);
    for (auto& s : _servers) {
        if (s.name == name) {
            // Replacing in place keeps the server's turn in the matching order, and the backend is
            // already active since a server exists.
            s.match = std::move(match);
            s.opener = std::move(opener);
            s.stat = std::move(stat);
            return;
        }
    }
    _servers.push_back(Server{name, std::move(match), std::move(opener), std::move(stat)});
    setActive(true);
}

// Called with _m held: the seam hands this backend the calls while it
// serves a node or holds an open one, and the system the rest of the time.
void Devices::setActive(bool active)
{
    // The exchange makes the install call happen only when the state really changes, so repeated
    // calls cost nothing.
    if (_active.exchange(active) != active)
        KAVHost::installDeviceBackend(active ? this : nullptr);
}

void Devices::stopServing(const std::string& name)
{
    std::lock_guard<std::mutex> lock(_m);
    for (auto it = _servers.begin(); it != _servers.end(); ++it) {
        if (it->name == name) {
            _servers.erase(it);
            break;
        }
    }
    // Descriptors opened earlier must still reach their nodes after the last server has gone.
    setActive(!_servers.empty() || !_open.empty());
}

void Devices::clear()
{
    std::lock_guard<std::mutex> lock(_m);
    _servers.clear();
    _open.clear();
    setActive(false);
}


int Devices::open(const char* path, int flags)
{
    std::string p = path != nullptr ? path : "";
    // The opener is copied out and run without _m, so it may take its time or call back into
    // Devices; match runs with the lock held and may not call back.
    NodeOpener opener;
    {
        std::lock_guard<std::mutex> lock(_m);
        for (auto& s : _servers) {
            if (s.match(p)) {
                opener = s.opener;
                break;
            }
        }
    }
    if (!opener)
        return NotMine;
    // Cleared first so that an opener which returns null without a reason can be told apart and
    // reported as ENOENT.
    errno = 0;
    std::unique_ptr<Node> n = opener(p, flags);
    if (!n) {
        if (errno == 0)
            errno = ENOENT;
        return -1;
    }
    std::lock_guard<std::mutex> lock(_m);
    int fd = _nextFd++;
    _open[fd] = std::shared_ptr<Node>(std::move(n));
    // The servers may have been removed while the opener ran, which would have turned the backend
    // off.
    setActive(true);
    return fd;
}

int Devices::lstat(const char* path, struct stat* st)
{
    std::string p = path != nullptr ? path : "";
    NodeStat stat;
    {
        std::lock_guard<std::mutex> lock(_m);
        for (auto& s : _servers) {
            if (s.match(p)) {
                stat = s.stat;
                break;
            }
        }
    }
    // A path served without a NodeStat also ends here and is left to the system.
    if (!stat)
        return NotMine;
    return stat(p, st);
}

// Hands out a shared reference, so a close in another thread can't destroy the node while a call
// is still using it.
std::shared_ptr<Node> Devices::node(int fd)
{
    std::lock_guard<std::mutex> lock(_m);
    auto it = _open.find(fd);
    return it == _open.end() ? nullptr : it->second;
}

bool Devices::owns(int fd)
{
    std::lock_guard<std::mutex> lock(_m);
    return _open.count(fd) != 0;
}

int Devices::close(int fd)
{
    // Declared outside the locked block so that, if this is the last reference, the node's
    // destructor runs after _m is released.
    std::shared_ptr<Node> n;
    {
        std::lock_guard<std::mutex> lock(_m);
        auto it = _open.find(fd);
        if (it == _open.end()) {
            errno = EBADF;
            return -1;
        }
        n = it->second;
        _open.erase(it);
    }
    return 0; // the node is destroyed (released) with the last reference
}

long Devices::read(int fd, void* buf, size_t len)
{
    auto n = node(fd);
    if (!n) {
        errno = EBADF;
        return -1;
    }
    return n->read(buf, len);
}

long Devices::write(int fd, const void* buf, size_t len)
{
    auto n = node(fd);
    if (!n) {
        errno = EBADF;
        return -1;
    }
    return n->write(buf, len);
}

int Devices::ioctl(int fd, unsigned long request, void* arg)
{
    auto n = node(fd);
    if (!n) {
        errno = EBADF;
        return -1;
    }
    return n->ioctl(request, arg);
}

int Devices::poll(struct pollfd* fds, nfds_t count, int timeoutMs)
{
    // A negative timeout becomes INT32_MAX milliseconds, about 24 days, rather than a wait without
    // end.
    int64_t deadline = KAVHost::monotonicMs() + (timeoutMs < 0 ? INT32_MAX : timeoutMs);
    for (;;) {
        int ready = 0;
        for (nfds_t i = 0; i < count; ++i) {
            fds[i].revents = 0;
            auto n = node(fds[i].fd);
            // A descriptor with no node is never ready; nodes are looked up again each round, so
            // one closed during the wait just drops out.
            if (!n)
                continue;
            fds[i].revents = n->pollEvents(fds[i].events);
            if (fds[i].revents != 0)
                ++ready;
        }
        if (ready != 0 || timeoutMs == 0 || KAVHost::monotonicMs() >= deadline)
            return ready;
        KAVHost::sleepMs(1);
    }
}

// ---- records --------------------------------------------------------------

static std::atomic<size_t> recordsKept{0};

void keepLatestRecords(size_t n) { recordsKept = n; }
size_t latestRecordsKept() { return recordsKept.load(); }

// ---- clock ----------------------------------------------------------------

static int64_t sysNs(clockid_t id)
{
    struct timespec ts;
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

Clock& Clock::instance()
{
    static Clock* c = new Clock();
    return *c;
}

// The clock answers the seam from the moment the simulator is loaded, in
// real mode as the system would, so that a wait begun on the real clock
// follows a switch to a simulated one.
struct InstallClock {
    InstallClock() { KAVHost::installClockBackend(&Clock::instance()); }
} installClock;

// The read end stays open until the last poll lets go of the epoch, so its number can't be reused
// for another file while a poll still watches it.
Clock::Epoch::~Epoch()
{
    if (readEnd >= 0)
        ::close(readEnd);
    if (writeEnd >= 0)
        ::close(writeEnd);
}

std::shared_ptr<Clock::Epoch> Clock::epoch()
{
    std::lock_guard<std::mutex> lock(_epochMutex);
    if (!_epoch) {
        auto e = std::make_shared<Epoch>();
        int p[2];
        // If no pipe can be made both ends stay -1, which poll ignores: waits still work but are
        // not woken by a mode change.
        if (pipe2(p, O_CLOEXEC) == 0) {
            e->readEnd = p[0];
            e->writeEnd = p[1];
        }
        _epoch = e;
    }
    return _epoch;
}

void Clock::changed()
{
    // Closing the epoch's write end wakes every poll waiting on it, at once
    // and for good; the next wait takes a new epoch.
    std::lock_guard<std::mutex> lock(_epochMutex);
    if (_epoch && _epoch->writeEnd >= 0) {
        ::close(_epoch->writeEnd);
        _epoch->writeEnd = -1;
    }
    _epoch.reset();
}

void Clock::setReal()
{
    _mode = Real;
    // Must follow the store of the mode: a poll woken earlier could take the new epoch, read the
    // old mode and sleep on under it.
    changed();
}

void Clock::setScaled(double factor)
{
    _factor = factor <= 0 ? 1.0 : factor;
    _originReal = sysNs(CLOCK_REALTIME);
    _originMono = sysNs(CLOCK_MONOTONIC);
    // Simulated time starts from the system's present time, whatever the clock read before. At
    // factor 10, two real seconds later it reads 20 seconds more.
    _baseReal = _originReal.load();
    _baseMono = _originMono.load();
    _mode = Scaled;
    changed();
}

void Clock::setShifted(int64_t startRealtimeNs)
{
    _factor = 1.0;
    _originReal = sysNs(CLOCK_REALTIME);
    _originMono = sysNs(CLOCK_MONOTONIC);
    _baseReal = startRealtimeNs;
    // Only the time of day is shifted; the monotonic clock carries on from the system's value.
    _baseMono = _originMono.load();
    _mode = Scaled;
    changed();
}

void Clock::setManual(int64_t startRealtimeNs)
{
    _baseReal = startRealtimeNs;
    _baseMono = 0;
    _manualOffset = 0;
    _mode = Manual;
    changed();
}

void Clock::advance(int64_t ns)
{
    // Doesn't end the epoch, so a poll under way notices the new time at its next look, within 50
    // ms. Other modes ignore the offset, and setManual() zeroes it.
    _manualOffset += ns;
}

int64_t Clock::realtimeNs()
{
    switch (_mode.load()) {
    case Scaled:
        // Elapsed time is taken from the monotonic clock even for the time of day, so setting the
        // system's clock doesn't make simulated time jump.
        return _baseReal + static_cast<int64_t>((sysNs(CLOCK_MONOTONIC) - _originMono) * _factor.load());
    case Manual:
        return _baseReal + _manualOffset;
    default:
        return sysNs(CLOCK_REALTIME);
    }
}

int64_t Clock::monotonicNs()
{
    switch (_mode.load()) {
    case Scaled:
        return _baseMono + static_cast<int64_t>((sysNs(CLOCK_MONOTONIC) - _originMono) * _factor.load());
    case Manual:
        return _baseMono + _manualOffset;
    default:
        return sysNs(CLOCK_MONOTONIC);
    }
}

static void realSleep(int64_t ns)
{
    if (ns <= 0)
        sched_yield();
    else
        KAVHost::systemSleepNs(ns);
}

void Clock::sleepNs(int64_t ns)
{
    switch (_mode.load()) {
    case Scaled:
        realSleep(static_cast<int64_t>(ns / _factor.load()));
        break;
    case Manual: {
        std::unique_lock<std::mutex> lock(_gateMutex);
        if (_gated) {
            // Announced under the lock because step() waits for a sleeper to be at the gate.
            // Sleepers and steppers share one condition, hence notify_all.
            _waiting++;
            _gateCond.notify_all();
            _gateCond.wait(lock, [&] { return _allowed > 0 || !_gated; });
            _waiting--;
            // A sleeper freed by opening the gate finds no permit to use up, yet still counts as
            // passed.
            if (_allowed > 0)
                _allowed--;
            _passed++;
        }
        lock.unlock();
        advance(ns);
        sched_yield();
        break;
    }
    default:
        realSleep(ns);
    }
}

void Clock::setGated(bool gated)
{
    std::lock_guard<std::mutex> lock(_gateMutex);
    _gated = gated;
    // Permits left from earlier steps are dropped. The passed count is zeroed only on closing, so
    // it can still be read after the gate opens.
    _allowed = 0;
    if (gated)
        _passed = 0;
    _gateCond.notify_all();
}

void Clock::step(unsigned n)
{
    std::unique_lock<std::mutex> lock(_gateMutex);
    // Permits not used yet count too: with 3 passed, 1 still allowed and n = 2, the target is 6.
    uint64_t target = _passed + _allowed + n;
    _allowed += n;
    _gateCond.notify_all();
    // A sleeper is counted as passed before it advances the time. Waiting for it to be back at the
    // gate means that, with a single sleeper, its advance and the work after it are done on
    // return.
    _gateCond.wait(lock, [&] { return !_gated || (_passed >= target && _waiting > 0); });
}

uint64_t Clock::sleepsPassed()
{
    std::lock_guard<std::mutex> lock(_gateMutex);
    return _passed;
}

static int realCondWait(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns)
{
    return KAVHost::systemCondWaitNs(cond, mutex, ns);
}

int Clock::condWaitNs(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns)
{
    switch (_mode.load()) {
    case Scaled:
        return realCondWait(cond, mutex, static_cast<int64_t>(ns / _factor.load()));
    case Manual: {
        // A short real wait lets a signal arrive; the time then moves on by
        // the whole amount, as if the wait had run out.
        int rc = realCondWait(cond, mutex, ns < 2000000 ? ns : 2000000);
        // A signalled wait leaves the time alone. A 5 s wait that runs out takes 2 ms of real time
        // and advances the clock by 5 s.
        if (rc == ETIMEDOUT)
            advance(ns);
        return rc;
    }
    default:
        return realCondWait(cond, mutex, ns);
    }
}

int Clock::pollNs(struct pollfd* fds, nfds_t n, int64_t ns)
{
    // Without a deadline the mode makes no difference, so the epoch needn't be watched.
    if (ns < 0)
        return ::poll(fds, n, -1);
    auto realMs = [](int64_t real) {
        // Rounds up, so that 1 ns left still waits 1 ms instead of spinning with a zero timeout;
        // what exceeds INT32_MAX is waited for in further rounds.
        return static_cast<int>(std::min<int64_t>((real + 999999) / 1000000, INT32_MAX));
    };
    int64_t deadline = monotonicNs() + ns;
    // A copy, since the epoch's descriptor needs an entry of its own after the caller's.
    std::vector<struct pollfd> all(fds, fds + n);
    all.push_back({-1, POLLIN, 0});
    for (;;) {
        // A wait that began under one mode of the clock is woken when the
        // mode changes and goes on under the new one.
        std::shared_ptr<Epoch> e = epoch();
        // Read after taking the epoch: a switch from here on closes that epoch's pipe, so the poll
        // below returns at once instead of sleeping on a stale timeout.
        int64_t left = deadline - monotonicNs();
        int ms = 0;
        if (left > 0) {
            switch (_mode.load()) {
            case Scaled:
                ms = realMs(static_cast<int64_t>(left / _factor.load()));
                break;
            case Manual:
                // Time moves only when somebody sleeps: look again now and then.
                ms = 50;
                break;
            default:
                ms = realMs(left);
            }
        }
        all.back().fd = e->readEnd;
        all.back().revents = 0;
        int rc = ::poll(all.data(), all.size(), ms);
        if (rc < 0)
            return rc;
        bool woken = all.back().revents != 0;
        for (nfds_t i = 0; i < n; ++i)
            fds[i].revents = all[i].revents;
        // The epoch's entry is not the caller's and is taken out of the count. With nothing else
        // ready the loop goes on until a round that began with no time left, which still polls
        // once with a zero timeout.
        int ready = rc - (woken ? 1 : 0);
        if (ready > 0 || left <= 0)
            return ready;
    }
}

} // namespace Sim
