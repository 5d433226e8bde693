#ifndef KAV_SIM_SAS_H
#define KAV_SIM_SAS_H
// The SAS controllers' control nodes, "/dev/mptctl_sas" (driver 0) and
// "/dev/mpt2ctl" (driver 1), answering the CSMI requests that open and
// identify a controller, and their "/proc/mpt/iocN" entries, from the
// profile's "sas" section.
//
// Section:
//   "controllers": [ { "driver": 0, "ioc": 0 (the controller number in
//       the request header), "pci": "0000:12:00.0" (a function of the pci
//       section: bus, device, function and board id), "csmi": true (false:
//       the node opens but does not answer), "listed": true (has a
//       /proc/mpt entry; driver 0 only), "serial": "QNS0012600",
//       "firmware": [1, 2, 3, 4], "bios": [...], "status": 1,
//       "driverName": "qnsas", "driverVersion": [...] } ]
//   "faults": [ { "request": "config" | "status" | "driver-info", "ioc":
//       0, "fault": "error" | "busy" | "gone" | "silent" | "short" |
//       "garbled", "times": 1 } ] (as the scsi section's); the topology's
//       requests too (SasTopology.h), with "address" (the target's),
//       "opcode" and "page" (an SSP command's bytes 0 and 2) to narrow
//       them, and the faults "return" (the request's return code is set)
//       and "check" (an SSP command ends with check condition)

#include <cstdint>
#include <string>

#include "Profile.h"

namespace Sim {
void checkSasSection(const json& sas, const std::string& pointer);
void serveSasDevices();
// Requests the controllers' nodes answered in this process.
uint64_t sasRequests();
} // namespace Sim

#endif
