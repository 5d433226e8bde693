#ifndef CIMOM_CIMXML_LOGIN_H
#define CIMOM_CIMXML_LOGIN_H
// The front's logins: HTTP basic credentials checked against the users of
// its credentials file. What costs little is decided on the server's
// thread (a malformed or overlong login, one verified a short while ago);
// a password's hash runs on a worker, in its turn. A client is whom a
// connection counts as (see clientName: its local user on this host, else
// its address). A client's failures delay its next attempts and, past a
// few waiting, refuse them unhashed, and so do too many of its logins
// waiting at once, failed or not (but for one with the same header as one
// waiting, which waits for that one's hash); the hashes for one user name run at a
// bounded rate whoever asks, and each turn goes first to a client familiar
// to that name (one whose login as it was hashed and matched within a day),
// then to the waiting client with the fewest failures, then to the one
// whose last failed turn at that name is oldest, so that guesses from
// elsewhere, from however many clients, neither refuse nor hold up a
// user's right password from where it logs in.
// A login not given its turn within a bound is refused unhashed, and
// counts as a failure of its client (and of no other), so that no more
// wait than come in that time and a client that keeps sending them is
// slowed as a guessing one is.
// An unknown name costs a hash as a known one does, so that the answer's
// time does not tell which names exist.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CimXml {

struct Credential {
    std::string user, hash;
};

// "user:hash" lines ('#' starts a comment line) of hashes in crypt(3)'s
// form; only SHA-512 ("$6$") and stronger schemes (yescrypt, scrypt,
// bcrypt) are taken, and a line whose hash no password can match is
// refused: std::runtime_error naming the line.
std::vector<Credential> parseCredentials(const std::string& text, const std::string& file);

// A password's salted hash (SHA-512), as a line of the credentials file holds it.
std::string hashPassword(const std::string& password);

struct LoginLimits {
    size_t maxPassword = 128;     // longer ones are refused unhashed
    int64_t rememberMs = 30000;   // a verified login is taken again without a hash for this long
    int64_t firstDelayMs = 250;   // a client's next attempt after a failure; doubled for each one more
    int64_t maxDelayMs = 2000;
    int64_t nameIntervalMs = 250; // between two hashes for one user name, from whatever client
    int64_t maxWaitMs = 5000;     // a login not given its turn within this is refused unhashed
    int64_t forgetMs = 60000;     // failures older than this are forgotten
    // A client whose login as a name was hashed and matched within this
    // is familiar to it, and takes turns at it first; each name keeps at
    // most familiarPerName such clients (the one longest unused goes
    // first), so that no user's logins push out another's.
    int64_t familiarMs = 24 * 3600 * 1000;
    size_t familiarPerName = 64;
    size_t maxRecords = 4096;     // of failures, of logins remembered, and of familiar clients
    size_t waitingPerClient = 8;  // a client's logins waiting at once; more are refused unhashed
};

class Logins {
public:
    // Familiar: as Verify, from a client that has logged in as that name
    // of late; its turn comes before the others', and its connection is
    // worth keeping while it waits.
    enum Outcome { Accepted, Refused, Verify, Familiar };
    // now: milliseconds of a monotonic clock (tests give their own).
    Logins(std::vector<Credential> credentials, const LoginLimits& limits = LoginLimits(),
           std::function<int64_t()> now = nullptr);
    // The users from now on (the credentials file read again); the logins
    // remembered are forgotten.
    void replace(std::vector<Credential> credentials);
    // On the server's thread: Accepted (user set), Refused, or Verify (or
    // Familiar): turn is kept, and handed out by next once the login may be
    // hashed (told true: verify it), or once it has waited too long (told
    // false: it is refused, unhashed).
    Outcome check(const std::string& authorization, const std::string& client, std::string& user,
                  std::function<void(bool verify)> turn);
    // The turn of a login that may be hashed now, taken from the waiting;
    // none: none before waitMs (-1: none until another waits).
    std::function<void()> next(int64_t& waitMs);
    // In its turn, on a worker: the hash, and what its outcome teaches.
    bool verify(const std::string& authorization, const std::string& client, std::string& user);
    // Hashes run so far.
    unsigned long hashes() const { return _hashes; }

private:
    struct Users {
        std::vector<Credential> credentials;
        std::string dummy; // the hash an unknown name is checked against
    };
    struct Failures {
        unsigned count = 0;
        int64_t last = 0, nextAt = 0;
    };
    struct Remembered {
        std::string user;
        int64_t until;
    };
    // A login waiting for its turn: not before at (its client's delay),
    // nor before its name's next hash may run.
    struct Waiting {
        std::string name, client, digest; // digest: empty if none was made
        int64_t at, since;
        uint64_t order;
        bool familiar;
        bool follower; // past the client's bound, of the same header as a login waiting: never hashed
        std::function<void(bool)> turn;
    };
    // A user name's hashes: when the next may run, and when each client
    // last had a turn at it that did not log in.
    struct Name {
        int64_t nextAt = 0;
        size_t waiting = 0;
        std::map<std::string, int64_t> lastTurn;
    };
    static std::shared_ptr<const Users> usersOf(std::vector<Credential> credentials);
    bool decode(const std::string& authorization, std::string& name, std::string& password) const;
    bool digest(const std::string& authorization, std::string& out) const;
    bool remembered(const std::string& digest, int64_t now, std::string& user) const;
    unsigned failuresOf(const std::string& client) const;
    int64_t backoff(unsigned count) const;
    void failed(const std::string& key, int64_t now);
    bool familiar(const std::string& name, const std::string& client, int64_t now) const;
    void loggedIn(const std::string& name, const std::string& client, int64_t now);
    void prune(int64_t now);

    LoginLimits _limits;
    std::function<int64_t()> _now;
    unsigned char _key[32];
    const uint64_t _id; // this one's among all made (see check)
    std::atomic<unsigned long> _hashes{0};
    mutable std::mutex _mutex; // guards what follows
    std::shared_ptr<const Users> _users;
    uint64_t _generation = 0; // of _users
    int64_t _prunedAt = 0;
    uint64_t _order = 0;
    std::map<std::string, Failures> _failures;     // by client
    std::map<std::string, size_t> _waitingOf;      // logins waiting, by client (none at 0)
    std::map<std::string, Remembered> _remembered; // by digest of the header
    std::vector<Waiting> _waiting;
    std::map<std::string, Name> _names;
    // The familiar clients, by name: when each last logged in as it.
    std::map<std::string, std::map<std::string, int64_t>> _familiar;
    size_t _familiarCount = 0;
};

} // namespace CimXml

#endif
