// The front's HTTP/1.1 server, on GNU libmicrohttpd.

#include "Http.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <microhttpd.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace CimXml {

namespace {

// What a worker makes of a long answer at a time, and what is left when
// the next piece is asked for.
constexpr size_t lowWater = 64u << 10;

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* reason(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

std::string hostOf(const sockaddr_storage& from)
{
    char host[INET6_ADDRSTRLEN] = "";
    if (from.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&from)->sin_addr, host, sizeof host);
    else if (from.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&from)->sin6_addr, host, sizeof host);
    return host;
}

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

void HttpAnswer::send(int status, const std::string& body, const std::string& contentType)
{
    _status = status;
    _body = body;
    _contentType = contentType;
    _more = nullptr;
}

void HttpAnswer::stream(int status, const std::string& contentType, std::function<bool(std::string& out)> more)
{
    _status = status;
    _body.clear();
    _contentType = contentType;
    _more = std::move(more);
}

// ---- the server's state ------------------------------------------------------
// Everything below is guarded by Impl::mutex, taken by the library's
// threads in its callbacks, by the workers when they hand back what they
// made, by the accepting thread and by the watch over deadlines.

namespace {

struct Answer;

// One accepted socket, from accept until the library has closed it.
struct Conn {
    int key; // the library's descriptor
    // Ours, of the same socket: shut down and written here whenever the
    // library may have closed its own (its number is never another's).
    int fd;
    std::string peer;
    int64_t accepted, idleSince;
    int64_t requestStart = 0; // 0: no request begun
    bool complete = false;    // the request begun has arrived whole
    bool authenticated = false;
    bool answered = false; // an answer was queued before the request was whole, or written here
    bool cut = false;      // shut down here; the library closes it
    unsigned served = 0;
    MHD_Connection* mhd = nullptr;
    std::shared_ptr<Answer> answer; // being sent
    int64_t windowStart = 0;
    uint64_t windowTaken = 0;
};

// What the client is sent, handed to the library piece by piece.
struct Answer {
    std::string buf;
    size_t taken = 0;   // of buf, by the library
    uint64_t total = 0; // taken in all
    std::function<bool(std::string&)> more; // none: whole
    bool done = false, failed = false;
    bool producing = false; // a worker makes the next piece
    bool waiting = false;   // the connection is suspended until it has
    bool closed = false;    // the library is done with it
    MHD_Connection* mhd = nullptr;
    HttpServer::Impl* server = nullptr;
};

// One request, from its head until the library is done with it.
struct Exchange {
    Conn* conn = nullptr;
    HttpRequest request;
    enum State { Verifying, Verified, Refused, Body, Discard, Handling, Handled } state = Verified;
    size_t declared = 0;
    bool hasLength = false, chunked = false, expectContinue = false;
    int refusal = 0; // Discard: the status to answer once the body has come
    HttpAnswer answer;
};

} // namespace

struct HttpServer::Impl {
    HttpLimits limits;
    HttpHandlers handlers;
    bool tls = false;
    int listenFd = -1;
    int wake[2] = {-1, -1};
    int port = 0;
    MHD_Daemon* daemon = nullptr;

    std::mutex mutex;
    std::condition_variable work[2], tick; // work: one for each queue
    bool stopping = false;
    std::map<int, Conn*> conns;
    std::map<std::string, size_t> perAddress;
    size_t live = 0; // conns not cut
    std::set<MHD_Connection*> suspended;
    // Two queues: answers, and logins to verify (on threads of their own,
    // so that a flood of logins costs no more than they are, and answers
    // never wait behind it).
    enum Queue { Answers, Logins };
    std::deque<std::function<void()>> jobs[2];
    std::multimap<int64_t, std::function<void()>> later; // logins
    std::thread acceptor, watcher;
    std::vector<std::thread> workers;

    void log(const std::string& line)
    {
        if (handlers.log)
            handlers.log(line);
    }

    // ---- workers ----
    void post(std::function<void()> job, Queue queue = Answers, int64_t delayMs = 0)
    {
        if (delayMs > 0)
            later.emplace(nowMs() + delayMs, std::move(job));
        else
            jobs[queue].push_back(std::move(job));
        work[queue].notify_one();
    }

    void workLoop(Queue queue)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (stopping)
                return;
            int64_t now = nowMs();
            while (queue == Logins && !later.empty() && later.begin()->first <= now) {
                jobs[Logins].push_back(std::move(later.begin()->second));
                later.erase(later.begin());
            }
            if (jobs[queue].empty()) {
                if (queue == Answers || later.empty())
                    work[queue].wait(lock);
                else
                    work[queue].wait_for(lock, std::chrono::milliseconds(later.begin()->first - now));
                continue;
            }
            std::function<void()> job = std::move(jobs[queue].front());
            jobs[queue].pop_front();
            lock.unlock();
            job();
            job = nullptr; // what it holds goes before the lock is taken
            lock.lock();
        }
    }

    void suspend(MHD_Connection* c)
    {
        suspended.insert(c);
        MHD_suspend_connection(c);
    }

    void resume(MHD_Connection* c)
    {
        if (suspended.erase(c))
            MHD_resume_connection(c);
    }

    // ---- connections ----
    // Shuts the connection down (the library then closes it); a plain one
    // that had a request begun and unanswered is told why first.
    void cut(Conn* c, int status, const std::string& why)
    {
        if (c->cut)
            return;
        log("closed a connection from " + c->peer + ": " + why);
        if (status && !tls && !c->answered)
            writeRaw(c->fd, status);
        c->answered = true;
        c->cut = true;
        shutdown(c->fd, SHUT_RDWR);
        live--;
    }

    // A short answer of our own, written where the library writes nothing.
    void writeRaw(int fd, int status)
    {
        std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
        for (const auto& kv : handlers.always)
            h += kv.first + ": " + kv.second + "\r\n";
        if (status == 401 && !handlers.realm.empty())
            h += "WWW-Authenticate: Basic realm=\"" + handlers.realm + "\"\r\n";
        h += "Connection: close\r\nContent-Length: 0\r\n\r\n";
        // Short enough for any socket's buffer; what does not fit is lost.
        if (::send(fd, h.data(), h.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        }
    }

    void acceptLoop()
    {
        for (;;) {
            pollfd fds[2] = {{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[0].revents)
                return;
            if (!fds[1].revents)
                continue;
            sockaddr_storage from = {};
            socklen_t len = sizeof from;
            int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE) {
                    log("no descriptor left for a connection");
                    std::unique_lock<std::mutex> lock(mutex);
                    tick.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping; });
                }
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            if (limits.sendBuffer > 0)
                setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &limits.sendBuffer, sizeof limits.sendBuffer);
            if (!admit(fd, hostOf(from))) {
                close(fd);
                continue;
            }
            if (MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr*>(&from), len) != MHD_YES) {
                // The library has closed it.
                std::lock_guard<std::mutex> lock(mutex);
                auto it = conns.find(fd);
                if (it != conns.end() && it->second->mhd == nullptr)
                    forget(it->second);
            }
        }
    }

    bool admit(int fd, const std::string& peer)
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t& fromHere = perAddress[peer];
        bool room = fromHere < limits.perAddress;
        if (room && live >= limits.maxConnections) {
            // The oldest connection that has not proved a user, or is
            // idle, makes room; one that is being answered keeps its slot.
            Conn* oldest = nullptr;
            for (auto& kv : conns) {
                Conn* c = kv.second;
                bool idle = c->requestStart == 0 && !c->answer;
                if (!c->cut && (!c->authenticated || idle) && (!oldest || c->accepted < oldest->accepted))
                    oldest = c;
            }
            if (oldest)
                cut(oldest, 0, "room was needed for a new one");
            room = live < limits.maxConnections;
        }
        if (!room) {
            if (!tls)
                writeRaw(fd, 503);
            log("refused a connection from " + peer + ": " + std::to_string(fromHere) + " are open from there, " +
                std::to_string(live) + " in all");
            if (fromHere == 0)
                perAddress.erase(peer);
            return false;
        }
        // A record left for this descriptor is of a socket the library
        // closed unannounced, having failed to take it.
        auto stale = conns.find(fd);
        if (stale != conns.end())
            forget(stale->second);
        fromHere++;
        live++;
        Conn* c = new Conn;
        c->key = fd;
        c->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (c->fd < 0) {
            delete c;
            fromHere--;
            live--;
            return false;
        }
        c->peer = peer;
        c->accepted = c->idleSince = nowMs();
        conns[fd] = c;
        return true;
    }

    void forget(Conn* c)
    {
        auto a = perAddress.find(c->peer);
        if (a != perAddress.end() && --a->second == 0)
            perAddress.erase(a);
        if (!c->cut)
            live--;
        conns.erase(c->key);
        close(c->fd);
        delete c;
    }

    // The deadlines, looked at a few times a second.
    void watchLoop()
    {
        int64_t shortest = std::min({limits.requestMs, limits.idleMs, limits.loginMs, limits.answerWindowMs});
        auto every = std::chrono::milliseconds(std::max<int64_t>(10, std::min<int64_t>(250, shortest / 4)));
        std::unique_lock<std::mutex> lock(mutex);
        while (!tick.wait_for(lock, every, [this] { return stopping; })) {
            int64_t now = nowMs();
            std::vector<Conn*> unannounced;
            for (auto& kv : conns) {
                Conn* c = kv.second;
                // A connection the library never announces, it failed to
                // take (and closed its descriptor).
                if (!c->mhd && now - c->accepted >= 5000) {
                    unannounced.push_back(c);
                    continue;
                }
                if (c->cut)
                    continue;
                if (!c->authenticated && now - c->accepted >= limits.loginMs)
                    cut(c, c->requestStart ? 408 : 0, "no login in time");
                else if (c->requestStart && !c->complete && now - c->requestStart >= limits.requestMs)
                    cut(c, 408, "the request did not arrive in time");
                else if (!c->requestStart && !c->answer && now - c->idleSince >= limits.idleMs)
                    cut(c, 0, "idle");
                else if (c->answer)
                    watchAnswer(c, now);
            }
            for (Conn* c : unannounced)
                forget(c);
        }
    }

    void watchAnswer(Conn* c, int64_t now)
    {
        Answer& a = *c->answer;
        // Only time in which the client had something to take counts.
        if (a.waiting || a.taken == a.buf.size() || c->windowStart == 0) {
            c->windowStart = now;
            c->windowTaken = a.total;
            return;
        }
        if (now - c->windowStart < limits.answerWindowMs)
            return;
        if (a.total - c->windowTaken < limits.answerMinBytes) {
            cut(c, 0, "the answer was taken too slowly");
            return;
        }
        c->windowStart = now;
        c->windowTaken = a.total;
    }

    // ---- the library's callbacks ----
    static void onConnection(void* cls, MHD_Connection* mc, void** socketContext, MHD_ConnectionNotificationCode code)
    {
        Impl* self = static_cast<Impl*>(cls);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            const MHD_ConnectionInfo* info = MHD_get_connection_info(mc, MHD_CONNECTION_INFO_CONNECTION_FD);
            auto it = info ? self->conns.find(info->connect_fd) : self->conns.end();
            if (it != self->conns.end()) {
                it->second->mhd = mc;
                *socketContext = it->second;
            }
        } else if (Conn* c = static_cast<Conn*>(*socketContext)) {
            self->forget(c);
            *socketContext = nullptr;
        }
    }

    static Conn* connOf(MHD_Connection* mc)
    {
        const MHD_ConnectionInfo* info = MHD_get_connection_info(mc, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info ? static_cast<Conn*>(info->socket_context) : nullptr;
    }

    // The request line has come: its deadline starts.
    static void* onRequestLine(void* cls, const char*, MHD_Connection* mc)
    {
        Impl* self = static_cast<Impl*>(cls);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (Conn* c = connOf(mc)) {
            c->requestStart = nowMs();
            c->complete = false;
        }
        return nullptr;
    }

    static void onCompleted(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode)
    {
        Impl* self = static_cast<Impl*>(cls);
        Exchange* ex = static_cast<Exchange*>(*requestContext);
        *requestContext = nullptr;
        std::lock_guard<std::mutex> lock(self->mutex);
        if (ex && ex->conn) {
            Conn* c = ex->conn;
            c->requestStart = 0;
            c->idleSince = nowMs();
            c->answer.reset();
            c->windowStart = 0;
            c->served++;
        }
        delete ex;
    }

    static MHD_Result collect(void* cls, MHD_ValueKind, const char* key, const char* value)
    {
        static_cast<HttpRequest*>(cls)->headers.emplace_back(key, value ? value : "");
        return MHD_YES;
    }

    // The body's framing: a length, or chunks; never both, never two, never
    // until the connection ends; header values without control characters.
    int framing(Exchange* ex, std::string& why)
    {
        const HttpRequest& r = ex->request;
        size_t encodings = 0;
        std::string length, encoding;
        for (const auto& h : r.headers) {
            for (char ch : h.second) {
                unsigned char u = static_cast<unsigned char>(ch);
                if ((u < 0x20 && u != '\t') || u == 0x7f) {
                    why = "a control character in a header";
                    return 400;
                }
            }
            if (strcasecmp(h.first.c_str(), "Content-Length") == 0) {
                if (ex->hasLength && h.second != length) {
                    why = "two different lengths";
                    return 400;
                }
                ex->hasLength = true;
                length = h.second;
            } else if (strcasecmp(h.first.c_str(), "Transfer-Encoding") == 0) {
                encodings++;
                encoding = h.second;
            }
        }
        ex->chunked = encodings == 1;
        ex->expectContinue = strcasecmp(r.header("Expect").c_str(), "100-continue") == 0;
        if (encodings > 1) {
            why = "more than one transfer encoding";
            return 400;
        }
        if (encodings && ex->hasLength) {
            why = "both a length and a transfer encoding";
            return 400;
        }
        if (encodings && strcasecmp(encoding.c_str(), "chunked") != 0) {
            why = "the transfer encoding " + encoding + " is not served";
            return 501;
        }
        if (ex->hasLength) {
            if (length.empty() || length.size() > 18 || length.find_first_not_of("0123456789") != std::string::npos) {
                why = "a malformed length";
                return 400;
            }
            ex->declared = static_cast<size_t>(strtoull(length.c_str(), nullptr, 10));
        } else if (!encodings && (r.method == "POST" || r.method == "PUT")) {
            why = "a body without a length";
            return 411;
        }
        return 0;
    }

    MHD_Response* response(Exchange* ex, std::shared_ptr<Answer>& out)
    {
        HttpAnswer& a = ex->answer;
        out = std::make_shared<Answer>();
        out->server = this;
        if (a._more)
            out->more = std::move(a._more);
        else {
            out->buf = std::move(a._body);
            out->done = true;
        }
        uint64_t size = out->more ? MHD_SIZE_UNKNOWN : out->buf.size();
        auto* held = new std::shared_ptr<Answer>(out);
        MHD_Response* r = MHD_create_response_from_callback(size, 32u << 10, &Impl::read, held, &Impl::release);
        if (!r) {
            delete held;
            return nullptr;
        }
        for (const auto& kv : handlers.always)
            MHD_add_response_header(r, kv.first.c_str(), kv.second.c_str());
        for (const auto& kv : a._headers)
            MHD_add_response_header(r, kv.first.c_str(), kv.second.c_str());
        if (!a._contentType.empty())
            MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, a._contentType.c_str());
        return r;
    }

    // Queues the answer; the connection ends after it when asked.
    MHD_Result queue(MHD_Connection* mc, Exchange* ex, bool close)
    {
        std::shared_ptr<Answer> out;
        MHD_Response* r = response(ex, out);
        if (!r)
            return MHD_NO;
        Conn* c = ex->conn;
        bool last = close || (c && c->served + 1 >= limits.requestsPerConnection);
        if (last)
            MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
        {
            std::lock_guard<std::mutex> lock(mutex);
            out->mhd = mc;
            if (c) {
                if (!c->complete)
                    c->answered = true;
                c->answer = out;
                c->windowStart = 0;
            }
        }
        MHD_Result ok = MHD_queue_response(mc, static_cast<unsigned>(ex->answer._status), r);
        MHD_destroy_response(r);
        return ok;
    }

    MHD_Result refuse(MHD_Connection* mc, Exchange* ex, int status, const std::string& why)
    {
        log("refused a request from " + ex->request.peer + ": " + why);
        ex->answer = HttpAnswer();
        if (status == 401 && !handlers.realm.empty())
            ex->answer.setHeader("WWW-Authenticate", "Basic realm=\"" + handlers.realm + "\"");
        ex->answer.send(status);
        return queue(mc, ex, true);
    }

    // Refused before its body has come (the login, the length): the body
    // is read and dropped, so that closing does not reset the connection
    // before the client has read the answer. A plain client is answered at
    // once, and the connection half closed so that it sees the answer
    // while it still sends; a TLS client once its body has all come.
    MHD_Result refuseBody(MHD_Connection* mc, Exchange* ex, int status, const std::string& why)
    {
        if (ex->expectContinue || (!ex->chunked && ex->declared == 0))
            return refuse(mc, ex, status, why); // no body will come
        log("refused a request from " + ex->request.peer + ": " + why);
        bool big = ex->request.body.capacity() > (1u << 20);
        ex->request.body = std::string();
        if (big)
            malloc_trim(0);
        ex->state = Exchange::Discard;
        ex->refusal = status;
        if (tls)
            return MHD_YES;
        std::lock_guard<std::mutex> lock(mutex);
        Conn* c = ex->conn;
        if (!c->answered) {
            writeRaw(c->fd, status);
            shutdown(c->fd, SHUT_WR);
            c->answered = true;
        }
        return MHD_YES;
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* mc, const char* url, const char* method,
                                const char* version, const char* data, size_t* size, void** requestContext)
    {
        return static_cast<Impl*>(cls)->request(mc, url, method, version, data, size, requestContext);
    }

    MHD_Result request(MHD_Connection* mc, const char* url, const char* method, const char* version,
                       const char* data, size_t* size, void** requestContext)
    {
        Exchange* ex = static_cast<Exchange*>(*requestContext);
        if (!ex) {
            ex = new Exchange;
            *requestContext = ex;
            {
                std::lock_guard<std::mutex> lock(mutex);
                ex->conn = connOf(mc);
                if (stopping || !ex->conn || ex->conn->cut)
                    return MHD_NO;
                ex->request.peer = ex->conn->peer;
            }
            HttpRequest& r = ex->request;
            r.method = method;
            r.target = url;
            r.version = version;
            MHD_get_connection_values(mc, MHD_HEADER_KIND, &Impl::collect, &r);
            std::string why;
            if (int status = framing(ex, why))
                return refuse(mc, ex, status, why);
            int64_t delay = 0;
            HttpLogin login = handlers.login ? handlers.login(r, delay) : HttpLogin::Refused;
            if (login == HttpLogin::Verify) {
                std::lock_guard<std::mutex> lock(mutex);
                ex->state = Exchange::Verifying;
                suspend(mc);
                post(
                    [this, ex, mc] {
                        bool ok = handlers.verify && handlers.verify(ex->request);
                        std::lock_guard<std::mutex> lock(mutex);
                        ex->state = ok ? Exchange::Verified : Exchange::Refused;
                        resume(mc);
                    },
                    Logins, delay);
                return MHD_YES;
            }
            ex->state = login == HttpLogin::Accepted ? Exchange::Verified : Exchange::Refused;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping || ex->conn->cut)
                return MHD_NO;
        }
        switch (ex->state) {
        case Exchange::Verifying:
        case Exchange::Handling:
            return MHD_YES; // (suspended meanwhile)
        case Exchange::Refused:
            return refuseBody(mc, ex, 401, "without valid credentials");
        case Exchange::Verified: {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ex->conn->authenticated = true;
            }
            if (ex->declared > limits.maxBody)
                return refuseBody(mc, ex, 413, "the body is longer than " + std::to_string(limits.maxBody) + " bytes");
            ex->state = Exchange::Body;
            if (ex->hasLength)
                ex->request.body.reserve(ex->declared);
            return MHD_YES;
        }
        case Exchange::Body:
            if (*size) {
                if (*size > limits.maxBody - ex->request.body.size())
                    refuseBody(mc, ex, 413, "the body is longer than " + std::to_string(limits.maxBody) + " bytes");
                else
                    ex->request.body.append(data, *size);
                *size = 0;
                return MHD_YES;
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                ex->conn->complete = true;
                ex->state = Exchange::Handling;
                suspend(mc);
                post([this, ex, mc] {
                    handle(ex);
                    std::lock_guard<std::mutex> lock(mutex);
                    ex->state = Exchange::Handled;
                    resume(mc);
                });
            }
            return MHD_YES;
        case Exchange::Discard:
            if (*size) {
                *size = 0;
                return MHD_YES;
            }
            // Plain: the answer is written already.
            if (!tls)
                return MHD_NO;
            ex->answer = HttpAnswer();
            if (ex->refusal == 401 && !handlers.realm.empty())
                ex->answer.setHeader("WWW-Authenticate", "Basic realm=\"" + handlers.realm + "\"");
            ex->answer.send(ex->refusal);
            return queue(mc, ex, true);
        case Exchange::Handled: {
            std::lock_guard<std::mutex> lock(mutex);
            ex->request = HttpRequest(); // a long body's memory goes back
        }
            return queue(mc, ex, false);
        }
        return MHD_NO;
    }

    void handle(Exchange* ex)
    {
        HttpAnswer& answer = ex->answer;
        try {
            handlers.handle(ex->request, answer);
        } catch (const std::exception& e) {
            log(std::string("a request failed: ") + e.what());
        }
        if (!answer.sent())
            answer.send(500);
        bool big = ex->request.body.capacity() > (1u << 20);
        ex->request.body = std::string();
        if (big)
            malloc_trim(0);
    }

    // The library asks for what comes at pos.
    static ssize_t read(void* cls, uint64_t, char* buf, size_t max)
    {
        std::shared_ptr<Answer>& a = *static_cast<std::shared_ptr<Answer>*>(cls);
        Impl* self = a->server;
        std::lock_guard<std::mutex> lock(self->mutex);
        if (self->stopping)
            return MHD_CONTENT_READER_END_WITH_ERROR;
        size_t left = a->buf.size() - a->taken;
        if (a->more && !a->done && !a->producing && left < lowWater)
            self->produce(a);
        if (left == 0) {
            if (a->done)
                return a->failed ? MHD_CONTENT_READER_END_WITH_ERROR : MHD_CONTENT_READER_END_OF_STREAM;
            a->waiting = true;
            self->suspend(a->mhd);
            return 0;
        }
        size_t n = left < max ? left : max;
        memcpy(buf, a->buf.data() + a->taken, n);
        a->taken += n;
        a->total += n;
        if (a->taken == a->buf.size()) {
            a->buf.clear();
            a->taken = 0;
        }
        return static_cast<ssize_t>(n);
    }

    static void release(void* cls)
    {
        auto* held = static_cast<std::shared_ptr<Answer>*>(cls);
        {
            std::lock_guard<std::mutex> lock((*held)->server->mutex);
            (*held)->closed = true;
        }
        delete held;
    }

    // The next piece of a long answer, on a worker.
    void produce(const std::shared_ptr<Answer>& a)
    {
        a->producing = true;
        post([this, a] {
            std::string piece;
            bool more = false, failed = false;
            try {
                more = a->more(piece);
            } catch (const std::exception& e) {
                log(std::string("an answer was cut short: ") + e.what());
                failed = true;
            }
            std::lock_guard<std::mutex> lock(mutex);
            a->producing = false;
            if (a->taken) {
                a->buf.erase(0, a->taken);
                a->taken = 0;
            }
            a->buf += piece;
            a->done = !more || failed;
            a->failed = failed;
            if (a->done)
                a->more = nullptr; // what it holds goes now
            if (a->waiting && !a->closed) {
                a->waiting = false;
                resume(a->mhd);
            }
        });
    }
};

void raiseDescriptorLimit()
{
    rlimit files;
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

HttpServer::HttpServer(const std::string& address, int port, const HttpLimits& limits, HttpHandlers handlers)
    : _impl(new Impl)
{
    Impl& s = *_impl;
    s.limits = limits;
    s.handlers = std::move(handlers);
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
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_NO_LISTEN_SOCKET;
    if (s.tls)
        flags |= MHD_USE_TLS;
    // Room beyond the limit for connections cut and not closed yet.
    unsigned connections = static_cast<unsigned>(limits.maxConnections * 2 + 64);
    // A connection's deadlines are kept here; the library's own timeout
    // only ends a socket that stalls for long.
    unsigned stall = static_cast<unsigned>(
        std::max<int64_t>(60, (limits.requestMs + limits.idleMs + limits.loginMs + limits.answerWindowMs) / 1000));
    MHD_OptionItem tlsOptions[] = {
        {s.tls ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0, const_cast<char*>(s.limits.certificate.c_str())},
        {s.tls ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END, 0, const_cast<char*>(s.limits.key.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    s.daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Impl::onRequest, &s, MHD_OPTION_THREAD_POOL_SIZE,
        static_cast<unsigned>(limits.threads ? limits.threads : 1), MHD_OPTION_CONNECTION_LIMIT, connections,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.maxHead, MHD_OPTION_CONNECTION_TIMEOUT, stall,
        MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted, &s,
        MHD_OPTION_NOTIFY_CONNECTION, &Impl::onConnection, &s, MHD_OPTION_URI_LOG_CALLBACK, &Impl::onRequestLine, &s,
        MHD_OPTION_ARRAY, tlsOptions, MHD_OPTION_END);
    if (!s.daemon) {
        close(s.listenFd);
        close(s.wake[0]);
        close(s.wake[1]);
        throw std::runtime_error(s.tls ? "cannot serve: the certificate or key was refused"
                                       : "cannot start the HTTP server");
    }
    for (unsigned i = 0; i < (limits.workers ? limits.workers : 1); i++)
        s.workers.emplace_back([&s] { s.workLoop(Impl::Answers); });
    for (unsigned i = 0; i < (limits.hashers ? limits.hashers : 1); i++)
        s.workers.emplace_back([&s] { s.workLoop(Impl::Logins); });
    s.watcher = std::thread([&s] { s.watchLoop(); });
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
    }
    s.work[0].notify_all();
    s.work[1].notify_all();
    s.tick.notify_all();
    s.watcher.join();
    for (std::thread& t : s.workers)
        t.join();
    {
        // The library may not be stopped with a connection suspended.
        std::lock_guard<std::mutex> lock(s.mutex);
        s.jobs[0].clear();
        s.jobs[1].clear();
        s.later.clear();
        for (auto& kv : s.conns)
            shutdown(kv.second->fd, SHUT_RDWR);
        for (MHD_Connection* c : s.suspended)
            MHD_resume_connection(c);
        s.suspended.clear();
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

} // namespace CimXml
