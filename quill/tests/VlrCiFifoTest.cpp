/*
 * Exercises the shared-memory FIFO and the packet layer above it directly, with no device or
 * simulated server. Each test sizes a block with VlrCiFifoSize, lets VlrCiFifoSetup place the
 * slots inside it and then works through the returned slot pointer, behind which the header is
 * hidden. The packet test joins two such FIFOs and their data buffers in a control block, and the
 * last test runs producers and consumers in parallel.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "VlrCi.h"

namespace {

struct Memory {
    explicit Memory(uint32_t entries) : bytes(VlrCiFifoSize(entries, &slots)), mem(calloc(1, bytes)) {}
    ~Memory() { free(mem); }
    // Must stay ahead of bytes: members are initialised in declaration order, so declared later,
    // this 0 would overwrite the count that VlrCiFifoSize stores while bytes is set.
    uint32_t slots = 0;
    uint32_t bytes;
    void* mem;
};

TEST(VlrCiFifo, SizesAndLayout)
{
    uint32_t slots = 99;
    // Slots are a power of two larger than the entries: 7 gives 8, but 8 already needs 16. The 8
    // extra slots of 8 bytes account for 640 - 576 = 64.
    EXPECT_EQ(576u, VlrCiFifoSize(7, &slots));
    EXPECT_EQ(8u, slots);
    EXPECT_EQ(640u, VlrCiFifoSize(8, &slots));
    EXPECT_EQ(16u, slots);
    EXPECT_EQ(0u, VlrCiFifoSize(0, &slots));
    EXPECT_EQ(0u, slots);

    Memory m(7);
    // The size must leave room to move the header up to a 128-byte boundary and still end inside
    // the block, which the checks below confirm.
    uint64_t* f = VlrCiFifoSetup(static_cast<uint8_t*>(m.mem) + 8, 7, 1); // misaligned on purpose
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(reinterpret_cast<uint8_t*>(f) - VLRCI_FIFO_HEADER) % 128);
    EXPECT_LE(reinterpret_cast<uint8_t*>(f + 8), static_cast<uint8_t*>(m.mem) + m.bytes);
    const VLRCIFIFO* h = reinterpret_cast<const VLRCIFIFO*>(reinterpret_cast<uint8_t*>(f) - VLRCI_FIFO_HEADER);
    EXPECT_EQ(7u, h->rents);
    // The index mask is the slot count less one, 8 - 1 = 7.
    EXPECT_EQ(7u, h->imask);
    EXPECT_EQ(0xC00000u, h->merge);
    EXPECT_EQ(nullptr, VlrCiFifoSetup(m.mem, 0, 1));
}

// Seven entries fill eight slots; the free one keeps a full FIFO distinguishable from an empty
// one.
TEST(VlrCiFifo, EntriesComeOutInOrderAndOneSlotStaysFree)
{
    Memory m(7);
    uint64_t* f = VlrCiFifoSetup(m.mem, 7, 1);
    EXPECT_TRUE(VlrCiFifoEmpty(f));
    for (uint32_t i = 0; i < 7; ++i)
        ASSERT_EQ(1, VlrCiFifoEnqueue(f, 100 + i)) << i;
    EXPECT_TRUE(VlrCiFifoFull(f));
    EXPECT_EQ(0, VlrCiFifoEnqueue(f, 999));
    uint32_t e;
    for (uint32_t round = 0; round < 3; ++round) { // wraps around the slots
        for (uint32_t i = 0; i < 7; ++i) {
            ASSERT_EQ(1, VlrCiFifoDequeue(f, &e));
            EXPECT_EQ(100 + i, e);
            // The last round does not refill, so 7 + 14 entries go in, 21 come out and the FIFO
            // ends empty.
            if (round < 2) {
                ASSERT_EQ(1, VlrCiFifoEnqueue(f, 100 + i)) << i;
            }
        }
    }
    EXPECT_EQ(0, VlrCiFifoDequeue(f, &e));
    EXPECT_TRUE(VlrCiFifoEmpty(f));
    EXPECT_FALSE(VlrCiFifoFull(f));
    EXPECT_EQ(1, VlrCiCas(&f[0], f[0], 5));
    // The slot now holds 5, so the expected value 4 does not match and nothing is written.
    EXPECT_EQ(0, VlrCiCas(&f[0], 4, 6));
    EXPECT_EQ(5u, f[0]);
}

TEST(VlrCiFifo, EntriesForTheOtherSideAreNotDequeued)
{
    Memory m(3);
    // Set up with 0 as the last argument instead of 1, the FIFO accepts entries from this side but
    // does not hand them back to it.
    uint64_t* f = VlrCiFifoSetup(m.mem, 3, 0);
    ASSERT_EQ(1, VlrCiFifoEnqueue(f, 42));
    uint32_t e = 0;
    EXPECT_EQ(0, VlrCiFifoDequeue(f, &e));
    EXPECT_EQ(VLRCI_SLOT_TAKEN | 42u, f[0] & 0xFFFFFFu);
}

TEST(VlrCiFifo, PacketsAndControlBlock)
{
    Memory sm(2), rm(2);
    uint64_t* sq = VlrCiFifoSetup(sm.mem, 2, 1);
    uint64_t* rq = VlrCiFifoSetup(rm.mem, 2, 1);
    // The receive buffers are 1024 bytes apart, although the packet size passed is 1000, because
    // the size is rounded up to a power of two.
    std::vector<uint8_t> sd(2 * 4096), rd(2 * 1024);
    VLRCICCB ccb;
    memset(&ccb, 0xEE, sizeof ccb);
    // 4097 descriptors are refused with 5, and a 4097-byte packet size with 6 in the next call.
    EXPECT_EQ(5u, VlrCiCcbSetup(&ccb, 1, 0, 0, 0, 4097, 128, 1, 0, 0, 2, 128, 1));
    EXPECT_EQ(6u, VlrCiCcbSetup(&ccb, 1, 0, 0, 0, 2, 4097, 1, 0, 0, 2, 128, 1));
    EXPECT_EQ(0u, VlrCiCcbSetup(&ccb, 3, 0x1000, reinterpret_cast<uintptr_t>(sq), reinterpret_cast<uintptr_t>(sd.data()),
                                2, 4096, 1, reinterpret_cast<uintptr_t>(rq), reinterpret_cast<uintptr_t>(rd.data()), 2,
                                1000, 0));
    EXPECT_EQ(12u, ccb.SqCtrl & 0xF);                 // 4096 bytes
    // Counts are stored less one: 4 slots as 3, and 2 descriptors as 1.
    EXPECT_EQ(3u, (ccb.SqCtrl >> 4) & 0x3FFF);        // 4 slots
    EXPECT_EQ(1u, (ccb.SqCtrl >> 18) & 0xFFF);        // 2 descriptors
    EXPECT_EQ(1u, ccb.SqCtrl >> 31);
    EXPECT_EQ(10u, ccb.RqCtrl & 0xF);                 // 1000 rounded up to 1024
    EXPECT_EQ(0u, ccb.RqCtrl >> 31);
    EXPECT_EQ(3u, ccb.ChannelNumber);
    EXPECT_EQ(0xEE, ccb.Context[0]);                  // left alone

    // Length travels in 8-byte units, so 9 bytes come back as 16. Descriptor 1 maps to the second
    // receive buffer.
    ASSERT_EQ(1, VlrCiPacketEnqueue(&ccb, VlrCiRecvQ, 1, 9));
    uint32_t id = 0, len = 0;
    void* pkt = nullptr;
    ASSERT_EQ(1, VlrCiPacketDequeue(&ccb, VlrCiRecvQ, &id, &len, &pkt));
    EXPECT_EQ(1u, id);
    EXPECT_EQ(16u, len); // two 8-byte units
    EXPECT_EQ(rd.data() + 1024, pkt);
    EXPECT_EQ(0, VlrCiPacketDequeue(&ccb, VlrCiSendQ, &id, &len, &pkt));
    EXPECT_EQ(0u, len);
    EXPECT_EQ(nullptr, pkt);
}

TEST(VlrCiFifo, ConcurrentProducersAndConsumersLoseNothing)
{
    Memory m(63);
    uint64_t* f = VlrCiFifoSetup(m.mem, 63, 1);
    const uint32_t perProducer = 20000;
    std::atomic<uint64_t> sum{0};
    std::atomic<uint32_t> taken{0};
    std::vector<std::thread> ts;
    for (uint32_t p = 0; p < 2; ++p)
        ts.emplace_back([&, p] {
            // Producer 0 adds 1 to 20000 and producer 1 adds 20001 to 40000, so each number goes
            // in once.
            for (uint32_t i = 1; i <= perProducer; ++i)
                while (!VlrCiFifoEnqueue(f, p * perProducer + i))
                    std::this_thread::yield();
        });
    for (int c = 0; c < 2; ++c)
        ts.emplace_back([&] {
            uint32_t e;
            // An empty FIFO does not end a consumer, since producers may still be running; the
            // shared count of 40000 does.
            while (taken.load() < 2 * perProducer) {
                if (VlrCiFifoDequeue(f, &e)) {
                    sum += e;
                    ++taken;
                } else {
                    std::this_thread::yield();
                }
            }
        });
    for (auto& t : ts)
        t.join();
    uint64_t n = 2 * perProducer;
    // For n = 40000 the sum is 800020000; a lost entry replaced by a duplicate of another would
    // change it.
    EXPECT_EQ(n * (n + 1) / 2, sum.load());
}

} // namespace
