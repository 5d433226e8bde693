// Time values and the event list: arithmetic, due times, inputs.
#include "EventList.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

TEST(SnmpMsec, Arithmetic)
{
    msec a(10, 700);
    a += 500L;
    EXPECT_EQ(a.seconds(), 11);
    EXPECT_EQ(a.milliseconds(), 200);
    msec b(10, 700);
    b += 300L;
    EXPECT_EQ(b.seconds(), 11);
    EXPECT_EQ(b.milliseconds(), 0);
    msec c(10, 700);
    c -= 800L;
    EXPECT_EQ(c.seconds(), 9);
    EXPECT_EQ(c.milliseconds(), 900);
    EXPECT_EQ(static_cast<unsigned long>(c), 9900u);

    msec inf;
    inf.SetInfinite();
    msec other = inf;
    EXPECT_TRUE(inf == other);
    EXPECT_TRUE(inf > a);
    EXPECT_FALSE(inf < a);
    EXPECT_TRUE(a < inf);
    inf += 5000L;
    EXPECT_TRUE(inf.IsInfinite());

    timeval d;
    msec start(100, 500);
    start.GetDelta(msec(101, 750), d);
    EXPECT_EQ(d.tv_sec, 1);
    EXPECT_EQ(d.tv_usec, 250000);
    start.GetDelta(msec(101, 250), d);
    EXPECT_EQ(d.tv_sec, 0);
    EXPECT_EQ(d.tv_usec, 750000);
    start.GetDelta(msec(99, 0), d);
    EXPECT_EQ(d.tv_sec, 0);
    EXPECT_EQ(d.tv_usec, 0);
    start.GetDelta(inf, d);
    EXPECT_EQ(d.tv_sec, 1000000000);
}

namespace {
std::vector<unsigned long> fired;
void record(void*, UtId id) { fired.push_back(id); }
// Reads what is there, as an input callback must, so that the loop ends.
void recordInput(void* data, int fd, UdId id)
{
    char c;
    while (read(fd, &c, 1) == 1) {
    }
    static_cast<std::vector<unsigned long>*>(data)->push_back(id);
}
} // namespace

TEST(SnmpEventList, TimeoutsFireOnceNewestFirstAmongEqual)
{
    fired.clear();
    EXPECT_EQ(SNMPGetNextTimeout(), static_cast<Uint32>(LONG_MAX));
    // Both must fall due in the same millisecond; on a busy machine the two
    // additions can straddle a tick, so add them again until they do not.
    UtId first = 0, second = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        msec before;
        first = SNMPAddTimeOut(0, record, nullptr);
        second = SNMPAddTimeOut(0, record, nullptr);
        msec after;
        if (before == after)
            break;
        SNMPRemoveTimeOut(first);
        SNMPRemoveTimeOut(second);
    }
    UtId later = SNMPAddTimeOut(3600000, record, nullptr);
    // Same due time: both fire in one pass, the newest first.
    msec now;
    now += 1L;
    utEventList->DoRetries(now);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], second);
    EXPECT_EQ(fired[1], first);
    EXPECT_GT(SNMPGetNextTimeout(), 0u);
    SNMPRemoveTimeOut(later);
    SNMPProcessPendingEvents();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(utEventList->GetCount(), 0);
}

TEST(SnmpEventList, InputsOnOneDescriptorBothCalled)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    std::vector<unsigned long> calls;
    UdId reader = SNMPAddInput(fds[0], UdInputReadMask, recordInput, &calls);
    UdId except = SNMPAddInput(fds[0], UdInputExceptMask, recordInput, &calls);
    SNMPProcessPendingEvents();
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(SNMPProcessEvents(), 0); // returns at once: the pipe is readable
    EXPECT_EQ(calls.size(), 2u);
    bool sawReader = false, sawExcept = false;
    for (unsigned long id : calls) {
        sawReader = sawReader || id == reader;
        sawExcept = sawExcept || id == except;
    }
    EXPECT_TRUE(sawReader && sawExcept);
    SNMPRemoveInput(reader);
    SNMPRemoveInput(except);
    close(fds[0]);
    close(fds[1]);
}

TEST(SnmpEventList, ExitRequestsAreCounted)
{
    SNMPExitMainLoop();
    SNMPExitMainLoop();
    SNMPAddTimeOut(0, record, nullptr);
    SNMPMainLoop(); // one pass, one request consumed
    SNMPAddTimeOut(0, record, nullptr);
    SNMPMainLoop();
    EXPECT_EQ(eventList.GetDone(), 0);
}
