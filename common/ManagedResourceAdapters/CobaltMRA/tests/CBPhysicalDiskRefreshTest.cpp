#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>

#include "CB_enclosure.h"
#include "CB_physical_disk.h"
#include "CobaltControllerPrivateData.h"
#include "CobaltFixture.h"
#include "HostSeam.h"

namespace {

// A drive of the default server's controller, refreshed through its node.
class CBPhysicalDiskRefresh : public CobaltFixture {
protected:
    void SetUp() override
    {
        CobaltFixture::SetUp();
        fd = KAVHost::devOpen("/dev/vciss/c0d0", O_RDWR);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { KAVHost::devClose(fd); }
    int fd = -1;
    uint8_t lun[8] = {0};
    CobaltControllerPrivateData page;
};

TEST_F(CBPhysicalDiskRefresh, IdentifiesTheDrive)
{
    CB_physical_disk d(&page, 1, 0);
    ASSERT_EQ(0, d.update_all(fd, lun, true, nullptr));
    EXPECT_EQ("QND0100002" + std::string(30, ' '), d.getSerialNumber()); // blanks kept
    EXPECT_EQ("1I", d.getPort());
    EXPECT_EQ(2, d.getBay());

    // A drive the controller does not know cannot be identified.
    CB_physical_disk unknown(&page, 77, 0);
    EXPECT_EQ(-1, unknown.update_all(fd, lun, true, nullptr));
}

TEST_F(CBPhysicalDiskRefresh, FailuresAndUnderrun)
{
    CB_physical_disk previous(&page, 0, 0);
    ASSERT_EQ(0, previous.update_all(fd, lun, true, nullptr));

    fault(Sim::CobaltFault::CommandStatus, 4, 0x15);
    CB_physical_disk failed(&page, 0, 0);
    EXPECT_EQ(-1, failed.update_all(fd, lun, true, &previous));

    // A short reply is completed from the previous record's buffer.
    fault(Sim::CobaltFault::Short, 16, 0x15);
    CB_physical_disk shortReply(&page, 0, 0);
    ASSERT_EQ(0, shortReply.update_all(fd, lun, true, &previous));
    EXPECT_EQ(previous.getSerialNumber(), shortReply.getSerialNumber());
    EXPECT_EQ(0u, shortReply.getSerialNumber().find("QND0100001"));
}

// Enclosures answer by box index; a box the controller does not know, or
// one without bays, is dropped.
TEST_F(CBPhysicalDiskRefresh, EnclosureByBoxIndex)
{
    CB_enclosure box(&page, 1);
    ASSERT_EQ(0, box.update_all(fd, lun, true, nullptr));
    EXPECT_EQ("QNE0008811", box.getSerialNumber());
    EXPECT_EQ(8u, box.getDriveBays());
    EXPECT_EQ(std::vector<std::string>{"1I"}, box.getCBPorts());

    CB_enclosure unknown(&page, 9);
    EXPECT_EQ(-1, unknown.update_all(fd, lun, true, nullptr));

    fault(Sim::CobaltFault::Garbled, 0, -1, 266);
    CB_enclosure noBays(&page, 1);
    EXPECT_EQ(-1, noBays.update_all(fd, lun, true, nullptr));
}

} // namespace
