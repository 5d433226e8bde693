/*
 * Tests the device layer below the channel library: finding nodes, claiming them, moving raw
 * packets and turning failures into status codes. VlrCiInitialize runs first, VlrCiCreate then
 * takes a free node, and VlrCiClose gives it back. Sends and receives return a byte count and
 * report their status separately, so the tests check both.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>

#include "HostSeam.h"
#include "QuillFixture.h"
#include "VlrCi.h"

namespace {

using VlrCiTest = QuillFixture;

TEST_F(VlrCiTest, NodeListFollowsTheDriverDirectories)
{
    // isVmware is a global that the probe changes, so the test sets it before starting and puts it
    // back after the vmkernel part.
    isVmware = 0;
    const char** list = dev_file_probe();
    ASSERT_NE(nullptr, list);
    EXPECT_STREQ("/dev/qnlumo/d0ccb0", list[0]);
    EXPECT_STREQ("/dev/qnlumo/d0ccb15", list[15]);
    // The list ends with a null pointer, here after 16 nodes and below after 8.
    EXPECT_EQ(nullptr, list[16]);
    EXPECT_EQ(0, isVmware);

    layout("vmkernel");
    list = dev_file_probe();
    ASSERT_NE(nullptr, list);
    EXPECT_STREQ("/vmfs/devices/char/vmkdriver/qnlumo-d0ccb7", list[7]);
    EXPECT_EQ(nullptr, list[8]);
    EXPECT_EQ(1, isVmware);
    EXPECT_EQ(0u, VlrCiInitialize(0));
    EXPECT_EQ(-1, VlrCi);
    VLRCIHANDLE h = nullptr;
    ASSERT_EQ(0u, VlrCiCreate(nullptr, &h, 2, 4096, 2, 4096, VlrCiNormalPriority, nullptr));
    VlrCiClose(h);
    isVmware = 0;

    layout("none");
    EXPECT_EQ(nullptr, dev_file_probe());
    // Without a node list initialisation reports 2, whatever context is passed.
    EXPECT_EQ(2u, VlrCiInitialize(5));
}

TEST_F(VlrCiTest, CreateTriesEveryNodeOnceAndOpenNeedsAKey)
{
    ASSERT_EQ(0u, VlrCiInitialize(7));
    EXPECT_EQ(7, VlrCi);
    int held[16];
    for (int i = 0; i < 16; ++i) {
        // Holding every node exclusively makes creation run out of candidates: it returns 1 and
        // leaves the handle null.
        held[i] = KAVHost::devOpen(("/dev/qnlumo/d0ccb" + std::to_string(i)).c_str(), O_RDWR | O_EXCL);
        ASSERT_GE(held[i], 0);
    }
    VLRCIHANDLE h = nullptr;
    EXPECT_EQ(1u, VlrCiCreate(nullptr, &h, 2, 4096, 2, 4096, VlrCiNormalPriority, nullptr));
    EXPECT_EQ(nullptr, h);
    // Node 9 is now the one free node, so the create below has to pass over the held ones to reach
    // it.
    KAVHost::devClose(held[9]);
    VLRCIKEY key;
    memset(&key, 0, sizeof key);
    uint32_t wait = 250;
    ASSERT_EQ(0u, VlrCiCreate(&key, &h, 2, 4096, 3, 1024, VlrCiHighPriority, &wait));
    uint32_t index;
    // The node index sits inside a byte buffer and is copied out, which avoids an unaligned read.
    memcpy(&index, key.KeyBuffer + VLRCI_KEY_NODE_OFFSET, sizeof index);
    EXPECT_EQ(9u, index);
    EXPECT_EQ(250u, h->TimeOut);
    EXPECT_EQ(3u, h->RecvPackets);
    EXPECT_EQ(1, h->KeyPresent);

    VLRCIHANDLE again = nullptr;
    // The key written by the create above names the node to open; without one the call returns 26.
    EXPECT_EQ(26u, VlrCiOpen(nullptr, &again));
    ASSERT_EQ(0u, VlrCiOpen(&key, &again));
    EXPECT_EQ(1, again->KeyPresent);
    EXPECT_EQ(0u, VlrCiClose(again));
    EXPECT_EQ(0u, VlrCiClose(h));
    EXPECT_EQ(0u, VlrCiClose(nullptr));
    for (int i = 0; i < 16; ++i)
        if (i != 9)
            KAVHost::devClose(held[i]);
}

TEST_F(VlrCiTest, StatusTexts)
{
    struct {
        uint32_t code;
        const char* text;
    } cases[] = {
        {0, "Successful."},
        {20, "The send fifo is full."},
        {39, "An invalid parameter was passed to this routine."},
        {40, "Error code not supported."},
        {41, "Error code not supported."},
        {1000, "Error code not supported."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.text, VlrCiStatusMessage(c.code)) << c.code;
}

TEST_F(VlrCiTest, SendAndReceiveStatuses)
{
    ASSERT_EQ(0u, VlrCiInitialize(0));
    VLRCIHANDLE h = nullptr;
    ASSERT_EQ(0u, VlrCiCreate(nullptr, &h, 2, 4096, 2, 4096, VlrCiNormalPriority, nullptr));
    // Length 8, sequence 0x1234 and command 2, each low byte first, and service type 0.
    uint8_t pkt[8] = {8, 0, 0x34, 0x12, 0x02, 0, 0, 0};
    uint32_t st = 99;
    uint8_t buf[4096];
    // A null time-out means no waiting. The check accepts 0 or a negative result, and the status
    // tells why.
    EXPECT_EQ(0, VlrCiRecv(h, buf, sizeof buf, &st, nullptr) > 0 ? 1 : 0);
    EXPECT_EQ(21u, st); // nothing yet, no wait
    inject(Sim::MpFault::WriteErrno, EBUSY);
    EXPECT_EQ(-1, VlrCiSend(h, pkt, sizeof pkt, &st, nullptr));
    EXPECT_EQ(20u, st);
    // A full FIFO (EBUSY) gives 20, which the channel library retries, while an I/O error gives
    // 38.
    inject(Sim::MpFault::WriteErrno, EIO);
    VlrCiSend(h, pkt, sizeof pkt, &st, nullptr);
    EXPECT_EQ(38u, st);
    EXPECT_EQ(8, VlrCiSend(h, pkt, sizeof pkt, &st, nullptr));
    EXPECT_EQ(0u, st);
    uint32_t wait = 1000;
    int n = VlrCiRecv(h, buf, sizeof buf, &st, &wait);
    EXPECT_EQ(0u, st);
    EXPECT_EQ(100, n); // the status reply
    // The low byte of the request's sequence number, echoed in the reply.
    EXPECT_EQ(0x34, buf[2]);
    n = VlrCiRecv(h, buf, sizeof buf, &st, &wait);
    EXPECT_EQ(21u, st); // the poll ran out
    EXPECT_EQ(0, n);
    VlrCiClose(h);

    uint32_t e = 0;
    // A null handle yields 0 bytes, so the failure shows in the status alone.
    EXPECT_EQ(0, VlrCiSend(nullptr, pkt, 8, &e, nullptr));
    EXPECT_EQ(4u, e);
}

TEST_F(VlrCiTest, WithoutPollReadsAreRetriedBackToBack)
{
    // Turning poll off makes the receive count read attempts instead of waiting on the node.
    layout("current", false);
    ASSERT_EQ(0u, VlrCiInitialize(0));
    VLRCIHANDLE h = nullptr;
    ASSERT_EQ(0u, VlrCiCreate(nullptr, &h, 2, 4096, 2, 4096, VlrCiNormalPriority, nullptr));
    uint8_t pkt[8] = {8, 0, 1, 0, 0x02, 0, 0, 0};
    uint32_t st;
    VlrCiSend(h, pkt, 8, &st, nullptr);
    // 10000 ms allow 6 attempts: five empty reads, then the reply.
    for (int i = 0; i < 5; ++i)
        inject(Sim::MpFault::ReadErrno, EAGAIN);
    uint8_t buf[4096];
    uint32_t wait = 10000;
    EXPECT_EQ(100, VlrCiRecv(h, buf, sizeof buf, &st, &wait));
    EXPECT_EQ(0u, st);
    // The first reply has been read, so a new request is sent to put another one behind the empty
    // reads.
    VlrCiSend(h, pkt, 8, &st, nullptr);
    // Six empty reads use up the six attempts before the reply is reached. The result is -1 here,
    // where a poll that runs out returns 0, but the status is 21 in both cases.
    for (int i = 0; i < 6; ++i)
        inject(Sim::MpFault::ReadErrno, EAGAIN);
    EXPECT_EQ(-1, VlrCiRecv(h, buf, sizeof buf, &st, &wait));
    EXPECT_EQ(21u, st);
    VlrCiClose(h);
}

} // namespace
