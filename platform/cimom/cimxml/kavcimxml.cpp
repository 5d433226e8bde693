// kavcimxml: the stand-in object manager's CIM-XML front.
//   kavcimxml [--socket PATH] [--port N] [--bind ADDRESS] [--credentials FILE]
//             [--max-body BYTES] [--no-export] [--export-to-any-host] [--quiet]
//             [--methods FILE]
// It serves CIM operations over HTTP on loopback port 5988 (by default),
// carrying each to the object manager at its socket
// ("/var/run/kavcimom.sock" under the system root), and sends the
// indications of CIM-XML handlers on to them, until SIGTERM or SIGINT.
// With --methods it describes the methods the file declares (see
// platform/cimom/schema/methods) with their classes.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "CimClient.h"
#include "Front.h"

namespace {

[[noreturn]] void usage()
{
    fprintf(stderr, "usage: kavcimxml [--socket PATH] [--port N] [--bind ADDRESS] [--credentials FILE]\n"
                    "                 [--max-body BYTES] [--no-export] [--export-to-any-host] [--quiet]\n"
                    "                 [--methods FILE]\n");
    exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    CimXml::FrontConfig config;
    config.socket = CmpiCpp::CimClient::defaultSocket();
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--socket")
            config.socket = next();
        else if (a == "--port")
            config.port = atoi(next().c_str());
        else if (a == "--bind")
            config.bindAddress = next();
        else if (a == "--credentials")
            config.credentials = next();
        else if (a == "--max-body")
            config.maxBody = strtoull(next().c_str(), nullptr, 10);
        else if (a == "--no-export")
            config.exportIndications = false;
        else if (a == "--export-to-any-host")
            config.exportToAnyHost = true;
        else if (a == "--methods")
            config.methods = next();
        else if (a == "--quiet")
            config.log = [](const std::string&) {};
        else
            usage();
    }
    if (config.port < 0 || config.port > 65535 || config.maxBody == 0)
        usage();
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        CimXml::Front front(config);
        printf("kavcimxml: serving on %s port %d\n", config.bindAddress.c_str(), front.port());
        fflush(stdout);
        int sig = 0;
        sigwait(&stop, &sig);
    } catch (const std::exception& e) {
        fprintf(stderr, "kavcimxml: %s\n", e.what());
        return 1;
    }
    return 0;
}
