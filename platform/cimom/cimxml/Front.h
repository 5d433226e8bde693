#ifndef CIMOM_CIMXML_FRONT_H
#define CIMOM_CIMXML_FRONT_H
// The object manager's CIM-XML front: CIM operations over HTTP on
// loopback (or HTTPS with a certificate), each carried to the object
// manager over a connection the front keeps to its socket and answered as
// it arrives (enumerations in chunks, never whole in memory),
// and the indications of CIM-XML handlers' subscriptions sent on to their
// destinations as ExportIndication requests.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "Login.h"
#include "PeerOwner.h"

namespace CmpiCpp {
class CimClient;
}

namespace CimXml {

class Exporter;
class HttpServer;
class HttpAnswer;
struct HttpRequest;
struct Call;
class ReplacedText;
class WrittenClasses;

// The credentials file the front reads unless told another:
// $KAV_CIMXML_CREDENTIALS, or /etc/kavcimxml.credentials.
std::string defaultCredentials();

struct FrontConfig {
    std::string socket;                    // the object manager's socket
    std::string bindAddress = "127.0.0.1"; // loopback unless configured
    int port = 5988;                       // 0: any free port (see Front::port)
    // "user:hash" lines (see hashPassword): every request needs HTTP basic
    // authentication as one of these users, and the object manager is
    // asked as that user. The file must belong to root (or the front's own
    // user) and be readable by its owner only; it is opened without
    // following a link (see parseCredentials for what it may hold). It is
    // looked at once a second and read again when it has changed (a file
    // refused then is logged, and the users read before kept).
    std::string credentials = defaultCredentials();
    LoginLimits logins; // (tests give shorter ones)
    // PEM files: with both, the front speaks HTTPS only (TLS 1.2 and 1.3,
    // with forward secrecy). Both must belong to root (or the front's own
    // user), be written by their owner only and not be links; the key,
    // like the credentials, must be readable by its owner only. An address
    // outside loopback is refused without them.
    std::string certificate, key;
    size_t maxBody = 16u << 20; // longer requests get 413, however framed
    // All bodies held at once: past it, 503; one client (HttpRequest::
    // client) holds at most a quarter of it (or one body of maxBody).
    size_t bodyBudget = 256u << 20;
    // All answers held until their clients have taken them (see
    // HttpLimits::answerBudget): one that would pass it (or its client's
    // quarter of it) is answered CIM_ERR_FAILED instead, and a long one
    // under way is cut short.
    size_t answerBudget = 256u << 20;
    int readTimeoutSeconds = 5; // a request must arrive whole within this
    // Open at once of one client: a local user on this host (whatever
    // addresses of loopback it sends from), else an address.
    size_t connectionsPerClient = 64;
    // The connections' other bounds (see HttpLimits; tests shorten them).
    size_t maxConnections = 512;
    int64_t idleTimeoutMs = 5000, loginTimeoutMs = 10000;
    int64_t answerWindowMs = 10000; // an answer must be taken at answerMinBytes a window
    size_t answerMinBytes = 16u << 10;
    // For requests, at most half of them one client's (the pieces of long
    // answers under way have threads of their own: HttpLimits::pieceMakers).
    unsigned workers = 8;
    // The front's share of the object manager's connections (see its
    // --max-connections and --local-connections): at most this many open
    // at once, and at most half of them taken by one client (HttpRequest::
    // client). Past that, a request waits for one in its client's line
    // until its deadline (objectManagerTimeoutMs from its arrival), behind
    // the requests of clients that hold fewer.
    size_t objectManagerConnections = 32;
    // Each wait on the object manager (to connect, for an answer, for each
    // piece of a long one): past it the request is answered CIM_ERR_FAILED
    // "the object manager did not answer in time" (or, once its answer has
    // begun, cut short), and the connection is given up, not kept (it
    // counts until the object manager has closed it: see Front::Pool).
    int64_t objectManagerTimeoutMs = 30000;
    // The requests' jobs in one queue, first come first served, with no
    // share of the workers for a client: only for the benchmark that
    // weighs what the clients' turns cost (see HttpLimits::oneQueue).
    bool oneWorkQueue = false;
    bool exportIndications = true;
    // Handlers' destinations other than loopback addresses are refused
    // unless this is set.
    bool exportToAnyHost = false;
    // A PEM file of the authorities whose certificates https destinations'
    // listeners must show (held to its owner as the certificate is); none:
    // https destinations are not delivered, and the object manager refuses
    // their handlers.
    std::string exportCaFile;
    // Each destination's own: the indications waiting for it (past this,
    // or past a quarter of the 32 MiB all may hold, the oldest are
    // dropped; at the sizes indications have, the bytes bind first) and
    // how long it may take to take one.
    size_t exportQueue = 65536;
    int exportTimeoutMs = 2000;
    // The threads that send indications on, and the destinations held
    // (past that the one idle longest is forgotten).
    size_t exportSenders = 16;
    size_t exportDestinations = 1024;
    std::function<void(const std::string&)> log; // default: standard error
    // Whom a connection comes from (see HttpHandlers::owner): none, the
    // kernel's word. Tests give their own.
    std::function<PeerOwner(const sockaddr_storage& peer, const sockaddr_storage& local)> peerOwner;
    // Called on the thread that has taken in a long answer's last piece,
    // before its connection goes back (tests hold it there); none: nothing.
    std::function<void()> givingBack;
};

class Front {
public:
    // Binds and serves on threads of its own; a failure (the port, no
    // credentials file, an unsafe or malformed one) throws std::runtime_error.
    // Once it returns, indications are exported (see Exporter: an object
    // manager that cannot be reached yet is logged and watched for).
    explicit Front(const FrontConfig& config);
    ~Front(); // stops serving and exporting
    Front(const Front&) = delete;
    Front& operator=(const Front&) = delete;
    int port() const { return _port; }
    class Pool;
    // Indications sent on to a handler (for tests and tools).
    unsigned exported() const;
    // Passwords hashed to check logins (for tests).
    unsigned long hashes() const { return _logins->hashes(); }
    // Requests waiting for a worker, or on one for a connection to the
    // object manager (for tests).
    size_t waiting() const;
    // Logins that have waited for their turns to be verified, in all (for
    // tests).
    uint64_t loginsWaited() const;

private:
    void watchCredentials(struct stat seen);
    void log(const std::string& line) const;
    void serve(HttpRequest& request, HttpAnswer& answer);
    // The call of a request, decoded; false once the request is answered
    // (refused) instead.
    // headOnly: only what the body's head says (see decodeHead). prefix:
    // that of the request's CIM headers, which its answer's have too ("" of
    // a POST, "NN-" of an M-POST).
    bool readCall(HttpRequest& request, HttpAnswer& answer, Call& call, std::string& prefix,
                  bool headOnly = false) const;
    void late(HttpRequest& request, HttpAnswer& answer) const;

    FrontConfig _config;
    // (Before the server, whose answers under way tell it, so that it is gone after them.)
    std::unique_ptr<ReplacedText> _replaced;
    std::unique_ptr<WrittenClasses> _written; // GetClass's answers as XML
    std::unique_ptr<Logins> _logins;
    std::unique_ptr<Pool> _pool; // of connections to the object manager
    std::unique_ptr<HttpServer> _http;
    int _port = 0;
    // Stopped by _stopping.
    std::thread _credentialsThread;
    std::mutex _credentialsMutex;
    std::condition_variable _credentialsStop;
    std::atomic<bool> _stopping{false};
    std::unique_ptr<Exporter> _exporter; // of indications
};

} // namespace CimXml

#endif
