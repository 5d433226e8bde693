#ifndef TOKD_TESTS_AGENTXBYTES_H
#define TOKD_TESTS_AGENTXBYTES_H
// The pieces of a Notify-PDU as the host service writes them (this host's
// byte order), for the tests of the reverse relay.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Packets.h"

namespace TokdTest {

inline std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

inline std::string oid(uint8_t prefix, std::vector<uint32_t> subids)
{
    std::string o;
    o += static_cast<char>(subids.size());
    o += static_cast<char>(prefix);
    o += std::string(2, '\0');
    for (uint32_t s : subids)
        o += le32(s);
    return o;
}

inline std::string vb(uint16_t type, const std::string& name, const std::string& value)
{
    return std::string(reinterpret_cast<const char*>(&type), 2) + std::string(2, '\0') + name + value;
}

// A Notify-PDU's header announcing that many payload bytes.
inline std::string header(uint32_t payloadLength)
{
    std::string h(20, '\0');
    h[0] = 1;
    h[1] = AGENTX_NOTIFY_PDU;
    memcpy(&h[16], &payloadLength, 4);
    return h;
}

// The binding that names the notification 1.3.6.1.4.1.47011.0.<last>.
inline std::string trapId(uint32_t last) { return vb(6, oid(6, {3, 1, 1, 4, 1, 0}), oid(4, {1, 47011, 0, last})); }

// A notification of trap 1.3.6.1.4.1.47011.0.<last>, padded with a string
// varbind to `size` bytes in all when that is given.
inline std::string notify(uint32_t last, size_t size = 0)
{
    std::string payload = vb(67, oid(2, {1, 1, 3, 0}), le32(4200)) + trapId(last);
    if (size != 0) {
        std::string name = oid(4, {1, 47011, 9});
        size_t text = size - 20 - payload.size() - 4 - name.size() - 4;
        payload += vb(4, name, le32(static_cast<uint32_t>(text)) + std::string(text, 'x'));
    }
    return header(static_cast<uint32_t>(payload.size())) + payload;
}

} // namespace TokdTest

#endif
