#ifndef CIMOM_CIMXML_LOGIN_H
#define CIMOM_CIMXML_LOGIN_H
// The front's logins: HTTP basic credentials checked against the users of
// its credentials file. What costs little is decided on the server's
// thread (a malformed or overlong login, one verified a short while ago);
// a password's hash runs on a worker, after a delay that grows with the
// recent failures from the client's address and for the user name given.
// An unknown name costs a hash as a known one does, so that the answer's
// time does not tell which names exist.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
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
    int64_t firstDelayMs = 250;   // after a failure; doubled for each one more
    int64_t maxDelayMs = 2000;
    int64_t forgetMs = 60000;     // failures older than this are forgotten
    size_t maxRecords = 4096;     // of failures, and of logins remembered
};

class Logins {
public:
    enum Outcome { Accepted, Refused, Verify };
    // now: milliseconds of a monotonic clock (tests give their own).
    Logins(std::vector<Credential> credentials, const LoginLimits& limits = LoginLimits(),
           std::function<int64_t()> now = nullptr);
    // On the server's thread: Accepted (user set), Refused, or Verify, to
    // be called after delayMs.
    Outcome check(const std::string& authorization, const std::string& peer, std::string& user, int64_t& delayMs);
    // On a worker: the hash, and what its outcome teaches.
    bool verify(const std::string& authorization, const std::string& peer, std::string& user);
    // Hashes run so far.
    unsigned long hashes() const { return _hashes; }

private:
    struct Failures {
        unsigned count = 0;
        int64_t last = 0, nextAt = 0;
    };
    struct Remembered {
        std::string user;
        int64_t until;
    };
    bool decode(const std::string& authorization, std::string& name, std::string& password) const;
    std::string digest(const std::string& authorization) const;
    int64_t backoff(unsigned count) const;
    void failed(const std::string& key, int64_t now);
    void prune(int64_t now);

    std::vector<Credential> _credentials;
    LoginLimits _limits;
    std::function<int64_t()> _now;
    std::string _dummy; // the hash an unknown name is checked against
    unsigned char _key[32];
    std::atomic<unsigned long> _hashes{0};
    std::mutex _mutex; // guards the two maps
    int64_t _prunedAt = 0;
    std::map<std::string, Failures> _failures; // "a:" address, "u:" name
    std::map<std::string, Remembered> _remembered; // by digest of the header
};

} // namespace CimXml

#endif
