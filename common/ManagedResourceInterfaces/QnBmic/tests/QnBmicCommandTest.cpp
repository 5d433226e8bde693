#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <vector>

#include "CobaltFixture.h"
#include "HostSeam.h"
#include "qnbmic.h"

namespace {

class QnBmicCommandTest : public CobaltFixture {
protected:
    void SetUp() override
    {
        // The controller is also a native instance, for the native twins.
        Sim::json s = Sim::defaultProfile().doc["cobalt"];
        s["controllers"][0]["native"] = {{"position", 0}, {"id", 5}};
        s["nativeApis"] = {"nqncb.api"};
        layOut(s);
        fd = KAVHost::devOpen("/dev/vciss/c0d0", O_RDWR);
        ASSERT_GE(fd, 0);
        handle = init_nqncb();
    }
    void TearDown() override
    {
        KAVHost::devClose(fd);
        if (handle != nullptr)
            vmk_MgmtUserDestroy(handle);
    }
    Sim::CobaltCommand last()
    {
        auto l = log();
        EXPECT_FALSE(l.empty());
        return l.empty() ? Sim::CobaltCommand() : l.back();
    }
    int fd = -1;
    vmk_MgmtUserHandle handle = nullptr;
    uint8_t lun[8] = {0};
    cobalt_error_info_t err;
    std::vector<uint8_t> buf = std::vector<uint8_t>(23100, 0);
};

struct CdbCase {
    const char* name;
    std::function<int(int fd, const uint8_t* lun, void* buf, cobalt_error_info_t* err)> call;
    std::vector<uint8_t> cdb;
    int direction;
    uint32_t size;
};

// Every command's block, direction and length as the controller sees them.
TEST_F(QnBmicCommandTest, CommandBlocks)
{
    typedef bmic_identify_controller_t IC;
    const uint8_t bus[4] = {0, 0, 0, 2};
    std::vector<CdbCase> cases = {
        {"identify controller", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_identify_controller(f, l, static_cast<IC*>(b), e); },
         {0x26, 0, 0, 0, 0, 0, 0x11, 0x02, 0x04, 0}, 2, 516},
        {"identify logical drive 0x0103", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_identify_logical_drive(f, l, 0x0103, static_cast<bmic_identify_logical_drive_t*>(b), e); },
         {0x26, 0x03, 0, 0, 0, 0, 0x10, 0x02, 0x00, 0x01}, 2, 512},
        {"logical drive status", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_identify_logical_drive_status(f, l, 1,
                                                       static_cast<bmic_identify_logical_drive_status_t*>(b), e); },
         {0x26, 1, 0, 0, 0, 0, 0x12, 0x06, 0x00, 0}, 2, 1536},
        {"identify physical 0x0105", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_identify_physical_device(f, l, 0x0105, static_cast<bmic_identify_physical_device_t*>(b),
                                                  e); },
         {0x26, 0, 0x05, 0, 0, 0, 0x15, 0x08, 0x00, 0x01}, 2, 2048},
        {"short identify physical", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_small_identify_physical_device(
                 f, l, 3, static_cast<bmic_small_identify_physical_device_t*>(b), e); },
         {0x26, 0, 0x03, 0, 0, 0, 0x15, 0x02, 0x00, 0}, 2, 512},
        {"sense configuration", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_sense_configuration(f, l, 1, static_cast<bmic_sense_configuration_t*>(b), e); },
         {0x26, 1, 0, 0, 0, 0, 0x50, 0x02, 0x1D, 0}, 2, 541},
        {"sense original configuration", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_sense_original_configuration(f, l, 0, static_cast<bmic_sense_configuration_t*>(b), e); },
         {0x26, 0, 0, 0, 0, 0, 0x55, 0x02, 0x1D, 0}, 2, 541},
        {"mirror pairs", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_get_mirror_drive_pairs_and_parity_drive_groups(f, l, 7, b, 4620, e); },
         {0x26, 7, 0, 0, 0, 0, 0x5D, 0x12, 0x0C, 0, 0, 0, 0, 0, 0, 0}, 2, 4620},
        {"controller parameters", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_sense_controller_parameters(f, l, static_cast<bmic_controller_parameters_t*>(b), e); },
         {0x26, 0, 0, 0, 0, 0, 0x64, 0x02, 0x00, 0}, 2, 512},
        {"bus parameters", [&](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_sense_bus_parameters(f, l, bus, static_cast<bmic_sense_bus_parameters_t*>(b), e); },
         {0x26, 0, 0, 0, 0, 2, 0x65, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 512},
        {"subsystem information", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_sense_subsystem_info(f, l, static_cast<bmic_sense_subsystem_info_t*>(b), e); },
         {0x26, 0, 0, 0, 0, 0, 0x66, 0x04, 0xC4, 0}, 2, 1220},
        {"pause, hot-plug events off", [](int f, const uint8_t* l, void*, cobalt_error_info_t* e) {
             return bmic_pause_background_activity(f, l, 1, e); },
         {0x26, 0, 0, 0, 0, 1, 0x98, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 512},
        {"resume", [](int f, const uint8_t* l, void*, cobalt_error_info_t* e) {
             return bmic_resume_background_activity(f, l, e); },
         {0x26, 0, 0, 0, 0, 0, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 512},
        {"monitor statistics of 0x0102 since reset", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_sense_monitor_and_performance_statistics(
                 f, l, 0x0102, 1, static_cast<bmic_sense_monitor_and_performance_statistics_t*>(b), e); },
         {0x26, 0, 0x02, 1, 2, 0, 0xA0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0}, 2, 256},
        {"posted write status", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_posted_write_status(f, l, static_cast<bmic_posted_write_status_t*>(b), e); },
         {0x26, 0, 0, 0, 0, 0, 0xC1, 0x02, 0x1D, 0}, 2, 541},
        {"erase progress", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_sense_erase_progress(f, l, b, e); },
         {0x26, 0, 0, 0, 0, 0, 0xE5, 0x22, 0x00, 0, 0, 0, 0, 0, 0, 0}, 2, 8704},
        {"fail drive", [](int f, const uint8_t* l, void*, cobalt_error_info_t* e) {
             return bmic_fail_physical_drive(f, l, 6, e); },
         {0x27, 0, 0, 0, 0, 0, 0xF1, 0, 4, 0, 0, 0, 0, 0, 0, 0}, 1, 4},
        {"blink", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_blink_physical_drives(f, l, static_cast<bmic_blink_physical_drives_t*>(b), 1024, e); },
         {0x26, 0, 0, 0, 0, 0, 0x16, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1024},
        {"notify on event", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_notify_on_event(f, l, static_cast<bmic_notify_on_event_t*>(b), e); },
         {0xC0, 0xD0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0x02, 0, 0, 0, 0, 0}, 2, 512},
        {"inquiry page 0x83", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_inquiry(f, l, 0x83, b, 64, e); },
         {0x12, 1, 0x83, 0, 64, 0}, 2, 64},
        {"standard inquiry", [](int f, const uint8_t* l, void* b, cobalt_error_info_t* e) {
             return bmic_inquiry(f, l, 0, b, 36, e); },
         {0x12, 0, 0, 0, 36, 0}, 2, 36},
    };
    for (const CdbCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sim::Cobalt::instance().clearCommands();
        memset(&err, 0xAB, sizeof err);
        ASSERT_EQ(0, c.call(fd, lun, buf.data(), &err));
        Sim::CobaltCommand got = last();
        std::vector<uint8_t> want(16, 0);
        std::copy(c.cdb.begin(), c.cdb.end(), want.begin());
        EXPECT_EQ(want, std::vector<uint8_t>(got.cdb, got.cdb + 16));
        EXPECT_EQ(static_cast<int>(c.cdb.size()), got.cdbLen);
        EXPECT_EQ(c.direction, got.direction);
        EXPECT_EQ(c.size, got.size);
    }
}

// A command with no data goes out as a BMIC read with direction 0; a write
// as 0x27 with direction 1.
TEST_F(QnBmicCommandTest, DirectionFollowsTheData)
{
    bmic_stop_blinking_drives(fd, lun);
    EXPECT_EQ(0x26, last().cdb[0]);
    EXPECT_EQ(1, last().direction);
    bmic_fail_physical_drive(fd, lun, 2, &err);
    EXPECT_EQ(0x27, last().cdb[0]);
    EXPECT_EQ(1, last().direction);
    // The native twin of identify controller, and identify physical device
    // there always in byte 2.
    ASSERT_NE(nullptr, handle);
    bmic_identify_controller_t id;
    ASSERT_EQ(0, bmic_nqncb_identify_controller(handle, 0, &id, &err));
    EXPECT_TRUE(last().native);
    EXPECT_EQ(10, last().cdbLen);
    EXPECT_EQ(0x02, last().cdb[7]);
    EXPECT_EQ(0x04, last().cdb[8]);
    bmic_identify_physical_device_t pd;
    bmic_nqncb_identify_physical_device(handle, 0, 0x0105, &pd, &err);
    EXPECT_EQ(0x05, last().cdb[2]);
    EXPECT_EQ(0x00, last().cdb[5]);
    EXPECT_EQ(0x01, last().cdb[9]);
    // Addressed to another LUN, the drive's low byte moves to byte 5.
    uint8_t other[8] = {1, 0, 0, 0x40, 0, 0, 0, 0};
    bmic_identify_physical_device(fd, other, 0x0105, &pd, &err);
    EXPECT_EQ(0x00, last().cdb[2]);
    EXPECT_EQ(0x05, last().cdb[5]);
    EXPECT_EQ(0, memcmp(other, last().lun, 8));
}

TEST_F(QnBmicCommandTest, CompletionRecord)
{
    bmic_identify_controller_t id;
    struct Case {
        Sim::CobaltFault::Kind kind;
        int value, offset;
        int rc;
        uint32_t status;
        uint8_t scsi, senseKey;
        uint32_t residual;
    } cases[] = {
        {Sim::CobaltFault::CommandStatus, 1, 5, 0, 1, 2, 5, 0},
        {Sim::CobaltFault::CommandStatus, 2, 0, 0, 2, 0, 0, 258},
        {Sim::CobaltFault::CommandStatus, 3, 0, 0, 3, 0, 0, 0},
        {Sim::CobaltFault::CommandStatus, 4, 0, 0, 4, 0, 0, 0},
        {Sim::CobaltFault::Short, 100, 0, 0, 2, 0, 0, 416},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fault(c.kind, c.value, 0x11, c.offset);
        memset(&err, 0xAB, sizeof err);
        ASSERT_EQ(c.rc, bmic_identify_controller(fd, lun, &id, &err));
        EXPECT_EQ(c.status, err.command_status);
        EXPECT_EQ(c.scsi, err.scsi_status);
        EXPECT_EQ(c.senseKey, err.sense_data[2] & 0x0F);
        EXPECT_EQ(c.residual, err.residual_count);
    }
    // The invalid-command view names the offending field.
    fault(Sim::CobaltFault::CommandStatus, 4, 0x11);
    bmic_identify_controller(fd, lun, &id, &err);
    EXPECT_EQ(1, err.offense_size);
    EXPECT_EQ(6, err.offense_num);
}

// A failed transport passes its result back and leaves the completion
// record as it was; so does every native invoke failure.
TEST_F(QnBmicCommandTest, TransportFailures)
{
    bmic_identify_controller_t id;
    cobalt_error_info_t before;
    memset(&before, 0xAB, sizeof before);
    for (int e : {EBUSY, EIO}) {
        fault(Sim::CobaltFault::IoctlErrno, e, 0x11);
        err = before;
        EXPECT_EQ(-1, bmic_identify_controller(fd, lun, &id, &err));
        EXPECT_EQ(e, errno);
        EXPECT_EQ(0, memcmp(&before, &err, sizeof err));
    }
    // A controller that answers nothing: a zero completion, the buffer
    // untouched.
    fault(Sim::CobaltFault::Silent, 0, 0x11);
    memset(&id, 0xAB, sizeof id);
    EXPECT_EQ(0, bmic_identify_controller(fd, lun, &id, &err));
    EXPECT_EQ(0u, err.command_status);
    EXPECT_EQ(0xAB, id.num_logical_drives);
    fault(Sim::CobaltFault::Gone, 0, 0x11);
    EXPECT_EQ(-1, bmic_identify_controller(fd, lun, &id, &err));
    EXPECT_EQ(-1, bmic_identify_controller(fd, lun, &id, &err)); // and it stays gone
    EXPECT_LT(KAVHost::devOpen("/dev/vciss/c0d0", O_RDWR), 0);
    ASSERT_NE(nullptr, handle);
    err = before;
    EXPECT_NE(0, bmic_nqncb_identify_controller(handle, 9, &id, &err));
    EXPECT_EQ(0, memcmp(&before, &err, sizeof err));
}

// The logical-drive status grows to the length the controller reports.
TEST_F(QnBmicCommandTest, StatusBufferGrows)
{
    Sim::json s = Sim::defaultProfile().doc["cobalt"];
    s["controllers"][0]["statusLength"] = 2000;
    s["controllers"][0]["mirrorLength"] = 6000;
    KAVHost::devClose(fd);
    layOut(s);
    fd = KAVHost::devOpen("/dev/vciss/c0d0", O_RDWR);
    bmic_identify_logical_drive_status_t* st = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(0, bmic_identify_logical_drive_status_alloc(fd, lun, 1, &st, &size, &err));
    EXPECT_EQ(2000u, size);
    EXPECT_EQ(0u, err.command_status);
    auto l = log();
    ASSERT_EQ(2u, l.size());
    EXPECT_EQ(1536u, l[0].size);
    EXPECT_EQ(2000u, l[1].size);
    free(st);
    // A refused command hands the buffer back as it came.
    st = nullptr;
    size = 0;
    fault(Sim::CobaltFault::CommandStatus, 4, 0x12);
    ASSERT_EQ(0, bmic_identify_logical_drive_status_alloc(fd, lun, 1, &st, &size, &err));
    EXPECT_EQ(1536u, size);
    EXPECT_EQ(4u, err.command_status);
    free(st);
    // A transport failure frees it.
    st = nullptr;
    fault(Sim::CobaltFault::IoctlErrno, EIO, 0x12);
    EXPECT_EQ(-1, bmic_identify_logical_drive_status_alloc(fd, lun, 1, &st, &size, &err));
    EXPECT_EQ(nullptr, st);
    // Mirror pairs: overrun, then asked again at the reported length.
    Sim::Cobalt::instance().clearCommands();
    void* mp = nullptr;
    ASSERT_EQ(0, bmic_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(fd, lun, 1, &mp, &size, &err));
    EXPECT_EQ(6000u, size);
    l = log();
    ASSERT_EQ(2u, l.size());
    EXPECT_EQ(0x17, l[1].cdb[7]);
    EXPECT_EQ(0x70, l[1].cdb[8]);
    free(mp);
}

// A controller that keeps reporting a length it never fills does not keep
// the growth loop going, nor a garbled length past what a block can ask.
TEST_F(QnBmicCommandTest, GarbledLengthsEndTheGrowth)
{
    bmic_identify_logical_drive_status_t* st = nullptr;
    uint32_t size = 0;
    fault(Sim::CobaltFault::Garbled, 0x7FFFFFFF, 0x12, 1020, -1);
    ASSERT_EQ(0, bmic_identify_logical_drive_status_alloc(fd, lun, 1, &st, &size, &err));
    EXPECT_EQ(1536u, size);
    free(st);
    Sim::Cobalt::instance().clearFaults();
    void* mp = nullptr;
    fault(Sim::CobaltFault::Garbled, 0x7FFFFFFF, 0x5D, 516, -1);
    fault(Sim::CobaltFault::CommandStatus, 3, 0x5D, 0, -1);
    ASSERT_EQ(0, bmic_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(fd, lun, 1, &mp, &size, &err));
    EXPECT_EQ(4620u, size); // the overrun comes first: nothing is asked again past 23100
    free(mp);
}

TEST_F(QnBmicCommandTest, BlinkForms)
{
    ASSERT_EQ(0, bmic_blink_physical_drive(fd, lun, 5, 300));
    std::vector<uint8_t> rec = Sim::Cobalt::instance().lastBlink(0);
    ASSERT_EQ(1024u, rec.size());
    const bmic_blink_physical_drives_t* b = reinterpret_cast<const bmic_blink_physical_drives_t*>(rec.data());
    EXPECT_EQ(300u, b->blink_duration_10ths_of_seconds);
    EXPECT_EQ(1, b->blink_seek_enable[5]);
    EXPECT_EQ(0, b->blink_seek_enable[4]);
    uint8_t set[3] = {1, 0, 1};
    ASSERT_EQ(0, bmic_blink_physical_drive_set(fd, lun, set, 3, 10));
    rec = Sim::Cobalt::instance().lastBlink(0);
    EXPECT_EQ(1, rec[8]);
    EXPECT_EQ(1, rec[10]);
    ASSERT_EQ(0, bmic_stop_blinking_drives(fd, lun));
    rec = Sim::Cobalt::instance().lastBlink(0);
    EXPECT_EQ(std::vector<uint8_t>(1024, 0), rec);
    // Refused without a command: drive outside 0-255, a set above 256.
    size_t before = log().size();
    std::vector<uint8_t> big(257, 1);
    EXPECT_EQ(-1, bmic_blink_physical_drive(fd, lun, 256, 10));
    EXPECT_EQ(-1, bmic_blink_physical_drive(fd, lun, -1, 10));
    EXPECT_EQ(-1, bmic_blink_physical_drive_set(fd, lun, big.data(), 257, 10));
    EXPECT_EQ(-1, bmic_get_mirror_drive_pairs_and_parity_drive_groups(fd, lun, 1, buf.data(), 65536, &err));
    EXPECT_EQ(-1, bmic_get_mirror_drive_pairs_and_parity_drive_groups(fd, lun, 256, buf.data(), 4620, &err));
    EXPECT_EQ(before, log().size());
    // The controller's refusal is the blink's failure.
    fault(Sim::CobaltFault::CommandStatus, 4, 0x16);
    EXPECT_EQ(-1, bmic_blink_physical_drive(fd, lun, 1, 10));
}

TEST_F(QnBmicCommandTest, PciInformation)
{
    bmic_controller_pci_info_t pci;
    ASSERT_EQ(0, bmic_get_pci_info(fd, &pci));
    EXPECT_EQ(0x98, pci.bus);
    EXPECT_EQ(0, pci.device);
    EXPECT_EQ(0, pci.function);
    EXPECT_EQ(0u, pci.domain);
    EXPECT_EQ(0x0a311e8bu, pci.boardID);
    fault(Sim::CobaltFault::Gone, 0);
    memset(&pci, 0xAB, sizeof pci);
    EXPECT_EQ(-1, bmic_get_pci_info(fd, &pci));
    EXPECT_EQ(0u, pci.boardID);
}

} // namespace
