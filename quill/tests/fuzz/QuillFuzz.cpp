// Fuzz target: the channel library's packet reader, fed the packets a
// channel node delivers.
//
// Input: a flags byte (bit 0: receive with a time-out, so through the
// node's poll), the receive buffer length (16-bit little-endian), the IPMI
// reply length (one byte), then the packets the node delivers, one a read,
// each a 16-bit little-endian length and that many bytes (a length of 0 is
// a disconnected channel). Every buffer the library reads into is a heap
// block of exactly the size it is told.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Backends.h"
#include "TestSupport.h"
#include "quill.h"

namespace {

struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    bool more() const { return size - pos >= 2; }
} input;

class PacketNode : public Sim::Node {
public:
    long read(void* buf, size_t len) override
    {
        if (!input.more()) {
            errno = EAGAIN;
            return -1;
        }
        size_t n = input.data[input.pos] | (input.data[input.pos + 1] << 8);
        input.pos += 2;
        if (n > input.size - input.pos)
            n = input.size - input.pos;
        const uint8_t* packet = input.data + input.pos;
        input.pos += n;
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        // One packet a read; what does not fit the buffer is lost.
        size_t copy = n < len ? n : len;
        memcpy(buf, packet, copy);
        return static_cast<long>(copy);
    }
    long write(const void*, size_t len) override { return static_cast<long>(len); }
    int ioctl(unsigned long, void*) override
    {
        errno = EINVAL;
        return -1;
    }
    short pollEvents(short requested) override
    {
        return static_cast<short>(requested & (POLLOUT | (input.more() ? POLLIN : 0)));
    }
};

struct Params {
    bool timed;
    size_t recvLength;
    int ipmiLength;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static KAVTest::TempRoot root;
    KAVTest::writeFile(root("/dev/qnlumo/.keep"), "");
    Sim::Clock::instance().setManual(1700000000LL * 1000000000LL);
    Sim::Devices::instance().serve(
        "fuzz-quill", [](const std::string& p) { return p.compare(0, 17, "/dev/qnlumo/d0ccb") == 0; },
        [](const std::string&, int) { return std::unique_ptr<Sim::Node>(new PacketNode); });
    quill_initialize(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    Params p = {(data[0] & 1) != 0, static_cast<size_t>(data[1] | (data[2] << 8)), data[3]};
    input.data = data + 4;
    input.size = size - 4;
    input.pos = 0;

    hchannel ch = nullptr;
    if (quill_create(&ch) != 0) {
        quill_close(ch);
        return 0;
    }
    // A time-out of one millisecond of the simulated clock: the node's poll
    // answers at once, and a wait costs nothing.
    ch->parameters.r_timeout = p.timed ? 1 : 0;

    uint8_t request[12] = {12, 0, 0x34, 0x12, 0x02, 0x00, 0x00, 0x00, 0xA5, 0x5A, 0x00, 0x01};
    std::unique_ptr<uint8_t[]> reply(new uint8_t[p.recvLength ? p.recvLength : 1]);
    quill_packet_exchange(ch, request, reply.get(), static_cast<int>(p.recvLength));
    if (!quill_need_reset(ch)) {
        std::unique_ptr<uint8_t[]> packet(new uint8_t[p.recvLength ? p.recvLength : 1]);
        quill_recv(ch, packet.get(), static_cast<int>(p.recvLength));
    }
    if (!quill_need_reset(ch)) {
        std::unique_ptr<ipmi_req_buf> req(new ipmi_req_buf());
        req->nfln = 0x06 << 2;
        req->cmd = 0x01;
        std::unique_ptr<ipmi_resp_buf> resp(new ipmi_resp_buf());
        send_resceive_IPMI_message(ch, req.get(), 0, resp.get(), p.ipmiLength);
    }
    quill_close(ch);
    return 0;
}
