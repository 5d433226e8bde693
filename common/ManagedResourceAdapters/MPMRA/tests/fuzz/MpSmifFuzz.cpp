// Fuzz target: the management processor's SMIF replies, as the adapters
// of the management processor and the power meter fetch and decode them.
// The input is described in SmifExchanges.h.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Backends.h"
#include "SMIFPackets.h"
#include "SmifExchanges.h"
#include "TestSupport.h"

namespace {

// Shared by all nodes, so the position carries on when an adapter closes its node and opens
// another during one run. pos never passes size, which keeps the unsigned subtractions below from
// wrapping.
struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool rawHeaders = false;
} input;

class ReplyNode : public Sim::Node {
public:
    long read(void*, size_t) override
    {
        errno = EINVAL;
        return -1;
    }
    long write(const void* buf, size_t len) override
    {
        if (len < sizeof(pkt_hdr)) {
            errno = EINVAL;
            return -1;
        }
        // The header is kept so that the next reply can be made to match it.
        memcpy(&_request, buf, sizeof _request);
        return static_cast<long>(len);
    }
    int ioctl(unsigned long request, void* arg) override
    {
        if (request != SMIF_IOCTL_REPLY || arg == nullptr || input.size - input.pos < 2) {
            errno = EIO;
            return -1;
        }
        size_t len = input.data[input.pos] | (input.data[input.pos + 1] << 8);
        input.pos += 2;
        // A length beyond the remaining input is cut to what is left: a claim of 16 with 5 bytes
        // left gives 5.
        if (len > input.size - input.pos)
            len = input.size - input.pos;
        const uint8_t* reply = input.data + input.pos;
        input.pos += len;
        if (len == 0) {
            errno = EIO;
            return -1;
        }
        // The driver fills one reply area of its fixed size.
        uint8_t* area = static_cast<uint8_t*>(arg);
        // Bytes past a short reply read as zero, not as leftovers of an earlier one.
        memset(area, 0, SMIF_REPLY_AREA);
        memcpy(area, reply, len < SMIF_REPLY_AREA ? len : SMIF_REPLY_AREA);
        if (!input.rawHeaders) {
            pkt_hdr h;
            memcpy(&h, area, sizeof h);
            // A reply carries the request's command with the top bit set, so 0x0108 is answered by
            // 0x8108.
            h.cmdno = static_cast<uint16_t>(_request.cmdno | 0x8000);
            h.seqno = _request.seqno;
            memcpy(area, &h, sizeof h);
        }
        return 0;
    }
    // Always ready, so waiting on the node never delays a run.
    short pollEvents(short requested) override { return static_cast<short>(requested & (POLLIN | POLLOUT)); }

private:
    pkt_hdr _request = {};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Static, so the root outlives this function and serves every input.
    static KAVTest::TempRoot root;
    KAVTest::writeFile(root("/etc/cim/KAVPowerMeter.tag"), SmifExchanges::accessTag);
    // Retry pauses cost nothing.
    Sim::Clock::instance().setManual(1700000000LL * 1000000000LL);
    Sim::Devices::instance().serve(
        "fuzz-smif", [](const std::string& p) { return p.compare(0, strlen(SMIF_DEVICE_PREFIX), SMIF_DEVICE_PREFIX) == 0; },
        [](const std::string&, int) { return std::unique_ptr<Sim::Node>(new ReplyNode); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    input.rawHeaders = (data[0] & 1) != 0;
    input.data = data + 1;
    input.size = size - 1;
    // Each input starts from its first reply, whatever the previous run consumed.
    input.pos = 0;
    Logger log;
    SmifExchanges::runAll(log);
    return 0;
}
