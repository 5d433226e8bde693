// Drive locations and the SCSI generic nodes of logical drives and drives.

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <vector>

#include "Host/HostSeam.h"
#include "SasInternal.h"

using namespace SasHba;

namespace {

// One location entry. The address points into the buffer that locate filled, so an entry is valid
// only until that buffer is reused or freed.
struct Identifier {
    // The code here uses the address only when bit 0x1 is set and the bay only when bit 0x20 is
    // set.
    uint32_t flags;
    const uint8_t* address;
    uint8_t bay, i2c;
};

// The location identifiers of a SCSI address (at most what the buffer holds).
int locate(SAS_HANDLE h, const uint8_t scsi[4], Buffer& b, std::vector<Identifier>& out)
{
    uint8_t* p = b.data();
    // The same buffer serves many requests in the node scan, so the previous reply has to be
    // cleared first.
    memset(p, 0, CSMI_LOCATION_SIZE);
    memcpy(p + 20, scsi, 4);
    p[26] = CSMI_LOCATION_ID_SIZE;
    int rc = CsmiSasGetLocation(h, CSMI_LOCATION_SIZE, p);
    if (rc != 0)
        return rc;
    const unsigned count = p[25];
    const unsigned room = (CSMI_LOCATION_SIZE - 28) / CSMI_LOCATION_ID_SIZE;
    // The reported count is capped by what fits in the buffer, so a larger count cannot lead the
    // reads past its end.
    for (unsigned i = 0; i < count && i < room; ++i) {
        const uint8_t* id = p + 28 + i * CSMI_LOCATION_ID_SIZE;
        Identifier x;
        // Copied bytewise because the entry need not be aligned for a 32-bit read.
        memcpy(&x.flags, id, 4);
        x.address = id + 4;
        x.bay = id[92];
        x.i2c = id[95];
        out.push_back(x);
    }
    return 0;
}

bool isMember(const SAS_DRV_LIST& l, ULONG index)
{
    for (ULONG i = 0; i < l.NumEntries && i < SAS_DRV_LIST_MAX; ++i)
        if (l.drives[i] == index)
            return true;
    return false;
}

// Gives the first logical drive holding a drive of these identifiers the
// node, and the bays on the way; false when none holds one.
bool mapLogicalDrive(SAS_LL_HBA* hba, const std::vector<Identifier>& ids, const char* node)
{
    for (SAS_LL_LOGDRV* ld = hba->pLogDrvHead; ld; ld = ld->pNext) {
        bool matched = false;
        for (SAS_LL_PHYDRV* d = hba->pPhyDrvHead; d; d = d->pNext) {
            const bool data = isMember(ld->Data.DiskIds, d->Data.Index);
            // Spares go on to the bay step below but do not count as a match. With data drives {1,
            // 2} and spare {3}, identifiers that name only drive 3 set its bay and leave the
            // logical drive without a node.
            if (!data && !isMember(ld->Data.SpareIds, d->Data.Index))
                continue;
            for (const Identifier& id : ids) {
                // The loops run on after a match, so that each named member gets its bay and not
                // just the first one.
                if (!(id.flags & 1) || memcmp(id.address, d->bSASAddress, 8) != 0)
                    continue;
                matched = matched || data;
                // Drives whose position lies in a storage box keep the bay they already have.
                if (!(d->Position.Index & SAS_BOX_POSITION) && (id.flags & 0x20))
                    d->BayId = id.bay;
            }
        }
        if (matched) {
            snprintf(ld->Data.OsName, sizeof ld->Data.OsName, "%s", node);
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

// Fills in the bay and the carrier's I2C handle, not a name. It goes from the SAS address to the
// SCSI address and from there to the location entries.
int GetDriveName(SAS_LL_HBA* hba, SAS_LL_PHYDRV* drive)
{
    if (!hba || !drive)
        return -1;
    Buffer a(CSMI_SCSI_ADDRESS_SIZE);
    if (!a.ok())
        return -1;
    memcpy(a.data() + 20, drive->bSASAddress, 8);
    int rc = CsmiSasGetScsiAddress(hba->hHBA, a.data());
    if (rc != 0)
        return rc;
    Buffer b(CSMI_LOCATION_SIZE);
    if (!b.ok())
        return -1;
    std::vector<Identifier> ids;
    rc = locate(hba->hHBA, a.data() + 36, b, ids);
    if (rc != 0)
        return rc;
    // Accepts only a single entry that has both bits set and names this very drive. Anything else
    // leaves the drive unchanged and still returns 0.
    if (ids.size() == 1 && (ids[0].flags & 0x21) == 0x21 && memcmp(ids[0].address, drive->bSASAddress, 8) == 0) {
        drive->BayId = ids[0].bay;
        drive->Data.phyDrvKesloCarrierI2CHandle = ids[0].i2c;
    }
    return 0;
}

// Needs the physical and logical drive lists to be filled already, since nodes are matched through
// their addresses and member lists. It learns the controller's SCSI host number and then looks for
// that host among the generic nodes.
int SasGetLogicalDriveMapping(SAS_LL_HBA* hba)
{
    if (!hba || !hba->hHBA)
        return -1;
    const int controller = SasControllerOfHandle(hba->hHBA);
    uint8_t info[QN_HOST_INFO_SIZE] = {0};
    const uint32_t ioc = static_cast<uint32_t>(controller);
    memcpy(info, &ioc, 4);
    int rc = KAVHost::devIoctl(static_cast<LX_SAS_HANDLE*>(hba->hHBA)->LxHandle, MPT_HOST_INFO, info);
    if (rc != 0)
        return rc;
    uint16_t host;
    memcpy(&host, info + 30, 2);
    // Old names are dropped only after the host query succeeded; if that query fails, the previous
    // mapping stays.
    for (SAS_LL_LOGDRV* ld = hba->pLogDrvHead; ld; ld = ld->pNext)
        ld->Data.OsName[0] = 0;
    Buffer b(CSMI_LOCATION_SIZE);
    if (!b.ok())
        return -1;
    // Node numbers may have gaps, so a failed open skips one number and does not end the scan. The
    // longest name, /dev/sg255, takes 11 bytes with its NUL and fits the 12-byte fields.
    for (int n = 0; n < 256; ++n) {
        char node[12];
        snprintf(node, sizeof node, "/dev/sg%d", n);
        int fd = KAVHost::devOpen(node, O_RDONLY);
        if (fd < 0)
            continue;
        int id[8] = {0}; // host, channel, target, LUN, device type, two shorts, two spare
        // Only devices of this controller's host go further, and of those only SCSI types 0 (disk)
        // and 1 (tape).
        if (KAVHost::devIoctl(fd, SG_GET_SCSI_ID_REQUEST, id) == 0 && id[0] == host && (id[4] == 0 || id[4] == 1)) {
            const uint8_t scsi[4] = {static_cast<uint8_t>(id[0]), static_cast<uint8_t>(id[1]),
                                     static_cast<uint8_t>(id[2]), static_cast<uint8_t>(id[3])};
            std::vector<Identifier> ids;
            // The order matters: logical drives are tried first, and only a node that none of them
            // claims and that has exactly one identifier is given to a physical drive.
            if (locate(hba->hHBA, scsi, b, ids) == 0 && !mapLogicalDrive(hba, ids, node) && ids.size() == 1 &&
                (ids[0].flags & 1)) {
                SAS_LL_PHYDRV* d = FindPhyDrvBySasAddress(hba->pPhyDrvHead, ids[0].address);
                if (d) {
                    snprintf(d->Data.OsName, sizeof d->Data.OsName, "%s", node);
                    if (ids[0].flags & 0x20)
                        d->BayId = ids[0].bay;
                }
            }
        }
        KAVHost::devClose(fd);
    }
    return 0;
}

} // extern "C"
