// The SAS inventory: building the HBA list once, and each update's
// controller refresh, phy and expander walk, logical drive pass, location
// texts and condition roll-up.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "KAVPhysloc.h"
#include "SasInternal.h"

namespace SasHba {

namespace {

// Reads through memcpy, so p needs no alignment and no cast of the byte buffer is involved. The
// value is taken in the host's byte order, and p must have four readable bytes.
uint32_t u32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
uint16_t u16(const uint8_t* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

void revisions(char* out, size_t size, const uint8_t* p)
{
    char text[32];
    snprintf(text, sizeof text, "%u.%u.%u.%u", u16(p), u16(p + 2), u16(p + 4), u16(p + 6));
    memcpy(out, text, size - 1);
    out[size - 1] = 0;
}

// For fixed-width reply fields that carry no terminator. It reads exactly size - 1 bytes from the
// source, so the size of out chooses the field width: a 9-byte buffer takes an 8-byte vendor
// field.
void copyText(char* out, size_t size, const uint8_t* from)
{
    memcpy(out, from, size - 1);
    out[size - 1] = 0;
}

// Identity is read from the device only when the tape is first seen. Later updates find the node
// by index and merely restore the status that refreshHba lowered, which keeps repeated polls
// cheap. If memory runs out the tape is skipped, and the next update tries again.
void handleTape(SAS_LL_HBA* hba, const CSMI_SAS_PHY_ENTITY& e, POSITION pos, const uint8_t* inq)
{
    // Phy numbers start at 0 and tape indexes at 1, so the tape on phy 0 is listed as "Device 1".
    const ULONG index = pos.PhyId + 1;
    SAS_LL_TAPE_DRV* tape = FindTapeDrvByIndex(hba->pTapeDrvHead, index);
    if (!tape) {
        void* p = nullptr;
        if (SasGetMemory(sizeof(SAS_LL_TAPE_DRV), &p) != 0)
            return;
        tape = static_cast<SAS_LL_TAPE_DRV*>(p);
        VLR_SAS_TAPE_DRV& d = tape->Data;
        d.HbaIndex = hba->Data.Index;
        d.Index = index;
        snprintf(d.HWLocation, sizeof d.HWLocation, "%s", hba->Data.HWLocation);
        snprintf(d.LocationString, sizeof d.LocationString, "Device %lu", static_cast<unsigned long>(index));
        HexArrayToString(d.szSASAddress, e.Attached.bSASAddress, 8);
        const Target t = targetOf(e);
        // The standard inquiry data is the fallback. Vendor page 0xCC replaces it only if the
        // inquiry's byte 41 calls for it, the page can be read, and the page itself names one of
        // the two accepted vendors. Both buffers keep vendor, product and revision at offsets 8,
        // 16 and 32, so the code below works with either.
        const uint8_t* identity = inq;
        uint8_t vendorPage[INQUIRY_LEN];
        if ((inq[41] & 0x0F) == 0x0C && vpdPage(hba->hHBA, t, 0xCC, vendorPage, INQUIRY_LEN) == 0) {
            char v[9];
            copyText(v, sizeof v, vendorPage + 8);
            RemoveTrailingBlanks(v);
            if (strcasecmp(v, "VELORA") == 0 || strcasecmp(v, "QN") == 0)
                identity = vendorPage;
        }
        char vendor[9], product[17];
        copyText(vendor, sizeof vendor, identity + 8);
        copyText(product, sizeof product, identity + 16);
        // The vendor is trimmed before joining, or its padding would stand in the middle of the
        // name; the second trim removes the product's padding.
        RemoveTrailingBlanks(vendor);
        snprintf(d.Name, sizeof d.Name, "%s %s", vendor, product);
        RemoveTrailingBlanks(d.Name);
        memcpy(d.FWRev, identity + 32, 4);
        d.FWRev[4] = 0;
        unitSerial(hba->hHBA, t, d.SerialNumber, sizeof d.SerialNumber);
        hba->pTapeDrvHead = InsertTapeDrv(hba->pTapeDrvHead, tape);
    }
    // Runs for new and known tapes alike. refreshHba has set every listed tape to status 3 and
    // condition 4, so a tape that this walk does not reach keeps those values.
    tape->Data.Status = 2;
    tape->Data.Condition = 2;
    tape->DataStatus = 1;
}

// Returns null when memory runs out. The caller fills the node and hands it to InsertExpander,
// which owns it from then on. The walk picks up nodes whose Status is 0, so a new node has to
// start with that value.
SAS_LL_EXPANDER* newExpander()
{
    void* p = nullptr;
    if (SasGetMemory(sizeof(SAS_LL_EXPANDER), &p) != 0)
        return nullptr;
    return static_cast<SAS_LL_EXPANDER*>(p);
}

// Sends an SMP DISCOVER (function 0x10) for one phy of x and sorts the answer: another expander is
// queued for exploreExpanders, a virtual phy goes to handleBox, and an end device goes through
// handlePhyEntry as a directly attached one would.
void discoverPhy(SAS_LL_HBA* hba, SAS_LL_EXPANDER* x, unsigned phy)
{
    POSITION pos;
    // Positions behind an expander carry the expander's Index, while walkPhys uses Index 0 for the
    // controller's own phys. The same phy number on two expanders therefore gives two different
    // positions.
    pos.Index = x->Index;
    pos.PhyId = phy;
    uint8_t request[8] = {0};
    request[5] = static_cast<uint8_t>(phy); // request byte 9
    uint8_t r[64] = {0};                    // response bytes from 4 on
    if (smp(hba->hHBA, targetOf(*x), 0x10, request, 12, r, sizeof r, nullptr) != 0)
        return;
    // The array starts at response byte 4, so an offset here is the SMP byte number less 4: the
    // attached SAS address, at byte 24 of the response, is at r + 20.
    const BYTE* attached = r + 20;
    if (memcmp(attached, x->bSASAddress, 8) == 0)
        return;
    // Bits 4 to 6 hold the attached device type: 0 is nothing, 1 an end device, and higher values
    // an expander. A byte of 0x20 gives 2 and takes the expander branch.
    const unsigned type = (r[8] >> 4) & 7;
    if (type > 1) {
        // The link back to an expander already listed ends here, as does a second path to one.
        // Without this test two connected expanders would keep finding each other.
        if (FindExpanderBySasAddress(hba->pExpanderHead, attached))
            return;
        SAS_LL_EXPANDER* n = newExpander();
        if (!n)
            return;
        // The child inherits the controller phy and port of its parent, since requests to it leave
        // through the same port however deep the expander sits.
        n->bPhyIdentifier = x->bPhyIdentifier;
        n->bPortIdentifier = x->bPortIdentifier;
        n->bTargetPortProtocol = r[11] & 0x0F;
        memcpy(n->bSASAddress, attached, 8);
        n->Position = pos;
        n->Index = ++hba->NextIndex;
        n->BoxIndex = x->BoxIndex;
        InsertExpander(&hba->pExpanderHead, n);
    } else if (type == 1) {
        // Builds the kind of entry the driver returns for a controller phy, so that handlePhyEntry
        // and targetOf work unchanged. Fields not set below stay zero.
        CSMI_SAS_PHY_ENTITY e;
        memset(&e, 0, sizeof e);
        memcpy(e.Identify.bSASAddress, r + 12, 8);
        e.Identify.bPhyIdentifier = x->bPhyIdentifier;
        e.bPortIdentifier = x->bPortIdentifier;
        e.Attached.bDeviceType = r[8] & 0x70;
        e.Attached.bTargetPortProtocol = r[11] & 0x0F;
        memcpy(e.Attached.bSASAddress, attached, 8);
        // Bit 7 of response byte 43 marks a virtual phy, which belongs to a device inside the
        // expander's own enclosure. It is handled as a box without an inquiry.
        if (r[39] & 0x80) {
            handleBox(hba, e, pos);
            return;
        }
        SAS_LL_PHYDRV* drive = FindPhyDrvBySasAddress(hba->pPhyDrvHead, attached);
        // A drive already seen in this update is left alone, so one reachable by two paths is
        // handled once. The mask 0x09 asks for an SSP or a SATA target, which drops end devices
        // that offer neither.
        if ((!drive || drive->Status == 0) && (e.Attached.bTargetPortProtocol & 0x09)) {
            // handlePhyEntry looks the drive up by position. A known drive that has moved must get
            // its new position first, or that look-up would not find its node.
            if (drive)
                drive->Position = pos;
            handlePhyEntry(hba, e, pos, true);
        }
    }
}

// Uses the expander list itself as the work queue. Each round searches again from the head for a
// node with Status 0, because discoverPhy may have added some. It ends because every round marks
// one node and addresses already listed are not queued again.
void exploreExpanders(SAS_LL_HBA* hba)
{
    for (;;) {
        SAS_LL_EXPANDER* x = hba->pExpanderHead;
        while (x && x->Status != 0)
            x = x->pNext;
        if (!x)
            return;
        // Marked before any request is sent, so an expander that fails to answer is passed over
        // instead of being picked again forever.
        x->Status = 1;
        // Bit 1 is the SMP target bit; an expander without it cannot answer the requests below.
        if (!(x->bTargetPortProtocol & 0x02))
            continue;
        uint8_t r[64] = {0};
        uint32_t count = 0;
        if (smp(hba->hHBA, targetOf(*x), 0x00, nullptr, 4, r, sizeof r, &count) != 0 || count == 0)
            continue;
        x->NumberOfPhys = r[5]; // response byte 9
        for (unsigned p = 0; p < x->NumberOfPhys; ++p)
            discoverPhy(hba, x, p);
    }
}

// Rewrites the whole record from one RAID configuration reply. Members are matched to listed
// drives, and a member the phy walk did not find gets a ghost node, so the set's disk lists stay
// complete.
void updateLogicalDrive(SAS_LL_HBA* hba, SAS_LL_LOGDRV* ld, const uint8_t* config, ULONG maxDrives)
{
    VLR_SAS_LOGICAL& l = ld->Data;
    static const BYTE levels[9] = {1, 2, 3, 4, 5, 6, 1, 1, 7};
    const BYTE type = config[32];
    // The table turns the reply's type into the reported level: 5 becomes 6, 8 becomes 7, and both
    // 6 and 7 become 1. Types of 9 and above also give 1, which the bound check ensures before the
    // table is indexed.
    l.RaidLevel = type < 9 ? levels[type] : 1;
    l.RebuildingDisk = 0xFFFFFFFF;
    l.RebuildingPercent = 255;
    l.Status = 1;
    l.Condition = 1;
    l.Capacity = u32(config + 24);
    l.StripeSize = u32(config + 28);
    snprintf(l.HWLocation, sizeof l.HWLocation, "%s", hba->Data.HWLocation);
    memset(&l.DiskIds, 0, sizeof l.DiskIds);
    memset(&l.SpareIds, 0, sizeof l.SpareIds);
    const BYTE model = hba->Data.Model;
    // The reply's drive count cannot reach past the entries the buffer holds.
    const unsigned count = std::min<ULONG>(config[35], maxDrives);
    ULONG rebuilding = 0xFFFFFFFF;
    for (unsigned i = 0; i < count; ++i) {
        const CSMI_SAS_RAID_DRIVES* m =
            reinterpret_cast<const CSMI_SAS_RAID_DRIVES*>(config + CSMI_RAID_CONFIG_HEADER + i * sizeof(CSMI_SAS_RAID_DRIVES));
        SAS_LL_PHYDRV* drive = FindPhyDrvByConfig(hba->pPhyDrvHead, m);
        if (!drive) {
            void* p = nullptr;
            if (SasGetMemory(sizeof(SAS_LL_PHYDRV), &p) != 0)
                continue;
            drive = static_cast<SAS_LL_PHYDRV*>(p);
            VLR_SAS_PHYSICAL& d = drive->Data;
            d.HbaIndex = hba->Data.Index;
            d.Index = ++hba->NextIndex;
            // A ghost has no position, so locationTexts must label it from its index and not from
            // a phy or bay. The fields below hold fixed defaults, since no device was queried for
            // them.
            drive->bGhost = 1;
            memcpy(d.Model, m->bModel, 40);
            memcpy(d.FWRev, m->bFirmware, 8);
            RemoveLeadingBlanks(d.SerialNumber, sizeof d.SerialNumber, reinterpret_cast<const char*>(m->bSerialNumber),
                                sizeof m->bSerialNumber);
            memcpy(drive->bSASAddress, m->bSASAddress, 8);
            HexArrayToString(d.szSASAddress, drive->bSASAddress, 8);
            d.HotPlug = firstGroup(model) || secondGroup(model) ? 2 : 1;
            d.Placement = 1;
            d.bDrvType = 1;
            d.phyDrvMediaType = 1;
            d.phyDrvSSDWearStatus = 1;
            d.phyDrvPowerOnHours = d.phyDrvSSDPercentEnduranceUsed = d.phyDrvSSDEstHoursRemaining = 0xFFFFFFFF;
            d.phyDrvAuthenticationStatus = 1;
            hba->pPhyDrvHead = InsertPhyDrv(hba->pPhyDrvHead, drive);
        }
        VLR_SAS_PHYSICAL& d = drive->Data;
        switch (m->bDriveStatus) {
        case 0: d.Status = 2; break;
        case 1:
            d.Status = 2;
            // Only the first rebuilding member is remembered, because the record has room for one
            // disk. It is copied to the record only if the set as a whole reports a rebuild.
            if (rebuilding == 0xFFFFFFFF)
                rebuilding = d.Index;
            break;
        case 2: d.Status = 5; break;
        case 3: d.Status = 3; break;
        default: d.Status = 1; break;
        }
        finishDrive(d);
        if (m->bDriveUsage == 2) {
            // Usage 2 is a spare and goes to its own list. Usage 1 becomes 2 and any other usage
            // becomes 4, and both of these go to DiskIds. UpdateSasHbaData later weighs the
            // drive's condition by this value.
            d.MemberLogDrv = 3;
            InsertItemInList(&l.SpareIds, SAS_DRV_LIST_MAX, d.Index);
        } else {
            d.MemberLogDrv = m->bDriveUsage == 1 ? 2 : 4;
            InsertItemInList(&l.DiskIds, SAS_DRV_LIST_MAX, d.Index);
        }
        // Marks the member as seen, ghosts included, so that the sweep in logicalDrivePass neither
        // marks it missing nor frees it.
        drive->Status = 1;
    }
    switch (config[33]) {
    case 0: l.Status = 2; break;
    case 1: l.Status = 3; break;
    case 2:
        l.Status = 4;
        l.RebuildingPercent = config[34];
        l.RebuildingDisk = rebuilding;
        break;
    case 3: l.Status = 5; break;
    case 4: l.Status = 6; break;
    default: l.Status = 1; break;
    }
    // Folds six states into four conditions where a higher number is worse: 5 and 6 give 4, 3 and
    // 4 give 3, 2 gives 2, and 1 stays 1. A rebuilding set has status 4 and therefore condition 3.
    l.Condition = l.Status == 5 || l.Status == 6 ? 4 : l.Status == 3 || l.Status == 4 ? 3 : l.Status == 2 ? 2 : 1;
}

// Runs after the walk and the box pass, because it needs final positions, bays and box texts. A
// drive in a box is named after the box and bay; others get a port name chosen by controller
// model.
void locationTexts(SAS_LL_HBA* hba)
{
    const BYTE model = hba->Data.Model;
    bool haveConnectors = false, connectorsOk = false;
    Buffer connectors(CSMI_CONNECTOR_INFO_SIZE);
    for (SAS_LL_PHYDRV* n = hba->pPhyDrvHead; n; n = n->pNext) {
        VLR_SAS_PHYSICAL& d = n->Data;
        if (n->bGhost) {
            snprintf(d.LocationString, sizeof d.LocationString, "Unknown (%lu)", static_cast<unsigned long>(d.Index));
            continue;
        }
        if (n->Position.Index & SAS_BOX_POSITION) {
            // The position's low 8 bits are the box index and its PhyId is the bay. With no such
            // box, or with bay 0, the drive keeps the text it had.
            SAS_LL_BOX* box = FindBoxByIndex(hba->pBoxHead, n->Position.Index & 0xFF);
            if (!box)
                continue;
            n->BayId = static_cast<BYTE>(n->Position.PhyId);
            if (n->BayId != 0)
                snprintf(d.LocationString, sizeof d.LocationString, "%s Bay %d",
                         box->SsBox.RegStorSys.vlrSSboxLocationString, n->BayId);
            continue;
        }
        char port[16] = {0};
        if (firstGroup(model)) {
            snprintf(port, sizeof port, "Port %s", portName(model, n->Position.PhyId));
        } else if (secondGroup(model)) {
            if (!haveConnectors) {
                haveConnectors = true;
                connectorsOk = connectors.ok() && CsmiSasGetConnectorInfo(hba->hHBA, connectors.data()) == 0;
            }
            char name[5] = "??";
            if (connectorsOk && n->Position.PhyId < 32) {
                // The entries are 36 bytes each after a 20-byte start, with the name 4 bytes into
                // the entry. For phy 3 that is 20 + 108 + 4 = 132. The limit of 32 phys keeps the
                // offset within the table.
                memcpy(name, connectors.data() + 20 + 36 * n->Position.PhyId + 4, 4);
                name[4] = 0;
                RemoveTrailingBlanks(name);
            }
            snprintf(port, sizeof port, "Port %s", name);
        }
        if (n->BayId == 0) {
            // Without a bay number an existing text is kept, so the label given first survives
            // later updates.
            if (d.LocationString[0] == 0)
                snprintf(d.LocationString, sizeof d.LocationString, "%s Device %lu", port,
                         static_cast<unsigned long>(n->Position.PhyId));
        } else {
            snprintf(d.LocationString, sizeof d.LocationString, "%s Bay %d", port, n->BayId);
        }
    }
}

} // namespace

// Must run before the walk: it sets the model and slot text used there, and clears the seen marks
// that the walk sets again. If the configuration cannot be read, the previous identity stays and
// Status remains 1.
void refreshHba(SAS_LL_HBA* hba)
{
    VLR_SAS_HBA& h = hba->Data;
    h.Condition = 1;
    h.Status = 1;
    Buffer config(CSMI_CNTLR_CONFIG_SIZE);
    if (config.ok() && CsmiSasGetControllerConfig(hba->hHBA, config.data()) == 0) {
        const uint8_t* c = config.data();
        h.BusNum = c[40];
        h.DevNum = c[41];
        h.FunNum = c[42];
        h.Domain = 0;
        h.Model = modelOfBoard(u32(c + 32));
        revisions(h.FirmwareVersion, sizeof h.FirmwareVersion, c + 154);
        revisions(h.BIOSVersion, sizeof h.BIOSVersion, c + 162);
        copyText(h.SerialNumber, sizeof h.SerialNumber, c + 72);
        GetHBASlot(hba, c);
        Buffer status(CSMI_CNTLR_STATUS_SIZE);
        if (status.ok() && CsmiSasGetControllerStatus(hba->hHBA, status.data()) == 0) {
            const uint32_t s = u32(status.data() + 20);
            // Controller status 1 is reported as 2, status 2 as 3, and anything else as 1. The
            // condition is later raised to at least this value.
            h.Status = s == 1 ? 2 : s == 2 ? 3 : 1;
        }
        Buffer info(CSMI_DRIVER_INFO_SIZE);
        if (info.ok() && CsmiSasGetDriverInfo(hba->hHBA, info.data()) == 0) {
            const uint8_t* d = info.data();
            copyText(h.name, sizeof h.name, d + 20);
            h.DrvmajorRevision = u16(d + 182);
            h.DrvminorRevision = u16(d + 184);
            h.DrvbuildRevision = u16(d + 186);
            h.DrvreleaseRevision = u16(d + 188);
            revisions(h.DriverVersion, sizeof h.DriverVersion, d + 182);
        }
    }
    if (h.Slot == 255)
        h.HWLocation[0] = 0;
    else
        snprintf(h.HWLocation, sizeof h.HWLocation, "Slot %d", h.Slot);
    h.Condition = std::max(h.Condition, h.Status);
    // Nothing is freed here. Clearing the marks lets the walk explore every expander again and
    // lets logicalDrivePass recognise drives and boxes that were not reached.
    for (SAS_LL_EXPANDER* x = hba->pExpanderHead; x; x = x->pNext)
        x->Status = 0;
    for (SAS_LL_BOX* b = hba->pBoxHead; b; b = b->pNext)
        b->Explored = b->Status = 0;
    for (SAS_LL_PHYDRV* d = hba->pPhyDrvHead; d; d = d->pNext)
        d->Status = d->BayId = 0;
    for (SAS_LL_TAPE_DRV* t = hba->pTapeDrvHead; t; t = t->pNext) {
        t->DataStatus = 0;
        t->Data.Status = 3;
        t->Data.Condition = 4;
    }
}

// Handles the controller's own phys first, which puts the first expanders on the list, and then
// explores from those. If the phy information cannot be read, nothing is marked as seen.
void walkPhys(SAS_LL_HBA* hba)
{
    Buffer info(CSMI_PHY_INFO_SIZE);
    if (!info.ok() || CsmiSasGetPhyInfo(hba->hHBA, info.data()) != 0)
        return;
    // The count covers only used entries, and unused ones may lie between them, so the loop skips
    // those without counting. It still stops after the table's 32 entries of 64 bytes; entry 2
    // starts at 24 + 128 = 152.
    unsigned left = info.data()[20];
    for (unsigned i = 0; i < 32 && left > 0; ++i) {
        CSMI_SAS_PHY_ENTITY e;
        memcpy(&e, info.data() + 24 + 64 * i, sizeof e);
        if (e.Identify.bDeviceType == 0)
            continue;
        POSITION pos;
        pos.Index = 0;
        pos.PhyId = e.Identify.bPhyIdentifier;
        e.bPortIdentifier = 255;
        handlePhyEntry(hba, e, pos, false);
        --left;
    }
    exploreExpanders(hba);
}

// Shared by controller phys and expander phys. An end device is sorted by its inquiry, an expander
// is queued, and when nothing is attached or the inquiry fails, the drive last known at this
// position is marked missing.
void handlePhyEntry(SAS_LL_HBA* hba, const CSMI_SAS_PHY_ENTITY& e, POSITION pos, bool behindExpander)
{
    SAS_LL_PHYDRV* drive = FindPhyDrvByPosition(hba->pPhyDrvHead, pos);
    const BYTE type = e.Attached.bDeviceType;
    if (type == 0x10) {
        uint8_t inq[INQUIRY_LEN];
        if (inquiry(hba->hHBA, targetOf(e), inq) == 0) {
            // The low five bits are the SCSI peripheral device type: 0x00 is a disk, 0x01 a tape
            // and 0x0D an enclosure. The drive passed to handleDisk is null when none was known at
            // this position.
            switch (inq[0] & 0x1F) {
            case 0x00:
                handleDisk(hba, drive, e, pos, inq, behindExpander);
                break;
            case 0x01:
                if (!(hba->ulHbaDisableFlags & SAS_DISABLE_TAPES))
                    handleTape(hba, e, pos, inq);
                break;
            case 0x0D:
                if (strncasecmp(reinterpret_cast<const char*>(inq + 8), "QN", 2) == 0)
                    handleBox(hba, e, pos);
                break;
            default:
                break;
            }
            return;
        }
    } else if (type == 0x20 || type == 0x30) {
        if (FindExpanderBySasAddress(hba->pExpanderHead, e.Attached.bSASAddress))
            return;
        SAS_LL_EXPANDER* x = newExpander();
        if (!x)
            return;
        x->bPhyIdentifier = e.Identify.bPhyIdentifier;
        x->bPortIdentifier = secondGroup(hba->Data.Model) ? e.bPortIdentifier : 0;
        x->bNegotiatedLinkRate = e.bNegotiatedLinkRate;
        x->bTargetPortProtocol = e.Attached.bTargetPortProtocol;
        memcpy(x->bSASAddress, e.Attached.bSASAddress, 8);
        x->Position = pos;
        x->Index = ++hba->NextIndex;
        InsertExpander(&hba->pExpanderHead, x);
        return;
    }
    if (drive)
        markMissing(hba, drive);
}

// Reconciles the lists with what the controller reports now. It needs the marks left by walkPhys,
// and its order matters: members are marked first, unseen drives are swept next, then boxes, and
// the location texts come last.
void logicalDrivePass(SAS_LL_HBA* hba)
{
    // Starts every drive as a member of no set. updateLogicalDrive then overwrites the value for
    // each member it finds.
    for (SAS_LL_PHYDRV* d = hba->pPhyDrvHead; d; d = d->pNext)
        d->Data.MemberLogDrv = 4;
    Buffer info(CSMI_RAID_INFO_SIZE);
    const bool haveInfo = info.ok() && CsmiSasGetRaidInfo(hba->hHBA, info.data()) == 0;
    // The drive count of a set is one byte: no set has more entries.
    const ULONG maxDrives = haveInfo ? std::min<ULONG>(u32(info.data() + 24), 255) : 0;
    const ULONG sets = haveInfo ? u32(info.data() + 20) : 0;
    const uint32_t size = CSMI_RAID_CONFIG_HEADER + sizeof(CSMI_SAS_RAID_DRIVES) * maxDrives;
    Buffer config(haveInfo ? size : 1);
    if (haveInfo && config.ok()) {
        bool updated[255] = {false};
        bool complete = true;
        ULONG found = 0;
        // Set numbers may have gaps, so the search runs until as many sets answered as were
        // announced. With two sets numbered 0 and 3 it asks for 0 to 3 and stops. The limit of 253
        // keeps i + 1 inside the 255 flags.
        for (ULONG i = 0; i <= 253 && found < sets; ++i) {
            // The buffer is reused, so the start of the previous reply is cleared before the set
            // number is written at offset 20.
            memset(config.data(), 0, std::min<uint32_t>(192, size));
            memcpy(config.data() + 20, &i, 4);
            SAS_LL_LOGDRV* ld = FindLogDrv(hba->pLogDrvHead, i + 1);
            if (CsmiSasGetRaidConfig(hba->hHBA, size, config.data()) == 0) {
                ++found;
                if (!ld) {
                    void* p = nullptr;
                    if (SasGetMemory(sizeof(SAS_LL_LOGDRV), &p) != 0) {
                        // After running out of memory the later sets have not been asked for, so
                        // the sweep below must not take them for deleted ones.
                        complete = false;
                        break;
                    }
                    ld = static_cast<SAS_LL_LOGDRV*>(p);
                    ld->Data.HbaIndex = hba->Data.Index;
                    ld->Data.Index = i + 1;
                    hba->pLogDrvHead = InsertLogDrv(hba->pLogDrvHead, ld);
                }
                updateLogicalDrive(hba, ld, config.data(), maxDrives);
                updated[i + 1] = true;
            } else if (ld) {
                RemoveLogDrv(&hba->pLogDrvHead, ld);
                SasFreeMemory(ld);
            }
        }
        // A set the controller no longer reports goes too, also when the
        // search stopped before its number.
        for (SAS_LL_LOGDRV* ld = hba->pLogDrvHead; ld && complete;) {
            SAS_LL_LOGDRV* next = ld->pNext;
            if (ld->Data.Index >= 255 || !updated[ld->Data.Index]) {
                RemoveLogDrv(&hba->pLogDrvHead, ld);
                SasFreeMemory(ld);
            }
            ld = next;
        }
        for (SAS_LL_PHYDRV* d = hba->pPhyDrvHead; d;) {
            SAS_LL_PHYDRV* next = d->pNext;
            if (d->Status == 0) {
                if (d->Data.MemberLogDrv == 4) {
                    markMissing(hba, d);
                } else {
                    RemovePhyDrv(&hba->pPhyDrvHead, d);
                    SasFreeMemory(d);
                }
            }
            d = next;
        }
        SasGetLogicalDriveMapping(hba);
    }
    const BYTE model = hba->Data.Model;
    bool unseenKept = false;
    for (SAS_LL_BOX* b = hba->pBoxHead; b;) {
        SAS_LL_BOX* next = b->pNext;
        if (b->Status == 0) {
            VLR_STORAGE_SYSTEM& s = b->SsBox.RegStorSys;
            if (s.vlrSSboxTargetBasedManagement == 3 || secondGroup(model)) {
                // A box at connection status 3 is kept for one more update with status 4 and a
                // pending trap, so that its loss can be reported. If it is still unseen next time,
                // it is removed.
                if (s.vlrSSboxConnectionStatus == 3) {
                    s.vlrSSboxConnectionStatus = 4;
                    s.vlrSSboxCondition = 4;
                    b->isTrapPending = 1;
                } else {
                    removeBox(hba, b);
                }
                unseenKept = unseenKept || secondGroup(model);
            } else {
                removeBox(hba, b);
            }
        }
        b = next;
    }
    // Catches unseen drives outside any set for the second model group, also when the RAID
    // information was unavailable and the sweep above did not run.
    if (unseenKept)
        for (SAS_LL_PHYDRV* d = hba->pPhyDrvHead; d;) {
            SAS_LL_PHYDRV* next = d->pNext;
            if (d->Status == 0 && d->Data.MemberLogDrv == 4)
                markMissing(hba, d);
            d = next;
        }
    locationTexts(hba);
}

} // namespace SasHba

using namespace SasHba;

extern "C" {

// Rebuilds the list by controller index. Known nodes move over with their handle and inventory,
// new controllers get a node, and what remains on the old list is freed. A failure returns -1, but
// the new list is installed all the same.
int CreateSasLists(SAS_LL_HEAD* root)
{
    if (!root)
        return -1;
    if (root->bCommonCodeMajorVersion == 0 && root->bCommonCodeMinorVersion == 0) {
        root->bCommonCodeMajorVersion = 9;
        root->bCommonCodeMinorVersion = 0;
        root->bCommonCodePassNumber = 0;
    }
    const int count = GetSasHostCount();
    SAS_LL_HBA* fresh = nullptr;
    int rc = 0;
    SAS_HANDLE h = nullptr;
    for (;;) {
        SAS_HANDLE next = nullptr;
        ULONG index = 0;
        SasGetNextHba(h, &next, &index, count);
        if (!next) {
            if (SasLastProbeFailed())
                rc = -1;
            break;
        }
        h = next;
        SAS_LL_HBA* node = RemoveHbaByIndex(&root->pHead, index);
        if (node) {
            // The known node still holds its own open handle, so the one just opened for the same
            // controller is closed.
            CloseSasHandle(next);
        } else {
            void* p = nullptr;
            if (SasGetMemory(sizeof(SAS_LL_HBA), &p) != 0) {
                CloseSasHandle(next);
                rc = -1;
                break;
            }
            node = static_cast<SAS_LL_HBA*>(p);
            node->hHBA = next;
            node->Data.Index = index;
        }
        node->ulHbaDisableFlags = root->ulDisableFlags;
        fresh = InsertHba(fresh, node);
    }
    while (root->pHead) {
        SAS_LL_HBA* old = root->pHead;
        root->pHead = old->pNext;
        // Detached first, so the node no longer points into the rest of the list when it is freed.
        old->pNext = nullptr;
        FreeHbaData(old);
    }
    root->pHead = fresh;
    return rc;
}

// Runs the three phases in their required order and then takes the worst condition of all parts,
// where higher is worse. A null controller gives 1.
BYTE UpdateSasHbaData(SAS_LL_HBA* hba)
{
    if (!hba)
        return 1;
    BYTE overall = 1;
    hba->Data.OverallCondition = 1;
    refreshHba(hba);
    walkPhys(hba);
    logicalDrivePass(hba);
    for (SAS_LL_LOGDRV* l = hba->pLogDrvHead; l; l = l->pNext)
        overall = std::max(overall, l->Data.Condition);
    for (SAS_LL_PHYDRV* d = hba->pPhyDrvHead; d; d = d->pNext) {
        const BYTE c = d->Data.Condition;
        // A failed member of a set is not counted itself, because the set's own condition already
        // reflects it. A failed spare counts as 3 instead of 4, since no data depends on it yet.
        // Condition 3 counts for every drive.
        if (d->Data.MemberLogDrv == 4 || c == 3)
            overall = std::max(overall, c);
        else if (d->Data.MemberLogDrv == 3)
            overall = std::max<BYTE>(overall, c == 4 ? 3 : c);
    }
    for (SAS_LL_TAPE_DRV* t = hba->pTapeDrvHead; t; t = t->pNext)
        overall = std::max(overall, t->Data.Condition);
    for (SAS_LL_BOX* b = hba->pBoxHead; b; b = b->pNext)
        overall = std::max(overall, b->SsBox.RegStorSys.vlrSSboxCondition);
    overall = std::max(overall, hba->Data.Condition);
    hba->Data.OverallCondition = overall;
    return overall;
}

int UpdateSasData(SAS_LL_HEAD* root)
{
    if (!root)
        return -1;
    if (root->bInitFlag)
        KAVPhyslocInit();
    BYTE overall = 1;
    for (SAS_LL_HBA* h = root->pHead; h; h = h->pNext) {
        UpdateSasHbaData(h);
        // Each controller gets the root's value from before this round. The root is set to 1 only
        // after the loop, so controllers see that 1 from the next update on.
        h->bAgentStart = root->bAgentStart;
        h->ulPollTime = root->PollTime;
        overall = std::max(overall, h->Data.OverallCondition);
    }
    root->bAgentStart = 1;
    root->bOverallCondition = overall;
    if (root->bInitFlag)
        KAVPhyslocClose();
    return 0;
}

// Bytes 40 to 42 are used as bus, device and function only when byte 39 is 3. Otherwise Slot keeps
// its value, and refreshHba shows no location text for 255.
void GetHBASlot(SAS_LL_HBA* hba, const void* configBuffer)
{
    const uint8_t* c = static_cast<const uint8_t*>(configBuffer);
    if (hba && c && c[39] == 3)
        hba->Data.Slot = static_cast<BYTE>(GetPciSlotNumber(0, c[40], c[41], c[42]));
}

void KAVPhyslocInit() { KAV::KAVPhysloc::init(255); }
void KAVPhyslocClose() { KAV::KAVPhysloc::close(255); }

} // extern "C"
