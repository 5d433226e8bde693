// The Fibre Channel module in the stand-in object manager on the simulated
// server, reading its adapters through the system's HBA API loader: each
// test runs in a process of its own, in a private mount namespace where
// the simulated server's "etc/hba.conf" stands over "/etc/hba.conf".

#include <cerrno>
#include <cstring>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleHarness.h"
#include "OwnProcess.h"
#include "TrapReceiver.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartFCHBA.ProviderName=\"KAVFCHBA\"";

class FCHBAProvider : public ::testing::Test {
public:
    // Lays out the profile (edited by edit) and binds its hba.conf.
    void start(const std::string& profile = "default", const std::function<void(json&)>& edit = nullptr)
    {
        Sim::Profile p = Sim::builtInProfile(profile);
        if (edit)
            edit(p.doc);
        h.reset(new ModuleHarness(p, MODULE_DIR, "KAVFCHBA.reg", "libKAVFCHBAProvider.so"));
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no private mount namespace: " << strerror(errno);
        std::string conf = h->root()("/etc/hba.conf");
        ASSERT_EQ(0, mount(conf.c_str(), "/etc/hba.conf", nullptr, MS_BIND, nullptr)) << strerror(errno);
    }
    void run() { EXPECT_EQ(json(0), h->performWork(autostart)["value"]); }
    json prop(const json& inst, const std::string& name) { return ModuleHarness::property(inst, name); }
    // The instance of cls whose property name has the value.
    json find(const std::string& cls, const std::string& name, const json& value)
    {
        for (const json& i : h->instances(cls))
            if (prop(i, name) == value)
                return i;
        return json();
    }
    std::string pathOf(const std::string& cls, const std::string& part)
    {
        for (const json& p : h->names(cls))
            if (p.get<std::string>().find(part) != std::string::npos)
                return p;
        return "";
    }
    json include(const std::string& portWWN, const json& value, const json& propertyList = {"Included"},
                 bool mustSucceed = true)
    {
        std::string link = pathOf("KAV_FCHBAFCPortGroupSystemSpecific", portWWN);
        std::string type = value.is_boolean() ? "boolean" : "string";
        return h->call({{"op", "modify"},
                        {"path", link},
                        {"properties", {{{"name", "Included"}, {"type", type}, {"value", value}}}},
                        {"propertyList", propertyList}},
                       mustSucceed);
    }
    json included(const std::string& portWWN)
    {
        for (const json& l : h->instances("KAV_FCHBAFCPortGroupSystemSpecific"))
            if (prop(l, "Member").get<std::string>().find(portWWN) != std::string::npos)
                return prop(l, "Included");
        return json();
    }
    std::vector<std::string> events()
    {
        std::vector<std::string> out;
        for (const json& i : h->takeIndications())
            out.push_back(prop(i, "EventID"));
        return out;
    }
    std::vector<uint32_t> traps()
    {
        std::vector<uint32_t> out;
        for (const Sim::MpTrap& t : h->takeTraps())
            out.push_back(t.specific);
        return out;
    }
    // The 256 inclusion bits kept in the management processor, as 32 bytes.
    std::vector<uint8_t> filterBits()
    {
        std::vector<uint8_t> v;
        Sim::Mp::instance().variable("VLHVM5", v);
        return v;
    }
    // Every instance the module publishes, its autostart instance aside.
    size_t total()
    {
        size_t n = 0;
        for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(std::string(MODULE_DIR) + "/KAVFCHBA.reg")))
            if (line.find(" instance") != std::string::npos && line.find("KAV_AutoStart") == std::string::npos)
                n += h->names(line.substr(9, line.find(' ', 9) - 9)).size();
        return n;
    }

    std::unique_ptr<ModuleHarness> h;
};

const char* const port0 = "10:00:00:00:C9:A8:00:00"; // adapter 0, port controller 1
const char* const port1 = "10:00:00:00:C9:A8:00:01"; // adapter 1, port controller 2

// The dual-function adapter: two adapters with one serial number, so
// port controllers 1 and 2, and two node WWNs, so two port groups.
TEST_F(FCHBAProvider, PublishesTheDualFunctionAdapter)
{
    start();
    // 1 system, 3 with the first adapter, 17 per adapter, 2 per group, 13 per port.
    EXPECT_EQ(1u + 3 + 2 * 17 + 2 * 2 + 2 * 13, total());
    EXPECT_FALSE(find("KAV_FCHBAPortController", "DeviceID", "20000000C9A80000:QNS0012500:1").is_null());
    EXPECT_FALSE(find("KAV_FCHBAPortController", "DeviceID", "20000000C9A80001:QNS0012500:2").is_null());
    EXPECT_EQ(2u, h->names("KAV_FCHBALogicalPortGroup").size());

    json port = find("KAV_FCHBAFCPort", "PermanentAddress", port0);
    ASSERT_FALSE(port.is_null());
    EXPECT_EQ("QNZ:20000000C9A80000-10:00:00:00:C9:A8:00:00", prop(port, "DeviceID"));
    EXPECT_EQ("20000000C9A80000", prop(port, "SystemName"));
    EXPECT_EQ("Fibre Channel Port 1", prop(port, "ElementName")); // one port on its adapter
    EXPECT_EQ("FCHBA FC port 0 on FCHBA controller 1", prop(port, "Description"));
    EXPECT_EQ(json({2}), prop(port, "OperationalStatus"));
    EXPECT_EQ(json({"OK Online"}), prop(port, "StatusDescriptions"));
    EXPECT_EQ(json(16000000000ULL), prop(port, "Speed"));
    EXPECT_EQ(json(16000000000ULL), prop(port, "MaxSpeed"));
    EXPECT_EQ("Fabric", prop(port, "OtherPortType"));
    EXPECT_EQ(json(2048), prop(port, "SupportedMaximumTransmissionUnit"));

    // The port's statistics, its PCI device and its endpoint by association.
    std::string portPath = pathOf("KAV_FCHBAFCPort", port0);
    json stats = h->call({{"op", "associators"}, {"path", portPath}, {"assocClass", "KAV_FCHBAFCPortFCPortStatistics"}})["instances"];
    ASSERT_EQ(1u, stats.size());
    EXPECT_EQ("QNZ:20000000C9A80000-10:00:00:00:C9:A8:00:00", prop(stats[0], "InstanceID"));
    EXPECT_EQ(json(120000), prop(stats[0], "PacketsTransmitted"));
    EXPECT_EQ(json(0), prop(stats[0], "LIPCount")); // not supported: all ones
    EXPECT_EQ(json(1), prop(stats[0], "LinkFailures"));
    std::string controller = pathOf("KAV_FCHBAPortController", "QNS0012500:1");
    std::vector<std::string> pci = h->associatorNames(controller, "KAV_FCHBAPortControllerPCIDevice");
    ASSERT_EQ(1u, pci.size());
    EXPECT_NE(std::string::npos, pci[0].find("KAV_PCIDevice.")) << pci[0];
    EXPECT_NE(std::string::npos, pci[0].find("QNZ:KAV_PCIDevice:0000:a8:00.0")) << pci[0];
    EXPECT_EQ(1u, h->associatorNames(portPath, "KAV_FCHBAFCPortSCSIProtocolEndpoint").size());

    // Counters are read afresh: words count four bytes, the product wraps.
    h->setState("/fc/adapters/0/ports/0/stats/txWords", (1ULL << 62) + 1);
    h->setState("/fc/adapters/0/ports/0/stats/rxWords", 25);
    stats = h->call({{"op", "associators"}, {"path", portPath}, {"assocClass", "KAV_FCHBAFCPortFCPortStatistics"}})["instances"];
    ASSERT_EQ(1u, stats.size());
    EXPECT_EQ(json(4), prop(stats[0], "BytesTransmitted"));
    EXPECT_EQ(json(100), prop(stats[0], "BytesReceived"));

    json rom = find("KAV_FCHBAFirmwareIdentityBIOS", "InstanceID", "QNZ:20000000C9A80000:1");
    EXPECT_EQ("3.3", prop(rom, "VersionString"));
    EXPECT_EQ(json(3), prop(rom, "MajorVersion"));
    EXPECT_EQ(json(3), prop(rom, "MinorVersion"));
    EXPECT_EQ(json({2}), prop(h->instances("KAV_FCHBAComputerSystem")[0], "OperationalStatus"));
    EXPECT_EQ(json({2}), prop(h->instances("KAV_FCHBAGroupSystemSpecificCollection")[0], "GroupOperationalStatus"));
}

// Three adapters: two functions of one card (one serial number, one node
// WWN) and a card whose PCI address cannot be read.
TEST_F(FCHBAProvider, NumbersGroupsAndPCILinksOfTheStorageServer)
{
    start("storage");
    EXPECT_EQ(1u + 3 + 17 + 17 + 16 + 2 * 2 + 4 * 13, total());
    for (const char* id : {"20000000C9AF0000:QNS0013100:1", "20000000C9AF0000:QNS0013100:2",
                           "20000000C9B00000:QNS0013377:1"})
        EXPECT_FALSE(find("KAV_FCHBAPortController", "DeviceID", id).is_null()) << id;
    EXPECT_EQ(2u, h->names("KAV_FCHBAPortControllerPCIDevice").size());
    // The first group has the three ports of the first card.
    std::string group = pathOf("KAV_FCHBALogicalPortGroup", "QNZ:20000000C9AF0000");
    EXPECT_EQ(3u, h->associatorNames(group, "KAV_FCHBAFCPortLogicalPortGroup").size());

    struct {
        const char* wwn;
        const char* elementName;
        json status;
        const char* type;
    } ports[] = {{"10:00:00:00:C9:AF:00:00", "Fibre Channel Port 1-0", {2}, "Fabric"},
                 {"10:00:00:00:C9:AF:00:01", "Fibre Channel Port 1-1", {10}, "Public Loop"},
                 {"10:00:00:00:C9:AF:00:02", "Fibre Channel Port 2", {2}, "Fabric"},
                 {"10:00:00:00:C9:B0:00:00", "Fibre Channel Port 1", {2}, "Point to Point"}};
    for (const auto& p : ports) {
        json port = find("KAV_FCHBAFCPort", "PermanentAddress", p.wwn);
        EXPECT_EQ(p.elementName, prop(port, "ElementName")) << p.wwn;
        EXPECT_EQ(p.status, prop(port, "OperationalStatus")) << p.wwn;
        EXPECT_EQ(p.type, prop(port, "OtherPortType")) << p.wwn;
        json controller = find("KAV_FCHBASCSIProtocolController", "DeviceID", p.wwn);
        EXPECT_EQ(p.status, prop(controller, "OperationalStatus")) << p.wwn;
    }
    // Option ROM versions: "v.4.02" splits past its lone "v"; an empty one is left out.
    json rom = find("KAV_FCHBAFirmwareIdentityBIOS", "InstanceID", "QNZ:20000000C9AF0000:2");
    EXPECT_EQ(json(4), prop(rom, "MajorVersion"));
    EXPECT_EQ(json(2), prop(rom, "MinorVersion"));
    rom = find("KAV_FCHBAFirmwareIdentityBIOS", "InstanceID", "QNZ:20000000C9B00000:1");
    EXPECT_TRUE(prop(rom, "VersionString").is_null());
    EXPECT_EQ(json({"HBA BIOS UNKNOWN"}), prop(rom, "TargetTypes"));
    // The Offline port counts in the system and, included, in the collection.
    EXPECT_EQ(json({10}), prop(h->instances("KAV_FCHBAComputerSystem")[0], "OperationalStatus"));
    EXPECT_EQ(json({10}), prop(h->instances("KAV_FCHBAGroupSystemSpecificCollection")[0], "GroupOperationalStatus"));
}

// A refresh that cannot read an adapter's port attributes leaves its port
// list short: the objects of positions past the list read as a blank port
// (state Unknown, zero WWN and counters), never beyond the list.
TEST_F(FCHBAProvider, PortsPastAShortenedListReadAsBlank)
{
    start("storage");
    run();
    h->setState("/fc/faults", json::array({{{"request", "port-attributes"}, {"adapter", 0}, {"fault", "gone"}}}));
    json ports = h->instances("KAV_FCHBAFCPort");
    ASSERT_EQ(4u, ports.size());
    const std::string blank = "QNZ:20000000C9AF0000-00:00:00:00:00:00:00:00";
    size_t blanks = 0;
    for (const json& p : ports)
        if (prop(p, "DeviceID") == blank) {
            ++blanks;
            EXPECT_EQ(json({0}), prop(p, "OperationalStatus"));
            EXPECT_EQ(json(0), prop(p, "Speed"));
        }
    EXPECT_EQ(2u, blanks);
    for (const json& s : h->instances("KAV_FCHBAFCPortStatistics")) {
        if (prop(s, "InstanceID") == blank) {
            EXPECT_EQ(json(0), prop(s, "PacketsTransmitted"));
        }
    }
    EXPECT_EQ(4u, h->instances("KAV_FCHBASCSIProtocolEndpoint").size());
    // Unknown ports among Online ones leave the system OK.
    EXPECT_EQ(json({2}), prop(h->instances("KAV_FCHBAComputerSystem")[0], "OperationalStatus"));
}

// With only the system's own vendor library listed, which sees no adapter,
// the Fibre Channel system stands alone.
TEST_F(FCHBAProvider, OnlyTheSystemWithoutAdapters)
{
    start();
    KAVTest::writeFile(h->root()("/etc/hba.conf"), "org.open-fcoe.libhbalinux libhbalinux.so.2\n");
    EXPECT_EQ(1u, total());
    EXPECT_EQ(json({0}), prop(h->instances("KAV_FCHBAComputerSystem")[0], "OperationalStatus"));
    run(); // nothing to poll, no collection to post
}

struct PortStep {
    const char* what;
    std::function<void(FCHBAProvider&)> change;
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
    int collection; // the consolidated status after the run
};

TEST_F(FCHBAProvider, PortStatesRaiseTheirEventsAndTraps)
{
    start();
    h->subscribe("KAV_FCHBAFCPortIndication");
    run(); // the first poll: both ports Online, nothing to tell
    EXPECT_TRUE(events().empty());
    auto state = [](int s) {
        return [s](FCHBAProvider& t) { t.h->setState("/fc/adapters/0/ports/0/state", s); };
    };
    const PortStep steps[] = {
        {"link down", state(6), {"6"}, {16028}, 10},
        {"online again", state(2), {"2"}, {16028}, 2},
        {"excluded, then offline", [](FCHBAProvider& t) { t.include(port0, false); t.h->setState("/fc/adapters/0/ports/0/state", 3); },
         {"9"}, {}, 2},
        {"included while offline", [](FCHBAProvider& t) { t.include(port0, true); }, {"9", "3"}, {16028}, 10},
        {"error", state(7), {"7"}, {16028}, 6},
    };
    for (const PortStep& s : steps) {
        SCOPED_TRACE(s.what);
        s.change(*this);
        run();
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
        EXPECT_EQ(json({s.collection}), prop(h->instances("KAV_FCHBAGroupSystemSpecificCollection")[0], "GroupOperationalStatus"));
    }
}

TEST_F(FCHBAProvider, LinkDownAtTheFirstPollIsReported)
{
    start("default", [](json& doc) {
        doc["fc"]["adapters"][0]["ports"][0]["state"] = 6;
        doc["fc"]["adapters"][1]["ports"][0]["state"] = 3; // offline at the first poll: nothing
    });
    h->subscribe("KAV_FCHBAFCPortIndication");
    run();
    std::vector<json> ind = h->takeIndications();
    ASSERT_EQ(1u, ind.size());
    EXPECT_EQ("6", prop(ind[0], "EventID"));
    EXPECT_EQ("FC HBA port in link down state", prop(ind[0], "Summary"));
    EXPECT_NE(std::string::npos, prop(ind[0], "AlertingManagedElement").get<std::string>().find(port0));
    EXPECT_EQ("FC Controller:QNS0012500", prop(ind[0], "HWSerialNumber")[0]);
    json oids = prop(ind[0], "IndicationOIDs");
    ASSERT_EQ(10u, oids.size());
    EXPECT_EQ("1.3.6.1.4.1.47011.0.16028", oids[0]);
    EXPECT_EQ("1.3.6.1.4.1.47011.16.2.7.1.1.0.0", oids[3]);
    EXPECT_EQ("1.3.6.1.4.1.47011.16.2.7.1.1.3.0.0", oids[9]);

    // Nine bindings: flags, host, then the controller's index, location,
    // status, model (before the serial number), serial number and WWNs.
    std::vector<Sim::MpTrap> t = h->takeTraps();
    ASSERT_EQ(1u, t.size());
    EXPECT_EQ(16028u, t[0].specific);
    const struct {
        uint32_t type;
        const char* oid;
        std::string text; // of a text binding
        int32_t number;   // of an integer binding
    } want[] = {{2, "1.3.6.1.4.1.47011.11.2.11.1", "", 8},
                {4, "1.3.6.1.2.1.1.5", "stratum-r3-01", 0},
                {2, "1.3.6.1.4.1.47011.16.2.7.1.1.0.0", "", 0},
                {4, "1.3.6.1.4.1.47011.16.2.7.1.1.11.0.0", "", 0},
                {2, "1.3.6.1.4.1.47011.16.2.7.1.1.4.0.0", "", 10},
                {2, "1.3.6.1.4.1.47011.16.2.7.1.1.3.0.0", "", 18},
                {4, "1.3.6.1.4.1.47011.16.2.7.1.1.10.0.0", "QNS0012500", 0},
                {4, "1.3.6.1.4.1.47011.16.2.7.1.1.6.0.0", "20000000C9A80000", 0},
                {4, "1.3.6.1.4.1.47011.16.2.7.1.1.12.0.0", port0, 0}};
    ASSERT_EQ(9u, t[0].bindings.size());
    for (size_t i = 0; i < 9; ++i) {
        const Sim::MpTrap::Binding& b = t[0].bindings[i];
        std::string oid;
        for (size_t k = 0; k < b.oid.size(); ++k)
            oid += (k ? "." : "") + std::to_string(b.oid[k]);
        EXPECT_EQ(want[i].oid, oid) << i;
        EXPECT_EQ(want[i].type, b.type) << i;
        if (b.type == 2) {
            int32_t v = 0;
            ASSERT_GE(b.data.size(), 4u);
            memcpy(&v, b.data.data(), 4);
            EXPECT_EQ(want[i].number, v) << i;
        } else if (!want[i].text.empty()) {
            EXPECT_EQ(want[i].text, std::string(b.data.begin(), b.data.end())) << i;
        }
    }
    std::string location(t[0].bindings[3].data.begin(), t[0].bindings[3].data.end());
    EXPECT_EQ(0u, location.find("PCI ")) << location;
}

// On a partitioned (Tarnwick) server the alert names the adapter's part
// number and the processor's text of its physical location.
TEST_F(FCHBAProvider, PartNumberAndPhysicalLocationOnThePartitionedServer)
{
    start("partitioned", [](json& doc) {
        doc["fc"]["adapters"][0]["ports"][1]["state"] = 7;
        doc["server"]["hostname"] = std::string(60, 'p'); // longer than a binding's text
    });
    h->subscribe("KAV_FCHBAFCPortIndication");
    run();
    std::vector<json> ind = h->takeIndications();
    ASSERT_EQ(1u, ind.size());
    EXPECT_EQ("7", prop(ind[0], "EventID"));
    EXPECT_EQ("Fibre Channel Port 1-1", prop(find("KAV_FCHBAFCPort", "PermanentAddress", "10:00:00:00:C9:C8:00:01"), "ElementName"));
    json part = prop(ind[0], "HWPartNumber");
    EXPECT_NE(std::string::npos, part.dump().find("QN-F16G-0002")) << part.dump();
    std::vector<Sim::MpTrap> t = h->takeTraps();
    ASSERT_EQ(1u, t.size());
    ASSERT_EQ(9u, t[0].bindings.size());
    EXPECT_EQ(std::string(47, 'p'), std::string(t[0].bindings[1].data.begin(), t[0].bindings[1].data.end()));
    std::string location(t[0].bindings[3].data.begin(), t[0].bindings[3].data.end());
    EXPECT_EQ(23u, location.size()) << location; // "XX-XX-XX-XX-XX-XX-XX-XX"
    EXPECT_EQ(json({6}), prop(h->instances("KAV_FCHBAComputerSystem")[0], "OperationalStatus"));
}

// Net-snmp's trap daemon decodes trap 16028 with its nine bindings.
TEST_F(FCHBAProvider, TheTrapReachesSnmptrapd)
{
    KAVTest::TrapReceiver receiver;
    if (!receiver.ready())
        GTEST_SKIP() << "snmptrapd is not installed or did not start";
    start();
    h->setState("/mp/trapTarget", receiver.target());
    h->subscribe("KAV_FCHBAFCPortIndication");
    run();
    h->setState("/fc/adapters/1/ports/0/state", 6);
    run();
    std::vector<std::string> lines = receiver.traps(1);
    ASSERT_EQ(1u, lines.size());
    const std::string& line = lines[0];
    EXPECT_EQ(0u, line.find("TRAP .1.3.6.1.4.1.47011 6 .16028|")) << line;
    for (const char* b : {".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 8", ".1.3.6.1.2.1.1.5 = STRING: ",
                          ".1.3.6.1.4.1.47011.16.2.7.1.1.0.1 = INTEGER: 1",
                          ".1.3.6.1.4.1.47011.16.2.7.1.1.11.0.1 = STRING: ",
                          ".1.3.6.1.4.1.47011.16.2.7.1.1.4.0.1 = INTEGER: 10",
                          ".1.3.6.1.4.1.47011.16.2.7.1.1.3.0.1 = INTEGER: 18",
                          ".1.3.6.1.4.1.47011.16.2.7.1.1.10.0.1 = STRING: ",
                          ".1.3.6.1.4.1.47011.16.2.7.1.1.6.0.1 = STRING: ",
                          ".1.3.6.1.4.1.47011.16.2.7.1.1.12.0.1 = STRING: "})
        EXPECT_NE(std::string::npos, line.find(b)) << b << " in " << line;
    EXPECT_NE(std::string::npos, line.find("10:00:00:00:C9:A8:00:01")) << line;
}

// "Included" is kept in the port, in the store and in the inclusion bit
// of the port's controller; at a restart the store wins over the bit.
TEST_F(FCHBAProvider, IncludedThroughStoreBitsAndRestart)
{
    start();
    EXPECT_EQ(json(true), included(port1));
    // Refused: a list whose first name is not "Included", a value not boolean.
    EXPECT_EQ(json(4), include(port1, false, {"Caption", "Included"}, false)["code"]);
    EXPECT_EQ(json(4), include(port1, "false", {"Included"}, false)["code"]);
    EXPECT_EQ(json(true), included(port1));
    // Accepted: further names are not looked at. Port controller 2 has bit 1.
    include(port1, false, {"Included", "Caption"});
    EXPECT_EQ(json(false), included(port1));
    EXPECT_EQ(json(true), included(port0));
    std::vector<uint8_t> bits = filterBits();
    ASSERT_EQ(32u, bits.size());
    EXPECT_EQ(0xFD, bits[0]);
    EXPECT_EQ(0xFF, bits[31]);
    // The same value again changes nothing and raises no policy change.
    include(port1, false);
    h->subscribe("KAV_FCHBAFCPortIndication");
    run();
    EXPECT_EQ(std::vector<std::string>{"9"}, events());
    run();
    EXPECT_TRUE(events().empty());

    h->restart();
    EXPECT_EQ(json(false), included(port1));
    // A bit set behind the store's back is set back from the store.
    Sim::Mp::instance().setVariable("VLHVM5", std::vector<uint8_t>(32, 0xFF));
    h->restart();
    EXPECT_EQ(json(false), included(port1));
    EXPECT_EQ(0xFD, filterBits()[0]);

    // Without the processor's variables the change lives in port and store.
    Sim::Mp::instance().failVariables(-5);
    include(port1, true);
    EXPECT_EQ(json(true), included(port1));
    Sim::Mp::instance().failVariables(0);
    h->restart();
    EXPECT_EQ(json(true), included(port1));
}

// An empty property list names nothing to change: the request succeeds
// and the port stays as it was.
TEST_F(FCHBAProvider, AnEmptyPropertyListChangesNothing)
{
    start();
    include(port0, false, json::array());
    EXPECT_EQ(json(true), included(port0));
    EXPECT_TRUE(filterBits().empty()); // nothing written to the processor
}

// The heartbeat marker is looked at once, when the provider is built: then
// every run with indications enabled sends exactly one event 100.
TEST_F(FCHBAProvider, OneHeartbeatARun)
{
    KAV_NEED_ROOT("the heartbeat marker must belong to root");
    start();
    KAVTest::writeFile(h->root()("/tmp/KAV.heartbeats"), "");
    run(); // builds the provider; indications are not enabled yet
    h->subscribe("KAV_FCHBAFCPortIndication");
    for (int i = 0; i < 2; ++i) {
        run();
        std::vector<json> ind = h->takeIndications();
        ASSERT_EQ(1u, ind.size());
        EXPECT_EQ("100", prop(ind[0], "EventID"));
        EXPECT_EQ(0u, prop(ind[0], "Summary").get<std::string>().find("FCHBAFCPort Heart Beat indication Id:"));
    }
    EXPECT_TRUE(h->takeTraps().empty());
}

// A store that cannot be opened leaves the provider running without it,
// and a write it could not keep is refused: the port and the processor's
// bit stay as they were, so that nothing acknowledged is lost at the next
// start.
TEST_F(FCHBAProvider, WithoutAStoreAWriteIsRefusedAndChangesNothing)
{
    start();
    Sim::makeDirs(h->root()("/etc/cim/KAVFCHBA.txt")); // a directory where the file would be
    std::vector<uint8_t> bits = filterBits();
    json answer = include(port0, false, {"Included"}, false);
    EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(json(1), answer["code"]);
    EXPECT_EQ(json(true), included(port0));
    EXPECT_EQ(bits, filterBits());
    h->restart();
    EXPECT_EQ(json(true), included(port0));
}

// A host name that cannot be read stands as "Host Name Not Defined!" in
// every path, and so in the store's keys, which keep their blanks.
TEST_F(FCHBAProvider, InclusionSurvivesARestartUnderTheFallbackHostName)
{
    start("default", [](json& doc) { doc["server"]["kernel"]["unameFails"] = true; });
    EXPECT_NE(std::string::npos, pathOf("KAV_FCHBAFCPort", port0).find("Host Name Not Defined!"));
    include(port0, false);
    include(port1, false);
    h->restart();
    EXPECT_EQ(json(false), included(port0));
    EXPECT_EQ(json(false), included(port1));
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }
