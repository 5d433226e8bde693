/*
 * Runs snmptrapd as a child process and hands its trap lines to a test. The constructor picks a
 * port, starts the daemon and waits for that port to be bound; the test then sends to target() and
 * reads with traps(). Without an executable daemon the constructor returns early and ready() stays
 * false, so ask ready() first.
 */
#ifndef KAV_TEST_TRAPRECEIVER_H
#define KAV_TEST_TRAPRECEIVER_H
// Debian's snmptrapd on a free loopback port for a test, logging one line
// per trap ("TRAP enterprise generic .specific|bindings"); waits are
// bounded and go through the clock seam.

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostSeam.h"
#include "TestSupport.h"

namespace KAVTest {

class TrapReceiver {
public:
    TrapReceiver()
    {
        if (access("/usr/sbin/snmptrapd", X_OK) != 0)
            return;
        KAVTest::writeFile(_dir("snmptrapd.conf"), "disableAuthorization yes\n");
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        struct sockaddr_in a;
        memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0 here, so the kernel picks a free one, which getsockname reads back;
        // the socket is closed for the daemon to bind it.
        bind(s, reinterpret_cast<struct sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<struct sockaddr*>(&a), &len);
        ::close(s);
        _port = ntohs(a.sin_port);
        _pid = fork();
        if (_pid == 0) {
            setenv("SNMP_PERSISTENT_DIR", _dir.path().c_str(), 1);
            setenv("MIBS", "", 1);
            std::string listen = "udp:127.0.0.1:" + std::to_string(_port);
            execl("/usr/sbin/snmptrapd", "snmptrapd", "-f", "-C", "-c", _dir("snmptrapd.conf").c_str(), "-n", "-On",
                  "-F", "TRAP %N %w %q|%v\\n", "-Lf", _dir("traps.txt").c_str(), listen.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit skips the exit handlers and stdio buffers
            // copied from the test process.
            _exit(127);
        }
        char hex[8];
        // The table gives ports in hex: port 4660 is looked for as "0100007F:1234 ".
        snprintf(hex, sizeof hex, ":%04X ", _port);
        _ready = KAVTest::eventually([&] {
            return KAVTest::readFile("/proc/net/udp").find(std::string("0100007F") + hex) != std::string::npos;
        });
    }
    ~TrapReceiver()
    {
        // A pid of -1 must not reach kill, where it means every process that may be signalled. The
        // wait lets the daemon end before _dir is removed.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    bool ready() const { return _ready; }
    std::string target() const { return "127.0.0.1:" + std::to_string(_port); }
    // The trap lines so far, after waiting (bounded) for at least n.
    std::vector<std::string> traps(size_t n)
    {
        std::vector<std::string> lines;
        // n counts from the daemon's start, not from the last call: each look rereads the whole
        // log, hence the clear.
        KAVTest::eventually([&] {
            lines.clear();
            for (const std::string& l : KAVTest::splitLines(KAVTest::readFile(_dir("traps.txt"))))
                if (l.rfind("TRAP ", 0) == 0)
                    lines.push_back(l);
            return lines.size() >= n;
        });
        return lines;
    }

private:
    KAVTest::TempDir _dir;
    pid_t _pid = -1;
    unsigned short _port = 0;
    bool _ready = false;
};

} // namespace KAVTest

#endif
