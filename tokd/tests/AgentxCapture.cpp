#include "AgentxCapture.h"

#include <cstring>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "HostSeam.h"

namespace TokdTest {

namespace {

uint32_t get32(const unsigned char* p, bool network)
{
    if (network)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

void put32(unsigned char* p, uint32_t v, bool network)
{
    if (network) {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
    } else {
        memcpy(p, &v, 4);
    }
}

// Answers one AgentX peer until it leaves; returns its Notify-PDU.
std::string serve(int c)
{
    std::string buf, notify;
    for (;;) {
        struct pollfd p = {c, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0)
            return notify;
        char chunk[4096];
        ssize_t n = recv(c, chunk, sizeof chunk, 0);
        if (n <= 0)
            return notify;
        buf.append(chunk, static_cast<size_t>(n));
        while (buf.size() >= 20) {
            const unsigned char* h = reinterpret_cast<const unsigned char*>(buf.data());
            bool network = (h[2] & 0x10) != 0;
            size_t whole = 20 + get32(h + 16, network);
            if (buf.size() < whole)
                break;
            std::string pdu = buf.substr(0, whole);
            buf.erase(0, whole);
            if (h[1] == 12)
                notify = pdu;
            unsigned char r[28] = {0};
            r[0] = 1;
            r[1] = 18;
            r[2] = static_cast<unsigned char>(pdu[2] & 0x10);
            put32(r + 4, 1, network); // the session this master gives
            memcpy(r + 8, pdu.data() + 8, 8);
            put32(r + 16, 8, network);
            if (send(c, r, sizeof r, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof r))
                return notify;
            if (h[1] == 2) // Close
                return notify;
        }
    }
}

} // namespace

std::string captureNotify(const std::string& dir, const std::vector<std::string>& trapArgs)
{
    std::string path = dir + "/capture.sock";
    unlink(path.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    KAVHost::UnixSocketAddress sa(path); // any length of root
    if (bind(s, sa.get(), sa.size()) != 0 || listen(s, 1) != 0)
        throw std::runtime_error("capture socket");
    std::string notify;
    std::thread master([&] {
        struct pollfd p = {s, POLLIN, 0};
        if (poll(&p, 1, 20000) > 0) {
            int c = accept(s, nullptr, nullptr);
            if (c >= 0) {
                notify = serve(c);
                close(c);
            }
        }
    });
    std::vector<std::string> args = {"/usr/bin/agentxtrap", "-x", "unix:" + path};
    args.insert(args.end(), trapArgs.begin(), trapArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    master.join();
    close(s);
    unlink(path.c_str());
    return notify;
}

} // namespace TokdTest
