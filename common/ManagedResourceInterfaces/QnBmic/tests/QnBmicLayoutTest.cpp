// The records the library shares with the kernel, checked against the
// kernel's own headers on the provider target.

#include <gtest/gtest.h>

#include <cstddef>
#include <linux/ioctl.h>
#include <linux/types.h>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>

#include "qnbmic.h"

// The kernel's records under their own names, apart from the library's.
namespace kernel {
#include <linux/cciss_ioctl.h>
}

#if defined(__i386__)
static_assert(sizeof(sg_io_hdr_t) == 64, "sg_io_hdr on i386");
static_assert(sizeof(IOCTL_Command_struct) == sizeof(kernel::IOCTL_Command_struct), "pass-through record");
static_assert(offsetof(IOCTL_Command_struct, CDB) == offsetof(kernel::IOCTL_Command_struct, Request.CDB), "CDB");
static_assert(offsetof(IOCTL_Command_struct, ScsiStatus) == offsetof(kernel::IOCTL_Command_struct, error_info.ScsiStatus),
              "ScsiStatus");
static_assert(offsetof(IOCTL_Command_struct, CommandStatus) ==
                  offsetof(kernel::IOCTL_Command_struct, error_info.CommandStatus),
              "CommandStatus");
static_assert(offsetof(IOCTL_Command_struct, SenseInfo) == offsetof(kernel::IOCTL_Command_struct, error_info.SenseInfo),
              "SenseInfo");
static_assert(offsetof(IOCTL_Command_struct, buf_size) == offsetof(kernel::IOCTL_Command_struct, buf_size), "buf_size");
static_assert(offsetof(IOCTL_Command_struct, buf) == offsetof(kernel::IOCTL_Command_struct, buf), "buf");
static_assert(BMIC_IOCTL_PASSTHRU == _IOWR(CCISS_IOC_MAGIC, 11, kernel::IOCTL_Command_struct), "pass-through ioctl");
#endif
static_assert(BMIC_IOCTL_GETPCIINFO == _IOR(CCISS_IOC_MAGIC, 1, kernel::cciss_pci_info_struct), "PCI information ioctl");
static_assert(BMIC_IOCTL_GETLUNINFO == _IOR(CCISS_IOC_MAGIC, 17, kernel::LogvolInfo_struct), "volume information ioctl");
static_assert(SG_IO == 0x2285, "SG_IO");
static_assert(SCSI_IOCTL_SEND_COMMAND == 1, "SCSI_IOCTL_SEND_COMMAND");

TEST(QnBmicLayoutTest, FieldsAtOddOffsets)
{
    // A field such as the signature starts at an odd offset; reading it
    // needs no alignment.
    uint8_t raw[sizeof(bmic_identify_controller_t) + 1] = {0};
    bmic_identify_controller_t* id = reinterpret_cast<bmic_identify_controller_t*>(raw + 1);
    raw[2] = 0x78;
    raw[3] = 0x56;
    raw[4] = 0x34;
    raw[5] = 0x12;
    EXPECT_EQ(0x12345678u, bmic32_to_cpu(&id->signature));
}
