#ifndef KAV_SIM_SMBIOSBUILDER_H
#define KAV_SIM_SMBIOSBUILDER_H
// Turns the readable "smbios" section of a profile into the bytes the
// host's SMBIOS device presents: the 31-byte 2.x entry point followed by
// the structure table. The same description can state broken tables (bad
// checksums, no anchor, a stated length longer than the data, short
// records, no end record, string numbers beyond the set, bad lengths).
//
// Section:
//   {"version": "2.8",
//    "entryPoint": {"anchor", "intermediateAnchor", "checksum": "good"|"bad",
//                   "intermediateChecksum", "length", "tableLength",
//                   "structures", "address",
//                   "offset": zero bytes before the entry point},   (all optional)
//    "endOfTable": true, "truncate": N,
//    "records": [{"type": "bios"|"system"|...|N, "handle": H, "length": L,
//                 <field>: value, ..., "bytes": {"OFFSET": "hex bytes"},
//                 "strings": [extra strings]}]}
// A string field takes its text, or {"number": N} for a raw string number.

#include <string>
#include <vector>

#include "Profile.h"

namespace Sim {

// The device path, under the root.
extern const char smbiosDevicePath[];

std::string buildSmBios(const json& section);
// Throws SectionError naming what is wrong.
void checkSmBios(const json& section, const std::string& pointer);

// The same bytes as a dmidecode dump file (entry point at 0 with its table
// address set to 32, the table at 32), for dmidecode --from-dump.
std::string dmidecodeDump(const std::string& deviceBytes);

} // namespace Sim

#endif
