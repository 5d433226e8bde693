// The server's socket: its connections and their admission, the outbox of
// each (Outbox.cpp), the watches, and the routing of indications to the
// exporters.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <new>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "CimClient.h"
#include "CimomInternal.h"
#include "CmpiCpp.h"
#include "Framing.h"
#include "Outbox.h"
#include "HostSeam.h"
#include "Server.h"
#include "SpinWait.h"

using CmpiCpp::CmpiStatus;
using nlohmann::json;

namespace Cimom {

namespace {

// Only the object manager's own user and root may manage the server.
bool mayManage(uid_t uid)
{
    return uid == 0 || uid == getuid();
}

std::string principalOf(int fd, bool& allowed)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    allowed = false;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return std::string();
    allowed = mayManage(cred.uid);
    struct passwd pw, *found = nullptr;
    char buf[1024];
    if (getpwuid_r(cred.uid, &pw, buf, sizeof buf, &found) == 0 && found)
        return pw.pw_name;
    return std::to_string(cred.uid);
}

json tooMany()
{
    return {{"ok", false}, {"code", static_cast<int>(CMPI_RC_ERR_FAILED)}, {"message", "too many connections"}};
}

// What ends an answer its client did not take in time, in place of the
// rest of it.
json cutShort()
{
    return {{"ok", false},
            {"code", static_cast<int>(CMPI_RC_ERR_FAILED)},
            {"message", "the answer was cut short: its client did not take it in time"}};
}

bool isWatch(const json& request)
{
    auto op = request.find("op");
    return op != request.end() && *op == "watch";
}

json accessDenied()
{
    return {{"ok", false}, {"code", static_cast<int>(CMPI_RC_ERR_ACCESS_DENIED)}, {"message", "access denied"}};
}

} // namespace

// ---- the socket -----------------------------------------------------------

namespace {

// One indication waiting for a watch's writer: a watcher's message whole,
// or for an exporter the instance's text once with the destinations it
// goes to, written as a message each, so that a thousand handlers hold one
// copy of it.
struct Outgoing {
    std::string text;
    std::string ns;
    std::vector<std::string> destinations;
    uint64_t seq = 0; // an exporter's: in the order raised
    size_t bytes = 0; // what it holds
    void weigh()
    {
        bytes = sizeof(Outgoing) + text.size() + ns.size();
        for (const std::string& d : destinations)
            bytes += sizeof(std::string) + d.size();
    }
};

std::string exportMessage(const Outgoing& o, size_t i)
{
    auto quoted = [](const std::string& t) { return json(t).dump(-1, ' ', false, json::error_handler_t::replace); };
    return "{\"export\":{\"destination\":" + quoted(o.destinations[i]) + ",\"namespace\":" + quoted(o.ns) +
           ",\"instance\":" + o.text + "}}";
}

ThreadStarter plainThreads()
{
    return [](std::function<void()> run) { return std::thread(std::move(run)); };
}

} // namespace

// What the threads that raise indications leave for one watch's writer:
// they only queue, within the bounds (the oldest dropped and counted), so
// that a request that raises one never waits on a client that does not
// read, nor does such a client hold more than the bounds.
struct Server::Channel {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Outgoing> queue;
    size_t bytes = 0; // what the queue holds
    const size_t most, mostBytes;
    unsigned long dropped = 0, droppedForBytes = 0; // since the writer last said so
    bool ready = false; // in place: the writer may tell its client so
    bool open = true;
    bool https = false; // an exporter's: it delivers https destinations

    explicit Channel(const ServerLimits& limits)
        : most(std::max<size_t>(limits.watchQueue, 1)), mostBytes(limits.watchQueueBytes)
    {
    }
    // With the mutex held.
    void take(Outgoing&& o)
    {
        while (!queue.empty() && queue.size() >= most) {
            pop();
            dropped++;
        }
        while (!queue.empty() && bytes + o.bytes > mostBytes) {
            pop();
            droppedForBytes++;
        }
        bytes += o.bytes;
        queue.push_back(std::move(o));
    }
    Outgoing pop()
    {
        Outgoing o = std::move(queue.front());
        queue.pop_front();
        bytes -= o.bytes;
        return o;
    }
    bool put(Outgoing&& o)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!open)
            return false;
        take(std::move(o));
        wake.notify_one();
        return true;
    }
};

// Whether the destination's listener is reached over TLS (the scheme
// read without case, as the front reads it).
bool isHttps(const std::string& destination)
{
    return strncasecmp(destination.c_str(), "https://", 8) == 0;
}

// The indications for CIM-XML handlers: each destination's given to one
// exporter watching (see route), and while none does (the front not
// started yet, or gone and not back), kept under the same bounds for the
// next that comes.
struct Server::Exports {
    std::mutex mutex; // before any channel's
    std::vector<std::shared_ptr<Channel>> watching; // the longest watching first
    Channel waiting; // no writer: always open; guarded by its own mutex too, as every channel
    uint64_t next = 0; // the seq of the next indication
    std::atomic<size_t> https{0}; // of those watching, the exporters that deliver https destinations
    explicit Exports(const ServerLimits& limits) : waiting(limits) {}

    // (Under the mutex.) The exporter that takes the destination's
    // indications: the longest watching of those that deliver its scheme,
    // else the longest watching (which logs them as not sent, as the only
    // one would); none: they wait. The longest watching, so that a
    // destination stays with one exporter while it watches, whichever come
    // or go after it, and goes to another only once it has left (or one
    // that delivers its scheme comes). One whose writer has ended keeps
    // its destinations until it has left, so that what it holds goes on,
    // in order, with what comes meanwhile.
    Channel* route(const std::string& destination) const
    {
        Channel* any = nullptr;
        for (const std::shared_ptr<Channel>& c : watching) {
            if (c->https || !isHttps(destination))
                return c.get();
            if (!any)
                any = c.get();
        }
        return any;
    }

    // (Under the mutex.) The indication's destinations dealt by route
    // (one part of it for each exporter that takes some), to each
    // exporter's channel, those none takes to waiting.
    template <typename To> void split(Outgoing&& o, To&& to)
    {
        std::map<Channel*, std::vector<std::string>> by;
        for (std::string& d : o.destinations) {
            Channel* c = route(d);
            by[c ? c : &waiting].push_back(std::move(d));
        }
        for (auto& b : by) {
            Outgoing part;
            part.text = by.size() == 1 ? std::move(o.text) : o.text;
            part.ns = o.ns;
            part.seq = o.seq;
            part.destinations = std::move(b.second);
            part.weigh();
            to(*b.first, std::move(part));
        }
    }

    // (Under the mutex.) What is raised, to the exporters that take it.
    void deal(Outgoing&& o)
    {
        split(std::move(o), [](Channel& c, Outgoing&& part) {
            std::lock_guard<std::mutex> own(c.mutex);
            c.take(std::move(part));
            c.wake.notify_one();
        });
    }

    // (Under the mutex, once an exporter has come or gone.) What waits,
    // for whatever exporter or none, is dealt again by the route as it now
    // stands, each channel's in the order raised, so that a destination's
    // indications follow the exporter that now takes them, once each,
    // before what comes after. Leaving: the exporter gone, no longer
    // watching. Answers how many of those that waited for an exporter went
    // to one.
    size_t rehand(Channel* leaving)
    {
        std::vector<Channel*> all = {&waiting};
        for (const std::shared_ptr<Channel>& c : watching)
            all.push_back(c.get());
        if (leaving)
            all.push_back(leaving);
        // (One channel's mutex at a time: nothing is raised meanwhile, this
        // mutex held.)
        std::map<Channel*, std::vector<Outgoing>> to;
        size_t handed = 0;
        for (Channel* from : all) {
            std::deque<Outgoing> held;
            {
                std::lock_guard<std::mutex> own(from->mutex);
                held.swap(from->queue);
                from->bytes = 0;
            }
            for (Outgoing& o : held) {
                bool waits = false;
                split(std::move(o), [&](Channel& c, Outgoing&& part) {
                    waits = waits || &c == &waiting;
                    to[&c].push_back(std::move(part));
                });
                handed += from == &waiting && !waits;
            }
        }
        for (auto& t : to) {
            std::lock_guard<std::mutex> own(t.first->mutex);
            // (With what its writer, ending, gave back meanwhile.)
            for (Outgoing& o : t.first->queue)
                t.second.push_back(std::move(o));
            t.first->queue.clear();
            t.first->bytes = 0;
            std::stable_sort(t.second.begin(), t.second.end(),
                             [](const Outgoing& a, const Outgoing& b) { return a.seq < b.seq; });
            for (Outgoing& o : t.second)
                t.first->take(std::move(o));
            t.first->wake.notify_one();
        }
        return handed;
    }
};

Server::Server(ObjectManager& om, const std::string& socketPath, const ServerLimits& limits, ThreadStarter startThread)
    : _om(om), _path(socketPath), _limits(limits), _listen(-1),
      _startThread(startThread ? std::move(startThread) : plainThreads()), _exports(std::make_shared<Exports>(limits))
{
    for (size_t slash = _path.find('/', 1); slash != std::string::npos; slash = _path.find('/', slash + 1))
        mkdir(_path.substr(0, slash).c_str(), 0755);
    struct stat st;
    if (lstat(_path.c_str(), &st) == 0) {
        // A stale socket of an earlier run is replaced; anything else
        // at that path is left alone.
        if (!S_ISSOCK(st.st_mode))
            throw std::runtime_error(_path + " exists and is not a socket");
        unlink(_path.c_str());
    }
    // Any path length: a long one is bound through its directory.
    KAVHost::UnixSocketAddress addr(_path);
    if (!addr.valid())
        throw std::runtime_error(addr.error());
    if (pipe2(_wake, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + strerror(errno));
    _listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    mode_t old = umask(0177);
    int b = _listen < 0 ? -1 : bind(_listen, addr.get(), addr.size());
    umask(old);
    if (b != 0 || listen(_listen, 64) != 0) {
        std::string e = strerror(errno);
        if (_listen >= 0)
            close(_listen);
        close(_wake[0]);
        close(_wake[1]);
        throw std::runtime_error("cannot listen on " + _path + ": " + e);
    }
    chmod(_path.c_str(), 0600);
    _acceptThread = std::thread([this] { acceptLoop(); });
    std::shared_ptr<Exports> exports = _exports;
    ObjectManager* omp = &_om;
    _exportId = _om.addExporter([exports, omp](const std::string& ns, const CMPIInstance* ind,
                                               const std::vector<std::string>& destinations) {
        Outgoing o;
        writeInstance(o.text, ind);
        o.ns = ns;
        o.destinations = destinations;
        o.weigh();
        bool firstDrop = false;
        {
            std::lock_guard<std::mutex> lock(exports->mutex);
            o.seq = exports->next++;
            Channel& w = exports->waiting;
            bool dropping;
            {
                std::lock_guard<std::mutex> own(w.mutex);
                dropping = w.dropped + w.droppedForBytes > 0;
            }
            exports->deal(std::move(o));
            std::lock_guard<std::mutex> own(w.mutex);
            firstDrop = !dropping && w.dropped + w.droppedForBytes > 0;
        }
        if (firstDrop)
            omp->log("indications for CIM-XML handlers wait for an exporter: past " +
                     std::to_string(exports->waiting.most) + " or " + std::to_string(exports->waiting.mostBytes) +
                     " bytes the oldest are dropped");
        return true;
    });
    // A CIM-XML handler with an https destination is kept only while an
    // exporter watching delivers such destinations (the front tells so at
    // its watch): else its indications would be accepted and never sent.
    // (Kept past this server, which holds nothing it needs: with none
    // watching, such a handler is refused.)
    _om.setHandlerCheck([exports](const std::string& destination) {
        if (isHttps(destination) && exports->https == 0)
            throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED,
                             "the https destination " + destination +
                                 " is not served: no exporter watching can check its listener's certificate (the "
                                 "CIM-XML front delivers https destinations only with --export-ca-file)");
    });
}

Server::~Server()
{
    _stopping = true;
    char c = 'x';
    if (write(_wake[1], &c, 1) < 0) {
    }
    _acceptThread.join();
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& conn : _connections)
            shutdown(conn->fd, SHUT_RDWR);
    }
    for (auto& conn : _connections) {
        conn->thread.join();
        close(conn->fd);
    }
    _connections.clear();
    _om.removeExporter(_exportId);
    size_t lost;
    {
        std::lock_guard<std::mutex> lock(_exports->waiting.mutex);
        lost = _exports->waiting.queue.size();
    }
    sayDropped(_exports->waiting, "CIM-XML handlers (no exporter watching)");
    if (lost)
        _om.log(std::to_string(lost) + " indications for CIM-XML handlers were lost: the object manager stopped "
                                       "before an exporter took them");
    close(_listen);
    close(_wake[0]);
    close(_wake[1]);
    unlink(_path.c_str());
}

void Server::acceptLoop()
{
    while (!_stopping) {
        pollfd fds[2] = {{_listen, POLLIN, 0}, {_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents)
            break;
        if (!(fds[0].revents & POLLIN))
            continue;
        int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Whatever taking it in throws (no memory, no thread to be had)
        // refuses this connection only.
        bool taken = false;
        try {
            taken = admit(fd);
        } catch (...) {
            try {
                // Told why, as far as that can be done without either.
                timeval tv = {0, 100000};
                setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
                CmpiCpp::writeMessage(fd, "{\"ok\":false,\"code\":" + std::to_string(CMPI_RC_ERR_FAILED) +
                                              ",\"message\":\"the object manager has no memory or thread for "
                                              "the connection\"}");
                _om.log("refused a connection: there is no memory or thread for it");
            } catch (...) {
            }
        }
        if (!taken)
            close(fd);
    }
}

bool Server::admit(int fd)
{
    if (_limits.sendBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &_limits.sendBuffer, sizeof _limits.sendBuffer);
    // The connections that ended are taken out of the list under its lock
    // and joined after it.
    std::list<std::unique_ptr<Connection>> ended;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _connections.begin(); it != _connections.end();) {
            auto next = std::next(it);
            if ((*it)->done)
                ended.splice(ended.end(), _connections, it);
            it = next;
        }
    }
    for (auto& e : ended) {
        e->thread.join();
        close(e->fd);
    }
    ended.clear();
    // Its room is taken before its thread starts, so that its leave (which
    // gives the room back) always comes after.
    {
        std::unique_lock<std::mutex> count(_countMutex);
        if (_open >= _limits.maxConnections) {
            size_t open = _open;
            count.unlock();
            // Told why, without a thread of its own; the others go on.
            timeval tv = {0, 100000};
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            CmpiCpp::writeMessage(fd, tooMany().dump());
            _om.log("refused a connection: " + std::to_string(open) + " are open");
            return false;
        }
        _open++;
    }
    auto giveBack = [this] {
        std::lock_guard<std::mutex> count(_countMutex);
        _open--;
    };
    Connection* c = nullptr;
    try {
        std::unique_ptr<Connection> owned(new Connection);
        owned->fd = fd;
        c = owned.get();
        std::lock_guard<std::mutex> lock(_mutex);
        _connections.push_back(std::move(owned));
    } catch (...) {
        giveBack();
        throw;
    }
    try {
        // (Whatever the code below throws ends this connection only: its
        // room and its socket are given back first, as saying so may fail
        // too.)
        std::thread t = _startThread([this, c] {
            try {
                serve(c);
            } catch (...) {
                leave(c);
                try {
                    _om.log("a client's connection failed");
                } catch (...) {
                }
            }
        });
        std::lock_guard<std::mutex> lock(_mutex);
        c->thread = std::move(t);
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _connections.pop_back();
        }
        giveBack();
        throw;
    }
    return true;
}

void Server::serve(Connection* c)
{
    bool allowed = false;
    std::string principal = principalOf(c->fd, allowed);
    if (!allowed) {
        CmpiCpp::writeMessage(c->fd, accessDenied().dump());
        _om.log("refused a client (user " + principal + ")");
        leave(c);
        return;
    }
    auto fail = [&](const std::string& why) {
        json no = {{"ok", false}, {"code", static_cast<int>(CMPI_RC_ERR_INVALID_PARAMETER)}, {"message", why}};
        CmpiCpp::writeMessage(c->fd, no.dump());
    };
    // A client that no longer reads its answers (it has gone, given up on
    // one, or taken nothing for a while) is served no more: its connection
    // ends once the request under way returns, so that its room is free.
    // What its socket does not take at once is held (see answerQueueBytes)
    // and sent once the request has returned. Past the bounds, an answer
    // waits for its client, but one a provider's call is making waits only
    // while no other call into that provider is under way (its locks wait
    // with it): then the answer is cut short, what was held of it still
    // goes, then the failure.
    bool gone = false, cut = false;
    Outbox out(c->fd, _queued, _limits.answerQueueBytes, _limits.stallMs, _limits.answerWaits);
    static const std::function<bool()> uncontended = [] { return !ObjectManager::callContended(); };
    static const std::function<bool()> always = [] { return true; };
    auto send = [&](std::string&& piece) {
        if (gone || cut)
            return false;
        switch (out.put(piece, uncontended)) {
        case Outbox::Sent:
            return true;
        case Outbox::Full:
            cut = true;
            return false;
        case Outbox::Gone:
            break;
        }
        gone = true;
        return false;
    };
    FrameDecoder frames(_limits.maxFrame);
    std::string text;
    std::string answeredFor; // the user whose share the outbox is charged to
    int64_t frameStart = 0;
    size_t requests = 0;
    char buf[65536];
    // Once an answer has gone, the next request most often follows within
    // microseconds: where no other is being answered, it is tried for a
    // little before the read sleeps.
    CmpiCpp::SpinHabit spin;
    int64_t answered = 0; // when the last answer went (monotonicNs), till the next bytes come
    // A request's text, once read: a long one's room is given back, a
    // short one's kept for the next.
    auto dropText = [&] {
        text.clear();
        if (text.capacity() > sizeof buf)
            text.shrink_to_fit();
    };
    // A request there is no memory for is answered so, and ends the
    // connection where its bytes could not be kept.
    auto noMemory = [&] { return send(outOfMemory().dump()); };
    while (!_stopping) {
        FrameDecoder::Status got = FrameDecoder::NeedMore;
        try {
            got = frames.next(text);
        } catch (const std::bad_alloc&) {
            noMemory();
            break;
        }
        if (got == FrameDecoder::TooLong) {
            fail("the request is longer than " + std::to_string(_limits.maxFrame) + " bytes");
            break;
        }
        if (got == FrameDecoder::Frame) {
            frameStart = 0;
            if (_limits.closeAfter && ++requests > _limits.closeAfter)
                break;
            json request;
            std::string who;
            try {
                request = parseRequest(text.data(), text.size());
            } catch (const CmpiStatus& s) {
                text.clear();
                if (!send(dumped(failure(s))))
                    break;
                continue;
            } catch (const std::bad_alloc&) {
                dropText();
                if (!noMemory())
                    break;
                continue;
            }
            dropText();
            if (request.contains("user") && !mayAskForOthers(c)) {
                send(tooMany().dump());
                _om.log("refused a connection for other users' requests: " +
                        std::to_string(_limits.maxConnections - reserve()) + " have them");
                break;
            }
            if (!principalFor(request, principal, who)) {
                if (!send(accessDenied().dump()))
                    break;
            } else if (isWatch(request)) {
                watch(c, request);
                break;
            } else {
                try {
                    // (Looked up as the user changes: the outbox holds
                    // what it finds.)
                    if (who != answeredFor) {
                        out.client(queuedFor(who));
                        answeredFor = who;
                    }
                    CmpiCpp::SpinGate::Exchange under(CmpiCpp::SpinGate::process());
                    answer(request, who, send);
                } catch (const std::bad_alloc&) {
                    if (!noMemory())
                        break;
                }
            }
            if (cut && !gone) {
                _om.log("cut short an answer its client did not take in time (" +
                        std::to_string(out.charged()) + " bytes held for it)");
                cut = false;
                gone = out.put(cutShort().dump(), always) == Outbox::Gone;
            }
            gone = gone || !out.flush();
            if (gone)
                break;
            answered = CmpiCpp::monotonicNs();
            continue;
        }
        // Between requests a client may stay as long as it likes; once a
        // request has begun, the rest of it must follow in time.
        int wait = -1;
        if (frames.midFrame()) {
            int64_t now = KAVHost::monotonicMs();
            if (frameStart == 0)
                frameStart = now;
            int64_t left = frameStart + _limits.frameTimeoutMs - now;
            if (left <= 0) {
                fail("the request did not arrive in time");
                break;
            }
            wait = static_cast<int>(left);
        }
        // (Between requests the read itself waits: no poll before it.)
        ssize_t n = -1;
        bool spun = false;
        if (wait < 0 && answered && CmpiCpp::SpinGate::process().quiet()) {
            spun = spin.spin(answered, 0, [&] {
                n = recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
                return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || _stopping;
            });
            if (spun && n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue; // (stopping)
        }
        if (wait >= 0) {
            pollfd p = {c->fd, POLLIN, 0};
            int r = poll(&p, 1, wait);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                break;
            if (r == 0)
                continue; // the deadline is checked above
        }
        if (!spun)
            n = recv(c->fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (answered) {
            spin.ended(answered);
            answered = 0;
        }
        if (n <= 0)
            break;
        try {
            frames.feed(buf, static_cast<size_t>(n));
        } catch (const std::bad_alloc&) {
            noMemory();
            break;
        }
    }
    if (!gone)
        gone = !out.flush(); // (the last answer, or a refusal)
    if (gone && out.stalled())
        _om.log("let a client go that took nothing of its answer for " + std::to_string(_limits.stallMs) + " ms");
    leave(c);
}

std::shared_ptr<std::atomic<size_t>> Server::queuedFor(const std::string& user)
{
    std::lock_guard<std::mutex> lock(_queuedMutex);
    std::weak_ptr<std::atomic<size_t>>& slot = _queuedBy[user];
    std::shared_ptr<std::atomic<size_t>> held = slot.lock();
    if (!held) {
        // (Those of clients with no connection left go as another comes.)
        for (auto it = _queuedBy.begin(); it != _queuedBy.end();)
            it = it->second.expired() && it->first != user ? _queuedBy.erase(it) : std::next(it);
        held = std::make_shared<std::atomic<size_t>>(0);
        _queuedBy[user] = held;
    }
    return held;
}

void Server::leave(Connection* c)
{
    if (c->done)
        return; // (left already)
    {
        std::lock_guard<std::mutex> lock(_countMutex);
        _open--;
        if (c->forOthers)
            _forOthers--;
        c->forOthers = false;
    }
    // The peer sees the end now (its room is free already); the descriptor
    // is closed when the connection is reaped.
    shutdown(c->fd, SHUT_RDWR);
    c->done = true;
}

size_t Server::reserve() const
{
    return std::min(_limits.localReserve, _limits.maxConnections / 2);
}

bool Server::mayAskForOthers(Connection* c)
{
    // (Only the connection's own thread sets it: once set, it is read so,
    // with no lock that every request of every connection would take.)
    if (c->forOthers)
        return true;
    std::lock_guard<std::mutex> lock(_countMutex);
    if (_forOthers >= _limits.maxConnections - reserve())
        return false;
    c->forOthers = true;
    _forOthers++;
    return true;
}

bool Server::principalFor(const json& request, const std::string& peer, std::string& principal)
{
    principal = peer;
    if (!request.contains("user"))
        return true;
    const json& u = request["user"];
    // The user last accepted on this connection's thread: a front names its
    // client's user in every request, and the user database is read for it
    // again once that is a second old (a change to it is seen within a
    // second). A refusal is looked up, and logged, each time.
    struct Accepted {
        std::string user, principal;
        int64_t atMs = 0;
    };
    thread_local Accepted last;
    const int64_t now = KAVHost::monotonicMs();
    if (u.is_string() && !last.user.empty() && u.get_ref<const std::string&>() == last.user &&
        now - last.atMs < 1000) {
        principal = last.principal;
        return true;
    }
    struct passwd pw, *found = nullptr;
    char buf[1024];
    if (!u.is_string() || u.get<std::string>().find('\0') != std::string::npos ||
        getpwnam_r(u.get<std::string>().c_str(), &pw, buf, sizeof buf, &found) != 0 || found == nullptr ||
        !mayManage(pw.pw_uid)) {
        _om.log("refused a request for user " + (u.is_string() ? u.get<std::string>() : u.dump()) + " (from " +
                peer + ")");
        return false;
    }
    principal = pw.pw_name;
    last.user = u.get<std::string>();
    last.principal = principal;
    last.atMs = now;
    return true;
}

void Server::watch(Connection* c, const json& request)
{
    std::string ns = request.contains("namespace") && request["namespace"].is_string()
                         ? request["namespace"].get<std::string>()
                         : std::string();
    if (!ns.empty() && !_om.knownNameSpace(ns)) {
        json no = {{"ok", false}, {"code", static_cast<int>(CMPI_RC_ERR_INVALID_NAMESPACE)},
                   {"message", "unknown namespace \"" + ns + "\""}};
        CmpiCpp::writeMessage(c->fd, no.dump());
        return;
    }
    bool exports = request.contains("exports") && request["exports"].is_boolean() && request["exports"].get<bool>();
    const std::string who = exports ? "the exporter" : "a watcher";
    auto channel = std::make_shared<Channel>(_limits);
    channel->https = exports && request.contains("https") && request["https"] == true;
    // The writer is made before the watch is registered: a watch that
    // cannot have one is refused with nothing left behind.
    std::thread writer;
    try {
        writer = _startThread([this, c, channel, who] {
            try {
                writeWatch(c, *channel, who);
            } catch (const std::exception& e) {
                try {
                    _om.log("the writer of " + who + " failed: " + e.what());
                } catch (...) {
                }
            }
            {
                std::lock_guard<std::mutex> lock(channel->mutex);
                channel->open = false;
            }
            // However the writer ends, so does the watch: its client sees
            // the end rather than a connection open and dead.
            shutdown(c->fd, SHUT_RDWR);
        });
    } catch (const std::exception& e) {
        _om.log("refused a watch: no thread could be made for it (" + std::string(e.what()) + ")");
        json no = {{"ok", false},
                   {"code", static_cast<int>(CMPI_RC_ERR_FAILED)},
                   {"message", "the object manager could not make a thread for the watch"}};
        CmpiCpp::writeMessage(c->fd, no.dump());
        return;
    }
    // An exporter (the CIM-XML front) is given what goes to CIM-XML
    // handlers, with their destinations; a watcher what its namespace
    // raises. The client is told once it is in place, before anything it
    // is sent (which waits in the queue meanwhile).
    int id = 0;
    bool watching = false;
    std::exception_ptr failure;
    try {
        if (exports) {
            attachExporter(channel);
        } else {
            id = _om.addWatcher(ns, [channel](const std::string& where, const CMPIInstance* ind) {
                Outgoing o;
                o.text = "{\"indication\":{\"instance\":";
                writeInstance(o.text, ind);
                o.text += ",\"namespace\":" + dumped(where) + "}}";
                o.weigh();
                return channel->put(std::move(o));
            });
        }
        watching = true;
        {
            std::lock_guard<std::mutex> lock(channel->mutex);
            channel->ready = true;
            channel->wake.notify_one();
        }
        // The client ends the watch by closing its end.
        char buf[256];
        while (!_stopping) {
            ssize_t r = recv(c->fd, buf, sizeof buf, 0);
            if (r == 0 || (r < 0 && errno != EINTR))
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (watching && !exports)
        _om.removeWatcher(id);
    {
        std::lock_guard<std::mutex> lock(channel->mutex);
        channel->open = false;
        channel->wake.notify_one();
    }
    // A write under way ends with the connection.
    shutdown(c->fd, SHUT_RDWR);
    writer.join();
    if (exports)
        detachExporter(channel);
    sayDropped(*channel, who);
    if (failure)
        std::rethrow_exception(failure);
}

void Server::writeWatch(Connection* c, Channel& channel, const std::string& who)
{
    std::unique_lock<std::mutex> lock(channel.mutex);
    channel.wake.wait(lock, [&] { return channel.ready || !channel.open; });
    if (!channel.open)
        return;
    lock.unlock();
    bool written = CmpiCpp::writeMessage(c->fd, json{{"ok", true}}.dump());
    lock.lock();
    while (written) {
        channel.wake.wait(lock, [&] { return !channel.open || !channel.queue.empty(); });
        if (!channel.open)
            break;
        Outgoing o = channel.pop();
        lock.unlock();
        sayDropped(channel, who);
        size_t sent = 0;
        if (o.destinations.empty()) {
            written = CmpiCpp::writeMessage(c->fd, o.text);
        } else {
            // A message for each destination; the end of the watch (or a
            // stop) is seen between two.
            bool open = true;
            while (written && open && sent < o.destinations.size()) {
                written = CmpiCpp::writeMessage(c->fd, exportMessage(o, sent));
                sent += written ? 1 : 0;
                std::lock_guard<std::mutex> check(channel.mutex);
                open = channel.open;
            }
        }
        lock.lock();
        if (sent < o.destinations.size()) {
            // What the exporter did not get goes first to the next.
            o.destinations.erase(o.destinations.begin(), o.destinations.begin() + static_cast<long>(sent));
            o.weigh();
            channel.bytes += o.bytes;
            channel.queue.push_front(std::move(o));
            break;
        }
    }
}

void Server::sayDropped(Channel& channel, const std::string& who)
{
    unsigned long dropped, droppedForBytes;
    {
        std::lock_guard<std::mutex> lock(channel.mutex);
        dropped = std::exchange(channel.dropped, 0);
        droppedForBytes = std::exchange(channel.droppedForBytes, 0);
    }
    if (dropped)
        _om.log(std::to_string(dropped) + " indications for " + who + " were dropped: its queue of " +
                std::to_string(channel.most) + " was full");
    if (droppedForBytes)
        _om.log(std::to_string(droppedForBytes) + " indications for " + who + " were dropped: its queue of " +
                std::to_string(channel.mostBytes) + " bytes was full");
}

void Server::attachExporter(const std::shared_ptr<Channel>& channel)
{
    size_t handed;
    {
        std::lock_guard<std::mutex> lock(_exports->mutex);
        _exports->watching.push_back(channel);
        _exports->https += channel->https;
        handed = _exports->rehand(nullptr);
    }
    sayDropped(_exports->waiting, "CIM-XML handlers (no exporter watching)");
    if (handed)
        _om.log("the exporter is given " + std::to_string(handed) +
                " indications for CIM-XML handlers raised while no exporter watched");
}

void Server::detachExporter(const std::shared_ptr<Channel>& channel)
{
    std::lock_guard<std::mutex> lock(_exports->mutex);
    auto& watching = _exports->watching;
    watching.erase(std::remove(watching.begin(), watching.end(), channel), watching.end());
    _exports->https -= channel->https;
    // What this exporter did not take goes to those that now take its
    // destinations (or waits for one).
    _exports->rehand(channel.get());
}

} // namespace Cimom
