#ifndef CIMOM_CIMXML_TESTS_OTHERUSER_H
#define CIMOM_CIMXML_TESTS_OTHERUSER_H
// Another local user (uid and gid 65534, with no login of the front's
// unless given one) who attacks the front on loopback, for the front's
// tests and benchmarks. It is the program itself, started anew with
// KAV_FRONT_ATTACKER set: such a start is that user and nothing else,
// before main (so that a test process with threads need not fork one).
// Include this header in one source file of a program only.
//
// What it does, by kind (count, and the address it sends from: one of
// 127/8, or "pool", fresh addresses of 127.2/16 one after another):
//   hold     count connections that send nothing, kept
//   begun    count connections that begin a request without a login, kept
//   guess    count threads that send wrong passwords for the name without
//            pause, each connection closed after its answer
//   familiar one login of the name with its password hashed, then count
//            connections sending wrong passwords for it, kept
//   connect  count connections, kept; "ready" names the first's port
//   churn    count connections that send half a TLS hello, each in turn
//            closed and made again without pause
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

extern char** environ;

namespace KAVTest {

class OtherUser {
public:
    static constexpr uid_t Uid = 65534;

    // The user at the front's port doing kind (see above); "" as name and
    // password where the kind needs none.
    OtherUser(int port, const std::string& kind, int count, const std::string& from, const std::string& name = "",
              const std::string& password = "")
    {
        std::ostringstream spec;
        spec << "KAV_FRONT_ATTACKER=" << port << ' ' << kind << ' ' << count << ' ' << from << ' '
             << (name.empty() ? "-" : name) << ' ' << (password.empty() ? "-" : password);
        std::string text = spec.str();
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (strncmp(*e, "KAV_FRONT_ATTACKER=", 19) != 0)
                env.push_back(*e);
        env.push_back(&text[0]);
        env.push_back(nullptr);
        // (a socket, so that a word to a user gone raises no SIGPIPE)
        int control[2], report[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0)
            return;
        if (pipe2(report, O_CLOEXEC) != 0) {
            close(control[0]);
            close(control[1]);
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            if (dup2(control[0], 0) == 0 && dup2(report[1], 1) == 1) {
                char* argv[] = {const_cast<char*>("kav-front-attacker"), nullptr};
                execve("/proc/self/exe", argv, env.data());
            }
            _exit(127);
        }
        close(control[0]);
        close(report[1]);
        _control = control[1];
        _report = report[0];
        std::string line = _pid > 0 ? readLine() : std::string();
        if (line.compare(0, 5, "ready") != 0) {
            stop();
            return;
        }
        _said = line.size() > 6 ? line.substr(6) : std::string();
        _ready = true;
    }
    ~OtherUser() { stop(); }
    OtherUser(const OtherUser&) = delete;
    OtherUser& operator=(const OtherUser&) = delete;

    bool running() const { return _ready && _pid > 0; }
    const std::string& said() const { return _said; } // what followed "ready"
    // One more connection of the kind kept, made by now.
    bool more()
    {
        return _pid > 0 && send(_control, "m", 1, MSG_NOSIGNAL) == 1 && readLine() == "ok";
    }
    // Stops the user: how many it made, -1 when it did not run.
    long stop()
    {
        if (_pid <= 0)
            return _made;
        // A word, not the end of the pipe: a fork of the test's may hold
        // the pipe open too.
        if (send(_control, "q", 1, MSG_NOSIGNAL) != 1) {
        }
        close(_control);
        std::string line = readLine();
        close(_report);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        _made = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !line.empty() ? atol(line.c_str()) : -1;
        return _made;
    }

private:
    std::string readLine()
    {
        std::string line;
        char c;
        while (read(_report, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    pid_t _pid = -1;
    int _control = -1, _report = -1;
    bool _ready = false;
    std::string _said;
    long _made = -1;
};

namespace OtherUserSide {

// A connection to the front's port from that address (port 0: none).
inline int connectFrom(int port, const std::string& from, uint16_t* localPort = nullptr)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &addr.sin_addr);
    timeval guard = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    addr.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    if (localPort) {
        sockaddr_in mine = {};
        socklen_t len = sizeof mine;
        getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &len);
        *localPort = ntohs(mine.sin_port);
    }
    return fd;
}

inline bool sendAll(int fd, const std::string& bytes)
{
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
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
    if (!in || setgroups(0, nullptr) != 0 || setgid(KAVTest::OtherUser::Uid) != 0 ||
        setuid(KAVTest::OtherUser::Uid) != 0)
        _exit(2);
    if (name == "-")
        name.clear();
    std::atomic<bool> done{false};
    std::atomic<unsigned> made{0}, fresh{0};
    auto address = [&] { return from == "pool" ? poolAddress(fresh++) : from; };
    std::vector<int> kept;
    std::vector<std::thread> threads;
    std::string said;
    // One connection of a kind kept.
    auto keepOne = [&]() -> bool {
        uint16_t localPort = 0;
        int fd = connectFrom(port, address(), &localPort);
        if (fd < 0)
            return false;
        if (said.empty())
            said = std::to_string(localPort);
        bool ok = true;
        if (kind == "begun")
            ok = sendAll(fd, "POST /cimom HTTP/1.1\r\nHost: localhost\r\n");
        else if (kind == "familiar")
            ok = sendAll(fd, request(name, password + "-wrong"));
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
                    if (sendAll(fd, request(name, "guess" + std::to_string(i) + "-" + std::to_string(n))))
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
    } else {
        if (kind == "familiar") {
            // Its one right login, hashed: familiar to the name from now.
            int fd = connectFrom(port, address());
            if (fd < 0 || !sendAll(fd, request(name, password)) || rest(fd).compare(0, 12, "HTTP/1.1 401") == 0)
                _exit(3);
            close(fd);
        }
        for (int i = 0; i < count; i++)
            keepOne();
    }
    std::string ready = "ready" + (said.empty() ? std::string() : " " + said) + "\n";
    bool ok = write(1, ready.data(), ready.size()) == static_cast<ssize_t>(ready.size());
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
