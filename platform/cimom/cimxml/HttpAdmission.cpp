// The front's HTTP server: connections accepted here, counted against the
// slots (in all, and of one client: its local user on this host, else its
// address), and, when the slots are full, the connection that makes room
// for a new one.

#include "HttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <cstddef>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CimXml {

namespace {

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

} // namespace

void HttpServer::Impl::acceptLoop()
{
    for (;;) {
        // While the library has yet to close too many that were cut here,
        // no more are taken: they wait in the listen queue (a fresh
        // client among them) rather than be accepted only to be closed.
        // So too while as many wait for their owners to be looked up:
        // those are not the library's, and have room of their own, so
        // that however long a read of /proc takes the listen queue is
        // taken meanwhile.
        bool full;
        {
            std::unique_lock<std::mutex> lock(mutex);
            full = !roomFreed.wait_for(lock, std::chrono::milliseconds(50),
                                       [this] { return conns.size() < records && unentered < records; });
        }
        pollfd fds[2] = {{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}};
        if (poll(fds, full ? 1 : 2, full ? 0 : -1) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (full || !fds[1].revents)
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
        // Whom it counts as: looked up before the lock is taken, at once
        // where the kernel's socket diagnostics tell; else in /proc, on
        // the looking thread.
        sockaddr_storage local = {};
        socklen_t localLength = sizeof local;
        getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength);
        PeerOwner owner;
        if (handlers.owner) {
            owner = handlers.owner(from, local);
        } else if (!owners->quick(from, local, owner)) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                looking.push_back(Looking{fd, from, local, len, owner, false});
                unentered++;
            }
            toLook.notify_one();
            continue;
        }
        enter(fd, from, len, owner);
    }
}

// The owners of the connections waiting, found in one read of /proc
// (which takes as long as the host's socket table is long, and is made no
// more often than one at a time), each admitted as soon as its line is
// read. A read serves every connection that waits, whoever's, and ends
// once each still open is found: one that ended while it waited (reset)
// is dropped unlooked for, before the read and as it goes, and one whose
// client has shut its end (closed it, or only for writing) is not waited
// for, so that no one's connections that end make a read go through the
// whole table. One of this host's still open and not found (its line
// missed as the table changed under the read) is looked for once more;
// those left count as quick left them.
void HttpServer::Impl::lookLoop()
{
    for (;;) {
        std::vector<Looking> batch;
        {
            std::unique_lock<std::mutex> lock(mutex);
            toLook.wait(lock, [this] { return stopping || !looking.empty(); });
            if (stopping) {
                for (const Looking& l : looking)
                    close(l.fd);
                unentered -= looking.size();
                looking.clear();
                return;
            }
            batch.assign(looking.begin(), looking.end());
            looking.clear();
        }
        std::vector<PeerOwners::Query> queries(batch.size());
        for (size_t i = 0; i < batch.size(); i++) {
            queries[i].peer = batch[i].from;
            queries[i].local = batch[i].local;
            queries[i].owner = batch[i].owner;
            queries[i].fd = batch[i].fd;
        }
        // Each entered, or dropped, as it is settled; no longer waiting.
        auto settled = [&](PeerOwners::Query& q) {
            const Looking& l = batch[static_cast<size_t>(&q - queries.data())];
            if (q.ended) {
                close(l.fd);
            } else {
                try {
                    enter(l.fd, l.from, l.length, q.owner);
                } catch (...) {
                    log("a connection from " + addressText(l.from) + " was dropped: out of memory");
                }
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                unentered--;
            }
            roomFreed.notify_one();
        };
        try {
            PeerOwners::look(queries, settled);
        } catch (...) {
            // (out of memory: those left count as quick left them)
        }
        for (size_t i = 0; i < batch.size(); i++) {
            if (queries[i].found || queries[i].ended)
                continue;
            if (!batch[i].again && !queries[i].closing && queries[i].owner.kind == PeerOwner::Unknown) {
                std::lock_guard<std::mutex> lock(mutex);
                batch[i].again = true;
                looking.push_back(batch[i]);
                continue;
            }
            queries[i].found = true; // (settled as it is)
            settled(queries[i]);
        }
    }
}

// The connection admitted, or refused and closed; one admitted is handed
// to the library.
void HttpServer::Impl::enter(int fd, const sockaddr_storage& from, socklen_t length, const PeerOwner& owner)
{
    std::lock_guard<std::mutex> one(entering);
    std::string peer = addressText(from);
    if (owner.kind == PeerOwner::Unknown && !unknownLogged) {
        unknownLogged = true;
        log("the owner of a connection from " + peer +
            " on this host was not found (its socket gone, or not to be seen): such a connection counts as an "
            "unknown local user's (logged once)");
    }
    if (!admit(fd, peer, clientName(owner, peer))) {
        close(fd);
        return;
    }
    sockaddr_storage address = from;
    if (MHD_add_connection(daemon, fd, reinterpret_cast<sockaddr*>(&address), length) != MHD_YES) {
        // The library has closed it.
        std::lock_guard<std::mutex> lock(mutex);
        auto it = conns.find(fd);
        if (it != conns.end() && it->second->mhd == nullptr)
            forget(it->second);
    }
}

bool HttpServer::Impl::admit(int fd, const std::string& peer, const std::string& who)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A record left for this descriptor is of a socket the library
    // closed unannounced, having failed to take it: forgotten first, as
    // forgetting it may take its client's count out of perClient.
    auto stale = conns.find(fd);
    if (stale != conns.end())
        forget(stale->second);
    size_t& fromHere = perClient[who];
    // Connections cut here stay the library's until it has closed them;
    // while too many are, no new one is taken.
    bool room = fromHere < limits.perClient && conns.size() < records;
    if (room && live >= limits.maxConnections) {
        if (Conn* c = roomMaker())
            cut(c, 0, "room was needed for a new one");
        room = live < limits.maxConnections;
    }
    if (!room) {
        if (!tls)
            writeRaw(fd, 503);
        log("refused a connection from " + peer + (who != peer ? " (" + who + ")" : std::string()) + ": " +
            std::to_string(fromHere) + " are open of that client, " + std::to_string(live) + " in all");
        if (fromHere == 0)
            perClient.erase(who);
        return false;
    }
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
    c->who = who;
    c->accepted = c->idleSince = nowMs();
    c->age = c->idleOrder = ++sequence;
    conns[fd] = c;
    return true;
}

// The connection that makes room for a new one when the slots are full:
// one of the client (see clientName) holding the most connections that
// have not authenticated, so that no client's connections, however made,
// make room for another's while it holds more than that one; among those
// of clients holding as many, the oldest of the first of these kinds that
// has one, among those that have not authenticated: one stalled before it
// could be answered (a hello the library has read and not answered, as a
// client that stalls in the TLS handshake leaves it; in the clear, bytes
// read and no request line); one that has sent nothing yet; in the clear,
// one that has begun a request without a login; one whose first bytes the
// library has yet to read; over TLS, one whose handshake the library has
// answered (which a stalled client never reaches) or whose whole hello
// waits to be read (as a fresh client's does while the library's threads
// are slow to come), or that has begun a request without a login; one
// whose login waits for its turn.
// Then the one idle longest. A fresh client sends its first bytes at once
// and is answered (over TLS) or has its login asked for as soon as they
// are read, so that however fast stalled hellos, or requests begun and
// never ended, are made again, they make room for each other before the
// fresh one. One that has authenticated and is mid-request keeps its
// slot, and so does one whose login waits for its turn from a client
// that has logged in so of late.
HttpServer::Impl::Conn* HttpServer::Impl::roomMaker()
{
    std::map<std::string, size_t> unauthenticated;
    for (auto& kv : conns)
        if (!kv.second->cut && !kv.second->authenticated)
            unauthenticated[kv.second->who]++;
    std::set<size_t, std::greater<size_t>> tiers = {0};
    for (auto& kv : unauthenticated)
        tiers.insert(kv.second);
    for (size_t tier : tiers) {
        auto ofTier = [&](const Conn* c) {
            auto u = unauthenticated.find(c->who);
            return (u == unauthenticated.end() ? 0 : u->second) == tier;
        };
        if (Conn* c = roomMakerAmong(ofTier))
            return c;
    }
    return nullptr;
}

// The connection that makes room among those of the clients given, by the
// kinds above.
HttpServer::Impl::Conn* HttpServer::Impl::roomMakerAmong(const std::function<bool(const Conn*)>& among)
{
    Conn* chosen = nullptr;
    int chosenRank = 0;
    uint64_t chosenOrder = 0;
    auto consider = [&](Conn* c, int rank, uint64_t order) {
        if (!chosen || rank < chosenRank || (rank == chosenRank && order < chosenOrder)) {
            chosen = c;
            chosenRank = rank;
            chosenOrder = order;
        }
    };
    std::vector<Conn*> quiet; // not authenticated, nothing answered
    for (auto& kv : conns) {
        Conn* c = kv.second;
        if (c->cut || !among(c))
            continue;
        if (!c->authenticated) {
            if (c->login == Conn::WaitingFamiliar)
                continue;
            if (c->login == Conn::Waiting)
                consider(c, 5, c->age);
            else if (c->requestStart)
                consider(c, tls ? 4 : 2, c->age);
            else if (!c->answeredHello)
                quiet.push_back(c);
            else
                consider(c, 4, c->age);
        } else if (c->requestStart == 0 && !c->answer) {
            consider(c, 6, c->idleOrder);
        }
    }
    // Oldest first, each asked of its socket only until a stalled one is
    // found (none goes before it): under a churn of stalled hellos, the
    // first or nearly.
    std::sort(quiet.begin(), quiet.end(), [](Conn* a, Conn* b) { return a->age < b->age; });
    for (Conn* c : quiet) {
        Hello hello = helloOf(c->fd);
        if (hello == Hello::Stalled)
            return c;
        // (one answered stays so)
        c->answeredHello = hello == Hello::Answered;
        consider(c, hello == Hello::Silent ? 1 : hello == Hello::Unread ? 3 : 4, c->age);
    }
    return chosen;
}

// Where a connection's first bytes (over TLS, its hello) stand, as the
// socket shows them.
HttpServer::Impl::Hello HttpServer::Impl::helloOf(int fd)
{
    tcp_info info = {};
    socklen_t len = sizeof info;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
        return Hello::Stalled;
    auto has = [len](size_t offset, size_t size) { return len >= offset + size; };
    if ((has(offsetof(tcp_info, tcpi_bytes_sent), sizeof info.tcpi_bytes_sent) && info.tcpi_bytes_sent > 0) ||
        (has(offsetof(tcp_info, tcpi_bytes_acked), sizeof info.tcpi_bytes_acked) && info.tcpi_bytes_acked > 0))
        return Hello::Answered;
    if (has(offsetof(tcp_info, tcpi_bytes_received), sizeof info.tcpi_bytes_received) && info.tcpi_bytes_received == 0)
        return Hello::Silent;
    int unread = 0;
    if (ioctl(fd, FIONREAD, &unread) == 0 && unread > 0) {
        // A handshake record (type 22) as long as its header says has
        // come whole; a stalled client's stops short of that.
        unsigned char header[5];
        if (unread >= static_cast<int>(sizeof header) &&
            recv(fd, header, sizeof header, MSG_PEEK | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof header) &&
            header[0] == 22 && unread >= static_cast<int>(sizeof header) + (header[3] << 8 | header[4]))
            return Hello::Whole;
        return Hello::Unread;
    }
    // (a kernel that counts no bytes received: what it has is unknown)
    if (!has(offsetof(tcp_info, tcpi_bytes_received), sizeof info.tcpi_bytes_received))
        return Hello::Unread;
    return Hello::Stalled;
}

void HttpServer::Impl::forget(Conn* c)
{
    auto a = perClient.find(c->who);
    if (a != perClient.end() && --a->second == 0)
        perClient.erase(a);
    if (!c->cut)
        live--;
    conns.erase(c->key);
    close(c->fd);
    delete c;
    roomFreed.notify_one();
}

// Shuts the connection down (the library then closes it); a plain one
// that had a request begun and unanswered is told why first.
void HttpServer::Impl::cut(Conn* c, int status, const std::string& why)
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
void HttpServer::Impl::writeRaw(int fd, int status)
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

void HttpServer::Impl::onConnection(void* cls, MHD_Connection* mc, void** socketContext, MHD_ConnectionNotificationCode code)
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

HttpServer::Impl::Conn* HttpServer::Impl::connOf(MHD_Connection* mc)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(mc, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Conn*>(info->socket_context) : nullptr;
}

} // namespace CimXml
