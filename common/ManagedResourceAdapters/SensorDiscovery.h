#ifndef KAV_SENSORDISCOVERY_H
#define KAV_SENSORDISCOVERY_H
// What the power supply and fan adapters' discoveries share: one process-wide
// handle, members and redundancy groups found in the sensor records, and the
// live lookup of a record's sensor. Member records have RecID and
// redundancyGroupId; group records have the descriptor's fields and RecID.

#include <algorithm>
#include <cctype>
#include <pthread.h>
#include <string>
#include <vector>

#include "ManagedResourceAdapters/EntityAssociation.h"
#include "taplink.h"

namespace KAVMRA {

// Drops one adapter's share of the handle; the last share closes it.
inline void releaseHandle(pthread_mutex_t& mutex, int& refcount, BMC_t*& bmc)
{
    pthread_mutex_lock(&mutex);
    if (refcount > 0) {
        if (--refcount == 0 && bmc != nullptr) {
            BMC_close(bmc);
            bmc = nullptr;
        }
    }
    pthread_mutex_unlock(&mutex);
}

// The sensor at index rec of the open handle of discovery d (current being
// the handle's own); null when that handle is gone or the index is outside
// it. Called with the library mutex held.
inline const SDR_entry_t* liveSensor(BMC_t* bmc, unsigned long current, int rec, unsigned long d)
{
    if (bmc == nullptr || d != current || rec < 0 || bmc->Sensors == nullptr || rec >= bmc->nSensors)
        return nullptr;
    return &bmc->Sensors[rec];
}

inline bool nameIsVirtual(const std::string& name)
{
    std::string up(name);
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return static_cast<char>(toupper(c)); });
    return up.find("VIRTUAL") != std::string::npos;
}

// The group a member's OEM extension names (bits 6 to 10 of its redundancy
// descriptor when bit 0 is set); -1 for none.
inline int memberGroup(const SDR_Extension_entry_t& x)
{
    unsigned r = KAVEA::redundancyDescriptor(x);
    return (r & 1) ? static_cast<int>((r >> 6) & 0x1F) : -1;
}

// The group that the OEM extension of redundancy sensor i describes; false
// when it has no extension or its descriptor's bit 0 is clear.
template <typename Group> bool descriptorGroup(const SDR_entry_t& s, int i, Group& g)
{
    if (s.pSDRX == nullptr)
        return false;
    unsigned r = KAVEA::redundancyDescriptor(*s.pSDRX);
    if (!(r & 1))
        return false;
    g.redundancyGroupId = static_cast<int>((r >> 6) & 0x1F);
    g.minRequiredForRedundancy = static_cast<int>((r >> 1) & 0x1F);
    g.minRequiredForRedundancyToRun = static_cast<int>((r >> 11) & 0x1F);
    g.RecID = i;
    return true;
}

// Puts the members that association record ea contains into group g: for
// each contained entity in order the first member whose sensor is that
// entity, up to the first entity that matches none. Returns how many.
template <typename Rec>
int claimMembers(const SDR_entry_t& ea, const SDR_entry_t* sensors, std::vector<Rec>& list, int g)
{
    int t = 0;
    uint8_t id, inst;
    for (unsigned c = 0; KAVEA::containedIDInst(ea, c, id, inst); ++c) {
        Rec* match = nullptr;
        for (Rec& r : list) {
            const SDR_entry_t& s = sensors[r.RecID];
            if (s.EntityID == id && s.EntityInst == inst) {
                match = &r;
                break;
            }
        }
        if (match == nullptr)
            break;
        match->redundancyGroupId = g;
        ++t;
    }
    return t;
}

// Each group's maximum is the number of discovered members in it.
template <typename Rec, typename Group> void countMembers(const std::vector<Rec>& list, std::vector<Group>& groups)
{
    for (Group& grp : groups)
        grp.maxSupportedForRedundancy = static_cast<int>(std::count_if(
            list.begin(), list.end(), [&](const Rec& r) { return r.redundancyGroupId == grp.redundancyGroupId; }));
}

} // namespace KAVMRA

#endif
