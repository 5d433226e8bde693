/*
 * Drives SMIFMRI against a simulated management processor and checks node claiming, retry limits,
 * header bytes and the refusal of unfit replies. The fixture lays out a fresh host tree for each
 * test, and the tests then queue faults in the shared simulator, run an exchange, and look at the
 * result, the reply buffer or the recorded requests. Faults are queued before the exchange that
 * should meet them, and the nodes are closed at the end so that they can be claimed again.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <vector>

#include "HostSeam.h"
#include "Layout.h"
#include "Mp.h"
#include "SMIFMRI.h"
#include "TestSupport.h"

namespace {

class SMIFMRITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tree has to exist before reload, which makes the shared simulator take up the new
        // layout.
        Sim::layout(Sim::defaultProfile(), root.path());
        Sim::Mp::instance().reload();
    }
    void inject(Sim::MpFault::Kind k, int value, int times = 1, int offset = 0)
    {
        // Queues one entry per failure, so times is the number of attempts that will fail in a
        // row.
        for (int i = 0; i < times; ++i) {
            Sim::MpFault f{k, value, 0, offset};
            Sim::Mp::instance().inject(f);
        }
    }
    KAVTest::TempRoot root;
    Logger log{"SMIFMRITest"};
};

TEST_F(SMIFMRITest, OpensTheFirstFreeNode)
{
    // Nodes 0 to 3 are held directly, which leaves 4 as the first one openMP can get.
    int held[4];
    for (int i = 0; i < 4; ++i) {
        held[i] = KAVHost::devOpen(("/dev/qnlumo-d0ccb" + std::to_string(i)).c_str(), O_RDWR | O_EXCL);
        ASSERT_GE(held[i], 0);
    }
    SMIFMRI smif(log);
    ASSERT_TRUE(smif.openMP());
    // Cleared so that EBUSY below can only come from this open.
    errno = 0;
    EXPECT_LT(KAVHost::devOpen("/dev/qnlumo-d0ccb4", O_RDWR | O_EXCL), 0);
    EXPECT_EQ(EBUSY, errno);
    // Node 5 is still free, which shows that openMP stopped after claiming one.
    int five = KAVHost::devOpen("/dev/qnlumo-d0ccb5", O_RDWR | O_EXCL);
    EXPECT_GE(five, 0);
    KAVHost::devClose(five);
    smif.closeMP();
    int four = KAVHost::devOpen("/dev/qnlumo-d0ccb4", O_RDWR | O_EXCL);
    EXPECT_GE(four, 0);
    KAVHost::devClose(four);
    for (int fd : held)
        KAVHost::devClose(fd);
}

TEST_F(SMIFMRITest, SixteenUsersAtATime)
{
    std::vector<std::unique_ptr<SMIFMRI>> users;
    for (int i = 0; i < 16; ++i) {
        users.emplace_back(new SMIFMRI(log));
        ASSERT_TRUE(users.back()->openMP()) << i;
    }
    SMIFMRI seventeenth(log);
    EXPECT_FALSE(seventeenth.openMP());
    // Freeing any one node is enough, since openMP starts again from 0 on each call.
    users[7]->closeMP();
    EXPECT_TRUE(seventeenth.openMP());
    seventeenth.closeMP();
    for (auto& u : users)
        u->closeMP();
}

TEST_F(SMIFMRITest, NoNodeMeansNoChannel)
{
    // The state is changed first and then reloaded, so the simulator sees a host with no nodes.
    Sim::setState(root.path(), "/mp/smifNodes", 0);
    Sim::Mp::instance().reload();
    SMIFMRI smif(log);
    EXPECT_FALSE(smif.openMP());
    pkt_hdr req{};
    pkt_8002 rep;
    // After the failed open _fd is still -1, so the request is refused before any write; closeMP
    // then has nothing to close.
    EXPECT_FALSE(smif.getResponse(0x0002, &req, 8, &rep, sizeof rep));
    smif.closeMP();
}

TEST_F(SMIFMRITest, BusyWritesAndEmptyReadsAreRetriedFourTimes)
{
    struct {
        const char* name;
        Sim::MpFault::Kind kind;
        // Five attempts are made in all: four faults leave the fifth to succeed, while five use
        // them up. EIO is not retried, so one is enough.
        int err, times;
        bool ok;
    } cases[] = {
        {"busy x4", Sim::MpFault::WriteErrno, EBUSY, 4, true},
        {"busy x5", Sim::MpFault::WriteErrno, EBUSY, 5, false},
        {"write EIO", Sim::MpFault::WriteErrno, EIO, 1, false},
        {"empty x4", Sim::MpFault::ReadErrno, EAGAIN, 4, true},
        {"empty x5", Sim::MpFault::ReadErrno, EAGAIN, 5, false},
        {"read EIO", Sim::MpFault::ReadErrno, EIO, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a fault left unused by one case from reaching the next.
        Sim::Mp::instance().clearFaults();
        inject(c.kind, c.err, c.times);
        SMIFMRI smif(log);
        ASSERT_TRUE(smif.openMP());
        pkt_hdr req{};
        pkt_8002 rep;
        // The pattern proves that zeros found later were written by fetchReply.
        memset(&rep, 0x5A, sizeof rep);
        EXPECT_EQ(c.ok, smif.getResponse(0x0002, &req, 8, &rep, sizeof rep));
        if (c.ok) {
            // The unary plus makes a copy, because gtest takes its arguments by reference and a
            // packed field cannot be bound to one.
            EXPECT_EQ(0x8002, +rep.hdr.cmdno);
            EXPECT_EQ(5u, +rep.hw_revision);
        } else if (c.kind == Sim::MpFault::ReadErrno) {
            const uint8_t* b = reinterpret_cast<const uint8_t*>(&rep);
            for (size_t i = 0; i < sizeof rep; ++i)
                ASSERT_EQ(0, b[i]) << i;
        }
        smif.closeMP();
    }
    // EIO on a write ends the exchange at once: the request never reached
    // the processor and the second fault is still waiting.
    Sim::Mp::instance().clearFaults();
    inject(Sim::MpFault::WriteErrno, EIO);
    inject(Sim::MpFault::WriteErrno, EBUSY);
    // The count is compared, not assumed to be 0, because earlier exchanges have been recorded.
    size_t before = Sim::Mp::instance().smifRequests().size();
    SMIFMRI smif(log);
    ASSERT_TRUE(smif.openMP());
    pkt_hdr req{};
    pkt_8002 rep;
    EXPECT_FALSE(smif.getResponse(0x0002, &req, 8, &rep, sizeof rep));
    EXPECT_EQ(before, Sim::Mp::instance().smifRequests().size());
    EXPECT_TRUE(smif.getResponse(0x0002, &req, 8, &rep, sizeof rep)); // one busy, then sent
    smif.closeMP();
}

TEST_F(SMIFMRITest, HeaderCarriesSizeAndSequence)
{
    SMIFMRI smif(log);
    ASSERT_TRUE(smif.openMP());
    // 1588 is 0x0634, so the size bytes checked below are 34 then 06, low byte first.
    std::vector<uint8_t> req(1588, 0);
    pkt_800E rep;
    EXPECT_TRUE(smif.getResponse(0x000E, req.data(), 1588, &rep, sizeof rep));
    _LUMOBLOBOPEN_REQ open;
    memset(&open, 0, sizeof open);
    // Any number other than 0xDEAD would do; it shows that getResponseWS does not stamp the fixed
    // one.
    open.blobQUILLheader.sequence = 0;
    _LUMOBLOBOPEN_RSP orep;
    EXPECT_TRUE(smif.getResponseWS(0x0108, &open, sizeof open, &orep, sizeof orep));
    smif.closeMP();
    auto sent = Sim::Mp::instance().smifRequests();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(0x34, sent[0][0]);
    EXPECT_EQ(0x06, sent[0][1]);
    EXPECT_EQ(0xAD, sent[0][2]);
    EXPECT_EQ(0xDE, sent[0][3]);
    EXPECT_EQ(0x0E, sent[0][4]);
    // 80 is the size of the open request, written by getResponseWS although the caller left that
    // field 0.
    EXPECT_EQ(80, sent[1][0]);
    EXPECT_EQ(0, sent[1][2]); // the caller's sequence number, 0
    EXPECT_EQ(0, sent[1][3]);
    EXPECT_EQ(0x08, sent[1][4]);
    EXPECT_EQ(0x01, sent[1][5]);
}

TEST_F(SMIFMRITest, RepliesThatDoNotAnswerTheRequestAreRefused)
{
    struct {
        const char* name;
        Sim::MpFault::Kind kind;
        // For the size faults this is the stated length. 60 passes the 12-byte floor but not the
        // 100 getResponse needs, 4096 is accepted and cut to the record, and 5000 exceeds the
        // area.
        int value;
        bool ok;
    } cases[] = {
        {"wrong command", Sim::MpFault::WrongCommand, 0, false},
        {"wrong sequence", Sim::MpFault::WrongSequence, 0, false},
        {"short", Sim::MpFault::Short, 60, false},
        {"runt", Sim::MpFault::Short, 4, false},
        {"overlong", Sim::MpFault::Overlong, 4096, true},
        {"claims more than the area", Sim::MpFault::Overlong, 5000, false},
        {"swallowed", Sim::MpFault::NoReply, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sim::Mp::instance().clearFaults();
        inject(c.kind, c.value);
        SMIFMRI smif(log);
        ASSERT_TRUE(smif.openMP());
        pkt_hdr req{};
        // Exactly the record: a copy past it would be caught by the sanitizer.
        std::unique_ptr<pkt_8002> rep(new pkt_8002);
        EXPECT_EQ(c.ok, smif.getResponse(0x0002, &req, 8, rep.get(), sizeof *rep));
        if (!c.ok) {
            EXPECT_EQ(0u, +rep->hw_revision);
        }
        smif.closeMP();
    }
    Sim::Mp::instance().clearFaults();
    SMIFMRI smif(log);
    ASSERT_TRUE(smif.openMP());
    pkt_hdr req{};
    // The buffer really is larger than 4097, so the refusal comes from the size limit and not from
    // a lack of room.
    std::vector<uint8_t> big(8192);
    EXPECT_FALSE(smif.getResponse(0x0002, &req, 8, big.data(), 4097)); // larger than any reply
    inject(Sim::MpFault::WrongSequence, 0);
    _pkt_0108 rd;
    memset(&rd, 0, sizeof rd);
    // A caller-chosen number must be matched as strictly as the fixed one.
    rd.blobQUILLheader.sequence = 3;
    _pkt_8108 rrep;
    EXPECT_FALSE(smif.getResponseWS(0x0108, &rd, sizeof rd, &rrep, sizeof rrep));
    smif.closeMP();
}

} // namespace
