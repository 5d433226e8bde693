/*
 * Drives the public channel calls against the simulated processor, from the reference count
 * through exchanges, resets and malformed replies to the old driver's FIFOs. Each test initialises
 * the library, creates channels and injects faults before the call they should affect. Results are
 * checked through return codes, the exact lines printed to stdout and the packets the processor
 * recorded. Time is read from the simulated clock, so the pauses can be measured without real
 * waiting.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>

#include "HostSeam.h"
#include "QuillFixture.h"
#include "SMIFPackets.h"

namespace {

using QuillTest = QuillFixture;

// A SMIF status query as a channel packet.
struct Request {
    // Header only, hence Length 8. The sequence number comes back in the reply, which lets a test
    // tell its own answer from another.
    explicit Request(uint16_t seq, uint16_t cmd = 0x0002)
    {
        memset(bytes, 0, sizeof bytes);
        QUILLHDR h = {8, seq, cmd, 0};
        memcpy(bytes, &h, sizeof h);
    }
    uint8_t bytes[8];
};

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(QuillTest, InitialisationIsCountedAndTheLastTerminateClosesChannels)
{
    EXPECT_EQ(0, quill_initialize(0));
    // The first call reports 0 for success and later ones report the count, so 1 is not returned
    // here.
    EXPECT_EQ(2, quill_initialize(0));
    EXPECT_EQ(3, quill_initialize(0));
    hchannel a, b;
    ASSERT_EQ(0, quill_create(&a));
    ASSERT_EQ(0, quill_create_special(&b, ChannelPurpose_IPMI_Alerts));
    EXPECT_EQ(1024u, b->parameters.r_pkt_size);
    EXPECT_EQ(4u, b->parameters.r_pkt);
    EXPECT_EQ(4096u, a->parameters.s_pkt_size);
    EXPECT_EQ(10000u, a->parameters.r_timeout);
    EXPECT_EQ(2, quill_terminate());
    EXPECT_EQ(1, quill_terminate());
    EXPECT_EQ(0, quill_terminate());
    EXPECT_EQ(0, quill_terminate());
    // Every node is free again: the channels were closed.
    for (int i = 0; i < 16; ++i) {
        // O_EXCL makes the open fail on a node that is still held, which is how a channel left
        // open would show.
        int fd = KAVHost::devOpen(("/dev/qnlumo/d0ccb" + std::to_string(i)).c_str(), O_RDWR | O_EXCL);
        ASSERT_GE(fd, 0) << i;
        KAVHost::devClose(fd);
    }
}

TEST_F(QuillTest, ExchangesSMIFAndIPMIPackets)
{
    ASSERT_EQ(0, quill_initialize(0));
    hchannel ch;
    ASSERT_EQ(0, quill_create(&ch));
    Request req(0x0102);
    uint8_t resp[4096];
    ASSERT_EQ(0, quill_packet_exchange(ch, req.bytes, resp, sizeof resp));
    pkt_8002 status;
    memcpy(&status, resp, sizeof status);
    // The unary plus makes a plain copy of the value, because the macro takes its arguments by
    // reference and a packed field cannot be bound to one.
    EXPECT_EQ(0x8002, +status.hdr.cmdno);
    EXPECT_EQ(0x0102, +status.hdr.seqno);
    EXPECT_EQ(5u, +status.hw_revision);

    hchannel ipmi;
    ASSERT_EQ(0, quill_create_special(&ipmi, ChannelPurpose_IPMI));
    ipmi_req_buf r;
    memset(&r, 0, sizeof r);
    r.nfln = 6 << 2; // application, Get Device ID
    r.cmd = 1;
    r.data[0] = 0xA1;
    r.data[1] = 0xA2;
    r.data[2] = 0xA3;
    ipmi_resp_buf out;
    // The fill pattern makes bytes that the call leaves alone recognisable afterwards.
    memset(&out, 0x77, sizeof out);
    ASSERT_EQ(0, send_resceive_IPMI_message(ipmi, &r, 3, &out, 16));
    EXPECT_EQ(0, out.ret_code[0]);
    EXPECT_EQ(7 << 2, out.output_data.nfln);
    EXPECT_EQ(0, out.output_data.ccode);
    EXPECT_EQ(0x11, out.output_data.data[0]); // device id
    EXPECT_EQ(0xA4, out.output_data.data[6]); // 47012, least significant byte first
    EXPECT_EQ(0xB7, out.output_data.data[7]);
    // With bytes_ret 16, 16 - 5 = 11 data bytes are copied into data[0] to data[10], so data[11]
    // is the first to keep the pattern.
    EXPECT_EQ(0x77, out.output_data.data[11]); // only bytes_ret - 5 bytes copied
    auto sent = Sim::Mp::instance().smifRequests().back();
    // 8 bytes of QUILLHDR, 2 of IPMIHDR and 3 of data make 13; the command is therefore at offset
    // 9 and the last data byte at 12.
    ASSERT_EQ(13u, sent.size());
    EXPECT_EQ(13, sent[0]);
    EXPECT_EQ(1, sent[2]); // the first IPMI sequence number
    EXPECT_EQ(1, sent[6]); // service type
    EXPECT_EQ(1, sent[9]);
    EXPECT_EQ(0xA3, sent[12]);
    // The smallest accepted sizes: no request data, and a reply buffer that ends right after the
    // completion code.
    ASSERT_EQ(0, send_resceive_IPMI_message(ipmi, &r, 0, &out, 5));
    EXPECT_EQ(2, Sim::Mp::instance().smifRequests().back()[2]);

    // Sizes outside the callers' buffers are refused.
    EXPECT_EQ(-1, send_resceive_IPMI_message(ipmi, &r, 254, &out, 16));
    // One below the minimum of 5 here, and one above the buffer's 257 bytes in the next call.
    EXPECT_EQ(-1, send_resceive_IPMI_message(ipmi, &r, 3, &out, 4));
    EXPECT_EQ(-1, send_resceive_IPMI_message(ipmi, &r, 3, &out, 258));
    EXPECT_EQ(0, quill_close(ch));
    EXPECT_EQ(-1, quill_close(nullptr));
}

TEST_F(QuillTest, RepeatedSequenceMismatchesNeedAReset)
{
    ASSERT_EQ(0, quill_initialize(0));
    hchannel ch;
    ASSERT_EQ(0, quill_create(&ch));
    uint8_t resp[4096];
    Request req(8);
    // Two wrong replies are tolerated within one exchange, which goes on to the right one and
    // succeeds.
    inject(Sim::MpFault::WrongSequence, 2);
    KAVTest::StdoutCapture two;
    EXPECT_EQ(0, quill_packet_exchange(ch, req.bytes, resp, sizeof resp));
    EXPECT_EQ(2u, count(two.text(), "quill_packet_exchange: Sequence number mismatch (0007/0008)\n"));

    // The fifth mismatch ends the exchange and marks the channel, so the three calls after it fail
    // although no fault is left to cause it.
    inject(Sim::MpFault::WrongSequence, 5);
    KAVTest::StdoutCapture five;
    EXPECT_EQ(-1, quill_packet_exchange(ch, req.bytes, resp, sizeof resp));
    EXPECT_EQ(1, quill_need_reset(ch));
    EXPECT_EQ(-1, quill_send(ch, req.bytes));
    EXPECT_EQ(-1, quill_recv(ch, resp, sizeof resp));
    EXPECT_EQ(-1, quill_packet_exchange(ch, req.bytes, resp, sizeof resp));
    std::string text = five.text();
    EXPECT_EQ(5u, count(text, "Sequence number mismatch (0007/0008)"));
    EXPECT_EQ(1u, count(text, "quill_send: Channel needs to be reset\n"));
    EXPECT_EQ(1u, count(text, "quill_recv: Channel needs to be reset\n"));

    // The manual clock moves only on waits, so the difference is the time the reset itself spent
    // pausing.
    int64_t before = KAVHost::monotonicMs();
    EXPECT_EQ(0, quill_reset(ch));
    EXPECT_GE(KAVHost::monotonicMs() - before, 200);
    EXPECT_EQ(0, quill_need_reset(ch));
    EXPECT_EQ(0, quill_packet_exchange(ch, req.bytes, resp, sizeof resp));
    EXPECT_EQ(0, quill_reset(ch)); // nothing to reset
}

TEST_F(QuillTest, MalformedRepliesAreRefused)
{
    ASSERT_EQ(0, quill_initialize(0));
    hchannel ch;
    ASSERT_EQ(0, quill_create(&ch));
    uint8_t resp[4096];
    // The messages print sizes in hexadecimal: 20 is 0014, the normal 100-byte reply is 0064, 5000
    // is 1388 and the 0x1000 buffer is 1000. In the 0xFFFF case the patches set the command at
    // offset 4 and a length of 64 at offset 0, yet the 8 bytes delivered are accepted without a
    // message.
    struct {
        const char* name;
        std::vector<Sim::MpFault> faults;
        int rc;
        const char* line;
    } cases[] = {
        {"runt", {{Sim::MpFault::Short, 7}}, -1, "recv_packet: Runt packet (Recv=0007)\n"},
        {"incomplete", {{Sim::MpFault::Short, 20}}, -1, "recv_packet: Incomplete packet (Recv=0014, PktLen=0064)\n"},
        {"overflow", {{Sim::MpFault::Overlong, 5000}}, -1, "recv_packet: Buffer overflow (PktLen=1388, BuffLen=1000)\n"},
        {"short but 0xFFFF",
         {{Sim::MpFault::PatchU16, 0xFFFF, 0, 4}, {Sim::MpFault::PatchU16, 64, 0, 0}, {Sim::MpFault::Short, 8}},
         0,
         ""},
        {"no reply", {{Sim::MpFault::NoReply, 0}}, -1, "recv_packet: Timeout\n"},
        {"driver error", {{Sim::MpFault::ReadErrno, EIO}}, -1, "recv_packet: VlrCiRecv failed (CiStatus=38)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops faults an earlier case did not use up, which would otherwise hit this one.
        Sim::Mp::instance().clearFaults();
        for (const auto& f : c.faults)
            Sim::Mp::instance().inject(f);
        Request req(3);
        KAVTest::StdoutCapture cap;
        EXPECT_EQ(c.rc, quill_packet_exchange(ch, req.bytes, resp, 0x1000));
        EXPECT_EQ(c.line, cap.text());
    }
}

TEST_F(QuillTest, AFullSendFifoIsRetriedTenTimes)
{
    ASSERT_EQ(0, quill_initialize(0));
    hchannel ch;
    ASSERT_EQ(0, quill_create(&ch));
    Request req(4);
    // Ten refusals use up the ten retries' worth of failures, and the eleventh attempt goes
    // through.
    for (int i = 0; i < 10; ++i)
        inject(Sim::MpFault::WriteErrno, EBUSY);
    EXPECT_EQ(0, quill_send(ch, req.bytes));
    // Eleven refusals cover the first attempt and its ten retries, so the send gives up with the
    // driver's "fifo full" status, 20.
    for (int i = 0; i < 11; ++i)
        inject(Sim::MpFault::WriteErrno, EBUSY);
    int64_t before = KAVHost::monotonicMs();
    KAVTest::StdoutCapture cap;
    EXPECT_EQ(-1, quill_send(ch, req.bytes));
    EXPECT_EQ("send_packet: VlrCiSend failed (CiStatus=20)\n", cap.text());
    int64_t waited = KAVHost::monotonicMs() - before;
    EXPECT_GE(waited, 500); // ten pauses of 50 ms
    // The upper bound shows that no eleventh pause follows the last attempt: that would make 550.
    EXPECT_LT(waited, 550);
}

TEST_F(QuillTest, OldDriverMovesPacketsThroughSharedFifos)
{
    layout("old");
    // This is the test's first initialisation, so the 2 is a status and not a count of calls.
    EXPECT_EQ(2, quill_initialize(0)); // no node list: only the old driver's node
    hchannel ch;
    ASSERT_EQ(0, quill_create(&ch));
    uint8_t resp[4096];
    // More exchanges than descriptors: each one's buffers come back.
    for (uint16_t seq = 1; seq <= 6; ++seq) {
        SCOPED_TRACE(seq);
        // Odd sequence numbers send 0x0002 and even ones 0x0032; the reply has the same command
        // with the top bit set.
        Request req(seq, seq % 2 ? 0x0002 : 0x0032);
        ASSERT_EQ(0, quill_packet_exchange(ch, req.bytes, resp, sizeof resp));
        pkt_hdr h;
        memcpy(&h, resp, sizeof h);
        EXPECT_EQ(seq, h.seqno);
        EXPECT_EQ(seq % 2 ? 0x8002 : 0x8032, h.cmdno);
    }
    hchannel ipmi;
    ASSERT_EQ(0, quill_create_special(&ipmi, ChannelPurpose_IPMI));
    ipmi_req_buf r;
    memset(&r, 0, sizeof r);
    r.nfln = 6 << 2;
    r.cmd = 1;
    ipmi_resp_buf out;
    ASSERT_EQ(0, send_resceive_IPMI_message(ipmi, &r, 0, &out, 16));
    EXPECT_EQ(0x11, out.output_data.data[0]);

    inject(Sim::MpFault::NoReply, 0);
    Request lost(9);
    KAVTest::StdoutCapture cap;
    EXPECT_EQ(-1, quill_packet_exchange(ch, lost.bytes, resp, sizeof resp));
    EXPECT_EQ("recv_packet: Timeout\n", cap.text());

    // A reset of the adapter shows in the FIFOs' reset words.
    const VLRCIFIFO* sq =
        reinterpret_cast<const VLRCIFIFO*>(static_cast<uintptr_t>(ch->hChannel->Ccb.SqFifo) - VLRCI_FIFO_HEADER);
    // SqFifo holds the address of the first slot, and the FIFO's own header lies VLRCI_FIFO_HEADER
    // bytes before it. Setting the reset word makes the next send fail at once with status 38, the
    // status an I/O error gives.
    const_cast<VLRCIFIFO*>(sq)->reset = 1;
    Request after(10);
    KAVTest::StdoutCapture cap2;
    EXPECT_EQ(-1, quill_send(ch, after.bytes));
    EXPECT_EQ("send_packet: VlrCiSend failed (CiStatus=38)\n", cap2.text());
}

} // namespace
