// Fuzz target: one reply of the management processor to a variable read,
// checked against its request and its value taken for one- and four-byte
// variables (the reverse-mode setting and the test-trap interval).
#include "Packets.h"
#include "QovUtil.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reply buffer holds at most one packet's worth.
    size_t n = size < IPMI_PKT_SIZE ? size : IPMI_PKT_SIZE;
    // An exact-size copy on the heap: a read one past the data is seen.
    std::unique_ptr<unsigned char[]> reply(new unsigned char[n ? n : 1]);
    if (n != 0)
        memcpy(reply.get(), data, n);
    // The reply's own sequence number, so that the checks past it are reached.
    uint16_t seq = 0;
    if (n >= 4)
        memcpy(&seq, reply.get() + 2, 2);
    for (int len : {1, 4}) {
        std::unique_ptr<uint8_t[]> resp(new uint8_t[static_cast<size_t>(len) + 5]);
        int got = -1;
        uint8_t cc = 0xFF;
        KCS_REQPKT pkt = {0x36, 0x02, nullptr, 0, resp.get(), len + 5, &got, &cc};
        if (kcs_reply(reply.get(), static_cast<int>(n), seq, &pkt) != 0 || cc != 0)
            continue;
        if (got < 0 || got > IPMI_RESP_DATA)
            abort();
        std::unique_ptr<uint8_t[]> value(new uint8_t[static_cast<size_t>(len)]);
        uint8_t status = 0;
        int returned = -1;
        nvram_read_reply(resp.get(), got < len + 5 ? got : len + 5, value.get(), len, &status, &returned);
        if (returned < 0 || returned > len)
            abort();
    }
    return 0;
}
