#ifndef KAV_ENTITYASSOCIATION_H
#define KAV_ENTITYASSOCIATION_H
// The entities an entity-association record contains: either two ranges of
// instances (bit 7 of Flags) or a list of up to four entities; an entity id
// of 0 ends the list.

#include <cstdint>

#include "taplink.h"

namespace KAVEA {

// Contained entity n; false when there is none.
inline bool containedIDInst(const SDR_entry_t& ea, unsigned n, uint8_t& id, uint8_t& inst)
{
    const SDR_assoc_view_t& a = ea.a;
    if (a.Flags & 0x80) {
        for (int r = 0; r < 2; ++r) {
            uint8_t e = a.ID[2 * r], lo = a.Inst[2 * r], hi = a.Inst[2 * r + 1];
            if (e == 0)
                return false;
            unsigned count = hi >= lo ? static_cast<unsigned>(hi - lo) + 1 : 0;
            if (n < count) {
                id = e;
                inst = static_cast<uint8_t>(lo + n);
                return true;
            }
            n -= count;
        }
        return false;
    }
    for (unsigned k = 0; k <= n; ++k)
        if (k >= 4 || a.ID[k] == 0)
            return false;
    id = a.ID[n];
    inst = a.Inst[n];
    return true;
}

// Whether the record contains the entity (id, inst). Two ranges hold at
// most 512 entities, which bounds the walk.
inline bool containsEntity(const SDR_entry_t& ea, uint8_t id, uint8_t inst)
{
    uint8_t e, i;
    for (unsigned n = 0; n < 512 && containedIDInst(ea, n, e, i); ++n)
        if (e == id && i == inst)
            return true;
    return false;
}

inline unsigned redundancyDescriptor(const SDR_Extension_entry_t& x)
{
    return static_cast<unsigned>(x.RedundancyDescriptor[0]) | (static_cast<unsigned>(x.RedundancyDescriptor[1]) << 8);
}

} // namespace KAVEA

#endif
