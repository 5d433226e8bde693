// The memory-error polling thread: it reports a queued event, it stops at
// once when its owner goes, and a later owner's thread works as well.

#include "HostSeam.h"
#include "ResMemFixture.h"

namespace {

class PollFixture : public RomFixture {
protected:
    // Polls of 120 s run in 12 ms.
    void fastClock() { Sim::Clock::instance().setScaled(10000.0); }

    bool waitForEvent(ResMemory& m)
    {
        for (int i = 0; i < 200000; ++i) {
            if (m.MemoryEventOccured())
                return true;
            KAVHost::sleepMs(1000);
        }
        return false;
    }
};

} // namespace

TEST_F(PollFixture, QueuedEventIsReportedOnce)
{
    fastClock();
    boardModel(4, 2, 8192, 7);
    Sim::MemoryRom::instance().queueEvent(1, 0, (2 << 8) | 1, 0);
    mem->StartEventThread();
    ASSERT_TRUE(mem->IsEventThreadRunning());
    ASSERT_TRUE(waitForEvent(*mem));
    mem->StopEventThread();
    EXPECT_FALSE(mem->IsEventThreadRunning());
    EXPECT_FALSE(mem->MemoryEventOccured());
    EXPECT_EQ(1u, cp(mem->m_MemoryData.Memory.Board[2].Dimm[1].bReachedEccThreshold));
}

TEST_F(PollFixture, DestructionDoesNotWaitForThePeriod)
{
    // On the system's own clock a missed stop signal holds the destructor
    // until the thread's 120-second wait runs out; a stop that wakes the
    // thread ends it at once, far inside one period.
    Sim::Clock::instance().setReal();
    boardModel(4, 2, 8192, 7);
    mem->StartEventThread();
    ASSERT_TRUE(mem->IsEventThreadRunning());
    int64_t start = KAVHost::monotonicMs();
    mem.reset();
    EXPECT_LT(KAVHost::monotonicMs() - start, 120000) << "the destructor waited for the poll period";
}

TEST_F(PollFixture, LaterObjectPollsAfterEarlierOneWasDestroyed)
{
    fastClock();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        mem.reset(new ResMemory(log));
        ASSERT_TRUE(mem->initCRU());
        boardModel(4, 2, 8192, 7);
        Sim::MemoryRom::instance().queueEvent(1, 0, (1 << 8) | 2, 0);
        mem->StartEventThread();
        EXPECT_TRUE(waitForEvent(*mem));
        mem.reset();
    }
}

TEST_F(PollFixture, ModuleFailingBetweenPollsIsSeenByTheRefresh)
{
    fastClock();
    boardModel(4, 2, 8192, 7);
    mem->GetMemoryStatus();
    mem->StartEventThread();
    // The ROM reports the failure with an event; the refresh that follows
    // reads the module's new status.
    Sim::MemoryRom::instance().setDimmStatus(4, 2, 2);
    Sim::MemoryRom::instance().queueEvent(3, 0, 0, 0);
    ASSERT_TRUE(waitForEvent(*mem));
    _RESMEM_DIMM_STATUS ds;
    ASSERT_TRUE(mem->MemoryGeneric(ds, 4, 2));
    EXPECT_EQ(9u, cp(ds.ulStatus));
}
