// The controller-level classes of the array module (packages, product,
// locations, firmware, port controller, DA port, SCSI endpoint and
// controller) and their associations, as the stand-in object manager
// serves them on the simulated controllers.

#include <algorithm>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "CmpiCpp.h"
#include "HostSeam.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// The object path on which performWork is called in the serial test. The quotes around the
// provider's name are part of the path's text.
const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

// The storage server's two controllers, the second reporting no serial
// number and sitting in PCI slot 4, with the default server's management
// processor, which the location library reads.
Sim::Profile twoControllers()
{
    // Works on a copy of the built-in profile. The slot record added below is tied to the second
    // controller by its bus: 216 is d8 in hexadecimal, the bus in the address "0000:d8:00.0" that
    // the tests expect for that controller. Its slotId 4 is the PhysicalPosition they expect. The
    // three have to be changed together.
    Sim::Profile p = Sim::builtInProfile("storage");
    p.doc["mp"] = Sim::builtInProfile("default").doc["mp"];
    p.doc["cobalt"]["controllers"][1]["serial"] = "";
    // The slot the second controller's bus sits in.
    p.doc["smbios"]["records"].push_back({{"type", "slot"}, {"handle", 2308}, {"designation", "PCI-E Slot 4"},
                                           {"slotType", 182}, {"busWidth", 13}, {"currentUsage", 4},
                                           {"slotLength", 4}, {"slotId", 4}, {"characteristics1", 4},
                                           {"characteristics2", 1}, {"segment", 0}, {"bus", 216}, {"devfn", 0}});
    return p;
}

// The keys of a path with their values as text (references in the object
// manager's text form). The object manager's text form puts them in its
// own order; the order the classes give them is seen where they are made.
std::vector<std::pair<std::string, std::string>> keysOf(const std::string& text)
{
    // The text is parsed first, so keys are read by index and not cut out of the string.
    CmpiCpp::CmpiObjectPath p(Cimom::parseObjectPath(text));
    std::vector<std::pair<std::string, std::string>> keys;
    for (unsigned i = 0; i < p.getKeyCount(); ++i) {
        std::pair<CmpiCpp::CmpiName, CmpiCpp::CmpiData> k = p.getKeyAt(i);
        // A reference is converted to an object path so that it comes out in path form, which
        // samePath can parse again. Other values give their text directly.
        std::string value = k.second.getType() == CMPI_ref ? CmpiCpp::CmpiObjectPath(k.second).str() : k.second.str();
        keys.emplace_back(k.first.str(), value);
    }
    return keys;
}

bool samePath(const std::string& a, const std::string& b)
{
    // Compares the parsed paths and not the strings, because the order in which the keys are
    // written says nothing about whether two paths name the same object.
    return CmpiCpp::CmpiObjectPath(Cimom::parseObjectPath(a)) == CmpiCpp::CmpiObjectPath(Cimom::parseObjectPath(b));
}

// "Name:type" words, the type "string" when left out; "[]" marks arrays.
std::vector<std::string> words(const std::string& text)
{
    // "Tag RemovalConditions:uint16" becomes "Tag:string" and "RemovalConditions:uint16". An empty
    // text gives an empty list, which the associations without further properties depend on. An
    // array has to be written with its type, as in "TargetTypes:string[]", because the default is
    // a plain string.
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w.find(':') == std::string::npos ? w + ":string" : w);
    return out;
}

std::vector<std::string> typedPropertiesOf(const json& inst)
{
    // Builds the same "name:type" form as words(), so the two lists can be compared directly. The
    // order is the instance's own, and a property without an "array" entry counts as a single
    // value.
    std::vector<std::string> out;
    for (const json& p : inst["properties"])
        out.push_back(p["name"].get<std::string>() + ":" + p["type"].get<std::string>() +
                      (p.value("array", false) ? "[]" : ""));
    return out;
}

// The location library reads the server's PCI functions once for the
// process: every test starts with the two-controller server, whose
// functions include the default server's controller.
class CobaltControllerTree : public ::testing::Test {
protected:
    // The array module, and the PCI module that publishes the
    // controllers' PCI devices.
    static std::unique_ptr<KAVTest::ModuleHarness> start(const Sim::Profile& p)
    {
        // The harness lays out the server from the profile, and only then can the simulated
        // controllers be reloaded from it; the other way round they would still belong to the
        // server before. The caller owns the harness, and its scope decides how long that server
        // is used.
        std::unique_ptr<KAVTest::ModuleHarness> h(new KAVTest::ModuleHarness(
            p, {{MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"},
                {PCI_MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so"}}));
        // The simulated controllers of the server just laid out.
        Sim::Cobalt::instance().reload();
        return h;
    }
};

// One class as the object manager should show it. Both lists are in the form that words() reads.
struct ClassRow {
    const char* cls;
    const char* keys;       // in the order the class adds them
    const char* properties; // in instance order, with their types
};

// The order of the properties counts, and similar classes differ in it: the array system location
// gives LocationInfoDesc before LocationInformation, the controller location the other way round,
// and the two packages place ElementName differently. SerialNumber is listed for both packages and
// taken out for a controller that reports none.
const ClassRow classRows[] = {
    {"KAV_CBPhysicalPackage", "CreationClassName Tag",
     "CreationClassName Tag ElementName SerialNumber Name Manufacturer Model PartNumber Version Description "
     "RemovalConditions:uint16"},
    {"KAV_CBArrayControllerPhysicalPackage", "CreationClassName Tag",
     "CreationClassName Tag SerialNumber Name ElementName Manufacturer Model PartNumber Version Description "
     "RemovalConditions:uint16"},
    {"KAV_CBProduct", "IdentifyingNumber Name Vendor Version", "ElementName IdentifyingNumber Name Vendor Version"},
    {"KAV_CBArraySystemLocation", "Name PhysicalPosition",
     "Name PhysicalPosition Caption Description ElementName ElementLocationTag ElementLocationTagDesc:uint16 "
     "LocationInfoDesc:uint16[] LocationInformation:string[]"},
    {"KAV_CBArrayControllerLocation", "Name PhysicalPosition",
     "Name PhysicalPosition Caption Description ElementName ElementLocationTag ElementLocationTagDesc:uint16 "
     "LocationInformation:string[] LocationInfoDesc:uint16[]"},
    {"KAV_CBFirmware", "InstanceID",
     "InstanceID Caption Name Description IsEntity:boolean Manufacturer Classifications:uint16[] "
     "ClassificationDescriptions:string[] OperationalStatus:uint16[] StatusDescriptions:string[] HealthState:uint16 "
     "VersionString MajorVersion:uint16 MinorVersion:uint16 ElementName TargetTypes:string[] "
     "IdentityInfoType:string[] IdentityInfoValue:string[]"},
    {"KAV_CBPortController", "CreationClassName SystemCreationClassName SystemName DeviceID",
     "CreationClassName SystemCreationClassName SystemName ElementName DeviceID HealthState:uint16 "
     "OperationalStatus:uint16[] StatusDescriptions:string[] EnabledDefault:uint16 EnabledState:uint16 "
     "RequestedState:uint16 ControllerType:uint16 OtherControllerType"},
    {"KAV_CBDAPort", "CreationClassName SystemCreationClassName SystemName DeviceID",
     "CreationClassName SystemCreationClassName SystemName DeviceID ElementName PortType:uint16 HealthState:uint16 "
     "OperationalStatus:uint16[] StatusDescriptions:string[] EnabledDefault:uint16 EnabledState:uint16 "
     "RequestedState:uint16 UsageRestriction:uint16"},
    {"KAV_CBSCSIProtocolEndpoint", "CreationClassName SystemCreationClassName SystemName Name",
     "CreationClassName SystemCreationClassName SystemName Name ElementName ProtocolIFType:uint16 "
     "OtherTypeDescription ConnectionType:uint16 OtherConnectionType Role:uint16 HealthState:uint16 "
     "OperationalStatus:uint16[] StatusDescriptions:string[] EnabledDefault:uint16 EnabledState:uint16 "
     "RequestedState:uint16"},
    {"KAV_CBSCSIProtocolController", "CreationClassName SystemCreationClassName SystemName DeviceID",
     "CreationClassName SystemCreationClassName SystemName DeviceID ElementName MaxUnitsControlled:uint32 "
     "HealthState:uint16 OperationalStatus:uint16[] StatusDescriptions:string[] EnabledDefault:uint16 "
     "EnabledState:uint16 RequestedState:uint16"},
};

// What each controller shows: its array system name, whether it reports a
// serial number, its slot (0: embedded), its model and firmware.
struct ControllerRow {
    // Only the beginning of the array system's name. "NoSerialNum" is enough for the second
    // controller, whose substitute name goes on after it.
    std::string name;
    bool serial;
    // Chooses the expected texts: above 0 the controller is expected in that slot, with 0 as
    // embedded.
    int slot;
    const char* model;
    const char* firmware;
    // Read by the association checks only, where it picks out the PCI device that belongs to this
    // controller.
    const char* pci; // the address its PCI device is named by
};

// Expects the controllers in the order in which the object manager lists their instances. Row i is
// compared with instance i of every class, so a server with its controllers the other way round
// needs its rows swapped.
void expectControllerClasses(KAVTest::ModuleHarness& h, const std::vector<ControllerRow>& controllers)
{
    // The names are read from the array systems and then used as the expected value in the other
    // classes, so the full substitute name never has to be written down.
    std::vector<std::string> arrays;
    for (const json& a : h.instances("KAV_CBArraySystem"))
        arrays.push_back(h.property(a, "Name"));
    // Stops this helper when the counts differ, since the loops below use one index for both
    // lists. The test that called it goes on.
    ASSERT_EQ(controllers.size(), arrays.size());
    for (const ClassRow& row : classRows) {
        SCOPED_TRACE(row.cls);
        json all = h.instances(row.cls);
        ASSERT_EQ(controllers.size(), all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            const ControllerRow& c = controllers[i];
            SCOPED_TRACE(c.name);
            const json& inst = all[i];
            std::vector<std::string> want = words(row.properties);
            // For classes that have no SerialNumber the removal finds nothing and changes nothing,
            // so it can run for all rows.
            if (!c.serial) // the adapter's substitute names a package but is no serial number
                want.erase(std::remove(want.begin(), want.end(), "SerialNumber:string"), want.end());
            EXPECT_EQ(want, typedPropertiesOf(inst));
            // The path is checked apart from the properties, and its keys have to be among them
            // with equal values.
            std::vector<std::pair<std::string, std::string>> keys = keysOf(inst["path"]);
            std::vector<std::string> names;
            for (const auto& k : keys)
                names.push_back(k.first);
            std::vector<std::string> wantKeys;
            for (const std::string& w : words(row.keys))
                wantKeys.push_back(w.substr(0, w.find(':')));
            // Both lists are sorted because the text form of a path has its own key order. The
            // order given by the classes is therefore not tested here.
            std::sort(names.begin(), names.end());
            std::sort(wantKeys.begin(), wantKeys.end());
            EXPECT_EQ(wantKeys, names);
            // Every key is a property of the same value.
            for (const auto& k : keys)
                EXPECT_EQ(k.second, h.property(inst, k.first).get<std::string>()) << k.first;
        }
    }
    // The values that tell the controllers apart, controller by controller.
    for (size_t i = 0; i < controllers.size(); ++i) {
        const ControllerRow& c = controllers[i];
        SCOPED_TRACE(c.name);
        // Controllers are numbered from 1 while the index starts at 0, so the first one's product
        // is "KAV_CBProduct-1".
        const std::string id = std::to_string(i + 1);
        const bool slot = c.slot > 0;
        // A result of 0 from find() means the name begins with the expected text, so a name that
        // merely contains it further on fails.
        EXPECT_EQ(0u, arrays[i].find(c.name)) << arrays[i];
        struct Value {
            const char* cls;
            const char* property;
            std::string value;
            bool prefix; // the value begins with it
        };
        // The simulated embedded controller's location has a detail other
        // than 0, which every class shows alike.
        const std::string plain = slot ? "Cobalt in " : "Cobalt ", external = plain;
        // For the second controller, in slot 4, this expects a location name beginning "PCISLOT-",
        // position "4" and element names beginning "Cobalt in ". For the embedded first one it
        // expects "EMBEDDED-", its number "1" as the position, and "Cobalt ". Texts that go on
        // with the location's wording are compared by their beginning only.
        const Value values[] = {
            {"KAV_CBPhysicalPackage", "Tag", arrays[i], false},
            {"KAV_CBPhysicalPackage", "Name", arrays[i], false},
            {"KAV_CBPhysicalPackage", "Model", c.model, false},
            {"KAV_CBPhysicalPackage", "ElementName", plain, true},
            {"KAV_CBArrayControllerPhysicalPackage", "Tag", arrays[i], false},
            {"KAV_CBArrayControllerPhysicalPackage", "ElementName", plain, true},
            {"KAV_CBProduct", "IdentifyingNumber", "KAV_CBProduct-" + id, false},
            {"KAV_CBProduct", "Name", c.model, false},
            {"KAV_CBProduct", "Vendor", "VYR", false},
            {"KAV_CBProduct", "Version", c.firmware, false},
            {"KAV_CBProduct", "ElementName", plain, true},
            {"KAV_CBFirmware", "InstanceID", "QNZ:KAV_CBFirmware-" + id, false},
            {"KAV_CBFirmware", "VersionString", c.firmware, false},
            {"KAV_CBFirmware", "ElementName", c.model, false},
            {"KAV_CBArraySystemLocation", "Name", slot ? "PCISLOT-" : "EMBEDDED-", true},
            {"KAV_CBArraySystemLocation", "PhysicalPosition", slot ? std::to_string(c.slot) : id, false},
            {"KAV_CBArraySystemLocation", "Caption", external, true},
            {"KAV_CBArrayControllerLocation", "Caption", external, true},
            {"KAV_CBPortController", "SystemName", arrays[i], false},
            {"KAV_CBPortController", "DeviceID", arrays[i], false},
            {"KAV_CBPortController", "ElementName", plain, true},
            {"KAV_CBPortController", "StatusDescriptions", "Port controller is operating properly", false},
            {"KAV_CBDAPort", "DeviceID", arrays[i], false},
            {"KAV_CBDAPort", "ElementName", external, true},
            {"KAV_CBSCSIProtocolEndpoint", "Name", arrays[i], false},
            {"KAV_CBSCSIProtocolEndpoint", "ElementName", plain, true},
            {"KAV_CBSCSIProtocolController", "DeviceID", arrays[i], false},
            {"KAV_CBSCSIProtocolController", "ElementName", external, true},
        };
        // Keeps this controller's instance of each class after the first request, so that several
        // rows for one class look at the same answer.
        std::map<std::string, json> of;
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(v.cls) + "." + v.property);
            if (!of.count(v.cls))
                of[v.cls] = h.instances(v.cls).at(i);
            json got = h.property(of[v.cls], v.property);
            // An array is represented by its first element, as for StatusDescriptions. The value
            // has to be a string; a numeric property in the table would throw here, which is why
            // PortType is checked on its own below.
            std::string text = got.is_array() ? got.at(0).get<std::string>() : got.get<std::string>();
            if (v.prefix)
                EXPECT_EQ(0u, text.find(v.value)) << text;
            else
                EXPECT_EQ(v.value, text);
        }
        // Relies on the loop above having fetched the DA port and the package. Without a row for
        // them in the table the lookup would find an empty value.
        EXPECT_EQ(slot ? 82 : 81, h.property(of["KAV_CBDAPort"], "PortType"));
        // Without a serial number the property must be missing, which property() reports as null;
        // the substitute name must not appear in its place.
        EXPECT_EQ(c.serial ? json(arrays[i]) : json(), h.property(of["KAV_CBPhysicalPackage"], "SerialNumber"));
    }
}

TEST_F(CobaltControllerTree, ClassesOfOneAndTwoControllers)
{
    {
        // The two-controller server has to come first, because the location library keeps the PCI
        // functions it reads at the start and the default server has only one of the two
        // controllers. The block also ends the first harness before the next one starts.
        SCOPED_TRACE("two controllers");
        auto h = start(twoControllers());
        expectControllerClasses(*h, {{"QNC0021354", true, 0, "QN AC24i", "2.65", "0000:98:00.0"},
                                     {"NoSerialNum", false, 4, "QN AC8e", "1.98", "0000:d8:00.0"}});
    }
    {
        // With one controller the helper also shows that nothing is left of the second one: each
        // class must have exactly one instance.
        SCOPED_TRACE("default server");
        auto h = start(Sim::builtInProfile("default"));
        expectControllerClasses(*h, {{"QNC0021354", true, 0, "QN AC24i", "2.65", "0000:98:00.0"}});
    }
}

// One association class. Each end is written as "role:class" and split at the colon by the check.
struct AssociationRow {
    const char* cls;
    const char* first;  // key and reference property 1: role and end class
    const char* second; // key and reference property 2
    const char* extra;  // further properties, with their types
};

// The first role is the one the class adds first, whichever kind of object it refers to. Two ends
// lie outside the controllers' own classes, KAV_PCIDevice and KAV_ComputerSystem, and the check
// treats them separately.
const AssociationRow associationRows[] = {
    {"KAV_CBPhysicalPackageArraySystem", "Dependent:KAV_CBArraySystem", "Antecedent:KAV_CBPhysicalPackage", ""},
    {"KAV_CBFirmwareArraySystem", "Dependent:KAV_CBArraySystem", "Antecedent:KAV_CBFirmware",
     "ElementSoftwareStatus:uint16[] UpgradeCondition:uint16"},
    {"KAV_CBArraySystemFirmware", "System:KAV_CBArraySystem", "InstalledSoftware:KAV_CBFirmware", ""},
    {"KAV_CBPortControllerPCIDevice", "SystemElement:KAV_PCIDevice", "SameElement:KAV_CBPortController", ""},
    {"KAV_CBArraySystemPortController", "SameElement:KAV_CBArraySystem", "SystemElement:KAV_CBPortController", ""},
    {"KAV_CBPhysicalPackagePortController", "Dependent:KAV_CBPortController", "Antecedent:KAV_CBPhysicalPackage",
     ""},
    {"KAV_CBComputerSystemPortController", "GroupComponent:KAV_ComputerSystem", "PartComponent:KAV_CBPortController",
     ""},
    {"KAV_CBProductPhysicalPackage", "GroupComponent:KAV_CBProduct", "PartComponent:KAV_CBPhysicalPackage", ""},
    {"KAV_CBPhysicalPackageArraySystemLocation", "PhysicalLocation:KAV_CBArraySystemLocation",
     "Element:KAV_CBPhysicalPackage", ""},
    {"KAV_CBArrayControllerPhysicalPackageArrayController", "Dependent:KAV_CBArrayController",
     "Antecedent:KAV_CBArrayControllerPhysicalPackage", ""},
    {"KAV_CBPhysicalPackageArrayControllerPhysicalPackage", "PartComponent:KAV_CBArrayControllerPhysicalPackage",
     "GroupComponent:KAV_CBPhysicalPackage", ""},
    {"KAV_CBArrayControllerPhysicalPackageArrayControllerLocation", "PhysicalLocation:KAV_CBArrayControllerLocation",
     "Element:KAV_CBArrayControllerPhysicalPackage", ""},
    {"KAV_CBArraySystemDAPort", "GroupComponent:KAV_CBArraySystem", "PartComponent:KAV_CBDAPort", ""},
    {"KAV_CBDAPortSCSIProtocolEndpoint", "Dependent:KAV_CBSCSIProtocolEndpoint", "Antecedent:KAV_CBDAPort", ""},
    {"KAV_CBArraySystemSCSIProtocolEndpoint", "Antecedent:KAV_CBArraySystem", "Dependent:KAV_CBSCSIProtocolEndpoint",
     ""},
    {"KAV_CBArraySystemSCSIProtocolController", "GroupComponent:KAV_CBArraySystem",
     "PartComponent:KAV_CBSCSIProtocolController", ""},
    {"KAV_CBSCSIProtocolEndpointSCSIProtocolController", "AvailableSAP:KAV_CBSCSIProtocolEndpoint",
     "ManagedElement:KAV_CBSCSIProtocolController", ""},
};

// Every association of every controller joins that controller's own
// instances (or its host system and PCI device), carries its roles in
// order and is followed from both ends.
void expectControllerAssociations(KAVTest::ModuleHarness& h, const std::vector<ControllerRow>& controllers)
{
    for (const AssociationRow& row : associationRows) {
        SCOPED_TRACE(row.cls);
        json all = h.instances(row.cls);
        // Each class has one association for each controller, and the equal counts allow one index
        // for both lists below.
        ASSERT_EQ(controllers.size(), all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(controllers[i].name);
            const json& inst = all[i];
            const std::string first = row.first, second = row.second;
            // "Dependent:KAV_CBArraySystem" is split into the role "Dependent" and the class
            // "KAV_CBArraySystem". Index 0 is the first end and 1 the second, so 1 - e is the
            // opposite end in the loop below.
            const std::string roles[2] = {first.substr(0, first.find(':')), second.substr(0, second.find(':'))};
            const std::string classes[2] = {first.substr(first.find(':') + 1), second.substr(second.find(':') + 1)};
            // A map, because the keys are looked up by role and their order in the path's text
            // does not matter.
            std::map<std::string, std::string> keys;
            for (const auto& k : keysOf(inst["path"]))
                keys[k.first] = k.second;
            ASSERT_EQ(2u, keys.size());
            // The references come first, in the order of the table, followed by the further
            // properties. For an empty extra text nothing is added.
            std::vector<std::string> want = {roles[0] + ":ref", roles[1] + ":ref"};
            for (const std::string& w : words(row.extra))
                want.push_back(w);
            EXPECT_EQ(want, typedPropertiesOf(inst));
            for (int e = 0; e < 2; ++e) {
                SCOPED_TRACE(roles[e]);
                ASSERT_EQ(1u, keys.count(roles[e]));
                const std::string& end = keys[roles[e]];
                // The same reference appears as a key of the path and as a property. The two texts
                // are compared as paths, since they may be written differently.
                EXPECT_TRUE(samePath(end, h.property(inst, roles[e]))) << end;
                EXPECT_EQ(classes[e], CmpiCpp::CmpiObjectPath(Cimom::parseObjectPath(end)).getClassName().str());
                if (classes[e] == "KAV_PCIDevice") {
                    // The controller's function as the PCI module publishes it.
                    EXPECT_NE(std::string::npos, end.find(std::string("QNZ:KAV_PCIDevice:") + controllers[i].pci))
                        << end;
                    // The device's name has to be one that the PCI module really lists, and only
                    // once. A path that merely looks right would lead to nothing.
                    json functions = h.names("KAV_PCIDevice");
                    EXPECT_EQ(1, std::count_if(functions.begin(), functions.end(),
                                               [&](const json& f) { return samePath(f, end); }));
                } else if (classes[e] != "KAV_ComputerSystem") {
                    // The end of this controller's own tree.
                    EXPECT_TRUE(samePath(h.names(classes[e]).at(i).get<std::string>(), end)) << end;
                }
                // From this end the association leads to the other one only
                // (from the host system, to every controller's).
                std::vector<std::string> other = h.associatorNames(end, row.cls);
                // The host system is the one end shared by the controllers: on the two-controller
                // server it leads to two port controllers, while any other end leads to a single
                // partner.
                EXPECT_EQ(classes[e] == "KAV_ComputerSystem" ? controllers.size() : 1u, other.size()) << end;
                // Among the partners found, the one named in this association has to appear
                // exactly once.
                EXPECT_EQ(1, std::count_if(other.begin(), other.end(),
                                           [&](const std::string& o) { return samePath(keys[roles[1 - e]], o); }));
            }
            // The two further properties were checked by name and type above; their values, the
            // same for every controller, are checked here.
            if (std::string(row.cls) == "KAV_CBFirmwareArraySystem") {
                EXPECT_EQ(json::array({2, 6}), h.property(inst, "ElementSoftwareStatus"));
                EXPECT_EQ(3, h.property(inst, "UpgradeCondition"));
            }
        }
    }
}

TEST_F(CobaltControllerTree, AssociationsOfOneAndTwoControllersFromBothEnds)
{
    {
        // Starts with the larger server for the same reason as the class test: what the location
        // library reads on first use has to include both controllers.
        SCOPED_TRACE("two controllers");
        auto h = start(twoControllers());
        expectControllerAssociations(*h, {{"QNC0021354", true, 0, "QN AC24i", "2.65", "0000:98:00.0"},
                                          {"NoSerialNum", false, 4, "QN AC8e", "1.98", "0000:d8:00.0"}});
    }
    {
        SCOPED_TRACE("default server");
        auto h = start(Sim::builtInProfile("default"));
        expectControllerAssociations(*h, {{"QNC0021354", true, 0, "QN AC24i", "2.65", "0000:98:00.0"}});
    }
}

TEST_F(CobaltControllerTree, SerialChangeRenamesTheArraySystemInTheControllerKeys)
{
    auto h = start(twoControllers());
    const std::string renamed = "QNC0077777";
    // Remembered before the change, so that the second controller can be shown to keep its name
    // afterwards.
    std::string other = h->property(h->instances("KAV_CBArraySystem").at(1), "Name");
    // The old path is kept to show at the end that it no longer leads to anything.
    std::string oldArray = h->names("KAV_CBArraySystem").at(0);
    std::string tag = h->property(h->instances("KAV_CBArraySystemLocation").at(0), "Name");
    // With the module's alerts wanted the adapter follows the controllers'
    // events, its refreshes a thousand times faster.
    h->subscribe("CIM_AlertIndication");
    // The simulated clock is shared by the process. It is sped up only while waiting for the
    // refresh.
    Sim::Clock::instance().setScaled(1000);
    EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
    // Changes the serial in the simulated server alone. The module still shows the old one until
    // its adapter has refreshed.
    h->setState("/cobalt/controllers/0/serial", renamed);
    std::string name;
    // The new name appears only after a refresh, so the first function is repeated until the
    // second one is satisfied. Each round calls performWork, which has to keep returning 0, and
    // reads the name again.
    CobaltTest::runUntil(
        [&] {
            EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
            name = h->property(h->instances("KAV_CBArraySystem").at(0), "Name");
        },
        [&] { return name == renamed; });
    // Set back before the assertion below, which would leave the test on failure and hand the fast
    // clock on to later tests.
    Sim::Clock::instance().setReal();
    ASSERT_EQ(renamed, name);
    // The keys and properties that carry the array system's name. Each class has at least one of
    // them in its path, which is why the path is searched for the new name too.
    const std::pair<const char*, const char*> named[] = {
        {"KAV_CBPhysicalPackage", "Tag"},          {"KAV_CBPhysicalPackage", "SerialNumber"},
        {"KAV_CBArrayControllerPhysicalPackage", "Tag"}, {"KAV_CBPortController", "SystemName"},
        {"KAV_CBPortController", "DeviceID"},      {"KAV_CBDAPort", "SystemName"},
        {"KAV_CBDAPort", "DeviceID"},              {"KAV_CBSCSIProtocolEndpoint", "SystemName"},
        {"KAV_CBSCSIProtocolEndpoint", "Name"},    {"KAV_CBSCSIProtocolController", "SystemName"},
        {"KAV_CBSCSIProtocolController", "DeviceID"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(std::string(n.first) + "." + n.second);
        json all = h->instances(n.first);
        // Ends the test if an instance is missing, because both are read by index right after.
        ASSERT_EQ(2u, all.size());
        EXPECT_EQ(renamed, h->property(all[0], n.second));
        // The other controller keeps its name.
        json second = h->property(all[1], n.second);
        // The second controller has no SerialNumber, so that one row has nothing to compare. For
        // the other properties the value must still be the name read before the change.
        if (!second.is_null()) {
            EXPECT_EQ(other, second);
        }
        EXPECT_NE(std::string::npos, all[0]["path"].get<std::string>().find(renamed));
    }
    // The location tag and the firmware identity are not named after the
    // serial number.
    EXPECT_EQ(tag, h->property(h->instances("KAV_CBArraySystemLocation").at(0), "Name"));
    // The identity is built from the controller's number, 1 for the first, and so survives a new
    // serial.
    EXPECT_EQ("QNZ:KAV_CBFirmware-1", h->property(h->instances("KAV_CBFirmware").at(0), "InstanceID"));
    // The associations follow at once; the old name leads nowhere.
    std::string array = h->names("KAV_CBArraySystem").at(0);
    // Read after the change, so both paths carry the new name. The association is then followed
    // from the array system to the package and back, with exactly one partner each way.
    std::string package = h->names("KAV_CBPhysicalPackage").at(0);
    std::vector<std::string> ends = h->associatorNames(array, "KAV_CBPhysicalPackageArraySystem");
    ASSERT_EQ(1u, ends.size());
    EXPECT_TRUE(samePath(package, ends[0])) << ends[0];
    ends = h->associatorNames(package, "KAV_CBPhysicalPackageArraySystem");
    ASSERT_EQ(1u, ends.size());
    EXPECT_TRUE(samePath(array, ends[0])) << ends[0];
    // An outdated path gives an empty answer, not the renamed array system's package.
    EXPECT_TRUE(h->associatorNames(oldArray, "KAV_CBPhysicalPackageArraySystem").empty());
}

} // namespace
