// The disks of the inventory: identity, capacity, rotation, SMART state,
// grown defects, solid-state wear and drive carrier authentication.

#include <cstdio>
#include <cstring>

#include "SasInternal.h"

namespace SasHba {

namespace {

// Marks a wear figure that could not be determined. It is also the largest 32-bit value, so
// comparisons with wear limits must rule it out first.
const ULONG UNKNOWN = 0xFFFFFFFF;

// Reads a big-endian value, as SCSI replies carry them. Each byte is widened before the shift to
// keep the top bit out of a signed int.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void resetWear(VLR_SAS_PHYSICAL& d)
{
    d.phyDrvSSDWearStatus = 1;
    d.phyDrvPowerOnHours = UNKNOWN;
    d.phyDrvSSDPercentEnduranceUsed = UNKNOWN;
    d.phyDrvSSDEstHoursRemaining = UNKNOWN;
}

// Clears all three figures first, so any failed command leaves a capacity of 0, which refreshDrive
// turns into status 5 when the model is known.
void readCapacity(SAS_HANDLE h, const Target& t, VLR_SAS_PHYSICAL& d)
{
    d.NumOfBlocks = d.BlockSize = d.Capacity = 0;
    uint8_t data[32] = {0};
    const uint8_t rc10[10] = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (sspIn(h, t, rc10, 10, data, 8) != 0)
        return;
    uint64_t last = be32(data);
    uint32_t blockLength = be32(data + 4);
    // The 10-byte command returns all ones when the last block address does not fit 32 bits; the
    // 16-byte form then gives it in 64 bits.
    if (last == 0xFFFFFFFF) {
        const uint8_t rc16[16] = {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0};
        if (sspIn(h, t, rc16, 16, data, 32) != 0)
            return;
        last = uint64_t(be32(data)) << 32 | be32(data + 4);
        blockLength = be32(data + 8);
    }
    // The drive reports the address of its last block, so the count is one more.
    uint64_t blocks = last + 1;
    d.NumOfBlocks = static_cast<ULONG>(blocks);
    d.BlockSize = blockLength;
    // Capacity is in units of 1048576 bytes. With 512-byte blocks the divisor is 2048, so
    // 1953525168 blocks give 953869. The check prevents a division by zero, both for a block
    // length of 0 and for one so large that the inner quotient would be 0.
    if (blockLength != 0 && blockLength <= 1048576)
        d.Capacity = static_cast<ULONG>(blocks / (1048576 / blockLength));
}

// Reads the rotation rate from the rigid disk geometry mode page. Byte 5 is the page length,
// checked so that bytes 24 and 25 are really present. The rate falls into bands around 7200, 10000
// and 15000: bytes 0x1C 0x20 are 7200 and give 2. Anything else gives 1.
BYTE rotationOf(SAS_HANDLE h, const Target& t)
{
    uint8_t page[255];
    if (modeSense6(h, t, 0x04, page) != 0 || page[5] <= 21)
        return 1;
    unsigned rpm = unsigned(page[24]) << 8 | page[25];
    if (rpm >= 7101 && rpm <= 7299)
        return 2;
    if (rpm >= 9901 && rpm <= 10099)
        return 3;
    if (rpm >= 14901 && rpm <= 15099)
        return 4;
    return 1;
}

void readSmart(SAS_HANDLE h, const Target& t, VLR_SAS_PHYSICAL& d)
{
    // Support is asked for once and then kept: 1 when the page cannot be read, 2 when the drive
    // has exception reporting disabled, 3 when it is active. Only 3 leads to the log page below.
    if (d.phyDrvSmartSupported == 0) {
        uint8_t page[255];
        if (modeSense6(h, t, 0x1C, page) != 0)
            d.phyDrvSmartSupported = 1;
        else
            d.phyDrvSmartSupported = (page[6] & 0x08) ? 2 : 3;
    }
    if (d.phyDrvSmartSupported != 3) {
        d.PredictiveFailure = 1;
        return;
    }
    Buffer page(1204);
    if (!page.ok() || logSense(h, t, 0x2F, page.data(), 1204) != 0)
        return;
    const uint8_t asc = page.data()[8], ascq = page.data()[9];
    // Sense code 0x5D means a predicted failure. The upper half of the qualifier is kept: 0x32
    // gives 6, 0x00 gives 3. Values above 2 make finishDrive degrade the status. If the log read
    // failed, the previous value stands.
    d.PredictiveFailure = asc == 0x5D ? static_cast<BYTE>(3 + (ascq >> 4)) : 2;
}

void readDefects(SAS_HANDLE h, const Target& t, VLR_SAS_PHYSICAL& d)
{
    // Asks for the grown defect list only, preferring the physical sector format, and reads just
    // the 4-byte header, as the list length is enough for a count.
    const uint8_t cdb[10] = {0x37, 0, 0x08 | 0x05, 0, 0, 0, 0, 0, 4, 0};
    uint8_t header[4];
    if (sspIn(h, t, cdb, 10, header, 4) != 0)
        return;
    unsigned format = header[1] & 7, length = unsigned(header[2]) << 8 | header[3];
    // The drive may answer in another format than the one asked for, so the entry size follows the
    // returned one: 64 bytes are 8 entries in format 5 but 16 in format 0. Other formats count as
    // 0.
    d.UsedReallocs = format == 0 || format == 6 ? length / 4 : format == 4 || format == 5 ? length / 8 : 0;
}

// Solid-state checks, and the wear figures of the second model group.
void readSolidState(SAS_LL_HBA* hba, SAS_HANDLE h, const Target& t, VLR_SAS_PHYSICAL& d, bool slowDue)
{
    bool checked = true, solid = false, workload = false;
    if (d.bDrvType == 2) {
        uint8_t list[252];
        if (logSense(h, t, 0x00, list, sizeof list) != 0) {
            checked = false;
        } else {
            unsigned n = unsigned(list[2]) << 8 | list[3];
            // The list length comes from the drive, so the loop also stops at the end of the
            // buffer. Page 0x11 identifies solid-state media, page 0x36 the workload log.
            for (unsigned i = 0; i < n && 4 + i < sizeof list; ++i) {
                solid = solid || list[4 + i] == 0x11;
                workload = workload || list[4 + i] == 0x36;
            }
            d.phyDrvMediaType = solid ? 3 : 2;
            if (solid)
                d.RotationalSpeed = 5;
        }
    } else if (d.bDrvType == 3) {
        uint8_t id[512];
        if (stpIn(h, t, 0xEC, 0, 1, id, sizeof id) != 0) {
            // Word 217 of the ATA identify data is 1 for a device that does not rotate.
            checked = false;
        } else if ((id[434] | id[435] << 8) == 1) {
            solid = true;
            d.phyDrvMediaType = 3;
            d.RotationalSpeed = 5;
            uint8_t dir[512];
            if (stpIn(h, t, 0x2F, 0x00, 1, dir, sizeof dir) == 0)
                workload = (dir[0] | dir[1] << 8) != 0 && (dir[2 * 0xB6] | dir[2 * 0xB6 + 1] << 8) != 0;
        } else {
            d.phyDrvMediaType = 2;
            d.RotationalSpeed = 1;
        }
    }
    d.phyDrvSupportsWorkLoadLogPage = workload ? 1 : 0;
    if (!checked) {
        d.phyDrvMediaType = 1;
        resetWear(d);
    }
    if (!checked || !solid || !workload) {
        d.phyDrvSupportsWorkLoadLogPage = 0;
        resetWear(d);
    }
    if (!secondGroup(hba->Data.Model)) {
        resetWear(d);
        return;
    }
    // Between slow passes the figures of the last one stay in place, since nothing has reset them
    // for a drive that got this far.
    if (!solid || !d.phyDrvSupportsWorkLoadLogPage || !slowDue)
        return;
    uint8_t page[128];
    int rc = d.bDrvType == 2 ? logSense(h, t, 0x36, page, sizeof page) : stpIn(h, t, 0x2F, 0xB6, 1, page, sizeof page);
    Workload w;
    if (rc != 0 || workloadLog(page, w) != 0) {
        resetWear(d);
        return;
    }
    ULONG hours = w.hours, used = w.endurance;
    if (w.hours == 0xFFFF || w.endurance > 0x7FFF) {
        hours = used = UNKNOWN;
        d.phyDrvWorkLoadLogInvalid = 1;
    }
    d.phyDrvPowerOnHours = hours;
    d.phyDrvSSDPercentEnduranceUsed = used;
    d.phyDrvWLLSmart = w.wornOut ? 1 : 0;
    bool valid = hours != 0 && hours != UNKNOWN && used != 0 && used != UNKNOWN;
    // Endurance used is in hundredths of a percent, so the estimate scales the hours to 10000 and
    // subtracts those already run: 1000 hours at 2500 used give 4000 - 1000 = 3000 remaining.
    d.phyDrvSSDEstHoursRemaining =
        valid ? static_cast<ULONG>(static_cast<float>(double(hours) * 10000.0 / double(used) - double(hours)))
              : UNKNOWN;
    // Later checks override earlier ones. Fewer than about 57 days remaining gives 3, then use
    // above 94.99, 97.99 and 99.99 percent gives 4, 5 and 6, the last only if the drive also
    // reports itself worn out. An invalid log finally forces 1.
    BYTE s = d.phyDrvSSDEstHoursRemaining <= 1367 ? 3 : 2;
    if (hours == 0 || used == 0)
        s = 2;
    // An unknown endurance is no measure of wear.
    if (used != UNKNOWN) {
        if (used > 9499)
            s = 4;
        if (used > 9799)
            s = 5;
        if (used > 9999 && w.wornOut) {
            s = 6;
            // finishDrive leaves 10 alone apart from a failed authentication, and driveCondition
            // maps it to 3.
            d.Status = 10;
        }
    }
    if (d.phyDrvWorkLoadLogInvalid == 1)
        s = 1;
    d.phyDrvSSDWearStatus = s;
}

// The carrier of a drive directly on an HBA phy.
void directCarrier(SAS_HANDLE h, VLR_SAS_PHYSICAL& d)
{
    Buffer b(CSMI_CARRIER_INFO_SIZE);
    // The handle at byte 20 selects the carrier, so GetDriveName has to run before this. In the
    // reply, a zero byte 21 is treated like a failed request, and byte 22 selects the
    // authentication result.
    if (b.ok())
        b.data()[20] = d.phyDrvKesloCarrierI2CHandle;
    if (!b.ok() || CsmiSasGetKesloCarrierInfo(h, b.data()) != 0 || b.data()[21] == 0) {
        d.phyDrvAuthenticationStatus = 1;
        d.phyDrvKesloCarrierAppFWVersion = d.phyDrvKesloCarrierBootldrFwVersion = 0;
        return;
    }
    switch (b.data()[22]) {
    case 1: {
        d.phyDrvAuthenticationStatus = 4;
        d.phyDrvKesloCarrierAppFWVersion = d.phyDrvKesloCarrierBootldrFwVersion = 0;
        Buffer i2c(CSMI_READ_I2C_SIZE);
        if (!i2c.ok())
            return;
        uint8_t* p = i2c.data();
        p[20] = d.phyDrvKesloCarrierI2CHandle;
        // Thirteen bytes are just enough to reach the last one used, offset 12 of the data that
        // starts at byte 24.
        const uint16_t length = 13;
        memcpy(p + 536, &length, 2);
        if (CsmiSasReadI2C(h, p) == 0) {
            d.phyDrvKesloCarrierAppFWVersion = p[24 + 2];
            d.phyDrvKesloCarrierBootldrFwVersion = p[24 + 12];
        }
        return;
    }
    case 255:
        d.phyDrvAuthenticationStatus = 3;
        d.phyDrvKesloCarrierAppFWVersion = d.phyDrvKesloCarrierBootldrFwVersion = 0;
        return;
    case 0:
        d.phyDrvAuthenticationStatus = 2;
        d.phyDrvKesloCarrierAppFWVersion = d.phyDrvKesloCarrierBootldrFwVersion = 0;
        return;
    default:
        return;
    }
}

// Brings one drive up to date. The order matters: the cached identity is dropped before it is read
// again, the poll counter is settled before the slow reads, and finishDrive comes last because it
// derives the condition from everything gathered before.
void refreshDrive(SAS_LL_HBA* hba, SAS_LL_PHYDRV* node, const CSMI_SAS_PHY_ENTITY& e, bool behindExpander)
{
    VLR_SAS_PHYSICAL& d = node->Data;
    SAS_HANDLE h = hba->hHBA;
    d.Status = 2;
    // A different address, or a node marked as a ghost, may mean another disk. Emptying these
    // fields makes the reads below run again; otherwise a SAS drive keeps its cached values.
    if (memcmp(node->bSASAddress, e.Attached.bSASAddress, 8) != 0 || node->bGhost) {
        d.SerialNumber[0] = 0;
        d.Capacity = 0;
        d.RotationalSpeed = 0;
    }
    memcpy(node->bSASAddress, e.Attached.bSASAddress, 8);
    HexArrayToString(d.szSASAddress, node->bSASAddress, 8);
    d.bPhyIdentifier = e.Identify.bPhyIdentifier;
    d.MemberLogDrv = 4;
    d.Placement = 1;
    d.HotPlug = 3;
    snprintf(d.HWLocation, sizeof d.HWLocation, "%s", hba->Data.HWLocation);
    const BYTE protocols = e.Attached.bTargetPortProtocol;
    // Only a single pure protocol is recognised: 1 is SATA and 8 is SSP. A combination such as 9
    // ends up as type 1.
    d.bDrvType = protocols == 1 ? 3 : protocols == 8 ? 2 : 1;
    const bool sata = d.bDrvType == 3;
    const Target t = targetOf(e);

    if (d.SerialNumber[0] == 0 || sata)
        unitSerial(h, t, d.SerialNumber, sizeof d.SerialNumber);
    if (d.Capacity == 0 || sata)
        readCapacity(h, t, d);
    if (d.RotationalSpeed == 0)
        d.RotationalSpeed = sata ? 1 : rotationOf(h, t);
    if (!(hba->ulHbaDisableFlags & SAS_DISABLE_SMART))
        readSmart(h, t, d);

    // The slow reads run about once an hour. With a poll time of 300 the counter is reloaded with
    // 12, so every twelfth pass is due. The cap at 3600 keeps the quotient at 1 or more, and a
    // poll time of 0 makes every pass due without reaching the division.
    if (hba->ulPollTime == 0)
        d.phyDrvPollsRemaining = 1;
    if (d.phyDrvPollsRemaining == 0) {
        if (hba->ulPollTime > 3600)
            hba->ulPollTime = 3600;
        d.phyDrvPollsRemaining = 3600 / hba->ulPollTime;
    }
    --d.phyDrvPollsRemaining;
    const bool slowDue = d.phyDrvPollsRemaining == 0;

    if (!sata && !(hba->ulHbaDisableFlags & SAS_DISABLE_DEFECT_LIST) && slowDue)
        readDefects(h, t, d);
    GetDriveName(hba, node);
    if (firstGroup(hba->Data.Model) || secondGroup(hba->Data.Model)) {
        d.HotPlug = 2;
        d.Placement = internalPort(hba->Data.Model, e.Identify.bPhyIdentifier) ? 2 : 3;
    }
    readSolidState(hba, h, t, d, slowDue);
    if (!behindExpander)
        directCarrier(h, d);
    // These override a wear status of 10 set by readSolidState: a drive without a model or
    // capacity is reported as 4 or 5 instead.
    if (d.Model[0] == 0)
        d.Status = 4;
    else if (d.Capacity == 0)
        d.Status = 5;
    finishDrive(d);
}

} // namespace

BYTE driveCondition(BYTE status)
{
    switch (status) {
    case 2:
        return 2;
    case 3: case 10: case 12:
        return 3;
    case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 13:
        return 4;
    default:
        return 1;
    }
}

// Applies the overriding findings in rising priority. A predicted failure only changes status 1 or
// 2, while authentication result 3 replaces anything but 5. The condition is derived last so that
// it matches the final status.
void finishDrive(VLR_SAS_PHYSICAL& d)
{
    if ((d.Status == 1 || d.Status == 2) && d.PredictiveFailure > 2)
        d.Status = 3;
    if (d.Status != 5 && d.phyDrvAuthenticationStatus == 3)
        d.Status = 12;
    d.Condition = driveCondition(d.Status);
}

// Finds or creates the node for a disk that answered, then refreshes it. Without a node from the
// caller, address and serial number are used to find a known drive. If memory runs out, the disk
// is left out of this pass.
void handleDisk(SAS_LL_HBA* hba, SAS_LL_PHYDRV* drive, const CSMI_SAS_PHY_ENTITY& e, POSITION pos,
                const uint8_t* inq, bool behindExpander)
{
    if (!drive) {
        char serial[41] = {0};
        if (unitSerial(hba->hHBA, targetOf(e), serial, sizeof serial) == 0)
            drive = FindPhyDrvByName(hba->pPhyDrvHead, e.Attached.bSASAddress, serial, sizeof serial);
    }
    if (!drive) {
        void* p = nullptr;
        if (SasGetMemory(sizeof(SAS_LL_PHYDRV), &p) != 0)
            return;
        drive = static_cast<SAS_LL_PHYDRV*>(p);
        drive->Data.HbaIndex = hba->Data.Index;
        drive->Position = pos;
        drive->Data.Index = ++hba->NextIndex;
        drive->Data.phyDrvBehindExpander = behindExpander ? 1 : 0;
        // One remaining poll makes the first refresh a due one, so a new drive gets its slow
        // figures at once.
        drive->Data.phyDrvPollsRemaining = 1;
        hba->pPhyDrvHead = InsertPhyDrv(hba->pPhyDrvHead, drive);
    }
    VLR_SAS_PHYSICAL& d = drive->Data;
    if (inq[8] != 0) {
        char model[25];
        // Vendor (8 bytes) and product (16 bytes) are adjacent in the inquiry data. Null bytes
        // become spaces because the string copy would otherwise stop at the first one.
        memcpy(model, inq + 8, 24);
        for (char& c : model)
            if (c == 0)
                c = ' ';
        model[24] = 0;
        snprintf(d.Model, sizeof d.Model, "%s", model);
        memcpy(d.FWRev, inq + 32, 4);
        d.FWRev[4] = 0;
    }
    refreshDrive(hba, drive, e, behindExpander);
    // Cleared only after the refresh, which uses the flag to decide whether the identity must be
    // read again.
    drive->bGhost = 0;
    drive->Status = 1;
}

// Works in two steps over successive calls. The first turns a present status into its missing
// counterpart, such as 2 into 6 or 10 into 11; a later call removes the node if MemberLogDrv is 4.
// Status 0 and 1 map to themselves and are never removed. The node may be freed here, so the
// caller must fetch its successor beforehand.
void markMissing(SAS_LL_HBA* hba, SAS_LL_PHYDRV* node)
{
    VLR_SAS_PHYSICAL& d = node->Data;
    static const BYTE missing[14] = {0, 1, 6, 7, 8, 9, 0, 0, 0, 0, 11, 0, 13, 0};
    if (d.Status < 6 || d.Status == 10 || d.Status == 12) {
        d.Status = missing[d.Status];
        d.Condition = driveCondition(d.Status);
        node->Status = 1;
        return;
    }
    const bool isMissing = (d.Status >= 6 && d.Status <= 9) || d.Status == 11 || d.Status == 13;
    if (isMissing && d.MemberLogDrv == 4) {
        RemovePhyDrv(&hba->pPhyDrvHead, node);
        SasFreeMemory(node);
    }
}

// Takes the authentication result for a drive in a box from the enclosure's element status instead
// of asking the carrier directly. Elements 2 and 3 give 3, 1 gives 4, and any other value or a
// slot beyond the array gives 1.
void carrierInBox(SAS_LL_HBA* hba, SAS_LL_PHYDRV* node, POSITION pos, unsigned slot, SAS_LL_BOX* box,
                  const CSMI_SAS_PHY_ENTITY& ses)
{
    VLR_SAS_PHYSICAL& d = node->Data;
    const VLR_STORAGE_SYSTEM& s = box->SsBox.RegStorSys;
    node->Position = pos;
    if (s.vlrSSboxSupportsDriveAuthentication == 0) {
        d.phyDrvAuthenticationStatus = 2;
        return;
    }
    const BYTE element = slot < sizeof s.vlrSSboxArrayDeviceElementStatus ? s.vlrSSboxArrayDeviceElementStatus[slot] : 0;
    d.phyDrvAuthenticationStatus = element == 2 || element == 3 ? 3 : element == 1 ? 4 : 1;
    if (d.phyDrvAuthenticationStatus != 3 && d.phyDrvAuthenticationStatus != 4)
        return;
    node->BayId = static_cast<BYTE>(pos.PhyId);
    uint8_t data[16];
    // The versions sit at the same offsets, 2 and 12, as in directCarrier, and are kept only for
    // authentication result 4.
    if (carrierData(hba->hHBA, targetOf(ses), static_cast<uint8_t>(pos.PhyId), data) == 0 &&
        d.phyDrvAuthenticationStatus == 4) {
        d.phyDrvKesloCarrierAppFWVersion = data[2];
        d.phyDrvKesloCarrierBootldrFwVersion = data[12];
    } else {
        d.phyDrvKesloCarrierAppFWVersion = d.phyDrvKesloCarrierBootldrFwVersion = 0;
    }
}

} // namespace SasHba
