// The object manager's own model in its interop namespace, asked over the
// socket as a management client asks: the object manager, its namespaces
// and communication mechanism, their associations (to the host's computer
// system in another namespace too), and that none of it can be changed.

#include <set>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CmpiCpp.h"
#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::property;
using ToyTest::Toy;

namespace {

std::string hostName()
{
    char name[256] = "";
    gethostname(name, sizeof name);
    return name;
}

// A provider registered for the host's central computer system, as the
// base server's module registers it (the toy serves no such instance).
std::string computerSystemProvider()
{
    return std::string("root/qnz KAV_ComputerSystem CIM_ComputerSystem KAVToy ") + TOY_MODULE + " instance\n";
}

std::string omPath()
{
    return "interop:KAVCIM_ObjectManager.SystemCreationClassName=\"KAV_ComputerSystem\",SystemName=\"" + hostName() +
           "\",CreationClassName=\"KAVCIM_ObjectManager\",Name=\"kavcimom\"";
}

std::string mechanismPath()
{
    return "interop:KAVCIM_ObjectManagerCommunicationMechanism.SystemCreationClassName=\"KAV_ComputerSystem\","
           "SystemName=\"" + hostName() +
           "\",CreationClassName=\"KAVCIM_ObjectManagerCommunicationMechanism\",Name=\"CIM-XML\"";
}

std::string systemPath()
{
    return "//" + hostName() + "/root/qnz:KAV_ComputerSystem.CreationClassName=\"KAV_ComputerSystem\",Name=\"" +
           hostName() + "\"";
}

std::string namespacePath(const std::string& ns)
{
    return "interop:KAVCIM_Namespace.SystemCreationClassName=\"KAV_ComputerSystem\",SystemName=\"" + hostName() +
           "\",ObjectManagerCreationClassName=\"KAVCIM_ObjectManager\",ObjectManagerName=\"kavcimom\","
           "CreationClassName=\"KAVCIM_Namespace\",Name=\"" + ns + "\"";
}

// A path's text as the object manager writes it (its keys in order).
std::string written(const std::string& text)
{
    return CmpiCpp::CmpiObjectPath(Cimom::parseObjectPath(text)).str();
}

// A path as the value of a reference key in a path's text.
std::string quoted(const std::string& path)
{
    std::string out = "\"";
    for (char c : path)
        out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

std::multiset<std::string> written(const std::multiset<std::string>& paths)
{
    std::multiset<std::string> s;
    for (const std::string& p : paths)
        s.insert(written(p));
    return s;
}

std::multiset<std::string> pathsOf(const json& answer, const char* key)
{
    std::multiset<std::string> s;
    for (const json& i : answer[key])
        s.insert(i.is_string() ? i.get<std::string>() : i["path"].get<std::string>());
    return s;
}

// The classes a client asks for the object manager and its namespaces by
// (the schema's, the model's own and a base of them) find one object
// manager, one namespace for each namespace served, and the same by name;
// each is found again by its path, with what names the object manager
// and its version.
TEST(InteropModel, TheObjectManagerAndANamespaceForEachServed)
{
    Toy toy;
    const std::set<std::string> served = {"interop", "root/cimv2", "root/interop", "root/qnz", "root/toy"};
    std::multiset<std::string> namespaces;
    for (const std::string& ns : served)
        namespaces.insert(namespacePath(ns));
    const struct {
        const char* cls;
        std::multiset<std::string> paths;
    } cases[] = {
        {"CIM_ObjectManager", {omPath()}},
        {"KAVCIM_ObjectManager", {omPath()}},
        {"CIM_WBEMService", {omPath()}},
        {"CIM_Namespace", namespaces},
        {"CIM_ObjectManagerCommunicationMechanism", {mechanismPath()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        json all = toy.call({{"op", "enumerate"}, {"namespace", "interop"}, {"class", c.cls}});
        EXPECT_EQ(written(c.paths), pathsOf(all, "instances"));
        json names = toy.call({{"op", "enumerateNames"}, {"namespace", "interop"}, {"class", c.cls}});
        EXPECT_EQ(written(c.paths), pathsOf(names, "paths"));
        for (const std::string& p : c.paths) {
            json got = toy.call({{"op", "get"}, {"path", p}});
            ASSERT_EQ(1u, got["instances"].size()) << p;
            EXPECT_EQ(written(p), got["instances"][0]["path"]);
        }
    }
    json om = toy.call({{"op", "get"}, {"path", omPath()}})["instances"][0];
    ASSERT_NE(nullptr, property(om, "ElementName"));
    EXPECT_EQ("kavcimom", (*property(om, "ElementName"))["value"]);
    ASSERT_NE(nullptr, property(om, "Description"));
    const std::string description = (*property(om, "Description"))["value"];
    EXPECT_NE(std::string::npos, description.find(" version 1.0")) << description;
    ASSERT_NE(nullptr, property(om, "SystemName"));
    EXPECT_EQ(hostName(), (*property(om, "SystemName"))["value"]);

    json ns = toy.call({{"op", "get"}, {"path", namespacePath("root/toy")}})["instances"][0];
    ASSERT_NE(nullptr, property(ns, "Name"));
    EXPECT_EQ("root/toy", (*property(ns, "Name"))["value"]);
    json mechanism = toy.call({{"op", "get"}, {"path", mechanismPath()}})["instances"][0];
    ASSERT_NE(nullptr, property(mechanism, "AuthenticationMechanismsSupported"));
    EXPECT_EQ(json::array({3}), (*property(mechanism, "AuthenticationMechanismsSupported"))["value"]);
    ASSERT_NE(nullptr, property(mechanism, "CommunicationMechanism"));
    EXPECT_EQ(2, (*property(mechanism, "CommunicationMechanism"))["value"]);

    // The namespace's name in any case is the same namespace.
    for (const std::string spelled : {"Interop", "INTEROP"}) {
        SCOPED_TRACE(spelled);
        json names = toy.call({{"op", "enumerateNames"}, {"namespace", spelled}, {"class", "CIM_ObjectManager"}});
        EXPECT_EQ(1u, names["paths"].size());
        const std::string path = omPath();
        EXPECT_EQ(1u, toy.call({{"op", "get"}, {"path", spelled + path.substr(path.find(':'))}})["instances"].size());
        EXPECT_EQ(6u, toy.call({{"op", "referenceNames"}, {"path", spelled + path.substr(path.find(':'))}})["paths"].size());
    }

    // Not there: another object manager, and the model in the other interop
    // namespace, which keeps the subscription classes only.
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND,
              toy.failure({{"op", "get"}, {"path", "interop:KAVCIM_ObjectManager.SystemCreationClassName="
                                                   "\"KAV_ComputerSystem\",SystemName=\"elsewhere\","
                                                   "CreationClassName=\"KAVCIM_ObjectManager\",Name=\"kavcimom\""}})
                  .getRC());
    EXPECT_EQ(CMPI_RC_ERR_INVALID_CLASS,
              toy.failure({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_ObjectManager"}}).getRC());
}

// Each association from each end in interop, with the filters a client
// gives: the namespaces and the mechanism from the object manager and
// back, and the computer system of root/qnz, which a provider serves.
TEST(InteropModel, AssociationsReachEveryEndAcrossNamespaces)
{
    Toy toy(computerSystemProvider());
    const std::string hostedService = "interop:KAVCIM_HostedService.Antecedent=" + quoted(written(systemPath())) + ",Dependent=";
    std::multiset<std::string> namespaces;
    for (const char* ns : {"interop", "root/cimv2", "root/interop", "root/qnz", "root/toy"})
        namespaces.insert(namespacePath(ns));
    const struct {
        const char* name;
        json request;
        std::multiset<std::string> paths;
    } cases[] = {
        {"the namespaces of the object manager",
         {{"op", "associatorNames"}, {"path", omPath()}, {"assocClass", "CIM_NamespaceInManager"}}, namespaces},
        {"its mechanism",
         {{"op", "associatorNames"}, {"path", omPath()}, {"resultClass", "CIM_ObjectManagerCommunicationMechanism"}},
         {mechanismPath()}},
        {"its system",
         {{"op", "associatorNames"}, {"path", omPath()}, {"assocClass", "CIM_HostedService"}, {"role", "Dependent"},
          {"resultRole", "Antecedent"}},
         {systemPath()}},
        {"the object manager by a name of this host",
         {{"op", "associatorNames"}, {"path", "//localhost/" + omPath()}, {"assocClass", "CIM_CommMechanismForManager"}},
         {mechanismPath()}},
        {"the object manager from its mechanism",
         {{"op", "associatorNames"}, {"path", mechanismPath()}, {"assocClass", "CIM_CommMechanismForManager"}},
         {omPath()}},
        {"the object manager from a namespace", {{"op", "associatorNames"}, {"path", namespacePath("root/qnz")}},
         {omPath()}},
        {"the object manager's ties to its system",
         {{"op", "referenceNames"}, {"path", omPath()}, {"resultClass", "CIM_HostedService"}},
         {hostedService + quoted(written(omPath()))}},
        {"a role the object manager does not have there",
         {{"op", "referenceNames"}, {"path", omPath()}, {"resultClass", "CIM_HostedService"}, {"role", "Antecedent"}},
         {}},
        // The ties are in interop: the system's own namespace has those of
        // its providers only, as another object manager serving the same
        // modules has.
        {"from the system", {{"op", "referenceNames"}, {"path", systemPath()}}, {}},
        {"the far ends in the Antecedent role",
         {{"op", "associatorNames"}, {"path", omPath()}, {"resultRole", "Antecedent"}},
         {systemPath()}},
        {"a result class none of them is",
         {{"op", "associatorNames"}, {"path", omPath()}, {"resultClass", "CIM_IndicationFilter"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.paths), pathsOf(toy.call(c.request), "paths"));
    }
    // The ends as instances: the model's own, and the system only where
    // its provider finds it (the toy's does not).
    json mechanism = toy.call({{"op", "associators"}, {"path", omPath()}, {"assocClass", "CIM_CommMechanismForManager"}});
    EXPECT_EQ((std::multiset<std::string>{written(mechanismPath())}), pathsOf(mechanism, "instances"));
    json system = toy.call({{"op", "associators"}, {"path", omPath()}, {"assocClass", "CIM_HostedService"}});
    EXPECT_EQ(0u, system["instances"].size());
    json ties = toy.call({{"op", "references"}, {"path", omPath()}, {"resultClass", "CIM_HostedService"}});
    ASSERT_EQ(1u, ties["instances"].size());
    const json* antecedent = property(ties["instances"][0], "Antecedent");
    ASSERT_NE(nullptr, antecedent);
    EXPECT_EQ("ref", (*antecedent)["type"]);
    EXPECT_EQ(written(systemPath()), (*antecedent)["value"]);
    // An association found is found again by its path, and by its ends as
    // a client names them (a name of this host before each).
    json again = toy.call({{"op", "get"}, {"path", ties["instances"][0]["path"]}});
    EXPECT_EQ(1u, again["instances"].size());
    json named = toy.call({{"op", "get"},
                           {"path", "interop:KAVCIM_CommMechanismForManager.Antecedent=" + quoted("//localhost/" + omPath()) +
                                        ",Dependent=" + quoted("//127.0.0.1/" + mechanismPath())}});
    EXPECT_EQ(1u, named["instances"].size());
}

// Where no provider serves the computer system, nothing names it.
TEST(InteropModel, NoTieToAComputerSystemNoProviderServes)
{
    Toy toy;
    json ties = toy.call({{"op", "referenceNames"}, {"path", omPath()}});
    for (const json& p : ties["paths"])
        EXPECT_EQ(std::string::npos, p.get<std::string>().find("KAV_ComputerSystem.")) << p;
    EXPECT_EQ(6u, ties["paths"].size()); // its five namespaces and its mechanism
    EXPECT_EQ(0u, toy.call({{"op", "enumerateNames"}, {"namespace", "interop"}, {"class", "CIM_HostedService"}})["paths"]
                      .size());
}

// Nothing of the model is made, changed or deleted, by its classes or the
// schema's (a client making a namespace asks for CIM_Namespace), while the
// subscription classes beside it are kept as before.
TEST(InteropModel, TheModelIsReadOnly)
{
    Toy toy;
    const json ns = json::array({{{"name", "Name"}, {"type", "string"}, {"value", "root/new"}}});
    const std::string newNamespace = "interop:CIM_Namespace.CreationClassName=\"CIM_Namespace\",Name=\"root/new\"";
    const struct {
        const char* name;
        json request;
    } cases[] = {
        {"a new CIM_Namespace", {{"op", "create"}, {"path", newNamespace}, {"properties", ns}}},
        {"a new KAVCIM_Namespace",
         {{"op", "create"}, {"path", namespacePath("root/new")}, {"properties", ns}}},
        {"a new object manager", {{"op", "create"}, {"path", "interop:CIM_ObjectManager.Name=\"other\""}}},
        {"a namespace changed", {{"op", "modify"}, {"path", namespacePath("root/toy")}, {"properties", ns}}},
        {"a namespace deleted", {{"op", "delete"}, {"path", namespacePath("root/toy")}}},
        {"the object manager deleted", {{"op", "delete"}, {"path", omPath()}}},
        {"an association deleted",
         {{"op", "delete"},
          {"path", "interop:KAVCIM_CommMechanismForManager.Antecedent=" + quoted(omPath()) +
                       ",Dependent=" + quoted(mechanismPath())}}},
    };
    // (The namespace's name in any case is the same namespace.)
    for (const std::string spelled : {"interop", "Interop", "INTEROP"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + spelled);
            json request = c.request;
            const std::string path = request["path"];
            request["path"] = spelled + path.substr(path.find(':'));
            EXPECT_EQ(CMPI_RC_ERR_NOT_SUPPORTED, toy.failure(request).getRC());
        }
    EXPECT_EQ(5u, toy.call({{"op", "enumerateNames"}, {"namespace", "interop"}, {"class", "CIM_Namespace"}})["paths"]
                      .size());
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, toy.failure({{"op", "get"}, {"path", newNamespace}}).getRC());
    toy.call({{"op", "create"},
              {"path", "interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"f\""},
              {"properties", json::array({{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM Toy_Alert"}}})}});
    EXPECT_EQ(1u, toy.call({{"op", "enumerateNames"}, {"namespace", "interop"}, {"class", "CIM_IndicationFilter"}})["paths"]
                      .size());
}

} // namespace
