#ifndef KAV_SIM_SASTOPOLOGY_H
#define KAV_SIM_SASTOPOLOGY_H
// What stands behind a simulated SAS controller: its phys and connectors,
// the drives, tape drives, expanders, enclosure services devices and
// external arrays reached through them, its RAID sets, the drives'
// locations and SCSI generic nodes. The requests past the three that
// identify a controller are answered here.
//
// Controller members (beside those of Sas.h):
//   "host": 3 (its SCSI host number),
//   "phys": [ { "phy": 0, "sasAddress": "5001E8B0000001A0", "port": 0,
//       "linkRate": 9, "attached": "5000C50000000101" (a device; absent:
//       nothing attached) } ],
//   "connectors": [ "1I", ... ] (by phy),
//   "devices": [ device ], "raid": { "maxDrives": 16, "sets": [ set ] }
//       (absent: the controller has no RAID), "sg": [ { "node": 2,
//       "device": address } or { "node": 3, "set": 0 } ].
// A device: { "sasAddress": ..., "kind": "disk" | "tape" | "expander" |
//   "ses", "present": true, and by kind:
//   disk: "sata", "vendor", "product", "revision", "serial", "blocks",
//     "blockSize", "rpm", "ssd", "smart": "on" | "off" | "none", "asc",
//     "ascq" (informational exception), "failed" (capacity reads fail),
//     "defects": { "format": 5, "length": 16 }, "workload": { "version":
//     "QN03", "hours", "endurance", "wornOut" }, "bay", "i2c", "carrier":
//     { "present", "auth" (1, 0, 255), "app", "boot" };
//   tape: "vendor", "product", "revision", "serial", "vendorPage":
//     { "vendor", "product", "revision" };
//   expander: "phys": [ address or { "attached": address, "virtual": true }
//     or null ], "vendor", "product", "revision";
//   ses: "vendor", "product", "revision", "serial", "authentication",
//     "power", "fans", "temps" (element status codes), "slots": [ {
//     "status": 1, "device": address } ], "managed": { "local", "partner" }
//     (an external array that is managed through its own target) }.
// The requests faults can name: "host-info", "phy-info", "raid-info",
// "raid-config", "ssp", "stp", "smp", "scsi-address", "connectors",
// "location", "carrier", "i2c".
// A set: { "set": 0, "type": 2, "status": 0, "info": 0, "capacity",
//   "stripe", "members": [ { "device": address, "status": 0, "usage": 1,
//   "model", "serial", "firmware" (for a drive no phy shows) } ] }.

#include <cstdint>
#include <string>
#include <vector>

#include "Profile.h"

namespace Sim {

// The requests of this file by code ("phy-info", ...), or null.
const char* sasTopologyRequest(unsigned long code);
// Answers one request into `out` (a copy of the caller's buffer, of the
// request's size). Returns false when the request is to be refused (the
// header's return code is then set).
bool answerSasTopology(const json& controller, const std::string& request, std::vector<uint8_t>& out,
                       bool garbled);
// The SCSI generic node numbers of the section's controllers.
bool sasServesSg(const json& sas, int node);
// SG_GET_SCSI_ID of a node: host, channel, target, LUN, type.
bool sasSgId(const json& sas, int node, int id[5]);
// The command blocks of the SSP pass-through requests, in order (the last
// 4096).
std::vector<std::vector<uint8_t>> sasCommandLog();
void clearSasCommandLog();
// Forgets what was read of an older state.
void forgetSasTopology();
void checkSasTopology(const json& controller, const std::string& pointer);

} // namespace Sim

#endif
