// The PCI module in the stand-in object manager on the simulated servers:
// the functions, the cards they form, the slots and their locations, the
// associations between them, and what the module does when the location
// library cannot reach the management processor.

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleHarness.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartPCI.ProviderName=\"KAVPCI\"";

json prop(const json& inst, const std::string& name)
{
    return ModuleHarness::property(inst, name);
}

std::string className(const std::string& path)
{
    return path.substr(path.find(':') + 1, path.find('.') - path.find(':') - 1);
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

class PCIProvider : public ::testing::Test {
protected:
    explicit PCIProvider(const char* profile = "default")
        : h(Sim::builtInProfile(profile), MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so")
    {
    }
    json byKey(const std::string& cls, const std::string& key, const std::string& value)
    {
        for (const json& i : h.instances(cls))
            if (prop(i, key) == value)
                return i;
        return json();
    }
    std::string pathOf(const std::string& cls, const std::string& needle)
    {
        for (const json& p : h.names(cls))
            if (p.get<std::string>().find(needle) != std::string::npos)
                return p;
        return "";
    }
    std::vector<std::string> deviceIDs(const std::vector<std::string>& paths)
    {
        std::vector<std::string> out;
        for (const std::string& p : paths) {
            size_t at = p.find("QNZ:KAV_PCIDevice:");
            if (at != std::string::npos)
                out.push_back(p.substr(at + 18, 12));
        }
        return sorted(out);
    }

    ModuleHarness h;
};

TEST_F(PCIProvider, PublishesTheFunctionsCardsAndSlotsOfTheRackServer)
{
    // The bridges are not listed; the dual-port card at 5d:00.0 is listed
    // twice by the adapter and published once.
    const struct {
        const char* cls;
        size_t count;
    } counts[] = {{"KAV_PCIDevice", 14},       {"KAV_SystemPCIDevice", 14},       {"KAV_PCICard", 3},
                  {"KAV_RealizesPCIDevice", 4}, {"KAV_PCISlot", 3},                {"KAV_PCISlotLocation", 3},
                  {"KAV_PCICardInSlot", 3},     {"KAV_PCISlotElementLocation", 3}, {"KAV_SystemPCISlot", 3}};
    for (const auto& c : counts)
        EXPECT_EQ(c.count, h.names(c.cls).size()) << c.cls;

    // The device number is printed in decimal.
    json sata = byKey("KAV_PCIDevice", "DeviceID", "QNZ:KAV_PCIDevice:0000:00:17.5");
    ASSERT_FALSE(sata.is_null());
    const struct {
        const char* name;
        json value;
    } props[] = {{"DomainNumber", 0},        {"BusNumber", 0},          {"DeviceNumber", 17},
                 {"FunctionNumber", 5},      {"PCIDeviceID", 0xa1d2},   {"VendorID", 0x8086},
                 {"ClassCode", 1},           {"SubClassCode", 6},       {"Revision", 9},
                 {"RevisionID", 9},          {"SubsystemID", 0x0211},   {"SubsystemVendorID", 0x1e8b},
                 {"EnabledState", 5},        {"RequestedState", 12},    {"EnabledDefault", 2},
                 {"SystemCreationClassName", "KAV_ComputerSystem"}};
    for (const auto& p : props)
        EXPECT_EQ(p.value, prop(sata, p.name)) << p.name;
    std::string product = prop(sata, "Caption");
    EXPECT_FALSE(product.empty());
    EXPECT_EQ("0000:00:17.5- " + product, prop(sata, "Name"));
    EXPECT_EQ(prop(sata, "Name"), prop(sata, "ElementName"));
    EXPECT_TRUE(prop(sata, "Capabilities").is_null());

    // A function in a PCI Express slot has that capability.
    json sas = byKey("KAV_PCIDevice", "DeviceID", "QNZ:KAV_PCIDevice:0000:12:00.0");
    ASSERT_FALSE(sas.is_null());
    EXPECT_EQ(1u, prop(sas, "Capabilities").size());
    EXPECT_EQ(prop(sas, "Capabilities").size(), prop(sas, "CapabilityDescriptions").size());

    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        std::string text = "PCI Card " + std::to_string(n);
        json card = byKey("KAV_PCICard", "Tag", text);
        ASSERT_FALSE(card.is_null());
        for (const char* p : {"Name", "Caption", "ElementName", "Description"})
            EXPECT_EQ(text, prop(card, p)) << p;
        EXPECT_EQ(9, prop(card, "PackageType"));
        EXPECT_EQ(2, prop(card, "RemovalConditions"));
        EXPECT_EQ(false, prop(card, "HostingBoard"));
        EXPECT_EQ(json({"QNZ:PCICard"}), prop(card, "VendorCompatibilityStrings"));
    }

    for (const json& slot : h.instances("KAV_PCISlot")) {
        SCOPED_TRACE(prop(slot, "Tag").dump());
        EXPECT_EQ(7, prop(slot, "ConnectorLayout"));
        EXPECT_EQ(json({1}), prop(slot, "ConnectorType"));
        EXPECT_EQ("PCI Express Gen3", prop(slot, "ConnectorPinout"));
        EXPECT_EQ("PCI Express Gen3", prop(slot, "ConnectorDescription"));
        EXPECT_EQ(true, prop(slot, "PoweredOn"));
        EXPECT_EQ(false, prop(slot, "SupportsHotPlug"));
        EXPECT_EQ(0u, prop(slot, "Caption").get<std::string>().find("PCI "));
        EXPECT_EQ(0u, prop(slot, "Tag").get<std::string>().find("QNZ:KAV_PCISlot:"));
    }
    std::vector<int> numbers;
    for (const json& s : h.instances("KAV_PCISlot"))
        numbers.push_back(prop(s, "Number"));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), numbers);

    json location = h.instances("KAV_PCISlotLocation").at(0);
    EXPECT_EQ(prop(location, "LocationInformation").size(), prop(location, "LocationInfoDesc").size());
    EXPECT_EQ(0u, prop(location, "Caption").get<std::string>().find("PCI Slot Location "));
    EXPECT_EQ(23u, prop(location, "PhysicalPosition").get<std::string>().size());
}

// The card of slot 2 carries both functions of its controller; each
// function reaches the card and the central system, the card its slot.
TEST_F(PCIProvider, CardsReachTheirFunctionsAndSlots)
{
    std::string card;
    for (const json& p : h.names("KAV_PCICard")) {
        std::vector<std::string> devices =
            deviceIDs(h.associatorNames(p.get<std::string>(), "KAV_RealizesPCIDevice"));
        if (devices == std::vector<std::string>{"0000:37:00.0", "0000:37:00.1"})
            card = p;
    }
    ASSERT_FALSE(card.empty());
    std::vector<std::string> ends = h.associatorNames(card);
    std::vector<std::string> classes;
    for (const std::string& e : ends)
        classes.push_back(className(e));
    EXPECT_EQ((std::vector<std::string>{"KAV_PCIDevice", "KAV_PCIDevice", "KAV_PCISlot"}), sorted(classes));
    std::string slot;
    for (const std::string& e : ends)
        if (className(e) == "KAV_PCISlot")
            slot = e;
    json s = h.call({{"op", "get"}, {"path", slot}})["instances"].at(0);
    EXPECT_EQ(2, prop(s, "Number"));

    std::string device = pathOf("KAV_PCIDevice", "0000:37:00.1");
    std::vector<std::string> back;
    for (const std::string& e : h.associatorNames(device))
        back.push_back(className(e));
    EXPECT_EQ((std::vector<std::string>{"KAV_ComputerSystem", "KAV_PCICard"}), sorted(back));

    // An embedded function has no card.
    std::vector<std::string> embedded;
    for (const std::string& e : h.associatorNames(pathOf("KAV_PCIDevice", "0000:00:17.5")))
        embedded.push_back(className(e));
    EXPECT_EQ((std::vector<std::string>{"KAV_ComputerSystem"}), embedded);

    const struct {
        const char* cls;
        const char* first;
        const char* second;
        const char* firstClass;
    } orders[] = {{"KAV_RealizesPCIDevice", "Dependent", "Antecedent", "KAV_PCIDevice."},
                  {"KAV_PCICardInSlot", "Antecedent", "Dependent", "KAV_PCISlot."},
                  {"KAV_PCISlotElementLocation", "PhysicalLocation", "Element", "KAV_PCISlotLocation."},
                  {"KAV_SystemPCIDevice", "GroupComponent", "PartComponent", "KAV_ComputerSystem."},
                  {"KAV_SystemPCISlot", "GroupComponent", "PartComponent", "KAV_ComputerSystemChassis."}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.cls);
        json props = h.instances(o.cls)[0]["properties"];
        ASSERT_EQ(2u, props.size());
        EXPECT_EQ(o.first, props[0]["name"]);
        EXPECT_EQ(o.second, props[1]["name"]);
        EXPECT_NE(std::string::npos, props[0]["value"].get<std::string>().find(o.firstClass));
    }
    std::string location = h.names("KAV_PCISlotLocation").at(0);
    json refs = h.call({{"op", "referenceNames"}, {"path", location}})["paths"];
    ASSERT_EQ(1u, refs.size());
    EXPECT_EQ("KAV_PCISlotElementLocation", className(refs[0]));
}

// One function of "lspci -mm -nn": its address, its quoted fields (class,
// vendor, device, subsystem vendor, subsystem) and its options (-r, -p).
struct LspciFunction {
    std::string address;
    std::vector<std::string> fields;
    std::map<char, std::string> options;
};

std::vector<LspciFunction> lspci(const std::string& command)
{
    std::vector<LspciFunction> out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return out;
    char buf[1024];
    while (fgets(buf, sizeof buf, p) != nullptr) {
        std::string l(buf);
        LspciFunction f;
        size_t i = l.find(' ');
        f.address = l.substr(0, i);
        while (i < l.size()) {
            while (i < l.size() && (l[i] == ' ' || l[i] == '\n'))
                ++i;
            if (i >= l.size())
                break;
            if (l[i] == '"') {
                size_t e = l.find('"', i + 1);
                f.fields.push_back(l.substr(i + 1, e - i - 1));
                i = e + 1;
            } else {
                size_t e = l.find(' ', i);
                std::string opt = l.substr(i, e == std::string::npos ? std::string::npos : e - i);
                if (opt.size() > 2 && opt[0] == '-')
                    f.options[opt[1]] = opt.substr(2);
                i = e;
            }
        }
        out.push_back(f);
    }
    pclose(p);
    return out;
}

// "Name [1a2b]": the name and the number in the brackets.
std::pair<std::string, int> named(const std::string& field)
{
    size_t at = field.rfind(" [");
    if (at == std::string::npos)
        return {field, -1};
    return {field.substr(0, at), std::stoi(field.substr(at + 2), nullptr, 16)};
}

// pciutils reads the simulator's dump of the same functions with the
// root's pci.ids files: every function it lists is published with the same
// address (the device number in decimal), ids, class and revision, and a
// product text that names it as lspci does.
TEST_F(PCIProvider, FunctionsMatchWhatLspciReadsFromTheirConfigurationSpace)
{
    if (access("/usr/bin/lspci", X_OK) != 0)
        GTEST_SKIP() << "pciutils is not installed";
    // The id files the adapter reads, in its order, as the one file lspci
    // takes: an entry already named by an earlier file is left out.
    struct Device {
        std::string line;
        std::map<std::string, std::string> subsystems;
    };
    struct Vendor {
        std::string line;
        std::map<std::string, Device> devices;
    };
    std::map<std::string, Vendor> vendors;
    std::string classes;
    for (const char* file : {"/opt/kav/pci.ids", "/usr/share/hwdata/default.pciids.d/stratum-oem.ids",
                             "/usr/share/hwdata/driver.pciids.d/nmlx4.ids", "/etc/vmware/pci.ids"}) {
        std::string vendor, device;
        bool inClasses = false;
        for (const std::string& l : KAVTest::splitLines(KAVTest::readFile(h.root()(file)))) {
            if (l.empty() || l[0] == '#')
                continue;
            inClasses = inClasses || l.compare(0, 2, "C ") == 0;
            if (inClasses) {
                if (classes.empty() || file[1] != 'e' || classes.find(l + "\n") == std::string::npos)
                    classes += l + "\n";
            } else if (l.compare(0, 2, "\t\t") == 0) {
                vendors[vendor].devices[device].subsystems.emplace(l.substr(2, 9), l);
            } else if (l[0] == '\t') {
                device = l.substr(1, 4);
                Device& d = vendors[vendor].devices[device];
                if (d.line.empty())
                    d.line = l;
            } else {
                vendor = l.substr(0, 4);
                if (vendors[vendor].line.empty())
                    vendors[vendor].line = l;
            }
        }
    }
    std::string merged;
    for (const auto& v : vendors) {
        merged += v.second.line + "\n";
        for (const auto& d : v.second.devices) {
            merged += d.second.line + "\n";
            for (const auto& sub : d.second.subsystems)
                merged += sub.second + "\n";
        }
    }
    std::string ids = h.root()("/var/run/all.ids");
    KAVTest::writeFile(ids, merged + classes);
    std::vector<LspciFunction> functions = lspci("/usr/bin/lspci -F " + h.root()("/opt/kav/pciconfig.txt") +
                                                 " -D -mm -nn -i " + ids + " 2>&1");
    ASSERT_EQ(16u, functions.size());
    size_t matched = 0, named_ = 0;
    for (const LspciFunction& f : functions) {
        SCOPED_TRACE(f.address);
        ASSERT_GE(f.fields.size(), 3u);
        std::pair<std::string, int> cls = named(f.fields[0]);
        if (cls.second == 0x0600 || cls.second == 0x0604)
            continue; // the adapter lists no bridges
        unsigned domain = 0, bus = 0, dev = 0, fn = 0;
        ASSERT_EQ(4, sscanf(f.address.c_str(), "%x:%x:%x.%u", &domain, &bus, &dev, &fn));
        char id[32];
        snprintf(id, sizeof id, "%04x:%02x:%02u.%u", domain, bus, dev, fn);
        json d = byKey("KAV_PCIDevice", "DeviceID", std::string("QNZ:KAV_PCIDevice:") + id);
        ASSERT_FALSE(d.is_null()) << id;
        ++matched;
        EXPECT_EQ(bus, prop(d, "BusNumber"));
        EXPECT_EQ(dev, prop(d, "DeviceNumber"));
        EXPECT_EQ(fn, prop(d, "FunctionNumber"));
        EXPECT_EQ(cls.second >> 8, prop(d, "ClassCode"));
        EXPECT_EQ(cls.second & 0xFF, prop(d, "SubClassCode"));
        EXPECT_EQ(named(f.fields[1]).second, prop(d, "VendorID"));
        std::pair<std::string, int> device = named(f.fields[2]);
        EXPECT_EQ(device.second, prop(d, "PCIDeviceID"));
        // lspci leaves out a revision of 0.
        std::string revision = f.options.count('r') ? f.options.at('r') : "00";
        EXPECT_EQ(std::stoi(revision, nullptr, 16), prop(d, "Revision"));
        if (f.fields.size() >= 5) {
            EXPECT_EQ(named(f.fields[3]).second, prop(d, "SubsystemVendorID"));
            EXPECT_EQ(named(f.fields[4]).second, prop(d, "SubsystemID"));
        }
        // The product text: the vendor's name, the subsystem's name (or the
        // device's) and the revision.
        std::string caption = prop(d, "Caption");
        EXPECT_EQ("(" + revision + ")", caption.substr(caption.size() - 4)) << caption;
        std::string vendor = named(f.fields[1]).first;
        std::string subsystem = f.fields.size() >= 5 ? named(f.fields[4]).first : "";
        if (device.first == "Device") {
            // A device nobody names is unknown, whoever its vendor.
            EXPECT_EQ("Unknown Unknown(" + revision + ")", caption);
            continue;
        }
        ++named_;
        EXPECT_EQ(0u, caption.find(vendor + " ")) << caption << " / " << vendor;
        EXPECT_TRUE(caption.find(device.first) != std::string::npos || caption.find(subsystem) != std::string::npos)
            << caption << " / " << device.first << " / " << subsystem;
    }
    EXPECT_EQ(14u, matched);
    EXPECT_EQ(11u, named_);
}

// Only the heartbeat is tried, and the catalogue has no record for it:
// nothing is delivered; another method delivers 1.
TEST_F(PCIProvider, PerformWorkDeliversZeroAndSendsNothing)
{
    KAV_NEED_ROOT("the heartbeat marker must belong to root");
    KAVTest::writeFile(h.root()("/tmp/KAV.heartbeats"), "");
    EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    h.subscribe("KAV_PCIIndication");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    EXPECT_TRUE(h.takeIndications().empty());
    json other = h.call({{"op", "invoke"}, {"path", autostart}, {"method", "Reset"}, {"args", json::array()}}, false);
    EXPECT_EQ(1, other["return"]["value"]) << other.dump();
}

// Without the management processor the location library cannot place a
// slot: its location fails with 100, the slot is still served under an
// identifier made of its number, and once the library answers the slot
// takes its real identifier and keeps it. The slots' SMBIOS ids differ
// from their numbers here, so that the two identifiers differ.
TEST(PCILocations, SlotsWithoutTheManagementProcessor)
{
    Sim::Profile profile = Sim::builtInProfile("default");
    for (json& rec : profile.doc["smbios"]["records"])
        if (rec.value("type", "") == "slot")
            rec["slotId"] = rec["slotId"].get<int>() + 10;
    json mp = profile.doc["mp"];
    profile.doc.erase("mp");
    ModuleHarness h(profile, MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so");
    json failed = h.call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", "KAV_PCISlotLocation"}}, false);
    EXPECT_FALSE(failed["ok"].get<bool>());
    // (The module's 100, which clients do not know, answered as
    // CIM_ERR_FAILED naming it.)
    EXPECT_EQ(1, failed["code"]);
    EXPECT_EQ("lengths do not match for indexed arrays LocationInfo and LocationInfoDesc (provider status 100)",
              failed["message"]);
    std::vector<std::string> tags;
    for (const json& s : h.instances("KAV_PCISlot"))
        tags.push_back(prop(s, "Tag"));
    EXPECT_EQ((std::vector<std::string>{"QNZ:KAV_PCISlot:1", "QNZ:KAV_PCISlot:2", "QNZ:KAV_PCISlot:3"}), tags);

    h.setState("/mp", mp);
    std::vector<std::string> placed = h.call({{"op", "enumerateNames"}, {"namespace", "root/qnz"},
                                              {"class", "KAV_PCISlot"}})["paths"];
    ASSERT_EQ(3u, placed.size());
    EXPECT_NE(std::string::npos, placed[0].find("QNZ:KAV_PCISlot:11\"")) << placed[0];
    EXPECT_EQ(3u, h.instances("KAV_PCISlotLocation").size());

    h.setState("/mp", nullptr);
    std::vector<std::string> kept = h.call({{"op", "enumerateNames"}, {"namespace", "root/qnz"},
                                            {"class", "KAV_PCISlot"}})["paths"];
    EXPECT_EQ(placed, kept);
}

} // namespace

namespace {

// On a Tarnwick server a slot's location is its cabinet, blade, root
// complex, root port and slot, from the SMBIOS slot designation. The two
// functions of the mezzanine card in slot 1 hang off two root ports here:
// on Tarnwick that makes two cards of one slot number, each in its own
// slot record; the chassis of every slot is its blade's.
TEST(PCITarnwick, CardsFollowTheRootPortAndSlotsTheirBladesChassis)
{
    Sim::Profile profile = Sim::builtInProfile("partitioned");
    json& records = profile.doc["smbios"]["records"];
    json third;
    for (json& rec : records) {
        if (rec.value("type", "") != "slot")
            continue;
        if (rec["slotId"] == 1) {
            rec["designation"] = "1/2/0/3/1";
            third = rec;
        } else {
            rec["designation"] = "1/2/0/5/2";
        }
    }
    third["handle"] = 2399;
    third["designation"] = "1/2/0/7/1";
    third["bus"] = 34;
    records.push_back(third);
    for (json& f : profile.doc["pci"]["functions"])
        if (f["address"] == "0000:22:00.1")
            f["parent"] = "0:34:0:0";
    ModuleHarness h(profile, MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so");

    EXPECT_EQ(3u, h.names("KAV_PCICard").size());
    EXPECT_EQ(3u, h.names("KAV_PCISlot").size());
    EXPECT_EQ(3u, h.names("KAV_RealizesPCIDevice").size());
    // Each card sits in the one slot record of its root port.
    std::vector<json> inSlot = h.instances("KAV_PCICardInSlot");
    EXPECT_EQ(3u, inSlot.size());
    std::set<std::string> slots;
    for (const json& a : inSlot)
        slots.insert(prop(a, "Antecedent"));
    EXPECT_EQ(3u, slots.size());
    for (const json& a : h.instances("KAV_SystemPCISlot")) {
        std::string chassis = prop(a, "GroupComponent");
        EXPECT_NE(std::string::npos, chassis.find("Tag=\"2\"")) << chassis;
    }
}

} // namespace

namespace {

// The connector of each kind of SMBIOS slot record: a PCI Express or
// unknown slot has connector type 1 (other), described by its pinout; a
// record too old to carry the second characteristics byte cannot say
// whether the slot takes hot plug, which is then false.
TEST(PCISlots, ConnectorsAndHotPlugFollowTheSlotRecords)
{
    const struct {
        int slotType;
        int length; // 0: the record's full length
        int characteristics2;
        json connectorType;
        const char* pinout;
        json description;
        bool hotPlug;
    } cases[] = {
        {6, 0, 2, 43, "PCI", json(), true},
        {14, 0, 0, 80, "PCI-66MHz", json(), false},
        {18, 0, 2, 98, "PCI-X", json(), true},
        {3, 0, 2, 1, "Unavailable", "Unavailable", true}, // ISA
        {182, 12, 2, 1, "PCI Express Gen3", "PCI Express Gen3", false},
    };
    Sim::Profile profile = Sim::builtInProfile("default");
    json& records = profile.doc["smbios"]["records"];
    json slot;
    for (const json& rec : records)
        if (rec.value("type", "") == "slot")
            slot = rec;
    int id = 10;
    for (const auto& c : cases) {
        json rec = slot;
        rec["handle"] = 2400 + id;
        rec["slotId"] = id++;
        rec["slotType"] = c.slotType;
        rec["characteristics2"] = c.characteristics2;
        rec["designation"] = "Slot " + std::to_string(id);
        if (c.length != 0)
            rec["length"] = c.length;
        records.push_back(rec);
    }
    ModuleHarness h(profile, MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so");
    std::map<int, json> byNumber;
    for (const json& s : h.instances("KAV_PCISlot"))
        byNumber[prop(s, "Number")] = s;
    id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pinout);
        const json& s = byNumber[id++];
        ASSERT_FALSE(s.is_null());
        EXPECT_EQ(json({c.connectorType}), prop(s, "ConnectorType"));
        EXPECT_EQ(c.pinout, prop(s, "ConnectorPinout"));
        EXPECT_EQ(c.description, prop(s, "ConnectorDescription"));
        EXPECT_EQ(c.hotPlug, prop(s, "SupportsHotPlug"));
        EXPECT_EQ(7, prop(s, "ConnectorLayout"));
    }
}

} // namespace
