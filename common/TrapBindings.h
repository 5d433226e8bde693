#ifndef KAV_TRAPBINDINGS_H
#define KAV_TRAPBINDINGS_H
// The variable bindings of the senders' traps, made in one place: an
// object identifier from its dotted text (at most 24 components, the rest
// dropped), an integer as 4 bytes in host order, a text as its bytes cut
// to the 48 of the data field (a zero follows when there is room); the
// length is the bytes carried, which are all the packing sends. A text
// sent with its terminating zero counts the zero while it fits.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ManagedResourceAdapters/MPMRA/MPMRASMIF.h"

namespace KAV {

enum TrapBindingType : uint32_t { TrapBindingInteger = 2, TrapBindingText = 4 };

inline void setBindingOid(varbind& vb, const std::string& oid)
{
    const char* p = oid.c_str();
    while (*p != '\0' && vb.num_oid_components < 24) {
        char* end = nullptr;
        unsigned long v = std::strtoul(p, &end, 10);
        if (end == p)
            break;
        vb.oid_components[vb.num_oid_components++] = static_cast<uint32_t>(v);
        p = (*end == '.') ? end + 1 : end;
    }
}

inline varbind integerBinding(const std::string& oid, int32_t value)
{
    varbind vb;
    std::memset(&vb, 0, sizeof vb);
    vb.variable_type = TrapBindingInteger;
    setBindingOid(vb, oid);
    std::memcpy(vb.data, &value, sizeof value);
    vb.len_data_bytes = sizeof value;
    return vb;
}

inline varbind textBinding(const std::string& oid, const std::string& text, bool withZero = false)
{
    varbind vb;
    std::memset(&vb, 0, sizeof vb);
    vb.variable_type = TrapBindingText;
    setBindingOid(vb, oid);
    size_t want = text.size() + (withZero ? 1 : 0);
    size_t n = want < sizeof vb.data ? want : sizeof vb.data;
    std::memcpy(vb.data, text.c_str(), n);
    vb.len_data_bytes = static_cast<uint32_t>(n);
    return vb;
}

} // namespace KAV

#endif
