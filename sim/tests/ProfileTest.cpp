#include <gtest/gtest.h>

#include "Layout.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

TEST(Profile, DefaultProfileIsValidAndComplete)
{
    Sim::Profile p = Sim::defaultProfile();
    EXPECT_EQ("<built-in default>", p.source);
    EXPECT_EQ("rack", p.doc["server"]["form"]);
}

TEST(Profile, MalformedProfilesNameFilePositionAndExpectation)
{
    Sim::json good = Sim::defaultProfile().doc;
    auto with = [&](const char* ptr, Sim::json v) {
        Sim::json d = good;
        d[Sim::json::json_pointer(ptr)] = v;
        return d.dump(1);
    };
    Sim::json noHostname = good;
    noHostname["server"].erase("hostname");
    struct {
        const char* name;
        std::string text;
        const char* position;
        const char* expected; // a part of the expectation
    } cases[] = {
        {"syntax", "{\n  \"server\": {\n    \"hostname\": 5,,\n", "line 3, column 19", "valid JSON"},
        {"notObject", "[1,2]", "/", "an object"},
        {"unknownSection", with("/fans", Sim::json::array()), "/fans", "a known section"},
        {"missingSection", "{}", "/server", "missing"},
        {"missingKey", noHostname.dump(), "/server/hostname", "host name (missing)"},
        {"wrongType", with("/server/hostname", 7), "/server/hostname", "a string, not an integer"},
        {"badForm", with("/server/form", "tower"), "/server/form", "\"rack\" or \"blade\""},
        {"unknownKey", with("/server/colour", "red"), "/server/colour", "one of the keys"},
        // Read from the SMBIOS section only, so that nothing disagrees with it.
        {"generationIsSmbios", with("/server/generation", 10), "/server/generation", "one of the keys"},
        // A target that would end the daemon's target list or its XML early.
        {"badTrapTarget", with("/snmp", {{"enable", true}, {"targets", {"192.0.2.1@162/x;192.0.2.2"}}}),
         "/snmp/targets/0", "a trap target"},
        {"snmpWithoutSwitch", with("/snmp", {{"targets", Sim::json::array()}}), "/snmp/enable", "enabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Sim::parseProfile(c.text, "p.json");
            ADD_FAILURE() << "accepted";
        } catch (const Sim::ProfileError& e) {
            EXPECT_EQ("p.json", e.file);
            EXPECT_EQ(c.position, e.position);
            EXPECT_NE(std::string::npos, e.expected.find(c.expected)) << e.expected;
            EXPECT_NE(std::string::npos, std::string(e.what()).find("p.json: at "));
        }
    }
}

TEST(Layout, LaysOutWholeOrNotAtAllAndChangesState)
{
    KAVTest::TempDir dir;
    std::string root = dir("root");
    Sim::layout(Sim::defaultProfile(), root);
    EXPECT_TRUE(KAVTest::fileExists(Sim::profilePath(root)));
    EXPECT_EQ("stratum-r3-01", Sim::loadState(root)["server"]["hostname"]);

    Sim::setState(root, "/server/hostname", "renamed");
    EXPECT_EQ("renamed", Sim::loadState(root)["server"]["hostname"]);
    // A change that breaks the profile is refused and nothing is written.
    EXPECT_THROW(Sim::setState(root, "/server/form", "tower"), Sim::ProfileError);
    EXPECT_EQ("rack", Sim::loadState(root)["server"]["form"]);

    // A failing area leaves the previous layout in place.
    Sim::registerAreaWriter("zz-failing", [](const Sim::Profile&, const std::string&) {
        throw std::runtime_error("disk full");
    });
    EXPECT_THROW(Sim::layout(Sim::defaultProfile(), root), std::runtime_error);
    EXPECT_EQ("renamed", Sim::loadState(root)["server"]["hostname"]);
    EXPECT_FALSE(KAVTest::fileExists(root + ".staging"));
    Sim::registerAreaWriter("zz-failing", [](const Sim::Profile&, const std::string&) {});
}

} // namespace

namespace {

struct ToolRun {
    int status;
    std::string out; // standard output and error
};

ToolRun kavsim(const std::string& args)
{
    std::string cmd = KAVTest::buildDir() + "/sim/kavsim " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ToolRun r{-1, std::string()};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A profile directory is what sim/profiles/<name>/ holds: one file per
// section. A syntax error names the section's file and its line.
TEST(Profile, DirectoriesAreProfilesAndUnknownNamesListTheBuiltInOnes)
{
    std::string own = KAVTest::sourceDir() + "/sim/profiles/blade";
    Sim::Profile p = Sim::loadProfile(own);
    EXPECT_EQ(Sim::builtInProfile("blade").doc, p.doc);
    EXPECT_EQ(own, p.source);

    KAVTest::TempDir dir;
    const Sim::json whole = Sim::defaultProfile().doc;
    for (auto it = whole.begin(); it != whole.end(); ++it)
        KAVTest::writeFile(dir("p/" + it.key() + ".json"), it.value().dump(1));
    KAVTest::writeFile(dir("p/leds.json"), "[\n  {\"name\": 1,}\n]");
    try {
        Sim::loadProfile(dir("p"));
        ADD_FAILURE() << "accepted";
    } catch (const Sim::ProfileError& e) {
        EXPECT_EQ(dir("p/leds.json"), e.file);
        EXPECT_EQ("line 2, column 14", e.position);
    }

    ToolRun check = kavsim("check " + own);
    EXPECT_EQ(0, check.status) << check.out;
    ToolRun typo = kavsim("check defualt");
    EXPECT_EQ(1, typo.status);
    EXPECT_NE(std::string::npos, typo.out.find("blade, board, default, lumo5, multinode, partitioned, smbiosonly")) << typo.out;
    ToolRun laid = kavsim("layout " + dir("root") + " --profile " + own);
    EXPECT_EQ(0, laid.status) << laid.out;
    EXPECT_EQ("blade", Sim::loadState(dir("root"))["server"]["form"]);
}

// Values are JSON: a typo is refused with its position, not stored as a
// text; texts are quoted or given with --text.
TEST(Profile, SetTakesJsonValues)
{
    KAVTest::TempDir dir;
    std::string root = dir("root");
    Sim::layout(Sim::defaultProfile(), root);
    struct {
        const char* args;
        int status;
        const char* said; // part of the output
        Sim::json hostname;
    } cases[] = {
        {"/server/hostname renamed", 1, "not valid JSON at character 1", "stratum-r3-01"},
        {"/server/hostname '\"renamed\"'", 0, "", "renamed"},
        {"/server/hostname --text 'two words'", 0, "", "two words"},
        {"/server/hostname '{\"a\":'", 1, "not valid JSON at character 6", "two words"},
        {"/server/hostname 5", 1, "/server/hostname: expected the host name, a string", "two words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = kavsim("set " + root + " " + c.args);
        EXPECT_EQ(c.status, r.status) << r.out;
        EXPECT_NE(std::string::npos, r.out.find(c.said)) << r.out;
        EXPECT_EQ(c.hostname, Sim::loadState(root)["server"]["hostname"]);
    }
}

// What show prints about the server is what the system reads: the SMBIOS
// tables.
// A profile made from another: its changes applied, the rest the base's;
// a change that does not apply refuses the profile.
TEST(Profile, DerivedProfilesChangeTheirBase)
{
    Sim::json base = Sim::defaultProfile().doc;
    Sim::json node = Sim::builtInProfile("multinode").doc;
    EXPECT_EQ(25, node["smbios"]["records"][3]["chassisType"].get<int>());
    EXPECT_EQ("2", node["smbios"]["records"][2]["locationInChassis"].get<std::string>());
    node["smbios"] = base["smbios"];
    node["server"] = base["server"];
    EXPECT_EQ(base, node);

    Sim::json bad = {{"derive", {{"from", "default"},
                                 {"patch", {{{"op", "test"}, {"path", "/smbios/records/3/type"}, {"value", "bios"}}}}}}};
    try {
        Sim::parseProfile(bad.dump(), "p.json");
        ADD_FAILURE() << "a patch that does not apply was taken";
    } catch (const Sim::ProfileError& e) {
        EXPECT_EQ("/derive/patch", e.position);
    }
}

TEST(Profile, ShowTellsTheServerFromItsSmbiosTables)
{
    struct {
        const char* profile;
        const char* lines[3];
    } cases[] = {
        {"default",
         {"Model:      QN Stratum R3 Mk10", "Serial:     QNS0012345",
          "Generation: Mk10 by the product name; 10 or newer by the BIOS record (26 bytes)"}},
        {"blade",
         {"Model:      QN Stratum B2 Mk9", "Serial:     QNS0090311",
          "Generation: Mk9 by the product name; older than 10 by the BIOS record (24 bytes)"}},
        {"board", {"Model:      QN Stratum R5", "UUID:       C41A7E95-", "Generation: not in the product name; 10 or newer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        KAVTest::TempDir dir;
        Sim::layout(Sim::builtInProfile(c.profile), dir("root"));
        ToolRun r = kavsim("show " + dir("root"));
        EXPECT_EQ(0, r.status);
        for (const char* l : c.lines)
            EXPECT_NE(std::string::npos, r.out.find(l)) << r.out;
    }
}

} // namespace
