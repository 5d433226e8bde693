// The command path of the device-node transport, the byte-order and buffer
// helpers, and the PCI location of a device-node controller.

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "HostSeam.h"
#include "qnbmic_internal.h"

namespace QnBmic {

bool Target::lunIsZero() const
{
    if (native || lun == nullptr)
        return true;
    for (int i = 0; i < 8; ++i)
        if (lun[i] != 0)
            return false;
    return true;
}

Target nodeTarget(int fd, const uint8_t* lun)
{
    Target t;
    t.fd = fd;
    t.lun = lun;
    return t;
}

Target nativeTarget(vmk_MgmtUserHandle h, uint32_t instance)
{
    Target t;
    t.handle = h;
    t.instance = instance;
    t.native = true;
    return t;
}

namespace {

uint8_t typeByte(int direction)
{
    // Type 0 (command), Attribute 4 (simple), Direction in bits 6-7.
    return static_cast<uint8_t>((4 << 3) | ((direction & 3) << 6));
}

template <typename Record>
void fillCompletion(const Record& r, cobalt_error_info_t* err)
{
    if (err == nullptr)
        return;
    err->command_status = r.CommandStatus;
    err->scsi_status = r.ScsiStatus;
    err->sense_data_length = r.SenseLen;
    err->residual_count = r.ResidualCnt;
    err->offense_size = r.MoreErrInfo[2];
    err->offense_num = r.MoreErrInfo[3];
    memcpy(&err->offense_value, r.MoreErrInfo + 4, 4);
    memcpy(err->sense_data, r.SenseInfo, sizeof err->sense_data);
}

template <typename Record>
void fillRecord(Record& r, const uint8_t* lun, const uint8_t* cdb, int cdblen, int direction, uint32_t size)
{
    memset(&r, 0, sizeof r);
    if (lun != nullptr)
        memcpy(r.LUN_info, lun, 8);
    int n = cdblen > 16 ? 16 : (cdblen < 0 ? 0 : cdblen);
    r.CDBLen = static_cast<uint8_t>(n);
    memcpy(r.CDB, cdb, n);
    r.type = typeByte(direction);
    r.Timeout = 0;
    r.buf_size = static_cast<uint16_t>(size);
}

} // namespace

int send(const Target& t, const uint8_t* cdb, int cdblen, int direction, void* buf, uint32_t size,
         cobalt_error_info_t* err)
{
    if (size > 0xFFFF)
        return -1;
    if (t.native) {
        qncbPassthruCommand r;
        fillRecord(r, nullptr, cdb, cdblen, direction, size);
        r.buf = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(buf));
        uint32_t instance = t.instance;
        uint32_t result = 0;
        int rc = vmk_MgmtUserCallbackInvokeInt(t.handle, 0, QNCB_CB_PASSTHRU, 3, &instance, &r, &result);
        if (rc != 0)
            return rc;
        fillCompletion(r, err);
        return 0;
    }
    IOCTL_Command_struct r;
    fillRecord(r, t.lun, cdb, cdblen, direction, size);
    r.buf = static_cast<uint8_t*>(buf);
    int rc = KAVHost::devIoctl(t.fd, BMIC_IOCTL_PASSTHRU, &r);
    if (rc != 0)
        return rc;
    fillCompletion(r, err);
    return 0;
}

void bmicBlock(uint8_t cdb[16], int direction, uint8_t code, int drive, uint32_t length)
{
    memset(cdb, 0, 16);
    cdb[0] = direction == BMIC_XFER_WRITE ? 0x27 : 0x26;
    cdb[1] = static_cast<uint8_t>(drive & 0xFF);
    cdb[6] = code;
    cdb[7] = static_cast<uint8_t>((length >> 8) & 0xFF);
    cdb[8] = static_cast<uint8_t>(length & 0xFF);
    cdb[9] = static_cast<uint8_t>((drive >> 8) & 0xFF);
}

int bmicRead(const Target& t, uint8_t code, int drive, void* buf, uint32_t size, cobalt_error_info_t* err)
{
    uint8_t cdb[16];
    int dir = size == 0 ? BMIC_XFER_NONE : BMIC_XFER_READ;
    bmicBlock(cdb, dir, code, drive, size);
    return send(t, cdb, 10, dir, buf, size, err);
}

} // namespace QnBmic

using namespace QnBmic;

namespace {

bool hostIsLittle()
{
    static const uint32_t probe = 0x01020304;
    return *reinterpret_cast<const uint8_t*>(&probe) == 0x04;
}

template <typename T>
T fromLe(const void* p)
{
    T v;
    memcpy(&v, p, sizeof v);
    if (hostIsLittle())
        return v;
    T r = 0;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < sizeof v; ++i)
        r = static_cast<T>(r | (static_cast<T>(b[i]) << (8 * i)));
    return r;
}

} // namespace

extern "C" {

uint16_t bmic16_to_cpu(const void* p) { return fromLe<uint16_t>(p); }
uint32_t bmic32_to_cpu(const void* p) { return fromLe<uint32_t>(p); }
uint64_t bmic64_to_cpu(const void* p) { return fromLe<uint64_t>(p); }

char* lrtrim(char* s)
{
    if (s == nullptr)
        return nullptr;
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r')
        ++s;
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\n' || s[n - 1] == '\v' ||
                     s[n - 1] == '\f' || s[n - 1] == '\r'))
        s[--n] = '\0';
    return s;
}

uint32_t* bmic_copy_var_struct_pointer(void** buf, uint32_t* size, const void* src, uint32_t srcsize)
{
    if (src == nullptr) {
        free(*buf);
        *buf = nullptr;
        *size = 0;
        return size;
    }
    if (*buf == nullptr || *size != srcsize) {
        void* p = realloc(*buf, srcsize == 0 ? 1 : srcsize);
        if (p == nullptr)
            return size; // the old buffer and size stay as they were
        *buf = p;
        *size = srcsize;
    }
    memcpy(*buf, src, srcsize);
    return size;
}

int bmic_get_pci_info(int fd, bmic_controller_pci_info_t* info)
{
    if (info == nullptr)
        return -1;
    memset(info, 0, sizeof *info);
    bmic_pci_info_ioctl_t p;
    memset(&p, 0, sizeof p);
    if (KAVHost::devIoctl(fd, BMIC_IOCTL_GETPCIINFO, &p) != 0)
        return -1;
    info->bus = p.bus;
    info->device = static_cast<uint8_t>(p.dev_fn >> 3);
    info->function = static_cast<uint8_t>(p.dev_fn & 7);
    info->domain = p.domain;
    info->boardID = p.board_id;
    return 0;
}

} // extern "C"
