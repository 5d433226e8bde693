// The array module's initiator ports and endpoints, driver identity,
// pools, capabilities and status collection, as classes on their own
// over last-seen records a test sets, with the framework's broker.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "CobaltProperties.h"
#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBISASPort.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBPoolAssociations.h"
#include "KAV_CBPrimordialPool.h"
#include "KAV_CBSoftwareIdentityDriver.h"
#include "KAV_CBStorageCapabilities.h"
#include "KAV_CBStoragePool.h"
#include "KAV_CBStorageSpecificCollection.h"
#include "KAV_CBUtil.h"
#include "taplink.h"

using namespace CmpiCpp;
using namespace KAV;
using CobaltTest::Prop;
using CobaltTest::propsOf;

namespace {

// The keys of a path, in order, as name=value.
std::vector<std::string> keysOf(const CmpiObjectPath& p)
{
    // Unlike the path's text, this keeps the order in which the keys were added, which the tests
    // below compare.
    std::vector<std::string> out;
    for (unsigned i = 0; i < p.getKeyCount(); ++i) {
        std::pair<CmpiName, CmpiData> k = p.getKeyAt(i);
        // A reference key, as associations have, is turned into an object path first so that its
        // text matches getPath().str() of the instance it points to.
        out.push_back(k.first.str() + "=" +
                      (k.second.getType() == CMPI_ref ? CmpiObjectPath(k.second).str() : k.second.str()));
    }
    return out;
}

// Short names that keep the expected property tables below readable; the forms ending in a are the
// array types.
const CMPIType u16 = CMPI_uint16, u16a = CMPI_uint16A, u64 = CMPI_uint64, str = CMPI_string, stra = CMPI_stringA,
               boo = CMPI_boolean;

// A drive of the given configuration, blocks and block size.
CobaltPhysicalDisk drive(CobaltPhysicalDiskConfigEnum config, uint64_t total, uint64_t remaining,
                         unsigned blockSize = 512)
{
    CobaltPhysicalDisk pd;
    pd.setConfiguration(config);
    pd.setTotalBlocks(total);
    pd.setRemainingBlocks(remaining);
    pd.setBlockSize(blockSize);
    return pd;
}

std::string valueOf(const std::vector<Prop>& props, const std::string& name)
{
    for (const Prop& p : props)
        if (p.name == name)
            return p.value;
    return "<none>";
}

// Gives the tests the framework's broker and logger and a way to script what a controller was last
// seen as. No module is loaded; the classes are built directly with pointers to a CobaltController
// that must outlive them.
class CobaltPool : public ::testing::Test {
protected:
    void SetUp() override { KAVPhysloc::init(255); }
    // Pairs with the init in SetUp, with the same argument, so that nothing stays open between
    // tests.
    void TearDown() override { KAVPhysloc::close(255); }
    // A controller whose last-seen record has this serial number and a slot.
    void setRecord(CobaltController& cb, const std::string& serial, unsigned slot = 3)
    {
        // Starts from a fresh record, so anything set earlier, such as an operational status, is
        // gone after this call.
        CobaltControllerData cd;
        // Detail 5 with a slot other than 0 is what the classes show as a slot: the default gives
        // "Cobalt in Slot 3".
        physloc_t loc = BMC_physloc_NULL;
        loc.detail = 5;
        loc.source = 1;
        loc.slot = static_cast<uint8_t>(slot);
        cd.setPhysloc(loc);
        cd.setControllerSerialNumber(serial);
        cb.setLastCBData(cd);
    }
    KAVTest::Framework fw;
};

// Rebuilds port and endpoint for each serial and compares their keys, then checks that controllers
// without a serial still get different paths.
TEST_F(CobaltPool, InitiatorPortAndEndpointNameTheSerialAndPort)
{
    struct Row {
        const char* serial;
        const char* port;
        const char* id; // DeviceID and Name
    };
    // Spaces are taken out of the serial wherever they stand, so "AB 12 34" gives "AB1234:1I". An
    // empty or blank serial leaves the colon in front, as in ":2E".
    const Row rows[] = {{"ABC1234", "1I", "ABC1234:1I"},
                        {"AB 12 34", "1I", "AB1234:1I"},
                        {"", "2E", ":2E"},
                        {"   ", "1I", ":1I"}};
    CobaltController cb(fw.log());
    KAV_CBISASPort port(fw.log(), "root/qnz", 2, &cb, "1I");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.serial + std::string("/") + r.port);
        setRecord(cb, r.serial);
        // Taken after the record is set, because the system name follows the last-seen record. The
        // 2 must be the same controller ID that the port and the endpoint get.
        std::string system = KAVCBUtil::getCBArraySystemName(cb.getLastCBData(), 2);
        KAV_CBISASPort p(fw.log(), "root/qnz", 2, &cb, r.port);
        KAV_CBISASSCSIProtocolEndpoint e(fw.log(), "root/qnz", 2, &cb, r.port);
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBISASPort",
                                            "SystemCreationClassName=KAV_CBArraySystem", "SystemName=" + system,
                                            std::string("DeviceID=") + r.id}),
                  keysOf(p.getPath()));
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBISASSCSIProtocolEndpoint",
                                            "SystemCreationClassName=KAV_CBArraySystem", "SystemName=" + system,
                                            std::string("Name=") + r.id}),
                  keysOf(e.getPath()));
        EXPECT_EQ("KAV_CBISASPort", p.getClassName().str());
        EXPECT_EQ("KAV_CBISASSCSIProtocolEndpoint", e.getClassName().str());
        EXPECT_EQ(r.port, e.getPort());
        EXPECT_EQ(2, e.getControllerID());
        // The instance carries its own path, which has to agree with the one the object reports.
        EXPECT_EQ(p.getPath().str(), p.getInstance().getPath().str());
    }
    // Without a serial number, the array system tag keeps two controllers apart.
    CobaltController other(fw.log());
    // Both DeviceIDs are ":1I" now, so the paths can differ by SystemName alone. The slots 4 and 3
    // give the two systems different names.
    setRecord(other, "", 4);
    setRecord(cb, "", 3);
    KAV_CBISASPort a(fw.log(), "root/qnz", 1, &cb, "1I"), b(fw.log(), "root/qnz", 2, &other, "1I");
    EXPECT_NE(a.getPath().str(), b.getPath().str());
    // Without a serial the system name starts with a tag made from the slot.
    EXPECT_EQ(0u, a.getPath().getKey("SystemName").str().find("PCISLOT-"));
}

// Port and endpoint take names from the controller's record but not its health, which the full
// property lists show with a controller in error.
TEST_F(CobaltPool, InitiatorPortAndEndpointAlwaysReportOK)
{
    CobaltController cb(fw.log());
    setRecord(cb, "QNC1");
    // Changes a copy of the record and sets it back, so the serial and slot from setRecord stay in
    // place.
    CobaltControllerData failed = cb.getLastCBData();
    failed.setControllerOperationalStatus(controllerOperationalStatusError);
    cb.setLastCBData(failed);
    const std::string system = KAVCBUtil::getCBArraySystemName(cb.getLastCBData(), 1);
    KAV_CBISASPort port(fw.log(), "root/qnz", 1, &cb, "2I");
    // Status 2, health 5 and the description stay those of a working port although the controller
    // reports an error. The comparison covers order, type and value of every property.
    EXPECT_EQ((std::vector<Prop>{{"CreationClassName", str, "KAV_CBISASPort"},
                                 {"SystemCreationClassName", str, "KAV_CBArraySystem"},
                                 {"SystemName", str, system},
                                 {"DeviceID", str, "QNC1:2I"},
                                 {"PortType", u16, "94"},
                                 {"ElementName", str, "Port:2I"},
                                 {"Caption", str, "Port:2I"},
                                 {"OperationalStatus", u16a, "2"},
                                 {"HealthState", u16, "5"},
                                 {"StatusDescriptions", stra, "Controller port is operating properly"},
                                 {"EnabledDefault", u16, "2"},
                                 {"EnabledState", u16, "5"},
                                 {"RequestedState", u16, "12"},
                                 {"UsageRestriction", u16, "4"}}),
              propsOf(port.getInstance()));
    // Built after the controller went into error as well, and equally unaffected by it.
    KAV_CBISASSCSIProtocolEndpoint endpoint(fw.log(), "root/qnz", 1, &cb, "2I");
    EXPECT_EQ((std::vector<Prop>{{"CreationClassName", str, "KAV_CBISASSCSIProtocolEndpoint"},
                                 {"SystemCreationClassName", str, "KAV_CBArraySystem"},
                                 {"SystemName", str, system},
                                 {"Name", str, "QNC1:2I"},
                                 {"ElementName", str, "Protocol Endpoint for Port:2I"},
                                 {"Caption", str, "Protocol Endpoint for Port:2I"},
                                 {"ProtocolIFType", u16, "1"},
                                 {"OtherTypeDescription", str, "SCSI"},
                                 {"Role", u16, "2"},
                                 {"HealthState", u16, "5"},
                                 {"OperationalStatus", u16a, "2"},
                                 {"StatusDescriptions", stra, "Endpoint is operating properly"},
                                 {"EnabledDefault", u16, "2"},
                                 {"EnabledState", u16, "5"},
                                 {"RequestedState", u16, "12"}}),
              propsOf(endpoint.getInstance()));
}

// Each association: its class, the roles in key order, and the other end
// from either end, nothing from a third path.
TEST_F(CobaltPool, InitiatorAssociationsLeadFromBothEnds)
{
    CobaltController cb(fw.log());
    setRecord(cb, "QNC1");
    KAV_CBArraySystem array(fw.log(), "root/qnz", 1, &cb);
    KAV_CBISASPort port(fw.log(), "root/qnz", 1, &cb, "1I");
    KAV_CBISASSCSIProtocolEndpoint endpoint(fw.log(), "root/qnz", 1, &cb, "1I");
    // Any managed instance stands in for the port controller here.
    KAV_CBISASPort portController(fw.log(), "root/qnz", 1, &cb, "PC");
    // Taken as text once, for use both in the expected keys and in choosing the starting end
    // further down.
    const std::string a = array.getPath().str(), p = port.getPath().str(), e = endpoint.getPath().str(),
                      c = portController.getPath().str();
    KAV_CBArraySystemISASPort ap(fw.log(), "root/qnz", &array, &port);
    KAV_CBArraySystemISASSCSIProtocolEndpoint ae(fw.log(), "root/qnz", &array, &endpoint);
    KAV_CBISASPortISASSCSIProtocolEndpoint pe(fw.log(), "root/qnz", &port, &endpoint);
    KAV_CBPortControllerISASPort cp(fw.log(), "root/qnz", &portController, &port);
    // The keys are in key order, while first and second follow the constructor's arguments. For
    // the last two rows these differ: the Dependent key comes first but names the second end.
    struct Row {
        EndAssociation* assoc;
        const char* cls;
        std::vector<std::string> keys;
        std::string first, second;
    };
    const Row rows[] = {
        {&ap, "KAV_CBArraySystemISASPort", {"GroupComponent=" + a, "PartComponent=" + p}, a, p},
        {&ae, "KAV_CBArraySystemISASSCSIProtocolEndpoint", {"Antecedent=" + a, "Dependent=" + e}, a, e},
        {&pe, "KAV_CBISASPortISASSCSIProtocolEndpoint", {"Dependent=" + e, "Antecedent=" + p}, p, e},
        {&cp, "KAV_CBPortControllerISASPort", {"Dependent=" + p, "Antecedent=" + c}, c, p},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        EXPECT_EQ(r.cls, r.assoc->getClassName().str());
        EXPECT_EQ(r.keys, keysOf(r.assoc->getPath()));
        std::vector<Prop> props = propsOf(r.assoc->getInstance());
        ASSERT_EQ(2u, props.size());
        EXPECT_EQ(r.keys[0], props[0].name + "=" + props[0].value);
        EXPECT_EQ(r.keys[1], props[1].name + "=" + props[1].value);
        // Finds the path object for the first end by comparing texts; whatever is neither the
        // array system nor the port must be the port controller.
        EXPECT_EQ(r.second, r.assoc->getAssociatedPath(r.first == a ? array.getPath()
                                                                    : r.first == p ? port.getPath()
                                                                                   : portController.getPath())
                                .str());
        // The computer system is an end of none of these, and the answer must be an empty path
        // rather than one of the ends.
        EXPECT_TRUE(r.assoc->getAssociatedPath(KAVUtil::getComputerSystemPath()).empty());
    }
    // The loop went from the first end to the second. These calls go back for two of the
    // associations, and an array system handed to the port controller's association leads nowhere.
    EXPECT_EQ(c, cp.getAssociatedPath(port.getPath()).str());
    EXPECT_TRUE(cp.getAssociatedPath(array.getPath()).empty());
    EXPECT_EQ(p, pe.getAssociatedPath(endpoint.getPath()).str());
}


// Compares every property of both pools and of the storage pool's capabilities, then looks at what
// differs for the primordial pool's capabilities.
TEST_F(CobaltPool, PoolsAndCapabilitiesShowTheirKeysAndProperties)
{
    CobaltController cb(fw.log());
    // The space in the serial is there to show that PoolID drops it: "QNC 7" becomes "QNC7" and
    // "QNC7:1".
    setRecord(cb, "QNC 7", 3);
    // In blocks of 512 bytes the totals give 2000 * 512 = 1024000 and the remaining ones 300 * 512
    // = 153600, the sizes expected of both pools below.
    std::vector<CobaltPhysicalDisk> drives = {drive(CobaltPhysicalDiskConfigData, 1000, 100),
                                              drive(CobaltPhysicalDiskConfigData, 1000, 200)};
    cb.setLastAllPhysicalDisks(drives);
    const std::string where = KAVCBUtil::getCBControllerHWLocation(cb.getLastCBData());
    // Makes sure the location text is usable before it is built into the expected names; otherwise
    // two equally wrong names could match.
    ASSERT_EQ(0u, where.find("Cobalt in "));
    CobaltZCTArray one(fw.log()), none(fw.log());
    one.setArrayID("1");
    // An empty array ID stands for the primordial pool: the capabilities then leave out the array
    // in both key and name.
    none.setArrayID("");
    KAV_CBStoragePool pool(fw.log(), "root/qnz", 2, one, &cb);
    KAV_CBPrimordialPool primordial(fw.log(), "root/qnz", 2, &cb);
    KAV_CBStorageCapabilities poolCaps(fw.log(), "root/qnz", 2, one, &cb), primordialCaps(fw.log(), "root/qnz", 2,
                                                                                          none, &cb);
    EXPECT_EQ("1", pool.getArrayID());
    EXPECT_EQ(2, pool.getControllerID());
    struct Row {
        CmpiManagedInstance* mi;
        const char* cls;
        std::vector<Prop> props;
    };
    // The ID 2 comes from the constructor and the 1 from the array, giving KAV_CBStoragePool-2-1.
    // The redundancy values in the last row go with the two data drives set above.
    const Row rows[] = {
        {&pool,
         "KAV_CBStoragePool",
         {{"InstanceID", str, "KAV_CBStoragePool-2-1"},
          {"ElementName", str, where + ": Array 1"},
          {"PoolID", str, "QNC7:1"},
          {"TotalManagedSpace", u64, "1024000"},
          {"RemainingManagedSpace", u64, "153600"}}},
        {&primordial,
         "KAV_CBPrimordialPool",
         {{"InstanceID", str, "KAV_CBPrimordialPool-2"},
          {"ElementName", str, where + ": Primordial Pool"},
          {"PoolID", str, "QNC7"},
          {"TotalManagedSpace", u64, "1024000"},
          {"RemainingManagedSpace", u64, "153600"}}},
        {&poolCaps,
         "KAV_CBStorageCapabilities",
         {{"InstanceID", str, "KAV_CBStorageCapabilities-2-1"},
          {"ElementName", str, "Cobalt in Slot 3: Array 1"},
          {"ElementType", u16, "5"},
          {"DeltaReservationDefault", u16, "0"},
          {"DeltaReservationMax", u16, "0"},
          {"DeltaReservationMin", u16, "0"},
          {"DataRedundancyDefault", u16, "2"},
          {"DataRedundancyMax", u16, "2"},
          {"DataRedundancyMin", u16, "1"},
          {"NoSinglePointOfFailure", boo, "true"},
          {"NoSinglePointOfFailureDefault", boo, "true"},
          {"PackageRedundancyDefault", u16, "1"},
          {"PackageRedundancyMax", u16, "1"},
          {"PackageRedundancyMin", u16, "0"}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        EXPECT_EQ(r.cls, r.mi->getClassName().str());
        // InstanceID is the sole key, and by the table's layout it is also the first property, so
        // the expected key is taken from there.
        EXPECT_EQ(std::vector<std::string>{"InstanceID=" + r.props[0].value}, keysOf(r.mi->getPath()));
        EXPECT_EQ(r.props, propsOf(r.mi->getInstance()));
    }
    // The primordial pool's capabilities: no array id in the key or the name.
    EXPECT_EQ(std::vector<std::string>{"InstanceID=KAV_CBStorageCapabilities-2"}, keysOf(primordialCaps.getPath()));
    EXPECT_EQ("Cobalt in Slot 3", valueOf(propsOf(primordialCaps.getInstance()), "ElementName"));
}

// One capabilities object is asked again after each change of the drive list, so its values must
// be worked out per request. The second half does the same with locations, on new objects.
TEST_F(CobaltPool, CapabilitiesFollowTheDataDrivesAndTheSlot)
{
    struct Row {
        unsigned data, spares;
        const char* redundancy; // DataRedundancyDefault and Max
        const char* noSinglePoint;
        const char* package; // PackageRedundancyDefault and Max
    };
    // In these rows the package redundancy is half the number of data drives, rounded down: 5
    // gives 2. NoSinglePointOfFailure becomes true from two data drives on. The data redundancy is
    // 2 in the rows with 0, 2 and 4 data drives and 1 in those with 1, 3 and 5.
    const Row rows[] = {{0, 0, "2", "false", "0"}, {1, 2, "1", "false", "0"}, {2, 0, "2", "true", "1"},
                        {3, 1, "1", "true", "1"},  {4, 0, "2", "true", "2"}, {5, 3, "1", "true", "2"}};
    CobaltController cb(fw.log());
    setRecord(cb, "QNC1");
    CobaltZCTArray one(fw.log());
    one.setArrayID("1");
    KAV_CBStorageCapabilities caps(fw.log(), "root/qnz", 1, one, &cb);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.data) + " data drives");
        std::vector<CobaltPhysicalDisk> drives;
        for (unsigned i = 0; i < r.data; ++i)
            drives.push_back(drive(CobaltPhysicalDiskConfigData, 10, 1));
        for (unsigned i = 0; i < r.spares; ++i)
            drives.push_back(drive(CobaltPhysicalDiskConfigSpare, 10, 10));
        // An unconfigured drive is added to every row to show that it does not count as a data
        // drive: the first row still has a package redundancy of 0.
        drives.push_back(drive(CobaltPhysicalDiskConfigUnconfigured, 10, 10));
        cb.setLastAllPhysicalDisks(drives);
        std::vector<Prop> p = propsOf(caps.getInstance());
        EXPECT_EQ(r.redundancy, valueOf(p, "DataRedundancyDefault"));
        EXPECT_EQ(r.redundancy, valueOf(p, "DataRedundancyMax"));
        // The minimum stays 1 whatever the drives are, unlike the default and the maximum.
        EXPECT_EQ("1", valueOf(p, "DataRedundancyMin"));
        EXPECT_EQ(r.noSinglePoint, valueOf(p, "NoSinglePointOfFailure"));
        EXPECT_EQ(r.noSinglePoint, valueOf(p, "NoSinglePointOfFailureDefault"));
        EXPECT_EQ(r.package, valueOf(p, "PackageRedundancyDefault"));
        EXPECT_EQ(r.package, valueOf(p, "PackageRedundancyMax"));
    }

    // With set false the record keeps no location at all, and detail and slot are unused.
    struct SlotRow {
        bool set;
        unsigned detail, slot;
        const char* name;
    };
    // A slot is named only for detail 5 with a slot other than 0. The other locations that are set
    // read as embedded, and a record without one as external; both of these end in the controller
    // ID, here 4.
    const SlotRow slots[] = {{true, 5, 3, "Cobalt in Slot 3"},
                             {true, 5, 0, "Cobalt Embedded 4"},
                             {true, 8, 2, "Cobalt Embedded 4"},
                             {false, 0, 0, "Cobalt External 4"}};
    for (const SlotRow& r : slots) {
        SCOPED_TRACE(r.name);
        // A new record for each row, so the location of the previous row cannot carry over into
        // the one that sets none.
        CobaltControllerData cd;
        if (r.set) {
            physloc_t loc = BMC_physloc_NULL;
            // The mask keeps the low four bits; the values in the table, 5 and 8, pass through
            // unchanged.
            loc.detail = r.detail & 0xF;
            loc.source = 1;
            loc.slot = static_cast<uint8_t>(r.slot);
            cd.setPhysloc(loc);
        }
        cb.setLastCBData(cd);
        CobaltZCTArray none(fw.log());
        // With no array ID the name is the bare location, without ": Array" behind it.
        none.setArrayID("");
        KAV_CBStorageCapabilities c(fw.log(), "root/qnz", 4, none, &cb);
        EXPECT_EQ(r.name, valueOf(propsOf(c.getInstance()), "ElementName"));
    }
}

// Both pools count every drive of the controller, each by its own block
// size, and both sums run over the last-seen list: a drive only in the
// adapter's current list counts in neither.
TEST_F(CobaltPool, PoolsCountEveryLastSeenDriveByItsOwnBlockSize)
{
    struct Row {
        std::vector<CobaltPhysicalDisk> drives;
        const char* total;
        const char* remaining;
        const char* consumed; // of the primordial pool's link to the pool
    };
    // Second row: 100 * 4096 + 100 * 512 = 460800 in total, 40960 + 5120 = 46080 remaining, and
    // the difference 414720 consumed. Third row: 32 blocks make 16384 and 18 remaining ones 9216,
    // whatever the drives are configured as. Last row: 2^62 blocks of 8 bytes are 2^65 bytes,
    // which leaves 0 in 64 bits.
    const Row rows[] = {
        {{}, "0", "0", "0"},
        {{drive(CobaltPhysicalDiskConfigData, 100, 10, 4096), drive(CobaltPhysicalDiskConfigData, 100, 10, 512)},
         "460800", "46080", "414720"},
        {{drive(CobaltPhysicalDiskConfigData, 8, 2), drive(CobaltPhysicalDiskConfigSpare, 8, 8),
          drive(CobaltPhysicalDiskConfigUnconfigured, 8, 8), drive(CobaltPhysicalDiskConfigNonRAID, 8, 0)},
         "16384", "9216", "7168"},
        // Sums wrap as unsigned 64-bit numbers.
        {{drive(CobaltPhysicalDiskConfigData, 1ull << 62, 0, 8)}, "0", "0", "0"},
    };
    CobaltController cb(fw.log());
    setRecord(cb, "QNC1");
    CobaltZCTArray one(fw.log());
    one.setArrayID("1");
    // The pools and their link are built once, before any drives are set, so each row also shows
    // that the sizes are read at the time of the request.
    KAV_CBStoragePool pool(fw.log(), "root/qnz", 1, one, &cb);
    KAV_CBPrimordialPool primordial(fw.log(), "root/qnz", 1, &cb);
    KAV_CBPrimordialPoolStoragePool link(fw.log(), "root/qnz", &primordial, &pool, &cb);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.total);
        std::vector<CobaltPhysicalDisk> drives = r.drives;
        cb.setLastAllPhysicalDisks(drives);
        // The casts give both pointers one common type, which the braced list needs in order to be
        // looped over.
        for (CmpiManagedInstance* mi : {static_cast<CmpiManagedInstance*>(&pool),
                                        static_cast<CmpiManagedInstance*>(&primordial)}) {
            std::vector<Prop> p = propsOf(mi->getInstance());
            EXPECT_EQ(r.total, valueOf(p, "TotalManagedSpace"));
            EXPECT_EQ(r.remaining, valueOf(p, "RemainingManagedSpace"));
        }
        // The two references come first, so SpaceConsumed is the third property. It must equal
        // total minus remaining of the same row.
        std::vector<Prop> l = propsOf(link.getInstance());
        ASSERT_EQ(3u, l.size());
        EXPECT_EQ((Prop{"SpaceConsumed", u64, r.consumed}), l[2]);
    }
    // The adapter's current list (here empty) does not count.
    EXPECT_TRUE(cb.getAllPhysicalDisks().empty());
    // One remaining block of 512 bytes in the last-seen list, while the current list is still
    // empty: the 512 below can come from the last-seen list alone.
    std::vector<CobaltPhysicalDisk> last = {drive(CobaltPhysicalDiskConfigData, 4, 1)};
    cb.setLastAllPhysicalDisks(last);
    EXPECT_EQ("512", valueOf(propsOf(pool.getInstance()), "RemainingManagedSpace"));
}

// Runs nine associations through one table: class, keys, properties, the way from either end and a
// path that is no end. Then come the extra properties and a change of serial.
TEST_F(CobaltPool, PoolAssociationsLeadFromBothEnds)
{
    CobaltController cb(fw.log());
    setRecord(cb, "QNC1");
    CobaltZCTArray one(fw.log()), none(fw.log());
    one.setArrayID("1");
    none.setArrayID("");
    KAV_CBArraySystem array(fw.log(), "root/qnz", 1, &cb);
    KAV_CBStoragePool pool(fw.log(), "root/qnz", 1, one, &cb);
    KAV_CBPrimordialPool primordial(fw.log(), "root/qnz", 1, &cb);
    KAV_CBStorageCapabilities poolCaps(fw.log(), "root/qnz", 1, one, &cb);
    KAV_CBStorageCapabilities primordialCaps(fw.log(), "root/qnz", 1, none, &cb);
    CobaltControllerData cd = cb.getLastCBData();
    // The driver takes a copy of the record and not the controller, unlike the pools and the array
    // system.
    KAV_CBSoftwareIdentityDriver driver(fw.log(), "root/qnz", 1, cd);
    KAV_CBStorageSpecificCollection collection(fw.log(), "root/qnz");
    const CmpiObjectPath host = KAVUtil::getComputerSystemPath();

    // The order of the constructor's arguments is not the key order everywhere: the link between
    // the pools takes the primordial pool first, and the element association takes the driver
    // first, yet both have Dependent as first key.
    KAV_CBArraySystemStoragePool ap(fw.log(), "root/qnz", &array, &pool);
    KAV_CBArraySystemPrimordialPool aq(fw.log(), "root/qnz", &array, &primordial);
    KAV_CBPrimordialPoolStorageCapabilities qc(fw.log(), "root/qnz", &primordial, &primordialCaps);
    KAV_CBStoragePoolStorageCapabilities pc(fw.log(), "root/qnz", &pool, &poolCaps);
    KAV_CBPrimordialPoolStoragePool qp(fw.log(), "root/qnz", &primordial, &pool, &cb);
    KAV_CBInstalledSoftwareIdentityDriver ad(fw.log(), "root/qnz", &array, &driver);
    KAV_CBElementSoftwareIdentityDriver da(fw.log(), "root/qnz", &driver, &array);
    KAV_CBStorageSpecificCollectionArraySystem ca(fw.log(), "root/qnz", &collection, &array);
    // Takes the host as a path, since the computer system is no managed instance of this module.
    KAV_CBStorageGroupHostedCollection hc(fw.log(), "root/qnz", host, &collection);
    struct Row {
        EndAssociation* assoc;
        const char* cls;
        std::vector<std::string> roles; // in key order
        // The ends in the order of the roles, which may be the reverse of the constructor's. The
        // loop walks from each to the other.
        CmpiObjectPath keyFirst, keySecond;
        size_t extra; // properties after the references
    };
    const Row rows[] = {
        {&ap, "KAV_CBArraySystemStoragePool", {"GroupComponent", "PartComponent"}, array.getPath(), pool.getPath(), 0},
        {&aq, "KAV_CBArraySystemPrimordialPool", {"GroupComponent", "PartComponent"}, array.getPath(),
         primordial.getPath(), 0},
        {&qc, "KAV_CBPrimordialPoolStorageCapabilities", {"ManagedElement", "Capabilities"}, primordial.getPath(),
         primordialCaps.getPath(), 0},
        {&pc, "KAV_CBStoragePoolStorageCapabilities", {"ManagedElement", "Capabilities"}, pool.getPath(),
         poolCaps.getPath(), 0},
        {&qp, "KAV_CBPrimordialPoolStoragePool", {"Dependent", "Antecedent"}, pool.getPath(), primordial.getPath(), 1},
        {&ad, "KAV_CBInstalledSoftwareIdentityDriver", {"System", "InstalledSoftware"}, array.getPath(),
         driver.getPath(), 0},
        {&da, "KAV_CBElementSoftwareIdentityDriver", {"Dependent", "Antecedent"}, array.getPath(), driver.getPath(), 2},
        {&ca, "KAV_CBStorageSpecificCollectionArraySystem", {"Member", "Collection"}, array.getPath(),
         collection.getPath(), 0},
        {&hc, "KAV_CBStorageGroupHostedCollection", {"Antecedent", "Dependent"}, host, collection.getPath(), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        EXPECT_EQ(r.cls, r.assoc->getClassName().str());
        // The expected text is built from the same paths used to walk, so keys, leading properties
        // and ends are held to one another.
        const std::vector<std::string> keys = {r.roles[0] + "=" + r.keyFirst.str(),
                                               r.roles[1] + "=" + r.keySecond.str()};
        EXPECT_EQ(keys, keysOf(r.assoc->getPath()));
        std::vector<Prop> props = propsOf(r.assoc->getInstance());
        // Must stop on a wrong count, as the next lines read the first two properties by index.
        ASSERT_EQ(2 + r.extra, props.size());
        EXPECT_EQ(keys[0], props[0].name + "=" + props[0].value);
        EXPECT_EQ(keys[1], props[1].name + "=" + props[1].value);
        EXPECT_EQ(r.keySecond.str(), r.assoc->getAssociatedPath(r.keyFirst).str());
        EXPECT_EQ(r.keyFirst.str(), r.assoc->getAssociatedPath(r.keySecond).str());
        // The association's own path is a valid path that is neither end, so the answer has to be
        // empty.
        EXPECT_TRUE(r.assoc->getAssociatedPath(r.assoc->getPath()).empty());
    }
    std::vector<Prop> element = propsOf(da.getInstance());
    // Array values are shown with a bar between the elements, so "2|6" is an array of two.
    EXPECT_EQ((Prop{"ElementSoftwareStatus", u16a, "2|6"}), element[2]);
    EXPECT_EQ((Prop{"UpgradeCondition", u16, "3"}), element[3]);
    // The hosted collection answers with the host path it was given.
    EXPECT_EQ(host.str(), hc.getAssociatedPath(collection.getPath()).str());
    EXPECT_TRUE(hc.getAssociatedPath(array.getPath()).empty());
    // After a serial change the array system's new path leads on, the old one no longer.
    const CmpiObjectPath old = array.getPath();
    setRecord(cb, "QNC2");
    // The association asks the array system for its path at each request instead of keeping the
    // one it was built with. The pool's key has no serial in it, so its path stays the same
    // throughout.
    EXPECT_TRUE(ap.getAssociatedPath(old).empty());
    EXPECT_EQ(pool.getPath().str(), ap.getAssociatedPath(array.getPath()).str());
    EXPECT_EQ(array.getPath().str(), ca.getAssociatedPath(collection.getPath()).str());
}

// Reads numbers out of different version texts, then checks that the instance keeps the values the
// record had when the driver was built, and last what an almost empty record shows.
TEST_F(CobaltPool, DriverIdentityIsFrozenWhenBuilt)
{
    struct Row {
        const char* version;
        const char* major; // "<none>" when left out
        const char* minor;
        const char* revision;
    };
    const Row rows[] = {
        {"2.4.1-7", "2", "4", "1"},      {"6.0.0.110-1OEM", "6", "0", "0"}, {"rev3.4.2", "3", "4", "2"},
        {"1.2-3", "1", "2", "<none>"},   {"7", "7", "<none>", "<none>"},    {"1.2_3", "<none>", "<none>", "<none>"},
        {"none", "<none>", "<none>", "<none>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        CobaltControllerData cd;
        cd.setDriverVersion(r.version);
        cd.setDriverName("cobalt");
        KAV_CBSoftwareIdentityDriver d(fw.log(), "root/qnz", 1, cd);
        std::vector<Prop> p = propsOf(d.getInstance());
        EXPECT_EQ(r.version, valueOf(p, "VersionString"));
        EXPECT_EQ(r.major, valueOf(p, "MajorVersion"));
        EXPECT_EQ(r.minor, valueOf(p, "MinorVersion"));
        EXPECT_EQ(r.revision, valueOf(p, "RevisionNumber"));
    }

    CobaltControllerData cd;
    cd.setDriverName("cbd");
    cd.setDriverVersion("2.4.1-7");
    cd.setManufacturer("QNZ");
    cd.setModel("Cobalt P7");
    KAV_CBSoftwareIdentityDriver driver(fw.log(), "root/qnz", 2, cd);
    // Nothing read after the build changes what it shows.
    cd.setDriverName("other");
    cd.setDriverVersion("");
    // Manufacturer and model follow each other without a space, so "QNZ" and "Cobalt P7" read as
    // "QNZCobalt P7". The same joined text returns in IdentityInfoValue.
    const std::string caption = "Cobalt Controller Driver QNZCobalt P7";
    EXPECT_EQ(std::vector<std::string>{"InstanceID=QNZ:KAV_CBSoftwareIdentityDriver:2"}, keysOf(driver.getPath()));
    // Name and version are still "cbd" and "2.4.1-7" although the record was changed after the
    // build. The Manufacturer property is a fixed text and not the record's "QNZ", which goes into
    // the caption and the identity values.
    EXPECT_EQ((std::vector<Prop>{{"Caption", str, caption},
                                 {"ElementName", str, caption},
                                 {"Manufacturer", str, "Marwick Ostrand Systems Company"},
                                 {"Status", str, "OK"},
                                 {"Description", str, "CB Software is installed properly"},
                                 {"OperationalStatus", u16a, "2"},
                                 {"StatusDescriptions", stra, "CB Software is installed properly"},
                                 {"HealthState", u16, "5"},
                                 {"ClassificationDescriptions", stra, caption},
                                 {"Classifications", u16a, "2"},
                                 {"Name", str, "cbd"},
                                 {"VersionString", str, "2.4.1-7"},
                                 {"MajorVersion", u16, "2"},
                                 {"MinorVersion", u16, "4"},
                                 {"RevisionNumber", u16, "1"},
                                 {"InstanceID", str, "QNZ:KAV_CBSoftwareIdentityDriver:2"},
                                 {"IdentityInfoType", stra, "CIM:SoftwareFamily|QNZ:SoftwareCategory"},
                                 {"IdentityInfoValue", stra, "QNZ:Cobalt Controller Driver.|QNZCobalt P7"}}),
              propsOf(driver.getInstance()));
    // An empty version leaves every version property out; an empty name stays.
    CobaltControllerData bare;
    bare.setManufacturer("");
    bare.setModel("");
    KAV_CBSoftwareIdentityDriver empty(fw.log(), "root/qnz", 1, bare);
    std::vector<Prop> p = propsOf(empty.getInstance());
    EXPECT_EQ("<none>", valueOf(p, "VersionString"));
    EXPECT_EQ("<none>", valueOf(p, "MajorVersion"));
    EXPECT_EQ("", valueOf(p, "Name"));
    // With manufacturer and model both empty, the space after the fixed part remains at the end.
    EXPECT_EQ("Cobalt Controller Driver ", valueOf(p, "Caption"));
}

// An array system whose last roll-up is the given status (2, 3, 6 or 0).
class ScriptedArray {
public:
    // The array system keeps a pointer to the controller beside it, so it is valid exactly as long
    // as this object is.
    ScriptedArray(Logger& log, int id) : _cb(log), _array(log, "root/qnz", id, &_cb) {}
    // Writes a last-seen record and volume list that lead to the wanted status and then lets the
    // array system do its own roll-up. The pointer returned still belongs to this object, which
    // must outlive its use.
    KAV_CBArraySystem* rollUp(int status, const CmpiContext& context)
    {
        CobaltControllerData cd;
        // The serial contains the status, so the array system's name changes with it between
        // polls.
        cd.setControllerSerialNumber("QNC" + std::to_string(status));
        // Status 0 takes the OK branch here: the controller itself is fine, and the volume added
        // below is what makes the roll-up 0.
        cd.setControllerOperationalStatus(status == 3   ? controllerOperationalStatusDegraded
                                          : status == 6 ? controllerOperationalStatusError
                                                        : controllerOperationalStatusOK);
        _cb.setLastCBData(cd);
        std::vector<CobaltLogicalDisk> volumes;
        if (status == 0) { // a volume of unknown status
            CobaltLogicalDisk ld;
            ld.setStatus(static_cast<CobaltLogicalDiskStatusEnum>(1));
            volumes.push_back(ld);
        }
        // Set even when empty, since otherwise the unknown volume of an earlier call with 0 would
        // stay and spoil the next status.
        _cb.setLastLogicalDisks(volumes);
        _array.manageDynamic(false, context);
        // Guards the script itself: a failure here means the array did not reach the wanted
        // status, and the collection's result says nothing then.
        EXPECT_EQ(status, _array.getLastStatus());
        return &_array;
    }

private:
    // The controller is declared first, so it is built before the array system that gets its
    // address and destroyed after it.
    CobaltController _cb;
    KAV_CBArraySystem _array;
};

// The collection's messages in a log text, without the logger's prefix.
std::vector<std::string> collectionLines(const std::string& log)
{
    // Keeps the lines that name the collection's class and cuts each down to its message, so
    // expected texts need no logger prefix. Lines of other classes are dropped.
    std::vector<std::string> out;
    const std::string source = "KAV_CBStorageSpecificCollection";
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        // The last line may lack its newline; its end is then the end of the text, and the step
        // past it ends the loop.
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(at, end - at);
        at = end + 1;
        size_t s = line.find(source);
        if (s == std::string::npos)
            continue;
        std::string rest = line.substr(s + source.size());
        size_t text = rest.find("[Info] "); // every line of the collection is at info level
        // The 7 is the length of "[Info] ". A line without that mark is kept whole, so one at
        // another level shows up as a mismatch rather than vanishing.
        out.push_back(text == std::string::npos ? rest : rest.substr(text + 7));
    }
    return out;
}

// Rolls up a collection once for each set of arrays and checks all of its properties, including
// the text that belongs to the status.
TEST_F(CobaltPool, CollectionTakesTheWorstArrayStatus)
{
    struct Row {
        std::vector<int> arrays;
        int status;
    };
    // No arrays at all count as working. An unknown status, 0, is taken as failed, so {2, 0} gives
    // 6. The order of the arrays does not matter, as {2, 3} and {3, 2} both give 3.
    const Row rows[] = {{{}, 2},     {{2}, 2},    {{2, 3}, 3}, {{3, 2}, 3},
                        {{0}, 6},    {{2, 0}, 6}, {{3, 6}, 6}, {{6, 3, 2}, 6}};
    // Indexed by the status itself; the empty entries stand for numbers that no row expects.
    const char* const texts[7] = {
        "", "", "Storage Arrays are operating properly", "One or more of the Array Controllers are not OK but not "
        "failed, one or more of the Storage Enclosures are not OK but not failed, one or more of the physical drives "
        "are not OK or one or more of the logical drives are not OK but not failed", "", "",
        "One or more of the Array Controllers have failed, one or more of the Storage Enclosures have failed, one or "
        "more of the logical drives have failed"};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.arrays));
        // The arrays are held by pointer, so their addresses stay valid while the vector grows;
        // the plain pointers in arrays refer into them.
        std::vector<std::unique_ptr<ScriptedArray>> owned;
        std::vector<KAV_CBArraySystem*> arrays;
        for (int s : r.arrays) {
            // The size before adding, plus one, gives the IDs 1, 2, 3 in turn.
            owned.emplace_back(new ScriptedArray(fw.log(), static_cast<int>(owned.size()) + 1));
            arrays.push_back(owned.back()->rollUp(s, fw.context()));
        }
        KAV_CBStorageSpecificCollection collection(fw.log(), "root/qnz");
        // The arrays have been rolled up already, one by one above; the collection reads their
        // last status.
        collection.manageDynamic(false, fw.context(), arrays);
        const std::string n = std::to_string(r.status);
        EXPECT_EQ(std::vector<std::string>{"InstanceID=KAV_CBStorageSpecificCollection-1"},
                  keysOf(collection.getPath()));
        EXPECT_EQ((std::vector<Prop>{{"InstanceID", str, "KAV_CBStorageSpecificCollection-1"},
                                     {"Caption", str, "Storage Array Consolidated Status"},
                                     {"Description", str, "Storage Array Consolidated Status"},
                                     {"ElementName", str, "Storage Array Consolidated Status"},
                                     {"GroupOperationalStatus", u16a, n},
                                     {"GroupStatusDescriptions", stra, texts[r.status]}}),
                  propsOf(collection.getInstance()));
    }
}

// Drives one collection through six polls and compares the log lines and the status of each, then
// starts another collection with a failed array.
TEST_F(CobaltPool, CollectionLogsEachChangeOverScriptedPolls)
{
    struct Poll {
        std::vector<int> arrays;
        bool indications;
        std::vector<std::string> lines;
    };
    // The collection begins at 2, so the first poll changes nothing. The first change ever reads
    // "bad, 3"; later ones name the old and the new status. The "Send" line follows a change only
    // in polls with indications enabled, so polls 2 and 5 have none.
    const Poll polls[] = {
        {{2, 2}, true, {"manageDynamic()", "indications enabled"}},
        {{2, 3}, false, {"manageDynamic()", "Controller Operational Status bad, 3"}},
        {{2, 3}, true, {"manageDynamic()", "indications enabled"}},
        {{0, 3},
         true,
         {"manageDynamic()", "indications enabled", "Controller Operational Status change, Old: 3 New: 6",
          "Send Controller Operational Status change, Old: 3 New: 6"}},
        {{2, 2}, false, {"manageDynamic()", "Controller Operational Status change, Old: 6 New: 2"}},
        {{6, 2},
         true,
         {"manageDynamic()", "indications enabled", "Controller Operational Status change, Old: 2 New: 6",
          "Send Controller Operational Status change, Old: 2 New: 6"}},
    };
    // Results are gathered during the logged run and compared after it, so the checks stand
    // outside the capture.
    std::vector<std::vector<std::string>> seen;
    std::vector<int> statuses;
    fw.logOf([&](Logger& log) {
        // The arrays write to the fixture's logger while the collection gets the one of this
        // capture.
        ScriptedArray first(fw.log(), 1), second(fw.log(), 2);
        KAV_CBStorageSpecificCollection collection(log, "root/qnz");
        // Before any poll the collection already reports 2, which is the old status that the first
        // change is measured against.
        EXPECT_EQ("2", valueOf(propsOf(collection.getInstance()), "GroupOperationalStatus"));
        for (const Poll& p : polls) {
            // Both arrays are rolled up before the inner capture starts, so its text covers just
            // the collection's own call.
            std::vector<KAV_CBArraySystem*> arrays = {first.rollUp(p.arrays[0], fw.context()),
                                                      second.rollUp(p.arrays[1], fw.context())};
            // An inner capture for each poll keeps the lines of one poll apart from those of the
            // next.
            std::string text = fw.logOf([&](Logger&) { collection.manageDynamic(p.indications, fw.context(), arrays); });
            seen.push_back(collectionLines(text));
            statuses.push_back(collection.collectionStatus());
        }
    });
    // The comparison below takes polls and expected by the same index, so the counts must agree
    // first.
    ASSERT_EQ(std::size(polls), seen.size());
    // Poll 3 keeps the 3 of poll 2, and poll 4 turns the unknown array into 6, as in the table of
    // the test before.
    const int expected[] = {2, 3, 3, 6, 2, 6};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("poll " + std::to_string(i + 1));
        EXPECT_EQ(polls[i].lines, seen[i]);
        EXPECT_EQ(expected[i], statuses[i]);
    }
    // The first change of a collection that starts failed is its "bad" line.
    std::string text = fw.logOf([&](Logger& log) {
        ScriptedArray failed(fw.log(), 1);
        KAV_CBStorageSpecificCollection collection(log, "root/qnz");
        // A single failed array takes the new collection from its initial 2 straight to 6.
        std::vector<KAV_CBArraySystem*> arrays = {failed.rollUp(6, fw.context())};
        collection.manageDynamic(true, fw.context(), arrays);
    });
    // Indications are on, so the "bad" line has its "Send" line too. The collection is built and
    // destroyed inside the capture, which is why "cxtor()" and "dxtor()" frame the list here and
    // not in the polls above.
    EXPECT_EQ((std::vector<std::string>{"cxtor()", "manageDynamic()", "indications enabled",
                                        "Controller Operational Status bad, 6", "Send Controller Operational Status bad, 6",
                                        "dxtor()"}),
              collectionLines(text));
}

} // namespace
