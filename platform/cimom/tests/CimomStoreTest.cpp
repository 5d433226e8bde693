// How a path finds what the object manager keeps: by any name of this
// host (in any case, an IPv4 address mapped in IPv6 among them), by
// another host's name in any case where it was kept under that, with
// exactly the keys it was kept with, and how a subscribed filter's
// properties compare with what they were (a null is no value it had, a
// namespace has no case).

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "HostSeam.h"
#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::Toy;

namespace {

const char* const filterKeys = "CreationClassName=\"CIM_IndicationFilter\",Name=\"a\"";

std::string filterPath(const std::string& host, const std::string& keys = filterKeys,
                       const std::string& ns = "root/interop")
{
    return (host.empty() ? "" : "//" + host + "/") + ns + ":CIM_IndicationFilter." + keys;
}

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(toupper(c)); });
    return s;
}

// The three requests that go by a kept instance's path: each answers
// CMPI_RC_OK where the path finds it, CMPI_RC_ERR_NOT_FOUND where not.
struct ByPath {
    const char* what;
    json (*request)(const std::string& path);
};
const ByPath byPath[] = {
    {"GetInstance", [](const std::string& p) -> json { return {{"op", "get"}, {"path", p}}; }},
    {"ModifyInstance",
     [](const std::string& p) -> json {
         return {{"op", "modify"},
                 {"path", p},
                 {"properties", {{{"name", "Description"}, {"type", "string"}, {"value", "seen"}}}}};
     }},
    {"DeleteInstance", [](const std::string& p) -> json { return {{"op", "delete"}, {"path", p}}; }},
};

// A filter kept at kept (and nothing naming it), and one path to try at
// it.
void expectFound(const std::string& path, bool found, const std::string& kept = filterPath(""))
{
    for (const ByPath& r : byPath) {
        SCOPED_TRACE(r.what);
        Toy toy;
        toy.call({{"op", "create"},
                  {"path", kept},
                  {"properties",
                   {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM Toy_Alert"}},
                    {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}}}});
        CmpiCpp::CmpiStatus st = toy.failure(r.request(path));
        EXPECT_EQ(found ? CMPI_RC_OK : CMPI_RC_ERR_NOT_FOUND, st.getRC()) << st.str();
        // Whatever was asked, the one kept is there unless it was deleted.
        const bool deleted = found && std::string(r.what) == "DeleteInstance";
        EXPECT_EQ(deleted ? CMPI_RC_ERR_NOT_FOUND : CMPI_RC_OK, toy.failure({{"op", "get"}, {"path", kept}}).getRC());
    }
}

} // namespace

TEST(CimomStore, AnyNameOfThisHostInAnyCaseFindsWhatIsKept)
{
    char own[256] = {};
    ASSERT_EQ(0, gethostname(own, sizeof own - 1));
    // Each host, and whether it names this one.
    const std::pair<std::string, bool> cases[] = {
        {upper(own), true},
        {"LOCALHOST", true},
        {"::ffff:127.0.0.1", true},
        {"[::ffff:127.0.0.1]:5989", true},
        {"::FFFF:127.1.2.3", true},
        {"::ffff:7f00:1", true},
        {"::ffff:10.0.0.1", false},
        {"[::ffff:192.0.2.1]:5988", false},
        {"::127.0.0.1", false}, // (IPv4-compatible, not mapped: not loopback)
        {upper(own) + ".invalid", false},
    };
    for (const auto& [host, found] : cases) {
        SCOPED_TRACE(host);
        expectFound(filterPath(host), found);
    }
}

// What is kept under another host's name is found by that name in any
// case, and by no other name.
TEST(CimomStore, AnotherHostsNameInAnyCaseFindsWhatIsKeptUnderIt)
{
    const std::pair<std::string, bool> cases[] = {
        {"Elsewhere.Example", true}, {"elsewhere.example", true}, {"ELSEWHERE.EXAMPLE", true},
        {"other.example", false},    {"", false},                 {"localhost", false},
    };
    for (const auto& [host, found] : cases) {
        SCOPED_TRACE(host);
        expectFound(filterPath(host), found, filterPath("Elsewhere.Example"));
    }
}

// The keys a path names are the keys it was kept with, no more and no
// fewer (their names in any case, in any order).
TEST(CimomStore, APathFindsOnlyWithTheKeysItWasKeptWith)
{
    const struct {
        const char* what;
        std::string keys;
        bool found;
    } cases[] = {
        {"the same keys", filterKeys, true},
        {"another order and case", "name=\"a\",CREATIONCLASSNAME=\"CIM_IndicationFilter\"", true},
        {"an extra key", std::string(filterKeys) + ",SystemName=\"localhost\"", false},
        {"an extra key of an empty value", std::string(filterKeys) + ",SystemName=\"\"", false},
        {"a key fewer", "CreationClassName=\"CIM_IndicationFilter\"", false},
        {"another value", "CreationClassName=\"CIM_IndicationFilter\",Name=\"A\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectFound(filterPath("", c.keys), c.found);
    }
    SCOPED_TRACE("the namespace in capitals");
    expectFound(filterPath("", filterKeys, "ROOT/INTEROP"), true);
}

// What a subscription selects by stays as it was: a null is not the value
// a property had, and a namespace is the same in any case.
TEST(CimomStore, ASubscribedFilterComparesItsValuesAsTheyMean)
{
    const struct {
        const char* property;
        json value;
        int rc;
    } cases[] = {
        {"Query", nullptr, CMPI_RC_ERR_NOT_SUPPORTED},
        {"QueryLanguage", nullptr, CMPI_RC_ERR_NOT_SUPPORTED},
        {"SourceNamespace", nullptr, CMPI_RC_ERR_NOT_SUPPORTED},
        {"SourceNamespace", "ROOT/TOY", CMPI_RC_OK},
        {"SourceNamespace", "root/toy", CMPI_RC_OK},
        {"SourceNamespace", "root/toy2", CMPI_RC_ERR_NOT_SUPPORTED},
        {"Query", "select * from toy_alert", CMPI_RC_ERR_NOT_SUPPORTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.value.dump());
        Toy toy;
        toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/a");
        const json filter = toy.call({{"op", "enumerateNames"},
                                      {"namespace", "root/interop"},
                                      {"class", "CIM_IndicationFilter"}})["paths"][0];
        CmpiCpp::CmpiStatus st =
            toy.failure({{"op", "modify"},
                         {"path", filter},
                         {"properties", {{{"name", c.property}, {"type", "string"}, {"value", c.value}}}},
                         {"propertyList", {c.property}}});
        EXPECT_EQ(c.rc, st.getRC()) << st.str();
        // The subscription goes on selecting by what its filter had.
        EXPECT_NE(std::string::npos, toy.state().find("filters=1 query=SELECT * FROM Toy_Alert")) << toy.state();
        json kept = toy.call({{"op", "get"}, {"path", filter}})["instances"][0]["properties"];
        for (const json& p : kept)
            if (p["name"] == c.property && c.rc != CMPI_RC_OK) {
                EXPECT_FALSE(p["value"].is_null());
            }
    }
}

// An enumeration answers the kept instances of the class and its
// subclasses in its namespace, in the order they were kept, however the
// classes' instances come and go.
TEST(CimomStore, AnEnumerationAnswersItsClassAndSubclassesInTheOrderKept)
{
    Toy toy;
    auto destination = [&](const std::string& cls, const std::string& name, const std::string& ns = "root/interop") {
        return ns + ":" + cls + ".CreationClassName=\"" + cls + "\",Name=\"" + name +
               "\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
    };
    auto make = [&](const std::string& path) {
        toy.call({{"op", "create"},
                  {"path", path},
                  {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost:1/"}}}}});
    };
    auto names = [&](const std::string& ns, const std::string& cls) {
        std::vector<std::string> out;
        const json answer = toy.call({{"op", "enumerateNames"}, {"namespace", ns}, {"class", cls}});
        for (const json& p : answer["paths"])
            out.push_back(p.get<std::string>());
        return out;
    };
    const std::string h1 = destination("CIM_IndicationHandlerCIMXML", "1"), l1 = destination("CIM_ListenerDestinationCIMXML", "1"),
                      h2 = destination("CIM_IndicationHandlerCIMXML", "2"), l2 = destination("CIM_ListenerDestinationCIMXML", "2");
    make(destination("CIM_IndicationHandlerCIMXML", "elsewhere", "interop"));
    for (const std::string& p : {h1, l1, h2, l2})
        make(p);
    EXPECT_EQ((std::vector<std::string>{h1, l1, h2, l2}), names("root/interop", "CIM_ListenerDestination"));
    EXPECT_EQ((std::vector<std::string>{h1, h2}), names("root/interop", "CIM_IndicationHandlerCIMXML"));
    // Every instance of a class gone, and one kept again.
    for (const std::string& p : {h1, h2})
        toy.call({{"op", "delete"}, {"path", p}});
    EXPECT_EQ((std::vector<std::string>{l1, l2}), names("root/interop", "CIM_ListenerDestination"));
    make(h1);
    EXPECT_EQ((std::vector<std::string>{l1, l2, h1}), names("root/interop", "CIM_ListenerDestination"));
    EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "get"}, {"path", h1}}).getRC());
    EXPECT_EQ(1u, names("interop", "CIM_ListenerDestination").size());
}

namespace {

json named(const std::string& name, const std::string& type, const json& value)
{
    return {{"name", name}, {"type", type}, {"value", value}};
}

const char* const systemKeys = ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";

// The toy's object manager with two classes more in root/interop: one
// without a declaration, and Test_Widths, declaring a property of each
// integer width it keeps.
std::unique_ptr<Toy> withTestClasses(KAVTest::TempRoot& root)
{
    const std::string classes = root("/classes");
    KAVTest::writeFile(
        classes,
        KAVTest::readFile(CIMOM_CLASSES) +
            "\nTest_Undeclared CIM_ManagedElement\nnamespace root/interop Test_Undeclared\n"
            "Test_Widths\nnamespace root/interop Test_Widths\n"
            "declare class Test_Widths {\"name\":\"Test_Widths\",\"qualifiers\":[],\"properties\":["
            "{\"name\":\"Id\",\"type\":\"string\",\"qualifiers\":[[\"Key\",true,\"D\"]]},"
            "{\"name\":\"U8\",\"type\":\"uint8\"},{\"name\":\"U16\",\"type\":\"uint16\"},"
            "{\"name\":\"U32\",\"type\":\"uint32\"},{\"name\":\"U64\",\"type\":\"uint64\"},"
            "{\"name\":\"S8\",\"type\":\"sint8\"},{\"name\":\"Counts\",\"type\":\"uint16\",\"array\":true}]}\n");
    return std::make_unique<Toy>("", Cimom::ServerLimits(), "", [&](Cimom::Config& c) { c.classes = classes; });
}

} // namespace

// What the object manager keeps is held to its class's declaration: each
// kind of instance it refuses, with the error a client is given, leaves
// nothing kept.
TEST(CimomStore, AKeptInstanceIsHeldToItsClassDeclaration)
{
    const std::string filter = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"a\"" +
                               std::string(systemKeys);
    const std::string handler =
        "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\",Name=\"a\"" +
        std::string(systemKeys);
    const std::string query = "SELECT * FROM Toy_Alert";
    const struct {
        const char* what;
        std::string path;
        json properties;
        int rc;
    } refused[] = {
        {"a reference for a string key", filter,
         {named("Name", "ref", "root/interop:CIM_IndicationFilter.Name=\"a\""), named("Query", "string", query)},
         CMPI_RC_ERR_TYPE_MISMATCH},
        {"a reference for a string", filter, {named("Query", "ref", filter)}, CMPI_RC_ERR_TYPE_MISMATCH},
        {"a property the class does not declare", filter,
         {named("Query", "string", query), named("Colour", "string", "red")}, CMPI_RC_ERR_NO_SUCH_PROPERTY},
        {"a text that is no number", handler,
         {named("Destination", "string", "http://localhost:1/"), named("PersistenceType", "string", "often")},
         CMPI_RC_ERR_TYPE_MISMATCH},
        {"one value for an array", filter, {named("SourceNamespaces", "string", "root/toy")}, CMPI_RC_ERR_TYPE_MISMATCH},
        {"a number out of its type's range", handler,
         {named("Destination", "string", "http://localhost:1/"), named("PersistenceType", "uint32", 70000)},
         CMPI_RC_ERR_TYPE_MISMATCH},
        {"an abstract class", "root/interop:CIM_ManagedElement.InstanceID=\"a\"", json::array(),
         CMPI_RC_ERR_INVALID_CLASS},
        {"a class without a declaration", "root/interop:Test_Undeclared.InstanceID=\"a\"", json::array(),
         CMPI_RC_ERR_INVALID_CLASS},
        {"a key missing", "root/interop:CIM_IndicationSubscription.Filter=" + json(filter).dump(),
         json::array(), CMPI_RC_ERR_INVALID_PARAMETER},
        {"a null key", filter, {named("Name", "string", nullptr), named("Query", "string", query)},
         CMPI_RC_ERR_INVALID_PARAMETER},
        {"a key that is not one", filter + ",Query=\"x\"", json::array(), CMPI_RC_ERR_INVALID_PARAMETER},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        KAVTest::TempRoot root;
        std::unique_ptr<Toy> made = withTestClasses(root);
        Toy& toy = *made;
        CmpiCpp::CmpiStatus st = toy.failure({{"op", "create"}, {"path", c.path}, {"properties", c.properties}});
        EXPECT_EQ(c.rc, st.getRC()) << st.str();
        for (const char* cls : {"CIM_ManagedElement", "CIM_IndicationSubscription"}) {
            EXPECT_TRUE(toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", cls}})["paths"]
                            .empty());
        }
    }
}

// A value given in another type than declared is kept as the declared
// type where it fits that type whole, and refused CMPI_RC_ERR_TYPE_MISMATCH
// where it does not: each width at its bound and one past it, a negative
// number for an unsigned one; an array's null elements stay null.
TEST(CimomStore, AValueIsKeptAsDeclaredOnlyWhereItFitsWhole)
{
    KAVTest::TempRoot root;
    std::unique_ptr<Toy> made = withTestClasses(root);
    Toy& toy = *made;
    // The same, of an array.
    auto namedArray = [](const std::string& name, const std::string& type, const json& value) {
        json p = named(name, type, value);
        p["array"] = true;
        return p;
    };
    const struct {
        const char* what;
        std::string cls;   // in root/interop
        json given;        // the property given: name, type, value (array)
        json kept;         // its value as kept; null: refused
    } cases[] = {
        {"a negative sint32 for a handler's uint16", "CIM_IndicationHandlerCIMXML",
         named("PersistenceType", "sint32", -1), nullptr},
        {"a uint16's largest, as a uint32", "Test_Widths", named("U16", "uint32", 65535), 65535},
        {"one past a uint16's largest", "Test_Widths", named("U16", "uint32", 65536), nullptr},
        {"a negative sint8 for a uint16", "Test_Widths", named("U16", "sint8", -1), nullptr},
        {"a uint8's largest, as a uint64", "Test_Widths", named("U8", "uint64", 255), 255},
        {"one past a uint8's largest", "Test_Widths", named("U8", "uint16", 256), nullptr},
        {"a negative sint64 for a uint8", "Test_Widths", named("U8", "sint64", -1), nullptr},
        {"a uint32's largest, as a uint64", "Test_Widths", named("U32", "uint64", 4294967295u), 4294967295u},
        {"one past a uint32's largest", "Test_Widths", named("U32", "uint64", 4294967296ull), nullptr},
        {"a negative sint32 for a uint32", "Test_Widths", named("U32", "sint32", -1), nullptr},
        {"a sint64's largest for a uint64", "Test_Widths", named("U64", "sint64", 9223372036854775807ll),
         9223372036854775807ull},
        {"a negative sint16 for a uint64", "Test_Widths", named("U64", "sint16", -1), nullptr},
        {"a sint8's least, as a sint64", "Test_Widths", named("S8", "sint64", -128), -128},
        {"one below a sint8's least", "Test_Widths", named("S8", "sint16", -129), nullptr},
        {"a uint8[] with a null for a string[]", "CIM_IndicationFilter",
         namedArray("SourceNamespaces", "uint8", {1, nullptr, 2}), {"1", nullptr, "2"}},
        {"a uint32[] with a null for a uint16[]", "Test_Widths",
         namedArray("Counts", "uint32", {nullptr, 65535, 0}), {nullptr, 65535, 0}},
        {"a uint32[] one past a uint16's largest", "Test_Widths",
         namedArray("Counts", "uint32", {1, 65536}), nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "w" + std::to_string(n++);
        const bool widths = c.cls == "Test_Widths";
        const std::string path = "root/interop:" + c.cls + (widths ? ".Id=\"" : ".Name=\"") + name + "\"";
        json properties = {c.given};
        if (c.cls == "CIM_IndicationFilter")
            properties.push_back(named("Query", "string", "SELECT * FROM Toy_Alert"));
        if (c.cls == "CIM_IndicationHandlerCIMXML")
            properties.push_back(named("Destination", "string", "http://localhost:1/"));
        CmpiCpp::CmpiStatus st = toy.failure({{"op", "create"}, {"path", path}, {"properties", properties}});
        if (c.kept.is_null()) {
            EXPECT_EQ(CMPI_RC_ERR_TYPE_MISMATCH, st.getRC()) << st.str();
            EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, toy.failure({{"op", "get"}, {"path", path}}).getRC());
            continue;
        }
        ASSERT_EQ(CMPI_RC_OK, st.getRC()) << st.str();
        const json got = toy.call({{"op", "get"}, {"path", path}})["instances"][0];
        const json* kept = ToyTest::property(got, c.given["name"]);
        ASSERT_NE(nullptr, kept) << got;
        EXPECT_EQ(c.kept, (*kept)["value"]) << *kept;
    }
}

// A string key with a backslash or a double quote in it comes back in the
// path its create answers, and that path finds it again.
TEST(CimomStore, AKeyWithABackslashOrAQuoteRoundTripsThroughItsPath)
{
    Toy toy;
    for (const std::string name : {"a\\b", "a\"b", "\\", "a\\\"b\\"}) {
        SCOPED_TRACE(name);
        const std::string made =
            toy.call({{"op", "create"},
                      {"path", filterPath("", "Name=" + json(name).dump())},
                      {"properties", {named("Name", "string", name), named("Query", "string", "SELECT * FROM Toy_Alert")}}})["path"];
        const json got = toy.call({{"op", "get"}, {"path", made}});
        ASSERT_EQ(1u, got["instances"].size()) << made;
        const json* kept = ToyTest::property(got["instances"][0], "Name");
        ASSERT_NE(nullptr, kept) << got;
        EXPECT_EQ(name, (*kept)["value"]) << made;
        EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "delete"}, {"path", made}}).getRC()) << made;
        EXPECT_TRUE(
            toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}})["paths"]
                .empty());
    }
}

// A filter or handler made with its name alone is kept with every key a
// standard client gives it (its class, the system's class and this host's
// name), answered by its whole path and found by it; a create that names
// it again, by fewer or more of its keys, finds it there.
TEST(CimomStore, AFilterOrHandlerMadeWithItsNameAloneIsKeptWithEveryKey)
{
    char own[256] = {};
    ASSERT_EQ(0, gethostname(own, sizeof own - 1));
    for (const std::string cls : {"CIM_IndicationFilter", "CIM_IndicationHandlerCIMXML", "CIM_ListenerDestinationCIMXML"}) {
        SCOPED_TRACE(cls);
        Toy toy;
        const json properties = cls == "CIM_IndicationFilter"
                                    ? json::array({named("Query", "string", "SELECT * FROM Toy_Alert")})
                                    : json::array({named("Destination", "string", "http://localhost:1/")});
        const std::string at = "root/interop:" + cls + ".";
        const std::string whole = at + "CreationClassName=\"" + cls +
                                  "\",Name=\"n\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"" + own + "\"";
        const std::string made =
            toy.call({{"op", "create"}, {"path", at + "Name=\"n\""}, {"properties", properties}})["path"];
        for (const std::string& key : {"CreationClassName=\"" + cls + "\"", std::string("Name=\"n\""),
                                      std::string("SystemCreationClassName=\"CIM_ComputerSystem\""),
                                      "SystemName=\"" + std::string(own) + "\""})
            EXPECT_NE(std::string::npos, made.find(key)) << made;
        const json kept = toy.call({{"op", "get"}, {"path", whole}})["instances"][0];
        ASSERT_NE(nullptr, ToyTest::property(kept, "SystemName")) << kept.dump();
        EXPECT_EQ(own, (*ToyTest::property(kept, "SystemName"))["value"]);
        for (const std::string& again : {at + "Name=\"n\"", at + "CreationClassName=\"" + cls + "\",Name=\"n\"", whole}) {
            SCOPED_TRACE(again);
            CmpiCpp::CmpiStatus st = toy.failure({{"op", "create"}, {"path", again}, {"properties", properties}});
            EXPECT_EQ(CMPI_RC_ERR_ALREADY_EXISTS, st.getRC()) << st.str();
        }
        EXPECT_EQ(1u, toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", cls}})["paths"].size());
    }
}

namespace {

// The host renamed for as long as it lives (its other facts the system's).
class RenamedHost : public KAVHost::HostBackend {
public:
    explicit RenamedHost(const std::string& name) : _name(name), _was(KAVHost::hostBackend())
    {
        KAVHost::installHostBackend(this);
    }
    ~RenamedHost() override { KAVHost::installHostBackend(_was); }
    int uname(struct utsname* u) override
    {
        const int rc = ::uname(u);
        snprintf(u->nodename, sizeof u->nodename, "%s", _name.c_str());
        return rc;
    }
    int socket(int, int, int) override { return NotMine; }
    bool ownsSocket(int) override { return false; }
    int ioctl(int, unsigned long, void*) override { return NotMine; }
    int close(int) override { return NotMine; }

private:
    std::string _name;
    KAVHost::HostBackend* _was;
};

} // namespace

// A filter or handler made by its name alone is found by its name alone
// in any spelling of its class, whichever it was made in, and after the
// host is renamed: got, named by a subscription, and deleted.
TEST(CimomStore, ANameAloneFindsWhatItMadeInAnySpellingAndAfterARename)
{
    const char* const filterSpellings[] = {"CIM_IndicationFilter", "cim_indicationfilter", "CIM_INDICATIONFILTER"};
    const char* const handlerSpellings[] = {"CIM_IndicationHandlerCIMXML", "cim_indicationhandlercimxml",
                                            "CIM_INDICATIONHANDLERCIMXML"};
    for (const bool renamed : {false, true}) {
        for (size_t made = 0; made < 3; made++) {
            for (size_t asked = 0; asked < 3; asked++) {
                SCOPED_TRACE(std::string(renamed ? "renamed, " : "") + "made as " + filterSpellings[made] + ", asked as " +
                             filterSpellings[asked]);
                Toy toy;
                auto at = [](const char* cls) { return std::string("root/interop:") + cls + ".Name=\"n\""; };
                const std::string whole = toy.call({{"op", "create"},
                          {"path", at(filterSpellings[made])},
                          {"properties", {named("Query", "string", "SELECT * FROM Toy_Alert"),
                                          named("SourceNamespace", "string", "root/toy")}}})["path"];
                toy.call({{"op", "create"},
                          {"path", at(handlerSpellings[made])},
                          {"properties", {named("Destination", "string", "http://localhost:1/")}}});
                std::unique_ptr<RenamedHost> host(renamed ? new RenamedHost("renamed.example") : nullptr);
                const std::string filter = at(filterSpellings[asked]), handler = at(handlerSpellings[asked]);
                for (const std::string& end : {filter, handler, whole}) {
                    CmpiCpp::CmpiStatus st = toy.failure({{"op", "get"}, {"path", end}});
                    EXPECT_EQ(CMPI_RC_OK, st.getRC()) << end << ": " << st.str();
                }
                const std::string sub = "root/interop:CIM_IndicationSubscription.Filter=" + json(filter).dump() +
                                        ",Handler=" + json(handler).dump();
                CmpiCpp::CmpiStatus st = toy.failure(
                    {{"op", "create"},
                     {"path", sub},
                     {"properties", {named("Filter", "ref", filter), named("Handler", "ref", handler)}}});
                EXPECT_EQ(CMPI_RC_OK, st.getRC()) << st.str();
                EXPECT_EQ(CMPI_RC_ERR_FAILED, toy.failure({{"op", "delete"}, {"path", filter}}).getRC());
                EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "delete"}, {"path", sub}}).getRC());
                for (const std::string& end : {filter, handler}) {
                    EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "delete"}, {"path", end}}).getRC()) << end;
                    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, toy.failure({{"op", "get"}, {"path", end}}).getRC()) << end;
                }
            }
        }
    }
}

// A key stays what its path holds: a modify that changes a key's value is
// refused (naming the key) and leaves the instance as it was; one giving
// the same value again, in any form its class reads as that value, or
// leaving the keys out, is taken.
TEST(CimomStore, AModifyNeverChangesAKeyUnderItsPath)
{
    char own[256] = {};
    ASSERT_EQ(0, gethostname(own, sizeof own - 1));
    const std::string path = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"k\","
                             "SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"" + std::string(own) + "\"";
    const struct {
        const char* what;
        json properties;
        int rc;
    } cases[] = {
        {"another Name", {named("Name", "string", "kX")}, CMPI_RC_ERR_INVALID_PARAMETER},
        {"another SystemName", {named("SystemName", "string", "elsewhere")}, CMPI_RC_ERR_INVALID_PARAMETER},
        {"another CreationClassName", {named("CreationClassName", "string", "CIM_Other")},
         CMPI_RC_ERR_INVALID_PARAMETER},
        {"another Name beside a property", {named("Description", "string", "d"), named("Name", "string", "kX")},
         CMPI_RC_ERR_INVALID_PARAMETER},
        {"the same Name", {named("Name", "string", "k"), named("Description", "string", "d")}, CMPI_RC_OK},
        {"every key as it is", {named("CreationClassName", "string", "CIM_IndicationFilter"), named("Name", "string", "k"),
                                named("SystemCreationClassName", "string", "CIM_ComputerSystem"),
                                named("SystemName", "string", own), named("Description", "string", "d")},
         CMPI_RC_OK},
        {"no key", {named("Description", "string", "d")}, CMPI_RC_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Toy toy;
        toy.call({{"op", "create"}, {"path", path}, {"properties", {named("Query", "string", "SELECT * FROM Toy_Alert")}}});
        CmpiCpp::CmpiStatus st = toy.failure({{"op", "modify"}, {"path", path}, {"properties", c.properties}});
        EXPECT_EQ(c.rc, st.getRC()) << st.str();
        if (c.rc != CMPI_RC_OK) {
            EXPECT_NE(std::string::npos, st.str().find(c.properties.back()["name"].get<std::string>())) << st.str();
        }
        const json kept = toy.call({{"op", "get"}, {"path", path}})["instances"][0];
        EXPECT_EQ(path, kept["path"]);
        for (const char* key : {"CreationClassName", "Name", "SystemName"}) {
            const json* p = ToyTest::property(kept, key);
            EXPECT_TRUE(p == nullptr || path.find(std::string(key) + "=" + (*p)["value"].dump()) != std::string::npos)
                << kept.dump();
        }
        const json* description = ToyTest::property(kept, "Description");
        EXPECT_EQ(c.rc == CMPI_RC_OK, description != nullptr && (*description)["value"] == "d") << kept.dump();
    }
}

// A path whose key comes in another form than its class declares is read
// as the declared type where it can be, and then finds what it names, by
// one rule for a look-up and a create alike (as a provider's up-call, or
// the index, asks): a reference's text for a reference key names that
// reference; a reference for a string key, or a text naming no path for a
// reference key, is refused.
TEST(CimomStore, AKeyInAnotherFormThanDeclaredIsReadAsDeclaredOrRefused)
{
    Toy toy;
    const std::string sub = toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy");
    const std::string filter =
        toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}})["paths"][0];
    auto parsed = [](const std::string& text) { return Cimom::PathHolder(Cimom::parseObjectPath(text)).release(); };
    const struct {
        const char* what;
        std::function<CMPIObjectPath*()> path;
        int get, create;
    } cases[] = {
        {"a filter by its keys", [&] { return parsed(filter); }, CMPI_RC_OK, CMPI_RC_ERR_ALREADY_EXISTS},
        {"a filter's string key as a reference",
         [&] {
             CMPIObjectPath* p = parsed(filter);
             CMPIValue v;
             v.ref = parsed(filter);
             p->ft->addKey(p, "Name", &v, CMPI_ref);
             v.ref->ft->release(v.ref);
             return p;
         },
         CMPI_RC_ERR_TYPE_MISMATCH, CMPI_RC_ERR_TYPE_MISMATCH},
        {"a subscription's reference keys as their paths' text", [&] { return parsed(sub); }, CMPI_RC_OK,
         CMPI_RC_ERR_ALREADY_EXISTS},
        {"a subscription's reference key as a text naming no path",
         [&] {
             CMPIObjectPath* p = parsed(sub);
             p->ft->addKey(p, "Filter", reinterpret_cast<const CMPIValue*>("no path"), CMPI_chars);
             return p;
         },
         CMPI_RC_ERR_TYPE_MISMATCH, CMPI_RC_ERR_TYPE_MISMATCH},
    };
    Cimom::OmContext* octx = toy.om().requestContext("root");
    const CMPIContext* ctx = Cimom::contextOf(octx);
    auto status = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const CmpiCpp::CmpiStatus& s) {
            return static_cast<int>(s.getRC());
        }
        return static_cast<int>(CMPI_RC_OK);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cimom::PathHolder p(c.path());
        int found = 0;
        EXPECT_EQ(c.get, status([&] { toy.om().getInstance(ctx, p.op, nullptr, [&](const CMPIData&) { found++; }); }));
        EXPECT_EQ(c.get == CMPI_RC_OK ? 1 : 0, found);
        // (Its keys its properties too, as a client gives them.)
        Cimom::InstanceHolder inst(Cimom::newInstance(p.op));
        for (CMPICount i = 0; i < p.op->ft->getKeyCount(p.op, nullptr); i++) {
            CMPIString* name = nullptr;
            CMPIData d = p.op->ft->getKeyAt(p.op, i, &name, nullptr);
            inst->ft->setProperty(inst.get(), Cimom::chars(name), &d.value, d.type);
            name->ft->release(name);
        }
        EXPECT_EQ(c.create, status([&] {
                      Cimom::PathHolder made(toy.om().createInstance(ctx, p.op, inst.get()));
                  }));
    }
    Cimom::deleteContext(octx);
    for (const char* cls : {"CIM_IndicationFilter", "CIM_IndicationSubscription"}) {
        EXPECT_EQ(1u,
                  toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", cls}})["paths"].size());
    }
}

// What is kept is served as CIM-XML, which cannot carry a control character
// (but tab and line ends), U+FFFE, U+FFFF or bytes that are not UTF-8: a
// create or modify giving one in a string, an element of a string array or
// a key is refused CMPI_RC_ERR_INVALID_PARAMETER naming the property, and
// nothing is kept or changed; what XML carries is kept.
TEST(CimomStore, TextXmlCannotCarryIsNotKept)
{
    const struct {
        const char* what;
        json property; // an ElementName, or the one named (a Name: a key, in the path)
        bool kept;
    } cases[] = {
        {"U+0001", {{"type", "string"}, {"value", "QNC\u0001X"}}, false},
        {"escape", {{"type", "string"}, {"value", "\x1b[0m"}}, false},
        {"U+FFFE", {{"type", "string"}, {"value", "a\xef\xbf\xbe"}}, false},
        {"U+FFFF", {{"type", "string"}, {"value", "\xef\xbf\xbf"}}, false},
        {"an element of an array",
         {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true}, {"value", {"a", nullptr, "b\u0002"}}},
         false},
        {"the first element of an array",
         {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true}, {"value", {"b\u0002", "a"}}}, false},
        {"a key", {{"name", "Name"}, {"type", "string"}, {"value", "f\u001f"}}, false},
        // (Which C text would cut short.)
        {"U+0000", {{"type", "string"}, {"value", std::string("a\0b", 3)}}, false},
        {"U+0000 in an element of an array",
         {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true}, {"value", {"a", std::string("b\0", 2)}}},
         false},
        {"U+0000 in the first element of an array",
         {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true}, {"value", {std::string("\0", 1), "a"}}},
         false},
        {"tab, line ends and others", {{"type", "string"}, {"value", "a\tb\r\nc\u007f\u00e9\u20ac\ufffd\U0001F600"}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Toy toy;
        json given = c.property;
        const std::string name = given.value("name", std::string("ElementName"));
        given["name"] = name;
        const bool key = name == "Name";
        const std::string path =
            key ? filterPath("", "CreationClassName=\"CIM_IndicationFilter\",Name=\"" + given["value"].get<std::string>() + "\"")
                : filterPath("");
        json properties = {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM Toy_Alert"}},
                           {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}};
        if (!key)
            properties.push_back(given);
        CmpiCpp::CmpiStatus made = toy.failure({{"op", "create"}, {"path", path}, {"properties", properties}});
        const json enumerate = {{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}};
        if (c.kept) {
            EXPECT_EQ(CMPI_RC_OK, made.getRC()) << made.str();
            const json got = toy.call({{"op", "get"}, {"path", path}});
            bool found = false;
            for (const json& p : got["instances"][0]["properties"])
                found = found || (p["name"] == name && p["value"] == given["value"]);
            EXPECT_TRUE(found) << got;
            continue;
        }
        EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, made.getRC()) << made.str();
        EXPECT_NE(std::string::npos, made.getMsg().find(name)) << made.getMsg();
        EXPECT_TRUE(toy.call(enumerate)["instances"].empty());
        if (key)
            continue; // (a key is not modified)
        // Kept without it, then modified to hold it: refused, unchanged.
        properties.erase(properties.size() - 1);
        toy.call({{"op", "create"}, {"path", path}, {"properties", properties}});
        CmpiCpp::CmpiStatus modified = toy.failure({{"op", "modify"}, {"path", path}, {"properties", {given}}});
        EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, modified.getRC()) << modified.str();
        EXPECT_NE(std::string::npos, modified.getMsg().find(name)) << modified.getMsg();
        const json got = toy.call({{"op", "get"}, {"path", path}});
        for (const json& p : got["instances"][0]["properties"])
            EXPECT_NE(name, p["name"]) << got;
    }
}
