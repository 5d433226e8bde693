// The front's logins.

#include "Login.h"

#include <chrono>
#include <climits>
#include <crypt.h>
#include <cstring>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace CimXml {

namespace {

std::atomic<uint64_t> loginsMade{0}; // (each Logins's _id)

// The schemes taken: SHA-512 and those stronger.
const char* const strongSchemes[] = {"$6$", "$y$", "$gy$", "$7$", "$2b$", "$2y$"};

bool sameText(const std::string& a, const std::string& b)
{
    // Compared in full whatever the first difference, so that the time
    // taken tells nothing of a credential.
    unsigned char diff = a.size() != b.size();
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The password's hash in crypt(3)'s form, with the salt the hash names.
std::string cryptText(const std::string& password, const std::string& setting)
{
    std::unique_ptr<crypt_data> data(new crypt_data());
    const char* h = crypt_r(password.c_str(), setting.c_str(), data.get());
    // A failed crypt gives "*" and more, never a hash to match.
    return h && h[0] != '*' ? std::string(h) : std::string();
}

std::string fromBase64(const std::string& in)
{
    std::string out;
    unsigned bits = 0, n = 0;
    for (char ch : in) {
        int v = ch >= 'A' && ch <= 'Z'   ? ch - 'A'
                : ch >= 'a' && ch <= 'z' ? ch - 'a' + 26
                : ch >= '0' && ch <= '9' ? ch - '0' + 52
                : ch == '+'              ? 62
                : ch == '/'              ? 63
                                         : -1;
        if (ch == '=')
            break;
        if (v < 0)
            return std::string();
        bits = (bits << 6) | static_cast<unsigned>(v);
        n += 6;
        if (n >= 8) {
            n -= 8;
            out += static_cast<char>((bits >> n) & 0xff);
        }
    }
    return out;
}

// A hash some password can match: crypt(3) takes its setting, and gives a
// hash of the same form and length back.
bool usable(const std::string& hash)
{
    if (crypt_checksalt(hash.c_str()) != CRYPT_SALT_OK)
        return false;
    std::string probe = cryptText("probe", hash);
    size_t setting = hash.rfind('$');
    return !probe.empty() && probe.size() == hash.size() && probe.compare(0, setting + 1, hash, 0, setting + 1) == 0;
}

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::vector<Credential> parseCredentials(const std::string& text, const std::string& file)
{
    std::istringstream in(text);
    std::vector<Credential> accepted;
    std::string line;
    for (unsigned number = 1; std::getline(in, line); number++) {
        if (line.empty() || line[0] == '#')
            continue;
        std::string where = "the credentials file " + file + " line " + std::to_string(number);
        size_t colon = line.find(':');
        // user:$id$salt$hash; a password in the clear is not taken.
        if (colon == std::string::npos || colon == 0 || line.compare(colon + 1, 1, "$") != 0 ||
            line.find('$', colon + 2) == std::string::npos)
            throw std::runtime_error(where + " is not user:hash");
        std::string user = line.substr(0, colon), hash = line.substr(colon + 1);
        bool strong = false;
        for (const char* s : strongSchemes)
            strong = strong || hash.compare(0, strlen(s), s) == 0;
        if (!strong)
            throw std::runtime_error(where + " (" + user +
                                     ") is of a weak scheme: SHA-512 (\"$6$\") or a stronger one is needed");
        if (!usable(hash))
            throw std::runtime_error(where + " (" + user + ") holds a hash that no password can match");
        accepted.push_back({user, hash});
    }
    if (accepted.empty())
        throw std::runtime_error("the credentials file " + file + " names no user");
    return accepted;
}

std::string hashPassword(const std::string& password)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$6$", 0, nullptr, 0, setting, sizeof setting) == nullptr)
        throw std::runtime_error("cannot make a salt");
    std::string h = cryptText(password, setting);
    if (h.empty())
        throw std::runtime_error("cannot hash a password");
    return h;
}

Logins::Logins(std::vector<Credential> credentials, const LoginLimits& limits, std::function<int64_t()> now)
    : _limits(limits), _now(now ? std::move(now) : steadyMs), _id(++loginsMade)
{
    if (gnutls_rnd(GNUTLS_RND_KEY, _key, sizeof _key) != 0)
        throw std::runtime_error("no random bytes for the logins");
    _users = usersOf(std::move(credentials));
}

std::shared_ptr<const Logins::Users> Logins::usersOf(std::vector<Credential> credentials)
{
    if (credentials.empty())
        throw std::runtime_error("no user to authenticate requests by");
    auto users = std::make_shared<Users>();
    users->credentials = std::move(credentials);
    // A hash of the first user's scheme and cost, of a password no one knows.
    unsigned char random[24];
    if (gnutls_rnd(GNUTLS_RND_NONCE, random, sizeof random) != 0)
        throw std::runtime_error("no random bytes for the logins");
    std::string nobody(reinterpret_cast<const char*>(random), sizeof random);
    const std::string& first = users->credentials.front().hash;
    users->dummy = cryptText(nobody, first.substr(0, first.rfind('$')));
    if (users->dummy.empty())
        users->dummy = first;
    return users;
}

void Logins::replace(std::vector<Credential> credentials)
{
    std::shared_ptr<const Users> users = usersOf(std::move(credentials));
    std::lock_guard<std::mutex> lock(_mutex);
    _users = std::move(users);
    _generation++;
    _remembered.clear();
}

bool Logins::decode(const std::string& authorization, std::string& name, std::string& password) const
{
    if (strncasecmp(authorization.c_str(), "Basic ", 6) != 0)
        return false;
    std::string pair = fromBase64(authorization.substr(6));
    size_t colon = pair.find(':');
    if (colon == std::string::npos || pair.find('\0') != std::string::npos)
        return false;
    name = pair.substr(0, colon);
    password = pair.substr(colon + 1);
    return password.size() <= _limits.maxPassword;
}

// False if none could be made: such a login is neither remembered nor
// found among those remembered.
bool Logins::digest(const std::string& authorization, std::string& out) const
{
    unsigned char d[32];
    if (gnutls_hmac_fast(GNUTLS_MAC_SHA256, _key, sizeof _key, authorization.data(), authorization.size(), d) != 0)
        return false;
    out.assign(reinterpret_cast<const char*>(d), sizeof d);
    return true;
}

namespace {

// What this thread read of the last header it was given, so that a
// connection's requests do not decode and digest their login again while
// it stays the same (the server's connections each have a thread of their
// own: it is that connection's). What follows from it (remembered or not,
// familiar, failures) is decided anew for each. A header read once is
// wiped when another replaces it or the thread ends, and a long one is
// not kept.
struct ReadLogin {
    static constexpr size_t most = 1024;
    uint64_t logins = 0; // of the Logins (_id) that read it; 0: none
    std::string authorization, name, digest;
    bool wellFormed = false, digested = false;
    void forget()
    {
        explicit_bzero(&authorization[0], authorization.size());
        authorization.clear();
        name.clear();
        digest.clear();
        logins = 0;
    }
    ~ReadLogin() { forget(); }
};

} // namespace

bool Logins::remembered(const std::string& digest, int64_t now, std::string& user) const
{
    auto r = _remembered.find(digest);
    if (r == _remembered.end() || r->second.until <= now)
        return false;
    user = r->second.user;
    return true;
}

unsigned Logins::failuresOf(const std::string& client) const
{
    auto f = _failures.find(client);
    return f == _failures.end() ? 0 : f->second.count;
}

int64_t Logins::backoff(unsigned count) const
{
    int64_t d = _limits.firstDelayMs;
    for (unsigned i = 1; i < count && d < _limits.maxDelayMs; i++)
        d *= 2;
    return d < _limits.maxDelayMs ? d : _limits.maxDelayMs;
}

Logins::Outcome Logins::check(const std::string& authorization, const std::string& client, std::string& user,
                              std::function<void(bool)> turn)
{
    int64_t now = _now();
    thread_local ReadLogin kept;
    ReadLogin once;
    ReadLogin& read = authorization.size() <= ReadLogin::most ? kept : once;
    if (read.logins != _id || read.authorization != authorization) {
        read.forget();
        std::string password;
        read.wellFormed = decode(authorization, read.name, password);
        read.digested = read.wellFormed && digest(authorization, read.digest);
        read.authorization = authorization;
        // (A digest that could not be made is tried again.)
        read.logins = read.wellFormed && !read.digested ? 0 : _id;
    }
    const std::string& name = read.name;
    const std::string& d = read.digest;
    const bool wellFormed = read.wellFormed, digested = read.digested;
    std::lock_guard<std::mutex> lock(_mutex);
    prune(now);
    if (!wellFormed) {
        if (!authorization.empty())
            failed(client, now);
        return Refused;
    }
    if (digested && remembered(d, now, user)) {
        // Familiar only by a hash of its own: a header remembered from
        // another client makes none (it keeps one familiar so).
        if (familiar(user, client, now))
            loggedIn(user, client, now);
        return Accepted;
    }
    // A client's logins waiting at once are bounded, failed before or not;
    // past the bound, one with the same header as a login of the client's
    // waiting still follows it: it takes no hash of its own, and is taken
    // once that one is verified (or refused once late), so that a client
    // whose remembered login lapses while many of its connections ask is
    // not refused its right password. Its connection is not one worth
    // keeping (Verify, never Familiar): a client's followers may be cut
    // for room, so that they hold no more of the slots than its logins
    // waiting within the bound would.
    bool follower = false;
    auto waitingHere = _waitingOf.find(client);
    if (waitingHere != _waitingOf.end() && waitingHere->second >= _limits.waitingPerClient) {
        for (const Waiting& w : _waiting)
            follower = follower || (digested && w.client == client && w.digest == d);
        if (!follower)
            return Refused;
    }
    // Each attempt after a failure takes the next slot of its client:
    // attempts sent at once are spread out, not run at once. Past a few
    // slots the attempt is refused unhashed (and takes none). Only the
    // client's own failures count here; the name's rate is kept by next.
    int64_t at = now;
    auto f = _failures.find(client);
    if (f != _failures.end()) {
        at = f->second.nextAt > now ? f->second.nextAt : now;
        if (at - now > 2 * _limits.maxDelayMs)
            return Refused;
        f->second.nextAt = at + backoff(f->second.count);
    }
    bool known = familiar(name, client, now);
    _waiting.push_back(
        {name, client, digested ? d : std::string(), at, now, _order++, known, follower, std::move(turn)});
    _names[name].waiting++;
    _waitingOf[client]++;
    return known && !follower ? Familiar : Verify;
}

std::function<void()> Logins::next(int64_t& waitMs)
{
    int64_t now = _now();
    std::lock_guard<std::mutex> lock(_mutex);
    waitMs = -1;
    size_t chosen = _waiting.size();
    // The chosen was verified meanwhile (free: it takes no hash), or has
    // waited too long (late: it is refused).
    bool free = false, late = false;
    bool chosenFamiliar = false;
    unsigned chosenFailures = 0;
    int64_t chosenLast = 0;
    for (size_t i = 0; i < _waiting.size() && !free && !late; i++) {
        const Waiting& w = _waiting[i];
        const Name& n = _names[w.name];
        std::string user;
        if (now - w.since >= _limits.maxWaitMs) {
            chosen = i;
            late = true;
            continue;
        }
        if (w.at <= now && !w.digest.empty() && remembered(w.digest, now, user)) {
            chosen = i;
            free = true;
            continue;
        }
        if (w.follower) {
            // (Taken once the login it follows is verified, which is
            // looked for after each hash; else refused once late.)
            int64_t late = w.since + _limits.maxWaitMs - now;
            if (waitMs < 0 || late < waitMs)
                waitMs = late;
            continue;
        }
        int64_t ready = w.at > n.nextAt ? w.at : n.nextAt;
        if (ready > w.since + _limits.maxWaitMs)
            ready = w.since + _limits.maxWaitMs;
        if (ready > now) {
            if (waitMs < 0 || ready - now < waitMs)
                waitMs = ready - now;
            continue;
        }
        // A client familiar to the name first (guesses from however many
        // others never go before it), then the fewest failures, then the
        // client whose last turn at the name that did not log in is
        // oldest, then the first to come.
        unsigned failures = failuresOf(w.client);
        auto l = n.lastTurn.find(w.client);
        int64_t last = l == n.lastTurn.end() ? INT64_MIN : l->second;
        bool better = chosen == _waiting.size() ? true
                      : w.familiar != chosenFamiliar ? w.familiar
                      : failures != chosenFailures   ? failures < chosenFailures
                      : last != chosenLast           ? last < chosenLast
                                                     : w.order < _waiting[chosen].order;
        if (better) {
            chosen = i;
            chosenFamiliar = w.familiar;
            chosenFailures = failures;
            chosenLast = last;
        }
    }
    if (chosen == _waiting.size())
        return nullptr;
    Waiting w = std::move(_waiting[chosen]);
    _waiting[chosen] = std::move(_waiting.back());
    _waiting.pop_back();
    Name& n = _names[w.name];
    n.waiting--;
    auto of = _waitingOf.find(w.client);
    if (--of->second == 0)
        _waitingOf.erase(of);
    if (!free && !late) {
        n.nextAt = now + _limits.nameIntervalMs;
        n.lastTurn[w.client] = now;
    }
    // Refused for lateness: a failure of its client, so that a client
    // whose logins keep coming to no turn is slowed and goes after others
    // as one that guesses does.
    if (late)
        failed(w.client, now);
    waitMs = 0;
    return [turn = std::move(w.turn), late] { turn(!late); };
}

bool Logins::verify(const std::string& authorization, const std::string& client, std::string& user)
{
    std::string name, password, d;
    if (!decode(authorization, name, password))
        return false;
    bool digested = digest(authorization, d);
    std::shared_ptr<const Users> users;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The same login verified while this one waited.
        if (digested && remembered(d, _now(), user))
            return true;
        users = _users;
        generation = _generation;
    }
    const Credential* found = nullptr;
    for (const Credential& c : users->credentials)
        if (c.user == name)
            found = &c;
    // An unknown name is checked against the dummy, at the same cost.
    const std::string& hash = found ? found->hash : users->dummy;
    bool ok = sameText(cryptText(password, hash), hash) && found;
    _hashes++;
    int64_t now = _now();
    std::lock_guard<std::mutex> lock(_mutex);
    if (!ok) {
        failed(client, now);
        return false;
    }
    _failures.erase(client);
    // Its turn does not count against the client's next ones.
    auto n = _names.find(name);
    if (n != _names.end())
        n->second.lastTurn.erase(client);
    loggedIn(name, client, now);
    // A login checked against users since replaced is not remembered.
    if (digested && generation == _generation) {
        if (_remembered.size() >= _limits.maxRecords) {
            auto oldest = _remembered.begin();
            for (auto it = _remembered.begin(); it != _remembered.end(); ++it)
                if (it->second.until < oldest->second.until)
                    oldest = it;
            _remembered.erase(oldest);
        }
        _remembered[d] = {name, now + _limits.rememberMs};
    }
    user = name;
    return true;
}

void Logins::failed(const std::string& key, int64_t now)
{
    if (_failures.size() >= _limits.maxRecords && !_failures.count(key)) {
        auto oldest = _failures.begin();
        for (auto it = _failures.begin(); it != _failures.end(); ++it)
            if (it->second.last < oldest->second.last)
                oldest = it;
        _failures.erase(oldest);
    }
    Failures& f = _failures[key];
    if (f.count < 16)
        f.count++;
    f.last = now;
    int64_t next = now + backoff(f.count);
    if (next > f.nextAt)
        f.nextAt = next;
}

bool Logins::familiar(const std::string& name, const std::string& client, int64_t now) const
{
    auto n = _familiar.find(name);
    if (n == _familiar.end())
        return false;
    auto p = n->second.find(client);
    return p != n->second.end() && now - p->second < _limits.familiarMs;
}

// The client has logged in as the name, its password hashed: familiar to
// it from now. Past a name's share the client of that name longest unused
// is forgotten, and past all names' the one longest unused of any.
void Logins::loggedIn(const std::string& name, const std::string& client, int64_t now)
{
    if (_limits.familiarPerName == 0 || _limits.maxRecords == 0)
        return;
    std::map<std::string, int64_t>& peers = _familiar[name];
    auto p = peers.find(client);
    if (p != peers.end()) {
        p->second = now;
        return;
    }
    auto oldestOf = [](std::map<std::string, int64_t>& m) {
        auto oldest = m.begin();
        for (auto it = m.begin(); it != m.end(); ++it)
            if (it->second < oldest->second)
                oldest = it;
        return oldest;
    };
    if (peers.size() >= _limits.familiarPerName) {
        peers.erase(oldestOf(peers));
        _familiarCount--;
    } else if (_familiarCount >= _limits.maxRecords) {
        // (a name's map left empty goes at the next prune)
        std::map<std::string, int64_t>* from = nullptr;
        std::map<std::string, int64_t>::iterator oldest;
        for (auto& kv : _familiar)
            if (!kv.second.empty()) {
                auto o = oldestOf(kv.second);
                if (!from || o->second < oldest->second) {
                    from = &kv.second;
                    oldest = o;
                }
            }
        if (from) {
            from->erase(oldest);
            _familiarCount--;
        }
    }
    peers[client] = now;
    _familiarCount++;
}

void Logins::prune(int64_t now)
{
    if (now - _prunedAt < 1000)
        return;
    _prunedAt = now;
    for (auto it = _failures.begin(); it != _failures.end();)
        it = now - it->second.last >= _limits.forgetMs && it->second.nextAt <= now ? _failures.erase(it) : ++it;
    for (auto it = _remembered.begin(); it != _remembered.end();)
        it = it->second.until <= now ? _remembered.erase(it) : ++it;
    for (auto it = _names.begin(); it != _names.end();) {
        Name& n = it->second;
        if (n.waiting == 0 && n.nextAt <= now) {
            it = _names.erase(it);
            continue;
        }
        for (auto l = n.lastTurn.begin(); l != n.lastTurn.end();)
            l = now - l->second >= _limits.forgetMs ? n.lastTurn.erase(l) : ++l;
        ++it;
    }
    for (auto it = _familiar.begin(); it != _familiar.end();) {
        for (auto p = it->second.begin(); p != it->second.end();) {
            if (now - p->second >= _limits.familiarMs) {
                p = it->second.erase(p);
                _familiarCount--;
            } else {
                ++p;
            }
        }
        it = it->second.empty() ? _familiar.erase(it) : std::next(it);
    }
}

} // namespace CimXml
