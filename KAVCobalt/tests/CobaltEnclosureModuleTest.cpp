// The boxes behind the simulated controller in the stand-in object
// manager: one family of instances per box, tied together and to the
// controller's array system.

#include <algorithm>

#include <gtest/gtest.h>

#include "Cobalt.h"
#include "CobaltModuleCase.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// A server like the default one, its external shelf and first drive
// changed by the edits.
Sim::Profile withShelf(const std::function<void(json&)>& shelf,
                       const std::function<void(json&)>& firstDrive = [](json&) {})
{
    // The references c and b point into p.doc, so the callbacks change the very profile that is
    // returned. The shelf is found by its port, not by its place in the list: were no box on 1E,
    // the shelf edit would not run at all, while the drive edit would.
    Sim::Profile p = Sim::builtInProfile("default");
    json& c = p.doc["cobalt"]["controllers"][0];
    for (json& b : c["boxes"])
        if (b["port"] == "1E")
            shelf(b);
    firstDrive(c["drives"][0]);
    return p;
}

class CobaltBoxes : public CobaltTest::ModuleCase {};

TEST_F(CobaltBoxes, EachBoxOfTheDefaultServerHasItsFamily)
{
    start(Sim::builtInProfile("default"));
    // Two boxes, one internal and one on 1E, give two instances of each of these classes. The
    // class name is streamed into the check because a failure inside the loop would otherwise not
    // tell which class was short.
    for (const char* cls : {"KAV_CBStorageEnclosure", "KAV_CBStorageEnclosureLocation",
                            "KAV_CBStorageEnclosureProcessor", "KAV_CBEnclosureFirmware", "KAV_CBDriveCage",
                            "KAV_CBDriveCageLocation"})
        EXPECT_EQ(2u, h->names(cls).size()) << cls;
    // In 1-1 the first number is the controller and the second the box. Location 1 marks an
    // internal box and 2 an external one, the value the shelf on 1E gives below.
    json internal = one("KAV_CBStorageEnclosure", "Tag=\"1-1\"");
    EXPECT_EQ(1, h->property(internal, "Location"));
    EXPECT_EQ("QNE0008811", h->property(internal, "SerialNumber"));
    json external = one("KAV_CBStorageEnclosure", "Tag=\"1-2\"");
    EXPECT_EQ(2, h->property(external, "Location"));
    EXPECT_EQ("Port: 1E Box: 2", h->property(external, "ElementName"));
    EXPECT_EQ("Port: 1E", h->property(one("KAV_CBDriveCage", "KAV_CBDriveCage-1-2"), "ElementName"));
    EXPECT_EQ(12, h->property(one("KAV_CBDriveCage", "KAV_CBDriveCage-1-2"), "DriveBays"));
    json processor = one("KAV_CBStorageEnclosureProcessor", "Name=\"1-1\"");
    EXPECT_EQ(5, h->property(processor, "HealthState"));
    // Element 0 is the overall status; the elements after it carry the fan, power supply and
    // temperature codes.
    EXPECT_EQ(2, h->property(processor, "OperationalStatus")[0]);

    // The enclosure is in the controller's package and holds its location,
    // processor and cage; the processor belongs to the array system and
    // runs its firmware.
    std::vector<std::string> ends = h->associatorNames(external["path"]);
    for (const char* cls : {"KAV_CBPhysicalPackage", "KAV_CBStorageEnclosureLocation",
                            "KAV_CBStorageEnclosureProcessor", "KAV_CBDriveCage"})
        EXPECT_EQ(1u, count(ends, cls)) << cls;
    std::string package = h->names("KAV_CBPhysicalPackage").at(0);
    // Naming the association class keeps other links of the package out of the count, so two means
    // both boxes hang on the package through this one association.
    EXPECT_EQ(2u, count(h->associatorNames(package, "KAV_CBPhysicalPackageStorageEnclosure"),
                        "KAV_CBStorageEnclosure"));
    std::vector<std::string> ofProcessor = h->associatorNames(processor["path"]);
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBArraySystem"));
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBStorageEnclosure"));
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBEnclosureFirmware"));
    std::string cage = one("KAV_CBDriveCage", "KAV_CBDriveCage-1-1")["path"];
    EXPECT_EQ(1u, count(h->associatorNames(cage, "KAV_CBDriveCageDriveCageLocation"), "KAV_CBDriveCageLocation"));
    std::string array = h->names("KAV_CBArraySystem").at(0);
    EXPECT_EQ(2u, count(h->associatorNames(array, "KAV_CBArraySystemStorageEnclosureProcessor"),
                        "KAV_CBStorageEnclosureProcessor"));
}

TEST_F(CobaltBoxes, ShelfStatesAndAMissingRevisionShowOnItsFamily)
{
    // The three sensors are set to different degrees of trouble on purpose: a failed fan next to a
    // mere warning and a degraded supply shows which of them decides the overall state.
    start(withShelf([](json& b) {
        b["firmware"] = "";
        b["fan"] = "failed";
        b["temperature"] = "warning";
        b["power"] = "degraded";
    }));
    // No revision when the family was built: no firmware for the shelf.
    json firmware = h->instances("KAV_CBEnclosureFirmware");
    // This has to stop the test on a mismatch, because the lines below index element 0. The one
    // firmware left belongs to box 1-1, whose revision was not touched.
    ASSERT_EQ(1u, firmware.size());
    EXPECT_EQ("QNZ:KAV_CBEnclosureFirmware-1-1", h->property(firmware[0], "InstanceID"));
    EXPECT_EQ("1.00", h->property(firmware[0], "VersionString"));
    json processor = one("KAV_CBStorageEnclosureProcessor", "Name=\"1-2\"");
    EXPECT_EQ(20, h->property(processor, "HealthState"));
    // The order is overall status, fan, power supply, temperature. The failed fan outweighs the
    // other two, so the first element is 6 and the health 20 instead of the 3 and 10 of a degraded
    // box.
    EXPECT_EQ(json::array({6, 32771, 32775, 32778}), h->property(processor, "OperationalStatus"));
    std::vector<std::string> ofProcessor = h->associatorNames(processor["path"]);
    EXPECT_EQ(0u, count(ofProcessor, "KAV_CBEnclosureFirmware"));
    EXPECT_EQ(1u, count(ofProcessor, "KAV_CBArraySystem"));
    // A missing revision costs the shelf its firmware instance alone; its cage is still there, as
    // are its processor and the link to the array system.
    EXPECT_EQ(2u, h->names("KAV_CBDriveCage").size());
}

TEST_F(CobaltBoxes, EachDrivePathJoinsTheInitiatorOfItsPortToTheDrive)
{
    start(Sim::builtInProfile("default"));
    // One path a drive, on a port the controller has: one of each.
    for (const char* cls : {"KAV_CBTSASPort", "KAV_CBTSASSCSIProtocolEndpoint",
                            "KAV_CBSCSIInitiatorTargetLogicalUnitPath"})
        EXPECT_EQ(8u, h->names(cls).size()) << cls;
    // The drives report no path of their own: the one path is not
    // configured, its state unknown.
    for (const json& itl : h->instances("KAV_CBSCSIInitiatorTargetLogicalUnitPath"))
        EXPECT_EQ(0, h->property(itl, "State"));
    json target = one("KAV_CBTSASSCSIProtocolEndpoint", "QND0100001:0");
    EXPECT_EQ(6, h->property(target, "Path"));
    const std::string itlClass = "KAV_CBSCSIInitiatorTargetLogicalUnitPath";
    std::vector<std::string> fromTarget = h->associatorNames(target["path"], itlClass);
    // The association has three ends, so starting from the target leaves two, the initiator and
    // the extent. The loop below relies on there being one of each, since it files whatever is not
    // an extent as the initiator.
    ASSERT_EQ(2u, fromTarget.size());
    EXPECT_EQ(1u, count(fromTarget, "KAV_CBISASSCSIProtocolEndpoint"));
    EXPECT_EQ(1u, count(fromTarget, "KAV_CBStorageExtent"));
    std::string initiator, extent;
    for (const std::string& p : fromTarget)
        (p.find(":KAV_CBStorageExtent.") != std::string::npos ? extent : initiator) = p;
    EXPECT_NE(std::string::npos, initiator.find(":1I")) << initiator;
    std::vector<std::string> fromExtent = h->associatorNames(extent, itlClass);
    EXPECT_EQ(1u, count(fromExtent, "KAV_CBISASSCSIProtocolEndpoint"));
    EXPECT_EQ(1u, count(fromExtent, "KAV_CBTSASSCSIProtocolEndpoint"));
    // The initiator on 1I reaches the two drives of that port.
    std::vector<std::string> fromInitiator = h->associatorNames(initiator, itlClass);
    EXPECT_EQ(2u, count(fromInitiator, "KAV_CBTSASSCSIProtocolEndpoint"));
    EXPECT_EQ(2u, count(fromInitiator, "KAV_CBStorageExtent"));
    // The endpoint's other ends: port, array system and drive.
    std::vector<std::string> ends = h->associatorNames(target["path"]);
    for (const char* cls : {"KAV_CBTSASPort", "KAV_CBArraySystem", "KAV_CBDiskDrive"})
        EXPECT_EQ(1u, count(ends, cls)) << cls;
    std::string port = one("KAV_CBTSASPort", "QND0100001:0")["path"];
    EXPECT_EQ(1u, count(h->associatorNames(port, "KAV_CBArraySystemTSASPort"), "KAV_CBArraySystem"));
}

TEST_F(CobaltBoxes, ADriveAndAShelfOnSeveralPorts)
{
    start(withShelf([](json& b) { b["paths"] = {{{"port", "1E"}}, {{"port", "2E"}}}; },
                    [](json& d) {
                        d["paths"] = {{{"port", "1I"}}, {{"port", "2I"}, {"failed", true}}, {{"port", "3I"}}};
                    }));
    // The cage lists its ports behind one prefix, while the enclosure repeats the box number with
    // each port and the processor writes the ports, a colon and the box number. One changed path
    // list thus shows up in three different texts.
    EXPECT_EQ("Port: 1E,2E", h->property(one("KAV_CBDriveCage", "KAV_CBDriveCage-1-2"), "ElementName"));
    json location = one("KAV_CBDriveCageLocation", "PhysicalPosition=\"1-2\"");
    EXPECT_EQ(json::array({"1E", "2E"}), h->property(location, "LocationInformation"));
    EXPECT_EQ(json::array({13, 13}), h->property(location, "LocationInfoDesc"));
    json shelf = one("KAV_CBStorageEnclosure", "Tag=\"1-2\"");
    EXPECT_EQ("Port: 1E Box: 2,Port: 2E Box: 2", h->property(shelf, "ElementName"));
    EXPECT_EQ(2, h->property(shelf, "Location"));
    EXPECT_EQ(json::array({"1E,2E:2"}),
              h->property(one("KAV_CBStorageEnclosureProcessor", "Name=\"1-2\""), "OtherIdentifyingInfo"));

    // Three paths: three ports and endpoints; no initiator on 3I.
    const int expectedPath[] = {2, 5, 3};
    // The index in the id is the position in the path list given above: 0 is 1I and reads 2, 1 is
    // the failed 2I and reads 5, 2 is 3I and reads 3. With no initiator on 3I the third target has
    // no logical unit path, so it finds nothing where the others find initiator and extent.
    for (int i = 0; i < 3; ++i) {
        std::string id = "QND0100001:" + std::to_string(i);
        EXPECT_EQ("Port " + std::to_string(i), h->property(one("KAV_CBTSASPort", id), "ElementName"));
        json target = one("KAV_CBTSASSCSIProtocolEndpoint", id);
        EXPECT_EQ(expectedPath[i], h->property(target, "Path")) << id;
        std::vector<std::string> refs =
            h->associatorNames(target["path"], "KAV_CBSCSIInitiatorTargetLogicalUnitPath");
        EXPECT_EQ(i < 2 ? 2u : 0u, refs.size()) << id;
    }
    // The other drives have logical unit paths too, so the target name filters for the edited
    // drive. The states are sorted because the order of enumeration is not part of what is
    // checked.
    std::vector<int> states;
    for (const json& itl : h->instances("KAV_CBSCSIInitiatorTargetLogicalUnitPath"))
        if (h->property(itl, "Target").get<std::string>().find("QND0100001") != std::string::npos)
            states.push_back(h->property(itl, "State"));
    std::sort(states.begin(), states.end());
    EXPECT_EQ((std::vector<int>{2, 5}), states);
    // Eight drives had one endpoint each; the first now has three, which makes 8 - 1 + 3 = 10. The
    // one on 3I has no logical unit path, which leaves 9.
    EXPECT_EQ(10u, h->names("KAV_CBTSASSCSIProtocolEndpoint").size());
    EXPECT_EQ(9u, h->names("KAV_CBSCSIInitiatorTargetLogicalUnitPath").size());
}

// Two controllers with a port 1E each: a target meets only its own
// controller's initiator, and each box's family names its controller.
TEST_F(CobaltBoxes, PathsAndBoxesStayWithTheirController)
{
    start(Sim::builtInProfile("storage"));
    // Cuts the controller's serial number out of a path: the searched text is 12 characters long
    // and the serial numbers here have 10. A path without a system name gives an empty string.
    auto systemOf = [](const std::string& path) {
        size_t at = path.find("SystemName=\"");
        return at == std::string::npos ? std::string() : path.substr(at + 12, 10);
    };
    json paths = h->instances("KAV_CBSCSIInitiatorTargetLogicalUnitPath");
    // Every drive is on a port its controller has: one path a target.
    EXPECT_EQ(h->names("KAV_CBTSASSCSIProtocolEndpoint").size(), paths.size());
    size_t second = 0;
    for (const json& itl : paths) {
        std::string initiator = h->property(itl, "Initiator"), target = h->property(itl, "Target");
        EXPECT_EQ(systemOf(initiator), systemOf(target)) << itl["path"];
        second += systemOf(target) == "QNC0044120";
    }
    // The comparison adds 1 for each path on the second controller. Without this count the loop
    // would also pass if all paths belonged to the first controller.
    EXPECT_EQ(2u, second);
    json shelf = one("KAV_CBStorageEnclosure", "Tag=\"2-1\"");
    EXPECT_EQ("QNE0004410", h->property(shelf, "SerialNumber"));
    std::vector<std::string> ofProcessor =
        h->associatorNames(one("KAV_CBStorageEnclosureProcessor", "Name=\"2-1\"")["path"]);
    // Exactly one array system must be among the ends, or the loop below could finish without
    // having compared a serial number.
    ASSERT_EQ(1u, count(ofProcessor, "KAV_CBArraySystem"));
    for (const std::string& p : ofProcessor) {
        if (p.find(":KAV_CBArraySystem.") != std::string::npos) {
            EXPECT_NE(std::string::npos, p.find("QNC0044120")) << p;
        }
    }
}

} // namespace
