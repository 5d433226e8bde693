/*
 * Runs the qnsgio functions against a simulated controller and checks both what reached it and
 * what came back. The fixture lays out the simulated host, reloads the simulator and opens
 * /dev/sg3; each test then sends commands through that descriptor, reads the recorded command with
 * last() or injects a fault beforehand. The simulator is a single shared instance, so a fault has
 * to be injected immediately before the command it is meant for. Tests of the debug switch need
 * processes of their own, because the library decides it once per process.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <scsi/sg.h>
#include <vector>

#include "Cobalt.h"
#include "HostSeam.h"
#include "Layout.h"
#include "TestSupport.h"
#include "qnsgio.h"

namespace {

// A controller behind the SCSI generic node /dev/sg3.
class QnsgioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the profile is changed before it is laid out under root, the
        // simulator then reloads, and only after that can the node be opened.
        Sim::Profile p = Sim::defaultProfile();
        p.doc["cobalt"]["controllers"][0]["nodes"] = {"/dev/sg3"};
        p.doc["cobalt"]["controllers"][0].erase("volumeNodes");
        Sim::layout(p, root.path());
        Sim::Cobalt::instance().reload();
        fd = KAVHost::devOpen("/dev/sg3", O_RDWR);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { KAVHost::devClose(fd); }
    Sim::CobaltCommand last() { return Sim::Cobalt::instance().commands().back(); }
    // Makes the next command end in a check condition with the given sense key. The simulator's
    // command status 1 reaches the caller as SCSI status 2, as WriteReadInterface shows.
    void checkCondition(int key, int code = -1)
    {
        Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::CommandStatus, 1, code, -1, key, 1});
    }
    KAVTest::TempRoot root;
    int fd = -1;
    // Larger than the 255 bytes a one-byte length can ask for, so the byte just past the longest
    // transfer can still be checked.
    uint8_t buf[300];
};

// Each row gives a call, the exact command block it must produce and the transfer size the
// controller must see. The call's return value is not checked, so a row tests only how the command
// is built.
TEST_F(QnsgioTest, CommandBlocks)
{
    struct Case {
        const char* name;
        std::function<int(int, void*)> call;
        std::vector<uint8_t> cdb;
        uint32_t size;
    } cases[] = {
        {"inquiry", [](int f, void* b) { return qnsgio_do_inquiry(f, 0, b, 96); }, {0x12, 0, 0, 0, 96, 0}, 96},
        {"inquiry 0x83", [](int f, void* b) { return qnsgio_do_inquiry(f, 0x83, b, 64); },
         {0x12, 1, 0x83, 0, 64, 0}, 64},
        {"read capacity", [](int f, void* b) { return qnsgio_do_read_capacity(f, b, 8); },
         {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8},
        {"defect data", [](int f, void* b) { return qnsgio_read_disk_defect_data(f, b, 200); },
         {0x37, 0, 0x15, 0, 0, 0, 0, 0x00, 0xC8, 0}, 200},
        {"defect data of 0x0104", [](int f, void* b) { return qnsgio_read_disk_defect_data(f, b, 0x0104); },
         {0x37, 0, 0x15, 0, 0, 0, 0, 0x01, 0x04, 0}, 4},
        {"smart", [](int f, void* b) { return qnsgio_read_smart_enabled(f, b, 12); }, {0x1A, 0, 0x1C, 0, 12, 0}, 12},
        {"mode sense", [](int f, void* b) { return qnsgio_modesense(f, 0x04, b, 32); }, {0x1A, 0x08, 0x04, 0, 32, 0},
         32},
        {"log sense", [](int f, void* b) { return qnsgio_get_logsense_param(f, 0x2F, 0x40, b, 255); },
         {0x4D, 0, 0x2F, 0, 0, 0, 0, 0, 255, 0x40}, 255},
        {"read(6)", [](int f, void* b) { return qnsgio_read6(f, 0x3F1234, b, 2); }, {0x08, 0x1F, 0x12, 0x34, 2, 0},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fill must be renewed for each row, or bytes written by a longer earlier transfer
        // would upset the check past the end of a shorter one.
        memset(buf, 0xEE, sizeof buf);
        c.call(fd, buf);
        Sim::CobaltCommand got = last();
        EXPECT_TRUE(got.scsiGeneric);
        EXPECT_EQ(c.cdb, std::vector<uint8_t>(got.cdb, got.cdb + got.cdbLen));
        EXPECT_EQ(SG_DXFER_FROM_DEV, got.direction);
        EXPECT_EQ(c.size, got.size);
        EXPECT_EQ(0xEE, buf[c.size]); // nothing past the asked length
    }
}

// Check condition with no sense or a recovered error counts as success.
TEST_F(QnsgioTest, Verdicts)
{
    struct {
        int key;
        int rc;
    } cases[] = {{0, 0}, {1, 0}, {2, -1}, {5, -1}};
    for (auto& c : cases) {
        checkCondition(c.key);
        EXPECT_EQ(c.rc, qnsgio_do_inquiry(fd, 0, buf, 36)) << c.key;
    }
    // A different command status that surfaces as a host error, which fails even though the sense
    // key is 0.
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::CommandStatus, 4, -1, -1, 0, 1});
    EXPECT_EQ(-1, qnsgio_do_inquiry(fd, 0, buf, 36)); // host status
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::IoctlErrno, EIO, -1, -1, 0, 1});
    EXPECT_EQ(-1, qnsgio_do_inquiry(fd, 0, buf, 36));
    // No fault is injected for this call, so its success shows that each earlier fault was used up
    // by one command.
    ASSERT_EQ(0, qnsgio_do_inquiry(fd, 0, buf, 36));
    EXPECT_EQ(0x0C, buf[0]);
    // In standard inquiry data the vendor takes bytes 8 to 15 and the product bytes 16 to 31, both
    // padded with spaces, which makes the 24 bytes compared here.
    EXPECT_EQ(0, memcmp(buf + 8, "QN      QN AC24i Array  ", 24));
}

TEST_F(QnsgioTest, Header)
{
    sg_io_hdr_t h;
    // Filling the header with 0xFF first shows that setup clears it: flags, pack_id and usr_ptr
    // are zero afterwards only because of that clearing.
    memset(&h, 0xFF, sizeof h);
    unsigned char cdb[6] = {0x12}, sense[64];
    qnsgio_setup_sgio(&h, cdb, 6, buf, 36, sense, 64, SG_DXFER_FROM_DEV);
    EXPECT_EQ('S', h.interface_id);
    EXPECT_EQ(SG_DXFER_FROM_DEV, h.dxfer_direction);
    EXPECT_EQ(6, h.cmd_len);
    EXPECT_EQ(64, h.mx_sb_len);
    EXPECT_EQ(0, h.iovec_count);
    EXPECT_EQ(36u, h.dxfer_len);
    EXPECT_EQ(0xFFFFFFFu, h.timeout);
    EXPECT_EQ(0u, h.flags);
    EXPECT_EQ(0, h.pack_id);
    EXPECT_EQ(nullptr, h.usr_ptr);
}

// The older ioctl hands back only the caller's length of its data area.
TEST_F(QnsgioTest, SendCommandStaysInTheBuffer)
{
    unsigned char cdb[6] = {0x12, 0, 0, 0, 16, 0};
    memset(buf, 0xEE, sizeof buf);
    ASSERT_EQ(0, SEND_COMMAND_do_sg_io(fd, cdb, 6, buf, 16, SG_DXFER_FROM_DEV));
    EXPECT_EQ(0x0C, buf[0]);
    EXPECT_EQ(0, memcmp(buf + 8, "QN      ", 8));
    // The first byte after the 16 requested must keep its fill value, although the ioctl's own
    // data area is larger.
    EXPECT_EQ(0xEE, buf[16]);
    EXPECT_EQ(0, last().cdb[1]);
    EXPECT_EQ(16u, last().size);
    checkCondition(5);
    // This function returns the ioctl's own result, so the test asks for any nonzero value rather
    // than -1.
    EXPECT_NE(0, SEND_COMMAND_do_sg_io(fd, cdb, 6, buf, 16, SG_DXFER_FROM_DEV));
}

TEST_F(QnsgioTest, WriteReadInterface)
{
    unsigned char cdb[6] = {0x12, 0, 0, 0, 36, 0};
    // Starts at a value the command does not return, so the 0 checked below must have been written
    // by the call.
    unsigned char sense[64], status = 0xFF;
    ASSERT_EQ(0, qnsgio_passthru_with_sensedata(fd, cdb, 6, buf, 36, SG_DXFER_FROM_DEV, sense, 64, &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(0x0C, buf[0]);
    checkCondition(3);
    // Cleared so that the zero expected in sense[8] shows the copy stopped after the 8 bytes
    // requested.
    memset(sense, 0, sizeof sense);
    EXPECT_EQ(-1, qnsgio_passthru_with_sensedata(fd, cdb, 6, buf, 36, SG_DXFER_FROM_DEV, sense, 8, &status));
    // The status is delivered although the call returned -1, and the sense bytes below arrive with
    // it.
    EXPECT_EQ(2, status);
    EXPECT_EQ(0x70, sense[0]);
    EXPECT_EQ(3, sense[2]);
    EXPECT_EQ(0, sense[8]); // only the 8 bytes asked for
    EXPECT_EQ(0, qnsgio_passthru(fd, cdb, 6, buf, 36, SG_DXFER_FROM_DEV));
    // A node that vanished fails the write.
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::Gone, 0, -1, -1, 0, 1});
    EXPECT_EQ(-1, qnsgio_passthru(fd, cdb, 6, buf, 36, SG_DXFER_FROM_DEV));
}

// The debug switch is decided at the first need and counts only as a file
// that root owns; each case runs in a fresh process.
TEST_F(QnsgioTest, DebugSwitch)
{
    // The threadsafe style starts the test binary again for each child. A plain fork would inherit
    // a switch that an earlier failure in this process had already decided.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Sense key 5 makes the inquiry fail, which is what leads the library to consult the switch; a
    // successful command would not do so.
    auto failOnce = [&] {
        checkCondition(5);
        qnsgio_do_inquiry(fd, 0, buf, 36);
    };
    EXPECT_EXIT(
        {
            KAVTest::makeMarker(root("/tmp/debug_qnsgio"), 0);
            failOnce();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "sgio cmd 0x12 check condition, sense key = 5");
    // The first failure finds no marker and settles the switch as off, so the marker made
    // afterwards changes nothing. The pattern ^$ requires stderr to stay empty for both failures.
    EXPECT_EXIT(
        {
            failOnce();
            KAVTest::makeMarker(root("/tmp/debug_qnsgio"), 0);
            failOnce();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
    // The marker is there from the start but belongs to user 1000, so the switch stays off and
    // nothing is printed.
    EXPECT_EXIT(
        {
            KAVTest::makeMarker(root("/tmp/debug_qnsgio"), 1000);
            failOnce();
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

} // namespace
