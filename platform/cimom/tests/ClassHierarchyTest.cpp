// The object manager's class hierarchy in the tree is the one its script
// makes of the DMTF schema, the class list and the modules' registration
// lists, and the script refuses a class whose superclass the schema would
// not give it. The schema is the peer sfcb's ($KAV_SFCB_PEER, else
// ../shared/peers/sfcb beside the source tree); without it the test says
// so in one line and passes.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WbemcliText.h"

namespace {

std::string schemaArchive()
{
    const char* d = getenv("KAV_SFCB_PEER");
    return std::string(d && *d ? d : KAVTest::sourceDir() + "/../shared/peers/sfcb") + "/cim-schema-2.41.0.tar.gz";
}

std::string script() { return KAVTest::sourceDir() + "/scripts/schema-classes.py"; }

bool haveSchema()
{
    if (KAVTest::fileExists(schemaArchive()))
        return true;
    static bool said = false;
    if (!said)
        printf("class hierarchy test skipped: no DMTF schema at %s\n", schemaArchive().c_str());
    said = true;
    return false;
}

// The first line where a and b differ, as "line N: A | B".
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::vector<std::string> x = KAVTest::splitLines(a), y = KAVTest::splitLines(b);
    for (size_t i = 0; i < x.size() || i < y.size(); i++) {
        std::string l = i < x.size() ? x[i] : "(end)", r = i < y.size() ? y[i] : "(end)";
        if (l != r)
            return "line " + std::to_string(i + 1) + ": " + l + " | " + r;
    }
    return "";
}

TEST(ClassHierarchy, TheTreesHierarchyIsTheOneMadeOfTheSchema)
{
    if (!haveSchema())
        return;
    KAVTest::TempDir dir;
    KAVTest::CommandRun made = KAVTest::runCommand("python3 " + KAVTest::quoted(script()) + " --schema " +
                                                   KAVTest::quoted(schemaArchive()) + " --out " +
                                                   KAVTest::quoted(dir("classes")));
    ASSERT_EQ(0, made.status) << made.output;
    std::string tree = KAVTest::readFile(KAVTest::sourceDir() + "/platform/cimom/schema/classes");
    std::string fresh = KAVTest::readFile(dir("classes"));
    EXPECT_TRUE(tree == fresh) << "platform/cimom/schema/classes is not what scripts/schema-classes.py makes ("
                               << firstDifference(tree, fresh) << "): run it again";
}

// Scratch source trees: the registrations the schema places are made
// into the hierarchy, each one it would not place is refused, naming its
// line (all in one run).
TEST(ClassHierarchy, ARegistrationTheSchemaWouldNotPlaceIsRefused)
{
    if (!haveSchema())
        return;
    auto make = [](const std::vector<std::pair<std::string, std::string>>& regs) {
        KAVTest::TempDir src;
        KAVTest::writeFile(src("platform/cimom/schema/classes.in"), "namespace root/qnz\nKAV_Base CIM_Fan\n");
        for (const auto& r : regs)
            KAVTest::writeFile(src(r.first), r.second);
        return KAVTest::runCommand("python3 " + KAVTest::quoted(script()) + " --schema " +
                                   KAVTest::quoted(schemaArchive()) + " --source " + KAVTest::quoted(src.path()) +
                                   " --out - 2>&1");
    };
    KAVTest::CommandRun made = make({{"A/A.reg", "root/qnz KAV_Thing CIM_Fan P libP.so instance\n"
                                                 "root/qnz KAV_Other KAV_Base P libP.so instance\n"}});
    EXPECT_EQ(0, made.status) << made.output;
    for (const char* line : {"KAV_Thing CIM_Fan", "KAV_Other KAV_Base", "CIM_Fan CIM_CoolingDevice",
                             "CIM_CoolingDevice CIM_LogicalDevice", "CIM_ManagedElement"})
        EXPECT_NE(std::string::npos, made.output.find("\n" + std::string(line) + "\n")) << line << "\n" << made.output;
    KAVTest::CommandRun refused =
        make({{"A/A.reg", "root/qnz KAV_Thing CIM_Fann P libP.so instance\n"},
              {"B/B.reg", "root/qnz CIM_Fan CIM_LogicalDevice P libP.so instance\n"},
              {"C/C.reg", "root/qnz KAV_Two CIM_Fan P libP.so instance\ninterop KAV_Two CIM_Sensor P libP.so instance\n"}});
    EXPECT_NE(0, refused.status) << refused.output;
    for (const char* named : {"A/A.reg:1: KAV_Thing derives from CIM_Fann, which neither",
                              "B/B.reg:1: CIM_Fan has the superclass CIM_CoolingDevice in the schema, not CIM_LogicalDevice",
                              "C/C.reg:2: KAV_Two has the superclass CIM_Fan in C/C.reg:1, not CIM_Sensor"})
        EXPECT_NE(std::string::npos, refused.output.find(named)) << named << "\n" << refused.output;
}

} // namespace
