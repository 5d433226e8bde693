#ifndef TOKD_SNMP_PEERS_H
#define TOKD_SNMP_PEERS_H
// Real net-snmp programs as peers of the tests, on 127.0.0.1 only, each
// started by a test and stopped by it.

#include "TestSupport.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace Peers {

// A UDP socket bound to a free port of 127.0.0.1, which it puts in port.
int loopbackUdpSocket(unsigned short& port);
// A UDP port on 127.0.0.1 that was free a moment ago.
unsigned short freeUdpPort();

// snmptrapd in the foreground, logging one line per notification:
//   V1 agent=<a> ent=<enterprise> gen=<g> spec=<s> up=<ticks> comm=<...> vbs=<...>
//   V2 up=<ticks> comm=<...> vbs=<...>
class TrapReceiver {
public:
    TrapReceiver();
    ~TrapReceiver();
    TrapReceiver(const TrapReceiver&) = delete;
    TrapReceiver& operator=(const TrapReceiver&) = delete;
    bool started() const { return _pid > 0 && _ready; }
    unsigned short port() const { return _port; }
    // The notification lines so far, after waiting for at least n of them
    // (for a bounded time).
    std::vector<std::string> lines(size_t n);

private:
    KAVTest::TempDir _dir;
    pid_t _pid;
    unsigned short _port;
    bool _ready;
};

// snmpd as an agent on 127.0.0.1: community "public" reads, "private"
// writes; sysLocation is "rack 4".
class Agent {
public:
    Agent();
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;
    bool started() const { return _pid > 0 && _ready; }
    unsigned short port() const { return _port; }

private:
    KAVTest::TempDir _dir;
    pid_t _pid;
    unsigned short _port;
    bool _ready;
};

// Runs a net-snmp command line tool; its exit status.
int runTool(const std::vector<std::string>& argv, std::string* output = nullptr);

} // namespace Peers

#endif
