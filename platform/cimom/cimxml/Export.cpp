// The front's sender of indications (see Export.h).

#include "Export.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gnutls/x509.h>

#include "CimClient.h"
#include "CimXml.h"
#include "Http.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace CimXml {

namespace {

constexpr int64_t firstBackoffMs = 100, lastBackoffMs = 1000;
// The head of a destination's answer that is read for its status.
constexpr size_t maxAnswerHead = 16384;
// How long what a look-up left running found serves its destination's
// sends once it has answered (see Export.h).
constexpr int64_t freshLookUpMs = 5 * 60 * 1000;

bool loopback(const addrinfo* found)
{
    bool all = found != nullptr;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
            all = all && (ip >> 24) == 127;
        } else if (a->ai_family == AF_INET6) {
            all = all && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr);
        } else {
            all = false;
        }
    }
    return all;
}

// Until fd is ready for the events: 1; the deadline passed: 0; the stop
// came: -1.
int await(int fd, short events, Clock::time_point until, int stopFd)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count() + 1;
        if (until <= Clock::now())
            return 0;
        pollfd fds[] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        int n = poll(fds, 2, static_cast<int>(std::min<int64_t>(left, 60000)));
        if (n < 0 && errno != EINTR)
            return 0;
        if (n > 0 && fds[1].revents)
            return -1;
        if (n > 0 && fds[0].revents)
            return 1;
    }
}

struct Socket {
    explicit Socket(int fd) : fd(fd) {}
    ~Socket()
    {
        if (fd >= 0)
            close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd;
};

const char stopped[] = " was not delivered: the front stopped";
const char httpsRefused[] = "an https destination's listener is not checked without the authorities of its "
                            "certificate (kavcimxml --export-ca-file)";

// A send's TLS session, ended with it.
struct Session {
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        if (s)
            gnutls_deinit(s);
    }
    gnutls_session_t s = nullptr;
};

// What the session waits for (the direction of the call that could not go on).
short direction(gnutls_session_t s)
{
    return gnutls_record_get_direction(s) ? POLLOUT : POLLIN;
}

// "HTTP/1.x NNN[ reason]" at the head's start: NNN, else -1.
int statusOf(const std::string& head)
{
    auto digit = [&](size_t i) { return head[i] >= '0' && head[i] <= '9'; };
    if (head.size() < 13 || head.compare(0, 7, "HTTP/1.") != 0 || !digit(7) || head[8] != ' ' || !digit(9) ||
        !digit(10) || !digit(11) || (head[12] != ' ' && head[12] != '\r'))
        return -1;
    return (head[9] - '0') * 100 + (head[10] - '0') * 10 + (head[11] - '0');
}

bool isAddress(const std::string& host)
{
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// http[s]://host[:port][/path]: "" and where it points, else why it is
// refused (https only where its listeners can be checked). A host given
// as an address is checked here; a name at each send.
std::string parse(const std::string& name, bool anyHost, bool https, Exporter::Target& t)
{
    t.tls = strncasecmp(name.c_str(), "https://", 8) == 0;
    if (!t.tls && strncasecmp(name.c_str(), "http://", 7) != 0)
        return " is not sent: only http and https destinations are served";
    if (t.tls && !https)
        return " is not sent: " + std::string(httpsRefused);
    const size_t from = t.tls ? 8 : 7;
    size_t slash = name.find('/', from);
    std::string hostPort = name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    t.path = slash == std::string::npos ? "/" : name.substr(slash);
    t.hostHeader = hostPort;
    std::string host = hostPort;
    long port = t.tls ? 443 : 80;
    size_t colon = hostPort.rfind(':');
    if (colon != std::string::npos && hostPort.find(']', colon) == std::string::npos) {
        host = hostPort.substr(0, colon);
        const char* digits = hostPort.c_str() + colon + 1;
        char* end = nullptr;
        port = *digits ? strtol(digits, &end, 10) : -1;
        if (end && *end)
            port = -1;
    }
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || port <= 0 || port > 65535 ||
        t.path.find_first_of(std::string(" \r\n\t\0", 5)) != std::string::npos ||
        hostPort.find_first_of(std::string(" \r\n\t\0", 5)) != std::string::npos)
        return " is not sent: a malformed destination";
    t.host = host;
    t.port = std::to_string(port);
    if (!anyHost && isAddress(host) && !loopbackOnly(host))
        return " is not sent: the destination is not on this host";
    return "";
}

} // namespace

bool loopbackOnly(const std::string& host)
{
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    bool all = loopback(found);
    freeaddrinfo(found);
    return all;
}

// One destination's queue, and where it stands with the senders.
struct Exporter::Destination {
    Destination(const std::string& name, const Target& where) : name(name), where(where) {}
    std::string name; // as the handler gives it
    Target where;
    std::deque<std::string> queue; // request bodies
    size_t bytes = 0;              // theirs
    // Since the log last said so: for its queue's count, its bytes, and the
    // bytes of all.
    unsigned long dropped = 0, droppedForBytes = 0, droppedForAll = 0;
    std::shared_ptr<LookUp> lookUp; // left running by its last send
    bool sending = false;          // a sender has it
    bool ready = false;            // in _ready
    std::list<Destination*>::iterator use; // in _byUse
};

// A look-up of a host's addresses (see Export.h): kept by its thread and
// by the sends that wait for it, until the last lets go.
struct Exporter::LookUp {
    LookUp() = default;
    LookUp(const LookUp&) = delete;
    LookUp& operator=(const LookUp&) = delete;
    ~LookUp()
    {
        if (found)
            freeaddrinfo(found);
        if (fd >= 0)
            close(fd);
    }
    // Whether it ended before that time (its result then too old to take).
    bool endedBefore(Clock::time_point t)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done && ended < t;
    }
    std::mutex mutex; // guards the five below
    bool done = false;
    Clock::time_point ended;
    int rc = 0, error = 0;
    addrinfo* found = nullptr;
    int fd = -1; // readable once done (none for an address, done at once)
};

// What an https destination's send is made with, for the exporter's life.
struct Exporter::Tls {
    Tls() = default;
    Tls(const Tls&) = delete;
    Tls& operator=(const Tls&) = delete;
    ~Tls()
    {
        if (authorities)
            gnutls_certificate_free_credentials(authorities);
        if (priorities)
            gnutls_priority_deinit(priorities);
    }
    gnutls_certificate_credentials_t authorities = nullptr;
    gnutls_priority_t priorities = nullptr;
};

std::string Exporter::lookUp(const Target& t, Clock::time_point by, std::shared_ptr<LookUp>& pending,
                             std::shared_ptr<LookUp>& got)
{
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (isAddress(t.host)) {
        // An address is looked up by nobody, here and now.
        got = std::make_shared<LookUp>();
        hints.ai_flags |= AI_NUMERICHOST;
        got->rc = getaddrinfo(t.host.c_str(), t.port.c_str(), &hints, &got->found);
        got->error = errno;
        got->done = true;
    } else {
        // One an earlier send left running is waited for; once it has
        // answered, what it found serves the destination's sends while it
        // is fresh, so that a resolver slower than a send's deadline still
        // serves those that come after its answer. One older, or one that
        // found nothing, is made again; one this send makes and has in
        // time is this send's only.
        if (pending && pending->endedBefore(Clock::now() - std::chrono::milliseconds(freshLookUpMs)))
            pending.reset();
        const bool left = pending != nullptr;
        if (!pending) {
            auto l = std::make_shared<LookUp>();
            l->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (l->fd < 0)
                return std::string(" was not delivered: its host was not looked up (") + strerror(errno) + ")";
            if (_lookUps->fetch_add(1) >= _config.senders) {
                --*_lookUps;
                return " was not delivered: its host was not looked up (" + std::to_string(_config.senders) +
                       " look-ups are under way)";
            }
            try {
                makeThread([l, hints, host = t.host, port = t.port, underWay = _lookUps] {
                    // (Nothing below throws but the lock, on a broken system.)
                    try {
                        addrinfo* found = nullptr;
                        int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
                        int error = errno;
                        std::lock_guard<std::mutex> lock(l->mutex);
                        --*underWay;
                        l->rc = rc;
                        l->error = error;
                        l->found = found;
                        l->done = true;
                        l->ended = Clock::now();
                        uint64_t one = 1;
                        if (write(l->fd, &one, sizeof one) != sizeof one)
                            return; // (an eventfd written once never fails)
                    } catch (...) {
                    }
                }).detach();
            } catch (const std::exception& e) {
                --*_lookUps;
                return std::string(" was not delivered: its host was not looked up (") + e.what() + ")";
            }
            pending = std::move(l);
        }
        int ready = await(pending->fd, POLLIN, by, _cut->fd());
        if (ready < 0)
            return stopped;
        if (ready == 0)
            return " was not delivered: its host was not looked up in time";
        got = pending;
        if (!left)
            pending.reset();
    }
    std::lock_guard<std::mutex> lock(got->mutex);
    if (got->rc != 0 || got->found == nullptr) {
        pending.reset();
        return std::string(" was not delivered: its host was not found (") +
               (got->rc == EAI_SYSTEM ? strerror(got->error) : gai_strerror(got->rc)) + ")";
    }
    return "";
}

// One ExportIndication request to the destination, on a connection of its
// own. The host is looked up once and the addresses checked are the ones
// connected to, so that a name that comes to stand for another host
// between the two cannot take an indication off this host.
std::string Exporter::post(const Target& t, const std::string& body, std::shared_ptr<LookUp>& pending, bool& offHost)
{
    const int stopFd = _cut->fd();
    const Clock::time_point by = Clock::now() + std::chrono::milliseconds(_config.timeoutMs);
    std::shared_ptr<LookUp> addresses;
    std::string lost = lookUp(t, by, pending, addresses);
    if (!lost.empty())
        return lost;
    const addrinfo* found = addresses->found; // (done: no longer written)
    if (!_config.anyHost && !loopback(found)) {
        offHost = true;
        pending.reset(); // (the next send looks again)
        return " is not sent: the destination is not on this host";
    }
    std::string why = "no address";
    std::unique_ptr<Socket> s;
    for (const addrinfo* a = found; a && !s; a = a->ai_next) {
        std::unique_ptr<Socket> tried(new Socket(socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)));
        if (tried->fd < 0) {
            why = strerror(errno);
            continue;
        }
        if (connect(tried->fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                why = strerror(errno);
                continue;
            }
            int ready = await(tried->fd, POLLOUT, by, stopFd);
            if (ready < 0)
                return stopped;
            int error = 0;
            socklen_t size = sizeof error;
            if (ready == 0) {
                why = "it did not take the connection in time";
                break;
            }
            if (getsockopt(tried->fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
                why = strerror(error ? error : errno);
                continue;
            }
        }
        s = std::move(tried);
    }
    if (!s)
        return " was not delivered: no connection (" + why + ")";
    Session tls;
    if (t.tls) {
        lost = handshake(t, s->fd, tls.s, by);
        if (!lost.empty())
            return lost;
    }
    // Each step moves what it can without waiting: the bytes it moved (0:
    // the peer has closed, reading), or -1 to wait for `wait`, or -2 and why
    // not.
    short wait = 0;
    auto move = [&](bool out, char* data, size_t size) -> ssize_t {
        if (!tls.s) {
            ssize_t n = out ? send(s->fd, data, size, MSG_NOSIGNAL) : recv(s->fd, data, size, 0);
            if (n >= 0)
                return n;
            if (errno == EAGAIN || errno == EINTR) {
                wait = out ? POLLOUT : POLLIN;
                return -1;
            }
            why = strerror(errno);
            return -2;
        }
        ssize_t n = out ? gnutls_record_send(tls.s, data, size) : gnutls_record_recv(tls.s, data, size);
        if (n >= 0)
            return n;
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) {
            wait = direction(tls.s);
            return -1;
        }
        if (!out && n == GNUTLS_E_PREMATURE_TERMINATION)
            return 0;
        why = gnutls_strerror(static_cast<int>(n));
        return -2;
    };
    const std::string head = "POST " + t.path + " HTTP/1.1\r\nHost: " + t.hostHeader +
                             "\r\nContent-Type: application/xml; charset=\"utf-8\"\r\nContent-Length: " +
                             std::to_string(body.size()) +
                             "\r\nCIMExport: MethodRequest\r\nCIMExportMethod: ExportIndication\r\n"
                             "CIMProtocolVersion: 1.0\r\nConnection: close\r\n\r\n";
    // The request taken and answered by the same deadline, however it drips.
    for (const std::string* part : {&head, &body}) {
        for (size_t at = 0; at < part->size();) {
            ssize_t n = move(true, const_cast<char*>(part->data()) + at, part->size() - at);
            if (n > 0) {
                at += static_cast<size_t>(n);
                continue;
            }
            if (n < -1)
                return " was not delivered: " + why;
            int ready = await(s->fd, wait, by, stopFd);
            if (ready < 0)
                return stopped;
            if (ready == 0)
                return " was not delivered: it did not take the request in time";
        }
    }
    // Each head of the answer (an interim one, 1xx, is passed over) whole
    // within maxAnswerHead.
    std::string in;
    for (;;) {
        size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos) {
            int status = statusOf(in);
            if (status < 0)
                return " was not delivered: it answered something other than HTTP";
            if (status >= 200)
                return status == 200 ? std::string() : " was refused with HTTP status " + std::to_string(status);
            in.erase(0, end + 4);
            continue;
        }
        if (in.size() >= maxAnswerHead)
            return " was not delivered: its answer's head was too long";
        char buf[4096];
        ssize_t n = move(false, buf, std::min(sizeof buf, maxAnswerHead - in.size()));
        if (n > 0) {
            in.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0)
            return " was not delivered: it closed the connection before it answered";
        if (n < -1)
            return " was not delivered: " + why;
        int ready = await(s->fd, wait, by, stopFd);
        if (ready < 0)
            return stopped;
        if (ready == 0)
            return " was not delivered: it did not answer in time";
    }
}

std::string Exporter::handshake(const Target& t, int fd, gnutls_session_t& session, Clock::time_point by)
{
    int rc = gnutls_init(&session, GNUTLS_CLIENT | GNUTLS_NONBLOCK | GNUTLS_NO_SIGNAL);
    if (rc == GNUTLS_E_SUCCESS)
        rc = gnutls_priority_set(session, _tls->priorities);
    if (rc == GNUTLS_E_SUCCESS)
        rc = gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, _tls->authorities);
    // (A name is asked for by name; an address only checked.)
    if (rc == GNUTLS_E_SUCCESS && !isAddress(t.host))
        rc = gnutls_server_name_set(session, GNUTLS_NAME_DNS, t.host.data(), t.host.size());
    if (rc != GNUTLS_E_SUCCESS)
        return std::string(" was not delivered: TLS could not begin (") + gnutls_strerror(rc) + ")";
    // The certificate must come from one of the authorities, name the host
    // as the destination names it, and be for a TLS server: one whose
    // extended key usage leaves that out (a client's) is refused, one
    // without any taken, as TLS has it. (The library keeps the pointer:
    // the checks live until the handshake below has ended.)
    gnutls_typed_vdata_st checks[] = {
        {GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char*>(const_cast<char*>(t.host.c_str())), 0},
        {GNUTLS_DT_KEY_PURPOSE_OID, reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER)), 0},
    };
    gnutls_session_set_verify_cert2(session, checks, 2, 0);
    gnutls_transport_set_int(session, fd);
    for (;;) {
        rc = gnutls_handshake(session);
        if (rc == GNUTLS_E_SUCCESS)
            return "";
        if (rc == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR) {
            gnutls_datum_t said = {nullptr, 0};
            const unsigned status = gnutls_session_get_verify_cert_status(session);
            std::string why = status & GNUTLS_CERT_PURPOSE_MISMATCH
                                  ? "it is not for a TLS server: its extended key usage leaves that out; "
                                  : "";
            if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &said, 0) == GNUTLS_E_SUCCESS) {
                why.append(reinterpret_cast<const char*>(said.data), said.size);
                gnutls_free(said.data);
            } else {
                why += "it is not trusted";
            }
            return " was not delivered: its listener's certificate was refused (" + why + ")";
        }
        if (gnutls_error_is_fatal(rc))
            return std::string(" was not delivered: its TLS handshake failed (") + gnutls_strerror(rc) + ")";
        if (rc != GNUTLS_E_AGAIN && rc != GNUTLS_E_INTERRUPTED)
            continue; // (a warning)
        int ready = await(fd, direction(session), by, _cut->fd());
        if (ready < 0)
            return stopped;
        if (ready == 0)
            return " was not delivered: its TLS handshake did not end in time";
    }
}

Exporter::Exporter(const ExportConfig& config)
    : _config(config), _replaced(new ReplacedText([this](const std::string& line) { log(line); }))
{
    if (!_config.authorities.empty()) {
        _tls.reset(new Tls);
        std::string why;
        if (frontPriorities(_tls->priorities, why) != GNUTLS_E_SUCCESS)
            throw std::runtime_error("cannot send to https destinations: the host's TLS priorities are refused: " + why);
        int rc = gnutls_certificate_allocate_credentials(&_tls->authorities);
        gnutls_datum_t pem = {reinterpret_cast<unsigned char*>(const_cast<char*>(_config.authorities.data())),
                              static_cast<unsigned>(_config.authorities.size())};
        if (rc == GNUTLS_E_SUCCESS)
            rc = gnutls_certificate_set_x509_trust_mem(_tls->authorities, &pem, GNUTLS_X509_FMT_PEM);
        if (rc <= 0)
            throw std::runtime_error("cannot send to https destinations: the authorities' certificates " +
                                     std::string(rc < 0 ? std::string("are refused (") + gnutls_strerror(rc) + ")"
                                                        : "hold none"));
    }
    _config.senders = std::max<size_t>(_config.senders, 1);
    _config.destinations = std::max<size_t>(_config.destinations, 1);
    _config.queue = std::max<size_t>(_config.queue, 1);
    _lookUps = std::make_shared<std::atomic<size_t>>(0);
    _cut = std::make_shared<CmpiCpp::CimCut>();
    _senders.reserve(_config.senders); // (so that a thread made is always kept)
    std::string why;
    bool watching = watch(why);
    if (!watching)
        log("indications wait for the object manager: " + why);
    _watchThread = makeThread([this, watching] {
        bool w = watching;
        // Whatever the code below throws ends this watch connection, not
        // the front: the next is made as after a loss.
        for (;;) {
            try {
                watchLoop(w);
                return;
            } catch (...) {
                std::lock_guard<std::mutex> lock(_mutex);
                if (_stopping)
                    return;
                _om.reset();
            }
            w = false;
            log("the watch of the object manager failed: it is made again");
        }
    });
}

Exporter::~Exporter()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _stopping = true;
    // The watch's waits on the object manager (its connect among them),
    // and every send's, which waits on the cut as well as on its socket:
    // all are cut at whatever step, and any that starts after.
    _cut->cut();
    _wake.notify_all();
    _work.notify_all();
    _roomMade.notify_all();
    lock.unlock();
    if (_watchThread.joinable())
        _watchThread.join();
    for (std::thread& t : _senders)
        t.join();
    std::vector<std::string> said;
    for (auto& d : _destinations) {
        sayDropped(d.second.get(), said);
        if (!d.second->queue.empty())
            said.push_back(std::to_string(d.second->queue.size()) + " indications for " + d.second->name +
                           " were not sent before the front stopped");
    }
    for (const std::string& line : said)
        log(line);
}

void Exporter::log(const std::string& line) const
{
    if (_config.log)
        _config.log(line);
    else
        fprintf(stderr, "kavcimxml: %s\n", line.c_str());
}

std::thread Exporter::makeThread(std::function<void()> run)
{
    return _config.makeThread ? _config.makeThread(std::move(run)) : std::thread(std::move(run));
}

bool Exporter::watch(std::string& why)
{
    std::unique_ptr<CmpiCpp::CimClient> om;
    try {
        om.reset(new CmpiCpp::CimClient(_config.socket, std::max(_config.watchTimeoutMs, 1), _cut));
    } catch (const CmpiCpp::CmpiStatus& s) {
        why = s.getMsg();
        return false;
    }
    {
        // From here a stop ends the connection, and with it the wait below.
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping)
            return false;
        _om = std::move(om);
    }
    json ok;
    try {
        _om->send({{"op", "watch"}, {"exports", true}, {"https", _tls != nullptr}});
        if (!_om->receive(ok))
            why = "it closed the connection";
        else if (!ok.value("ok", false))
            why = ok.value("message", std::string("it refused to be watched"));
    } catch (const CmpiCpp::CmpiStatus& s) {
        why = s.getMsg();
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (why.empty()) {
        _om->setTimeout(0); // (indications may be far apart)
        return true;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _om.reset();
    return false;
}

void Exporter::watchLoop(bool watching)
{
    int64_t backoffMs = firstBackoffMs;
    for (;;) {
        if (!watching) {
            std::string why;
            watching = watch(why);
            std::unique_lock<std::mutex> lock(_mutex);
            if (_stopping)
                return;
            if (!watching) {
                _wake.wait_for(lock, std::chrono::milliseconds(backoffMs), [this] { return _stopping; });
                backoffMs = std::min(backoffMs * 2, lastBackoffMs);
                continue;
            }
            lock.unlock();
            backoffMs = firstBackoffMs;
            log("regained the object manager: indications are exported again");
        }
        std::string why = takeExports();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping)
                return;
            _om.reset();
        }
        watching = false;
        log("lost the object manager (" + why + "): indications wait until it is back");
    }
}

std::string Exporter::takeExports()
{
    for (;;) {
        json msg;
        try {
            if (!_om->receive(msg))
                return "it closed the connection";
        } catch (const CmpiCpp::CmpiStatus& s) {
            return s.getMsg();
        }
        // One indication the object manager sent amiss is logged and
        // passed over; the watch goes on.
        try {
            if (!msg.contains("export"))
                continue;
            const json& e = msg["export"];
            queue(e.at("destination").get<std::string>(), exportRequest(std::to_string(++_ids), e.at("instance"), _replaced.get()));
        } catch (const std::exception& x) {
            log("an indication to export was passed over: " + std::string(x.what()));
        } catch (...) {
            log("an indication to export was passed over");
        }
    }
}

void Exporter::forget(Destination* d, const std::string& why, std::vector<std::string>& said)
{
    if (d->ready)
        _ready.erase(std::find(_ready.begin(), _ready.end(), d));
    _byUse.erase(d->use);
    if (!why.empty()) {
        std::string line = "forgot the destination " + d->name + ": " + why;
        if (!d->queue.empty())
            line += ", and the " + std::to_string(d->queue.size()) + " indications waiting for it";
        said.push_back(line);
    }
    sayDropped(d, said);
    _queuedBytes -= d->bytes;
    _destinations.erase(d->name);
}

std::string Exporter::popOldest(Destination* d)
{
    std::string body = std::move(d->queue.front());
    d->queue.pop_front();
    d->bytes -= body.size();
    _queuedBytes -= body.size();
    return body;
}

void Exporter::sayDropped(Destination* d, std::vector<std::string>& said)
{
    const std::string what = " indications for " + d->name + " were dropped: ";
    if (d->dropped)
        said.push_back(std::to_string(d->dropped) + what + "its queue of " + std::to_string(_config.queue) +
                       " was full");
    if (d->droppedForBytes)
        said.push_back(std::to_string(d->droppedForBytes) + what + "its queue of " +
                       std::to_string(_config.queueBytes / 4) + " bytes was full");
    if (d->droppedForAll)
        said.push_back(std::to_string(d->droppedForAll) + what + "the queues' " + std::to_string(_config.queueBytes) +
                       " bytes for all destinations were full, it held most");
    d->dropped = d->droppedForBytes = d->droppedForAll = 0;
}

void Exporter::queue(const std::string& destination, std::string&& body)
{
    std::vector<std::string> said;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_stopping)
            return;
        auto found = _destinations.find(destination);
        Destination* d = found == _destinations.end() ? nullptr : found->second.get();
        if (!d) {
            Target where;
            std::string refused = parse(destination, _config.anyHost, _tls != nullptr, where);
            if (!refused.empty()) {
                said.push_back("the indication for " + destination + refused);
            } else {
                // Room for it: the one idle longest goes. While every one
                // held has something waiting, the watch waits for one to
                // come free (the object manager's queue for the front
                // holds what comes meanwhile), so that a burst to more
                // destinations than are held loses nothing here.
                std::list<Destination*>::iterator idle;
                auto findIdle = [&] {
                    idle = std::find_if(_byUse.begin(), _byUse.end(),
                                        [](Destination* o) { return !o->sending && o->queue.empty(); });
                    return _stopping || _destinations.size() < _config.destinations || idle != _byUse.end();
                };
                _roomMade.wait(lock, findIdle);
                if (_stopping)
                    return;
                if (_destinations.size() >= _config.destinations)
                    forget(*idle,
                           "the longest idle of the " + std::to_string(_config.destinations) +
                               " held, to make room for " + destination,
                           said);
                d = new Destination(destination, where);
                _destinations[destination].reset(d);
                d->use = _byUse.insert(_byUse.end(), d);
            }
        }
        if (d) {
            _byUse.splice(_byUse.end(), _byUse, d->use);
            // Its own bounds first; then, past the bytes of all, the
            // oldest of the one holding most (this one's, maybe), each
            // dropping while something is left to drop.
            const size_t size = body.size(), share = std::max<size_t>(_config.queueBytes / 4, 1);
            while (!d->queue.empty() && (d->queue.size() >= _config.queue || d->bytes + size > share)) {
                (d->queue.size() >= _config.queue ? d->dropped : d->droppedForBytes)++;
                popOldest(d);
            }
            while (_queuedBytes + size > _config.queueBytes) {
                Destination* most = nullptr;
                for (auto& o : _destinations)
                    if (!most || o.second->bytes > most->bytes)
                        most = o.second.get();
                if (most->queue.empty())
                    break;
                most->droppedForAll++;
                popOldest(most);
                if (most != d && most->queue.empty() && most->ready) {
                    _ready.erase(std::find(_ready.begin(), _ready.end(), most));
                    most->ready = false;
                }
            }
            d->bytes += size;
            _queuedBytes += size;
            d->queue.push_back(std::move(body));
            if (!d->sending && !d->ready) {
                d->ready = true;
                _ready.push_back(d);
            }
            // A sender for each destination waiting: one free, or a new
            // one while there may be more. One that cannot be made leaves
            // it waiting for the next indication's try, or a sender that
            // comes free.
            if (_ready.size() > _idleSenders && _senders.size() < _config.senders) {
                std::string why;
                try {
                    _senders.push_back(makeThread([this] {
                        // (Each send's own failures are caught within.)
                        try {
                            sendLoop();
                        } catch (...) {
                            log("a sender of indications failed");
                        }
                    }));
                    _idleSenders++;
                } catch (const std::exception& e) {
                    why = std::string(" (") + e.what() + ")";
                } catch (...) {
                    why = " (a failure of no known kind)";
                }
                if (!why.empty() && !_senderFailed)
                    said.push_back("a sender of indications could not be made" + why + ": indications wait for one");
                _senderFailed = !why.empty();
            }
            _work.notify_one();
        }
    }
    for (const std::string& line : said)
        log(line);
}

void Exporter::sendLoop()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _work.wait(lock, [this] { return _stopping || !_ready.empty(); });
        if (_stopping)
            return;
        Destination* d = _ready.front();
        _ready.pop_front();
        d->ready = false;
        d->sending = true;
        _idleSenders--;
        std::string body = popOldest(d);
        std::vector<std::string> lines;
        sayDropped(d, lines);
        const std::string name = d->name;
        const Target where = d->where;
        std::shared_ptr<LookUp> pending = std::move(d->lookUp);
        lock.unlock();
        std::string said;
        bool offHost = false;
        // Whatever one send throws costs that indication only.
        try {
            for (const std::string& line : lines)
                log(line);
            lines.clear();
            said = post(where, body, pending, offHost);
        } catch (const std::exception& e) {
            said = std::string(" was not delivered: ") + e.what();
        } catch (...) {
            said = " was not delivered";
        }
        lock.lock();
        _idleSenders++;
        d->sending = false;
        if (said.empty())
            _exported++;
        if (_stopping) {
            // (Counted with what waits, when the stop says what was not sent.)
            if (!said.empty())
                d->queue.push_front(std::move(body));
            return;
        }
        d->lookUp = std::move(pending); // (one still running, for the next send)
        lines.clear();
        if (!said.empty())
            lines.push_back("the indication for " + name + said);
        if (offHost && d->queue.empty()) {
            forget(d, "", lines); // (nothing held for what is refused)
            _roomMade.notify_all();
        } else {
            _byUse.splice(_byUse.end(), _byUse, d->use);
            if (!d->queue.empty()) {
                d->ready = true;
                _ready.push_back(d);
                _work.notify_one();
            } else {
                _roomMade.notify_all();
            }
        }
        lock.unlock();
        for (const std::string& line : lines)
            log(line);
        lock.lock();
    }
}

} // namespace CimXml
