// The front's HTTP/1.1 server.

#include "Http.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CimXml {

namespace {

// After a last answer the client may still be sending (a body refused
// unread): it is read and dropped for this long, so that closing does not
// reset the connection before the client has read the answer.
constexpr int64_t lingerMs = 2000;
constexpr size_t readSize = 64u << 10;
constexpr size_t maxHeaders = 100;
constexpr size_t maxChunkLine = 1024;

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* reason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool tokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("!#$%&'*+-.^_`|~", c);
}

struct BadRequest {
    int status;
    std::string why;
};

} // namespace

const std::string* HttpRequest::find(const std::string& name) const
{
    for (const auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0)
            return &h.second;
    return nullptr;
}

std::string HttpRequest::header(const std::string& name) const
{
    const std::string* v = find(name);
    return v ? *v : std::string();
}

bool HttpRequest::has(const std::string& name) const
{
    return find(name) != nullptr;
}

// ---- answers ----------------------------------------------------------------

bool HttpAnswer::raw(const char* data, size_t n)
{
    int64_t deadline = nowMs() + _writeMs;
    while (n > 0 && !_failed) {
        ssize_t w = ::send(_fd, data, n, MSG_NOSIGNAL);
        if (w > 0) {
            data += w;
            n -= static_cast<size_t>(w);
            deadline = nowMs() + _writeMs; // stalled, not slow, is given up
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int64_t left = deadline - nowMs();
            pollfd p = {_fd, POLLOUT, 0};
            if (left > 0 && poll(&p, 1, static_cast<int>(left)) >= 0)
                continue;
        }
        _failed = true;
    }
    return !_failed;
}

bool HttpAnswer::head(int status, const std::string& extra)
{
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    for (const auto& kv : _headers)
        h += kv.first + ": " + kv.second + "\r\n";
    if (_close)
        h += "Connection: close\r\n";
    h += extra + "\r\n";
    _started = true;
    return raw(h.data(), h.size());
}

bool HttpAnswer::send(int status, const std::string& body, const std::string& contentType)
{
    if (_started)
        return false;
    std::string extra = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!contentType.empty())
        extra += "Content-Type: " + contentType + "\r\n";
    _complete = head(status, extra) && raw(body.data(), body.size());
    return _complete;
}

bool HttpAnswer::start(int status, const std::string& contentType)
{
    if (_started)
        return false;
    _chunked = true;
    return head(status, "Content-Type: " + contentType + "\r\nTransfer-Encoding: chunked\r\n");
}

bool HttpAnswer::write(const char* data, size_t n)
{
    if (!_chunked || n == 0)
        return _chunked && !_failed;
    char size[24];
    snprintf(size, sizeof size, "%zx\r\n", n);
    return raw(size, strlen(size)) && raw(data, n) && raw("\r\n", 2);
}

bool HttpAnswer::finish()
{
    _complete = _chunked && raw("0\r\n\r\n", 5);
    return _complete;
}

// ---- connections ------------------------------------------------------------

struct HttpServer::Connection {
    int fd;
    std::string peer;
    std::string in;     // bytes read and not taken yet, from pos on
    size_t pos = 0;
    size_t scanned = 0; // in[pos..scanned) holds no end of the head
    enum Phase { Idle, Head, Authorizing, Body, Handling, Lingering } phase = Idle;
    int64_t since;      // Idle: the last answer; Lingering: the last answer; else the request's first byte
    HttpRequest request;
    bool chunked = false;
    size_t left = 0; // of the body, or of the current chunk
    enum Chunk { Size, Data, DataEnd, Trailer } chunk = Size;
    size_t trailer = 0;
    bool keepAlive = true;
    bool expectContinue = false;
    bool tooLong = false; // the declared length is over the limit
    unsigned served = 0;
    bool close = false; // set by a worker: the answer was the last
    bool broken = false; // set by a worker: the answer could not be written
    size_t avail() const { return in.size() - pos; }
    void take(size_t n)
    {
        pos += n;
        if (pos == in.size()) {
            in.clear();
            pos = 0;
        } else if (pos > in.size() / 2) {
            in.erase(0, pos);
            pos = 0;
        }
        scanned = pos; // the head is looked for afresh
    }
};

HttpServer::HttpServer(const std::string& address, int port, const HttpLimits& limits, HttpHandlers handlers)
    : _limits(limits), _handlers(std::move(handlers))
{
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
        throw std::runtime_error("cannot listen on " + address + ": an unknown address");
    for (addrinfo* a = found; a && _listen < 0; a = a->ai_next) {
        int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 128) == 0)
            _listen = fd;
        else
            close(fd);
    }
    freeaddrinfo(found);
    if (_listen < 0)
        throw std::runtime_error("cannot listen on " + address + " port " + service + ": " + strerror(errno));
    sockaddr_storage bound = {};
    socklen_t len = sizeof bound;
    getsockname(_listen, reinterpret_cast<sockaddr*>(&bound), &len);
    _port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    if (pipe2(_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(_listen);
        throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    }
    _reader = std::thread([this] { readLoop(); });
    for (unsigned i = 0; i < (_limits.workers ? _limits.workers : 1); i++)
        _workers.emplace_back([this] { workLoop(); });
}

HttpServer::~HttpServer()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    wake();
    _reader.join();
    _work.notify_all();
    for (std::thread& t : _workers)
        t.join();
    for (auto& c : _connections)
        close(c.second->fd);
    close(_listen);
    close(_wake[0]);
    close(_wake[1]);
}

void HttpServer::wake()
{
    char c = 'x';
    if (::write(_wake[1], &c, 1) < 0) {
        // full: the reading thread is woken already
    }
}

void HttpServer::readLoop()
{
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    for (;;) {
        int64_t now = nowMs();
        fds.assign({{_wake[0], POLLIN, 0}});
        bool listening = !_acceptPaused;
        if (listening)
            fds.push_back({_listen, POLLIN, 0});
        polled.clear();
        int64_t next = -1;
        for (auto it = _connections.begin(); it != _connections.end();) {
            Connection* c = (it++)->second.get();
            if (c->phase == Connection::Authorizing || c->phase == Connection::Handling)
                continue;
            int64_t limit = c->phase == Connection::Idle        ? _limits.idleMs
                            : c->phase == Connection::Lingering ? lingerMs
                                                                : _limits.requestMs;
            int64_t deadline = c->since + limit;
            if (deadline <= now) {
                if (c->phase == Connection::Head || c->phase == Connection::Body)
                    refuse(c, 408, "the request did not arrive in time");
                else
                    drop(c);
                continue;
            }
            next = next < 0 || deadline < next ? deadline : next;
            fds.push_back({c->fd, POLLIN, 0});
            polled.push_back(c);
        }
        int wait = next < 0 ? -1 : static_cast<int>(next - now);
        if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            char buf[256];
            while (read(_wake[0], buf, sizeof buf) > 0) {
            }
        }
        std::deque<Connection*> back;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping)
                break;
            back.swap(_returned);
        }
        for (Connection* c : back) {
            if (c->broken) {
                drop(c);
            } else if (c->close) {
                shutdown(c->fd, SHUT_WR);
                c->phase = Connection::Lingering;
                c->since = nowMs();
            } else {
                if (c->phase == Connection::Handling) {
                    c->phase = Connection::Idle;
                    c->since = nowMs();
                } else {
                    c->phase = Connection::Body; // authorized
                }
                advance(c); // what came meanwhile: the next request, or the body
            }
        }
        size_t first = listening ? 2 : 1;
        if (listening && fds[1].revents)
            accept();
        for (size_t i = 0; i < polled.size(); i++)
            if (fds[first + i].revents)
                readFrom(polled[i]);
    }
    // Stopping: connections a worker holds are cut short so that it
    // finishes at once; the rest are closed by the destructor.
    for (auto& c : _connections)
        shutdown(c.second->fd, SHUT_RDWR);
}

void HttpServer::accept()
{
    for (int i = 0; i < 64; i++) {
        sockaddr_storage from = {};
        socklen_t len = sizeof from;
        int fd = accept4(_listen, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                // Taken up again once a connection ends.
                _acceptPaused = true;
                if (_handlers.log)
                    _handlers.log("no descriptor left for a connection: " + std::to_string(_connections.size()) +
                                  " are open");
            }
            return;
        }
        char host[INET6_ADDRSTRLEN] = "";
        if (from.ss_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&from)->sin_addr, host, sizeof host);
        else if (from.ss_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&from)->sin6_addr, host, sizeof host);
        size_t& fromHere = _perAddress[host];
        if (_connections.size() >= _limits.maxConnections || fromHere >= _limits.perAddress) {
            static const char busy[] = "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
            if (::send(fd, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                // it is closed anyway
            }
            close(fd);
            if (fromHere == 0)
                _perAddress.erase(host);
            if (_handlers.log)
                _handlers.log(std::string("refused a connection from ") + host + ": " +
                              std::to_string(fromHere) + " are open from there, " +
                              std::to_string(_connections.size()) + " in all");
            continue;
        }
        fromHere++;
        std::unique_ptr<Connection> c(new Connection);
        c->fd = fd;
        c->peer = host;
        c->since = nowMs();
        _connections[fd] = std::move(c);
    }
}

void HttpServer::drop(Connection* c)
{
    auto a = _perAddress.find(c->peer);
    if (a != _perAddress.end() && --a->second == 0)
        _perAddress.erase(a);
    close(c->fd);
    _connections.erase(c->fd);
    _acceptPaused = false;
}

void HttpServer::readFrom(Connection* c)
{
    char buf[readSize];
    ssize_t n = recv(c->fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (n <= 0) {
        drop(c);
        return;
    }
    if (c->phase == Connection::Lingering)
        return; // read only to be dropped
    c->in.append(buf, static_cast<size_t>(n));
    advance(c);
}

void HttpServer::refuse(Connection* c, int status, const std::string& why)
{
    if (_handlers.log)
        _handlers.log("refused a request from " + c->peer + ": " + why);
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    for (const auto& kv : _handlers.always)
        h += kv.first + ": " + kv.second + "\r\n";
    h += "Connection: close\r\nContent-Length: 0\r\n\r\n";
    // Short enough for any socket's buffer; what does not fit is lost.
    if (::send(c->fd, h.data(), h.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
    }
    shutdown(c->fd, SHUT_WR);
    c->phase = Connection::Lingering;
    c->since = nowMs();
    c->in.clear();
    c->in.shrink_to_fit();
    c->pos = c->scanned = 0;
    resetRequest(c);
}

// Takes what has arrived: the head, then the body; a request read whole
// goes to a worker.
void HttpServer::advance(Connection* c)
{
    if (c->phase == Connection::Idle) {
        // A client may send empty lines between requests; they are none,
        // and keep the connection no longer.
        while (c->avail() > 0 && (c->in[c->pos] == '\r' || c->in[c->pos] == '\n'))
            c->take(1);
        if (c->avail() == 0)
            return;
        c->phase = Connection::Head;
        c->since = nowMs();
    }
    if (c->phase == Connection::Head) {
        // The head ends at an empty line.
        size_t from = c->scanned > c->pos + 2 ? c->scanned - 2 : c->pos, end = std::string::npos, skip = 0;
        for (size_t i = c->in.find('\n', from); i != std::string::npos; i = c->in.find('\n', i + 1)) {
            if (i + 1 < c->in.size() && c->in[i + 1] == '\n') {
                end = i + 1;
                skip = 1;
            } else if (i + 2 < c->in.size() && c->in[i + 1] == '\r' && c->in[i + 2] == '\n') {
                end = i + 1;
                skip = 2;
            }
            if (end != std::string::npos)
                break;
        }
        if (end == std::string::npos) {
            c->scanned = c->in.size();
            if (c->avail() > _limits.maxHead)
                refuse(c, 431, "the request's head is too long");
            return;
        }
        std::string head = c->in.substr(c->pos, end - c->pos);
        c->take(end - c->pos + skip);
        try {
            HttpRequest& r = c->request;
            r = HttpRequest();
            r.peer = c->peer;
            if (head.size() > _limits.maxHead)
                throw BadRequest{431, "the request's head is too long"};
            if (head.find('\0') != std::string::npos)
                throw BadRequest{400, "a NUL byte in the request's head"};
            size_t at = 0;
            bool first = true;
            while (at < head.size()) {
                size_t nl = head.find('\n', at);
                std::string line = head.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
                at = nl == std::string::npos ? head.size() : nl + 1;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (first) {
                    first = false;
                    size_t s1 = line.find(' '), s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
                    if (s2 == std::string::npos || line.find(' ', s2 + 1) != std::string::npos)
                        throw BadRequest{400, "a malformed request line"};
                    r.method = line.substr(0, s1);
                    r.target = line.substr(s1 + 1, s2 - s1 - 1);
                    r.version = line.substr(s2 + 1);
                    if (r.method.empty() || r.target.empty() || (r.version != "HTTP/1.1" && r.version != "HTTP/1.0"))
                        throw BadRequest{400, "a malformed request line"};
                    for (char ch : r.method)
                        if (!tokenChar(ch))
                            throw BadRequest{400, "a malformed request line"};
                    continue;
                }
                size_t colon = line.find(':');
                if (colon == 0 || colon == std::string::npos)
                    throw BadRequest{400, "a malformed header"};
                for (size_t i = 0; i < colon; i++)
                    if (!tokenChar(line[i]))
                        throw BadRequest{400, "a malformed header"};
                if (r.headers.size() >= maxHeaders)
                    throw BadRequest{431, "too many headers"};
                r.headers.emplace_back(line.substr(0, colon), trimmed(line.substr(colon + 1)));
            }
            // The body's framing: a length, or chunks; never both, never
            // until the connection ends.
            std::string length;
            bool hasLength = false;
            for (const auto& h : r.headers) {
                if (strcasecmp(h.first.c_str(), "Content-Length") != 0)
                    continue;
                if (hasLength && h.second != length)
                    throw BadRequest{400, "two different lengths"};
                hasLength = true;
                length = h.second;
            }
            std::string te = r.header("Transfer-Encoding");
            c->chunked = r.has("Transfer-Encoding");
            if (c->chunked && hasLength)
                throw BadRequest{400, "both a length and a transfer encoding"};
            if (c->chunked && strcasecmp(te.c_str(), "chunked") != 0)
                throw BadRequest{501, "the transfer encoding " + te + " is not served"};
            c->tooLong = false;
            c->left = 0;
            if (hasLength) {
                if (length.empty() || length.size() > 18 || length.find_first_not_of("0123456789") != std::string::npos)
                    throw BadRequest{400, "a malformed length"};
                unsigned long long n = strtoull(length.c_str(), nullptr, 10);
                c->tooLong = n > _limits.maxBody;
                c->left = c->tooLong ? 0 : static_cast<size_t>(n);
            } else if (!c->chunked && (r.method == "POST" || r.method == "PUT")) {
                throw BadRequest{411, "a body without a length"};
            }
            c->chunk = Connection::Size;
            c->trailer = 0;
            std::string connection = r.header("Connection");
            bool closeAsked = strcasestr(connection.c_str(), "close") != nullptr;
            c->keepAlive = r.version == "HTTP/1.1" ? !closeAsked : strcasestr(connection.c_str(), "keep-alive") != nullptr;
            c->expectContinue = strcasecmp(r.header("Expect").c_str(), "100-continue") == 0;
        } catch (const BadRequest& b) {
            refuse(c, b.status, b.why);
            return;
        }
        c->phase = Connection::Authorizing;
        dispatch(c);
        return;
    }
    if (c->phase == Connection::Body && readBody(c)) {
        c->phase = Connection::Handling;
        dispatch(c);
    }
}

// Moves what has arrived of the body into the request; true once it is
// whole.
bool HttpServer::readBody(Connection* c)
{
    std::string& body = c->request.body;
    if (!c->chunked) {
        size_t n = c->avail() < c->left ? c->avail() : c->left;
        body.append(c->in, c->pos, n);
        c->take(n);
        c->left -= n;
        return c->left == 0;
    }
    for (;;) {
        switch (c->chunk) {
        case Connection::Size: {
            size_t nl = c->in.find('\n', c->pos);
            if (nl == std::string::npos) {
                if (c->avail() > maxChunkLine)
                    refuse(c, 400, "a malformed chunk");
                return false;
            }
            std::string line = c->in.substr(c->pos, nl - c->pos);
            c->take(nl - c->pos + 1);
            line = trimmed(line.substr(0, line.find_first_of(";\r")));
            if (line.empty() || line.size() > 8 || line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                refuse(c, 400, "a malformed chunk");
                return false;
            }
            size_t n = strtoul(line.c_str(), nullptr, 16);
            if (n == 0) {
                c->chunk = Connection::Trailer;
                break;
            }
            if (n > _limits.maxBody - body.size()) {
                refuse(c, 413, "the body is longer than " + std::to_string(_limits.maxBody) + " bytes");
                return false;
            }
            c->left = n;
            c->chunk = Connection::Data;
            break;
        }
        case Connection::Data: {
            size_t n = c->avail() < c->left ? c->avail() : c->left;
            body.append(c->in, c->pos, n);
            c->take(n);
            c->left -= n;
            if (c->left > 0)
                return false;
            c->chunk = Connection::DataEnd;
            break;
        }
        case Connection::DataEnd:
            if (c->avail() == 0 || (c->in[c->pos] == '\r' && c->avail() < 2))
                return false;
            if (c->in.compare(c->pos, 2, "\r\n") == 0) {
                c->take(2);
            } else if (c->in[c->pos] == '\n') {
                c->take(1);
            } else {
                refuse(c, 400, "a malformed chunk");
                return false;
            }
            c->chunk = Connection::Size;
            break;
        case Connection::Trailer: {
            size_t nl = c->in.find('\n', c->pos);
            if (nl == std::string::npos) {
                if (c->avail() + c->trailer > _limits.maxHead)
                    refuse(c, 431, "the request's trailer is too long");
                return false;
            }
            bool empty = nl == c->pos || (nl == c->pos + 1 && c->in[c->pos] == '\r');
            c->trailer += nl - c->pos + 1;
            c->take(nl - c->pos + 1);
            if (empty)
                return true;
            if (c->trailer > _limits.maxHead) {
                refuse(c, 431, "the request's trailer is too long");
                return false;
            }
            break;
        }
        }
    }
}

void HttpServer::dispatch(Connection* c)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _queued.push_back(c);
    }
    _work.notify_one();
}

void HttpServer::giveBack(Connection* c)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _returned.push_back(c);
    }
    wake();
}

void HttpServer::workLoop()
{
    for (;;) {
        Connection* c;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _work.wait(lock, [this] { return _stopping || !_queued.empty(); });
            if (_stopping)
                return;
            c = _queued.front();
            _queued.pop_front();
        }
        work(c);
        giveBack(c);
    }
}

void HttpServer::work(Connection* c)
{
    c->close = c->broken = false;
    if (c->phase == Connection::Authorizing) {
        HttpAnswer refused(c->fd, _limits.writeMs, true, _handlers.always);
        if (!_handlers.authorize || !_handlers.authorize(c->request)) {
            if (!_handlers.realm.empty())
                refused.setHeader("WWW-Authenticate", "Basic realm=\"" + _handlers.realm + "\"");
            refused.send(401);
            c->close = true;
        } else if (c->tooLong) {
            if (_handlers.log)
                _handlers.log("refused a request from " + c->peer + ": the body is longer than " +
                              std::to_string(_limits.maxBody) + " bytes");
            refused.send(413);
            c->close = true;
        } else {
            // (The reading thread takes the body once it has it back.)
            if (c->expectContinue && (c->chunked || c->left > c->avail())) {
                static const char go[] = "HTTP/1.1 100 Continue\r\n\r\n";
                HttpAnswer interim(c->fd, _limits.writeMs, false, {});
                c->broken = !interim.raw(go, sizeof go - 1);
            }
            if (!c->chunked)
                c->request.body.reserve(c->left);
        }
        c->broken = c->broken || refused.failed();
        return;
    }
    bool last = !c->keepAlive || c->served + 1 >= _limits.requestsPerConnection;
    HttpAnswer answer(c->fd, _limits.writeMs, last, _handlers.always);
    try {
        _handlers.handle(c->request, answer);
    } catch (const std::exception& e) {
        if (_handlers.log)
            _handlers.log(std::string("a request failed: ") + e.what());
    }
    if (!answer.sent())
        answer.send(500);
    c->served++;
    c->close = last;
    // An answer cut off half-way leaves the connection in no known state.
    c->broken = answer.failed() || !answer.complete();
    resetRequest(c);
}

void HttpServer::resetRequest(Connection* c)
{
    bool big = c->request.body.capacity() > (1u << 20);
    c->request = HttpRequest();
    if (big)
        malloc_trim(0); // a long body's memory goes back to the system
}

} // namespace CimXml
