#ifndef TOKD_PACKETS_H
#define TOKD_PACKETS_H
// Wire layouts of the management processor's host channel as the daemon
// speaks it: every field little-endian and packed. The simulated management
// processor of the tests reads and writes the same records.

#include <cstddef>
#include <cstdint>

#define TOK_PACKED __attribute__((packed))

enum {
    TOK_MAX_PKT = 4096,       // one driver read
    TOK_MAX_AGENTX = 4080,    // AgentX bytes one carrier holds
    TOK_CARRIER_HDR = 16,
    TOK_NUM_CHANNELS = 16,
    TOK_READ_IOCTL = 256
};

enum : uint16_t {
    CMD_HELLO_FWD = 0x0093,
    CMD_HELLO_FWD_RESP = 0x8093,
    CMD_HELLO_REV = 0x0193,
    CMD_HELLO_REV_RESP = 0x8193,
    CMD_AGENTX_FWD = 0x0094,
    CMD_AGENTX_FWD_RESP = 0x8094,
    CMD_AGENTX_REV = 0x0194,
    CMD_AGENTX_REV_RESP = 0x8194,
    CMD_RVL_LOG = 0x0095,
    CMD_RVL_LOG_RESP = 0x8095,
    CMD_SHUTDOWN = 0x0195,
    CMD_SHUTDOWN_RESP = 0x8195
};

enum { HELLO_OP_HELLO = 1, HELLO_OP_BYE = 2, HELLO_OP_CONNECT = 3 };

struct TOK_PACKED pkt_hdr {
    uint16_t pktsize;
    uint16_t seqno;
    uint16_t cmdno;
    uint16_t svc;
};

struct TOK_PACKED pkt_0093 {
    pkt_hdr hdr;
    uint16_t op;
    uint16_t flags;
};

struct TOK_PACKED pkt_8093 {
    pkt_hdr hdr;
    uint32_t errcode;
};

struct TOK_PACKED pkt_0193 {
    pkt_hdr hdr;
    uint16_t op;
    uint16_t rsvd;
    uint32_t sessionID;
};

struct TOK_PACKED lumo_reg {
    uint8_t oid_length;
    uint8_t prefix;
    uint8_t reg_pri;
    uint8_t rsvd;
    uint32_t oid[8];
};

struct TOK_PACKED pkt_8193 {
    pkt_hdr hdr;
    uint32_t errcode;
    uint16_t idx;
    uint16_t more;
    lumo_reg reg_oids[113];
};

struct TOK_PACKED pkt_agentx_req {
    pkt_hdr hdr;
    uint32_t pkt_agentx_rsvd;
    uint32_t agentx_req_len;
    uint8_t agentx_req[TOK_MAX_AGENTX];
};

struct TOK_PACKED pkt_agentx_resp {
    pkt_hdr hdr;
    uint32_t errcode;
    uint32_t agentx_resp_len;
    uint8_t agentx_resp[TOK_MAX_AGENTX];
};

struct TOK_PACKED pkt_0095 {
    pkt_hdr hdr;
    uint16_t size;
    uint16_t code;
    uint32_t flags;
    uint8_t data[TOK_MAX_PKT - 16];
};

struct TOK_PACKED pkt_8095 {
    pkt_hdr hdr;
    uint32_t errcode;
    uint32_t eventno;
};

struct TOK_PACKED pkt_0195 {
    pkt_hdr hdr;
    uint32_t action;
    uint32_t delay;
    char reason[TOK_MAX_PKT - 16];
};

struct TOK_PACKED pkt_8195 {
    pkt_hdr hdr;
    uint32_t errcode;
};

// The AgentX header (RFC 2741) as the daemon reads it.
struct TOK_PACKED pdu_hdr {
    uint8_t version;
    uint8_t type;
    uint8_t flags;
    uint8_t reserved;
    uint32_t sessionID;
    uint32_t transactionID;
    uint32_t packetID;
    uint32_t payload_length;
};

enum { AGENTX_CLOSE_PDU = 2, AGENTX_NOTIFY_PDU = 12, AGENTX_RESPONSE_PDU = 18 };

// Requests for the management processor's environment variables.
struct TOK_PACKED _QUILLHDR {
    uint16_t PktLen;
    uint16_t PktSeq;
    uint16_t PktCmd;
    uint16_t PktSrvID;
};

enum { IPMI_PKT_SIZE = 512, IPMI_REQ_DATA = 502, IPMI_RESP_DATA = 501 };

struct TOK_PACKED _IPMI_REQUEST_PACKET {
    _QUILLHDR QUILLHeader;
    uint8_t NetFN_LUN;
    uint8_t Command;
    uint8_t Data[IPMI_REQ_DATA];
};

struct TOK_PACKED IPMI_RESPONSE_PACKET {
    _QUILLHDR QUILLHeader;
    uint8_t NetFN_LUN;
    uint8_t Command;
    uint8_t CompletionCode;
    uint8_t Data[IPMI_RESP_DATA];
};

enum { NVRAM_NETFN = 0x36, NVRAM_CMD = 0x02, NVRAM_READ_EV = 4, NVRAM_WRITE_EV = 5, EV_NO_SUCH = 0x88 };

struct TOK_PACKED _NVRAM_ACCESS_REQUEST {
    uint8_t ucSubType;
    uint16_t usSize;
    uint8_t ucData[1];
};

struct TOK_PACKED _NVRAM_ACCESS_RESPONSE {
    uint8_t ucSubType;
    uint8_t ucStatus;
    uint16_t usSize;
    uint8_t ucData[1];
};

static_assert(sizeof(pkt_hdr) == 8, "pkt_hdr");
static_assert(sizeof(pkt_0093) == 12, "pkt_0093");
static_assert(sizeof(pkt_8093) == 12, "pkt_8093");
static_assert(sizeof(pkt_0193) == 16, "pkt_0193");
static_assert(sizeof(lumo_reg) == 36, "lumo_reg");
static_assert(sizeof(pkt_8193) == 4084, "pkt_8193");
static_assert(sizeof(pkt_agentx_req) == TOK_MAX_PKT, "pkt_agentx_req");
static_assert(offsetof(pkt_agentx_resp, agentx_resp) == 16, "agentx_resp");
static_assert(offsetof(pkt_0095, data) == 16, "pkt_0095");
static_assert(sizeof(pkt_8095) == 16, "pkt_8095");
static_assert(offsetof(pkt_0195, reason) == 16, "pkt_0195");
static_assert(sizeof(pkt_8195) == 12, "pkt_8195");
static_assert(sizeof(pdu_hdr) == 20, "pdu_hdr");
static_assert(sizeof(_IPMI_REQUEST_PACKET) == IPMI_PKT_SIZE, "ipmi request");
static_assert(offsetof(IPMI_RESPONSE_PACKET, Data) == 11, "ipmi response");
static_assert(offsetof(_NVRAM_ACCESS_RESPONSE, ucData) == 4, "nvram response");

#endif
