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

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
};

Registered registered()
{
    Registered r;
    for (const char* reg : KAVTest::everyModule) {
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
            if (kinds != "indication" && std::string(reg).rfind("KAV", 0) == 0)
                r.classes.emplace_back(ns, cls);
        }
        EXPECT_FALSE(library.empty()) << file;
        r.modules.push_back({dir, file.substr(dir.size() + 1), library});
    }
    return r;
}

// In a child process: the classes without instances on the profile, one a
// line, into the file out. Exit status 77: no private mount namespace.
[[noreturn]] void askProfile(const std::string& profile, const Registered& r, const std::string& out)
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
        for (const auto& c : r.classes) {
            nlohmann::json answer = h.call({{"op", "enumerateNames"}, {"namespace", c.first}, {"class", c.second}}, false);
            if (!answer.value("ok", false) || answer["paths"].empty())
                lines += c.second + "\n";
        }
    }
    KAVTest::writeFile(out, lines);
    _exit(0);
}

TEST(BuiltInProfiles, EveryClassShowsOnSomeServerButThoseNoHardwareBuilds)
{
    Registered r = registered();
    ASSERT_GT(r.classes.size(), 400u);
    KAVTest::TempDir dir;
    std::map<std::string, pid_t> children;
    for (const Sim::BuiltInProfile* b = Sim::builtInProfiles; b->name != nullptr; ++b) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            askProfile(b->name, r, dir(b->name));
        children[b->name] = pid;
    }
    std::map<std::string, int> missing; // class -> profiles without an instance
    bool skipped = false;
    for (const auto& c : children) {
        int status = 0;
        ASSERT_EQ(c.second, waitpid(c.second, &status, 0));
        ASSERT_TRUE(WIFEXITED(status)) << c.first;
        skipped = skipped || WEXITSTATUS(status) == 77;
        if (WEXITSTATUS(status) == 77)
            continue;
        ASSERT_EQ(0, WEXITSTATUS(status)) << c.first;
        std::vector<std::string> none = KAVTest::splitLines(KAVTest::readFile(dir(c.first)));
        size_t count = 0;
        for (const std::string& cls : none)
            if (!cls.empty()) {
                ++missing[cls];
                ++count;
            }
        printf("%-12s %zu of %zu classes without instances\n", c.first.c_str(), count, r.classes.size());
    }
    if (skipped)
        GTEST_SKIP() << "no private mount namespace";
    std::set<std::string> nowhere;
    for (const auto& m : missing)
        if (m.second == static_cast<int>(children.size()))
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

} // namespace
