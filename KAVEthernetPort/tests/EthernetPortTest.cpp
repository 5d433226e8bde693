// The Ethernet port module in the stand-in object manager on the simulated
// server, beside the stand-in of the host's own network classes: what it
// publishes and how it is linked, link changes set with the simulator
// between polls giving the port alerts and traps, the collection's
// roll-up, the "Included" write and its refusals, NIC sets that change,
// and the host's faults.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ModuleTest.h"
#include "TrapReceiver.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartEthernetPort.ProviderName=\"KAVEthernetPort\"";

std::vector<KAVTest::RegisteredModule> modules()
{
    return {{MODULE_DIR, "KAVEthernetPort.reg", "libKAVEthernetPortProvider.so"},
            {HOSTNET_DIR, "KAVHostNetwork.reg", "libKAVHostNetwork.so"}};
}

std::string classOf(const std::string& path)
{
    size_t colon = path.find(':'), dot = path.find('.');
    return path.substr(colon + 1, dot - colon - 1);
}

class EthernetPort : public KAVTest::ModuleTest {
protected:
    explicit EthernetPort(const char* profile = "default")
        : ModuleTest(Sim::builtInProfile(profile), modules(), autostart)
    {
    }

    json run() { return work(); }
    std::string pathOf(const std::string& cls, const std::string& keyText)
    {
        for (const json& p : h.names(cls))
            if (p.get<std::string>().find(keyText) != std::string::npos)
                return p;
        return "";
    }
    std::string portPath(int n) { return pathOf("KAV_EthernetPort", "QNZ:KAV_EthernetPort:" + std::to_string(n) + "\""); }
    json instance(const std::string& path) { return h.call({{"op", "get"}, {"path", path}})["instances"][0]; }
    std::string membership(int port)
    {
        for (const json& p : h.names("KAV_EthernetMemberOfCollection"))
            if (p.get<std::string>().find("QNZ:KAV_EthernetPort:" + std::to_string(port) + "\\\"") !=
                std::string::npos)
                return p;
        return "";
    }
    json collectionStatus() { return ModuleHarness::property(h.instances("KAV_EthernetCollection")[0], "GroupOperationalStatus"); }
    json modify(const std::string& path, const json& included, const json& propertyList = json(), bool ok = true)
    {
        return h.call(KAVTest::includedWrite(path, included, propertyList), ok);
    }
};

TEST_F(EthernetPort, PublishesAdaptersPortsAndEndpoints)
{
    // Three adapters with two ports each; every port has its MAC address
    // and so one LAN endpoint; the host's two addresses go to the first
    // port.
    const std::map<std::string, size_t> counts = {
        {"KAV_EthernetPortController", 3}, {"KAV_EthernetPortControllerPhysicalPackage", 3},
        {"KAV_EthernetControllerLocation", 3}, {"KAV_EthernetPortControllerSoftwareIdentity", 3},
        {"KAV_EthernetPortControllerFirmwareIdentity", 3}, {"KAV_EthernetPort", 6},
        {"KAV_EthernetLANEndpoint", 6}, {"KAV_IPProtocolEndpoint", 2}, {"KAV_EthernetStatistics", 6},
        {"KAV_EthernetCollection", 1}, {"KAV_EthernetMemberOfCollection", 6},
        {"KAV_EthernetRemoteServiceAccessPoint", 0}};
    for (const auto& c : counts)
        EXPECT_EQ(c.second, h.names(c.first).size()) << c.first;

    json port = instance(portPath(1));
    std::string mac = ModuleHarness::property(port, "PermanentAddress");
    std::transform(mac.begin(), mac.end(), mac.begin(), ::tolower);
    EXPECT_EQ("02514e6c8d30", mac);
    EXPECT_EQ(json({2}), ModuleHarness::property(port, "OperationalStatus"));
    EXPECT_EQ("Ethernet port 1 on ethernet controller 1", ModuleHarness::property(port, "Description"));
    json down = instance(portPath(2));
    EXPECT_EQ(json({6}), ModuleHarness::property(down, "OperationalStatus"));
    EXPECT_EQ(false, ModuleHarness::property(down, "FullDuplex"));
    // 40 Gb/s is above what the port types name.
    json fast = instance(portPath(5));
    EXPECT_EQ(1, ModuleHarness::property(fast, "PortType"));
    EXPECT_EQ("40GBaseT", ModuleHarness::property(fast, "OtherPortType"));

    std::vector<std::string> v4, v6;
    for (const json& ip : h.instances("KAV_IPProtocolEndpoint")) {
        json t = ModuleHarness::property(ip, "ProtocolIFType");
        (t == 4096 ? v4 : v6).push_back(t == 4096 ? ModuleHarness::property(ip, "IPv4Address")
                                                 : ModuleHarness::property(ip, "IPv6Address"));
        EXPECT_EQ("vmk0", ModuleHarness::property(ip, "Description"));
        // The host gives the prefix as the standard class's uint8.
        if (t == 4097) {
            EXPECT_EQ(64, ModuleHarness::property(ip, "IPv6SubnetPrefixLength"));
        }
    }
    EXPECT_EQ(std::vector<std::string>{"10.10.1.20"}, v4);
    EXPECT_EQ(std::vector<std::string>{"fe80::51:4eff:fe6c:8d30"}, v6);
    // The lease file names the IPv4 address: it came by DHCP.
    EXPECT_EQ(4, ModuleHarness::property(h.instances("KAV_IPProtocolEndpoint")[0], "AddressOrigin"));
    // vmnic1's link is down.
    EXPECT_EQ(json({6}), collectionStatus());
}

// Every association: how many, its first key's role and the classes of
// its two ends.
TEST_F(EthernetPort, AssociationsLinkTheirEndsInKeyOrder)
{
    const struct {
        const char* cls;
        size_t count;
        const char* first;
        const char* firstClass;
        const char* second;
        const char* secondClass;
    } rows[] = {
        {"KAV_EthernetControllerPhysicalPackageEthernetControllerLocation", 3, "Element",
         "KAV_EthernetPortControllerPhysicalPackage", "PhysicalLocation", "KAV_EthernetControllerLocation"},
        {"KAV_EthernetControllerPhysicalPackageEthernetController", 3, "Antecedent",
         "KAV_EthernetPortControllerPhysicalPackage", "Dependent", "KAV_EthernetPortController"},
        {"KAV_EthernetElementFirmwareIdentity", 3, "Dependent", "KAV_EthernetPortController", "Antecedent",
         "KAV_EthernetPortControllerFirmwareIdentity"},
        {"KAV_EthernetElementSoftwareIdentity", 3, "Dependent", "KAV_EthernetPortController", "Antecedent",
         "KAV_EthernetPortControllerSoftwareIdentity"},
        // One per PCI function of a controller: the dual-port card's two
        // ports share theirs.
        {"KAV_EthernetPortControllerPCIDevice", 5, "SameElement", "KAV_EthernetPortController", "SystemElement",
         "KAV_PCIDevice"},
        {"KAV_EthernetPortControllerEthernetPort", 6, "Antecedent", "KAV_EthernetPortController", "Dependent",
         "KAV_EthernetPort"},
        {"KAV_EthernetDevice", 6, "GroupComponent", "KAV_ComputerSystem", "PartComponent", "KAV_EthernetPort"},
        {"KAV_EthernetPortToLANEndpoint", 6, "Antecedent", "KAV_EthernetPort", "Dependent", "KAV_EthernetLANEndpoint"},
        {"KAV_EthernetLANHostedAccessPoint", 6, "Antecedent", "KAV_ComputerSystem", "Dependent",
         "KAV_EthernetLANEndpoint"},
        {"KAV_EthernetPortStatisticalData", 6, "ManagedElement", "KAV_EthernetPort", "Stats", "KAV_EthernetStatistics"},
        {"KAV_EthIPHostedAccessPoint", 2, "Antecedent", "KAV_ComputerSystem", "Dependent", "KAV_IPProtocolEndpoint"},
        {"KAV_EthernetGroupHostedCollection", 1, "Antecedent", "KAV_ComputerSystem", "Dependent",
         "KAV_EthernetCollection"},
        {"KAV_EthernetMemberOfCollection", 6, "Member", "KAV_EthernetPort", "Collection", "KAV_EthernetCollection"},
        {"KAV_EthernetRemoteAccessAvailableToIPEndpoint", 0, "", "", "", ""},
        {"KAV_EthernetRemoteServiceHostedAccessPoint", 0, "", "", "", ""},
        {"KAV_IPBindsToEthernetLANEndpoint", 0, "", "", "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cls);
        json all = h.instances(r.cls);
        ASSERT_EQ(r.count, all.size());
        for (const json& a : all) {
            json props = a["properties"];
            ASSERT_GE(props.size(), 2u);
            EXPECT_EQ(r.first, props[0]["name"]);
            EXPECT_EQ(r.firstClass, classOf(props[0]["value"]));
            EXPECT_EQ(r.second, props[1]["name"]);
            EXPECT_EQ(r.secondClass, classOf(props[1]["value"]));
        }
    }
    EXPECT_EQ(json({2, 6}), ModuleHarness::property(h.instances("KAV_EthernetElementFirmwareIdentity")[0],
                                                    "ElementSoftwareStatus"));
    // Both ports of the first adapter reach their own PCI function.
    std::vector<std::string> pci;
    for (const json& a : h.instances("KAV_EthernetPortControllerPCIDevice"))
        pci.push_back(a["properties"][1]["value"]);
    EXPECT_NE(std::string::npos, pci[0].find("0000:02:00.0")) << pci[0];
    EXPECT_NE(std::string::npos, pci[1].find("0000:02:00.1")) << pci[1];
    EXPECT_EQ(pci.size(), std::set<std::string>(pci.begin(), pci.end()).size()) << "no link twice";

    // From the central system: its ports, LAN and IP endpoints and the
    // collection.
    std::string system = h.instances("KAV_EthernetDevice")[0]["properties"][0]["value"];
    std::map<std::string, int> reached;
    for (const std::string& p : h.associatorNames(system))
        ++reached[classOf(p)];
    EXPECT_EQ((std::map<std::string, int>{{"KAV_EthernetCollection", 1}, {"KAV_EthernetLANEndpoint", 6},
                                          {"KAV_EthernetPort", 6}, {"KAV_IPProtocolEndpoint", 2}}),
              reached);
    // From a port: its controller, LAN endpoint, statistics, collection and
    // the system.
    std::map<std::string, int> fromPort;
    for (const std::string& p : h.associatorNames(portPath(2)))
        ++fromPort[classOf(p)];
    EXPECT_EQ((std::map<std::string, int>{{"KAV_ComputerSystem", 1}, {"KAV_EthernetCollection", 1},
                                          {"KAV_EthernetLANEndpoint", 1}, {"KAV_EthernetPortController", 1},
                                          {"KAV_EthernetStatistics", 1}}),
              fromPort);
}

struct LinkStep {
    const char* link; // the first NIC's link before the run
    std::vector<std::string> events;
    std::vector<uint32_t> traps;
    int collection; // the roll-up after the run
};

// vmnic1 is down from the start, so the collection starts at Error.
TEST_F(EthernetPort, LinkChangesBetweenPollsRaiseAlertsAndTraps)
{
    h.subscribe("KAV_EthernetIndication");
    EXPECT_EQ(json(0), run());
    events();
    traps();
    EXPECT_EQ(json({6}), collectionStatus());
    h.setState("/pci/nics/1/link", "Up");
    h.setState("/pci/nics/1/speed", 1000);
    EXPECT_EQ(json(0), run());
    EXPECT_EQ(std::vector<std::string>{"3"}, events());
    EXPECT_EQ(std::vector<uint32_t>{18005}, traps());
    const LinkStep steps[] = {
        {"Up", {}, {}, 2},
        {"Down", {"2"}, {18006}, 6},
        {"Down", {}, {}, 6},
        {"Up", {"3"}, {18005}, 2},
    };
    for (const LinkStep& s : steps) {
        SCOPED_TRACE(s.link);
        h.setState("/pci/nics/0/link", s.link);
        EXPECT_EQ(json(0), run());
        EXPECT_EQ(s.events, events());
        EXPECT_EQ(s.traps, traps());
        EXPECT_EQ(json({s.collection}), collectionStatus());
    }
}

// The link traps as a real trap receiver gets them from the simulated
// management processor: enterprise, specific number and nine bindings.
TEST_F(EthernetPort, SnmptrapdReceivesTheLinkTraps)
{
    KAVTest::TrapReceiver receiver;
    if (!receiver.ready())
        GTEST_SKIP() << "snmptrapd is not installed or did not start";
    h.setState("/mp/trapTarget", receiver.target());
    h.subscribe("KAV_EthernetIndication");
    run();
    const struct {
        const char* link;
        const char* trap;
        int status;
    } steps[] = {{"Down", "TRAP .1.3.6.1.4.1.47011 6 .18006|", 4}, {"Up", "TRAP .1.3.6.1.4.1.47011 6 .18005|", 2}};
    size_t n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.trap);
        h.setState("/pci/nics/0/link", s.link);
        run();
        std::vector<std::string> lines = receiver.traps(++n);
        ASSERT_EQ(n, lines.size());
        const std::string& line = lines.back();
        EXPECT_EQ(0u, line.find(s.trap)) << line;
        for (const std::string& b :
             {std::string(".1.3.6.1.4.1.47011.11.2.11.1 = INTEGER: 8"), std::string(".1.3.6.1.2.1.1.5 = STRING: "),
              std::string(".1.3.6.1.4.1.47011.18.2.3.1.1.5.1 = INTEGER: "),
              std::string(".1.3.6.1.4.1.47011.18.2.3.1.1.10.1 = INTEGER: 1"),
              std::string(".1.3.6.1.4.1.47011.2.2.4.17 = STRING: "),
              ".1.3.6.1.4.1.47011.18.2.3.1.1.14.1 = INTEGER: " + std::to_string(s.status),
              std::string(".1.3.6.1.4.1.47011.1.2.13.1.1.5.2.0 = "),
              std::string(".1.3.6.1.4.1.47011.18.2.3.1.1.32.1 = STRING: \"None\""),
              std::string(".1.3.6.1.2.1.4.20.1.1 = ")})
            EXPECT_NE(std::string::npos, line.find(b)) << b << " in " << line;
    }
}

// One golden dump of a link trap and the alert's trap parts.
TEST_F(EthernetPort, LostLinkTrapCarriesNineBindings)
{
    h.subscribe("KAV_EthernetIndication");
    run();
    h.takeIndications();
    h.takeTraps();
    h.setState("/pci/nics/3/link", "Down");
    run();
    std::vector<Sim::MpTrap> t = h.takeTraps();
    ASSERT_EQ(1u, t.size());
    std::string dump = KAVTest::dumpTrap(t[0], true);
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(1u, ind.size());
    std::string host = ModuleHarness::property(ind[0], "sysName");
    std::string id = ModuleHarness::property(ind[0], "vlrSiServerSystemId");
    int slot = ModuleHarness::property(ind[0], "vlrNicIfPhysAdapterSlot");
    EXPECT_EQ("6 18006\n"
              "2 1.3.6.1.4.1.47011.11.2.11.1 8\n"
              "4 1.3.6.1.2.1.1.5 [" + host + "]\n"
              "2 1.3.6.1.4.1.47011.18.2.3.1.1.5.4 " + std::to_string(slot) + "\n"
              "2 1.3.6.1.4.1.47011.18.2.3.1.1.10.4 2\n"
              "4 1.3.6.1.4.1.47011.2.2.4.17 [" + id + "]\n"
              "2 1.3.6.1.4.1.47011.18.2.3.1.1.14.4 4\n"
              "4 1.3.6.1.4.1.47011.1.2.13.1.1.5.55.0 []\n"
              "4 1.3.6.1.4.1.47011.18.2.3.1.1.32.4 [None]\n"
              "4 1.3.6.1.2.1.4.20.1.1 []\n",
              dump);
    EXPECT_EQ(json({"1.3.6.1.4.1.47011.0.18006", "", "", "1.3.6.1.4.1.47011.18.2.3.1.1.5.4",
                    "1.3.6.1.4.1.47011.18.2.3.1.1.10.4", "1.3.6.1.4.1.47011.2.2.4.17",
                    "1.3.6.1.4.1.47011.18.2.3.1.1.14.4", "1.3.6.1.4.1.47011.1.2.13.1.1.5.55.0",
                    "1.3.6.1.4.1.47011.18.2.3.1.1.32.4", "1.3.6.1.2.1.4.20.1.1"}),
              ModuleHarness::property(ind[0], "IndicationOIDs"));
    EXPECT_EQ(18006, ModuleHarness::property(ind[0], "TrapID"));
    std::string description = ModuleHarness::property(ind[0], "Description");
    EXPECT_NE(std::string::npos, description.find("(Ethernet port 2 on ethernet controller 2)")) << description;
    EXPECT_EQ(11, ModuleHarness::property(ind[0], "EventSubCategory"));
}

// The client write of a port's inclusion: kept in the data store and the
// management processor's event-filter bits, announced once with event
// 201, and an excluded port raises no alert and leaves the roll-up.
TEST_F(EthernetPort, IncludedWriteKeepsTheFlagAndSilencesThePort)
{
    h.subscribe("KAV_EthernetIndication");
    run();
    events();
    std::string store = KAVTest::readFile(h.root()("/etc/cim/KAVEthernetPort.txt"));
    EXPECT_NE(std::string::npos, store.find("QNZ:KAV_EthernetPort:2")) << store;

    // The same value changes nothing and announces nothing.
    modify(membership(2), true);
    run();
    EXPECT_TRUE(events().empty());

    modify(membership(2), false);
    EXPECT_EQ(false, ModuleHarness::property(instance(membership(2)), "Included"));
    // Port 2, down from the start, no longer counts.
    EXPECT_EQ(json({2}), collectionStatus());
    std::vector<uint8_t> bits;
    ASSERT_TRUE(Sim::Mp::instance().variable("VLHVM4", bits));
    ASSERT_EQ(32u, bits.size());
    EXPECT_EQ(0xfd, bits[0]); // bit 1: port 2
    run();
    std::vector<json> policy = h.takeIndications();
    ASSERT_EQ(1u, policy.size());
    // Event 201 carries the catalogue's event id 1, for the collection.
    EXPECT_EQ("1", ModuleHarness::property(policy[0], "EventID"));
    std::string element = ModuleHarness::property(policy[0], "AlertingManagedElement");
    EXPECT_EQ("KAV_EthernetCollection", classOf(element)) << element;
    run();
    EXPECT_TRUE(events().empty());

    h.setState("/pci/nics/1/link", "Up");
    run();
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(traps().empty());

    // A store entry that says excluded is taken back by a new provider.
    store = KAVTest::readFile(h.root()("/etc/cim/KAVEthernetPort.txt"));
    size_t at = store.find("QNZ:KAV_EthernetPort:2");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ('0', store[store.find(' ', at) + 1]) << store;
}

// At the next start the store decides: a port it keeps as excluded gets
// its event-filter bit cleared in the management processor at once.
TEST_F(EthernetPort, TheStoredFlagIsWrittenBackToTheFilterBitAtStart)
{
    ASSERT_EQ(6u, h.names("KAV_EthernetMemberOfCollection").size());
    std::string file = h.root()("/etc/cim/KAVEthernetPort.txt");
    std::string store = KAVTest::readFile(file);
    size_t at = store.find("QNZ:KAV_EthernetPort:2");
    ASSERT_NE(std::string::npos, at) << store;
    size_t value = store.find(' ', at) + 1;
    ASSERT_EQ('1', store[value]) << store;
    store[value] = '0';
    KAVTest::writeFile(file, store);

    h.restart();
    EXPECT_EQ(false, ModuleHarness::property(instance(membership(2)), "Included"));
    std::vector<uint8_t> bits;
    ASSERT_TRUE(Sim::Mp::instance().variable("VLHVM4", bits));
    ASSERT_EQ(32u, bits.size());
    EXPECT_EQ(0xfd, bits[0]); // bit 1: port 2
    for (size_t i = 1; i < bits.size(); ++i)
        EXPECT_EQ(0xff, bits[i]) << i;
}

// A store that cannot be made: the provider runs without one, its ports
// included, and a client's write, which could not be kept, is refused and
// leaves the port and its bit as they were.
TEST_F(EthernetPort, ProviderRunsWithoutAStoreThatCannotBeMade)
{
    // The provider is built by the first request, after this.
    std::string file = h.root()("/etc/cim/KAVEthernetPort.txt");
    ASSERT_EQ(0, mkdir(file.c_str(), 0700)) << "a directory where the store's file would be";
    ASSERT_EQ(6u, h.names("KAV_EthernetMemberOfCollection").size());
    EXPECT_EQ(true, ModuleHarness::property(instance(membership(2)), "Included"));
    std::vector<uint8_t> before;
    Sim::Mp::instance().variable("VLHVM4", before);
    json answer = modify(membership(2), false, json(), false);
    EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
    EXPECT_EQ(json(1), answer["code"]);
    EXPECT_EQ(true, ModuleHarness::property(instance(membership(2)), "Included"));
    std::vector<uint8_t> bits;
    Sim::Mp::instance().variable("VLHVM4", bits);
    EXPECT_EQ(before, bits);
    EXPECT_EQ(json(0), run());
}

// A write may be the first request after a start: the model is built for
// it, and a membership named with another host in its ends is found.
TEST_F(EthernetPort, AWriteAsTheFirstRequestAfterAStartIsTaken)
{
    std::string member = membership(2);
    std::string local = KAVTest::onHost(member, "localhost");
    ASSERT_NE(member, local);
    for (const std::string& named : {member, local}) {
        SCOPED_TRACE(named);
        h.restart();
        json answer = modify(named, false, json(), false);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(false, ModuleHarness::property(instance(named), "Included"));
        modify(named, true);
    }
}

// Writes that cannot take effect are refused with the reason.
TEST_F(EthernetPort, RefusedWrites)
{
    std::string member = membership(1);
    ASSERT_FALSE(member.empty());
    const struct {
        const char* what;
        std::string path;
        json value;
        json propertyList;
        int rc;
    } cases[] = {
        {"another class", portPath(1), true, json(), 7},
        {"a membership that does not exist", "root/qnz:KAV_EthernetMemberOfCollection.Member=\"x\",Collection=\"y\"",
         true, json(), 6},
        {"a value that is not a boolean", member, "false", json(), 4},
        {"a property list naming another property", member, false, json({"Other"}), 4},
        {"an empty property list", member, false, json::array(), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A client instance on another class's path names that class.
        json answer = h.call(KAVTest::includedWrite(c.path, c.value, c.propertyList), false);
        EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(c.rc, answer.value("code", -1)) << answer.dump();
    }
    EXPECT_EQ(true, ModuleHarness::property(instance(member), "Included"));
    // A list that begins with "Included" is taken whatever follows.
    modify(member, false, json({"Included", "Other"}));
    EXPECT_EQ(false, ModuleHarness::property(instance(member), "Included"));
}

// A NIC that goes away between two polls: the model is built anew,
// numbered from 1 again, and the rebuild raises no alert.
TEST_F(EthernetPort, RemovedNicRebuildsTheModel)
{
    h.subscribe("KAV_EthernetIndication");
    run();
    events();
    Sim::Profile p = Sim::builtInProfile("default");
    json list = p.doc["pci"]["nics"];
    list.erase(list.begin()); // vmnic0
    h.setState("/pci/nics", list);
    EXPECT_EQ(json(0), run());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(5u, h.names("KAV_EthernetPort").size());
    EXPECT_FALSE(portPath(1).empty());
    EXPECT_TRUE(portPath(6).empty());
    EXPECT_EQ(5u, h.names("KAV_EthernetMemberOfCollection").size());
}

TEST_F(EthernetPort, PerformWorkAnswers)
{
    EXPECT_EQ(json(0), run());
    Cimom::OmContext* ctx = h.om().requestContext("root");
    CMPIObjectPath* op = Cimom::parseObjectPath(autostart);
    CMPIData d = h.om().invokeMethod(Cimom::contextOf(ctx), op, "Identify", nullptr, nullptr);
    EXPECT_EQ(json(1), Cimom::dataToJson(d)["value"]);
    Cimom::freeData(d);
    op->ft->release(op);
    Cimom::deleteContext(ctx);
}

// The host's faults: what the up-calls could read is published, what
// they could not is left out, and nothing fails.
TEST(EthernetHost, UpcallFaults)
{
    const struct {
        const char* what;
        const char* pointer;
        json value;
        size_t ipEndpoints;
        size_t ports;
    } cases[] = {
        {"no NIC at all", "/pci/nics", json::array(), 0, 0},
        {"the endpoints' enumeration fails", "/host/failEnumeration", json({"VMware_KernelIPProtocolEndpoint"}), 0, 6},
        {"the ports' enumeration fails", "/host/failEnumeration", json({"CIM_EthernetPort"}), 2, 6},
        // The walk stops at the endpoint without a mask: none is read.
        {"an endpoint without a mask", "/host/interfaces/1/omit", "SubnetMask", 0, 6},
        // Without a prefix only the IPv6 endpoint is lost.
        {"an endpoint without a prefix", "/host/interfaces/1/omit", "PrefixLength", 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sim::Profile p = Sim::builtInProfile("default");
        json v = c.value;
        p.doc[json::json_pointer(c.pointer)] = v;
        ModuleHarness h(p, modules());
        EXPECT_EQ(c.ports, h.names("KAV_EthernetPort").size());
        EXPECT_EQ(c.ipEndpoints, h.names("KAV_IPProtocolEndpoint").size());
        EXPECT_EQ(json(c.ports == 0 ? 1 : 0), h.performWork(autostart)["value"]);
        EXPECT_EQ(c.ports == 0 ? 0u : 1u, h.names("KAV_EthernetCollection").size());
    }
}

// A host name that could not be read holds blanks; the store keeps the
// keys whole, so every port's flag is read back as written.
TEST(EthernetHost, BlankHostNameKeysStayWhole)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["server"]["kernel"]["unameFails"] = true;
    ModuleHarness h(p, modules());
    std::string member;
    for (const json& m : h.names("KAV_EthernetMemberOfCollection"))
        if (m.get<std::string>().find("QNZ:KAV_EthernetPort:3") != std::string::npos)
            member = m;
    ASSERT_FALSE(member.empty());
    EXPECT_NE(std::string::npos, member.find("Host Name Not Defined!")) << member;
    h.call(KAVTest::includedWrite(member, false));
    std::string store = KAVTest::readFile(h.root()("/etc/cim/KAVEthernetPort.txt"));
    EXPECT_EQ(std::string::npos, store.find("Host Name Not Defined!")) << "blanks are encoded";
    EXPECT_EQ(6u, KAVTest::splitLines(store).size()) << store;
    // Each line holds one whole key and its flag: only port 3's is 0.
    int excluded = 0;
    for (std::string line : KAVTest::splitLines(store)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        EXPECT_EQ(1, std::count(line.begin(), line.end(), ' ')) << line;
        excluded += line.size() > 2 && line.compare(line.size() - 2, 2, " 0") == 0;
    }
    EXPECT_EQ(1, excluded);
}

// On a blade the link alert also goes to the enclosure manager, carrying
// the other product's IP endpoint and the adapter's part number: hostile
// values there cannot add options to its command.
TEST(EthernetBlade, HostileEndpointCannotAddOptions)
{
    Sim::Profile p = Sim::builtInProfile("blade");
    p.doc["mp"]["productId"] = 4098;
    p.doc["mp"]["enclosureCommands"] = {{"MPEventGen", {{"result", 0}, {"status", 0}}}};
    p.doc["host"]["qnEndpoints"] = {{{"ProtocolIFType", 4096}, {"IPv4Address", "10.0.0.9 --SNAM evil"}}};
    ModuleHarness h(p, modules());
    h.subscribe("KAV_EthernetIndication");
    ASSERT_EQ(json(0), h.performWork(autostart)["value"]);
    h.takeIndications();
    size_t before = Sim::Mp::instance().cliCommands().size();
    h.setState("/pci/nics/0/link", "Down");
    ASSERT_EQ(json(0), h.performWork(autostart)["value"]);
    std::vector<json> ind = h.takeIndications();
    ASSERT_EQ(1u, ind.size());
    EXPECT_EQ("10.0.0.9 --SNAM evil", ModuleHarness::property(ind[0], "ipAdEntAddr"));
    std::string part = ModuleHarness::property(ind[0], "HWPartNumber");
    EXPECT_FALSE(part.empty());
    std::vector<std::string> all = Sim::Mp::instance().cliCommands();
    ASSERT_EQ(before + 1, all.size());
    const std::string& line = all.back();
    EXPECT_EQ(0u, line.find("MPEventGen ")) << line;
    EXPECT_NE(std::string::npos, line.find("--NWADD 10.0.0.9_--SNAM_evil")) << line;
    EXPECT_EQ(std::string::npos, line.find(" --SNAM evil")) << line;
    EXPECT_NE(std::string::npos, line.find("--QNPART " + part)) << line;
}

} // namespace
