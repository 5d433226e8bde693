#ifndef TAPLINK_H
#define TAPLINK_H
/*
 * libtaplink: the management-processor access library.
 *
 * The adapters reach the management processor through this interface: a
 * handle record (BMC_t) that BMC_open fills with the processor's
 * capabilities, its sensor data records and, on partitioned servers and
 * blades, the partition and blade headers; environment variables (EVs);
 * sensors; FRU records; partition and cell data; raw IPMI requests; the
 * server event log (RVL); commands of the enclosure manager; and the text
 * form of physical locations.
 *
 * Every result is an int, 0 meaning success, unless said otherwise.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAPLINK_API __attribute__((visibility("default")))

/* ---- result codes --------------------------------------------------- */
#define BMC_OK 0
#define BMC_ERR_BUSY (-11)          /* controller busy or sensor absent */
#define BMC_ERR_NODEV (-19)         /* no management processor */
#define BMC_ERR_NOENT (-22)         /* no such variable */
#define BMC_ERR_NOTSUP (-38)        /* not supported by this processor */
#define BMC_ERR_BADHANDLE (-9)      /* handle not open */
#define BMC_ERR_NOSPACE (-28)       /* buffer too small */
#define BMC_ERR_IO (-5)             /* the processor refused the request */
#define BMC_FRU_PARTIAL 0x601       /* FRU read with an error; parse anyway */
#define BMC_RVL_NOENTRY 0xA01       /* no entry with that id */

/* ---- physical locations --------------------------------------------- */
typedef struct physloc {
    uint8_t detail : 4; /* what the location is within its source */
    uint8_t source : 4; /* kind of part */
    uint8_t subslot;
    uint8_t slot;
    uint8_t ext;
    uint8_t cell;
    uint8_t ioc;
    uint8_t bay;
    uint8_t cab;
} physloc_t;

#define BMC_PHYSLOC_STRLEN 24 /* "XX-XX-XX-XX-XX-XX-XX-XX" and its NUL */

/* The absent location: every byte 0xFF. */
extern TAPLINK_API const physloc_t BMC_physloc_NULL;

/* Writes the text form (cab, bay, ioc, cell, ext, slot, subslot, byte 0,
 * each "%02X", joined by "-") into buf, which holds BMC_PHYSLOC_STRLEN. */
TAPLINK_API int BMC_physloc_to_str(const physloc_t* loc, char* buf);
/* Reads the text form. An invalid text gives BMC_ERR_NOENT and the absent
 * location (byte 0 is then 0xFF). */
TAPLINK_API int BMC_str_to_physloc(const char* str, physloc_t* loc);
/* Non-zero when the location is the absent one (all eight bytes equal to
 * BMC_physloc_NULL's) or no location is given. */
TAPLINK_API int BMC_physloc_NULL_test(const physloc_t* loc);

/* ---- capability header ---------------------------------------------- */
typedef struct FPU {
    char Name[40];
    char Value[20]; /* version text */
    uint8_t raw[10];
    uint8_t active;
    uint8_t isBank;
} FPU_t;

typedef struct MPLANParms {
    uint32_t IP; /* IPv4 addresses in network order */
    uint32_t Netmask;
    uint32_t Gateway;
    int DHCP;
    uint8_t MAC[6];
    int type;
    int enabled; /* 2 = enabled */
    int MTU;
    char FQDN[64];
    char hostname[32];
    char URL[64];
} MPLANParms_t;

typedef struct BMC_Cap {
    uint8_t DeviceID;
    uint32_t IANA; /* manufacturer id */
    uint16_t ProductID;
    uint16_t PlatformID;
    char UUID[64];
    FPU_t* FPU;
    int nFPUs;
    MPLANParms_t* MPLANParms;
    int nMPLANs;
} BMC_Cap_t;

/* ---- sensor data records -------------------------------------------- */
typedef struct SDR_Extension_entry {
    uint8_t RedundancyDescriptor[2]; /* little-endian 16-bit */
    uint8_t FeatureDescriptor[8];
    uint8_t Interrogate[5];
} SDR_Extension_entry_t;

/* Fields of a full or compact sensor record. */
#define TAPLINK_SDR_SENSOR_FIELDS                                                                         \
    uint8_t SensorNum;                                                                                    \
    uint8_t SensorType;                                                                                   \
    uint8_t EvRdType;                                                                                     \
    uint8_t UnitsFlags; /* bits 7-6 analog format, bit 0 percentage */                                    \
    uint8_t UnitsBase;  /* 1 degrees C, 2 degrees F, 18 RPM */                                            \
    uint8_t UnitsMod;                                                                                     \
    int16_t M;                                                                                            \
    int16_t B;                                                                                            \
    int8_t Bexp;                                                                                          \
    int8_t Rexp;                                                                                          \
    uint8_t OEM;                                                                                          \
    uint8_t UpperNonRec;                                                                                  \
    uint8_t UpperCrit;                                                                                    \
    uint8_t UpperNonCrit;                                                                                 \
    uint8_t LowerNonRec;                                                                                  \
    uint8_t LowerCrit;                                                                                    \
    uint8_t LowerNonCrit;

typedef struct SDR_sensor_view {
    TAPLINK_SDR_SENSOR_FIELDS
} SDR_sensor_view_t;

typedef struct SDR_assoc_view {
    uint8_t Flags; /* bit 7: ID/Inst give ranges */
    uint8_t ID[4];
    uint8_t Inst[4];
} SDR_assoc_view_t;

#define SDR_RECTYPE_FULL 1
#define SDR_RECTYPE_COMPACT 2
#define SDR_RECTYPE_ENTITY_ASSOC 8
#define SDR_RECTYPE_FRU_LOCATOR 0x11

typedef struct SDR_entry {
    uint16_t RecID;
    uint8_t RecType;
    uint8_t EntityID;
    uint8_t EntityInst; /* bit 7: logical entity */
    char Name[32];
    physloc_t physloc;
    SDR_Extension_entry_t* pSDRX; /* OEM extension, or null */
    union {
        SDR_sensor_view_t s;
        struct {
            TAPLINK_SDR_SENSOR_FIELDS
        }; /* the sensor fields are also readable at top level */
        SDR_assoc_view_t a;
    };
} SDR_entry_t;

typedef struct IPMI_sensor_values {
    float Converted; /* in the sensor's unit */
    uint16_t MaskedStates;
    uint16_t States;
    uint8_t raw[4]; /* reading bytes, raw[0] first */
    uint32_t Flags;
    uint8_t reserved[12];
} IPMI_sensor_values_t;

/* ---- FRU records ---------------------------------------------------- */
typedef struct FRU_item {
    uint8_t TL; /* type/length byte: low six bits the length */
    char text[64];
} FRU_item_t;

typedef struct FRU_IPMI {
    FRU_item_t BoardManufacturer;
    FRU_item_t BoardProductName;
    FRU_item_t BoardSerialNumber;
    FRU_item_t BoardPartNumber;
} FRU_IPMI_t;

typedef struct FRU_JEDEC_DDR2 {
    uint8_t SPD[256];
} FRU_JEDEC_DDR2_t;

typedef struct FRU_JEDEC_DDR3 {
    uint8_t SPD[256];
} FRU_JEDEC_DDR3_t;

#define FRU_TYPE_IPMI 1
#define FRU_TYPE_JEDEC_DDR2 2
#define FRU_TYPE_JEDEC_DDR3 3

typedef struct FRU_entry {
    int type;
    union {
        FRU_IPMI_t ipmi;
        FRU_JEDEC_DDR2_t ddr2;
        FRU_JEDEC_DDR3_t ddr3;
    };
    uint32_t nBytes; /* module size in bytes (JEDEC) */
    void* priv;      /* library-owned; released by BMC_FRU_free */
} FRU_entry_t;

/* ---- partition and cell data ---------------------------------------- */
typedef struct BMC_PartCap {
    int PartNum;
    SDR_entry_t* GroupA; /* property handle for BMC_property_get */
} BMC_PartCap_t;

#define BMC_GROUPA_SIZE 3072
typedef struct GroupA {
    uint8_t cell_assignments[16]; /* low six bits: partition number */
    uint8_t rest[BMC_GROUPA_SIZE - 16];
} GroupA_t;

typedef struct CellInfoDIMMinfo {
    uint8_t slot;
    uint8_t size;   /* log2 of the size in MB */
    uint8_t status; /* 3 = not usable */
    uint8_t type;   /* 0xFF = no entry */
} CellInfoDIMMinfo_t;

typedef struct CellInfo {
    physloc_t physloc;
    int nDIMMs;
    CellInfoDIMMinfo_t DIMMs[32];
} CellInfo_t;

/* ---- blade header --------------------------------------------------- */
typedef struct BMC_IPv6 {
    uint8_t header; /* low three bits: origin */
    uint8_t address[16];
    uint8_t prefix;
} BMC_IPv6_t;

typedef struct BMC_Enclosure {
    char name[64];
    char ProductID[32];
    char serial[32];
    char model[64];
    char HostName[64];
    uint32_t IP; /* network order */
    BMC_IPv6_t IPv6[16];
    FPU_t FWversion;
    char RackName[64];
    char RackUUID[64];
} BMC_Enclosure_t;

typedef struct BMC_BladeCap {
    BMC_Enclosure_t enc;
    char name[64];
    int baseSlot;
} BMC_BladeCap_t;

/* ---- the handle ----------------------------------------------------- */
typedef struct BMC {
    BMC_Cap_t Cap;
    BMC_PartCap_t* PartCap;   /* null unless partitioned */
    BMC_BladeCap_t* BladeCap; /* null unless a blade */
    SDR_entry_t* SDR;         /* every record */
    int nSDRs;
    SDR_entry_t* Sensors; /* the sensor records */
    int nSensors;
    int flags; /* as given to BMC_open */
    void* priv;
} BMC_t;

TAPLINK_API int BMC_open(BMC_t* bmc, int instance, int flags);
TAPLINK_API int BMC_close(BMC_t* bmc);
TAPLINK_API const char* BMC_strerror(int code);
TAPLINK_API int BMC_open_QUILL(BMC_t* bmc);
TAPLINK_API int BMC_close_QUILL(BMC_t* bmc);

/* ---- environment variables ------------------------------------------ */
/* name: 8 bytes, the name followed by NULs. *len: the buffer's size in,
 * the variable's size out. A missing variable gives BMC_ERR_NOENT. */
TAPLINK_API int BMC_EV_get(BMC_t* bmc, const char* name, void* buf, uint16_t* len);
TAPLINK_API int BMC_EV_set(BMC_t* bmc, const char* name, const void* buf, uint16_t len);

/* ---- sensors -------------------------------------------------------- */
TAPLINK_API int BMC_sensor_read(BMC_t* bmc, const SDR_entry_t* sdr, IPMI_sensor_values_t* values);
TAPLINK_API float BMC_sensor_convert_analog(uint8_t raw, const SDR_entry_t* sdr);

/* ---- FRU ------------------------------------------------------------ */
TAPLINK_API int BMC_FRU_match(BMC_t* bmc, int entityID, int entityInst, int kind, int flags);
TAPLINK_API int BMC_FRU_read(BMC_t* bmc, int fruID, int maxLen, FRU_entry_t* fru);
TAPLINK_API int BMC_FRU_read_SDR(BMC_t* bmc, const SDR_entry_t* sdr, int maxLen, FRU_entry_t* fru);
TAPLINK_API void BMC_FRU_free(FRU_entry_t* fru);

/* ---- partition and cells -------------------------------------------- */
TAPLINK_API int BMC_property_get(BMC_t* bmc, const SDR_entry_t* prop, int a, int b, int size, void* buf);
/* *cell points to a library-owned record, valid while the handle is open. */
TAPLINK_API int BMC_CellInfo_get(BMC_t* bmc, int cell, CellInfo_t** info);

/* ---- raw IPMI ------------------------------------------------------- */
TAPLINK_API int BMC_CmdRsp(BMC_t* bmc, const uint8_t* req, int reqLen, uint8_t* resp, int respSize);

/* ---- server event log ----------------------------------------------- */
typedef struct RVL_entry {
    uint32_t ThisID; /* wanted id; 0xFFFFFFFF in an answer: past the newest */
    uint32_t dwCount;
    int32_t InitTime;
    int32_t UpdateTime;
    uint8_t bHdrRev;
    uint8_t bSeverity;
    uint16_t wClass;
    uint16_t wCode;
    uint16_t wDataLength;
    uint8_t Data[320];
} RVL_entry_t;

TAPLINK_API int BMC_RVL_get_entry(BMC_t* bmc, RVL_entry_t* entry, int flags);
TAPLINK_API int BMC_RVL_modify_entry(BMC_t* bmc, RVL_entry_t* entry);
TAPLINK_API int BMC_RVL_append_entry(BMC_t* bmc, RVL_entry_t* entry, int flags, int* newID);
TAPLINK_API int BMC_RVL_clear_entire_log(BMC_t* bmc, int flags);

/* ---- enclosure manager commands ------------------------------------- */
typedef struct cli_request {
    char name[240];
    char arg[8000];
    char env[256];
} cli_request;

/* size: the buffer's capacity in, the bytes written out (NUL excluded). */
typedef struct str_buf {
    int size;
    char* buffer;
} str_buf;

TAPLINK_API int EW_CLI_Exec(BMC_t* bmc, const cli_request* req, uint8_t* status, str_buf* out, str_buf* err);

#ifdef __cplusplus
} /* extern "C" */

/* The FRU read takes either a FRU identifier or the SDR of the FRU. */
inline int BMC_FRU_read(BMC_t* bmc, const SDR_entry_t* sdr, int maxLen, FRU_entry_t* fru)
{
    return BMC_FRU_read_SDR(bmc, sdr, maxLen, fru);
}
#endif

#if defined(__i386__)
#ifdef __cplusplus
#define TAPLINK_STATIC_ASSERT static_assert
#else
#define TAPLINK_STATIC_ASSERT _Static_assert
#endif
TAPLINK_STATIC_ASSERT(sizeof(physloc_t) == 8, "physloc_t is 8 bytes");
TAPLINK_STATIC_ASSERT(sizeof(RVL_entry_t) == 344, "RVL_entry_t is 344 bytes");
TAPLINK_STATIC_ASSERT(sizeof(IPMI_sensor_values_t) == 28, "IPMI_sensor_values_t is 28 bytes");
TAPLINK_STATIC_ASSERT(sizeof(GroupA_t) == 3072, "GroupA_t is 3072 bytes");
TAPLINK_STATIC_ASSERT(offsetof(RVL_entry_t, Data) == 24, "RVL data at 24");
#undef TAPLINK_STATIC_ASSERT
#endif

#endif
