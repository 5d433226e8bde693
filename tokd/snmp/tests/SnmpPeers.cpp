#include "SnmpPeers.h"

#include "HostSeam.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Peers {

int loopbackUdpSocket(unsigned short& port)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in sin;
    memset(&sin, 0, sizeof(sin));
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&sin), sizeof(sin));
    socklen_t len = sizeof(sin);
    getsockname(fd, reinterpret_cast<sockaddr*>(&sin), &len);
    port = ntohs(sin.sin_port);
    return fd;
}

unsigned short freeUdpPort()
{
    unsigned short port = 0;
    close(loopbackUdpSocket(port));
    return port;
}

namespace {

pid_t spawn(const std::vector<std::string>& argv, const std::string& persistentDir, const std::string& out)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    setenv("SNMP_PERSISTENT_DIR", persistentDir.c_str(), 1);
    setenv("MIBS", "", 1);
    setenv("MIBDIRS", persistentDir.c_str(), 1);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

std::string readAll(const std::string& path)
{
    return KAVTest::fileExists(path) ? KAVTest::readFile(path) : std::string();
}

// Waits (bounded) until the peer's log says it runs; false when it ended.
bool awaitStart(pid_t& pid, const std::string& log)
{
    bool started = false;
    KAVTest::eventually([&] {
        started = pid > 0 && readAll(log).find("NET-SNMP version") != std::string::npos;
        int status;
        if (!started && pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
            pid = -1;
        return started || pid <= 0;
    });
    return started;
}

void stop(pid_t pid)
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status;
        waitpid(pid, &status, 0);
    }
}

} // namespace

TrapReceiver::TrapReceiver() : _pid(-1), _port(freeUdpPort()), _ready(false)
{
    KAVTest::writeFile(_dir("trapd.conf"),
                       "disableAuthorization yes\n"
                       "format1 V1 agent=%a ent=%N gen=%w spec=%q up=%T comm=%P vbs=%v\\n\n"
                       "format2 V2 up=%T comm=%P vbs=%v\\n\n");
    std::string listen = "udp:127.0.0.1:" + std::to_string(_port);
    _pid = spawn({"/usr/sbin/snmptrapd", "-f", "-C", "-c", _dir("trapd.conf"), "-Lf", _dir("trapd.log"), "-On", "-n",
                  listen},
                 _dir.path(), _dir("trapd.out"));
    _ready = awaitStart(_pid, _dir("trapd.log"));
}

TrapReceiver::~TrapReceiver() { stop(_pid); }

Agent::Agent() : _pid(-1), _port(freeUdpPort()), _ready(false)
{
    KAVTest::writeFile(_dir("snmpd.conf"), "rocommunity public 127.0.0.1\n"
                                           "rwcommunity private 127.0.0.1\n"
                                           "sysLocation rack 4\n");
    std::string listen = "udp:127.0.0.1:" + std::to_string(_port);
    _pid = spawn({"/usr/sbin/snmpd", "-f", "-C", "-c", _dir("snmpd.conf"), "-Lf", _dir("snmpd.log"), listen}, _dir.path(),
                 _dir("snmpd.out"));
    _ready = awaitStart(_pid, _dir("snmpd.log"));
}

Agent::~Agent() { stop(_pid); }

std::vector<std::string> TrapReceiver::lines(size_t n)
{
    std::vector<std::string> found;
    KAVTest::eventually([&] {
        found.clear();
        for (const std::string& l : KAVTest::splitLines(readAll(_dir("trapd.log")))) {
            if (l.rfind("V1 ", 0) == 0 || l.rfind("V2 ", 0) == 0)
                found.push_back(l);
        }
        return found.size() >= n;
    });
    return found;
}

int runTool(const std::vector<std::string>& argv, std::string* output)
{
    KAVTest::TempDir dir;
    pid_t pid = spawn(argv, dir.path(), dir("out"));
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = readAll(dir("out"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Peers
