#include "SpinWait.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

namespace CmpiCpp {

SpinGate& SpinGate::process()
{
    static SpinGate gate([] {
        long online = sysconf(_SC_NPROCESSORS_ONLN);
        unsigned cpus = online > 0 ? static_cast<unsigned>(online) : 1;
        // (A process held to fewer, as by taskset, has only those.)
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) == 0 && static_cast<unsigned>(CPU_COUNT(&set)) < cpus)
            cpus = static_cast<unsigned>(CPU_COUNT(&set));
        return cpus;
    }());
    return gate;
}

int64_t monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

} // namespace CmpiCpp
