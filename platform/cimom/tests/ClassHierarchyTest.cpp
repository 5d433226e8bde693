// The object manager's class hierarchy and repository in the tree are the
// ones its script makes of the DMTF schema, the class list, the modules'
// registration lists and the tree's MOF, and the script refuses a class
// whose superclass the schema or its declaration would not give it, and a
// declaration a compiler would refuse. The schema is the peer sfcb's
// ($KAV_SFCB_PEER, else ../shared/peers/sfcb beside the source tree);
// without it the tests are skipped, saying so.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "WbemcliText.h"

namespace {

std::string script() { return KAVTest::sourceDir() + "/scripts/schema-classes.py"; }

// The first line where a and b differ, as "line N: A | B".
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::vector<std::string> x = KAVTest::splitLines(a), y = KAVTest::splitLines(b);
    for (size_t i = 0; i < x.size() || i < y.size(); i++) {
        std::string l = i < x.size() ? x[i] : "(end)", r = i < y.size() ? y[i] : "(end)";
        if (l != r)
            return "line " + std::to_string(i + 1) + ": " + l.substr(0, 200) + " | " + r.substr(0, 200);
    }
    return "";
}

// What the script makes of a scratch source tree with these files (and a
// class list naming a base class of its own).
KAVTest::CommandRun make(const std::vector<std::pair<std::string, std::string>>& files)
{
    KAVTest::TempDir src;
    KAVTest::writeFile(src("platform/cimom/schema/classes.in"), "namespace root/qnz\nKAV_Base CIM_Fan\n");
    for (const auto& f : files)
        KAVTest::writeFile(src(f.first), f.second);
    return KAVTest::runCommand("python3 " + KAVTest::quoted(script()) + " --schema " + KAVTest::quoted(KAVTest::dmtfSchemaArchive()) +
                               " --source " + KAVTest::quoted(src.path()) + " --out - 2>&1");
}

TEST(ClassHierarchy, TheTreesHierarchyIsTheOneMadeOfTheSchema)
{
    KAV_NEED_SCHEMA();
    KAVTest::TempDir dir;
    KAVTest::CommandRun made = KAVTest::runCommand("python3 " + KAVTest::quoted(script()) + " --schema " +
                                                   KAVTest::quoted(KAVTest::dmtfSchemaArchive()) + " --out " +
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
    KAV_NEED_SCHEMA();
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

// A module's MOF: its classes declared as written, with the standard
// classes above them and every qualifier declaration; a declaration that
// a compiler would refuse (a reference outside an association among them)
// or that the registrations contradict is refused, naming where it is.
TEST(ClassHierarchy, TheDeclarationsAreTheMofs)
{
    KAV_NEED_SCHEMA();
    KAVTest::CommandRun made = make(
        {{"A/A.reg", "root/qnz KAV_Thing CIM_Fan P libP.so instance\nroot/qnz KAV_ThingPeer - P libP.so association\n"},
         {"A/A.mof", "// a module's classes\n"
                     "[Description (\"A thing \" \"that cools.\")]\n"
                     "class KAV_Thing : CIM_Fan {\n"
                     "  [Key, Override (\"DeviceID\")] string DeviceID;\n"
                     "  [ValueMap { \"0\", \"0x10\" }, Values { \"Off\", \"On\" }] uint16 Mode = 16;\n"
                     "  string Tags[];\n"
                     "  uint32 Blink([IN] uint32 Duration, [IN, OUT] CIM_Fan REF Fans[]);\n"
                     "};\n"
                     "[Association]\n"
                     "class KAV_ThingPeer {\n"
                     "  [Key] KAV_Thing REF Thing;\n"
                     "  KAV_Base REF Peer;\n"
                     "};\n"}});
    ASSERT_EQ(0, made.status) << made.output;
    const char* const lines[] = {
        "KAV_Thing CIM_Fan",
        "declare class KAV_Thing {\"name\":\"KAV_Thing\",\"qualifiers\":[[\"Description\",\"A thing that cools.\",\"T\"]],"
        "\"properties\":[{\"name\":\"DeviceID\",\"type\":\"string\",\"qualifiers\":[[\"Key\",true,\"D\"],"
        "[\"Override\",\"DeviceID\",\"R\"]]},{\"name\":\"Mode\",\"type\":\"uint16\",\"value\":16,\"qualifiers\":"
        "[[\"ValueMap\",[\"0\",\"0x10\"]],[\"Values\",[\"Off\",\"On\"],\"T\"]]},"
        "{\"name\":\"Tags\",\"type\":\"string\",\"array\":true}],"
        "\"methods\":[{\"name\":\"Blink\",\"type\":\"uint32\",\"parameters\":[{\"name\":\"Duration\",\"type\":"
        "\"uint32\",\"qualifiers\":[[\"In\",true,\"D\"]]},{\"name\":\"Fans\",\"type\":\"reference\",\"array\":true,"
        "\"referenceClass\":\"CIM_Fan\",\"qualifiers\":[[\"In\",true,\"D\"],[\"Out\",true,\"D\"]]}]}]}",
        "declare class KAV_ThingPeer {\"name\":\"KAV_ThingPeer\",\"qualifiers\":[[\"Association\",true,\"D\"]],"
        "\"properties\":[{\"name\":\"Thing\",\"type\":\"reference\",\"referenceClass\":\"KAV_Thing\","
        "\"qualifiers\":[[\"Key\",true,\"D\"]]},{\"name\":\"Peer\",\"type\":\"reference\",\"referenceClass\":"
        "\"KAV_Base\"}]}",
        "declare qualifier Key {\"name\":\"Key\",\"type\":\"boolean\",\"array\":false,\"value\":false,"
        "\"scope\":[\"property\",\"reference\"],\"flavor\":[\"disableoverride\",\"tosubclass\"]}",
    };
    for (const char* line : lines)
        EXPECT_NE(std::string::npos, made.output.find("\n" + std::string(line) + "\n")) << line << "\n"
                                                                                         << made.output.substr(0, 2000);
    EXPECT_NE(std::string::npos, made.output.find("\ndeclare class CIM_Fan {\"name\":\"CIM_Fan\""));
    EXPECT_NE(std::string::npos, made.output.find("\ndeclare class CIM_ManagedElement {"));

    KAVTest::CommandRun refused = make({
        {"B/B.reg", "root/qnz KAV_B CIM_Fan P libP.so instance\n"},
        {"B/B.mof", "class KAV_B : CIM_Sensor {\n};\n"},
        {"C/C.mof", "class KAV_C : CIM_Fan {\n  [Colour (\"red\")] string Name;\n};\n"},
        {"D/D.mof", "class KAV_D : CIM_Fan {\n  string Name\n};\n"},
        {"E/E.mof", "class KAV_E : CIM_Fan {\n  word Name;\n};\n"},
        {"F/F.mof", "class CIM_Fan : CIM_CoolingDevice {\n};\n"},
        {"G/G.mof", "class KAV_G : CIM_Fan {\n  CIM_Fan REF Peer;\n};\n"},
    });
    EXPECT_NE(0, refused.status) << refused.output;
    for (const char* named : {"B/B.reg:1: KAV_B has the superclass CIM_Sensor in B/B.mof:1, not CIM_Fan",
                              "C/C.mof:1.Name: the qualifier Colour is declared nowhere",
                              "D/D.mof:3: expected \";\", found \"}\"", "E/E.mof:2: unknown type \"word\"",
                              "F/F.mof:1: CIM_Fan is declared already",
                              "G/G.mof:1: KAV_G is no association, but has the reference Peer"})
        EXPECT_NE(std::string::npos, refused.output.find(named)) << named << "\n" << refused.output.substr(0, 2000);
}

// A namespace has the classes its classes name, those name in turn, and
// the classes above them: a reference's class (of a property or a method's
// parameter) and an embedded instance's (CIM_ConcreteJob names CIM_Error);
// a class named that nobody declares is refused.
TEST(ClassHierarchy, ANamespaceHasTheClassesItsClassesName)
{
    KAV_NEED_SCHEMA();
    KAVTest::CommandRun made = make(
        {{"A/A.reg", "root/qnz KAV_Thing CIM_Fan P libP.so instance\ninterop KAV_Link - P libP.so association\n"},
         {"A/A.mof", "class KAV_Thing : CIM_Fan {\n"
                     "  [EmbeddedInstance (\"CIM_ConcreteJob\")] string Job;\n"
                     "  uint32 Blink([IN] CIM_Sensor REF Sensor);\n"
                     "};\n"
                     "[Association] class KAV_Link {\n"
                     "  [Key] KAV_Thing REF Thing;\n"
                     "  [Key] CIM_Battery REF Battery;\n"
                     "};\n"}});
    ASSERT_EQ(0, made.status) << made.output;
    for (const char* line : {"namespace interop CIM_Battery CIM_ConcreteJob CIM_Error CIM_Sensor KAV_Thing",
                             "namespace root/qnz CIM_ConcreteJob CIM_Error CIM_Sensor", "CIM_Battery CIM_LogicalDevice",
                             "CIM_ConcreteJob CIM_Job", "CIM_Job CIM_LogicalElement", "CIM_Error"})
        EXPECT_NE(std::string::npos, made.output.find("\n" + std::string(line) + "\n")) << line << "\n"
                                                                                         << made.output.substr(0, 3000);
    EXPECT_NE(std::string::npos, made.output.find("\ndeclare class CIM_Error {"));

    KAVTest::CommandRun refused =
        make({{"B/B.reg", "root/qnz KAV_B CIM_Fan P libP.so instance\n"},
              {"B/B.mof", "class KAV_B : CIM_Fan {\n  [EmbeddedInstance (\"KAV_Nowhere\")] string Peer;\n};\n"}});
    EXPECT_NE(0, refused.status) << refused.output;
    EXPECT_NE(std::string::npos,
              refused.output.find("B/B.mof:1: KAV_B names KAV_Nowhere, which neither the schema nor the tree declares"))
        << refused.output;
}

// A MOF constant is read as its form says: a leading 0 makes it octal, 0x
// hexadecimal, a trailing b binary, each with its sign; NULL is no value.
// A form that is none of them is refused, naming its line.
TEST(ClassHierarchy, ConstantsAreReadAsTheirFormSays)
{
    KAV_NEED_SCHEMA();
    struct Case {
        const char* declared; // "type Name = constant"
        const char* served;   // the property as the repository keeps it
    } cases[] = {
        {"uint32 Octal = 017", R"({"name":"Octal","type":"uint32","value":15})"},
        {"sint32 NegativeOctal = -017", R"({"name":"NegativeOctal","type":"sint32","value":-15})"},
        {"uint32 OctalZero = 00", R"({"name":"OctalZero","type":"uint32","value":0})"},
        {"uint32 Hex = 0x1F", R"({"name":"Hex","type":"uint32","value":31})"},
        {"uint32 HexUpper = 0X1b", R"({"name":"HexUpper","type":"uint32","value":27})"},
        {"sint32 NegativeHex = -0x10", R"({"name":"NegativeHex","type":"sint32","value":-16})"},
        {"uint8 Binary = 101b", R"({"name":"Binary","type":"uint8","value":5})"},
        {"sint8 NegativeBinary = -110B", R"({"name":"NegativeBinary","type":"sint8","value":-6})"},
        {"uint32 Zero = 0", R"({"name":"Zero","type":"uint32","value":0})"},
        {"sint32 Decimal = +10", R"({"name":"Decimal","type":"sint32","value":10})"},
        {"uint16 Each[] = {010, 0x10, 10b, 10}", R"({"name":"Each","type":"uint16","array":true,"value":[8,16,2,10]})"},
        {"string Nothing = NULL", R"({"name":"Nothing","type":"string"})"},
        {"uint32 NoNumber = NULL", R"({"name":"NoNumber","type":"uint32"})"},
    };
    std::string text = "class KAV_Thing : CIM_Fan {\n";
    for (const Case& c : cases)
        text += "  " + std::string(c.declared) + ";\n";
    KAVTest::CommandRun made = make({{"A/A.reg", "root/qnz KAV_Thing CIM_Fan P libP.so instance\n"},
                                     {"A/A.mof", text + "};\n"}});
    ASSERT_EQ(0, made.status) << made.output;
    size_t line = made.output.find("\ndeclare class KAV_Thing ");
    ASSERT_NE(std::string::npos, line) << made.output.substr(0, 2000);
    const std::string declared = made.output.substr(line, made.output.find('\n', line + 1) - line);
    for (const Case& c : cases)
        EXPECT_NE(std::string::npos, declared.find(c.served)) << c.declared << "\n" << declared;

    const char* const refused[] = {"08", "-019", "0x", "12b", "0b101", "1e5"};
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < sizeof refused / sizeof *refused; i++)
        files.push_back({"M" + std::to_string(i) + "/M.mof", "class KAV_M" + std::to_string(i) + " : CIM_Fan {\n  uint32 A = " +
                                                               refused[i] + ";\n};\n"});
    KAVTest::CommandRun bad = make(files);
    EXPECT_NE(0, bad.status) << bad.output;
    for (size_t i = 0; i < sizeof refused / sizeof *refused; i++)
        EXPECT_NE(std::string::npos, bad.output.find("schema-classes: M" + std::to_string(i) + "/M.mof:2: "))
            << refused[i] << "\n" << bad.output;
}

} // namespace
