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

// Every built-in server's object manager, with every module of the
// provider build, behind a front over HTTP and one over HTTPS: made once
// for the tests of this program, which only read what they serve.
class PywbemServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!KAVTest::pywbemPresent())
            return;
        registrations = new std::string(KAVTest::everyModuleRegistered());
        servers = new std::vector<std::string>(builtInServers());
        fronts = new std::vector<std::unique_ptr<KAVTest::PywbemFront>>;
        for (const std::string& server : *servers)
            fronts->emplace_back(new KAVTest::PywbemFront(*registrations, server, true));
    }
    static void TearDownTestSuite()
    {
        delete fronts;
        delete servers;
        delete registrations;
        fronts = nullptr;
    }
    void SetUp() override
    {
        KAV_NEED_PYWBEM();
        ASSERT_GE(servers->size(), 9u);
        for (size_t i = 0; i < servers->size(); i++)
            ASSERT_TRUE((*fronts)[i]->ok()) << (*servers)[i] << ": " << (*fronts)[i]->problem();
    }
    static std::string* registrations;
    static std::vector<std::string>* servers;
    static std::vector<std::unique_ptr<KAVTest::PywbemFront>>* fronts;
};
std::string* PywbemServer::registrations = nullptr;
std::vector<std::string>* PywbemServer::servers = nullptr;
std::vector<std::unique_ptr<KAVTest::PywbemFront>>* PywbemServer::fronts = nullptr;

TEST_F(PywbemServer, EveryServerTellsWhatItIsOverHttpAndHttps)
{
    std::vector<std::string> args;
    for (const auto& f : *fronts) {
        args.push_back(f->url);
        args.push_back(f->httpsUrl);
    }
    args.push_back("--");
    for (const std::string& ns : namespacesServed(*registrations))
        args.push_back(ns);
    KAVTest::CommandRun r = (*fronts)[0]->run("wbemserver.py", args);
    ASSERT_EQ(0, r.status) << r.output;
    const std::vector<std::string> lines = KAVTest::splitLines(r.output);
    const char* const checks[] = {"interop_ns", "namespaces", "brand",
                                  "version", "cimom_inst", "profiles",
                                  "get_selected_profiles", "get_central_instances", "ValueMapping"};
    for (size_t i = 0; i < servers->size(); i++)
        for (const std::string& url : {(*fronts)[i]->url, (*fronts)[i]->httpsUrl})
            for (const char* check : checks) {
                SCOPED_TRACE((*servers)[i] + " " + url + " " + check);
                const std::string head = url + " " + check + ": ";
                std::string said = "(not checked)";
                for (const std::string& l : lines)
                    if (l.compare(0, head.size(), head) == 0)
                        said = l.substr(head.size());
                EXPECT_EQ("ok", said);
            }
}

// Every real of every instance every server serves is written as the
// grammar of real values has it, which strict clients insist on (pywbem
// itself reads "0" too: its script reads the raw answers).
TEST_F(PywbemServer, EveryRealOfEveryInstanceIsWrittenInTheGrammarOfReals)
{
    std::vector<std::string> args;
    for (const auto& f : *fronts)
        args.push_back(f->url);
    args.push_back("--");
    for (const std::string& c : KAVTest::instanceClasses(*registrations))
        args.push_back(c);
    KAVTest::CommandRun r = (*fronts)[0]->run("reals.py", args);
    EXPECT_EQ(0, r.status) << r.output;
    // (Every server has reals to read: its sensors' readings, say.)
    for (const auto& f : *fronts)
        EXPECT_EQ(std::string::npos, r.output.find(f->url + ": 0 reals ")) << r.output;
}

} // namespace
