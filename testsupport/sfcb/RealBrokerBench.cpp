// Each provider module in the real broker (sfcb) and in the stand-in, on the
// default simulated server, asked with Debian's wbemcli: how long after the
// broker's start the module first answers (the broker loads a module at
// the first request for one of its classes, so this is its load and first
// build; the modules are asked one after another, the executive last, so
// that its workers load no module before it is asked), and the module's
// slowest enumeration through each object manager, the stand-in through its
// CIM-XML front (the x86-64 build's kavcimxml), side by side (KAV_LOAD_ONLY
// leaves this part out); then a few operations from clients of its own,
// kept alive or a connection per request, timed in both in rounds taking
// turns (KAV_LOAD_OPS: only those whose label holds that text;
// KAV_LOAD_CLIENTS: each at that many clients). Run once;
// nothing is asserted.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include "CimXmlLoad.h"
#include "RealBroker.h"

namespace {

using KAVTest::RealBroker;
using Clock = std::chrono::steady_clock;
using KAVTest::callBody;
using KAVTest::flagParam;
using KAVTest::param;

// A module's first answer in the broker: after the broker's start, and
// the request's own time.
struct First {
    double sinceStart, request;
};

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
using Modules = std::vector<std::pair<std::string, std::vector<std::string>>>;
Modules modules(const RealBroker& broker)
{
    Modules out;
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

// ---- the load, the same for both object managers (CimXmlLoad.h) --------

// One CIM operation as a client sends it, and how to count what it answers.
struct Operation {
    std::string label;  // as the report names it
    std::string method; // the intrinsic method
    std::vector<std::string> bodies; // taken in turn
    std::string item;   // the text that opens each item of the answer
    int clients;
    bool keepAlive;     // else a connection per request
    int requests;       // of each client, a round
};

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        n++;
    return n;
}

struct Round {
    double msPerRequest = 0;
    size_t failures = 0, items = 0; // (items of one answer)
    std::string failed;              // the start of a failed answer, for the report
};

// One round of an operation against one object manager: its clients at
// once, each its requests one after another; the wall time over all the
// requests made.
Round loadRound(const Operation& op, const std::string& ns, int port, const std::string& auth)
{
    std::atomic<size_t> failures{0}, items{0};
    std::mutex failedMutex;
    std::string failed;
    std::vector<std::thread> clients;
    Clock::time_point t0 = Clock::now();
    for (int c = 0; c < op.clients; c++)
        clients.emplace_back([&] {
            KAVTest::LoadConnection conn(port, auth);
            for (int i = 0; i < op.requests; i++) {
                std::string body = conn.request(op.method, op.bodies[i % op.bodies.size()], ns, op.keepAlive);
                size_t error = body.find("<ERROR");
                bool whole = body.find("</IRETURNVALUE>") != std::string::npos && error == std::string::npos;
                if (!whole)
                    failures++;
                else
                    items = occurrences(body, op.item);
                std::lock_guard<std::mutex> lock(failedMutex);
                if (!whole)
                    failed = body.empty() ? "(no answer: " + conn.why() + ")"
                                          : body.substr(error != std::string::npos ? error : 0, 200);
                else if (items == 0 && failed.empty())
                    failed = "(no items) " + body.substr(0, 300);
            }
        });
    for (std::thread& t : clients)
        t.join();
    Round r;
    r.msPerRequest = msSince(t0) / (op.clients * op.requests);
    r.failures = failures;
    r.items = items;
    r.failed = failed;
    return r;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int envInt(const char* name, int otherwise)
{
    const char* v = getenv(name);
    return v && atoi(v) > 0 ? atoi(v) : otherwise;
}

// The operations timed side by side: each a few rounds, the two object
// managers taking turns, so that a load on the machine meets both alike.
void sideBySide(RealBroker& broker, int standinPort, const std::string& auth)
{
    const std::string ns = "root/qnz";
    const int scale = envInt("KAV_LOAD_SCALE", 1), rounds = envInt("KAV_LOAD_ROUNDS", 3);
    // The computer system's name, as both serve it.
    std::string system;
    nlohmann::json systems = broker.standin({{"op", "enumerateNames"}, {"namespace", ns}, {"class", "KAV_ComputerSystem"}});
    for (const auto& path : systems["paths"]) {
        std::string text = path.is_string() ? path.get<std::string>() : "";
        size_t at = text.find("Name=\"", text.find("CreationClassName=") + 18);
        if (at != std::string::npos)
            system = text.substr(at + 6, text.find('"', at + 6) - at - 6);
    }
    const std::string systemName =
        "<INSTANCENAME CLASSNAME=\"KAV_ComputerSystem\"><KEYBINDING NAME=\"CreationClassName\"><KEYVALUE "
        "VALUETYPE=\"string\">KAV_ComputerSystem</KEYVALUE></KEYBINDING><KEYBINDING NAME=\"Name\"><KEYVALUE "
        "VALUETYPE=\"string\">" + system + "</KEYVALUE></KEYBINDING></INSTANCENAME>";
    // Ten classes the modules register there.
    std::vector<std::string> classes;
    for (const RealBroker::Registered& c : broker.classes())
        if (c.ns == ns && classes.size() < 10 && std::find(classes.begin(), classes.end(), c.cls) == classes.end())
            classes.push_back(c.cls);
    auto getClass = [&](bool qualifiers) {
        std::vector<std::string> bodies;
        for (const std::string& c : classes)
            bodies.push_back(callBody("GetClass", ns, param("ClassName", "<CLASSNAME NAME=\"" + c + "\"/>") +
                                                          flagParam("LocalOnly", false) +
                                                          flagParam("IncludeQualifiers", qualifiers) +
                                                          flagParam("IncludeClassOrigin", false)));
        return bodies;
    };
    std::vector<Operation> ops = {
        {"EnumerateInstanceNames KAV_Fan", "EnumerateInstanceNames",
         {callBody("EnumerateInstanceNames", ns, param("ClassName", "<CLASSNAME NAME=\"KAV_Fan\"/>"))},
         "<INSTANCENAME", 8, true, 50 * scale},
        {"Associators of the computer system", "Associators",
         {callBody("Associators", ns, param("ObjectName", systemName))}, "<VALUE.OBJECTWITHPATH>", 1, false,
         10 * scale},
        {"EnumerateInstances CIM_ManagedElement", "EnumerateInstances",
         {callBody("EnumerateInstances", ns, param("ClassName", "<CLASSNAME NAME=\"CIM_ManagedElement\"/>") +
                                                 flagParam("LocalOnly", false) + flagParam("DeepInheritance", true) +
                                                 flagParam("IncludeQualifiers", false))},
         "<VALUE.NAMEDINSTANCE>", 8, true, 2 * scale},
        {"GetClass of 10, qualifiers", "GetClass", getClass(true), "<CLASS ", 1, true, 20 * scale},
        {"GetClass of 10, qualifiers", "GetClass", getClass(true), "<CLASS ", 8, true, 10 * scale},
        {"GetClass of 10, no qualifiers", "GetClass", getClass(false), "<CLASS ", 1, true, 20 * scale},
        {"GetClass of 10, no qualifiers", "GetClass", getClass(false), "<CLASS ", 8, true, 10 * scale},
    };
    printf("\nside by side, %d rounds taking turns (KAV_LOAD_ROUNDS; KAV_LOAD_SCALE times the requests): the wall\n"
           "time of a round over its requests, median of the rounds, and sfcb's time over the stand-in's\n"
           "(below 1: sfcb ahead; [the rounds' lowest and highest]):\n\n", rounds);
    printf("(the computer system: %s; the classes: %s ...)\n\n", systemName.c_str(), classes.empty() ? "" : classes[0].c_str());
    printf("%-38s %7s %-10s %10s %10s %10s  %s\n", "operation", "clients", "connection", "items", "sfcb ms",
           "stand-in", "ratio");
    const char* only = getenv("KAV_LOAD_OPS"); // (those whose label holds this text)
    const int clients = envInt("KAV_LOAD_CLIENTS", 0); // (each at that many clients instead)
    for (Operation op : ops) {
        if (only && op.label.find(only) == std::string::npos)
            continue;
        if (clients > 0)
            op.clients = clients;
        std::vector<double> b, s, ratio;
        size_t failuresB = 0, failuresS = 0, nb = 0, ns2 = 0;
        std::string failedB, failedS;
        loadRound(op, ns, broker.port(), ""); // (each warmed once: a module's first load is not timed)
        loadRound(op, ns, standinPort, auth);
        for (int r = 0; r < rounds; r++) {
            Round rb = loadRound(op, ns, broker.port(), "");
            Round rs = loadRound(op, ns, standinPort, auth);
            b.push_back(rb.msPerRequest);
            s.push_back(rs.msPerRequest);
            ratio.push_back(rs.msPerRequest > 0 ? rb.msPerRequest / rs.msPerRequest : 0);
            failuresB += rb.failures;
            failuresS += rs.failures;
            failedB = rb.failed.empty() ? failedB : rb.failed;
            failedS = rs.failed.empty() ? failedS : rs.failed;
            nb = rb.items;
            ns2 = rs.items;
        }
        std::string items = nb == ns2 ? std::to_string(nb) : std::to_string(nb) + "/" + std::to_string(ns2);
        std::sort(ratio.begin(), ratio.end());
        printf("%-38s %7d %-10s %10s %10.3f %10.3f  %.2f [%.2f-%.2f]%s\n", op.label.c_str(), op.clients,
               op.keepAlive ? "kept" : "each", items.c_str(), median(b), median(s),
               median(s) > 0 ? median(b) / median(s) : 0.0, ratio.front(), ratio.back(),
               failuresB || failuresS
                   ? (" failed: " + std::to_string(failuresB) + " sfcb, " + std::to_string(failuresS) + " stand-in").c_str()
                   : "");
        if (!failedB.empty())
            printf("    sfcb: %s\n", failedB.c_str());
        if (!failedS.empty())
            printf("    stand-in: %s\n", failedS.c_str());
    }
}

// Each module's slowest enumeration with wbemcli, in both.
void slowestEnumerations(const RealBroker& broker, const Modules& mods, const std::map<std::string, First>& first,
                         const std::string& standin)
{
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
        printf("%-24s %12.0f %10.0f  %-44s %6s %10.1f %10.1f %7.2f\n", name.c_str(), first.at(name).sinceStart,
               first.at(name).request, bare.c_str(), count.c_str(), b, s, s > 0 ? b / s : 0.0);
    }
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

    if (getenv("KAV_LOAD_ONLY") == nullptr)
        slowestEnumerations(broker, mods, first, standin);
    sideBySide(broker, port, KAVTest::base64(user + ":" + password));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
}

