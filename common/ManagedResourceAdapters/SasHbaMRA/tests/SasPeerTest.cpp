// sg3-utils and hdparm decode what the simulated SAS targets answer
// through the pass-through requests, and name every command block the
// inventory walk sends. The tools cannot open the simulated nodes (they
// exist only in this process), so they read the answers as hex files.

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OwnProcess.h"
#include "SasCsmi.h"
#include "SasSim.h"
#include "SasTopology.h"
#include "TestSupport.h"

namespace {

using namespace SasTest;
using Bytes = std::vector<uint8_t>;

// Runs the command through the shell with its error output folded into the text, so that a tool's
// complaint shows up in the message of a failed expectation. If the shell cannot be started the
// result is empty. The exit status is not looked at: callers judge by the text alone.
std::string run(const std::string& cmd)
{
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return out;
    char line[512];
    // A line longer than 511 characters arrives in several pieces; appending them unchanged joins
    // it again.
    while (fgets(line, sizeof line, p))
        out += line;
    pclose(p);
    return out;
}

// Sixteen bytes to a row: index 15, 31 and so on end with a newline, the others with a blank. The
// buffer of four holds two digits, the separator and the terminator.
std::string hex(const Bytes& b)
{
    std::string s;
    char one[4];
    for (size_t i = 0; i < b.size(); ++i) {
        snprintf(one, sizeof one, "%02x%c", b[i], i % 16 == 15 ? '\n' : ' ');
        s += one;
    }
    return s + "\n";
}

// Both pass-through requests keep the target in the same place, so ssp and identify share this.
// The text must hold sixteen hex digits, since std::stoul throws on anything else. For
// "5000C50000000001" byte 24 becomes 0x50, byte 26 becomes 0xC5 and byte 31 becomes 0x01.
void address(uint8_t* b, const std::string& sas)
{
    b[21] = 255;
    for (int i = 0; i < 8; ++i)
        b[24 + i] = static_cast<uint8_t>(std::stoul(sas.substr(2 * i, 2), nullptr, 16));
}

// One SCSI command to a target; the data it returned.
Bytes ssp(SAS_HANDLE h, const std::string& sas, Bytes cdb, uint32_t len)
{
    Bytes b(CSMI_SSP_HEADER + len, 0);
    address(b.data(), sas);
    // The command block has the bytes from 44 up to the field at 60, so a block may be at most 16
    // bytes long; the 16-byte read capacity fills this exactly.
    b[40] = static_cast<uint8_t>(cdb.size());
    memcpy(&b[44], cdb.data(), cdb.size());
    b[60] = 1;
    memcpy(&b[88], &len, 4);
    // A function that returns a value cannot use the ASSERT macros. After a refused request the
    // test therefore goes on with whatever the buffer holds, and the later expectations fail as
    // well.
    EXPECT_EQ(0, CsmiSasSspPassThru(h, b.data(), nullptr));
    return Bytes(b.begin() + CSMI_SSP_DATA, b.begin() + CSMI_SSP_DATA + len);
}

Bytes identify(SAS_HANDLE h, const std::string& sas)
{
    Bytes b(CSMI_STP_HEADER + 512, 0);
    address(b.data(), sas);
    // From here on lies the ATA register frame, host to device: frame type, the bit that marks a
    // command, then 0xEC for IDENTIFY DEVICE. Byte 48 is offset 12 of that frame, the sector
    // count, and one sector is the 512 bytes asked for below.
    b[36] = 0x27;
    b[37] = 0x80;
    b[38] = 0xEC;
    b[48] = 1;
    b[56] = 0x11;
    const uint32_t len = 512;
    memcpy(&b[60], &len, 4);
    EXPECT_EQ(0, CsmiSasStpPassThru(h, b.data(), nullptr));
    return Bytes(b.begin() + CSMI_STP_DATA, b.begin() + CSMI_STP_DATA + 512);
}

class SasPeerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The element states are chosen so that the enclosure test can find each word in the
        // decoded text: fan 2 reads as critical, temperature 3 as noncritical, and power supply 5
        // and slot 5 as not installed.
        json box = {{"sasAddress", addr(0x200)}, {"kind", "ses"}, {"vendor", "QN"}, {"product", "QNENC12"},
                    {"revision", "0204"}, {"serial", "QNB1"}, {"authentication", true}, {"power", {1, 5}},
                    {"fans", {1, 2}}, {"temps", {3}},
                    {"slots", json::array({json{{"status", 1}, {"device", addr(2)}}, json{{"status", 5}}})}};
        json array = {{"sasAddress", addr(0x202)}, {"kind", "ses"}, {"vendor", "QN"}, {"product", "SR STORALL G2"},
                      {"revision", "0300"}, {"managed", {{"local", "192.0.2.15"}, {"partner", "192.0.2.16"}}}};
        json devices = json::array(
            {disk(1, {{"ssd", true}, {"asc", 0x5D}, {"ascq", 0x10}, {"workload", {{"hours", 100}, {"endurance", 10}}},
                      {"defects", {{"format", 5}, {"length", 16}}}}),
             disk(2, {{"blocks", 0x180000000ull}}), disk(3, {{"sata", true}, {"ssd", true}}), box, array,
             json{{"sasAddress", addr(6)}, {"kind", "tape"}, {"vendor", "QN"}, {"product", "QNT-LTO9"},
                  {"revision", "T901"}, {"serial", "QT1"}, {"vendorPage", {{"vendor", "QN"}, {"product", "QNT"}}}}});
        json c = controller(json::array({phy(0, addr(1)), phy(1, addr(2)), phy(2, addr(3)), phy(4, addr(0x200)),
                                         phy(5, addr(0x202)), phy(6, addr(6))}),
                            devices);
        // The simulated server has to stand before the library looks for a controller. TearDown
        // runs before the members are destroyed, so the handle is closed while the server is still
        // there.
        s = server(MODEL10, c);
        ULONG index = 0;
        ASSERT_EQ(0, SasGetNextHba(nullptr, &h, &index, GetSasHostCount()));
        ASSERT_NE(nullptr, h);
    }
    void TearDown() override { CloseSasHandle(h); }
    // The tool argument may carry options, as in "sg_ses --status --all", because --inhex is
    // simply appended. Each call overwrites the same answer file, which is fine as the tool has
    // finished by the time run returns.
    std::string decode(const std::string& tool, const Bytes& data)
    {
        std::string file = s->root.path() + "/answer.hex";
        KAVTest::writeFile(file, hex(data));
        return run(tool + " --inhex=" + file);
    }
    std::unique_ptr<KAVTest::SimServer> s;
    SAS_HANDLE h = nullptr;
};

TEST_F(SasPeerTest, InquiryAndVitalProductDataPages)
{
    struct Case {
        const char* tool;
        std::string target;
        Bytes cdb;
        uint32_t len;
        std::vector<const char*> shown;
    } cases[] = {
        {"sg_inq", addr(1), {0x12, 0, 0, 0, 116, 0}, 116, {"QNDRV", "QD1200SAS", "Q1A0", "Peripheral device type: disk"}},
        {"sg_inq", addr(0x200), {0x12, 0, 0, 0, 116, 0}, 116, {"QNENC12", "EncServ=1", "enclosure services device"}},
        {"sg_inq", addr(6), {0x12, 0, 0, 0, 116, 0}, 116, {"QNT-LTO9", "tape"}},
        {"sg_vpd", addr(1), {0x12, 1, 0x80, 0, 255, 0}, 255, {"Unit serial number", "QS1001"}},
        {"sg_vpd", addr(0x202), {0x12, 1, 0x85, 0, 60, 0}, 60, {"192.0.2.15", "192.0.2.16"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tool) + " " + k.target);
        Bytes data = ssp(h, k.target, k.cdb, k.len);
        // Bytes 2 and 3 of a vital product data page give the length after its four-byte header.
        // Cutting there keeps the zero padding of the request buffer away from the decoder: a page
        // length of 8 leaves 12 bytes.
        if (k.tool == std::string("sg_vpd"))
            data.resize(4 + (data[2] << 8 | data[3]));
        std::string out = decode(k.tool, data);
        for (const char* t : k.shown)
            EXPECT_NE(std::string::npos, out.find(t)) << out;
    }
}

TEST_F(SasPeerTest, CapacityLogAndEnclosurePages)
{
    // (This sg_readcap reads no hex file: the capacity bytes are checked here.)
    Bytes rc10 = ssp(h, addr(2), {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 8);
    // The drive has 0x180000000 blocks, so its last block is 0x17FFFFFFF. That does not fit in 32
    // bits, and the short form answers all ones, followed by the block size 0x200. The long form
    // below carries the real number in eight bytes.
    EXPECT_EQ((Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 2, 0}), rc10);
    Bytes rc16 = ssp(h, addr(2), {0x9E, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0}, 32);
    EXPECT_EQ((Bytes{0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 2, 0}), Bytes(rc16.begin(), rc16.begin() + 12));
    std::string out;

    // The two top bits of byte 2 select the kind of values, and 0x40 asks for the current
    // cumulative ones, so page 0x2F is sent as 0x6F. The length goes into the low length byte
    // alone and must stay below 256. The minimum stops a page length beyond the answer from
    // growing the data with zeros.
    auto logPage = [&](uint8_t page, uint32_t len) {
        Bytes d = ssp(h, addr(1), {0x4D, 0, static_cast<uint8_t>(0x40 | page), 0, 0, 0, 0, 0, static_cast<uint8_t>(len), 0},
                      len);
        d.resize(std::min<size_t>(d.size(), 4 + (d[2] << 8 | d[3])));
        return decode("sg_logs", d);
    };
    out = logPage(0x00, 252);
    EXPECT_NE(std::string::npos, out.find("Informational exceptions")) << out;
    EXPECT_NE(std::string::npos, out.find("Solid state media")) << out;
    out = logPage(0x2F, 252);
    EXPECT_NE(std::string::npos, out.find("IE asc = 0x5d, ascq = 0x10")) << out;

    auto diagnostic = [&](uint8_t page) {
        // The allocation length 0x0800 in bytes 3 and 4 is the same 2048 that sizes the buffer;
        // the two have to be changed together.
        Bytes d = ssp(h, addr(0x200), {0x1C, 1, page, 0x08, 0x00, 0}, 2048);
        d.resize(4 + (d[2] << 8 | d[3]));
        return d;
    };
    Bytes config = diagnostic(0x01), status = diagnostic(0x02), additional = diagnostic(0x0A);
    out = decode("sg_ses --status --page=cf", config);
    for (const char* t : {"Power supply", "Cooling", "Temperature sensor", "Array device slot", "QNENC12"})
        EXPECT_NE(std::string::npos, out.find(t)) << out;
    // The status page does not say what its elements are, so the configuration page with the
    // element types has to be in the same input. Each page was cut to its own length, which lets
    // the next one begin right behind it.
    Bytes both = config;
    both.insert(both.end(), status.begin(), status.end());
    both.insert(both.end(), additional.begin(), additional.end());
    out = decode("sg_ses --status --all", both);
    for (const char* t : {"status: Critical", "status: Not installed", "status: Noncritical", "SAS address: 0x5000c50000000002"})
        EXPECT_NE(std::string::npos, out.find(t)) << out;
}

TEST_F(SasPeerTest, HdparmReadsTheSataDrivesIdentify)
{
    Bytes id = identify(h, addr(3));
    std::string words;
    char w[6];
    for (int i = 0; i < 256; ++i) {
        // Identify data are 16-bit words with the low byte first, while hdparm reads them as
        // four-digit numbers: bytes 40 00 become 0040. Eight words make a row.
        snprintf(w, sizeof w, "%04x%c", id[2 * i] | id[2 * i + 1] << 8, i % 8 == 7 ? '\n' : ' ');
        words += w;
    }
    std::string file = s->root.path() + "/identify.txt";
    KAVTest::writeFile(file, words);
    std::string out = run("/sbin/hdparm --Istdin < " + file);
    for (const char* t : {"Model Number:       QNDRV QD1200SAS", "Serial Number:      QS1003", "Firmware Revision:  Q1A0",
                          "Nominal Media Rotation Rate: Solid State Device", "Checksum: correct"})
        EXPECT_NE(std::string::npos, out.find(t)) << out;
}

// Every command block one update sends is a command sg3-utils knows by name.
TEST_F(SasPeerTest, EveryCommandTheWalkSendsIsNamed)
{
    // The fixture's handle is given up first, and the null keeps TearDown from closing it a second
    // time. Clearing the log afterwards leaves only the commands of the update below.
    CloseSasHandle(h);
    h = nullptr;
    Sim::clearSasCommandLog();
    SAS_LL_HEAD root{};
    // The enumeration of this process is spent: the walk's own list opens
    // nothing more, so drive it through a node of its own.
    void* p = nullptr;
    ASSERT_EQ(0, SasGetMemory(sizeof(SAS_LL_HBA), &p));
    SAS_LL_HBA* hba = static_cast<SAS_LL_HBA*>(p);
    ASSERT_EQ(0, OpenSasHandle(1, &hba->hHBA));
    root.pHead = hba;
    UpdateSasData(&root);
    const std::map<uint8_t, const char*> names = {
        {0x12, "Inquiry"}, {0x25, "Read capacity(10)"}, {0x9E, "Read capacity(16)"}, {0x1A, "Mode sense(6)"},
        {0x4D, "Log sense"}, {0x37, "Read defect data(10)"}, {0x1C, "Receive diagnostic results"},
    };
    // Drives of one kind are asked the same things, so equal command blocks are folded and the
    // tool is started once for each distinct block.
    std::set<Bytes> seen;
    for (const Bytes& cdb : Sim::sasCommandLog())
        seen.insert(cdb);
    std::set<uint8_t> opcodes;
    for (const Bytes& cdb : seen) {
        opcodes.insert(cdb[0]);
        std::string bytes;
        char one[4];
        for (uint8_t b : cdb) {
            snprintf(one, sizeof one, "%02x ", b);
            bytes += one;
        }
        std::string out = run("sg_decode_sense --cdb " + bytes);
        auto it = names.find(cdb[0]);
        SCOPED_TRACE(bytes);
        if (it != names.end())
            EXPECT_NE(std::string::npos, out.find(it->second)) << out;
        else
            EXPECT_NE(std::string::npos, out.find("Opcode=0x26")) << out; // the vendor's carrier data command
    }
    // Comparing whole sets works both ways: a new command that is not listed here fails the test,
    // and so does one that the walk no longer sends.
    EXPECT_EQ((std::set<uint8_t>{0x12, 0x1A, 0x1C, 0x25, 0x26, 0x37, 0x4D, 0x9E}), opcodes);
    FreeSasList(&root);
}

} // namespace

// SetUp spends the single enumeration a process has, so every test needs a process of its own.
int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
