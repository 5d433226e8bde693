#ifndef KAV_MEMORYMRA_INTERNAL_H
#define KAV_MEMORYMRA_INTERNAL_H
// Shared between the parts of the memory adapter library.

#include <functional>
#include <vector>

#include "MemoryMRA.h"

// Every cell of the handle's partition whose record reads, after reading
// the partition's Group A record into the library's buffer (a failed read
// is logged and the buffer's last content used).
void forEachPartitionCell(BMC_t* bmc, Logger& log, const std::function<void(CellInfo_t&)>& fn);

// The OEM DIMM location records of the ROM memory services' table, in order.
std::vector<const DmiQNZDIMMLocation*> dimmLocations(ResMemory& r);

#endif
