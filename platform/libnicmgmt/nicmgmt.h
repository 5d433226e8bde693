#ifndef KAV_NICMGMT_H
#define KAV_NICMGMT_H
// The host's NIC management library: one entry point, NicMgmtCall, taking
// a command code, an input area and an output area, and answering 0 on
// success. The records are byte-packed and little-endian; on the 32-bit
// host the size and pointer fields are 4 bytes each (checked below), on
// x86-64 builds they are native.

#include <cstddef>
#include <cstdint>

enum NicMgmtCommandCode {
    NICMGMT_GET_NIC_LIST = 0,
    NICMGMT_GET_PROPERTIES = 1,
    NICMGMT_GET_NORMAL_COALESCE_PARAMS = 2,
    NICMGMT_GET_STATS = 6,
    NICMGMT_GET_DRIVER_INFO = 10,
};

// Every command but the list takes the NIC's name in an area of this size,
// NUL-terminated; the list answers entries of the same size.
#define NICMGMT_NAME_LEN 16
#define NICMGMT_TEXT_LEN 256
#define NICMGMT_ENTRY_LEN 64
#define NICMGMT_DRIVER_TEXT_LEN 128

#pragma pack(push, 1)

typedef struct {
    char name[NICMGMT_ENTRY_LEN];
} NicMgmtPortName;
typedef struct {
    char name[NICMGMT_ENTRY_LEN];
} NicMgmtLinkMode;
typedef struct {
    char name[NICMGMT_ENTRY_LEN];
} NicMgmtWakeonOption;

typedef struct {
    size_t numFilled; // in: capacity; out (after a failure): entries needed
    NicMgmtPortName* ports;
} NicMgmtSupportedPortsInfo;
typedef struct {
    size_t numFilled;
    NicMgmtLinkMode* advModes;
} NicMgmtAdvLinkModesInfo;
typedef struct {
    size_t numFilled;
    NicMgmtWakeonOption* option;
} NicMgmtWakeOnOptionsInfo;

typedef struct {
    char transceiver[NICMGMT_TEXT_LEN];
    char cableType[NICMGMT_TEXT_LEN];
    char linkStatus[NICMGMT_TEXT_LEN];
    char duplexSetting[NICMGMT_TEXT_LEN];
    char macAddress[NICMGMT_TEXT_LEN];
    char virtualAddress[NICMGMT_TEXT_LEN];
    char adminStatus[NICMGMT_TEXT_LEN];
    char pciAddress[NICMGMT_TEXT_LEN];
    char description[NICMGMT_TEXT_LEN];
    int64_t phyAddress;
    int64_t linkSpeed; // Mb/s
    int64_t mtu;
    int64_t currentMessageLevel;
    bool supportsAutoNegotiation;
    bool autoNegotiation;
    bool supportsWakeon;
    bool advertisedAutoNegotiation;
    bool linkDetected;
    bool supportsPause;
    bool pauseAutoNegotiate;
    bool pauseRxStatus;
    bool pauseTxStatus;
    NicMgmtSupportedPortsInfo supportedPortsInfo;
    NicMgmtAdvLinkModesInfo advLinkModesInfo;
    NicMgmtWakeOnOptionsInfo wakeOnOptionsInfo;
} NicMgmtProperties;

typedef struct {
    uint32_t rxUsecs;
    uint32_t rxMaxFrames;
    uint32_t txUsecs;
    uint32_t txMaxFrames;
    bool adaptiveRx;
    bool adaptiveTx;
    uint32_t sampleInterval;
} NicMgmtNormalCoalesceParams;

typedef struct {
    uint64_t packetsRx;
    uint64_t packetsTx;
    uint64_t bytesRx;
    uint64_t bytesTx;
    uint64_t droppedRx;
    uint64_t droppedTx;
    uint64_t multicastPktsRx;
    uint64_t broadcastPktsRx;
    uint64_t multicastPktsTx;
    uint64_t broadcastPktsTx;
    uint64_t errorsRx;
    uint64_t rxLengthErrors;
    uint64_t rxOverErrors;
    uint64_t rxCrcErrors;
    uint64_t rxFrameErrors;
    uint64_t rxFifoErrors;
    uint64_t rxMissedErrors;
    uint64_t errorsTx;
    uint64_t txAbortedErrors;
    uint64_t txCarrierErrors;
    uint64_t txFifoErrors;
    uint64_t txHeartbeatErrors;
    uint64_t txWindowErrors;
} NicMgmtStats;

typedef struct {
    char driverName[NICMGMT_DRIVER_TEXT_LEN];
    char fwVersion[NICMGMT_DRIVER_TEXT_LEN];
    char version[NICMGMT_DRIVER_TEXT_LEN];
    char busInfo[NICMGMT_DRIVER_TEXT_LEN];
} NicMgmtDriverInfo;

#pragma pack(pop)

static_assert(sizeof(NicMgmtNormalCoalesceParams) == 22, "coalescing record");
static_assert(offsetof(NicMgmtNormalCoalesceParams, sampleInterval) == 18, "sample interval");
static_assert(sizeof(NicMgmtStats) == 184, "statistics record");
static_assert(offsetof(NicMgmtStats, rxCrcErrors) == 104 && offsetof(NicMgmtStats, errorsTx) == 136,
              "statistics offsets");
static_assert(sizeof(NicMgmtDriverInfo) == 512, "driver info record");
static_assert(offsetof(NicMgmtProperties, cableType) == 256 && offsetof(NicMgmtProperties, linkStatus) == 512 &&
                  offsetof(NicMgmtProperties, duplexSetting) == 768 &&
                  offsetof(NicMgmtProperties, macAddress) == 1024,
              "property texts");
static_assert(offsetof(NicMgmtProperties, linkSpeed) == 2312 && offsetof(NicMgmtProperties, mtu) == 2320 &&
                  offsetof(NicMgmtProperties, autoNegotiation) == 2337 &&
                  offsetof(NicMgmtProperties, supportsWakeon) == 2338 &&
                  offsetof(NicMgmtProperties, supportedPortsInfo) == 2345,
              "property values");
#if defined(__i386__)
static_assert(sizeof(NicMgmtProperties) == 2369, "the 32-bit host's property record");
static_assert(offsetof(NicMgmtProperties, advLinkModesInfo) == 2353 &&
                  offsetof(NicMgmtProperties, wakeOnOptionsInfo) == 2361,
              "the 32-bit host's array headers");
#endif

extern "C" __attribute__((visibility("default"))) int NicMgmtCall(NicMgmtCommandCode cmd, void* in, void* out);

namespace NicMgmt {

// What answers the commands: the library hands each call, unchanged, to
// the backend found in the process under KAV_NICMGMT_BACKEND_SYMBOL (the
// simulated host exports one). Without a backend the host has no NIC
// management and every call fails.
class Backend {
public:
    virtual ~Backend() {}
    virtual int call(NicMgmtCommandCode cmd, void* in, void* out) = 0;
};

} // namespace NicMgmt

#define KAV_NICMGMT_BACKEND_SYMBOL "kav_nicmgmt_backend"
typedef NicMgmt::Backend* (*KavNicMgmtBackendFn)();

// Result of a call that no backend answers.
#define NICMGMT_ERR_NODEV (-19)

#endif
