#ifndef KAV_POWERMETERPACKETS_H
#define KAV_POWERMETERPACKETS_H
// The SMIF I2C transaction (command 0x72) with which the management
// processor reads registers of the power controllers on its buses.

#include <cstddef>
#include <cstdint>

#include "SMIFPackets.h"

#pragma pack(push, 1)

struct pkt_i2ctransnRequest {
    pkt_hdr hdr;
    uint32_t resv;
    uint8_t magic[8]; // the access tag the processor requires
    uint16_t address;
    uint8_t engine;
    uint8_t write_count;
    uint8_t read_count;
    uint8_t write_data[32];
};

struct pkt_i2ctransnResponse {
    pkt_hdr hdr;
    uint32_t errorcode;
    uint8_t resv[8];
    uint16_t address;
    uint8_t engine;
    uint8_t resv2;
    uint8_t read_count;
    uint8_t read_data[32];
};

#pragma pack(pop)

static_assert(sizeof(pkt_i2ctransnRequest) == 57, "I2C request is 57 bytes");
static_assert(sizeof(pkt_i2ctransnResponse) == 57, "I2C reply is 57 bytes");
static_assert(offsetof(pkt_i2ctransnRequest, magic) == 12, "access tag at 12");
static_assert(offsetof(pkt_i2ctransnRequest, write_data) == 25, "write data at 25");
static_assert(offsetof(pkt_i2ctransnResponse, read_data) == 25, "read data at 25");

#define SMIF_CMD_I2C_TRANSACTION 0x72

// Where the access tag is configured: one line of 16 hexadecimal digits.
#define KAV_I2C_ACCESS_TAG_FILE "/etc/cim/KAVPowerMeter.tag"

#endif
