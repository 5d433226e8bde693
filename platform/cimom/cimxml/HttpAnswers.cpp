// The front's HTTP server: answers handed to the library, refusals, and
// long answers made piece by piece as the client takes them.

#include "HttpServer.h"

#include <algorithm>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <utility>

namespace CimXml {

namespace {

// What a worker makes of a long answer at a time, and what is left when
// the next piece is asked for.
constexpr size_t lowWater = 64u << 10;

// Why the answers' budget has no room for one (see Budget::take).
const char* noRoom(bool whole)
{
    return whole ? "the answers held for their clients would pass their budget"
                 : "the answers held for this client would pass its share of their budget";
}

} // namespace

MHD_Response* HttpServer::Impl::response(Exchange* ex, std::shared_ptr<Answer>& out)
{
    HttpAnswer& a = ex->answer;
    out = std::make_shared<Answer>();
    out->server = this;
    if (a._more) {
        out->more = std::move(a._more);
        out->abandoned = std::move(a._abandon);
        out->cut = std::move(a._cut);
    } else {
        out->buf = std::move(a._body);
        out->done = true;
    }
    // Every answer to HTTP/1.1 goes in chunks, short or long, so that a
    // client that reads one answer's framing into the next on a kept
    // connection reads them all alike; HTTP/1.0 knows no chunks, and a long
    // answer there ends with its connection.
    out->chunked = ex->http11;
    uint64_t size = out->more || out->chunked ? MHD_SIZE_UNKNOWN : out->buf.size();
    auto* held = new std::shared_ptr<Answer>(out);
    // (The library zeroes a block this large for each answer: a whole one
    // takes no more than it needs.)
    const size_t block = out->more ? 32u << 10 : std::clamp<size_t>(out->buf.size(), 1u << 10, 32u << 10);
    MHD_Response* r = MHD_create_response_from_callback(size, block, &Impl::read, held, &Impl::release);
    if (!r) {
        delete held;
        return nullptr;
    }
    out->response = r;
    for (const auto& kv : a._ownAlways ? a._always : handlers.always)
        MHD_add_response_header(r, kv.first.c_str(), kv.second.c_str());
    for (const auto& kv : a._headers)
        MHD_add_response_header(r, kv.first.c_str(), kv.second.c_str());
    if (!a._contentType.empty())
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, a._contentType.c_str());
    return r;
}

// Room for an answer of that many bytes (what the exchange holds already
// counted), on the handler's worker.
const char* HttpServer::Impl::room(Exchange* ex, size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    bool whole;
    if (bytes > ex->held && !answers.take(ex->client, bytes - ex->held, whole))
        return noRoom(whole);
    ex->held = std::max(ex->held, bytes);
    return nullptr;
}

// The answer's part of the budget, now that it holds that much (a short
// one held whatever the budget: what is long asked for room before).
// With the mutex held.
void HttpServer::Impl::hold(Answer& a, size_t bytes)
{
    if (bytes > a.held)
        answers.force(a.client, bytes - a.held);
    else
        answers.giveBack(a.client, a.held - bytes);
    a.held = bytes;
}

// Queues the answer; the connection ends after it when asked.
MHD_Result HttpServer::Impl::queue(MHD_Connection* mc, Exchange* ex, bool close)
{
    std::shared_ptr<Answer> out;
    MHD_Response* r = response(ex, out);
    if (!r)
        return MHD_NO;
    Conn* c = ex->conn;
    // (A kept connection stays while its client keeps it busy, however
    // many requests it has served: the idle deadline ends one left idle.)
    if (close)
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
    {
        std::lock_guard<std::mutex> lock(mutex);
        // What the exchange held for it is the answer's now (a long one's
        // covers its first piece until that is made).
        out->client = ex->client;
        out->held = std::exchange(ex->held, 0);
        if (!out->more)
            hold(*out, out->buf.size());
        if (c) {
            if (!c->complete)
                c->answered = true;
            c->answer = out;
            c->windowStart = 0;
            corkWhole(c, *out);
        }
    }
    MHD_Result ok = MHD_queue_response(mc, static_cast<unsigned>(ex->answer._status), r);
    MHD_destroy_response(r);
    return ok;
}

MHD_Result HttpServer::Impl::refuse(MHD_Connection* mc, Exchange* ex, int status, const std::string& why)
{
    log("refused a request from " + ex->request.peer + ": " + why);
    ex->answer = HttpAnswer();
    if (status == 401 && !handlers.realm.empty())
        ex->answer.setHeader("WWW-Authenticate", "Basic realm=\"" + handlers.realm + "\"");
    ex->answer.send(status);
    return queue(mc, ex, true);
}

// Refused before its body has all come (the login, the length, the
// budget): what came of it goes at once, and the rest is read and dropped,
// so that closing does not reset the connection before the client has read
// the answer. A plain client is answered at once, and the connection half
// closed so that it sees the answer while it still sends; a TLS client
// once its body has all come. A client refused at the head that asked to
// be told before it sends its body sends none.
MHD_Result HttpServer::Impl::refuseBody(MHD_Connection* mc, Exchange* ex, int status, const std::string& why)
{
    if ((ex->expectContinue && ex->state != Exchange::Body) || (!ex->chunked && ex->declared == 0))
        return refuse(mc, ex, status, why); // no body will come
    log("refused a request from " + ex->request.peer + ": " + why);
    dropBody(ex);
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

// The library writes a whole answer in chunks as its head, its chunk and
// its trailer, each a write of its own; with the connection kept (and its
// socket without delay), each would leave as a segment of its own and wake
// the client for each. Held back until the request is complete, they leave
// together (see onCompleted). A long answer is made as its client takes
// it, and is never held. With the mutex held.
void HttpServer::Impl::corkWhole(Conn* c, const Answer& a)
{
    if (!a.chunked || a.more || c->cut || c->corked)
        return;
    int one = 1;
    c->corked = setsockopt(c->fd, IPPROTO_TCP, TCP_CORK, &one, sizeof one) == 0;
}

// What was held back leaves now. With the mutex held.
void HttpServer::Impl::uncork(Conn* c)
{
    if (!c->corked)
        return;
    int zero = 0;
    setsockopt(c->fd, IPPROTO_TCP, TCP_CORK, &zero, sizeof zero);
    c->corked = false;
}

// The library asks for what comes at pos, on the connection's thread,
// which waits here for a piece under way.
ssize_t HttpServer::Impl::read(void* cls, uint64_t, char* buf, size_t max)
{
    std::shared_ptr<Answer>& a = *static_cast<std::shared_ptr<Answer>*>(cls);
    Impl* self = a->server;
    std::unique_lock<std::mutex> lock(self->mutex);
    for (;;) {
        if (self->stopping)
            return MHD_CONTENT_READER_END_WITH_ERROR;
        size_t left = a->buf.size() - a->taken;
        if (a->more && !a->done && !a->producing && left < lowWater) {
            try {
                self->produce(a);
            } catch (...) {
                // (Out of memory, on the library's thread: the answer ends
                // unfinished, and the server goes on.)
                a->producing = false;
                return MHD_CONTENT_READER_END_WITH_ERROR;
            }
        }
        if (left > 0) {
            size_t n = left < max ? left : max;
            memcpy(buf, a->buf.data() + a->taken, n);
            a->taken += n;
            a->total += n;
            if (a->taken == a->buf.size()) {
                // (Swapped out: a string cleared keeps its memory.)
                std::string().swap(a->buf);
                a->taken = 0;
                self->hold(*a, 0);
            }
            return static_cast<ssize_t>(n);
        }
        if (a->done && a->failed && a->chunked && !a->trailers.empty()) {
            // Said in the trailer, after the last chunk (the library sends
            // the response's footers then).
            for (const auto& f : a->trailers)
                MHD_add_response_footer(a->response, f.first.c_str(), f.second.c_str());
            a->trailers.clear();
            return MHD_CONTENT_READER_END_OF_STREAM;
        }
        if (a->done)
            return a->failed ? MHD_CONTENT_READER_END_WITH_ERROR : MHD_CONTENT_READER_END_OF_STREAM;
        // (Its end, a cut or the stop each end the piece soon: see
        // watchAnswer and the server's stop.)
        a->waiting = true;
        a->ready.wait(lock, [&] { return !a->producing || self->stopping; });
        a->waiting = false;
    }
}

void HttpServer::Impl::release(void* cls)
{
    auto* held = static_cast<std::shared_ptr<Answer>*>(cls);
    std::function<bool(std::string&)> more; // (what it holds goes outside the lock)
    {
        std::lock_guard<std::mutex> lock((*held)->server->mutex);
        Answer& a = **held;
        a.closed = true;
        a.server->hold(a, 0);
        // The client has gone before the end: what the answer holds goes
        // now, or as soon as the piece under way has ended.
        if (!a.done) {
            a.abandon();
            if (!a.producing)
                more = std::move(a.more);
        }
    }
    delete held;
}

// The next piece of a long answer, on a thread of the pieces' (never a
// worker of its client's share: see Queue).
void HttpServer::Impl::produce(const std::shared_ptr<Answer>& a)
{
    a->producing = true;
    Job job;
    job.run = [this, a] {
        std::string piece, why;
        bool more = false, failed = false;
        try {
            more = a->more(piece);
        } catch (const std::exception& e) {
            why = e.what();
            log("an answer was cut short: " + why);
            failed = true;
        } catch (...) {
            log("an answer was cut short");
            failed = true;
        }
        std::function<bool(std::string&)> spent; // (what it holds goes outside the lock)
        std::lock_guard<std::mutex> lock(mutex);
        a->producing = false;
        if (a->taken) {
            a->buf.erase(0, a->taken);
            a->taken = 0;
        }
        // What it holds once the piece is added is held to the budget:
        // past it, the answer is cut short here.
        size_t holds = a->buf.size() + piece.size();
        bool whole = false;
        if (a->closed) {
            holds = 0;
        } else if (holds > a->held && !answers.take(a->client, holds - a->held, whole)) {
            why = noRoom(whole);
            log("an answer was cut short: " + why);
            failed = true;
            holds = a->buf.size();
        } else {
            a->held = std::max(a->held, holds);
            a->buf += piece;
        }
        hold(*a, holds);
        a->done = !more || failed || a->closed;
        a->failed = failed;
        if (failed && a->chunked && a->cut) {
            try {
                a->trailers = a->cut(why);
            } catch (...) {
                a->trailers.clear(); // (it ends unfinished)
            }
        }
        if (a->done) {
            spent = std::move(a->more); // what it holds goes now
            a->abandoned = nullptr;
        }
        a->ready.notify_one();
    };
    pieceTurns.post(a->client, std::move(job));
    work[Pieces].notify_one();
}

} // namespace CimXml
