// The PCI list reader: entries by position, slots, embedded numbering, the
// second port of two-port adapters, names, and damaged files.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Layout.h"
#include "PCIMRI.h"
#include "Pci.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

using KAVTest::TempRoot;
using KAVTest::writeFile;
using Sim::json;

json fn(const std::string& address, int bus, int dev, int func, const std::string& cls, int physSlot = 255)
{
    return json{{"address", address}, {"bus", bus}, {"device", dev}, {"function", func},
                {"name", "vmnic" + std::to_string(bus)}, {"vendor", "8086"}, {"device_id", "1563"},
                {"subvendor", "8086"}, {"subdevice", "0001"}, {"class", cls}, {"physicalSlot", physSlot},
                {"revision", 3}, {"module", "ixgben"}, {"slotDescription", "PCIe Slot " + std::to_string(physSlot)}};
}

std::vector<std::string> listLines(const json& section) { return KAVTest::splitLines(Sim::pciListText(section)); }

std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

class PCIMRITest : public ::testing::Test {
protected:
    TempRoot root;
    Logger log{"PCIMRITest"};
};

TEST_F(PCIMRITest, DefaultServer)
{
    Sim::layout(Sim::defaultProfile(), root.path());
    PCIMRI pci(log);
    // The slot table comes from the SMBIOS slot records.
    ASSERT_EQ(3u, pci.pciSlotTable.size());
    EXPECT_EQ(18, pci.pciSlotTable[0].bus);
    EXPECT_EQ(1, pci.pciSlotTable[0].slot);
    EXPECT_EQ(93, pci.pciSlotTable[2].bus);
    EXPECT_EQ(3, pci.pciSlotTable[2].slot);
    // Sixteen listed functions, two of them bridges, and the second port
    // of the two-port adapter from the NIC list.
    ASSERT_EQ(15u, pci.pciDevices.size());
    struct Want {
        const char* address;
        int slot, embedded;
        const char* devName;
        bool dup;
    } wants[] = {
        {"0000:00:11.5", 0, 1, "vmhba0", false}, {"0000:00:17.0", 0, 2, "vmhba1", false},
        {"0000:01:00.0", 0, 3, "UNKNOWN", false}, {"0000:01:00.1", 0, 4, "UNKNOWN", false},
        {"0000:02:00.0", 0, 5, "vmnic0", false}, {"0000:02:00.1", 0, 6, "vmnic1", false},
        {"0000:12:00.0", 1, 0, "vmhba2", false}, {"0000:37:00.0", 2, 0, "vmnic2", false},
        {"0000:37:00.1", 2, 0, "vmnic3", false}, {"0000:5d:00.0", 3, 0, "vmnic4", false},
        {"0000:5d:00.0", 3, 0, "vmnic5", true}, {"0000:98:00.0", 0, 7, "vmhba3", false},
        {"0000:a0:00.0", 0, 8, "vmhba4", false}, {"0000:a8:00.0", 0, 9, "vmhba5", false},
        {"0000:a8:00.1", 0, 10, "vmhba6", false},
    };
    for (size_t i = 0; i < pci.pciDevices.size(); ++i) {
        const PCIDevice& d = pci.pciDevices[i];
        SCOPED_TRACE(wants[i].address);
        EXPECT_EQ(wants[i].address, d.busdevfuncStr);
        EXPECT_EQ(wants[i].slot, d.slot);
        EXPECT_EQ(wants[i].embedded, d.embeddedID);
        EXPECT_EQ(wants[i].devName, d.devName);
        EXPECT_EQ(wants[i].dup, d.dupDeviceID);
        // The slots' types come from their SMBIOS records (PCI Express Gen 3).
        EXPECT_EQ(d.slot ? PCIMRI_SLOT_TYPE_PCI_E_Gen3 : PCIMRI_SLOT_TYPE_UNKNOWN, d.slotType);
    }
    PCIDevice d;
    ASSERT_EQ(0, pci.getPCIDevice(0x12, 0, 0, d));
    EXPECT_EQ(1, d.classCode);
    EXPECT_EQ(7, d.subClassCode);
    EXPECT_EQ(0x1000, d.vendorID);
    EXPECT_EQ(0x3090, d.subsystemID);
    EXPECT_EQ("02", d.revisionStr);
    EXPECT_EQ("lsi_msgpt3", d.moduleName);
    EXPECT_EQ("Function", d.resetMethod);
    EXPECT_EQ(1, d.slotNum);
    EXPECT_EQ(0, d.cacheLineSize);

    // Names from each source: the product's own file for the management
    // processor, the board maker's directory, the driver directory, the
    // host's file (Debian's pci.ids).
    struct Name {
        int bus, dev, fn;
        const char* vendor;
        const char* product;
    } names[] = {
        {1, 0, 0, "Stratum Systems", "Lumo 4 Management Processor (Host Channel Interface)"},
        {2, 0, 0, "Broadcom Inc. and subsidiaries", "Stratum 2-port 1GbE BCM5720 LOM"},
        {0x5d, 0, 0, "Mellanox Technologies", "ConnectX-3 EN 40GbE dual-port QSFP"},
        {0x12, 0, 0, "Broadcom / LSI", "SAS9311-8i"},
        {1, 0, 1, "Matrox Electronics Systems Ltd.", "MGA G200eH3"},
        {0x37, 0, 0, "Intel Corporation", "Ethernet Converged Network Adapter X550-T2"},
    };
    for (const Name& n : names) {
        std::string v, p;
        SCOPED_TRACE(n.product);
        ASSERT_EQ(0, pci.getPCIDeviceName(n.bus, n.dev, n.fn, v, p));
        EXPECT_EQ(n.vendor, v);
        EXPECT_EQ(n.product, p);
    }
    int slot = -1, rev = -1;
    std::string revText;
    EXPECT_EQ(0, pci.getPCIDeviceSlotNum(0x37, 0, 1, slot));
    EXPECT_EQ(2, slot);
    EXPECT_EQ(0, pci.getPCIDeviceRevision(0x37, 0, 1, rev));
    EXPECT_EQ(1, rev);
    EXPECT_EQ(0, pci.getPCIDeviceRevision(0x37, 0, 1, revText));
    EXPECT_EQ("01", revText);
    // Not listed: the bridges, and functions that do not exist.
    EXPECT_EQ(-1, pci.getPCIDevice(0, 0, 0, d));
    EXPECT_EQ(-1, pci.getPCIDeviceSlotNum(0, 0x1c, 0, slot));
    EXPECT_EQ(2, slot);

    KAVTest::StdoutCapture out;
    pci.printPCIDevices();
    std::string text = out.text();
    EXPECT_NE(std::string::npos, text.find("\nPCI Device 11(it is not part of pcilist)\n   Bus                 : 5d\n"));
    EXPECT_NE(std::string::npos, text.find("   Product Name        : SAS9311-8i\n"));
    EXPECT_NE(std::string::npos, text.find("   Slot Description    : 3\n   Module Name         : nmlx4_core\n"));
    KAVTest::StdoutCapture out2;
    pci.printPCIDevices(1);
    EXPECT_NE(std::string::npos, out2.text().find("\nPCI Device 3 in class 1\n   Bus                 : 12\n"));
}

TEST_F(PCIMRITest, SlotRowsFromTheList)
{
    json s;
    s["functions"] = json::array();
    // Physical slot 3: a row {bus, devfn, 3}, found by both functions of
    // the device whatever the row's function.
    s["functions"].push_back(fn("0000:40:00.1", 0x40, 0, 1, "0200", 3));
    s["functions"].push_back(fn("0000:40:00.0", 0x40, 0, 0, "0200", 255));
    // Slot 255 with a reset method that starts with "Bridge": a row with
    // slot 0, so the function counts as embedded.
    json b = fn("0000:41:02.0", 0x41, 2, 0, "0c03", 255);
    b["resetMethod"] = "Bridge reset";
    s["functions"].push_back(b);
    json c = fn("0000:41:02.1", 0x41, 2, 1, "0c03", 0);
    c["resetMethod"] = "Bridgereset";
    s["functions"].push_back(c);
    Sim::writePciFiles(s, root.path());

    PCIMRI pci(log);
    ASSERT_EQ(4u, pci.pciDevices.size());
    EXPECT_EQ(3, pci.pciDevices[0].slot);
    EXPECT_EQ(3, pci.pciDevices[1].slot);
    EXPECT_EQ(0, pci.pciDevices[1].embeddedID);
    EXPECT_EQ(0, pci.pciDevices[2].slot);
    EXPECT_EQ(1, pci.pciDevices[2].embeddedID);
    EXPECT_EQ(2, pci.pciDevices[3].embeddedID);
    ASSERT_EQ(2u, pci.pciSlotTable.size());
    EXPECT_EQ(0x40, pci.pciSlotTable[0].bus);
    EXPECT_EQ(1, pci.pciSlotTable[0].devfn);
    EXPECT_EQ(3, pci.pciSlotTable[0].slot);
    EXPECT_EQ(0x41, pci.pciSlotTable[1].bus);
    EXPECT_EQ(0x10, pci.pciSlotTable[1].devfn);
    EXPECT_EQ(0, pci.pciSlotTable[1].slot);
}

TEST_F(PCIMRITest, BridgeEntriesAreShorter)
{
    json s;
    s["functions"] = json::array({fn("0000:00:1c.0", 0, 0x1c, 0, "0604"), fn("0000:03:00.0", 3, 0, 0, "0200")});
    std::vector<std::string> lines = listLines(s);
    // Each entry is the Address line, 34 lines and a blank one... drop the
    // bridge's last line, so the next Address line follows at once: the
    // reader consumes only 33 lines after a bridge's Address line.
    lines.erase(lines.begin() + 34);
    writeFile(root("/opt/kav/pcilist.txt"), joined(lines));
    PCIMRI pci(log);
    ASSERT_EQ(1u, pci.pciDevices.size());
    EXPECT_EQ("0000:03:00.0", pci.pciDevices[0].busdevfuncStr);
    EXPECT_EQ(3, pci.pciDevices[0].busNum);
}

TEST_F(PCIMRITest, SecondPortOfTwoPortAdapters)
{
    json f = fn("0000:5e:00.0", 0x5e, 0, 0, "0200", 3);
    f["vendor"] = "15b3";
    f["device_id"] = "1003";
    f["name"] = "vmnic4";
    f["module"] = "nmlx4_core";
    struct Case {
        const char* what;
        std::vector<std::string> nics;
        const char* second; // null: no second record
    } cases[] = {
        {"the other port", {"vmnic4", "vmnic5"}, "vmnic5"},
        {"only the listed port", {"vmnic4"}, nullptr},
        {"a name that contains the listed one", {"vmnic45"}, nullptr},
        {"not a vmnic", {"vmhba9", "vmnic6"}, "vmnic6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot r;
        json s;
        s["functions"] = json::array({f});
        s["nics"] = json::array();
        for (const auto& n : c.nics)
            s["nics"].push_back(json{{"name", n}, {"address", "0000:5e:00.0"}});
        s["nics"].push_back(json{{"name", "vmnic7"}, {"address", "0000:5f:00.0"}});
        Sim::writePciFiles(s, r.path());
        PCIMRI pci(log);
        ASSERT_EQ(c.second ? 2u : 1u, pci.pciDevices.size());
        if (c.second) {
            EXPECT_EQ(c.second, pci.pciDevices[1].devName);
            EXPECT_TRUE(pci.pciDevices[1].dupDeviceID);
            EXPECT_EQ(3, pci.pciDevices[1].slot);
        }
    }
    // A damaged NIC list: blank and binary lines, a line longer than 1023
    // characters (read in pieces), and the port's line last.
    {
        TempRoot r;
        json s;
        s["functions"] = json::array({f});
        Sim::writePciFiles(s, r.path());
        std::string nics = "\n   \n" + std::string("\0\x01\xff 0000:5e:00.0\n", 18) +
                           std::string(1500, 'v') + " 0000:5e:00.0 vmnic8\n" + "vmnic6 0000:5e:00.0\n";
        writeFile(r("/opt/kav/niclist.txt"), nics);
        PCIMRI pci(log);
        ASSERT_EQ(2u, pci.pciDevices.size());
        EXPECT_EQ("vmnic6", pci.pciDevices[1].devName);
    }
    // An entry whose Address line has no address text matches no NIC-list
    // line (every line contains the empty text).
    {
        TempRoot r;
        json s;
        s["functions"] = json::array({f});
        s["nics"] = json::array({json{{"name", "vmnic5"}, {"address", "0000:5e:00.0"}}});
        Sim::writePciFiles(s, r.path());
        std::vector<std::string> lines = KAVTest::splitLines(KAVTest::readFile(r("/opt/kav/pcilist.txt")));
        lines[0] = "   Address:";
        writeFile(r("/opt/kav/pcilist.txt"), joined(lines));
        PCIMRI pci(log);
        ASSERT_EQ(1u, pci.pciDevices.size());
        EXPECT_EQ("", pci.pciDevices[0].busdevfuncStr);
    }
    // Another driver's adapter of that maker has no second record; without
    // the NIC list there is none either.
    TempRoot r;
    json s;
    s["functions"] = json::array({f});
    Sim::writePciFiles(s, r.path());
    EXPECT_EQ(1u, PCIMRI(log).pciDevices.size());
    s["functions"][0]["module"] = "nmlx5_core";
    s["nics"] = json::array({json{{"name", "vmnic5"}, {"address", "0000:5e:00.0"}}});
    Sim::writePciFiles(s, r.path());
    EXPECT_EQ(1u, PCIMRI(log).pciDevices.size());
}

TEST_F(PCIMRITest, NameBySubsystemIds)
{
    json s;
    json a = fn("0000:10:00.0", 0x10, 0, 0, "0200");
    a["subvendor"] = "1e8b";
    a["subdevice"] = "0777";
    json b = fn("0000:11:00.0", 0x11, 0, 0, "0200");
    b["vendor"] = "14e4";
    b["device_id"] = "1657";
    b["subvendor"] = "1e8b";
    b["subdevice"] = "0777";
    s["functions"] = json::array({a, b});
    s["pciIds"] = json::array({json{{"path", "/etc/vmware/pci.ids"},
                                    {"lines", {"8086  Intel", "\t1563  X550", "14e4  Broadcom", "\t1657  BCM5719"}}}});
    Sim::writePciFiles(s, root.path());
    PCIMRI pci(log);
    std::string v, p;
    // The subsystem pair is looked for first, whatever the vendor and
    // device ids say.
    ASSERT_EQ(0, pci.getPCIDeviceName(0x14e4, 0x1657, 0x1e8b, 0x0777, v, p));
    EXPECT_EQ("X550", p);
    ASSERT_EQ(0, pci.getPCIDeviceName(0x14e4, 0x1657, v, p));
    EXPECT_EQ("BCM5719", p);
    EXPECT_EQ(-1, pci.getPCIDeviceName(0x14e4, 0x9999, v, p));
    // No pci.ids file knows a vendor: both names are "Unknown".
    TempRoot empty;
    Sim::writePciFiles(json{{"functions", json::array({a})}}, empty.path());
    PCIMRI bare(log);
    ASSERT_EQ(1u, bare.pciDevices.size());
    EXPECT_EQ("Unknown", bare.pciDevices[0].vendorName);
    EXPECT_EQ("Unknown", bare.pciDevices[0].productName);
}

TEST_F(PCIMRITest, DamagedLists)
{
    json s;
    s["functions"] = json::array({fn("0000:20:00.0", 0x20, 0, 0, "0200", 4), fn("0000:21:00.0", 0x21, 0, 0, "0200")});
    std::vector<std::string> good = listLines(s);

    struct Case {
        const char* what;
        std::string text;
        size_t count;
    };
    std::vector<std::string> cut(good.begin(), good.begin() + 15); // up to the class line
    std::vector<std::string> noClass(good.begin(), good.begin() + 14);
    std::vector<std::string> garbled = good;
    garbled[2] = "   Bus: 0xZZ";
    garbled[3] = "   Slot";
    garbled[14] = "   Device Class: 0x0200 trailing words";
    std::vector<std::string> longLine = good;
    longLine[5] = "   VMkernel Name: " + std::string(3000, 'n');
    std::vector<std::string> longAddress = good;
    longAddress[0] = "   Address: " + std::string(200, 'a');
    Case cases[] = {
        {"empty file", "", 0},
        {"only an Address line", "   Address: 0000:20:00.0\n", 0},
        {"cut after the class line", joined(cut), 1},
        {"cut before the class line", joined(noClass), 0},
        {"garbled values", joined(garbled), 2},
        {"a line longer than 1023 characters shifts its entry", joined(longLine), 1},
        {"a long address word", joined(longAddress), 2},
        {"binary junk", std::string("\0\xff\x01" "Address\n\n\n", 13) + std::string(70, '\n'), 0},
        {"a line without an end", joined(good) + "   Address: 0000:22:00.0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot r;
        writeFile(r("/opt/kav/pcilist.txt"), c.text);
        PCIMRI pci(log);
        EXPECT_EQ(c.count, pci.pciDevices.size());
        for (const PCIDevice& d : pci.pciDevices)
            EXPECT_LE(d.busdevfuncStr.size(), 15u);
    }
    {
        TempRoot r;
        writeFile(r("/opt/kav/pcilist.txt"), joined(cut));
        PCIMRI pci(log);
        ASSERT_EQ(1u, pci.pciDevices.size());
        EXPECT_EQ(0x20, pci.pciDevices[0].busNum);
        EXPECT_EQ(0x1563, pci.pciDevices[0].deviceID);
        EXPECT_EQ(0, pci.pciDevices[0].revisionID); // past the end: unchanged
        EXPECT_EQ(1, pci.pciDevices[0].embeddedID);
    }
    {
        TempRoot r;
        writeFile(r("/opt/kav/pcilist.txt"), joined(garbled));
        PCIMRI pci(log);
        ASSERT_EQ(2u, pci.pciDevices.size());
        EXPECT_EQ(0, pci.pciDevices[0].busNum); // the value stays as it was
        EXPECT_EQ(2, pci.pciDevices[0].classCode);
    }
    // No list file at all: nothing listed, every lookup fails.
    TempRoot none;
    PCIMRI pci(log);
    EXPECT_TRUE(pci.pciDevices.empty());
    PCIDevice d;
    int slot = 7;
    EXPECT_EQ(-1, pci.getPCIDevice(0x20, 0, 0, d));
    EXPECT_EQ(-1, pci.getPCIDeviceSlotNum(0x20, 0, 0, slot));
    EXPECT_EQ(7, slot);
}

TEST(PCIMRISlotType, Map)
{
    struct {
        int smbios, want;
    } rows[] = {{6, 2}, {14, 3}, {18, 4}, {165, 5}, {170, 5}, {171, 6}, {176, 6}, {177, 7}, {182, 7},
                {164, 1}, {183, 1}, {9, 1}, {0, 1}, {-1, 1}, {255, 1}};
    for (auto r : rows)
        EXPECT_EQ(r.want, PCIMRI::getPCISlotType(r.smbios)) << r.smbios;
}

} // namespace
