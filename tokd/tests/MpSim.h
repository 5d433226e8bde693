#ifndef TOKD_TESTS_MPSIM_H
#define TOKD_TESTS_MPSIM_H
// A simulated management processor for the daemon: it serves the channel
// devices over a local socket (see TokHost.h for the frames), answers the
// hello, connect and bye exchanges, keeps the environment variables,
// bridges forward-mode AgentX to a real master agent, and holds the clock
// and the syslog of every daemon process that talks to it. Not part of the
// system.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace MpSim {

struct LogLine {
    int pid;
    int priority;
    std::string ident;
    std::string text;
    int64_t atMs; // on the simulated clock
};

// Builders of the packets the management processor sends.
std::string carrier(uint16_t cmd, const std::string& pdu, uint32_t errcode = 0, uint16_t seq = 1);
std::string eventLog(const std::string& text, int size = -1);
std::string shutdownRequest(uint32_t action, uint32_t delay, const std::string& reason, uint16_t seq = 7);
uint16_t cmdOf(const std::string& pkt);
uint16_t seqOf(const std::string& pkt);
uint16_t svcOf(const std::string& pkt);

class Sim {
public:
    enum ClockMode { Manual, Auto, Real };

    explicit Sim(const std::string& socketPath);
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;
    const std::string& socketPath() const { return _path; }

    // ---- clock
    void setClockMode(ClockMode mode);
    void advance(int64_t ms);
    int64_t now();
    size_t pendingWakes();
    // The longest wake any process waits for right now (0: none).
    int64_t longestWake();

    // ---- behaviour
    void answerHelloFor(std::set<int> services); // forward hellos answered per svc
    void setReverseReplies(int n);               // replies to a reverse hello/connect
    void setChannelCount(int n);                 // nodes 0..n-1 exist
    void setAgentxMaster(const std::string& socketPath);
    // Sees every packet the daemon writes, in the server thread, before the
    // default handling; returns true to suppress it.
    void setHook(std::function<bool(int node, const std::string& pkt)> hook);

    // ---- variables
    void setEv(const std::string& name, const std::string& bytes);
    bool ev(const std::string& name, std::string& bytes);
    void setEvStatus(int status); // forced status of every reply, -1 none
    // The reply to every packet of a command that nothing else answers.
    void setReply(uint16_t cmd, const std::string& reply);

    // ---- channels
    std::vector<int> openNodes();
    bool send(int node, const std::string& pkt);
    bool sendReadError(int node, int result, int err);
    void failWrites(int node, int err, int count);
    void hangUp(int node);
    // Every packet the daemon wrote on a node, in order.
    std::vector<std::string> received(int node);
    int opensOf(int node);

    // ---- logs
    std::vector<LogLine> logs();
    bool hasLog(const std::string& part);
    size_t logCount(const std::string& part); // lines holding `part`

    // Waits (in real time, bounded) until pred holds; pred runs under the
    // simulator's lock, so it may read only through the unlocked helpers
    // below.
    bool waitFor(const std::function<bool()>& pred, int realMs = 20000);
    bool waitLog(const std::string& part, int realMs = 20000);
    bool waitPacket(int node, uint16_t cmd, int realMs = 20000);
    bool waitOpen(int realMs = 20000);
    bool waitWakes(size_t n, int realMs = 20000);
    // Waits until some process waits for a wake of exactly this length.
    bool waitWakeOf(int64_t length, int realMs = 20000);
    // Waits until process pid has acted on every wake of its that came due:
    // it has said something since (asked for its next wake, logged) or
    // ended. For a process that waits quietly, this is the moment by which
    // it has done what the clock's advance made it do.
    bool waitSettled(int pid, int realMs = 20000);

    // Unlocked views for waitFor predicates.
    size_t countLocked(int node, uint16_t cmd);
    size_t wakeCountLocked(int64_t length);
    const std::vector<std::string>& receivedLocked(int node) { return _received[node]; }
    size_t openCountLocked();
    bool sendLocked(int node, const std::string& pkt);
    bool sendReadErrorLocked(int node, int result, int err);
    bool anyLogLocked(const std::function<bool(const LogLine&)>& match);
    bool hasLogLocked(const std::string& part);
    size_t logCountLocked(const std::string& part);

private:
    struct Conn {
        int fd = -1;
        int pid = 0;
        int node = -1;     // channel node, -1 for a clock and log line
        bool clock = false;
        bool owed = false; // a wake came due that the process has not acted on yet
        int failErr = 0;
        int failCount = 0;
        int master = -1;   // forward bridge to the master agent
        std::string masterBuf;
    };
    struct Wake {
        int fd;
        uint32_t id;
        int64_t due;
        int64_t length;
    };

    void run();
    void handleFrame(Conn& c, const std::string& f);
    void handlePacket(Conn& c, const std::string& pkt);
    void handleEv(Conn& c, const std::string& pkt);
    void pumpMaster(Conn& c);
    void fireDue();
    void closeConn(Conn& c);
    bool sendFrame(int fd, char tag, const std::string& body);
    Conn* byNode(int node);
    int64_t realMs();

    std::string _path;
    int _listen = -1;
    int _pipe[2] = {-1, -1};
    std::thread _thread;
    std::mutex _m;
    std::condition_variable _cv;
    bool _stop = false;

    std::vector<Conn> _conns;
    std::vector<Wake> _wakes;
    ClockMode _mode = Manual;
    int64_t _now = 0;
    int64_t _realBase = 0;
    std::set<int> _helloSvcs = {13, 0};
    int _revReplies = 1;
    int _channels = 16;
    std::string _master;
    std::function<bool(int, const std::string&)> _hook;
    std::map<std::string, std::string> _evs;
    int _evStatus = -1;
    std::map<uint16_t, std::string> _replies;
    std::map<int, std::vector<std::string>> _received;
    std::map<int, int> _opens;
    std::vector<LogLine> _logs;
};

} // namespace MpSim

#endif
