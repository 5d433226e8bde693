// Memory: boards, modules, the redundancy set and the operating system's
// memory, as the memory adapter reads them from the ROM memory services.

#include <cstdio>
#include <string>

#include "Backends.h"
#include "Demo.h"
#include "MemoryMRA.h"
#include "MemoryRom.h"

namespace {

// Walks three adapters over one loaded memory resource interface and prints the boards with their
// modules, the redundancy set and the system memory. demoMemory brackets the work: it sets the
// simulated clock and loads the interface first, and unloads it and restores the clock last, with
// each adapter confined to its own block in between. The helpers num and text take a record and a
// pointer to one of its getters, and turn a status other than success into "-", so a value that
// can't be read still leaves a complete line.
template <typename Rec, typename T> std::string num(const Rec& r, MRAStatusEnum (Rec::*get)(T&) const)
{
    T v{};
    if ((r.*get)(v) != MRA_STATUS_SUCCESS)
        return "-";
    // The cast lets one call serve enums and integers of different widths: a health state of 5
    // becomes "5".
    return std::to_string(static_cast<unsigned long long>(v));
}

// The string counterpart of num. A string that was read successfully but is empty stays empty;
// only a failed status gives "-".
template <typename Rec> std::string text(const Rec& r, MRAStatusEnum (Rec::*get)(std::string&) const)
{
    std::string v;
    return (r.*get)(v) == MRA_STATUS_SUCCESS ? v : "-";
}

// The separator goes in only once s holds text, so {"a", "b"} gives "a, b", while an empty vector
// gives "-".
std::string joined(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& x : v)
        s += (s.empty() ? "" : ", ") + x;
    return s.empty() ? "-" : s;
}

void demoMemory(const std::string&)
{
    // The ROM's SPD bytes are read 10 ms apart; let the simulated clock
    // run those pauses (and the 120 s polls) at once.
    Sim::Clock::instance().setManual(1766300000LL * 1000000000LL);
    Sim::MemoryRom::instance().present(); // the simulated ROM takes its device
    // Must come before the globals printed next are read and before the adapters are built;
    // memoryMRA_UnloadMRI is its counterpart at the end.
    memoryMRA_LoadMRI();
    // gResMemMRI is dereferenced only when gCRUDriverIsLoaded is set; otherwise the line reports
    // SMBIOS only.
    printf("ROM memory services: %s, product family \"%s\"\n",
           gCRUDriverIsLoaded ? (gResMemMRI->m_iCRUSupported ? "through the management processor (iCRU)"
                                                             : "through /dev/qnzcru (CRU)")
                              : "none (SMBIOS only)",
           gproductfamily.c_str());
    Logger log("KAVDemoMemory");
    {
        // The enclosing block ends the adapter's life before the interface is unloaded, and the
        // board and module references taken from it don't leave the block.
        MemoryBoardSlotMRA boards(log);
        printf("%u memory board(s), grouped by %s\n", boards.GetCount(),
               gMem_UseProcessorNumbers() ? "processor" : "memory board");
        for (uint32_t b = 0; b < boards.GetCount(); ++b) {
            const MemoryMRAMemBoardSlotObject& board = boards[b];
            std::vector<std::string> texts;
            board.getStatusDescriptions(texts);
            printf("  board %s at %s: total %s MB, available %s MB, health %s (%s)\n",
                   num(board, &MemoryMRAMemBoardSlotObject::getNumber).c_str(),
                   text(board, &MemoryMRAMemBoardSlotObject::getSlotPhysLoc).c_str(),
                   num(board, &MemoryMRAMemBoardSlotObject::getTotalMemory).c_str(),
                   num(board, &MemoryMRAMemBoardSlotObject::getAvailableMemory).c_str(),
                   num(board, &MemoryMRAMemBoardSlotObject::getHealthState).c_str(), joined(texts).c_str());
            for (const MemoryMRAMemModuleSlotObject& m : board.memModuleSlots) {
                // Starts as false, and the getter's status isn't looked at, so a module for which
                // the flag is never set is listed as empty.
                bool populated = false;
                m.isPopulated(populated);
                std::vector<std::string> mt;
                m.getStatusDescriptions(mt);
                // The strings built in the arguments are temporaries that live until printf
                // returns, so their c_str() pointers hold for the whole call.
                printf("    %-14s socket %-3s %s\n", text(m, &MemoryMRAMemModuleSlotObject::getBankLabel).c_str(),
                       num(m, &MemoryMRAMemModuleSlotObject::getSocketNumber).c_str(),
                       populated ? (num(m, &MemoryMRAMemModuleSlotObject::getCapacity) + " MB, " +
                                    text(m, &MemoryMRAMemModuleSlotObject::getPartNumber) + ", serial " +
                                    text(m, &MemoryMRAMemModuleSlotObject::getSerialNumber) + ", " +
                                    num(m, &MemoryMRAMemModuleSlotObject::getMaxMemSpeed) + " MHz, " + joined(mt))
                                       .c_str()
                                 : "empty");
            }
        }
    }
    {
        MemoryRedundancySetMRA sets(log);
        MemoryMRARedundancySetObject r;
        // Only the first set is read; the status tells whether there is one.
        if (sets.getFirstData(false, r) != MRA_STATUS_SUCCESS) {
            printf("no memory redundancy set\n");
        } else {
            std::vector<std::string> avail, current, target;
            r.getConfigurationsAvailable(avail);
            r.getCurrentConfigurations(current);
            r.getTargetConfigurations(target);
            printf("redundancy set: current %s, next boot %s, available %s\n", joined(current).c_str(),
                   joined(target).c_str(), joined(avail).c_str());
            std::string red = num(r, &MemoryMRARedundancySetObject::getRedundancyStatus);
            // std::stoul throws on text that isn't a number, so "-" has to be kept away from it. A
            // status of 2 becomes "2 (fully redundant)", and 6, past the end of the table, becomes
            // "6 (vendor-defined)".
            if (red != "-")
                red += std::string(" (") + Demo::redundancyStatusWords(static_cast<unsigned>(std::stoul(red))) + ")";
            printf("  redundancy status %s, total %s MB, available to the OS %s MB\n", red.c_str(),
                   num(r, &MemoryMRARedundancySetObject::getTotalMemory).c_str(),
                   num(r, &MemoryMRARedundancySetObject::getAvailableMemory).c_str());
        }
    }
    {
        MemoryOsMemoryMRA os(log);
        MemoryMRAOsMemoryObject r;
        // Without a record this section prints nothing at all.
        if (os.getFirstData(false, r) == MRA_STATUS_SUCCESS) {
            std::vector<std::string> texts;
            r.getStatusDescriptions(texts);
            printf("system memory: %s blocks of %s byte(s), ending at %s KB, %s\n",
                   num(r, &MemoryMRAOsMemoryObject::getNumberOfBlocks).c_str(),
                   num(r, &MemoryMRAOsMemoryObject::getBlockSize).c_str(),
                   num(r, &MemoryMRAOsMemoryObject::getEndingAddress).c_str(), joined(texts).c_str());
        }
    }
    printf("memory updated since the last look: %s\n", gIsMemoryUpdated() ? "yes" : "no");
    memoryMRA_UnloadMRI();
    // Undoes setManual, so that parts with higher numbers run on the real clock again.
    Sim::Clock::instance().setReal();
}

Demo::Part part(45, "Memory: boards, modules and the redundancy set from the ROM memory services", demoMemory);

} // namespace
