#ifndef KAV_TESTSUPPORT_REALBROKER_H
#define KAV_TESTSUPPORT_REALBROKER_H
// Every provider module in two object managers on two copies of one
// simulated server (a built-in profile, the default one unless named): the stand-in (kavcimom, asked over its socket) and the
// peer sfcb broker (asked by Debian's wbemcli over HTTP on loopback), both
// with the simulated clock 30 times faster. The broker is built once from
// the peer's sources beside the project (cached in build/sfcb); it loads
// the class declarations kept in the tree (the modules' MOF files) and
// provider registrations made from the modules' registration files (sfcb.py). Both object
// managers, with every process they started, are stopped with the object.

#include <chrono>
#include <cerrno>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "CimClient.h"
#include "TestSupport.h"
#include "WbemcliText.h"

namespace KAVTest {

class RealBroker {
public:
    static std::string peerDir() { return sfcbPeerDir(); }
    static bool peerPresent() { return fileExists(peerDir() + "/build.sh"); }

    // A class as the registration files name it: namespace, class, kinds.
    struct Registered {
        std::string ns, cls, kinds, provider;
        bool has(const std::string& kind) const { return ("," + kinds + ",").find("," + kind + ",") != std::string::npos; }
    };

    explicit RealBroker(const std::string& profile = "default") : _work(false), _profile(profile)
    {
        const std::string b = buildDir();
        _script = sourceDir() + "/testsupport/sfcb/sfcb.py";
        const char* cache = getenv("KAV_SFCB_CACHE");
        _cache = cache && *cache ? cache : sourceDir() + "/build/sfcb";
        _prefix = _cache + "/prefix";
        _standin = _work("standin");
        _broker = _work("broker");
        _dir = _work("sfcb");
        _ok = run("python3 " + q(_script) + " build " + q(peerDir()) + " " + q(_cache)) &&
              run(q(b + "/sim/kavsim") + " layout " + q(_standin) + " --profile " + q(profile) + " >/dev/null") &&
              run(q(b + "/sim/kavsim") + " layout " + q(_broker) + " --profile " + q(profile) + " >/dev/null") &&
              run("python3 " + q(_script) + " registrations --build-dir " + q(b) + " --out " +
                  q(_standin + "/etc/kavcimom/providers.reg")) &&
              startStandin() && setupBroker() && startBroker();
        _brokerStarted = std::chrono::steady_clock::now();
        if (_ok)
            readRegistrations();
    }
    ~RealBroker()
    {
        run("python3 " + q(_script) + " stop --dir " + q(_dir));
        stopStandin();
    }
    RealBroker(const RealBroker&) = delete;
    RealBroker& operator=(const RealBroker&) = delete;

    // Every worker of the executive has ended a pass (passed or failed) at
    // least once in both object managers (the broker loads the executive at
    // the first request for its class, the stand-in when it starts), waited
    // for until the deadline: what is compared afterwards is past every
    // module's first periodic work. A module whose work fails on a server
    // fails in both. The workers' counts of each (counts is
    // "WorkerPassStatusCount" or "WorkerFailStatusCount"), as "class=count"
    // texts.
    std::vector<std::string> brokerWorkers(const std::string& counts = "WorkerPassStatusCount") const
    {
        CommandRun r = wbemcli("-nl ei " + q(url("root/qnz:KAV_ExecutiveStatus")));
        return workers(prop(r.output, "WorkerClassName"), prop(r.output, counts));
    }
    std::vector<std::string> standinWorkers(const std::string& counts = "WorkerPassStatusCount")
    {
        json inst = standin({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", "KAV_ExecutiveStatus"}})["instances"];
        std::string classes, values;
        for (const json& i : inst)
            for (const json& p : i["properties"]) {
                if (p["name"] == "WorkerClassName")
                    classes = valueText(p.value("value", json()));
                if (p["name"] == counts)
                    values = valueText(p.value("value", json()));
            }
        return workers(classes, values);
    }
    static bool allPassed(const std::vector<std::string>& w)
    {
        for (const std::string& x : w)
            if (x.compare(x.size() - 2, 2, "=0") == 0)
                return false;
        return !w.empty();
    }
    // The classes of the workers with a count other than 0.
    static std::set<std::string> counted(const std::vector<std::string>& w)
    {
        std::set<std::string> out;
        for (const std::string& x : w)
            if (x.compare(x.size() - 2, 2, "=0") != 0)
                out.insert(x.substr(0, x.rfind('=')));
        return out;
    }
    static bool allRan(const std::vector<std::string>& passes, const std::vector<std::string>& fails)
    {
        std::set<std::string> ran = counted(passes), failed = counted(fails);
        ran.insert(failed.begin(), failed.end());
        return !passes.empty() && ran.size() == passes.size();
    }
    bool waitForWorkers(int seconds)
    {
        const std::string fails = "WorkerFailStatusCount";
        for (int i = 0; i < seconds * 10; i++) {
            if (allRan(brokerWorkers(), brokerWorkers(fails)) && allRan(standinWorkers(), standinWorkers(fails)))
                return true;
            usleep(100 * 1000);
        }
        return false;
    }

    bool ok() const { return _ok; }
    const std::string& profile() const { return _profile; }
    const std::string& problem() const { return _problem; }
    const std::vector<Registered>& classes() const { return _classes; }
    const std::string& standinRoot() const { return _standin; }
    const std::string& brokerRoot() const { return _broker; }
    const std::string& brokerDir() const { return _dir; }
    // When the broker first answered on its port (no module loaded yet).
    std::chrono::steady_clock::time_point brokerStarted() const { return _brokerStarted; }

    // A request to the stand-in over its socket (failures throw CmpiCpp::CmpiStatus).
    nlohmann::json standin(const nlohmann::json& request)
    {
        CmpiCpp::CimClient client(_standin + "/var/run/kavcimom.sock");
        return client.call(request);
    }
    // The broker's URL of an object path from its namespace on ("root/qnz:KAV_Fan...").
    int port() const { return _port; } // the broker's HTTP port on loopback
    std::string url(const std::string& path) const { return "http://localhost:" + std::to_string(_port) + "/" + path; }
    // wbemcli with these arguments (the object path given as from url()).
    // A request the broker leaves unanswered (a provider process that hangs)
    // ends after a minute.
    CommandRun wbemcli(const std::string& args) const { return runCommand("timeout 60 wbemcli " + args + " 2>&1"); }

private:
    using json = nlohmann::json;
    // The text of property name in wbemcli -nl output ("" when absent).
    static std::string prop(const std::string& output, const std::string& name)
    {
        for (const std::string& line : splitLines(output))
            if (line.compare(0, name.size() + 2, "-" + name + "=") == 0)
                return line.substr(name.size() + 2);
        return "";
    }
    static std::vector<std::string> split(const std::string& list)
    {
        std::vector<std::string> out;
        size_t i = 0;
        while (!list.empty() && i <= list.size()) {
            size_t j = list.find(',', i);
            out.push_back(list.substr(i, j == std::string::npos ? std::string::npos : j - i));
            if (j == std::string::npos)
                break;
            i = j + 1;
        }
        return out;
    }
    static std::vector<std::string> workers(const std::string& classes, const std::string& passes)
    {
        std::vector<std::string> c = split(classes), p = split(passes), out;
        for (size_t i = 0; i < c.size() && i < p.size(); i++)
            out.push_back(c[i] + "=" + p[i]);
        return out;
    }
    static std::string q(const std::string& s) { return KAVTest::quoted(s); }
    bool run(const std::string& command)
    {
        CommandRun r = runCommand(command + " 2>&1");
        if (r.status != 0)
            _problem = command + " failed (" + std::to_string(r.status) + "):\n" + r.output;
        return r.status == 0;
    }
    bool startStandin()
    {
        const std::string om = buildDir() + "/platform/cimom";
        runCommand("mkdir -p " + q(_standin + "/var/log/kavcimom"));
        if (!run("cp " + q(om + "/classes") + " " + q(_standin + "/etc/kavcimom/classes")) ||
            !run("cd " + q(_standin + "/var/log/kavcimom") + " && KAV_ROOT=" + q(_standin) + " " +
                 privateHbaConf(_standin) + q(om + "/kavcimom") + " --daemon --quiet --simulated 30 --pidfile " +
                 q(_standin + "/var/run/kavcimom.pid") + " >kavcimom.out 2>&1"))
            return false;
        _standinPid = atoi(readFile(_standin + "/var/run/kavcimom.pid").c_str());
        return _standinPid > 0;
    }
    // The Fibre Channel module's HBA API loader reads "/etc/hba.conf": the
    // server's stands over the host's in a private mount namespace of each
    // object manager where this runs as root (else neither shows a Fibre
    // Channel adapter). The command's prefix, "" where it cannot.
    static bool privateMounts()
    {
        static const bool can = geteuid() == 0 && fileExists("/etc/hba.conf") && runCommand("unshare -m true").status == 0;
        return can;
    }
    static std::string privateHbaConf(const std::string& root)
    {
        if (!privateMounts() || !fileExists(root + "/etc/hba.conf"))
            return "";
        return "unshare -m --propagation private sh -c 'mount --bind \"$0\" /etc/hba.conf && exec \"$@\"' " +
               q(root + "/etc/hba.conf") + " ";
    }
    void stopStandin()
    {
        if (_standinPid <= 0)
            return;
        // Not our child (it made itself a daemon): it is held by a pidfd, so
        // that a number another process has taken since it ended is never
        // signalled, and its end is seen by polling that.
        int pidfd = static_cast<int>(syscall(SYS_pidfd_open, _standinPid, 0));
        if (pidfd < 0) {
            if (errno == ESRCH || kill(_standinPid, SIGTERM) != 0)
                return;
            // (A kernel without pidfds: by its number, as well as it goes.)
            for (int i = 0; i < 400 && kill(_standinPid, 0) == 0; i++)
                usleep(50 * 1000);
            kill(_standinPid, SIGKILL);
            return;
        }
        if (syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0) == 0) {
            pollfd ended = {pidfd, POLLIN, 0};
            if (poll(&ended, 1, 20000) == 0)
                syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        }
        close(pidfd);
    }
    bool setupBroker()
    {
        // The broker binds its port only once it is set up, seconds later: a
        // port of the ephemeral range could be handed to another socket
        // meanwhile (any connect or bind to port 0 on a busy machine), so a
        // free one below that range is taken, where only a chosen bind lands.
        // (Where that range begins at 10000 or below, a port above its end.)
        CommandRun p = runCommand(
            "python3 -c 'import random, socket\n"
            "low, high = map(int, open(\"/proc/sys/net/ipv4/ip_local_port_range\").read().split())\n"
            "free = range(10000, low) if low > 10000 else range(high + 1, 65536)\n"
            "for port in random.sample(free, min(200, len(free))):\n"
            "    s = socket.socket()\n"
            "    try:\n"
            "        s.bind((\"127.0.0.1\", port))\n"
            "    except OSError:\n"
            "        continue\n"
            "    print(port)\n"
            "    break\n'");
        _port = atoi(p.output.c_str());
        if (_port <= 0)
            _problem = "no free port on loopback outside the ephemeral range (ip_local_port_range)";
        return _port > 0 &&
               run("python3 " + q(_script) + " setup --prefix " + q(_prefix) + " --dir " + q(_dir) +
                   " --port " + std::to_string(_port) + " --build-dir " + q(buildDir()) + " --peer " +
                   q(peerDir()));
    }
    bool startBroker()
    {
        return run("python3 " + q(_script) + " start --prefix " + q(_prefix) + " --dir " + q(_dir) +
                   " --root " + q(_broker) + " --preload " +
                   q(buildDir() + "/testsupport/sfcb/libkavsimpreload.so") + " --owner " +
                   std::to_string(getpid()) + " --clock 30" +
                   (privateHbaConf(_broker).empty() ? "" : " --hba-conf " + q(_broker + "/etc/hba.conf")));
    }
    void readRegistrations()
    {
        for (const std::string& line : splitLines(readFile(_standin + "/etc/kavcimom/providers.reg"))) {
            std::vector<std::string> w;
            size_t i = 0;
            while (i < line.size()) {
                size_t j = line.find_first_of(" \t", i);
                if (j == std::string::npos)
                    j = line.size();
                if (j > i)
                    w.push_back(line.substr(i, j - i));
                i = j + 1;
            }
            if (w.size() >= 5 && w[0][0] != '#')
                _classes.push_back({w[0], w[1], w.size() > 5 ? w[5] : "instance", w[3]});
        }
    }

    TempDir _work;
    std::string _profile, _script, _cache, _prefix, _standin, _broker, _dir, _problem;
    int _port = 0;
    pid_t _standinPid = -1;
    bool _ok = false;
    std::chrono::steady_clock::time_point _brokerStarted;
    std::vector<Registered> _classes;
};

} // namespace KAVTest

#endif
