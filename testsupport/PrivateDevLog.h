#ifndef KAV_TEST_PRIVATEDEVLOG_H
#define KAV_TEST_PRIVATEDEVLOG_H
// The system log, received for real: a child process gets a private
// mount namespace whose /dev holds our own datagram socket at /dev/log, so
// that what the C library's syslog sends arrives here and nowhere else.

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace KAVTest {

// Runs body in a child with its own /dev/log; returns the datagrams it
// received (separated by '\x1e'), or "SKIP:reason".
template <typename Body> inline std::string withPrivateDevLog(Body body)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return "SKIP:pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        auto report = [&](const std::string& s) {
            if (write(pipefd[1], s.data(), s.size()) < 0)
                _exit(3);
            _exit(0);
        };
        if (unshare(CLONE_NEWNS) != 0)
            report(std::string("SKIP:unshare: ") + strerror(errno));
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev", "tmpfs", 0, "size=1m") != 0)
            report(std::string("SKIP:mount: ") + strerror(errno));
        int s = socket(AF_UNIX, SOCK_DGRAM, 0);
        struct sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        strcpy(addr.sun_path, "/dev/log");
        if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            report(std::string("SKIP:bind: ") + strerror(errno));
        int count = body();
        std::string got;
        struct timeval tv{0, 300000};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        for (int i = 0; i < count; ++i) {
            char buf[2048];
            ssize_t n = recv(s, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            got += std::string(buf, static_cast<size_t>(n)) + "\x1e";
        }
        report(got);
    }
    close(pipefd[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// The datagrams of a withPrivateDevLog answer.
inline std::vector<std::string> devLogDatagrams(const std::string& got)
{
    std::vector<std::string> msgs;
    for (size_t p = 0, q; (q = got.find('\x1e', p)) != std::string::npos; p = q + 1)
        msgs.push_back(got.substr(p, q - p));
    return msgs;
}

} // namespace KAVTest

#endif
