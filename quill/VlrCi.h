#ifndef VLRCI_H
#define VLRCI_H
/*
 * The channel device layer: finds the management processor's channel
 * nodes, opens one as a private channel and moves packets through it. With
 * the current driver a channel is a device node; with the older driver
 * ("/dev/vlrci") a channel is a pair of descriptor FIFOs in memory shared
 * with the management processor, set up by control requests and driven by
 * a doorbell.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VLRCI_API __attribute__((visibility("default")))

typedef enum _VLRCISTATUS {
    VlrCiSuccess = 0,
    VlrCiErrNoDriver = 1,
    VlrCiErrNoDevice = 2,
    VlrCiErrNoMemory = 3,
    VlrCiErrBadConnection = 4,
    VlrCiErrBadDescriptorCount = 5,
    VlrCiErrBadDescriptorSize = 6,
    VlrCiErrMapRegisters = 7,
    VlrCiErrMapDoorbells = 8,
    VlrCiErrMapDeviceram = 9,
    VlrCiErrNoDeviceMemory = 10,
    VlrCiErrBadPriority = 11,
    VlrCiErrNoMoreChannels = 12,
    VlrCiErrNoMoreConnections = 13,
    VlrCiErrNoMoreChannelMemory = 14,
    VlrCiErrUnableToMapHostRam = 15,
    VlrCiErrUnableToMapSendRam = 16,
    VlrCiErrUnableToMapRecvRam = 17,
    VlrCiErrUnableToMapDoorbell = 18,
    VlrCiErrBadObjectType = 19,
    VlrCiErrFifoFull = 20,
    VlrCiErrFifoEmpty = 21,
    VlrCiErrPartialTransfer = 22,
    VlrCiErrChannelStillInuse = 23,
    VlrCiErrAccessDenied = 24,
    VlrCiErrChannelDeleted = 25,
    VlrCiErrNoKeySpecified = 26,
    VlrCiErrInvalidAdapter = 27,
    VlrCiErrNoPendingChannels = 28,
    VlrCiErrUnableToCreateSignal = 29,
    VlrCiErrUnableToObtainSignal = 30,
    VlrCiErrNotImplemented = 31,
    VlrCiErrNoMoreWaiters = 32,
    VlrCiErrUnableToWait = 33,
    VlrCiErrTimeout = 34,
    VlrCiErrInterface = 35,
    VlrCiErrChannelNotResponding = 36,
    VlrCiErrBadCallingContext = 37,
    VlrCiErrChannelDisconnected = 38,
    VlrCiErrBadParameter = 39,
    VlrCiErrConnectionStillInuse = 40,
    VlrCiErrGeneralFailure = 41,
    VlrCiErrMax = 42
} VLRCISTATUS;

typedef enum _VLRCIPRIORITY {
    VlrCiNormalPriority = 0,
    VlrCiHighPriority = 1,
    VlrCiCriticalPriority_0 = 24,
    VlrCiCriticalPriority_1 = 25,
    VlrCiCriticalPriority_2 = 26,
    VlrCiCriticalPriority_3 = 27,
    VlrCiCriticalPriority_4 = 28,
    VlrCiCriticalPriority_5 = 29,
    VlrCiCriticalPriority_6 = 30,
    VlrCiCriticalPriority_7 = 31
} VLRCIPRIORITY;

typedef enum _VLRCIBOOL { VlrCiFalse = 0, VlrCiTrue = 1 } VLRCIBOOL;
typedef enum _VLRCIFIFOTYPE { VlrCiSendQ = 0, VlrCiRecvQ = 1 } VLRCIFIFOTYPE;

/* An opaque channel key; with the current driver the word at byte 56
 * holds the index of the channel's node. */
typedef struct _VLRCIKEY {
    uint8_t KeyBuffer[128];
} VLRCIKEY, *PVLRCIKEY;
#define VLRCI_KEY_NODE_OFFSET 56

/* The channel control block of the old driver. */
typedef struct _VLRCICCB {
    uint64_t SqFifo;
    uint64_t SqDesc;
    uint64_t SqCtrl;
    uint64_t RqFifo;
    uint64_t RqDesc;
    uint64_t RqCtrl;
    uint64_t DoorbellBase;
    uint64_t ChannelNumber;
    uint8_t Context[64];
} VLRCICCB, *PVLRCICCB;

/* The channel handle; also the argument record of the old driver's
 * control requests. */
typedef struct _VLRCIDRVHANDLEPARMS {
    char ObjectName[64];
    int32_t Priority;
    uint32_t SendPackets;
    uint32_t SendPacketSize;
    uint32_t RecvPackets;
    uint32_t RecvPacketSize;
    int32_t KeyPresent;
    VLRCIKEY Key;
    VLRCICCB Ccb;
    int32_t Error;
    uint32_t TimeOut;
    int Oshandle;
} VLRCIDRVHANDLEPARMS, *VLRCIHANDLE;

/* A FIFO in shared memory, aligned to 128 bytes; referred to by the
 * address of its first slot. */
typedef struct _VLRCIFIFO {
    uint64_t rents;
    uint64_t imask;
    uint64_t merge;
    uint64_t reset;
    uint8_t unused0[96];
    uint64_t head;
    uint8_t unused1[120];
    uint64_t tail;
    uint8_t unused2[120];
    uint64_t fifo[1];
} VLRCIFIFO;
#define VLRCI_FIFO_HEADER 384

/* Slot word: entry value, "holds an entry", "taken", generation. */
#define VLRCI_SLOT_VALUE 0x3FFFFFull
#define VLRCI_SLOT_ENTRY 0x400000ull
#define VLRCI_SLOT_TAKEN 0x800000ull
#define VLRCI_SLOT_GEN_ONE 0x1000000ull

/* Control words of the old driver. */
#define VLRCI_IOCTL_CREATE 0xC1644300u
#define VLRCI_IOCTL_OPEN 0xC1644301u
#define VLRCI_IOCTL_WAIT 0xC0044302u
#define VLRCI_IOCTL_REPLY 0x100u

extern VLRCI_API long VlrCi;
extern VLRCI_API int isVmware;
extern VLRCI_API uint32_t VlrCiTestFlag;
extern VLRCI_API const char* errormessages[41];

VLRCI_API int is_dir(const char* path);
VLRCI_API const char** dev_file_probe(void);
VLRCI_API uint32_t VlrCiInitialize(long Context);
VLRCI_API uint32_t VlrCiCreate(PVLRCIKEY pKey, VLRCIHANDLE* pHandle, uint32_t SendPackets, uint32_t SendPacketSize,
                               uint32_t RecvPackets, uint32_t RecvPacketSize, uint32_t Priority, uint32_t* pWaitTime);
VLRCI_API uint32_t VlrCiOpen(PVLRCIKEY pKey, VLRCIHANDLE* pHandle);
VLRCI_API uint32_t VlrCiClose(VLRCIHANDLE Handle);
VLRCI_API int VlrCiSend(VLRCIHANDLE Handle, const void* Buffer, uint32_t Length, uint32_t* pError,
                        uint32_t* pWaitTime);
VLRCI_API int VlrCiRecv(VLRCIHANDLE Handle, void* Buffer, uint32_t Length, uint32_t* pError, uint32_t* pWaitTime);
VLRCI_API int VlrCiIoctl(VLRCIHANDLE Handle, void* Buffer, uint32_t Length, uint32_t* pError, uint32_t* pWaitTime);
VLRCI_API void VlrCiPrintBuffer(const void* Buffer, uint32_t Length);
VLRCI_API const char* VlrCiStatusMessage(uint32_t StatusCode);

VLRCI_API uint32_t VlrCiFifoSize(uint32_t FifoEntries, uint32_t* pAdjustedEntries);
VLRCI_API uint64_t* VlrCiFifoSetup(void* HandleMemory, uint32_t FifoEntries, uint32_t Normal);
VLRCI_API int VlrCiFifoEnqueue(uint64_t* Fifo, uint32_t Entry);
VLRCI_API int VlrCiFifoDequeue(uint64_t* Fifo, uint32_t* pEntry);
VLRCI_API int VlrCiFifoEmpty(uint64_t* Fifo);
VLRCI_API int VlrCiFifoFull(uint64_t* Fifo);
VLRCI_API int VlrCiCas(volatile uint64_t* Memory, uint64_t Expected, uint64_t New);
VLRCI_API uint32_t VlrCiCcbSetup(PVLRCICCB Ccb, uint64_t ChannelNumber, uint64_t DoorbellBase, uint64_t SendFifo,
                                 uint64_t SendDesc, uint32_t SendCount, uint32_t SendSize, uint32_t SendGo,
                                 uint64_t RecvFifo, uint64_t RecvDesc, uint32_t RecvCount, uint32_t RecvSize,
                                 uint32_t RecvGo);
VLRCI_API int VlrCiPacketEnqueue(PVLRCICCB Ccb, uint32_t TargetFifo, uint32_t PacketId, uint32_t Length);
VLRCI_API int VlrCiPacketDequeue(PVLRCICCB Ccb, uint32_t TargetFifo, uint32_t* pPacketId, uint32_t* pLength,
                                 void** pPacket);

#ifdef __cplusplus
} /* extern "C" */
#endif

#if defined(__i386__) && defined(__cplusplus)
static_assert(sizeof(VLRCIKEY) == 128, "key is 128 bytes");
static_assert(sizeof(VLRCICCB) == 128, "control block is 128 bytes");
static_assert(sizeof(VLRCIDRVHANDLEPARMS) == 356, "handle record is 356 bytes");
static_assert(offsetof(VLRCIDRVHANDLEPARMS, Key) == 88, "key at 88");
static_assert(offsetof(VLRCIDRVHANDLEPARMS, Ccb) == 216, "control block at 216");
static_assert(offsetof(VLRCIDRVHANDLEPARMS, Oshandle) == 352, "descriptor at 352");
static_assert(offsetof(VLRCIFIFO, head) == 128 && offsetof(VLRCIFIFO, tail) == 256, "FIFO counters");
static_assert(offsetof(VLRCIFIFO, fifo) == VLRCI_FIFO_HEADER, "FIFO slots at 384");
#endif

#endif
