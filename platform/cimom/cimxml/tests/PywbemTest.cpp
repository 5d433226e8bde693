// The CIM-XML front as pywbem sees it: every module of the provider build
// on the default simulated server, asked through the front by the scripts
// beside this file (pywbem/), which read every answer strictly.

#include <cstring>
#include <sys/stat.h>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CimClient.h"
#include "PywbemPeer.h"

namespace {

// The fans enumerated with their properties, each found again by its path.
TEST(Pywbem, EnumeratedFansAreFoundAgain)
{
    KAV_NEED_PYWBEM();
    KAVTest::PywbemFront f;
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("smoke.py", {});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find(" fans\n")) << r.output;
}

} // namespace

namespace {

// Every class served as instances by the modules, in every namespace,
// asked for its instance names; each name, each reference value in the instances, and each name
// that the associations give back is found again by GetInstance, and no
// answer is one pywbem cannot read (CIMXMLParseError). The counts depend
// on the modules built and are not checked.
TEST(Pywbem, EveryPathReturnedIsFoundAgain)
{
    KAV_NEED_PYWBEM();
    const std::string registrations = KAVTest::everyModuleRegistered();
    KAVTest::PywbemFront f(registrations);
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("roundtrip.py", KAVTest::instanceClasses(registrations));
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("CIMXMLParseError")) << r.output;
    printf("%s", r.output.c_str());
}

} // namespace

namespace {

// Each operation the front does not serve, and each bad input, is a
// CIMError of its standard code, answered to the request it came with (a
// mismatched message ID or method name reaches pywbem as
// CIMXMLParseError); a keyless instance name of a class with keys is read
// as the class by the association operations, and of one without as the
// singleton it names; char16 values, reals (NaN and the infinities among
// them), GetClass's qualifiers and string keys that read like paths come
// back as they were sent and made, and the toy's links as the association
// operations answer them are got again.
TEST(Pywbem, UnservedOperationsBadInputAndValues)
{
    KAV_NEED_PYWBEM();
    KAVTest::PywbemFront f;
    ASSERT_TRUE(f.ok()) << f.problem();
    const char* notSupported = "CIMError 7";
    const struct {
        const char* name;
        const char* outcome;
    } cases[] = {
        {"OpenEnumerateInstances", notSupported},
        {"OpenEnumerateInstancePaths", notSupported},
        {"OpenAssociatorInstancePaths", notSupported},
        {"OpenQueryInstances", notSupported},
        {"ExecQuery", notSupported},
        {"EnumerateClassNames", "ok"},
        {"EnumerateClasses", "ok"},
        {"DeleteClass", notSupported},
        {"EnumerateQualifiers", "ok"},
        {"GetQualifier", "ok"},
        {"GetProperty", "ok"},
        {"Associators of a class", "ok"},
        {"AssociatorNames of a class", "ok"},
        {"References of a class", "ok"},
        {"ReferenceNames of a class", "ok"},
        {"Associators of a keyless CIM_ComputerSystem", "ok"},
        {"Associators of a keyless CIM_ManagedElement", "ok"},
        {"AssociatorNames of a keyless CIM_ComputerSystem", "ok"},
        {"AssociatorNames of a keyless CIM_ManagedElement", "ok"},
        {"References of a keyless CIM_ComputerSystem", "ok"},
        {"References of a keyless CIM_ManagedElement", "ok"},
        {"ReferenceNames of a keyless CIM_ComputerSystem", "ok"},
        {"ReferenceNames of a keyless CIM_ManagedElement", "ok"},
        {"a parameter the operation does not take", "CIMError 4"},
        {"a required parameter missing", "CIMError 4"},
        {"a boolean parameter that is no boolean", "CIMError 4"},
        {"an instance that is not there", "CIMError 6"},
        {"a char16 of two characters", "CIMError 13"}, // (not of its type, as any value's text)
        {"a reference parameter holding a class path", notSupported},
        {"char16 ASCII echoed", "ok"},
        {"char16 Latin-1 echoed", "ok"},
        {"char16 the euro sign echoed", "ok"},
        {"real a whole number echoed", "ok"},
        {"real the largest echoed", "ok"},
        {"real the smallest echoed", "ok"},
        {"real NaN echoed", "ok"},
        {"real -INF echoed", "ok"},
        {"real INF echoed", "ok"},
        {"real the largest real32 echoed", "ok"},
        {"GetClass with qualifiers", "ok"},
        {"GetClass without qualifiers", "ok"},
        {"a filter named job:run.id=1", "ok"},
        {"a filter named like a fan's path", "ok"},
        {"the links the association operations answer, got again", "ok"},
    };
    KAVTest::CommandRun r = f.run("answers.py", {});
    ASSERT_EQ(0, r.status) << r.output;
    std::vector<std::string> lines = KAVTest::splitLines(r.output);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string said;
        for (const std::string& l : lines)
            if (l.compare(0, strlen(c.name) + 2, std::string(c.name) + ": ") == 0)
                said = l.substr(strlen(c.name) + 2);
        EXPECT_EQ(c.outcome, said) << r.output;
    }
}

} // namespace

namespace {

// GetProperty and SetProperty as GetInstance and ModifyInstance of one
// property (see pywbem/properties.py): a string, an array, a reference and
// a null each way, a property the class lacks, a value of another type,
// and a user who may not manage the object manager.
TEST(Pywbem, PropertiesAreReadAndWrittenAsTheirInstances)
{
    KAV_NEED_PYWBEM();
    KAVTest::TempDir dir;
    const std::string credentials = KAVTest::credentialsWith(dir, "nobody", "n0body");
    KAVTest::PywbemFront f(KAVTest::everyModuleRegistered(), "default", false,
                           [&](CimXml::FrontConfig& c) { c.credentials = credentials; });
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::writeFile(dir("other.login"), "nobody\nn0body\n");
    chmod(dir("other.login").c_str(), 0600);
    KAVTest::CommandRun r = f.run("properties.py", {dir("other.login")});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("WRONG")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("another user's property written: ok")) << r.output;
}

} // namespace

namespace {

// Text XML cannot carry as it is: on a server whose array controller's
// serial holds a control character, every class of the array module is
// read whole (the serial written with U+FFFD); a filter holding one is not
// kept; carriage returns, a kept filter's and a class description's, come
// back as they went (a raw one a parser reads as a line feed).
TEST(Pywbem, TextXmlCannotCarryIsReadWholeAndComesBackAsItWent)
{
    KAV_NEED_PYWBEM();
    KAVTest::TempDir profile;
    ASSERT_EQ(0, KAVTest::runCommand("cp -r " + KAVTest::quoted(KAVTest::sourceDir() + "/sim/profiles/default/.") +
                                     " " + KAVTest::quoted(profile.path()))
                     .status);
    nlohmann::json cobalt = nlohmann::json::parse(KAVTest::readFile(profile.path() + "/cobalt.json"));
    cobalt["controllers"][0]["serial"] = "QNC\u0001X";
    KAVTest::writeFile(profile.path() + "/cobalt.json", cobalt.dump(1));
    const std::string registrations = KAVTest::everyModuleRegistered();
    KAVTest::PywbemFront f(registrations, profile.path());
    ASSERT_TRUE(f.ok()) << f.problem();
    std::vector<std::string> arrayClasses;
    for (const std::string& c : KAVTest::instanceClasses(registrations))
        if (c.rfind("root/qnz:KAV_CB", 0) == 0)
            arrayClasses.push_back(c);
    ASSERT_FALSE(arrayClasses.empty()) << "the provider build has no array module";
    // Filters given on the socket (pywbem writes control characters and
    // carriage returns raw, which no parser takes or a parser reads as line
    // feeds): one with carriage returns, kept; one with U+0001, not.
    CmpiCpp::CimClient om(f.root() + "/var/run/kavcimom.sock");
    auto filter = [&](const std::string& name, const std::string& elementName) {
        return om.call(
            {{"op", "create"},
             {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"" + name + "\""},
             {"properties",
              {{{"name", "ElementName"}, {"type", "string"}, {"value", elementName}},
               {{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM CIM_AlertIndication"}},
               {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/qnz"}}}}});
    };
    filter("return", "a\rb\r\nc");
    try {
        filter("control", "a\u0001b");
        ADD_FAILURE() << "a filter holding U+0001 was kept";
    } catch (const CmpiCpp::CmpiStatus& s) {
        EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, s.getRC()) << s.str();
    }
    KAVTest::CommandRun r = f.run("text.py", arrayClasses);
    EXPECT_EQ(0, r.status) << r.output;
}

} // namespace

namespace {

// Every kind of operation as an M-POST under the HTTP Extension Framework
// (see pywbem/mpost.py), over HTTP and HTTPS: answered as the same call
// sent as a POST, with "Ext" and the answer's CIM headers under the
// request's prefix; a declaration of another extension, or a malformed
// one, is not extended (510), and CIM headers without the declared prefix,
// or ones that disagree with the body, are refused as a POST's are.
TEST(Pywbem, MPostsOfEveryKindAreAnsweredAsTheirPostsOverHttpAndHttps)
{
    KAV_NEED_PYWBEM();
    KAVTest::PywbemFront f(KAVTest::everyModuleRegistered(), "default", true);
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("mpost.py", {f.httpsUrl});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("WRONG")) << r.output;
    for (const std::string& url : {f.url, f.httpsUrl})
        EXPECT_NE(std::string::npos, r.output.find(url + " a method as an M-POST: ok")) << r.output;
}

} // namespace

namespace {

// A provider's return code that CIM operations over HTTP do not define
// (CMPI_RC_ERROR_SYSTEM, 100, of the location classes on the storage
// server, which has no management processor) is answered as
// CIM_ERR_FAILED with the provider's message and its own code kept: by
// the front to every enumeration of every registered class, and by the
// object manager on its socket alike.
TEST(Pywbem, EveryEnumerationOnTheStorageServerAnswersOnlyTheOperationsStatusCodes)
{
    KAV_NEED_PYWBEM();
    const std::string registrations = KAVTest::everyModuleRegistered();
    KAVTest::PywbemFront f(registrations, "storage");
    ASSERT_TRUE(f.ok()) << f.problem();
    const std::vector<std::string> classes = KAVTest::instanceClasses(registrations);
    KAVTest::CommandRun r = f.run("statuscodes.py", classes);
    EXPECT_EQ(0, r.status) << r.output;
    const std::string kept =
        ": CIMError 1: lengths do not match for index arrays LocationInfo and LocationInfoDesc (provider status 100)";
    EXPECT_NE(std::string::npos, r.output.find(kept)) << r.output;
    CmpiCpp::CimClient om(f.root() + "/var/run/kavcimom.sock");
    size_t refused = 0;
    for (const std::string& c : classes) {
        const size_t colon = c.find(':');
        try {
            om.call({{"op", "enumerate"}, {"namespace", c.substr(0, colon)}, {"class", c.substr(colon + 1)}});
        } catch (const CmpiCpp::CmpiStatus& s) {
            const int code = static_cast<int>(s.getRC());
            EXPECT_TRUE((code >= 1 && code <= 17) || (code >= 20 && code <= 28)) << c << ": " << s.str();
            refused += s.getMsg().find("(provider status 100)") != std::string::npos;
        }
    }
    EXPECT_GT(refused, 0u);
}

} // namespace
