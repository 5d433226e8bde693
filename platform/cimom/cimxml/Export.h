#ifndef CIMOM_CIMXML_EXPORT_H
#define CIMOM_CIMXML_EXPORT_H
// The front's sender of indications: what the object manager gives it for
// CIM-XML handlers goes on to each handler's destination as an
// ExportIndication request.
//
// The object manager is watched on a connection of its own, its answer to
// the watch awaited for a bounded time, so that one that hangs holds up
// neither the front's start nor its stop; when the watch cannot be made
// or ends, the loss is logged once, the watch is made again with a
// back-off (100 ms doubling to 1 s), and the return is logged once.
//
// Each destination has a queue: past its bound (a quarter of the bytes all
// queues may hold, and a count so high that the bytes bind first for any
// indication) the oldest waiting indication is dropped;
// past the bytes of all, the oldest of the destination holding most; the
// drops are counted in the log. A few sender threads, shared by all, take
// the destinations that have something waiting in turn, one send at a
// time for each, so that one
// that is slow or never answers holds a single sender, for at most its
// timeout a send. At most `destinations` are held; past that the one idle
// longest (nothing waiting for it) is forgotten, and the log says so; while
// none is idle, the watch waits for one. A destination refused (neither
// http nor https, https without the authorities to check its listener,
// malformed, an address not on this host) is logged and holds nothing;
// the object manager is told at the watch whether https destinations are
// delivered, and refuses their handlers while no exporter watching
// delivers them. An https destination is sent to over TLS with the
// front's own priorities (frontPriorities), its listener's certificate
// checked against the authorities given for the destination's host (its
// name, or the address it is given as) and for a TLS server (where it
// names its purposes), within the send's deadline. Each
// send looks the destination's host up once, checks every
// address it has, and connects only to those addresses; one deadline (the
// timeout) covers the whole send, the look-up too. A look-up of a name
// runs on a thread of its own, so that neither a send past its deadline
// nor the stop waits for it: left running, it ends alone, and the
// destination's next send waits for it rather than starting another;
// once it has answered, the addresses it found serve the destination's
// sends while they are fresh (for 5 minutes after its answer, about what
// a caching resolver commonly keeps a name), so that a resolver slower
// than the deadline still serves the sends that come after its answer;
// then, or where it found none, the next send looks the host up again. At
// most `senders` look-ups are under way (left ones too); past that a send
// that needs one fails at once.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gnutls/gnutls.h>

namespace CmpiCpp {
class CimClient;
class CimCut;
}

namespace CimXml {

class ReplacedText;

// Whether every address the host name stands for is a loopback one.
bool loopbackOnly(const std::string& host);

struct ExportConfig {
    std::string socket; // the object manager's
    // Destinations other than loopback addresses are refused unless set.
    bool anyHost = false;
    // PEM certificates of the authorities an https destination's listener
    // must have its certificate from; none: https destinations are refused.
    // Some that cannot be read stop the exporter before it starts
    // (std::runtime_error).
    std::string authorities;
    // Indications waiting for one destination: past a few hundred bytes an
    // ExportIndication request, so that a destination's bytes bind first.
    size_t queue = 65536;
    // Bytes of the indications waiting for all destinations; one
    // destination's at most a quarter of them.
    size_t queueBytes = 32u << 20;
    int timeoutMs = 2000; // for a send: to look the host up, connect, have it take the request and answer
    size_t senders = 16;       // sender threads at most
    size_t destinations = 1024; // destinations held at most
    int watchTimeoutMs = 2000; // for the object manager to answer a watch
    // Makes the exporter's threads (a test's may fail); by default a
    // std::thread. A failure is logged and tried again with the next
    // indication; what waits meanwhile stays queued.
    std::function<std::thread(std::function<void()>)> makeThread;
    std::function<void(const std::string&)> log;
};

class Exporter {
public:
    // Tries the watch at once (for at most watchTimeoutMs), so that once it
    // returns what the object manager raises is exported; one that cannot
    // be reached or does not answer is logged and watched for.
    explicit Exporter(const ExportConfig& config);
    // Stops at once: a send under way is cut, whatever its timeout and
    // whatever step it is at; what it was sending and what waits are
    // counted in the log.
    ~Exporter();
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;
    // Indications a destination took (answered 200).
    unsigned exported() const { return _exported; }

    // Where a destination's requests go (see Export.cpp).
    struct Target {
        std::string host, port, path, hostHeader;
        bool tls = false; // https
    };

private:
    struct Destination;
    struct LookUp;
    struct Tls;
    bool watch(std::string& why); // a new watch connection; false: none, and why
    std::string takeExports();    // until the watch connection ends: why it did
    void watchLoop(bool watching);
    void queue(const std::string& destination, std::string&& body);
    void sendLoop();
    // (Under _mutex.) Drops the destination, saying why (unless empty) and
    // what it held.
    void forget(Destination* d, const std::string& why, std::vector<std::string>& said);
    // (Under _mutex.) The oldest waiting for the destination, off its queue.
    std::string popOldest(Destination* d);
    // (Under _mutex.) The drops the destination has had since it said so.
    void sayDropped(Destination* d, std::vector<std::string>& said);
    // One send to the destination: "" once taken, else what became of it.
    std::string post(const Target& t, const std::string& body, std::shared_ptr<LookUp>& pending, bool& offHost);
    // The host's addresses within the deadline, its look-up's (pending: one
    // left running by an earlier send) on a thread of its own; "" or why
    // not.
    std::string lookUp(const Target& t, std::chrono::steady_clock::time_point by, std::shared_ptr<LookUp>& pending,
                       std::shared_ptr<LookUp>& found);
    // The TLS session of an https destination's send on the connected
    // socket, its listener checked, within the deadline: "" or why not.
    std::string handshake(const Target& t, int fd, gnutls_session_t& session,
                          std::chrono::steady_clock::time_point by);
    void log(const std::string& line) const;
    std::thread makeThread(std::function<void()> run);

    ExportConfig _config;
    std::unique_ptr<ReplacedText> _replaced; // (the watch's thread's only)
    std::unique_ptr<Tls> _tls; // the authorities and priorities: none, no https
    std::shared_ptr<CmpiCpp::CimCut> _cut; // at the stop: every wait of the watch and the sends ends
    std::mutex _mutex; // guards everything below but the watch thread and its ids
    std::condition_variable _wake; // the watch's back-off
    std::condition_variable _work; // the senders' wait
    std::condition_variable _roomMade; // a destination held has come idle
    bool _stopping = false;
    std::unique_ptr<CmpiCpp::CimClient> _om; // the watch connection
    std::map<std::string, std::unique_ptr<Destination>> _destinations;
    std::list<Destination*> _byUse;  // idle longest first
    std::deque<Destination*> _ready; // with something waiting, none of it being sent; in turn
    size_t _queuedBytes = 0;         // in all the queues
    std::vector<std::thread> _senders;
    size_t _idleSenders = 0;
    bool _senderFailed = false; // (said once until one is made)
    std::thread _watchThread;
    unsigned long _ids = 0; // (the watch's thread's only)
    std::atomic<unsigned> _exported{0};
    // Look-ups under way, those left running too (shared with their threads).
    std::shared_ptr<std::atomic<size_t>> _lookUps;
};

} // namespace CimXml

#endif
