// The classes of the boxes behind a controller (storage enclosure, drive
// cage, enclosure processor, their locations and firmware) and of the
// target side of the drive paths, with their associations, on records
// made here and the framework's broker.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "CobaltProperties.h"
#include "FrameworkFixture.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBDiskDrive.h"
#include "KAV_CBDriveCage.h"
#include "KAV_CBDriveCageLocation.h"
#include "KAV_CBEnclosureAssociations.h"
#include "KAV_CBEnclosureFirmware.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBSCSIInitiatorTargetLogicalUnitPath.h"
#include "KAV_CBStorageEnclosure.h"
#include "KAV_CBStorageEnclosureLocation.h"
#include "KAV_CBStorageEnclosureProcessor.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBTSASPort.h"
#include "KAV_CBTSASSCSIProtocolEndpoint.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;
using namespace KAV;
using CobaltTest::expectValues;

namespace {

const char* const ns = "root/qnz";
// The same text is expected twice, as the message of the thrown status and as part of what was
// logged.
const char* const notFound = "getInstance, findEnclosureInVector could not find enclosure";

// Properties as name -> value text ("a|b" for arrays), and their order.
using Props = CobaltTest::Shown;

Props propsOf(const CmpiInstance& inst)
{
    // A property that was not published reads as this marker, so a table row can expect absence in
    // the same way as it expects a value.
    return CobaltTest::shownOf(inst, "<absent>");
}

// The key names and values of a path, in order ("Name=value").
std::vector<std::string> keysOf(const CmpiObjectPath& path)
{
    // Keys are read by index, not by name, so comparing the result with a list checks their order
    // and also catches a key too many.
    std::vector<std::string> keys;
    for (unsigned i = 0; i < path.getKeyCount(); ++i) {
        std::pair<CmpiName, CmpiData> k = path.getKeyAt(i);
        keys.push_back(k.first.str() + "=" + k.second.str());
    }
    return keys;
}

CobaltPhysicalPath path(const std::string& port, uint32_t box, CobaltPhysicalPathStatusEnum status)
{
    CobaltPhysicalPath p;
    p.setPort(port);
    p.setBoxNumber(box);
    p.setStatus(status);
    return p;
}

std::vector<CobaltPhysicalPath> onPorts(const std::vector<std::string>& ports, uint32_t box = 1)
{
    // The paths differ in their port alone: they share one box number and are active. An empty
    // list of ports gives an empty list of paths.
    std::vector<CobaltPhysicalPath> paths;
    for (const std::string& p : ports)
        paths.push_back(path(p, box, CobaltPhysicalPathStatusActive));
    return paths;
}

// Holds the framework and one controller record for the tests. Objects are made directly from box
// and drive records and a pointer to cb; what they publish later depends on the last-seen lists
// that the tests put into cb, so a test controls the outcome by changing a record and storing it
// again.
class CobaltEnclosure_ : public ::testing::Test {
protected:
    CobaltEnclosure_() : cb(fw.log())
    {
        CobaltControllerData cd;
        // This serial number is the SystemName in the keys of the target ports and endpoints,
        // until a test replaces the controller record.
        cd.setControllerSerialNumber("QNC1");
        cb.setLastCBData(cd);
    }
    // A box as the adapter reports it, with its paths taken over as the
    // last-seen ones.
    static CobaltEnclosure box(uint32_t enclosureBoxNumber, const std::vector<std::string>& ports = {"1E", "2E"},
                               uint32_t boxNumber = 2)
    {
        CobaltEnclosure e;
        e.setEnclosureBoxNumber(enclosureBoxNumber);
        e.setBoxNumber(boxNumber);
        e.setSerialNumber("QNE0012207");
        e.setManufacturer("QN      ");
        e.setModel("QN-ENC12 Shelf");
        e.setFWVersion("1.26");
        e.setDriveBays(12);
        e.setFanStatus(EnclosureFanStatusTypeOK);
        // A power supply without redundancy still counts as healthy, so a box made here has
        // overall status 2 and health 5 until a test changes a sensor.
        e.setPowerSupplyStatus(EnclosurePowerSupplyStatusTypeNonRedundant);
        e.setTempSensorStatus(EnclosureTempSensorStatusTypeOK);
        std::vector<CobaltPhysicalPath> paths = onPorts(ports, boxNumber);
        e.setPaths(paths);
        // The current and the last-seen paths start out equal. A test that wants them to differ
        // changes one of the two afterwards.
        e.setLastAllPhysicalPaths(paths);
        return e;
    }
    // Replaces the whole last-seen list. The instances of the box classes are answered from this
    // list, so a test that edits its box has to call this again before it reads properties, and a
    // box left out of the list counts as gone.
    void seen(std::vector<CobaltEnclosure> boxes) { cb.setLastAllEnclosures(boxes); }
    static CobaltPhysicalDisk drive(const std::string& model, const std::string& serial, int box, int bay)
    {
        CobaltPhysicalDisk d;
        d.setModel(model);
        d.setSerialNumber(serial);
        d.setEnclosureBoxNumber(box);
        d.setBay(bay);
        return d;
    }

    // Must stay above cb: members are initialized in the order of their declaration, and cb is
    // constructed with the logger of fw.
    KAVTest::Framework fw;
    CobaltController cb;
};

// The six classes made from one box, by name.
struct BoxFamily {
    // The six objects get the same id, box record and controller, so differences between them come
    // from their classes and not from their input.
    BoxFamily(Logger& log, int id, CobaltEnclosure& e, CobaltController* cb)
        : enclosure(log, ns, id, e, cb), location(log, ns, id, e, cb), processor(log, ns, id, e, cb),
          firmware(log, ns, id, e, cb), cage(log, ns, id, e, cb), cageLocation(log, ns, id, e, cb)
    {
    }
    // The pointers go to members of this object and are valid as long as the family lives; the
    // caller must not delete them. Tests use the list for rules that hold for the six classes
    // alike.
    std::vector<CmpiManagedInstance*> all()
    {
        return {&enclosure, &location, &processor, &firmware, &cage, &cageLocation};
    }
    KAV_CBStorageEnclosure enclosure;
    KAV_CBStorageEnclosureLocation location;
    KAV_CBStorageEnclosureProcessor processor;
    KAV_CBEnclosureFirmware firmware;
    KAV_CBDriveCage cage;
    KAV_CBDriveCageLocation cageLocation;
};

TEST_F(CobaltEnclosure_, KeysOfTheBoxClassesNameTheControllerAndTheBox)
{
    struct Row {
        int id;
        uint32_t enclosureBoxNumber;
        const char* box;
    };
    // The rows cover a box number of 0, which is a valid key and not a missing one, and numbers of
    // two digits on both sides of the dash.
    const Row rows[] = {{1, 3, "1-3"}, {2, 0, "2-0"}, {12, 40, "12-40"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box);
        CobaltEnclosure e = box(r.enclosureBoxNumber);
        BoxFamily f(fw.log(), r.id, e, &cb);
        const std::string b = r.box;
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBStorageEnclosure", "Tag=" + b}),
                  keysOf(f.enclosure.getPath()));
        EXPECT_EQ((std::vector<std::string>{"Name=KAV_CBStorageEnclosureLocation", "PhysicalPosition=" + b}),
                  keysOf(f.location.getPath()));
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBStorageEnclosureProcessor", "Name=" + b}),
                  keysOf(f.processor.getPath()));
        // The firmware and the cage carry their class name inside the key value,
        // QNZ:KAV_CBEnclosureFirmware-1-3 and KAV_CBDriveCage-1-3, while the other four hold the
        // bare number 1-3 next to a key with the class name.
        EXPECT_EQ(std::vector<std::string>{"InstanceID=QNZ:KAV_CBEnclosureFirmware-" + b},
                  keysOf(f.firmware.getPath()));
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBDriveCage", "Tag=KAV_CBDriveCage-" + b}),
                  keysOf(f.cage.getPath()));
        EXPECT_EQ((std::vector<std::string>{"Name=KAV_CBDriveCageLocation", "PhysicalPosition=" + b}),
                  keysOf(f.cageLocation.getPath()));
        for (CmpiManagedInstance* mi : f.all()) {
            // Namespace, host and class name are checked apart from the keys, as keysOf shows none
            // of them.
            CmpiObjectPath p = mi->getPath();
            EXPECT_EQ(std::string(ns), p.getNameSpace().str());
            EXPECT_EQ(std::string(KAVTest::Framework::hostName), p.getHost());
            EXPECT_EQ(mi->getClassName().str(), p.getClassName().str());
        }
        // The paths the core's alerts name are the published ones, and the
        // core's matchers find every object of the box by its number.
        EXPECT_TRUE(KAVCBUtil::getCBEnclosurePath(r.id, e) == f.enclosure.getPath());
        EXPECT_TRUE(KAVCBUtil::getCBEnclosureProcessorPath(r.id, e) == f.processor.getPath());
        // This box differs from e in its number alone. A matcher that compared the serial number
        // or the ports would accept it, since box() gives the same ones to both.
        CobaltEnclosure other = box(r.enclosureBoxNumber + 1);
        EXPECT_TRUE(KAVCBUtil::isEnclosureInstance(e, &f.enclosure));
        EXPECT_TRUE(KAVCBUtil::isEnclosureInstance(e, &f.location));
        EXPECT_TRUE(KAVCBUtil::isEnclosureInstance(e, &f.processor));
        EXPECT_TRUE(KAVCBUtil::isEnclosureInstance(e, &f.firmware));
        EXPECT_TRUE(KAVCBUtil::isEnclosureInstance(e, &f.cage));
        EXPECT_TRUE(KAVCBUtil::isEnclosureInstance(e, &f.cageLocation));
        EXPECT_FALSE(KAVCBUtil::isEnclosureInstance(other, &f.enclosure));
        EXPECT_FALSE(KAVCBUtil::isEnclosureInstance(other, &f.cage));
    }
    // The keys hold no serial number.
    CobaltEnclosure a = box(1), b = box(1);
    // Two boxes with the same number but different serial numbers must give one and the same path,
    // so a box that stops reporting its serial number keeps its identity.
    b.setSerialNumber("");
    EXPECT_TRUE(KAV_CBDriveCage(fw.log(), ns, 1, a, &cb).getPath() ==
                KAV_CBDriveCage(fw.log(), ns, 1, b, &cb).getPath());
}

TEST_F(CobaltEnclosure_, PublishesEachBoxClassFromTheLastSeenBox)
{
    CobaltEnclosure e = box(4);
    // The box under test comes second, behind one with another number, port and location. A lookup
    // that simply took the first entry would publish the tag 1-4 with the data of box 3.
    seen({box(3, {"1I"}, 1), e});
    BoxFamily f(fw.log(), 1, e, &cb);
    // Each path adds one "Port: x Box: y" and a comma separates them. The enclosure, its location
    // and its processor use this text; the cage does not.
    const std::string user = "Port: 1E Box: 2,Port: 2E Box: 2";

    Props enc = propsOf(f.enclosure.getInstance());
    // The names are compared with their order, and since the whole list is compared, a property
    // added or dropped fails here even if no value below mentions it. The same is done for the
    // other classes.
    EXPECT_EQ((std::vector<std::string>{"CreationClassName", "Tag", "SerialNumber", "ElementName", "Name",
                                        "Manufacturer", "Model", "PartNumber", "Version", "Description",
                                        "RemovalConditions", "Location"}),
              enc.order);
    expectValues(enc, {{"Tag", "1-4"},
                       {"SerialNumber", "QNE0012207"},
                       {"ElementName", user},
                       {"Name", user},
                       {"Manufacturer", "QN      "}, // as the box gives it
                       {"Model", "QN-ENC12 Shelf"},
                       {"PartNumber", "N/A"},
                       {"Version", "N/A"},
                       {"Description", "Cobalt Enclosure Physical Package"},
                       {"RemovalConditions", "2"},
                       {"Location", "2"}});

    Props loc = propsOf(f.location.getInstance());
    EXPECT_EQ((std::vector<std::string>{"Name", "PhysicalPosition", "Caption", "Description", "ElementName",
                                        "ElementLocationTag", "ElementLocationTagDesc"}),
              loc.order);
    // Caption, Description and ElementName repeat the port text. The tag is derived from the port
    // letters: both ports end in E, so the box is external.
    expectValues(loc, {{"Name", "KAV_CBStorageEnclosureLocation"},
                       {"PhysicalPosition", "1-4"},
                       {"Caption", user},
                       {"Description", user},
                       {"ElementName", user},
                       {"ElementLocationTag", "External"},
                       {"ElementLocationTagDesc", "19"}});

    Props proc = propsOf(f.processor.getInstance());
    EXPECT_EQ((std::vector<std::string>{"CreationClassName", "Name", "NameFormat", "ElementName",
                                        "IdentifyingDescriptions", "OtherIdentifyingInfo", "HealthState",
                                        "OperationalStatus", "EnabledDefault", "EnabledState", "RequestedState",
                                        "Dedicated", "OtherDedicatedDescriptions"}),
              proc.order);
    // OperationalStatus joins the overall status with the raw codes of fan, power supply and
    // temperature, here 2 and then 32769, 32773 and 32777. OtherIdentifyingInfo is the ports
    // joined by a comma, a colon and the box number of the paths.
    expectValues(proc, {{"Name", "1-4"},
                        {"NameFormat", "Other"},
                        {"ElementName", user},
                        {"IdentifyingDescriptions", "Other Vendor Specific Name"},
                        {"OtherIdentifyingInfo", "1E,2E:2"},
                        {"HealthState", "5"},
                        {"OperationalStatus", "2|32769|32773|32777"},
                        {"EnabledDefault", "2"},
                        {"EnabledState", "5"},
                        {"RequestedState", "12"},
                        {"Dedicated", "2"},
                        {"OtherDedicatedDescriptions", "SDE"}});

    Props fwi = propsOf(f.firmware.getInstance());
    EXPECT_EQ((std::vector<std::string>{"InstanceID", "Caption", "Name", "Description", "Manufacturer",
                                        "Classifications", "ClassificationDescriptions", "VersionString",
                                        "MajorVersion", "MinorVersion", "IsEntity", "ElementName", "TargetTypes",
                                        "IdentityInfoType", "IdentityInfoValue"}),
              fwi.order);
    EXPECT_EQ("QNZ:KAV_CBEnclosureFirmware-1-4", fwi["InstanceID"]);
    for (const char* p : {"Caption", "Name", "Description", "ClassificationDescriptions"})
        EXPECT_EQ("Storage Enclosure Processor Firmware", fwi[p]) << p;
    // The version 1.26 is published whole and also split into 1 and 26. The two identity arrays
    // belong together by position: the software family goes with the model, the category with
    // "Storage Device". An entry added to one needs its partner in the other.
    expectValues(fwi, {{"Manufacturer", "QN      "},
                       {"Classifications", "10"},
                       {"VersionString", "1.26"},
                       {"MajorVersion", "1"},
                       {"MinorVersion", "26"},
                       {"IsEntity", "true"},
                       {"ElementName", "QN-ENC12 Shelf"},
                       {"TargetTypes", "QN-ENC12 Shelf"},
                       {"IdentityInfoType", "CIM:SoftwareFamily|QNZ:SoftwareCategory"},
                       {"IdentityInfoValue", "QNZ:QN-ENC12 Shelf|Storage Device"}});

    Props cage = propsOf(f.cage.getInstance());
    EXPECT_EQ((std::vector<std::string>{"CreationClassName", "Tag", "SerialNumber", "Name", "ElementName",
                                        "Manufacturer", "Model", "PartNumber", "Version", "Description",
                                        "RemovalConditions", "BackplaneSpeed", "DriveBays", "DuplexLocation"}),
              cage.order);
    // Unlike the enclosure, the cage takes its serial number as its Name and lists just the ports
    // in ElementName, without the box number.
    expectValues(cage, {{"Tag", "KAV_CBDriveCage-1-4"},
                        {"SerialNumber", "QNE0012207"},
                        {"Name", "QNE0012207"},
                        {"ElementName", "Port: 1E,2E"},
                        {"Manufacturer", "QN      "},
                        {"Model", "QN-ENC12 Shelf"},
                        {"PartNumber", "N/A"},
                        {"Version", "N/A"},
                        {"Description", "Cobalt Drive Cage"},
                        {"RemovalConditions", "2"},
                        {"BackplaneSpeed", "0"},
                        {"DriveBays", "12"},
                        {"DuplexLocation", "0"}});

    Props cl = propsOf(f.cageLocation.getInstance());
    EXPECT_EQ((std::vector<std::string>{"Name", "PhysicalPosition", "Caption", "Description", "ElementName",
                                        "ElementLocationTag", "ElementLocationTagDesc", "LocationInformation",
                                        "LocationInfoDesc"}),
              cl.order);
    EXPECT_EQ("KAV_CBDriveCageLocation", cl["Name"]);
    EXPECT_EQ("1-4", cl["PhysicalPosition"]);
    for (const char* p : {"Caption", "Description", "ElementName"})
        EXPECT_EQ("Drive Cage", cl[p]) << p;
    // The two location arrays run in parallel, one entry of 13 for each port. The tag comes from
    // the duplex location of the cage, which box() leaves unset, and not from the port letters.
    expectValues(cl, {{"ElementLocationTag", "Non Duplex"},
                      {"ElementLocationTagDesc", "22"},
                      {"LocationInformation", "1E|2E"},
                      {"LocationInfoDesc", "13|13"}});

    // Every instance answers on its own path.
    for (CmpiManagedInstance* mi : f.all())
        EXPECT_TRUE(mi->getInstance().getPath() == mi->getPath()) << mi->getClassName().str();
}

TEST_F(CobaltEnclosure_, EnclosureIsInternalOrExternalByItsPortLetters)
{
    struct Row {
        std::vector<std::string> ports;
        const char* location;
        const char* tag;
    };
    const Row rows[] = {
        {{"1I"}, "1", "Internal"},      {{"1E", "2E"}, "2", "External"}, {{"1I", "2E"}, "1", "Internal"},
        {{"2E", "1I"}, "1", "Internal"}, {{"1X"}, "2", "External"},      {{"AB"}, "0", "Unknown"},
        {{"1i", "1e"}, "0", "Unknown"},  // upper case only
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ports.front());
        CobaltEnclosure e = box(1, r.ports);
        // The box has to be in the last-seen list before the instances are asked for, or both
        // calls below would throw.
        seen({e});
        EXPECT_EQ(r.location, propsOf(KAV_CBStorageEnclosure(fw.log(), ns, 1, e, &cb).getInstance())["Location"]);
        EXPECT_EQ(r.tag,
                  propsOf(KAV_CBStorageEnclosureLocation(fw.log(), ns, 1, e, &cb).getInstance())["ElementLocationTag"]);
    }
}

TEST_F(CobaltEnclosure_, ProcessorCarriesTheBoxStates)
{
    const EnclosureFanStatusTypeEnum fanOK = EnclosureFanStatusTypeOK;
    const EnclosurePowerSupplyStatusTypeEnum psOK = EnclosurePowerSupplyStatusTypeRedundant;
    const EnclosureTempSensorStatusTypeEnum tOK = EnclosureTempSensorStatusTypeOK;
    struct Row {
        EnclosureFanStatusTypeEnum fan;
        EnclosurePowerSupplyStatusTypeEnum power;
        EnclosureTempSensorStatusTypeEnum temp;
        const char* status; // element 0
        const char* health;
    };
    // The worst sensor decides. One degraded or warning sensor gives 3 and 10, one failed or
    // critical sensor gives 6 and 20, and a failure wins over any number of degraded ones, as the
    // last two rows show. A sensor that was not detected does not lower the state.
    const Row rows[] = {
        {fanOK, EnclosurePowerSupplyStatusTypeNonRedundant, tOK, "2", "5"},
        {fanOK, psOK, tOK, "2", "5"},
        {EnclosureFanStatusTypeNotDetected, EnclosurePowerSupplyStatusTypeNotDetected,
         EnclosureTempSensorStatusTypeNotDetected, "2", "5"},
        {EnclosureFanStatusTypeDegraded, psOK, tOK, "3", "10"},
        {fanOK, EnclosurePowerSupplyStatusTypeRedundantDegraded, tOK, "3", "10"},
        {fanOK, psOK, EnclosureTempSensorStatusTypeWarning, "3", "10"},
        {EnclosureFanStatusTypeFailed, psOK, tOK, "6", "20"},
        {fanOK, psOK, EnclosureTempSensorStatusTypeCritical, "6", "20"},
        {EnclosureFanStatusTypeFailed, psOK, EnclosureTempSensorStatusTypeWarning, "6", "20"},
        {EnclosureFanStatusTypeDegraded, EnclosurePowerSupplyStatusTypeRedundantDegraded,
         EnclosureTempSensorStatusTypeCritical, "6", "20"},
    };
    CobaltEnclosure e = box(1);
    // Made once, before the states change. As each row stores the box anew and asks this same
    // object, the test also shows that the states are read at the time of the call and not kept
    // from construction.
    KAV_CBStorageEnclosureProcessor proc(fw.log(), ns, 1, e, &cb);
    for (const Row& r : rows) {
        e.setFanStatus(r.fan);
        e.setPowerSupplyStatus(r.power);
        e.setTempSensorStatus(r.temp);
        seen({e});
        Props p = propsOf(proc.getInstance());
        // The raw sensor codes are taken from the row itself, so the expected text follows the
        // enum values; just the overall status in front is spelled out.
        std::string states = std::string(r.status) + "|" + std::to_string(r.fan) + "|" + std::to_string(r.power) +
                             "|" + std::to_string(r.temp);
        EXPECT_EQ(states, p["OperationalStatus"]);
        EXPECT_EQ(r.health, p["HealthState"]) << states;
    }
    // An overall status outside the map is unknown.
    for (int overall : {0, 1, 4, 7}) {
        // The lookup must answer for a value it has no row for, and then gives 0 for both fields
        // instead of the nearest known state.
        EnclosureStatusMapRow m = enclosureStatusOf(overall);
        EXPECT_EQ(0u, m.operational) << overall;
        EXPECT_EQ(0u, m.health) << overall;
    }
}

TEST_F(CobaltEnclosure_, EmptyTextsOfABoxAreNotAvailableOrLeftOut)
{
    CobaltEnclosure e = box(1);
    // The three texts are cleared together, as the classes differ in what they do with an empty
    // one: the enclosure writes N/A for them, the firmware leaves out what depends on them, and
    // the cage does some of each.
    e.setSerialNumber("");
    e.setManufacturer("");
    e.setModel("");
    seen({e});
    BoxFamily f(fw.log(), 1, e, &cb);
    Props enc = propsOf(f.enclosure.getInstance());
    EXPECT_EQ("N/A", enc["SerialNumber"]);
    EXPECT_EQ("N/A", enc["Manufacturer"]);
    EXPECT_EQ("N/A", enc["Model"]);
    Props cage = propsOf(f.cage.getInstance());
    EXPECT_EQ("N/A", cage["SerialNumber"]);
    EXPECT_EQ("N/A", cage["Name"]);
    // For the cage an empty serial number becomes N/A, and its Name with it, but an empty
    // manufacturer or model is not published at all.
    EXPECT_FALSE(cage.has("Manufacturer"));
    EXPECT_FALSE(cage.has("Model"));
    Props fwi = propsOf(f.firmware.getInstance());
    // Four of these five come from the model: ElementName, TargetTypes and both identity arrays.
    // With the model empty the identity arrays go as a pair, so no type is left without its value.
    for (const char* p : {"Manufacturer", "ElementName", "TargetTypes", "IdentityInfoType", "IdentityInfoValue"})
        EXPECT_FALSE(fwi.has(p)) << p;
    EXPECT_EQ("1.26", fwi["VersionString"]);

    // A revision that became empty after the firmware was made: no version at all.
    e.setFWVersion("");
    // The firmware object made earlier is asked again after its box lost the revision. It answers
    // without an error and without any of the three version properties, so a version it was made
    // with is not carried on.
    seen({e});
    fwi = propsOf(f.firmware.getInstance());
    for (const char* p : {"VersionString", "MajorVersion", "MinorVersion"})
        EXPECT_FALSE(fwi.has(p)) << p;
}

TEST_F(CobaltEnclosure_, FirmwareVersionNumbersComeFromTheRevisionText)
{
    struct Row {
        const char* revision;
        const char* major; // "<absent>" when not published
        const char* minor;
    };
    // A single number is the major version and leaves no minor one. Empty parts and a letter
    // standing alone before the first dot are passed over, so v.2.05 gives 2 and 5 and ..7 gives
    // 7. A letter joined to the first number makes it 0, as in v2.05. A space or a letter at the
    // end, as in 1.2a, leaves both numbers out. For 1.70000 the minor number is 70000 - 65536 =
    // 4464.
    const Row rows[] = {
        {"1.26", "1", "26"},          {"0130", "130", "<absent>"}, {"v.2.05", "2", "5"}, {"v2.05", "0", "5"},
        {"T.1.2", "1", "2"},           {"1 26", "<absent>", "<absent>"}, {"1.2a", "<absent>", "<absent>"},
        {"..7", "7", "<absent>"},     {"1.70000", "1", "4464"}, // low 16 bits
    };
    CobaltEnclosure e = box(1);
    KAV_CBEnclosureFirmware firmware(fw.log(), ns, 1, e, &cb);
    for (const Row& r : rows) {
        e.setFWVersion(r.revision);
        seen({e});
        Props p = propsOf(firmware.getInstance());
        // The text itself is published as it came, also where no number could be read from it.
        EXPECT_EQ(r.revision, p["VersionString"]);
        EXPECT_EQ(r.major, p["MajorVersion"]) << r.revision;
        EXPECT_EQ(r.minor, p["MinorVersion"]) << r.revision;
    }
}

TEST_F(CobaltEnclosure_, CageShowsCurrentPortsAndItsLocationThePortsItWasMadeWith)
{
    CobaltEnclosure e = box(2, {"1E"});
    KAV_CBDriveCage cage(fw.log(), ns, 1, e, &cb);
    KAV_CBDriveCageLocation location(fw.log(), ns, 1, e, &cb);
    KAV_CBStorageEnclosure enclosure(fw.log(), ns, 1, e, &cb);
    KAV_CBStorageEnclosureProcessor processor(fw.log(), ns, 1, e, &cb);
    CmpiObjectPath before = cage.getPath();
    // The second port is added after the four objects were made with one. Cage, enclosure and
    // processor show it as soon as the box is stored again; the cage location goes on listing the
    // port it was made with.
    e.setPaths(onPorts({"1E", "2E"}, 2));
    seen({e});
    EXPECT_EQ("Port: 1E,2E", propsOf(cage.getInstance())["ElementName"]);
    Props l = propsOf(location.getInstance());
    EXPECT_EQ("1E", l["LocationInformation"]);
    EXPECT_EQ("13", l["LocationInfoDesc"]);
    EXPECT_EQ("Port: 1E Box: 2,Port: 2E Box: 2", propsOf(enclosure.getInstance())["ElementName"]);
    EXPECT_EQ("1E,2E:2", propsOf(processor.getInstance())["OtherIdentifyingInfo"]);
    // The path must not follow the ports: it is built from the controller and box numbers, so a
    // cable plugged in later does not turn the cage into a different object.
    EXPECT_TRUE(before == cage.getPath());
    // The cage's own accessors still give the one port from construction, although its published
    // ElementName has both. Code that uses them sees the state at creation.
    EXPECT_EQ("1E", cage.getPortStr());
    EXPECT_EQ(1u, cage.getPhysicalPaths().size());

    struct Row {
        int duplex;
        const char* tag;
    };
    // Just 0, 1 and 2 have a tag. For other values the tag is left out, while its description
    // number stays 22.
    const Row rows[] = {{0, "Non Duplex"}, {1, "Duplex Top"}, {2, "Duplex Bottom"}, {3, "<absent>"}, {-1, "<absent>"}};
    for (const Row& r : rows) {
        e.setDuplexLocation(static_cast<CageDuplexLocationTypeEnum>(r.duplex));
        e.setBackplaneSpeed(CageBackPlaneSpeedTypeSAS2);
        seen({e});
        Props p = propsOf(location.getInstance());
        EXPECT_EQ(r.tag, p["ElementLocationTag"]) << r.duplex;
        EXPECT_EQ("22", p["ElementLocationTagDesc"]);
        Props c = propsOf(cage.getInstance());
        // The number is published as 16 bits without a sign, so the cast is needed for the last
        // row: -1 comes out as 65535. The value is passed on even where the tag has no name for
        // it.
        EXPECT_EQ(std::to_string(static_cast<uint16_t>(r.duplex)), c["DuplexLocation"]);
        EXPECT_EQ("5", c["BackplaneSpeed"]);
    }
}

TEST_F(CobaltEnclosure_, BoxGoneFromTheLastSeenListFailsEveryInstanceButNoPath)
{
    CobaltEnclosure e = box(5), other = box(6);
    seen({e});
    // The family is made while its box is still listed and the list is replaced afterwards, which
    // is what happens when a box is pulled from a running server.
    BoxFamily f(fw.log(), 1, e, &cb);
    seen({other});
    for (CmpiManagedInstance* mi : f.all()) {
        SCOPED_TRACE(mi->getClassName().str());
        // The objects in the family were given the fixture's logger when made, so their messages
        // would not reach this one. For that reason an object of the same class is made again with
        // l. That the constructors run through also shows that making an object does not need its
        // box in the list.
        std::string log = fw.logOf([&](Logger& l) {
            std::unique_ptr<CmpiManagedInstance> again;
            std::string name = mi->getClassName().str();
            if (name == "KAV_CBStorageEnclosure")
                again.reset(new KAV_CBStorageEnclosure(l, ns, 1, e, &cb));
            else if (name == "KAV_CBStorageEnclosureLocation")
                again.reset(new KAV_CBStorageEnclosureLocation(l, ns, 1, e, &cb));
            else if (name == "KAV_CBStorageEnclosureProcessor")
                again.reset(new KAV_CBStorageEnclosureProcessor(l, ns, 1, e, &cb));
            else if (name == "KAV_CBEnclosureFirmware")
                again.reset(new KAV_CBEnclosureFirmware(l, ns, 1, e, &cb));
            else if (name == "KAV_CBDriveCage")
                again.reset(new KAV_CBDriveCage(l, ns, 1, e, &cb));
            else
                again.reset(new KAV_CBDriveCageLocation(l, ns, 1, e, &cb));
            // The status is caught inside the callback, so that logOf can return and the logged
            // text can be checked after it. If nothing is thrown, the failure is recorded
            // explicitly, since the catch block with its checks would just be skipped.
            try {
                again->getInstance();
                ADD_FAILURE() << "no error";
            } catch (const CmpiStatus& s) {
                EXPECT_EQ(100, s.getRC());
                EXPECT_EQ(notFound, s.getMsg());
            }
        });
        EXPECT_NE(std::string::npos, log.find(std::string(notFound))) << log;
        // The path stays available without the box, so the objects of a removed box can still be
        // named.
        EXPECT_FALSE(mi->getPath().empty());
    }
    // Back in the list, answered again.
    seen({other, e});
    for (CmpiManagedInstance* mi : f.all())
        EXPECT_NO_THROW(mi->getInstance());
}

TEST_F(CobaltEnclosure_, TargetPortAndEndpointAreNamedByDriveAndPathIndex)
{
    struct Row {
        const char* model;
        const char* serial;
        const char* port;
        int box, bay, index;
        const char* id;
    };
    // With a serial number the id is model, dash, serial number, colon and path index, with the
    // blanks taken out: "Z1X 5" becomes Z1X5. Without one it is built from the place instead,
    // port, box, bay and index, as in 2I:1:4:0. The index keeps the paths of one drive apart in
    // both forms.
    const Row rows[] = {
        {"QNH2000", "Z1X 5", "1I", 1, 1, 0, "QNH2000-Z1X5:0"},
        {"QN      QD-S960G", "QND0100001", "2I", 1, 3, 7, "QNQD-S960G-QND0100001:7"},
        {"QNH2000", "", "2I", 1, 4, 0, "2I:1:4:0"},
        {"QNH2000", "   ", "1E", 2, 4, 1, "1E:2:4:1"}, // a blank serial counts as none
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        CobaltPhysicalDisk d = drive(r.model, r.serial, r.box, r.bay);
        CobaltPhysicalPath p = path(r.port, static_cast<uint32_t>(r.box), CobaltPhysicalPathStatusActive);
        KAV_CBTSASPort port(fw.log(), ns, 1, d, p, r.index, &cb);
        KAV_CBTSASSCSIProtocolEndpoint endpoint(fw.log(), ns, 1, d, p, r.index, &cb);
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBTSASPort",
                                            "SystemCreationClassName=KAV_CBArraySystem", "SystemName=QNC1",
                                            std::string("DeviceID=") + r.id}),
                  keysOf(port.getPath()));
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBTSASSCSIProtocolEndpoint",
                                            "SystemCreationClassName=KAV_CBArraySystem", "SystemName=QNC1",
                                            std::string("Name=") + r.id}),
                  keysOf(endpoint.getPath()));
        // What the core's matchers read.
        EXPECT_EQ(r.serial, endpoint.getSerialNumber());
        EXPECT_EQ(r.port, endpoint.getPort());
        EXPECT_EQ(r.box, port.getEnclosureBoxNumber());
        EXPECT_EQ(r.bay, port.getBay());
        EXPECT_EQ(1, endpoint.getControllerID());
        std::vector<CobaltPhysicalPath> last{p};
        // The matchers are asked about a drive whose last-seen paths hold the port, so the first
        // two checks can succeed.
        d.setLastAllPhysicalPaths(last);
        EXPECT_TRUE(KAVCBUtil::isPhysicalDiskPortInstance(d, &port));
        EXPECT_TRUE(KAVCBUtil::isPhysicalDiskPortInstance(d, &endpoint));
        // Same model, serial number and paths, but the next bay. The match has to fail, which
        // shows that the place of the drive counts even when its serial number agrees.
        CobaltPhysicalDisk moved = drive(r.model, r.serial, r.box, r.bay + 1);
        moved.setLastAllPhysicalPaths(last);
        EXPECT_FALSE(KAVCBUtil::isPhysicalDiskPortInstance(moved, &endpoint));
    }
    // The system name follows the controller's last-seen record: its tag
    // once the serial number is gone.
    CobaltPhysicalDisk d = drive("QNH2000", "S1", 1, 1);
    CobaltPhysicalPath p = path("1I", 1, CobaltPhysicalPathStatusActive);
    KAV_CBTSASPort port(fw.log(), ns, 2, d, p, 0, &cb);
    CobaltControllerData bare;
    // The record is replaced after the port was made and before its path is asked for, so the new
    // system name proves that the path is worked out on each call.
    cb.setLastCBData(bare);
    EXPECT_EQ(KAVCBUtil::getCBArraySystemName(bare, 2), port.getPath().getKey("SystemName").str());
    // Neither looks its drive up: both answer while the drive is gone.
    std::vector<CobaltPhysicalDisk> others{drive("QNH2000", "S2", 1, 1)};
    cb.setLastAllPhysicalDisks(others);
    KAV_CBTSASSCSIProtocolEndpoint endpoint(fw.log(), ns, 2, d, p, 0, &cb);
    EXPECT_NO_THROW(port.getInstance());
    EXPECT_NO_THROW(endpoint.getInstance());
}

TEST_F(CobaltEnclosure_, EveryPathOfADriveGetsPortAndEndpointKeepingItsStatus)
{
    const CobaltPhysicalPathStatusEnum statuses[] = {
        CobaltPhysicalPathStatusActive,  CobaltPhysicalPathStatusPassive, CobaltPhysicalPathStatusError,
        CobaltPhysicalPathStatusUnknown, CobaltPhysicalPathStatusPassive, CobaltPhysicalPathStatusError,
        CobaltPhysicalPathStatusPassive, CobaltPhysicalPathStatusNotConfigured,
    };
    CobaltPhysicalDisk d = drive("QNH2000", "S1", 1, 2);
    // The step of 7 makes this run twice, for a drive with one path and for one with eight. Ports
    // go from 1I to 8I while the index in the names starts at 0.
    for (int count = 1; count <= 8; count += 7) {
        for (int i = 0; i < count; ++i) {
            CobaltPhysicalPath p = path(std::to_string(i + 1) + "I", 1, statuses[i]);
            KAV_CBTSASPort port(fw.log(), ns, 1, d, p, i, &cb);
            KAV_CBTSASSCSIProtocolEndpoint endpoint(fw.log(), ns, 1, d, p, i, &cb);
            const std::string index = std::to_string(i);
            Props pp = propsOf(port.getInstance());
            EXPECT_EQ((std::vector<std::string>{"CreationClassName", "SystemCreationClassName", "SystemName",
                                                "DeviceID", "PortType", "ElementName", "Caption", "HealthState",
                                                "OperationalStatus", "StatusDescriptions", "EnabledDefault",
                                                "EnabledState", "RequestedState", "UsageRestriction"}),
                      pp.order);
            // The port reports itself as healthy whatever the status of its path, so a failed path
            // must be looked for in the endpoint's Path and not here.
            expectValues(pp, {{"DeviceID", "QNH2000-S1:" + index},
                              {"PortType", "94"},
                              {"ElementName", "Port " + index},
                              {"Caption", "Port " + index},
                              {"HealthState", "5"},
                              {"OperationalStatus", "2"},
                              {"StatusDescriptions", "Target port is operating properly"},
                              {"UsageRestriction", "4"}});
            Props ep = propsOf(endpoint.getInstance());
            EXPECT_EQ((std::vector<std::string>{"CreationClassName", "SystemCreationClassName", "SystemName", "Name",
                                                "ElementName", "Caption", "ProtocolIFType", "OtherTypeDescription",
                                                "Role", "HealthState", "OperationalStatus", "StatusDescriptions",
                                                "EnabledDefault", "EnabledState", "RequestedState", "Path"}),
                      ep.order);
            expectValues(ep, {{"ElementName", "Protocol Endpoint for " + index},
                              {"ProtocolIFType", "1"},
                              {"OtherTypeDescription", "SCSI"},
                              {"Role", "3"}});
            EXPECT_EQ("5", ep["HealthState"]); // whatever the path
            EXPECT_EQ("2", ep["OperationalStatus"]);
            EXPECT_EQ("Endpoint is operating properly", ep["StatusDescriptions"]);
            // Path is the one property that carries the status, as the plain enum value. The
            // endpoint's health above stays 5 even for a path in error.
            EXPECT_EQ(std::to_string(statuses[i]), ep["Path"]);
            // The path changes; the endpoint keeps what it was made with.
            p.setStatus(CobaltPhysicalPathStatusError);
            // The drive gets the changed path both as its current and as its last-seen one, so a
            // stale answer from the endpoint cannot come from the drive record. A new status needs
            // a new endpoint.
            std::vector<CobaltPhysicalPath> now{p};
            d.setPaths(now);
            d.setLastAllPhysicalPaths(now);
            EXPECT_EQ(static_cast<int>(statuses[i]), endpoint.getPathStatus());
            EXPECT_EQ(std::to_string(statuses[i]), propsOf(endpoint.getInstance())["Path"]);
        }
    }
}

// One association under test: the object, its two constructor ends and
// the key roles in order.
struct AssociationCase {
    const char* name;
    // Returns a new object that the caller owns; the test puts it into a unique_ptr at once. The
    // ends are not owned by it and have to outlive the association.
    std::function<EndAssociation*(CmpiManagedInstance*, CmpiManagedInstance*)> make;
    CmpiManagedInstance* first;
    CmpiManagedInstance* second;
    // The order here is that of the keys in the path, which for many classes is not the order of
    // the constructor arguments. "PartComponent=second" in front means that the second argument
    // fills the first key.
    std::vector<std::string> roles; // key order, each "role=first" or "role=second"
};

TEST_F(CobaltEnclosure_, EveryAssociationAnswersFromBothEndsOnly)
{
    CobaltEnclosure e = box(3);
    seen({e});
    BoxFamily f(fw.log(), 1, e, &cb);
    KAV_CBArraySystem array(fw.log(), ns, 1, &cb);
    // The id 9 gives it the tag 9-3, distinct from the 1-3 of the family's enclosure. With equal
    // paths the two ends could not be told apart.
    KAV_CBStorageEnclosure package(fw.log(), ns, 9, e, &cb); // stands in for the controller's package
    CobaltPhysicalDisk d = drive("QNH2000", "S1", 3, 1);
    CobaltPhysicalPath p = path("1E", 2, CobaltPhysicalPathStatusActive);
    KAV_CBTSASPort port(fw.log(), ns, 1, d, p, 0, &cb);
    KAV_CBTSASSCSIProtocolEndpoint endpoint(fw.log(), ns, 1, d, p, 0, &cb);
    KAV_CBDiskDrive disk(fw.log(), ns, 1, d, &cb);
    Logger& log = fw.log();
    // Turns a class into a factory for it. The argument is a null pointer whose type alone is used
    // to deduce T; it is not dereferenced.
    auto row = [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [&log](CmpiManagedInstance* a, CmpiManagedInstance* b) -> EndAssociation* {
            return new T(log, ns, a, b);
        };
    };
    const AssociationCase cases[] = {
        {"KAV_CBPhysicalPackageStorageEnclosure", row((KAV_CBPhysicalPackageStorageEnclosure*)nullptr), &package,
         &f.enclosure, {"PartComponent=second", "GroupComponent=first"}},
        {"KAV_CBStorageEnclosureEnclosureLocation", row((KAV_CBStorageEnclosureEnclosureLocation*)nullptr),
         &f.enclosure, &f.location, {"PhysicalLocation=second", "Element=first"}},
        {"KAV_CBStorageEnclosureStorageEnclosureProcessor",
         row((KAV_CBStorageEnclosureStorageEnclosureProcessor*)nullptr), &f.enclosure, &f.processor,
         {"Dependent=second", "Antecedent=first"}},
        {"KAV_CBArraySystemStorageEnclosureProcessor", row((KAV_CBArraySystemStorageEnclosureProcessor*)nullptr),
         &array, &f.processor, {"GroupComponent=first", "PartComponent=second"}},
        {"KAV_CBStorageEnclosureProcessorEnclosureFirmware",
         row((KAV_CBStorageEnclosureProcessorEnclosureFirmware*)nullptr), &f.processor, &f.firmware,
         {"Dependent=first", "Antecedent=second"}},
        {"KAV_CBDriveCageDriveCageLocation", row((KAV_CBDriveCageDriveCageLocation*)nullptr), &f.cage,
         &f.cageLocation, {"PhysicalLocation=second", "Element=first"}},
        {"KAV_CBStorageEnclosureDriveCage", row((KAV_CBStorageEnclosureDriveCage*)nullptr), &f.enclosure, &f.cage,
         {"PartComponent=second", "GroupComponent=first"}},
        {"KAV_CBArraySystemTSASPort", row((KAV_CBArraySystemTSASPort*)nullptr), &array, &port,
         {"GroupComponent=first", "PartComponent=second"}},
        {"KAV_CBArraySystemTSASSCSIProtocolEndpoint", row((KAV_CBArraySystemTSASSCSIProtocolEndpoint*)nullptr),
         &array, &endpoint, {"Antecedent=first", "Dependent=second"}},
        {"KAV_CBTSASPortTSASSCSIProtocolEndpoint", row((KAV_CBTSASPortTSASSCSIProtocolEndpoint*)nullptr), &port,
         &endpoint, {"Dependent=second", "Antecedent=first"}},
        {"KAV_CBDiskDriveTSASSCSIProtocolEndpoint", row((KAV_CBDiskDriveTSASSCSIProtocolEndpoint*)nullptr), &disk,
         &endpoint, {"AvailableSAP=second", "ManagedElement=first"}},
    };
    // Collects the objects of the test, so that every association can also be asked about the ones
    // that are not its ends. An object added to the table above belongs in here as well.
    std::vector<CmpiManagedInstance*> everything = f.all();
    // The casts are needed because a braced list in a for loop must have one element type, and
    // these are pointers to different classes.
    for (CmpiManagedInstance* mi : {(CmpiManagedInstance*)&array, (CmpiManagedInstance*)&package,
                                    (CmpiManagedInstance*)&port, (CmpiManagedInstance*)&endpoint,
                                    (CmpiManagedInstance*)&disk})
        everything.push_back(mi);
    for (const AssociationCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EndAssociation> a(c.make(c.first, c.second));
        EXPECT_EQ(c.name, a->getClassName().str());
        CmpiObjectPath first = c.first->getPath(), second = c.second->getPath();
        std::vector<std::string> keys;
        CmpiObjectPath ap = a->getPath();
        for (const std::string& r : c.roles) {
            std::string role = r.substr(0, r.find('='));
            keys.push_back(role);
            // Both choices are objects of the same type that live through the loop body, so the
            // reference binds to one of them without a copy.
            const CmpiObjectPath& end = r.substr(r.find('=') + 1) == "first" ? first : second;
            EXPECT_TRUE(CmpiObjectPath(ap.getKey(role.c_str())) == end) << role;
        }
        // The names are collected by index and compared as a list, since the lookup by role above
        // would not notice a wrong order or an extra key.
        std::vector<std::string> got;
        for (unsigned i = 0; i < ap.getKeyCount(); ++i)
            got.push_back(ap.getKeyAt(i).first.str());
        EXPECT_EQ(keys, got);
        Props props = propsOf(a->getInstance());
        // The one association here with properties besides its keys. They follow the keys, so the
        // expected order is extended for this case and left as the keys for the others.
        bool firmware = std::string(c.name) == "KAV_CBStorageEnclosureProcessorEnclosureFirmware";
        std::vector<std::string> order = keys;
        if (firmware) {
            order.push_back("ElementSoftwareStatus");
            order.push_back("UpgradeCondition");
            EXPECT_EQ("2|6", props["ElementSoftwareStatus"]);
            EXPECT_EQ("3", props["UpgradeCondition"]);
        }
        EXPECT_EQ(order, props.order);
        // The lookup works both ways: given one end it returns the other, which lets a query start
        // at either side.
        EXPECT_TRUE(a->getAssociatedPath(first) == second);
        EXPECT_TRUE(a->getAssociatedPath(second) == first);
        for (CmpiManagedInstance* mi : everything) {
            if (mi == c.first || mi == c.second)
                continue;
            EXPECT_TRUE(a->getAssociatedPath(mi->getPath()).empty()) << mi->getClassName().str();
        }
    }
}

TEST_F(CobaltEnclosure_, InitiatorTargetPathJoinsItsThreeEndsAndStatesThePathItWasMadeWith)
{
    CobaltPhysicalDisk d = drive("QNH2000", "S1", 1, 2);
    std::vector<CobaltPhysicalDisk> drives{d};
    cb.setLastAllPhysicalDisks(drives);
    KAV_CBStorageExtent extent(fw.log(), ns, 1, d, &cb);
    KAV_CBISASSCSIProtocolEndpoint initiator(fw.log(), ns, 1, &cb, "1I");
    // Same class and controller as the real initiator, with just the port different. It must be
    // rejected as an end below, so comparing class names would not be enough.
    KAV_CBISASSCSIProtocolEndpoint otherInitiator(fw.log(), ns, 1, &cb, "2I");
    KAV_CBArraySystem array(fw.log(), ns, 1, &cb);
    struct Row {
        CobaltPhysicalPathStatusEnum status;
        const char* state;
    };
    // A path the drive does not report (6) is unknown, not a logical unit error.
    const Row rows[] = {{CobaltPhysicalPathStatusUnknown, "0"}, {CobaltPhysicalPathStatusActive, "2"},
                        {CobaltPhysicalPathStatusPassive, "3"}, {CobaltPhysicalPathStatusError, "5"},
                        {CobaltPhysicalPathStatusNotConfigured, "0"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        CobaltPhysicalPath p = path("1I", 1, r.status);
        KAV_CBTSASSCSIProtocolEndpoint target(fw.log(), ns, 1, d, p, 0, &cb);
        KAV_CBTSASPort port(fw.log(), ns, 1, d, p, 0, &cb);
        // The state comes from the target, so the target has to be made with the row's status
        // first. The initiator and the extent are the same for all rows.
        KAV_CBSCSIInitiatorTargetLogicalUnitPath itl(fw.log(), ns, &initiator, &target, &extent, &cb);
        EXPECT_EQ("KAV_CBSCSIInitiatorTargetLogicalUnitPath", itl.getClassName().str());
        CmpiObjectPath ip = initiator.getPath(), tp = target.getPath(), ep = extent.getPath();
        CmpiObjectPath lp = itl.getPath();
        // Stops on a mismatch, because the next lines read the keys by index.
        ASSERT_EQ(3u, lp.getKeyCount());
        EXPECT_EQ("Initiator", lp.getKeyAt(0).first.str());
        EXPECT_EQ("Target", lp.getKeyAt(1).first.str());
        EXPECT_EQ("LogicalUnit", lp.getKeyAt(2).first.str());
        EXPECT_TRUE(CmpiObjectPath(lp.getKey("Initiator")) == ip);
        EXPECT_TRUE(CmpiObjectPath(lp.getKey("Target")) == tp);
        EXPECT_TRUE(CmpiObjectPath(lp.getKey("LogicalUnit")) == ep);
        CmpiInstance inst = itl.getInstance();
        Props props = propsOf(inst);
        EXPECT_EQ((std::vector<std::string>{"Initiator", "Target", "LogicalUnit", "State"}), props.order);
        EXPECT_EQ(r.state, props["State"]);
        // The text comparison above cannot tell number types apart, so the type is checked on the
        // property itself.
        EXPECT_EQ(CMPI_uint32, inst.getProperty("State").getType());
        EXPECT_TRUE(inst.getPath() == lp);

        // From each end the other two, in their order; nothing from others.
        struct End {
            const CmpiObjectPath* given;
            const CmpiObjectPath* first;
            const CmpiObjectPath* second;
        };
        // Whichever end is given, the other two come back in the order of the keys: initiator,
        // target, logical unit, with the given one left out.
        const End ends[] = {{&tp, &ip, &ep}, {&ip, &tp, &ep}, {&ep, &ip, &tp}};
        for (const End& e : ends) {
            std::vector<CmpiObjectPath> got = itl.getAssociatedPaths(*e.given);
            ASSERT_EQ(2u, got.size()) << e.given->str();
            EXPECT_TRUE(got[0] == *e.first) << e.given->str();
            EXPECT_TRUE(got[1] == *e.second) << e.given->str();
        }
        for (CmpiManagedInstance* other : {(CmpiManagedInstance*)&array, (CmpiManagedInstance*)&port,
                                           (CmpiManagedInstance*)&otherInitiator})
            EXPECT_TRUE(itl.getAssociatedPaths(other->getPath()).empty()) << other->getClassName().str();
        // The call for a single path gives nothing even for a real end, as there are two others to
        // choose from. Code that walks associations has to use getAssociatedPaths for this class.
        EXPECT_TRUE(itl.getAssociatedPath(ip).empty());

        // The path changes; the state stays what the target was made with.
        p.setStatus(CobaltPhysicalPathStatusError);
        std::vector<CobaltPhysicalPath> now{p};
        d.setLastAllPhysicalPaths(now);
        // The same association object is asked again after its path went to error. It still gives
        // the row's state, because the target keeps the status it was constructed with.
        EXPECT_EQ(r.state, propsOf(itl.getInstance())["State"]);
    }
}

TEST_F(CobaltEnclosure_, TargetIsAttachedOnlyToTheInitiatorOfItsPortOnItsController)
{
    // A second controller is needed because port names repeat: both controllers can have a 1I, and
    // the port alone would tie a target to the wrong one.
    CobaltController second(fw.log());
    CobaltPhysicalDisk d = drive("QNH2000", "S1", 1, 2);
    CobaltPhysicalPath p = path("1I", 1, CobaltPhysicalPathStatusActive);
    KAV_CBTSASSCSIProtocolEndpoint target(fw.log(), ns, 2, d, p, 0, &second);
    struct Row {
        int controller;
        const char* port;
        bool attached;
    };
    // Controller and port must both agree. The second row has the right port on the wrong
    // controller, the third another number, and the last just another letter.
    const Row rows[] = {{2, "1I", true}, {1, "1I", false}, {2, "2I", false}, {2, "1E", false}};
    for (const Row& r : rows) {
        // The controller object is chosen to go with the id, so that the initiator on controller 1
        // is a consistent object and not one with a foreign record.
        KAV_CBISASSCSIProtocolEndpoint initiator(fw.log(), ns, r.controller, r.controller == 2 ? &second : &cb,
                                                 r.port);
        EXPECT_EQ(r.attached, KAVCBUtil::isTargetAttachedToInitiator(&target, &initiator))
            << r.controller << " " << r.port;
    }
}

} // namespace
