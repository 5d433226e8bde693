#ifndef KAV_SIM_BACKENDS_H
#define KAV_SIM_BACKENDS_H
// The simulator's answers to the host seams: the device nodes it serves and
// the clock it runs. The devices install themselves in the seam while they
// serve a node (the rest of the time the system calls answer directly);
// the clock answers from the moment the simulator is loaded, in real mode
// with the system's time, so that waits follow its switches.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "HostSeam.h"

namespace Sim {

// One open descriptor of a simulated node.
class Node {
public:
    virtual ~Node() {}
    virtual long read(void* buf, size_t len) = 0;
    virtual long write(const void* buf, size_t len) = 0;
    virtual int ioctl(unsigned long request, void* arg) = 0;
    // Returns the events ready now (POLLIN, POLLOUT, POLLHUP...).
    virtual short pollEvents(short requested) = 0;
};

// Opens a node: a Node, or null with errno set (ENOENT, EBUSY, ...).
using NodeOpener = std::function<std::unique_ptr<Node>(const std::string& path, int flags)>;
// Says what a served path is (fills st like lstat): 0, or -1 with errno set.
using NodeStat = std::function<int(const std::string& path, struct stat* st)>;

class Devices : public KAVHost::DeviceBackend {
public:
    static Devices& instance();
    // Serves every path for which match(path) is true (registration order).
    void serve(const std::string& name, std::function<bool(const std::string&)> match, NodeOpener opener,
               NodeStat stat = NodeStat());
    void stopServing(const std::string& name);
    void clear();

    int open(const char* path, int flags) override;
    bool owns(int fd) override;
    int close(int fd) override;
    long read(int fd, void* buf, size_t len) override;
    long write(int fd, const void* buf, size_t len) override;
    int ioctl(int fd, unsigned long request, void* arg) override;
    int poll(struct pollfd* fds, nfds_t n, int timeoutMs) override;
    int lstat(const char* path, struct stat* st) override;

private:
    void setActive(bool active);
    struct Server {
        std::string name;
        std::function<bool(const std::string&)> match;
        NodeOpener opener;
        NodeStat stat;
    };
    std::shared_ptr<Node> node(int fd);
    std::mutex _m;
    std::vector<Server> _servers;
    std::map<int, std::shared_ptr<Node>> _open;
    int _nextFd = 1 << 20;
    std::atomic<bool> _active{false};
};

class Clock : public KAVHost::ClockBackend {
public:
    enum Mode { Real, Scaled, Manual };
    static Clock& instance();
    // Real: the system's clock (the backend steps aside). Scaled: time runs
    // `factor` times faster than real time, and waits shrink to match.
    // Manual: time moves only when somebody sleeps or a wait times out,
    // each by the full amount asked.
    void setReal();
    void setScaled(double factor);
    // Scaled at the real rate (waits as long as asked), the time of day
    // reading startRealtimeNs now: a clock set back or on, still running.
    void setShifted(int64_t startRealtimeNs);
    void setManual(int64_t startRealtimeNs);
    void advance(int64_t ns); // Manual mode: move time on
    // Manual mode, gated: every sleep waits at the gate until step() lets
    // it through, so that a thread that ticks by sleeping (the executive)
    // runs its ticks in lockstep with a test. step(n) lets n sleeps through
    // and returns once the sleeper waits at the gate again. Opening the
    // gate (setGated(false)) lets every sleeper run on freely.
    void setGated(bool gated);
    void step(unsigned n);
    uint64_t sleepsPassed(); // sleeps let through the gate since setGated(true)
    Mode mode() const { return _mode.load(); }

    int64_t realtimeNs() override;
    int64_t monotonicNs() override;
    void sleepNs(int64_t ns) override;
    int condWaitNs(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns) override;
    int pollNs(struct pollfd* fds, nfds_t n, int64_t ns) override;

private:
    // What a poll waits on besides its descriptors: ends (wakes every
    // poll) when the mode changes.
    struct Epoch {
        int readEnd = -1, writeEnd = -1;
        ~Epoch();
    };
    std::shared_ptr<Epoch> epoch();
    void changed();
    std::mutex _epochMutex;
    std::shared_ptr<Epoch> _epoch;
    std::atomic<Mode> _mode{Real};
    std::atomic<double> _factor{1.0};
    std::atomic<int64_t> _originReal{0}, _originMono{0}, _baseReal{0}, _baseMono{0};
    std::atomic<int64_t> _manualOffset{0};
    std::mutex _gateMutex;
    std::condition_variable _gateCond;
    bool _gated = false;
    uint64_t _allowed = 0, _passed = 0;
    unsigned _waiting = 0;
};

// What the simulated hardware records of what the system sent it (array
// controller commands, processor requests, traps...) is kept whole for
// tests to read. A server that runs for days keeps only the latest
// records: at most 2n of each list, trimmed to the latest n (0: all).
void keepLatestRecords(size_t n);
size_t latestRecordsKept();
template <class List> void trimRecords(List& list)
{
    size_t n = latestRecordsKept();
    if (n != 0 && list.size() > 2 * n)
        list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - n));
}

} // namespace Sim

#endif
