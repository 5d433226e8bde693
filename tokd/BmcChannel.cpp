/*
 * Talks to the management controller over a packet channel and runs the host's reboot or power-off
 * timer on its request. bmc_init opens the channel, and the hello, connect and bye exchanges write
 * a request, then read replies in bounded rounds through replyRound. After that, bmc_send wraps
 * one AgentX PDU in a carrier packet, while bmc_recv reads one packet, answers log and shutdown
 * requests itself and hands AgentX payloads to its caller. The channel descriptor, service number
 * and sequence counter are plain globals shared by these calls. The timer is a separate process,
 * found again through a locked pid file rather than through daemon memory.
 */
#include "BmcChannel.h"
#include "TokHost.h"
#include "TokLog.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// Header fields are copied between packets and structs with memcpy and no byte swapping, so a
// big-endian build would misread each multi-byte field.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the channel's fields are little-endian");

// -1 means no channel is open. bmc_init relies on that value to open only once, and bmc_close
// restores it.
int bmc_fd = -1;
int service = 13;
// Source of outgoing sequence numbers. It is an int cut to 16 bits when stored in a header, so
// after 65535 the packets carry 0 again.
int from_bmc_seq = 0;
// Last timer started by this process, 0 after an abort. end_shutdown_timer goes by the pid file
// and not by this value.
pid_t shutdn_pid = 0;
int cancel_shutdown = 0;

const char* const shutdownPidFile = "/opt/qov/shutdown.pid";

namespace {

const int kExchangePollMs = 10000;
const int kRounds = 3;

// W_READY: a reply can be read. W_ROUND: this round is used up without one, but the exchange goes
// on. W_FAIL: give the whole exchange up.
enum Wait { W_READY, W_ROUND, W_FAIL };

// One round of an exchange: wait for the channel to become readable.
Wait waitRound(int fd, int round, const char* timeoutLine)
{
    struct pollfd p = {fd, POLLIN, 0};
    int r = tok_poll(&p, 1, kExchangePollMs);
    if (r == 0) {
        // Only the last round's timeout is an error. With three rounds of 10000 ms, a silent
        // channel is given up after about 30 s.
        if (round == kRounds - 1) {
            toklog(LOG_ERR, "%s", timeoutLine);
            return W_FAIL;
        }
        return W_ROUND;
    }
    if (r < 0) {
        // A process that is to end gives its exchange up.
        if (errno == EINTR)
            return tok_term_pending() ? W_FAIL : W_ROUND;
        toklog(LOG_ERR, "Failed: poll() error=%d\n", errno);
        return W_FAIL;
    }
    // A wakeup without POLLIN, such as POLLHUP or POLLERR alone, uses up the round instead of
    // leading to a read.
    return (p.revents & POLLIN) ? W_READY : W_ROUND;
}

// One round of an exchange: the length of the reply read, 0 when the round
// passed without one, -1 when the exchange failed.
int replyRound(int fd, int round, const char* timeoutLine, void* reply, int len, bool resetCheck)
{
    Wait w = waitRound(fd, round, timeoutLine);
    if (w == W_FAIL)
        return -1;
    if (w == W_ROUND)
        return 0;
    int n = qnlumo_read(fd, reply, len);
    if (n <= 0) {
        // errno is saved first because logging may change it, and check_Lumo_reset decides by its
        // value.
        int e = errno;
        toklog(LOG_ERR, "Failed: read() error=%d\n", e);
        if (resetCheck)
            check_Lumo_reset(e);
        return -1;
    }
    return n;
}

// Replies the daemon writes itself: whole, retried while the driver is busy.
void writeReply(int fd, const void* pkt, size_t len)
{
    while (chan_write(fd, pkt, len) < 0 && errno == EBUSY)
        tok_sleep_ms(1);
    // Clears what a retried or failed write left behind, so that bmc_recv, which returns 0 after a
    // reply, does not also leave a stale errno for its caller.
    errno = 0;
}

const char* const kHelloTimeout = "Failed: Timed out waiting for SNMP_HELLO response\n";

// The reverse hello and connect share one shape.
int helloRev(int fd, uint16_t op)
{
    bool connect = op == HELLO_OP_CONNECT;
    pkt_0193 req;
    memset(&req, 0, sizeof req);
    req.hdr = {16, 0, CMD_HELLO_REV, static_cast<uint16_t>(service)};
    req.op = op;
    if (chan_write(fd, &req, sizeof req) < 16) {
        if (connect) {
            toklog(LOG_ERR, "Failed: Writing QNLUMO TOK_HELLO_CONNECT errno =%d\n", errno);
        } else {
            toklog(LOG_ERR, "Failed: Writing QNLUMO TOK_HELLO errno =%d\n", errno);
            check_Lumo_reset(errno);
        }
    }
    tok_sleep_ms(1);
    const char* timeout = connect ? "Failed: Timed out waiting for TOK_HELLO_CONNECT response\n"
                                  : "Failed: Timed out waiting for TOK_HELLO response\n";
    int more = 1;
    for (;;) {
        for (int round = 0; round < kRounds; ++round) {
            // Static, so the buffer is shared by successive calls and this function must not run
            // in two threads at once.
            static pkt_8193 resp;
            int n = replyRound(fd, round, timeout, &resp, sizeof resp, !connect);
            if (n < 0)
                return -1;
            if (n == 0)
                continue;
            debuglog("read = %d idx=%d more =%d\n", n, resp.idx, resp.more);
            // qnlumo_read reports the packet's real length, which can exceed the buffer it was
            // given, so the dump is limited to the struct's size.
            if (debug_quill)
                dump_raw(&resp, n < static_cast<int>(sizeof resp) ? n : static_cast<int>(sizeof resp));
            // A reply of exactly 16 bytes is enough for a connect but too short for a hello, which
            // needs at least 17.
            if (connect ? n < 16 : n <= 16) {
                toklog(LOG_ERR,
                       connect ? "Failed: TOK_HELLO_CONNECT response read() < len %d\n"
                               : "Failed: TOK_HELLO_REV response read() < len %d\n",
                       n);
                return -1;
            }
            more = resp.more;
            // Leaves the rounds, not the outer loop; the reply's more field then decides whether
            // to wait for another packet.
            if (resp.hdr.seqno <= 2)
                break;
            if (resp.errcode != 0) {
                toklog(LOG_ERR, "Failed: read()<errcode error=%d\n", resp.errcode);
                return -1;
            }
        }
        // A nonzero value starts a fresh set of three rounds for the next packet, so a long series
        // of replies is not limited to three.
        if (more == 0)
            return 0;
    }
}

// The forward and reverse byes share one shape.
int bye(int fd, bool reverse)
{
    // One buffer serves both request layouts; len tells how much of it is sent, 16 bytes for
    // reverse and 12 for forward.
    union {
        pkt_0093 fwd;
        pkt_0193 rev;
    } req;
    memset(&req, 0, sizeof req);
    size_t len;
    if (reverse) {
        req.rev.hdr = {16, 0, CMD_HELLO_REV, static_cast<uint16_t>(service)};
        req.rev.op = HELLO_OP_BYE;
        len = 16;
    } else {
        req.fwd.hdr = {12, 0, CMD_HELLO_FWD, static_cast<uint16_t>(service)};
        req.fwd.op = HELLO_OP_BYE;
        req.fwd.flags = 4;
        len = 12;
    }
    long sent = chan_write(fd, &req, len);
    if (sent < static_cast<long>(len)) {
        int e = errno;
        toklog(LOG_ERR, "Failed: Writing SNMP_HELLO_BYE send=%d errno =%d\n", static_cast<int>(sent), e);
        check_Lumo_reset(e);
        return static_cast<int>(sent);
    }
    tok_sleep_ms(1);
    // The least length accepted as well as the length copied: a reverse reply must fill the whole
    // struct, a forward one only its first 12 bytes.
    int want = reverse ? static_cast<int>(sizeof(pkt_8193)) : 12;
    for (int round = 0; round < kRounds; ++round) {
        static pkt_8193 resp;
        int n = replyRound(fd, round, kHelloTimeout, &resp, want, true);
        if (n < 0)
            return -1;
        if (n == 0)
            continue;
        if (n < want) {
            toklog(LOG_ERR, "Failed: read() < len %d\n", n);
            return -1;
        }
        if (resp.errcode != 0) {
            toklog(LOG_ERR, "Failed: read() returned err=%d\n", resp.errcode);
            return -1;
        }
        // Sequence number 0 marks the closing reply. Another number without an error code just
        // uses up a round.
        if (resp.hdr.seqno == 0)
            return 0;
    }
    return 0;
}

// The root-only file that names the running shutdown timer.
int openPidFile(bool create)
{
    // The path goes through tok_host_path, so both users of the file must open it here to meet on
    // the same lock. O_NOFOLLOW makes the open fail if the last path component is a symbolic link.
    std::string path = tok_host_path(shutdownPidFile);
    int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    return open(path.c_str(), flags, 0600);
}

// Body of the forked timer process; it never returns. Sleeping in whole steps rounds the delay up
// to a multiple of 5 s: 12 counts down 12, 7, 2 and so waits 15 s. The 64-bit counter holds any
// unsigned delay and can still drop below zero to end the loop.
void shutdownTimer(int reboot, uint32_t delay, const std::string& reason)
{
    // A session of its own keeps signals sent to the daemon's process group or terminal from
    // reaching the timer.
    setsid();
    toklog(LOG_INFO, "Shutdown timer started.\n");
    // The whole unsigned delay is waited for, in steps of 5 s.
    for (int64_t remaining = delay; remaining > 0; remaining -= 5)
        tok_sleep_s(5);
    toklog(LOG_ALERT, reboot ? "The host is being rebooted due to %s.\n" : "The host is being shutdown due to %s.\n",
           reason.c_str());
    const char* const rebootArgv[] = {"reboot", nullptr};
    const char* const poweroffArgv[] = {"poweroff", nullptr};
    int rc = reboot ? tok_run("/sbin/reboot", rebootArgv, nullptr) : tok_run("/sbin/poweroff", poweroffArgv, nullptr);
    debuglog("do_shutdown: system command returns [%d]\n", rc);
    // Ends the child here, so it neither runs on into the parent's half of do_shutdown nor runs
    // the daemon's exit handlers. Its end also releases the lock on the pid file.
    _exit(0);
}

} // namespace

// Closes each descriptor from lowest up except keep; pass -1 to keep none.
void tok_close_from(int lowest, int keep)
{
    if (DIR* d = opendir("/proc/self/fd")) {
        int own = dirfd(d);
        int fds[1024];
        int n = 0;
        while (struct dirent* e = readdir(d)) {
            int fd = atoi(e->d_name);
            // The numbers are collected first and closed later, since closing while reading would
            // change the directory being listed. The listing's own descriptor is left to closedir.
            if (e->d_name[0] != '.' && fd >= lowest && fd != keep && fd != own && n < 1024)
                fds[n++] = fd;
        }
        closedir(d);
        for (int i = 0; i < n; ++i)
            close(fds[i]);
        // A full array may mean that some descriptors were left out, so exactly 1024 falls through
        // to the sweep below, as does a failed opendir.
        if (n < 1024)
            return;
    }
    for (long fd = sysconf(_SC_OPEN_MAX) - 1; fd >= lowest; --fd)
        if (fd != keep)
            close(static_cast<int>(fd));
}

void qnlumo_node(int n, char* out, size_t size)
{
    snprintf(out, size, "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb%d", n);
}

// Tries the channels from the highest number down and keeps the first that opens. If none does,
// bmc_fd stays -1, and a later call tries again.
void bmc_init()
{
    if (bmc_fd != -1)
        return;
    for (int n = TOK_NUM_CHANNELS - 1; n >= 0; --n) {
        char node[64];
        qnlumo_node(n, node, sizeof node);
        int fd = chan_open(node);
        if (fd >= 0) {
            bmc_fd = fd;
            debuglog("Opened Lumo [%s] fd [%d]\n", node, fd);
            break;
        }
    }
    if (bmc_fd == -1)
        toklog(LOG_ERR, "Failed: no available QN Lumo channels\n");
    tok_sleep_ms(1);
}

int bmc_close()
{
    if (bmc_fd == -1)
        return -1;
    chan_close(bmc_fd);
    bmc_fd = -1;
    return 0;
}

// Reads one packet and copies len bytes of it, at most TOK_MAX_PKT, into buf. The result is
// chan_read's own and may be larger than len: a 64-byte packet read with len 12 copies 12 bytes
// and returns 64.
int qnlumo_read(int fd, void* buf, int len)
{
    // chan_read is given no length, so it gets a full-size buffer whatever the caller's is.
    // Zeroing it means that bytes beyond a short packet reach the caller as 0.
    unsigned char pkt[TOK_MAX_PKT];
    memset(pkt, 0, sizeof pkt);
    int rc = chan_read(fd, pkt);
    if (len > TOK_MAX_PKT)
        len = TOK_MAX_PKT;
    if (len > 0)
        memcpy(buf, pkt, static_cast<size_t>(len));
    return rc;
}

// Optional hook that lets the wait after a reset end early: it is asked before each second's
// sleep, and true stops the wait.
bool (*bmc_leave_check)() = nullptr;

// Acts only on ENODEV, which it takes as a controller reset, and then blocks the caller for up to
// 90 s. It does not reopen the channel.
void check_Lumo_reset(int errcode)
{
    debuglog("check_Lumo_reset\n");
    if (errcode != ENODEV)
        return;
    toklog(LOG_INFO, "Detected Lumo Reset.\n");
    const unsigned kResetSeconds = 90;
    if (bmc_leave_check == nullptr) {
        tok_sleep_s(kResetSeconds);
        return;
    }
    for (unsigned waited = 0; waited < kResetSeconds && !bmc_leave_check(); ++waited)
        tok_sleep_s(1);
}

int do_hello_fwd(int fd)
{
    pkt_0093 req;
    req.hdr = {12, 0, CMD_HELLO_FWD, static_cast<uint16_t>(service)};
    req.op = HELLO_OP_HELLO;
    req.flags = 4;
    if (chan_write(fd, &req, sizeof req) < 12) {
        int e = errno;
        toklog(LOG_ERR, "Failed: Writing QNLUMO SNMP_HELLO errno =%d\n", e);
        check_Lumo_reset(e);
    }
    tok_sleep_ms(1);
    for (int round = 0; round < kRounds; ++round) {
        pkt_8093 resp;
        int n = replyRound(fd, round, kHelloTimeout, &resp, sizeof resp, true);
        if (n < 0)
            return -1;
        if (n == 0)
            continue;
        // qnlumo_read zero-fills a short reply, so only the returned length shows that the fields
        // below really arrived.
        if (n < 12) {
            toklog(LOG_ERR, "Failed: read() < len %d\n", n);
            return -1;
        }
        if (resp.hdr.seqno == 0)
            return 0;
        if (resp.errcode != 0) {
            toklog(LOG_ERR, "Failed: read()<errcode error=%d\n", resp.errcode);
            return -1;
        }
    }
    return 0;
}

int go_bye_fwd(int fd) { return bye(fd, false); }

int do_hello_rev(int fd) { return helloRev(fd, HELLO_OP_HELLO); }

int do_connect_rev(int fd) { return helloRev(fd, HELLO_OP_CONNECT); }

// Closes fd whatever the outcome of the bye, so the caller must not use it again. go_bye_fwd
// leaves its descriptor open.
int go_bye_rev(int fd)
{
    int rc = bye(fd, true);
    chan_close(fd);
    return rc;
}

void dump_agentx(const void* pdu, int len)
{
    if (!debug_agentx || len < static_cast<int>(sizeof(pdu_hdr)))
        return;
    pdu_hdr h;
    // Copied out rather than cast, since pdu may not be aligned for the struct.
    memcpy(&h, pdu, sizeof h);
    debuglog("dump_agentx()\n");
    debuglog("AgentX: version = %d type = %d flags = %d payload_length = %d\nsessionID=%8x transactionID = %8x "
             "packetID = %8x\n",
             h.version, h.type, h.flags, h.payload_length, h.sessionID, h.transactionID, h.packetID);
    dump_raw(pdu, len);
}

void dump_quill(const void* pkt)
{
    if (!debug_quill)
        return;
    pkt_agentx_resp h;
    // Reads 16 bytes without a length check; the caller must pass at least that many.
    memcpy(&h, pkt, 16);
    debuglog("QUILL:\n");
    debuglog(" pktsize = %d, seqno = %d, cmdno = %x, svc = %x\n", h.hdr.pktsize, h.hdr.seqno, h.hdr.cmdno, h.hdr.svc);
    debuglog(" errcode = %d, pktsize = %d, agentx_resp_len = %d\n", h.errcode, h.hdr.pktsize, h.agentx_resp_len);
}

// Sends one PDU of 1 to TOK_MAX_AGENTX bytes on bmc_fd. Returns 0 when the whole packet was
// written and -1 otherwise.
int bmc_send(const void* pdu, int n)
{
    if (n > TOK_MAX_AGENTX) {
        debuglog("bmc_send ERROR: input size [%d] is grtr agentx pkt sz [%d]", n, TOK_MAX_AGENTX);
        errno = EMSGSIZE;
        return -1;
    }
    if (n < 1)
        return -1;
    int pktsize = n + TOK_CARRIER_HDR;
    // The carrier packet is padded to a multiple of 16: a total of 100 leaves a remainder of 4, so
    // 12 is added to make 112. The PDU's true length travels in agentx_req_len.
    if (pktsize % 16 != 0)
        pktsize += 16 - pktsize % 16;
    // calloc zeroes the padding and any header field not set below, so no old heap contents go
    // out.
    unsigned char* buf = static_cast<unsigned char*>(calloc(1, static_cast<size_t>(pktsize)));
    if (buf == nullptr)
        return -1;
    pkt_agentx_req* req = reinterpret_cast<pkt_agentx_req*>(buf);
    memcpy(req->agentx_req, pdu, static_cast<size_t>(n));
    req->agentx_req_len = static_cast<uint32_t>(n);
    req->hdr.pktsize = static_cast<uint16_t>(pktsize);
    req->hdr.seqno = static_cast<uint16_t>(++from_bmc_seq);
    req->hdr.svc = static_cast<uint16_t>(service);
    // The second byte of an AgentX PDU is its type. Responses and requests have separate command
    // numbers, each again split by reverse_mode.
    bool response = n >= 2 && static_cast<const unsigned char*>(pdu)[1] == AGENTX_RESPONSE_PDU;
    if (response)
        req->hdr.cmdno = reverse_mode ? CMD_AGENTX_REV_RESP : CMD_AGENTX_FWD_RESP;
    else
        req->hdr.cmdno = reverse_mode ? CMD_AGENTX_REV : CMD_AGENTX_FWD;
    debuglog("Sending %d bytes\n", pktsize);
    if (debug_quill) {
        debuglog("BMC_SEND QUILL:  ");
        dump_raw(buf, pktsize);
    }
    long rc;
    // Only EBUSY is retried, without a limit. The pause keeps the loop from spinning while the
    // driver is busy.
    while ((rc = chan_write(bmc_fd, buf, static_cast<size_t>(pktsize))) < 0 && errno == EBUSY)
        tok_sleep_ms(1);
    int result = 0;
    if (rc < 0) {
        debuglog("bmc_send: errno = [0x%x] ", errno);
        result = -1;
    } else if (rc < pktsize) {
        debuglog("bmc_send ERROR: rc [%d] gtr-eq 0 and less len [%d]", static_cast<int>(rc), pktsize);
        errno = ECOMM;
        result = -1;
    }
    free(buf);
    return result;
}

// ---- readers of one received packet of exactly `rc` bytes

std::string pkt_event_text(const unsigned char* pkt, int rc)
{
    if (rc <= 16)
        return std::string();
    // The text ends at its size or at the end of what arrived.
    uint16_t size;
    // A 16-bit size is at offset 8 and the text starts at 16. A stated size of 200 in a 48-byte
    // packet yields only the 32 bytes that arrived.
    memcpy(&size, pkt + 8, 2);
    size_t len = size;
    if (len > static_cast<size_t>(rc) - 16)
        len = static_cast<size_t>(rc) - 16;
    return std::string(reinterpret_cast<const char*>(pkt + 16), len);
}

// Returns false and leaves the outputs untouched when nothing follows the first 16 bytes, so
// callers should preset them.
bool pkt_shutdown_request(const unsigned char* pkt, int rc, uint32_t& action, uint32_t& delay, std::string& reason)
{
    if (rc <= 16)
        return false;
    memcpy(&action, pkt + 8, 4);
    memcpy(&delay, pkt + 12, 4);
    // The reason ends at its NUL, within the packet.
    const char* text = reinterpret_cast<const char*>(pkt + 16);
    reason.assign(text, strnlen(text, static_cast<size_t>(rc) - 16));
    return true;
}

// Copies the AgentX payload to out, which must have room for TOK_MAX_AGENTX bytes. Returns the
// count copied, -1 if the packet is shorter than required or than its header says, or -2 if the
// payload length exceeds what arrived. length receives the stated length, before it is capped, for
// the caller's message.
int pkt_agentx_payload(const unsigned char* pkt, int rc, unsigned char* out, uint32_t& length)
{
    length = 0;
    if (rc <= 16)
        return -1;
    pkt_hdr hdr;
    memcpy(&hdr, pkt, sizeof hdr);
    if (rc < hdr.pktsize)
        return -1;
    uint32_t len;
    memcpy(&len, pkt + 12, 4);
    length = len;
    if (len > TOK_MAX_AGENTX)
        len = TOK_MAX_AGENTX;
    // Only bytes that arrived are relayed: a length beyond the packet marks
    // it as malformed.
    if (len > static_cast<uint32_t>(rc) - 16)
        return -2;
    memcpy(out, pkt + 16, len);
    return static_cast<int>(len);
}

// Returns the payload length when out holds a PDU to relay, 0 when there is nothing to relay,
// including packets fully handled here, and -1 on error. out must hold TOK_MAX_AGENTX bytes.
int bmc_recv(int fd, unsigned char* out)
{
    // Lets the caller tell an errno set during this call from an older one.
    errno = 0;
    if (fd < 0)
        return 0;
    static unsigned char pkt[TOK_MAX_PKT];
    int rc = qnlumo_read(fd, pkt, TOK_MAX_PKT);
    if (rc <= 0) {
        debuglog("bmc_recv ERROR: qnlumo_read() returns rc [%d]", rc);
        return -1;
    }
    debuglog("bmc_recv: Received %d bytes . . .\n", rc);
    pkt_hdr hdr;
    // Can precede the length check because qnlumo_read fills the whole static buffer, zeros
    // included, even for a very short packet.
    memcpy(&hdr, pkt, sizeof hdr);
    // The handlers below read fields up to offset 16, and the dumps and copies trust rc, so both
    // limits must hold before the switch.
    if (rc <= 16 || rc > TOK_MAX_PKT) {
        debuglog("qnlumo return rc <= 16 [%d]. pktcmdno [0x%x].  Setting rc to 0...", rc, hdr.cmdno);
        if (debug_quill)
            dump_raw(pkt, rc > TOK_MAX_PKT ? TOK_MAX_PKT : rc);
        return 0;
    }
    uint32_t errcode = 0;
    switch (hdr.cmdno) {
    case CMD_RVL_LOG: {
        debuglog("case QUILL_RVL_LOG: Received log packet [0x%04x].\n", 0x95);
        dump_quill(pkt);
        std::string text = pkt_event_text(pkt, rc);
        toklog(LOG_ALERT, "%s", text.c_str());
        pkt_8095 reply;
        reply.hdr = {16, static_cast<uint16_t>(from_bmc_seq), CMD_RVL_LOG_RESP, static_cast<uint16_t>(service)};
        ++from_bmc_seq;
        reply.errcode = 0;
        reply.eventno = 0;
        writeReply(fd, &reply, sizeof reply);
        return 0;
    }
    case CMD_SHUTDOWN: {
        debuglog("case QUILL_SHUTDOWN: Received log packet [0x%04x].\n", 0x195);
        // The delay is unsigned: a large one is waited for, never taken as
        // negative and carried out at once.
        uint32_t action = 0, delay = 0;
        std::string reason;
        pkt_shutdown_request(pkt, rc, action, delay, reason);
        debuglog("Shutdown received: action [0x%x] delay [%u] reason [%s].\n", action, delay, reason.c_str());
        // Bit 0 is tested first and wins: action 1 or 3 reboots, 2 aborts, and a value with both
        // bits clear, such as 0 or 4, powers off.
        if (action & 1) {
            toklog(LOG_ALERT, "System will reboot in %u seconds due to %s.\n", delay, reason.c_str());
            cancel_shutdown = 0;
            do_shutdown(1, delay, reason.c_str());
        } else if (action & 2) {
            toklog(LOG_INFO, "Shutdown due to %s has been Aborted.\n", reason.c_str());
            cancel_shutdown = 1;
            // Works through the pid file, so it also ends a timer started by an earlier run of the
            // daemon.
            pid_t ended = end_shutdown_timer();
            if (ended == 0)
                debuglog("Shutdown timer PID is 0.  Nothing to terminate.\n");
            shutdn_pid = 0;
        } else {
            toklog(LOG_ALERT, "System will shutdown in %u seconds due to %s.\n", delay, reason.c_str());
            cancel_shutdown = 0;
            do_shutdown(0, delay, reason.c_str());
        }
        pkt_8195 reply;
        // The reply's sequence number follows the request's, so request 7 is answered with 8;
        // from_bmc_seq is not involved.
        reply.hdr = {12, static_cast<uint16_t>(hdr.seqno + 1), CMD_SHUTDOWN_RESP, static_cast<uint16_t>(service)};
        reply.errcode = 0;
        if (debug_quill) {
            fprintf(stderr, "BMC_SEND:  ");
            dump_raw(&reply, sizeof reply);
        }
        writeReply(fd, &reply, sizeof reply);
        return 0;
    }
    case CMD_HELLO_FWD_RESP:
    case CMD_HELLO_REV_RESP: {
        debuglog("Received HELLO_RESPONSE [0x%04x].\n", hdr.cmdno);
        memcpy(&errcode, pkt + 8, 4);
        if (errcode == 0)
            return 0;
        toklog(LOG_ERR, "bmc_recv ERROR: errno is [0x%x]", errcode);
        return -1;
    }
    case CMD_AGENTX_FWD_RESP:
    case CMD_AGENTX_REV_RESP:
        // Only kept here. It is judged after the payload has been extracted, so out may already be
        // overwritten when -1 is returned for it.
        memcpy(&errcode, pkt + 8, 4);
        break;
    default:
        break;
    }
    debuglog("Received packet [0x%04x].\n", hdr.cmdno);
    uint32_t stated = 0;
    int len = pkt_agentx_payload(pkt, rc, out, stated);
    if (len == -1) {
        debuglog("bmc_recv ERROR: pktsize [%d] grtr rc [%d]", hdr.pktsize, rc);
        errno = EAGAIN;
        toklog(LOG_ERR, "bmc_recv ERROR: errno is [0x%x]", errno);
        return -1;
    }
    if (len < 0) {
        debuglog("bmc_recv ERROR: agentx_resp_len [%u] grtr received [%d]", stated, rc - 16);
        errno = EBADMSG;
        return -1;
    }
    if (debug_agentx) {
        debuglog("BMC_RECV AgentX packet\n");
        dump_agentx(out, len);
    }
    if (errcode != 0) {
        toklog(LOG_ERR, "bmc_recv ERROR: errno is [0x%x]", errcode);
        return -1;
    }
    return len;
}

// Kills the pending timer, if there is one, and returns its pid, or 0 when none was identified.
// The lock, not the file's contents, tells whether a timer is alive.
pid_t end_shutdown_timer()
{
    int fd = openPidFile(false);
    if (fd < 0)
        return 0;
    pid_t pid = 0;
    // Getting the lock at once means no timer holds it. A pid left in the file is then ignored, as
    // that number may by now belong to another process.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A timer holds the file; its starter writes the id just after the
        // fork, so a moment's wait may be needed to read it.
        for (int tries = 0; tries < 1000 && pid <= 1; ++tries) {
            char text[32] = "";
            ssize_t n = pread(fd, text, sizeof text - 1, 0);
            if (n > 0) {
                text[n] = '\0';
                pid = static_cast<pid_t>(atol(text));
            }
            if (pid <= 1)
                tok_sleep_ms(1);
        }
        // 0, -1 and 1 must never reach kill: they would address the caller's own process group,
        // every process it may signal, and init.
        if (pid > 1) {
            toklog(LOG_INFO, "Terminating Shutdown timer ( PID [%d])...\n", static_cast<int>(pid));
            kill(pid, SIGKILL);
        } else {
            pid = 0;
        }
        flock(fd, LOCK_EX); // granted once the timer has gone
    }
    // The old pid is erased while the lock is still held; after the unlock a new timer's starter
    // could have written its own pid here.
    if (ftruncate(fd, 0) != 0) {
    }
    flock(fd, LOCK_UN);
    close(fd);
    return pid;
}

// Replaces any pending timer with a new process that waits delay seconds and then reboots or
// powers off. Returns without waiting for it.
int do_shutdown(int reboot, uint32_t delay, const char* reason)
{
    // One pending timer for the host: a new request replaces the old one.
    end_shutdown_timer();
    std::string why(reason != nullptr ? reason : "");
    int lock = openPidFile(true);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    // The timer is the host's, not the daemon's: SIGTERM to the daemon
    // leaves it, and SIGTERM to the timer itself cancels it.
    pid_t pid = tok_fork(false);
    if (pid == 0) {
        // Drops the descriptors inherited from the daemon, but keeps the lock file open: closing
        // it would make the running timer look finished to end_shutdown_timer.
        tok_close_from(3, lock);
        shutdownTimer(reboot, delay, why);
    }
    if (pid > 0) {
        shutdn_pid = pid;
        debuglog("Shutdown timer PID is [%d].\n", static_cast<int>(pid));
        if (lock >= 0) {
            char text[32];
            int n = snprintf(text, sizeof text, "%d\n", static_cast<int>(pid));
            // Written by the parent after the fork, while the lock is already held. That leaves a
            // short gap in which end_shutdown_timer finds the file locked but empty, and so
            // retries its read.
            if (ftruncate(lock, 0) != 0 || pwrite(lock, text, static_cast<size_t>(n), 0) != n)
                toklog(LOG_ERR, "Failed to record the shutdown timer in %s\n", shutdownPidFile);
        }
    }
    if (lock >= 0)
        close(lock);
    return 0;
}
