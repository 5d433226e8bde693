// What a management script learns first of the server through pywbem's
// WBEMServer (pywbem/wbemserver.py): the interop namespace, the namespaces,
// the object manager's brand and version, the registered profiles and
// their central instances. On every built-in server, each object manager
// with every module of the provider build behind a front over HTTP and
// one over HTTPS, all serving at once, and one run of the script walks all
// the fronts.

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "PywbemPeer.h"

namespace {

std::vector<std::string> builtInServers()
{
    std::vector<std::string> out;
    if (DIR* d = opendir((KAVTest::sourceDir() + "/sim/profiles").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The namespaces the registrations name, and those the object manager
// keeps itself (the subscription classes' two interop namespaces, and
// those of the systems and the hypervisor the modules reach).
std::set<std::string> namespacesServed(const std::string& registrations)
{
    std::set<std::string> out = {"interop", "root/interop", "root/qnz", "root/cimv2"};
    for (const std::string& line : KAVTest::splitLines(registrations)) {
        std::istringstream words(line);
        std::string ns;
        if (words >> ns && ns[0] != '#')
            out.insert(ns);
    }
    return out;
}

TEST(PywbemServer, EveryServerTellsWhatItIsOverHttpAndHttps)
{
    KAV_NEED_PYWBEM();
    const std::string registrations = KAVTest::everyModuleRegistered();
    const std::vector<std::string> servers = builtInServers();
    ASSERT_GE(servers.size(), 9u);
    std::vector<std::unique_ptr<KAVTest::PywbemFront>> fronts;
    std::vector<std::string> args;
    for (const std::string& server : servers) {
        fronts.emplace_back(new KAVTest::PywbemFront(registrations, server, true));
        ASSERT_TRUE(fronts.back()->ok()) << server << ": " << fronts.back()->problem();
        args.push_back(fronts.back()->url);
        args.push_back(fronts.back()->httpsUrl);
    }
    args.push_back("--");
    for (const std::string& ns : namespacesServed(registrations))
        args.push_back(ns);
    KAVTest::CommandRun r = fronts[0]->run("wbemserver.py", args);
    ASSERT_EQ(0, r.status) << r.output;
    const std::vector<std::string> lines = KAVTest::splitLines(r.output);
    // The checks; those that read classes' qualifiers (the value map of a
    // profile's organization) are said to need them until the object
    // manager serves classes with them.
    const struct {
        const char* name;
        bool readsQualifiers;
    } checks[] = {
        {"interop_ns", false}, {"namespaces", false},           {"brand", false},
        {"version", false},    {"cimom_inst", false},           {"profiles", false},
        {"get_selected_profiles", true}, {"get_central_instances", false}, {"ValueMapping", true},
    };
    const std::string unqualified = "needs classes with their qualifiers";
    bool saidUnqualified = false;
    for (size_t i = 0; i < servers.size(); i++)
        for (const std::string& url : {fronts[i]->url, fronts[i]->httpsUrl})
            for (const auto& check : checks) {
                SCOPED_TRACE(servers[i] + " " + url + " " + check.name);
                const std::string head = url + " " + check.name + ": ";
                std::string said = "(not checked)";
                for (const std::string& l : lines)
                    if (l.compare(0, head.size(), head) == 0)
                        said = l.substr(head.size());
                if (check.readsQualifiers && said == unqualified) {
                    saidUnqualified = true;
                    continue;
                }
                EXPECT_EQ("ok", said);
            }
    if (saidUnqualified)
        printf("get_selected_profiles and ValueMapping not checked: GetClass gives no qualifiers\n");
}

} // namespace
