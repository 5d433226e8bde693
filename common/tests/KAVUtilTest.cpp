// The framework utilities against the stand-in object manager's broker and
// a simulated server.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "FrameworkFixture.h"
#include "KAVUtil.h"

using namespace CmpiCpp;
using KAV::KAVUtil;
using nlohmann::json;

namespace {

class UtilTest : public ::testing::Test {
protected:
    KAVTest::Framework fw;
};

TEST_F(UtilTest, HostNameIsReadAnewAndCutToTheSystemLimit)
{
    EXPECT_EQ("node-a.example", KAVUtil::getHostName());
    fw.setState("/server/hostname", "node-b");
    EXPECT_EQ("node-b", KAVUtil::getHostName());
    fw.setState("/server/hostname", std::string(300, 'h'));
    EXPECT_EQ(std::string(64, 'h'), KAVUtil::getHostName()); // cut, terminated
    fw.setState("/server/kernel/unameFails", true);
    EXPECT_EQ("Host Name Not Defined!", KAVUtil::getHostName());
    EXPECT_NE(std::string::npos, KAVUtil::getComputerSystemPath().str().find("Name=\"Host Name Not Defined!\""));
    EXPECT_EQ("Base Server", KAVUtil::getScopedConformingProfileName());
}

// A request reads the name once: what changes meanwhile is seen by the next
// request, and by other threads at once.
TEST_F(UtilTest, HostNameIsReadOnceWithinAScopeOfItsThread)
{
    {
        KAVUtil::HostNameScope request;
        fw.setState("/server/hostname", "node-b"); // before the first read: seen
        EXPECT_EQ("node-b", KAVUtil::getHostName());
        fw.setState("/server/hostname", "node-c");
        {
            KAVUtil::HostNameScope nested; // (the outermost counts)
            EXPECT_EQ("node-b", KAVUtil::getHostName());
        }
        EXPECT_NE(std::string::npos, KAVUtil::getComputerSystemPath().str().find("Name=\"node-b\""));
        std::string other;
        std::thread([&] { other = KAVUtil::getHostName(); }).join();
        EXPECT_EQ("node-c", other);
    }
    EXPECT_EQ("node-c", KAVUtil::getHostName());
}

TEST_F(UtilTest, BrokerIsProcessWideAndTheLastSetWins)
{
    EXPECT_EQ(fw.om().broker(), KAVUtil::getBroker());
    Cimom::ObjectManager other{Cimom::Config{}};
    KAVUtil::setBroker(CmpiBroker(other.broker()));
    EXPECT_EQ(other.broker(), KAVUtil::getBroker());
}

TEST_F(UtilTest, SystemPathsCarryTheHostAndTheirKeys)
{
    const std::string h = "//node-a.example/root/qnz:";
    const std::string chassis = h + "KAV_ComputerSystemChassis.CreationClassName=\"KAV_ComputerSystemChassis\",Tag=";
    struct {
        CmpiObjectPath path;
        std::string text;
    } cases[] = {
        {KAVUtil::getComputerSystemPath(),
         h + "KAV_ComputerSystem.CreationClassName=\"KAV_ComputerSystem\",Name=\"node-a.example\""},
        {KAVUtil::getChassisPath(), chassis + "\"1\""},
        {KAVUtil::getChassisPath(7), chassis + "\"7\""},
        {KAVUtil::getChassisPath(1234), chassis + "\"123\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.path.str());
}

TEST_F(UtilTest, PciDevicePathNamesThePciProvidersInstance)
{
    struct {
        int domain, bus, device, function;
        const char* deviceId;
    } cases[] = {
        {0, 0x13, 0, 2, "QNZ:KAV_PCIDevice:0000:13:00.2"},
        {0, 5, 0, 1, "QNZ:KAV_PCIDevice:0000:05:00.1"},
        {0, 0xff, 12, 7, "QNZ:KAV_PCIDevice:0000:ff:12.7"}, // device in decimal
        {1, 0, 31, 0, "QNZ:KAV_PCIDevice:0001:00:31.0"},
        {0xffff, 0xff, 31, 7, "QNZ:KAV_PCIDevice:ffff:ff:31.7"},
        {-1, 0x1000, 100, 9, "QNZ:KAV_PCIDevice:ffffffff:1000:100.9"}, // outside the ranges: whole
    };
    for (const auto& c : cases) {
        CmpiObjectPath p = KAVUtil::getPCIDevicePath(c.domain, c.bus, c.device, c.function);
        SCOPED_TRACE(c.deviceId);
        EXPECT_EQ(c.deviceId, p.getKey("DeviceID").str());
        EXPECT_EQ("KAV_PCIDevice", p.getKey("CreationClassName").str());
        EXPECT_EQ("KAV_ComputerSystem", p.getKey("SystemCreationClassName").str());
        EXPECT_EQ("node-a.example", p.getKey("SystemName").str());
        EXPECT_EQ("//node-a.example/root/qnz:KAV_PCIDevice", p.str().substr(0, 39));
    }
}

TEST_F(UtilTest, MarkersCountOnlyAsRootOwnedRegularFilesAndOneShotsGo)
{
    KAV_NEED_ROOT("markers owned by root and by another user");
    enum Kind { Absent, Root, Other, LinkToRootFile };
    struct {
        const char* file;
        bool (*test)();
        bool oneShot;
    } markers[] = {
        {"/tmp/KAV.heartbeats", KAVUtil::HeartBeatIndicationsEnabled, false},
        {"/tmp/KAV.test", KAVUtil::TestIndicationsEnabled, true},
        {"/tmp/KAV.EVConf", KAVUtil::TimeIntervalConfigured, true},
        {"/tmp/KAVPerfmon", KAVUtil::PerfmonEnabled, false},
    };
    KAVTest::writeFile(fw.root()("/etc/rootfile"), "x");
    for (const auto& m : markers) {
        for (Kind k : {Absent, Root, Other, LinkToRootFile}) {
            SCOPED_TRACE(std::string(m.file) + " kind " + std::to_string(k));
            std::string real = fw.root()(m.file);
            unlink(real.c_str());
            if (k == Root || k == Other)
                KAVTest::makeMarker(real, k == Root ? 0 : 1000);
            if (k == LinkToRootFile) {
                ASSERT_EQ(0, symlink(fw.root()("/etc/rootfile").c_str(), real.c_str()));
            }
            EXPECT_EQ(k == Root, KAVUtil::FileExistsAsRootPerms(m.file));
            EXPECT_EQ(k == Root, m.test());
            struct stat st;
            bool present = lstat(real.c_str(), &st) == 0;
            EXPECT_EQ(k != Absent && !m.oneShot, present);
            if (m.oneShot) {
                EXPECT_FALSE(m.test()); // on for one call only
                EXPECT_TRUE(KAVTest::fileExists(fw.root()("/etc/rootfile")));
            }
        }
    }
}

TEST(Version, CharactersAndParts)
{
    for (const char* ok : {"", "03.15.00", "b1.2", "T.2.1", "vF.0"})
        EXPECT_TRUE(KAVUtil::validateVersion(ok)) << ok;
    for (const char* bad : {"1.2a", "1 2", "-1"})
        EXPECT_FALSE(KAVUtil::validateVersion(bad)) << bad;

    using Fn = bool (*)(const std::string&, uint16_t&);
    const Fn major = KAVUtil::stringVersionToMajor, minor = KAVUtil::stringVersionToMinor,
             revision = KAVUtil::stringVersionToRevision, build = KAVUtil::stringVersionToBuild;
    struct {
        const char* text;
        Fn part;
        bool found;
        uint16_t value;
    } cases[] = {
        {"03.15.00", major, true, 3},   {"03.15.00", minor, true, 15},   {"03.15.00", revision, true, 0},
        {"03.15.00", build, false, 0xFFFF}, {"T.1.2", major, true, 1},   {"F.3.4.5", minor, true, 4},
        {"v.9", major, true, 9},        {"b.1.2", major, true, 0},       {"1.2.3", build, false, 0xFFFF},
        {"70000", major, true, 4464},   {"..7", major, true, 7},         {"1..2", minor, true, 2},
        {"x.5", major, true, 0},        {"99999999999999999999", major, true, 0xFFFF},
        {"", major, false, 0xFFFF},     {"T", major, false, 0xFFFF},
    };
    for (const auto& c : cases) {
        uint16_t v = 1;
        EXPECT_EQ(c.found, c.part(c.text, v)) << c.text;
        EXPECT_EQ(c.value, v) << c.text;
    }
}

TEST_F(UtilTest, ArgumentsKeysAndByteArrays)
{
    CmpiBroker broker(KAVUtil::getBroker());
    CmpiArgs in = makeCmpiArgs(broker);
    in.addArg("Name", "x");
    in.addArg("Count", static_cast<CMPIUint16>(5));
    EXPECT_EQ("x", KAVUtil::getArg(in, "Name", CMPI_string).str());
    EXPECT_EQ(5, static_cast<CMPIUint16>(KAVUtil::getArg(in, "Count", CMPI_uint16)));
    struct {
        const char* name;
        CMPIType type;
        std::string message;
    } bad[] = {
        {"Missing", CMPI_string, "Argument 'Missing' not present"},
        {"Count", CMPI_string,
         "Argument 'Count' has bad type " + CmpiData::typeToString(CMPI_uint16) + ", expecting " +
             CmpiData::typeToString(CMPI_string)},
    };
    for (const auto& b : bad) {
        try {
            KAVUtil::getArg(in, b.name, b.type);
            ADD_FAILURE() << b.name;
        } catch (const CmpiStatus& s) {
            EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, s.getRC());
            EXPECT_EQ(b.message, s.getMsg());
        }
    }

    std::string id = "kept";
    CmpiObjectPath one = makeCmpiObjectPath(broker, "root/qnz", "KAV_RecordLog");
    one.addKey("InstanceID", "QNZ:1");
    EXPECT_TRUE(KAVUtil::getInstanceID(one, id));
    EXPECT_EQ("QNZ:1", id);
    CmpiObjectPath other = makeCmpiObjectPath(broker, "root/qnz", "KAV_RecordLog");
    other.addKey("Name", "QNZ:2");
    CmpiObjectPath two = one;
    two.addKey("Name", "n");
    CmpiObjectPath number = makeCmpiObjectPath(broker, "root/qnz", "KAV_RecordLog");
    number.addKey("InstanceID", CmpiData(CMPIData{CMPI_uint16, CMPI_goodValue, {}}));
    for (const CmpiObjectPath* p : {&other, &two, &number}) {
        id = "kept";
        EXPECT_FALSE(KAVUtil::getInstanceID(*p, id)) << p->str();
        EXPECT_EQ("kept", id);
    }

    CmpiArray bytes = KAVUtil::stringToUint8Array(std::string("A\xff\0z", 4));
    ASSERT_EQ(4u, bytes.getSize());
    EXPECT_EQ(CMPI_uint8, bytes.getSimpleType());
    const unsigned expect[] = {0x41, 0xff, 0, 0x7a};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(expect[i], static_cast<CMPIUint8>(bytes.getElementAt(i)));
    EXPECT_EQ(0u, KAVUtil::stringToUint8Array("").getSize());
}

TEST_F(UtilTest, Mk9ServersByProductNameOrRomSizeReadEveryTime)
{
    struct {
        const char* product; // null: no system record
        int romSize;         // the ROM size byte; -1: no BIOS record
        bool mk9;
    } cases[] = {
        {"Stratum R3 Mk9", 127, true},  {"stratum mk9", 127, true},  {"MK 19", 127, true},
        {"Stratum R3 Mk10", 127, false}, {"Stratum R3 Mk10", 255, true}, // 16 MB ROM
        {"Stratum 9 R3", 255, true},    {"Stratum 9 R3", 127, false}, {nullptr, 255, true},
        {"Stratum", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product ? c.product : "(no system record)");
        fw.resetSmbios();
        if (c.product)
            fw.editSmbios("system", [&](json& r) { r["productName"] = c.product; });
        else
            fw.editSmbios("system", nullptr);
        if (c.romSize >= 0)
            fw.editSmbios("bios", [&](json& r) { r["romSize"] = c.romSize; });
        else
            fw.editSmbios("bios", nullptr);
        EXPECT_EQ(c.mk9, KAVUtil::isMk9Server(fw.log()));
    }
}

TEST_F(UtilTest, SystemUuidFromTheComputerSystemAdapter)
{
    EXPECT_EQ("5A3F9E21-7C44-4B1D-9A0E-2C6B8D4E1F70", KAVUtil::getSystemUUID(fw.log())); // the maker's identity
    fw.editSmbios("virtualId", nullptr);
    EXPECT_EQ("8F3C2A71-5D0E-4B6A-9C24-1E7B3D590A01", KAVUtil::getSystemUUID(fw.log()));
    fw.editSmbios("system", nullptr);
    EXPECT_EQ("", KAVUtil::getSystemUUID(fw.log()));
}

TEST(Status, TextsAndValues)
{
    using namespace KAV;
    EXPECT_EQ("Complete", opstatusToString(statusCompleted));
    EXPECT_EQ("Predicted failure", opstatusToString(statusPredictiveFailure));
    EXPECT_EQ("Non-recoverable error", opstatusToString(statusNonRecoverableError));
    EXPECT_EQ("Power mode", opstatusToString(statusPowerMode));
    EXPECT_EQ("Unknown operationalStatus value 25", opstatusToString(static_cast<operationalStatus>(25)));
    for (unsigned v = 0; v <= 18; ++v)
        EXPECT_EQ(v, static_cast<unsigned>(opstatusFromUint16(static_cast<uint16_t>(v))));
    EXPECT_EQ(statusUnknown, opstatusFromUint16(19));
    EXPECT_EQ(statusUnknown, opstatusFromUint16(0xFFFF));
}

TEST(Status, WorstOfTwo)
{
    using namespace KAV;
    const operationalStatus s40 = static_cast<operationalStatus>(40);
    struct {
        operationalStatus worst, rc, expect;
    } cases[] = {
        {statusOK, statusUnknown, statusOK},
        {statusUnknown, statusOK, statusOK},
        {statusUnknown, statusOther, statusUnknown},
        {statusOther, statusNoContact, statusUnknown},
        {statusOK, statusInService, statusStopped},
        {statusStopped, statusStressed, statusDegraded},
        {statusDegraded, statusStopped, statusDegraded},
        {statusError, statusLostCommunication, statusNonRecoverableError},
        {statusNonRecoverableError, statusOK, statusNonRecoverableError},
        {statusOK, statusPredictiveFailure, statusError},
        {statusOK, statusSupportingEntityInError, statusError},
        {statusOK, s40, statusOK},
        {statusOK, statusCompleted, statusOK},
        {statusOther, statusPowerMode, statusOther},
        {statusStressed, statusOK, statusOK},   // not a class: replaced
        {statusStarting, statusOther, statusOther},
        {s40, statusDegraded, statusDegraded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expect, updateWorst(c.worst, c.rc)) << c.worst << " " << c.rc;
}

TEST(Status, HealthAndSeverityMaps)
{
    using namespace KAV;
    const healthState health[19] = {
        healthStateUnknown,        healthStateUnknown,     healthStateOK,          healthStateDegraded,
        healthStateDegraded,       healthStateMajorFailure, healthStateMajorFailure, healthStateNonRecoverable,
        healthStateOK,             healthStateOK,          healthStateDegraded,    healthStateDegraded,
        healthStateUnknown,        healthStateNonRecoverable, healthStateMajorFailure, healthStateOK,
        healthStateMajorFailure,   healthStateOK,          healthStateOK,
    };
    for (unsigned v = 0; v <= 18; ++v)
        EXPECT_EQ(health[v], KAVUtil::opstatusToHealthState(static_cast<operationalStatus>(v))) << v;
    EXPECT_EQ(healthStateUnknown, KAVUtil::opstatusToHealthState(static_cast<operationalStatus>(19)));

    struct {
        int level;
        indicationSeverity severity;
    } levels[] = {{0, severityMinor}, {1, severityMajor}, {2, severityInformational}, {3, severityWarning},
                  {4, severityUnknown}, {5, severityCritical}, {6, severityUnknown}, {7, severityCritical},
                  {8, severityUnknown}, {99, severityUnknown}};
    for (const auto& l : levels)
        EXPECT_EQ(l.severity, KAVUtil::qnLogToCIMSeverity(static_cast<qnlogAlertLevel>(l.level))) << l.level;
}

} // namespace
