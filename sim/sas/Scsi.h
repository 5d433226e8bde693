#ifndef KAV_SIM_SCSI_H
#define KAV_SIM_SCSI_H
// The MPT driver's parallel SCSI controllers: the control node
// "/dev/mptctl_spi" with its IOC and host information requests, and the
// controllers' "/proc/mpt/iocN" entries, from the profile's "scsi" section.
//
// Section:
//   "controllers": [ { "ioc": 0, "pci": "0000:0b:00.0" (a function of the
//       pci section, for bus, device and function), "adapterType": 0 (0 is
//       parallel SCSI), "port": 0, "subsystemVendor": "1e8b",
//       "subsystemDevice": "322a", "firmware": 16910592, "driver":
//       "3.04.20", "host": 2, "serial": "QNS0012345", "status": 1,
//       "baseIO": 12288, "listed": true (has a /proc/mpt entry) } ]
//   "faults": [ { "request": "ioc-info" or "host-info", "ioc": 0,
//       "fault": "error" | "busy" | "gone" | "silent" | "short" |
//       "garbled", "times": 1 (calls it lasts; absent: every call) } ]
//     error, busy, gone: the ioctl fails (EIO, EBUSY, ENODEV); silent: it
//     succeeds and writes nothing; short: only the first half of the
//     record is written; garbled: every text fills its field without a NUL.

#include <string>

#include "Profile.h"

namespace Sim {
void checkScsiSection(const json& scsi, const std::string& pointer);
// Answers the control node in this process (laying out a profile with the
// section does it too).
void serveScsiDevices();
// Forgets the faults already used, so that a new scenario starts afresh.
void resetScsiFaults();
} // namespace Sim

#endif
