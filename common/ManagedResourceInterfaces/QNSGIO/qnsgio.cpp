/*
 * Sends single SCSI commands to an open device node by one of three routes: the SG_IO ioctl, the
 * older SCSI_IOCTL_SEND_COMMAND ioctl, or a write and then a read of one sg header. The functions
 * for particular commands build a command block and pass it through command() to the SG_IO route;
 * qnsgio_passthru and its variant with sense data use write and read. Both sg routes fill their
 * header in qnsgio_setup_sgio but judge the outcome differently. The caller owns the descriptor
 * and the buffers, and only the debug switch is kept between calls.
 */
#include "qnsgio.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <scsi/scsi_ioctl.h>
#include <sys/ioctl.h>

#include "HostSeam.h"

namespace {

const int kSenseLen = 64;
// In milliseconds this is 268435455, roughly three days, so in practice a command is not ended by
// this timeout.
const unsigned kTimeoutMs = 0xFFFFFFF;

// Decided on the first need and kept for the life of the process. Like
// every switch file of the system it counts only when root owns it.
bool debugOn()
{
    // -1 means undecided. Threads that arrive together may each look for the marker and store
    // their own answer; after that the file is not looked at again.
    static std::atomic<int> state{-1};
    int s = state.load();
    if (s < 0) {
        s = KAVHost::rootOwnedMarker("/tmp/debug_qnsgio") ? 1 : 0;
        state.store(s);
    }
    return s == 1;
}

// Reads or writes the whole header, again after an interrupted call.
long rwRetry(bool write, int fd, sg_io_hdr_t* hdr)
{
    for (;;) {
        long n = write ? KAVHost::devWrite(fd, hdr, sizeof *hdr) : KAVHost::devRead(fd, hdr, sizeof *hdr);
        // Only an interrupted call is repeated. Any other error or a short count goes back to the
        // caller, which compares it with the full header size.
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

int command(int fd, unsigned char* cdb, uint8_t cdblen, void* buf, uint8_t len)
{
    return SG_IO_do_sg_io(fd, cdb, cdblen, buf, len, QNSGIO_FROM_DEV);
}

} // namespace

extern "C" {

// Only stores the pointers, so cdb, buf and sense must stay valid until the command has completed.
// Clearing the header first leaves flags, pack_id and usr_ptr at zero.
sg_io_hdr_t* qnsgio_setup_sgio(sg_io_hdr_t* hdr, unsigned char* cdb, int cdblen, void* buf, int buflen,
                               unsigned char* sense, int senselen, int direction)
{
    memset(hdr, 0, sizeof *hdr);
    hdr->interface_id = 'S';
    hdr->dxfer_direction = direction;
    hdr->cmd_len = static_cast<unsigned char>(cdblen);
    hdr->cmdp = cdb;
    hdr->mx_sb_len = static_cast<unsigned char>(senselen);
    hdr->sbp = sense;
    hdr->iovec_count = 0;
    hdr->dxfer_len = static_cast<unsigned>(buflen);
    hdr->dxferp = buf;
    hdr->timeout = kTimeoutMs;
    return hdr;
}

int SG_IO_do_sg_io(int fd, unsigned char* cdb, uint8_t cdblen, void* buf, uint8_t buflen, int direction)
{
    // Clearing the buffer first means that a failed or short transfer leaves zeros rather than the
    // caller's old bytes.
    if (direction == SG_DXFER_FROM_DEV && buf != nullptr)
        memset(buf, 0, buflen);
    unsigned char sense[kSenseLen];
    memset(sense, 0, sizeof sense);
    sg_io_hdr_t hdr;
    qnsgio_setup_sgio(&hdr, cdb, cdblen, buf, buflen, sense, kSenseLen, direction);
    int rc = KAVHost::devIoctl(fd, SG_IO, &hdr);
    // In fixed-format sense data the key is the low half of byte 2, so 0x21 gives key 1. If no
    // sense arrived, the cleared array gives key 0.
    int key = sense[2] & 0x0F;
    // Transport errors are judged before the SCSI status, so an acceptable sense key cannot turn a
    // host or driver failure into success.
    if (rc != 0 || hdr.host_status != 0 || hdr.driver_status != 0) {
        if (debugOn())
            fprintf(stderr, "sgio ioctl: %d, cdb[0]=0x%02x, status host/driver/scsi/sensekey = %d/%d/%d/0x%02x\n", rc,
                    cdb[0], hdr.host_status, hdr.driver_status, hdr.status, key);
        return -1;
    }
    // Status 2 is CHECK CONDITION. Keys 0 (no sense) and 1 (recovered error) mean that the command
    // was carried out; any other key or status fails.
    if (hdr.status == 0 || (hdr.status == 2 && (key == 0 || key == 1)))
        return 0;
    if (debugOn())
        fprintf(stderr, "sgio cmd 0x%02x check condition, sense key = %d\n", cdb[0], key);
    return -1;
}

int SEND_COMMAND_do_sg_io(int fd, unsigned char* cdb, uint8_t cdblen, void* buf, uint8_t buflen, int direction)
{
    // The ioctl expects two lengths followed by one data area, which carries the command block and
    // outgoing data on the way in and the reply on the way back.
    struct {
        uint32_t inlen;
        uint32_t outlen;
        unsigned char data[256];
    } arg;
    memset(&arg, 0, sizeof arg);
    bool fromDev = direction == SG_DXFER_FROM_DEV;
    if (fromDev && buf != nullptr)
        memset(buf, 0, buflen);
    size_t blk = cdblen;
    memcpy(arg.data, cdb, blk);
    if (fromDev) {
        arg.outlen = buflen;
    } else {
        arg.inlen = buflen;
        // Outgoing data follows the command block directly and the two together are held to 255
        // bytes. A 6-byte block leaves room for 249, and 16 bytes of data would occupy offsets 6
        // to 21.
        size_t room = blk < 255 ? 255 - blk : 0;
        size_t n = buflen < room ? buflen : room;
        if (buf != nullptr)
            memcpy(arg.data + blk, buf, n);
    }
    int rc = KAVHost::devIoctl(fd, SCSI_IOCTL_SEND_COMMAND, &arg);
    // The reply lands at the start of the data area; the caller's buffer
    // holds only its own length of it.
    if (rc == 0 && fromDev && buf != nullptr)
        memcpy(buf, arg.data, buflen);
    return rc;
}

int qnsgio_passthru_with_sensedata(int fd, unsigned char* cdb, int cdblen, void* buf, int buflen, int direction,
                                   unsigned char* sense, int sensesize, unsigned char* scsi_status)
{
    unsigned char sb[kSenseLen];
    memset(sb, 0, sizeof sb);
    sg_io_hdr_t hdr;
    qnsgio_setup_sgio(&hdr, cdb, cdblen, buf, buflen, sb, kSenseLen, direction);
    // The write submits the command and the read collects its result into the same header, so the
    // two must stay paired and in this order.
    long n = rwRetry(true, fd, &hdr);
    if (n != static_cast<long>(sizeof hdr)) {
        if (debugOn())
            fprintf(stderr, "sg_passthru: write failed: %s, nbytes = %d, vs %d\n", strerror(errno),
                    static_cast<int>(n), static_cast<int>(sizeof hdr));
        return -1;
    }
    n = rwRetry(false, fd, &hdr);
    if (n != static_cast<long>(sizeof hdr)) {
        if (debugOn())
            fprintf(stderr, "sg_passthru: read failed: %s nbytes = %d, vs: %d\n", strerror(errno),
                    static_cast<int>(n), static_cast<int>(sizeof hdr));
        return -1;
    }
    // Stored before the verdict, so the caller also learns the status of a failed command. If the
    // write or read itself failed, this and the sense buffer are left untouched.
    if (scsi_status != nullptr)
        *scsi_status = hdr.status;
    // Stricter than SG_IO_do_sg_io: a check condition for a recovered error returns -1 here, and
    // the caller can decide from the sense data.
    if (hdr.status == 0 && hdr.host_status == 0 && hdr.driver_status == 0)
        return 0;
    if (hdr.status == 2 && sense != nullptr && sensesize > 0)
        memcpy(sense, sb, sensesize < kSenseLen ? sensesize : kSenseLen);
    return -1;
}

int qnsgio_passthru(int fd, unsigned char* cdb, int cdblen, void* buf, int buflen, int direction)
{
    return qnsgio_passthru_with_sensedata(fd, cdb, cdblen, buf, buflen, direction, nullptr, 0, nullptr);
}

// Page 0 requests the standard inquiry data. Any other page also sets the EVPD bit, so 0x83 is
// sent as 12 01 83 00 len 00.
int qnsgio_do_inquiry(int fd, uint8_t page, void* buf, uint8_t len)
{
    unsigned char cdb[6] = {0x12, static_cast<unsigned char>(page != 0 ? 1 : 0), page, 0, len, 0};
    return command(fd, cdb, sizeof cdb, buf, len);
}

// This command block has no allocation length, so len limits only the transfer.
int qnsgio_do_read_capacity(int fd, void* buf, uint8_t len)
{
    unsigned char cdb[10] = {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return command(fd, cdb, sizeof cdb, buf, len);
}

int qnsgio_read_disk_defect_data(int fd, void* buf, uint16_t len)
{
    unsigned char cdb[10] = {0x37, 0, 0x15, 0, 0, 0, 0, static_cast<unsigned char>(len >> 8),
                             static_cast<unsigned char>(len & 0xFF), 0};
    return command(fd, cdb, sizeof cdb, buf, static_cast<uint8_t>(len & 0xFF));
}

int qnsgio_read_smart_enabled(int fd, void* buf, uint8_t len)
{
    unsigned char cdb[6] = {0x1A, 0, 0x1C, 0, len, 0};
    return command(fd, cdb, sizeof cdb, buf, len);
}

// The 0x08 in byte 1 asks the device to leave out block descriptors. qnsgio_read_smart_enabled
// sends the same command without it, so its page data may start further into the reply.
int qnsgio_modesense(int fd, uint8_t page, void* buf, uint8_t len)
{
    unsigned char cdb[6] = {0x1A, 0x08, page, 0, len, 0};
    return command(fd, cdb, sizeof cdb, buf, len);
}

// The page byte is sent unmasked, so its top two bits act as LOG SENSE's page control field. The
// control argument goes into the last byte of the block.
int qnsgio_get_logsense_param(int fd, uint8_t page, uint8_t control, void* buf, uint8_t len)
{
    unsigned char cdb[10] = {0x4D, 0, page, 0, 0, 0, 0, 0, len, control};
    return command(fd, cdb, sizeof cdb, buf, len);
}

// READ(6) has only 21 address bits. A larger lba loses its upper bits: 0x3F1234 goes out as 1F 12
// 34.
int qnsgio_read6(int fd, uint32_t lba, void* buf, uint8_t count)
{
    unsigned char cdb[6] = {0x08, static_cast<unsigned char>((lba >> 16) & 0x1F),
                            static_cast<unsigned char>((lba >> 8) & 0xFF), static_cast<unsigned char>(lba & 0xFF),
                            count, 0};
    return command(fd, cdb, sizeof cdb, buf, count);
}

} // extern "C"
