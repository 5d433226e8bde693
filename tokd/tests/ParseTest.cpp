// What the daemon reads from outside, in this process: channel packets
// through the receive dispatcher, variable replies and the debug markers.
// Built also with AddressSanitizer, so that a read or copy past what
// arrived fails the test.
#include "TokdHarness.h"

#include "BmcChannel.h"
#include "QovUtil.h"
#include "Packets.h"
#include "TokLog.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using MpSim::carrier;

// Each case sends one packet from the simulator and checks what bmc_recv makes of it: a positive
// result is the number of bytes copied out, 0 a packet that yields no data, -1 a refused one.
TEST(Dispatcher, CopiesOnlyWhatArrivedAndDropsMalformedPackets)
{
    TokdTest::Host host(false);
    bmc_fd = -1;
    bmc_init();
    // The packets below go out on node 15, so the test ends here if another node was opened; -1
    // stands for none and avoids indexing an empty list.
    ASSERT_EQ(15, host.sim().openNodes().empty() ? -1 : host.sim().openNodes()[0]);
    std::string pdu = TokdTest::agentxPdu(18, "answer");
    std::string big(5000, 'b');
    std::string full = carrier(CMD_AGENTX_FWD_RESP, big.substr(0, TOK_MAX_AGENTX));
    uint32_t huge = 5000;
    // Offset 12 holds the carrier's data length. Here it claims 5000 while the packet carries
    // TOK_MAX_AGENTX bytes, and the expected result is the capped size rather than a refusal.
    memcpy(&full[12], &huge, 4);
    std::string lying = carrier(CMD_AGENTX_FWD_RESP, pdu);
    uint32_t tooLong = 100;
    memcpy(&lying[12], &tooLong, 4);
    std::string cut = carrier(CMD_AGENTX_FWD_RESP, pdu);
    // Only the bytes shrink; the sizes already written into the packet still announce the whole
    // PDU.
    cut.resize(24);
    std::string late(20, '\0');
    pkt_8093 ok = {{12, 0, CMD_HELLO_FWD_RESP, 13}, 0};
    memcpy(&late[0], &ok, 12);
    std::string lateErr = late;
    // Byte 8 is the first after the four 16-bit header fields, so this makes the reply's error
    // code non-zero.
    lateErr[8] = 5;
    struct Case {
        const char* what;
        std::string pkt;
        int result;
        std::string copied;
    } cases[] = {
        {"a carrier", carrier(CMD_AGENTX_FWD_RESP, pdu), static_cast<int>(pdu.size()), pdu},
        {"16 bytes", std::string(16, '\1'), 0, ""},
        {"over 4096 bytes", std::string(5000, '\2'), 0, ""},
        {"length beyond the packet", lying, -1, ""},
        {"shorter than its pktsize", cut, -1, ""},
        {"length beyond 4080 in a full packet", full, TOK_MAX_AGENTX, big.substr(0, TOK_MAX_AGENTX)},
        {"carrier with an error code", carrier(CMD_AGENTX_FWD_RESP, pdu, 3), -1, ""},
        {"late hello reply", late, 0, ""},
        {"late hello reply with an error", lateErr, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(host.sim().send(15, c.pkt));
        // A fresh heap block of exactly the maximum size puts any longer copy outside the
        // allocation.
        std::unique_ptr<unsigned char[]> out(new unsigned char[TOK_MAX_AGENTX]);
        memset(out.get(), 0, TOK_MAX_AGENTX);
        EXPECT_EQ(c.result, bmc_recv(bmc_fd, out.get()));
        // The guard also keeps a result of -1 from becoming an enormous length in the cast.
        if (c.result > 0) {
            EXPECT_EQ(c.copied, std::string(reinterpret_cast<char*>(out.get()), static_cast<size_t>(c.result)));
        }
    }
    // A reason without its end within the packet, and text beyond the size.
    std::string reasonless = MpSim::shutdownRequest(2, 0, "no end");
    // Drops the terminator only: the expected log line still holds the reason in full.
    reasonless.pop_back();
    ASSERT_TRUE(host.sim().send(15, reasonless));
    std::unique_ptr<unsigned char[]> out(new unsigned char[TOK_MAX_AGENTX]);
    EXPECT_EQ(0, bmc_recv(bmc_fd, out.get()));
    ASSERT_TRUE(host.sim().waitLog("Shutdown due to no end has been Aborted."));
    bmc_close();
}

TEST(Variables, RepliesAreBoundedByBothBuffers)
{
    TokdTest::Host host(false);
    // A value longer than the caller's buffer is not copied.
    host.sim().setEv("VLHVM6", std::string(400, 'x'));
    int fd = openMP();
    ASSERT_GE(fd, 0);
    std::unique_ptr<uint8_t[]> value(new uint8_t[1]);
    // Status and size start at values the call must overwrite, so the zeros expected below cannot
    // be leftovers.
    uint8_t status = 0xFF;
    int got = -1;
    EXPECT_EQ(0, OsGetEV(fd, "VLHVM6", value.get(), 1, &status, &got));
    EXPECT_EQ(0, status);
    EXPECT_EQ(0, got);
    // A reply shorter than its fixed part is no answer.
    host.sim().setHook([&](int node, const std::string& pkt) {
        host.sim().sendLocked(node, pkt.substr(0, 10));
        return true;
    });
    EXPECT_EQ(1, OsGetEV(fd, "VLHVM6", value.get(), 1, &status, &got));

    // Replies built here: the request's header, then the read's answer.
    struct Case {
        const char* what;
        std::string answer; // status, size, value bytes
        // Result 0 with got 0 is an answer whose value was not copied: the second case announces 4
        // bytes but brings 2, and neither may reach the buffer. The third ends after its status,
        // so the call itself fails with 1.
        int result;
        int got;
        std::string value;
    } cases[] = {
        {"whole value", std::string("\0\4\0abcd", 7), 0, 4, "abcd"},
        {"value shorter than its size", std::string("\0\4\0ab", 5), 0, 0, ""},
        {"no size", std::string("\0", 1), 1, 0, ""},
    };
    std::unique_ptr<uint8_t[]> four(new uint8_t[4]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.sim().setHook([&](int node, const std::string& pkt) {
            // As in IPMI, a response carries the request's netfn plus one, shifted past the two
            // LUN bits.
            std::string reply = pkt.substr(0, 8) + static_cast<char>((NVRAM_NETFN + 1) << 2) + pkt.substr(9, 1) +
                                '\0' + static_cast<char>(NVRAM_READ_EV) + c.answer;
            // The copied header still has the request's size. The reply is 12 bytes plus the
            // answer, so 19 for the whole value.
            uint16_t size = static_cast<uint16_t>(reply.size());
            memcpy(&reply[0], &size, 2);
            host.sim().sendLocked(node, reply);
            return true;
        });
        memset(four.get(), 0, 4);
        got = -1;
        EXPECT_EQ(c.result, OsGetEV(fd, "VLHVM8", four.get(), 4, &status, &got));
        EXPECT_EQ(c.got, got);
        // Uses the expected size, not the returned one, so a wrong got cannot make the test read
        // past the four bytes.
        EXPECT_EQ(c.value, std::string(reinterpret_cast<char*>(four.get()), static_cast<size_t>(c.got)));
    }
    // The hook refers to cases, which is destroyed before host, so it is removed here.
    host.sim().setHook(nullptr);
    closeMP(fd);
}

TEST(DebugMarkers, OnlyMarkersOwnedByRootSwitchDebugOn)
{
    KAVTest::TempRoot root;
    mkdir(root("/tmp").c_str(), 0755);
    const struct {
        const char* path;
        int* flag;
    } markers[] = {{"/tmp/tokd.text", &debug_mode}, {"/tmp/quill.text", &debug_quill}, {"/tmp/agentx.text", &debug_agentx}};
    for (const auto& m : markers) {
        // -1 means no marker file at all.
        for (int owner : {-1, 0, 1000}) {
            SCOPED_TRACE(std::string(m.path) + " owned by " + std::to_string(owner));
            for (const auto& other : markers)
                unlink(root(other.path).c_str());
            if (owner >= 0)
                KAVTest::makeMarker(root(m.path), static_cast<uid_t>(owner));
            // The flags are not reset between rounds: after root's marker has set one, the round
            // with owner 1000 passes only if this call clears it again.
            init_debug_mode();
            for (const auto& other : markers)
                EXPECT_EQ(other.flag == m.flag && owner == 0 ? 1 : 0, *other.flag) << other.path;
        }
    }
    // The flags are globals of the test process, so they are cleared even if a round failed.
    debug_mode = debug_quill = debug_agentx = 0;
}
