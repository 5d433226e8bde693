// The classes the object manager serves through its socket: a class with
// what it inherits under the operations' flags, the class enumerations
// and the qualifier declarations of a small repository, and the errors of
// each.

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "CimClient.h"
#include "ObjectManager.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

// A base class with a key, a value-mapped property with a default and a
// method; a widget below it overriding that property and adding an array
// and a reference; a sprocket below the widget and a gadget beside it
// with no declarations of their own.
const char* const repository = R"(namespace root/toy Toy_Widget Toy_Gadget Toy_Sprocket
namespace interop
Toy_Base
Toy_Widget Toy_Base
Toy_Gadget Toy_Base
Toy_Sprocket Toy_Widget
declare qualifier Abstract {"name":"Abstract","type":"boolean","array":false,"value":false,"scope":["class"],"flavor":["enableoverride","restricted"]}
declare qualifier Description {"name":"Description","type":"string","array":false,"scope":["any"],"flavor":["enableoverride","tosubclass","translatable"]}
declare qualifier Key {"name":"Key","type":"boolean","array":false,"value":false,"scope":["property","reference"],"flavor":["disableoverride","tosubclass"]}
declare qualifier Override {"name":"Override","type":"string","array":false,"scope":["property","reference","method"],"flavor":["enableoverride","restricted"]}
declare qualifier ValueMap {"name":"ValueMap","type":"string","array":true,"scope":["property","method","parameter"],"flavor":[]}
declare class Toy_Base {"name":"Toy_Base","qualifiers":[["Abstract",true,"R"],["Description","A base.","T"]],"properties":[{"name":"Id","type":"string","qualifiers":[["Key",true,"D"],["Description","Its id.","T"]]},{"name":"State","type":"uint16","value":2,"qualifiers":[["ValueMap",["0","2"]]]}],"methods":[{"name":"Reset","type":"uint32","parameters":[{"name":"Level","type":"uint8","qualifiers":[["Description","How hard.","T"]]}]}]}
declare class Toy_Widget {"name":"Toy_Widget","qualifiers":[["Description","A widget.","T"]],"properties":[{"name":"State","type":"uint16","qualifiers":[["Override","State","R"],["Description","Its state.","T"]]},{"name":"Parts","type":"string","array":true},{"name":"Owner","type":"reference","referenceClass":"Toy_Base"}]}
)";

class Classes : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAVTest::writeFile(_root("/etc/kavcimom/classes"), repository);
        serve(Cimom::ClassRepository::defaultCacheBytes);
    }
    // An object manager anew, keeping resolved classes up to those bytes.
    void serve(size_t classCacheBytes)
    {
        _server.reset();
        _om.reset();
        Cimom::Config config;
        config.classes = _root("/etc/kavcimom/classes");
        config.classCacheBytes = classCacheBytes;
        config.log = [](const std::string&) {};
        _om.reset(new Cimom::ObjectManager(config));
        _server.reset(new Cimom::Server(*_om, _root("/var/run/kavcimom.sock")));
    }
    json call(json request)
    {
        json answer = _server->handle(request, "root");
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << ": " << answer.dump();
        return answer;
    }
    json getClass(const std::string& cls, json flags = json::object())
    {
        flags["op"] = "getClass";
        flags["namespace"] = "root/toy";
        flags["class"] = cls;
        return call(flags)["class"];
    }
    std::vector<std::string> names(const json& list)
    {
        std::vector<std::string> out;
        for (const json& e : list)
            out.push_back(e.is_string() ? e.get<std::string>() : e.value("name", std::string()));
        return out;
    }

    // The repository with more lines, served anew.
    void serveWith(const std::string& more)
    {
        KAVTest::writeFile(_root("/etc/kavcimom/classes"), repository + more);
        serve(Cimom::ClassRepository::defaultCacheBytes);
    }
    std::string socket() { return _root("/var/run/kavcimom.sock"); }

    KAVTest::TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
};

// Everything a class has, where it comes from and which qualifiers reach
// it: a restricted qualifier (Abstract, Override) stays with its class, an
// overriding property keeps the default and the qualifiers it does not give
// itself, a class without a declaration of its own is its superclass's.
TEST_F(Classes, AClassHoldsWhatItInheritsWithItsOrigin)
{
    json all = {{"localOnly", false}, {"includeClassOrigin", true}};
    json description = {{"name", "Description"}, {"type", "string"}, {"translatable", true}};
    auto with = [](json q, const char* value, bool propagated = false) {
        q["value"] = value;
        if (propagated)
            q["propagated"] = true;
        return q;
    };
    json key = {{"name", "Key"}, {"type", "boolean"}, {"value", true}, {"overridable", false}, {"propagated", true}};
    json valueMap = {{"name", "ValueMap"}, {"type", "string"}, {"array", true}, {"value", {"0", "2"}},
                     {"propagated", true}};
    json widget = {
        {"name", "Toy_Widget"},
        {"superclass", "Toy_Base"},
        {"qualifiers", {with(description, "A widget.")}},
        {"properties",
         {{{"name", "Id"},
           {"type", "string"},
           {"classOrigin", "Toy_Base"},
           {"propagated", true},
           {"qualifiers", {key, with(description, "Its id.", true)}}},
          {{"name", "State"},
           {"type", "uint16"},
           {"value", 2},
           {"classOrigin", "Toy_Widget"},
           {"qualifiers",
            {{{"name", "Override"}, {"type", "string"}, {"value", "State"}, {"toSubclass", false}},
             with(description, "Its state."),
             valueMap}}},
          {{"name", "Parts"}, {"type", "string"}, {"array", true}, {"classOrigin", "Toy_Widget"}},
          {{"name", "Owner"}, {"type", "reference"}, {"referenceClass", "Toy_Base"}, {"classOrigin", "Toy_Widget"}}}},
        {"methods",
         {{{"name", "Reset"},
           {"type", "uint32"},
           {"classOrigin", "Toy_Base"},
           {"propagated", true},
           {"parameters", {{{"name", "Level"}, {"type", "uint8"}, {"qualifiers", {with(description, "How hard.", true)}}}}}}}}};
    EXPECT_EQ(widget, getClass("Toy_Widget", all));

    json base = getClass("Toy_Base", all);
    EXPECT_FALSE(base.contains("superclass"));
    EXPECT_EQ((json{{"name", "Abstract"}, {"type", "boolean"}, {"value", true}, {"toSubclass", false}}),
              base["qualifiers"][0]);

    json sprocket = getClass("Toy_Sprocket", all);
    EXPECT_EQ("Toy_Widget", sprocket["superclass"]);
    EXPECT_EQ(json::array({with(description, "A widget.", true)}), sprocket["qualifiers"]);
    EXPECT_EQ((std::vector<std::string>{"Id", "State", "Parts", "Owner"}), names(sprocket["properties"]));
    for (const json& p : sprocket["properties"]) {
        EXPECT_TRUE(p.value("propagated", false)) << p.dump();
        for (const json& q : p.value("qualifiers", json::array()))
            EXPECT_NE("Override", q["name"]) << p.dump();
    }
    EXPECT_EQ("Toy_Widget", sprocket["properties"][1]["classOrigin"]);
}

// What each flag leaves of the widget: its own elements only (the
// default), no qualifiers, no class of origin (the default), the
// properties named in any case, none.
TEST_F(Classes, TheFlagsLeaveWhatTheOperationsSay)
{
    const struct {
        const char* what;
        json flags;
        std::vector<std::string> properties, methods;
        bool qualifiers, origins;
    } cases[] = {
        {"the defaults", json::object(), {"State", "Parts", "Owner"}, {}, true, false},
        {"all", {{"localOnly", false}}, {"Id", "State", "Parts", "Owner"}, {"Reset"}, true, false},
        {"no qualifiers", {{"localOnly", false}, {"includeQualifiers", false}}, {"Id", "State", "Parts", "Owner"},
         {"Reset"}, false, false},
        {"origins", {{"includeClassOrigin", true}}, {"State", "Parts", "Owner"}, {}, true, true},
        {"two properties", {{"localOnly", false}, {"properties", {"id", "OWNER", "Nothing"}}}, {"Id", "Owner"},
         {"Reset"}, true, false},
        {"one property", {{"localOnly", false}, {"properties", {"parts"}}}, {"Parts"}, {"Reset"}, true, false},
        {"no properties", {{"localOnly", false}, {"properties", json::array()}}, {}, {"Reset"}, true, false},
    };
    // Twice over: the second time each is answered as kept for its flags.
    for (int pass = 0; pass < 2; pass++) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (pass ? ", again" : ""));
            json w = getClass("Toy_Widget", c.flags);
            EXPECT_EQ(c.properties, names(w["properties"]));
            EXPECT_EQ(c.methods, names(w["methods"]));
            EXPECT_EQ(c.qualifiers, !w["qualifiers"].empty());
            bool local = c.flags.value("localOnly", true);
            for (const json& e : w["properties"]) {
                EXPECT_EQ(c.origins, e.contains("classOrigin")) << e.dump();
                if (!c.qualifiers) {
                    EXPECT_FALSE(e.contains("qualifiers")) << e.dump();
                }
                for (const json& q : e.value("qualifiers", json::array()))
                    EXPECT_FALSE(local && q.value("propagated", false)) << e.dump();
            }
        }
    }
}

// The enumerations: the roots or a class's subclasses, all of them below
// it when deep (each before its own), each class as GetClass gives it.
TEST_F(Classes, TheEnumerationsGoDownTheHierarchy)
{
    const struct {
        const char* ns;
        json cls;
        bool deep;
        std::vector<std::string> names;
    } cases[] = {
        {"root/toy", nullptr, false, {"Toy_Base"}},
        {"root/toy", nullptr, true, {"Toy_Base", "Toy_Gadget", "Toy_Widget", "Toy_Sprocket"}},
        {"root/toy", "toy_base", false, {"Toy_Gadget", "Toy_Widget"}},
        {"root/toy", "Toy_Widget", true, {"Toy_Sprocket"}},
        {"root/toy", "Toy_Sprocket", true, {}},
        {"interop", nullptr, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ns) + " " + c.cls.dump() + (c.deep ? " deep" : ""));
        json request = {{"op", "enumerateClassNames"}, {"namespace", c.ns}, {"deepInheritance", c.deep}};
        if (!c.cls.is_null())
            request["class"] = c.cls;
        EXPECT_EQ(c.names, names(call(request)["classNames"]));
        request["op"] = "enumerateClasses";
        request["localOnly"] = false;
        request["includeClassOrigin"] = true;
        json classes = call(request)["classes"];
        EXPECT_EQ(c.names, names(classes));
        for (const json& cls : classes)
            EXPECT_EQ(getClass(cls["name"], {{"localOnly", false}, {"includeClassOrigin", true}}), cls);
    }
}

// The class forms of the association operations over the socket, on an
// association of a base (Owner) and a widget (Owned), and one below it
// that owns only sprockets: References of a class answer the association
// classes one of whose ends it is; Associators the classes at their other
// ends, never the class at the end it came in by (a gadget is a base, and
// no base is its own owner); the filters go down the hierarchy.
TEST_F(Classes, TheAssociationsOfAClassAreItsAssociationClassesAndTheirFarEnds)
{
    serveWith(R"(namespace root/toy Toy_Owns Toy_OwnsSprocket
Toy_Owns
Toy_OwnsSprocket Toy_Owns
declare qualifier Association {"name":"Association","type":"boolean","array":false,"value":false,"scope":["association"],"flavor":["disableoverride","tosubclass"]}
declare class Toy_Owns {"name":"Toy_Owns","qualifiers":[["Association",true,"D"]],"properties":[{"name":"Owner","type":"reference","referenceClass":"Toy_Base","qualifiers":[["Key",true,"D"]]},{"name":"Owned","type":"reference","referenceClass":"Toy_Widget","qualifiers":[["Key",true,"D"]]}]}
declare class Toy_OwnsSprocket {"name":"Toy_OwnsSprocket","qualifiers":[["Association",true,"D"]],"properties":[{"name":"Owned","type":"reference","referenceClass":"Toy_Sprocket","qualifiers":[["Override","Owned","R"]]}]}
)");
    using Names = std::set<std::string>;
    const struct {
        const char* op; // the names form; its whole form too
        const char* cls;
        json filters;
        Names answered;
    } cases[] = {
        {"referenceNames", "Toy_Widget", json::object(), {"Toy_Owns", "Toy_OwnsSprocket"}},
        {"referenceNames", "Toy_Gadget", json::object(), {"Toy_Owns", "Toy_OwnsSprocket"}},
        {"referenceNames", "Toy_Gadget", {{"role", "owned"}}, {}},
        {"referenceNames", "Toy_Widget", {{"resultClass", "Toy_OwnsSprocket"}}, {"Toy_OwnsSprocket"}},
        {"referenceNames", "Toy_Sprocket", {{"resultClass", "Toy_Owns"}, {"role", "Owned"}},
         {"Toy_Owns", "Toy_OwnsSprocket"}},
        {"associatorNames", "Toy_Gadget", json::object(), {"Toy_Widget", "Toy_Sprocket"}},
        {"associatorNames", "Toy_Gadget", {{"resultClass", "Toy_Base"}}, {"Toy_Widget", "Toy_Sprocket"}},
        {"associatorNames", "Toy_Gadget", {{"resultClass", "Toy_Widget"}}, {"Toy_Widget", "Toy_Sprocket"}},
        {"associatorNames", "Toy_Gadget", {{"resultClass", "Toy_Sprocket"}}, {"Toy_Sprocket"}},
        {"associatorNames", "Toy_Gadget", {{"role", "Owned"}}, {}},
        {"associatorNames", "Toy_Sprocket", json::object(), {"Toy_Base", "Toy_Widget", "Toy_Sprocket"}},
        {"associatorNames", "Toy_Sprocket", {{"role", "OWNED"}}, {"Toy_Base"}},
        {"associatorNames", "Toy_Sprocket", {{"resultRole", "Owned"}}, {"Toy_Widget", "Toy_Sprocket"}},
        {"associatorNames", "Toy_Widget", {{"assocClass", "Toy_OwnsSprocket"}}, {"Toy_Sprocket"}},
        {"associatorNames", "Toy_Widget", {{"assocClass", "Toy_Owns"}, {"resultClass", "Toy_Gadget"}}, {}},
    };
    CmpiCpp::CimClient client(socket(), 20000);
    for (const auto& c : cases) {
        for (bool whole : {false, true}) {
            std::string op = c.op;
            if (whole)
                op.replace(op.size() - 5, 5, "s"); // ("referenceNames": "references")
            SCOPED_TRACE(op + " of " + c.cls + " " + c.filters.dump());
            json request = c.filters;
            request["op"] = op;
            request["namespace"] = "root/toy";
            request["class"] = c.cls;
            json answer;
            try {
                answer = client.call(request);
            } catch (const CmpiCpp::CmpiStatus& s) {
                ADD_FAILURE() << s.str();
                continue;
            }
            const std::vector<std::string> got = names(answer[whole ? "classes" : "classNames"]);
            EXPECT_EQ(c.answered, Names(got.begin(), got.end()));
            EXPECT_EQ(c.answered.size(), got.size()); // (each once)
        }
    }
}

TEST_F(Classes, QualifierDeclarationsAreServed)
{
    json key = call({{"op", "getQualifier"}, {"namespace", "root/toy"}, {"name", "KEY"}})["qualifier"];
    EXPECT_EQ("Key", key["name"]);
    EXPECT_EQ("boolean", key["type"]);
    EXPECT_EQ(false, key["value"]);
    EXPECT_EQ((std::vector<std::string>{"Abstract", "Description", "Key", "Override", "ValueMap"}),
              names(call({{"op", "enumerateQualifiers"}, {"namespace", "interop"}})["qualifiers"]));
}

// Each class operation's error for what is not there.
TEST_F(Classes, WhatIsNotThereIsTheOperationsError)
{
    const struct {
        const char* what;
        json request;
        int code;
    } cases[] = {
        {"a class in an unknown namespace", {{"op", "getClass"}, {"namespace", "root/none"}, {"class", "Toy_Base"}}, 3},
        {"an unknown class", {{"op", "getClass"}, {"namespace", "root/toy"}, {"class", "Toy_None"}}, 6},
        {"a class another namespace has", {{"op", "getClass"}, {"namespace", "interop"}, {"class", "Toy_Widget"}}, 6},
        {"the subclasses of an unknown class",
         {{"op", "enumerateClasses"}, {"namespace", "root/toy"}, {"class", "Toy_None"}},
         5},
        {"the names in an unknown namespace", {{"op", "enumerateClassNames"}, {"namespace", "root/none"}}, 3},
        {"an unknown qualifier", {{"op", "getQualifier"}, {"namespace", "root/toy"}, {"name", "Nope"}}, 6},
        {"the qualifiers of an unknown namespace", {{"op", "enumerateQualifiers"}, {"namespace", "root/none"}}, 3},
        {"a flag that is not one",
         {{"op", "getClass"}, {"namespace", "root/toy"}, {"class", "Toy_Base"}, {"localOnly", "yes"}},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json answer = _server->handle(c.request, "root");
        EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
        EXPECT_EQ(c.code, answer.value("code", 0)) << answer.dump();
    }
}

// Classes asked for from many threads at once, where the repository keeps
// fewer of them resolved than are asked (each one resolved again as
// another takes its place): every answer is the class whole, as one
// thread alone is answered, and what is kept stays within its bound; a
// class larger than the bound is served all the same.
TEST_F(Classes, ClassesAskedAtOnceAreServedWholeWithinTheCacheBound)
{
    const std::vector<std::string> classes = {"Toy_Base", "Toy_Widget", "Toy_Gadget", "Toy_Sprocket"};
    const std::vector<json> flags = {{{"localOnly", false}, {"includeClassOrigin", true}},
                                     {{"localOnly", false}, {"includeQualifiers", false}},
                                     json::object()};
    std::vector<json> alone;
    for (const std::string& c : classes)
        for (const json& f : flags)
            alone.push_back(getClass(c, f));
    for (size_t bound : {size_t(16000), size_t(100)}) {
        SCOPED_TRACE("a bound of " + std::to_string(bound));
        serve(bound);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; t++)
            threads.emplace_back([&, t] {
                for (size_t i = 0; i < 200; i++) {
                    size_t k = (i + static_cast<size_t>(t)) % alone.size();
                    json request = flags[k % flags.size()];
                    request["op"] = "getClass";
                    request["namespace"] = "root/toy";
                    request["class"] = classes[k / flags.size()];
                    json answer = _server->handle(request, "root");
                    if (answer["class"] != alone[k])
                        wrong++;
                }
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(0, wrong.load());
        EXPECT_LE(_om->repository().cachedBytes(), bound);
        EXPECT_EQ(bound > 1000, _om->repository().cachedBytes() > 0);
    }
}

// A class is read where it is asked for: a file rewritten under the object
// manager fails the request, and never answers another class's lines.
TEST_F(Classes, ARepositoryChangedUnderTheObjectManagerIsAFailure)
{
    std::ofstream(_root("/etc/kavcimom/classes"), std::ios::trunc) << "# one line more\n" << repository;
    json answer = _server->handle({{"op", "getClass"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}}, "root");
    EXPECT_FALSE(answer.value("ok", true)) << answer.dump();
    EXPECT_EQ(1, answer.value("code", 0)) << answer.dump();
}

} // namespace
