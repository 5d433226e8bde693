// The channel device layer over the host's nodes: finding them, opening a
// private channel, and moving packets with either driver.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>

#include "HostSeam.h"
#include "VlrCi.h"

extern "C" {

long VlrCi = 0;
int isVmware = 0;
uint32_t VlrCiTestFlag = 0x80000000u;

} // extern "C"

namespace {

const char* const qnlumoNodes[] = {
    "/dev/qnlumo/d0ccb0",  "/dev/qnlumo/d0ccb1",  "/dev/qnlumo/d0ccb2",  "/dev/qnlumo/d0ccb3",
    "/dev/qnlumo/d0ccb4",  "/dev/qnlumo/d0ccb5",  "/dev/qnlumo/d0ccb6",  "/dev/qnlumo/d0ccb7",
    "/dev/qnlumo/d0ccb8",  "/dev/qnlumo/d0ccb9",  "/dev/qnlumo/d0ccb10", "/dev/qnlumo/d0ccb11",
    "/dev/qnlumo/d0ccb12", "/dev/qnlumo/d0ccb13", "/dev/qnlumo/d0ccb14", "/dev/qnlumo/d0ccb15",
    nullptr};
const char* const vmkNodes[] = {
    "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb0", "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb1",
    "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb2", "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb3",
    "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb4", "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb5",
    "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb6", "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb7",
    nullptr};

const char* const* nodeList = nullptr;
unsigned nodeCount = 0;
int is_old_driver = 0;
int driver_has_poll = 0;
bool testFlagRead = false;

const char* oldDriverNode = "/dev/vlrci";

bool exists(const char* path)
{
    struct stat st;
    return stat(KAVHost::hostPath(path).c_str(), &st) == 0;
}

unsigned countOf(const char* const* list)
{
    unsigned n = 0;
    while (list != nullptr && list[n] != nullptr)
        ++n;
    return n;
}

void finish(uint32_t* pError, uint32_t status, const void* buf, uint32_t len)
{
    KAVHost::sleepMs(1);
    if (pError != nullptr)
        *pError = status;
    VlrCiPrintBuffer(buf, len);
}

VLRCIFIFO* header(uint64_t fifoAddress)
{
    return reinterpret_cast<VLRCIFIFO*>(static_cast<uintptr_t>(fifoAddress) - VLRCI_FIFO_HEADER);
}

bool channelReset(const VLRCICCB& ccb)
{
    return __atomic_load_n(&header(ccb.SqFifo)->reset, __ATOMIC_ACQUIRE) != 0 ||
           __atomic_load_n(&header(ccb.RqFifo)->reset, __ATOMIC_ACQUIRE) != 0;
}

// Hands a handle out on success; otherwise releases what was acquired.
uint32_t settle(uint32_t status, VLRCIHANDLE h, int fd, VLRCIHANDLE* pHandle)
{
    if (status == VlrCiSuccess) {
        h->Oshandle = fd;
        *pHandle = h;
    } else {
        KAVHost::devClose(fd);
        free(h);
    }
    KAVHost::sleepMs(1);
    return status;
}

} // namespace

extern "C" {

int is_dir(const char* path)
{
    struct stat st;
    return path != nullptr && stat(KAVHost::hostPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

const char** dev_file_probe(void)
{
    if (is_dir("/dev/qnlumo"))
        return const_cast<const char**>(qnlumoNodes);
    if (is_dir("/vmfs/devices/char/vmkdriver")) {
        isVmware = 1;
        return const_cast<const char**>(vmkNodes);
    }
    return nullptr;
}

uint32_t VlrCiInitialize(long Context)
{
    const char** list = dev_file_probe();
    if (list == nullptr)
        return VlrCiErrNoDevice;
    nodeList = list;
    nodeCount = countOf(list);
    VlrCi = Context != 0 ? Context : -1;
    return VlrCiSuccess;
}

uint32_t VlrCiCreate(PVLRCIKEY pKey, VLRCIHANDLE* pHandle, uint32_t SendPackets, uint32_t SendPacketSize,
                     uint32_t RecvPackets, uint32_t RecvPacketSize, uint32_t Priority, uint32_t* pWaitTime)
{
    if (!testFlagRead) {
        const char* f = getenv("VLRCITESTFLAG");
        VlrCiTestFlag = f != nullptr ? static_cast<uint32_t>(strtoul(f, nullptr, 0)) : 0;
        testFlagRead = true;
    }
    if (pHandle == nullptr)
        return VlrCiErrBadParameter;
    *pHandle = nullptr;
    int fd = -1;
    unsigned index = 0;
    if (exists(oldDriverNode))
        is_old_driver = 1;
    if (is_old_driver) {
        fd = KAVHost::devOpen(oldDriverNode, O_RDWR);
        if (fd < 0) {
            KAVHost::sleepMs(1);
            return VlrCiErrNoDriver;
        }
    } else {
        unsigned n = nodeCount;
        struct timeval tv;
        KAVHost::timeOfDay(&tv);
        srand(static_cast<unsigned>(tv.tv_usec));
        unsigned start = n == 0 ? 0 : static_cast<unsigned>(static_cast<double>(rand()) / 2147483648.0 * n);
        for (unsigned i = 0; i < n && fd < 0; ++i) {
            index = (start + i) % n;
            fd = KAVHost::devOpen(nodeList[index], O_RDWR | (pKey == nullptr ? O_EXCL : 0));
            if (fd < 0 && errno != EBUSY)
                break;
        }
        if (fd < 0) {
            KAVHost::sleepMs(1);
            return VlrCiErrNoDriver;
        }
        struct pollfd p = {fd, POLLIN, 0};
        driver_has_poll = KAVHost::devPoll(&p, 1, 0) == 0 ? 1 : 0;
    }

    VLRCIHANDLE h = static_cast<VLRCIHANDLE>(calloc(1, sizeof(VLRCIDRVHANDLEPARMS)));
    uint32_t status = VlrCiSuccess;
    if (h == nullptr) {
        status = VlrCiErrNoMemory;
    } else {
        h->Priority = static_cast<int32_t>(Priority);
        h->SendPackets = SendPackets;
        h->SendPacketSize = SendPacketSize;
        h->RecvPackets = RecvPackets;
        h->RecvPacketSize = RecvPacketSize;
        h->KeyPresent = pKey != nullptr ? 1 : 0;
        h->Error = 0;
        h->TimeOut = pWaitTime != nullptr ? *pWaitTime : 0;
        if (is_old_driver) {
            h->Error = VlrCiErrBadConnection;
            KAVHost::devIoctl(fd, VLRCI_IOCTL_CREATE, h);
            status = static_cast<uint32_t>(h->Error);
        }
    }
    if (status == VlrCiSuccess) {
        if (pKey != nullptr) {
            memcpy(pKey->KeyBuffer, h->Key.KeyBuffer, sizeof pKey->KeyBuffer);
            if (!is_old_driver) {
                uint32_t word = index;
                memcpy(pKey->KeyBuffer + VLRCI_KEY_NODE_OFFSET, &word, sizeof word);
            }
        }
    }
    return settle(status, h, fd, pHandle);
}

uint32_t VlrCiOpen(PVLRCIKEY pKey, VLRCIHANDLE* pHandle)
{
    if (pHandle != nullptr)
        *pHandle = nullptr;
    if (pKey == nullptr)
        return VlrCiErrNoKeySpecified;
    if (pHandle == nullptr)
        return VlrCiErrBadParameter;
    if (exists(oldDriverNode))
        is_old_driver = 1;
    int fd = -1;
    if (is_old_driver) {
        fd = KAVHost::devOpen(oldDriverNode, O_RDWR);
    } else {
        uint32_t index;
        memcpy(&index, pKey->KeyBuffer + VLRCI_KEY_NODE_OFFSET, sizeof index);
        if (index < nodeCount)
            fd = KAVHost::devOpen(nodeList[index], O_RDWR);
    }
    if (fd < 0) {
        KAVHost::sleepMs(1);
        return VlrCiErrNoDriver;
    }
    VLRCIHANDLE h = static_cast<VLRCIHANDLE>(calloc(1, sizeof(VLRCIDRVHANDLEPARMS)));
    uint32_t status = VlrCiSuccess;
    if (h == nullptr) {
        status = VlrCiErrNoMemory;
    } else {
        memcpy(h->Key.KeyBuffer, pKey->KeyBuffer, sizeof h->Key.KeyBuffer);
        h->KeyPresent = 1;
        if (is_old_driver) {
            h->Error = VlrCiErrBadConnection;
            KAVHost::devIoctl(fd, VLRCI_IOCTL_OPEN, h);
            status = static_cast<uint32_t>(h->Error);
        }
    }
    return settle(status, h, fd, pHandle);
}

uint32_t VlrCiClose(VLRCIHANDLE Handle)
{
    if (Handle == nullptr)
        return VlrCiSuccess;
    KAVHost::devClose(Handle->Oshandle);
    free(Handle);
    KAVHost::sleepMs(1);
    return VlrCiSuccess;
}

int VlrCiSend(VLRCIHANDLE Handle, const void* Buffer, uint32_t Length, uint32_t* pError, uint32_t* pWaitTime)
{
    if (Handle == nullptr) {
        if (pError != nullptr)
            *pError = VlrCiErrBadConnection;
        return 0;
    }
    uint32_t status = VlrCiSuccess;
    int result;
    if (!is_old_driver) {
        long n = KAVHost::devWrite(Handle->Oshandle, Buffer, Length);
        if (n < 0)
            status = errno == EBUSY ? VlrCiErrFifoFull : VlrCiErrChannelDisconnected;
        result = static_cast<int>(n);
    } else {
        result = 0;
        VLRCICCB& ccb = Handle->Ccb;
        uint32_t id, len;
        void* desc;
        if (channelReset(ccb)) {
            status = VlrCiErrChannelDisconnected;
        } else if (pWaitTime != nullptr && *pWaitTime != 0) {
            status = VlrCiErrUnableToWait;
        } else if (!VlrCiPacketDequeue(&ccb, VlrCiSendQ, &id, &len, &desc)) {
            status = VlrCiErrFifoFull;
        } else {
            uint32_t size = 1u << (ccb.SqCtrl & 0xF);
            uint32_t n = Length;
            if (n > size) {
                n = size;
                status = VlrCiErrPartialTransfer;
            }
            memcpy(desc, Buffer, n);
            VlrCiPacketEnqueue(&ccb, VlrCiSendQ, id, n);
            __atomic_store_n(reinterpret_cast<volatile uint32_t*>(static_cast<uintptr_t>(ccb.DoorbellBase)), 1u,
                             __ATOMIC_RELEASE);
            result = static_cast<int>(n);
        }
    }
    finish(pError, status, Buffer, Length);
    return result;
}

int VlrCiRecv(VLRCIHANDLE Handle, void* Buffer, uint32_t Length, uint32_t* pError, uint32_t* pWaitTime)
{
    if (Handle == nullptr) {
        if (pError != nullptr)
            *pError = VlrCiErrBadConnection;
        return 0;
    }
    uint32_t wait = pWaitTime != nullptr ? *pWaitTime : 0;
    uint32_t status = VlrCiSuccess;
    int result = 0;
    if (!is_old_driver) {
        unsigned attempts = 1;
        bool read = true;
        if (wait != 0) {
            if (driver_has_poll) {
                struct pollfd p = {Handle->Oshandle, POLLIN, 0};
                if (KAVHost::devPoll(&p, 1, static_cast<int>(wait)) <= 0) {
                    status = VlrCiErrFifoEmpty;
                    read = false;
                }
            } else {
                attempts = wait / 2000 + 1;
            }
        }
        for (unsigned a = 0; read && a < attempts; ++a) {
            long n = KAVHost::devRead(Handle->Oshandle, Buffer, Length);
            result = static_cast<int>(n);
            if (n >= 0) {
                status = VlrCiSuccess;
                break;
            }
            if (errno != EAGAIN) {
                status = VlrCiErrChannelDisconnected;
                break;
            }
            status = VlrCiErrFifoEmpty;
        }
    } else {
        VLRCICCB& ccb = Handle->Ccb;
        for (;;) {
            if (channelReset(ccb)) {
                fprintf(stderr, "***Channel Reset\n");
                status = VlrCiErrChannelDisconnected;
                break;
            }
            uint32_t id, len;
            void* desc;
            if (VlrCiPacketDequeue(&ccb, VlrCiRecvQ, &id, &len, &desc)) {
                uint32_t n = len < Length ? len : Length;
                memcpy(Buffer, desc, n);
                VlrCiPacketEnqueue(&ccb, VlrCiRecvQ, id, 1u << (ccb.RqCtrl & 0xF));
                result = static_cast<int>(n);
                status = VlrCiSuccess;
                break;
            }
            if (wait == 0) {
                status = VlrCiErrFifoEmpty;
                break;
            }
            if (KAVHost::devIoctl(Handle->Oshandle, VLRCI_IOCTL_WAIT, &wait) < 0) {
                status = VlrCiErrChannelDisconnected;
                break;
            }
            wait = 0;
        }
    }
    finish(pError, status, Buffer, Length);
    return result;
}

int VlrCiIoctl(VLRCIHANDLE Handle, void* Buffer, uint32_t, uint32_t* pError, uint32_t* pWaitTime)
{
    uint32_t status = VlrCiSuccess;
    int rc = -1;
    if (Handle == nullptr) {
        status = VlrCiErrBadConnection;
    } else {
        bool ready = true;
        if (pWaitTime != nullptr && *pWaitTime != 0) {
            struct pollfd p = {Handle->Oshandle, POLLIN, 0};
            ready = KAVHost::devPoll(&p, 1, static_cast<int>(*pWaitTime)) > 0;
        }
        if (!ready) {
            status = VlrCiErrFifoEmpty;
        } else {
            rc = KAVHost::devIoctl(Handle->Oshandle, VLRCI_IOCTL_REPLY, Buffer);
            if (rc < 0)
                status = errno == EAGAIN ? VlrCiErrFifoEmpty : VlrCiErrChannelDisconnected;
        }
    }
    if (pError != nullptr)
        *pError = status;
    return rc;
}

} // extern "C"
