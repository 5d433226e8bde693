// bmcaddrquery: prints the address of the management processor's IPMI BT
// system interface on the multi-node Tarnwick platform.
//
// Exit status: 0 success; -1 scan failed; -4 no system record; -2 not a
// Tarnwick system; -3 no usable processor socket.

#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <vector>

#include "KAVPlatformConfig.h"
#include "Logger.h"
#include "SmBios.h"

namespace {

const uint64_t btBase = 0xFE062110000ULL;
const uint64_t btStride = 0x80000000ULL; // one window per blade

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
    int minimum = 8;
    for (DmiProcessor* p : processors) {
        int enclosure, blade, slot;
        // Socket designations read enclosure/blade/slot.
        if (p->isSocketPopulated && sscanf(p->socketDesignation.c_str(), "%d/%d/%d", &enclosure, &blade, &slot) == 3 &&
            blade - 1 < minimum)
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
