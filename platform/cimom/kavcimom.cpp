// kavcimom: the stand-in CIM object manager as a long-running program.
//   kavcimom [--socket PATH] [--registrations FILE] [--classes FILE]
//            [--modules DIR] [--idle-unload SECONDS] [--simulated FACTOR]
//            [--daemon] [--pidfile FILE] [--quiet] [--max-request BYTES]
//            [--max-connections N] [--local-connections N] [--max-store BYTES]
//            [--watch-queue-bytes BYTES] [--answer-queue-bytes BYTES] [--close-after N]
// --simulated runs the providers on the simulated server laid out at the
// system root: its devices are answered in this process and its clock runs
// FACTOR times faster than real time.
// Paths default to "/var/run/kavcimom.sock", "/etc/kavcimom/providers.reg"
// and "/etc/kavcimom/classes" under the system root. It serves until
// SIGTERM or SIGINT, then cleans up every provider.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <syslog.h>
#include <unistd.h>

#include "HostSeam.h"
#include "ObjectManager.h"
#include "Server.h"
#include "Serve.h"

namespace {

const char usageText[] =
    "usage: kavcimom [--socket PATH] [--registrations FILE] [--classes FILE] [--modules DIR]\n"
    "                [--idle-unload SECONDS] [--simulated FACTOR] [--daemon] [--pidfile FILE] [--quiet]\n"
    "                [--max-request BYTES] [--max-connections N] [--local-connections N] [--max-store BYTES]\n"
    "                [--watch-queue-bytes BYTES] [--answer-queue-bytes BYTES] [--close-after N]\n"
    "  --socket PATH         where clients connect (default $KAV_ROOT/var/run/kavcimom.sock)\n"
    "  --registrations FILE  the provider registration list (default $KAV_ROOT/etc/kavcimom/providers.reg)\n"
    "  --classes FILE        the class hierarchy (default $KAV_ROOT/etc/kavcimom/classes)\n"
    "  --modules DIR         where relative module names are found\n"
    "  --idle-unload SECONDS offer providers idle that long to be unloaded\n"
    "  --simulated FACTOR    serve the simulated server laid out at the root, its clock FACTOR times faster\n"
    "  --daemon              serve in the background once ready\n"
    "  --pidfile FILE        write the process id there\n"
    "  --quiet               log nothing\n"
    "  --max-request BYTES   the longest request a client may send (default 32 MiB)\n"
    "  --max-connections N   clients connected at once (default 64)\n"
    "  --local-connections N of those, kept for clients asking for themselves, not for other users as the\n"
    "                        CIM-XML front does (default 16, at most half of --max-connections)\n"
    "  --max-store BYTES     what the instances kept by the object manager (filters, handlers,\n"
    "                        subscriptions) may take together (default 256 MiB)\n"
    "  --watch-queue-bytes BYTES  what the indications waiting for one watching client (or for the CIM-XML\n"
    "                        front, while it does not watch) may hold, past which the oldest are dropped\n"
    "                        (default 32 MiB; also at most 1024 of them)\n"
    "  --answer-queue-bytes BYTES  what the answers their clients have not taken yet may hold, all together\n"
    "                        (default 64 MiB; one connection's at most a quarter of it)\n"
    "  --close-after N       (for tests) close each connection, unanswered, as its request past N arrives\n"
    "KAV_ROOT, when set, is the system root put before the default paths.\n";

[[noreturn]] void usage(const std::string& problem)
{
    fprintf(stderr, "kavcimom: %s\n%s", problem.c_str(), usageText);
    exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    std::string socketPath = KAVHost::hostPath("/var/run/kavcimom.sock");
    std::string pidfile;
    Cimom::Config config;
    config.registrations = KAVHost::hostPath("/etc/kavcimom/providers.reg");
    config.classes = KAVHost::hostPath("/etc/kavcimom/classes");
    bool daemonize = false, quiet = false;
    Cimom::ServerLimits limits;
    double clockScale = 0;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--socket")
            socketPath = next();
        else if (a == "--registrations")
            config.registrations = next();
        else if (a == "--classes")
            config.classes = next();
        else if (a == "--modules")
            config.moduleDir = next();
        else if (a == "--idle-unload") {
            std::string v = next();
            char* end = nullptr;
            unsigned long n = strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end || v[0] == '-' || n > 86400 * 365)
                usage("--idle-unload needs a number of seconds up to a year, not \"" + v + "\"");
            config.idleUnloadSeconds = static_cast<unsigned>(n);
        } else if (a == "--simulated") {
            std::string v = next();
            char* end = nullptr;
            double f = strtod(v.c_str(), &end);
            if (v.empty() || *end || !(f >= 1 && f <= 1000))
                usage("--simulated needs a clock factor from 1 to 1000, not \"" + v + "\"");
            clockScale = f;
        } else if (a == "--pidfile")
            pidfile = next();
        else if (a == "--daemon")
            daemonize = true;
        else if (a == "--quiet")
            quiet = true;
        else if (a == "--local-connections" || a == "--close-after") {
            std::string v = next();
            char* end = nullptr;
            unsigned long n = strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end || v[0] == '-' || n > (1ul << 30))
                usage(a + " needs a number, not \"" + v + "\"");
            (a == "--local-connections" ? limits.localReserve : limits.closeAfter) = n;
        } else if (a == "--max-store") {
            std::string v = next();
            char* end = nullptr;
            errno = 0;
            unsigned long long n = strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end || v[0] == '-' || n == 0 || errno == ERANGE || n != static_cast<size_t>(n))
                usage(a + " needs a positive number of bytes, not \"" + v + "\"");
            config.storeBytes = static_cast<size_t>(n);
        } else if (a == "--max-request" || a == "--max-connections" || a == "--watch-queue-bytes" ||
                   a == "--answer-queue-bytes") {
            std::string v = next();
            char* end = nullptr;
            unsigned long n = strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end || v[0] == '-' || n == 0 || n > (1ul << 30))
                usage(a + " needs a positive number, not \"" + v + "\"");
            (a == "--max-request"         ? limits.maxFrame
             : a == "--max-connections"   ? limits.maxConnections
             : a == "--watch-queue-bytes" ? limits.watchQueueBytes
                                          : limits.answerQueueBytes) = n;
        }
        else if (a == "--help" || a == "-h") {
            fputs(usageText, stdout);
            return 0;
        } else
            usage("unknown option " + a);
    }
    // Ready is reported through this pipe, so that whoever started a
    // daemon knows when requests are answered.
    int ready[2] = {-1, -1};
    // A daemon's own word to its caller (why it could not start), written
    // to the caller's standard error until it is ready; -1 otherwise.
    int report = STDERR_FILENO;
    if (daemonize) {
        if (pipe(ready) != 0) {
            perror("kavcimom: pipe");
            return 1;
        }
        pid_t pid = fork();
        if (pid < 0) {
            perror("kavcimom: fork");
            return 1;
        }
        if (pid > 0) {
            close(ready[1]);
            char c = 0;
            ssize_t n = read(ready[0], &c, 1);
            return n == 1 && c == 'y' ? 0 : 1;
        }
        close(ready[0]);
        setsid();
        // As daemon(3) leaves one: nothing of the caller's standard streams
        // stays open (a caller reading them through a pipe would never see
        // their end), and what the modules write there goes nowhere. Only a
        // copy of standard error stays, for the reason a start fails, and
        // is closed once serving.
        report = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        int null = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 ||
            dup2(null, STDERR_FILENO) < 0) {
            dprintf(report, "kavcimom: /dev/null: %s\n", strerror(errno));
            return 1;
        }
        close(null);
    }
    std::mutex logMutex;
    if (quiet)
        config.log = [](const std::string&) {};
    else if (daemonize)
        // The caller's standard error until the daemon serves, then the
        // system log.
        config.log = [&logMutex, &report](const std::string& line) {
            std::lock_guard<std::mutex> hold(logMutex);
            if (report >= 0)
                dprintf(report, "%s\n", line.c_str());
            else
                syslog(LOG_DAEMON | LOG_INFO, "%s", line.c_str());
        };

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Without its lists there is nothing to serve: say where they were
    // looked for and how to point elsewhere.
    for (const std::string& f : {config.classes, config.registrations})
        if (access(f.c_str(), R_OK) != 0) {
            const char* root = getenv("KAV_ROOT");
            dprintf(report,
                    "kavcimom: cannot read %s (%s)\n"
                    "  KAV_ROOT is %s%s%s; give --classes FILE and --registrations FILE, or set KAV_ROOT to a system\n"
                    "  root that holds etc/kavcimom/classes and etc/kavcimom/providers.reg\n",
                    f.c_str(), strerror(errno), root ? "\"" : "", root ? root : "not set", root ? "\"" : "");
            return 1;
        }
    if (clockScale > 0) {
        Sim::serveSimulatedServer(clockScale);
    } else {
        // Not serving the simulated server: the host's own clock and facts
        // answer, as where no simulator is loaded.
        KAVHost::installClockBackend(nullptr);
        KAVHost::installHostBackend(nullptr);
    }
    try {
        Cimom::ObjectManager om(config);
        om.loadAutoload();
        Cimom::Server server(om, socketPath, limits);
        if (!pidfile.empty()) {
            FILE* f = fopen(pidfile.c_str(), "w");
            if (f) {
                fprintf(f, "%d\n", static_cast<int>(getpid()));
                fclose(f);
            }
        }
        om.log("serving on " + socketPath);
        if (daemonize) {
            {
                std::lock_guard<std::mutex> hold(logMutex);
                close(report);
                report = -1;
            }
            if (write(ready[1], "y", 1) < 0) {
            }
            close(ready[1]);
        }
        int sig = 0;
        sigwait(&stop, &sig);
        om.log(std::string("stopping on ") + strsignal(sig));
    } catch (const std::exception& e) {
        if (report >= 0)
            dprintf(report, "kavcimom: %s\n", e.what());
        else
            syslog(LOG_DAEMON | LOG_ERR, "kavcimom: %s", e.what());
        return 1;
    }
    if (!pidfile.empty())
        unlink(pidfile.c_str());
    return 0;
}
