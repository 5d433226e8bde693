// The Fibre Channel adapter through the system's HBA API loader, which
// reads "/etc/hba.conf": each test runs in a process of its own, in a
// private mount namespace where the simulated server's "etc/hba.conf"
// stands over the host's.

#include <cerrno>
#include <cstring>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>

#include <gtest/gtest.h>

#include "../../tests/SimServer.h"
#include "FcHbaMRA.h"
#include "OwnProcess.h"
#include "hbaapi.h"

namespace {

using Sim::json;

json port(int n, int state = 2)
{
    char wwn[17];
    snprintf(wwn, sizeof wwn, "200000000C9123%02X", 0x50 + n);
    return json{{"wwn", wwn}, {"fabric", "100000051E0A0B0C"}, {"fcId", 0x010200 + n}, {"type", 5}, {"state", state},
                {"supportedSpeed", 0x3A}, {"speed", 0x20}, {"maxFrameSize", 2048},
                {"symbolicName", "QN-FC port " + std::to_string(n)}, {"osDeviceName", "vmhba" + std::to_string(40 + n)},
                {"fc4", "0000010000000000000000000000000000000000000000000000000000000000"},
                {"stats", {{"secondsSinceLastReset", 3600}, {"txFrames", 1000 + n}, {"rxFrames", 2000 + n},
                           {"LIPCount", -1}, {"invalidCRCCount", 3}}}};
}

json adapter(int func, const std::string& pci)
{
    return json{{"name", "qnfc-" + std::to_string(func)}, {"pci", pci}, {"domain", 255},
                {"manufacturer", "Quinze Storage  "}, {"serial", "QNS0012345"}, {"model", "QN-FC1602"},
                {"modelDescription", "  Dual  port  16Gb  FC  adapter  "}, {"nodeWWN", "20000000C9123456"},
                {"nodeSymbolicName", "QN-FC1602 FW:2.10"}, {"hardwareVersion", "A1\t\n"},
                {"driverVersion", "12.8.1"}, {"optionROMVersion", "3.3"}, {"firmwareVersion", "2.10.4"},
                {"driverName", "qnfc"}, {"ports", json::array({port(2 * func), port(2 * func + 1)})}};
}

json fcFunction(const std::string& address, int bus, int func, const std::string& device, const std::string& sub)
{
    return json{{"address", address}, {"bus", bus}, {"device", 0}, {"function", func}, {"name", "vmhba" + std::to_string(func + 3)},
                {"vendor", "1e8b"}, {"device_id", device}, {"subvendor", "1e8b"}, {"subdevice", sub},
                {"class", "0c04"}, {"revision", 1}, {"module", "qnfc"}};
}

// The dual-function adapter on the first slot's bus (0x12), functions 1 and 2.
json dualFcSection()
{
    return json{{"adapters", json::array({adapter(0, "0000:12:00.1"), adapter(1, "0000:12:00.2")})}};
}

class FcHbaMRATest : public ::testing::Test {
protected:
    void start(const json& fc, const std::string& profile = "default", int bus = 0x12)
    {
        server.reset(new KAVTest::SimServer(
            [&](json& doc) {
                doc["pci"]["functions"].push_back(fcFunction("0000:" + hex(bus) + ":00.1", bus, 1, "f100", "0301"));
                doc["pci"]["functions"].push_back(fcFunction("0000:" + hex(bus) + ":00.2", bus, 2, "f1ff", "0301"));
                if (!fc.is_null()) // null: the profile's own adapters
                    doc["fc"] = fc;
            },
            profile));
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no private mount namespace: " << strerror(errno);
        std::string conf = server->root.path() + "/etc/hba.conf";
        ASSERT_EQ(0, mount(conf.c_str(), "/etc/hba.conf", nullptr, MS_BIND, nullptr)) << strerror(errno);
    }
    static std::string hex(int v)
    {
        char b[4];
        snprintf(b, sizeof b, "%02x", v);
        return b;
    }

    std::unique_ptr<KAVTest::SimServer> server;
    Logger log{"FcHbaMRATest"};
};

TEST_F(FcHbaMRATest, TwoFunctionsOfOneAdapterWithTheirPorts)
{
    start(dualFcSection());
    FcHbaMRA root(log);
    FcHbaAdapterStatusEnum status = FcHbaAdapterNewFail;
    std::unique_ptr<FcHbaAdapter> a(root.getFirstData(status));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(FcHbaAdapterStatusOK, status);
    EXPECT_EQ("qnfc-0", a->getName());
    EXPECT_EQ("Quinze Storage", a->getManufacturer());
    EXPECT_EQ("QNS0012345", a->getSerialNumber());
    EXPECT_EQ(" Dual port 16Gb FC adapter", a->getModelDescription());
    EXPECT_EQ("A1", a->getHardwareVersion());
    EXPECT_EQ("QN-FC1602", a->getModel());
    EXPECT_EQ("20000000C9123456", a->nodeWWNtoString());
    EXPECT_EQ(2u, a->getNumberOfPorts());
    EXPECT_EQ("", a->getPartNumber()); // only on the partitioned servers

    // Domain 255 reads as 0; the slot is the first slot's.
    pcidev_t t{};
    ASSERT_EQ(0, a->getPCIInfo(t));
    EXPECT_EQ(0, t.domain);
    EXPECT_EQ(0x12, t.bus);
    EXPECT_EQ(0, t.dev);
    EXPECT_EQ(1, t.func);
    EXPECT_EQ("1", a->getPCISlot());

    ASSERT_EQ(2u, a->ports.size());
    const FcHbaPort& p = a->ports[1];
    EXPECT_EQ(1u, p.getPortNumber());
    EXPECT_EQ("20:00:00:00:0C:91:23:51", p.portWWNtoString());
    EXPECT_EQ("10:00:00:05:1E:0A:0B:0C", p.fabricNametoString());
    EXPECT_EQ("Fabric", p.getPortTypeStr());
    EXPECT_EQ("Online", p.getPortStateStr());
    EXPECT_EQ("16 GB", FcHbaPortSpeedToStr(p.getPortSpeed()));
    EXPECT_EQ("vmhba41", p.getOSDeviceName());
    EXPECT_EQ(1001u, p.getTxFrames());
    EXPECT_EQ(0u, p.getLIPCount()); // not supported: all ones
    EXPECT_EQ(3u, p.getInvalidCRCCount());

    std::unique_ptr<FcHbaAdapter> b(root.getNextData(a.get(), status));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("qnfc-1", b->getName());
    EXPECT_EQ(a->getSerialNumber(), b->getSerialNumber());
    EXPECT_EQ(nullptr, root.getNextData(b.get(), status));

    // Between two refreshes a port goes down; a counter is counted, then
    // reported unsupported: the refresh builds its ports afresh, so it reads 0.
    server->set("/fc/adapters/1/ports/0/state", 6);
    server->set("/fc/adapters/1/ports/0/stats/LIPCount", 7);
    ASSERT_EQ(0, root.getAdapterData(b.get()));
    EXPECT_EQ(7u, b->ports[0].getLIPCount());
    server->set("/fc/adapters/1/ports/0/stats/LIPCount", -1);
    server->set("/fc/adapters/1/ports/0/stats/txFrames", 5000);
    // Deleting one adapter leaves the API loaded for the other.
    a.reset();
    ASSERT_EQ(0, b->updateAll());
    EXPECT_EQ("Link Down", b->ports[0].getPortStateStr());
    EXPECT_EQ(0u, b->ports[0].getLIPCount());
    EXPECT_EQ(5000u, b->ports[0].getTxFrames());
}

TEST_F(FcHbaMRATest, FailedCallsKeepWhatWasRead)
{
    json fc = dualFcSection();
    fc["faults"] = json::array({{{"request", "pci"}, {"adapter", 0}, {"fault", "error"}, {"times", 1}}});
    start(fc);
    FcHbaMRA root(log);
    FcHbaAdapterStatusEnum status;
    std::unique_ptr<FcHbaAdapter> a(root.getFirstData(status));
    ASSERT_NE(nullptr, a);
    // The PCI address failed once: no location yet; the next refresh gets it.
    pcidev_t t{};
    EXPECT_EQ(1, a->getPCIInfo(t));
    EXPECT_EQ("-1", a->getPCISlot());
    ASSERT_EQ(0, a->updateAll());
    EXPECT_EQ(0, a->getPCIInfo(t));

    struct Case {
        const char* request;
        const char* fault;
        size_t ports; // after the refresh
        uint64_t txFrames; // of the first port left
    } cases[] = {
        {"name", "error", 2, 1000},
        {"open", "error", 2, 1000},
        {"attributes", "busy", 2, 1000},
        {"port-attributes", "gone", 1, 1001}, // the first port is left out
        {"port-statistics", "error", 2, 0},   // the first port keeps zero counters
    };
    for (const Case& c : cases) {
        server->set("/fc/faults", json::array({{{"request", c.request}, {"adapter", 0}, {"fault", c.fault}, {"times", 1}}}));
        server->set("/fc/adapters/0/serial", std::string("QNS00") + c.request);
        EXPECT_EQ(1, a->updateAll()) << c.request;
        EXPECT_EQ(c.ports, a->ports.size()) << c.request;
        EXPECT_EQ(c.txFrames, a->ports.empty() ? 0 : a->ports[0].getTxFrames()) << c.request;
    }
    // None of the failed refreshes took the new serial from the attributes
    // but the two whose attributes were read.
    EXPECT_EQ("QNS00port-statistics", a->getSerialNumber());

    // Texts that fill their fields without a NUL end at the field.
    server->set("/fc/faults", json::array({{{"request", "attributes"}, {"adapter", 0}, {"fault", "garbled"}, {"times", 1}}}));
    ASSERT_EQ(0, a->updateAll());
    EXPECT_EQ(std::string(64, 'Q'), a->getSerialNumber());
    EXPECT_EQ(std::string(256, 'Q'), a->getModel());
}

TEST_F(FcHbaMRATest, PartNumbersOnThePartitionedServer)
{
    // Function 1 is on the table, function 2 is not.
    start(dualFcSection(), "blade", 0x12);
    FcHbaMRA root(log);
    FcHbaAdapterStatusEnum status;
    std::unique_ptr<FcHbaAdapter> a(root.getFirstData(status));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("QN-F16G-0001", a->getPartNumber());
    std::unique_ptr<FcHbaAdapter> b(root.getNextData(a.get(), status));
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("", b->getPartNumber());
}

TEST_F(FcHbaMRATest, TheBladesOwnAdapter)
{
    start(json(), "blade");
    FcHbaMRA root(log);
    FcHbaAdapterStatusEnum status;
    std::unique_ptr<FcHbaAdapter> a(root.getFirstData(status));
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(FcHbaAdapterStatusOK, status);
    EXPECT_EQ("QN-F16G-0001", a->getPartNumber());
    EXPECT_EQ(nullptr, root.getNextData(a.get(), status));
}

TEST_F(FcHbaMRATest, NoAdapters)
{
    start(json{{"adapters", json::array()}});
    FcHbaMRA root(log);
    FcHbaAdapterStatusEnum status = FcHbaAdapterNewFail;
    EXPECT_EQ(nullptr, root.getFirstData(status));
    EXPECT_EQ(FcHbaAdapterStatusOK, status);
}

TEST(FcHbaPortTest, SpeedsAndEmulatedValues)
{
    struct Case {
        int speed;
        const char* text;
    } cases[] = {{0x8020, "Not Negotiated"}, {0x14, "10 GB"}, {0x30, "16 GB"}, {0x18, "8 GB"},
                 {0x0A, "4 GB"},             {0x03, "2 GB"},  {0x01, "1 GB"},  {0, "Unknown"}, {0x40, "Unknown"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.text, FcHbaPortSpeedToStr(static_cast<FcHbaPortSpeedEnum>(c.speed))) << c.speed;
    Logger log;
    FcHbaPort p(log);
    EXPECT_EQ("Unknown", p.getPortTypeStr());
    p.loadEmulated(3);
    EXPECT_EQ("FA:FA:FA:FA:FA:FA:FA:FA", p.portWWNtoString());
    EXPECT_EQ(99u, p.getPortFcID());
    EXPECT_EQ(1u, p.getSecondsSinceLastReset());
    EXPECT_EQ(15u, p.getInvalidCRCCount());
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
