#ifndef KAV_MEMORYMRA_INTERNAL_H
#define KAV_MEMORYMRA_INTERNAL_H
// Shared between the parts of the memory adapter library.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MemoryMRA.h"

// Every cell of the handle's partition whose record reads, after reading
// the partition's Group A record into the library's buffer (a failed read
// is logged and the buffer's last content used).
void forEachPartitionCell(BMC_t* bmc, Logger& log, const std::function<void(CellInfo_t&)>& fn);

// The OEM DIMM location records of the ROM memory services' table, in order.
std::vector<const DmiQNZDIMMLocation*> dimmLocations(ResMemory& r);

// Whether the machine name from uname (logged as "machine is %s") is an
// x86 one.
bool x86Machine(Logger& log);

// Whether two locations are the same to the byte.
inline bool sameLoc(const physloc_t& a, const physloc_t& b) { return memcmp(&a, &b, sizeof a) == 0; }

// The access library's text form of a location.
inline std::string locText(const physloc_t& p)
{
    char buf[BMC_PHYSLOC_STRLEN];
    memset(buf, 0, sizeof buf);
    BMC_physloc_to_str(&p, buf);
    return buf;
}

// The record of list (boards or module sockets) whose slot is at loc with
// the detail of that kind of slot.
template <typename Slot> bool findSlot(std::vector<Slot>& list, physloc_t loc, unsigned detail, Slot*& out)
{
    loc.detail = detail;
    for (Slot& s : list) {
        physloc_t p;
        if (s.getSlotPhysLoc(p) == MRA_STATUS_SUCCESS && sameLoc(p, loc)) {
            out = &s;
            return true;
        }
    }
    return false;
}

// getFirstData and getNextData over a list of records copied by value.
template <typename Vec, typename Rec> MRAStatusEnum firstOf(Logger& log, Vec& v, Rec& rec, unsigned long& it)
{
    log.info("getFirstData()");
    if (v.empty())
        return MRA_STATUS_NO_NEXT;
    rec = v[0];
    it = 1;
    return MRA_STATUS_SUCCESS;
}

template <typename Vec, typename Rec> MRAStatusEnum nextOf(Logger& log, Vec& v, Rec& rec, unsigned long& it)
{
    log.info("getNextData()");
    if (it >= v.size())
        return MRA_STATUS_NO_NEXT;
    rec = v[it++];
    return MRA_STATUS_SUCCESS;
}

#endif
