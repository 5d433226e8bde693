#ifndef KAV_SIM_MP_INTERNAL_H
#define KAV_SIM_MP_INTERNAL_H
// Shared between the parts of the simulated management processor.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Mp.h"

namespace Sim {

// The blobs open on one channel.
struct MpBlobSession {
    struct Open {
        std::vector<uint8_t> data;
        size_t offset = 0;
        std::string fault; // the blob's scripted fault, "" for none
    };
    std::map<uint32_t, Open> open;
    uint32_t next = 0x100;
};

// The reply to one SMIF request (header included), before faults.
std::vector<uint8_t> smifReply(Mp& mp, const uint8_t* req, size_t n, MpBlobSession& blobs);
void applyReplyFault(const MpFault& f, std::vector<uint8_t>& reply);
std::vector<uint8_t> blobReply(Mp& mp, const uint8_t* req, size_t n, MpBlobSession& blobs);

// The trap request's fields; false when the bindings run past the area.
bool decodeTrap(const uint8_t* req, size_t n, MpTrap& out);
// Sends the trap as an SNMPv1 trap to "127.0.0.1:PORT" (loopback only).
bool sendTrap(const MpTrap& t, const std::string& target);
// The BER bytes of the SNMPv1 trap message.
std::vector<uint8_t> encodeTrapV1(const MpTrap& t, const std::string& community);

// Hands the next queued reply out (at most cap bytes): its length, or -1
// with errno set (a scripted read fault, EAGAIN when none is queued).
long nextReply(Mp& mp, std::deque<std::vector<uint8_t>>& replies, uint16_t lastCmd, void* out, size_t cap);

void serveChannelNodes();

} // namespace Sim

#endif
