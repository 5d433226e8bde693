// The texts of the event classes and codes this server logs; anything else
// gets a generic text naming its class and code.

#include "RVLtext.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Data bytes as text, stopping at the first NUL and at the entry's length.
std::string dataText(const RVL_entry_t* e, size_t from)
{
    size_t n = e->wDataLength < sizeof e->Data ? e->wDataLength : sizeof e->Data;
    std::string s;
    for (size_t i = from; i < n && e->Data[i] != 0; ++i)
        s += static_cast<char>(e->Data[i]);
    return s;
}

const char* shutdownCause(uint8_t c)
{
    switch (c) {
    case 1: return "fan failure";
    case 2: return "overheating";
    case 3: return "voltage regulator failure";
    case 0x86: return "automatic server recovery";
    default: return "unknown cause";
    }
}

} // namespace

extern "C" int RVL_parse_entry(const RVL_entry_t* e, char* buf, int size)
{
    if (e == nullptr || buf == nullptr || size <= 0)
        return -1;
    std::string t;
    char line[128];
    uint8_t d0 = e->wDataLength > 0 ? e->Data[0] : 0;
    uint8_t d1 = e->wDataLength > 1 ? e->Data[1] : 0;
    if (e->wClass == 14 && e->wCode == 2) {
        snprintf(line, sizeof line, "System shutdown: %s", shutdownCause(d0));
        t = line;
    } else if (e->wClass == 10 && e->wCode == 1) {
        snprintf(line, sizeof line, "POST Error: %u - ", d0);
        t = line + dataText(e, 1);
    } else if (e->wClass == 5 && (e->wCode == 1 || e->wCode == 2)) {
        snprintf(line, sizeof line, "Processor %s (Socket %u, Slot %u)",
                 e->wCode == 1 ? "Correctable Error Threshold Passed" : "Failed", d0, d1);
        t = line;
    } else if (e->wClass == 9 && e->wCode == 1) {
        t = "Test Event: " + dataText(e, 0);
    } else {
        snprintf(line, sizeof line, "Event class %u code %u", e->wClass, e->wCode);
        t = line;
    }
    size_t n = t.size() < static_cast<size_t>(size) - 1 ? t.size() : static_cast<size_t>(size) - 1;
    memcpy(buf, t.data(), n);
    buf[n] = '\0';
    return 0;
}
