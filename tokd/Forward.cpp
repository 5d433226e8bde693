#include "Relay.h"
#include "BmcChannel.h"
#include "TokHost.h"
#include "TokLog.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HostSeam.h"

const char* const agentxBmcSocket = "/var/agentx/bmc";

int listen_unix(const char* hostPathText)
{
    std::string path = tok_host_path(hostPathText);
    // Any root: a long path is bound through its directory.
    KAVHost::UnixSocketAddress sa(path);
    if (!sa.valid()) {
        errno = ENAMETOOLONG;
        return -2;
    }
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    unlink(path.c_str());
    // Only root's processes may speak to the relay.
    mode_t old = umask(077);
    int b = bind(s, sa.get(), sa.size());
    umask(old);
    if (b != 0) {
        int e = errno;
        close(s);
        errno = e;
        return -2;
    }
    if (listen(s, 5) != 0) {
        int e = errno;
        close(s);
        errno = e;
        return -3;
    }
    return s;
}

bool peer_is_root(int sock)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    return getsockopt(sock, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == 0;
}

int proxy_socket(int sock, int chan)
{
    unsigned char buf[TOK_MAX_PKT];
    memset(buf, 0, sizeof buf);
    ssize_t n = recv(sock, buf, TOK_MAX_AGENTX, 0);
    if (n == 0) {
        // The peer has closed its end: nothing more will come, and waiting
        // for a hang-up that a half-closed socket never reports would spin.
        debuglog(" proxy_socket peer closed the socket.  Return -1.\n");
        return -1;
    }
    if (n < 0) {
        if (errno == EINTR)
            return 1;
        debuglog(" proxy_socket socket recv() error.  Return -1.\n");
        return -1;
    }
    debuglog("received %d bytes . . .\n", static_cast<int>(n));
    if (debug_agentx) {
        debuglog("proxy_socket: after recv \n");
        dump_agentx(buf, static_cast<int>(n));
    }
    if (chan < 0 || bmc_send(buf, static_cast<int>(n)) != 0) {
        debuglog(" proxy_socket bmc_send() error.  Return -1.\n");
        return -1;
    }
    if (n >= 2 && buf[1] == AGENTX_CLOSE_PDU) {
        debuglog("proxy_socket: Received AgentX close from socket.  Return -1.\n");
        return -1;
    }
    return 1;
}

int proxy_bmc(int chan, int sock)
{
    unsigned char buf[TOK_MAX_PKT];
    int n = bmc_recv(chan, buf);
    if (n <= 0) {
        debuglog("proxy_bmc bmc_recv() error: Received %d bytes from BMC.  Return Success.\n", n);
        return 0;
    }
    if (debug_agentx) {
        debuglog("proxy_bmc: after bmc_recv \n");
        dump_agentx(buf, n);
    }
    debuglog("sending %d bytes\n", n);
    if (send(sock, buf, static_cast<size_t>(n), MSG_NOSIGNAL) < 0) {
        debuglog(" proxy_bmc socket send() error.  Return -1.\n");
        return -1;
    }
    return 1;
}

static void endConnection(int sock)
{
    go_bye_fwd(bmc_fd);
    close(sock);
    bmc_close();
    _exit(1);
}

static void serveConnection(int sock)
{
    setsid();
    bmc_fd = -1;
    bmc_init();
    if (bmc_fd == -1) {
        toklog(LOG_INFO, "Failed bmc_init(). Exit tokd.\n");
        close(sock);
        _exit(1);
    }
    service = 13;
    if (do_hello_fwd(bmc_fd) != 0) {
        service = 0;
        if (do_hello_fwd(bmc_fd) != 0) {
            debuglog("main forward mode:  no lumO hello.\n");
            toklog(LOG_INFO, " no Lumo HELLO. Exit tokd.\n");
            close(sock);
            bmc_close();
            _exit(1);
        }
    }
    toklog(LOG_INFO, "BMC Proxy Connected.\n");
    for (;;) {
        // Asked to end (the listener is stopping): the management
        // processor is told, as when the peer leaves.
        if (tok_term_requested()) {
            debuglog(" proxy got SIGTERM. Exit tokd.\n");
            tok_term_taken();
            endConnection(sock);
        }
        struct pollfd p[2] = {{sock, POLLIN, 0}, {bmc_fd, POLLIN, 0}};
        int r = tok_poll(p, 2, 10000);
        if (r == 0)
            continue;
        if (r < 0) {
            debuglog("tokd poll failed.  return status [%d] errno [0x%x]\n", r, errno);
            if (errno == EINVAL) {
                debuglog("tokd poll failed with EINVAL. Exit tokd\n");
                close(sock);
                bmc_close();
                _exit(1);
            }
        }
        for (int i = 0; i < 2; ++i) {
            // A descriptor in error is as good as gone.
            if (p[i].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                debuglog(" poll got POLLHUP. Exit tokd.\n");
                endConnection(sock);
            }
            if (!(p[i].revents & POLLIN))
                continue;
            if (i == 1 && proxy_bmc(bmc_fd, sock) == -1) {
                debuglog(" proxy_bmc Failed. Exit tokd.\n");
                endConnection(sock);
            }
            if (i == 0 && proxy_socket(sock, bmc_fd) == -1) {
                debuglog(" proxy_socket Failed. Exit tokd.\n");
                endConnection(sock);
            }
        }
    }
}

namespace {

// Long enough for a connection's bye to run its course (three rounds of
// 10 s) when the management processor is slow to answer it.
const unsigned kSessionEndSeconds = 35;

void reap(std::set<pid_t>& sessions)
{
    for (auto it = sessions.begin(); it != sessions.end();) {
        pid_t r = waitpid(*it, nullptr, WNOHANG);
        if (r == *it || (r < 0 && errno == ECHILD))
            it = sessions.erase(it);
        else
            ++it;
    }
}

[[noreturn]] void endListener(int s, std::set<pid_t>& sessions)
{
    toklog(LOG_INFO, "TOK forward proxy shutting down...\n");
    tok_term_taken();
    close(s);
    tok_end_children(sessions, kSessionEndSeconds);
    _exit(0);
}

} // namespace

void tokd_forward()
{
    debuglog(" main forward mode: tok proxy server\n");
    int s = listen_unix(agentxBmcSocket);
    if (s < 0) {
        perror(s == -1 ? "socket" : s == -2 ? "bind" : "listen");
        _exit(1);
    }
    // Connection processes ignore the end of their own children; the
    // listener reaps its connection processes itself, so that it knows
    // which to end when it is asked to stop.
    signal(SIGCHLD, SIG_IGN);
    tok_watch_children();
    std::set<pid_t> sessions;
    for (;;) {
        debuglog("TOK main forward mode:  Waiting for a connection...\n");
        int c = -1;
        while (c < 0) {
            struct pollfd p = {s, POLLIN, 0};
            int r = tok_poll(&p, 1, -1);
            int pollErr = errno; // the reaping's waitpid may set errno
            reap(sessions);
            if (tok_term_requested())
                endListener(s, sessions);
            if (r < 0 && pollErr != EINTR)
                _exit(1);
            if (r <= 0)
                continue;
            c = accept(s, nullptr, nullptr);
            if (c < 0 && errno != EINTR && errno != ECONNABORTED)
                _exit(1);
        }
        if (!peer_is_root(c)) {
            toklog(LOG_ERR, "Refused an AgentX peer that is not root\n");
            close(c);
            continue;
        }
        pid_t pid = tok_fork(true);
        if (pid == 0) {
            close(s);
            serveConnection(c);
        }
        if (pid > 0)
            sessions.insert(pid);
        close(c);
    }
}
