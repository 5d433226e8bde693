// sg3-utils decode what the simulated controller answers and name the
// command blocks the library sends.

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "CobaltFixture.h"
#include "HostSeam.h"
#include "qnbmic.h"

namespace {

// Merges the tool's error output into the result, so a missing tool shows up in the failure
// message. The exit status is not checked; callers judge by the text alone, and a failed popen
// gives an empty string that matches nothing they search for.
std::string run(const std::string& cmd)
{
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (p == nullptr)
        return out;
    char line[512];
    while (fgets(line, sizeof line, p) != nullptr)
        out += line;
    pclose(p);
    return out;
}

std::string hex(const uint8_t* b, size_t n)
{
    std::string s;
    // Room for two digits, a space and the terminator.
    char one[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(one, sizeof one, "%02x ", b[i]);
        s += one;
    }
    return s;
}

class QnBmicPeerTest : public CobaltFixture {
protected:
    void SetUp() override
    {
        CobaltFixture::SetUp();
        fd = KAVHost::devOpen("/dev/vciss/c0d0", O_RDWR);
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // bad descriptor.
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { KAVHost::devClose(fd); }
    // The reply to an inquiry, decoded by the given tool.
    std::string decoded(const char* tool, const uint8_t* lun, uint8_t page, uint8_t len)
    {
        uint8_t b[255];
        cobalt_error_info_t err;
        EXPECT_EQ(0, bmic_inquiry(fd, lun, page, b, len, &err));
        EXPECT_EQ(0u, err.command_status);
        // A standard inquiry is written out at the requested length. Other pages carry a 4-byte
        // header whose last byte counts what follows, so only the bytes actually answered reach
        // the decoder.
        size_t n = page == 0 ? len : 4u + b[3];
        std::string file = root("/inquiry.hex");
        KAVTest::writeFile(file, hex(b, n) + "\n");
        return run(std::string(tool) + " --inhex=" + file);
    }
    int fd = -1;
    uint8_t zero[8] = {0};
};

TEST_F(QnBmicPeerTest, InquiryPages)
{
    std::string std = decoded("sg_inq", zero, 0, 36);
    EXPECT_NE(std::string::npos, std.find("storage array controller")) << std;
    EXPECT_NE(std::string::npos, std.find("Vendor identification: QN")) << std;
    EXPECT_NE(std::string::npos, std.find("Product identification: QN AC24i Array")) << std;
    EXPECT_NE(std::string::npos, std.find("Product revision level: 2.65")) << std;
    std::string serial = decoded("sg_vpd", zero, 0x80, 255);
    EXPECT_NE(std::string::npos, serial.find("Unit serial number: QNC0021354")) << serial;
    // The volume's identifier, as the volume's LUN answers it.
    uint8_t volume[8] = {1, 0, 0, 0x40, 0, 0, 0, 0};
    std::string id = decoded("sg_vpd", volume, 0x83, 64);
    EXPECT_NE(std::string::npos, id.find("designator type: NAA")) << id;
    // An NAA type 6 identifier has 16 bytes; this text covers the first 14, leaving the last two
    // unchecked.
    EXPECT_NE(std::string::npos, id.find("0x600c0f514e433030323133353400")) << id;
}

// Every command block the library sent is one the peer recognises.
TEST_F(QnBmicPeerTest, CommandBlocksByName)
{
    // One scratch buffer serves every call, since only the logged command blocks matter and the
    // replies are ignored.
    uint8_t b[8704];
    cobalt_error_info_t err;
    bmic_inquiry(fd, zero, 0x83, b, 64, &err);
    bmic_identify_controller(fd, zero, reinterpret_cast<bmic_identify_controller_t*>(b), &err);
    bmic_fail_physical_drive(fd, zero, 1, &err);
    bmic_notify_on_event(fd, zero, reinterpret_cast<bmic_notify_on_event_t*>(b), &err);
    const char* want[] = {"Inquiry", "Opcode=0x26", "Opcode=0x27", "Vendor specific [0xc0]"};
    auto l = log();
    // Blocks and names are paired by position, so an extra command would shift them; stopping here
    // also keeps the loop within the four names.
    ASSERT_EQ(4u, l.size());
    for (size_t i = 0; i < l.size(); ++i) {
        std::string name = run("sg_decode_sense --cdb " + hex(l[i].cdb, l[i].cdbLen));
        EXPECT_NE(std::string::npos, name.find(want[i])) << name;
    }
}

} // namespace
