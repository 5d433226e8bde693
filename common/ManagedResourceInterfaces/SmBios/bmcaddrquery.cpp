// bmcaddrquery: prints the address of the management processor's IPMI BT
// system interface on the multi-node Tarnwick platform.
//
// Exit status: 0 success; -1 scan failed; -4 no system record; -2 not a
// Tarnwick system; -3 no usable processor socket.

#include <cctype>
#include <climits>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "KAVPlatformConfig.h"
#include "Logger.h"
#include "SmBios.h"

namespace {

const uint64_t btBase = 0xFE062110000ULL;
const uint64_t btStride = 0x80000000ULL; // one window per blade

// One "%d" field: blanks, an optional sign and digits, whose value must
// fit an int; moves the text past it.
bool readInt(const char*& s, long long& value)
{
    while (isspace(static_cast<unsigned char>(*s)))
        ++s;
    bool negative = *s == '-';
    if (*s == '-' || *s == '+')
        ++s;
    if (!isdigit(static_cast<unsigned char>(*s)))
        return false;
    long long v = 0;
    for (; isdigit(static_cast<unsigned char>(*s)); ++s) {
        v = v * 10 + (*s - '0');
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    value = negative ? -v : v;
    return value >= INT_MIN && value <= INT_MAX;
}

// Socket designations read enclosure/blade/slot; a designation of another
// form, or with a number out of an int's range, names no blade.
bool readSocket(const std::string& text, long long& blade)
{
    const char* s = text.c_str();
    long long enclosure, slot;
    return readInt(s, enclosure) && *s++ == '/' && readInt(s, blade) && *s++ == '/' && readInt(s, slot);
}

int query(SmBios& smbios)
{
    if (smbios.scan() != SmBios::scanPass)
        return -1;
    DmiSystem* system = smbios.getDmiSystem();
    if (system == nullptr)
        return -4;
    if (!KAVConfig::isTarnwickFamily(system->family))
        return -2;
    std::vector<DmiProcessor*> processors;
    smbios.getProcessors(processors);
    long long minimum = 8;
    for (DmiProcessor* p : processors) {
        long long blade;
        if (p->isSocketPopulated && readSocket(p->socketDesignation, blade) && blade - 1 < minimum)
            minimum = blade - 1;
    }
    if (minimum < 0 || minimum > 7)
        return -3;
    uint64_t address = btBase + static_cast<uint64_t>(minimum) * btStride;
    std::ios_base::fmtflags flags = std::cout.flags();
    char fill = std::cout.fill();
    std::cout << "0x" << std::hex << std::nouppercase << std::setw(14) << std::setfill('0') << address << std::endl;
    std::cout.flags(flags);
    std::cout.fill(fill);
    return 0;
}

} // namespace

int main()
{
    Logger* log = new Logger("bmc_addr_query");
    SmBios* smbios = new SmBios(*log);
    int status = query(*smbios);
    delete smbios;
    delete log;
    return status;
}
