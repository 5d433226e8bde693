#ifndef CIMOM_CIMXML_TESTS_OTHERUSER_H
#define CIMOM_CIMXML_TESTS_OTHERUSER_H
// Another local user (uid and gid 65534, with no login of the front's
// unless given one) who attacks the front on loopback, for the front's
// tests and benchmarks: the program itself, started anew with
// KAV_FRONT_ATTACKER set (see OtherUserProcess.h). Include this header in
// one source file of a program only.
//
// What it does, by kind (count, and the address it sends from: one of
// 127/8, the same mapped in IPv6 (see connectFrom), or "pool", fresh
// addresses of 127.2/16 one after another):
//   hold     count connections that send nothing, kept
//   begun    count connections that begin a request without a login, kept
//   guess    count threads that send wrong passwords for the name without
//            pause, each connection closed after its answer
//   familiar one login of the name with its password hashed, then count
//            connections sending wrong passwords for it, kept
//   connect  count connections, kept
//   served   count connections, each kept once a request with the login
//            on it is answered 200
//   churn    count connections that send half a TLS hello, each in turn
//            closed and made again without pause
//   reset    count connections made at once, then each reset (closed
//            without lingering), and again without pause
// It says "ready" once under way; told 'm' it makes one more (of a kind
// kept) and says "ok"; told 'q' (or at the end of its input) it stops and
// says how many connections or guesses it made.

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <httplib.h>

#include "AnswerRead.h"
#include "OtherUserProcess.h"
#include "TestSupport.h"

namespace KAVTest {

class OtherUser {
public:
    static constexpr uid_t Uid = OtherUserProcess::Uid;

    // The user at the front's port doing kind (see above); "" as name and
    // password where the kind needs none.
    OtherUser(int port, const std::string& kind, int count, const std::string& from, const std::string& name = "",
              const std::string& password = "")
        : _process("KAV_FRONT_ATTACKER", spec(port, kind, count, from, name, password), "kav-front-attacker")
    {
    }
    bool running() const { return _process.running(); }
    // One more connection of the kind kept, made by now.
    bool more() { return _process.ask('m') == "ok"; }
    // Stops the user: how many it made, -1 when it did not run.
    long stop() { return _process.stop(); }

private:
    static std::string spec(int port, const std::string& kind, int count, const std::string& from,
                            const std::string& name, const std::string& password)
    {
        std::ostringstream s;
        s << port << ' ' << kind << ' ' << count << ' ' << from << ' ' << (name.empty() ? "-" : name) << ' '
          << (password.empty() ? "-" : password);
        return s.str();
    }
    OtherUserProcess _process;
};

namespace OtherUserSide {

// A connection to the front's port from that address (-1: none). One of
// IPv4 mapped in IPv6 ("::ffff:127.0.0.6") is made as a dual-stack client
// makes it: a socket of IPv6 connecting to ::ffff:127.0.0.1.
inline int connectFrom(int port, const std::string& from)
{
    bool mapped = from.find(':') != std::string::npos;
    int fd = socket(mapped ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1, zero = 0;
    if (mapped)
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_storage addr = {};
    socklen_t length;
    if (mapped) {
        sockaddr_in6& in6 = reinterpret_cast<sockaddr_in6&>(addr);
        in6.sin6_family = AF_INET6;
        inet_pton(AF_INET6, from.c_str(), &in6.sin6_addr);
        length = sizeof in6;
    } else {
        sockaddr_in& in = reinterpret_cast<sockaddr_in&>(addr);
        in.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &in.sin_addr);
        length = sizeof in;
    }
    timeval guard = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        close(fd);
        return -1;
    }
    if (mapped) {
        sockaddr_in6& in6 = reinterpret_cast<sockaddr_in6&>(addr);
        in6.sin6_port = htons(static_cast<uint16_t>(port));
        // An IPv6 address of its own (::1) reaches a listener on ::1 or on
        // any; a mapped one, 127.0.0.1.
        inet_pton(AF_INET6, from.compare(0, 7, "::ffff:") == 0 ? "::ffff:127.0.0.1" : "::1", &in6.sin6_addr);
    } else {
        sockaddr_in& in = reinterpret_cast<sockaddr_in&>(addr);
        in.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &in.sin_addr);
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A request with that login (none: "") asking for the connection to end.
inline std::string request(const std::string& name, const std::string& password)
{
    std::string body = "<?xml version=\"1.0\"?><CIM/>";
    std::string auth = name.empty() ? std::string()
                                    : "Authorization: " +
                                          httplib::make_basic_authentication_header(name, password, false).second +
                                          "\r\n";
    return "POST /cimom HTTP/1.1\r\nHost: localhost\r\nCIMOperation: MethodCall\r\nConnection: close\r\n" + auth +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Whether a request with that login on the connection, which it keeps,
// is answered 200 (the whole answer read): the front has taken it.
inline bool servedKept(int fd, const std::string& name, const std::string& password)
{
    std::string kept = request(name, password);
    kept.erase(kept.find("Connection: close\r\n"), 19);
    if (!KAVTest::sendAll(fd, kept))
        return false;
    std::string got, answer;
    char buf[4096];
    for (;;) {
        if (wholeAnswer(got, answer))
            return answer.compare(0, 12, "HTTP/1.1 200") == 0;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        got.append(buf, static_cast<size_t>(n));
    }
}

// What comes until the front closes (or the guard runs out).
inline std::string rest(int fd)
{
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
        out.append(buf, static_cast<size_t>(n));
    return out;
}

inline std::string poolAddress(unsigned n)
{
    return "127.2." + std::to_string((n / 250) % 250) + "." + std::to_string(1 + n % 250);
}

} // namespace OtherUserSide

} // namespace KAVTest

// The user itself: stands as that user, attacks until a word or the end of
// its standard input, then writes how many it made.
__attribute__((constructor(101))) static void kavFrontAttacker()
{
    using namespace KAVTest::OtherUserSide;
    const char* spec = getenv("KAV_FRONT_ATTACKER");
    if (spec == nullptr)
        return;
    std::istringstream in(spec);
    int port = 0, count = 0;
    std::string kind, from, name, password;
    in >> port >> kind >> count >> from >> name >> password;
    if (!in || !KAVTest::becomeOtherUser())
        _exit(2);
    if (name == "-")
        name.clear();
    std::atomic<bool> done{false};
    std::atomic<unsigned> made{0}, fresh{0};
    auto address = [&] { return from == "pool" ? poolAddress(fresh++) : from; };
    std::vector<int> kept;
    std::vector<std::thread> threads;
    // One connection of a kind kept.
    auto keepOne = [&]() -> bool {
        int fd = connectFrom(port, address());
        if (fd < 0)
            return false;
        bool ok = true;
        if (kind == "begun")
            ok = KAVTest::sendAll(fd, "POST /cimom HTTP/1.1\r\nHost: localhost\r\n");
        else if (kind == "served")
            ok = servedKept(fd, name, password);
        else if (kind == "familiar")
            ok = KAVTest::sendAll(fd, request(name, password + "-wrong"));
        kept.push_back(fd);
        made++;
        return ok;
    };
    if (kind == "guess") {
        for (int i = 0; i < count; i++)
            threads.emplace_back([&, i] {
                for (unsigned n = 0; !done; n++) {
                    int fd = connectFrom(port, address());
                    if (fd < 0) {
                        usleep(1000);
                        continue;
                    }
                    if (KAVTest::sendAll(fd, request(name, "guess" + std::to_string(i) + "-" + std::to_string(n))))
                        made++;
                    rest(fd);
                    close(fd);
                }
            });
    } else if (kind == "churn") {
        threads.emplace_back([&] {
            std::deque<int> open;
            const unsigned char hello[] = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00, 0x01, 0xfc, 0x03, 0x03};
            while (!done) {
                int fd = connectFrom(port, address());
                if (fd >= 0) {
                    send(fd, hello, sizeof hello, MSG_NOSIGNAL | MSG_DONTWAIT);
                    open.push_back(fd);
                    made++;
                } else {
                    usleep(1000);
                }
                if (open.size() > static_cast<size_t>(count) || (fd < 0 && !open.empty())) {
                    close(open.front());
                    open.pop_front();
                }
            }
            for (int fd : open)
                close(fd);
        });
    } else if (kind == "reset") {
        threads.emplace_back([&] {
            std::vector<int> open;
            while (!done) {
                for (int i = 0; i < count; i++) {
                    int fd = connectFrom(port, address());
                    if (fd >= 0) {
                        open.push_back(fd);
                        made++;
                    }
                }
                for (int fd : open) {
                    linger now = {1, 0};
                    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
                    close(fd);
                }
                if (open.empty())
                    usleep(1000);
                open.clear();
            }
        });
    } else {
        if (kind == "familiar") {
            // Its one right login, hashed: familiar to the name from now.
            int fd = connectFrom(port, address());
            if (fd < 0 || !KAVTest::sendAll(fd, request(name, password)) ||
                rest(fd).compare(0, 12, "HTTP/1.1 401") == 0)
                _exit(3);
            close(fd);
        }
        for (int i = 0; i < count; i++)
            keepOne();
    }
    bool ok = write(1, "ready\n", 6) == 6;
    char c;
    for (;;) {
        ssize_t n = read(0, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c != 'm')
            break;
        bool one = keepOne();
        ok = write(1, one ? "ok\n" : "no\n", 3) == 3 && ok;
    }
    done = true;
    for (std::thread& t : threads)
        t.join();
    for (int fd : kept)
        close(fd);
    std::string line = std::to_string(made.load()) + "\n";
    ok = write(1, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ok;
    _exit(ok ? 0 : 1);
}

#endif
