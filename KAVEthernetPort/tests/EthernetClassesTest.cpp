// The Ethernet module's classes on adapter and port records made by hand:
// the properties each derives from what the record has or lacks, the
// collection's roll-up and the associations' other ends. The object
// manager stand-in is there only for the broker.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KAVPhysloc.h"
#include "KAV_EthernetAssociations.h"
#include "KAV_EthernetCollection.h"
#include "KAV_EthernetControllerLocation.h"
#include "KAV_EthernetPort.h"
#include "KAV_EthernetPortController.h"
#include "KAV_EthernetPortControllerFirmwareIdentity.h"
#include "KAV_EthernetPortControllerPhysicalPackage.h"
#include "KAV_EthernetPortControllerSoftwareIdentity.h"
#include "KAV_EthernetStatistics.h"
#include "KAV_IPProtocolEndpoint.h"
#include "ModuleHarness.h"

using nlohmann::json;
using namespace KAV;
using KAVTest::ModuleHarness;

namespace {

// Each test gets a new harness, broker and logger, and the objects under test are built directly
// from records instead of being requested through the object manager.
class EthernetClasses : public ::testing::Test {
protected:
    // Only the host's network classes are registered here. The Ethernet provider library is not,
    // so nothing in these tests depends on its loading or polling.
    EthernetClasses()
        : h(Sim::builtInProfile("default"), std::vector<KAVTest::RegisteredModule>{
                                                {HOSTNET_DIR, "KAVHostNetwork.reg", "libKAVHostNetwork.so"}})
    {
        // The broker has to be set before a test builds its first object or path, so it is done
        // here and not in the tests.
        KAVUtil::setBroker(CmpiCpp::CmpiBroker(h.om().broker()));
        KAVPhysloc::init(255);
    }
    // Closes what the constructor opened with the same argument. The body runs before the members
    // are destroyed, so the harness is still alive at this point.
    ~EthernetClasses() override { KAVPhysloc::close(255); }

    // A healthy full-duplex port with a MAC address. It has no speed, capabilities, IP addresses
    // or counters, so a test that needs one of these sets it, and the tests for missing data use
    // the record as it is.
    static EthernetPort port(Logger& log, uint16_t number)
    {
        EthernetPort p(log);
        p.setPortNumber(number);
        p.setPortLinkType(LinkEthernet);
        p.setPortStatus(statusOK);
        p.setPortType(Type10GBaseT);
        p.setPermanentAddress("00:1a:2b:3c:4d:5e");
        p.setFullDuplex(true);
        return p;
    }
    // An adapter in slot 4 whose ports are numbered from 1, so ports[0] has number 1. The detail
    // value is what moves it between card, embedded and unknown locations in the location test.
    static EthernetAdapterDataObject adapter(Logger& log, unsigned ports, uint8_t detail)
    {
        EthernetAdapterDataObject a(log);
        a.setModel("Acme NetWidget 2");
        a.setManufacturer("Acme");
        a.setHardwareVersion("12");
        physloc_t loc;
        // Fills the whole structure first, so fields not set below hold all one bits instead of
        // whatever was on the stack.
        memset(&loc, 0xff, sizeof loc);
        loc.source = 0;
        loc.detail = detail;
        loc.slot = 4;
        a.setPhysLoc(loc);
        for (unsigned i = 0; i < ports; ++i)
            a.ports.push_back(port(log, static_cast<uint16_t>(i + 1)));
        return a;
    }
    // Goes through the CMPI form of the instance, so the tests see the values as published and not
    // the object's own fields.
    static json props(CmpiManagedInstance& mi) { return Cimom::instanceToJson(mi.getInstance().toCMPI()); }
    // Builds the whole instance again for one property. Where several are checked, the tests call
    // props() once and read from its result.
    static json prop(CmpiManagedInstance& mi, const char* name) { return ModuleHarness::property(props(mi), name); }

    ModuleHarness h;
    Logger log{"EthernetClassesTest"};
};

TEST_F(EthernetClasses, PortPropertiesFollowItsRecord)
{
    // In the expected values json() is null, for a property without a value, while a braced single
    // value such as {3} is an array of one element, not a number.
    const struct {
        const char* what;
        uint64_t speed;
        bool mac;
        // Capabilities are published in the order they were added: FailOver then Other gives {4,
        // 1}. A code without a text of its own reads "Unknown", and a port with no capabilities
        // publishes the single code 0.
        std::vector<EthPortCapabilityEnum> caps;
        operationalStatus status;
        uint16_t number;
        // The record's type is 10GBaseT in every case, published as 55. At 25 Gb/s the port
        // publishes 1 (Other) instead and puts "25GBaseT" in OtherPortType, so the speed can
        // override the recorded type.
        json portType, otherPortType, permanent, name, capabilities, capabilityTexts, fullDuplex, health;
        const char* description;
    } cases[] = {
        {"10 Gb/s", 10000000000ULL, true, {CapabilityWakeOnLan}, statusOK, 1, 55, json(), "001a2b3c4d5e",
         "001a2b3c4d5e", {3}, {"Wake On LAN"}, true, 5, "Ethernet port 1 on ethernet controller 7"},
        {"25 Gb/s", 25000000000ULL, true, {}, statusOK, 2, 1, "25GBaseT", "001a2b3c4d5e", "001a2b3c4d5e", {0},
         {"Unknown"}, true, 5, "Ethernet port 2 on ethernet controller 7"},
        {"no MAC address", 1000000000ULL, false, {CapabilityFailOver, CapabilityOther}, statusOK, 1, 55, json(), "",
         json(), {4, 1}, {"Unknown", "Other"}, true, 5, "Ethernet port 1 on ethernet controller 7"},
        {"link down", 0, true, {}, statusError, 0, 55, json(), "001a2b3c4d5e", "001a2b3c4d5e", {0}, {"Unknown"},
         false, 20, "Ethernet port on ethernet controller 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so capabilities added for one case do not carry over into
        // the next.
        EthernetAdapterDataObject a = adapter(log, 1, 5);
        // A reference, not a copy: the setters below must change the record inside the adapter,
        // because that is what the port object is built from.
        EthernetPort& p = a.ports[0];
        p.setPortSpeed(c.speed);
        p.setPortNumber(c.number);
        p.setPortStatus(c.status);
        // This word marks an address that could not be read. PermanentAddress is then an empty
        // string, but Name is null; with an address, both hold it without colons.
        if (!c.mac)
            p.setPermanentAddress("Unavailable");
        for (EthPortCapabilityEnum cap : c.caps)
            p.addCapabilities(cap);
        // 3 is the instance number in the key, 7 the controller number in the description and 0
        // the position in a.ports. The port number in the description comes from the record, and 0
        // there leaves the number out.
        KAV_EthernetPort port(log, "root/qnz", 3, 7, 0, a);
        json inst = props(port);
        EXPECT_EQ(c.portType, ModuleHarness::property(inst, "PortType"));
        EXPECT_EQ(c.otherPortType, ModuleHarness::property(inst, "OtherPortType"));
        EXPECT_EQ(c.permanent, ModuleHarness::property(inst, "PermanentAddress"));
        EXPECT_EQ(c.name, ModuleHarness::property(inst, "Name"));
        EXPECT_EQ(c.capabilities, ModuleHarness::property(inst, "Capabilities"));
        EXPECT_EQ(c.capabilityTexts, ModuleHarness::property(inst, "CapabilityDescriptions"));
        // Stays at the single code 0 in every case, even for the port that has Wake On LAN among
        // its capabilities.
        EXPECT_EQ(json({0}), ModuleHarness::property(inst, "EnabledCapabilities"));
        // The record says full duplex in every case, yet the link-down port must publish false.
        EXPECT_EQ(c.fullDuplex, ModuleHarness::property(inst, "FullDuplex"));
        EXPECT_EQ(c.health, ModuleHarness::property(inst, "HealthState"));
        EXPECT_EQ(c.description, ModuleHarness::property(inst, "Description"));
        // The index counts from 0 and the key from 1, so instance 3 has index 2.
        EXPECT_EQ(2, port.getIndex());
        EXPECT_NE(std::string::npos, port.getPath().str().find("QNZ:KAV_EthernetPort:3"));
    }
}

TEST_F(EthernetClasses, ControllerPackageAndLocationByAdapter)
{
    // The detail value drives the package and the location separately. 5 is a replaceable card in
    // a slot, while 3 also gives "PCISLOT" but is packaged as an embedded controller that cannot
    // be replaced.
    const struct {
        const char* what;
        uint8_t detail;
        // ControllerVersion is a 16-bit number, so "65535" is the largest text that converts, and
        // "a1" gives null instead of being read as hexadecimal. ExtendedControllerVersion keeps
        // the text unchanged in every case.
        const char* version;
        unsigned ports;
        bool model;
        json controllerVersion, controllerType, packageType, fru, otherPackage, locationName, tagDesc;
        const char* caption; // the package's
    } cases[] = {
        {"a card in a slot", 5, "12", 2, true, 12, 2, 9, true, json(), "PCISLOT", 23,
         "Controller (2-port): Acme NetWidget 2"},
        {"embedded, a revision with a letter", 8, "a1", 4, false, json(), 2, 1, false, "Embedded Controller",
         "EMBEDDED ETHERNET", 18, "4 Port Controller"},
        {"the multi-cell platform's slot form", 3, "65535", 1, true, 65535, 2, 1, false, "Embedded Controller",
         "PCISLOT", 23, "Controller (1-port): Acme NetWidget 2"},
        // A revision beyond 16 bits is shown only as text.
        {"a revision too large", 2, "70000", 1, true, json(), 2, 1, false, "Embedded Controller",
         "UNKNOWN PHYSICAL LOCATION", json(), "Controller (1-port): Acme NetWidget 2"},
        // An adapter without ports has no link technology to show.
        {"no ports", 5, "12345678901", 0, true, json(), 0, 9, true, json(), "PCISLOT", 23,
         "Controller (0-port): Acme NetWidget 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EthernetAdapterDataObject a = adapter(log, c.ports, c.detail);
        a.setHardwareVersion(c.version);
        // Without a model the package caption changes form, from "Controller (2-port): " and the
        // model to just "4 Port Controller".
        if (!c.model)
            a.setModel("Unavailable");
        KAV_EthernetPortController ctrl(log, "root/qnz", 2, a);
        EXPECT_EQ(c.controllerVersion, prop(ctrl, "ControllerVersion"));
        EXPECT_EQ(c.version, prop(ctrl, "ExtendedControllerVersion"));
        EXPECT_EQ(c.controllerType, prop(ctrl, "ControllerType"));
        EXPECT_EQ("Ethernet Controller 2", prop(ctrl, "ElementName"));
        KAV_EthernetPortControllerPhysicalPackage pkg(log, "root/qnz", 2, a);
        json p = props(pkg);
        EXPECT_EQ(c.packageType, ModuleHarness::property(p, "PackageType"));
        EXPECT_EQ(c.fru, ModuleHarness::property(p, "CanBeFRUed"));
        EXPECT_EQ(c.otherPackage, ModuleHarness::property(p, "OtherPackageType"));
        EXPECT_EQ(c.caption, ModuleHarness::property(p, "Caption"));
        EXPECT_EQ(c.caption, ModuleHarness::property(p, "Description"));
        KAV_EthernetControllerLocation loc(log, "root/qnz", 2, a);
        json l = props(loc);
        EXPECT_EQ(c.locationName, ModuleHarness::property(l, "Name"));
        EXPECT_EQ(c.tagDesc, ModuleHarness::property(l, "ElementLocationTagDesc"));
        // The conversion to a string throws if the property is null, so this also requires every
        // location to have a caption.
        std::string caption = ModuleHarness::property(l, "Caption");
        // rfind with position 0 tests only the start of the text. Comparing the two results checks
        // both directions: tag 23 needs this prefix, and every other tag, null included, must not
        // have it.
        EXPECT_EQ(c.tagDesc == 23, caption.rfind("Ethernet Controller in ", 0) == 0) << caption;
        // The whole text is compared, so nothing may follow the colon and blank for these records.
        EXPECT_EQ(std::to_string(c.ports) + " port controller: ", ModuleHarness::property(l, "ElementName"));
    }
}

TEST_F(EthernetClasses, IdentitiesWithAndWithoutAModel)
{
    // "Unavailable" and an empty model differ: the first leaves the descriptions null, the second
    // builds them around an empty name. Both give the family "QNZ:Unknown".
    const struct {
        const char* model;
        json driverDescription, firmwareName, family;
    } cases[] = {
        {"Acme NetWidget 2", "Acme NetWidget 2 Device Driver",
         "Ethernet Port Controller Firmware details for Acme NetWidget 2", "QNZ:Acme NetWidget 2"},
        {"Unavailable", json(), json(), "QNZ:Unknown"},
        {"", " Device Driver", "Ethernet Port Controller Firmware details for ", "QNZ:Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EthernetAdapterDataObject a = adapter(log, 1, 5);
        a.setModel(c.model);
        KAV_EthernetPortControllerSoftwareIdentity sw(log, "root/qnz", 1, a);
        KAV_EthernetPortControllerFirmwareIdentity fw(log, "root/qnz", 1, a);
        EXPECT_EQ(c.driverDescription, prop(sw, "Description"));
        EXPECT_EQ(c.firmwareName, prop(fw, "Name"));
        EXPECT_EQ(c.firmwareName, prop(fw, "Description"));
        EXPECT_EQ(json({c.family, "Network"}), prop(sw, "IdentityInfoValue"));
        EXPECT_EQ(json({c.family, "NIC"}), prop(fw, "IdentityInfoValue"));
        // adapter() sets no firmware details, and the name is still published, as "0:0".
        EXPECT_EQ("0:0", prop(fw, "ElementName"));
        // In the CIM schema 2 classifies the identity as a driver and, below, 10 as firmware.
        EXPECT_EQ(json({2}), prop(sw, "Classifications"));
        EXPECT_EQ(json({10}), prop(fw, "Classifications"));
    }
}

// An endpoint whose position is beyond its port's list reports no address
// rather than reading past it; a statistics object whose port has no
// counters publishes none.
TEST_F(EthernetClasses, EndpointsAndStatisticsWithoutData)
{
    EthernetPort p = port(log, 1);
    // The 4 is the number shown in the caption. port() adds no IP addresses, so any position lies
    // beyond the list.
    KAV_IPProtocolEndpoint missing(log, "root/qnz", true, 4, 3, p);
    json inst = props(missing);
    EXPECT_TRUE(ModuleHarness::property(inst, "IPv4Address").is_null());
    EXPECT_EQ("IP Protocol Endpoint(4) for: ", ModuleHarness::property(inst, "Caption"));

    KAV_EthernetStatistics stats(log, "root/qnz", 1, 1, p);
    json s = props(stats);
    EXPECT_TRUE(ModuleHarness::property(s, "BytesReceived").is_null());
    EXPECT_TRUE(ModuleHarness::property(s, "StatisticTime").is_null());
    // The interval does not depend on the counters, so it is published even when there are none.
    EXPECT_FALSE(ModuleHarness::property(s, "SampleInterval").is_null());
    EXPECT_EQ("Ethernet port 1 on ethernet controller 1", ModuleHarness::property(s, "Description"));
}

// The roll-up counts only visible, included ports: Error over Degraded
// over OK, every other status ignored.
TEST_F(EthernetClasses, CollectionRollUp)
{
    // The group codes are the CIM operational states: 2 OK, 3 Degraded, 6 Error. The hidden-port
    // case leaves no port to count and still expects OK, so that is the value the roll-up starts
    // from.
    const struct {
        const char* what;
        std::vector<operationalStatus> statuses;
        int excluded; // index of a port left out (-1 none)
        int hidden;
        json group;
        const char* text;
    } cases[] = {
        {"error and degraded", {statusDegraded, statusError}, -1, -1, {6}, "Error"},
        {"degraded only", {statusDegraded, statusOK}, -1, -1, {3}, "Degraded"},
        {"others are ignored", {statusOK, statusUnknown, static_cast<operationalStatus>(4),
                                static_cast<operationalStatus>(5)}, -1, -1, {2}, "OK"},
        {"an excluded port in error", {statusError, statusOK}, 0, -1, {2}, "OK"},
        {"a hidden port in error", {statusError}, -1, 0, {2}, "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The collection is handed plain pointers. Holding the ports on the heap keeps their
        // addresses valid while the vector grows, and declaring the vector before the collection
        // means the ports are destroyed after it.
        std::vector<std::unique_ptr<KAV_EthernetPort>> ports;
        KAV_EthernetCollection collection(log, "root/qnz");
        // Starts the roll-up afresh, so it comes before the first port is handed over.
        collection.resetCollectionState();
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            EthernetAdapterDataObject a = adapter(log, 1, 5);
            a.ports[0].setPortStatus(c.statuses[i]);
            ports.emplace_back(new KAV_EthernetPort(log, "root/qnz", static_cast<int>(i + 1), 1, 0, a));
            // Inclusion and visibility are set before the port is handed to the collection, so
            // they already apply when it is counted. With -1 no index matches and the port stays
            // included and visible.
            ports.back()->_included = static_cast<int>(i) != c.excluded;
            ports.back()->setVisible(static_cast<int>(i) != c.hidden);
            collection.manageDynamic(ports.back().get(), false);
        }
        // Handing ports over, even an excluded one, must not count as a change of policy.
        EXPECT_FALSE(collection.getPolicyChanged());
        json inst = props(collection);
        EXPECT_EQ(c.group, ModuleHarness::property(inst, "GroupOperationalStatus"));
        EXPECT_EQ(json({c.text}), ModuleHarness::property(inst, "GroupStatusDescriptions"));
        EXPECT_EQ("QNZ:KAV_EthernetCollection-1", ModuleHarness::property(inst, "InstanceID"));
    }
}

TEST_F(EthernetClasses, AssociationsAnswerTheOtherEnd)
{
    EthernetAdapterDataObject a = adapter(log, 1, 5);
    KAV_EthernetPort port(log, "root/qnz", 1, 1, 0, a);
    KAV_EthernetPortController ctrl(log, "root/qnz", 1, a);
    CmpiCpp::CmpiObjectPath system = KAVUtil::getComputerSystemPath();
    KAV_EthernetDevice device(log, "root/qnz", system, &port);
    // Given the path of one end, the association returns the other, in both directions. The
    // controller belongs to neither end, so its path gives an empty one.
    EXPECT_EQ(port.getPath(), device.getAssociatedPath(system));
    EXPECT_EQ(system, device.getAssociatedPath(port.getPath()));
    EXPECT_TRUE(device.getAssociatedPath(ctrl.getPath()).empty());
    // The port and controller serve only as two ends to build the association with; the checks
    // read values that do not come from them.
    KAV_EthernetRemoteAccessAvailableToIPEndpoint gateway(log, "root/qnz", &port, &ctrl);
    json g = props(gateway);
    EXPECT_EQ(true, ModuleHarness::property(g, "IsDefault"));
    EXPECT_EQ(0, ModuleHarness::property(g, "OrderOfAccess"));
    KAV_IPBindsToEthernetLANEndpoint binds(log, "root/qnz", &port, &ctrl);
    // Frame type 1 is Ethernet in the CIM schema.
    EXPECT_EQ(1, prop(binds, "FrameType"));
}

} // namespace
