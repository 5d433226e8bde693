#ifndef CIMOM_CIMXML_HTTP_H
#define CIMOM_CIMXML_HTTP_H
// The front's HTTP/1.1 server, on GNU libmicrohttpd: each connection has a
// thread of the library's, which reads its requests (plain, or TLS with a
// certificate), handles each in its client's turn (a few at once, at most
// half of them one client's: see HttpRequest::client) and writes its
// answer; passwords are hashed on threads of their own. A long answer is
// made piece by piece as the client takes it, on threads of its own (an
// answer under way never waits for a turn its client's other requests
// hold). Connections are accepted here, so that
// when the slots are full the oldest one that has not authenticated (a
// stalled TLS handshake first) of the client holding the most such, or
// else the one idle longest, makes room
// (never one whose login waits for its turn from a client that has logged
// in so of late);
// every connection is held to deadlines (to be through its TLS handshake,
// to authenticate, to send a request whole, to take an answer at a minimum
// rate). Requests on a connection are answered one at a time, in the
// order they came.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gnutls/gnutls.h>

#include "PeerOwner.h"

namespace CimXml {

struct HttpLimits {
    size_t maxBody = 16u << 20;  // a longer body gets 413, however it is framed
    // All bodies being received or handled at once, charged as they
    // arrive: one that would pass it gets 503, and so does one that would
    // take its client (HttpRequest::client) past a quarter of it (or past
    // maxBody, where that is more).
    size_t bodyBudget = 256u << 20;
    // All answers held until their clients have taken them (a whole one,
    // and what has been made of a long one and not yet taken): past it a
    // handler is refused room for a whole answer (see HttpAnswer::room),
    // and a long answer whose next piece would pass it is cut short; so is
    // one that would take its client (an address with its login) past a
    // quarter of it. A short answer (a refusal, an error) is held anyway.
    size_t answerBudget = 256u << 20;
    size_t maxHead = 32u << 10;  // the request line and headers (and a chunk's line)
    int64_t requestMs = 5000;    // a request begun must arrive whole within this
    int64_t idleMs = 5000;       // a connection without a request is closed after this
    int64_t loginMs = 10000;     // a connection not yet authenticated is closed this long after it came
    // Over TLS, a connection silent this long before its first request
    // line (in its handshake, say) is closed (in whole seconds).
    int64_t handshakeMs = 3000;
    // An answer whose client takes less than answerMinBytes in a window of
    // answerWindowMs (while there is more for it) is cut.
    int64_t answerWindowMs = 10000;
    size_t answerMinBytes = 16u << 10;
    // Of each connection's socket: what a client that does not read holds
    // of the kernel's memory (and not the most the kernel would grow it to).
    int sendBuffer = 256 << 10;
    size_t maxConnections = 512; // open at once
    size_t perClient = 64;       // open at once of one client (see clientName)
    // Requests handled at once (each on its connection's thread), at most
    // half of them one client's: the others wait for their turns.
    unsigned workers = 8;
    // A request waits for its turn at most this long from when it has
    // come whole (0: as long as it takes); past it, HttpHandlers::late
    // answers it then, on its own thread.
    int64_t workerWaitMs = 0;
    // Every request waiting for its turn in one queue, first come first
    // served, with no share of the turns for a client: only for the
    // benchmark that weighs what the clients' turns cost.
    bool oneQueue = false;
    unsigned hashers = 2;        // for logins to verify
    // For the pieces of long answers, apart from the requests' turns (at
    // most half of them one client's): a piece waits for no turn, whatever
    // its client's requests in them wait for.
    unsigned pieceMakers = 8;
    // PEM texts: with both, the server speaks TLS only (1.2 and 1.3, with
    // key exchanges of forward secrecy only).
    std::string certificate, key;
};

struct HttpRequest {
    std::string method, target, version;
    std::string peer; // the client's address
    // Whom the client counts as: its local user on this host, else its
    // address (see clientName).
    std::string who;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string user; // as the login named it
    // When it had come whole (steady clock, ms): its bounds (see
    // HttpLimits::workerWaitMs) run from then.
    int64_t arrived = 0;
    // The client whose shares the request takes (of the turns, of the
    // object manager's connections, of the bodies' budget): whom it counts
    // as with its login, so that two logins of one user are two clients.
    std::string client() const { return who + '\n' + user; }
    // Whether it was asked in HTTP/1.1 (answered in chunks, short or long):
    // the one test of its version, for the server and its handlers.
    bool http11() const { return version == "HTTP/1.1"; }
    // The value of the first header of that name (any case), or "".
    std::string header(std::string_view name) const;
    bool has(std::string_view name) const;

private:
    const std::string* find(std::string_view name) const;
};

// The answer to one request, as the handler gives it.
class HttpAnswer {
public:
    void setHeader(const std::string& name, const std::string& value) { _headers.emplace_back(name, value); }
    // A whole answer.
    void send(int status, const std::string& body = std::string(), const std::string& contentType = std::string());
    // An answer in chunks: more is called on a thread of the pieces' (see
    // HttpLimits::pieceMakers) each time the client has taken most of what
    // was made; it appends the next piece and answers false once it has
    // appended the last. A throw (of anything)
    // cuts the answer short (the client sees it end unfinished). abandon,
    // if given, is called on another thread when the client has gone (or
    // the server stops) before the answer has ended: it must make a call of
    // more under way return soon. An answer to HTTP/1.1 goes in chunks,
    // as every answer there does; one cut short ends with the trailer
    // fields cut gives for why (none given: it ends unfinished, as one to
    // HTTP/1.0 does).
    using Fields = std::vector<std::pair<std::string, std::string>>;
    void stream(int status, const std::string& contentType, std::function<bool(std::string& out)> more,
                std::function<void()> abandon = nullptr, std::function<Fields(const std::string& why)> cut = nullptr);
    // The headers every answer carries (HttpHandlers::always) as this one
    // must have them instead: those of a request made under an extension
    // go under its prefix.
    void replaceAlways(Fields always)
    {
        _always = std::move(always);
        _ownAlways = true;
    }
    bool sent() const { return _status != 0; }
    // Asked before a long whole answer is sent, with its length: why it
    // may not be (within HttpLimits::answerBudget), or nullptr, and that
    // much is then held for it until its client has taken it.
    const char* room(size_t bytes) { return _room ? _room(bytes) : nullptr; }

private:
    friend class HttpServer;
    std::function<const char*(size_t)> _room; // (the server's)
    int _status = 0;
    std::vector<std::pair<std::string, std::string>> _headers;
    Fields _always;
    bool _ownAlways = false;
    std::string _body, _contentType;
    std::function<bool(std::string&)> _more; // set: streamed
    std::function<void()> _abandon;
    std::function<Fields(const std::string&)> _cut;
};

enum class HttpLogin {
    Accepted, // the request's user is set
    Refused,  // answered 401, and the connection ends
    Verify,   // verify decides, on a worker, in the login's turn
    // As Verify, from a client that has logged in so of late: its
    // connection keeps its slot while it waits (it is not cut for room).
    VerifyFamiliar,
};

struct HttpHandlers {
    // Called on the connection's thread once the head has arrived, before
    // the body is read; it must not take long (no password hashed there).
    // A login answered Verify keeps turn, to be handed back by nextLogin
    // (told false: the login is refused unverified).
    std::function<HttpLogin(HttpRequest& head, std::function<void(bool verify)> turn)> login;
    // On a worker for logins: the turn of a login that may be verified now;
    // none: none before waitMs (-1: none until another is kept).
    std::function<std::function<void()>(int64_t& waitMs)> nextLogin;
    // Called on a worker in the turn of a login answered Verify: true sets
    // the user.
    std::function<bool(HttpRequest& head)> verify;
    // Called on the connection's thread with the whole request, in its
    // client's turn; an answer not given by it (it may throw anything) is
    // sent as 500.
    std::function<void(HttpRequest& request, HttpAnswer& answer)> handle;
    // Called in its stead for a request that waited for its turn past
    // HttpLimits::workerWaitMs, on the connection's thread (it must not
    // wait on anything); none, or an answer not given, is sent as 503.
    std::function<void(HttpRequest& request, HttpAnswer& answer)> late;
    std::function<void(const std::string&)> log;
    // Whom a connection comes from; none: the kernel's word (PeerOwners).
    // Tests give their own.
    std::function<PeerOwner(const sockaddr_storage& peer, const sockaddr_storage& local)> owner;
    // Without owner: how the kernel is asked (tests: one way only).
    PeerOwners::Way ownerWay = PeerOwners::Any;
    std::string realm;                                        // of the 401's WWW-Authenticate
    std::vector<std::pair<std::string, std::string>> always; // headers of every answer
};

// Every connection costs two descriptors (the library's and the server's
// own), and a thread: a program serving many raises its limit of
// descriptors to the most it may.
void raiseDescriptorLimit();

// The front's TLS priorities, its floor whichever end it is (its HTTPS,
// and the exporter's https destinations): the host's default ones (with
// what its GnuTLS policy narrows) less whatever they hold beyond TLS 1.2
// and 1.3, key exchanges of forward secrecy with a certificate, ciphers of
// AEAD or AES and Camellia in CBC, and MD5 anywhere; else why there are
// none (GNUTLS_E_SUCCESS or the failure).
int frontPriorities(gnutls_priority_t& out, std::string& why);

class HttpServer {
public:
    // Listens on the address and port (0: any free one); a failure (the
    // port, a certificate or key the library refuses) throws
    // std::runtime_error.
    HttpServer(const std::string& address, int port, const HttpLimits& limits, HttpHandlers handlers);
    ~HttpServer(); // ends every connection, joins every thread
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    int port() const;
    // Requests waiting for their turns, and pieces of long answers for a
    // worker (for tests).
    size_t waiting() const;
    // Logins that have waited for their turns to be verified, in all (for
    // tests).
    uint64_t loginsWaited() const;
    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace CimXml

#endif
