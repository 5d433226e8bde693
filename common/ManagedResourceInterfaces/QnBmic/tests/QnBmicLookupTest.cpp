#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "CobaltFixture.h"
#include "HostSeam.h"
#include "qnbmic.h"

namespace {

class QnBmicLookupTest : public CobaltFixture {};

// The device node of a volume is found by its unique id, through the
// driver's LUN id and the volume's identification page.
TEST_F(QnBmicLookupTest, VolumeNodes)
{
    int fd = KAVHost::devOpen("/dev/vciss/c0d0", O_RDWR);
    ASSERT_GE(fd, 0);
    uint8_t lun[8] = {0};
    char name[64];
    ASSERT_EQ(0, bmic_logical_drive_os_name(fd, "/dev/vciss/c0d0", lun, 1, name, sizeof name));
    EXPECT_STREQ("/dev/vciss/c0d1", name);
    ASSERT_EQ(0, bmic_logical_drive_os_name(fd, "/dev/vciss/c0d0", lun, 0, name, sizeof name));
    EXPECT_STREQ("/dev/vciss/c0d0", name);
    // The page went to the volume's LUN.
    bool sawVolumeLun = false;
    for (const auto& c : log())
        if (c.code() == 0x12 && c.cdb[0] == 0x12 && c.lun[0] == 1 && c.lun[3] == 0x40)
            sawVolumeLun = c.cdb[2] == 0x83 && c.cdb[4] == 64;
    EXPECT_TRUE(sawVolumeLun);
    // The answer is bounded by the caller's buffer.
    char small[8];
    ASSERT_EQ(0, bmic_logical_drive_os_name(fd, "/dev/vciss/c0d0", lun, 1, small, sizeof small));
    EXPECT_STREQ("/dev/vc", small);
    // No such volume, a node path of another form, a failing ioctl.
    EXPECT_EQ(-1, bmic_logical_drive_os_name(fd, "/dev/vciss/c0d0", lun, 7, name, sizeof name));
    EXPECT_EQ(-1, bmic_logical_drive_os_name(fd, "/dev/sg0", lun, 1, name, sizeof name));
    fault(Sim::CobaltFault::IoctlErrno, EIO, 0xFE, 0, -1);
    EXPECT_EQ(-1, bmic_logical_drive_os_name(fd, "/dev/vciss/c0d0", lun, 1, name, sizeof name));
    KAVHost::devClose(fd);
}

TEST_F(QnBmicLookupTest, DriverOfABoard)
{
    char name[32], version[32];
    ASSERT_EQ(0, bmic_identify_driver_info(0x0a311e8b, name, version));
    EXPECT_STREQ("vciss", name);
    EXPECT_STREQ("3.6.20-QN", version);
    struct {
        const char* text;
        const char* name;
        const char* version;
    } cases[] = {
        {"Driver Version: 9.9\nBoard ID: 0x0a311e8b\n", "", ""},               // version before the board
        {"Board ID: 0x01020304\nDriver Version: 9.9\n", "", ""},               // another board
        {"Board ID:  0x0a311e8b : rev 2\nDriver Version:  4.1.0  \r\n", "aa", "4.1.0"},
    };
    for (auto& c : cases) {
        KAVTest::removeTree(root("/proc/driver"));
        KAVTest::writeFile(root("/proc/driver/aa/info"), c.text);
        ASSERT_EQ(0, bmic_identify_driver_info(0x0a311e8b, name, version));
        EXPECT_STREQ(c.name, name) << c.text;
        EXPECT_STREQ(c.version, version) << c.text;
    }
    // A file that cannot be read is passed over.
    KAVTest::writeFile(root("/proc/driver/ab/info"), "Board ID: 0x0a311e8b\nDriver Version: 2\n");
    mkdir(root("/proc/driver/aa/info2").c_str(), 0755);
    ASSERT_EQ(0, bmic_identify_driver_info(0x0a311e8b, name, version));
    EXPECT_STREQ("aa", name);
    KAVTest::removeTree(root("/proc/driver"));
    EXPECT_EQ(-1, bmic_identify_driver_info(0x0a311e8b, name, version));
    EXPECT_STREQ("", name);
}

} // namespace
