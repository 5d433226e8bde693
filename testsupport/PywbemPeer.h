#ifndef KAV_TESTSUPPORT_PYWBEMPEER_H
#define KAV_TESTSUPPORT_PYWBEMPEER_H
// pywbem, the Python WBEM client most management scripts are built on, as
// a peer of the CIM-XML front's tests: it reads every answer strictly, so
// that what wbemcli forgives shows. It is kept as source beside the project
// ($KAV_PYWBEM_PEER, else ../shared/peers/pywbem) and runs on Debian's
// python3-ply, -yaml, -requests and -urllib3 (scripts/deps.sh).
//
// Use (x86-64 tests that link kavcimxmlfront):
//
//     TEST(Pywbem, Something)
//     {
//         KAV_NEED_PYWBEM();                 // no peer: the test is skipped, saying where it looked
//         KAVTest::PywbemFront f;            // every module of the provider build, default server
//         KAVTest::CommandRun r = f.run("script.py", {"arg"});
//         EXPECT_EQ(0, r.status) << r.output;
//     }
//
// A script is run as `python3 SCRIPT URL ARGS...` (the script's path as
// given, or relative to the test program's own pywbem/ directory, see
// PYWBEM_SCRIPTS) and connects with testsupport/pywbem/pywbempeer.py:
//
//     import pywbempeer
//     conn, args = pywbempeer.connect()      # WBEMConnection to URL, default namespace root/qnz
//     other = pywbempeer.connection(url)     # the same to another front
//
// The login is the program's throwaway one (FrontCredentials.h), handed to
// the script in a file only its owner reads, never on a command line. With
// PywbemFront(registrations, profile, true) an HTTPS front stands beside the
// HTTP one (httpsUrl), with the program's throwaway certificate, which the
// scripts check the front's against.

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Front.h"
#include "FrontCredentials.h"
#include "TestSupport.h"
#include "WbemcliText.h"

namespace KAVTest {

inline std::string pywbemPeerDir()
{
    const char* d = getenv("KAV_PYWBEM_PEER");
    return d && *d ? d : sourceDir() + "/../shared/peers/pywbem";
}
inline bool pywbemPresent() { return fileExists(pywbemPeerDir() + "/pywbem/__init__.py"); }

// Skips the test where the peer is not there, naming where it was looked
// for: a run shows it skipped, not passed.
#define KAV_NEED_PYWBEM()                                                                                    \
    do {                                                                                                     \
        if (!KAVTest::pywbemPresent())                                                                       \
            GTEST_SKIP() << "no pywbem peer directory at " << KAVTest::pywbemPeerDir();                      \
    } while (0)

// The build whose object manager, simulator and modules stand behind the
// front: the provider target's ($KAV_PROVIDER_BUILD, else build/i386 of
// the source tree), which builds every module, where it has them; else
// this build's (fewer modules: some are built for the provider target
// only), said once in one line. The object manager talks to the front over
// its socket, so either stands behind this build's front.
inline const std::string& providerBuildDir()
{
    static const std::string dir = [] {
        const char* e = getenv("KAV_PROVIDER_BUILD");
        std::string d = e && *e ? e : sourceDir() + "/build/i386";
        if (fileExists(d + "/platform/cimom/kavcimom") && fileExists(d + "/sim/kavsim"))
            return d;
        printf("pywbem tests use this build's modules only: no provider build at %s (scripts/build.sh i386)\n",
               d.c_str());
        return buildDir();
    }();
    return dir;
}

// A registration line's words: "namespace class superclass provider module
// [kinds]".
inline std::vector<std::string> registrationWords(const std::string& line)
{
    std::vector<std::string> w;
    for (size_t i = 0; i < line.size();) {
        size_t j = line.find_first_of(" \t", i);
        j = j == std::string::npos ? line.size() : j;
        if (j > i)
            w.push_back(line.substr(i, j - i));
        i = j + 1;
    }
    return w;
}

// Every module built in the provider build (providerBuildDir()), as the
// object manager's registration lines (each module by its full path; a
// registration whose module that build does not build is left out).
inline std::string everyModuleRegistered()
{
    std::string out;
    std::vector<std::string> dirs{providerBuildDir()};
    while (!dirs.empty()) {
        std::string dir = dirs.back();
        dirs.pop_back();
        DIR* d = opendir(dir.c_str());
        if (d == nullptr)
            continue;
        std::vector<std::string> regs;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name, path = dir + "/" + name;
            struct stat st;
            if (name == "." || name == ".." || name == "CMakeFiles" || lstat(path.c_str(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode))
                dirs.push_back(path);
            else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".reg") == 0)
                regs.push_back(path);
        }
        closedir(d);
        for (const std::string& reg : regs)
            for (const std::string& line : splitLines(readFile(reg))) {
                std::vector<std::string> w = registrationWords(line);
                if (w.size() < 5 || w[0][0] == '#')
                    continue;
                if (w[4][0] != '/')
                    w[4] = dir + "/" + w[4];
                if (!fileExists(w[4]))
                    continue;
                for (size_t i = 0; i < w.size(); i++)
                    out += (i ? " " : "") + w[i];
                out += "\n";
            }
    }
    return out;
}

// "namespace:Class" of every class the registrations serve as instances.
inline std::vector<std::string> instanceClasses(const std::string& registrations)
{
    std::vector<std::string> out;
    for (const std::string& line : splitLines(registrations)) {
        std::vector<std::string> w = registrationWords(line);
        if (w.size() >= 6 && w[0][0] != '#' && ("," + w[5] + ",").find(",instance,") != std::string::npos)
            out.push_back(w[0] + ":" + w[1]);
    }
    return out;
}

// The object manager (kavcimom of the provider build, a process of its
// own) on a simulated server (a built-in profile) in a scratch root, with
// the registrations given (default: every module of that build), its clock 30
// times faster; and the CIM-XML front before it, in this process, on a free
// loopback port. Both stop with the object.
class PywbemFront {
public:
    // https: an HTTPS front too, at httpsUrl (exporting nothing: the HTTP
    // one sends the indications, which two would send twice); configure:
    // what the test sets in both fronts' settings.
    explicit PywbemFront(const std::string& registrations = everyModuleRegistered(),
                         const std::string& profile = "default", bool https = false,
                         const std::function<void(CimXml::FrontConfig&)>& configure = nullptr)
    {
        const std::string b = providerBuildDir(), r = _root.path();
        if (!step(KAVTest::quoted(b + "/sim/kavsim") + " layout " + KAVTest::quoted(r) + " --profile " +
                  KAVTest::quoted(profile) + " >/dev/null"))
            return;
        step("mkdir -p " + KAVTest::quoted(r + "/etc/kavcimom") + " " + KAVTest::quoted(r + "/var/log/kavcimom") + " " +
             KAVTest::quoted(r + "/var/run"));
        writeFile(r + "/etc/kavcimom/providers.reg", registrations);
        // The Fibre Channel module's HBA API loader reads "/etc/hba.conf":
        // the server's stands over the host's in a private mount namespace
        // of the object manager where this runs as root (else the server
        // shows no Fibre Channel adapter).
        std::string ns;
        if (geteuid() == 0 && fileExists(r + "/etc/hba.conf") && fileExists("/etc/hba.conf") &&
            runCommand("unshare -m true").status == 0)
            ns = "unshare -m --propagation private sh -c 'mount --bind \"$0\" /etc/hba.conf && exec \"$@\"' " +
                 KAVTest::quoted(r + "/etc/hba.conf") + " ";
        // The modules write their logs into its working directory; it
        // answers once it serves (--daemon), and leaves its process id.
        // (What it writes goes to a file: the daemon would hold a pipe open.)
        if (!step("{ cd " + KAVTest::quoted(r + "/var/log/kavcimom") + " && KAV_ROOT=" + KAVTest::quoted(r) + " " +
                  ns + KAVTest::quoted(b + "/platform/cimom/kavcimom") + " --daemon --quiet --simulated 30 --classes " +
                  KAVTest::quoted(b + "/platform/cimom/classes") + " --pidfile " +
                  KAVTest::quoted(r + "/var/run/kavcimom.pid") + "; } </dev/null >" +
                  KAVTest::quoted(r + "/var/run/kavcimom.err") + " 2>&1"))
            return;
        _pid = atoi(readFile(r + "/var/run/kavcimom.pid").c_str());
        CimXml::FrontConfig c;
        c.socket = r + "/var/run/kavcimom.sock";
        c.port = 0;
        c.log = [](const std::string&) {};
        if (configure)
            configure(c);
        _front.reset(new CimXml::Front(c));
        url = "http://127.0.0.1:" + std::to_string(_front->port());
        if (https) {
            // A second front over the same object manager, speaking HTTPS
            // with the program's throwaway certificate, which the scripts
            // check the front's against.
            c.certificate = certificate();
            c.key = certificateKey();
            c.exportIndications = false;
            _tlsFront.reset(new CimXml::Front(c));
            httpsUrl = "https://127.0.0.1:" + std::to_string(_tlsFront->port());
        }
    }
    ~PywbemFront()
    {
        _tlsFront.reset();
        _front.reset();
        if (_pid <= 0)
            return;
        // Not this process's child (it made itself a daemon): its end is
        // waited for on a descriptor of the process.
        int fd = static_cast<int>(syscall(SYS_pidfd_open, _pid, 0));
        if (kill(_pid, SIGTERM) == 0 && fd >= 0) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 60000) != 1)
                kill(_pid, SIGKILL);
        }
        if (fd >= 0)
            close(fd);
    }
    PywbemFront(const PywbemFront&) = delete;
    PywbemFront& operator=(const PywbemFront&) = delete;

    // Whether both serve; else problem() says what failed.
    bool ok() const { return _front != nullptr; }
    const std::string& problem() const { return _problem; }
    const std::string& root() const { return _root.path(); }

    // python3 SCRIPT URL ARGS... with pywbem: its exit status and what it
    // wrote (standard output and error). env: more of its environment, as
    // "NAME=VALUE..." words of a shell.
    CommandRun run(const std::string& script, const std::vector<std::string>& args,
                   const std::string& env = std::string()) const
    {
        std::string path = script;
#ifdef PYWBEM_SCRIPTS
        if (!path.empty() && path[0] != '/')
            path = std::string(PYWBEM_SCRIPTS) + "/" + path;
#endif
        // (No byte code is written into the source tree.)
        std::string command = env + " PYTHONDONTWRITEBYTECODE=1 KAV_PYWBEM_LOGIN=" + KAVTest::quoted(loginFile()) +
                              (_tlsFront ? " KAV_PYWBEM_CA=" + KAVTest::quoted(certificate()) : std::string()) +
                              " PYTHONPATH=" +
                              KAVTest::quoted(pywbemPeerDir() + ":" + sourceDir() + "/testsupport/pywbem") + " " +
                              python() + " " + KAVTest::quoted(path) + " " + KAVTest::quoted(url);
        for (const std::string& a : args)
            command += " " + KAVTest::quoted(a);
        return runCommand(command);
    }

    std::string url;      // http://127.0.0.1:PORT
    std::string httpsUrl; // https://127.0.0.1:PORT, with https

private:
    // Debian's, where its packages are (another python3 may come first on
    // the PATH).
    static std::string python() { return fileExists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }
    static const std::string& loginFile()
    {
        static const std::string file = [] {
            std::string f = frontCredentials.dir("pywbem.login");
            writeFile(f, frontCredentials.user + "\n" + frontCredentials.password + "\n");
            chmod(f.c_str(), 0600);
            return f;
        }();
        return file;
    }
    // The program's self-signed certificate for 127.0.0.1 and its key,
    // made once (the key readable by its owner only, as the front wants).
    static const std::string& certificateKey()
    {
        static const std::string key = [] {
            const std::string k = frontCredentials.dir("pywbem-key.pem");
            runCommand("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                       "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                       KAVTest::quoted(k) + " -out " + KAVTest::quoted(frontCredentials.dir("pywbem-cert.pem")) +
                       " 2>/dev/null");
            chmod(k.c_str(), 0600);
            return k;
        }();
        return key;
    }
    static std::string certificate()
    {
        certificateKey();
        return frontCredentials.dir("pywbem-cert.pem");
    }
    bool step(const std::string& command)
    {
        CommandRun r = runCommand(command);
        if (r.status != 0)
            _problem = command + " failed (" + std::to_string(r.status) + "):\n" + r.output +
                       readFile(_root.path() + "/var/run/kavcimom.err");
        return r.status == 0;
    }
    TempDir _root;
    pid_t _pid = -1;
    std::unique_ptr<CimXml::Front> _front, _tlsFront;
    std::string _problem;
};

} // namespace KAVTest

#endif
