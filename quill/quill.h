/*
 * Declares the packed packet layouts, the channel object and the C calls that work on it. A caller
 * initialises the library, creates a channel, exchanges packets on it, closes it and finally
 * terminates the library. Raw packets start with a QUILLHDR, while the IPMI call takes buffers
 * without one and sends their content behind such a header. Once a channel needs a reset, its send
 * and receive calls fail until quill_reset has run.
 */
#ifndef QUILL_H
#define QUILL_H
/*
 * The channel library: channels to the management processor over the
 * channel device layer, with request/reply packet exchange, sequence
 * checking, retries, time-outs, a reset after repeated confusion, and an
 * IPMI request/response call on top.
 */

#include <stdint.h>

#include "VlrCi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QUILL_API __attribute__((visibility("default")))

#pragma pack(push, 1)
/* Length counts these 8 bytes too, so a packet without data has Length 8. */
typedef struct _QUILLHDR {
    uint16_t Length; /* whole packet, header included */
    uint16_t Sequence;
    uint16_t Command;
    uint16_t ServiceType;
} QUILLHDR;

/* LUN takes the low two bits, so NetFN 6 with LUN 0 reads as 6 << 2 = 0x18 through NetFN_LUN. */
typedef struct _IPMIHDR {
    union {
        uint8_t NetFN_LUN;
        struct {
            uint8_t LUN : 2;
            uint8_t NetFN : 6;
        };
    };
    uint8_t Command;
} IPMIHDR;

typedef struct _IPMI_REQUEST_PACKET {
    QUILLHDR QUILLHeader;
    IPMIHDR IPMIHeader;
    uint8_t Data[1014];
} IPMI_REQUEST_PACKET;

/* Holds one data byte fewer than the request because CompletionCode takes its place: 8 + 2 + 1 +
   1013 = 1024. */
typedef struct _IPMI_RESPONSE_PACKET {
    QUILLHDR QUILLHeader;
    IPMIHDR IPMIHeader;
    uint8_t CompletionCode;
    uint8_t Data[1013];
} IPMI_RESPONSE_PACKET;

typedef struct ipmi_req_buf {
    uint8_t nfln;
    uint8_t cmd;
    uint8_t data[253];
} ipmi_req_buf;

typedef struct ipmi_resp_output_buf {
    uint8_t nfln;
    uint8_t cmd;
    uint8_t ccode;
    uint8_t data[252];
} ipmi_resp_output_buf;

/* bytes_ret counts from ret_code, so 2 + 3 = 5 bytes come before the data and 5 + 252 = 257 is the
   largest size. */
typedef struct ipmi_resp_buf {
    uint8_t ret_code[2];
    ipmi_resp_output_buf output_data;
} ipmi_resp_buf;
#pragma pack(pop)

typedef enum channel_purpose {
    ChannelPurpose_Normal = 0,
    ChannelPurpose_SMIF = 1,
    ChannelPurpose_IPMI = 2,
    ChannelPurpose_IPMI_Alerts = 3,
    ChannelPurpose_SNMP = 4,
    ChannelPurpose_AgentX = 5
} channel_purpose;

typedef struct quill_event {
    intptr_t handle;
} quill_event;

typedef struct channel_parameters {
    uint32_t s_pkt;
    uint32_t s_pkt_size;
    uint32_t r_pkt;
    uint32_t r_pkt_size;
    uint32_t priority;
    uint32_t r_timeout; /* milliseconds */
} channel_parameters;

typedef struct channel {
    uint32_t signature; /* QUILL_CHANNEL_SIGNATURE while alive */
    channel_purpose purpose;
    channel_parameters parameters;
    VLRCIHANDLE hChannel;
    quill_event abort_event;
    int need_reset;
    struct channel* prev;
    struct channel* next;
} channel;

typedef channel* hchannel;

#define QUILL_CHANNEL_SIGNATURE 0x6E616843u /* "Chan" */
#define QUILL_CHANNEL_CLOSED 0xDEADBEEFu
#define QUILL_DEFAULT_TIMEOUT 10000

QUILL_API int quill_initialize(long context);
/* Returns how many initialisations are still outstanding, and 0 again when there are none;
   reaching 0 closes the channels left open. */
QUILL_API int quill_terminate(void);
QUILL_API int quill_create(hchannel* channel);
QUILL_API int quill_create_special(hchannel* channel, channel_purpose purpose);
QUILL_API int quill_close(hchannel channel);
QUILL_API int quill_need_reset(hchannel channel);
QUILL_API int quill_reset(hchannel channel);
QUILL_API int quill_packet_exchange(hchannel channel, void* req, void* resp, int resp_buf_length);
QUILL_API int quill_send(hchannel channel, void* packet);
QUILL_API int quill_recv(hchannel channel, void* packet, int packet_length);
QUILL_API int send_resceive_IPMI_message(hchannel channel, ipmi_req_buf* ipmi_req, int data_size,
                                         ipmi_resp_buf* ipmi_resp, int bytes_ret);

#ifdef __cplusplus
} /* extern "C" */
/* These checks sit in the C++ branch, so a C compiler does not see them. */
static_assert(sizeof(QUILLHDR) == 8, "QUILLHDR is 8 bytes");
static_assert(sizeof(IPMIHDR) == 2, "IPMIHDR is 2 bytes");
static_assert(sizeof(IPMI_REQUEST_PACKET) == 1024 && sizeof(IPMI_RESPONSE_PACKET) == 1024, "IPMI packets");
static_assert(sizeof(ipmi_req_buf) == 255 && sizeof(ipmi_resp_buf) == 257, "IPMI buffers");
#endif

#endif
