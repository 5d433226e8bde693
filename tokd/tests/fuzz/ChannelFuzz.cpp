// Fuzz target: one packet from the management processor, read as the
// receive dispatcher reads it (event-log text, shutdown request, carrier
// payload), the carried AgentX PDU then read as a notification and built
// into the trap the host trap path sends.
#include "BmcChannel.h"
#include "FuzzRoot.h"
#include "Packets.h"
#include "TrapPath.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An exact-size copy on the heap: a read one past the data is seen.
std::unique_ptr<unsigned char[]> heapCopy(const unsigned char* data, size_t size)
{
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size ? size : 1]);
    if (size != 0)
        memcpy(copy.get(), data, size);
    return copy;
}

void notification(const unsigned char* pdu, size_t n)
{
    std::unique_ptr<unsigned char[]> copy = heapCopy(pdu, n);
    TrapNotification t;
    parse_notify(copy.get(), static_cast<int>(n), t);
    if (t.bindings.size() > n)
        abort();
    // With the host agent on and no target, the trap is built but not sent.
    snmp_enabled = 1;
    send_trap_to_host(copy.get(), static_cast<int>(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TokdFuzz::root();
    trapTargets.clear();
    trapCommunities.clear();
    trapPorts.clear();
    // The dispatcher takes packets of 17 to 4096 bytes; the notification
    // reader is also given the raw bytes.
    notification(data, size);
    if (size <= 16 || size > TOK_MAX_PKT)
        return 0;
    std::unique_ptr<unsigned char[]> pkt = heapCopy(data, size);
    int rc = static_cast<int>(size);
    if (pkt_event_text(pkt.get(), rc).size() > size - 16)
        abort();
    uint32_t action = 0, delay = 0;
    std::string reason;
    if (!pkt_shutdown_request(pkt.get(), rc, action, delay, reason) || reason.size() > size - 16)
        abort();
    std::unique_ptr<unsigned char[]> out(new unsigned char[TOK_MAX_AGENTX]);
    uint32_t stated = 0;
    int len = pkt_agentx_payload(pkt.get(), rc, out.get(), stated);
    if (len > TOK_MAX_AGENTX || (len >= 0 && static_cast<size_t>(len) > size - 16))
        abort();
    if (len > 0)
        notification(out.get(), static_cast<size_t>(len));
    return 0;
}
