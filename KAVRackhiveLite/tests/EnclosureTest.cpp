// The blade enclosure module in the stand-in object manager, beside the
// base server that takes its status posts: what it publishes on a blade
// in an enclosure, on a node of a multi-node chassis and on a rack server,
// the enclosure status read at each request, and the worker's post.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleHarness.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

// The ProviderName key is the same text as KAVRackhiveLiteProvider::providerName. Both the worker
// run and the refused method call go to this path.
const char* const autostart = "root/qnz:KAV_AutoStartRackhive.ProviderName=\"KAVRackhiveLite\"";
const char* const enclosureStatus = "/sdrs/0/reading"; // the blade's enclosure status sensor

// The ten classes that counts() asks for. A class added to the module must be added here too, or
// no test notices how many instances it has.
const char* const moduleClasses[] = {"KAV_BladeEnclosureCS",
                                     "KAV_RackhiveComponent",
                                     "KAV_BladeEnclosureFW",
                                     "KAV_BladeEnclosureCollection",
                                     "KAV_BladeEnclosureGroupHostedCollection",
                                     "KAV_MemberOfBladeEnclosureCollection",
                                     "KAV_BladeEnclosureElementFWIdentity",
                                     "KAV_BladeEnclosureInstalledFWIdentity",
                                     "KAV_BladeCSLocation",
                                     "KAV_BladeCSElementLocation"};

// The module and the base server, both with absolute module paths.
std::unique_ptr<ModuleHarness> withBaseServer(const Sim::Profile& profile)
{
    KAVTest::TempDir dir;
    std::string lines;
    for (const auto& m : {std::make_pair(MODULE_DIR, "KAVRackhiveLite.reg"),
                          std::make_pair(BASE_MODULE_DIR, "KAVBaseServer.reg")})
        for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(std::string(m.first) + "/" + m.second))) {
            // Puts the module directory before the library name, keeping the space. With directory
            // /m, "a libX.so" has its match at 1 and becomes "a " + "/m/" + "libX.so". A line
            // without " lib" is copied as it is.
            size_t at = line.find(" lib");
            lines += (at == std::string::npos ? line : line.substr(0, at + 1) + m.first + "/" + line.substr(at + 1)) + "\n";
        }
    KAVTest::writeFile(dir("both.reg"), lines);
    return std::unique_ptr<ModuleHarness>(new ModuleHarness(profile, dir.path(), "both.reg", "no such library"));
}

// The blade profile with the enclosure's bay in its chassis record, as an
// enclosure's blade reports it: bay 3 in the OEM value's top byte.
Sim::Profile blade()
{
    Sim::Profile p = Sim::builtInProfile("blade");
    // The record is picked by position, so the check on its type tells when the built-in profile
    // has been reordered.
    json& chassis = p.doc["smbios"]["records"][3];
    EXPECT_EQ("chassis", chassis["type"]);
    // 3u << 24 is 0x03000000, which leaves the three lower bytes zero.
    chassis["oemInformation"] = 3u << 24;
    return p;
}

class Enclosure : public ::testing::Test {
protected:
    void load(const Sim::Profile& profile)
    {
        // The old harness must be gone before the next one is built. A plain assignment would
        // construct the new one first, while the old one is still loaded.
        h.reset();
        h = withBaseServer(profile);
    }
    json one(const std::string& cls)
    {
        json all = h->instances(cls);
        // Two instances fail the test as well as none. An empty answer gives a null value instead
        // of an index past the end.
        EXPECT_EQ(1u, all.size()) << cls;
        return all.empty() ? json() : all[0];
    }
    static json value(const json& inst, const std::string& name) { return ModuleHarness::property(inst, name); }
    std::map<std::string, size_t> counts()
    {
        // Classes without instances are kept with a count of 0, so the whole map can be compared
        // with an expected one.
        std::map<std::string, size_t> out;
        for (const char* c : moduleClasses)
            out[c] = h->names(c).size();
        return out;
    }
    // Index 0 needs at least one KAV_ComputerSystem, which is present even when this module
    // publishes nothing.
    std::string systemPath() { return h->names("KAV_ComputerSystem")[0]; }
    // The collections whose status the base server took.
    json postedClasses()
    {
        return value(h->instances("KAV_ComputerSystem")[0], "OperationalStatusClassNames");
    }

    // Null until a test calls load().
    std::unique_ptr<ModuleHarness> h;
};

TEST_F(Enclosure, ABladePublishesItsEnclosureFirmwareCollectionAndBay)
{
    load(blade());
    for (const auto& c : counts())
        EXPECT_EQ(1u, c.second) << c.first;

    json cs = one("KAV_BladeEnclosureCS");
    EXPECT_EQ(json("enc-lab-a"), value(cs, "Name"));
    EXPECT_EQ(json("DNSName"), value(cs, "NameFormat"));
    EXPECT_EQ(json("VYR Rackhive enclosure Enclosure-Lab-A"), value(cs, "Caption"));
    EXPECT_EQ(json("Enclosure-Lab-A"), value(cs, "EnclosureName"));
    // Braces make a JSON array, here with one element, while json(24) further down is a plain
    // number. The two do not compare equal.
    EXPECT_EQ(json({2}), value(cs, "OperationalStatus"));
    EXPECT_EQ(json({"Modular"}), value(cs, "OtherDedicatedDescriptions"));
    EXPECT_EQ(json({"QN-E7-0010", "Stratum E7 Enclosure:QNE0013024"}), value(cs, "OtherIdentifyingInfo"));
    EXPECT_EQ(json("192.168.40.5"), value(cs, "ManagementIPAddress"));
    EXPECT_EQ(json("https://192.168.40.5"), value(cs, "ManagementURL"));
    EXPECT_TRUE(value(cs, "ManagementIPv6Address").is_null());
    // The enclosure manager's three addresses line up element by element.
    EXPECT_EQ(json({"fe80::51:4eff:fe1a:2b3c", "2001:db8:40::5", "2001:db8:40:0:51:4eff:fe1a:2b3c"}),
              value(cs, "ManagementAddresses"));
    EXPECT_EQ(json({1, 1, 1}), value(cs, "IPv6AddressStates"));
    EXPECT_EQ(json({64, 64, 64}), value(cs, "IPv6AddressPrefixLengths"));
    // The second entry of each list, for example, describes one address: state 1, prefix length
    // 64, source "Static".
    EXPECT_EQ(json({"Link Local", "Static", "SLAAC"}), value(cs, "IPv6AddressSources"));
    EXPECT_EQ(json("Lab-Rack-07"), value(cs, "RackName"));
    EXPECT_EQ(json("09A3C1E6-5B2F-4E7D-8C11-7F2A6B9D0E34"), value(cs, "RackUID"));

    json location = one("KAV_BladeCSLocation");
    // The 3 in the name, the caption and the location information is the bay number that blade()
    // put into the chassis record.
    EXPECT_EQ(json("QNZ:KAV_BladeCSLocation:3"), value(location, "Name"));
    EXPECT_EQ(json("Blade Computer System Bay Location 3"), value(location, "Caption"));
    EXPECT_EQ(json(24), value(location, "ElementLocationTagDesc"));
    EXPECT_EQ(json({14}), value(location, "LocationInfoDesc"));
    EXPECT_EQ(json({"3"}), value(location, "LocationInformation"));

    json fwId = one("KAV_BladeEnclosureElementFWIdentity");
    EXPECT_EQ(json(3), value(fwId, "UpgradeCondition"));
    // The same fixed values that addProperties() writes, in the same order.
    EXPECT_EQ(json({6, 2}), value(fwId, "ElementSoftwareStatus"));

    // This server reaches the enclosure, the collection and its bay.
    std::vector<std::string> classes;
    // Cuts the class out of a path. In "root/qnz:KAV_A.K=1" the colon is at 8 and the dot at 14,
    // so 14 - 8 - 1 = 5 characters from 9 on give "KAV_A".
    for (const std::string& p : h->associatorNames(systemPath()))
        if (p.find("KAV_Blade") != std::string::npos)
            classes.push_back(p.substr(p.find(':') + 1, p.find('.') - p.find(':') - 1));
    // Sorting makes the check independent of the order of the answer. Capitals sort before small
    // letters, so "...EnclosureCS" comes before "...EnclosureCollection".
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ((std::vector<std::string>{"KAV_BladeCSLocation", "KAV_BladeEnclosureCS", "KAV_BladeEnclosureCollection"}),
              classes);
    std::string fw = h->names("KAV_BladeEnclosureFW")[0];
    json refs = h->call({{"op", "referenceNames"}, {"path", fw}})["paths"];
    // The two references are the element and the installed firmware identity, the associations the
    // provider builds with the firmware's path.
    EXPECT_EQ(2u, refs.size());
}

TEST_F(Enclosure, StatusAndFirmwareAreReadAtEachRequest)
{
    load(blade());
    // The sensor's state bits (or a failed read) -> the enclosure's status.
    const struct {
        // The value 6 sets the bits 4 and 2 together and expects "Error", so the worse bit wins
        // over "Degraded". The last case has no bit set and gets its "Unknown" from the failed
        // read alone.
        int masked;
        int failReads; // reads that fail before the request
        int status, health;
        const char* text;
    } cases[] = {{0, 0, 2, 5, "OK"},       {2, 0, 3, 10, "Degraded"}, {1, 0, 6, 20, "Error"},
                 {4, 0, 6, 20, "Error"},   {6, 0, 6, 20, "Error"},    {0, 1, 0, 0, "Unknown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.masked);
        // The module stays loaded through all cases. A status kept from load time would fail from
        // the second case on.
        h->setState(enclosureStatus, {{"masked", c.masked}});
        if (c.failReads != 0)
            Sim::Mp::instance().failSensorReads(0, c.failReads, 0x0D);
        json cs = one("KAV_BladeEnclosureCS");
        EXPECT_EQ(json({c.status}), value(cs, "OperationalStatus"));
        EXPECT_EQ(json(c.health), value(cs, "HealthState"));
        EXPECT_EQ(json({std::string("Server Blade Enclosure and Encwarden status: ") + c.text}),
                  value(cs, "StatusDescriptions"));
        // The failure is set up again because the request for the enclosure system has used up the
        // first one, and the collection reads the sensor for itself.
        if (c.failReads != 0)
            Sim::Mp::instance().failSensorReads(0, c.failReads, 0x0D);
        EXPECT_EQ(json({c.status}), value(one("KAV_BladeEnclosureCollection"), "GroupOperationalStatus"));
    }

    const struct {
        // A nullptr stands for a property without a value. Text after the number costs both parts,
        // while "v.2" still yields a major version of 2 and no minor one.
        const char* version;
        json major, minor;
    } versions[] = {{"4.30", 4, 30}, {"4.30 beta", nullptr, nullptr}, {"v.2", 2, nullptr}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version);
        h->setState("/mp/blade/enclosure/firmware", v.version);
        json fw = one("KAV_BladeEnclosureFW");
        EXPECT_EQ(json(v.version), value(fw, "VersionString"));
        EXPECT_EQ(v.major, value(fw, "MajorVersion"));
        EXPECT_EQ(v.minor, value(fw, "MinorVersion"));
    }
}

TEST_F(Enclosure, TheWorkerPostsTheEnclosureStatus)
{
    load(blade());
    // Masked value 2 is the degraded case, so the posted status must be 3.
    h->setState(enclosureStatus, {{"masked", 2}});
    EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
    json cs = h->instances("KAV_ComputerSystem")[0];
    json names = value(cs, "OperationalStatusClassNames"), status = value(cs, "OperationalStatus");
    auto at = std::find(names.begin(), names.end(), json("KAV_BladeEnclosureCollection"));
    // Class names and statuses are parallel arrays, so the position found in one is the index into
    // the other. The test has to stop here if the name is missing, since the next line would index
    // past the end.
    ASSERT_NE(names.end(), at);
    EXPECT_EQ(json(3), status[static_cast<size_t>(at - names.begin())]);

    json other = h->call({{"op", "invoke"}, {"path", autostart}, {"method", "Identify"}}, false);
    // 17 is the CMPI code for a method that was not found. The message must also name the refused
    // method.
    EXPECT_EQ(json(17), other["code"]);
    EXPECT_NE(std::string::npos, other["message"].get<std::string>().find("Identify"));
}

TEST_F(Enclosure, ANodeOfAMultiNodeChassisHasOnlyItsChassisAndNodeLocation)
{
    const struct {
        const char* serial;
        const char* name;
        const char* info;
    } cases[] = {{"QNK0007310", "Stratum RK Chassis QNK0007310", "Unknown:QNK0007310"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sim::Profile p = Sim::builtInProfile("multinode");
        // The chassis serial number must turn up again in both the name and the identifying
        // information.
        p.doc["smbios"]["records"][3]["serialNumber"] = c.serial;
        load(p);
        // All ten classes start at 0 and four are raised to 1, so an unexpected instance of one of
        // the other six fails the comparison too.
        std::map<std::string, size_t> want;
        for (const char* cls : moduleClasses)
            want[cls] = 0;
        for (const char* cls : {"KAV_BladeEnclosureCS", "KAV_RackhiveComponent", "KAV_BladeCSLocation",
                                "KAV_BladeCSElementLocation"})
            want[cls] = 1;
        EXPECT_EQ(want, counts());

        json cs = one("KAV_BladeEnclosureCS");
        EXPECT_EQ(json(c.name), value(cs, "Name"));
        EXPECT_EQ(json("Chassis Type"), value(cs, "NameFormat"));
        // No enclosure status is expected for a chassis node: status and health are both 0 and the
        // text says Unknown.
        EXPECT_EQ(json({0}), value(cs, "OperationalStatus"));
        EXPECT_EQ(json(0), value(cs, "HealthState"));
        EXPECT_EQ(json({"VYR Multi-node chassis system:Unknown"}), value(cs, "StatusDescriptions"));
        EXPECT_EQ(json({"Multi-node"}), value(cs, "OtherDedicatedDescriptions"));
        EXPECT_EQ(json({"QN-R3M10-0001", c.info}), value(cs, "OtherIdentifyingInfo"));
        // These properties must be without a value, not filled with empty text.
        for (const char* absent : {"EnclosureName", "ManagementIPAddress", "ManagementURL", "ManagementAddresses",
                                   "IPv6AddressSources", "RackName", "RackUID"})
            EXPECT_TRUE(value(cs, absent).is_null()) << absent;

        json location = one("KAV_BladeCSLocation");
        EXPECT_EQ(json("Multi-node computer system Node Location 2"), value(location, "Caption"));
        // The tag is 25 here and 24 for a blade's bay, and the description below is 16 instead of
        // 14.
        EXPECT_EQ(json(25), value(location, "ElementLocationTagDesc"));
        EXPECT_EQ(json({16}), value(location, "LocationInfoDesc"));
        EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
        // The run succeeds although there is no enclosure collection, and it adds no class to
        // those the base server lists.
        EXPECT_EQ(json::array({"KAV_ComputerSystem"}), postedClasses());
    }
}

TEST_F(Enclosure, ARackServerGivesAnEmptyModule)
{
    load(Sim::builtInProfile("default"));
    // The module must load without error and answer for each class with nothing.
    for (const auto& c : counts())
        EXPECT_EQ(0u, c.second) << c.first;
    EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
    EXPECT_EQ(json::array({"KAV_ComputerSystem"}), postedClasses());
}

} // namespace
