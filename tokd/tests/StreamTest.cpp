// The host service's notifications are a byte stream: the reverse relay cuts
// it into AgentX PDUs by the payload length of each header, however the
// service's writes and the relay's reads fall, and refuses a PDU that
// cannot fit.
#include "AgentxBytes.h"
#include "TokdHarness.h"

#include "Packets.h"
#include "Relay.h"

#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using TokdTest::header;
using TokdTest::notify;

std::string trapOf(uint32_t last) { return "1.3.6.1.4.1.47011.0." + std::to_string(last); }

} // namespace

TEST(AgentxStream, GivesEveryPduWholeHoweverTheBytesArrive)
{
    const std::vector<std::string> pdus = {notify(1), header(0), notify(2, 200), notify(3)};
    std::string stream;
    for (const std::string& p : pdus)
        stream += p;
    for (size_t step = 1; step <= stream.size(); ++step) {
        SCOPED_TRACE("reads of " + std::to_string(step) + " bytes");
        AgentxStream in;
        std::vector<std::string> out;
        for (size_t at = 0; at < stream.size();) {
            size_t n = std::min({step, stream.size() - at, in.roomSize()});
            ASSERT_GT(n, 0u);
            memcpy(in.room(), stream.data() + at, n);
            in.received(n);
            at += n;
            const unsigned char* pdu = nullptr;
            int len = 0;
            while (in.next(pdu, len))
                out.emplace_back(reinterpret_cast<const char*>(pdu), static_cast<size_t>(len));
            ASSERT_FALSE(in.tooLong());
        }
        EXPECT_EQ(pdus, out);
        EXPECT_EQ(0u, in.pending());
    }
}

TEST(AgentxStream, APduLongerThanACarrierHoldsIsRefused)
{
    struct Case {
        uint32_t payload;
        bool fits;
    } cases[] = {{TOK_MAX_AGENTX - 20, true}, {TOK_MAX_AGENTX - 19, false}, {0xffffffffu, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        AgentxStream in;
        std::string head = header(c.payload);
        memcpy(in.room(), head.data(), head.size());
        in.received(head.size());
        const unsigned char* pdu = nullptr;
        int len = 0;
        EXPECT_FALSE(in.next(pdu, len));
        EXPECT_EQ(!c.fits, in.tooLong());
        EXPECT_EQ(c.payload, in.stated());
        if (c.fits) {
            EXPECT_EQ(c.payload, in.roomSize()) << "the whole PDU fits behind its header";
        }
    }
}

// ---- the trap-socket process

namespace {

class ReverseStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
        KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"),
                           "<enable>true</enable>\n<targets>127.0.0.1@9/public</targets>\n");
        sim().setReverseReplies(3);
        ASSERT_EQ(0, host.run(TokdTest::tokdBinary(), {"-R"}));
        ASSERT_TRUE(sim().waitLog("BMC Reverse Proxy Connected."));
        s = connectService();
        ASSERT_GE(s, 0);
    }
    void TearDown() override
    {
        if (s >= 0)
            close(s);
    }
    MpSim::Sim& sim() { return host.sim(); }
    int connectService()
    {
        int c = host.connectAgentx("/var/agentx/tokd", kWaiting);
        size_t n = ++connections;
        if (c >= 0) {
            EXPECT_TRUE(sim().waitFor([&] { return sim().logCountLocked("TOKD Reverse Proxy Connected.") >= n; }));
        }
        return c;
    }
    void write(const std::string& bytes)
    {
        for (size_t at = 0; at < bytes.size();) {
            ssize_t n = send(s, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            at += static_cast<size_t>(n);
        }
    }
    // The traps the relay has sent so far (its one target), in order.
    std::vector<std::string> traps()
    {
        std::vector<std::string> out;
        const std::string mark = "tokd_rev: Sending trap [";
        for (const MpSim::LogLine& l : sim().logs()) {
            size_t at = l.text.find(mark);
            if (at != std::string::npos)
                out.push_back(l.text.substr(at + mark.size(), l.text.find(']', at) - at - mark.size()));
        }
        return out;
    }
    bool waitTraps(size_t n)
    {
        return sim().waitFor([&] { return sim().logCountLocked("tokd_rev: Sending trap [") >= n; });
    }
    // Writes the bytes and waits until the relay has read them.
    void writeRead(const std::string& bytes)
    {
        size_t reads = sim().logCount(kRead);
        write(bytes);
        ASSERT_TRUE(sim().waitFor([&] { return sim().logCountLocked(kRead) > reads; }));
    }
    // Whether the relay closes its end (bounded wait).
    bool closedByRelay()
    {
        struct pollfd p = {s, POLLIN, 0};
        char b;
        return poll(&p, 1, 20000) == 1 && recv(s, &b, 1, 0) <= 0;
    }

    static constexpr const char* kRead = "proxy_qovd_trap: received";
    static constexpr const char* kWaiting = " reverse mode:  Waiting for a connection with forward mode QOV";
    TokdTest::Host host;
    int s = -1;
    size_t connections = 0;
};

} // namespace

TEST_F(ReverseStream, ManyPdusInOneWriteBecomeOneTrapEach)
{
    const uint32_t count = 300;
    std::string burst;
    std::vector<std::string> want;
    for (uint32_t i = 0; i < count; ++i) {
        burst += notify(1000 + i);
        want.push_back(trapOf(1000 + i));
    }
    // The service leaves right after its last PDU: all of them still count.
    write(burst);
    close(s);
    s = -1;
    ASSERT_TRUE(sim().waitLog("reverse mode: socket exit"));
    EXPECT_EQ(want, traps());
    EXPECT_FALSE(sim().hasLog("bytes dropped"));
}

TEST_F(ReverseStream, PduSplitAcrossWritesIsPutTogether)
{
    const std::string pdu = notify(7, 160);
    std::vector<std::string> want;
    uint32_t next = 100;
    // Cut inside the header, right after it and inside the payload; the
    // rest comes in one write with the next PDU whole.
    for (size_t cut : {size_t(1), size_t(15), size_t(20), size_t(21), pdu.size() - 1}) {
        SCOPED_TRACE(cut);
        writeRead(pdu.substr(0, cut));
        EXPECT_EQ(want, traps()) << "nothing is sent of a PDU not yet whole";
        write(pdu.substr(cut) + notify(next));
        want.push_back(trapOf(7));
        want.push_back(trapOf(next++));
        ASSERT_TRUE(waitTraps(want.size()));
    }
    EXPECT_EQ(want, traps());
    // A service that leaves inside a PDU has its part dropped, and said so.
    writeRead(pdu.substr(0, 30));
    close(s);
    s = -1;
    ASSERT_TRUE(sim().waitLog("The notification source left inside an AgentX PDU: 30 bytes dropped"));
    EXPECT_EQ(want, traps());
}

TEST_F(ReverseStream, PduLongerThanACarrierHoldsIsRefusedAndItsConnectionClosed)
{
    // The longest that fits is relayed.
    write(notify(5, TOK_MAX_AGENTX));
    ASSERT_TRUE(waitTraps(1));
    EXPECT_EQ(std::vector<std::string>{trapOf(5)}, traps());
    for (uint32_t payload : {uint32_t(TOK_MAX_AGENTX - 19), 0xffffffffu}) {
        SCOPED_TRACE(payload);
        // A whole PDU before the long one is still relayed.
        write(notify(6) + header(payload) + std::string(64, 'z'));
        ASSERT_TRUE(sim().waitLog("Refused an AgentX PDU of " + std::to_string(payload) +
                                  " payload bytes from the notification source (at most 4060 fit); connection closed"));
        EXPECT_TRUE(closedByRelay());
        close(s);
        s = -1;
        // After its pause the relay takes the next connection.
        size_t waits = sim().logCount(kWaiting);
        ASSERT_TRUE(sim().waitWakeOf(30000));
        sim().advance(30000);
        ASSERT_TRUE(sim().waitFor([&] { return sim().logCountLocked(kWaiting) > waits; }));
        s = connectService();
        ASSERT_GE(s, 0);
    }
    EXPECT_EQ((std::vector<std::string>{trapOf(5), trapOf(6), trapOf(6)}), traps());
}
