// kavcimxml: the stand-in object manager's CIM-XML front.
//   kavcimxml [--socket PATH] [--port N] [--bind ADDRESS] [--credentials FILE]
//             [--cert FILE --key FILE] [--max-body BYTES] [--body-budget BYTES]
//             [--answer-budget BYTES] [--no-export] [--export-to-any-host] [--quiet]
//             [--om-connections N] [--om-timeout SECONDS]
//             [--export-senders N] [--export-destinations N] [--export-ca-file FILE]
//   kavcimxml --credentials FILE --add-user NAME   (the password on standard input)
// It serves CIM operations over HTTP on loopback port 5988 (by default;
// --port from 1 to 65535, or 0 for any free one, which it says it serves on),
// (HTTPS with --cert and --key, PEM files; an address outside loopback is
// refused without them), carrying each to the object manager at its socket
// ("/var/run/kavcimom.sock" under the system root), and sends the
// indications of CIM-XML handlers on to them, until SIGTERM or SIGINT.
// It opens at most
// --om-connections (default 32, at most 1024) connections to the object manager at once,
// inside the room kavcimom leaves besides its --local-connections, and waits
// at most --om-timeout (default 30) seconds on it at a time (for an answer,
// from the request's arrival, or for each piece of a long one): past that
// the request is answered the CIM error, and the connection closed. Indications go out on at most
// --export-senders threads (default 16, at most 1024), to at most
// --export-destinations destinations held at once (default 1024, at most
// 1048576; past it the one idle longest is forgotten). An https
// destination is delivered only with --export-ca-file, a PEM file of the
// authorities its listener's certificate must come from (held to its owner
// as --cert is); without it the object manager refuses such handlers.
// Every request must
// authenticate as a user of the credentials file (by default
// /etc/kavcimxml.credentials); --add-user adds one to it (made readable by
// its owner only), with a salted hash of the password read from the first
// line of standard input, so that no password shows on a command line. A
// front that serves reads the file again within a second of a change.
// The sizes in bytes (--max-body, --body-budget, --answer-budget) are
// whole numbers, with K, M or G after them for KiB, MiB or GiB if wanted
// ("256M"); any other text, or 0, stops the front before it starts.
// --max-body bounds one request's body (16 MiB by default), --body-budget
// all the bodies held at once (256 MiB by default, charged as they arrive,
// at most a quarter of it one client's): a declared length past --max-body
// is refused before its body is read, a body that passes a bound once it
// does. --answer-budget bounds the answers held until their clients take
// them (256 MiB by default, at most a quarter of it one client's): an
// answer past it is answered CIM_ERR_FAILED, and a long one under way is
// cut short. One client (its local user on this host, else its address,
// with its login) takes at most half of the --om-connections and of the
// workers.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "CimClient.h"
#include "Front.h"
#include "Http.h"

namespace {

[[noreturn]] void usage()
{
    fprintf(stderr, "usage: kavcimxml [--socket PATH] [--port N] [--bind ADDRESS] [--credentials FILE]\n"
                    "                 [--cert FILE --key FILE] [--max-body BYTES] [--body-budget BYTES]\n"
                    "                 [--answer-budget BYTES] [--no-export] [--export-to-any-host] [--quiet]\n"
                    "                 [--om-connections N] [--om-timeout SECONDS]\n"
                    "                 [--export-senders N] [--export-destinations N] [--export-ca-file FILE]\n"
                    "       kavcimxml --credentials FILE --add-user NAME   (the password on standard input)\n"
                    "BYTES: a whole number, with K, M or G after it for KiB, MiB or GiB (\"256M\")\n");
    exit(2);
}

// Threads, and destinations held, past which a front would only fail.
constexpr size_t maxExportSenders = 1024, maxExportDestinations = 1u << 20, maxObjectManagerConnections = 1024;

// The option's whole number from least to most, in digits only; else the
// front does not start.
size_t number(const std::string& option, const std::string& v, size_t least, size_t most, const char* besides = "")
{
    char* end = nullptr;
    errno = 0;
    unsigned long long n = strtoull(v.c_str(), &end, 10);
    if (v.empty() || *end || v.find_first_not_of("0123456789") != std::string::npos || errno == ERANGE || n < least ||
        n > most) {
        fprintf(stderr, "kavcimxml: %s needs a number from %zu to %zu%s, not \"%s\"\n", option.c_str(), least, most,
                besides, v.c_str());
        usage();
    }
    return static_cast<size_t>(n);
}

size_t count(const std::string& option, const std::string& v, size_t most)
{
    return number(option, v, 1, most);
}

// The option's size in bytes, at least 1: digits, with K, M or G after
// them for KiB, MiB or GiB; else the front does not start.
size_t bytes(const std::string& option, const std::string& v)
{
    size_t digits = v.find_first_not_of("0123456789");
    std::string unit = digits == std::string::npos ? std::string() : v.substr(digits);
    const int shift = unit.empty() ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = digits == 0 ? 0 : strtoull(v.c_str(), &end, 10);
    const unsigned long long most = std::numeric_limits<size_t>::max();
    if (shift < 0 || errno == ERANGE || n == 0 || n > (most >> shift)) {
        fprintf(stderr,
                "kavcimxml: %s needs a number of bytes from 1 to %llu, with K, M or G after it for KiB, MiB or "
                "GiB if wanted, not \"%s\"\n",
                option.c_str(), most, v.c_str());
        usage();
    }
    return static_cast<size_t>(n << shift);
}

int addUser(const std::string& file, const std::string& user)
{
    std::string password;
    size_t longest = CimXml::LoginLimits().maxPassword;
    if (user.empty() || user.find_first_of(":\n") != std::string::npos || !std::getline(std::cin, password) ||
        password.empty() || password.size() > longest) {
        fprintf(stderr,
                "kavcimxml: --add-user needs a name without ':' and a password of at most %zu bytes on standard input\n",
                longest);
        return 2;
    }
    std::string line = user + ":" + CimXml::hashPassword(password) + "\n";
    int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 || fchmod(fd, 0600) != 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        fprintf(stderr, "kavcimxml: cannot write %s: %s\n", file.c_str(), strerror(errno));
        if (fd >= 0)
            close(fd);
        return 1;
    }
    close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    CimXml::FrontConfig config;
    config.socket = CmpiCpp::CimClient::defaultSocket();
    std::string addedUser;
    bool adding = false;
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
            // (0: any free port, which it then says it serves on)
            config.port = static_cast<int>(number(a, next(), 0, 65535, " (0: any free one)"));
        else if (a == "--bind")
            config.bindAddress = next();
        else if (a == "--credentials")
            config.credentials = next();
        else if (a == "--cert")
            config.certificate = next();
        else if (a == "--key")
            config.key = next();
        else if (a == "--max-body")
            config.maxBody = bytes(a, next());
        else if (a == "--body-budget")
            config.bodyBudget = bytes(a, next());
        else if (a == "--answer-budget")
            config.answerBudget = bytes(a, next());
        else if (a == "--om-connections")
            config.objectManagerConnections = count(a, next(), maxObjectManagerConnections);
        else if (a == "--om-timeout") {
            // (Whole seconds, up to a day: past that a wait is as good as none.)
            std::string v = next();
            char* end = nullptr;
            unsigned long n = strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end || v[0] == '-' || n == 0 || n > 86400)
                usage();
            config.objectManagerTimeoutMs = static_cast<int64_t>(n) * 1000;
        } else if (a == "--export-senders")
            config.exportSenders = count(a, next(), maxExportSenders);
        else if (a == "--export-destinations")
            config.exportDestinations = count(a, next(), maxExportDestinations);
        else if (a == "--no-export")
            config.exportIndications = false;
        else if (a == "--export-to-any-host")
            config.exportToAnyHost = true;
        else if (a == "--export-ca-file")
            config.exportCaFile = next();
        else if (a == "--add-user") {
            addedUser = next();
            adding = true;
        } else if (a == "--quiet")
            config.log = [](const std::string&) {};
        else
            usage();
    }
    if (adding)
        return addUser(config.credentials, addedUser);
    if (config.bodyBudget < config.maxBody) {
        fprintf(stderr, "kavcimxml: --body-budget (%zu bytes) must hold one body of --max-body (%zu bytes)\n",
                config.bodyBudget, config.maxBody);
        usage();
    }
    if (config.port < 0 || config.port > 65535 || config.maxBody == 0 || config.answerBudget == 0 ||
        config.objectManagerConnections == 0 || config.exportSenders == 0 || config.exportDestinations == 0)
        usage();
    CimXml::raiseDescriptorLimit();
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        CimXml::Front front(config);
        printf("kavcimxml: serving %s on %s port %d\n", config.certificate.empty() ? "HTTP" : "HTTPS",
               config.bindAddress.c_str(), front.port());
        fflush(stdout);
        int sig = 0;
        sigwait(&stop, &sig);
    } catch (const std::exception& e) {
        fprintf(stderr, "kavcimxml: %s\n", e.what());
        return 1;
    }
    return 0;
}
