#ifndef CMPICPP_SPINWAIT_H
#define CMPICPP_SPINWAIT_H
// A thread about to sleep on a local peer that most often answers within
// microseconds (the object manager's answer to a request just sent, a
// client's next request once its answer went) first tries a little while
// without sleeping: on a virtual machine a thread woken on an idle CPU
// costs far more than such an answer takes. The spin is bounded: none
// where the process may run on fewer than minCpus CPUs (the peer would
// wait for the CPU the spin holds), nor while another exchange of the
// process is under way (Exchange); at most a quarter of the CPUs spinning
// at once in the process, counted without a lock; and spinNs at most each
// time, only on connections whose last wait was that short.

#include <atomic>
#include <cstdint>

#include "KAVExport.h"

namespace CmpiCpp {

class KAV_EXPORT SpinGate {
public:
    static constexpr unsigned minCpus = 4;
    explicit SpinGate(unsigned cpus) : _cap(cpus < minCpus ? 0 : cpus / 4) {}
    // This process's own, from the CPUs it may run on.
    static SpinGate& process();
    // A place to spin, if one is free: then left once done.
    bool enter()
    {
        unsigned in = _in.load(std::memory_order_relaxed);
        do {
            if (in >= _cap)
                return false;
        } while (!_in.compare_exchange_weak(in, in + 1, std::memory_order_relaxed));
        return true;
    }
    void leave() { _in.fetch_sub(1, std::memory_order_relaxed); }
    unsigned cap() const { return _cap; }
    // An exchange under way in this process (from its request to its
    // answer). Where another is under way too, a wait on the peer is not
    // spun for: the peer has work queued and its answer comes late however
    // the wait is made, and only CPU would be spent on it.
    class Exchange {
    public:
        explicit Exchange(SpinGate& gate) : _gate(gate), _alone(gate._busy.fetch_add(1) == 0) {}
        ~Exchange() { _gate._busy.fetch_sub(1); }
        Exchange(const Exchange&) = delete;
        Exchange& operator=(const Exchange&) = delete;
        bool alone() const { return _alone; }

    private:
        SpinGate& _gate;
        const bool _alone;
    };
    bool quiet() const { return _busy.load(std::memory_order_relaxed) == 0; }

private:
    const unsigned _cap;
    std::atomic<unsigned> _in{0};
    std::atomic<unsigned> _busy{0};
};

KAV_EXPORT int64_t monotonicNs();

// One connection's waits: whether the next is worth a spin, and the spin.
class SpinHabit {
public:
    static constexpr int64_t spinNs = 200000;
    explicit SpinHabit(SpinGate& gate = SpinGate::process()) : _gate(gate) {}
    // Tries over until ready() says the wait is over (it never blocks: it
    // reads what has come, and sees a cut, an end or a stop), or until
    // spinNs from begun (monotonicNs), or until (ns; 0: none), whichever is
    // first; true once ready() was. False at once where the last wait was
    // longer, or no place to spin is free.
    template <class Ready>
    bool spin(int64_t begun, int64_t until, Ready&& ready)
    {
        if (!_worth || !_gate.enter())
            return false;
        struct Place {
            SpinGate& gate;
            ~Place() { gate.leave(); }
        } place{_gate};
        const int64_t end = until && until < begun + spinNs ? until : begun + spinNs;
        do {
            if (ready())
                return true;
        } while (monotonicNs() < end);
        return false;
    }
    // How long the wait that began at begun took in all.
    void ended(int64_t begun) { _worth = monotonicNs() - begun <= spinNs; }

private:
    SpinGate& _gate;
    bool _worth = true;
};

} // namespace CmpiCpp

#endif
