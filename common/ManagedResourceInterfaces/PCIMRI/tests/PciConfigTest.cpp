// The host's configuration space under /proc/bus/pci, the bridge map and
// the slot-table helpers built on it, over a small directory tree.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "pcicall.h"

namespace {

using KAVTest::TempRoot;

std::string header(uint16_t vendor, uint16_t device, uint8_t baseClass, uint8_t subClass, uint8_t secondary = 0)
{
    std::string h(64, '\0');
    memcpy(&h[0], &vendor, 2);
    memcpy(&h[2], &device, 2);
    h[10] = static_cast<char>(subClass);
    h[11] = static_cast<char>(baseClass);
    h[25] = static_cast<char>(secondary);
    return h;
}

TEST(PciConfigTest, ConfigurationSpaceAndBridges)
{
    TempRoot root;
    // Bus 0: a root port (00:1c.0) whose secondary bus is 3, and a bridge
    // that names a bus beyond the table. Bus 3: a two-function card.
    KAVTest::writeFile(root("/proc/bus/pci/00/1c.0"), header(0x8086, 0xa190, 6, 4, 3));
    KAVTest::writeFile(root("/proc/bus/pci/00/1d.0"), header(0x8086, 0xa198, 6, 4, 200));
    KAVTest::writeFile(root("/proc/bus/pci/03/00.0"), header(0x14e4, 0x165f, 2, 0));
    KAVTest::writeFile(root("/proc/bus/pci/03/00.1"), header(0x14e4, 0x165f, 2, 0));
    KAVTest::writeFile(root("/proc/bus/pci/03/01.0"), std::string(10, '\x01')); // short
    KAVTest::writeFile(root("/proc/bus/pci/devices"), "0000\t8086a190\n");
    KAVTest::writeFile(root("/proc/bus/pci/zz/00.0"), header(1, 2, 3, 4));

    PCIDEV_CONFIG_HEADER h;
    ASSERT_EQ(0, pci_read_config_header(3, 0, 1, &h));
    EXPECT_EQ(0x14e4, h.VendorID);
    EXPECT_EQ(0x165f, h.DeviceID);
    EXPECT_EQ(2, h.BaseClass);
    // A short read fails, with the buffer left as 0xFF bytes past what was
    // there; a missing function fails the same way.
    EXPECT_EQ(-1, pci_read_config_header(3, 1, 0, &h));
    EXPECT_EQ(-1, pci_read_config_header(9, 0, 0, &h));
    EXPECT_EQ(0xFFFF, h.VendorID);
    uint8_t b = 0;
    EXPECT_EQ(0, pci_read_config_byte(0, 0x1c, 0, 25, b));
    EXPECT_EQ(3, b);
    EXPECT_EQ(-1, pci_read_config_byte(3, 1, 0, 40, b));

    std::vector<int> buses;
    DIR* d = nullptr;
    for (int bus = first_bus(d); bus >= 0; bus = next_bus(d))
        buses.push_back(bus);
    std::sort(buses.begin(), buses.end());
    EXPECT_EQ((std::vector<int>{0, 3}), buses);
    std::vector<int> devfns;
    for (int devfn = first_device(d, 3); devfn >= 0; devfn = next_device(d))
        devfns.push_back(devfn);
    std::sort(devfns.begin(), devfns.end());
    EXPECT_EQ((std::vector<int>{0, 1, 8}), devfns);
    EXPECT_EQ(-1, first_device(d, 7));

    int bridges[16];
    EXPECT_EQ(3, compute_predecessor_bridge(bridges, 16));
    EXPECT_EQ(0 * 256 + 0x1c * 8, bridges[3]);
    for (int i = 0; i < 16; ++i)
        if (i != 3) {
            EXPECT_EQ(-1, bridges[i]) << i;
        }

    // The root port sits in slot 5: every function below it gets slot 5.
    std::vector<PCI_SLOT_MAP> table = {PCI_SLOT_MAP{0, 0x1c * 8, 5, -1, -1, -1, -1, 0}};
    EXPECT_EQ(0, get_slot_table_index(table, 0, 0x1c));
    EXPECT_EQ(-1, get_slot_table_index(table, 3, 0));
    EXPECT_EQ(-1, add_to_slot_table(table));
    ASSERT_EQ(4u, table.size());
    for (size_t i = 1; i < table.size(); ++i) {
        EXPECT_EQ(3, table[i].bus);
        EXPECT_EQ(5, table[i].slot);
    }
    EXPECT_GE(get_slot_table_index(table, 3, 0), 1);
}

TEST(PciConfigTest, DriverSlotFile)
{
    TempRoot root;
    std::vector<int> entries;
    EXPECT_EQ(-1, getSlotTableFromVMKDriver(entries));
    // Two whole entries and a torn one.
    uint32_t v[2] = {0x05080003u, 0x12000001u};
    std::string bytes(reinterpret_cast<const char*>(v), 8);
    bytes += std::string("\x01\x02", 2);
    KAVTest::writeFile(root("/dev/char/vmkdriver/pcislot"), bytes);
    ASSERT_EQ(0, getSlotTableFromVMKDriver(entries));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(0x05080003, entries[0]);
    EXPECT_EQ(0x12000001, entries[1]);
}

} // namespace
