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
    const char* const checks[] = {"interop_ns", "namespaces", "brand",
                                  "version", "cimom_inst", "profiles",
                                  "get_selected_profiles", "get_central_instances", "ValueMapping"};
    for (size_t i = 0; i < servers.size(); i++)
        for (const std::string& url : {fronts[i]->url, fronts[i]->httpsUrl})
            for (const char* check : checks) {
                SCOPED_TRACE(servers[i] + " " + url + " " + check);
                const std::string head = url + " " + check + ": ";
                std::string said = "(not checked)";
                for (const std::string& l : lines)
                    if (l.compare(0, head.size(), head) == 0)
                        said = l.substr(head.size());
                EXPECT_EQ("ok", said);
            }
}

} // namespace
