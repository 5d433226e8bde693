/*
 * Fixes the byte layout of the packets that SMIFMRI sends and receives, so that a record can be
 * copied to or from the wire as it stands. Packing is switched on before the first record and off
 * after the last. Each reply record places a 32-bit error code right after its 8-byte header,
 * which is why 12 bytes is the shortest reply accepted. The static_asserts stop the build when a
 * changed field moves a size or a checked offset, and the macros at the end set the limits the
 * channel code works with.
 */
#ifndef KAV_SMIF_PACKETS_H
#define KAV_SMIF_PACKETS_H
// The SMIF packets exchanged with the management processor over its
// channel nodes: little-endian, packed, each beginning with pkt_hdr. A
// reply is named after its command with bit 15 set.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct pkt_hdr {
    uint16_t pktsize; // whole packet, header included
    // The reply must repeat this number, or SMIFMRI refuses it.
    uint16_t seqno;
    uint16_t cmdno;
    // Written as 0 on each request that SMIFMRI sends.
    uint16_t resv;
};

// 0x0002: status.
struct pkt_8002 {
    pkt_hdr hdr;
    uint32_t errcode;
    uint16_t statword;
    uint16_t offmibpolltime;
    uint16_t fwver;
    // Starts at offset 18, which is not a multiple of 4. Packed fields like this one should be
    // copied by value, not reached through an ordinary pointer or reference.
    uint32_t fwdate;
    uint32_t diagerr;
    uint32_t date;
    uint32_t hw_revision;
    char serial_num[20];
    uint16_t rsvd;
    uint32_t lasteventlogid;
    uint32_t NVRAM_cfg_change_indicator;
    uint32_t ovb_diag_err_mask;
    uint8_t ovb_class;
    uint8_t ovb_subclass;
    uint8_t RemoteConsoleInUse;
    uint8_t application;
    // Starts at offset 72, so its 28 bytes bring the record to 100.
    uint8_t resv[28];
};

// 0x0032: network interface.
struct pkt_8032 {
    pkt_hdr hdr;
    uint32_t errcode;
    uint32_t rsvd;
    uint32_t option_bits;
    uint8_t resv[3];
    // The three reserved bytes before it put this at 8 + 4 + 4 + 4 + 3 = 23.
    uint8_t nic_condition;
    uint16_t mtu;
    uint8_t mac_addr[6];
    uint8_t ip_addr[4]; // least significant octet first
    uint8_t subnet_mask[4];
    uint8_t gateway_ip[4];
    uint8_t dns_ip[4];
    char host_name_ovb[50];
    char prod_name_nic[50];
    char domain_name_ovb[128];
};

// 0x0067: miscellaneous settings.
struct pkt_8067 {
    pkt_hdr hdr;
    uint32_t errcode;
    uint32_t rsvd;
    uint32_t post_errcode;
    uint32_t option_bits;
    uint32_t platform_bits;
    uint32_t server_os;
    uint32_t id_counter;
    char server_name[50];
    char server_id[10];
    uint32_t usb_bits;
    uint32_t rsvd2;
};

// 0x005D: security settings.
struct pkt_805D {
    pkt_hdr hdr;
    uint32_t errcode;
    uint32_t options;
    uint32_t session_timeout;
    uint16_t min_password_len;
    uint16_t hacker_threshold;
    uint16_t anon_ID_response_level;
    uint8_t timegrid[42];
    uint16_t restriction_default;
    uint8_t restriction_exception_buffer[200];
};

// One entry takes 16 + 4 = 20 bytes; the arrays in pkt_8120 depend on that size.
struct v6addr {
    uint8_t addr[16]; // network order
    uint8_t prefix;
    uint8_t source; // 1: the primary address
    uint8_t state;  // 0 active, 1 pending, 2 failed
    uint8_t reserved;
};

// 0x0120: IPv6 settings.
struct pkt_8120 {
    pkt_hdr hdr;
    uint32_t errcode;
    uint32_t ipv6_options;
    uint32_t dhcp_options;
    // Twelve entries of 20 bytes run from offset 20 to 260. The reserved words then end at 280 and
    // the three dns entries at 340, where gateway begins.
    v6addr address[12];
    uint32_t reserved1[5];
    v6addr dns[3];
    v6addr gateway;
    v6addr route1_dest, route1_gate, route2_dest, route2_gate, route3_dest, route3_gate;
    uint32_t reserved2[8];
};

// Reply to 0x0004 and request of 0x0005: server information.
struct pkt_serverInfo {
    pkt_hdr hdr;
    // Present in the request too, since one record serves both directions.
    int32_t errcode;
    char svrname[50];
    uint8_t resv[324];
};

// Reply to 0x0005.
struct pkt_setInfoResp {
    pkt_hdr hdr;
    int32_t errcode;
};

// 0x000E: SNMP trap pass-through.
struct pkt_000E {
    pkt_hdr hdr;
    uint32_t generic_trap_type;
    uint32_t enterprise_type_value;
    uint32_t num_varbinds;
    uint32_t num_enterprise_oid_components;
    // The array has a fixed seven places, so variable_bindings stays at offset 52 however many
    // components are counted.
    uint32_t enterprise_oid_components[7];
    uint8_t variable_bindings[1536];
};

struct pkt_800E {
    pkt_hdr hdr;
    uint32_t error_code;
};

// 0x0108: blob store.
struct _LUMOBLOBQUILL_HDR {
    // This header matches pkt_hdr field by field, which lets getResponseWS handle a blob request
    // as a plain packet. serviceId falls on resv, so it goes out as 0.
    uint16_t size;
    uint16_t sequence;
    uint16_t command;
    uint16_t serviceId;
};

struct _LUMOBLOBQUILL_REQ {
    uint8_t opcode;
    uint8_t reserved9;
    uint16_t dataLength;
    uint32_t opParam;
};

// At 12 bytes this is 4 longer than the request part, which is why the open reply is 84 bytes and
// its request 80.
struct _LUMOBLOBQUILL_RESP {
    uint32_t errorCode;
    uint16_t dataLength;
    uint16_t reserved14;
    uint32_t blobInfo;
};

struct _LUMOBLOBIDENTITY {
    char name[36];
    char name_space[12];
    char mime[16];
};

struct _LUMOBLOBLIST {
    char name_space[12];
    char separator[4];
    uint32_t skip_first;
    uint32_t number_of_blob_names_returned;
    uint8_t data[512];
};

struct _LUMOBLOBOPEN_REQ {
    _LUMOBLOBQUILL_HDR blobQUILLheader;
    _LUMOBLOBQUILL_REQ blobQUILLreq;
    _LUMOBLOBIDENTITY blobIdentity;
};

struct _LUMOBLOBOPEN_RSP {
    _LUMOBLOBQUILL_HDR blobQUILLheader;
    _LUMOBLOBQUILL_RESP blobQUILLresp;
    _LUMOBLOBIDENTITY blobIdentity;
};

struct _pkt_0108 {
    _LUMOBLOBQUILL_HDR blobQUILLheader;
    _LUMOBLOBQUILL_REQ blobQUILLreq;
    // The one byte counts in sizeof: 8 + 8 + 1 = 17.
    uint8_t data[1];
};

struct _pkt_8108 {
    _LUMOBLOBQUILL_HDR blobQUILLheader;
    _LUMOBLOBQUILL_RESP blobQUILLresp;
    // The longest data part, giving 8 + 12 + 1024 = 1044 bytes. A shorter reply is accepted
    // through getResponseWS and zero-filled.
    uint8_t data[1024];
};

struct _LUMOBLOBLIST_REQ {
    _LUMOBLOBQUILL_HDR blobQUILLheader;
    _LUMOBLOBQUILL_REQ blobQUILLreq;
    _LUMOBLOBLIST blobList;
};

struct _LUMOBLOBLIST_RSP {
    _LUMOBLOBQUILL_HDR blobQUILLheader;
    _LUMOBLOBQUILL_RESP blobQUILLresp;
    _LUMOBLOBLIST blobList;
};

#pragma pack(pop)

enum { LUMOBLOB_OPEN = 4, LUMOBLOB_READ = 5, LUMOBLOB_LIST = 7 };
enum { LUMOBLOB_DONE = 0, LUMOBLOB_MORE_DATA = 1 };

// The sizes are the wire's; they hold on every target because the records
// are packed and have no pointers.
static_assert(sizeof(pkt_hdr) == 8, "pkt_hdr");
static_assert(sizeof(pkt_8002) == 100, "pkt_8002");
// For hw_revision, 8 + 4 + 2 + 2 + 2 + 4 + 4 + 4 = 30; natural alignment would have moved it.
static_assert(offsetof(pkt_8002, hw_revision) == 30 && offsetof(pkt_8002, ovb_class) == 68, "pkt_8002 fields");
static_assert(sizeof(pkt_8032) == 276, "pkt_8032");
static_assert(offsetof(pkt_8032, nic_condition) == 23 && offsetof(pkt_8032, host_name_ovb) == 48, "pkt_8032 fields");
static_assert(sizeof(pkt_8067) == 104, "pkt_8067");
static_assert(sizeof(pkt_805D) == 270, "pkt_805D");
static_assert(offsetof(pkt_805D, hacker_threshold) == 22, "pkt_805D fields");
static_assert(sizeof(v6addr) == 20, "v6addr");
static_assert(sizeof(pkt_8120) == 512, "pkt_8120");
static_assert(offsetof(pkt_8120, address) == 20 && offsetof(pkt_8120, gateway) == 340, "pkt_8120 fields");
static_assert(sizeof(pkt_serverInfo) == 386, "pkt_serverInfo");
static_assert(sizeof(pkt_setInfoResp) == 12, "pkt_setInfoResp");
static_assert(sizeof(pkt_000E) == 1588, "pkt_000E");
static_assert(offsetof(pkt_000E, variable_bindings) == 52, "pkt_000E bindings");
static_assert(sizeof(pkt_800E) == 12, "pkt_800E");
static_assert(sizeof(_LUMOBLOBOPEN_REQ) == 80 && sizeof(_LUMOBLOBOPEN_RSP) == 84, "blob open");
static_assert(sizeof(_pkt_0108) == 17 && sizeof(_pkt_8108) == 1044, "blob read");
static_assert(sizeof(_LUMOBLOBLIST_REQ) == 552 && sizeof(_LUMOBLOBLIST_RSP) == 556, "blob list");

// The channel nodes.
#define SMIF_DEVICE_PREFIX "/dev/qnlumo-d0ccb"
// openMP tries suffixes 0 to 15.
#define SMIF_DEVICE_COUNT 16
// Limits both the caller's outSz and the size a reply may state, so a reply record larger than
// this cannot be fetched.
#define SMIF_REPLY_AREA 4096
#define SMIF_IOCTL_REPLY 0x100
// Stamped on requests by getResponse; it travels low byte first, as AD DE.
#define SMIF_FIXED_SEQNO 0xDEAD

#endif
