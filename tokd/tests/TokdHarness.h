#ifndef TOKD_TESTS_HARNESS_H
#define TOKD_TESTS_HARNESS_H
// A private host for one daemon test: a root with the daemon's directories,
// the simulated management processor on a socket inside it, helpers to run
// the programs and to speak AgentX on the host side, and the clean-up of
// every process the test started.

#include "MpSim.h"
#include "TestSupport.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace TokdTest {

std::string tokdBinary();
std::string esxcliBinary();

// The host's system root: a private one, or one laid out beforehand (a
// simulated server's root), which stays when the host goes.
class HostRoot {
public:
    HostRoot();
    explicit HostRoot(const std::string& laidOut);
    ~HostRoot();
    HostRoot(const HostRoot&) = delete;
    HostRoot& operator=(const HostRoot&) = delete;
    const std::string& path() const { return _path; }
    bool laidOut() const { return !_temp; }
    std::string operator()(const std::string& hostPath) const { return _path + hostPath; }

private:
    std::unique_ptr<KAVTest::TempRoot> _temp;
    std::string _path, _oldRoot;
    bool _hadRoot = false;
};

class Host {
public:
    explicit Host(bool debug = true);
    // A host on a root laid out beforehand: its files are used as they are.
    Host(const std::string& laidOutRoot, bool debug);
    ~Host();
    std::string path(const std::string& hostPath) const { return _root(hostPath); }
    const std::string& root() const { return _root.path(); }
    MpSim::Sim& sim() { return *_sim; }

    // Runs a program to its end with this host's environment; its exit
    // status, and its standard output in *out.
    int run(const std::string& program, const std::vector<std::string>& args, std::string* out = nullptr);
    // Starts a program in the background (a peer); stopped by the host.
    pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::string& logFile = "");
    void stop(pid_t pid);
    // Starts a peer whose standard output and errors the host collects
    // (and keeps reading, so that a chatty peer never blocks); *out names
    // that output for waitOutput.
    pid_t spawnPiped(const std::string& program, const std::vector<std::string>& args, int* out);
    // Waits until the peer's output holds `part`; all of it so far in *seen.
    bool waitOutput(int out, const std::string& part, std::string* seen = nullptr, int realMs = 20000);

    // The daemon's processes running on this root now.
    std::vector<pid_t> daemonProcesses() const;
    // The process that wrote the first log line holding `part` (0: none).
    pid_t pidOfLog(const std::string& part);

    // Recorders in place of the host's reboot and power-off commands.
    void installRecorders();
    std::string recorded() const;

    // The supported-system fixtures: PCI list and SMBIOS type 1.
    void supportedSystem(const std::string& manufacturer = "QN Systems", const std::string& family = "Stratum 5");

    // Connects to a host AgentX socket once the daemon has logged readyLog.
    int connectAgentx(const std::string& hostPath,
                      const std::string& readyLog = "TOK main forward mode:  Waiting for a connection");

private:
    void start(bool debug);
    HostRoot _root;
    std::unique_ptr<MpSim::Sim> _sim;
    std::vector<pid_t> _spawned;
    struct Output;
    std::vector<std::unique_ptr<Output>> _outputs;
};

// An SMBIOS 2.x entry point for a table of that length right behind it,
// with both checksums; smbiosChecksums sets them again after a change.
std::string smbiosEntryPoint(size_t tableLength);
void smbiosChecksums(std::string& entryPoint);

// Whether a process is there and has not ended to the last thread (a
// zombie has).
bool living(pid_t pid);

// Whether a process sleeps in poll(), so that only one of the descriptors
// it waits on (a wake of the clock, a packet) can move it on: everything it
// had to do before has been done.
bool blockedInPoll(pid_t pid);

// A UDP port on loopback that nothing uses right now.
int freeUdpPort();

// AgentX PDUs (RFC 2741, host byte order) for the host side.
std::string agentxPdu(uint8_t type, const std::string& payload, uint32_t packetId = 1);

// Reads one whole AgentX PDU from a stream socket (bounded wait).
bool readPdu(int fd, std::string& pdu, int realMs = 20000);

} // namespace TokdTest

#endif
