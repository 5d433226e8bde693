// The SAS host bus adapters: the inventory tree with its conditions, and
// what an update makes of a drive pulled between two updates.

#include <cstdio>
#include <string>

#include "Demo.h"
#include "Layout.h"
#include "Sas.h"
#include "SasCsmi.h"

namespace {

// Builds the SAS inventory, prints it as a tree, then marks one simulated drive as absent and
// updates the same lists again to show the change. The registered part drives the sequence and
// owns the list head; tree walks the adapters and, under each, its logical drives, boxes and
// physical drives. condition and raid translate the numeric codes, with a fallback for codes
// beyond their tables.
const char* condition(unsigned c)
{
    static const char* w[] = {"unknown", "other", "ok", "degraded", "failed"};
    return c < 5 ? w[c] : "unknown";
}

// The code is an index, not the RAID level itself: 3 gives "RAID 1" and 4 gives "RAID 10". From 8
// up the result is "?".
const char* raid(unsigned level)
{
    static const char* w[] = {"?", "other", "RAID 0", "RAID 1", "RAID 10", "RAID 5", "RAID 15", "RAID (type 8)"};
    return level < 8 ? w[level] : "?";
}

// Follows next pointers only and changes nothing; an empty list prints nothing.
void tree(SAS_LL_HEAD& root)
{
    for (SAS_LL_HBA* h = root.pHead; h; h = h->pNext) {
        const VLR_SAS_HBA& d = h->Data;
        printf("  %s: %s %s, firmware %s, serial %s: %s, overall %s\n", d.HWLocation, d.name, d.DriverVersion,
               d.FirmwareVersion, d.SerialNumber, condition(d.Condition), condition(d.OverallCondition));
        for (SAS_LL_LOGDRV* l = h->pLogDrvHead; l; l = l->pNext)
            printf("    logical drive %u %s: %s, %u drives, %u spares: %s\n", unsigned(l->Data.Index),
                   l->Data.OsName, raid(l->Data.RaidLevel), unsigned(l->Data.DiskIds.NumEntries),
                   unsigned(l->Data.SpareIds.NumEntries), condition(l->Data.Condition));
        for (SAS_LL_BOX* b = h->pBoxHead; b; b = b->pNext) {
            const VLR_STORAGE_SYSTEM& s = b->SsBox.RegStorSys;
            printf("    box %s, %s %s, %u bays: fans %s, power %s: %s\n", s.vlrSSboxLocationString, s.vlrSSboxVendor,
                   s.vlrSSboxModel, s.vlrSSboxTotalBays, condition(s.vlrSSboxFanCondition),
                   condition(s.vlrSSboxFtpsCondition), condition(s.vlrSSboxCondition));
        }
        for (SAS_LL_PHYDRV* p = h->pPhyDrvHead; p; p = p->pNext)
            printf("    drive %u \"%s\": %s, %s, %u MiB: %s\n", unsigned(p->Data.Index), p->Data.LocationString,
                   p->Data.SerialNumber,
                   p->Data.MemberLogDrv == 2 ? "member" : p->Data.MemberLogDrv == 3 ? "spare" : "in no set",
                   unsigned(p->Data.Capacity), condition(p->Data.Condition));
    }
}

Demo::Part part(91, "SAS host bus adapters", [](const std::string& root) {
    Sim::serveSasDevices();
    // The braces zero the head, so its pointer and flag start out clear before CreateSasLists gets
    // it.
    SAS_LL_HEAD sas{};
    CreateSasLists(&sas);
    // The flag is set only around the first update; the one after the drive is pulled runs with it
    // cleared.
    sas.bInitFlag = 1;
    UpdateSasData(&sas);
    sas.bInitFlag = 0;
    tree(sas);
    printf("$ kavsim set ROOT /sas/controllers/0/devices/3/present false\n");
    Sim::setState(root, "/sas/controllers/0/devices/3/present", false);
    UpdateSasData(&sas);
    // pHead is null when there is no adapter, and "-" is printed then.
    printf("  after the next update: overall %s\n", sas.pHead ? condition(sas.pHead->Data.OverallCondition) : "-");
    for (SAS_LL_HBA* h = sas.pHead; h; h = h->pNext)
        for (SAS_LL_PHYDRV* p = h->pPhyDrvHead; p; p = p->pNext)
            if (p->Data.Condition != 2)
                printf("    drive %u \"%s\": status %u (missing), %s\n", unsigned(p->Data.Index), p->Data.LocationString,
                       p->Data.Status, condition(p->Data.Condition));
    // Puts the drive back, so that the simulated server is left with it present.
    Sim::setState(root, "/sas/controllers/0/devices/3/present", true);
    // Releases the lists after their last use; the head itself is a local variable.
    FreeSasList(&sas);
});

} // namespace
