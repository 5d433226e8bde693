// Discovery, refresh and reload of the Ethernet adapters on the simulated
// host: grouping into adapters, locations, the first port's addresses and
// their origin from lease files, link changes, NIC set changes, part
// numbers on the blade platform, and the records' own rules.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EthernetMRA.h"
#include "KAVPhysloc.h"
#include "Layout.h"
#include "Nic.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

using KAVTest::TempRoot;
using Sim::json;

std::vector<EthernetAdapterDataObject> adapters(EthernetMRA& mra)
{
    std::vector<EthernetAdapterDataObject> out;
    EthernetAdapterDataObject a;
    for (MRAStatusEnum rc = mra.getFirstData(false, a); rc == MRA_STATUS_SUCCESS; rc = mra.getNextData(false, a))
        out.push_back(a);
    return out;
}

json function(const std::string& addr, int bus, int dev, int fn, const std::string& name, int slot)
{
    json f{{"address", addr}, {"bus", bus}, {"device", dev}, {"function", fn}, {"name", name},
           {"vendor", "14e4"}, {"device_id", "165f"}, {"subvendor", "1e8b"}, {"subdevice", "0201"},
           {"class", "0200"}, {"module", "ntg3"}};
    if (slot)
        f["physicalSlot"] = slot;
    return f;
}

class EthernetMRATest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout(Sim::defaultProfile());
        _ipv4Addr.clear();
        _ipv6Addr.clear();
        _ethdata.clear();
    }
    void layout(const Sim::Profile& p) { Sim::layout(p, root.path()); }
    // Lays out the default server with other PCI functions and NICs.
    void relayout(const json& functions, const json& nics)
    {
        Sim::Profile p = Sim::defaultProfile();
        p.doc["pci"]["functions"] = functions;
        p.doc["pci"]["nics"] = nics;
        layout(p);
    }
    void setNic(int i, const std::string& key, const json& v)
    {
        Sim::setState(root.path(), "/pci/nics/" + std::to_string(i) + "/" + key, v);
    }
    TempRoot root;
    Logger log{"EthernetMRATest"};
};

TEST_F(EthernetMRATest, DefaultServerAdapters)
{
    _ethdata = {{"vmnic0", 1500}, {"VMNIC2", 9000}, {"vmnic2", 9000}};
    EthernetMRA* mra = ethernetMRAFactory(log);
    EXPECT_FALSE(mra->ethEventDetected());
    EXPECT_EQ(nullptr, pEth);
    std::vector<EthernetAdapterDataObject> list = adapters(*mra);
    ASSERT_EQ(3u, list.size());
    struct Want {
        uint32_t ports;
        uint8_t slot, subslot, detail;
        uint32_t vendor;
    } wants[] = {{2, 0, 1, PHYSLOC_DTL_IO_NETWORK, 0x14e4},
                 {2, 2, 255, PHYSLOC_DTL_IO_ADAPTER_SLOT, 0x8086},
                 {2, 3, 255, PHYSLOC_DTL_IO_ADAPTER_SLOT, 0x15b3}};
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        uint32_t n = 0, id = 0, vendor = 0;
        physloc_t loc;
        list[i].getNumberOfPorts(n);
        list[i].getControllerNumber(id);
        list[i].getPhysLoc(loc);
        list[i].getVendorId(vendor);
        EXPECT_EQ(wants[i].ports, n);
        EXPECT_EQ(i + 1, id);
        EXPECT_EQ(wants[i].slot, loc.slot);
        EXPECT_EQ(wants[i].subslot, loc.subslot);
        EXPECT_EQ(wants[i].detail, loc.detail);
        EXPECT_EQ(wants[i].vendor, vendor);
        std::string model, part = "x";
        EXPECT_EQ(MRA_STATUS_SUCCESS, list[i].getModel(model));
        EXPECT_EQ(MRA_STATUS_SUCCESS, list[i].getpartNumber(part));
        EXPECT_EQ("", part); // not the blade platform
        for (size_t j = 0; j < list[i].ports.size(); ++j) {
            uint16_t number = 0;
            list[i].ports[j].getPortNumber(number);
            EXPECT_EQ(j + 1, number);
        }
    }
    std::string loc;
    list[0].getPhysLocStr(loc);
    EXPECT_EQ("FF-FF-FF-FF-FF-00-01-88", loc);
    // Up at 1000 Mb/s on twisted pair; vmnic1 down.
    EthernetPort& up = list[0].ports[0];
    EthernetPort& down = list[0].ports[1];
    EthPortStateEnum state;
    operationalStatus status;
    EthPortTypeEnum type;
    uint64_t speed = 7, frame = 0;
    up.getPortState(state);
    up.getPortStatus(status);
    up.getPortType(type);
    EXPECT_EQ(StateEnabled, state);
    EXPECT_EQ(statusOK, status);
    EXPECT_EQ(Type1000BaseT, type);
    EXPECT_EQ(MRA_STATUS_SUCCESS, up.getPortSpeed(speed));
    EXPECT_EQ(1000000000u, speed);
    EXPECT_EQ(MRA_STATUS_SUCCESS, up.getPortMaxFrameSize(frame));
    EXPECT_EQ(1500u, frame);
    down.getPortState(state);
    down.getPortStatus(status);
    EXPECT_EQ(StateDisabled, state);
    EXPECT_EQ(statusError, status);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, down.getPortSpeed(speed));
    EXPECT_EQ(0u, speed);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, down.getPortMaxFrameSize(frame));
    // Names in the frame-size list that differ only in case do not match.
    EXPECT_EQ(MRA_STATUS_SUCCESS, list[1].ports[0].getPortMaxFrameSize(frame));
    EXPECT_EQ(9000u, frame);
    delete mra;
    EXPECT_EQ(nullptr, pNetMRI);
}

TEST_F(EthernetMRATest, FirstPortTakesTheAddressesWithTheirOrigin)
{
    KAVTest::writeFile(root("/var/lib/dhcp/dhclient-vmk0.leases"),
                       "lease {\n  fixed-address 10.1.2.30;\n}\n# fixed-address 10.1.2.40;\n"
                       "  option x; # fixed-address 10.1.2.50;\n");
    KAVTest::writeFile(root("/var/lib/dhcp/dhclient6.leases.old"), "  ia-na {\n    iaaddr 2001:db8::10 {\n");
    KAVTest::writeFile(root("/var/lib/dhcp/notes.txt"), "fixed-address 10.1.2.60;\n");
    _ipv4Addr = {{"vmk0", OriginUnknown, {"10.1.2.30", "255.255.255.0", ""}},
                 {"vmk0", OriginUnknown, {"10.1.2.3", "255.255.255.0", ""}},
                 {"vmk1", OriginUnknown, {"10.1.2.50", "255.255.255.0", ""}},
                 {"vmk1", OriginUnknown, {"10.1.2.60", "255.255.255.0", ""}}};
    _ipv6Addr = {{"vmk0", OriginUnknown, {"2001:db8::10", 64, ""}}, {"vmk0", OriginUnknown, {"2001:db8::1", 64, ""}}};
    EthernetMRA mra(log);
    std::vector<EthernetAdapterDataObject> list = adapters(mra);
    ASSERT_FALSE(list.empty());
    std::vector<ipv4alias_t> v4 = list[0].ports[0].getIPv4Addresses();
    std::vector<ipv6alias_t> v6 = list[0].ports[0].getIPv6Addresses();
    ASSERT_EQ(4u, v4.size());
    ASSERT_EQ(2u, v6.size());
    // A lease names exactly its address: 10.1.2.3 is not leased by 10.1.2.30.
    EXPECT_EQ(OriginDHCP, v4[0].addrsorigin);
    EXPECT_EQ(OriginStatic, v4[1].addrsorigin);
    EXPECT_EQ(OriginDHCP, v4[2].addrsorigin);   // a statement before the "#" counts
    EXPECT_EQ(OriginStatic, v4[3].addrsorigin); // not a lease file
    EXPECT_EQ(OriginDHCP, v6[0].addrsorigin);
    EXPECT_EQ(OriginStatic, v6[1].addrsorigin);
    EXPECT_TRUE(list[0].ports[1].getIPv4Addresses().empty());
    EXPECT_TRUE(_ipv4Addr.empty());
    // Refreshing a copy keeps its addresses.
    EthernetPort copy = list[0].ports[0];
    copy.refresh();
    EXPECT_EQ(4u, copy.getIPv4Addresses().size());
}

TEST_F(EthernetMRATest, NoLeaseDirectoryLeavesOriginsUnknown)
{
    std::filesystem::remove_all(root("/var/lib/dhcp"));
    _ipv4Addr = {{"vmk0", OriginStatic, {"10.1.2.30", "255.255.255.0", ""}}};
    EthernetMRA mra(log);
    std::vector<EthernetAdapterDataObject> list = adapters(mra);
    ASSERT_EQ(1u, list[0].ports[0].getIPv4Addresses().size());
    EXPECT_EQ(OriginUnknown, list[0].ports[0].getIPv4Addresses()[0].addrsorigin);
}

TEST_F(EthernetMRATest, LinkChangesAreEvents)
{
    EthernetMRA mra(log);
    mra.updateAll();
    EXPECT_FALSE(mra.ethEventDetected());
    setNic(5, "link", "Down"); // a port of the last adapter
    EthernetAdapterDataObject a;
    mra.getFirstData(false, a);
    EthernetPort copy = a.ports[0];
    mra.updateAll();
    EXPECT_TRUE(mra.ethEventDetected());
    mra.updateAll();
    EXPECT_FALSE(mra.ethEventDetected());
    // A copy sees the moves on its own: vmnic0 unchanged, then down.
    EXPECT_FALSE(copy.refresh());
    setNic(0, "link", "Down");
    EXPECT_TRUE(copy.refresh());
    uint64_t speed = 1;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, copy.getPortSpeed(speed));
    setNic(0, "link", "Up");
    EXPECT_TRUE(copy.refresh());
    EXPECT_EQ(MRA_STATUS_SUCCESS, copy.getPortSpeed(speed));
    EXPECT_EQ(1000000000u, speed);
    // Statistics follow the counters.
    setNic(0, "stats", json{{"bytesRx", 5000000000ULL}, {"errorsRx", 4294967297ULL}});
    copy.refresh();
    ethStats_st st;
    ASSERT_EQ(MRA_STATUS_SUCCESS, copy.getEthStats(st));
    EXPECT_EQ(5000000000ULL, st.BytesReceived);
    EXPECT_EQ(1u, st.InternalMACReceiveErrors);
}

TEST_F(EthernetMRATest, ReloadWhenTheNicSetChanges)
{
    EthernetMRA mra(log);
    EXPECT_FALSE(mra.forceReload());
    // A failed list says nothing about the NICs.
    Sim::setState(root.path(), "/pci/nicListFault", "error");
    EXPECT_FALSE(mra.forceReload());
    Sim::setState(root.path(), "/pci/nicListFault", "");
    json nics = Sim::loadState(root.path())["pci"]["nics"];
    json added = nics;
    added.push_back(json{{"name", "vmnic6"}, {"address", "0000:5d:00.1"}});
    Sim::setState(root.path(), "/pci/nics", added);
    EXPECT_TRUE(mra.forceReload());
    json removed = nics;
    removed.erase(removed.begin() + 1);
    Sim::setState(root.path(), "/pci/nics", removed);
    EXPECT_TRUE(mra.forceReload());
    json reordered = nics;
    std::swap(reordered[0], reordered[5]);
    Sim::setState(root.path(), "/pci/nics", reordered);
    EXPECT_FALSE(mra.forceReload());
}

TEST_F(EthernetMRATest, EmbeddedAdaptersKeepTheirSubslot)
{
    relayout(json::array({function("0000:02:00.0", 2, 0, 0, "vmnic0", 0), function("0000:03:00.0", 3, 0, 0, "vmnic1", 0),
                          function("0000:02:00.1", 2, 0, 1, "vmnic2", 0)}),
             json::array({json{{"name", "vmnic0"}, {"address", "0000:02:00.0"}},
                          json{{"name", "vmnic1"}, {"address", "0000:03:00.0"}},
                          json{{"name", "vmnic2"}, {"address", "0000:02:00.1"}}}));
    EthernetMRA mra(log);
    std::vector<EthernetAdapterDataObject> list = adapters(mra);
    ASSERT_EQ(2u, list.size());
    physloc_t a, b;
    list[0].getPhysLoc(a);
    list[1].getPhysLoc(b);
    EXPECT_EQ(2u, list[0].ports.size());
    EXPECT_EQ(1, a.subslot);
    EXPECT_EQ(2, b.subslot);
    uint16_t n = 0;
    list[0].ports[1].getPortNumber(n);
    EXPECT_EQ(2, n);
}

TEST_F(EthernetMRATest, PartitionedAdapterNumbersItsVirtualPorts)
{
    json fns = json::array(), nics = json::array();
    for (int f = 0; f < 8; ++f) {
        std::string addr = "0000:30:00." + std::to_string(f), name = "vmnic" + std::to_string(f);
        fns.push_back(function(addr, 48, 0, f, name, 4));
        nics.push_back(json{{"name", name}, {"address", addr}});
    }
    relayout(fns, nics);
    EthernetMRA mra(log);
    std::vector<EthernetAdapterDataObject> list = adapters(mra);
    ASSERT_EQ(1u, list.size());
    ASSERT_EQ(8u, list[0].ports.size());
    const uint16_t want[8] = {1, 1, 2, 2, 3, 3, 4, 4};
    for (int f = 0; f < 8; ++f) {
        uint16_t v = 0;
        list[0].ports[f].getVirtualPortNumber(v);
        EXPECT_EQ(want[f], v) << f;
    }
}

TEST_F(EthernetMRATest, NoNicsAndRebuild)
{
    Sim::setState(root.path(), "/pci/nicListFault", "error");
    {
        EthernetMRA mra(log);
        EthernetAdapterDataObject a;
        EXPECT_EQ(MRA_STATUS_NO_NEXT, mra.getFirstData(false, a));
        EXPECT_EQ(MRA_STATUS_NO_NEXT, mra.getNextData(false, a));
        mra.updateAll();
        EXPECT_FALSE(mra.ethEventDetected());
    }
    Sim::setState(root.path(), "/pci/nicListFault", "");
    EthernetMRA first(log);
    EthernetMRI* firstMri = pNetMRI;
    EthernetAdapterDataObject a;
    first.getFirstData(false, a);
    EXPECT_EQ(3u, adapters(first).size());
    EXPECT_NE(nullptr, firstMri);
}

TEST(EthernetRecords, PortTypesKeysAndLeases)
{
    struct Case {
        uint8_t cable;
        uint32_t speed;
        EthPortTypeEnum want;
    } cases[] = {{3, 1000, TypeOther},        {0, 1000, Type1000BaseT}, {3, 10000, Type10GBaseT},
                 {3, 25000, Type1000Base_SX}, {0, 25000, TypeUnknown},  {0, 2500, Type10GBaseT},
                 {0, 65535, TypeUnknown},     {0, 5, Type10BaseT},      {3, 500, Type1000Base_SX},
                 {0, 100, Type100BaseT},      {0, 100000, TypeUnknown}};
    for (const Case& c : cases)
        EXPECT_EQ(c.want, ethPortType(c.cable, c.speed, TypeUnknown)) << int(c.cable) << " " << c.speed;
    EXPECT_EQ("14e4165f1e8b0201", ethernetPartNumberKey(0x14e4, 0x165f, 0x1e8b, 0x201));
    EXPECT_EQ((std::vector<std::string>{"10.1.2.30", "2001:db8::10"}),
              KAVEthernet::leaseValues("  fixed-address 10.1.2.30;\n#iaaddr 1::1 {\niaaddr 2001:db8::10 {\n"
                                       "fixed-address  ;\n"));
    Logger log("EthernetRecords");
    EthernetPort p(log);
    std::string s = "kept";
    uint64_t u = 9;
    uint32_t irq = 9;
    ethStats_st st;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getPermanentAddress(s));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getOsDeviceName(s));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getPortPciProductStr(s));
    EXPECT_EQ("kept", s);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getPortSupportedSpeed(u));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getPortMaxFrameSize(u));
    EXPECT_EQ(9u, u);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getIRQNumber(irq));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getPortSpeed(u));
    EXPECT_EQ(0u, u);
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getEthStats(st));
    p.addNetworkAddress("02:51:4e:6c:8d:30");
    p.addNetworkAddress("02:51:4e:6c:8d:30");
    EXPECT_EQ(1u, p.networkAddresses.size());
    p.addCapabilities(CapabilityWakeOnLan);
    p.addCapabilities(CapabilityWakeOnLan);
    EXPECT_EQ(2u, p.getCapabilities().size());
    route_t gw;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, p.getDefaultGateway(gw));
    // Without a root object a refresh changes nothing.
    EXPECT_FALSE(p.refresh());
    EthernetAdapterDataObject a(log);
    a.ports.push_back(p);
    a.setModel("Stratum 2-port 1GbE");
    EthernetAdapterDataObject b = a;
    b.setModel("changed");
    b.ports.clear();
    std::string model;
    a.getModel(model);
    EXPECT_EQ("Stratum 2-port 1GbE", model);
    EXPECT_EQ(1u, a.ports.size());
}

} // namespace

namespace {

// Real lease files, written by a DHCP server and client (dhcp/leases.sh),
// against the first port's addresses: each leased address, and one that a
// lease merely contains, which is static.
void checkLeasedOrigins(Logger& log)
{
    _ipv4Addr = {{"vmk0", OriginUnknown, {"10.77.0.50", "255.255.255.0", ""}},
                 {"vmk0", OriginUnknown, {"10.77.0.5", "255.255.255.0", ""}}};
    _ipv6Addr = {{"vmk0", OriginUnknown, {"fd77::100", 64, ""}}, {"vmk0", OriginUnknown, {"fd77::10", 64, ""}}};
    _ethdata.clear();
    EthernetMRA mra(log);
    EthernetAdapterDataObject a;
    ASSERT_EQ(MRA_STATUS_SUCCESS, mra.getFirstData(false, a));
    std::vector<ipv4alias_t> v4 = a.ports[0].getIPv4Addresses();
    std::vector<ipv6alias_t> v6 = a.ports[0].getIPv6Addresses();
    ASSERT_EQ(2u, v4.size());
    ASSERT_EQ(2u, v6.size());
    EXPECT_EQ(OriginDHCP, v4[0].addrsorigin);
    EXPECT_EQ(OriginStatic, v4[1].addrsorigin);
    EXPECT_EQ(OriginDHCP, v6[0].addrsorigin);
    EXPECT_EQ(OriginStatic, v6[1].addrsorigin);
}

const char* const kLeaseDir = "common/ManagedResourceAdapters/EthernetMRA/tests/dhcp";

TEST(EthernetLeases, KeptFixtures)
{
    TempRoot root;
    Sim::layout(Sim::defaultProfile(), root.path());
    for (const char* f : {"dhclient-vmk0.leases", "dhclient6-vmk0.leases"})
        KAVTest::writeFile(root(std::string("/var/lib/dhcp/") + f),
                           KAVTest::readFile(KAVTest::sourceDir() + "/" + kLeaseDir + "/fixtures/" + f));
    Logger log("EthernetLeases");
    checkLeasedOrigins(log);
}

TEST(EthernetLeases, WrittenByDhcpPeers)
{
    KAV_NEED_ROOT("network namespaces for the DHCP server and client");
    if (KAVTest::runCommand("PATH=/usr/sbin:/sbin:$PATH; command -v dhcpd && command -v dhclient").status != 0)
        GTEST_SKIP() << "dhcpd or dhclient missing (scripts/deps.sh installs them)";
    TempRoot root;
    Sim::layout(Sim::defaultProfile(), root.path());
    KAVTest::CommandRun run = KAVTest::runCommand(KAVTest::sourceDir() + "/" + kLeaseDir + "/leases.sh " +
                                                  root("/var/lib/dhcp") + " 2>&1");
    ASSERT_EQ(0, run.status) << run.output;
    Logger log("EthernetLeases");
    checkLeasedOrigins(log);
}

} // namespace
