// The trap pass-through: the processor sends each trap it is handed on as
// an SNMPv1 trap. The encoding is a small BER writer of our own.

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "MpInternal.h"
#include "SMIFPackets.h"

namespace Sim {

// Unpacks a request into out, which is complete only when the result is true: a failure part way
// leaves the bindings read so far in it.
bool decodeTrap(const uint8_t* req, size_t n, MpTrap& out)
{
    if (n < sizeof(pkt_000E))
        return false;
    pkt_000E p;
    // Copied instead of cast, since req carries no promise of being aligned for the structure.
    memcpy(&p, req, sizeof p);
    out = MpTrap();
    out.generic = p.generic_trap_type;
    out.specific = p.enterprise_type_value;
    // The count comes from the request, so it is checked before it marks the end of the range to
    // copy.
    if (p.num_enterprise_oid_components > 7)
        return false;
    out.enterprise.assign(p.enterprise_oid_components, p.enterprise_oid_components + p.num_enterprise_oid_components);
    size_t at = 0;
    // Bindings lie back to back: three 32-bit words (type, number of OID components, data length),
    // then the components, then the data. With 10 components and 4 data bytes a binding takes 12 +
    // 40 + 4 = 56 bytes, and the next starts at 56.
    for (uint32_t i = 0; i < p.num_varbinds; ++i) {
        uint32_t head[3];
        if (at + sizeof head > sizeof p.variable_bindings)
            return false;
        memcpy(head, p.variable_bindings + at, sizeof head);
        at += sizeof head;
        // The two limits are tested first, so the sum after them is small and cannot wrap round to
        // pass the size test.
        if (head[1] > 24 || head[2] > 48 || at + 4 * head[1] + head[2] > sizeof p.variable_bindings)
            return false;
        MpTrap::Binding b;
        b.type = head[0];
        b.oid.resize(head[1]);
        memcpy(b.oid.data(), p.variable_bindings + at, 4 * head[1]);
        at += 4 * head[1];
        b.data.assign(p.variable_bindings + at, p.variable_bindings + at + head[2]);
        at += head[2];
        out.bindings.push_back(b);
    }
    return true;
}

namespace {

// BER lengths: below 128 a single byte, otherwise 81 or 82 followed by one or two length bytes.
// 200 becomes 81 C8 and 300 becomes 82 01 2C. Content must stay below 65536 bytes.
void putLength(std::vector<uint8_t>& out, size_t n)
{
    if (n < 0x80) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x100) {
        out.push_back(0x81);
        out.push_back(static_cast<uint8_t>(n));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(n));
    }
}

std::vector<uint8_t> tlv(uint8_t tag, const std::vector<uint8_t>& content)
{
    std::vector<uint8_t> out{tag};
    putLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<uint8_t> integer(uint8_t tag, int64_t v)
{
    std::vector<uint8_t> c;
    // Starts from all eight bytes, highest first. After trimming, 128 is 00 80, since a lone 80
    // would read as -128, and -1 is a single FF.
    for (int i = 7; i >= 0; --i)
        c.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    // Minimal two's complement: drop leading bytes that only repeat the sign.
    while (c.size() > 1 && ((c[0] == 0 && !(c[1] & 0x80)) || (c[0] == 0xFF && (c[1] & 0x80))))
        c.erase(c.begin());
    return tlv(tag, c);
}

std::vector<uint8_t> unsignedInteger(uint8_t tag, uint64_t v)
{
    std::vector<uint8_t> c;
    for (int i = 7; i >= 0; --i)
        c.push_back(static_cast<uint8_t>(v >> (8 * i)));
    while (c.size() > 1 && c[0] == 0 && !(c[1] & 0x80))
        c.erase(c.begin());
    // The loop above already keeps a zero in front of a set top bit, as in 00 C8 for 200. This
    // insertion therefore matters only from 2^63 up, where no leading zero exists.
    if (c[0] & 0x80)
        c.insert(c.begin(), 0);
    return tlv(tag, c);
}

std::vector<uint8_t> oid(const std::vector<uint32_t>& comp)
{
    std::vector<uint8_t> c;
    std::vector<uint32_t> v = comp;
    // The encoding merges the first two components, so a shorter OID is padded with zeros and an
    // empty one is sent as 0.0.
    if (v.size() < 2)
        v.resize(2, 0);
    // 1.3 becomes the single value 1 * 40 + 3 = 43.
    std::vector<uint32_t> sub{v[0] * 40 + v[1]};
    sub.insert(sub.end(), v.begin() + 2, v.end());
    for (uint32_t x : sub) {
        // Five bytes suffice for 32 bits at seven bits a byte.
        uint8_t tmp[5];
        int n = 0;
        // Runs at least once, so that a component of 0 still yields a byte.
        do {
            tmp[n++] = static_cast<uint8_t>(x & 0x7F);
            x >>= 7;
        } while (x != 0);
        // The groups were collected lowest first and go out highest first, with the top bit set on
        // all but the last: 300 becomes 82 2C.
        while (n > 0) {
            --n;
            c.push_back(static_cast<uint8_t>(tmp[n] | (n > 0 ? 0x80 : 0)));
        }
    }
    return tlv(0x06, c);
}

// The value of a binding: the type code is the value's tag; numbers come
// in the host's byte order, as the system packs them.
std::vector<uint8_t> value(const MpTrap::Binding& b)
{
    auto le = [&](bool sign) {
        uint64_t v = 0;
        size_t n = b.data.size() < 8 ? b.data.size() : 8;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(b.data[i]) << (8 * i);
        // Extends the sign of a short number: FE FF becomes -2. At eight bytes there is nothing to
        // extend, and a shift by 64 would be undefined.
        if (sign && n > 0 && n < 8 && (b.data[n - 1] & 0x80))
            v |= ~0ull << (8 * n);
        return v;
    };
    switch (b.type) {
    case 0x02: return integer(0x02, static_cast<int64_t>(le(true)));
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x46: return unsignedInteger(static_cast<uint8_t>(b.type), le(false));
    case 0x06: {
        // Four bytes per component; a remainder shorter than that is dropped.
        std::vector<uint32_t> comp(b.data.size() / 4);
        memcpy(comp.data(), b.data.data(), comp.size() * 4);
        return oid(comp);
    }
    case 0x05: return tlv(0x05, {});
    default: return tlv(static_cast<uint8_t>(b.type), b.data);
    }
}

} // namespace

std::vector<uint8_t> encodeTrapV1(const MpTrap& t, const std::string& community)
{
    std::vector<uint8_t> binds;
    for (const auto& b : t.bindings) {
        std::vector<uint8_t> one = tlv(0x30, cat({oid(b.oid), value(b)}));
        binds.insert(binds.end(), one.begin(), one.end());
    }
    std::vector<uint8_t> pdu = tlv(0xA4, cat({oid(t.enterprise), tlv(0x40, {127, 0, 0, 1}),
                                             integer(0x02, t.generic), integer(0x02, t.specific),
                                             unsignedInteger(0x43, 0), tlv(0x30, binds)}));
    return tlv(0x30, cat({integer(0x02, 0), tlv(0x04, std::vector<uint8_t>(community.begin(), community.end())), pdu}));
}

bool sendTrap(const MpTrap& t, const std::string& target)
{
    size_t colon = target.rfind(':');
    if (colon == std::string::npos)
        return false;
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(atoi(target.c_str() + colon + 1)));
    // The simulated processor only ever talks to this machine.
    if (inet_pton(AF_INET, target.substr(0, colon).c_str(), &to.sin_addr) != 1 ||
        (ntohl(to.sin_addr.s_addr) >> 24) != 127)
        return false;
    std::vector<uint8_t> msg = encodeTrapV1(t, "public");
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return false;
    // Success means the whole datagram was handed to the system; UDP does not tell whether anyone
    // received it.
    long n = sendto(s, msg.data(), msg.size(), 0, reinterpret_cast<struct sockaddr*>(&to), sizeof to);
    ::close(s);
    return n == static_cast<long>(msg.size());
}

} // namespace Sim
