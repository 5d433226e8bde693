// The CIM-XML front over HTTP.

#include "Front.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "CimClient.h"
#include "CimXml.h"
#include "Export.h"
#include "Http.h"
#include "JsonText.h"
#include "ObjectManager.h"

using nlohmann::json;

namespace CimXml {

namespace {

const char contentType[] = "application/xml; charset=\"utf-8\"";
constexpr size_t chunkSize = 64u << 10;

// The answers that may be long leave in chunks as they arrive.
bool streamed(const std::string& op)
{
    return op == "EnumerateInstances" || op == "EnumerateInstanceNames" || op == "Associators" ||
           op == "AssociatorNames" || op == "References" || op == "ReferenceNames" || op == "EnumerateClasses" ||
           op == "EnumerateClassNames";
}

// A file read whole through one descriptor, opened without following a
// link and checked on that descriptor: it must belong to root (or us),
// and only its owner may write it; only its owner may read a secret (a
// key, the credentials), while anyone may read a certificate.
std::string readFileChecked(const std::string& file, const std::string& what, bool secret)
{
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        throw std::runtime_error("cannot read the " + what + " " + file +
                                 (errno == ELOOP ? ": it is a symbolic link" : ": " + std::string(strerror(errno))));
    struct stat st;
    std::string text;
    bool fit = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == 0 || st.st_uid == geteuid()) &&
               !(st.st_mode & (secret ? 077 : 022));
    char buf[65536];
    ssize_t n = 0;
    while (fit && (n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(fd);
    if (!fit)
        throw std::runtime_error("the " + what + " " + file +
                                 (secret ? " must be a file of root's (or ours) that only its owner may read"
                                         : " must be a file of root's (or ours) that only its owner may write"));
    if (n < 0)
        throw std::runtime_error("cannot read the " + what + " " + file + ": " + strerror(errno));
    return text;
}

} // namespace

namespace {

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The front's connections to the object manager: at most its share of them
// open at once, the idle ones kept between requests. A connection goes
// back only when its last answer was read whole, and one the object
// manager has closed meanwhile is not taken again. One given up on (its
// answer late, or not read whole) still counts, against the share and its
// client's part of it, until the object manager has closed it: the object
// manager keeps its room for it until its call returns, and the front
// never asks for more than it has. Such a connection is ended on the
// front's side (what still comes on it is read and dropped, so that the
// object manager's writes do not wait) and watched on a thread of the
// pool's own until the object manager closes its end. One client
// (HttpRequest::client) takes at most half of the share, and its requests
// past that wait in its own line (on the workers they hold, of which it
// has at most half), behind those of every client holding fewer, so that
// however many slow or hung calls it keeps under way another client is
// still served. Every wait on a
// connection is bounded, and a stop cuts them all. Until a request's
// answer begins, its waits (for a connection, and on one) all end by its
// deadline, FrontConfig::objectManagerTimeoutMs from its arrival: its
// wait for a worker counts too.
class Front::Pool {
public:
    Pool(const std::string& socket, size_t kept, const FrontConfig& c)
        : _socket(socket), _kept(kept), _most(std::max<size_t>(1, c.objectManagerConnections)),
          _each(std::max<size_t>(1, _most / 2)), _timeoutMs(std::max<int64_t>(1, c.objectManagerTimeoutMs)), _cut(std::make_shared<CmpiCpp::CimCut>())
    {
        if (pipe2(_wake, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error(std::string("pipe: ") + strerror(errno));
        _reaper = std::thread([this] { reap(); });
    }
    ~Pool()
    {
        stop();
        _reaper.join();
        close(_wake[0]);
        close(_wake[1]);
    }
    // Every wait under way on a connection ends, and none begins again
    // (the requests are answered the failure).
    void stop()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _cut->cut();
        _back.notify_all();
    }
    // An idle connection still open (kept), else a new one while fewer than
    // the share are open, for a client that has fewer than its part. Past
    // that, the request waits in its client's line until its deadline (then
    // it is late); the connection that comes back goes to the client
    // holding the fewest of those waiting, the first of its line (the
    // clients that hold as few, the one whose first has waited longest), so
    // that a client past its part waits behind every other.
    std::unique_ptr<CmpiCpp::CimClient> take(const std::string& client, bool& kept, int64_t deadline)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        Client& mine = _clients[client];
        const uint64_t ticket = ++_tickets;
        mine.line.push_back(ticket);
        auto turn = [this, &mine, ticket] {
            if (_cut->isCut())
                return true;
            if ((_idle.empty() && _open >= _most) || mine.taken >= _each || mine.line.front() != ticket)
                return false;
            for (const auto& other : _clients) {
                const Client& c = other.second;
                if (&c != &mine && !c.line.empty() && c.taken < _each &&
                    (c.taken < mine.taken || (c.taken == mine.taken && c.line.front() < ticket)))
                    return false;
            }
            return true;
        };
        const bool came =
            _back.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadline)), turn);
        mine.line.erase(std::find(mine.line.begin(), mine.line.end(), ticket));
        // (Whoever waits next in its line, or for a second free one, looks.)
        _back.notify_all();
        if (!came) {
            forget(client, mine);
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, CmpiCpp::CimClient::lateMessage);
        }
        mine.taken++;

        while (!_idle.empty()) {
            std::unique_ptr<CmpiCpp::CimClient> c = std::move(_idle.back());
            _idle.pop_back();
            pollfd p = {c->fd(), POLLIN, 0};
            if (!c->unread() && poll(&p, 1, 0) == 0) {
                kept = true;
                return c;
            }
            _open--;
        }
        _open++;
        lock.unlock();
        kept = false;
        try {
            return fresh(deadline);
        } catch (...) {
            drop(client);
            throw;
        }
    }
    // A new connection in place of a taken one (which the caller closes).
    std::unique_ptr<CmpiCpp::CimClient> fresh(int64_t deadline)
    {
        std::unique_ptr<CmpiCpp::CimClient> c(new CmpiCpp::CimClient(_socket, left(deadline), _cut));
        c->forExchanges();
        return c;
    }
    // What is left until the deadline (which a request's waits never pass:
    // past it, it is late).
    static int64_t left(int64_t deadline)
    {
        int64_t ms = deadline - steadyMs();
        if (ms <= 0)
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, CmpiCpp::CimClient::lateMessage);
        return ms;
    }
    int64_t timeoutMs() const { return _timeoutMs; }
    // The requests waiting for a connection (for tests).
    size_t waiting()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        size_t n = 0;
        for (const auto& c : _clients)
            n += c.second.line.size();
        return n;
    }
    // A taken connection back, whole.
    void give(const std::string& client, std::unique_ptr<CmpiCpp::CimClient> c)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_idle.size() < _kept)
            _idle.push_back(std::move(c));
        else
            _open--;
        returned(client);
    }
    // A taken connection closed.
    void drop(const std::string& client)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _open--;
        returned(client);
    }
    // A taken connection given up on: it counts as taken until the object
    // manager has closed it (at once once stopping). Its answer is no
    // longer read, so that the object manager's writes of it fail (and a
    // provider making items is refused the next); and it is asked one more
    // request, so that an object manager that has answered already and
    // waits for the next sees that failure too. Either way it then closes
    // its end, which is all that is watched for here.
    void leave(const std::string& client, std::unique_ptr<CmpiCpp::CimClient> c)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (!_reaping) {
            lock.unlock();
            c.reset();
            drop(client);
            return;
        }
        shutdown(c->fd(), SHUT_RD);
        static const std::string bye = [] {
            std::string text = json{{"op", "ping"}}.dump();
            uint32_t n = htonl(static_cast<uint32_t>(text.size()));
            return std::string(reinterpret_cast<const char*>(&n), 4) + text;
        }();
        if (::send(c->fd(), bye.data(), bye.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        } // (it has closed, or reads no more: either way it ends the connection)
        _leaving.push_back({client, std::move(c)});
        if (::write(_wake[1], "x", 1) < 0) {
        } // (full: the reaper has been woken already)
    }

private:
    struct Client {
        size_t taken = 0;
        std::deque<uint64_t> line; // the tickets of its requests waiting, in the order they came
    };
    struct Leaving {
        std::string client;
        std::unique_ptr<CmpiCpp::CimClient> om;
    };
    // The connections given up on, until the object manager closes each
    // (or the pool stops).
    void reap()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        std::vector<pollfd> fds;
        char buf[64];
        while (!_cut->isCut()) {
            fds.assign({{_wake[0], POLLIN, 0}, {_cut->fd(), POLLIN, 0}});
            // (Ended on this side for reading: only the end of the object
            // manager's side, or a failure, shows.)
            for (const Leaving& l : _leaving)
                fds.push_back({l.om->fd(), 0, 0});
            lock.unlock();
            int r = poll(fds.data(), fds.size(), -1);
            while (r > 0 && fds[0].revents && ::read(_wake[0], buf, sizeof buf) > 0) {
            }
            lock.lock();
            // (Only this thread takes from _leaving: those polled are its
            // first entries still, in order.)
            for (size_t i = fds.size(); r > 0 && i-- > 2;) {
                if (!fds[i].revents)
                    continue;
                Leaving l = std::move(_leaving[i - 2]);
                _leaving.erase(_leaving.begin() + static_cast<long>(i - 2));
                l.om.reset();
                _open--;
                returned(l.client);
            }
        }
        _reaping = false;
        for (Leaving& l : _leaving) {
            l.om.reset();
            _open--;
            returned(l.client);
        }
        _leaving.clear();
    }
    // With the mutex held. Those waiting may be waiting for another
    // client's connection than this one: each looks.
    void returned(const std::string& client)
    {
        auto it = _clients.find(client);
        it->second.taken--;
        forget(client, it->second);
        _back.notify_all();
    }
    void forget(const std::string& client, const Client& c)
    {
        if (c.taken == 0 && c.line.empty())
            _clients.erase(client);
    }

    std::string _socket;
    size_t _kept, _most;
    size_t _each; // one client's part of the share
    int64_t _timeoutMs;
    std::shared_ptr<CmpiCpp::CimCut> _cut;
    std::mutex _mutex;
    std::condition_variable _back;
    size_t _open = 0;      // taken or idle
    uint64_t _tickets = 0; // given to the requests that wait, in the order they came
    std::vector<std::unique_ptr<CmpiCpp::CimClient>> _idle;
    std::map<std::string, Client> _clients; // taking or waiting (or with a connection leaving)
    std::vector<Leaving> _leaving;          // taken still, until closed
    bool _reaping = true;                   // false once the reaper has stopped
    int _wake[2] = {-1, -1};                // tells the reaper of one more leaving
    std::thread _reaper;
};

namespace {

// Whether the object manager may be asked a request twice: it changes
// nothing.
bool repeatable(const json& request)
{
    static const char* const reads[] = {"get",        "enumerate",      "enumerateNames",      "associators",
                                        "associatorNames", "references", "referenceNames", "getClass",
                                        "enumerateClasses", "enumerateClassNames", "getQualifier",
                                        "enumerateQualifiers"};
    std::string op = request.value("op", std::string());
    for (const char* r : reads)
        if (op == r)
            return true;
    return false;
}

// A connection of the pool for one use: given back if the use marked it
// whole, closed otherwise. Each wait on it before its answer has begun is
// bounded by the request's deadline (see bound).
struct Lease {
    Lease(Front::Pool& pool, const std::string& client, int64_t deadline)
        : pool(pool), client(client), deadline(deadline), om(pool.take(client, kept, deadline))
    {
    }
    ~Lease()
    {
        if (whole)
            pool.give(client, std::move(om));
        else
            pool.leave(client, std::move(om));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    CmpiCpp::CimClient* operator->() { return om.get(); }
    // The next wait ends by the deadline (past it, it is late).
    CmpiCpp::CimClient& bound()
    {
        om->setTimeout(Front::Pool::left(deadline));
        return *om;
    }
    // Its answer has begun: each wait from now on has the whole bound.
    void begun() { om->setTimeout(pool.timeoutMs()); }
    // Sends the request and reads the first message of its answer. A kept
    // connection the object manager has closed meanwhile (nothing of the
    // answer came on it) is replaced by a new one, once, where the request
    // cannot have been taken or may be asked twice.
    // The message's text, unparsed.
    std::string beginText(const json& request)
    {
        for (;;) {
            bool sent = true;
            CmpiCpp::CimClient& c = bound(); // (past the deadline: late, not closed)
            try {
                c.send(request);
            } catch (const CmpiCpp::CmpiStatus&) {
                sent = false;
            }
            std::string first;
            bool got = sent && bound().receiveText(first);
            size_t at = first.find_first_not_of(" \t\r\n");
            if (got && at != std::string::npos && first[at] == '{')
                return first;
            if (!kept || got || (sent && !repeatable(request)))
                throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
            kept = false;
            om = pool.fresh(deadline);
        }
    }
    json begin(const json& request)
    {
        json first = json::parse(beginText(request), nullptr, false);
        if (first.is_discarded())
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager sent a malformed answer");
        return first;
    }
    // An answer had whole: itself, a failure thrown as CmpiStatus.
    json ended(json answer)
    {
        whole = true;
        if (!answer.value("ok", false))
            throw CmpiCpp::CmpiStatus(answer.value("code", int(CMPI_RC_ERR_FAILED)),
                                      answer.value("message", std::string()));
        return answer;
    }
    // The whole answer (a failure thrown as CmpiStatus).
    json call(const json& request)
    {
        json answer, piece = begin(request);
        while (!CmpiCpp::mergePiece(answer, std::move(piece)))
            if (!bound().receive(piece) || !piece.is_object())
                throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
        return ended(std::move(answer));
    }
    // An answer of one piece (GetClass's), its member key taken out as its
    // text, read in place; the rest as call answers it.
    json callTaking(const json& request, const std::string& key, std::string& text)
    {
        return callReading(request, key, [&text](CmpiCpp::JsonCursor& c) { text.assign(c.skip()); });
    }
    // The same with the member's value read in place by read as it is come
    // to, not taken out as a text to be read again. What read throws is
    // thrown once the answer is had whole and says ok, as a failure of
    // that text read after would be.
    json callReading(const json& request, const std::string& key,
                     const std::function<void(CmpiCpp::JsonCursor&)>& read)
    {
        std::exception_ptr failed;
        const std::string first = beginText(request);
        const std::string rest = CmpiCpp::takeMembers(first, [&](std::string_view k, CmpiCpp::JsonCursor& c) {
            if (k != key)
                return false;
            const CmpiCpp::JsonCursor at = c;
            try {
                read(c);
            } catch (...) {
                failed = std::current_exception();
                c = at;
                c.skip(); // (the rest of the answer read still)
            }
            return true;
        });
        // (What is left of an answer had whole is most often its status alone.)
        json answer = rest == "{\"ok\":true}" ? json{{"ok", true}} : json::parse(rest, nullptr, false);
        if (answer.is_discarded() || answer.value("more", false))
            throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager sent a malformed answer");
        answer = ended(std::move(answer));
        if (failed)
            std::rethrow_exception(failed);
        return answer;
    }
    Front::Pool& pool;
    const std::string client; // whose share it is taken from
    const int64_t deadline;   // the request's (steady clock, ms)
    bool kept = false; // om was kept from an earlier use
    std::unique_ptr<CmpiCpp::CimClient> om;
    bool whole = false;
};

// The connection of a long answer, between the calls that make its pieces
// (and the one that ends it when its client has gone, on another thread).
// It goes back to the pool as soon as the answer's last piece has come,
// before the client has the tail: a keep-alive client's next request finds
// it there.
struct Streamed {
    std::mutex mutex; // guards lease against cut (only the pieces' calls change it)
    std::unique_ptr<Lease> lease;
    void giveBack()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (lease)
            lease->whole = true;
        lease.reset();
    }
    void cut()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (lease)
            (*lease)->cut();
    }
};

// An answer the front has no room to hold for its client (see
// FrontConfig::answerBudget).
std::string tooLong(const Call& call, size_t size, const char* why)
{
    return errorResponse(call, CMPI_RC_ERR_FAILED,
                         "the answer of " + std::to_string(size) + " bytes is not sent: " + why);
}

// A class as the object manager serves it, whole (LocalOnly false), with
// its qualifiers or without, and only the properties named where they are
// (a failure thrown as CmpiStatus).
json servedClass(Front::Pool& pool, const std::string& client, int64_t deadline, const std::string& ns,
                 const std::string& cls, const json& user, bool qualifiers, const json& properties = json())
{
    json request = {{"op", "getClass"},   {"namespace", ns},                {"class", cls},
                    {"localOnly", false}, {"includeQualifiers", qualifiers}, {"user", user}};
    if (!properties.is_null())
        request["properties"] = properties;
    Lease om(pool, client, deadline);
    return om.call(request)["class"];
}

// The key names of a class, from its declaration as the object manager
// serves it (none where it declares no such class): what it keeps costs
// nothing here.
std::vector<std::string> keyNames(Front::Pool& pool, const std::string& client, int64_t deadline,
                                  const std::string& ns, const std::string& cls, const json& user)
{
    std::vector<std::string> keys;
    json declared;
    try {
        declared = servedClass(pool, client, deadline, ns, cls, user, true);
    } catch (const CmpiCpp::CmpiStatus& s) {
        if (s.getRC() != CMPI_RC_ERR_NOT_FOUND)
            throw;
        return keys;
    }
    const json& properties = declared["properties"];
    for (const json& p : properties.is_array() ? properties : json::array()) {
        const json& qualifiers = p.is_object() && p.contains("qualifiers") ? p["qualifiers"] : json::array();
        for (const json& q : qualifiers.is_array() ? qualifiers : json::array())
            if (q.is_object() && strcasecmp(q.value("name", std::string()).c_str(), "Key") == 0 &&
                q.value("value", json()) == true && p.contains("name") && p["name"].is_string())
                keys.push_back(p["name"]);
    }
    return keys;
}

// The path of a new instance: its class and the values of its keys. A
// class the object manager does not declare gets the keys the standard
// classes use.
std::string newInstancePath(Front::Pool& pool, const std::string& client, int64_t deadline, const json& request)
{
    std::string ns = request["namespace"], cls = request["class"];
    std::vector<std::string> keys = keyNames(pool, client, deadline, ns, cls, request["user"]);
    if (keys.empty())
        keys = {"CreationClassName", "Name", "SystemCreationClassName", "SystemName", "Filter", "Handler",
                "DeviceID", "InstanceID", "Id"};
    std::string path = ns + ":" + cls, sep = ".";
    for (const json& p : request["properties"]) {
        std::string name = p.value("name", std::string());
        bool key = false;
        for (const std::string& k : keys)
            key = key || strcasecmp(k.c_str(), name.c_str()) == 0;
        if (!key || p.value("array", false) || !p.contains("value") || p["value"].is_null())
            continue;
        const json& v = p["value"];
        path += sep + name + "=" + (v.is_string() ? quotedText(v.get<std::string>()) : v.dump());
        sep = ",";
    }
    return path;
}

} // namespace

std::string defaultCredentials()
{
    const char* e = getenv("KAV_CIMXML_CREDENTIALS");
    return e && *e ? e : "/etc/kavcimxml.credentials";
}

Front::Front(const FrontConfig& config)
    : _config(config), _replaced(new ReplacedText([this](const std::string& line) { log(line); })),
      _written(new WrittenClasses)
{
    // Never served without: every request names its user.
    if (_config.credentials.empty())
        throw std::runtime_error("no credentials file to authenticate requests by");
    // Looked at before it is read: a change made meanwhile is read again.
    struct stat seen = {};
    lstat(_config.credentials.c_str(), &seen);
    // A login waits for its hash no longer than its request may take.
    LoginLimits logins = _config.logins;
    logins.maxWaitMs = std::min<int64_t>(logins.maxWaitMs, static_cast<int64_t>(_config.readTimeoutSeconds) * 1000);
    _logins.reset(new Logins(
        parseCredentials(readFileChecked(_config.credentials, "credentials file", true), _config.credentials),
        logins));
    HttpLimits limits;
    // A password crosses the network only inside TLS.
    if (_config.certificate.empty() != _config.key.empty())
        throw std::runtime_error("a certificate needs its key, and a key its certificate");
    if (_config.certificate.empty() && !loopbackOnly(_config.bindAddress))
        throw std::runtime_error("serving on " + _config.bindAddress +
                                 ", outside loopback, needs a certificate and its key (--cert, --key)");
    if (!_config.certificate.empty()) {
        limits.certificate = readFileChecked(_config.certificate, "certificate", false);
        limits.key = readFileChecked(_config.key, "key", true);
    }
    limits.maxBody = _config.maxBody;
    limits.bodyBudget = _config.bodyBudget;
    limits.answerBudget = _config.answerBudget;
    limits.requestMs = static_cast<int64_t>(_config.readTimeoutSeconds) * 1000;
    limits.perClient = _config.connectionsPerClient;
    limits.maxConnections = _config.maxConnections;
    limits.idleMs = _config.idleTimeoutMs;
    limits.loginMs = _config.loginTimeoutMs;
    limits.answerWindowMs = _config.answerWindowMs;
    limits.answerMinBytes = _config.answerMinBytes;
    limits.workers = _config.workers;
    // (The object manager's bound runs from a request's arrival.)
    limits.workerWaitMs = std::max<int64_t>(1, _config.objectManagerTimeoutMs);
    limits.oneQueue = _config.oneWorkQueue;
    // As many kept as workers use at once.
    _pool.reset(new Pool(_config.socket, _config.workers, _config));
    HttpHandlers handlers;
    handlers.realm = "kavcimom";
    handlers.always = {{"CIMOperation", "MethodResponse"}};
    handlers.log = [this](const std::string& line) { log(line); };
    handlers.login = [this](HttpRequest& req, std::function<void(bool)> turn) {
        switch (_logins->check(req.header("Authorization"), req.who, req.user, std::move(turn))) {
        case Logins::Accepted: return HttpLogin::Accepted;
        case Logins::Verify: return HttpLogin::Verify;
        case Logins::Familiar: return HttpLogin::VerifyFamiliar;
        default: return HttpLogin::Refused;
        }
    };
    handlers.nextLogin = [this](int64_t& waitMs) { return _logins->next(waitMs); };
    handlers.verify = [this](HttpRequest& req) {
        return _logins->verify(req.header("Authorization"), req.who, req.user);
    };
    handlers.handle = [this](HttpRequest& req, HttpAnswer& res) { serve(req, res); };
    handlers.late = [this](HttpRequest& req, HttpAnswer& res) { late(req, res); };
    handlers.owner = _config.peerOwner;
    if (_config.exportIndications) {
        ExportConfig exports;
        exports.socket = _config.socket;
        exports.anyHost = _config.exportToAnyHost;
        if (!_config.exportCaFile.empty())
            exports.authorities = readFileChecked(_config.exportCaFile, "CA file", false);
        exports.queue = _config.exportQueue;
        exports.timeoutMs = _config.exportTimeoutMs;
        exports.senders = _config.exportSenders;
        exports.destinations = _config.exportDestinations;
        exports.log = [this](const std::string& line) { log(line); };
        _exporter.reset(new Exporter(exports));
    }
    _http.reset(new HttpServer(_config.bindAddress, _config.port, limits, handlers));
    _port = _http->port();
    _credentialsThread = std::thread([this, seen] { watchCredentials(seen); });
}

namespace {

// The extension the CIM operations are over HTTP, as a request declares
// it mandatory under the HTTP Extension Framework (an M-POST).
const char cimMapping[] = "http://www.dmtf.org/cim/mapping/http/v1.0";

void skipSpace(const std::string& v, size_t& i)
{
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t'))
        i++;
}

// A token or a quoted string at i (its escapes undone); false where a
// quoted one does not end.
bool word(const std::string& v, size_t& i, std::string& out, const char* ends)
{
    out.clear();
    if (i < v.size() && v[i] == '"') {
        for (i++; i < v.size() && v[i] != '"'; i++) {
            if (v[i] == '\\' && i + 1 < v.size())
                i++;
            out += v[i];
        }
        if (i == v.size())
            return false;
        i++;
        return true;
    }
    size_t end = std::min(v.find_first_of(ends, i), v.size());
    out.assign(v, i, end - i);
    i = end;
    return true;
}

// The prefix ("NN-") that an M-POST's mandatory extension declarations
// (Man, C-Man) give its CIM headers; false where they declare none, the
// CIM mapping without its two-digit (or longer) prefix or twice with two,
// or another extension beside it, which this server cannot honour, or
// are malformed.
bool extensionPrefix(const HttpRequest& req, std::string& prefix)
{
    std::string ns;
    for (const auto& h : req.headers) {
        if (strcasecmp(h.first.c_str(), "Man") != 0 && strcasecmp(h.first.c_str(), "C-Man") != 0)
            continue;
        // Declarations separated by commas: "URI"[;ns=NN][;name[=value]]...
        const std::string& v = h.second;
        size_t i = 0;
        for (;;) {
            skipSpace(v, i);
            if (i == v.size())
                break;
            if (v[i] == ',') {
                i++;
                continue;
            }
            std::string uri, declared, name, value;
            if (!word(v, i, uri, " \t;,") || strcasecmp(uri.c_str(), cimMapping) != 0)
                return false;
            for (skipSpace(v, i); i < v.size() && v[i] == ';'; skipSpace(v, i)) {
                i++;
                skipSpace(v, i);
                word(v, i, name, " \t;,=");
                skipSpace(v, i);
                value.clear();
                if (i < v.size() && v[i] == '=') {
                    i++;
                    skipSpace(v, i);
                    if (!word(v, i, value, " \t;,"))
                        return false;
                }
                if (strcasecmp(name.c_str(), "ns") == 0) {
                    if (!declared.empty())
                        return false;
                    declared = value;
                }
            }
            if (i < v.size() && v[i] != ',')
                return false;
            if (declared.size() < 2 || declared.find_first_not_of("0123456789") != std::string::npos ||
                (!ns.empty() && ns != declared))
                return false;
            ns = declared;
        }
    }
    if (ns.empty())
        return false;
    prefix = ns + "-";
    return true;
}

// A header's value with its percent escapes undone.
std::string unescaped(const std::string& v)
{
    std::string out;
    for (size_t i = 0; i < v.size(); i++) {
        if (v[i] == '%' && i + 2 < v.size() && isxdigit(static_cast<unsigned char>(v[i + 1])) &&
            isxdigit(static_cast<unsigned char>(v[i + 2]))) {
            out += static_cast<char>(std::stoi(v.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Whether the CIMObject header names what the body calls: an intrinsic
// call's namespace, a method's class or instance path (the namespace and
// the class, compared without case as CIM names are; the keys are the
// body's to give).
bool objectAgrees(const std::string& header, const Call& call)
{
    std::string object = unescaped(header);
    if (object.compare(0, 2, "//") == 0)
        object.erase(0, std::min(object.find('/', 2), object.size())); // (a host before the path)
    if (!object.empty() && object[0] == '/')
        object.erase(0, 1);
    if (call.intrinsic)
        return strcasecmp(object.c_str(), call.nameSpace.c_str()) == 0;
    const std::string path = call.request.value("path", std::string());
    const size_t colon = object.find(':'), at = call.nameSpace.size() + 1;
    if (colon == std::string::npos || path.size() < at)
        return false;
    const std::string cls = path.substr(at, path.find('.', at) - at);
    return strcasecmp(object.substr(0, colon).c_str(), call.nameSpace.c_str()) == 0 &&
           strcasecmp(object.substr(colon + 1, object.find('.', colon) - colon - 1).c_str(), cls.c_str()) == 0;
}

} // namespace

bool Front::readCall(HttpRequest& req, HttpAnswer& res, Call& call, std::string& prefix, bool headOnly) const
{
    prefix.clear();
    if (req.method == "M-POST") {
        // Answered under the prefix it declared, which the answer declares
        // again.
        if (!extensionPrefix(req, prefix)) {
            res.send(510);
            return false;
        }
        // (The library adds no header of an empty value: a blank one reads
        // as empty.)
        res.setHeader("Ext", " ");
        res.setHeader("Cache-Control", "no-cache=\"Ext\"");
        res.setHeader("Man", std::string(cimMapping) + ";ns=" + prefix.substr(0, prefix.size() - 1));
        res.replaceAlways({{prefix + "CIMOperation", "MethodResponse"}});
    } else if (req.method != "POST") {
        res.setHeader("Allow", "POST, M-POST");
        res.send(405);
        return false;
    }
    // The CIM headers by their own names, as the request has them.
    // (Without a prefix, looked up by the names as they are.)
    std::string prefixed;
    auto named = [&](const char* name) -> std::string_view {
        if (prefix.empty())
            return name;
        prefixed = prefix + name;
        return prefixed;
    };
    auto has = [&](const char* name) { return req.has(named(name)); };
    auto header = [&](const char* name) { return req.header(named(name)); };
    auto refuse = [&](int status, const char* cimError) {
        res.setHeader(prefix + "CIMError", cimError);
        res.send(status);
        return false;
    };
    if (strcasecmp(header("CIMOperation").c_str(), "MethodCall") != 0)
        return refuse(400, "unsupported-operation");
    if (has("CIMBatch"))
        return refuse(501, "multiple-requests-unsupported");
    const std::string version = header("CIMProtocolVersion");
    if (has("CIMProtocolVersion") && version != "1" && version.compare(0, 2, "1.") != 0)
        return refuse(501, "unsupported-protocol-version");
    if (headOnly) {
        decodeHead(req.body.data(), req.body.size(), call);
    } else {
        try {
            // (What is read before a failure, the message ID and the method,
            // is the error answer's.)
            decode(req.body.data(), req.body.size(), call);
        } catch (const Refusal& r) {
            log("refused a request: " + std::string(r.what()));
            return refuse(r.status, r.cimError.c_str());
        } catch (const Error& e) {
            res.send(200, errorResponse(call, e.code, e.what()), contentType);
            return false;
        }
    }
    if ((has("CIMMethod") && header("CIMMethod") != call.name) ||
        (!headOnly && has("CIMObject") && !objectAgrees(header("CIMObject"), call)))
        return refuse(400, "header-mismatch");
    return true;
}

// A request that waited for a worker until its deadline: the object
// manager, whose answers keep the workers, is late for it too. (On the
// watch over every connection's deadlines, which must not wait: the body
// is not decoded, only its head read for the message ID and the method.)
void Front::late(HttpRequest& req, HttpAnswer& res) const
{
    Call call;
    std::string prefix;
    if (readCall(req, res, call, prefix, true))
        res.send(200, errorResponse(call, CMPI_RC_ERR_FAILED, CmpiCpp::CimClient::lateMessage), contentType);
}

namespace {

// The trailer of an answer cut short once begun: its status as a CIM
// error would give it, the description of printable characters alone (a
// field's value carries no line end), under the prefix of the request's
// CIM headers.
HttpAnswer::Fields cutShort(const std::string& prefix, const std::string& why)
{
    std::string text = why.empty() ? "the answer was cut short" : why;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return {{prefix + "CIMStatusCode", std::to_string(CMPI_RC_ERR_FAILED)},
            {prefix + "CIMStatusCodeDescription", text}};
}

} // namespace

void Front::serve(HttpRequest& req, HttpAnswer& res)
{
    auto call = std::make_shared<Call>();
    std::string prefix;
    if (!readCall(req, res, *call, prefix))
        return;
    call->replaced = _replaced.get();
    // The object manager applies to the user what it would to a client of
    // its socket.
    call->request["user"] = req.user;
    // Its paths come with their reference keys named, so that each key is
    // written as the type it was made with.
    call->request["refKeys"] = true;
    // Whose share of the object manager's connections it takes, and by
    // when its answer must begin.
    const std::string client = req.client();
    const int64_t deadline = req.arrived + _pool->timeoutMs();
    if (streamed(call->name)) {
        // The first piece is asked for here, so that a failure is answered
        // whole; the rest as the client takes the answer.
        auto om = std::make_shared<Streamed>();
        auto pending = std::make_shared<std::string>(responseHead(*call));
        // (Each item goes from its text to its XML, with no tree of JSON between.)
        auto add = [call, pending](const std::string&, CmpiCpp::JsonCursor& item) { appendItem(*pending, *call, item); };
        json last;
        bool finished;
        try {
            // (An association's.) An instance named without keys is a
            // singleton, which a class with keys cannot have: that name is
            // the class's.
            if (!call->classRequest.is_null() &&
                !keyNames(*_pool, client, deadline, call->nameSpace, call->classRequest["class"], req.user).empty()) {
                call->classRequest["user"] = req.user;
                call->classRequest["refKeys"] = true;
                call->request = std::move(call->classRequest);
            }
            om->lease.reset(new Lease(*_pool, client, deadline));
            std::string first = om->lease->beginText(call->request);
            om->lease->begun();
            finished = CmpiCpp::CimClient::takePieceText(first, add, last);
        } catch (const CmpiCpp::CmpiStatus& s) {
            res.send(200, errorResponse(*call, s.getRC(), s.getMsg()), contentType);
            return;
        } catch (const Error& e) {
            // (an item that cannot be written)
            res.send(200, errorResponse(*call, e.code, e.what()), contentType);
            return;
        }
        if (finished)
            om->giveBack();
        if (const char* why = res.room(pending->size())) {
            res.send(200, tooLong(*call, pending->size(), why), contentType);
            log("refused an answer of " + std::to_string(pending->size()) + " bytes: " + why);
            return;
        }
        // Once begun, a failure (the object manager late with a piece, say)
        // leaves the client a truncated answer, its status in the trailer
        // where it comes in chunks. A client that has gone lets the
        // connection go at once: the piece awaited on it ends.
        const bool chunked = req.http11();
        if (chunked)
            res.setHeader("Trailer", prefix + "CIMStatusCode, " + prefix + "CIMStatusCodeDescription");
        if (finished && chunked) {
            // Whole with its first piece: it goes as it is (in chunks, as
            // a long one), with no piece to make on another thread. (Over
            // HTTP/1.0 an enumeration ends with its connection, whatever
            // its length.)
            res.send(200, *pending + responseTail(*call), contentType);
            return;
        }
        bool tail = false;
        res.stream(
            200, contentType,
            [om, call, pending, add, finished, tail, givingBack = _config.givingBack](std::string& out) mutable {
                try {
                    while (!finished && pending->size() < chunkSize) {
                        json last;
                        finished = (*om->lease)->receivePieceText(add, last);
                    }
                } catch (const CmpiCpp::CmpiStatus& s) {
                    throw std::runtime_error(s.getMsg()); // (the server logs why)
                }
                if (finished && !tail) {
                    if (givingBack)
                        givingBack();
                    om->giveBack();
                    *pending += responseTail(*call);
                    tail = true;
                }
                out.swap(*pending);
                pending->clear();
                return !tail;
            },
            [om] { om->cut(); }, [prefix](const std::string& why) { return cutShort(prefix, why); });
        return;
    }
    // Each connection's thread writes its answers into a text it keeps,
    // with the room the last one took; but a long one's, so that the
    // threads of every connection hold a few megabytes at most.
    constexpr size_t keptAnswerBytes = 16u << 10;
    thread_local std::string kept;
    std::string& out = kept;
    out.clear();
    try {
        auto declared = [&](const std::string& cls, const json& properties) {
            return servedClass(*_pool, client, deadline, call->nameSpace, cls, req.user, false, properties);
        };
        // GetProperty's and SetProperty's property as the class declares
        // it: a property it lacks is CIM_ERR_NO_SUCH_PROPERTY, a class the
        // namespace lacks CIM_ERR_INVALID_CLASS, as for the instance
        // operations.
        auto declaredProperty = [&]() {
            const std::string cls = instanceClass(*call);
            json c;
            try {
                c = declared(cls, json::array({call->property}));
            } catch (const CmpiCpp::CmpiStatus& s) {
                if (s.getRC() != CMPI_RC_ERR_NOT_FOUND)
                    throw;
                throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_INVALID_CLASS, s.getMsg());
            }
            const json* p = propertyNamed(c, call->property);
            if (p == nullptr)
                throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY,
                                          "the class " + cls + " has no property " + call->property);
            return *p;
        };
        // GetProperty's property in the instance answered: one the
        // provider leaves out is null, where the class declares it.
        auto answeredProperty = [&](const json& answer) -> const json* {
            const json& instances = answer["instances"];
            const json* p = instances.empty() ? nullptr : propertyNamed(instances[0], call->property);
            if (p == nullptr)
                declaredProperty();
            return p;
        };
        const std::string untyped = untypedArgumentsClass(*call);
        if (!untyped.empty()) {
            // Typed by the method's declaration in its class, where the
            // object manager has one.
            std::map<std::string, std::vector<MethodDeclaration>> methods;
            try {
                methods[untyped] = methodDeclarations(declared(untyped, json()));
            } catch (const CmpiCpp::CmpiStatus&) {
                // (The call is answered for the class it names.)
            }
            typeArguments(*call, methods);
        }
        if (call->name == "SetProperty")
            typeNewValue(*call, declaredProperty());
        // (Asked as decoded, but CreateInstance: of the new instance's path.)
        json created;
        if (call->name == "CreateInstance") {
            created = call->request;
            created["path"] = newInstancePath(*_pool, client, deadline, created);
            created.erase("namespace");
            created.erase("class");
        }
        const json& request = call->name == "CreateInstance" ? created : call->request;
        json answer;
        // GetClass's class as its text, and GetInstance's instance read
        // where it came (both in place: no tree of JSON between).
        std::string text;
        bool instanceRead = false;
        {
            Lease om(*_pool, client, deadline);
            if (call->name == "GetClass")
                answer = om.callTaking(request, "class", text);
            else if (call->name == "GetInstance")
                answer = om.callReading(request, "instances", [&](CmpiCpp::JsonCursor& c) {
                    c.expect('[');
                    if (!c.first(']'))
                        return;
                    readKeptItem(c); // (the first: there is one)
                    instanceRead = true;
                    while (c.next(']'))
                        c.skip();
                });
            else
                answer = om.call(request);
        }
        appendResponseHead(out, *call);
        if (call->name == "CreateInstance") {
            appendItem(out, *call, answer); // (its path and refKeys)
        } else if (call->name == "GetInstance" && instanceRead) {
            appendKeptItem(out, *call);
        } else if (call->name == "GetProperty") {
            appendPropertyValue(out, *call, answeredProperty(answer));
        } else if (call->name == "GetClass") {
            _written->append(out, text);
        } else if (call->name == "GetQualifier") {
            appendQualifierDeclaration(out, answer["qualifier"]);
        } else if (call->name == "EnumerateQualifiers") {
            for (const json& q : answer["qualifiers"])
                appendQualifierDeclaration(out, q);
        } else if (!call->intrinsic) {
            appendMethodResult(out, *call, answer);
        }
        appendResponseTail(out, *call);
    } catch (const CmpiCpp::CmpiStatus& s) {
        out = errorResponse(*call, s.getRC(), s.getMsg());
    } catch (const Error& e) {
        out = errorResponse(*call, e.code, e.what());
    }
    if (const char* why = res.room(out.size())) {
        size_t size = out.size();
        std::string().swap(out);
        out = tooLong(*call, size, why);
        log("refused an answer of " + std::to_string(size) + " bytes: " + why);
    }
    res.send(200, out, contentType);
    if (out.capacity() > keptAnswerBytes)
        std::string().swap(out);
}

Front::~Front()
{
    {
        std::lock_guard<std::mutex> lock(_credentialsMutex);
        _stopping = true;
    }
    _credentialsStop.notify_all();
    _credentialsThread.join();
    // The requests waiting on the object manager end now, whatever it does
    // (it may hang), so that the workers that serve them do.
    _pool->stop();
    _http.reset();
    _exporter.reset();
}

size_t Front::waiting() const
{
    return _http->waiting() + _pool->waiting();
}

uint64_t Front::loginsWaited() const
{
    return _http->loginsWaited();
}

unsigned Front::exported() const
{
    return _exporter ? _exporter->exported() : 0;
}

// The credentials file, looked at once a second and read again when it
// is another file or has changed (its contents, owner or mode): the users
// of a file read whole and found sound replace those served, and the
// logins remembered are forgotten; a file refused is logged, and those
// served before are kept.
void Front::watchCredentials(struct stat seen)
{
    auto same = [](const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    };
    const std::string& file = _config.credentials;
    std::unique_lock<std::mutex> lock(_credentialsMutex);
    while (!_credentialsStop.wait_for(lock, std::chrono::seconds(1), [this] { return _stopping.load(); })) {
        struct stat now = {};
        if (lstat(file.c_str(), &now) != 0)
            now = {};
        if (same(now, seen))
            continue;
        seen = now;
        lock.unlock();
        try {
            std::vector<Credential> users = parseCredentials(readFileChecked(file, "credentials file", true), file);
            size_t n = users.size();
            _logins->replace(std::move(users));
            log("read the credentials file " + file + " again: " + std::to_string(n) + (n == 1 ? " user" : " users"));
        } catch (const std::exception& e) {
            log(std::string(e.what()) + "; the users read before are still served");
        }
        lock.lock();
    }
}

void Front::log(const std::string& line) const
{
    if (_config.log)
        _config.log(line);
    else
        fprintf(stderr, "kavcimxml: %s\n", line.c_str());
}

} // namespace CimXml
