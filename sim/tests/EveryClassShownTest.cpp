// Every class the system's modules register answers an instance on at
// least one built-in simulated server, but for the few that no hardware
// builds. Each profile is asked in a process of its own, with every module
// loaded in the stand-in object manager: the modules keep what they learnt
// of the platform for the life of the process. The process has a private
// mount namespace, where the server's "etc/hba.conf" stands over
// "/etc/hba.conf" for the Fibre Channel module's HBA API loader.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssociationWalk.h"
#include "Cobalt.h"
#include "EveryModule.h"
#include "MemoryRom.h"
#include "ModuleHarness.h"
#include "PrivateMounts.h"
#include "Profile.h"

namespace {

struct Registered {
    std::vector<KAVTest::RegisteredModule> modules;
    std::vector<std::pair<std::string, std::string>> classes; // namespace, class: the system's, not the host's
    std::vector<std::pair<std::string, std::string>> associations; // namespace, class: every module's
};

Registered registered()
{
    Registered r;
    for (const std::string reg : KAVTest::everyModule) {
        std::string file = std::string(BUILD_DIR) + "/" + reg;
        std::string dir = file.substr(0, file.rfind('/'));
        std::string library;
        for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(file))) {
            std::stringstream s(line);
            std::string ns, cls, superclass, provider, module, kinds;
            if (line.empty() || line[0] == '#' || !(s >> ns >> cls >> superclass >> provider >> module >> kinds))
                continue;
            library = module;
            // Indications are sent, not enumerated.
            if (kinds != "indication" && reg.rfind("KAV", 0) == 0)
                r.classes.emplace_back(ns, cls);
            if (kinds.find("association") != std::string::npos)
                r.associations.emplace_back(ns, cls);
        }
        EXPECT_FALSE(library.empty()) << file;
        r.modules.push_back({dir, file.substr(dir.size() + 1), library});
    }
    return r;
}

using Question = std::function<std::string(KAVTest::ModuleHarness&)>;

// In a child process: the answer to ask on the profile's server, into the
// file out. Exit status 77: no private mount namespace.
[[noreturn]] void askProfile(const std::string& profile, const Registered& r, const Question& ask,
                             const std::string& out)
{
    if (!KAVTest::privateMountNamespace().empty())
        _exit(77);
    std::string lines;
    {
        KAVTest::ModuleHarness h(Sim::builtInProfile(profile), r.modules);
        // The simulated ROM memory services and array controllers of the
        // server just laid out, before a module asks them.
        Sim::MemoryRom::instance().reload();
        Sim::Cobalt::instance().reload();
        struct stat st;
        std::string conf = h.root()("/etc/hba.conf");
        KAVTest::CoveredDirectory hba("/etc/hba.conf");
        if (stat(conf.c_str(), &st) == 0 && !hba.bind(conf).empty())
            _exit(77);
        lines = ask(h);
    }
    KAVTest::writeFile(out, lines);
    _exit(0);
}

// Every module's registrations, and the answers of the built-in profiles.
class BuiltInProfiles : public ::testing::Test {
protected:
    Registered r = registered();
    std::map<std::string, std::string> answers; // profile: its answer

    // The answer of every built-in profile, each asked in a child of its
    // own side by side; false when a child had no private mount namespace.
    bool askEveryProfile(const Question& ask);
};

bool BuiltInProfiles::askEveryProfile(const Question& ask)
{
    KAVTest::TempDir dir;
    std::map<std::string, pid_t> children;
    for (const Sim::BuiltInProfile* b = Sim::builtInProfiles; b->name != nullptr; ++b) {
        pid_t pid = fork();
        EXPECT_GE(pid, 0);
        if (pid < 0)
            break;
        if (pid == 0)
            askProfile(b->name, r, ask, dir(b->name));
        children[b->name] = pid;
    }
    bool asked = true;
    for (const auto& c : children) {
        int status = 0;
        EXPECT_EQ(c.second, waitpid(c.second, &status, 0));
        EXPECT_TRUE(WIFEXITED(status)) << c.first;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
            asked = false;
            continue;
        }
        EXPECT_EQ(0, WEXITSTATUS(status)) << c.first;
        answers[c.first] = KAVTest::fileExists(dir(c.first)) ? KAVTest::readFile(dir(c.first)) : "";
    }
    return asked;
}

TEST_F(BuiltInProfiles, EveryClassShowsOnSomeServerButThoseNoHardwareBuilds)
{
    ASSERT_GT(r.classes.size(), 400u);
    bool asked = askEveryProfile([&](KAVTest::ModuleHarness& h) {
        std::string lines;
        for (const auto& c : r.classes) {
            nlohmann::json answer =
                h.call({{"op", "enumerateNames"}, {"namespace", c.first}, {"class", c.second}}, false);
            if (!answer.value("ok", false) || answer["paths"].empty())
                lines += c.second + "\n";
        }
        return lines;
    });
    std::map<std::string, int> missing; // class -> profiles without an instance
    for (const auto& a : answers) {
        size_t count = 0;
        for (const std::string& cls : KAVTest::splitLines(a.second))
            if (!cls.empty()) {
                ++missing[cls];
                ++count;
            }
        printf("%-12s %zu of %zu classes without instances\n", a.first.c_str(), count, r.classes.size());
    }
    if (!asked)
        GTEST_SKIP() << "no private mount namespace";
    std::set<std::string> nowhere;
    for (const auto& m : missing)
        if (m.second == static_cast<int>(answers.size()))
            nowhere.insert(m.first);
    const std::set<std::string> noHardwareBuilds = {
        // Asking for them starts the executive; they have no instance.
        "KAV_AutoStartOrigoInterop",
        "KAV_AutoStartOrigoRootInterop",
        // The Ethernet library reads no routes, so no port has a default
        // gateway.
        "KAV_EthernetRemoteServiceAccessPoint",
        "KAV_EthernetRemoteAccessAvailableToIPEndpoint",
        "KAV_EthernetRemoteServiceHostedAccessPoint",
        // Never built.
        "KAV_IPBindsToEthernetLANEndpoint",
        "KAV_SystemMemoryModuleSlot",
        // Made by an installation ("InstallFromURI"), not by hardware.
        "KAV_PQInstallerConcreteJob",
        "KAV_PQInstallerJobHostedDependency",
        "KAV_PQInstallerOwningJobElement",
    };
    EXPECT_EQ(noHardwareBuilds, nowhere);
}

// Every path an association answers on a built-in server (its instances'
// paths and the ends they name) is found again by GetInstance.
TEST_F(BuiltInProfiles, EveryPathAnAssociationAnswersIsFoundAgain)
{
    ASSERT_GT(r.associations.size(), 100u);
    bool asked = askEveryProfile([&](KAVTest::ModuleHarness& h) {
        KAVTest::AssociationWalk walk;
        walk.instances = [&](const std::string& ns, const std::string& cls) {
            nlohmann::json a = h.call({{"op", "enumerate"}, {"namespace", ns}, {"class", cls}}, false);
            std::vector<KAVTest::AssociationWalk::Instance> out;
            for (const nlohmann::json& i : a.value("instances", nlohmann::json::array())) {
                out.emplace_back(i["path"], std::vector<std::string>());
                for (const nlohmann::json& p : i["properties"])
                    if (p["type"] == "ref" && p["value"].is_string())
                        out.back().second.push_back(p["value"]);
            }
            return out;
        };
        walk.found = [&](const std::string& path) {
            nlohmann::json a = h.call({{"op", "get"}, {"path", path}}, false);
            // A location whose level lists cannot be made (on a server
            // without a management processor) is refused as its class
            // says, with status 100 (answered as CIM_ERR_FAILED): it is
            // there all the same.
            return a.value("ok", false) ||
                   (a.value("code", 0) == 1 && a.value("message", "").rfind("lengths do not match for ind", 0) == 0 &&
                    a.value("message", "").find("(provider status 100)") != std::string::npos);
        };
        return walk.unfound(r.associations);
    });
    if (!asked)
        GTEST_SKIP() << "no private mount namespace";
    ASSERT_FALSE(answers.empty());
    for (const auto& a : answers)
        EXPECT_EQ("", a.second) << a.first;
}

} // namespace
