#include "SmBios.h"
#include "TokHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

const char* const smbiosDevice = "/vmfs/devices/char/mem/smbios";
const size_t kMaxRead = 65536;
const size_t kEntryPointSize = 31; // an SMBIOS 2.1 entry point and later
// The shortest stated length taken (the 2.1 tables state 0x1E for their
// 31 bytes); a shorter one would leave fields out of the checksum.
const size_t kMinEntryPointLength = 0x1E;

bool checksumOk(const unsigned char* bytes, size_t count)
{
    unsigned char sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<unsigned char>(sum + bytes[i]);
    return sum == 0;
}

unsigned char* psmbiosTableEP = nullptr;
unsigned char* psmbiosTable = nullptr;
size_t smbiosTableLength = 0;
int smbiosInitialized = 0;
pthread_mutex_t smbiosMutex = PTHREAD_MUTEX_INITIALIZER;
_QOV_FW_TBL* pQovFwTable = nullptr;
int qovFwCount = 0;

// The structure being decoded ends here (its strings included).
const uint8_t* structEnd = nullptr;

uint8_t byteAt(const uint8_t* s, size_t off) { return off < s[1] ? s[off] : 0; }
uint16_t wordAt(const uint8_t* s, size_t off)
{
    return static_cast<uint16_t>(byteAt(s, off) | (byteAt(s, off + 1) << 8));
}
uint32_t dwordAt(const uint8_t* s, size_t off)
{
    return static_cast<uint32_t>(wordAt(s, off)) | (static_cast<uint32_t>(wordAt(s, off + 2)) << 16);
}

// String number `n` of the structure, cut to `width` bytes with its end.
void _toString(const uint8_t* s, uint8_t n, char* out, size_t width)
{
    const char* undefined = "Undefined";
    snprintf(out, width, "%s", undefined);
    if (n == 0)
        return;
    uint8_t* p = const_cast<uint8_t*>(s) + s[1];
    const uint8_t* end = structEnd;
    for (uint8_t i = 1; p < end && *p != 0; ++i) {
        uint8_t* q = p;
        while (q < end && *q != 0)
            ++q;
        if (i == n) {
            for (uint8_t* c = p; c < q; ++c)
                if (*c < 32 || *c > 126)
                    *c = '.';
            size_t len = static_cast<size_t>(q - p);
            if (len >= width)
                len = width - 1;
            memcpy(out, p, len);
            out[len] = '\0';
            return;
        }
        p = q + 1;
    }
}

void stringAt(const uint8_t* s, size_t off, char* out, size_t width) { _toString(s, byteAt(s, off), out, width); }

// Walks the table: calls fn for every well-formed structure until the end
// marker, the table's end or a malformed structure.
template <typename Fn> void walk(Fn fn)
{
    const uint8_t* p = psmbiosTable;
    const uint8_t* end = psmbiosTable + smbiosTableLength;
    while (p + 4 <= end) {
        uint8_t len = p[1];
        if (len < 4 || p + len > end)
            return;
        const uint8_t* q = p + len;
        while (q + 1 < end && !(q[0] == 0 && q[1] == 0))
            ++q;
        if (q + 1 >= end)
            return;
        structEnd = q + 1;
        if (p[0] == 127)
            return;
        fn(p);
        p = q + 2;
    }
}

typedef int (*Decoder)(void*, const uint8_t*, int);

// The record types this reader decodes: their record's size and decoder.
struct RecordKind {
    int type;
    size_t size;
    Decoder decode;
};
const RecordKind kRecordKinds[] = {
    {0, sizeof(_SMBIOS_BIOS_INFORMATION), DmiBios_Decode},
    {1, sizeof(_SMBIOS_SYSTEM_INFORMATION), DmiSystemInfo_decode},
    {9, sizeof(_SMBIOS_SystemSlot), DmiSystemSlot_Decode},
    {41, sizeof(_SMBIOS_ONBOARD_DEVICES_EX_INFORMATION), DmiOnboardDevicesEx_decode},
    {195, sizeof(_VLSMBIOS_SERV_SYS_ID), DmiQNZServerSystemId_decode},
    {203, sizeof(_VLSMBIOS_DEVICE_COR), DmiDeviceCorrelation_decode},
    {204, sizeof(_VLSMBIOS_VLR_RACK_INFO), DmiQNZRackLocation_decode},
    {222, sizeof(SMBIOS_NIC_PORT_MAP_INFO), DmiQNZBladePortMap_decode},
    {240, sizeof(_VLSMBIOS_FW_INV), DmiFWInventory_decode},
};

const RecordKind* kindOf(int type)
{
    for (const RecordKind& k : kRecordKinds)
        if (k.type == type)
            return &k;
    return nullptr;
}

void header(SMBIOS_HEADER& h, const uint8_t* s)
{
    h.byType = s[0];
    h.byLength = s[1];
    h.wHandle = static_cast<uint16_t>(s[2] | (s[3] << 8));
}

} // namespace

int allocMemForRecords(int type, void** records, int count)
{
    const RecordKind* kind = kindOf(type);
    *records = nullptr;
    if (count <= 0 || kind == nullptr)
        return -1;
    *records = calloc(static_cast<size_t>(count), kind->size);
    return *records != nullptr ? 0 : -1;
}

int DmiBios_Decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _SMBIOS_BIOS_INFORMATION& r = static_cast<_SMBIOS_BIOS_INFORMATION*>(records)[index];
    header(r.header, s);
    stringAt(s, 0x04, r.vendor, sizeof r.vendor);
    stringAt(s, 0x05, r.version, sizeof r.version);
    stringAt(s, 0x08, r.releaseDate, sizeof r.releaseDate);
    if (wordAt(s, 0x06) != 0)
        r.address = wordAt(s, 0x06);
    r.romSize = static_cast<uint16_t>((byteAt(s, 0x09) + 1) * 64);
    for (int i = 0; i < 8; ++i)
        r.characteristics[i] = byteAt(s, 0x0A + i);
    if (s[1] > 20) {
        r.extCharacteristics1 = byteAt(s, 0x12);
        r.extCharacteristics2 = byteAt(s, 0x13);
    }
    return 0;
}

int DmiSystemInfo_decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _SMBIOS_SYSTEM_INFORMATION& r = static_cast<_SMBIOS_SYSTEM_INFORMATION*>(records)[index];
    header(r.header, s);
    if (s[1] <= 7)
        return 0;
    stringAt(s, 0x04, r.manufacturer, sizeof r.manufacturer);
    stringAt(s, 0x05, r.productName, sizeof r.productName);
    stringAt(s, 0x06, r.version, sizeof r.version);
    stringAt(s, 0x07, r.serialNumber, sizeof r.serialNumber);
    if (s[1] > 24) {
        uint32_t a = dwordAt(s, 0x08);
        uint16_t b = wordAt(s, 0x0C), c = wordAt(s, 0x0E);
        if (c != 0 && (c & 0x11D0) != 0x11D0 && (c & 0xD011) == 0xD011) {
            a = __builtin_bswap32(a);
            b = __builtin_bswap16(b);
            c = __builtin_bswap16(c);
        }
        snprintf(r.systemUUID, sizeof r.systemUUID, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", a, b, c,
                 byteAt(s, 0x10), byteAt(s, 0x11), byteAt(s, 0x12), byteAt(s, 0x13), byteAt(s, 0x14),
                 byteAt(s, 0x15), byteAt(s, 0x16), byteAt(s, 0x17));
        r.wakeupType = byteAt(s, 0x18);
    }
    if (s[1] >= 27) {
        stringAt(s, 0x19, r.skuNumber, sizeof r.skuNumber);
        stringAt(s, 0x1A, r.family, sizeof r.family);
    } else {
        strcpy(r.skuNumber, ".");
    }
    return 0;
}

int DmiSystemSlot_Decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _SMBIOS_SystemSlot& r = static_cast<_SMBIOS_SystemSlot*>(records)[index];
    header(r.header, s);
    stringAt(s, 0x04, r.slotDesignation, sizeof r.slotDesignation);
    r.slotType = byteAt(s, 0x05);
    r.dataBusWidth = byteAt(s, 0x06);
    r.currentUsage = byteAt(s, 0x07);
    r.slotLength = byteAt(s, 0x08);
    r.slotID = wordAt(s, 0x09);
    r.characteristics1 = byteAt(s, 0x0B);
    r.characteristics2 = byteAt(s, 0x0C);
    if (s[1] > 13) {
        r.segmentGroupNum = wordAt(s, 0x0D);
        r.busNum = byteAt(s, 0x0F);
        r.devFuncNum = byteAt(s, 0x10);
    }
    return 0;
}

int DmiOnboardDevicesEx_decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _SMBIOS_ONBOARD_DEVICES_EX_INFORMATION& r = static_cast<_SMBIOS_ONBOARD_DEVICES_EX_INFORMATION*>(records)[index];
    header(r.header, s);
    stringAt(s, 0x04, r.byReference, sizeof r.byReference);
    r.byDeviceType = byteAt(s, 0x05) & 0x7F;
    r.byDevTypeInstance = byteAt(s, 0x06);
    r.wSegment = wordAt(s, 0x07);
    r.byBusNumber = byteAt(s, 0x09);
    r.byFunctionNumber = byteAt(s, 0x0A) & 0x07;
    r.byDeviceNumber = byteAt(s, 0x0A) >> 3;
    return 0;
}

int DmiQNZServerSystemId_decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _VLSMBIOS_SERV_SYS_ID& r = static_cast<_VLSMBIOS_SERV_SYS_ID*>(records)[index];
    header(r.header, s);
    if (s[1] == 5)
        stringAt(s, 0x04, r.serverSystemIdStr, sizeof r.serverSystemIdStr);
    return 0;
}

int DmiDeviceCorrelation_decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _VLSMBIOS_DEVICE_COR& r = static_cast<_VLSMBIOS_DEVICE_COR*>(records)[index];
    header(r.header, s);
    uint16_t* words[] = {&r.devHandle, &r.smbusHandle, &r.pciVendor, &r.pciDevice, &r.pciSubVen, &r.pciSubDev};
    for (int i = 0; i < 6; ++i)
        *words[i] = wordAt(s, 0x04 + 2 * i);
    r.pciClass = byteAt(s, 0x10);
    r.pciSubClass = byteAt(s, 0x11);
    r.parentHandle = wordAt(s, 0x12);
    r.flags = wordAt(s, 0x14);
    uint8_t* bytes[] = {&r.devType, &r.devLoc, &r.devInst, &r.devSubInst, &r.bay, &r.enc};
    for (int i = 0; i < 6; ++i)
        *bytes[i] = byteAt(s, 0x16 + i);
    stringAt(s, 0x1C, r.uefiPath, sizeof r.uefiPath);
    stringAt(s, 0x1D, r.uefiName, sizeof r.uefiName);
    stringAt(s, 0x1E, r.Name, sizeof r.Name);
    stringAt(s, 0x1F, r.uefiLoc, sizeof r.uefiLoc);
    r.map2dev = wordAt(s, 0x20);
    return 0;
}

int DmiQNZRackLocation_decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _VLSMBIOS_VLR_RACK_INFO& r = static_cast<_VLSMBIOS_VLR_RACK_INFO*>(records)[index];
    header(r.header, s);
    if (s[1] <= 10)
        return 0;
    r.totalEnclosureBays = byteAt(s, 0x08);
    r.usedEnclosureBays = byteAt(s, 0x09);
    stringAt(s, 0x04, r.rackName, sizeof r.rackName);
    stringAt(s, 0x05, r.enclosureName, sizeof r.enclosureName);
    stringAt(s, 0x06, r.enclosureModel, sizeof r.enclosureModel);
    char bay[32];
    stringAt(s, 0x07, bay, sizeof bay);
    r.enclosureBayNumber = atoi(bay);
    stringAt(s, 0x0A, r.enclosureSerialNumber, sizeof r.enclosureSerialNumber);
    return 0;
}

int DmiQNZBladePortMap_decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    SMBIOS_NIC_PORT_MAP_INFO& r = static_cast<SMBIOS_NIC_PORT_MAP_INFO*>(records)[index];
    header(r.header, s);
    if (s[1] < 6)
        return 0;
    r.byGbxTableVersion = byteAt(s, 0x04);
    int bays = (s[1] - 6) / 16;
    r.byIOBays = static_cast<uint8_t>(bays > 4 ? 4 : bays);
    for (int c = 0; c < r.byIOBays; ++c) {
        for (int m = 0; m < 8; ++m) {
            size_t off = 0x06 + 16 * c + 2 * m;
            GbxPortMap& pm = r.connector[c].portMap[m];
            pm.mezzPort = byteAt(s, off) & 0x03;
            pm.connection = byteAt(s, off) >> 4;
            pm.portOffset = byteAt(s, off + 1) & 0x1F;
            pm.bayWidth = byteAt(s, off + 1) >> 7;
        }
    }
    return 0;
}

int DmiFWInventory_decode(void* records, const uint8_t* s, int index)
{
    if (records == nullptr || s == nullptr)
        return -1;
    _VLSMBIOS_FW_INV& r = static_cast<_VLSMBIOS_FW_INV*>(records)[index];
    header(r.header, s);
    r.devHandle = wordAt(s, 0x04);
    r.fwPackageVer = dwordAt(s, 0x06);
    stringAt(s, 0x0A, r.fwPackageVerStr, sizeof r.fwPackageVerStr);
    return 0;
}

int getSmbiosRecordsByType(int type, void** records, int* count)
{
    *records = nullptr;
    *count = 0;
    if (!smbiosInitialized)
        return -1;
    const RecordKind* kind = kindOf(type);
    if (kind == nullptr)
        return -1;
    pthread_mutex_lock(&smbiosMutex);
    int n = 0;
    walk([&](const uint8_t* s) {
        if (s[0] == type)
            ++n;
    });
    int rc = -1;
    if (n > 0 && allocMemForRecords(type, records, n) == 0) {
        int i = 0;
        walk([&](const uint8_t* s) {
            if (s[0] == type && i < n)
                kind->decode(*records, s, i++);
        });
        *count = n;
        rc = 0;
    }
    pthread_mutex_unlock(&smbiosMutex);
    return rc;
}

void getFwTable(_QOV_FW_TBL** table, int* count)
{
    *table = nullptr;
    *count = 0;
    void *inv = nullptr, *cor = nullptr, *slots = nullptr, *onboard = nullptr;
    int nInv = 0, nCor = 0, nSlots = 0, nOnboard = 0;
    getSmbiosRecordsByType(240, &inv, &nInv);
    getSmbiosRecordsByType(203, &cor, &nCor);
    getSmbiosRecordsByType(9, &slots, &nSlots);
    getSmbiosRecordsByType(41, &onboard, &nOnboard);
    if (nInv > 0 && nCor > 0 && (nSlots > 0 || nOnboard > 0)) {
        _QOV_FW_TBL* t = static_cast<_QOV_FW_TBL*>(calloc(static_cast<size_t>(nInv), sizeof(_QOV_FW_TBL)));
        if (t != nullptr) {
            auto* fw = static_cast<_VLSMBIOS_FW_INV*>(inv);
            auto* dc = static_cast<_VLSMBIOS_DEVICE_COR*>(cor);
            auto* sl = static_cast<_SMBIOS_SystemSlot*>(slots);
            auto* ob = static_cast<_SMBIOS_ONBOARD_DEVICES_EX_INFORMATION*>(onboard);
            for (int i = 0; i < nInv; ++i) {
                snprintf(t[i].fwPackageVerStr, sizeof t[i].fwPackageVerStr, "%s", fw[i].fwPackageVerStr);
                for (int j = 0; j < nCor; ++j) {
                    if (dc[j].header.wHandle != fw[i].devHandle)
                        continue;
                    snprintf(t[i].Name, sizeof t[i].Name, "%s", dc[j].Name);
                    snprintf(t[i].uefiLoc, sizeof t[i].uefiLoc, "%s", dc[j].uefiLoc);
                    bool found = false;
                    for (int k = 0; k < nSlots && !found; ++k) {
                        if (sl[k].header.wHandle == dc[j].devHandle) {
                            t[i].busNumber = sl[k].busNum;
                            t[i].deviceNumber = sl[k].devFuncNum >> 3;
                            t[i].functionNumber = sl[k].devFuncNum & 7;
                            found = true;
                        }
                    }
                    for (int k = 0; k < nOnboard && !found; ++k) {
                        if (ob[k].header.wHandle == dc[j].devHandle) {
                            t[i].busNumber = ob[k].byBusNumber;
                            t[i].deviceNumber = ob[k].byDeviceNumber;
                            t[i].functionNumber = ob[k].byFunctionNumber;
                            found = true;
                        }
                    }
                }
            }
            *table = t;
            *count = nInv;
        }
    }
    free(inv);
    free(cor);
    free(slots);
    free(onboard);
}

void getQovFwTable(_QOV_FW_TBL** table, int* count)
{
    *table = pQovFwTable;
    *count = qovFwCount;
}

void getFwVersionfromBios(int bus, int device, char* text)
{
    for (int i = 0; i < qovFwCount; ++i) {
        if (pQovFwTable[i].busNumber == bus && pQovFwTable[i].deviceNumber == device) {
            strcpy(text, pQovFwTable[i].fwPackageVerStr);
            return;
        }
    }
}

int SmBiosInit(int smbiosOnly)
{
    if (smbiosInitialized)
        return 0;
    int fd = open(tok_host_path(smbiosDevice).c_str(), O_RDONLY | O_SYNC | O_CLOEXEC);
    if (fd < 0)
        return -1;
    unsigned char* buf = static_cast<unsigned char*>(calloc(1, kMaxRead));
    size_t got = 0;
    while (buf != nullptr && got < kMaxRead) {
        ssize_t n = read(fd, buf + got, kMaxRead - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (buf == nullptr)
        return -1;
    // Keep exactly the bytes read, so that nothing past them can be taken
    // for part of the table.
    if (unsigned char* exact = got != 0 ? static_cast<unsigned char*>(malloc(got)) : nullptr) {
        memcpy(exact, buf, got);
        free(buf);
        buf = exact;
    }
    for (size_t off = 0; off + 4 <= got; off += 4) {
        if (memcmp(buf + off, "_SM_", 4) != 0)
            continue;
        // The first anchor decides. Its entry point must be whole, state at
        // least the standard's length, and pass both checksums (the whole
        // entry point, and the intermediate one from "_DMI_").
        const unsigned char* ep = buf + off;
        size_t avail = got - off;
        size_t epLen = avail > 5 ? ep[5] : 0;
        if (avail < kEntryPointSize || epLen < kMinEntryPointLength || epLen > avail || !checksumOk(ep, epLen) ||
            memcmp(ep + 16, "_DMI_", 5) != 0 || !checksumOk(ep + 16, 15))
            break;
        // The table follows the entry point, never inside its 31 bytes.
        size_t start = off + (epLen > kEntryPointSize ? epLen : kEntryPointSize);
        size_t len = static_cast<size_t>(ep[22] | (ep[23] << 8));
        // The table cannot reach past what was read.
        if (len > got - start)
            len = got - start;
        psmbiosTableEP = buf;
        psmbiosTable = buf + start;
        smbiosTableLength = len;
        smbiosInitialized = 1;
        if (smbiosOnly == 0)
            getFwTable(&pQovFwTable, &qovFwCount);
        return 0;
    }
    free(buf);
    return -1;
}

void SmBiosDeinit()
{
    free(pQovFwTable);
    pQovFwTable = nullptr;
    qovFwCount = 0;
    free(psmbiosTableEP);
    psmbiosTableEP = nullptr;
    psmbiosTable = nullptr;
    smbiosTableLength = 0;
    smbiosInitialized = 0;
}

// ---- printing

namespace {

void field(const char* label, const char* format, ...) __attribute__((format(printf, 2, 3)));
void field(const char* label, const char* format, ...)
{
    printf("   %-20s: ", label);
    va_list ap;
    va_start(ap, format);
    vprintf(format, ap);
    va_end(ap);
    putchar('\n');
}

void handle(const SMBIOS_HEADER& h) { field("Handle", "0x%04X", h.wHandle); }

template <typename R> const R* recordsOf(const void* records, int count)
{
    return count > 0 ? static_cast<const R*>(records) : nullptr;
}

} // namespace

void DmiBios_Print(const void* records, int count)
{
    const auto* r = recordsOf<_SMBIOS_BIOS_INFORMATION>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("SMBios Info record  (Type %d)\n", r[i].header.byType);
        handle(r[i].header);
        field("Vendor", "%s", r[i].vendor);
        field("Version", "%s", r[i].version);
        field("Release Date", "%s", r[i].releaseDate);
        field("Address", "0x%08X", r[i].address);
        field("ROM Size", "%u KB", r[i].romSize);
        field("Characteristics", "%02X %02X %02X %02X %02X %02X %02X %02X", r[i].characteristics[0],
              r[i].characteristics[1], r[i].characteristics[2], r[i].characteristics[3], r[i].characteristics[4],
              r[i].characteristics[5], r[i].characteristics[6], r[i].characteristics[7]);
        field("Ext Characteristic 1", "0x%02X", r[i].extCharacteristics1);
        field("Ext Characteristic 2", "0x%02X", r[i].extCharacteristics2);
        putchar('\n');
    }
}

void DmiSystemInfo_print(const void* records, int count)
{
    const auto* r = recordsOf<_SMBIOS_SYSTEM_INFORMATION>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("System Information record  (Type %d)\n", r[i].header.byType);
        handle(r[i].header);
        field("Manufacturer", "%s", r[i].manufacturer);
        field("Product Name", "%s", r[i].productName);
        field("Version", "%s", r[i].version);
        field("Serial Number", "%s", r[i].serialNumber);
        field("UUID", "%s", r[i].systemUUID);
        field("Wake-up Type", "%u", r[i].wakeupType);
        field("SKU Number", "%s", r[i].skuNumber);
        field("Family", "%s", r[i].family);
        putchar('\n');
    }
}

void DmiSystemSlot_Print(const void* records, int count)
{
    const auto* r = recordsOf<_SMBIOS_SystemSlot>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("System Slot record #%d  (Type %d)\n", i + 1, r[i].header.byType);
        handle(r[i].header);
        field("Designation", "%s", r[i].slotDesignation);
        field("Slot Type", "0x%02X", r[i].slotType);
        field("Data Bus Width", "0x%02X", r[i].dataBusWidth);
        field("Current Usage", "0x%02X", r[i].currentUsage);
        field("Slot Length", "0x%02X", r[i].slotLength);
        field("Slot ID", "0x%04X", r[i].slotID);
        field("Characteristics 1", "0x%02X", r[i].characteristics1);
        field("Characteristics 2", "0x%02X", r[i].characteristics2);
        field("Segment Group", "0x%04X", r[i].segmentGroupNum);
        field("Bus Number", "0x%02X", r[i].busNum);
        field("Device Number", "0x%02X", r[i].devFuncNum >> 3);
        field("Function Number", "0x%02X", r[i].devFuncNum & 7);
        putchar('\n');
    }
}

void DmiOnboardDevicesEx_Print(const void* records, int count)
{
    const auto* r = recordsOf<_SMBIOS_ONBOARD_DEVICES_EX_INFORMATION>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("Onboard Devices Extended Information record #%d  (Type %d)\n", i + 1, r[i].header.byType);
        handle(r[i].header);
        field("Reference", "%s", r[i].byReference);
        field("Device Type", "0x%02X", r[i].byDeviceType);
        field("Type Instance", "%u", r[i].byDevTypeInstance);
        field("Segment Group", "0x%04X", r[i].wSegment);
        field("Bus Number", "0x%02X", r[i].byBusNumber);
        field("Device Number", "0x%02X", r[i].byDeviceNumber);
        field("Function Number", "0x%02X", r[i].byFunctionNumber);
        putchar('\n');
    }
}

void DmiQNZServerSystemId_Print(const void* records, int count)
{
    const auto* r = recordsOf<_VLSMBIOS_SERV_SYS_ID>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("Server System ID record #%d  (Type %d)\n", i + 1, r[i].header.byType);
        handle(r[i].header);
        field("Server System ID", "%s", r[i].serverSystemIdStr);
        putchar('\n');
    }
}

void DmiDeviceCorrelation_Print(const void* records, int count)
{
    const auto* r = recordsOf<_VLSMBIOS_DEVICE_COR>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("Device Correlation record #%d  (Type %d)\n", i + 1, r[i].header.byType);
        handle(r[i].header);
        field("Device Handle", "0x%04X", r[i].devHandle);
        field("SMBus Handle", "0x%04X", r[i].smbusHandle);
        field("PCI Vendor", "0x%04X", r[i].pciVendor);
        field("PCI Device", "0x%04X", r[i].pciDevice);
        field("PCI Subvendor", "0x%04X", r[i].pciSubVen);
        field("PCI Subdevice", "0x%04X", r[i].pciSubDev);
        field("PCI Class", "0x%02X", r[i].pciClass);
        field("PCI Subclass", "0x%02X", r[i].pciSubClass);
        field("Parent Handle", "0x%04X", r[i].parentHandle);
        field("Flags", "0x%04X", r[i].flags);
        field("Device Type", "0x%02X", r[i].devType);
        field("Device Location", "0x%02X", r[i].devLoc);
        field("Device Instance", "%u", r[i].devInst);
        field("Device Subinstance", "%u", r[i].devSubInst);
        field("Bay", "%u", r[i].bay);
        field("Enclosure", "%u", r[i].enc);
        field("UEFI Path", "%s", r[i].uefiPath);
        field("UEFI Name", "%s", r[i].uefiName);
        field("Name", "%s", r[i].Name);
        field("UEFI Location", "%s", r[i].uefiLoc);
        field("Map to Device", "0x%04X", r[i].map2dev);
        putchar('\n');
    }
}

void DmiQNZRackLocation_Print(const void* records, int count)
{
    const auto* r = recordsOf<_VLSMBIOS_VLR_RACK_INFO>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("Rack Location record #%d  (Type %d)\n", i + 1, r[i].header.byType);
        handle(r[i].header);
        field("Rack Name", "%s", r[i].rackName);
        field("Enclosure Name", "%s", r[i].enclosureName);
        field("Enclosure Model", "%s", r[i].enclosureModel);
        field("Enclosure Serial", "%s", r[i].enclosureSerialNumber);
        field("Bay Number", "%d", r[i].enclosureBayNumber);
        field("Total Bays", "%u", r[i].totalEnclosureBays);
        field("Used Bays", "%u", r[i].usedEnclosureBays);
        putchar('\n');
    }
}

void DmiQNZBladePortMap_Print(const void* records, int count)
{
    const auto* r = recordsOf<SMBIOS_NIC_PORT_MAP_INFO>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("Blade Port Map record #%d  (Type %d)\n", i + 1, r[i].header.byType);
        handle(r[i].header);
        field("Table Version", "%u", r[i].byGbxTableVersion);
        field("IO Bays", "%u", r[i].byIOBays);
        for (int c = 0; c < r[i].byIOBays && c < 4; ++c) {
            printf("   IO Bay %d\n", c + 1);
            for (int m = 0; m < 8; ++m) {
                const GbxPortMap& pm = r[i].connector[c].portMap[m];
                // The connection is the high nibble of the map's first byte.
                int connection = pm.connection << 4;
                printf("   Port %d:\n", m + 1);
                if (connection < 16)
                    printf("   Not Connected\n");
                else if (connection < 80)
                    printf("   Switch Port Connects to MEZZ# %d\n", connection / 16);
                else if (connection >= 240)
                    printf("   Switch Port Connects to Embedded Device on Virtual MEZZ\n");
                else
                    printf("   Reserved Value\n");
                field("MEZZ Port", "%u", pm.mezzPort);
                field("Port Offset", "%u", pm.portOffset);
                printf(pm.bayWidth ? "   Bay Width:  Double Wide\n" : "   Bay Width:  Single Wide\n");
            }
        }
        putchar('\n');
    }
}

void DmiFWInventory_Print(const void* records, int count)
{
    const auto* r = recordsOf<_VLSMBIOS_FW_INV>(records, count);
    for (int i = 0; r != nullptr && i < count; ++i) {
        printf("Firmware Inventory record #%d  (Type %d)\n", i + 1, r[i].header.byType);
        handle(r[i].header);
        field("Device Handle", "0x%04X", r[i].devHandle);
        field("Package Version", "0x%08X", r[i].fwPackageVer);
        field("Package Version Str", "%s", r[i].fwPackageVerStr);
        putchar('\n');
    }
}

void QovFwTable_Print(const _QOV_FW_TBL* table, int count)
{
    for (int i = 0; table != nullptr && i < count; ++i) {
        printf("QOV Firmware Table Entry [%d]\n", i);
        field("Bus Number", "0x%02X", table[i].busNumber);
        field("Device Number", "0x%02X", table[i].deviceNumber);
        field("Function Number", "0x%02X", table[i].functionNumber);
        field("Firmware Version", "%s", table[i].fwPackageVerStr);
        field("Name", "%s", table[i].Name);
        field("UEFI Location", "%s", table[i].uefiLoc);
        putchar('\n');
    }
}
