// The command lines of the daemon and its tool, and the environment
// variables they keep in the simulated management processor.
#include "TokdHarness.h"

#include "Layout.h"
#include "Profile.h"

#include "BmcChannel.h"
#include "Packets.h"
#include "QovUtil.h"
#include "SmBios.h"

#include <cstring>
#include <functional>
#include <tuple>
#include <strings.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

using TokdTest::Host;

namespace {

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.supportedSystem();
        host.sim().setClockMode(MpSim::Sim::Auto);
    }
    int tokd(const std::string& opt, std::string& out) { return host.run(TokdTest::tokdBinary(), {opt}, &out); }
    int esxcli(const std::vector<std::string>& args, std::string& out)
    {
        return host.run(TokdTest::esxcliBinary(), args, &out);
    }
    bool exists(const std::string& hostPath) { return KAVTest::fileExists(host.path(hostPath)); }
    std::string ev(const std::string& name)
    {
        std::string v;
        return host.sim().ev(name, v) ? v : std::string("<none>");
    }
    Host host{false};
};

std::string u32Bytes(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

} // namespace

TEST_F(Cli, ShowReportsTheSettingAndWhetherTheRelayRuns)
{
    std::string out;
    host.sim().setEv("VLHVM6", std::string(1, '\1'));
    EXPECT_EQ(1, tokd("-C", out));
    EXPECT_EQ("TOK Reverse Mode is Enabled.\nTOK Reverse Proxy Service is not running.\n", out);

    KAVTest::writeFile(host.path("/opt/qov/tok_rev.text"), "");
    host.sim().setEv("VLHVM6", std::string(1, '\0'));
    EXPECT_EQ(0, tokd("-C", out));
    EXPECT_EQ("TOK Reverse Mode is Disabled.\nTOK Reverse Proxy Service is running.\n", out);
}

TEST_F(Cli, MissingVariableIsCreatedWithZeroByTheFirstRead)
{
    std::string out;
    EXPECT_EQ(0, tokd("-C", out));
    EXPECT_EQ(std::string(1, '\0'), ev("VLHVM6"));
}

TEST_F(Cli, UnsupportedSystemsAreRefused)
{
    struct Case {
        const char* manufacturer;
        const char* family;
        bool supported;
    } cases[] = {{"QN Systems", "Stratum 5", true},
                 {"QN Systems", "Meshframe X", true},
                 {"QN Systems", "Other", false},
                 {"Acme", "Other", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        host.supportedSystem(c.manufacturer, c.family);
        std::string out;
        tokd("-C", out);
        EXPECT_EQ(!c.supported, out == "TOK is not supported on this system.\n");
    }
    // Without the management processor's PCI function nothing is supported.
    KAVTest::writeFile(host.path("/opt/qov/pcilist.txt"), "   Vendor ID: 0x1e8b\n   Device ID: 0x3307\n"
                                                           "   SubVendor ID: 0x1e8b\n   SubDevice ID: 0x3381\n");
    std::string out;
    EXPECT_EQ(0, tokd("-C", out));
    EXPECT_EQ("TOK is not supported on this system.\n", out);
}

// The simulated servers that kavsim lays out carry what the daemon and its
// tool look for; only the one with the newer management processor passes.
TEST(LaidOutServer, OnlyTheNewerManagementProcessorRunsTheDaemonAndTheTool)
{
    struct Case {
        const char* profile;
        bool supported;
    } cases[] = {{"lumo5", true}, {"default", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        KAVTest::TempDir dir;
        Sim::layout(Sim::builtInProfile(c.profile), dir("root"));
        Host host(dir("root"), false);
        host.sim().setClockMode(MpSim::Sim::Auto);
        std::string out;
        EXPECT_EQ(0, host.run(TokdTest::esxcliBinary(), {"-s"}, &out));
        EXPECT_EQ(c.supported ? "Current Periodic Test Trap Interval is [0] seconds.\nPeriodic Test Trap is Disabled.\n"
                              : "QOV Periodic Trap is not supported on this system.\n",
                  out);
        EXPECT_EQ(0, host.run(TokdTest::tokdBinary(), {"-C"}, &out));
        EXPECT_EQ(c.supported ? "TOK Reverse Mode is Disabled.\nTOK Reverse Proxy Service is not running.\n"
                              : "TOK is not supported on this system.\n",
                  out);
        if (!c.supported)
            continue;
        // The host's SNMP agent is on: reverse mode starts its relay.
        EXPECT_EQ(0, host.run(TokdTest::tokdBinary(), {"-E"}, &out));
        EXPECT_EQ("TOK Reverse Mode is Enabled.\nStarting TOK Reverse Proxy Service...\n", out);
        EXPECT_TRUE(host.sim().waitLog("BMC Reverse Proxy Connected."));
    }
}

TEST_F(Cli, DisableStopsTheRelayAndClearsTheSetting)
{
    std::string out;
    host.sim().setEv("VLHVM6", std::string(1, '\0'));
    EXPECT_EQ(0, tokd("-D", out));
    EXPECT_EQ("TOK Reverse Proxy Service is Not Running.\nTOK Reverse Mode is already disabled.\n", out);

    KAVTest::writeFile(host.path("/opt/qov/tok_rev.text"), "");
    host.sim().setEv("VLHVM6", std::string(1, '\1'));
    EXPECT_EQ(0, tokd("-D", out));
    EXPECT_EQ("Stopping TOK Reverse Proxy Service...\nDisabling TOK Reverse Mode...\n", out);
    EXPECT_TRUE(exists("/opt/qov/stop_tok_rev.text"));
    EXPECT_FALSE(exists("/opt/qov/tok_rev.text"));
    EXPECT_EQ(std::string(1, '\0'), ev("VLHVM6"));
}

TEST_F(Cli, EnableRefusesWhileHostSnmpIsOffAndReportsWhatRunsAlready)
{
    std::string out;
    host.sim().setEv("VLHVM6", std::string(1, '\0'));
    KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"), "<config><snmp><enable>false</enable></snmp></config>\n");
    EXPECT_EQ(0, tokd("-E", out));
    EXPECT_EQ("ESXi Host SNMP disabled. Cannot enable and run TOK Reverse Proxy.\n", out);
    EXPECT_EQ(std::string(1, '\0'), ev("VLHVM6"));

    host.sim().setEv("VLHVM6", std::string(1, '\1'));
    KAVTest::writeFile(host.path("/opt/qov/tok_rev.text"), "");
    EXPECT_EQ(0, tokd("-E", out));
    EXPECT_EQ("TOK Reverse Mode is already enabled.\nTOK Reverse Proxy Service is already running.\n", out);
}

TEST_F(Cli, EnableWritesTheSettingAndStartsTheReverseRelay)
{
    std::string out;
    host.sim().setEv("VLHVM6", std::string(1, '\0'));
    KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"), "<config><snmp><enable>true</enable></snmp></config>\n");
    KAVTest::writeFile(host.path("/opt/qov/stop_tok_rev.text"), "");
    EXPECT_EQ(0, tokd("-E", out));
    EXPECT_EQ("TOK Reverse Mode is Enabled.\nStarting TOK Reverse Proxy Service...\n", out);
    EXPECT_EQ(std::string(1, '\1'), ev("VLHVM6"));
    EXPECT_FALSE(exists("/opt/qov/stop_tok_rev.text"));
    EXPECT_TRUE(host.sim().waitLog("BMC Reverse Proxy Connected."));
}

TEST_F(Cli, ToolSetsShowsAndClearsTheTestTrapInterval)
{
    struct Case {
        std::vector<std::string> args;
        int before;           // -1: no variable yet
        std::string out;
        int status;
        int after;            // -1: unchanged
        bool marker;
    } cases[] = {
        {{"-e", "5", "M"}, 0,
         "Periodic Test Trap has been Enabled with interval of [5 minute(s)] or [300 second(s)]\n"
         "QOV will be restarted within 2 minutes.\n",
         0, 300, true},
        {{"-e", "30", "S"}, 0,
         "Periodic Test Trap has been Enabled with interval of [30 second(s)] \nQOV will be restarted within 2 minutes.\n",
         0, 30, true},
        {{"-e", "7", "D"}, -1,
         "Periodic Test Trap has been Enabled with interval of [7 day(s)] or [604800 second(s)]\n"
         "QOV will be restarted within 2 minutes.\n",
         0, 604800, true},
        {{"-e", "29", "S"}, 0, "Invalid interval value.  Valid range is from 30 seconds to 7 days.", 255, -1, false},
        {{"-e", "8", "D"}, 0, "Invalid interval value.  Valid range is from 30 seconds to 7 days.", 255, -1, false},
        {{"-e", "99999999999999", "D"}, 0, "Invalid interval value.  Valid range is from 30 seconds to 7 days.", 255,
         -1, false},
        {{"-e", "5", "X"}, 0, "Invalid units.", 255, -1, false},
        {{"-e"}, 0, "Invalid units.", 255, -1, false},
        {{"-e", "5", "M"}, 300, "Periodic Test Trap is already Enabled with the same Interval [300 second(s)].\n", 0,
         -1, false},
        {{"-s"}, 0, "Current Periodic Test Trap Interval is [0] seconds.\nPeriodic Test Trap is Disabled.\n", 0, -1,
         false},
        {{"-s"}, 60, "Current Periodic Test Trap Interval is [60] seconds.\nPeriodic Test Trap is Enabled.\n", 0, -1,
         false},
        {{"-d"}, 0, "Periodic Test Trap is already Disabled.\n", 0, -1, false},
        {{"-d"}, 60, "Periodic Test Trap has been Disabled.\nQOV will be restarted within 2 minutes.\n", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        unlink(host.path("/opt/qov/ptrap.text").c_str());
        if (c.before >= 0)
            host.sim().setEv("VLHVM8", u32Bytes(static_cast<uint32_t>(c.before)));
        std::string before = ev("VLHVM8");
        std::string out;
        EXPECT_EQ(c.status, esxcli(c.args, out));
        EXPECT_EQ(c.out, out);
        if (c.after >= 0) {
            EXPECT_EQ(u32Bytes(static_cast<uint32_t>(c.after)), ev("VLHVM8"));
        } else if (c.before >= 0) {
            EXPECT_EQ(before, ev("VLHVM8"));
        }
        EXPECT_EQ(c.marker, exists("/opt/qov/ptrap.text"));
    }
}

TEST_F(Cli, ToolCreatesAMissingIntervalWithZero)
{
    ASSERT_EQ("<none>", ev("VLHVM8"));
    std::string out;
    EXPECT_EQ(0, esxcli({"-s"}, out));
    EXPECT_EQ("Current Periodic Test Trap Interval is [0] seconds.\nPeriodic Test Trap is Disabled.\n", out);
    EXPECT_EQ(u32Bytes(0), ev("VLHVM8"));
}

TEST_F(Cli, ToolWithoutAChannelFailsTheWrite)
{
    host.sim().setChannelCount(0);
    std::string out;
    EXPECT_EQ(1, esxcli({"-e", "5", "M"}, out));
    EXPECT_EQ("", out);
    EXPECT_FALSE(exists("/opt/qov/ptrap.text"));
}

// ---- the variable requests on the wire, driven in this process

TEST_F(Cli, VariableRequestsCarryTheDocumentedBytes)
{
    std::vector<std::string> seen;
    host.sim().setHook([&](int, const std::string& pkt) {
        seen.push_back(pkt);
        return false;
    });
    int fd = openMP();
    ASSERT_GE(fd, 0);
    msg_seqno = 0;
    uint8_t status = 0xFF, one = 1;
    ASSERT_EQ(0, OsSetEV(fd, "VLHVM6", &one, 1, &status));
    EXPECT_EQ(0, status);
    uint32_t value = 0;
    int got = -1;
    ASSERT_EQ(0, OsGetEV(fd, "VLHVM8", &value, 4, &status, &got));
    EXPECT_EQ(EV_NO_SUCH, status);
    EXPECT_EQ(0, got);
    closeMP(fd);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(std::string("\x15\x00\x01\x00\x00\x00\x01\x00\xd8\x02\x05\x01\x00VLHVM6\x00\x01", 21), seen[0]);
    EXPECT_EQ(std::string("\x14\x00\x02\x00\x00\x00\x01\x00\xd8\x02\x04\x04\x00VLHVM8\x00", 20), seen[1]);
    host.sim().setHook(nullptr);
}

TEST_F(Cli, SequenceWrapsAndMismatchedRepliesFail)
{
    int fd = openMP();
    ASSERT_GE(fd, 0);
    msg_seqno = 63;
    uint8_t status = 0, v = 0;
    int got = 0;
    ASSERT_EQ(0, OsGetEV(fd, "X", &v, 1, &status, &got));
    EXPECT_EQ(64, msg_seqno);
    ASSERT_EQ(0, OsGetEV(fd, "X", &v, 1, &status, &got));
    EXPECT_EQ(1, msg_seqno);
    // A reply for another request, or with another function, is no answer.
    for (int bad : {2, 8, 9}) {
        SCOPED_TRACE(bad);
        host.sim().setHook([&](int node, const std::string& pkt) {
            std::string r(11, '\0');
            memcpy(&r[0], pkt.data(), 8);
            r[8] = static_cast<char>(0xDC);
            r[9] = 2;
            r[bad] = static_cast<char>(r[bad] + 1);
            r += std::string("\x04\x00\x01\x00\x01", 5);
            host.sim().sendLocked(node, r);
            return true;
        });
        EXPECT_EQ(1, OsGetEV(fd, "X", &v, 1, &status, &got));
    }
    host.sim().setHook(nullptr);
    closeMP(fd);
}

// ---- the SMBIOS reader

TEST_F(Cli, SmbiosSystemRecordMatchesDmidecode)
{
    ASSERT_EQ(0, SmBiosInit(1));
    void* records = nullptr;
    int count = 0;
    ASSERT_EQ(0, getSmbiosRecordsByType(1, &records, &count));
    ASSERT_EQ(1, count);
    const _SMBIOS_SYSTEM_INFORMATION& s = *static_cast<_SMBIOS_SYSTEM_INFORMATION*>(records);
    std::string image = host.path("/vmfs/devices/char/mem/smbios");
    std::string out;
    host.run("/usr/sbin/dmidecode", {"--from-dump", image, "-s", "system-manufacturer"}, &out);
    EXPECT_EQ(out, std::string(s.manufacturer) + "\n");
    host.run("/usr/sbin/dmidecode", {"--from-dump", image, "-s", "system-family"}, &out);
    EXPECT_EQ(out, std::string(s.family) + "\n");
    host.run("/usr/sbin/dmidecode", {"--from-dump", image, "-s", "system-uuid"}, &out);
    EXPECT_EQ(0, strcasecmp(out.c_str(), (std::string(s.systemUUID) + "\n").c_str())) << out;
    EXPECT_STREQ("SKU1", s.skuNumber);
    free(records);
    EXPECT_EQ(-1, getSmbiosRecordsByType(9, &records, &count));
    EXPECT_EQ(0, count);
    SmBiosDeinit();
}

TEST_F(Cli, SmbiosWalkStopsAtMalformedStructures)
{
    // A type-1 structure that claims more than the table holds, and one
    // whose strings never end: nothing is read past the table.
    struct Case {
        std::string table;
        int count;
    } cases[] = {{std::string("\x01\x40\x01\x00\x01\x00", 6), 0},
                 {std::string("\x01\x08\x01\x00\x01\x02\x03\x04" "abc", 11), 0},
                 {std::string("\x01\x02\x01\x00\x00\x00", 6), 0},
                 {std::string("\x01\x08\x01\x00\x09\x02\x03\x04" "a\0\0", 11), 1}};
    for (const Case& c : cases) {
        std::string ep = TokdTest::smbiosEntryPoint(c.table.size() + 40); // longer than what is there
        KAVTest::writeFile(host.path("/vmfs/devices/char/mem/smbios"), ep + c.table);
        ASSERT_EQ(0, SmBiosInit(1));
        void* records = nullptr;
        int count = 0;
        getSmbiosRecordsByType(1, &records, &count);
        EXPECT_EQ(c.count, count);
        if (count == 1) {
            EXPECT_STREQ("Undefined", static_cast<_SMBIOS_SYSTEM_INFORMATION*>(records)->manufacturer);
        }
        free(records);
        SmBiosDeinit();
    }
}

namespace {

// An SMBIOS image: an entry point and the given structures, each with its
// strings, then the end structure.
std::string smbiosWith(const std::vector<std::string>& structures)
{
    std::string table;
    for (const std::string& s : structures)
        table += s;
    table += std::string("\x7f\x04\xff\xff\x00\x00", 6);
    return TokdTest::smbiosEntryPoint(table.size()) + table;
}

// A structure of the given type, handle and formatted bytes behind the
// header, followed by its strings.
std::string structure(int type, uint16_t handle, const std::string& body, const std::vector<std::string>& strings)
{
    std::string s;
    s += static_cast<char>(type);
    s += static_cast<char>(4 + body.size());
    s += static_cast<char>(handle & 0xff);
    s += static_cast<char>(handle >> 8);
    s += body;
    for (const std::string& t : strings)
        s += t + '\0';
    if (strings.empty())
        s += '\0';
    s += '\0';
    return s;
}

std::string bytes(std::initializer_list<int> v)
{
    std::string s;
    for (int b : v)
        s += static_cast<char>(b);
    return s;
}

} // namespace

TEST_F(Cli, SmbiosEntryPointMustBeWholeAndPassBothChecksums)
{
    std::string table = structure(1, 1, bytes({1, 0, 0, 0}), {"Maker"}) + std::string("\x7f\x04\xff\xff\x00\x00", 6);
    std::string good = TokdTest::smbiosEntryPoint(table.size());
    auto changed = [&](const std::function<void(std::string&)>& change) {
        std::string ep = good;
        change(ep);
        return ep;
    };
    struct Case {
        const char* what;
        std::string image;
        bool read;
    } cases[] = {
        {"at the start", good + table, true},
        {"16 bytes in", std::string(16, '\0') + good + table, true},
        {"a longer entry point: the table follows it",
         changed([](std::string& ep) {
             ep += '\0';
             ep[5] = 32;
             TokdTest::smbiosChecksums(ep);
         }) + table,
         true},
        {"entry point checksum", changed([](std::string& ep) { ++ep[4]; }) + table, false},
        {"intermediate checksum", changed([](std::string& ep) { ++ep[21], --ep[15]; }) + table, false},
        {"no intermediate anchor",
         changed([](std::string& ep) {
             ep[17] = 'X';
             TokdTest::smbiosChecksums(ep);
         }) + table,
         false},
        {"length 0x1E as the 2.1 tables state it: the table still follows the 31 bytes",
         changed([](std::string& ep) {
             ep[5] = 0x1E;
             TokdTest::smbiosChecksums(ep);
         }) + table,
         true},
        {"length below the standard's",
         changed([](std::string& ep) {
             ep[5] = 0x1D;
             TokdTest::smbiosChecksums(ep);
         }) + table,
         false},
        {"length 0",
         changed([](std::string& ep) {
             ep[5] = 0;
             TokdTest::smbiosChecksums(ep);
         }) + table,
         false},
        {"length beyond the data", changed([](std::string& ep) { ep[5] = 40; }).substr(0, 31), false},
        {"entry point cut short", good.substr(0, 24), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KAVTest::writeFile(host.path("/vmfs/devices/char/mem/smbios"), c.image);
        ASSERT_EQ(c.read ? 0 : -1, SmBiosInit(1));
        void* records = nullptr;
        int count = 0;
        EXPECT_EQ(c.read ? 0 : -1, getSmbiosRecordsByType(1, &records, &count));
        EXPECT_EQ(c.read ? 1 : 0, count);
        if (count == 1) {
            EXPECT_STREQ("Maker", static_cast<_SMBIOS_SYSTEM_INFORMATION*>(records)->manufacturer);
        }
        free(records);
        SmBiosDeinit();
    }
}

TEST_F(Cli, SmbiosFirmwareTableAndRecordPrints)
{
    // Firmware inventory 0x50 belongs to the device correlated by 0x40,
    // which is slot 0x10; inventory 0x51 to the onboard device 0x11 via 0x41.
    std::string slot = structure(9, 0x10, bytes({1, 0xa6, 0x05, 0x03, 0x04, 0x01, 0x00, 0x0c, 0x01, 0x00, 0x00, 0x0c, 1 << 3}),
                                 {"PCI-E Slot 1"});
    std::string onboard = structure(41, 0x11, bytes({1, 0x85, 1, 0, 0, 0x02, (3 << 3) | 1}), {"Embedded NIC"});
    auto correlation = [](uint16_t h, uint16_t dev) {
        std::string b(30, '\0');
        b[0] = static_cast<char>(dev & 0xff);
        b[1] = static_cast<char>(dev >> 8);
        b[4] = '\x86';
        b[5] = '\x80';
        b[24] = 1; // the strings: path, UEFI name, name, location
        b[25] = 2;
        b[26] = 3;
        b[27] = 4;
        return structure(203, h, b, {"PciRoot(0x0)", "NIC", h == 0x40 ? "Slot Adapter" : "Embedded LOM", "Loc\x01"});
    };
    auto inventory = [](uint16_t h, uint16_t dev, const char* version) {
        return structure(240, h, bytes({dev & 0xff, dev >> 8, 0x04, 0x03, 0x02, 0x01, 1}), {version});
    };
    // A short system record (25 bytes) with a UUID in the swapped layout.
    std::string uuid = bytes({0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x11, 0xd0, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
    std::string system = structure(1, 0x01, bytes({1, 2, 3, 4}) + uuid + bytes({6}), {"QN", "Server", "1", "SN"});
    // Five connector entries' room: still four are decoded.
    std::string map(2 + 16 * 5, '\0');
    map[0] = 1;
    const int firstBytes[] = {0x00, 0x21, 0xf3, 0x70};
    for (int m = 0; m < 4; ++m) {
        map[2 + 2 * m] = static_cast<char>(firstBytes[m]);
        map[3 + 2 * m] = static_cast<char>(m == 1 ? 0x85 : 0x02);
    }
    std::string portMap = structure(222, 0x60, map, {});
    KAVTest::writeFile(host.path("/vmfs/devices/char/mem/smbios"),
                       smbiosWith({system, slot, onboard, correlation(0x40, 0x10), correlation(0x41, 0x11),
                                   inventory(0x50, 0x40, "2.10.1"), inventory(0x51, 0x41, "8.4.0"), portMap}));
    ASSERT_EQ(0, SmBiosInit(0));

    _QOV_FW_TBL* table = nullptr;
    int n = 0;
    getQovFwTable(&table, &n);
    ASSERT_EQ(2, n);
    EXPECT_EQ(std::make_tuple(0x0c, 0x01, 0x00), std::make_tuple(+table[0].busNumber, +table[0].deviceNumber,
                                                                  +table[0].functionNumber));
    EXPECT_STREQ("Slot Adapter", table[0].Name);
    EXPECT_STREQ("Loc.", table[0].uefiLoc);
    EXPECT_EQ(std::make_tuple(0x02, 0x03, 0x01), std::make_tuple(+table[1].busNumber, +table[1].deviceNumber,
                                                                  +table[1].functionNumber));
    char version[128] = "";
    getFwVersionfromBios(0x02, 0x03, version);
    EXPECT_STREQ("8.4.0", version);

    void* records = nullptr;
    int count = 0;
    ASSERT_EQ(0, getSmbiosRecordsByType(1, &records, &count));
    const auto* s = static_cast<_SMBIOS_SYSTEM_INFORMATION*>(records);
    EXPECT_STREQ("33221100-5544-11d0-8899-aabbccddeeff", s->systemUUID);
    EXPECT_EQ(6, s->wakeupType);
    EXPECT_STREQ(".", s->skuNumber);
    EXPECT_STREQ("", s->family);
    KAVTest::StdoutCapture systemOut;
    DmiSystemInfo_print(records, count);
    std::string text = systemOut.text();
    EXPECT_EQ(0u, text.find("System Information record  (Type 1)\n   Handle              : 0x0001\n"));
    EXPECT_NE(std::string::npos, text.find("   Manufacturer        : QN\n"));
    EXPECT_EQ("\n\n", text.substr(text.size() - 2));
    free(records);

    ASSERT_EQ(0, getSmbiosRecordsByType(222, &records, &count));
    EXPECT_EQ(4, static_cast<SMBIOS_NIC_PORT_MAP_INFO*>(records)->byIOBays);
    KAVTest::StdoutCapture mapOut;
    DmiQNZBladePortMap_Print(records, count);
    text = mapOut.text();
    free(records);
    size_t at = text.find("   IO Bay 1\n");
    ASSERT_NE(std::string::npos, at);
    const char* expected[] = {"   Not Connected\n", "   Switch Port Connects to MEZZ# 2\n",
                              "   Switch Port Connects to Embedded Device on Virtual MEZZ\n", "   Reserved Value\n"};
    for (const char* e : expected) {
        size_t next = text.find(e, at);
        EXPECT_NE(std::string::npos, next) << e;
        at = next;
    }
    EXPECT_NE(std::string::npos, text.find("   Bay Width:  Double Wide\n"));
    EXPECT_NE(std::string::npos, text.find("   IO Bay 4\n"));
    EXPECT_EQ(std::string::npos, text.find("   IO Bay 5\n"));

    KAVTest::StdoutCapture tableOut;
    QovFwTable_Print(table, n);
    text = tableOut.text();
    EXPECT_EQ(0u, text.find("QOV Firmware Table Entry [0]\n"));
    EXPECT_NE(std::string::npos, text.find("QOV Firmware Table Entry [1]\n"));
    EXPECT_NE(std::string::npos, text.find("   Firmware Version    : 2.10.1\n"));

    // Every other record prints under its title.
    struct Print {
        int type;
        void (*print)(const void*, int);
        const char* title;
    } prints[] = {{9, DmiSystemSlot_Print, "System Slot record #1  (Type 9)\n"},
                  {41, DmiOnboardDevicesEx_Print, "Onboard Devices Extended Information record #1  (Type 41)\n"},
                  {203, DmiDeviceCorrelation_Print, "Device Correlation record #2  (Type 203)\n"},
                  {240, DmiFWInventory_Print, "Firmware Inventory record #2  (Type 240)\n"}};
    for (const Print& p : prints) {
        ASSERT_EQ(0, getSmbiosRecordsByType(p.type, &records, &count)) << p.type;
        KAVTest::StdoutCapture out;
        p.print(records, count);
        EXPECT_NE(std::string::npos, out.text().find(p.title)) << p.title;
        free(records);
    }
    SmBiosDeinit();
}

// ---- the management processor's own addresses

TEST_F(Cli, ManagementProcessorAddressesAndTheirMibFile)
{
    std::string v4(276, '\0');
    const unsigned char ip[4] = {20, 5, 168, 192}; // the bytes are written from the fourth down
    memcpy(&v4[32], ip, 4);
    host.sim().setReply(0x32, v4);
    std::string v6(512, '\0');
    v6[12] = 3; // IPv6 and IPv4 enabled
    v6[20 + 18] = 1; // the first address is not in use
    const unsigned char a[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    memcpy(&v6[40], a, 16);
    host.sim().setReply(0x120, v6);
    char text[64];
    ASSERT_EQ(0, get_Lumo_IPv4(text));
    EXPECT_STREQ("192.168.5.20", text);
    int has6 = 0, has4 = 0;
    ASSERT_EQ(0, get_Lumo_IPv6(text, &has6, &has4));
    EXPECT_STREQ("2001:db8::1", text);
    EXPECT_EQ(1, has6);
    EXPECT_EQ(1, has4);

    mkdir(host.path("/etc/config").c_str(), 0755);
    mkdir(host.path("/etc/config/ent_mib").c_str(), 0755);
    ASSERT_EQ(0, update_ent_mib_xml());
    std::string xml = KAVTest::readFile(host.path("/etc/config/ent_mib/qov.xml"));
    EXPECT_NE(std::string::npos, xml.find("<TAddress>192.168.5.20</TAddress>\n"));
    EXPECT_EQ(0u, xml.find("<ziv_ent_mib version=\"1.0\">\n<logical>\n"));
    // Not again within half an hour.
    unlink(host.path("/etc/config/ent_mib/qov.xml").c_str());
    EXPECT_EQ(0, update_ent_mib_xml());
    EXPECT_FALSE(exists("/etc/config/ent_mib/qov.xml"));
}

TEST(QovText, SmallTextHelpers)
{
    char a[] = "abc-def";
    getStr(a, 7);
    EXPECT_STREQ("abc", a);
    char b[] = "value \t\r\n";
    cleanStr(b);
    EXPECT_STREQ("value", b);
    char c[] = " ";
    cleanStr(c);
    EXPECT_STREQ(" ", c);
}

TEST_F(Cli, HostCommandsRunWithoutAShell)
{
    // The recorder leaves its arguments beside itself and exits with 3.
    std::string rec = host.path("/sbin/rec");
    KAVTest::writeFile(rec, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit 3\n");
    chmod(rec.c_str(), 0755);
    int status = qov_systemCmd("/sbin/rec  a;b $(touch x) 'c' |d");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(3, WEXITSTATUS(status));
    EXPECT_EQ("a;b\n$(touch\nx)\n'c'\n|d\n", KAVTest::readFile(rec + ".args"));
    for (const char* refused : {"", "   ", "rec a", "sbin/rec"})
        EXPECT_EQ(-1, qov_systemCmd(refused)) << refused;
    EXPECT_EQ(-1, qov_systemCmd(nullptr));
    EXPECT_EQ(127, WEXITSTATUS(qov_systemCmd("/sbin/missing")));
}

TEST_F(Cli, InstalledBundlesAreReadFromBothListings)
{
    std::string first = host.path("/var/db/esximg/vibs"), second = host.path("/locker/packages/var/db/locker/vibs");
    for (const std::string& d : {first, second})
        ASSERT_EQ(0, system(("mkdir -p " + d).c_str()));
    KAVTest::writeFile(first + "/b-net.xml", "<vib>\n<name>net-drv</name><version>2.1</version>\n"
                                             "<vendor>QN</vendor>\n<tag>driver</tag>\n"
                                             "<acceptance-level>certified</acceptance-level>\n</vib>\n");
    KAVTest::writeFile(first + "/a-tools.xml", "<name>tools</name>\n<summary>" + std::string(300, 's') +
                                                   "</summary>\n<release-date>2024-01-02</release-date>\n");
    KAVTest::writeFile(first + "/a-tools.xml.sig", "<name>signature</name>\n");
    KAVTest::writeFile(first + "/old.orig", "<name>old</name>\n");
    KAVTest::writeFile(second + "/c-locker.xml", "<name>locker</name>\n<installdate>today</installdate>\n");
    init_sw_installed_table();
    int count = 0;
    sw_table* table = get_software_installed_table(&count);
    ASSERT_EQ(3, count);
    EXPECT_STREQ("tools", table[0].name);
    EXPECT_EQ(255u, strlen(table[0].summary));
    EXPECT_STREQ("2024-01-02", table[0].releasedate);
    EXPECT_STREQ("net-drv", table[1].name);
    EXPECT_STREQ("driver", table[1].swtag);
    EXPECT_STREQ("certified", table[1].acceptancelevel);
    EXPECT_STREQ("locker", table[2].name);
    sw_table r;
    EXPECT_EQ(1, get_sw_entry("locker", &r));
    EXPECT_STREQ("today", r.installdate);
    EXPECT_EQ(0, get_sw_entry("signature", &r));
    deinit_sw_installed_table();
    EXPECT_EQ(0, SW_installed_count);
}
