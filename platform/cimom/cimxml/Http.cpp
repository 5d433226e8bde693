// The front's HTTP/1.1 server, on GNU libmicrohttpd: the request and
// answer types, and the server started and stopped (its parts are named in
// HttpServer.h).

#include "HttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdexcept>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CimXml {

namespace {

// Each connection's thread's stack: room for a request handled (parsed,
// the object manager asked, the answer written), and not the 8 MiB a
// thread takes by default, times as many as there may be connections.
// Under the sanitizers, which take more of it, the default.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr size_t connectionStack = 0;
#else
constexpr size_t connectionStack = 1u << 20;
#endif

} // namespace

const std::string* HttpRequest::find(std::string_view name) const
{
    for (const auto& h : headers)
        if (h.first.size() == name.size() && strncasecmp(h.first.data(), name.data(), name.size()) == 0)
            return &h.second;
    return nullptr;
}

std::string HttpRequest::header(std::string_view name) const
{
    const std::string* v = find(name);
    return v ? *v : std::string();
}

bool HttpRequest::has(std::string_view name) const
{
    return find(name) != nullptr;
}

void HttpAnswer::send(int status, const std::string& body, const std::string& contentType)
{
    _status = status;
    _body = body;
    _contentType = contentType;
    _more = nullptr;
    _abandon = nullptr;
    _cut = nullptr;
}

void HttpAnswer::stream(int status, const std::string& contentType, std::function<bool(std::string& out)> more,
                        std::function<void()> abandon, std::function<Fields(const std::string&)> cut)
{
    _status = status;
    _body.clear();
    _contentType = contentType;
    _more = std::move(more);
    _abandon = std::move(abandon);
    _cut = std::move(cut);
}

namespace {

// What the front offers over TLS at most: TLS 1.2 and 1.3, key exchanges
// of forward secrecy with a certificate, ciphers of AEAD or AES and
// Camellia in CBC, and no MD5 anywhere. The host's default priorities
// (with what its GnuTLS policy narrows) are taken less whatever they hold
// beyond these, so that a host's policy narrows the front's offer and
// never widens it.
const char* const tlsProtocols[] = {"TLS1.2", "TLS1.3"};
const char* const tlsKeyExchanges[] = {"ECDHE-ECDSA", "ECDHE-RSA", "DHE-RSA", "DHE-DSS"};
const char* const tlsCiphers[] = {"AES-128-GCM",     "AES-256-GCM",      "CHACHA20-POLY1305", "AES-128-CCM",
                                  "AES-256-CCM",     "AES-128-CCM-8",    "AES-256-CCM-8",     "CAMELLIA-128-GCM",
                                  "CAMELLIA-256-GCM", "AES-128-CBC",     "AES-256-CBC",       "CAMELLIA-128-CBC",
                                  "CAMELLIA-256-CBC"};
const char* const tlsMacs[] = {"AEAD", "SHA1", "SHA256", "SHA384"};
// Left out whatever the default holds (those it may enable without
// listing them among its own).
const char* const tlsNever = "-VERS-SSL3.0:-VERS-TLS1.0:-VERS-TLS1.1:-RSA:-DHE-PSK:-ECDHE-PSK:-RSA-PSK:-PSK:-ANON-DH:"
                             "-ANON-ECDH:-NULL:-3DES-CBC:-ARCFOUR-128:-ARCFOUR-40:-RC2-40:-DES-CBC:-MD5";

template <size_t N>
bool among(const char* name, const char* const (&allowed)[N])
{
    for (const char* a : allowed)
        if (name && strcmp(name, a) == 0)
            return true;
    return false;
}

// Each of the priorities' lists, by the names GnuTLS gives them: false
// where one holds what the front does not offer (its name appended to
// beyond, as a priority string's removal).
bool withinTheFrontsOwn(gnutls_priority_t p, std::string& beyond)
{
    bool within = true;
    auto out = [&](const std::string& removal) {
        beyond += ":-" + removal;
        within = false;
    };
    const unsigned* list = nullptr;
    int n = gnutls_priority_protocol_list(p, &list);
    for (int i = 0; i < n; i++) {
        const char* name = gnutls_protocol_get_name(static_cast<gnutls_protocol_t>(list[i]));
        if (name && !among(name, tlsProtocols))
            out(std::string("VERS-") + name);
    }
    n = gnutls_priority_kx_list(p, &list);
    for (int i = 0; i < n; i++) {
        const char* name = gnutls_kx_get_name(static_cast<gnutls_kx_algorithm_t>(list[i]));
        if (name && !among(name, tlsKeyExchanges))
            out(name);
    }
    n = gnutls_priority_cipher_list(p, &list);
    for (int i = 0; i < n; i++) {
        const char* name = gnutls_cipher_get_name(static_cast<gnutls_cipher_algorithm_t>(list[i]));
        if (name && !among(name, tlsCiphers))
            out(name);
    }
    n = gnutls_priority_mac_list(p, &list);
    for (int i = 0; i < n; i++) {
        const char* name = gnutls_mac_get_name(static_cast<gnutls_mac_algorithm_t>(list[i]));
        if (name && !among(name, tlsMacs))
            out(name);
    }
    n = gnutls_priority_sign_list(p, &list);
    for (int i = 0; i < n; i++) {
        gnutls_sign_algorithm_t sign = static_cast<gnutls_sign_algorithm_t>(list[i]);
        gnutls_digest_algorithm_t hash = gnutls_sign_get_hash_algorithm(sign);
        const char* name = gnutls_sign_get_name(sign);
        if (name && (hash == GNUTLS_DIG_MD5 || hash == GNUTLS_DIG_MD2))
            out(std::string("SIGN-") + name);
    }
    return within;
}

} // namespace

int frontPriorities(gnutls_priority_t& out, std::string& why)
{
    gnutls_priority_t host = nullptr;
    const char* wrong = nullptr;
    int rc = gnutls_priority_init2(&host, tlsNever, &wrong, GNUTLS_PRIORITY_INIT_DEF_APPEND);
    if (rc != GNUTLS_E_SUCCESS) {
        why = gnutls_strerror(rc);
        return rc;
    }
    std::string removals = tlsNever;
    withinTheFrontsOwn(host, removals);
    gnutls_priority_deinit(host);
    rc = gnutls_priority_init2(&out, removals.c_str(), &wrong, GNUTLS_PRIORITY_INIT_DEF_APPEND);
    if (rc != GNUTLS_E_SUCCESS) {
        why = gnutls_strerror(rc);
        out = nullptr;
        return rc;
    }
    std::string still;
    if (!withinTheFrontsOwn(out, still)) {
        gnutls_priority_deinit(out);
        out = nullptr;
        why = "they hold what cannot be left out (" + still.substr(1) + ")";
        return GNUTLS_E_INVALID_REQUEST;
    }
    return GNUTLS_E_SUCCESS;
}

void raiseDescriptorLimit()
{
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

// A TLS connection takes the front's priorities before the library begins
// its handshake; one that cannot is shut down unserved.
void HttpServer::Impl::onTlsConnection(void* cls, MHD_Connection* mc, void** socketContext,
                                       MHD_ConnectionNotificationCode code)
{
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        Impl* self = static_cast<Impl*>(cls);
        const MHD_ConnectionInfo* session = MHD_get_connection_info(mc, MHD_CONNECTION_INFO_GNUTLS_SESSION);
        if (!session || !session->tls_session ||
            gnutls_priority_set(static_cast<gnutls_session_t>(session->tls_session), self->priorities) != 0) {
            const MHD_ConnectionInfo* fd = MHD_get_connection_info(mc, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (fd)
                shutdown(fd->connect_fd, SHUT_RDWR);
        }
    }
    onConnection(cls, mc, socketContext, code);
}

HttpServer::HttpServer(const std::string& address, int port, const HttpLimits& limits, HttpHandlers handlers)
    : _impl(new Impl)
{
    Impl& s = *_impl;
    s.limits = limits;
    s.bodies.most = limits.bodyBudget;
    s.bodies.share = std::max(limits.bodyBudget / 4, limits.maxBody);
    s.answers.most = limits.answerBudget;
    s.answers.share = limits.answerBudget / 4;
    s.handlers = std::move(handlers);
    s.owners.reset(new PeerOwners(s.handlers.ownerWay));
    s.tls = !limits.certificate.empty() || !limits.key.empty();
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
        throw std::runtime_error("cannot listen on " + address + ": an unknown address");
    for (addrinfo* a = found; a && s.listenFd < 0; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 128) == 0)
            s.listenFd = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    if (s.listenFd < 0)
        throw std::runtime_error("cannot listen on " + address + " port " + service + ": " + strerror(errno));
    sockaddr_storage bound = {};
    socklen_t len = sizeof bound;
    getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&bound), &len);
    s.port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    if (pipe2(s.wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(s.listenFd);
        throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    }
    // A thread of the library's for each connection, which reads its
    // request, handles it (in its client's turn, see takeTurn) and writes
    // its answer, so that a request is handed to no other thread on its
    // way, and back to none for its answer. The threads are as many as the
    // connections, which the slots bound (see admit).
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL | MHD_USE_ITC |
                     MHD_USE_NO_LISTEN_SOCKET;
    if (s.tls)
        flags |= MHD_USE_TLS;
    // Room beyond the limit for connections cut and not closed yet.
    s.records = limits.maxConnections * 2 + 64;
    // The library must never reach its own limit: where a connection
    // handed to it finds its limit reached, the library (0.9.75) closes it
    // and may leave its lock of its connection lists taken, so that it
    // waits on itself at its next connection (and the server closes
    // nothing more, nor stops). It is made room for every record; the
    // records are bounded here.
    unsigned connections = static_cast<unsigned>(s.records);
    // A connection's deadlines are kept here; the library's own timeout
    // only ends a socket that stalls for long, and, over TLS, bounds the
    // handshake: until its first request line has come, a connection
    // silent that long is closed by the library itself (which does so
    // even where, among many handshakes made and dropped at once, it has
    // missed the end of one that was shut down here).
    // (Counted from its last read or write: a request's handling, which
    // its bound ends, counts too.)
    s.stallSeconds = static_cast<unsigned>(std::max<int64_t>(
        60, (limits.requestMs + limits.idleMs + limits.loginMs + limits.answerWindowMs + limits.workerWaitMs) / 1000));
    // The front's own TLS priorities within the host's (frontPriorities).
    // The library takes a priority string only, which cannot say "the
    // default": each session is given these as it starts
    // (onTlsConnection), before its handshake.
    if (s.tls) {
        std::string why;
        if (frontPriorities(s.priorities, why) != GNUTLS_E_SUCCESS) {
            close(s.listenFd);
            close(s.wake[0]);
            close(s.wake[1]);
            throw std::runtime_error("cannot serve: the host's TLS priorities are refused: " + why);
        }
    }
    unsigned stall = s.tls ? static_cast<unsigned>(std::max<int64_t>(1, (limits.handshakeMs + 999) / 1000))
                           : s.stallSeconds;
    MHD_OptionItem tlsOptions[] = {
        {s.tls ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0, const_cast<char*>(s.limits.certificate.c_str())},
        {s.tls ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END, 0, const_cast<char*>(s.limits.key.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    s.daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Impl::onRequest, &s, MHD_OPTION_THREAD_STACK_SIZE, connectionStack,
        MHD_OPTION_CONNECTION_LIMIT, connections,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.maxHead, MHD_OPTION_CONNECTION_TIMEOUT, stall,
        MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted, &s,
        MHD_OPTION_NOTIFY_CONNECTION, s.tls ? &Impl::onTlsConnection : &Impl::onConnection, &s, MHD_OPTION_URI_LOG_CALLBACK, &Impl::onRequestLine, &s,
        MHD_OPTION_ARRAY, tlsOptions, MHD_OPTION_END);
    if (!s.daemon) {
        close(s.listenFd);
        close(s.wake[0]);
        close(s.wake[1]);
        throw std::runtime_error(s.tls ? "cannot serve: the certificate or key was refused"
                                       : "cannot start the HTTP server");
    }
    for (unsigned i = 0; i < (limits.hashers ? limits.hashers : 1); i++)
        s.workers.emplace_back([&s] { s.workLoop(Impl::Logins); });
    for (unsigned i = 0; i < (limits.pieceMakers ? limits.pieceMakers : 1); i++)
        s.workers.emplace_back([&s] { s.workLoop(Impl::Pieces); });
    s.watcher = std::thread([&s] { s.watchLoop(); });
    s.looker = std::thread([&s] { s.lookLoop(); });
    s.acceptor = std::thread([&s] { s.acceptLoop(); });
}

HttpServer::~HttpServer()
{
    Impl& s = *_impl;
    if (::write(s.wake[1], "x", 1) < 0) {
    }
    s.acceptor.join();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        // A long answer's piece under way ends, so that its worker does;
        // and the connections' threads that wait for a turn or a piece go.
        for (auto& kv : s.conns) {
            kv.second->wake->notify_all();
            if (kv.second->answer) {
                kv.second->answer->abandon();
                kv.second->answer->ready.notify_all();
            }
        }
    }
    for (std::condition_variable& w : s.work)
        w.notify_all();
    s.tick.notify_all();
    s.toLook.notify_all();
    s.looker.join();
    s.watcher.join();
    for (std::thread& t : s.workers)
        t.join();
    {
        // No login's turn comes now: those waiting for one go too. The
        // library's stop then waits for every connection's thread.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.workersDone = true;
        s.pieceTurns.clear();
        for (auto& kv : s.conns) {
            kv.second->wake->notify_all();
            shutdown(kv.second->fd, SHUT_RDWR);
        }
    }
    MHD_stop_daemon(s.daemon);
    for (auto& kv : s.conns) {
        close(kv.second->fd);
        delete kv.second;
    }
    close(s.listenFd);
    close(s.wake[0]);
    close(s.wake[1]);
}

int HttpServer::port() const
{
    return _impl->port;
}

uint64_t HttpServer::loginsWaited() const
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->loginsWaited;
}

} // namespace CimXml
