// kavcimom: the stand-in CIM object manager as a long-running program.
//   kavcimom [--socket PATH] [--registrations FILE] [--classes FILE]
//            [--modules DIR] [--idle-unload SECONDS] [--daemon] [--pidfile FILE] [--quiet]
// Paths default to "/var/run/kavcimom.sock", "/etc/kavcimom/providers.reg"
// and "/etc/kavcimom/classes" under the system root. It serves until
// SIGTERM or SIGINT, then cleans up every provider.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

#include "HostSeam.h"
#include "ObjectManager.h"
#include "Server.h"

namespace {

void usage()
{
    fprintf(stderr, "usage: kavcimom [--socket PATH] [--registrations FILE] [--classes FILE] [--modules DIR]\n"
                    "                [--idle-unload SECONDS] [--daemon] [--pidfile FILE] [--quiet]\n");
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
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                exit(2);
            }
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
            if (v.empty() || *end || n > 86400 * 365) {
                usage();
                return 2;
            }
            config.idleUnloadSeconds = static_cast<unsigned>(n);
        } else if (a == "--pidfile")
            pidfile = next();
        else if (a == "--daemon")
            daemonize = true;
        else if (a == "--quiet")
            quiet = true;
        else {
            usage();
            return 2;
        }
    }
    if (quiet)
        config.log = [](const std::string&) {};

    // Ready is reported through this pipe, so that whoever started a
    // daemon knows when requests are answered.
    int ready[2] = {-1, -1};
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
    }

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        Cimom::ObjectManager om(config);
        om.loadAutoload();
        Cimom::Server server(om, socketPath);
        if (!pidfile.empty()) {
            FILE* f = fopen(pidfile.c_str(), "w");
            if (f) {
                fprintf(f, "%d\n", static_cast<int>(getpid()));
                fclose(f);
            }
        }
        om.log("serving on " + socketPath);
        if (daemonize) {
            if (write(ready[1], "y", 1) < 0) {
            }
            close(ready[1]);
        }
        int sig = 0;
        sigwait(&stop, &sig);
        om.log(std::string("stopping on ") + strsignal(sig));
    } catch (const std::exception& e) {
        fprintf(stderr, "kavcimom: %s\n", e.what());
        return 1;
    }
    if (!pidfile.empty())
        unlink(pidfile.c_str());
    return 0;
}
