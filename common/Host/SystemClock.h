#ifndef KAV_HOST_SYSTEMCLOCK_H
#define KAV_HOST_SYSTEMCLOCK_H
// The system's own clocks, beside the clock seam (HostSeam.h): bounds on
// what a peer sends at once are kept on them, so that a clock backend that
// runs time a thousand times faster does not shorten them. A test may put
// a reader of its own in their place, to step one of them while a bound
// runs; nothing else does.

#include <cstdint>
#include <ctime>

namespace KAVHost {

// clock_gettime of id, in ns.
int64_t systemClockNs(clockid_t id);

// Reads the system's clocks in their place for the whole process (null:
// the system's again).
typedef int64_t (*SystemClockReader)(clockid_t id);
void installSystemClock(SystemClockReader reader);

} // namespace KAVHost

#endif
