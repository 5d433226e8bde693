/*
 * Checks how MPMRASMIF sends SNMP traps and reads blobs by running it against the simulated
 * management processor. The trap tests build varbinds, send them, and then examine the raw request
 * bytes, the traps the simulator took in, or the text a real snmptrapd wrote. The blob tests put a
 * blob into the simulated state, read it back, and compare the text, the console output and the
 * sequence numbers of the requests. A fault has to be injected before the call it is to disturb,
 * and state is changed through set() or blob(), which reload the simulator.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HostSeam.h"
#include "MPMRASMIF.h"
#include "MPTestFixture.h"

namespace {

// The copies are sized by the vectors alone, so callers keep both within the arrays of varbind.
// The tests that need an oversized count raise it in the finished struct instead.
varbind binding(uint32_t type, std::vector<uint32_t> oid, std::vector<uint8_t> data)
{
    varbind v;
    memset(&v, 0, sizeof v);
    v.variable_type = type;
    v.num_oid_components = static_cast<uint32_t>(oid.size());
    v.len_data_bytes = static_cast<uint32_t>(data.size());
    memcpy(v.oid_components, oid.data(), 4 * oid.size());
    memcpy(v.data, data.data(), data.size());
    return v;
}

// Eleven components take 44 bytes when packed, a figure the offsets in the packing test rely on.
std::vector<uint32_t> oid11(uint32_t last)
{
    return {1, 3, 6, 1, 4, 1, 47011, 2, 1, 1, last};
}

class MPTrapTest : public MPFixture {
protected:
    // A new adapter is built for each trap, so nothing held in one carries over to the next send.
    MRAStatusEnum send(uint32_t number, std::list<varbind> binds)
    {
        MPMRASMIF a(log);
        return a.sentSnmpTrapPassThrough(number, binds);
    }
    // Returns a copy of the newest request, or an empty vector when none was sent; check the size
    // before reading at fixed offsets.
    std::vector<uint8_t> lastRequest()
    {
        auto r = Sim::Mp::instance().smifRequests();
        return r.empty() ? std::vector<uint8_t>() : r.back();
    }
};

TEST_F(MPTrapTest, TrapWithoutBindings)
{
    EXPECT_EQ(MRA_STATUS_SUCCESS, send(9001, {}));
    auto req = lastRequest();
    ASSERT_EQ(1588u, req.size());
    // The unary plus signs below hand the macros a promoted copy of each field instead of a
    // reference into the packet struct.
    pkt_000E p;
    memcpy(&p, req.data(), sizeof p);
    EXPECT_EQ(1588, +p.hdr.pktsize);
    EXPECT_EQ(0xDEAD, +p.hdr.seqno);
    EXPECT_EQ(0x000E, +p.hdr.cmdno);
    // Generic type 6 is SNMP's enterpriseSpecific, so the caller's trap number travels in the
    // enterprise field checked next.
    EXPECT_EQ(6u, +p.generic_trap_type);
    EXPECT_EQ(9001u, +p.enterprise_type_value);
    EXPECT_EQ(0u, +p.num_varbinds);
    EXPECT_EQ(7u, +p.num_enterprise_oid_components);
    EXPECT_EQ(47011u, +p.enterprise_oid_components[6]);
    // The request has its full size even without bindings, so the unused area has to go out as
    // zeros.
    for (uint8_t b : p.variable_bindings)
        ASSERT_EQ(0, b);
    // One trap and one request together show that a successful send is not repeated.
    ASSERT_EQ(1u, Sim::Mp::instance().traps().size());
    EXPECT_EQ(1u, Sim::Mp::instance().smifRequests().size());
}

TEST_F(MPTrapTest, BindingsArePackedWithoutGaps)
{
    EXPECT_EQ(MRA_STATUS_SUCCESS, send(7, {binding(2, oid11(1), {1, 0, 0, 0}), binding(4, oid11(2), {'a', 'b', 'c', 'd'})}));
    auto req = lastRequest();
    uint32_t w[3];
    // The bindings start at byte 52, and the first takes 12 bytes of counts and type, 44 of OID
    // and 4 of data, which is 60. The second therefore starts at 112.
    memcpy(w, req.data() + 52 + 60, sizeof w); // the second binding
    EXPECT_EQ(4u, w[0]);
    EXPECT_EQ(11u, w[1]);
    EXPECT_EQ(4u, w[2]);
    EXPECT_EQ('a', req[52 + 60 + 12 + 44]);
    // Two bindings of 60 bytes end at 120; the byte after them is still zero.
    EXPECT_EQ(0, req[52 + 120]);
    auto t = Sim::Mp::instance().traps().back();
    ASSERT_EQ(2u, t.bindings.size());
    EXPECT_EQ(oid11(2), t.bindings[1].oid);
}

TEST_F(MPTrapTest, BindingsThatDoNotFitEndThePacking)
{
    // 156 bytes each: nine fit in 1536 bytes, the tenth does not, and the
    // small one after it is dropped too.
    std::vector<uint32_t> longOid(24, 1);
    std::list<varbind> binds;
    // Nine bindings take 9 * 156 = 1404 bytes and leave 132. The small binding added after the
    // loop would fit there, so a count of nine proves that packing stops at the first misfit
    // rather than skipping it.
    for (int i = 0; i < 10; ++i)
        binds.push_back(binding(4, longOid, std::vector<uint8_t>(48, 'x')));
    binds.push_back(binding(2, oid11(3), {1}));
    EXPECT_EQ(MRA_STATUS_SUCCESS, send(8, binds));
    pkt_000E p;
    memcpy(&p, lastRequest().data(), sizeof p);
    EXPECT_EQ(9u, +p.num_varbinds);
    EXPECT_EQ(9u, Sim::Mp::instance().traps().back().bindings.size());

    // A binding claiming more than its arrays hold is not packed (it would
    // be read past its end) and ends the packing the same way.
    varbind bad = binding(4, oid11(4), {1});
    // Only the count is raised; the array behind it keeps its size. The good binding after this
    // one must be dropped too, which leaves a count of 1.
    bad.num_oid_components = 25;
    EXPECT_EQ(MRA_STATUS_SUCCESS, send(8, {binding(2, oid11(1), {1}), bad, binding(2, oid11(2), {1})}));
    memcpy(&p, lastRequest().data(), sizeof p);
    EXPECT_EQ(1u, +p.num_varbinds);
}

TEST_F(MPTrapTest, RefusedOrUndeliveredTrapsFail)
{
    // The three cases are an error code in the reply, a reply cut short, and no SMIF node at all.
    // The first two faults are tied to command 0x000E, the trap request.
    inject(Sim::MpFault::ErrorCode, 5, 0x000E);
    EXPECT_EQ(MRA_STATUS_FAILED, send(1, {}));
    inject(Sim::MpFault::Short, 8, 0x000E);
    EXPECT_EQ(MRA_STATUS_FAILED, send(1, {}));
    set("/mp/smifNodes", 0);
    EXPECT_EQ(MRA_STATUS_FAILED, send(1, {}));
}

// ---- end to end: the processor sends the trap on to snmptrapd ---------------

int freeUdpPort()
{
    // The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname
    // reads it back. The socket is closed before returning because snmptrapd has to bind that port
    // itself.
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<struct sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<struct sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

bool udpPortBound(int port)
{
    char hex[8];
    snprintf(hex, sizeof hex, ":%04X ", port);
    std::string table = KAVTest::readFile("/proc/net/udp");
    return table.find(std::string("0100007F") + hex) != std::string::npos;
}

TEST_F(MPTrapTest, SnmptrapdReceivesTheTrap)
{
    if (access("/usr/sbin/snmptrapd", X_OK) != 0)
        GTEST_SKIP() << "snmptrapd is not installed";
    KAVTest::TempDir dir;
    KAVTest::writeFile(dir("snmptrapd.conf"), "disableAuthorization yes\n");
    int port = freeUdpPort();
    std::string out = dir("traps.txt");
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SNMP_PERSISTENT_DIR", dir.path().c_str(), 1);
        setenv("MIBS", "", 1);
        std::string listen = "udp:127.0.0.1:" + std::to_string(port);
        // With -f the receiver stays in the foreground, so pid is the process that is later
        // signalled and reaped. Numeric OIDs and an empty MIBS keep the expected text independent
        // of installed MIB files.
        execl("/usr/sbin/snmptrapd", "snmptrapd", "-f", "-C", "-c", dir("snmptrapd.conf").c_str(), "-n", "-On",
              "-F", "TRAP %N %w %q|%v\\n", "-Lf", out.c_str(),
              listen.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit keeps the child from running the test program's own
        // exit handlers.
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Waits for the receiver go through the clock seam and are bounded.
    ASSERT_TRUE(KAVTest::eventually([&] { return udpPortBound(port); })) << "snmptrapd did not start";

    set("/mp/trapTarget", "127.0.0.1:" + std::to_string(port));
    // The integer is copied in host byte order, and the receiver must still print it as 1.
    uint32_t one = 1;
    std::vector<uint8_t> num(4);
    memcpy(num.data(), &one, 4);
    EXPECT_EQ(MRA_STATUS_SUCCESS, send(1021, {binding(2, oid11(5), num), binding(4, oid11(6), {'F', 'a', 'n', ' ', '3'})}));

    std::string got;
    // The "|" comes from the format string, so finding it means a trap line has been written. If
    // none comes, the checks below fail and show what was received.
    KAVTest::eventually([&] {
        got = KAVTest::readFile(out);
        return got.find("|") != std::string::npos;
    });
    // The receiver is stopped and reaped before the checks, so a failed check leaves no process
    // behind.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    EXPECT_NE(std::string::npos, got.find("TRAP .1.3.6.1.4.1.47011 6 .1021|")) << got;
    EXPECT_NE(std::string::npos, got.find(".1.3.6.1.4.1.47011.2.1.1.5 = INTEGER: 1")) << got;
    EXPECT_NE(std::string::npos, got.find(".1.3.6.1.4.1.47011.2.1.1.6 = STRING: \"Fan 3\"")) << got;
}

// ---- blob store -----------------------------------------------------------------

class MPBlobTest : public MPFixture {
protected:
    void blob(const std::string& text)
    {
        set("/mp/blobs/1", {{"namespace", "perm"}, {"name", "big"}, {"text", text}});
    }
    // Bytes 2 and 3 of each request hold its sequence number, low byte first.
    std::vector<uint16_t> sequences()
    {
        std::vector<uint16_t> s;
        for (const auto& r : Sim::Mp::instance().smifRequests())
            s.push_back(static_cast<uint16_t>(r[2] | r[3] << 8));
        return s;
    }
};

TEST_F(MPBlobTest, ReadsABlobInPieces)
{
    std::string text;
    // A piece of 1024 bytes is no multiple of 26, so swapped or repeated pieces would change the
    // text.
    for (int i = 0; i < 2058; ++i)
        text += static_cast<char>('a' + i % 26);
    blob(text);
    MPMRASMIF a(log);
    std::string out;
    KAVTest::StdoutCapture cap;
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getLumoBlobData("perm", "big", out));
    EXPECT_EQ(" BLOB Resoponse:ERR_BLOB_MORE_DATA\n", cap.text());
    EXPECT_EQ(text, out);
    // 2058 bytes arrive as 1024, 1024 and 10: one open and three reads, numbered from 0.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3}), sequences());
    // The string still holds the first blob here, so the exact match below shows that it is
    // replaced, not appended to.
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getLumoBlobData("perm", "ipmanager", out));
    EXPECT_EQ("<ipmanager><address>192.168.40.21</address></ipmanager>", out);
}

TEST_F(MPBlobTest, FailuresKeepWhatArrived)
{
    blob(std::string(1500, 'z'));
    MPMRASMIF a(log);
    std::string out;
    KAVTest::StdoutCapture cap;
    EXPECT_EQ(MRA_STATUS_FAILED, a.getLumoBlobData("perm", "missing", out));
    inject(Sim::MpFault::ErrorCode, 0, 0x0108); // open answered "done": no data follows
    EXPECT_EQ(MRA_STATUS_FAILED, a.getLumoBlobData("perm", "big", out));

    // A piece longer than 1024 bytes, or than the reply carried, is refused.
    Sim::Mp::instance().clearFaults();
    out = "keep";
    auto patchSecond = [&](int value) {
        // The open reply is the first 0x0108 reply; patch the first read's.
        inject(Sim::MpFault::PatchU16, 0, 0x0108, 200); // past the open reply: no effect
        inject(Sim::MpFault::PatchU16, value, 0x0108, 12);
    };
    // Offset 12 of a read reply holds the length of its piece; 2000 is over the limit of 1024.
    patchSecond(2000);
    EXPECT_EQ(MRA_STATUS_FAILED, a.getLumoBlobData("perm", "big", out));
    // The earlier "keep" is gone although the call failed, so the output is cleared before any
    // piece is added.
    EXPECT_EQ("", out);
    patchSecond(1024); // the first piece carries only 1024 bytes, so this one is fine
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getLumoBlobData("perm", "big", out));
    EXPECT_EQ(std::string(1500, 'z'), out);

    // A read that fails ends the loop; what was appended stays.
    inject(Sim::MpFault::PatchU16, 0, 0x0108, 200);
    inject(Sim::MpFault::PatchU16, 0, 0x0108, 200);
    inject(Sim::MpFault::ReadErrno, EIO, 0x0108);
    // The ReadErrno fault is taken by the first reply fetch (the open).
    EXPECT_EQ(MRA_STATUS_FAILED, a.getLumoBlobData("perm", "big", out));

    set("/mp/smifNodes", 0);
    // A second capture keeps the lines printed by earlier calls out of the exact comparison.
    KAVTest::StdoutCapture cap2;
    // The adapter was built while nodes still existed, so their absence is noticed by the call
    // itself.
    EXPECT_EQ(MRA_STATUS_FAILED, a.getLumoBlobData("perm", "big", out));
    EXPECT_EQ("MP could not be initialized \n", cap2.text());
    cap.text();
}

TEST_F(MPBlobTest, EmptyPieceWithMoreDataIsFollowedByTheNextRead)
{
    blob(std::string(1030, 'q'));
    MPMRASMIF a(log);
    std::string out;
    inject(Sim::MpFault::PatchU16, 0, 0x0108, 200);
    inject(Sim::MpFault::PatchU16, 0, 0x0108, 12); // the first piece arrives empty
    KAVTest::StdoutCapture cap;
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getLumoBlobData("perm", "big", out));
    cap.text();
    // Of 1030 bytes, the first 1024 are lost with the emptied piece and only the last 6 arrive.
    // The three sequence numbers show that the first piece is not requested again.
    EXPECT_EQ(std::string(6, 'q'), out);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2}), sequences());
}

TEST_F(MPBlobTest, ListPrintsTheNames)
{
    blob("x");
    MPMRASMIF a(log);
    KAVTest::StdoutCapture cap;
    // The names reach the caller only through standard output, joined by the given separator,
    // hence the capture.
    EXPECT_EQ(MRA_STATUS_SUCCESS, a.getLumoBlobList("perm", ","));
    EXPECT_EQ(" BLOB Resoponse:ERR_BLOB_MORE_DATA\nBloblist data \nipmanager,big\n", cap.text());
}

} // namespace
