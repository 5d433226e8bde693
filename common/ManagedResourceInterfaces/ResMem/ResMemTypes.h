#ifndef KAV_RESMEMTYPES_H
#define KAV_RESMEMTYPES_H
// Wire and device layouts of the ROM memory services: the register block
// that the kernel device executes, the decoded results of the ROM calls,
// the management processor's iCRU messages and the OEM IPMI SPD command.
// The simulated server answers the same layouts, so they are declared once.

#include <cstddef>
#include <cstdint>

typedef uint32_t ULONG;
typedef uint8_t BYTE;

#pragma pack(push, 1)

// One ROM memory-service call: x86 registers in, registers out.
union _REG32 {
    uint32_t e;
    struct {
        uint16_t x;
        uint16_t hx;
    } w;
    struct {
        uint8_t l;
        uint8_t h;
        uint8_t b2;
        uint8_t b3;
    } b;
};

struct _CMN_REGISTERS {
    _REG32 eax;
    _REG32 ebx;
    _REG32 ecx;
    _REG32 edx;
    uint32_t esi;
    uint32_t edi;
    uint16_t ds;
    uint16_t es;
    uint32_t eflags;
};
static_assert(sizeof(_CMN_REGISTERS) == 32, "register block is 32 bytes");
static_assert(offsetof(_CMN_REGISTERS, eflags) == 28, "EFLAGS at 28");

enum { CRU_EFLAGS_CARRY = 0x1 };
enum { CRU_IOCTL_EXECUTE = 0 };

// ROM functions (AX).
enum {
    CRU_MEM_QUERY = 0x0201,
    CRU_MEM_SUBSYSTEM_STATUS = 0x0203,
    CRU_MEM_BOARD_STATUS = 0x0204,
    CRU_MEM_READ_SPD = 0x0206,
    CRU_MEM_CAPABILITIES = 0x0209,
    CRU_MEM_RESILIENCY_GROUPS = 0x0214,
    CRU_MEM_ZEPT_MODE = 0x0215,
    CRU_MEM_MODULE_DATA = 0x0216,
    CRU_MEM_RESILIENCY_GROUPS32 = 0x0218,
    CRU_GEN_GET_EVENT = 0x0A01
};

struct _BOARDSTATUS {
    uint32_t Status;
    uint8_t isCartridge;
    uint8_t isUnlocked;
    uint8_t isNotRemovable;
    uint8_t isNotHotPlug;
    uint32_t BoardResiliencyGroup;
};

struct _MODULEDATA {
    uint32_t bDimmPresent;
    uint32_t ulDimmStatus;
    uint32_t ulDimmActivity;
    uint32_t ulDimmRedundancy;
    uint32_t Data;
    uint8_t BankDesignation;
    uint8_t InterleaveGroupSize;
    uint8_t InterleaveGroup;
};

struct _SPDREADDATA {
    uint32_t Status;
    uint8_t Data;
};

union _SRESILIENCYGROUPS {
    uint32_t ulGroups;
    struct {
        uint8_t ucGroup1;
        uint8_t ucGroup2;
        uint8_t ucGroup3;
        uint8_t ucGroup4;
    } g;
};

struct _SRESILIENCYGROUPS32 {
    uint32_t ulBoards;
    uint8_t ucGroupNum;
    uint8_t ucMaxGroupNum;
};

// ---- iCRU: SMIF command 272 ------------------------------------------------
enum { ICRU_SMIF_COMMAND = 272 };
enum { ICRU_SIGNATURE = 0x24694352 }; // "RCi$" in storage order
enum { ICRU_MINOR_RMP_STATUS = 1, ICRU_MINOR_BOARD_DATA = 2, ICRU_MINOR_MODULE_DATA = 4 };

struct _ICRUQUILLHDR_REQ {
    uint16_t Length;
    uint16_t Sequence;
    uint16_t Command;
    uint16_t ServiceType;
};

struct _ICRUQUILLHDR_RSP {
    uint16_t Length;
    uint16_t Sequence;
    uint16_t Command;
    uint16_t ServiceType;
    uint32_t RIIStatus;
};

struct _ICRUHEADER {
    uint32_t dwSignature;
    uint32_t dwFeatureSupported;
    uint32_t dwRevision;
    uint32_t dwRevisionSupported;
    uint32_t dwMajorCode;
    uint32_t dwMinorCode;
    uint32_t dwFunctionSupported;
    uint32_t dwFunctionRevision;
    uint32_t dwFunctionRevisionSupported;
    uint32_t dwFunctionSuccessful;
};
static_assert(sizeof(_ICRUHEADER) == 40, "iCRU header is 40 bytes");

struct _ICRURMPSTATUS {
    uint32_t dwRMPStatus;
};

struct _ICRUMEMBOARDDATA {
    uint32_t dwExtID1, dwInvalidExtID1, dwExtID2, dwInvalidExtID2, dwExtID3, dwInvalidExtID3;
    uint32_t dwProcessorNumber, dwInvalidProcessorNumber, dwBoardNumber, dwInvalidBoardNumber;
    uint32_t dwBoardState, dwBoardNaming, dwBoardLocked, dwBoardRemovability, dwHotplug, dwBoardGroup;
};

struct _ICRUMEMMODULEDATA {
    uint32_t dwExtID1, dwInvalidExtID1, dwExtID2, dwInvalidExtID2, dwExtID3, dwInvalidExtID3;
    uint32_t dwProcessorNumber, dwInvalidProcessorNumber, dwBoardNumber, dwInvalidBoardNumber;
    uint32_t dwDIMMNumber, dwInvalidDIMMNumber, dwPresence, dwStatus, dwActivity, dwRedundancy;
    uint32_t dwBank, dwInterleaveGroup, dwInterleaveGroupSize;
};

template <typename Payload> struct _ICRUREQUEST {
    _ICRUQUILLHDR_REQ hdr;
    _ICRUHEADER icru;
    Payload data;
};

template <typename Payload> struct _ICRURESPONSE {
    _ICRUQUILLHDR_RSP hdr;
    _ICRUHEADER icru;
    Payload data;
};

static_assert(sizeof(_ICRUREQUEST<_ICRURMPSTATUS>) == 52, "RMP status request");
static_assert(sizeof(_ICRURESPONSE<_ICRURMPSTATUS>) == 56, "RMP status reply");
static_assert(sizeof(_ICRUREQUEST<_ICRUMEMBOARDDATA>) == 112, "board data request");
static_assert(sizeof(_ICRURESPONSE<_ICRUMEMBOARDDATA>) == 116, "board data reply");
static_assert(sizeof(_ICRUREQUEST<_ICRUMEMMODULEDATA>) == 124, "module data request");
static_assert(sizeof(_ICRURESPONSE<_ICRUMEMMODULEDATA>) == 128, "module data reply");

// ---- OEM IPMI command that reads 8 SPD bytes of a processor's DIMM ----------
struct _SPD_BYTES_REQUEST {
    uint8_t ucNetFnLun; // NetFn 0x36 in bits 2-7, LUN 0
    uint8_t ucCommand;
    uint8_t ucSubType;
    uint8_t ucCPUNumber;
    uint8_t ucModuleNumber;
    uint8_t ucOffset;
    uint8_t ucNumberOfBytes;
};
static_assert(sizeof(_SPD_BYTES_REQUEST) == 7, "SPD request is 7 bytes");

struct _SPD_BYTES_RESPONSE {
    uint8_t ucByteCount;
    uint8_t pucData[8];
};
static_assert(sizeof(_SPD_BYTES_RESPONSE) == 9, "SPD reply is 9 bytes");

enum { SPD_IPMI_NETFN_LUN = 0xD8, SPD_IPMI_COMMAND = 7, SPD_IPMI_SUBTYPE = 1, SPD_IPMI_CHUNK = 8 };

#pragma pack(pop)

#endif
