// Each provider module in the real broker (sfcb) and in the stand-in, on the
// default simulated server, asked with Debian's wbemcli: how long after the
// broker's start the module first answers (the broker loads a module at
// the first request for one of its classes, so this is its load and first
// build; the modules are asked one after another, the executive last, so
// that its workers load no module before it is asked), and the module's
// slowest enumeration through each object manager, the stand-in through its
// CIM-XML front (the x86-64 build's kavcimxml), side by side. Run once;
// nothing is asserted.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include "RealBroker.h"

namespace {

using KAVTest::RealBroker;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// One wbemcli request: its wall time in milliseconds and how many lines of
// its answer name an instance of cls.
double timedWbemcli(const std::string& args, const std::string& cls, int* instances = nullptr)
{
    Clock::time_point t0 = Clock::now();
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args);
    double ms = msSince(t0);
    if (instances != nullptr) {
        *instances = 0;
        for (const std::string& line : KAVTest::splitLines(r.output))
            *instances += line.find(cls + ".") != std::string::npos && line[0] != '-';
    }
    return ms;
}

double medianMs(const std::string& url, const std::string& cls, int runs, int& instances)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; i++)
        ms.push_back(timedWbemcli("ei " + KAVTest::quoted(url), cls, &instances));
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The modules in registration order, each with its instance and
// association classes ("ns:Class"); the executive last.
std::vector<std::pair<std::string, std::vector<std::string>>> modules(const RealBroker& broker)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::map<std::string, size_t> at;
    for (const RealBroker::Registered& c : broker.classes()) {
        if (!c.has("instance") && !c.has("association"))
            continue;
        if (!at.count(c.provider)) {
            at[c.provider] = out.size();
            out.push_back({c.provider, {}});
        }
        out[at[c.provider]].second.push_back(c.ns + ":" + c.cls);
    }
    std::stable_partition(out.begin(), out.end(), [](const auto& m) { return m.first != "KAVExecutive"; });
    return out;
}

} // namespace

int main()
{
    if (!RealBroker::peerPresent()) {
        printf("real-broker benchmark skipped: no sfcb peer directory at %s\n", RealBroker::peerDir().c_str());
        return 0;
    }
    const char* f = getenv("KAV_CIMXML");
    std::string front = f && *f ? f : KAVTest::sourceDir() + "/build/x86_64/platform/cimom/cimxml/kavcimxml";
    if (!KAVTest::fileExists(front)) {
        printf("real-broker benchmark skipped: no CIM-XML front at %s (scripts/build.sh x86_64 kavcimxml)\n", front.c_str());
        return 0;
    }
    RealBroker broker;
    if (!broker.ok()) {
        printf("real-broker benchmark: the object managers did not start:\n%s\n", broker.problem().c_str());
        return 1;
    }
    auto mods = modules(broker);

    // Each module's first answer in the broker.
    struct First {
        double sinceStart, request;
    };
    std::map<std::string, First> first;
    for (const auto& [name, classes] : mods) {
        Clock::time_point t0 = Clock::now();
        timedWbemcli("ein " + KAVTest::quoted(broker.url(classes.front())), classes.front());
        first[name] = {std::chrono::duration<double, std::milli>(Clock::now() - broker.brokerStarted()).count(),
                       msSince(t0)};
    }

    // The stand-in's front on a loopback port of its own, with a login made
    // for this run (the password only in wbemcli's host indirection file).
    KAVTest::TempDir login;
    std::string user = KAVTest::runCommand("id -un").output;
    user.erase(user.find_last_not_of("\n") + 1);
    std::string password = KAVTest::runCommand("head -c 18 /dev/urandom | base64 | tr -d '/+=\\n'").output;
    std::string creds = login("credentials");
    KAVTest::runCommand("printf '%s\\n' " + KAVTest::quoted(password) + " | " + KAVTest::quoted(front) + " --credentials " +
                        KAVTest::quoted(creds) + " --add-user " + KAVTest::quoted(user));
    KAVTest::useWbemcliLogin(user, password, login("wbemcli.ind"));
    KAVTest::CommandRun p = KAVTest::runCommand("python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\", 0)); "
                                       "print(s.getsockname()[1])'");
    int port = atoi(p.output.c_str());
    std::string log = broker.brokerDir() + "/kavcimxml.log";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("KAV_ROOT", broker.standinRoot().c_str(), 1);
        if (freopen(log.c_str(), "w", stdout) == nullptr || freopen(log.c_str(), "a", stderr) == nullptr)
            _exit(126);
        execl(front.c_str(), front.c_str(), "--port", std::to_string(port).c_str(), "--credentials", creds.c_str(),
              (char*)nullptr);
        _exit(127);
    }
    for (int i = 0; i < 100 && KAVTest::readFile(log).find("serving") == std::string::npos; i++)
        usleep(100 * 1000);
    const std::string standin = "http://localhost:" + std::to_string(port) + "/";

    printf("default server; the modules' first requests one after another, the executive last;\n"
           "the slowest enumeration (wbemcli ei) of each module in the broker (one pass over its\n"
           "classes, the three slowest again), then timed in both, median of 3:\n\n");
    printf("%-24s %12s %10s  %-44s %6s %10s %10s %7s\n", "module", "1st answer", "(request)", "slowest enumeration",
           "inst", "sfcb ms", "stand-in", "ratio");
    printf("%-24s %12s %10s  %-44s %6s %10s %10s %7s\n", "", "after start", "ms", "", "", "", "ms", "");
    for (const auto& [name, classes] : mods) {
        // One request per class, then the three slowest again, three times
        // each: a single request's time is mostly wbemcli's own start.
        std::vector<std::pair<double, std::string>> once;
        for (const std::string& cls : classes)
            once.push_back({timedWbemcli("ei " + KAVTest::quoted(broker.url(cls)), cls), cls});
        std::sort(once.rbegin(), once.rend());
        once.resize(std::min<size_t>(once.size(), 3));
        std::string slowest;
        double b = -1;
        int nBroker = 0, nStandin = 0;
        for (const auto& [ms, cls] : once) {
            int n = 0;
            double median = medianMs(broker.url(cls), cls.substr(cls.find(':') + 1), 3, n);
            if (median > b) {
                b = median;
                slowest = cls;
                nBroker = n;
            }
        }
        std::string bare = slowest.substr(slowest.find(':') + 1);
        double s = medianMs(standin + slowest, bare, 3, nStandin);
        std::string count = nBroker == nStandin ? std::to_string(nBroker) : std::to_string(nBroker) + "/" + std::to_string(nStandin);
        printf("%-24s %12.0f %10.0f  %-44s %6s %10.1f %10.1f %7.2f\n", name.c_str(), first[name].sinceStart,
               first[name].request, bare.c_str(), count.c_str(), b, s, s > 0 ? b / s : 0.0);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
}
