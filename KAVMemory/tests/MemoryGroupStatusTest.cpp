// The memory collection's own fold over the adapter's boards and modules
// when a record's status list is empty: such a record counts as one whose
// status could not be read, and the others still decide.

#include <gtest/gtest.h>

#include "KAV_MemoryCollection.h"
#include "Backends.h"
#include "Layout.h"
#include "MemoryRom.h"
#include "Mp.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

TEST(MemoryGroupStatus, EmptyStatusListsCountAsUnread)
{
    KAVTest::TempRoot root;
    Sim::Clock::instance().setScaled(10000.0); // the adapter's reading pace
    Sim::layout(Sim::builtInProfile("board"), root.path());
    Sim::MemoryRom::instance().reload();
    Sim::Mp::instance().reload();
    memoryMRA_LoadMRI();
    {
        Logger log("MemoryGroupStatusTest");
        MemoryRedundancySetMRA redundancy(log);
        MemoryBoardSlotMRA boards(log);
        ASSERT_GT(boards.GetCount(), 0u);
        ASSERT_FALSE(boards[0].memModuleSlots.empty());
        auto emptyAll = [&] {
            for (unsigned b = 0; b < boards.GetCount(); ++b) {
                boards[b].setOperationalStatus({});
                for (MemoryMRAMemModuleSlotObject& m : boards[b].memModuleSlots)
                    m.setOperationalStatus({});
            }
        };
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
            EXPECT_EQ(c.status, KAV::memoryGroupStatus(redundancy, boards, false).status);
        }
    }
    memoryMRA_UnloadMRI();
    Sim::MemoryRom::instance().load(nullptr);
    Sim::Clock::instance().setReal();
}

} // namespace
