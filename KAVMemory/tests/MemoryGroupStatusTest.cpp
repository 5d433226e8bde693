// The memory collection's own fold over the adapter's boards, modules and
// redundancy set, on the adapter's records of the simulated server.

#include <gtest/gtest.h>

#include "KAV_MemoryCollection.h"
#include "Backends.h"
#include "Layout.h"
#include "MemoryRom.h"
#include "Mp.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

class MemoryGroupStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::Clock::instance().setScaled(10000.0); // the adapter's reading pace
        Sim::layout(Sim::builtInProfile("board"), _root.path());
        Sim::MemoryRom::instance().reload();
        Sim::Mp::instance().reload();
        memoryMRA_LoadMRI();
        _redundancy.reset(new MemoryRedundancySetMRA(_log));
        _boards.reset(new MemoryBoardSlotMRA(_log));
    }
    void TearDown() override
    {
        _boards.reset();
        _redundancy.reset();
        memoryMRA_UnloadMRI();
        Sim::MemoryRom::instance().load(nullptr);
        Sim::Clock::instance().setReal();
    }
    // Every board's and module's status list emptied.
    void emptyAll()
    {
        for (unsigned b = 0; b < _boards->GetCount(); ++b) {
            (*_boards)[b].setOperationalStatus({});
            for (MemoryMRAMemModuleSlotObject& m : (*_boards)[b].memModuleSlots)
                m.setOperationalStatus({});
        }
    }

    KAVTest::TempRoot _root;
    Logger _log{"MemoryGroupStatusTest"};
    std::unique_ptr<MemoryRedundancySetMRA> _redundancy;
    std::unique_ptr<MemoryBoardSlotMRA> _boards;
};

// A record whose status list is empty counts as one whose status could not
// be read, and the others still decide.
TEST_F(MemoryGroupStatus, EmptyStatusListsCountAsUnread)
{
    MemoryBoardSlotMRA& boards = *_boards;
    ASSERT_GT(boards.GetCount(), 0u);
    ASSERT_FALSE(boards[0].memModuleSlots.empty());
    const struct {
        const char* what;
        std::function<void()> set;
        unsigned short status;
    } cases[] = {
        {"every list empty", [] {}, 2},
        {"one module degraded", [&] { boards[0].memModuleSlots[0].setOperationalStatus({3}); }, 3},
        {"one board in error", [&] { boards[0].setOperationalStatus({6}); }, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyAll();
        c.set();
        EXPECT_EQ(c.status, KAV::memoryGroupStatus(*_redundancy, boards, false).status);
    }
}

// A board in error is only degraded while resilient memory protection
// keeps the memory redundant or degraded-redundant; once redundancy is
// lost, unknown, or not protected at all, the error stands.
TEST_F(MemoryGroupStatus, ABoardInErrorIsDegradedWhileRedundancyIsInUse)
{
    ASSERT_EQ(1u, _redundancy->GetCount());
    ASSERT_GT(_boards->GetCount(), 0u);
    const struct {
        const char* what;
        bool protectedMemory;
        uint16_t redundancy;
        unsigned short status;
        const char* text;
    } cases[] = {
        {"redundant", true, memRedStatusREDUNDANT, 3, "Memory collection status: Degraded"},
        {"redundancy degraded", true, memRedStatusDEGRADED, 3, "Memory collection status: Degraded"},
        {"redundancy lost", true, memRedStatusREDUNDANCYLOST, 6, "Memory collection status: Error"},
        {"redundancy failed", true, memRedStatusFAILURE, 6, "Memory collection status: Error"},
        {"redundancy unknown", true, memRedStatusUNKNOWN, 6, "Memory collection status: Error"},
        {"no resilient memory protection", false, memRedStatusREDUNDANT, 6, "Memory collection status: Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyAll();
        (*_boards)[0].setOperationalStatus({6});
        (*_redundancy)[0].setRedundancyStatus(c.redundancy);
        KAV::MemoryGroupStatus got = KAV::memoryGroupStatus(*_redundancy, *_boards, c.protectedMemory);
        EXPECT_EQ(c.status, got.status);
        EXPECT_EQ(c.text, std::string(got.text));
    }
}

} // namespace
