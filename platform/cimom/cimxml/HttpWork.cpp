// The front's HTTP server: a request's way from its head (framing, login)
// through its body to the handler, on its connection's own thread, in its
// client's turn; and the workers of the logins and of long answers' pieces.

#include "HttpServer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <strings.h>
#include <vector>

namespace CimXml {

// A request that waits for its turn, in its client's line (or the one
// queue), with the mutex held.
void HttpServer::Impl::queueAnswer(const std::string& client, Job job)
{
    if (limits.oneQueue)
        oneQueue.push_back(std::move(job));
    else
        answerTurns.post(client, std::move(job));
}

void HttpServer::Impl::Turns::post(const std::string& client, Job job)
{
    waiting++;
    Line& line = lines.try_emplace(client).first->second;
    line.jobs.push_back(std::move(job));
    if (!line.inTurns)
        join(&line);
}

void HttpServer::Impl::Turns::join(Line* line)
{
    line->prev = last;
    line->next = nullptr;
    (last ? last->next : first) = line;
    last = line;
    line->inTurns = true;
}

void HttpServer::Impl::Turns::leave(Line* line)
{
    (line->prev ? line->prev->next : first) = line->next;
    (line->next ? line->next->prev : last) = line->prev;
    line->prev = line->next = nullptr;
    line->inTurns = false;
}

bool HttpServer::Impl::Turns::next(Job& job, Line*& line, unsigned most)
{
    line = nullptr;
    unsigned fewest = most;
    // (None has fewer than none: the first such in the turns is the one.)
    for (Line* l = first; l && fewest > 0; l = l->next) {
        if (l->running < fewest) {
            line = l;
            fewest = l->running;
        }
    }
    if (!line)
        return false;
    leave(line);
    job = std::move(line->jobs.front());
    line->jobs.pop_front();
    if (!line->jobs.empty())
        join(line); // (its next waits behind those of every other client)
    waiting--;
    line->running++;
    return true;
}

void HttpServer::Impl::Turns::sweep()
{
    for (auto it = lines.begin(); it != lines.end();) {
        if (it->second.running == 0 && !it->second.inTurns)
            it = lines.erase(it);
        else
            ++it;
    }
}

void HttpServer::Impl::Turns::clear()
{
    lines.clear();
    first = last = nullptr;
    waiting = 0;
}

size_t HttpServer::waiting() const
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->oneQueue.size() + _impl->answerTurns.waiting + _impl->pieceTurns.waiting;
}

// The request to be handled next of those waiting for their turn (false:
// none may be now), with the mutex held: in the clients' turns (see
// Turns::next), never of a client that holds half of the turns already, so
// that however many of its requests wait on the object manager (a slow
// provider's, say) the others' are answered meanwhile.
bool HttpServer::Impl::nextAnswer(Job& job, Line*& line)
{
    line = nullptr;
    if (limits.oneQueue) {
        if (oneQueue.empty())
            return false;
        job = std::move(oneQueue.front());
        oneQueue.pop_front();
        return true;
    }
    return answerTurns.next(job, line, clientsTurns());
}

unsigned HttpServer::Impl::turns() const
{
    return limits.workers ? limits.workers : 1;
}

unsigned HttpServer::Impl::clientsTurns() const
{
    return std::max(1u, turns() / 2);
}

// The request's turn to be handled, on its connection's thread, with the
// mutex held: at once where the turns and its client's share of them
// allow (as they do whenever no request waits, so that a request costs no
// hand-over to another thread), else in its client's line until a request
// that ends hands it its turn, its deadline passes (Late) or the server
// stops. No request waits while it could go: each that ends hands its turn
// on (endTurn), so that one that comes may go only where none of those
// waiting could, which is when each of them waits for its own client's
// share.
HttpServer::Impl::Turn HttpServer::Impl::takeTurn(Exchange* ex, std::unique_lock<std::mutex>& lock)
{
    if (stopping)
        return Turn::Stopped;
    if (handling < turns()) {
        if (limits.oneQueue) {
            if (oneQueue.empty()) {
                handling++;
                return Turn::Taken;
            }
        } else {
            Line& line = answerTurns.lines.try_emplace(ex->client).first->second;
            if (line.running < clientsTurns() && !line.inTurns) {
                handling++;
                line.running++;
                ex->line = &line;
                return Turn::Taken;
            }
        }
    }
    Job job;
    job.ex = ex;
    if (limits.workerWaitMs > 0)
        job.deadline = ex->request.arrived + limits.workerWaitMs;
    int64_t deadline = job.deadline;
    ex->granted = false;
    queueAnswer(ex->client, std::move(job));
    auto given = [this, ex] { return ex->granted || stopping; };
    std::condition_variable& wake = *ex->conn->wake;
    if (deadline)
        wake.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadline)), given);
    else
        wake.wait(lock, given);
    if (!ex->granted) {
        withdraw(ex);
        return stopping ? Turn::Stopped : Turn::Late;
    }
    if (stopping) {
        endTurn(ex);
        return Turn::Stopped;
    }
    return Turn::Taken;
}

// The request's turn ends, handed to the one to go next (see takeTurn),
// with the mutex held.
std::shared_ptr<std::condition_variable> HttpServer::Impl::endTurn(Exchange* ex)
{
    handling--;
    if (ex->line)
        ex->line->running--;
    ex->line = nullptr;
    Job job;
    Line* line = nullptr;
    if (stopping || handling >= turns() || !nextAnswer(job, line))
        return nullptr;
    handling++;
    job.ex->line = line;
    job.ex->granted = true;
    return job.ex->conn->wake;
}

// A request that waited for its turn and goes without it leaves its line,
// with the mutex held.
void HttpServer::Impl::withdraw(Exchange* ex)
{
    auto out = [ex](std::deque<Job>& jobs) {
        auto it = std::find_if(jobs.begin(), jobs.end(), [ex](const Job& j) { return j.ex == ex; });
        if (it == jobs.end())
            return false;
        jobs.erase(it);
        return true;
    };
    if (limits.oneQueue) {
        out(oneQueue);
        return;
    }
    auto l = answerTurns.lines.find(ex->client);
    if (l == answerTurns.lines.end() || !out(l->second.jobs))
        return;
    answerTurns.waiting--;
    if (l->second.jobs.empty() && l->second.inTurns)
        answerTurns.leave(&l->second);
}

// The lines of clients with nothing waiting or under way go, with the
// mutex held.
void HttpServer::Impl::sweepLines()
{
    answerTurns.sweep();
    pieceTurns.sweep();
}

// A request that waited too long for its turn, answered so on its own
// thread.
void HttpServer::Impl::handleLate(Exchange* ex)
{
    HttpAnswer& answer = ex->answer;
    answer._room = [this, ex](size_t bytes) { return room(ex, bytes); };
    try {
        if (handlers.late)
            handlers.late(ex->request, answer);
    } catch (...) {
        log("a request waited too long and could not be answered so");
    }
    answer._room = nullptr;
    if (!answer.sent())
        answer.send(503);
    dropBody(ex);
}

// A worker: the logins' turns as nextLogin hands them out, or the pieces
// of long answers in their clients' turns (at most half of the pieces'
// threads one client's).
void HttpServer::Impl::workLoop(Queue queue)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (stopping)
            return;
        Job job;
        Line* line = nullptr;
        int64_t waitMs = -1;
        bool have;
        if (queue == Logins) {
            if (handlers.nextLogin)
                job.run = handlers.nextLogin(waitMs);
            have = job.run != nullptr;
        } else {
            have = pieceTurns.next(job, line, std::max(1u, (limits.pieceMakers ? limits.pieceMakers : 1) / 2));
        }
        if (!have) {
            if (waitMs < 0)
                work[queue].wait(lock);
            else
                work[queue].wait_for(lock, std::chrono::milliseconds(waitMs));
            continue;
        }
        lock.unlock();
        try {
            job.run();
        } catch (...) {
            // (Each job answers its own failures; none ends the server.)
            log("a job of the server failed");
        }
        job = Job(); // what it holds goes before the lock is taken
        lock.lock();
        if (line)
            line->running--;
    }
}

MHD_Result HttpServer::Impl::onRequest(void* cls, MHD_Connection* mc, const char* url, const char* method,
                                        const char* version, const char* data, size_t* size, void** requestContext)
{
    // (The connection's thread is the library's: whatever the request's way
    // throws, out of memory say, ends the connection, not the server.)
    Impl* self = static_cast<Impl*>(cls);
    try {
        return self->request(mc, url, method, version, data, size, requestContext);
    } catch (...) {
        self->log("a request could not be served");
        return MHD_NO;
    }
}

MHD_Result HttpServer::Impl::request(MHD_Connection* mc, const char* url, const char* method,
                                      const char* version, const char* data, size_t* size, void** requestContext)
{
    Exchange* ex = static_cast<Exchange*>(*requestContext);
    if (!ex) {
        ex = new Exchange;
        *requestContext = ex;
        bool control;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ex->conn = connOf(mc);
            if (stopping || !ex->conn || ex->conn->cut)
                return MHD_NO;
            ex->request.peer = ex->conn->peer;
            ex->request.who = ex->conn->who;
            // The library hands the target on unescaped and cut at a NUL;
            // the version follows the target as it came in the request
            // line, so one that ended early held a NUL.
            control = ex->conn->targetControl || version != url + ex->conn->targetLength + 1;
        }
        HttpRequest& r = ex->request;
        r.method = method;
        r.target = url;
        r.version = version;
        ex->http11 = r.http11();
        // (Counted first, so that the list is made once, not grown.)
        const int headers = MHD_get_connection_values(mc, MHD_HEADER_KIND, nullptr, nullptr);
        r.headers.reserve(headers > 0 ? static_cast<size_t>(headers) : 0);
        MHD_get_connection_values(mc, MHD_HEADER_KIND, &Impl::collect, &r);
        if (control)
            return refuse(mc, ex, 400, "a control character in the request target");
        std::string why;
        if (int status = framing(ex, why))
            return refuse(mc, ex, status, why);
        // Asked under the lock, so that no worker takes the login's turn
        // before the connection waits for it.
        std::unique_lock<std::mutex> lock(mutex);
        auto turn = [this, ex](bool verify) {
            bool ok = false;
            try {
                ok = verify && handlers.verify && handlers.verify(ex->request);
            } catch (...) {
                log("a login could not be verified");
            }
            std::lock_guard<std::mutex> lock(mutex);
            ex->state = ok ? Exchange::Verified : Exchange::Refused;
            // Authenticated from now, not only once its thread takes it
            // up again: meanwhile it is mid-request, and keeps its slot.
            ex->conn->authenticated = ok;
            ex->conn->login = Conn::NotWaiting;
            ex->conn->wake->notify_one();
        };
        HttpLogin login = handlers.login ? handlers.login(r, turn) : HttpLogin::Refused;
        if (login == HttpLogin::Verify || login == HttpLogin::VerifyFamiliar) {
            ex->state = Exchange::Verifying;
            ex->conn->login = login == HttpLogin::VerifyFamiliar ? Conn::WaitingFamiliar : Conn::Waiting;
            loginsWaited++;
            work[Logins].notify_one();
            // The connection's thread waits for the turn, which a worker
            // for logins hands it; once stopping, until none of those is
            // left to hand it one (the turn refers to this request).
            ex->conn->wake->wait(lock, [this, ex] { return ex->state != Exchange::Verifying || workersDone; });
            if (ex->state == Exchange::Verifying || stopping)
                return MHD_NO;
        } else {
            // (mid-request from now: it keeps its slot)
            ex->conn->authenticated = ex->conn->authenticated || login == HttpLogin::Accepted;
            ex->state = login == HttpLogin::Accepted ? Exchange::Verified : Exchange::Refused;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || ex->conn->cut)
            return MHD_NO;
    }
    switch (ex->state) {
    case Exchange::Refused:
        return refuseBody(mc, ex, 401, "without valid credentials");
    case Exchange::Verified: {
        // A declared length past the limit is refused before any of the
        // body is read; within it, the body is charged to the budget only
        // as it arrives, so that a length declared and not sent holds none.
        {
            std::lock_guard<std::mutex> lock(mutex);
            ex->conn->authenticated = true;
            ex->client = ex->request.client();
        }
        if (ex->declared > limits.maxBody)
            return refuseBody(mc, ex, 413, "the body is longer than " + std::to_string(limits.maxBody) + " bytes");
        ex->state = Exchange::Body;
        return MHD_YES;
    }
    case Exchange::Body: {
        if (*size) {
            std::string& body = ex->request.body;
            size_t need = body.size() + *size;
            // The body grows by doubling up to its bound (the declared
            // length, or the limit), and chunks are charged as it grows.
            size_t grown = need <= body.capacity() ? body.capacity()
                                                   : std::min(std::max(need, 2 * body.capacity()),
                                                              ex->hasLength ? ex->declared : limits.maxBody);
            const char* full = nullptr;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (need <= limits.maxBody)
                    full = charge(ex, grown);
            }
            if (need > limits.maxBody)
                refuseBody(mc, ex, 413, "the body is longer than " + std::to_string(limits.maxBody) + " bytes");
            else if (full)
                refuseBody(mc, ex, 503, full);
            else
                receive(body, data, *size, grown);
            *size = 0;
            return MHD_YES;
        }
        // The body has come: handled here, on the connection's thread, in
        // its client's turn, and answered at once.
        Turn turn;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ex->conn->complete = true;
            ex->state = Exchange::Handling;
            ex->request.arrived = nowMs();
            turn = takeTurn(ex, lock);
        }
        if (turn == Turn::Stopped)
            return MHD_NO;
        if (turn == Turn::Late) {
            handleLate(ex);
        } else {
            handle(ex);
            std::shared_ptr<std::condition_variable> next;
            {
                std::lock_guard<std::mutex> lock(mutex);
                next = endTurn(ex);
            }
            // (Woken once the lock is free: woken under it, it would only
            // wait for it again.)
            if (next)
                next->notify_one();
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            ex->state = Exchange::Handled;
            ex->request = HttpRequest(); // (its body went once handled)
        }
        return queue(mc, ex, false);
    }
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
    case Exchange::Verifying:
    case Exchange::Handling:
    case Exchange::Handled:
        break; // (never called again in these: its thread waits in them)
    }
    return MHD_NO;
}

// A control character in the target as it came, or escaped in it.
void HttpServer::Impl::lookAtTarget(Conn* c, const char* target)
{
    c->targetLength = target ? strlen(target) : 0;
    c->targetControl = false;
    auto control = [](unsigned u) { return u < 0x20 || u == 0x7f; };
    for (size_t i = 0; i < c->targetLength; i++) {
        unsigned char u = static_cast<unsigned char>(target[i]);
        if (u == '%' && isxdigit(static_cast<unsigned char>(target[i + 1])) &&
            isxdigit(static_cast<unsigned char>(target[i + 2]))) {
            char hex[3] = {target[i + 1], target[i + 2], 0};
            u = static_cast<unsigned char>(strtoul(hex, nullptr, 16));
            i += 2;
        }
        c->targetControl = c->targetControl || control(u);
    }
}

MHD_Result HttpServer::Impl::collect(void* cls, MHD_ValueKind, const char* key, const char* value)
{
    static_cast<HttpRequest*>(cls)->headers.emplace_back(key, value ? value : "");
    return MHD_YES;
}

// The body's framing: a length, or chunks; never both, never two, never
// until the connection ends; header values without control characters.
int HttpServer::Impl::framing(Exchange* ex, std::string& why)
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
    } else if (!encodings && (r.method == "POST" || r.method == "M-POST" || r.method == "PUT")) {
        why = "a body without a length";
        return 411;
    }
    return 0;
}

void HttpServer::Impl::handle(Exchange* ex)
{
    HttpAnswer& answer = ex->answer;
    answer._room = [this, ex](size_t bytes) { return room(ex, bytes); };
    try {
        handlers.handle(ex->request, answer);
    } catch (const std::exception& e) {
        log(std::string("a request failed: ") + e.what());
    } catch (...) {
        // (Whatever the code below throws: the server outlives it.)
        log("a request failed");
    }
    answer._room = nullptr;
    if (!answer.sent())
        answer.send(500);
    dropBody(ex);
}

bool HttpServer::Impl::Budget::take(const std::string& client, size_t more, bool& whole)
{
    whole = held + more > most;
    if (whole)
        return false;
    size_t& mine = by[client];
    if (mine + more > share) {
        if (mine == 0)
            by.erase(client);
        return false;
    }
    held += more;
    mine += more;
    return true;
}

void HttpServer::Impl::Budget::force(const std::string& client, size_t more)
{
    held += more;
    by[client] += more;
}

void HttpServer::Impl::Budget::giveBack(const std::string& client, size_t less)
{
    if (less == 0)
        return;
    held -= less;
    auto mine = by.find(client);
    if ((mine->second -= less) == 0)
        by.erase(mine);
}

// Charges the bodies' budget for the body to hold that much (what it holds
// already charged): why not, and nothing charged, when all bodies would then
// pass the budget, or this client's would pass its share. A client
// (HttpRequest::client) holds at most a quarter of the budget, or one
// body of the limit where that is more, so that however many bodies it
// sends at once others still find room. With the mutex held.
const char* HttpServer::Impl::charge(Exchange* ex, size_t capacity)
{
    if (capacity <= ex->charged)
        return nullptr;
    bool whole;
    if (!bodies.take(ex->client, capacity - ex->charged, whole))
        return whole ? "the bodies being received would pass their budget"
                     : "the bodies being received from there would pass its share of their budget";
    ex->charged = capacity;
    return nullptr;
}

// With the mutex held.
void HttpServer::Impl::giveBack(Exchange* ex)
{
    bodies.giveBack(ex->client, ex->charged);
    ex->charged = 0;
}

// Appends to the body, grown first to hold that much (into a string of
// its own: the string's own growth would pass what was charged).
void HttpServer::Impl::receive(std::string& body, const char* data, size_t size, size_t capacity)
{
    if (body.capacity() < capacity) {
        std::string grown;
        grown.reserve(capacity);
        grown += body;
        body.swap(grown);
    }
    body.append(data, size);
}

// The body's memory goes back, and then its share of the budget. (Swapped
// out: a string assigned an empty one keeps its memory.)
void HttpServer::Impl::dropBody(Exchange* ex)
{
    bool big = ex->request.body.capacity() > (1u << 20);
    std::string().swap(ex->request.body);
    if (big)
        malloc_trim(0);
    std::lock_guard<std::mutex> lock(mutex);
    giveBack(ex);
}

void HttpServer::Impl::onCompleted(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode)
{
    Impl* self = static_cast<Impl*>(cls);
    Exchange* ex = static_cast<Exchange*>(*requestContext);
    *requestContext = nullptr;
    std::lock_guard<std::mutex> lock(self->mutex);
    if (ex && ex->conn) {
        Conn* c = ex->conn;
        // (Its answer, or what the library wrote of it, is out.)
        uncork(c);
        c->requestStart = 0;
        c->idleSince = nowMs();
        c->idleOrder = ++self->sequence;
        c->answer.reset();
        c->windowStart = 0;
    }
    if (ex) {
        self->giveBack(ex);
        self->answers.giveBack(ex->client, ex->held);
    }
    delete ex;
}

} // namespace CimXml
