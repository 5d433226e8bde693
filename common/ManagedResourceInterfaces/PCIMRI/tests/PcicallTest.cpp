// Name lookup over the four pci.ids sources.

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "pcicall.h"

namespace {

using KAVTest::TempRoot;
using KAVTest::writeFile;

// The data is arranged so that a careless match gives a wrong name. The pair 1111 2222 stands
// under both 0001 and 5678 with different names, and a comment line separates 5678 from its own
// pair. Device 9abc has no pair at all, so one found for it would have to come from a neighbour.
const char* const kBlock = "1234  Vendor A\n"
                           "\t0001  First\n"
                           "\t\t1234 5678  Sub of first\n"
                           "\t\t1111 2222  Pair of first\n"
                           "\t5678  Name A\n"
                           "# a comment inside the block\n"
                           "\t\t1111 2222  Name B\n"
                           "\t9abc  Another\n"
                           "ABCD  Upper Vendor\n"
                           "\tEF01  Upper device\n"
                           "\tef02  Lower device\n";

// Holds the return code together with string copies of both names, so a test can compare them
// after the C buffers are gone.
struct Lookup {
    int rc;
    std::string vendor, product;
};

// Both buffers start as "Unknown", which lets a test tell a name that was written from a buffer
// the lookup left alone. A failed lookup may still have filled in the vendor: 1234:4444 gives -1
// with "Vendor A" and "Unknown".
Lookup lookup(int v, int d, int sv, int sd)
{
    char vendor[PCI_NAME_BUFSIZE] = "Unknown";
    char product[PCI_NAME_BUFSIZE] = "Unknown";
    int rc = pci_get_device_name(v, d, sv, sd, vendor, product);
    return {rc, vendor, product};
}

// One row of ids with the expected result. An id of -1 means that it is absent, and the text in
// what labels a failure through SCOPED_TRACE.
struct Case {
    const char* what;
    int v, d, sv, sd;
    int rc;
    const char* vendor;
    const char* product;
};

TEST(PcicallTest, DeviceAndSubsystemLines)
{
    TempRoot root;
    writeFile(root("/etc/vmware/pci.ids"), kBlock);
    const Case cases[] = {
        {"subsystem pair of the device", 0x1234, 0x5678, 0x1111, 0x2222, 0, "Vendor A", "Name B"},
        // Also: the subsystem entry of an earlier device that contains the
        // wanted digits is not taken for the device.
        {"no subsystem ids", 0x1234, 0x5678, -1, -1, 0, "Vendor A", "Name A"},
        {"another pair falls back to the device", 0x1234, 0x5678, 0x1111, 0x3333, 0, "Vendor A", "Name A"},
        {"one subsystem id missing", 0x1234, 0x5678, 0x1111, -1, 0, "Vendor A", "Name A"},
        // The pair belongs to a later device, not to this one.
        {"pair of another device", 0x1234, 0x9abc, 0x1111, 0x2222, 0, "Vendor A", "Another"},
        {"pair of the first device", 0x1234, 0x0001, 0x1111, 0x2222, 0, "Vendor A", "Pair of first"},
        {"upper-case vendor id is a number", 0xabcd, 0xef02, -1, -1, 0, "Upper Vendor", "Lower device"},
        {"device ids are lower-case text", 0xabcd, 0xef01, -1, -1, -1, "Upper Vendor", "Unknown"},
        {"unknown device", 0x1234, 0x4444, -1, -1, -1, "Vendor A", "Unknown"},
        {"unknown vendor keeps the buffers", 0x4321, 0x5678, -1, -1, -1, "Unknown", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lookup r = lookup(c.v, c.d, c.sv, c.sd);
        EXPECT_EQ(c.rc, r.rc);
        EXPECT_EQ(c.vendor, r.vendor);
        EXPECT_EQ(c.product, r.product);
    }
}

TEST(PcicallTest, SourcesInOrder)
{
    TempRoot root;
    writeFile(root("/usr/share/hwdata/default.pciids.d/a.ids"), "1234  From a\n\t5678  Product a\n");
    writeFile(root("/usr/share/hwdata/default.pciids.d/b.ids"), "1234  From b\n\t5678  Product b\n");
    writeFile(root("/usr/share/hwdata/driver.pciids.d/x.ids"), "1234  Driver dir\n\t9999  Driver product\n");
    writeFile(root("/etc/vmware/pci.ids"), "1234  Host file\n\t7777  Host product\n");
    writeFile(root("/opt/kav/pci.ids"), "1e8b  Maker\n\t3307  Lumo\n\t\t1e8b 0101  Channel\n");

    // Directory entries are tried from the alphabetically last one.
    Lookup r = lookup(0x1234, 0x5678, -1, -1);
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ("From b", r.vendor);
    EXPECT_EQ("Product b", r.product);
    r = lookup(0x1234, 0x9999, -1, -1);
    EXPECT_EQ("Driver dir", r.vendor);
    EXPECT_EQ("Driver product", r.product);
    r = lookup(0x1234, 0x7777, -1, -1);
    EXPECT_EQ("Host file", r.vendor);
    EXPECT_EQ("Host product", r.product);
    // The management processor's functions are named only from the
    // product's own file, device and subsystem together.
    r = lookup(0x1e8b, 0x3307, 0x1e8b, 0x0101);
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ("Maker", r.vendor);
    // Here the subsystem name is added in parentheses after the device name, whereas the ordinary
    // sources return the subsystem name alone.
    EXPECT_EQ("Lumo (Channel)", r.product);
    r = lookup(0x1e8b, 0x3307, 0x1e8b, 0x0102);
    // Subsystem 0102 is not listed under the device, so the plain device name remains without
    // parentheses.
    EXPECT_EQ("Lumo", r.product);
    // No product file: the lookup fails, whatever the other sources know.
    remove(root("/opt/kav/pci.ids").c_str());
    EXPECT_EQ(-1, lookup(0x1e8b, 0x3307, 0x1e8b, 0x0101).rc);
}

// Walks the whole 16-bit range, so an id accepted by mistake changes the total as surely as one
// that was lost. The sum is a count only while subsysId_is_Lumo returns exactly 0 or 1.
TEST(PcicallTest, LumoSubsystemIds)
{
    int n = 0;
    for (int id = 0; id <= 0xFFFF; ++id)
        n += subsysId_is_Lumo(id);
    EXPECT_EQ(5, n);
}

TEST(PcicallTest, DamagedFilesGiveNoName)
{
    TempRoot root;
    // An id without a name, an id followed only by spaces, and a line far longer than a name
    // buffer; none of them may be taken for the block of vendor 1234.
    std::string junk = "1234\n1234  \n" + std::string(5000, 'x') + "\n";
    // After the real vendor line come empty tab lines and two entries for 5678 without a name. The
    // search has to go on past them to the first 5678 line that has one.
    junk += "1234  Junk Vendor\n\t\n\t\t\n\t5678\n\t5678 \n\t" + std::string(5000, '5') + "\n";
    // The length is passed explicitly because the literal contains a NUL; without it the string
    // would end at "Late" and the NUL case would not be tested.
    junk += std::string("\t5678  Late\0 name\n", 17);
    for (int i = 0; i < 256; ++i)
        junk.push_back(static_cast<char>(i));
    junk += "\t5678  Unterminated";
    writeFile(root("/etc/vmware/pci.ids"), junk);
    Lookup r = lookup(0x1234, 0x5678, -1, -1);
    // Lines that are not of the format are passed over; a name stops at a
    // NUL byte.
    EXPECT_EQ(0, r.rc);
    EXPECT_EQ("Junk Vendor", r.vendor);
    EXPECT_EQ("Late", r.product);
    // Names longer than the buffer are cut, never overrun.
    writeFile(root("/etc/vmware/pci.ids"), "1234  " + std::string(400, 'V') + "\n\t5678  " + std::string(400, 'P'));
    r = lookup(0x1234, 0x5678, -1, -1);
    EXPECT_EQ(std::string(255, 'V'), r.vendor);
    // 255 characters and the terminating NUL fill the buffer. The product line also ends the file
    // without a newline, so this covers reading an unterminated last line.
    EXPECT_EQ(std::string(255, 'P'), r.product);
}

// Debian's pci.ids as the host's own file: sample device and subsystem
// names against a plain reading of the same file.
TEST(PcicallTest, DebianPciIds)
{
    const char* real = "/usr/share/misc/pci.ids";
    std::ifstream in(real);
    // The package is a hard requirement: without the file the test fails rather than being
    // skipped.
    ASSERT_TRUE(in) << "Debian's pci.ids package is needed";
    std::stringstream ss;
    ss << in.rdbuf();
    TempRoot root;
    writeFile(root("/etc/vmware/pci.ids"), ss.str());

    struct Want {
        int v, d, sv, sd;
        std::string vendor, product;
    };
    std::vector<Want> wants;
    std::istringstream lines(ss.str());
    std::string line, vendorName;
    // n counts device lines and is also raised by one for each subsystem sample taken; both
    // sampling steps below depend on it.
    int vendor = -1, device = -1, n = 0;
    std::map<int, bool> seenVendor;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == 'C')
            break; // the class list follows the vendors
        if (line[0] != '\t') {
            // A vendor line has four hex digits, two spaces and the name, which therefore starts
            // at offset 6.
            vendor = std::stoi(line.substr(0, 4), nullptr, 16);
            vendorName = line.substr(6);
            // The first block of a vendor id is the one found.
            if (seenVendor[vendor])
                vendor = -1;
            // For a repeated vendor id, vendor is now -1, so the device and subsystem lines of
            // that later block fail the vendor >= 0 tests and are not sampled.
            seenVendor[vendor] = true;
        } else if (vendor >= 0 && line[1] != '\t') {
            device = std::stoi(line.substr(1, 4), nullptr, 16);
            // Takes the first device and then one whenever n is a multiple of 400. The leading tab
            // moves the name to offset 7.
            if (n++ % 400 == 0)
                wants.push_back({vendor, device, -1, -1, vendorName, line.substr(7)});
        } else if (vendor >= 0 && device >= 0 && n % 97 == 0 && line.size() > 13) {
            // Two tabs, two four-digit ids with a space between them and two more spaces put the
            // name at offset 13, hence the size check above.
            int sv = std::stoi(line.substr(2, 4), nullptr, 16), sd = std::stoi(line.substr(7, 4), nullptr, 16);
            wants.push_back({vendor, device, sv, sd, vendorName, line.substr(13)});
            // n does not change between the subsystem lines of one device, so without this step
            // all of them would be taken. With n at 97 the first line is sampled, n becomes 98 and
            // the rest are passed over.
            ++n;
        }
    }
    // Keeps the loop below from passing with few or no samples, for instance if the file's layout
    // changed and the parser above recognised little.
    ASSERT_GT(wants.size(), 50u);
    for (const Want& w : wants) {
        SCOPED_TRACE(w.vendor + " / " + w.product);
        Lookup r = lookup(w.v, w.d, w.sv, w.sd);
        EXPECT_EQ(0, r.rc);
        EXPECT_EQ(w.vendor, r.vendor);
        EXPECT_EQ(w.product.substr(0, 255), r.product);
    }
    // These names are written out by hand, so they still catch an error that the parser above and
    // the lookup have in common.
    Lookup x550 = lookup(0x8086, 0x1563, -1, -1);
    EXPECT_EQ("Intel Corporation", x550.vendor);
    EXPECT_EQ("Ethernet Controller X550", x550.product);
    Lookup hba = lookup(0x1000, 0x0097, 0x1000, 0x3090);
    EXPECT_EQ("Broadcom / LSI", hba.vendor);
    EXPECT_EQ("SAS9311-8i", hba.product);
}

} // namespace
