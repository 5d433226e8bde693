// The ROM calls, the event application, the mirror search, the capacities
// and the readers, against the simulated ROM.

#include "ResMemFixture.h"

using Sim::MemoryRom;

namespace {

_CMN_REGISTERS event(uint16_t type, uint16_t action, uint32_t data, uint32_t actionData = 0)
{
    _CMN_REGISTERS r;
    memset(&r, 0, sizeof r);
    r.eax.w.x = type;
    r.eax.w.hx = action;
    r.ebx.e = data;
    r.ecx.e = actionData;
    return r;
}

uint32_t eventData(uint8_t board, uint8_t dimm, bool bank, uint8_t group)
{
    return dimm | (board << 8) | (bank ? 0x10000u : 0u) | (static_cast<uint32_t>(group) << 24);
}

} // namespace

TEST_F(RomFixture, CarryLeavesOutputsUntouchedAndModuleDataDecodes)
{
    ULONG out = 0xABCD;
    MemoryRom::instance().failCalls(CRU_MEM_QUERY, 1);
    EXPECT_EQ(0, mem->MemoryCRUQuery(&out));
    EXPECT_EQ(0xABCDu, out);
    EXPECT_EQ(1, mem->MemoryCRUQuery(&out));
    EXPECT_EQ(7u, out);

    MemoryRom::instance().setDimmStatus(2, 1, 2);
    _MODULEDATA md = {};
    ASSERT_EQ(1, mem->MemoryCRUGetModuleData(&md, 2, 1));
    EXPECT_EQ(1u, cp(md.bDimmPresent));
    EXPECT_EQ(2u, cp(md.ulDimmStatus));
    EXPECT_EQ(1u, cp(md.ulDimmActivity));
    EXPECT_EQ(1u, cp(md.ulDimmRedundancy));
    _MODULEDATA absent = {};
    ASSERT_EQ(1, mem->MemoryCRUGetModuleData(&absent, 2, 9));
    EXPECT_EQ(0u, cp(absent.bDimmPresent));

    // Without a descriptor every call fails the same way.
    mem->closeCRU();
    _BOARDSTATUS bs = {7, 1, 1, 1, 1, 9};
    EXPECT_EQ(0, mem->MemoryCRUGetBoardStatus(&bs, 1));
    EXPECT_EQ(7u, cp(bs.Status));
}

TEST_F(RomFixture, SpdReadStopsAtTheFirstFailedByte)
{
    uint8_t spd[256];
    memset(spd, 0xEE, sizeof spd);
    MemoryRom::instance().failSpdIndex(17);
    EXPECT_EQ(0, mem->GetDimmSPDData(spd, 1, 1));
    EXPECT_EQ(18, MemoryRom::instance().calls(CRU_MEM_READ_SPD));
    EXPECT_EQ(0x0B, spd[2]);
    EXPECT_EQ(0xEE, spd[17]);

    MemoryRom::instance().failSpdIndex(-1);
    EXPECT_EQ(1, mem->GetDimmSPDData(spd, 1, 2));
    EXPECT_EQ(0x36, spd[122]); // serial 4662, low byte first
    EXPECT_EQ('K', spd[128]);
}

TEST_F(RomFixture, CorrectableThresholdMarksDimmAndBoard)
{
    boardModel(4, 2, 8192, 7);
    _PRIVMEMORYDDATA& m = mem->m_MemoryData.Memory;
    m.Board[2].Dimm[5].bReachedEccThreshold = 0;
    mem->ProcessSingleMemoryEvent(event(1, 0, eventData(2, 5, false, 0)));
    EXPECT_EQ(1u, cp(m.Board[2].Dimm[5].bReachedEccThreshold));
    EXPECT_EQ(1u, cp(m.Board[2].ulError));
    EXPECT_EQ(1u, cp(m.bReachedECCThreshold));
    EXPECT_EQ(1u, cp(mem->m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents));

    // An interleave-group resolution names no board.
    m.Board[3].ulError = 8;
    mem->ProcessSingleMemoryEvent(event(1, 0, eventData(3, 0, true, 4)));
    EXPECT_EQ(8u, cp(m.Board[3].ulError));
}

TEST_F(RomFixture, MirrorTakesOverAfterUncorrectableError)
{
    struct Case {
        const char* name;
        Sim::json groups; // call 0x0214, or null when it fails
        uint32_t board4Before;
        std::vector<uint32_t> after; // boards 1..4
    } cases[] = {
        {"mirror partner", Sim::json::array({0x0C, 0x03, 0, 0}), 8, {8, 8, 9, 6}},
        {"no mirror", Sim::json::array({0xFF, 0, 0, 0}), 8, {6, 6, 9, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim::json s = romSection();
        s["resiliencyGroups"] = c.groups;
        MemoryRom::instance().load(s);
        boardModel(4, 2, 8192, 7);
        _PRIVMEMORYDDATA& m = mem->m_MemoryData.Memory;
        m.bMirroredMemEngaged = 0;
        for (int b = 1; b <= 4; ++b)
            m.Board[b].ulError = 8;
        m.Board[4].ulError = c.board4Before;
        mem->ProcessSingleMemoryEvent(event(2, 2, eventData(3, 1, false, 0)));
        EXPECT_EQ(1u, cp(m.bMirroredMemEngaged));
        for (int b = 1; b <= 4; ++b)
            EXPECT_EQ(c.after[b - 1], cp(m.Board[b].ulError)) << "board " << b;
    }
}

TEST_F(RomFixture, FindBoardMirrorFollowsEitherResiliencyCall)
{
    boardModel(4, 2, 8192, 7);
    Sim::json s = romSection();
    s["resiliencyGroups"] = Sim::json::array({0xFF, 0, 0, 0});
    MemoryRom::instance().load(s);
    EXPECT_EQ(255, mem->FindBoardMirror(3));

    s.erase("resiliencyGroups");
    s["groups"] = Sim::json::array({{{"group", 1}, {"boards", 0xFFFFFFFFu}, {"max", 2}}});
    MemoryRom::instance().load(s);
    EXPECT_EQ(255, mem->FindBoardMirror(3));

    s["groups"] = Sim::json::array({{{"group", 1}, {"boards", 0x0C}, {"max", 2}}});
    MemoryRom::instance().load(s);
    EXPECT_EQ(4, mem->FindBoardMirror(3));
    // The system board has no bit in the masks.
    EXPECT_EQ(0, mem->FindBoardMirror(0));
}

TEST_F(RomFixture, SpdByteUpdates)
{
    boardModel(2, 2, 8192, 7);
    uint8_t& b = mem->m_MemoryData.Memory.Board[1].Dimm[2].spd[40];
    struct {
        uint8_t before, action, d1, d2, after;
    } cases[] = {{0x3C, 6, 0xF0, 0x05, 0x35}, {0xFF, 4, 2, 0, 0x01}, {0x10, 5, 0x20, 0, 0xF0}, {0x0F, 2, 0xF0, 0, 0xFF},
                 {0x0F, 3, 0x05, 0, 0x05},    {0x0F, 1, 0x77, 0, 0x77}, {0x0F, 7, 0x77, 0, 0x0F}};
    for (const auto& c : cases) {
        b = c.before;
        mem->ProcessSingleMemoryEvent(
            event(8, 0, (1 << 8) | 2, 40u | (c.action << 8) | (c.d1 << 16) | (static_cast<uint32_t>(c.d2) << 24)));
        EXPECT_EQ(c.after, b) << "action " << int(c.action);
    }
    // Outside the model's arrays nothing changes, but the event counts.
    uint32_t before = mem->m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents;
    mem->ProcessSingleMemoryEvent(event(8, 0, (12 << 8) | 40, 1u | (1 << 8)));
    EXPECT_EQ(before + 1, cp(mem->m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents));
}

TEST_F(RomFixture, Mk5PassCountsOncePerEventfulPass)
{
    boardModel(4, 2, 8192, 7);
    MemoryRom& rom = MemoryRom::instance();
    rom.queueEvent(1, 0, eventData(1, 1, false, 0), 0);
    rom.queueEvent(1, 0, eventData(2, 1, false, 0), 0);
    mem->MemoryProcessEvents();
    EXPECT_EQ(2u, cp(mem->m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents));
    EXPECT_EQ(1u, cp(mem->m_EventOccured.load()));
    EXPECT_TRUE(mem->MemoryEventOccured());
    EXPECT_FALSE(mem->MemoryEventOccured());

    // An event type the system does not know ends the pass unapplied.
    rom.queueEvent(6, 0, 0, 0);
    rom.queueEvent(1, 0, eventData(1, 1, false, 0), 0);
    mem->MemoryProcessEvents();
    EXPECT_EQ(2u, cp(mem->m_ResMemData.Blocks.ResMemBasic.ulNumberOfEvents));
    EXPECT_FALSE(mem->MemoryEventOccured());
}

TEST_F(RomFixture, CapacitiesFollowTheProtectionMode)
{
    struct Case {
        uint32_t mode, size;
        uint8_t rank;
        int activity, redundancy;
        uint32_t inUse, resilient;
        uint32_t bInUse;
    } cases[] = {
        {5, 4096, 2, 1, 1, 2048, 2048, 1}, // online spare rank
        {7, 2048, 1, 1, 1, 1024, 1024, 1}, // mirroring
        {8, 2048, 1, 1, 1, 2048, 2048, 0}, // online spare channel: counted on both sides
        {1, 2048, 1, 1, 0, 2048, 0, 1},    // advanced ECC
        {7, 2048, 1, 0, 1, 0, 2048, 0},    // mirror copy only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        Sim::json s = romSection();
        s["dimms"] = Sim::json::array({{{"board", 1}, {"dimm", 1}, {"activity", c.activity}, {"redundancy", c.redundancy}}});
        MemoryRom::instance().load(s);
        boardModel(1, 1, c.size, c.mode);
        mem->m_MemoryData.Memory.ulNumberOfBoards = 2; // entries 1 and 2; board 2 is absent
        mem->m_MemoryData.Memory.Board[2].bBoardPresent = 0;
        _PRIVDIMMDATA& d = mem->m_MemoryData.Memory.Board[1].Dimm[1];
        d.ucRank = c.rank;
        d.ulDimmActivity = static_cast<uint32_t>(c.activity);
        d.ulDimmRedundancy = static_cast<uint32_t>(c.redundancy);
        mem->GetMemoryCapacities();
        EXPECT_EQ(c.size, cp(mem->m_MemoryData.ulMemorySizeTotal));
        EXPECT_EQ(c.inUse, cp(mem->m_MemoryData.ulMemorySizeInUse));
        EXPECT_EQ(c.resilient, cp(mem->m_MemoryData.ulMemorySizeResilient));
        EXPECT_EQ(c.bInUse, cp(d.bInUse));
    }
}

TEST_F(RomFixture, SubsystemStatusUnderMirroring)
{
    boardModel(4, 2, 8192, 7);
    ASSERT_TRUE(mem->GetMemorySubsystemStatus());
    EXPECT_EQ(5u, cp(mem->m_MemoryData.ulMemorySubsystemStatus));
    mem->m_MemoryData.Memory.bMirroredMemEngaged = 1;
    ASSERT_TRUE(mem->GetMemorySubsystemStatus());
    EXPECT_EQ(6u, cp(mem->m_MemoryData.ulMemorySubsystemStatus));

    MemoryRom::instance().failCalls(CRU_MEM_SUBSYSTEM_STATUS, 1);
    mem->m_MemoryData.Memory.bMirroredMemEngaged = 0;
    EXPECT_FALSE(mem->GetMemorySubsystemStatus());
    EXPECT_EQ(6u, cp(mem->m_MemoryData.ulMemorySubsystemStatus));
}

TEST_F(RomFixture, ReadersAnswerFromTheModel)
{
    _RESMEM_STATUS st;
    memset(&st, 0xAA, sizeof st);
    EXPECT_FALSE(mem->MemoryGeneric(st)); // no model yet
    _RESMEM_STATUS zero = {};
    EXPECT_EQ(0, memcmp(&st, &zero, sizeof st));

    boardModel(4, 2, 8192, 7);
    mem->GetMemoryStatus();
    ASSERT_TRUE(mem->MemoryGeneric(st));
    EXPECT_EQ(4u * 2 * 8192, cp(st.ulMemorySizeTotal));
    EXPECT_EQ(4u * 8192, cp(st.ulMemorySizeOS));

    MemoryRom::instance().setDimmStatus(3, 2, 1);
    mem->GetMemoryStatus();
    _RESMEM_DIMM_STATUS ds;
    ASSERT_TRUE(mem->MemoryGeneric(ds, 3, 2));
    EXPECT_EQ(9u, cp(ds.ulStatus));
    ASSERT_TRUE(mem->MemoryGeneric(ds, 3, 1));
    EXPECT_EQ(2u, cp(ds.ulStatus));

    _RESMEM_DIMM_CONFIG dc;
    EXPECT_FALSE(mem->MemoryGeneric(dc, 10, 1)); // no such board entry
    // A module number no slot holds answers from the slot past the last.
    ASSERT_TRUE(mem->MemoryGeneric(dc, 1, 7));
    EXPECT_EQ(0u, cp(dc.ulPresent));

    _RESMEM_CART_STATUS cs;
    ASSERT_TRUE(mem->MemoryGeneric(cs, 2));
    EXPECT_EQ(2u, cp(cs.ulCartStatus));
    EXPECT_EQ(0xFF, cp(cs.LEDStatus.ucState));
}

TEST_F(RomFixture, SocketCountsBeyondTheModelAreCut)
{
    // The socket count comes from the firmware tables; the model holds 32.
    boardModel(2, 2, 8192, 7);
    mem->m_MemoryData.Memory.Board[1].ulNumberOfSockets = 400;
    mem->m_MemoryData.Memory.ulNumberOfBoards = 40;
    EXPECT_TRUE(mem->GetMemoryStatus());
    _RESMEM_DIMM_STATUS ds;
    EXPECT_FALSE(mem->MemoryGeneric(ds, 1, 99)); // not found among 32 slots
}

TEST_F(RomFixture, SingleSystemBoardNeedsNoRomCall)
{
    boardModel(1, 2, 8192, 1);
    _PRIVMEMORYDDATA& m = mem->m_MemoryData.Memory;
    m.bUseSystemBoard = 1;
    m.bUseStandupBoard = 0;
    int before = MemoryRom::instance().calls(CRU_MEM_BOARD_STATUS);
    ASSERT_TRUE(mem->GetAllBoardStatus());
    EXPECT_EQ(before, MemoryRom::instance().calls(CRU_MEM_BOARD_STATUS));
    EXPECT_EQ(1u, cp(m.Board[0].bBoardPresent));
    EXPECT_EQ(2u, cp(m.Board[0].ulBoardStatus));
    EXPECT_EQ(0u, cp(m.Board[0].bBoardRemovable));
    EXPECT_EQ(0xFFFFFFFFu, cp(m.Board[0].ulBoardPIRN));
}

TEST_F(RomFixture, SpecificSpdInfoByMemoryType)
{
    boardModel(1, 1, 8192, 1);
    _PRIVDIMMDATA& d = mem->m_MemoryData.Memory.Board[1].Dimm[1];
    d.spd[16] = 9;
    mem->m_MemoryData.ucMemoryType = 24;
    EXPECT_EQ(8u, mem->GetSpecificSPDInfo(1, 1, 0));
    EXPECT_EQ(8u, mem->GetSpecificSPDInfo(1, 1, 1));
    EXPECT_EQ(9u, mem->GetSpecificSPDInfo(1, 1, 2));
    mem->m_MemoryData.ucMemoryType = 26;
    EXPECT_EQ(0u, mem->GetSpecificSPDInfo(1, 1, 2));
    EXPECT_EQ(0u, mem->GetSpecificSPDInfo(40, 1, 2));
}
