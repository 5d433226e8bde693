#ifndef KAV_RESMEM_FIXTURE_H
#define KAV_RESMEM_FIXTURE_H
// A ResMemory over the simulated ROM with a memory model laid out by the
// test: the object is built on a root without firmware tables (so it starts
// without ROM services), then given the device and the model the case
// needs.

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "Backends.h"
#include "MemoryRom.h"
#include "ResMemory.h"
#include "TestSupport.h"

// The model's records are packed: compare copies of their fields.
template <typename T> T cp(T v) { return v; }

class RomFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::Clock::instance().setManual(1700000000LL * 1000000000LL);
        Sim::MemoryRom::instance().load(romSection());
        mem.reset(new ResMemory(log));
        ASSERT_TRUE(mem->initCRU());
    }
    void TearDown() override
    {
        mem.reset();
        Sim::MemoryRom::instance().load(nullptr);
        Sim::Clock::instance().setReal();
    }

    virtual Sim::json romSection()
    {
        Sim::json dimms = Sim::json::array();
        for (int b = 1; b <= 4; ++b)
            for (int d = 1; d <= 2; ++d)
                dimms.push_back({{"board", b}, {"dimm", d}, {"activity", 1}, {"redundancy", 1},
                                 {"spd", {{"type", "ddr3"}, {"part", "KV-8G"}, {"serial", 4660 + d}}}});
        return {{"mode", 7},
                {"subsystemStatus", 2},
                {"capabilities", 0x41},
                {"boards", {{{"board", 1}}, {{"board", 2}}, {{"board", 3}}, {{"board", 4}}}},
                {"dimms", dimms}};
    }

    // n memory boards (entries 1..n), each with `sockets` DIMMs of sizeMB,
    // module numbers 1..sockets, in protection mode `mode`.
    void boardModel(int n, int sockets, uint32_t sizeMB, uint32_t mode)
    {
        _PRIVMEMORYDDATA& m = mem->m_MemoryData.Memory;
        m.bModulesOnProcessors = 0;
        m.ulNumberOfBoards = static_cast<uint32_t>(n);
        m.ulMaxNumberOfDimmsPerBoard = static_cast<uint32_t>(sockets);
        m.bUseStandupBoard = 1;
        for (int b = 1; b <= n; ++b) {
            m.Board[b].ulNumberOfSockets = static_cast<uint32_t>(sockets);
            m.Board[b].bBoardPresent = 1;
            for (int d = 1; d <= sockets; ++d) {
                m.Board[b].Dimm[d].ucModuleNumber = static_cast<uint8_t>(d);
                m.Board[b].Dimm[d].ulSize = sizeMB;
                m.Board[b].Dimm[d].bDimmPresent = 1;
            }
        }
        mem->m_MemoryData.ulActiveRMPMode = mode;
        mem->m_ResMemData.Blocks.ResMemBasic.ucDataAvailable = 1;
        mem->m_MemoryData.bMemoryInitComplete = 1;
        mem->m_CRUDriverIsLoaded = true;
    }

    KAVTest::TempRoot root;
    Logger log{"ResMemoryTest"};
    std::unique_ptr<ResMemory> mem;
};

#endif
