// The SCSI, ATA and SMP commands of the inventory walk, sent through the
// controller's pass-through requests, and the per-model tables.

#include <cstring>

#include "SasInternal.h"

namespace SasHba {

Target targetOf(const CSMI_SAS_PHY_ENTITY& e)
{
    Target t;
    t.phy = e.Identify.bPhyIdentifier;
    t.port = e.bPortIdentifier;
    memcpy(t.address, e.Attached.bSASAddress, 8);
    return t;
}

Target targetOf(const SAS_LL_PHYDRV& d)
{
    Target t;
    t.phy = d.Data.bPhyIdentifier;
    // No port is taken from the drive record; 255 is sent in its place, the value stpIn also uses.
    t.port = 255;
    memcpy(t.address, d.bSASAddress, 8);
    return t;
}

Target targetOf(const SAS_LL_EXPANDER& x)
{
    Target t;
    t.phy = x.bPhyIdentifier;
    t.port = x.bPortIdentifier;
    memcpy(t.address, x.bSASAddress, 8);
    return t;
}

// Owns its memory for the length of a scope, so the early returns below need no cleanup. The
// constructor does not report a failed allocation; callers test ok() before they use data().
Buffer::Buffer(size_t size)
{
    void* p = nullptr;
    if (SasGetMemory(size, &p) == 0)
        _p = static_cast<uint8_t*>(p);
}

Buffer::~Buffer() { SasFreeMemory(_p); }

namespace {

// Stores the value in the machine's own byte order, unlike the lengths in SCSI commands, which go
// high byte first.
void put32(uint8_t* at, uint32_t v) { memcpy(at, &v, 4); }

void address(uint8_t* b, const Target& t)
{
    b[20] = t.phy;
    b[21] = t.port;
    b[22] = 0; // connection rate: negotiated
    memcpy(b + 24, t.address, 8);
}

} // namespace

// Sends one SCSI command that reads data. Header and data share a buffer, and out is written only
// on success, always with len bytes, so it must have room for them.
int sspIn(SAS_HANDLE h, const Target& t, const uint8_t* cdb, int cdbLen, uint8_t* out, uint32_t len)
{
    Buffer b(CSMI_SSP_HEADER + len);
    if (!b.ok())
        return -1;
    uint8_t* p = b.data();
    address(p, t);
    p[40] = static_cast<uint8_t>(cdbLen);
    memcpy(p + 44, cdb, cdbLen > 16 ? 16 : cdbLen);
    put32(p + 60, 1); // data in
    put32(p + 88, len);
    int rc = CsmiSasSspPassThru(h, p, nullptr);
    if (rc == 0)
        memcpy(out, p + CSMI_SSP_DATA, len);
    return rc;
}

int stpIn(SAS_HANDLE h, const Target& t, uint8_t command, uint8_t lbaLow, uint8_t count, uint8_t* out, uint32_t len)
{
    Buffer b(CSMI_STP_HEADER + len);
    if (!b.ok())
        return -1;
    uint8_t* p = b.data();
    address(p, t);
    // Replaces the port that address() has just stored, so it has to follow that call.
    p[21] = 255;
    uint8_t* fis = p + 36; // register, host to device
    fis[0] = 0x27;
    // The top bit marks the frame as carrying a command.
    fis[1] = 0x80;
    fis[2] = command;
    fis[4] = lbaLow;
    fis[12] = count;
    put32(p + 56, 0x11);
    put32(p + 60, len);
    int rc = CsmiSasStpPassThru(h, p, nullptr);
    if (rc == 0)
        memcpy(out, p + CSMI_STP_DATA, len);
    return rc;
}

// requestLength counts four bytes beyond the payload in request: a length of 4 sends none.
// response starts at byte 4 of the SMP reply, so callers subtract 4 from offsets given for the
// whole reply.
int smp(SAS_HANDLE h, const Target& t, uint8_t function, const uint8_t* request, uint32_t requestLength,
        uint8_t* response, uint32_t responseSize, uint32_t* responseCount)
{
    Buffer b(CSMI_SMP_SIZE);
    if (!b.ok())
        return -1;
    uint8_t* p = b.data();
    address(p, t);
    put32(p + 32, requestLength);
    p[36] = 0x40;
    p[37] = function;
    if (requestLength > 4 && request)
        memcpy(p + 40, request, requestLength - 4 > 1016 ? 1016 : requestLength - 4);
    int rc = CsmiSasSmpPassThru(h, p);
    if (rc != 0)
        return rc;
    uint32_t count;
    memcpy(&count, p + 1060, 4);
    if (responseCount)
        *responseCount = count;
    // Copies by the caller's size, not by the received count; responseCount tells how much the
    // device sent.
    memcpy(response, p + 1068, responseSize > 1016 ? 1016 : responseSize);
    return 0;
}

int inquiry(SAS_HANDLE h, const Target& t, uint8_t* out)
{
    const uint8_t cdb[6] = {0x12, 0, 0, 0, INQUIRY_LEN, 0};
    return sspIn(h, t, cdb, 6, out, INQUIRY_LEN);
}

int vpdPage(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out, uint32_t len)
{
    // Byte 1 selects a vital product data page, and the length goes high byte first: 255 is sent
    // as 0x00, 0xFF.
    const uint8_t cdb[6] = {0x12, 1, page, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len), 0};
    return sspIn(h, t, cdb, 6, out, len);
}

int unitSerial(SAS_HANDLE h, const Target& t, char* out, size_t size)
{
    uint8_t page[255];
    int rc = vpdPage(h, t, 0x80, page, sizeof page);
    if (rc != 0)
        return rc;
    // The length comes from the device; 251 is what remains of the 255-byte page after its
    // four-byte header.
    size_t n = page[3] < 251 ? page[3] : 251;
    RemoveLeadingBlanks(out, size, reinterpret_cast<const char*>(page + 4), strnlen(reinterpret_cast<const char*>(page + 4), n));
    return 0;
}

int logSense(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out, uint32_t len)
{
    // 0x40 sets the page control bits to ask for cumulative values.
    const uint8_t cdb[10] = {0x4D, 0, static_cast<uint8_t>(0x40 | page), 0, 0, 0, 0, static_cast<uint8_t>(len >> 8),
                             static_cast<uint8_t>(len), 0};
    return sspIn(h, t, cdb, 10, out, len);
}

int modeSense6(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out)
{
    // 0x08 asks for no block descriptors, so the mode page directly follows the four-byte header.
    // out must hold 255 bytes.
    const uint8_t cdb[6] = {0x1A, 0x08, page, 0, 255, 0};
    return sspIn(h, t, cdb, 6, out, 255);
}

int receiveDiagnostic(SAS_HANDLE h, const Target& t, uint8_t page, uint8_t* out, uint32_t len)
{
    const uint8_t cdb[6] = {0x1C, 0x01, page, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len), 0};
    // The transfer has room for six bytes more than the command asks for. Only len bytes are
    // passed on, so out needs no extra room.
    Buffer b(len + 6);
    if (!b.ok())
        return -1;
    int rc = sspIn(h, t, cdb, 6, b.data(), len + 6);
    if (rc == 0)
        memcpy(out, b.data(), len);
    return rc;
}

// The command goes to the enclosure, with the bay in the command bytes, and not to the drive.
int carrierData(SAS_HANDLE h, const Target& ses, uint8_t bay, uint8_t* out16)
{
    const uint8_t cdb[10] = {0x26, 0, bay, 0, 0, 0, 0x23, 0, 16, 0};
    return sspIn(h, ses, cdb, 10, out16, 16);
}

int workloadLog(const uint8_t* page, Workload& w)
{
    // Compared in byte order: "QN02" is refused and "QN04" accepted. page must hold at least 68
    // bytes, and w is not written when 1 is returned.
    if (memcmp(page + 64, "QN03", 4) < 0)
        return 1;
    const uint8_t* param = page + 4;
    w.hours = static_cast<uint16_t>(param[14] << 8 | param[15]);
    w.endurance = static_cast<uint16_t>(param[22] << 8 | param[23]);
    w.wornOut = (param[10] & 0x08) != 0;
    return 0;
}

BYTE modelOfBoard(uint32_t board)
{
    static const struct {
        uint32_t id;
        BYTE model;
    } boards[] = {
        {0x13121E8B, 3}, {0x132C1E8B, 3}, {0x170D1E8B, 3}, {0x32281E8B, 3}, {0x17041E8B, 4}, {0x32291E8B, 5},
        {0x322B1E8B, 6}, {0x322D1E8B, 7}, {0x33711E8B, 8}, {0x00441C2D, 9}, {0x00421C2D, 10}, {0x00461C2D, 11},
        {0x00411C2D, 12}, {0x00431C2D, 13},
    };
    for (const auto& b : boards)
        if (b.id == board)
            return b.model;
    // No row holds 2, so it identifies a board that is not listed.
    return 2;
}

const char* portName(BYTE model, unsigned phy)
{
    static const char* const names[6][2] = {{"2I", "1I"}, {"1I", "??"}, {"2I", "1E"},
                                            {"1I", "??"}, {"1E", "2E"}, {"2E", "1E"}};
    // Must come before the lookup: the table has six rows, for models 3 to 8.
    if (!firstGroup(model))
        return "??";
    // Phys 0 to 3 use the first name, higher ones the second: model 5 with phy 4 gives "1E".
    return names[model - 3][phy < 4 ? 0 : 1];
}

bool internalPort(BYTE model, unsigned phy)
{
    switch (model) {
    case 3: case 4: case 6: case 9: case 11: case 12:
        return true;
    case 5:
        // Agrees with portName, where phys 0 to 3 of model 5 are "2I" and the others "1E".
        return phy < 4;
    case 13:
        return phy >= 4 && phy <= 7;
    default:
        return false;
    }
}

bool connectorName(SAS_LL_HBA* hba, unsigned phy, char out[5])
{
    out[0] = 0;
    // The reply is read as 36-byte entries after a 20-byte start, with the name four bytes into
    // each. The limit makes phy 31, at offset 1140, the last one read.
    if (phy >= 32)
        return false;
    Buffer b(CSMI_CONNECTOR_INFO_SIZE);
    if (!b.ok() || CsmiSasGetConnectorInfo(hba->hHBA, b.data()) != 0)
        return false;
    memcpy(out, b.data() + 20 + 36 * phy + 4, 4);
    // The four name bytes need not end in zero, so the terminator is set before the blanks are
    // trimmed.
    out[4] = 0;
    RemoveTrailingBlanks(out);
    return true;
}

} // namespace SasHba
