// The stand-in object manager end to end: the toy provider module loaded
// through its factories, asked over the socket as a management client asks.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <pwd.h>
#include <set>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::property;
using ToyTest::Toy;
using ToyTest::widget1;

namespace {

std::set<std::string> pathsOf(const json& answer, const char* key = "instances")
{
    std::set<std::string> s;
    for (const json& i : answer[key])
        s.insert(i.is_string() ? i.get<std::string>() : i["path"].get<std::string>());
    return s;
}

const char* const gizmo1 = "//toyhost/root/toy:Toy_Gizmo.CreationClassName=\"Toy_Gizmo\",Id=\"g1\"";
const char* const gizmo2 = "//toyhost/root/toy:Toy_Gizmo.CreationClassName=\"Toy_Gizmo\",Id=\"g2\"";

std::string widget(int id)
{
    return "//toyhost/root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"" + std::to_string(id) + "\"";
}

TEST(Cimom, BaseClassEnumerationReachesEverySubclassProvider)
{
    Toy toy;
    json all = toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_ManagedElement"}});
    EXPECT_EQ((std::set<std::string>{widget(1), widget(2), widget(3), gizmo1, gizmo2}), pathsOf(all));
    json names = toy.call({{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_ManagedElement"}});
    EXPECT_EQ(pathsOf(all), pathsOf(names, "paths"));
    json gizmos = toy.call({{"op", "enumerate"}, {"namespace", "ROOT/TOY"}, {"class", "toy_gizmo"}});
    EXPECT_EQ((std::set<std::string>{gizmo1, gizmo2}), pathsOf(gizmos));
}

TEST(Cimom, PropertyListsAreNullUnlessTheClientGivesOne)
{
    Toy toy;
    toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}});
    EXPECT_NE(std::string::npos, toy.state().find("properties=NULL"));
    toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}, {"properties", {"Name", "Id"}}});
    EXPECT_NE(std::string::npos, toy.state().find("properties=Name,Id"));
}

// Whatever the provider returns, a client with a property list gets only
// the properties it names (in any case); an empty list leaves none.
TEST(Cimom, PropertyListsRestrictTheInstancesReturned)
{
    Toy toy;
    struct {
        json request;
        json properties;
        std::set<std::string> names;
    } cases[] = {
        {{{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_ManagedElement"}}, {"name"}, {"Name"}},
        {{{"op", "get"}, {"path", gizmo1}}, {"ID", "Nothing"}, {"Id"}},
        {{{"op", "get"}, {"path", gizmo1}}, json::array(), {}},
        {{{"op", "associators"}, {"path", widget1}}, {"Name", "Id"}, {"Name", "Id"}},
        {{{"op", "references"}, {"path", gizmo1}}, {"widget"}, {"Widget"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.request.dump() + " " + c.properties.dump());
        json whole = toy.call(c.request);
        c.request["properties"] = c.properties;
        json limited = toy.call(c.request);
        ASSERT_FALSE(limited["instances"].empty());
        EXPECT_EQ(pathsOf(whole), pathsOf(limited)); // the same instances, keys and all
        for (const json& inst : limited["instances"]) {
            std::set<std::string> got;
            for (const json& p : inst["properties"])
                got.insert(p["name"].get<std::string>());
            EXPECT_EQ(c.names, got);
        }
    }
}

TEST(Cimom, GetInstanceWithEveryValueType)
{
    Toy toy;
    // The provider compares after setting its host: the client may leave it out.
    json got = toy.call({{"op", "get"}, {"path", "root/toy:Toy_Widget.Id=\"2\",CreationClassName=\"Toy_Widget\""}});
    ASSERT_EQ(1u, got["instances"].size());
    const json& w = got["instances"][0];
    EXPECT_EQ(widget(2), w["path"]);
    struct Case {
        const char* name;
        json expected;
    } cases[] = {
        {"Name", {{"type", "string"}, {"value", "widget 2"}}},
        {"Enabled", {{"type", "boolean"}, {"value", false}}},
        {"U8", {{"type", "uint8"}, {"value", 2}}},
        {"U64", {{"type", "uint64"}, {"value", 1000000000002ULL}}},
        {"S32", {{"type", "sint32"}, {"value", -100002}}},
        {"S64", {{"type", "sint64"}, {"value", -1000000000002LL}}},
        {"R64", {{"type", "real64"}, {"value", 0.5}}},
        {"Created", {{"type", "dateTime"}, {"value", "20231114221322.000000+000"}}},
        {"Uptime", {{"type", "dateTime"}, {"value", "00000000000002.000000:000"}}},
        {"Gizmo", {{"type", "string"}, {"value", gizmo1}}},
        {"Tags", {{"type", "string"}, {"array", true}, {"value", {"a", nullptr, "c"}}}},
        {"Levels", {{"type", "uint16"}, {"array", true}, {"value", {2, 4}}}},
        {"Note", {{"type", "string"}, {"value", "widget 2 of 3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json* p = property(w, c.name);
        ASSERT_NE(nullptr, p);
        json expected = c.expected;
        expected["name"] = c.name;
        EXPECT_EQ(expected, *p);
    }
}

// The wire's text of each kind of value, written straight from CMPI as a
// tree of JSON would dump it: escapes, UTF-8 that is not (replaced, never
// sent as bytes no JSON reader takes), the integers' extremes, nulls.
TEST(CimomWire, ValuesAreWrittenAsTheirJsonText)
{
    auto str = [](const std::string& text) {
        CMPIData d = {CMPI_string, CMPI_goodValue, {}};
        d.value.string = Cimom::newString(text);
        return d;
    };
    auto num = [](CMPIType t, auto set) {
        CMPIData d = {t, CMPI_goodValue, {}};
        set(d.value);
        return d;
    };
    CMPIData nullString = {CMPI_string, CMPI_nullValue, {}};
    CMPIData nullArray = {CMPI_uint8 | CMPI_ARRAY, CMPI_nullValue, {}};
    CMPIData tags = {CMPI_string | CMPI_ARRAY, CMPI_goodValue, {}};
    tags.value.array = Cimom::newArray(2, CMPI_string);
    tags.value.array->ft->setElementAt(tags.value.array, 0, reinterpret_cast<const CMPIValue*>("a"), CMPI_chars);
    const std::string replaced = "\xef\xbf\xbd";
    // Long texts, their escapes and characters of several bytes falling
    // across wherever the writing gathers its bytes.
    std::string longText;
    for (int i = 0; longText.size() < 5000; i++)
        longText += std::string(static_cast<size_t>(i % 13), 'a') + (i % 3 ? "\"" : "\n") + "\xc3\xa9\x01";
    CMPIData longTags = {CMPI_string | CMPI_ARRAY, CMPI_goodValue, {}};
    const std::string longTexts[] = {longText, "x" + longText, longText + "y"};
    longTags.value.array = Cimom::newArray(3, CMPI_string);
    for (CMPICount i = 0; i < 3; i++)
        longTags.value.array->ft->setElementAt(longTags.value.array, i,
                                               reinterpret_cast<const CMPIValue*>(longTexts[i].c_str()), CMPI_chars);
    const std::string longJson = json(longText).dump();
    struct Case {
        const char* what;
        CMPIData d;
        std::string text;
    } cases[] = {
        {"plain", str("plain"), R"({"type":"string","value":"plain"})"},
        {"escaped", str("q\"b\\n\n\x01\x1f\t"), R"({"type":"string","value":"q\"b\\n\n\u0001\u001f\t"})"},
        {"UTF-8", str("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
         "{\"type\":\"string\",\"value\":\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"}"},
        {"a stray byte", str("a\xff" "b"), "{\"type\":\"string\",\"value\":\"a" + replaced + "b\"}"},
        {"an overlong NUL", str("\xc0\x80"), "{\"type\":\"string\",\"value\":\"" + replaced + replaced + "\"}"},
        {"a surrogate", str("\xed\xa0\x80"),
         "{\"type\":\"string\",\"value\":\"" + replaced + replaced + replaced + "\"}"},
        {"cut short", str("x\xe2\x82"), "{\"type\":\"string\",\"value\":\"x" + replaced + replaced + "\"}"},
        {"null", nullString, R"({"type":"string","value":null})"},
        {"uint64", num(CMPI_uint64, [](CMPIValue& v) { v.uint64 = 18446744073709551615ULL; }),
         R"({"type":"uint64","value":18446744073709551615})"},
        {"sint64", num(CMPI_sint64, [](CMPIValue& v) { v.sint64 = INT64_MIN; }),
         R"({"type":"sint64","value":-9223372036854775808})"},
        {"sint8", num(CMPI_sint8, [](CMPIValue& v) { v.sint8 = -128; }), R"({"type":"sint8","value":-128})"},
        {"char16", num(CMPI_char16, [](CMPIValue& v) { v.char16 = 0x20ac; }), R"({"type":"char16","value":8364})"},
        {"real64", num(CMPI_real64, [](CMPIValue& v) { v.real64 = 0.1; }), R"({"type":"real64","value":0.1})"},
        {"real32", num(CMPI_real32, [](CMPIValue& v) { v.real32 = 0.5f; }), R"({"type":"real32","value":0.5})"},
        {"boolean", num(CMPI_boolean, [](CMPIValue& v) { v.boolean = 1; }), R"({"type":"boolean","value":true})"},
        {"null array", nullArray, R"({"array":true,"type":"uint8","value":null})"},
        {"array", tags, R"({"array":true,"type":"string","value":["a",null]})"},
        {"long", str(longText), R"({"type":"string","value":)" + longJson + "}"},
        {"long array", longTags,
         R"({"array":true,"type":"string","value":[)" + longJson + "," + json(longTexts[1]).dump() + "," +
             json(longTexts[2]).dump() + "]}"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        Cimom::writeData(text, c.d);
        EXPECT_EQ(c.text, text);
        // Whatever the value held, the text is JSON that a strict reader takes.
        EXPECT_FALSE(json::parse(text, nullptr, false).is_discarded());
        Cimom::freeData(c.d);
    }
}

TEST(Cimom, BadRequestsGetTheirStatusAndTheObjectManagerKeepsServing)
{
    Toy toy;
    struct Case {
        const char* what;
        json request;
        int code;
        const char* message; // part of it
    } cases[] = {
        {"unknown namespace", {{"op", "enumerate"}, {"namespace", "root/none"}, {"class", "Toy_Widget"}}, 3, "root/none"},
        {"unknown class", {{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_None"}}, 5, "Toy_None"},
        {"class of another namespace", {{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "Toy_Widget"}},
         5, "Toy_Widget"},
        {"path of another namespace",
         {{"op", "get"}, {"path", "root/interop:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\""}}, 5,
         "Toy_Widget"},
        {"malformed path", {{"op", "get"}, {"path", "root/toy:Toy_Widget.Id="}}, 4, "malformed object path"},
        {"path without namespace", {{"op", "get"}, {"path", "garbage"}}, 4, "malformed object path"},
        {"no such instance", {{"op", "get"}, {"path", widget(9)}}, 6, "no such toy"},
        {"missing key", {{"op", "delete"}, {"path", "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\""}}, 12, "Id"},
        {"unknown method", {{"op", "invoke"}, {"path", widget1}, {"method", "Fly"}}, 17, "Fly"},
        {"provider fails",
         {{"op", "invoke"}, {"path", widget1}, {"method", "Fail"},
          {"args", {{{"name", "Code"}, {"type", "uint32"}, {"value", 7}},
                    {{"name", "Message"}, {"type", "string"}, {"value", "not today"}}}}},
         7, "not today"},
        // A code of CMPI's own, which no client knows, answered as
        // CIM_ERR_FAILED naming it; the last of the operations' own kept.
        {"provider throws", {{"op", "invoke"}, {"path", widget1}, {"method", "Throw"}}, 1,
         "the toy broke (provider status 100)"},
        {"provider fails with a code of its own",
         {{"op", "invoke"}, {"path", widget1}, {"method", "Fail"},
          {"args", {{{"name", "Code"}, {"type", "uint32"}, {"value", 200}},
                    {{"name", "Message"}, {"type", "string"}, {"value", "not mine."}}}}},
         1, "not mine (provider status 200)"},
        {"provider fails with a code between the operations'",
         {{"op", "invoke"}, {"path", widget1}, {"method", "Fail"},
          {"args", {{{"name", "Code"}, {"type", "uint32"}, {"value", 18}}}}},
         1, "provider status 18"},
        {"provider fails with the operations' last code",
         {{"op", "invoke"}, {"path", widget1}, {"method", "Fail"},
          {"args", {{{"name", "Code"}, {"type", "uint32"}, {"value", 28}},
                    {{"name", "Message"}, {"type", "string"}, {"value", "shutting down"}}}}},
         28, "shutting down"},
        {"no method provider", {{"op", "invoke"}, {"path", gizmo1}, {"method", "Echo"}}, 7, "Toy_Gizmo"},
        {"bad argument value",
         {{"op", "invoke"}, {"path", widget1}, {"method", "Echo"},
          {"args", {{{"name", "X"}, {"type", "uint8"}, {"value", 256}}}}},
         13, "uint8"},
        {"unknown operation", {{"op", "fly"}}, 4, "fly"},
        {"query", {{"op", "associators"}, {"path", widget1}, {"assocClass", "Toy_None"}}, 5, "Toy_None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CmpiCpp::CmpiStatus s = toy.failure(c.request);
        EXPECT_EQ(c.code, s.getRC());
        EXPECT_NE(std::string::npos, s.getMsg().find(c.message)) << s.getMsg();
        EXPECT_EQ(3u, toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}})["instances"].size());
    }
    // A status without a message stays without one.
    CmpiCpp::CmpiStatus bare =
        toy.failure({{"op", "invoke"}, {"path", widget1}, {"method", "Fail"},
                     {"args", {{{"name", "Code"}, {"type", "uint32"}, {"value", 6}}}}});
    EXPECT_EQ(6, bare.getRC());
    EXPECT_EQ("", bare.getMsg());
}

TEST(Cimom, CreateModifyDeleteThroughTheProvider)
{
    Toy toy;
    std::string w7 = widget(7);
    json made = toy.call({{"op", "create"}, {"path", w7},
                          {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "seventh"}}}}});
    EXPECT_EQ(w7, made["path"]);
    EXPECT_EQ(11, toy.failure({{"op", "create"}, {"path", w7},
                               {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "again"}}}}})
                      .getRC());
    toy.call({{"op", "modify"}, {"path", w7}, {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "renamed"}}}}});
    json got = toy.call({{"op", "get"}, {"path", w7}});
    EXPECT_EQ("renamed", (*property(got["instances"][0], "Name"))["value"]);
    toy.call({{"op", "delete"}, {"path", w7}});
    EXPECT_EQ(6, toy.failure({{"op", "get"}, {"path", w7}}).getRC());
    EXPECT_EQ(6, toy.failure({{"op", "delete"}, {"path", w7}}).getRC());
}

TEST(Cimom, InvokeCarriesArgumentsBothWays)
{
    Toy toy;
    json args = {
        {{"name", "S"}, {"type", "string"}, {"value", "text"}},
        {{"name", "B"}, {"type", "boolean"}, {"value", true}},
        {{"name", "N"}, {"type", "sint64"}, {"value", -5}},
        {{"name", "R"}, {"type", "ref"}, {"value", gizmo2}},
        {{"name", "T"}, {"type", "dateTime"}, {"value", "20260102030405.000006+000"}},
        {{"name", "A"}, {"type", "uint32"}, {"array", true}, {"value", {1, nullptr, 3}}},
    };
    json answer = toy.invoke(widget1, "Echo", args);
    EXPECT_EQ((json{{"type", "uint32"}, {"value", 6}}), answer["return"]);
    EXPECT_EQ(args, answer["out"]);
}

TEST(Cimom, AssociatorsAndReferences)
{
    Toy toy;
    auto ask = [&](const char* op, const std::string& path, json filters = json::object()) {
        json req = filters;
        req["op"] = op;
        req["path"] = path;
        return toy.call(req);
    };
    EXPECT_EQ((std::set<std::string>{gizmo2}), pathsOf(ask("associators", widget1)));
    EXPECT_EQ((std::set<std::string>{widget(1), widget(3)}), pathsOf(ask("associatorNames", gizmo2), "paths"));
    // A result class filter goes through the class hierarchy.
    EXPECT_EQ(1u, ask("associatorNames", widget1, {{"resultClass", "Toy_ManagedElement"}})["paths"].size());
    EXPECT_EQ(0u, ask("associatorNames", widget1, {{"resultClass", "Toy_Widget"}})["paths"].size());
    EXPECT_EQ(0u, ask("associatorNames", widget1, {{"role", "Gizmo"}})["paths"].size());
    EXPECT_EQ(1u, ask("associatorNames", widget1, {{"role", "Widget"}, {"resultRole", "Gizmo"}})["paths"].size());

    json refs = ask("references", gizmo1);
    ASSERT_EQ(1u, refs["instances"].size());
    const json& link = refs["instances"][0];
    EXPECT_EQ(widget(2), (*property(link, "Widget"))["value"]);
    json refNames = ask("referenceNames", gizmo1, {{"resultClass", "Toy_Link"}});
    EXPECT_EQ(link["path"], refNames["paths"][0]);
}

// The links the association operations answer are instances of their
// class too: each path ReferenceNames answers is found by GetInstance, its
// ends references, and the class's enumerations answer the same links; a
// path pairing ends that no link joins is not found.
TEST(Cimom, TheLinksTheAssociationsAnswerAreInstances)
{
    Toy toy;
    std::set<std::string> answered;
    for (const std::string& end : {widget(1), widget(2), widget(3), std::string(gizmo1), std::string(gizmo2)}) {
        const json names = toy.call({{"op", "referenceNames"}, {"path", end}});
        for (const json& p : names["paths"])
            answered.insert(p.get<std::string>());
    }
    ASSERT_EQ(3u, answered.size());
    std::set<std::pair<std::string, std::string>> ends;
    for (const std::string& path : answered) {
        SCOPED_TRACE(path);
        CmpiCpp::CmpiStatus st = toy.failure({{"op", "get"}, {"path", path}});
        ASSERT_EQ(CMPI_RC_OK, st.getRC()) << st.str();
        json got = toy.call({{"op", "get"}, {"path", path}});
        ASSERT_EQ(1u, got["instances"].size());
        const json& link = got["instances"][0];
        EXPECT_EQ(path, link["path"]);
        const json *w = property(link, "Widget"), *g = property(link, "Gizmo");
        ASSERT_TRUE(w != nullptr && g != nullptr) << link.dump();
        EXPECT_EQ("ref", (*w)["type"]);
        EXPECT_EQ("ref", (*g)["type"]);
        ends.insert({(*w)["value"].get<std::string>(), (*g)["value"].get<std::string>()});
    }
    EXPECT_EQ((std::set<std::pair<std::string, std::string>>{{widget(1), gizmo2}, {widget(2), gizmo1}, {widget(3), gizmo2}}),
              ends);
    EXPECT_EQ(answered, pathsOf(toy.call({{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Link"}}), "paths"));
    EXPECT_EQ(answered, pathsOf(toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Link"}})));
    std::string unlinked = *answered.begin();
    const size_t g = unlinked.find("Id=\\\"g");
    ASSERT_NE(std::string::npos, g) << unlinked;
    unlinked[g + 6] = unlinked[g + 6] == '1' ? '2' : '1';
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, toy.failure({{"op", "get"}, {"path", unlinked}}).getRC()) << unlinked;
}

// A provider that refuses role filters (as one that does not filter by
// them does) answers a request with a role or result role as one that
// filters: the object manager asks it for the references without them and
// keeps what plays the roles.
TEST(Cimom, RolesAProviderRefusesAreFilteredByTheObjectManager)
{
    Toy toy;
    auto ask = [&](const char* op, const std::string& path, json filters) {
        json req = filters;
        req["op"] = op;
        req["path"] = path;
        json answer = toy.call(req);
        std::set<std::string> out;
        for (const json& i : answer.contains("paths") ? answer["paths"] : answer["instances"])
            out.insert(i.dump());
        return out;
    };
    const struct {
        const char* op;
        std::string path;
        json filters;
        size_t count;
    } cases[] = {
        {"associatorNames", widget1, {{"role", "Widget"}, {"resultRole", "Gizmo"}}, 1},
        {"associatorNames", gizmo2, {{"resultRole", "Widget"}}, 2},
        {"associatorNames", gizmo2, {{"resultRole", "Widget"}, {"resultClass", "Toy_Gizmo"}}, 0},
        {"associatorNames", gizmo2, {{"role", "Widget"}}, 0},
        {"associatorNames", widget1, {{"resultRole", "Widget"}}, 0},
        {"associators", gizmo2, {{"role", "Gizmo"}, {"assocClass", "Toy_Link"}}, 2},
        {"associators", widget1, {{"resultRole", "Gizmo"}, {"properties", {"Name"}}}, 1},
        {"referenceNames", gizmo1, {{"role", "Gizmo"}}, 1},
        {"referenceNames", gizmo1, {{"role", "Widget"}}, 0},
        {"references", widget1, {{"role", "Widget"}, {"resultClass", "Toy_Link"}}, 1},
    };
    std::vector<std::set<std::string>> filtering;
    for (const auto& c : cases)
        filtering.push_back(ask(c.op, c.path, c.filters));
    toy.invoke(widget1, "RefuseRoles", {{{"name", "Refuse"}, {"type", "boolean"}, {"value", true}}});
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(c.op) + " " + c.filters.dump());
        EXPECT_EQ(c.count, filtering[i].size());
        EXPECT_EQ(filtering[i], ask(c.op, c.path, c.filters));
    }
    // (Each was refused by the toy first.)
    EXPECT_NE(std::string::npos, toy.state().find(" refused=" + std::to_string(std::size(cases)))) << toy.state();
}

TEST(Cimom, UpcallsFromInsideARequestAndFromAnAttachedThread)
{
    Toy toy;
    json args = {{{"name", "Namespace"}, {"type", "string"}, {"value", "root/toy"}},
                 {{"name", "ClassName"}, {"type", "string"}, {"value", "Toy_ManagedElement"}}};
    json counted = toy.invoke(widget1, "CountUp", args);
    EXPECT_EQ(5, counted["return"]["value"]);
    EXPECT_EQ(5, counted["out"][0]["value"]);
    EXPECT_EQ("widget 1", counted["out"][1]["value"]);

    json relayed = toy.invoke(widget1, "Relay");
    EXPECT_EQ(2, relayed["return"]["value"]);
    EXPECT_EQ(2, relayed["out"][0]["value"]);
    EXPECT_EQ("relayed", relayed["out"][1]["value"]);

    EXPECT_EQ(2, toy.invoke(widget1, "Threaded")["return"]["value"]);

    // What the broker made in one call is gone when the call returns; what
    // the binding keeps (its clones) lives on: here a path the provider
    // made when it was built.
    EXPECT_EQ("root/toy:Toy_Widget.Id=\"home\"", toy.invoke(widget1, "Kept")["return"]["value"]);

    // As a standard broker does, an up-call's request carries the caller's
    // principal and no entry a provider added to its context.
    EXPECT_EQ("principal=root toyentry=0", toy.invoke(widget1, "Context")["return"]["value"]);
    EXPECT_EQ("principal=root toyentry=1 / principal=root toyentry=0",
              toy.invoke(widget1, "RelayContext")["return"]["value"]);
}

std::string quotedText(const std::string& text)
{
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

json filterInstance(const std::string& query, const std::string& sourceNs)
{
    return {{"op", "create"},
            {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"kav\","
                     "SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
            {"properties",
             {{{"name", "Name"}, {"type", "string"}, {"value", "kav"}},
              {{"name", "Query"}, {"type", "string"}, {"value", query}},
              {{"name", "QueryLanguage"}, {"type", "string"}, {"value", "WQL"}},
              {{"name", "SourceNamespace"}, {"type", "string"}, {"value", sourceNs}}}}};
}

TEST(Cimom, SubscriptionsActivateIndicationProvidersAndWatchersReceive)
{
    Toy toy;
    json filter = filterInstance("SELECT * FROM CIM_ProcessIndication", "root/toy");
    std::string filterPath = toy.call(filter)["path"];
    EXPECT_EQ(11, toy.failure(filter).getRC());
    std::string handlerPath =
        toy.call({{"op", "create"},
                  {"path", "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
                           "Name=\"kav\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
                  {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost"}}}}})["path"];
    EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0"));
    json subscription = {{"op", "create"},
                         {"path", "root/interop:CIM_IndicationSubscription.Filter=" + quotedText(filterPath) +
                                      ",Handler=" + quotedText(handlerPath)},
                         {"properties",
                          {{{"name", "Filter"}, {"type", "ref"}, {"value", filterPath}},
                           {{"name", "Handler"}, {"type", "ref"}, {"value", handlerPath}}}}};
    std::string subPath = toy.call(subscription)["path"];
    EXPECT_NE(std::string::npos, toy.state().find("enabled=1 filters=1 query=SELECT * FROM CIM_ProcessIndication"));
    // Kept by the object manager: the filter and handler are managed elements, the subscription is not.
    EXPECT_EQ(2u, toy.call({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_ManagedElement"}})["instances"].size());
    EXPECT_EQ((std::set<std::string>{subPath}),
              pathsOf(toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationSubscription"}}), "paths"));

    CmpiCpp::CimClient watcher(toy.socket(), ToyTest::waitMs);
    watcher.send({{"op", "watch"}, {"namespace", "root/toy"}});
    json msg;
    ASSERT_EQ("", ToyTest::receive(watcher, msg, "the watch's first answer"));
    EXPECT_TRUE(msg["ok"].get<bool>());
    toy.invoke(widget1, "Raise", json::array({{{"name", "Message"}, {"type", "string"}, {"value", "fan 3 failed"}}}));
    ASSERT_EQ("", ToyTest::receive(watcher, msg, "the indication raised"));
    EXPECT_EQ("root/toy", msg["indication"]["namespace"]);
    const json& ind = msg["indication"]["instance"];
    EXPECT_EQ("Toy_Alert", ind["className"]);
    EXPECT_EQ("fan 3 failed", (*property(ind, "Message"))["value"]);
    EXPECT_EQ("20260102030405.000006+000", (*property(ind, "When"))["value"]);

    toy.call({{"op", "delete"}, {"path", subPath}});
    EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0"));
    // A subscription to a class no provider raises activates nothing.
    toy.call({{"op", "delete"}, {"path", filterPath}});
    toy.call(filterInstance("SELECT * FROM CIM_IndicationFilter", "root/toy"));
    toy.call(subscription);
    EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0"));
}

TEST(Cimom, RestartRebuildsTheProviders)
{
    Toy toy;
    EXPECT_NE(std::string::npos, toy.state().find("built=1"));
    toy.call({{"op", "modify"}, {"path", widget1}, {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "x"}}}}});
    // Asked from inside a request: answered at once, carried out after.
    EXPECT_EQ(0, toy.invoke(widget1, "Restart")["return"]["value"]);
    toy.om().waitForRestart();
    EXPECT_EQ(1u, toy.om().restartCount());
    EXPECT_NE(std::string::npos, toy.state().find("built=1")); // a new provider of a reloaded module
    json got = toy.call({{"op", "get"}, {"path", widget1}});
    EXPECT_EQ("widget 1", (*property(got["instances"][0], "Name"))["value"]);
    toy.call({{"op", "restart"}});
    EXPECT_EQ(2u, toy.om().restartCount());
}

// The command-line client against a running object manager.
std::pair<int, std::string> cli(const std::string& socket, const std::string& args)
{
    KAVTest::CommandRun r = KAVTest::runCommand(std::string(CIMOM_CLI) + " --socket '" + socket + "' " + args);
    return {r.status, r.output};
}

TEST(Cimom, CommandLineClient)
{
    Toy toy;
    auto got = cli(toy.socket(), "get 'root/toy:Toy_Gizmo.CreationClassName=\"Toy_Gizmo\",Id=\"g1\"'");
    EXPECT_EQ(0, got.first);
    EXPECT_EQ(std::string(gizmo1) + "\n    CreationClassName = Toy_Gizmo\n    Id = g1\n    Name = gizmo 1\n\n", got.second);

    auto names = cli(toy.socket(), "names root/toy Toy_Gizmo");
    EXPECT_EQ(std::string(gizmo1) + "\n" + gizmo2 + "\n", names.second);

    auto echoed = cli(toy.socket(), std::string("invoke '") + widget1 + "' Echo Count=uint16:5 Tags={a,b}");
    EXPECT_EQ(0, echoed.first);
    EXPECT_EQ("return = 2\nCount = 5\nTags = {\"a\", \"b\"}\n", echoed.second);

    auto asJson = cli(toy.socket(), "--json enumerate root/toy Toy_Gizmo");
    EXPECT_EQ(2u, json::parse(asJson.second)["instances"].size());

    auto missing = cli(toy.socket(), "get 'root/toy:Toy_Gizmo.CreationClassName=\"Toy_Gizmo\",Id=\"g9\"'");
    EXPECT_EQ(1, missing.first);
    EXPECT_EQ(0u, missing.second.find("kavcimcli: CIM status 6 (CMPI_RC_ERR_NOT_FOUND): no such toy"));

    auto noServer = cli(toy.socket() + ".none", "names root/toy Toy_Gizmo");
    EXPECT_EQ(1, noServer.first);
    EXPECT_NE(std::string::npos, noServer.second.find("CIM status 1"));

    auto limited = cli(toy.socket(), std::string("get '") + gizmo1 + "' --properties name");
    EXPECT_EQ(std::string(gizmo1) + "\n    Name = gizmo 1\n\n", limited.second);

    auto garbage = cli(toy.socket(), "get garbage");
    EXPECT_EQ(1, garbage.first);
    EXPECT_EQ(0u, garbage.second.find("kavcimcli: CIM status 4 (CMPI_RC_ERR_INVALID_PARAMETER): malformed object path"))
        << garbage.second;

    auto help = cli(toy.socket(), "--help");
    EXPECT_EQ(0, help.first);
    EXPECT_EQ(0u, help.second.find("usage: kavcimcli"));
}

// A root in a deep directory (a checkout of any path): the socket's path
// is longer than a socket address holds, and still the server binds it and
// both clients reach it.
TEST(Cimom, ASocketBelowADeepRootIsBoundAndReached)
{
    Toy toy("", Cimom::ServerLimits(), "/" + std::string(150, 'd'));
    ASSERT_GT(toy.socket().size(), 150u + 30u);
    EXPECT_EQ(2u, toy.call({{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Gizmo"}})["paths"].size());
    auto names = cli(toy.socket(), "names root/toy Toy_Gizmo");
    EXPECT_EQ(0, names.first) << names.second;
    EXPECT_EQ(std::string(gizmo1) + "\n" + gizmo2 + "\n", names.second);
}

// A command line that cannot be carried out is refused before anything is
// asked: the problem first, then the usage, and exit status 2.
TEST(Cimom, CommandLineClientRefusesBadCommandLines)
{
    Toy toy;
    struct {
        const char* args;
        const char* problem;
    } cases[] = {
        {"", "no command given"},
        {"get", "get needs PATH"},
        {"names root/toy", "names needs NAMESPACE and CLASS"},
        {"invoke p", "invoke needs PATH and METHOD"},
        {"get p extra", "unexpected word \"extra\" after get PATH"},
        {"restart now", "unexpected word \"now\" after restart"},
        {"watch root/toy more", "unexpected word \"more\""},
        {"get p --properties", "--properties needs a value"},
        {"get p --role Widget", "get takes no option --role"},
        {"watch --count many", "--count: \"many\" is not a whole number"},
        {"watch --count 99999999999999999999", "--count: \"99999999999999999999\" is not a whole number"},
        {"watch --count -1", "--count needs a number of 0 or more"},
        {"invoke p M N=uint16:5x", "N: \"5x\" is not a whole number"},
        {"invoke p M N=uint64:18446744073709551616", "is not a whole number in range"},
        {"invoke p M N=real64:1.5.2", "is not a real64 number"},
        {"invoke p M N=boolean:yes", "is not a boolean"},
        {"invoke p M novalue", "expected NAME=TYPE:VALUE"},
        {"fly", "unknown command \"fly\""},
        {"--bogus names", "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto got = cli(toy.socket(), c.args);
        EXPECT_EQ(2, got.first);
        EXPECT_EQ(0u, got.second.find("kavcimcli: ")) << got.second;
        EXPECT_NE(std::string::npos, got.second.substr(0, got.second.find('\n')).find(c.problem)) << got.second;
        EXPECT_NE(std::string::npos, got.second.find("\nusage: kavcimcli"));
    }
    auto socketless = cli(toy.socket(), "--socket");
    EXPECT_EQ(2, socketless.first);
    EXPECT_EQ(0u, socketless.second.find("kavcimcli: --socket needs a path"));
}

TEST(Cimom, IndicationsGoOnlyWhereASubscriptionSelectsThem)
{
    Toy toy;
    std::vector<std::unique_ptr<CmpiCpp::CimClient>> watchers;
    auto watch = [&](const json& request) {
        watchers.emplace_back(new CmpiCpp::CimClient(toy.socket(), ToyTest::waitMs));
        watchers.back()->send(request);
        json ok;
        EXPECT_EQ("", ToyTest::receive(*watchers.back(), ok, "the first answer to " + request.dump()));
        EXPECT_TRUE(ok["ok"].get<bool>());
    };
    watch({{"op", "watch"}, {"namespace", "root/toy"}});
    watch({{"op", "watch"}, {"namespace", "root/qnz"}});
    watch({{"op", "watch"}});
    watch({{"op", "watch"}, {"exports", true}});
    // Indications reach a watcher in the order they were raised: each
    // step's raise is the first each watcher may see after the last.
    toy.raise("no subscription");
    toy.subscribe("other namespace", "SELECT * FROM CIM_ProcessIndication", "root/qnz");
    toy.subscribe("other class", "SELECT * FROM QN_AlertIndication", "root/toy");
    toy.raise("not selected");
    std::string one = toy.subscribe("base class", "SELECT * FROM CIM_AlertIndication", "root/toy", "http://localhost:1/a");
    toy.subscribe("own class", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/b");
    // (A destination of no kind the object manager delivers to is an
    // abstract class's, which is not kept.)
    EXPECT_THROW(toy.subscribe("elsewhere", "SELECT * FROM CIM_Indication", "root/toy", "-", "CIM_ListenerDestination"),
                 CmpiCpp::CmpiStatus);
    toy.raise("selected");
    toy.call({{"op", "delete"}, {"path", one}});
    toy.raise("selected again");
    for (int w = 0; w < 3; w++) {
        if (w == 1)
            continue; // the root/qnz watcher: checked below
        for (const char* want : {"selected", "selected again"}) {
            json msg;
            ASSERT_EQ("", ToyTest::receive(*watchers[w], msg, std::string(want) + " for watcher " + std::to_string(w)));
            EXPECT_EQ("root/toy", msg["indication"]["namespace"]);
            EXPECT_EQ(want, (*property(msg["indication"]["instance"], "Message"))["value"]) << w;
        }
    }
    // The exporter: once for each subscription that selects it and has a
    // CIM-XML handler.
    std::multiset<std::string> exported;
    for (int i = 0; i < 3; i++) {
        json msg;
        ASSERT_EQ("", ToyTest::receive(*watchers[3], msg, "export " + std::to_string(i + 1) + " of 3"));
        exported.insert((*property(msg["export"]["instance"], "Message"))["value"].get<std::string>() + " to " +
                        msg["export"]["destination"].get<std::string>());
    }
    EXPECT_EQ((std::multiset<std::string>{"selected to http://localhost:1/a", "selected to http://localhost:1/b",
                                          "selected again to http://localhost:1/b"}),
              exported);
    // The watcher of another namespace was sent nothing: the next thing on
    // its connection is the end.
    toy.call({{"op", "ping"}});
    shutdown(watchers[1]->fd(), SHUT_WR);
    json nothing;
    EXPECT_EQ("the stream ended before anything", ToyTest::receive(*watchers[1], nothing, "anything")) << nothing;
}

// A subscription refused after it was stored (here its provider does not
// serve the class it asks for) gives back all it was charged: refused
// again and again, it leaves the store as it was.
TEST(Cimom, RefusedSubscriptionsGiveTheirBytesBack)
{
    Toy toy(std::string("root/toy QN_AlertIndication CIM_AlertIndication KAVToy ") + TOY_MODULE + " indication\n");
    toy.subscribe("taken", "SELECT * FROM Toy_Alert", "root/toy");
    const size_t stored = toy.om().storedBytes();
    std::string filter =
        toy.call({{"op", "create"},
                  {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"qn\""},
                  {"properties",
                   {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM QN_AlertIndication"}},
                    {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}}}})["path"];
    // (Each with a handler of its own: a new subscription.)
    auto handler = [](int i) {
        return "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
               "Name=\"" + std::to_string(i) + std::string(1024, 'n') + "\"";
    };
    for (int i = 0; i < 20; i++)
        toy.call({{"op", "create"}, {"path", handler(i)}});
    const size_t withFilter = toy.om().storedBytes();
    EXPECT_GT(withFilter, stored);
    for (int i = 0; i < 20; i++) {
        const std::string to = handler(i);
        CmpiCpp::CmpiStatus no = toy.failure(
            {{"op", "create"},
             {"path",
              "root/interop:CIM_IndicationSubscription.Filter=" + json(filter).dump() + ",Handler=" + json(to).dump()},
             {"properties",
              {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
               {{"name", "Handler"}, {"type", "ref"}, {"value", to}}}}});
        ASSERT_EQ(CMPI_RC_ERR_NOT_SUPPORTED, no.getRC()) << no.str();
    }
    EXPECT_EQ(withFilter, toy.om().storedBytes());
    EXPECT_EQ(1u, toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"},
                            {"class", "CIM_IndicationSubscription"}})["paths"].size());
}

// Where an indication is exported follows the kept CIM-XML handlers: one
// not kept is left out, one a subscription names stays, a changed
// Destination is followed, a handler that two subscriptions name is sent
// it once, and a Handler reference whose keys come in another order than
// the kept handler's path still finds it.
TEST(Cimom, ExportsFollowTheKeptHandlers)
{
    const std::string keys = ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
    const std::string handler =
        "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\",Name=\"a\"" + keys;
    const std::string reordered = "root/interop:CIM_IndicationHandlerCIMXML.SystemName=\"localhost\","
                                  "SystemCreationClassName=\"CIM_ComputerSystem\",Name=\"a\","
                                  "CreationClassName=\"CIM_IndicationHandlerCIMXML\"";
    auto destination = [](const std::string& to) {
        return json::array({{{"name", "Destination"}, {"type", "string"}, {"value", to}}});
    };
    // Another filter of the toy's alerts, and a subscription of it to the
    // handler as that reference names it.
    auto subscribeTo = [](Toy& toy, const std::string& name, const std::string& to, int rc = CMPI_RC_OK) {
        std::string filter =
            toy.call({{"op", "create"},
                      {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"" +
                                   name + "\""},
                      {"properties",
                       {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM Toy_Alert"}},
                        {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}}}})["path"];
        EXPECT_EQ(rc, toy.failure({{"op", "create"},
                                   {"path", "root/interop:CIM_IndicationSubscription.Filter=" + json(filter).dump() +
                                                ",Handler=" + json(to).dump()},
                                   {"properties",
                                    {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
                                     {{"name", "Handler"}, {"type", "ref"}, {"value", to}}}}})
                          .getRC());
    };
    const struct {
        const char* what;
        std::function<void(Toy&)> change; // after handler "a" to http://localhost:1/a is subscribed to
        std::vector<std::string> exported;
    } cases[] = {
        {"a handler not kept",
         [&](Toy& toy) {
             toy.call({{"op", "delete"}, {"path", toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"},
                                                             {"class", "CIM_IndicationSubscription"}})["paths"][0]}});
             // (Refused: a subscription is made only to a kept handler.)
             subscribeTo(toy, "elsewhere",
                         "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
                         "Name=\"b\"" + keys,
                         CMPI_RC_ERR_NOT_FOUND);
         },
         {}},
        {"a handler whose delete is refused",
         [&](Toy& toy) { EXPECT_EQ(CMPI_RC_ERR_FAILED, toy.failure({{"op", "delete"}, {"path", handler}}).getRC()); },
         {"http://localhost:1/a"}},
        {"a changed Destination",
         [&](Toy& toy) {
             toy.call({{"op", "modify"}, {"path", handler}, {"properties", destination("http://localhost:1/b")}});
         },
         {"http://localhost:1/b"}},
        {"two subscriptions naming it", [&](Toy& toy) { subscribeTo(toy, "second", handler); },
         {"http://localhost:1/a"}},
        {"keys in another order",
         [&](Toy& toy) {
             toy.call({{"op", "delete"}, {"path", toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"},
                                                             {"class", "CIM_IndicationSubscription"}})["paths"][0]}});
             subscribeTo(toy, "reordered", reordered);
         },
         {"http://localhost:1/a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Toy toy;
        toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/a");
        c.change(toy);
        // (Called on the thread that raises: whole once the raise returns.)
        std::vector<std::string> exported;
        int id = toy.om().addExporter([&](const std::string&, const CMPIInstance*, const std::vector<std::string>& to) {
            exported.insert(exported.end(), to.begin(), to.end());
            return true;
        });
        toy.raise("1");
        toy.om().removeExporter(id);
        EXPECT_EQ(c.exported, exported);
    }
}

// A watching client (or the front) that stops reading holds up no
// request that raises an indication: what it has not taken waits in a
// queue of its own, whose oldest are dropped and counted in the log.
TEST(Cimom, AWatcherThatDoesNotReadHoldsUpNoRequest)
{
    const json watches[] = {{{"op", "watch"}, {"namespace", "root/toy"}}, {{"op", "watch"}, {"exports", true}}};
    for (const json& watch : watches) {
        SCOPED_TRACE(watch.dump());
        Cimom::ServerLimits limits;
        limits.watchQueue = 4;
        limits.sendBuffer = 64 << 10; // what the watcher's socket holds: two of them
        Toy toy("", limits);
        toy.subscribe("all", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/listen");
        CmpiCpp::CimClient watcher(toy.socket(), ToyTest::waitMs);
        watcher.send(watch);
        json ok;
        ASSERT_EQ("", ToyTest::receive(watcher, ok, "the watch's first answer"));
        ASSERT_TRUE(ok.value("ok", false)) << ok;
        // Large enough that a few fill the socket's buffers. A request
        // that waited on the watcher would time out here rather than hang.
        CmpiCpp::CimClient raiser(toy.socket(), ToyTest::waitMs);
        const std::string filler(64u << 10, 'x');
        const int raised = 40;
        for (int i = 1; i <= raised; i++)
            ASSERT_NO_THROW(raiser.call({{"op", "invoke"}, {"path", widget1}, {"method", "Raise"},
                                         {"args", {{{"name", "Message"}, {"type", "string"},
                                                    {"value", std::to_string(i) + " " + filler}}}}}));
        // The watcher now reads: what is left of the 40, in order, the last
        // one among them.
        int received = 0, last = 0;
        while (last < raised) {
            json msg;
            ASSERT_EQ("", ToyTest::receive(watcher, msg, "what is left after " + std::to_string(last) + " of " +
                                                             std::to_string(raised)));
            const json& ind = msg.contains("export") ? msg["export"] : msg["indication"];
            int n = std::stoi((*property(ind["instance"], "Message"))["value"].get<std::string>());
            EXPECT_GT(n, last);
            last = n;
            received++;
        }
        EXPECT_LT(received, raised);
        // Each drop is counted: the log's counts add up to what is missing.
        std::string log = toy.log(), tail = " were dropped: its queue of 4 was full";
        unsigned long dropped = 0;
        for (size_t at = log.find(tail); at != std::string::npos; at = log.find(tail, at + 1)) {
            size_t line = log.rfind('\n', at);
            line = line == std::string::npos ? 0 : line + 1;
            dropped += std::stoul(log.substr(line));
        }
        EXPECT_EQ(static_cast<unsigned long>(raised - received), dropped) << log;
    }
}

TEST(Cimom, FilterActivationsMarkTheFirstAndTheLast)
{
    Toy toy;
    std::vector<std::string> hooked; // what the subscription hook was told
    toy.om().setSubscriptionHook([&](const CMPIContext* ctx, const CMPIInstance* sub, bool created) {
        EXPECT_NE(nullptr, ctx);
        CmpiCpp::CmpiInstance i(sub);
        hooked.push_back((created ? "+" : "-") + i.getPath().getKey("Filter").str().substr(0, 40));
    });
    std::string a = toy.subscribe("a", "SELECT * FROM CIM_AlertIndication", "root/toy");
    EXPECT_NE(std::string::npos, toy.state().find("filters=1")) << toy.state();
    EXPECT_NE(std::string::npos, toy.state().find("flag=1")); // the first activation
    std::string b = toy.subscribe("b", "SELECT * FROM Toy_Alert", "root/toy");
    EXPECT_NE(std::string::npos, toy.state().find("filters=2"));
    EXPECT_NE(std::string::npos, toy.state().find("flag=0"));
    toy.call({{"op", "delete"}, {"path", a}});
    EXPECT_NE(std::string::npos, toy.state().find("enabled=1 filters=1"));
    EXPECT_NE(std::string::npos, toy.state().find("flag=0")); // not the last
    toy.call({{"op", "delete"}, {"path", b}});
    EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0"));
    EXPECT_NE(std::string::npos, toy.state().find("flag=1"));
    std::string f = "root/interop:CIM_IndicationFilter.Creati";
    EXPECT_EQ((std::vector<std::string>{"+" + f, "+" + f, "-" + f, "-" + f}), hooked);
}

TEST(Cimom, ProvidersAnsweringNothingOrTwice)
{
    // The same provider registered twice for one class answers every
    // instance twice; the client gets each once.
    Toy toy("root/toy Toy_Gizmo Toy_ManagedElement KAVToy " + std::string(TOY_MODULE) + " instance\n");
    EXPECT_EQ((std::set<std::string>{gizmo1, gizmo2}),
              pathsOf(toy.call({{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Gizmo"}}), "paths"));
    EXPECT_EQ(2u, toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Gizmo"}})["instances"].size());
    EXPECT_EQ(5u, toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_ManagedElement"}})["instances"].size());
    // A get answered with neither an instance nor an error is "not found".
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND,
              toy.failure({{"op", "get"}, {"path", "root/toy:Toy_Gizmo.CreationClassName=\"Toy_Gizmo\",Id=\"empty\""}}).getRC());
}

// A raw connection to the socket, for what no well-behaved client sends.
// Reads give up after a while instead of hanging the test on a server that
// never answers.
class RawClient {
public:
    explicit RawClient(const std::string& socket)
    {
        _fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket.c_str());
        EXPECT_EQ(0, connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        timeval tv = {ToyTest::waitMs / 1000, 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawClient() { close(_fd); }
    void send(const json& request) { ASSERT_TRUE(CmpiCpp::writeMessage(_fd, request.dump())); }
    void done() { shutdown(_fd, SHUT_WR); } // nothing more to send
    void stopReading() { shutdown(_fd, SHUT_RD); }
    void sendBytes(const std::string& bytes) { ASSERT_EQ(ssize_t(bytes.size()), ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)); }
    // Announces a frame of n bytes.
    void announce(uint32_t n) { sendBytes(std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)}); }
    // The next message, or null at the end of the stream.
    json next()
    {
        std::string text;
        if (!CmpiCpp::readMessage(_fd, text))
            return nullptr;
        return json::parse(text);
    }

private:
    int _fd;
};

TEST(CimomServer, HugeAnnouncedFramesAreRefusedBeforeAnythingIsKept)
{
    Toy toy;
    // Each would have made the server set aside most of a gigabyte.
    std::vector<std::unique_ptr<RawClient>> greedy;
    for (int i = 0; i < 8; i++) {
        greedy.emplace_back(new RawClient(toy.socket()));
        greedy.back()->announce(0x7f000000);
    }
    for (auto& g : greedy) {
        json no = g->next();
        ASSERT_TRUE(no.is_object());
        EXPECT_EQ(CMPI_RC_ERR_INVALID_PARAMETER, no["code"]);
        EXPECT_NE(std::string::npos, no["message"].get<std::string>().find("longer than")) << no;
        EXPECT_TRUE(g->next().is_null()); // and the connection is closed
    }
    EXPECT_EQ(3u, toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}})["instances"].size());
}

TEST(CimomServer, HalfSentRequestsTimeOutAndConnectionsAreBounded)
{
    Cimom::ServerLimits limits;
    limits.frameTimeoutMs = 50;
    limits.maxConnections = 3;
    Toy toy("", limits);
    json ping = {{"op", "ping"}};
    {
        RawClient slow(toy.socket());
        slow.announce(100);
        slow.sendBytes("{\"op\":");
        json no = slow.next();
        ASSERT_TRUE(no.is_object());
        EXPECT_NE(std::string::npos, no["message"].get<std::string>().find("in time")) << no;
        EXPECT_TRUE(slow.next().is_null());
    }
    // Idle clients may stay; one more than the bound is told and let go,
    // and those already there are still served.
    std::vector<std::unique_ptr<CmpiCpp::CimClient>> held;
    for (int i = 0; i < 3; i++) {
        held.emplace_back(new CmpiCpp::CimClient(toy.socket(), ToyTest::waitMs));
        held.back()->call(ping);
    }
    RawClient extra(toy.socket());
    json no = extra.next();
    ASSERT_TRUE(no.is_object());
    EXPECT_EQ("too many connections", no["message"]);
    for (auto& h : held)
        EXPECT_TRUE(h->call(ping)["ok"].get<bool>());
}

TEST(CimomServer, LongAnswersComeInPieces)
{
    Toy toy;
    toy.invoke(widget1, "SetPopulation", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 150}}}));
    json request = {{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}};
    CmpiCpp::CimClient client(toy.socket(), ToyTest::waitMs);
    client.send(request);
    std::vector<size_t> sizes;
    json piece;
    do {
        ASSERT_EQ("", ToyTest::receive(client, piece, "piece " + std::to_string(sizes.size() + 1)));
        sizes.push_back(piece["paths"].size());
    } while (piece.value("more", false));
    EXPECT_TRUE(piece["ok"].get<bool>());
    EXPECT_EQ((std::vector<size_t>{64, 64, 22}), sizes);
    // Joined again by the client, in order.
    json whole = client.call(request);
    ASSERT_EQ(150u, whole["paths"].size());
    EXPECT_EQ(widget(150), whole["paths"][149]);
    EXPECT_FALSE(whole.contains("more"));
}

} // namespace

// An enumeration whose client has gone, or that no one reads while the
// server stops (as on SIGTERM), makes no more items: the provider is told
// its result failed, and the server stops without waiting for the rest.
TEST(CimomServer, AnEnumerationNoOneTakesMakesNoMoreItems)
{
    const unsigned population = 20000;
    // What a client that stops reading leaves in its socket: a few pieces.
    Cimom::ServerLimits limits;
    limits.sendBuffer = 64 << 10;
    Toy toy("", limits);
    toy.invoke(widget1, "SetPopulation",
               json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", population}}}));
    auto made = [&] { return toy.invoke(widget1, "Made")["return"]["value"].get<unsigned long>(); };
    struct Case {
        const char* what;
        bool closes; // else it stops reading, and the server stops meanwhile
    } cases[] = {{"the client closes after the first piece", true},
                 {"the client stops reading as the server stops", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned long before = made();
        {
            RawClient client(toy.socket());
            client.send({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}});
            json first = client.next();
            ASSERT_TRUE(first.value("more", false)) << first;
            if (c.closes) {
                client.done();
                client.stopReading();
            }
            toy.stopServing(); // joins the thread that answers it
        }
        toy.serveAgain();
        EXPECT_LT(made() - before, population / 4);
    }
    EXPECT_EQ(2u, toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Gizmo"}})["instances"].size());
}

// Connections whose requests name another user (the CIM-XML front's) take
// no more than the room the server keeps for its own clients leaves; a
// client asking for itself still gets in, and the room such a connection
// held is free once it has ended.
TEST(CimomServer, RoomIsKeptForClientsAskingForThemselves)
{
    Cimom::ServerLimits limits;
    limits.maxConnections = 4;
    limits.localReserve = 2;
    Toy toy("", limits);
    struct passwd* me = getpwuid(getuid());
    ASSERT_NE(nullptr, me);
    json forOthers = {{"op", "ping"}, {"user", me->pw_name}}, ping = {{"op", "ping"}};
    std::vector<std::unique_ptr<RawClient>> held;
    auto ask = [&](const json& request) {
        held.emplace_back(new RawClient(toy.socket()));
        held.back()->send(request);
        return held.back()->next();
    };
    EXPECT_TRUE(ask(forOthers).value("ok", false));
    EXPECT_TRUE(ask(forOthers).value("ok", false));
    json no = ask(forOthers);
    EXPECT_EQ("too many connections", no.value("message", std::string())) << no;
    EXPECT_TRUE(held.back()->next().is_null()); // and let go
    held.pop_back();
    EXPECT_TRUE(ask(ping).value("ok", false));
    EXPECT_TRUE(ask(ping).value("ok", false));
    // One for others ends: another takes its room.
    held[0]->done();
    EXPECT_TRUE(held[0]->next().is_null());
    held.erase(held.begin());
    EXPECT_TRUE(ask(forOthers).value("ok", false));
    for (auto& h : held) {
        h->send(ping);
        EXPECT_TRUE(h->next().value("ok", false));
    }
}

// A front asks for each of its clients' users on one connection, one
// request after another: each is answered as the user it names, whoever
// the one before it was.
TEST(CimomServer, EachRequestOnAConnectionIsAnsweredAsTheUserItNames)
{
    Toy toy;
    RawClient front(toy.socket());
    for (const char* user : {"root", "nobody", "root", "no such user", "nobody", "root"}) {
        SCOPED_TRACE(user);
        front.send({{"op", "get"}, {"path", widget1}, {"user", user}});
        json answer = front.next();
        ASSERT_TRUE(answer.is_object()) << "no answer to a request for " << user;
        if (std::string(user) == "root") {
            EXPECT_EQ(true, answer["ok"]) << answer;
            EXPECT_EQ(1u, answer["instances"].size()) << answer;
        } else {
            EXPECT_EQ(false, answer["ok"]) << answer;
            EXPECT_EQ(CMPI_RC_ERR_ACCESS_DENIED, answer["code"]) << answer;
            EXPECT_NE(std::string::npos, answer.value("message", std::string()).find("access denied")) << answer;
            EXPECT_FALSE(answer.contains("instances")) << answer;
        }
    }
}

// Requests no client of ours sends, each refused with the reason, and the
// server still serving: nesting that would overflow a thread's stack, names
// that C text would cut short, users named for a request that may not
// manage the server.
TEST(CimomServer, HostileRequestsAreRefusedAndTheServerKeepsServing)
{
    Toy toy;
    auto nested = [](size_t depth, const std::string& inside) {
        return std::string(depth, '[') + inside + std::string(depth, ']');
    };
    // A request's text with "@" (quoted) replaced by raw JSON.
    auto with = [](const json& request, const std::string& raw) {
        std::string text = request.dump();
        return text.replace(text.find("\"@\""), 3, raw);
    };
    const std::string nul("Toy_Gizmo\0x", 11);
    json deep = {{"name", "Name"}, {"type", "string"}, {"value", "@"}};
    json taken = {{"name", "Name"}, {"type", "string"}, {"value", "taken"}};
    auto name = [&] {
        return (*property(toy.call({{"op", "get"}, {"path", widget1}})["instances"][0], "Name"))["value"];
    };
    json before = name();
    auto modifyName = [](const std::string& value) {
        return json{{"op", "modify"}, {"path", widget1}, {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", value}}}}}
            .dump();
    };
    auto echo = [](json arg) {
        arg["name"] = "S";
        return json{{"op", "invoke"}, {"path", widget1}, {"method", "Echo"}, {"args", {arg}}}.dump();
    };
    struct Case {
        const char* what;
        std::string text;
        int code;
        const char* message; // part of it
    } cases[] = {
        {"an operation nested a million deep", "{\"op\":" + nested(1000000, "1") + "}", 4, "nests deeper"},
        {"a property value nested 100,000 deep",
         with({{"op", "create"}, {"path", widget(7)}, {"properties", {deep}}}, nested(100000, "\"x\"")), 4,
         "nests deeper"},
        {"an argument nested 100,000 deep",
         with({{"op", "invoke"}, {"path", widget1}, {"method", "Echo"}, {"args", {deep}}}, nested(100000, "0")), 4,
         "nests deeper"},
        {"objects nested 33 deep", "{\"op\":\"ping\",\"x\":" + std::string(32, '{') + std::string(32, '}') + "}", 4,
         "nests deeper"},
        {"a class name with a NUL", json{{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", nul}}.dump(), 4,
         "NUL"},
        {"a path with a NUL", json{{"op", "delete"}, {"path", widget1 + std::string("\0x", 2)}}.dump(), 4, "NUL"},
        {"a property name with a NUL",
         json{{"op", "modify"},
              {"path", widget1},
              {"properties", {{{"name", std::string("Name\0x", 6)}, {"type", "string"}, {"value", "n"}}}}}
             .dump(),
         4, "NUL"},
        {"an association class with a NUL",
         json{{"op", "associatorNames"}, {"path", widget1}, {"assocClass", std::string("Toy_Link\0x", 10)}}.dump(), 4,
         "NUL"},
        {"a result class with a NUL", json{{"op", "associators"}, {"path", widget1}, {"resultClass", nul}}.dump(), 4,
         "NUL"},
        {"a role with a NUL",
         json{{"op", "references"}, {"path", widget1}, {"role", std::string("Widget\0x", 8)}}.dump(), 4, "NUL"},
        {"a result role with a NUL",
         json{{"op", "referenceNames"}, {"path", widget1}, {"resultRole", std::string("Gizmo\0x", 7)}}.dump(), 4,
         "NUL"},
        // (A value, unlike a name, is refused naming what holds it.)
        {"a property value with a NUL", modifyName(std::string("n\0x", 3)), 4, "the Name given holds U+0000"},
        {"an argument with a NUL", echo({{"type", "string"}, {"value", std::string("a\0b", 3)}}), 4,
         "the S given holds U+0000"},
        {"an element of an array argument with a NUL",
         echo({{"type", "string"}, {"array", true}, {"value", {"a", std::string("b\0", 2)}}}), 4,
         "the S given holds U+0000"},
        {"a reference argument whose key holds a NUL",
         echo({{"type", "ref"}, {"value", std::string(widget1).insert(strlen(widget1) - 1, 1, '\0')}}), 4,
         "the S given holds U+0000"},
        {"a date-time argument with a NUL",
         echo({{"type", "dateTime"}, {"value", std::string("20261230054300.000000+000\0x", 27)}}), 4,
         "the S given holds U+0000"},
        {"a user who may not manage the server", json{{"op", "modify"}, {"path", widget1}, {"properties", {taken}}, {"user", "nobody"}}.dump(),
         2, "access denied"},
        {"an unknown user", json{{"op", "modify"}, {"path", widget1}, {"properties", {taken}}, {"user", "no such user"}}.dump(), 2,
         "access denied"},
        {"root with a NUL after it", json{{"op", "modify"}, {"path", widget1}, {"properties", {taken}}, {"user", std::string("root\0x", 6)}}.dump(),
         2, "access denied"},
        {"a user that is no name", json{{"op", "modify"}, {"path", widget1}, {"properties", {taken}}, {"user", 0}}.dump(), 2, "access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient raw(toy.socket());
        raw.announce(static_cast<uint32_t>(c.text.size()));
        raw.sendBytes(c.text);
        json no = raw.next();
        ASSERT_TRUE(no.is_object());
        EXPECT_EQ(false, no["ok"]);
        EXPECT_EQ(c.code, no["code"]) << no;
        EXPECT_NE(std::string::npos, no.value("message", std::string()).find(c.message)) << no;
        EXPECT_EQ(3u, toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}})["instances"].size());
        EXPECT_EQ(before, name());
    }
    // Objects 32 deep are still taken, and brackets inside a string are
    // text, not structure, after an escaped quote too; a user who may
    // manage the server is answered as the peer would be.
    EXPECT_TRUE(toy.call(json::parse("{\"op\":\"ping\",\"x\":" + std::string(31, '[') + std::string(31, ']') + "}"))["ok"]);
    const std::string brackets = std::string(40, '[') + "\"" + std::string(40, '{');
    toy.call({{"op", "modify"}, {"path", widget1}, {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", brackets}}}}});
    EXPECT_EQ(brackets, name());
    toy.call({{"op", "modify"}, {"path", widget1}, {"properties", {taken}}, {"user", "root"}});
    EXPECT_EQ("taken", name());
}
