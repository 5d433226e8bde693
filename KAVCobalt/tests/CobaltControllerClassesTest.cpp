// The controller-level classes of the array module on their own: what
// each shows of a controller record, by location kind, serial number,
// firmware version and status, the location library's failures, and
// their associations followed from both ends as the keys change.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "CobaltProperties.h"
#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBArrayController.h"
#include "KAV_CBArrayControllerLocation.h"
#include "KAV_CBArrayControllerPhysicalPackage.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBArraySystemLocation.h"
#include "KAV_CBControllerAssociations.h"
#include "KAV_CBDAPort.h"
#include "KAV_CBFirmware.h"
#include "KAV_CBPhysicalPackage.h"
#include "KAV_CBPortController.h"
#include "KAV_CBProduct.h"
#include "KAV_CBSCSIProtocolController.h"
#include "KAV_CBSCSIProtocolEndpoint.h"
#include "KAV_CBUtil.h"
#include "Mp.h"
#include "TestSupport.h"
#include "taplink.h"

using namespace CmpiCpp;
using namespace KAV;
using CobaltTest::expectValues;

namespace {

// A negative slot or subslot means "not given": that field keeps whatever BMC_physloc_NULL holds,
// so location(8, 0, -1, 1) sets a subslot and leaves the slot alone. Zero counts as given. Source
// and detail are cut to their low four bits before they are stored.
physloc_t location(unsigned source, unsigned detail, int slot = -1, int subslot = -1)
{
    physloc_t loc = BMC_physloc_NULL;
    loc.source = source & 0xF;
    loc.detail = detail & 0xF;
    if (slot >= 0)
        loc.slot = static_cast<uint8_t>(slot);
    if (subslot >= 0)
        loc.subslot = static_cast<uint8_t>(subslot);
    return loc;
}

// A controller record with every value the classes read.
CobaltControllerData record(const physloc_t& loc, const std::string& serial = "QNC0021354")
{
    // Tests start from these values and overwrite the ones they study before handing the record to
    // setLastCBData. Expected texts further down, such as "QN AC24i", "2.65" and the "operating
    // properly" descriptions, rest on them, so a change here has to be carried into the tables.
    CobaltControllerData cd;
    cd.setPhysloc(loc);
    cd.setControllerSerialNumber(serial);
    cd.setModel(std::string("QN AC24i"));
    cd.setManufacturer(std::string("QN"));
    cd.setFWVersion(std::string("2.65"));
    cd.setControllerOperationalStatus(controllerOperationalStatusOK);
    cd.setControllerStatus(controllerStatusOK);
    cd.setControllerType(controllerTypeSAS);
    return cd;
}

// Properties in order as name -> text ("a|b" for arrays), and the order.
using Shown = CobaltTest::Shown;

Shown shown(const CmpiInstance& inst)
{
    return CobaltTest::shownOf(inst, "<none>");
}

std::vector<std::string> keyNames(const CmpiObjectPath& p)
{
    // Names are collected by index and not sorted, so comparing the result with a list checks the
    // order of the keys as well as their number and names.
    std::vector<std::string> names;
    for (unsigned i = 0; i < p.getKeyCount(); ++i)
        names.push_back(p.getKeyAt(i).first.str());
    return names;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    // compare() cuts the range to the length of the text, so a text shorter than the prefix is
    // simply unequal and nothing is thrown: "PCI" does not start with "PCISLOT-".
    return text.compare(0, prefix.size(), prefix) == 0;
}

// One controller's instances of these classes, as the factory makes them.
struct Tree {
    // The instances share one logger, namespace, controller number and controller pointer. They
    // look at the controller's record when they are asked, so a later setLastCBData shows through
    // a Tree that already exists; the association test relies on this. The controller is not owned
    // and has to outlive the Tree. The number ends up in identities such as "KAV_CBProduct-2".
    explicit Tree(Logger& log, CobaltController* cb, int id = 1)
        : array(log, "root/qnz", id, cb), controller(log, "root/qnz", id, cb), package(log, "root/qnz", id, cb),
          controllerPackage(log, "root/qnz", id, cb), product(log, "root/qnz", id, cb),
          arrayLocation(log, "root/qnz", id, cb), controllerLocation(log, "root/qnz", id, cb),
          firmware(log, "root/qnz", id, cb), portController(log, "root/qnz", id, cb), daPort(log, "root/qnz", id, cb),
          endpoint(log, "root/qnz", id, cb), protocolController(log, "root/qnz", id, cb)
    {
    }
    // Held by value, because the associations are given the addresses of these members. A Tree
    // therefore has to stay in place and alive as long as an association built on it is used.
    KAV_CBArraySystem array;
    KAV_CBArrayController controller;
    KAV_CBPhysicalPackage package;
    KAV_CBArrayControllerPhysicalPackage controllerPackage;
    KAV_CBProduct product;
    KAV_CBArraySystemLocation arrayLocation;
    KAV_CBArrayControllerLocation controllerLocation;
    KAV_CBFirmware firmware;
    KAV_CBPortController portController;
    KAV_CBDAPort daPort;
    KAV_CBSCSIProtocolEndpoint endpoint;
    KAV_CBSCSIProtocolController protocolController;
};

// googletest builds a new fixture object for each test, so a record set on the controller in one
// test is not seen by the next.
class CobaltControllerClasses : public ::testing::Test {
protected:
    // The location library is opened here and closed in TearDown with the same argument. A test
    // that closes it early has to open it again before it ends, so that the calls stay paired.
    void SetUp() override { KAVPhysloc::init(255); }
    void TearDown() override { KAVPhysloc::close(255); }
    // Declared before the controller, whose initializer takes the logger from it. Members are
    // destroyed in reverse, so the logger's owner also goes last.
    KAVTest::Framework fw;
    CobaltController cb{fw.log()};
};

TEST_F(CobaltControllerClasses, KeysInTheOrderEachClassGivesThem)
{
    // The record has to be in place before paths are asked for, since names and tags are taken
    // from it.
    cb.setLastCBData(record(location(8, 5, 3)));
    Tree t(fw.log(), &cb);
    // The three keys that the device-like classes share. The trailing blank lets each row append
    // its own last key, which is "DeviceID" for three of them and "Name" for the endpoint.
    const std::string device = "CreationClassName SystemCreationClassName SystemName ";
    // The first member points into the Tree, and the second lists the key names as words in the
    // expected order. The array system and array controller themselves have no row here.
    const std::pair<CmpiManagedInstance*, std::string> rows[] = {
        {&t.package, "CreationClassName Tag"},
        {&t.controllerPackage, "CreationClassName Tag"},
        {&t.product, "IdentifyingNumber Name Vendor Version"},
        {&t.arrayLocation, "Name PhysicalPosition"},
        {&t.controllerLocation, "Name PhysicalPosition"},
        {&t.firmware, "InstanceID"},
        {&t.portController, device + "DeviceID"},
        {&t.daPort, device + "DeviceID"},
        {&t.endpoint, device + "Name"},
        {&t.protocolController, device + "DeviceID"},
    };
    // The words are split at blanks and compared as a whole vector, so a missing key, an extra one
    // or two in the wrong order all fail. For the firmware the list is the single word
    // "InstanceID".
    for (const auto& r : rows) {
        SCOPED_TRACE(r.first->getClassName().str());
        std::vector<std::string> want;
        std::istringstream in(r.second);
        for (std::string w; in >> w;)
            want.push_back(w);
        CmpiObjectPath p = r.first->getPath();
        EXPECT_EQ(want, keyNames(p));
        // Besides its keys a path carries the host's name and the class it was made for. Both are
        // checked here, because a comparison of key names alone would not notice them.
        EXPECT_EQ("node-a.example", p.getHost());
        EXPECT_EQ(r.first->getClassName().str(), p.getClassName().str());
    }
    // Both packages carry the array system name as their Tag; the class
    // tells them apart.
    EXPECT_EQ(t.package.getPath().getKey("Tag").str(), t.controllerPackage.getPath().getKey("Tag").str());
    // The tag is the record's default serial number, taken over unchanged because it has no
    // blanks.
    EXPECT_EQ("QNC0021354", t.package.getPath().getKey("Tag").str());
    // The Tree was built without a number, so its instances report the default, 1.
    EXPECT_EQ(1, t.protocolController.getControllerID());
    EXPECT_EQ(1, t.package.getControllerID());
}

TEST_F(CobaltControllerClasses, EveryClassShowsTheLocationItsOwnWay)
{
    // One kind of location and what the classes make of it. The three prefixes are kept apart
    // because the classes fall into groups that differ in one case: for an embedded controller
    // with detail 0, the plain group says "Cobalt " while the other two say "Cobalt External ".
    struct Row {
        const char* kind;
        physloc_t loc;
        const char* tag;        // the array system tag's prefix
        const char* position;   // the array system location's PhysicalPosition
        const char* plain;      // packages, product, port controller, endpoint
        const char* external;   // array system and its location, DA port, protocol controller
        const char* controller; // the controller location's Caption
        const char* info;       // the array system location's levels after rewriting
        const char* codes;
        int tagDesc;  // its ElementLocationTagDesc
        int portType; // the DA port's
    };
    // In the "slot" row, slot 3 gives a tag beginning "PCISLOT-", position "3" and port type 82.
    // Both embedded rows give position "1" although their subslots are 1 and 2, so the position
    // does not follow the subslot. The null location has neither levels nor codes, and is the one
    // row with tag description 3 and port type 1.
    const Row rows[] = {
        {"slot", location(8, 5, 3), "PCISLOT-", "3", "Cobalt in ", "Cobalt in ", "Cobalt in ", "3", "3", 23, 82},
        {"embedded, detail 0", location(8, 0, -1, 1), "EMBEDDED-", "1", "Cobalt ", "Cobalt External ",
         "Cobalt External ", "0", "3", 23, 81},
        {"embedded", location(8, 8, -1, 2), "EMBEDDED-", "1", "Cobalt ", "Cobalt ", "Cobalt ", "0", "3", 23, 81},
        {"null", BMC_physloc_NULL, "EXTERNAL-", "1", "Cobalt ", "Cobalt ", "Cobalt ", "", "", 3, 1},
    };
    // Each row puts in its own record and builds its own Tree, so no row depends on the one before
    // it.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        cb.setLastCBData(record(r.loc));
        Tree t(fw.log(), &cb);
        // The location's wording is taken from the library itself. The table therefore fixes only
        // the prefix that the classes put before it, and a change in the library's wording does
        // not break these rows.
        const std::string where = KAVPhysloc::physlocToHWLocation(r.loc);
        // The list type is spelled out because the pointers belong to different classes; a bare
        // braced list would have no common element type to deduce.
        for (CmpiManagedInstance* mi : std::initializer_list<CmpiManagedInstance*>{
                 &t.package, &t.controllerPackage, &t.product, &t.portController, &t.endpoint})
            EXPECT_EQ(r.plain + where, shown(mi->getInstance())["ElementName"]) << mi->getClassName().str();
        for (CmpiManagedInstance* mi :
             std::initializer_list<CmpiManagedInstance*>{&t.array, &t.daPort, &t.protocolController})
            EXPECT_EQ(r.external + where, shown(mi->getInstance())["ElementName"]) << mi->getClassName().str();

        Shown a = shown(t.arrayLocation.getInstance());
        EXPECT_TRUE(startsWith(a["Name"], r.tag)) << a["Name"];
        // The tag is computed with controller number 1, which has to match the number the Tree was
        // built with. Description is compared with the instance's own Caption, so the two must be
        // equal whatever the location's text is.
        expectValues(a, {{"Name", KAVCBUtil::getCBArraySystemTag(cb.getLastCBData(), 1)},
                         {"PhysicalPosition", r.position},
                         {"Caption", r.external + where},
                         {"Description", a["Caption"]},
                         {"ElementLocationTag", where},
                         {"ElementLocationTagDesc", std::to_string(r.tagDesc)},
                         {"LocationInformation", r.info},
                         {"LocationInfoDesc", r.codes}});

        // The controller location keeps the library's levels as they are.
        char text[BMC_PHYSLOC_STRLEN];
        // The expected PhysicalPosition is the library's own text for the location, not the slot
        // or number that the array system location shows.
        BMC_physloc_to_str(&r.loc, text);
        std::vector<std::string> texts;
        std::vector<uint16_t> codes;
        // The last argument, false, asks for the levels without the rewriting that the array
        // system location's expected values include. A failure ends the test here, because the
        // loop below reads codes by the index of texts and needs both vectors filled alike.
        ASSERT_EQ(0, KAVPhysloc::createLocationInfoVectors(r.loc, &texts, &codes, false));
        // Levels are joined the way shown() writes arrays: two levels "a" and "b" with codes 3 and
        // 4 become "a|b" and "3|4". With no levels both strings stay empty.
        std::string levels, levelCodes;
        for (size_t i = 0; i < texts.size(); ++i) {
            levels += (i ? "|" : "") + texts[i];
            levelCodes += (i ? "|" : "") + std::to_string(codes[i]);
        }
        // Name is shared with the array system location, but the tag description is 23 for every
        // row here, even for the null location, where the other class gives 3.
        Shown c = shown(t.controllerLocation.getInstance());
        expectValues(c, {{"Name", a["Name"]},
                         {"PhysicalPosition", text},
                         {"Caption", r.controller + where},
                         {"ElementName", c["Caption"]},
                         {"ElementLocationTag", where},
                         {"ElementLocationTagDesc", "23"},
                         {"LocationInformation", levels},
                         {"LocationInfoDesc", levelCodes}});

        // The port type follows the location kind: 82 in a slot, 81 embedded, 1 for the null
        // location.
        EXPECT_EQ(std::to_string(r.portType), shown(t.daPort.getInstance())["PortType"]);
    }
}

TEST_F(CobaltControllerClasses, LocationLibraryFailuresThrow100WithEachClassText)
{
    // The management processor's side stays closed unless a call opens it.
    KAVPhysloc::close(255);
    // A case that makes building the levels fail. The location alone is enough for one row; the
    // other uses a location that works in other tests and takes the management processor away
    // instead.
    struct Row {
        const char* result;
        physloc_t loc;
        bool mp; // a management processor to read
    };
    const Row rows[] = {
        {"levels without codes", location(6, 1, 2), true},
        {"no management processor", location(8, 5, 3), false},
    };
    // The instance is made through a function because it has to log to the capturing logger, which
    // exists only while logOf runs.
    struct ClassRow {
        std::function<CmpiManagedInstance*(Logger&)> make;
        const char* logged;
        const char* thrown;
    };
    // The logged and the thrown text are not the same sentence, and they differ between the
    // classes too: "locationInfo" against "LocationInfo" in one, "indexed" against "index" in the
    // other. They are compared letter by letter, so copying one string over another breaks a row.
    const ClassRow classes[] = {
        {[&](Logger& l) { return new KAV_CBArraySystemLocation(l, "root/qnz", 1, &cb); },
         "lengths do not match for indexed arrays locationInfo and LocationInfoDesc.",
         "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc."},
        {[&](Logger& l) { return new KAV_CBArrayControllerLocation(l, "root/qnz", 1, &cb); },
         "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.",
         "lengths do not match for index arrays LocationInfo and LocationInfoDesc."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.result);
        // Loading an empty document leaves the simulated management processor with nothing to
        // read. The simulator is shared by the process, which is why the reload at the end of the
        // row is needed.
        if (!r.mp)
            Sim::Mp::instance().load(nlohmann::json());
        cb.setLastCBData(record(r.loc));
        for (const ClassRow& c : classes) {
            // logOf hands its logger to the function and returns what was written. The log can
            // therefore be searched only after the call, while the status has to be checked
            // inside.
            std::string said = fw.logOf([&](Logger& log) {
                std::unique_ptr<CmpiManagedInstance> mi(c.make(log));
                SCOPED_TRACE(mi->getClassName().str());
                // The path does not need the levels.
                EXPECT_EQ(2u, mi->getPath().getKeyCount());
                // Reaching the line after getInstance() is itself the failure. Without ADD_FAILURE
                // a call that returns normally would skip the checks in the handler and the row
                // would pass.
                try {
                    mi->getInstance();
                    ADD_FAILURE() << "no error";
                } catch (const CmpiStatus& s) {
                    EXPECT_EQ(100, s.getRC());
                    EXPECT_EQ(c.thrown, s.getMsg());
                }
            });
            // The log has to hold both the word "Error" and this class's text; the thrown message
            // alone would not show that anything was logged.
            EXPECT_NE(std::string::npos, said.find("Error")) << said;
            EXPECT_NE(std::string::npos, said.find(c.logged)) << said;
        }
        // Undoes the emptying above, so that later rows and tests find the management processor
        // again. It also runs after the row that changed nothing, where it does no harm to the
        // expectations.
        Sim::Mp::instance().reload();
    }
    // Opens again what this test closed at its start, so that the close in TearDown has its
    // counterpart.
    KAVPhysloc::init(255);
}

TEST_F(CobaltControllerClasses, PackagesProductAndFirmwareShowTheRecord)
{
    // The serial and version are varied together, but they drive different classes: the serial
    // decides the packages' name and whether SerialNumber is shown, the version decides what the
    // product and the firmware show.
    struct Row {
        const char* serial;   // as the adapter keeps it
        const char* name;     // both packages' Name and Tag
        bool serialNumber;    // shown as SerialNumber
        const char* version;  // the firmware version
        const char* major;    // "" none
        const char* minor;
    };
    // Blanks are dropped from a serial, so "QN C1 23 " becomes "QNC123". A substitute beginning
    // "NoSerialNum" still names the package but is not shown as its SerialNumber. "1.98" splits
    // into 1 and 98, and "198" is a major version without a minor one. "1 98" and "1.9x" give
    // neither number: a bad minor part also costs the major one.
    const Row rows[] = {
        {"QN C1 23 ", "QNC123", true, "1.98", "1", "98"},
        {"NoSerialNum0000d80000", "NoSerialNum0000d80000", false, "2.65", "2", "65"},
        {"QNC1", "QNC1", true, "198", "198", ""},
        {"QNC1", "QNC1", true, "1 98", "", ""},
        {"QNC1", "QNC1", true, "1.9x", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.serial) + " " + r.version);
        CobaltControllerData cd = record(location(8, 5, 3), r.serial);
        cd.setFWVersion(std::string(r.version));
        cb.setLastCBData(cd);
        // Number 2 instead of the default shows that the identities below come from the
        // controller's number and are not fixed at 1.
        Tree t(fw.log(), &cb, 2);
        for (CmpiManagedInstance* mi : std::initializer_list<CmpiManagedInstance*>{&t.package, &t.controllerPackage}) {
            SCOPED_TRACE(mi->getClassName().str());
            Shown p = shown(mi->getInstance());
            EXPECT_EQ(r.name, p["Tag"]);
            EXPECT_EQ(r.name, p["Name"]);
            // This asks whether the property is there at all. A SerialNumber that is present
            // without a value would fail the row for the substitute serial.
            EXPECT_EQ(r.serialNumber, p.has("SerialNumber"));
            if (r.serialNumber) {
                EXPECT_EQ(r.name, p["SerialNumber"]);
            }
            // These values are the same in every row: none of them depends on the serial or the
            // firmware version.
            expectValues(p, {{"Manufacturer", "QN"},
                             {"Model", "QN AC24i"},
                             {"PartNumber", "N/A"},
                             {"Version", "N/A"},
                             {"Description", "Host Based RAID Controller"},
                             {"RemovalConditions", "2"}});
        }
        // The controller card's package shows its name after the serial.
        std::vector<std::string> head = shown(t.package.getInstance()).order;
        // The card's package puts SerialNumber and Name between Tag and ElementName. ElementName
        // is then fifth, index 4, and moves up to index 3 when no serial number is shown. In the
        // other package it comes right after Tag, at index 2, and cannot shift.
        std::vector<std::string> card = shown(t.controllerPackage.getInstance()).order;
        EXPECT_EQ("ElementName", head.at(2));
        EXPECT_EQ("ElementName", card.at(r.serialNumber ? 4 : 3));

        Shown product = shown(t.product.getInstance());
        EXPECT_EQ((std::vector<std::string>{"ElementName", "IdentifyingNumber", "Name", "Vendor", "Version"}),
                  product.order);
        // The product takes its Name from the model and shows the version text as it stands, even
        // "1.9x", which the firmware cannot split into numbers.
        expectValues(product, {{"IdentifyingNumber", "KAV_CBProduct-2"},
                               {"Name", "QN AC24i"},
                               {"Vendor", "VYR"},
                               {"Version", r.version}});

        Shown f = shown(t.firmware.getInstance());
        EXPECT_EQ("QNZ:KAV_CBFirmware-2", f["InstanceID"]);
        EXPECT_EQ("QNZ:KAV_CBFirmware-2", t.firmware.getPath().getKey("InstanceID").str());
        // An empty string in the table stands for "no number" and is turned into the text shown()
        // gives for that. The two IdentityInfo arrays belong together by position: "QNZ:QN AC24i"
        // is the CIM:SoftwareFamily and "Storage Controller" the QNZ:SoftwareCategory.
        expectValues(f, {{"VersionString", r.version},
                         {"MajorVersion", *r.major ? r.major : "<none>"},
                         {"MinorVersion", *r.minor ? r.minor : "<none>"},
                         {"ElementName", "QN AC24i"},
                         {"TargetTypes", "QN AC24i"},
                         {"IdentityInfoValue", "QNZ:QN AC24i|Storage Controller"},
                         {"IdentityInfoType", "CIM:SoftwareFamily|QNZ:SoftwareCategory"},
                         {"IsEntity", "true"},
                         {"Classifications", "10"},
                         {"OperationalStatus", "2"},
                         {"HealthState", "5"},
                         {"StatusDescriptions", "Array Firmware Status: OK"}});
    }
}

TEST_F(CobaltControllerClasses, DevicesReadTheirOwnStatusGetters)
{
    struct Row {
        controllerOperationalStatusEnum operational;
        controllerStatusEnum status;
        controllerTypeEnum type;
        const char* portController; // OperationalStatus, HealthState, description
        const char* bus;
        const char* daPort;
    };
    // The second row tells the two getters apart: with the operational status degraded and the
    // controller status OK, the port controller shows "3 10" while the DA port stays at "2 5". SAS
    // and SATA share one bus text. The cast 9 is a type outside the named ones used here and is
    // shown as "Unknown", like controllerTypeUnknown.
    const Row rows[] = {
        {controllerOperationalStatusOK, controllerStatusOK, controllerTypeSAS,
         "2 5 Port controller is operating properly", "SAS/SATA", "2 5 Array port is operating properly"},
        {controllerOperationalStatusDegraded, controllerStatusOK, controllerTypeSATA, "3 10 Port controller Degraded",
         "SAS/SATA", "2 5 Array port is operating properly"},
        {controllerOperationalStatusError, controllerStatusError, controllerTypeParallelSCSI,
         "6 20 Port controller Failed", "SCSI", "6 20 Array port Failed"},
        {controllerOperationalRemoved, controllerStatusOther, controllerTypeUnknown, "0 0 Port controller Unknown",
         "Unknown", "0 0 Array port Unknown"},
        {controllerOperationalStatusUnknown, controllerStatusUnknown, static_cast<controllerTypeEnum>(9),
         "0 0 Port controller Unknown", "Unknown", "0 0 Array port Unknown"},
    };
    // Joins the three health properties into one text so that a table cell can hold them, for
    // example "6 20 Array port Failed".
    auto health = [](const Shown& s) {
        return s["OperationalStatus"] + " " + s["HealthState"] + " " + s["StatusDescriptions"];
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.portController);
        CobaltControllerData cd = record(location(8, 5, 3), " QNC 77 ");
        cd.setControllerOperationalStatus(r.operational);
        cd.setControllerStatus(r.status);
        cd.setControllerType(r.type);
        cb.setLastCBData(cd);
        Tree t(fw.log(), &cb);
        Shown pc = shown(t.portController.getInstance()), da = shown(t.daPort.getInstance());
        EXPECT_EQ(r.portController, health(pc));
        // The type number stays 1 in every row; what distinguishes the buses is the text in
        // OtherControllerType.
        EXPECT_EQ("1", pc["ControllerType"]);
        EXPECT_EQ(r.bus, pc["OtherControllerType"]);
        EXPECT_EQ(r.daPort, health(da));
        EXPECT_EQ("2", da["UsageRestriction"]);
        // Neither the endpoint nor the protocol controller reads a status.
        Shown ep = shown(t.endpoint.getInstance()), spc = shown(t.protocolController.getInstance());
        // Both stay at "2 5" even in the rows where the ports show failed or unknown.
        EXPECT_EQ("2 5 Endpoint is operating properly", health(ep));
        EXPECT_EQ("2 5 Array protocol controller is operating properly", health(spc));
        EXPECT_EQ("32", spc["MaxUnitsControlled"]);
        EXPECT_EQ("1 SCSI 1 PCI 3",
                  ep["ProtocolIFType"] + " " + ep["OtherTypeDescription"] + " " + ep["ConnectionType"] + " " +
                      ep["OtherConnectionType"] + " " + ep["Role"]);
        // One identity, the serial without blanks, inside the array system.
        for (const Shown* s : {&pc, &da, &spc})
            EXPECT_EQ("QNC77", (*s)["DeviceID"]);
        // The endpoint carries the same identity under Name, its last key, so it is left out of
        // the DeviceID loop above.
        EXPECT_EQ("QNC77", ep["Name"]);
        for (const Shown* s : {&pc, &da, &ep, &spc}) {
            EXPECT_EQ("QNC77", (*s)["SystemName"]);
            EXPECT_EQ("KAV_CBArraySystem", (*s)["SystemCreationClassName"]);
            EXPECT_EQ("2 5 12", (*s)["EnabledDefault"] + " " + (*s)["EnabledState"] + " " + (*s)["RequestedState"]);
        }
    }
}

TEST_F(CobaltControllerClasses, AssociationsFollowTheirEndsFromBothSides)
{
    cb.setLastCBData(record(location(8, 5, 3)));
    Tree t(fw.log(), &cb);
    // The host system and the PCI device are not part of the Tree. Their paths are worked out once
    // here and handed to the associations as fixed ends.
    CmpiObjectPath host = KAVUtil::getComputerSystemPath();
    CmpiObjectPath pci = KAVCBUtil::getPCIDevicePath(cb.getLastCBData());
    Logger& log = fw.log();
    const std::string ns = "root/qnz";
    // Building the PCI device's association names the path it keeps.
    std::string pciLine =
        fw.logOf([&](Logger& l) { KAV_CBPortControllerPCIDevice(l, ns, pci, &t.portController); });
    // The association is held by a shared pointer because the rows come from a braced list, whose
    // elements are copied into the vector; a unique pointer could not be. The ends are functions
    // and not stored paths, because the keys change halfway through the test and the expected path
    // has to be asked for again.
    struct Row {
        std::shared_ptr<EndAssociation> a;
        const char* role1; // key and reference 1
        const char* role2;
        std::function<CmpiObjectPath()> end1, end2;
    };
    // Keeps a reference to the instance and asks for its path at each call, so the expectation
    // follows a new serial number. The counterpart for fixed ends keeps a copy of the path.
    auto of = [](CmpiManagedInstance& mi) { return [&mi]() { return mi.getPath(); }; };
    auto fixed = [](const CmpiObjectPath& p) { return [p]() { return p; }; };
    // end1 belongs to role1 and end2 to role2, whatever the order of the constructor's arguments.
    // In the first row the package is passed first, but the array system is the Dependent and so
    // the first end. The position of the PCI device's row, index 3, is used again at the end of
    // the test.
    const std::vector<Row> rows = {
        {std::make_shared<KAV_CBPhysicalPackageArraySystem>(log, ns, &t.package, &t.array), "Dependent", "Antecedent",
         of(t.array), of(t.package)},
        {std::make_shared<KAV_CBFirmwareArraySystem>(log, ns, &t.firmware, &t.array), "Dependent", "Antecedent",
         of(t.array), of(t.firmware)},
        {std::make_shared<KAV_CBArraySystemFirmware>(log, ns, &t.array, &t.firmware), "System", "InstalledSoftware",
         of(t.array), of(t.firmware)},
        {std::make_shared<KAV_CBPortControllerPCIDevice>(log, ns, pci, &t.portController), "SystemElement",
         "SameElement", fixed(pci), of(t.portController)},
        {std::make_shared<KAV_CBArraySystemPortController>(log, ns, &t.array, &t.portController), "SameElement",
         "SystemElement", of(t.array), of(t.portController)},
        {std::make_shared<KAV_CBPhysicalPackagePortController>(log, ns, &t.package, &t.portController), "Dependent",
         "Antecedent", of(t.portController), of(t.package)},
        {std::make_shared<KAV_CBComputerSystemPortController>(log, ns, host, &t.portController), "GroupComponent",
         "PartComponent", fixed(host), of(t.portController)},
        {std::make_shared<KAV_CBProductPhysicalPackage>(log, ns, &t.product, &t.package), "GroupComponent",
         "PartComponent", of(t.product), of(t.package)},
        {std::make_shared<KAV_CBPhysicalPackageArraySystemLocation>(log, ns, &t.package, &t.arrayLocation),
         "PhysicalLocation", "Element", of(t.arrayLocation), of(t.package)},
        {std::make_shared<KAV_CBArrayControllerPhysicalPackageArrayController>(log, ns, &t.controllerPackage,
                                                                               &t.controller),
         "Dependent", "Antecedent", of(t.controller), of(t.controllerPackage)},
        {std::make_shared<KAV_CBPhysicalPackageArrayControllerPhysicalPackage>(log, ns, &t.package,
                                                                               &t.controllerPackage),
         "PartComponent", "GroupComponent", of(t.controllerPackage), of(t.package)},
        {std::make_shared<KAV_CBArrayControllerPhysicalPackageArrayControllerLocation>(log, ns, &t.controllerPackage,
                                                                                       &t.controllerLocation),
         "PhysicalLocation", "Element", of(t.controllerLocation), of(t.controllerPackage)},
        {std::make_shared<KAV_CBArraySystemDAPort>(log, ns, &t.array, &t.daPort), "GroupComponent", "PartComponent",
         of(t.array), of(t.daPort)},
        {std::make_shared<KAV_CBDAPortSCSIProtocolEndpoint>(log, ns, &t.daPort, &t.endpoint), "Dependent",
         "Antecedent", of(t.endpoint), of(t.daPort)},
        {std::make_shared<KAV_CBArraySystemSCSIProtocolEndpoint>(log, ns, &t.array, &t.endpoint), "Antecedent",
         "Dependent", of(t.array), of(t.endpoint)},
        {std::make_shared<KAV_CBArraySystemSCSIProtocolController>(log, ns, &t.array, &t.protocolController),
         "GroupComponent", "PartComponent", of(t.array), of(t.protocolController)},
        {std::make_shared<KAV_CBSCSIProtocolEndpointSCSIProtocolController>(log, ns, &t.endpoint,
                                                                            &t.protocolController),
         "AvailableSAP", "ManagedElement", of(t.endpoint), of(t.protocolController)},
    };
    EXPECT_NE(std::string::npos, pciLine.find("cxtor()"));
    EXPECT_NE(std::string::npos, pciLine.find("creating association to PCI Device path " + pci.str())) << pciLine;
    // Both texts were found above, so this compares real positions: the constructor's own line
    // comes before the one that names the path.
    EXPECT_LT(pciLine.find("cxtor()"), pciLine.find("creating association"));

    // The firmware's path serves as a path that most rows do not know. For the two firmware
    // associations it is one of the ends, and the check below leaves them out by comparing.
    CmpiObjectPath unrelated = t.firmware.getPath();
    // Run once before and once after the serial changes. ASSERT_GE inside it leaves only this
    // function, not the whole test, and needs it to return nothing.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.a->getClassName().str());
            CmpiObjectPath p = r.a->getPath();
            EXPECT_EQ((std::vector<std::string>{r.role1, r.role2}), keyNames(p));
            // A reference key is turned back into an object path before its text is compared with
            // the end's.
            EXPECT_EQ(r.end1().str(), CmpiObjectPath(p.getKey(r.role1)).str());
            EXPECT_EQ(r.end2().str(), CmpiObjectPath(p.getKey(r.role2)).str());
            Shown s = shown(r.a->getInstance());
            ASSERT_GE(s.order.size(), 2u);
            EXPECT_EQ(r.role1, s.order[0]);
            EXPECT_EQ(r.role2, s.order[1]);
            EXPECT_EQ(r.end1().str(), s[r.role1]);
            EXPECT_TRUE(r.a->getAssociatedPath(r.end1()) == r.end2());
            EXPECT_TRUE(r.a->getAssociatedPath(r.end2()) == r.end1());
            // The association's own path is neither of its ends, so following it must lead
            // nowhere.
            EXPECT_TRUE(r.a->getAssociatedPath(p).empty());
            if (!(r.end1() == unrelated) && !(r.end2() == unrelated)) {
                EXPECT_TRUE(r.a->getAssociatedPath(unrelated).empty());
            }
            // This is the one association here with properties beyond its two references; the
            // others must stop at exactly two.
            if (std::string(r.a->getClassName().str()) == "KAV_CBFirmwareArraySystem") {
                EXPECT_EQ("2|6 3", s["ElementSoftwareStatus"] + " " + s["UpgradeCondition"]);
            } else {
                EXPECT_EQ(2u, s.order.size());
            }
        }
    };
    check("as built");
    // A new serial number renames the array system, and every end that
    // carries its name follows; the old paths no longer match.
    std::vector<CmpiObjectPath> before;
    // The second ends are stored as paths, not as functions, so they keep the old serial number
    // after the record is replaced.
    for (const Row& r : rows)
        before.push_back(r.end2());
    CmpiObjectPath oldArray = t.array.getPath();
    // The location stays the same and only the serial differs, so whatever changes from here on is
    // due to the name.
    cb.setLastCBData(record(location(8, 5, 3), "QNC9"));
    EXPECT_EQ("QNC9", t.array.getPath().getKey("Name").str());
    check("after the serial changed");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.a->getClassName().str());
        // This holds for rows without an array system end as well, because the old path was never
        // one of their ends.
        EXPECT_TRUE(r.a->getAssociatedPath(oldArray).empty());
        // Only the firmware identity is not named after the array system.
        bool renamed = !(before[i] == r.end2());
        // An end that was renamed must no longer be found by its old path, while the firmware's
        // path, built on the controller's number, must still lead to the array system.
        EXPECT_EQ(r.end2().getClassName().str() != "KAV_CBFirmware", renamed);
        EXPECT_EQ(!renamed, !r.a->getAssociatedPath(before[i]).empty());
    }
    // The PCI device's path comes from the location and not from the serial, so this end is
    // unchanged, and the port controller under its new name still leads to it.
    EXPECT_EQ(pci.str(), rows[3].end1().str());
    EXPECT_TRUE(rows[3].a->getAssociatedPath(t.portController.getPath()) == pci);
}

} // namespace
