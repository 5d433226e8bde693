// The front's HTTP server: every connection's deadlines (to authenticate,
// to send a request whole, to be idle, to take an answer at a minimum
// rate), kept by one thread.

#include "HttpServer.h"

#include <algorithm>
#include <poll.h>
#include <vector>

namespace CimXml {

// The deadlines, looked at a few times a second.
void HttpServer::Impl::watchLoop()
{
    int64_t shortest = std::min({limits.requestMs, limits.idleMs, limits.loginMs, limits.answerWindowMs});
    int64_t every = std::max<int64_t>(10, std::min<int64_t>(250, shortest / 4));
    std::unique_lock<std::mutex> lock(mutex);
    while (!tick.wait_for(lock, std::chrono::milliseconds(every), [this] { return stopping; })) {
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
        sweepLines();
    }
}

void HttpServer::Impl::watchAnswer(Conn* c, int64_t now)
{
    Answer& a = *c->answer;
    // A client gone while the next piece of its answer is made: the
    // library does not look at the connection while its thread waits for
    // the piece, so it is looked at here, and the piece under way ends.
    if (a.waiting && a.producing) {
        pollfd p = {c->fd, POLLRDHUP, 0};
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
            a.abandon();
            cut(c, 0, "the client has gone");
            return;
        }
    }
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

// The request line has come: its deadline starts (and its target is
// looked at before the library unescapes it).
void* HttpServer::Impl::onRequestLine(void* cls, const char* target, MHD_Connection* mc)
{
    Impl* self = static_cast<Impl*>(cls);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (Conn* c = connOf(mc)) {
        c->requestStart = nowMs();
        c->complete = false;
        self->lookAtTarget(c, target);
        // Through its handshake: the library's timeout is no longer the
        // handshake's (on the library's thread of this connection).
        if (self->tls && !c->handshaken) {
            c->handshaken = true;
            MHD_set_connection_option(mc, MHD_CONNECTION_OPTION_TIMEOUT, self->stallSeconds);
        }
    }
    return nullptr;
}

} // namespace CimXml
