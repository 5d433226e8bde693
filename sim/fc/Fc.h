#ifndef KAV_SIM_FC_H
#define KAV_SIM_FC_H
// The Fibre Channel adapters, as the HBA API's vendor library stand-in
// (platform/libKAVFcHbaApi) asks them in the process, from the profile's
// "fc" section; and "etc/hba.conf" under the root, which names that
// vendor library and the system's own libhbalinux.
//
// Section:
//   "adapters": [ { "name": "qnfc-0", "pci": "0000:5d:00.0" (a function of
//       the pci section: bus, device, function, subsystem ids), "domain": 0,
//       "manufacturer", "serial", "model", "modelDescription",
//       "nodeSymbolicName", "hardwareVersion", "driverVersion",
//       "optionROMVersion", "firmwareVersion", "driverName": texts,
//       "nodeWWN": 16 hexadecimal digits,
//       "ports": [ { "wwn", "fabric": 16 hexadecimal digits, "fcId",
//           "type", "state", "supportedSpeed", "speed", "maxFrameSize":
//           numbers, "symbolicName", "osDeviceName": texts, "fc4":
//           hexadecimal FC-4 type bytes, "stats": { "txFrames": n, ...
//           the fifteen counters by name; -1 is a counter not supported } }
//       ] } ]
//   "faults": [ { "request": "name" | "open" | "attributes" |
//       "port-attributes" | "port-statistics" | "pci", "adapter": 0,
//       "fault": "error" | "busy" | "gone" | "silent" | "short" |
//       "garbled", "times": 1 (absent: every call) } ]
//     error, busy, gone: the call fails (for "open": no handle); silent:
//     it succeeds and writes nothing; short: only the first half of the
//     record is written; garbled: every text fills its field without a NUL.

#include <string>

#include "Profile.h"

namespace Sim {
void checkFcSection(const json& fc, const std::string& pointer);
// The port statistics counters in their record's order.
const char* const* fcCounterNames();
} // namespace Sim

#endif
