// The standard classes the system's classes derive from, as a client asks
// them of a server with every module loaded (the default simulated one): a
// base class holds every instance of its subclasses, an association asked
// for by a base class gives what its subclasses give, each class a
// registered class derives from answers in the namespace it is registered
// in, and a class of another namespace is invalid there. The process has a
// private mount namespace, where the server's "etc/hba.conf" stands over
// "/etc/hba.conf" for the Fibre Channel module's HBA API loader.

#include <sys/stat.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Backends.h"
#include "Cobalt.h"
#include "EveryModule.h"
#include "MemoryRom.h"
#include "ModuleHarness.h"
#include "PrivateMounts.h"
#include "Profile.h"

namespace {

struct Registration {
    std::string ns, cls, superclass, kinds;
};

struct Server {
    std::vector<Registration> registered;
    std::unique_ptr<KAVTest::ModuleHarness> harness;
    std::unique_ptr<KAVTest::CoveredDirectory> hba;
    std::string skipped; // why, when the server could not be made
};

Server* server = nullptr;

class BaseClasses : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = new Server;
        std::vector<KAVTest::RegisteredModule> modules;
        for (const char* reg : KAVTest::everyModule) {
            std::string file = std::string(BUILD_DIR) + "/" + reg;
            std::string dir = file.substr(0, file.rfind('/')), library;
            for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(file))) {
                std::stringstream s(line);
                Registration r;
                std::string provider;
                if (line.empty() || line[0] == '#' || !(s >> r.ns >> r.cls >> r.superclass >> provider >> library))
                    continue;
                s >> r.kinds;
                server->registered.push_back(r);
            }
            modules.push_back({dir, file.substr(dir.size() + 1), library});
        }
        server->skipped = KAVTest::privateMountNamespace();
        if (!server->skipped.empty())
            return;
        server->harness.reset(new KAVTest::ModuleHarness(Sim::builtInProfile("default"), modules));
        Sim::MemoryRom::instance().reload();
        Sim::Cobalt::instance().reload();
        std::string conf = server->harness->root()("/etc/hba.conf");
        server->hba.reset(new KAVTest::CoveredDirectory("/etc/hba.conf"));
        struct stat st;
        if (stat(conf.c_str(), &st) == 0)
            server->skipped = server->hba->bind(conf);
        // The memory module reads each module's SPD bytes spaced out, as
        // the ROM wants them, when it first builds: on a fast clock.
        Sim::Clock::instance().setScaled(10000.0);
        server->harness->names("KAV_Memory");
        Sim::Clock::instance().setReal();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server->skipped.empty())
            GTEST_SKIP() << "no private mount namespace: " << server->skipped;
    }
    static nlohmann::json ask(const nlohmann::json& request) { return server->harness->call(request, false); }
    // The paths an enumeration or an association call gives (none where it fails).
    static std::set<std::string> paths(const nlohmann::json& request)
    {
        nlohmann::json answer = ask(request);
        EXPECT_TRUE(answer.value("ok", false)) << request.dump() << " -> " << answer.dump();
        std::set<std::string> out;
        for (const nlohmann::json& p : answer.value("paths", nlohmann::json::array()))
            out.insert(p.get<std::string>());
        return out;
    }
    static std::set<std::string> names(const std::string& ns, const std::string& cls)
    {
        return paths({{"op", "enumerateNames"}, {"namespace", ns}, {"class", cls}});
    }
    static bool has(const std::vector<std::string>& kinds, const std::string& kind)
    {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
    static std::vector<std::string> kindsOf(const Registration& r)
    {
        std::vector<std::string> out;
        std::stringstream s(r.kinds.empty() ? "instance" : r.kinds);
        for (std::string k; std::getline(s, k, ',');)
            out.push_back(k);
        return out;
    }
};

// Every path of some is among all (the first few missing are named).
void expectIncludes(const std::set<std::string>& all, const std::set<std::string>& some)
{
    std::vector<std::string> missing;
    for (const std::string& p : some)
        if (!all.count(p))
            missing.push_back(p);
    std::string named;
    for (size_t i = 0; i < missing.size() && i < 3; i++)
        named += "\n  " + missing[i];
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << some.size() << " missing, such as" << named;
}

TEST_F(BaseClasses, ABaseClassHoldsEveryInstanceOfItsSubclasses)
{
    // Every class of root/qnz but the associations is a managed element.
    std::set<std::string> all;
    for (const Registration& r : server->registered)
        if (r.ns == "root/qnz" && has(kindsOf(r), "instance") && !has(kindsOf(r), "association"))
            for (const std::string& p : names(r.ns, r.cls))
                all.insert(p);
    ASSERT_GT(all.size(), 300u);
    std::set<std::string> managed = names("root/qnz", "CIM_ManagedElement");
    expectIncludes(managed, all);
    expectIncludes(all, managed);
    const struct {
        const char* ns;
        const char* base;
        std::vector<const char*> subclasses;
    } cases[] = {
        {"root/qnz", "CIM_LogicalDevice", {"KAV_Fan", "KAV_Processor", "KAV_PowerSupply", "KAV_NumericSensor"}},
        {"root/qnz", "CIM_CoolingDevice", {"KAV_Fan"}},
        {"root/qnz", "CIM_Sensor", {"KAV_NumericSensor", "KAV_FanSpeedSensor"}},
        {"root/qnz", "CIM_PhysicalComponent", {"KAV_ProcessorChip", "KAV_MemoryModule"}},
        {"root/qnz", "CIM_PhysicalPackage", {"KAV_FanModule", "KAV_MemoryBoard"}},
        {"interop", "CIM_RegisteredSpecification", {"KAV_RegisteredProfile"}},
        {"interop", "CIM_ManagedElement", {"KAV_RegisteredProfile", "KAV_ObjectManager"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        std::set<std::string> base = names(c.ns, c.base);
        for (const char* sub : c.subclasses) {
            SCOPED_TRACE(sub);
            std::set<std::string> of = names(c.ns, sub);
            EXPECT_FALSE(of.empty());
            expectIncludes(base, of);
        }
        if (std::string(c.ns) == "root/qnz")
            expectIncludes(all, base);
    }
}

// Each class a registered class derives from, by the class hierarchy the
// object manager is given, is one it has (and the chain ends at a root
// the hierarchy names).
TEST_F(BaseClasses, EveryClassARegisteredClassDerivesFromAnswers)
{
    std::map<std::string, std::string> superOf; // lower case -> superclass ("" for a root)
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(CIMOM_CLASSES))) {
        std::stringstream s(line);
        std::string cls, superclass;
        if (!(s >> cls) || cls[0] == '#' || cls == "namespace")
            continue;
        s >> superclass;
        superOf[lower(cls)] = superclass;
    }
    std::set<std::pair<std::string, std::string>> asked;
    for (const Registration& r : server->registered) {
        std::string c = r.superclass == "-" ? "" : r.superclass;
        while (!c.empty() && asked.emplace(r.ns, lower(c)).second) {
            SCOPED_TRACE(r.ns + " " + r.cls + " derives from " + c);
            nlohmann::json answer = ask({{"op", "enumerateNames"}, {"namespace", r.ns}, {"class", c}});
            EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
            auto it = superOf.find(lower(c));
            if (it == superOf.end()) {
                ADD_FAILURE() << c << " is not in the class hierarchy";
                break;
            }
            c = it->second;
        }
    }
    EXPECT_GT(asked.size(), 100u);
}

// Asked by a base class (the association's or the other end's), from the
// system and from a fan, an association call gives what it gives asked by
// the subclass; the ends' classes are tested by the modules through the
// broker.
TEST_F(BaseClasses, AssociationsAskedForByABaseClassGiveTheirSubclasses)
{
    std::set<std::string> systems = names("root/qnz", "KAV_ComputerSystem"), fans = names("root/qnz", "KAV_Fan");
    ASSERT_EQ(1u, systems.size());
    ASSERT_FALSE(fans.empty());
    const std::string system = *systems.begin(), fan = *fans.begin();
    const struct {
        const char* op;
        std::string from;
        const char* filter; // assocClass for associators, resultClass for the others
        const char* base;
        const char* subclass;
    } cases[] = {
        {"associatorNames", system, "resultClass", "CIM_LogicalDevice", "KAV_Fan"},
        {"associatorNames", fan, "assocClass", "CIM_Dependency", "KAV_AssociatedFanSensor"},
        {"associatorNames", fan, "resultClass", "CIM_Sensor", "KAV_FanSpeedSensor"},
        {"referenceNames", fan, "resultClass", "CIM_Dependency", "KAV_AssociatedFanSensor"},
        {"referenceNames", system, "resultClass", "CIM_Component", "KAV_SystemFan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.filter + "=" + c.base);
        std::set<std::string> byBase = paths({{"op", c.op}, {"path", c.from}, {c.filter, c.base}});
        std::set<std::string> bySubclass = paths({{"op", c.op}, {"path", c.from}, {c.filter, c.subclass}});
        EXPECT_FALSE(bySubclass.empty());
        expectIncludes(byBase, bySubclass);
    }
}

// A namespace has the classes registered in it, their superclasses and
// the subscription classes of the interop namespaces; another is invalid
// there, named or as an association's filter.
TEST_F(BaseClasses, AClassOfAnotherNamespaceIsInvalidThere)
{
    std::set<std::string> systems = names("root/qnz", "KAV_ComputerSystem");
    ASSERT_EQ(1u, systems.size());
    struct Case {
        std::string ns, cls;
        int code;
    };
    std::vector<Case> cases = {
        {"interop", "KAV_Fan", CMPI_RC_ERR_INVALID_CLASS},
        {"root/cimv2", "KAV_Fan", CMPI_RC_ERR_INVALID_CLASS},
        {"root/qnz", "KAV_RegisteredProfile", CMPI_RC_ERR_INVALID_CLASS},
        // (The standard class is there: root/qnz's conformance association
        // names it.)
        {"root/qnz", "CIM_RegisteredProfile", CMPI_RC_OK},
        {"root/qnz", "KAV_NoSuchClass", CMPI_RC_ERR_INVALID_CLASS},
        {"interop", "KAV_RegisteredProfile", CMPI_RC_OK},
        {"interop", "CIM_RegisteredProfile", CMPI_RC_OK},
        {"root/qnz", "CIM_Fan", CMPI_RC_OK},
        {"root/cimv2", "VMware_HypervisorSoftwareIdentity", CMPI_RC_OK},
        {"root/cimv2", "CIM_SoftwareIdentity", CMPI_RC_OK},
    };
    for (const char* ns : {"interop", "root/interop"})
        for (const char* cls : {"CIM_IndicationFilter", "CIM_ListenerDestination", "CIM_ListenerDestinationCIMXML",
                                "CIM_IndicationHandlerCIMXML", "CIM_IndicationSubscription"})
            cases.push_back({ns, cls, CMPI_RC_OK});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ns + " " + c.cls);
        nlohmann::json answer = ask({{"op", "enumerateNames"}, {"namespace", c.ns}, {"class", c.cls}});
        EXPECT_EQ(c.code, answer.value("ok", false) ? CMPI_RC_OK : answer.value("code", -1)) << answer.dump();
    }
    nlohmann::json answer = ask({{"op", "associatorNames"}, {"path", *systems.begin()},
                                 {"assocClass", "KAV_ReferencedProfile"}});
    EXPECT_EQ(CMPI_RC_ERR_INVALID_CLASS, answer.value("code", -1)) << answer.dump();
}

} // namespace
