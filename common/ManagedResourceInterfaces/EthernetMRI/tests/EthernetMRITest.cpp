// The NIC interface against the simulated host's NIC management: the
// records of the default server, the property texts, the retry of the
// properties call, damaged answers, the list's failures, locations and
// partitioning, and the helpers of the kernel's interface.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EthernetMRI.h"
#include "KAVPhysloc.h"
#include "Layout.h"
#include "Nic.h"
#include "Profile.h"
#include "TestSupport.h"
#include "nicmgmt.h"

namespace {

using KAVTest::TempRoot;
using Sim::json;

// Each test gets its own host tree in a temporary root, laid out from the default profile. Tests
// then change single state values and build an EthernetMRI, which sees them when it queries.
class EthernetMRITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::layout(Sim::defaultProfile(), root.path());
        // The simulated library is one instance shared by the tests, so without the reset the call
        // counts of an earlier test would add to those checked here.
        Sim::NicManagement::instance().resetCalls();
    }
    void setNic(int i, const std::string& key, const json& value)
    {
        Sim::setState(root.path(), "/pci/nics/" + std::to_string(i) + "/" + key, value);
    }
    // Returns a copy, so the caller can inspect the record apart from the list in mri. A missing
    // name fails the test but still yields a fresh record, which spares the caller a null pointer.
    net_if load(EthernetMRI& mri, const std::string& name)
    {
        EXPECT_EQ(0, mri.get_network_data());
        net_if* r = mri._find_interface(name);
        EXPECT_NE(nullptr, r);
        return r ? *r : net_if(log);
    }
    TempRoot root;
    Logger log{"EthernetMRITest"};
};

TEST_F(EthernetMRITest, DefaultServerRecords)
{
    EthernetMRI mri(log);
    ASSERT_EQ(0, mri.get_network_data());
    ASSERT_EQ(6, mri._ifcount);
    ASSERT_EQ(6u, mri._net_ifdevice.size());
    // Bus numbers are decimal here: 55 is 0x37 and 93 is 0x5d. vmnic4 and vmnic5 share one PCI
    // function, so an address alone does not identify a NIC. The down link of vmnic1 reports speed
    // 0, which differs from NETIF_SPEED_UNKNOWN.
    struct Want {
        const char* name;
        int bus, dev, func;
        uint32_t vendor, link, speed;
        const char* driver;
    } wants[] = {
        {"vmnic0", 2, 0, 0, 0x14e4, link_up, 1000, "ntg3"},      {"vmnic1", 2, 0, 1, 0x14e4, link_down, 0, "ntg3"},
        {"vmnic2", 55, 0, 0, 0x8086, link_up, 10000, "ixgben"},  {"vmnic3", 55, 0, 1, 0x8086, link_up, 10000, "ixgben"},
        {"vmnic4", 93, 0, 0, 0x15b3, link_up, 40000, "nmlx4_en"}, {"vmnic5", 93, 0, 0, 0x15b3, link_up, 40000, "nmlx4_en"},
    };
    for (size_t i = 0; i < 6; ++i) {
        const net_if& r = mri._net_ifdevice[i];
        SCOPED_TRACE(wants[i].name);
        EXPECT_EQ(wants[i].name, r.ifname);
        EXPECT_EQ(wants[i].bus, r.pci_bus);
        EXPECT_EQ(wants[i].dev, r.pci_dev);
        EXPECT_EQ(wants[i].func, r.pci_func);
        EXPECT_EQ(wants[i].vendor, r.vendorId);
        EXPECT_EQ(wants[i].link, r.link_status);
        EXPECT_EQ(wants[i].speed, r.link_speed);
        EXPECT_EQ(wants[i].driver, r.driver);
        EXPECT_EQ(1, r.duplex);
        EXPECT_EQ(1500u, r.mtu);
        EXPECT_EQ(r.current_mac_addr, r.perm_mac_addr);
        EXPECT_FALSE(r.current_mac_addr.empty());
    }
    // The text form is hexadecimal with the domain in front, unlike the decimal numbers in the
    // table.
    EXPECT_EQ("0000:02:00.0", mri._net_ifdevice[0].busDevFunc);
    // Two list calls and one of each per-NIC query.
    auto& sim = Sim::NicManagement::instance();
    EXPECT_EQ(2u, sim.calls(NICMGMT_GET_NIC_LIST));
    for (int cmd : {NICMGMT_GET_PROPERTIES, NICMGMT_GET_DRIVER_INFO, NICMGMT_GET_NORMAL_COALESCE_PARAMS,
                    NICMGMT_GET_STATS})
        EXPECT_EQ(6u, sim.calls(cmd)) << cmd;
}

TEST_F(EthernetMRITest, PropertyTexts)
{
    // Each row changes one property but states all four results, so a change that spills into
    // another field is noticed. The large speed is 2 to the power 40, whose low 32 bits are zero:
    // cutting it to 32 bits would give 0 and look like a real speed.
    struct Case {
        const char* key;
        json value;
        uint32_t link, speed;
        uint8_t duplex, portType;
    } cases[] = {
        {"link", "Down", link_down, 1000, 1, 0},
        {"link", "Link Up (forced)", link_up, 1000, 1, 0},
        {"link", "Unplugged", link_unknown, 1000, 1, 0}, // neither: the initial value stays
        {"duplex", "Half", link_up, 1000, 0, 0},
        {"duplex", "full", link_up, 1000, 255, 0}, // comparisons are exact
        {"cable", "Fibre", link_up, 1000, 1, 3},
        {"cable", "FIBRE", link_up, 1000, 1, 3},
        {"cable", "DA", link_up, 1000, 1, 0},
        // Speeds are kept whole; what does not fit in 32 bits is unknown.
        {"speed", 65536, link_up, 65536, 1, 0},
        {"speed", 100000, link_up, 100000, 1, 0},
        {"speed", 1099511627776LL, link_up, NETIF_SPEED_UNKNOWN, 1, 0},
        {"speed", -1, link_up, NETIF_SPEED_UNKNOWN, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.dump());
        // The host is laid out anew for each row, or the changes of earlier rows would still be in
        // place.
        Sim::layout(Sim::defaultProfile(), root.path());
        setNic(0, c.key, c.value);
        EthernetMRI mri(log);
        net_if r = load(mri, "vmnic0");
        EXPECT_EQ(c.link, r.link_status);
        EXPECT_EQ(c.speed, r.link_speed);
        EXPECT_EQ(c.duplex, r.duplex);
        EXPECT_EQ(c.portType, r.port_type);
    }
}

TEST_F(EthernetMRITest, PropertiesRetryAndFailures)
{
    // Failing once with larger counts: one retry with room for them.
    setNic(0, "faults", json{{"properties", "needMore"}});
    {
        EthernetMRI mri(log);
        net_if r = load(mri, "vmnic0");
        EXPECT_EQ(link_up, r.link_status);
        EXPECT_EQ(1000u, r.link_speed);
        // The failed call and its retry make two; a third would mean the retry is repeated.
        EXPECT_EQ(2u, Sim::NicManagement::instance().calls(NICMGMT_GET_PROPERTIES, "vmnic0"));
    }
    // Every query failing leaves the initial values and the record stored.
    setNic(0, "faults", json{{"properties", "error"}, {"driver", "error"}, {"coalesce", "error"}, {"stats", "error"}});
    // The counter is given a value so that the zero expected below proves that the failed query
    // was not read, not merely that the host had nothing to report.
    setNic(0, "stats", json{{"bytesRx", 5}});
    {
        EthernetMRI mri(log);
        net_if r = load(mri, "vmnic0");
        EXPECT_EQ(link_unknown, r.link_status);
        EXPECT_EQ(NETIF_SPEED_UNKNOWN, r.link_speed);
        EXPECT_EQ(255, r.duplex);
        EXPECT_EQ(0u, r.mtu);
        EXPECT_TRUE(r.current_mac_addr.empty());
        EXPECT_TRUE(r.driver.empty());
        EXPECT_EQ(0u, r.bytesReceived);
        EXPECT_EQ(6u, mri._net_ifdevice.size());
    }
    // Success that writes nothing reads as empty texts and zero values.
    setNic(0, "faults", json{{"properties", "noWrite"}});
    {
        EthernetMRI mri(log);
        net_if r = load(mri, "vmnic0");
        // Here the speed is 0, not NETIF_SPEED_UNKNOWN as after a failed call: a call that reports
        // success is believed, even if it wrote nothing.
        EXPECT_EQ(0u, r.link_speed);
        EXPECT_TRUE(r.current_mac_addr.empty());
    }
}

// The texts fill their fields with no null at the end. A length equal to the whole field shows
// that reading stops at its edge and does not run on into the next one.
TEST_F(EthernetMRITest, UnterminatedTextsStayInTheirFields)
{
    setNic(0, "faults", json{{"properties", "unterminated"}, {"driver", "unterminated"}});
    EthernetMRI mri(log);
    net_if r = load(mri, "vmnic0");
    EXPECT_EQ(size_t(NICMGMT_TEXT_LEN), r.current_mac_addr.size());
    EXPECT_EQ(size_t(NICMGMT_DRIVER_TEXT_LEN), r.driver.size());
    EXPECT_EQ(size_t(NICMGMT_DRIVER_TEXT_LEN), r.bus_info.size());
}

TEST_F(EthernetMRITest, CountersAndCoalescing)
{
    setNic(2, "stats", json{{"bytesRx", 1000}, {"bytesTx", 2000}, {"packetsRx", 10}, {"packetsTx", 20},
                            {"errorsRx", 3}, {"errorsTx", 4}, {"rxCrcErrors", 5}, {"rxFrameErrors", 6}});
    setNic(2, "sampleInterval", 7);
    EthernetMRI mri(log);
    net_if r = load(mri, "vmnic2");
    EXPECT_EQ(1000u, r.bytesReceived);
    EXPECT_EQ(2000u, r.bytesTransmitted);
    EXPECT_EQ(10u, r.packetsReceived);
    EXPECT_EQ(20u, r.packetsTransmitted);
    EXPECT_EQ(3u, r.internalMACReceiveErrors);
    EXPECT_EQ(4u, r.internalMACTransmitErrors);
    // The CRC and frame errors are added together: 5 + 6 = 11.
    EXPECT_EQ(11u, r.FCSerrors);
    // None of the statistics set above feeds this counter, so it keeps its initial zero.
    EXPECT_EQ(0u, r.lateCollisions);
    EXPECT_EQ(7u, r.sampleInterval);
    // A refresh by name reads the live counters into the same record.
    net_if* kept = mri._find_interface("vmnic2");
    setNic(2, "stats", json{{"bytesRx", 5000}});
    // The same pointer coming back shows that the refresh fills the stored record in place.
    // Replacing the record or rebuilding the list could leave callers with a dangling pointer.
    EXPECT_EQ(kept, mri._get_eth_stats("vmnic2"));
    EXPECT_EQ(5000u, kept->bytesReceived);
    setNic(2, "link", "Down");
    EXPECT_EQ(kept, mri._get_link_status("vmnic2"));
    EXPECT_EQ(uint32_t(link_down), kept->link_status);
}

// The list is loaded first, so the lookup misses in a filled list. An unchanged total shows that
// the name is checked before the library is asked.
TEST_F(EthernetMRITest, UnknownNameMakesNoCall)
{
    EthernetMRI mri(log);
    ASSERT_EQ(0, mri.get_network_data());
    unsigned before = Sim::NicManagement::instance().totalCalls();
    EXPECT_EQ(nullptr, mri._get_link_status("vmnic9"));
    EXPECT_EQ(nullptr, mri._get_eth_settings("vmnic9"));
    EXPECT_EQ(nullptr, mri._get_eth_stats("vmnic9"));
    EXPECT_EQ(before, Sim::NicManagement::instance().totalCalls());
}

TEST_F(EthernetMRITest, NicListFailures)
{
    {
        // A host without NICs is a success with no records, while a list call that fails, as in
        // the next block, returns 1.
        Sim::setState(root.path(), "/pci/nics", json::array());
        EthernetMRI mri(log);
        EXPECT_EQ(0, mri.get_network_data());
        EXPECT_EQ(0, mri._ifcount);
        EXPECT_TRUE(mri._net_ifdevice.empty());
    }
    // Brings back the NICs that the block above removed, so the next results come from the fault
    // alone.
    Sim::layout(Sim::defaultProfile(), root.path());
    {
        Sim::setState(root.path(), "/pci/nicListFault", "error");
        EthernetMRI mri(log);
        EXPECT_EQ(1, mri.get_network_data());
        EXPECT_EQ(0, mri._ifcount);
        // The entry put in beforehand shows that a failed call leaves the caller's vector as it
        // was, unlike _get_interface_list, which clears it first.
        std::vector<std::string> names{"kept"};
        EXPECT_EQ(1, mri._get_interface_list_650(names));
        EXPECT_EQ(std::vector<std::string>{"kept"}, names);
    }
    {
        // A list that claims more than the area it was given: only the area is read.
        Sim::setState(root.path(), "/pci/nicListFault", "mismatch");
        EthernetMRI mri(log);
        EXPECT_EQ(0, mri.get_network_data());
        EXPECT_EQ(6u, mri._net_ifdevice.size());
    }
}

TEST_F(EthernetMRITest, LocationsAndPartitions)
{
    EthernetMRI mri(log);
    // The slots and details below hold only where this is false, so the test stops here otherwise.
    ASSERT_FALSE(KAV::KAVPhysloc::isTarnwick());
    struct Case {
        pcidev_t dev;
        uint8_t slot, detail;
    } cases[] = {
        {{0, 55, 0, 0}, 2, PHYSLOC_DTL_IO_ADAPTER_SLOT}, // slot 2
        {{0, 2, 0, 0}, 0, PHYSLOC_DTL_IO_NETWORK},       // embedded
        {{0, 200, 0, 0}, 0, PHYSLOC_DTL_IO_NETWORK},     // no such function
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dev.bus);
        physloc_t loc = mri.get_dev_loc(c.dev);
        EXPECT_EQ(PHYSLOC_SRC_IO, loc.source);
        EXPECT_EQ(c.detail, loc.detail);
        EXPECT_EQ(c.slot, loc.slot);
        // The parts of a location that do not apply hold 255, not 0, since 0 is a value the slot
        // takes above.
        for (uint8_t b : {loc.subslot, loc.ext, loc.cell, loc.ioc, loc.bay, loc.cab})
            EXPECT_EQ(255, b);
    }
    EXPECT_FALSE(mri.isAdapterPartitioned({0, 2, 0, 0}));
    // Exactly eight functions on one bus and device is a partitioned adapter.
    for (int count : {7, 8, 9}) {
        SCOPED_TRACE(count);
        // Function numbers wrap at eight, so with nine entries the last repeats address
        // 0000:30:00.0 under another name. Bus 48 is the 0x30 in the address text.
        json fns = json::array();
        for (int f = 0; f < count; ++f)
            fns.push_back(json{{"address", "0000:30:00." + std::to_string(f % 8)}, {"bus", 48}, {"device", 0},
                               {"function", f % 8}, {"name", "vmnic" + std::to_string(f)}, {"vendor", "14e4"},
                               {"device_id", "16a1"}, {"class", "0200"}, {"physicalSlot", 4}});
        Sim::layout(Sim::defaultProfile(), root.path());
        Sim::setState(root.path(), "/pci/functions", fns);
        // The edited state is read back as a profile and laid out again, so that everything the
        // layout derives from the functions agrees with the new list.
        Sim::Profile p{"test", Sim::loadState(root.path())};
        Sim::layout(p, root.path());
        EthernetMRI m(log);
        // Only bus 48 and device 0 have to match: the 5 in the first field does not keep the eight
        // functions from being counted.
        EXPECT_EQ(count == 8, m.isAdapterPartitioned({5, 48, 0, 3}));
    }
}

TEST(EthernetMRIHelpers, KernelInterfaceTexts)
{
    int d, b, v, f;
    EXPECT_TRUE(KAVEthernet::parseBusInfo("0000:5d:00.1", d, b, v, f));
    EXPECT_EQ(0x5d, b);
    EXPECT_EQ(1, f);
    EXPECT_TRUE(KAVEthernet::parseBusInfo("3:1f.7", d, b, v, f));
    EXPECT_EQ(0, d);
    EXPECT_EQ(3, b);
    EXPECT_EQ(0x1f, v);
    EXPECT_FALSE(KAVEthernet::parseBusInfo("usb-1", d, b, v, f));
    // The call before left 3 here, so the zero shows that a failed parse clears its outputs.
    EXPECT_EQ(0, b);
    const uint8_t mac[6] = {0x02, 0x51, 0x4e, 0x6c, 0x8d, 0xa0};
    // The first byte, 0x02, must keep its leading zero, or the text would be shorter than twelve
    // digits.
    EXPECT_EQ("02514E6C8DA0", KAVEthernet::macText(mac));
    Logger log("EthernetMRIHelpers");
    net_if r(log);
    ASSERT_NE(nullptr, KAVEthernet::ethtoolCounter(r, "rx_octets"));
    // Comparing addresses shows that the pointer leads into this very record, so writing through
    // it changes r.
    EXPECT_EQ(&r.bytesReceived, KAVEthernet::ethtoolCounter(r, "rx_octets"));
    EXPECT_EQ(&r.singleCollisionFrames, KAVEthernet::ethtoolCounter(r, "tx_single_coll_ok"));
    EXPECT_EQ(nullptr, KAVEthernet::ethtoolCounter(r, "rx_dropped"));
    // The names cover an empty text, a slash and two dots, each alone and combined, since any one
    // of them must be enough to refuse.
    for (const char* bad : {"", "../mem", "vmnic0/..", "a/b", ".."})
        EXPECT_FALSE(KAVEthernet::safeDeviceName(bad)) << bad;
    EXPECT_TRUE(KAVEthernet::safeDeviceName("vmnic0"));
}

} // namespace
