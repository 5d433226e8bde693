// The memory adapter on the simulated servers: the rack server whose ROM
// keeps its memory on the system board, the server with four mirrored
// memory boards, the same through the management processor (iCRU), and a
// server with SMBIOS alone. Events reach the adapter through the ROM
// services' polling thread.

#include <functional>

#include <gtest/gtest.h>

#include "Backends.h"
#include "HostSeam.h"
#include "Layout.h"
#include "MemoryMRA.h"
#include "MemoryRom.h"
#include "Mp.h"
#include "TestSupport.h"

namespace {

class ServerFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        memoryMRA_UnloadMRI();
        Sim::MemoryRom::instance().load(nullptr);
        Sim::Clock::instance().setReal();
    }

    void start(const std::string& profile, std::function<void(Sim::json&)> edit = nullptr)
    {
        // SPD pacing and 120 s polls run ten thousand times faster.
        Sim::Clock::instance().setScaled(10000.0);
        Sim::Profile p = Sim::builtInProfile(profile);
        if (edit)
            edit(p.doc);
        Sim::layout(p, root.path());
        Sim::MemoryRom::instance().reload();
        Sim::Mp::instance().reload();
        memoryMRA_LoadMRI();
    }

    bool waitForUpdate()
    {
        for (int i = 0; i < 100000; ++i) {
            if (gIsMemoryUpdated())
                return true;
            KAVHost::sleepMs(1000);
        }
        return false;
    }

    static std::vector<std::string> texts(const MemoryMRAMemBoardSlotObject& b)
    {
        std::vector<std::string> t;
        b.getStatusDescriptions(t);
        return t;
    }

    KAVTest::TempRoot root;
    Logger log{"MemoryMRATest"};
};

} // namespace

TEST_F(ServerFixture, RackServerListsItsDimmsAndRedundancy)
{
    start("default");
    ASSERT_TRUE(gCRUDriverIsLoaded);
    EXPECT_FALSE(gResMemMRI->m_iCRUSupported);
    MemoryBoardSlotMRA boards(log);
    ASSERT_EQ(1u, boards.GetCount());
    EXPECT_EQ(0, gMem_UseProcessorNumbers());
    MemoryMRAMemBoardSlotObject board;
    ASSERT_EQ(MRA_STATUS_SUCCESS, boards.getFirstData(false, board));
    EXPECT_EQ(MRA_STATUS_NO_NEXT, boards.getNextData(false, board));
    bool hosting = false;
    board.getHostingBoard(hosting);
    EXPECT_TRUE(hosting);
    int total = 0, available = 0;
    board.getTotalMemory(total);
    board.getAvailableMemory(available);
    EXPECT_EQ(8 * 16384, total);
    EXPECT_EQ(4 * 16384, available); // mirrored
    ASSERT_EQ(8u, board.memModuleSlots.size());
    const MemoryMRAMemModuleSlotObject& m = board.memModuleSlots[4];
    std::string label, serial;
    m.getBankLabel(label);
    m.getSerialNumber(serial);
    EXPECT_EQ("PROC 2 DIMM 1", label);
    EXPECT_EQ("1A2B1105", serial);
    unsigned short socket = 0;
    m.getSocketNumber(socket);
    EXPECT_EQ(5, socket);
    std::vector<unsigned char> spd;
    ASSERT_EQ(MRA_STATUS_SUCCESS, m.getSpd(spd));
    ASSERT_EQ(256u, spd.size());
    EXPECT_EQ(0x0B, spd[2]);

    MemoryRedundancySetMRA sets(log);
    ASSERT_EQ(1u, sets.GetCount());
    std::vector<std::string> current;
    sets[0].getCurrentConfigurations(current);
    EXPECT_EQ(std::vector<std::string>{"Mirroring Intra Socket"}, current);
    uint16_t red = 0;
    sets[0].getRedundancyStatus(red);
    EXPECT_EQ(memRedStatusREDUNDANT, red);
    std::vector<uint16_t> tos;
    sets[0].getTypeOfSet(tos);
    EXPECT_EQ(std::vector<uint16_t>{3}, tos);

    MemoryOsMemoryMRA os(log);
    ASSERT_EQ(1u, os.GetCount());
    uint64_t blocks = 0;
    os[0].getNumberOfBlocks(blocks);
    EXPECT_EQ(131072ULL << 20, blocks);
    EXPECT_FALSE(gIsMemoryUpdated());
}

TEST_F(ServerFixture, CorrectableErrorEventReachesTheNextAdapter)
{
    start("default");
    // ECC threshold on DIMM 3 of the system board.
    Sim::MemoryRom::instance().queueEvent(1, 0, (0 << 8) | 3, 0);
    ASSERT_TRUE(waitForUpdate());
    EXPECT_FALSE(gIsMemoryUpdated());
    MemoryBoardSlotMRA boards(log);
    ASSERT_EQ(1u, boards.GetCount());
    unsigned short health = 0;
    boards[0].getHealthState(health);
    EXPECT_EQ(memHealthStateDEGRADED, health);
    EXPECT_EQ((std::vector<std::string>{"Memory board status: Degraded",
                                        "Memory board status: Correctable error threshold for pre-failure warranty "
                                        "has been exceeded"}),
              texts(boards[0]));
}

TEST_F(ServerFixture, MirrorOfAFailedBoardIsMarked)
{
    start("board");
    MemoryBoardSlotMRA before(log);
    ASSERT_EQ(4u, before.GetCount());
    unsigned short n = 0;
    before[0].getNumber(n);
    EXPECT_EQ(1, n);

    // Uncorrectable error on board 3, DIMM 1; its mirror (board 4) took over.
    Sim::MemoryRom::instance().setDimmStatus(3, 1, 2);
    Sim::MemoryRom::instance().queueEvent(2, 2, (3 << 8) | 1, 0);
    ASSERT_TRUE(waitForUpdate());
    MemoryBoardSlotMRA after(log);
    ASSERT_EQ(4u, after.GetCount());
    EXPECT_EQ(std::vector<std::string>{"Memory board status: OK"}, texts(after[3]));
    EXPECT_EQ("Memory board status: Degraded", texts(after[2]).at(0));
    StatusList st;
    after[2].memModuleSlots[0].getOperationalStatus(st);
    EXPECT_EQ((StatusList{3, 5}), st);

    MemoryOsMemoryMRA os(log);
    std::vector<std::string> osTexts;
    os[0].getStatusDescriptions(osTexts);
    EXPECT_EQ(std::vector<std::string>{"System memory status: Degraded"}, osTexts);
    MemoryRedundancySetMRA sets(log);
    uint16_t red = 0;
    sets[0].getRedundancyStatus(red);
    EXPECT_EQ(memRedStatusDEGRADED, red); // mirror partly engaged
}

TEST_F(ServerFixture, ManagementProcessorAnswersForTheRom)
{
    start("board", [](Sim::json& doc) {
        for (Sim::json& r : doc["smbios"]["records"])
            if (r["type"] == "featureSupport")
                r["iCru"] = 7;
        // Revision, generation, current mode (mirroring intra socket),
        // capabilities (advanced ECC, spare rank, mirroring), setup mode.
        doc["mp"]["variables"]["VLHICRU"] = "01 0a 10 00 13 00 10 00";
    });
    ASSERT_TRUE(gResMemMRI->m_iCRUSupported);
    EXPECT_GT(Sim::MemoryRom::instance().icruCalls(ICRU_MINOR_MODULE_DATA), 0);
    EXPECT_GT(Sim::MemoryRom::instance().icruCalls(ICRU_MINOR_BOARD_DATA), 0);
    MemoryRedundancySetMRA sets(log);
    ASSERT_EQ(1u, sets.GetCount());
    std::vector<std::string> avail, current;
    sets[0].getConfigurationsAvailable(avail);
    sets[0].getCurrentConfigurations(current);
    EXPECT_EQ((std::vector<std::string>{"Advanced ECC", "Online Spare Rank", "Mirroring Intra Socket"}), avail);
    EXPECT_EQ(std::vector<std::string>{"Mirroring Intra Socket"}, current);
    MemoryBoardSlotMRA boards(log);
    EXPECT_EQ(4u, boards.GetCount());

    // A reply without success leaves the last status in place.
    _RESMEM_CART_STATUS before;
    ASSERT_TRUE(gResMemMRI->MemoryGeneric(before, 2));
    Sim::MemoryRom::instance().failIcru(ICRU_MINOR_BOARD_DATA, true);
    _BOARDSTATUS bs = {42, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, gResMemMRI->MemoryiCRUGetBoardStatus(&bs, 2));
    EXPECT_EQ(42u, bs.Status);
}

TEST_F(ServerFixture, SmbiosOnlyServerHasNoRedundancySet)
{
    start("smbiosonly");
    EXPECT_FALSE(gCRUDriverIsLoaded);
    MemoryRedundancySetMRA sets(log);
    EXPECT_EQ(0u, sets.GetCount());
    MemoryMRARedundancySetObject r;
    EXPECT_EQ(MRA_STATUS_NO_NEXT, sets.getFirstData(false, r));

    MemoryBoardSlotMRA boards(log);
    ASSERT_EQ(2u, boards.GetCount());
    EXPECT_EQ(4u, boards[1].memModuleSlots.size());
    unsigned short n = 0;
    boards[1].getNumber(n);
    EXPECT_EQ(2, n);
    std::string label;
    boards[1].memModuleSlots[0].getBankLabel(label);
    EXPECT_EQ("PROC 2 DIMM 1 Not Specified", label);

    MemoryOsMemoryMRA os(log);
    uint64_t blocks = 0, ending = 0;
    os[0].getNumberOfBlocks(blocks);
    os[0].getEndingAddress(ending);
    EXPECT_EQ(131072u, blocks); // MB with a block size of 1 on this path
    EXPECT_EQ((131072ULL - 1) * 1024, ending);
    EXPECT_FALSE(gIsMemoryUpdated());
}
