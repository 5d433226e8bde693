// Reads of the host's SMBIOS device, which presents the 31-byte entry
// point followed by the structure table. It is a device node like the
// others, reached through the device seam.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>

#include "HostSeam.h"
#include "SmBios.h"

namespace {

const char smbiosDevice[] = "/vmfs/devices/char/mem/smbios";
const size_t readSize = 65536;

long readOnce(int fd, uint8_t* buf, size_t len)
{
    long n;
    do {
        n = KAVHost::devRead(fd, buf, len);
    } while (n < 0 && errno == EINTR);
    return n;
}

// A fresh buffer holding what one read of up to 65536 bytes from offset
// gave, or null; the caller frees it.
uint8_t* getMemoryFromDeviceREAD(const char* device, size_t& length, size_t offset)
{
    length = 0;
    int fd = KAVHost::devOpen(device, O_RDONLY);
    if (fd < 0)
        return nullptr;
    uint8_t* buf = static_cast<uint8_t*>(malloc(readSize));
    if (buf == nullptr) {
        KAVHost::devClose(fd);
        return nullptr;
    }
    // The device need not seek: the bytes before the offset are read and
    // dropped, a buffer at a time.
    while (offset != 0) {
        long skipped = readOnce(fd, buf, offset < readSize ? offset : readSize);
        if (skipped <= 0) {
            KAVHost::devClose(fd);
            free(buf);
            return nullptr;
        }
        offset -= static_cast<size_t>(skipped);
    }
    long n = readOnce(fd, buf, readSize);
    KAVHost::devClose(fd);
    if (n <= 0) {
        free(buf);
        return nullptr;
    }
    length = static_cast<size_t>(n);
    // Keep only what was read, so that nothing reads the unread rest of the
    // buffer unnoticed (AddressSanitizer sees the end of the data).
    if (uint8_t* fit = static_cast<uint8_t*>(realloc(buf, length)))
        buf = fit;
    return buf;
}

} // namespace

uint8_t* SmBios::_getSMBiosMemoryHeader(size_t& length)
{
    return getMemoryFromDeviceREAD(smbiosDevice, length, 0);
}

// The device presents the table right after the entry point, so the
// address and length the entry point states are not needed to find it.
uint8_t* SmBios::_getSMBiosMemoryTables(size_t offset, uint16_t, size_t& length)
{
    return getMemoryFromDeviceREAD(smbiosDevice, length, offset);
}
