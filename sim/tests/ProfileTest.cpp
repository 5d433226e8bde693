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
    Sim::json noSerial = good;
    noSerial["server"].erase("serial");
    struct {
        const char* name;
        std::string text;
        const char* position;
        const char* expected; // a part of the expectation
    } cases[] = {
        {"syntax", "{\n  \"server\": {\n    \"model\": 5,,\n", "line 3, column 16", "valid JSON"},
        {"notObject", "[1,2]", "/", "an object"},
        {"unknownSection", with("/fans", Sim::json::array()), "/fans", "a known section"},
        {"missingSection", "{}", "/server", "missing"},
        {"missingKey", noSerial.dump(), "/server/serial", "serial number (missing)"},
        {"wrongType", with("/server/model", 7), "/server/model", "a string, not an integer"},
        {"badUuid", with("/server/uuid", "1234"), "/server/uuid", "UUID"},
        {"badForm", with("/server/form", "tower"), "/server/form", "\"rack\" or \"blade\""},
        {"unknownKey", with("/server/colour", "red"), "/server/colour", "one of the keys"},
        {"generationRange", with("/server/generation", 0), "/server/generation", "1 to 99"},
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
