#include "BmcChannel.h"
#include "Relay.h"
#include "TokHost.h"
#include "TokLog.h"
#include "TrapPath.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

const char* const agentxTokdSocket = "/var/agentx/tokd";

namespace {

bool stopRequested()
{
    return access(tok_host_path(stop_tok_rev).c_str(), F_OK) == 0;
}

} // namespace

void make_tok_rev_file()
{
    char path[256];
    snprintf(path, sizeof path, "%s/%s", qovDir, tokRevFile);
    std::string real = tok_host_path(path);
    if (access(real.c_str(), F_OK) == 0)
        return;
    FILE* f = fopen(real.c_str(), "a+");
    if (f == nullptr) {
        debuglog("Failed to create [%s].\n", path);
        return;
    }
    fclose(f);
    debuglog("Successful creating [%s].\n", path);
}

bool AgentxStream::next(const unsigned char*& pdu, int& n)
{
    size_t have = _end - _start;
    if (have >= sizeof(pdu_hdr)) {
        memcpy(&_stated, _buf + _start + offsetof(pdu_hdr, payload_length), 4);
        if (tooLong())
            return false;
        size_t whole = sizeof(pdu_hdr) + _stated;
        if (have >= whole) {
            pdu = _buf + _start;
            n = static_cast<int>(whole);
            _start += whole;
            return true;
        }
    }
    // What is left of the stream goes to the front, for the rest to follow.
    memmove(_buf, _buf + _start, have);
    _start = 0;
    _end = have;
    return false;
}

int proxy_qovd_trap(int sock, AgentxStream& in)
{
    debuglog(" proxy_qovd_trap\n");
    ssize_t n = recv(sock, in.room(), in.roomSize(), 0);
    if (n == 0)
        return 1; // the service has closed its end
    if (n < 0) {
        if (errno == EINTR)
            return 0;
        debuglog(" proxy_qovd_trap socket recv() error.  Return -1.\n");
        return -1;
    }
    debuglog("proxy_qovd_trap: received %d bytes . . .\n", static_cast<int>(n));
    in.received(static_cast<size_t>(n));
    int rc = 0;
    const unsigned char* pdu = nullptr;
    int len = 0;
    while (in.next(pdu, len)) {
        if (debug_agentx) {
            debuglog("BMC_RECV AgentX packet\n");
            dump_agentx(pdu, len);
        }
        debuglog("sending %d bytes\n", len);
        if (send_trap_to_host(pdu, len) < 0) {
            debuglog(" proxy_qovd_trap send trap() error.  Return -1.\n");
            rc = -1;
        }
    }
    if (in.tooLong()) {
        // The stream cannot be followed past a PDU that does not fit.
        toklog(LOG_ERR, "Refused an AgentX PDU of %u payload bytes from the notification source "
                        "(at most %d fit); connection closed\n",
               in.stated(), TOK_MAX_AGENTX - static_cast<int>(sizeof(pdu_hdr)));
        return 1;
    }
    return rc;
}

int proxy_bmc_trap(int chan)
{
    debuglog("rev mode: proxy_bmc_trap\n");
    unsigned char buf[TOK_MAX_PKT];
    int n = bmc_recv(chan, buf);
    if (n <= 0) {
        debuglog("proxy_bmc bmc_recv() error: Received %d bytes from BMC.  Return Success.\n", n);
        return 0;
    }
    if (n >= 2 && buf[1] == AGENTX_NOTIFY_PDU) {
        debuglog("sending %d bytes\n", n);
        int rc = send_trap_to_host(buf, n);
        if (rc < 0) {
            debuglog(" proxy_bmc_trap send trap() error.  Return -1.\n");
            return -1;
        }
        if (rc == 1) {
            debuglog(" proxy_bmc_trap send trap() returns Lumo reset trap recvd.\n");
            return 1;
        }
    }
    return 0;
}

namespace {

pid_t trapSocketPid = 0;
// Whether the channel loop's channel has said hello, and so is owed a bye.
bool channelGreeted = false;
// The trap-socket process ended before the channel loop asked it to.
bool trapSocketLost = false;

// Long enough for the trap-socket process to leave its wait.
const unsigned kTrapSocketEndSeconds = 5;

// The trap-socket process's end, on SIGTERM or on the stop marker: the
// relay no longer runs.
[[noreturn]] void endTrapSocket(int conn)
{
    debuglog(tok_term_requested() ? "reverse mode: socket got SIGTERM\n" : "reverse mode: socket stop requested\n");
    if (conn >= 0)
        close(conn);
    unlink(tok_host_path(tok_rev_file).c_str());
    _exit(0);
}

// One connection of the host service. The wait looks at the stop marker
// every second: with no service connected the process must end on it too.
int acceptService(int s)
{
    for (;;) {
        struct pollfd p = {s, POLLIN, 0};
        int r = tok_poll(&p, 1, 1000);
        if (tok_term_requested() || stopRequested())
            endTrapSocket(-1);
        if (r < 0 && errno != EINTR) {
            debuglog("reverse_mode socket accept failed.\n");
            _exit(1);
        }
        if (r <= 0)
            continue;
        int c = accept(s, nullptr, nullptr);
        if (c >= 0)
            return c;
        if (errno != EINTR && errno != ECONNABORTED) {
            debuglog("reverse_mode socket accept failed.\n");
            _exit(1);
        }
    }
}

// Reaps the channel loop's children (the trap-socket process and ended
// shutdown timers); true once the trap-socket process has ended unasked.
bool trapSocketEnded()
{
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        if (pid != trapSocketPid)
            continue;
        trapSocketPid = 0;
        trapSocketLost = true;
        if (WIFSIGNALED(status))
            toklog(LOG_ERR, "TOK Reverse Proxy socket process (PID [%d]) was killed by signal %d.\n",
                   static_cast<int>(pid), WTERMSIG(status));
        else
            toklog(LOG_ERR, "TOK Reverse Proxy socket process (PID [%d]) exited with status %d.\n",
                   static_cast<int>(pid), WEXITSTATUS(status));
    }
    return trapSocketLost;
}

// The channel loop's end, on the stop marker, on SIGTERM or when the
// trap-socket process has gone: the trap-socket process is ended too and no
// running marker is left, so that the relay can be started again at once.
[[noreturn]] void endRelay()
{
    toklog(LOG_INFO, "TOK Reverse Proxy Service shutting down...\n");
    if (tok_term_requested())
        tok_term_taken();
    std::set<pid_t> trapSocket;
    if (trapSocketPid > 0)
        trapSocket.insert(trapSocketPid);
    tok_end_children(trapSocket, kTrapSocketEndSeconds);
    if (bmc_fd != -1 && channelGreeted)
        go_bye_rev(bmc_fd);
    else
        bmc_close();
    unlink(tok_host_path(tok_rev_file).c_str());
    _exit(trapSocketLost ? 1 : 0);
}

bool ending() { return tok_term_requested() || stopRequested() || trapSocketEnded(); }

} // namespace

int tok_rev_proxy_qov()
{
    // The channel loop reaps its children itself, whatever it inherited:
    // with an ignored SIGCHLD the trap-socket process's end would go unseen
    // and its id could be reused before the loop signals it. Their end does
    // not wake the loop's waits, which would cut its exchanges short; the
    // loop looks after each wait.
    signal(SIGCHLD, SIG_DFL);
    pid_t pid = tok_fork(true);
    if (pid != 0) {
        trapSocketPid = pid;
        return pid;
    }
    setsid();
    close(0);
    close(1);
    close(2);
    int nul = open("/dev/null", O_RDWR);
    (void)nul;
    get_host_ipaddress();
    int s = listen_unix(agentxTokdSocket);
    if (s < 0) {
        debuglog(s == -1 ? "reverse_mode open socket failed.\n"
                 : s == -2 ? "reverse_mode socket bind failed.\n"
                           : "reverse_mode socket listen failed.\n");
        _exit(1);
    }
    for (;;) {
        debuglog(" main TOKD reverse_mode loop\n");
        make_tok_rev_file();
        debuglog(" reverse mode:  Waiting for a connection with forward mode QOV...\n");
        int c = acceptService(s);
        if (!peer_is_root(c)) {
            toklog(LOG_ERR, "Refused a notification source that is not root\n");
            close(c);
            continue;
        }
        toklog(LOG_INFO, "TOKD Reverse Proxy Connected.\n");
        AgentxStream in;
        for (;;) {
            struct pollfd p = {c, POLLIN, 0};
            int r = tok_poll(&p, 1, 1000);
            if (tok_term_requested())
                endTrapSocket(c);
            // A service that writes and leaves at once is heard to its
            // last byte: on a hang-up the socket is read until it is empty.
            bool gone = (p.revents & (POLLERR | POLLNVAL)) != 0;
            if (r > 0 && !gone && (p.revents & (POLLIN | POLLHUP))) {
                int rc = proxy_qovd_trap(c, in);
                if (rc == -1)
                    debuglog("reverse mode: proxy_qovd_trap exit\n");
                gone = rc == 1 || (rc == -1 && (p.revents & POLLHUP));
            }
            if (gone) {
                if (in.pending() != 0 && !in.tooLong())
                    toklog(LOG_ERR, "The notification source left inside an AgentX PDU: %d bytes dropped\n",
                           static_cast<int>(in.pending()));
                debuglog("reverse mode: HUP exit index = %d fd = %d\n", 0, c);
                debuglog("reverse mode: socket exit\n");
                close(c);
                unlink(tok_host_path(tok_rev_file).c_str());
                tok_sleep_s(30);
                if (tok_term_requested() || stopRequested())
                    endTrapSocket(-1);
                break;
            }
            if (stopRequested())
                endTrapSocket(c);
        }
    }
}

void tok_rev_channel_loop()
{
    bmc_leave_check = ending;
    for (;;) {
        if (ending())
            endRelay();
        debuglog(" main BMC reverse proxy loop\n");
        debuglog("reverse mode: call bmc_init()\n");
        bmc_fd = -1;
        channelGreeted = false;
        bmc_init();
        if (bmc_fd == -1) {
            debuglog("reverse mode: bmc_init() Failed. Sleeping then retrying...\n");
            tok_sleep_s(10);
            if (ending())
                endRelay();
            continue;
        }
        bool hello = false;
        for (int failures = 0; failures < 3; ++failures) {
            if (do_hello_rev(bmc_fd) == 0) {
                hello = true;
                channelGreeted = true;
                break;
            }
            debuglog("no Reverse mode Lumo hello,  retries [%d]\n", failures);
            if (failures == 2) {
                bmc_close();
                debuglog("Max hello_rev retries. Close BMC.\n");
            }
            // A relay asked to stop while its hellos go unanswered ends
            // after the hello under way, not only once one is answered.
            if (ending())
                endRelay();
            tok_sleep_s(10);
            // The pause does not look at the stop: the next hello would
            // take its 30 s first.
            if (ending())
                endRelay();
        }
        if (!hello)
            continue;
        if (ending())
            endRelay();
        debuglog("reverse mode: Successful with reverse Lumo Hello.\n");
        do_connect_rev(bmc_fd);
        debuglog("reverse mode: BMC Reverse Proxy Connected. Starting proxy loop\n");
        toklog(LOG_INFO, "BMC Reverse Proxy Connected.\n");
        while (bmc_fd != -1) {
            struct pollfd p = {bmc_fd, POLLIN, 0};
            int r = tok_poll(&p, 1, 1000);
            if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                debuglog("reverse mode: HUP exit index = %d fd = %d\n", 0, bmc_fd);
                debuglog("reverse mode: bmc_fd exit\n");
                go_bye_rev(bmc_fd);
                bmc_fd = -1;
            } else if (r > 0 && (p.revents & POLLIN)) {
                int rc = proxy_bmc_trap(bmc_fd);
                if (rc == 1) {
                    debuglog("reverse mode: proxy_bmc_trap returns recvd Lumo reset trap\n");
                    debuglog("reverse mode: performing disconnect and reconnect to Lumo\n");
                    go_bye_rev(bmc_fd);
                    bmc_fd = -1;
                    tok_sleep_s(10);
                } else if (rc == -1) {
                    debuglog("reverse mode: proxy_bmc_trap exit\n");
                }
            }
            if (ending())
                endRelay();
        }
    }
}
