#ifndef TOKD_TESTS_AGENTXBYTES_H
#define TOKD_TESTS_AGENTXBYTES_H
// The pieces of a Notify-PDU as the host service writes them (this host's
// byte order), for the tests of the reverse relay's reader and stream.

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

} // namespace TokdTest

#endif
