// Storage boxes: the box record, its identity, the enclosure services
// pages (power supplies, fans, temperatures, device slots) and the drives
// in its slots.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "SasInternal.h"

namespace SasHba {

namespace {

// External arrays of the system's own line, managed through their own
// target: product identifications and the length compared.
const struct {
    const char* product;
    // Characters compared, without the terminating zero, so a longer product name that starts with
    // the text also matches.
    size_t length;
} targetManaged[] = {
    {"SR ARRAY2", 9}, {"SR ARRAY3", 9}, {"SR ARRAY4", 9}, {"SR STORALL G", 12}, {"SR STORALL H", 12},
};

bool isTargetManaged(const uint8_t* inq)
{
    // The product field of INQUIRY data is 16 bytes at offset 16 with no terminator; the zeroed
    // 17th byte supplies one.
    char product[17] = {0};
    memcpy(product, inq + 16, 16);
    for (const auto& a : targetManaged)
        if (strncmp(product, a.product, a.length) == 0)
            return true;
    return false;
}

void copyText(char* out, size_t size, const uint8_t* from, size_t n)
{
    // Longer input is cut to fit and the result is always terminated. size must be at least 1, or
    // size - 1 would wrap. The copy does not stop at a zero byte, so n bytes must be readable.
    size_t k = std::min(n, size - 1);
    memcpy(out, from, k);
    out[k] = 0;
}

// Creates the record for an enclosure seen for the first time, names its location and links it
// into the controller's list. Returns null when memory runs out, and then the list and the box
// counter are unchanged.
SAS_LL_BOX* newBox(SAS_LL_HBA* hba, const CSMI_SAS_PHY_ENTITY& e, POSITION pos)
{
    void* p = nullptr;
    if (SasGetMemory(sizeof(SAS_LL_BOX), &p) != 0)
        return nullptr;
    SAS_LL_BOX* box = static_cast<SAS_LL_BOX*>(p);
    VLR_STORAGE_SYSTEM& s = box->SsBox.RegStorSys;
    // Starting values. For a box that is not target managed, readEnclosurePages replaces the fan,
    // temperature and power supply values once the configuration page can be read.
    s.vlrSSboxType = 1;
    s.vlrSSboxFanStatus = 4;
    s.vlrSSboxCondition = 1;
    s.vlrSSboxTempStatus = 5;
    s.vlrSSboxSidePanelStatus = 1;
    s.vlrSSboxFtpsStatus = 5;
    s.vlrSSboxBackPlaneVersion = 1;
    s.vlrSSboxTotalBays = 1;
    s.vlrSSboxPlacement = 1;
    s.vlrSSboxDuplexOption = 1;
    s.vlrSSboxFanTrapStatus = 2;
    s.vlrSSboxFanCondition = 1;
    s.vlrSSboxTempTrapStatus = 2;
    s.vlrSSboxTempCondition = 1;
    s.vlrSSboxFtpsTrapStatus = 2;
    s.vlrSSboxFtpsCondition = 1;
    s.vlrSSboxBackplaneSpeed = 1;
    s.vlrSSboxConnectionType = 3;
    s.vlrSSboxConnectionStatus = 2;
    s.vlrSSboxTargetBasedManagement = 2;
    snprintf(s.vlrSSboxHardwareLocation, sizeof s.vlrSSboxHardwareLocation, "%s", hba->Data.HWLocation);
    s.vlrSSboxNewCntlrIndex = hba->Data.Index;
    // Incremented before use, so a counter at 0 gives the first box index 1. Together with the
    // controller index this is the key by which the process-wide table finds the box.
    s.vlrSSboxBusIndex = static_cast<BYTE>(++hba->NextBoxIndex);
    box->Position = pos;
    memcpy(box->bSASAddress, e.Attached.bSASAddress, 8);
    HexArrayToString(box->szSASAddress, box->bSASAddress, 8);

    const BYTE model = hba->Data.Model;
    const unsigned phy = e.Identify.bPhyIdentifier;
    // Four characters and a terminator, the size connectorName writes.
    char connector[48] = {0}, name[5] = {0};
    if (firstGroup(model)) {
        snprintf(name, sizeof name, "%s", portName(model, phy));
        snprintf(connector, sizeof connector, "Port %s", name);
    } else if (secondGroup(model) && connectorName(hba, phy, name)) {
        snprintf(connector, sizeof connector, "Port %s", name);
    } else {
        // With no port name the host connector stays empty and the location falls back to the box
        // index, as in "Index 1 Box 1".
        name[0] = 0;
        snprintf(connector, sizeof connector, "Index %d", s.vlrSSboxBusIndex);
    }
    copyText(reinterpret_cast<char*>(s.vlrSSboxHostConnector), sizeof s.vlrSSboxHostConnector,
             reinterpret_cast<const uint8_t*>(name), strlen(name));
    // The connector has to be filled in first because the search uses it, and the box is inserted
    // only afterwards, so the search does not meet the new box itself.
    s.vlrSSboxBoxOnConnector = static_cast<BYTE>(FindNextBoxNumber(hba->pBoxHead, s.vlrSSboxHostConnector));
    snprintf(s.vlrSSboxLocationString, sizeof s.vlrSSboxLocationString, "%s Box %u", connector,
             unsigned(s.vlrSSboxBoxOnConnector));
    unitSerial(hba->hHBA, targetOf(e), s.vlrSSboxSerialNumber, sizeof s.vlrSSboxSerialNumber);
    hba->pBoxHead = InsertBox(hba->pBoxHead, box);
    return box;
}

struct Levels {
    // The two start at opposite ends so that the first add sets both. After an add best cannot
    // exceed worst, so best 5 with worst 1 can only mean that nothing was added.
    int best = 5, worst = 1;
    void add(int level)
    {
        best = std::min(best, level);
        worst = std::max(worst, level);
    }
    bool seen() const { return !(best == 5 && worst == 1); }
};

// Maps an SES element status code to a level. type must be 2 to 4 and code 0 to 7, since both
// index the table unchecked; readEnclosurePages filters them. A fan with code 2 gets level 5, with
// code 1 level 3.
int levelOf(int type, int code)
{
    static const int table[3][8] = {
        // codes 0..7: power supply, cooling, temperature sensor
        {0, 2, 5, 4, 5, 3, 1, 1},
        {0, 3, 5, 4, 5, 5, 2, 2},
        {0, 3, 5, 4, 5, 2, 2, 2},
    };
    return table[type - 2][code];
}

// Statuses from the worst and best levels: power supply, temperature, fan.
void statusesOf(const Levels& l, int out[3])
{
    static const int rows[7][3] = {{4, 4, 3}, {3, 3, 5}, {3, 3, 5}, {5, 2, 2}, {2, 1, 1}, {5, 5, 4}, {1, 5, 4}};
    int row;
    // Level 5 for every element picks row 0, and level 5 for only some picks row 1. Fans with
    // codes 2 and 1 give levels 5 and 3, hence row 1 and fan status 5. When nothing was added
    // worst is still 1, and seen() separates that case from real elements at level 1.
    if (l.worst == 5)
        row = l.best == 5 ? 0 : 1;
    else if (l.worst == 4)
        row = 2;
    else if (l.worst == 3)
        row = 3;
    else if (l.worst == 2)
        row = 4;
    else
        row = l.seen() ? 6 : 5;
    std::copy(rows[row], rows[row] + 3, out);
}

// Serves power supplies and temperatures. Fan statuses are numbered differently and have their own
// mapping in readEnclosurePages.
BYTE conditionOf(int status) { return status == 4 ? 4 : status == 3 ? 3 : status == 1 ? 1 : 2; }

uint32_t pageLimit(const uint8_t* page, uint32_t size)
{
    // The length in bytes 2 and 3 does not count the four bytes up to its own end, hence the 4: a
    // length of 60 ends the page at 64. The cap keeps a longer claim inside the buffer.
    return std::min<uint32_t>((uint32_t(page[2]) << 8 | page[3]) + 4, size);
}

// Reads three SES pages from the enclosure: configuration (0x01), status (0x02) and additional
// element status (0x0A). The first two yield the condition values, the third leads to the drives.
void readEnclosurePages(SAS_LL_HBA* hba, const CSMI_SAS_PHY_ENTITY& e, SAS_LL_BOX* box)
{
    enum { PAGE = 2048 };
    VLR_STORAGE_SYSTEM& s = box->SsBox.RegStorSys;
    const Target t = targetOf(e);
    Buffer config(PAGE), status(PAGE);
    if (!config.ok() || !status.ok())
        return;
    // The status page cannot be interpreted without the configuration page, so a failure here
    // leaves the record as it was.
    if (receiveDiagnostic(hba->hHBA, t, 0x01, config.data(), PAGE) != 0)
        return;
    Levels levels[3]; // power supplies, fans, temperature sensors
    // If this page fails, no levels are added and the statuses below come from the row for nothing
    // seen.
    if (receiveDiagnostic(hba->hHBA, t, 0x02, status.data(), PAGE) == 0) {
        const uint8_t* c = config.data();
        const uint8_t* st = status.data();
        const uint32_t configEnd = pageLimit(c, PAGE), statusEnd = pageLimit(st, PAGE);
        // Every count and offset comes from the device: the walk stops at
        // the first one that leaves its page.
        uint32_t header = 12 + c[11];
        // Status elements start after the eight-byte page header and follow the order of the type
        // headers, so one running offset serves all types.
        uint32_t element = 8;
        // c[10] is the number of type headers, each four bytes long with the type first and the
        // element count second.
        for (unsigned i = 0; i < c[10] && header + 4 <= configEnd; ++i, header += 4) {
            const int type = c[header];
            const unsigned possible = c[header + 1];
            if (type == 0x17)
                s.vlrSSboxTotalBays = static_cast<BYTE>(possible);
            // Each type has one overall element ahead of its individual ones, hence <=. A count of
            // 8 takes nine elements, or 36 bytes. Types of no interest are still stepped through,
            // or later types would read the wrong elements.
            for (unsigned n = 0; n <= possible; ++n, element += 4) {
                // Leaves only this inner loop. The offset no longer moves, so later types stop
                // here at once, though a later slot type still sets the bay count.
                if (element + 4 > statusEnd)
                    break;
                const int code = st[element] & 0x0F;
                if (type == 0x17) {
                    // Entry 0 holds the overall element, so the first slot is at index 1. Elements
                    // beyond the array are dropped.
                    if (n < sizeof s.vlrSSboxArrayDeviceElementStatus)
                        s.vlrSSboxArrayDeviceElementStatus[n] = static_cast<BYTE>(code);
                    continue;
                }
                // Code 0 carries no status, and codes from 8 up or other types would fall outside
                // the table in levelOf.
                if (code == 0 || code >= 8 || type < 2 || type > 4)
                    continue;
                levels[type == 2 ? 0 : type == 3 ? 1 : 2].add(levelOf(type, code));
            }
        }
    }
    // Each call fills a status for all three kinds, but only the column that matches the elements
    // counted is used: 0 for power, 1 for temperature, 2 for fans.
    int power[3], fan[3], temp[3];
    statusesOf(levels[0], power);
    statusesOf(levels[1], fan);
    statusesOf(levels[2], temp);
    s.vlrSSboxFtpsStatus = static_cast<BYTE>(power[0]);
    s.vlrSSboxTempStatus = static_cast<BYTE>(temp[1]);
    s.vlrSSboxFanStatus = static_cast<BYTE>(fan[2]);
    s.vlrSSboxFtpsCondition = conditionOf(s.vlrSSboxFtpsStatus);
    s.vlrSSboxTempCondition = conditionOf(s.vlrSSboxTempStatus);
    // Fans with codes 2 and 1 arrive here as status 5 and give condition 3; if every fan had code
    // 2, status 3 would give condition 4.
    s.vlrSSboxFanCondition = s.vlrSSboxFanStatus == 3 ? 4 : s.vlrSSboxFanStatus == 5 ? 3 : s.vlrSSboxFanStatus == 1 ? 1 : 2;

    // Additional element status: the drives in the device slots.
    uint8_t* a = config.data();
    // The buffer still holds the configuration page; clearing it keeps those bytes from being
    // taken for slot data.
    memset(a, 0, PAGE);
    if (receiveDiagnostic(hba->hHBA, t, 0x0A, a, PAGE) != 0)
        return;
    const uint32_t end = pageLimit(a, PAGE);
    unsigned slot = 0;
    for (uint32_t o = 8; o + 2 <= end;) {
        // The length byte leaves out the first two bytes of the descriptor. Adding 2 also makes
        // next larger than o for a length of 0, so the walk always moves on.
        const uint32_t next = o + a[o + 1] + 2;
        const bool eip = (a[o] & 0x10) != 0;
        // When the EIP bit is set, two more bytes come before the protocol-specific part.
        const uint32_t ps = o + (eip ? 4 : 2);
        if (next > end || ps + 4 > end)
            break;
        // The top two bits of this byte are the descriptor type. Below 64 both are zero, which is
        // a device slot.
        if (a[ps + 1] < 64) {
            ++slot;
            const unsigned phys = a[ps];
            uint32_t d = ps + (eip ? 4 : 2);
            // The 28-byte phy descriptors must end within this descriptor as well as within the
            // announced count.
            for (unsigned i = 0; i < phys && d + 28 <= next; ++i, d += 28) {
                POSITION pos;
                pos.Index = s.vlrSSboxBusIndex + SAS_BOX_POSITION;
                pos.PhyId = a[ps + 3] != 0 ? a[ps + 3] : slot;
                static const BYTE zero[8] = {0};
                if (memcmp(a + d + 4, zero, 8) == 0)
                    continue;
                // Builds the phy entry that a directly attached drive would have, so that
                // handlePhyEntry can take drives in slots too. Phy and port are those of the
                // enclosure, because the drive is reached through it.
                CSMI_SAS_PHY_ENTITY made;
                memset(&made, 0, sizeof made);
                made.Identify.bPhyIdentifier = e.Identify.bPhyIdentifier;
                made.bPortIdentifier = e.bPortIdentifier;
                made.Attached.bDeviceType = a[d] & 0x70;
                made.Attached.bTargetPortProtocol = a[d + 3];
                memcpy(made.Attached.bSASAddress, a + d + 12, 8);
                SAS_LL_PHYDRV* drive = FindPhyDrvBySasAddress(hba->pPhyDrvHead, made.Attached.bSASAddress);
                // A listed drive with a nonzero Status only has its carrier handled. With Status 0
                // it also goes through handlePhyEntry below, as does an address not yet in the
                // list.
                if (drive && drive->Status != 0) {
                    carrierInBox(hba, drive, pos, slot, box, e);
                    continue;
                }
                if (drive)
                    carrierInBox(hba, drive, pos, slot, box, e);
                handlePhyEntry(hba, made, pos, true);
            }
        }
        o = next;
    }
}

} // namespace

// Creates or refreshes the record of the box behind a phy. A new address gets a record from
// newBox, then new and known boxes alike have their identity, pages and condition brought up to
// date.
void handleBox(SAS_LL_HBA* hba, const CSMI_SAS_PHY_ENTITY& e, POSITION pos)
{
    SAS_HANDLE h = hba->hHBA;
    const Target t = targetOf(e);
    const BYTE model = hba->Data.Model;
    SAS_LL_BOX* box = FindBoxBySasAddress(hba->pBoxHead, e.Attached.bSASAddress);
    uint8_t inq[INQUIRY_LEN];
    if (!box) {
        // The low five bits of the first INQUIRY byte are the device type, and 0x0D is an
        // enclosure services device.
        const bool answered = inquiry(h, t, inq) == 0 && (inq[0] & 0x1F) == 0x0D;
        const bool managed = answered && isTargetManaged(inq);
        box = newBox(hba, e, pos);
        if (!box)
            return;
        if (managed || secondGroup(model)) {
            VLR_STORAGE_SYSTEM& s = box->SsBox.RegStorSys;
            box->isTrapPending = hba->bAgentStart == 1 ? 1 : 0;
            s.vlrSSboxConnectionStatus = 3;
            if (managed) {
                s.vlrSSboxTargetBasedManagement = 3;
                s.vlrSSboxTotalBays = 255;
                s.vlrSSboxFanStatus = s.vlrSSboxTempStatus = s.vlrSSboxFtpsStatus = 1;
                s.vlrSSboxCondition = 2;
                s.vlrSSboxSerialNumber[0] = 0;
            }
        }
    } else if (box->SsBox.RegStorSys.vlrSSboxConnectionStatus == 4) {
        // Found again after it was reported lost.
        box->SsBox.RegStorSys.vlrSSboxConnectionStatus = 3;
    }
    VLR_STORAGE_SYSTEM& s = box->SsBox.RegStorSys;
    // Taken from the record and not from this INQUIRY, so a box keeps the kind it was given when
    // its record was made.
    const bool managed = s.vlrSSboxTargetBasedManagement == 3;
    char vendor[9] = {0}, product[17] = {0}, revision[5] = {0};
    bool identified = false;
    if (inquiry(h, t, inq) != 0 || (inq[0] & 0x1F) != 0x0D) {
        uint8_t r[64] = {0};
        // An expander that gives no enclosure INQUIRY can still name itself through the SMP report
        // manufacturer function.
        if (smp(h, t, 0x01, nullptr, 4, r, sizeof r, nullptr) == 0) {
            // Response bytes from 4 on: vendor at 12, product at 20, revision at 36.
            copyText(vendor, sizeof vendor, r + 8, 8);
            copyText(product, sizeof product, r + 16, 16);
            copyText(revision, sizeof revision, r + 32, 4);
            identified = true;
        }
        s.vlrSSboxTotalBays = static_cast<BYTE>(pos.PhyId - 2);
    } else {
        copyText(vendor, sizeof vendor, inq + 8, 8);
        copyText(product, sizeof product, inq + 16, 16);
        copyText(revision, sizeof revision, inq + 32, 4);
        RemoveTrailingBlanks(vendor);
        RemoveTrailingBlanks(product);
        RemoveTrailingBlanks(revision);
        identified = true;
        if (managed) {
            // Room for two 24-character addresses at offsets 8 and 36; the second ends exactly at
            // 60.
            uint8_t page[60] = {0};
            if (vpdPage(h, t, 0x85, page, sizeof page) == 0) {
                copyText(s.vlrSSboxLocalManageIpAddress, sizeof s.vlrSSboxLocalManageIpAddress, page + 8, 24);
                copyText(s.vlrSSboxPartnerManageIpAddress, sizeof s.vlrSSboxPartnerManageIpAddress, page + 36, 24);
                HexArrayToString(s.vlrSSboxInitiatorSasAddress, e.Identify.bSASAddress, 8);
                HexArrayToString(s.vlrSSboxTargetSasAddress, e.Attached.bSASAddress, 8);
            }
        } else {
            s.vlrSSboxSupportsDriveAuthentication = (inq[54] >> 2) & 1;
            readEnclosurePages(hba, e, box);
        }
    }
    // If the device did not answer or gave no vendor, the names from an earlier pass are kept.
    if (identified && vendor[0] != 0) {
        snprintf(s.vlrSSboxVendor, sizeof s.vlrSSboxVendor, "%s", vendor);
        snprintf(s.vlrSSboxModel, sizeof s.vlrSSboxModel, "%s", product);
        snprintf(s.vlrSSboxFWRev, sizeof s.vlrSSboxFWRev, "%s", revision);
    }
    // Higher numbers are worse, so the largest part decides: fan 2, temperature 1 and power 3 give
    // 3. A fan condition of 0 counts as 1. Target managed boxes keep the value set when they were
    // created.
    if (!managed)
        s.vlrSSboxCondition = std::max<BYTE>(std::max<BYTE>(s.vlrSSboxFanCondition ? s.vlrSSboxFanCondition : 1,
                                                            s.vlrSSboxTempCondition),
                                             s.vlrSSboxFtpsCondition);
    box->Status = 1;
}

void removeBox(SAS_LL_HBA* hba, SAS_LL_BOX* box)
{
    // The box leaves the controller's list and the shared table before it is freed.
    // BoxRemoveInstance reads the indexes in the box, so freeing has to come last.
    RemoveBox(&hba->pBoxHead, box);
    BoxRemoveInstance(&box->SsBox);
    SasFreeMemory(box);
}

} // namespace SasHba
