#ifndef KAV_SIM_NIC_H
#define KAV_SIM_NIC_H
// The simulated host's NIC management: the answers to the NIC management
// library's five commands, read from the current root's state on every
// call, so that a change made while the system runs (a link dropped,
// counters grown, a NIC added or removed) shows at the next call.
//
// Each entry of the "pci" section's "nics" list may carry, besides its
// name, address, driver, link, speed, mac and description:
//   "duplex" ("Full"), "cable" ("Twisted Pair"), "mtu" (1500), "autoNeg"
//   (true), "wakeOn" (false), "version", "firmware", "busInfo" (the
//   address), "sampleInterval" (0), "stats": { "bytesRx": 10, ... } (the
//   counter names of the statistics record), and "faults": { command:
//   kind }, command one of "properties", "coalesce", "stats", "driver",
//   kind one of
//     "error"        the command fails and writes nothing
//     "needMore"     (properties) fails while any array offered holds fewer
//                    than 3 entries, leaving 3 in every count
//     "noWrite"      the command succeeds and writes nothing
//     "unterminated" every text fills its whole field with no NUL
// The section's "nicListFault" breaks the list: "error" (the second call
// fails) or "mismatch" (the second call claims one entry more than the
// area it was given holds).

#include <map>
#include <string>

#include "CallHold.h"

namespace Sim {

class NicManagement {
public:
    static NicManagement& instance();
    // Calls answered since the last reset, by command code and NIC name
    // ("" for the list).
    unsigned calls(int command);
    unsigned calls(int command, const std::string& nic);
    unsigned totalCalls();
    void resetCalls();
    // Holds the next call (whatever its command) inside it: see CallHold.
    CallHold& callHold() { return _callHold; }

    int call(int command, void* in, void* out);

private:
    std::map<std::pair<int, std::string>, unsigned> _calls;
    CallHold _callHold;
};

} // namespace Sim

#endif
