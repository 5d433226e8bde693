/*
 * Plays the management processor, the clock and the system log for the daemon's processes, which
 * reach it as tagged frames over a local socket. One thread in run() polls every connection, hands
 * each frame to handleFrame, and passes written packets on to handlePacket, which records nothing
 * itself but sends the answers. Tests call the public methods from their own thread, and the mutex
 * _m guards the state both sides share. Methods ending in Locked expect _m to be held, as it is
 * inside waitFor predicates and the hook. Each full pass of the thread ends by waking the waiters,
 * which then check their predicates again.
 */
#include "MpSim.h"

#include "Packets.h"
#include "TokHost.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "HostSeam.h"

namespace MpSim {

namespace {

// The node's number follows directly: this prefix with 15 behind it opens node 15.
const char* const kNodePrefix = "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb";

std::string bytesOf(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// Gives 0 when the four bytes are not all there, so a short frame is never read past its end.
int32_t i32(const std::string& s, size_t off)
{
    int32_t v = 0;
    if (s.size() >= off + 4)
        memcpy(&v, s.data() + off, 4);
    return v;
}

// The flag chooses the byte order: 00 00 00 04 is 4 in network order and 67108864 otherwise.
uint32_t u32le(const unsigned char* p, bool network)
{
    if (network)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

// Layout: 8-byte header, errcode, PDU length, the PDU, then zeros up to a multiple of 16. A
// 24-byte PDU gives 40, padded to 48; the header says 48 and the length word 24.
std::string carrier(uint16_t cmd, const std::string& pdu, uint32_t errcode, uint16_t seq)
{
    size_t size = 16 + pdu.size();
    if (size % 16)
        size += 16 - size % 16;
    std::string p(size, '\0');
    pkt_hdr h = {static_cast<uint16_t>(size), seq, cmd, 0};
    memcpy(&p[0], &h, 8);
    uint32_t len = static_cast<uint32_t>(pdu.size());
    memcpy(&p[8], &errcode, 4);
    memcpy(&p[12], &len, 4);
    memcpy(&p[16], pdu.data(), pdu.size());
    return p;
}

// A negative size states the text's real length. Any other value is stated as given, which lets a
// test make it disagree with the text. No NUL is added after the text.
std::string eventLog(const std::string& text, int size)
{
    std::string p(16, '\0');
    p += text;
    pkt_hdr h = {static_cast<uint16_t>(p.size()), 3, CMD_RVL_LOG, 0};
    memcpy(&p[0], &h, 8);
    uint16_t sz = static_cast<uint16_t>(size < 0 ? text.size() : static_cast<size_t>(size));
    memcpy(&p[8], &sz, 2);
    return p;
}

// Action and delay fill the 8 bytes behind the header and the reason follows with its NUL: "fan
// failure" makes 16 + 11 + 1 = 28 bytes.
std::string shutdownRequest(uint32_t action, uint32_t delay, const std::string& reason, uint16_t seq)
{
    std::string p(16, '\0');
    p += reason;
    p += '\0';
    pkt_hdr h = {static_cast<uint16_t>(p.size()), seq, CMD_SHUTDOWN, 0};
    memcpy(&p[0], &h, 8);
    memcpy(&p[8], &action, 4);
    memcpy(&p[12], &delay, 4);
    return p;
}

// The header is four 16-bit words: size, sequence, command, service. These three readers return 0
// for a packet too short to hold their word.
uint16_t cmdOf(const std::string& pkt)
{
    uint16_t v = 0;
    if (pkt.size() >= 6)
        memcpy(&v, pkt.data() + 4, 2);
    return v;
}
uint16_t seqOf(const std::string& pkt)
{
    uint16_t v = 0;
    if (pkt.size() >= 4)
        memcpy(&v, pkt.data() + 2, 2);
    return v;
}
uint16_t svcOf(const std::string& pkt)
{
    uint16_t v = 0;
    if (pkt.size() >= 8)
        memcpy(&v, pkt.data() + 6, 2);
    return v;
}

Sim::Sim(const std::string& socketPath) : _path(socketPath)
{
    // Real time is measured from here, so that it starts near 0 like simulated time.
    _realBase = realMs();
    // A socket file left at this path would make bind fail.
    unlink(_path.c_str());
    // SOCK_SEQPACKET keeps message boundaries, so one recv yields exactly one frame and frames
    // need no length field.
    _listen = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    KAVHost::UnixSocketAddress sa(_path); // any length of root
    if (bind(_listen, sa.get(), sa.size()) != 0 || listen(_listen, 64) != 0)
        throw std::runtime_error("simulated management processor: cannot listen on " + _path);
    // Writing a byte to this pipe gets the thread out of poll when something changes that no
    // connection announces.
    if (pipe2(_pipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Started last, because run() uses the listening socket and the pipe at once.
    _thread = std::thread([this] { run(); });
}

Sim::~Sim()
{
    {
        std::lock_guard<std::mutex> g(_m);
        _stop = true;
    }
    // poll may be waiting without a timeout, so the flag alone would not be noticed.
    if (write(_pipe[1], "x", 1) != 1) {
    }
    // The descriptors may be closed only after the thread has stopped polling them.
    _thread.join();
    for (Conn& c : _conns)
        closeConn(c);
    close(_listen);
    close(_pipe[0]);
    close(_pipe[1]);
    unlink(_path.c_str());
}

int64_t Sim::realMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Sim::sendFrame(int fd, char tag, const std::string& body)
{
    std::string f(1, tag);
    f += body;
    // Called with _m held, so it must not block: a full socket gives false. MSG_NOSIGNAL keeps a
    // process that has gone from raising SIGPIPE here.
    return ::send(fd, f.data(), f.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(f.size());
}

// The pointer is good only while _m is held, as the thread adds and removes connections.
Sim::Conn* Sim::byNode(int node)
{
    for (Conn& c : _conns)
        if (c.fd >= 0 && c.node == node)
            return &c;
    return nullptr;
}

void Sim::closeConn(Conn& c)
{
    if (c.master >= 0)
        close(c.master);
    // The entry is only marked with -1 and stays in _conns; run() removes it at the start of its
    // next pass, since removing it here would shift the entries being walked. Closing twice does
    // no harm.
    c.master = -1;
    if (c.fd >= 0)
        close(c.fd);
    c.fd = -1;
}

void Sim::run()
{
    for (;;) {
        std::vector<struct pollfd> fds;
        int timeout = -1;
        {
            std::lock_guard<std::mutex> g(_m);
            if (_stop)
                return;
            // Done before the poll list is built, so that connection i matches entries 2 + 2i and
            // 3 + 2i below.
            _conns.erase(std::remove_if(_conns.begin(), _conns.end(), [](const Conn& c) { return c.fd < 0; }),
                         _conns.end());
            fds.push_back({_listen, POLLIN, 0});
            fds.push_back({_pipe[0], POLLIN, 0});
            for (Conn& c : _conns) {
                fds.push_back({c.fd, POLLIN, 0});
                // poll skips a negative descriptor, so a connection without a master still takes
                // up its two places.
                fds.push_back({c.master, static_cast<short>(c.master >= 0 ? POLLIN : 0), 0});
            }
            // Only real time runs by itself. In the other modes waits come due through advance()
            // or through a frame, and poll may sleep until then.
            if (_mode == Real && !_wakes.empty()) {
                int64_t next = _wakes[0].due;
                for (const Wake& w : _wakes)
                    next = std::min(next, w.due);
                // An overdue wait gives 0, as a negative timeout would make poll wait forever.
                timeout = static_cast<int>(std::max<int64_t>(0, next - (realMs() - _realBase)));
            }
        }
        // _m is free during the poll so that tests can get in; _stop is therefore checked again
        // afterwards.
        poll(fds.data(), fds.size(), timeout);
        std::lock_guard<std::mutex> g(_m);
        if (_stop)
            return;
        if (fds[1].revents) {
            char b[64];
            if (read(_pipe[0], b, sizeof b) < 0) {
            }
        }
        if (fds[0].revents & POLLIN) {
            int fd = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                Conn c;
                c.fd = fd;
                _conns.push_back(c);
            }
        }
        // A connection accepted in this pass is at the end of _conns and has no poll entries yet,
        // so it waits for the next pass.
        size_t n = std::min(_conns.size(), (fds.size() - 2) / 2);
        for (size_t i = 0; i < n; ++i) {
            Conn& c = _conns[i];
            struct pollfd& pf = fds[2 + 2 * i];
            struct pollfd& pm = fds[3 + 2 * i];
            if (c.fd >= 0 && pf.fd == c.fd && (pf.revents & (POLLIN | POLLHUP | POLLERR))) {
                // Everything a process has sent so far is taken in order, so
                // that a later frame of one line is never seen before an
                // earlier one of another.
                char buf[TOK_MAX_PKT + 64];
                ssize_t r;
                while (c.fd >= 0 && (r = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
                    handleFrame(c, std::string(buf, static_cast<size_t>(r)));
                // When handleFrame has refused an open, the connection is closed already and this
                // is skipped. Otherwise 0 is the end of the stream, and an error other than EAGAIN
                // or EINTR counts as the end too.
                if (c.fd >= 0 && (r == 0 || (errno != EAGAIN && errno != EINTR))) {
                    // A process has gone, or closed its channel: its wakes go too.
                    int fd = c.fd;
                    // Waits are tied to the descriptor's number, which a later connection may get,
                    // so they have to go before it is closed.
                    _wakes.erase(std::remove_if(_wakes.begin(), _wakes.end(), [fd](const Wake& w) { return w.fd == fd; }),
                                 _wakes.end());
                    closeConn(c);
                }
            }
            if (c.fd >= 0 && c.master >= 0 && pm.fd == c.master && (pm.revents & (POLLIN | POLLHUP | POLLERR)))
                pumpMaster(c);
        }
        // Comes after the frames, so a cancel received in this pass takes effect before its wait
        // can fire.
        fireDue();
        _cv.notify_all();
    }
}

// Tells the owner of each due wait that it is over, by the wait's id, and drops the wait. Needs _m
// held; run() and advance() both call it.
void Sim::fireDue()
{
    int64_t now = _mode == Real ? realMs() - _realBase : _now;
    // Keeps _now in step, so that leaving Real mode carries on from about the same time.
    if (_mode == Real)
        _now = now;
    for (auto it = _wakes.begin(); it != _wakes.end();) {
        if (it->due <= now) {
            std::string body(4, '\0');
            memcpy(&body[0], &it->id, 4);
            sendFrame(it->fd, SIMF_FIRED, body);
            for (Conn& c : _conns)
                if (c.fd == it->fd)
                    c.owed = true;
            it = _wakes.erase(it);
        } else {
            ++it;
        }
    }
}

void Sim::handleFrame(Conn& c, const std::string& f)
{
    c.owed = false;
    switch (f[0]) {
    case SIMF_OPEN: {
        c.pid = i32(f, 1);
        std::string node = f.substr(5);
        // Stands for a wrong prefix, a number that is not all digits, and one not below the
        // channel count.
        int err = ENOENT;
        if (node.compare(0, strlen(kNodePrefix), kNodePrefix) == 0) {
            std::string num = node.substr(strlen(kNodePrefix));
            int n = num.empty() ? -1 : atoi(num.c_str());
            if (!num.empty() && num.find_first_not_of("0123456789") == std::string::npos && n >= 0 && n < _channels) {
                // A node has one opener at a time; a second gets EBUSY until the first connection
                // is closed.
                err = byNode(n) != nullptr ? EBUSY : 0;
                if (err == 0) {
                    c.node = n;
                    ++_opens[n];
                }
            }
        }
        std::string body(4, '\0');
        memcpy(&body[0], &err, 4);
        // The result goes out before a refused connection is closed, or the process would see only
        // a hang-up.
        sendFrame(c.fd, SIMF_OPENED, body);
        if (err != 0)
            closeConn(c);
        break;
    }
    case SIMF_WRITE: {
        std::string pkt = f.substr(1);
        // The byte count and the errno of the write as the process will see them.
        int32_t ack[2] = {static_cast<int32_t>(pkt.size()), 0};
        // A failed write is neither recorded nor shown to the hook, so received() holds only
        // packets that were accepted.
        if (c.failCount > 0) {
            --c.failCount;
            ack[0] = -1;
            ack[1] = c.failErr;
            sendFrame(c.fd, SIMF_WRITTEN, bytesOf(ack, 8));
            break;
        }
        // Sent before the packet is acted on, so the process gets its write's result ahead of any
        // reply.
        sendFrame(c.fd, SIMF_WRITTEN, bytesOf(ack, 8));
        // Recorded before the hook runs, so a packet the hook takes over still counts as received.
        _received[c.node].push_back(pkt);
        if (_hook && _hook(c.node, pkt))
            break;
        handlePacket(c, pkt);
        break;
    }
    case SIMF_CLOCK:
        c.clock = true;
        c.pid = i32(f, 1);
        break;
    case SIMF_SLEEP: {
        Wake w;
        w.fd = c.fd;
        w.id = static_cast<uint32_t>(i32(f, 1));
        w.length = static_cast<uint32_t>(i32(f, 5));
        int64_t now = _mode == Real ? realMs() - _realBase : _now;
        // In Auto mode the clock jumps over the wait: at 1000 a wait of 5000 sets it to 6000, the
        // wait is due at 6000 and fires at the end of this pass. In the other modes it stays
        // listed until the clock gets there.
        if (_mode == Auto)
            _now = now = now + w.length;
        w.due = now + (_mode == Auto ? 0 : w.length);
        _wakes.push_back(w);
        break;
    }
    case SIMF_CANCEL: {
        uint32_t id = static_cast<uint32_t>(i32(f, 1));
        int fd = c.fd;
        // Ids are matched together with the connection, as two processes may use the same id. A
        // wait that has already fired is no longer listed, and nothing happens.
        _wakes.erase(std::remove_if(_wakes.begin(), _wakes.end(),
                                    [fd, id](const Wake& w) { return w.fd == fd && w.id == id; }),
                     _wakes.end());
        break;
    }
    case SIMF_LOG: {
        LogLine l;
        l.pid = i32(f, 1);
        l.priority = i32(f, 5);
        // The ident runs from byte 9 to the NUL and the text follows it. Without a NUL everything
        // is taken as ident and the text is empty.
        size_t nul = f.find('\0', 9);
        l.ident = f.substr(9, nul == std::string::npos ? std::string::npos : nul - 9);
        l.text = nul == std::string::npos ? std::string() : f.substr(nul + 1);
        l.atMs = _mode == Real ? realMs() - _realBase : _now;
        _logs.push_back(l);
        break;
    }
    default:
        break;
    }
}

void Sim::handlePacket(Conn& c, const std::string& pkt)
{
    if (pkt.size() < 8)
        return;
    _QUILLHDR q;
    memcpy(&q, pkt.data(), 8);
    // Variable requests are told apart by command 0, service 1 and the network function in the
    // upper six bits of byte 8; they are answered in a layout of their own.
    if (q.PktCmd == 0 && q.PktSrvID == 1 && pkt.size() >= 10 &&
        static_cast<uint8_t>(pkt[8]) == (NVRAM_NETFN << 2)) {
        handleEv(c, pkt);
        return;
    }
    uint16_t cmd = cmdOf(pkt), svc = svcOf(pkt);
    uint16_t op = 0;
    if (pkt.size() >= 10)
        memcpy(&op, pkt.data() + 8, 2);
    switch (cmd) {
    case CMD_HELLO_FWD: {
        // Silence makes the daemon time out. A bye is answered whatever its service.
        if (op == HELLO_OP_HELLO && !_helloSvcs.count(svc))
            return;
        pkt_8093 r = {{12, 0, CMD_HELLO_FWD_RESP, svc}, 0};
        sendFrame(c.fd, SIMF_PACKET, bytesOf(&r, sizeof r));
        // With a master configured, the hello also opens the stream to it; a repeated hello keeps
        // the one already open. If the connect fails, the channel works on without a master.
        if (op == HELLO_OP_HELLO && !_master.empty() && c.master < 0) {
            c.master = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            KAVHost::UnixSocketAddress sa(_master); // any length of root
            if (connect(c.master, sa.get(), sa.size()) != 0) {
                close(c.master);
                c.master = -1;
            }
        }
        if (op == HELLO_OP_BYE && c.master >= 0) {
            close(c.master);
            c.master = -1;
            // Part of a PDU may be left in the buffer; the next session must not start in the
            // middle of it.
            c.masterBuf.clear();
        }
        return;
    }
    case CMD_HELLO_REV: {
        // With a count of 0 the hello stays unanswered, while a bye still gets its one reply.
        int replies = op == HELLO_OP_BYE ? 1 : _revReplies;
        for (int i = 0; i < replies; ++i) {
            static pkt_8193 r;
            memset(&r, 0, sizeof r);
            // The sequence stops at 2 while idx goes on: four replies have sequences 0, 1, 2, 2
            // and idx 0 to 3. more is 1 on each but the last.
            r.hdr = {static_cast<uint16_t>(sizeof r), static_cast<uint16_t>(i < 2 ? i : 2), CMD_HELLO_REV_RESP, svc};
            r.idx = static_cast<uint16_t>(i);
            r.more = static_cast<uint16_t>(i + 1 < replies);
            sendFrame(c.fd, SIMF_PACKET, bytesOf(&r, sizeof r));
        }
        return;
    }
    case CMD_AGENTX_FWD:
    case CMD_AGENTX_FWD_RESP:
        // A carrier's command says whether it holds a Response-PDU: one
        // that says otherwise is not the management processor's to take.
        if (pkt.size() < 18 || (static_cast<uint8_t>(pkt[17]) == AGENTX_RESPONSE_PDU) != (cmd == CMD_AGENTX_FWD_RESP))
            return;
        if (c.master >= 0) {
            uint32_t len = 0;
            memcpy(&len, pkt.data() + 12, 4);
            // The stated length leaves out the padding; it is also held to the bytes that are
            // there.
            len = std::min<uint32_t>(len, static_cast<uint32_t>(pkt.size() - 16));
            if (::send(c.master, pkt.data() + 16, len, MSG_NOSIGNAL) < 0) {
            }
        }
        return;
    default: {
        // Other commands get the packet a test stored with setReply, or no answer.
        auto it = _replies.find(cmd);
        if (it != _replies.end())
            sendFrame(c.fd, SIMF_PACKET, it->second);
        return;
    }
    }
}

// Reads once per pass; what is left over makes the next poll return at once.
void Sim::pumpMaster(Conn& c)
{
    char buf[8192];
    ssize_t r = recv(c.master, buf, sizeof buf, MSG_DONTWAIT);
    if (r <= 0) {
        if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
            // Only the master's side ends here; the channel to the daemon stays open.
            close(c.master);
            c.master = -1;
        }
        return;
    }
    // The master's socket is a byte stream, so one read may hold part of a PDU or several.
    c.masterBuf.append(buf, static_cast<size_t>(r));
    while (c.masterBuf.size() >= 20) {
        const unsigned char* h = reinterpret_cast<const unsigned char*>(c.masterBuf.data());
        // Bit 0x10 of the header's flags byte says that the numbers are in network order. The
        // payload length is the last word of the 20-byte header: a payload of 8 makes 28 bytes in
        // all.
        uint32_t payload = u32le(h + 16, (h[2] & 0x10) != 0);
        size_t whole = 20 + static_cast<size_t>(payload);
        if (c.masterBuf.size() < whole)
            break;
        std::string pdu = c.masterBuf.substr(0, whole);
        c.masterBuf.erase(0, whole);
        uint16_t cmd = h[1] == AGENTX_RESPONSE_PDU ? CMD_AGENTX_FWD_RESP : CMD_AGENTX_FWD;
        sendFrame(c.fd, SIMF_PACKET, carrier(cmd, pdu));
    }
}

// After the 10-byte head the request has a subtype, a 16-bit size, a name ending in NUL and, for a
// write, the value. The reply repeats the header and command, then gives a completion code of 0,
// subtype, status, size and value.
void Sim::handleEv(Conn& c, const std::string& pkt)
{
    std::string reply(11, '\0');
    memcpy(&reply[0], pkt.data(), 8);
    reply[8] = static_cast<char>((NVRAM_NETFN + 1) << 2);
    reply[9] = pkt.size() > 9 ? pkt[9] : 0;
    reply[10] = 0;
    std::string data = pkt.substr(10);
    uint8_t sub = data.empty() ? 0 : static_cast<uint8_t>(data[0]);
    uint16_t size = 0;
    if (data.size() >= 3)
        memcpy(&size, data.data() + 1, 2);
    size_t nul = data.find('\0', 3);
    std::string name = data.size() > 3 ? data.substr(3, nul == std::string::npos ? std::string::npos : nul - 3) : "";
    uint8_t status = 0;
    std::string value;
    if (sub == NVRAM_WRITE_EV && nul != std::string::npos) {
        // substr cuts a size larger than the rest of the packet down to what is there.
        _evs[name] = data.substr(nul + 1, size);
    } else if (sub == NVRAM_READ_EV) {
        auto it = _evs.find(name);
        if (it == _evs.end())
            status = EV_NO_SUCH;
        else
            value = it->second;
    }
    // A forced status replaces only the status byte: a write has already been stored, and a value
    // that was found is still sent.
    if (_evStatus >= 0)
        status = static_cast<uint8_t>(_evStatus);
    uint16_t back = static_cast<uint16_t>(value.size());
    reply += static_cast<char>(sub);
    reply += static_cast<char>(status);
    reply += bytesOf(&back, 2);
    reply += value;
    // The header copied from the request still holds the request's size, so it is set once the
    // reply is complete.
    uint16_t len = static_cast<uint16_t>(reply.size());
    memcpy(&reply[0], &len, 2);
    sendFrame(c.fd, SIMF_PACKET, reply);
}

void Sim::setClockMode(ClockMode mode)
{
    std::lock_guard<std::mutex> g(_m);
    // Moves the base so that time goes on from _now: at _now 5000 and a steady clock of 100000 the
    // base becomes 95000, which reads as 5000 again.
    if (mode == Real)
        _realBase = realMs() - _now;
    _mode = mode;
    // Makes the thread work out its poll timeout for the new mode.
    if (write(_pipe[1], "x", 1) != 1) {
    }
}

void Sim::advance(int64_t ms)
{
    std::lock_guard<std::mutex> g(_m);
    _now += ms;
    // Due waits fire on the caller's thread, before this returns. In Real mode fireDue sets _now
    // from the real clock, so the step added above is lost.
    fireDue();
}

int64_t Sim::now()
{
    std::lock_guard<std::mutex> g(_m);
    return _mode == Real ? realMs() - _realBase : _now;
}

size_t Sim::pendingWakes()
{
    std::lock_guard<std::mutex> g(_m);
    return _wakes.size();
}

int64_t Sim::longestWake()
{
    std::lock_guard<std::mutex> g(_m);
    int64_t l = 0;
    for (const Wake& w : _wakes)
        l = std::max(l, w.length);
    return l;
}

void Sim::answerHelloFor(std::set<int> services)
{
    std::lock_guard<std::mutex> g(_m);
    _helloSvcs = std::move(services);
}

void Sim::setReverseReplies(int n)
{
    std::lock_guard<std::mutex> g(_m);
    _revReplies = n;
}

void Sim::setChannelCount(int n)
{
    std::lock_guard<std::mutex> g(_m);
    _channels = n;
}

void Sim::setAgentxMaster(const std::string& socketPath)
{
    std::lock_guard<std::mutex> g(_m);
    _master = socketPath;
}

// The hook runs with _m held, so once this returns the former hook is no longer running and what
// it refers to may go. For the same reason a hook can't call this.
void Sim::setHook(std::function<bool(int, const std::string&)> hook)
{
    std::lock_guard<std::mutex> g(_m);
    _hook = std::move(hook);
}

void Sim::setEv(const std::string& name, const std::string& bytes)
{
    std::lock_guard<std::mutex> g(_m);
    _evs[name] = bytes;
}

// Leaves bytes untouched when there is no such variable.
bool Sim::ev(const std::string& name, std::string& bytes)
{
    std::lock_guard<std::mutex> g(_m);
    auto it = _evs.find(name);
    if (it == _evs.end())
        return false;
    bytes = it->second;
    return true;
}

void Sim::setReply(uint16_t cmd, const std::string& reply)
{
    std::lock_guard<std::mutex> g(_m);
    // Sent exactly as stored, so the caller supplies the header too.
    _replies[cmd] = reply;
}

void Sim::setEvStatus(int status)
{
    std::lock_guard<std::mutex> g(_m);
    // A negative value turns the forcing off.
    _evStatus = status;
}

std::vector<int> Sim::openNodes()
{
    std::lock_guard<std::mutex> g(_m);
    std::vector<int> v;
    for (const Conn& c : _conns)
        if (c.fd >= 0 && c.node >= 0)
            v.push_back(c.node);
    std::sort(v.begin(), v.end());
    return v;
}

bool Sim::send(int node, const std::string& pkt)
{
    std::lock_guard<std::mutex> g(_m);
    Conn* c = byNode(node);
    // False if no process has the node open or its socket is full. True means only that the frame
    // was queued, not that the process has read it.
    return c != nullptr && sendFrame(c->fd, SIMF_PACKET, pkt);
}

bool Sim::sendReadError(int node, int result, int err)
{
    std::lock_guard<std::mutex> g(_m);
    return sendReadErrorLocked(node, result, err);
}

bool Sim::sendReadErrorLocked(int node, int result, int err)
{
    Conn* c = byNode(node);
    int32_t body[2] = {result, err};
    return c != nullptr && sendFrame(c->fd, SIMF_READERR, bytesOf(body, 8));
}

void Sim::failWrites(int node, int err, int count)
{
    std::lock_guard<std::mutex> g(_m);
    // Has no effect unless the node is open, so it must follow the daemon's open. A later call
    // replaces what is left of the count.
    if (Conn* c = byNode(node)) {
        c->failErr = err;
        c->failCount = count;
    }
}

void Sim::hangUp(int node)
{
    std::lock_guard<std::mutex> g(_m);
    // Only shuts the socket down: the thread then reads the end of the stream and does the
    // closing, including dropping the waits.
    if (Conn* c = byNode(node))
        shutdown(c->fd, SHUT_RDWR);
}

std::vector<std::string> Sim::received(int node)
{
    std::lock_guard<std::mutex> g(_m);
    return _received[node];
}

int Sim::opensOf(int node)
{
    std::lock_guard<std::mutex> g(_m);
    return _opens[node];
}

std::vector<LogLine> Sim::logs()
{
    std::lock_guard<std::mutex> g(_m);
    return _logs;
}

bool Sim::hasLogLocked(const std::string& part)
{
    for (const LogLine& l : _logs)
        if (l.text.find(part) != std::string::npos)
            return true;
    return false;
}

bool Sim::hasLog(const std::string& part)
{
    std::lock_guard<std::mutex> g(_m);
    return hasLogLocked(part);
}

size_t Sim::logCount(const std::string& part)
{
    std::lock_guard<std::mutex> g(_m);
    return logCountLocked(part);
}

size_t Sim::countLocked(int node, uint16_t cmd)
{
    size_t n = 0;
    for (const std::string& p : _received[node])
        if (cmdOf(p) == cmd)
            ++n;
    return n;
}

bool Sim::waitFor(const std::function<bool()>& pred, int realMs)
{
    std::unique_lock<std::mutex> g(_m);
    // The limit is real time, whatever the clock mode. The predicate is checked at once, after
    // each wake-up and a last time when the limit is reached.
    return _cv.wait_for(g, std::chrono::milliseconds(realMs), pred);
}

bool Sim::waitLog(const std::string& part, int realMs)
{
    return waitFor([&] { return hasLogLocked(part); }, realMs);
}

bool Sim::waitPacket(int node, uint16_t cmd, int realMs)
{
    return waitFor([&] { return countLocked(node, cmd) > 0; }, realMs);
}

bool Sim::waitOpen(int realMs)
{
    return waitFor(
        [&] {
            for (const Conn& c : _conns)
                if (c.fd >= 0 && c.node >= 0)
                    return true;
            return false;
        },
        realMs);
}

bool Sim::waitWakes(size_t n, int realMs)
{
    return waitFor([&] { return _wakes.size() >= n; }, realMs);
}

} // namespace MpSim

namespace MpSim {
bool Sim::waitWakeOf(int64_t length, int realMs)
{
    return waitFor(
        [&] {
            for (const Wake& w : _wakes)
                if (w.length == length)
                    return true;
            return false;
        },
        realMs);
}
} // namespace MpSim

namespace MpSim {
size_t Sim::wakeCountLocked(int64_t length)
{
    size_t n = 0;
    for (const Wake& w : _wakes)
        if (w.length == length)
            ++n;
    return n;
}
} // namespace MpSim

namespace MpSim {
size_t Sim::logCountLocked(const std::string& part)
{
    size_t n = 0;
    // Counts lines, so a line that holds the text twice counts once.
    for (const LogLine& l : _logs)
        n += l.text.find(part) != std::string::npos;
    return n;
}
} // namespace MpSim

namespace MpSim {
size_t Sim::openCountLocked()
{
    size_t n = 0;
    // Connections that only use the clock or the log have no node and are left out.
    for (const Conn& c : _conns)
        n += c.fd >= 0 && c.node >= 0;
    return n;
}
} // namespace MpSim

namespace MpSim {
bool Sim::anyLogLocked(const std::function<bool(const LogLine&)>& match)
{
    for (const LogLine& l : _logs)
        if (match(l))
            return true;
    return false;
}
} // namespace MpSim

namespace MpSim {
// For callers that already hold _m, such as a hook; send() would lock it again.
bool Sim::sendLocked(int node, const std::string& pkt)
{
    Conn* c = byNode(node);
    return c != nullptr && sendFrame(c->fd, SIMF_PACKET, pkt);
}
} // namespace MpSim

namespace MpSim {
// Waits until no open connection of the process still owes a frame after a fired wait. It is true
// at once for a pid with no connection. The pid is known only from open and clock frames.
bool Sim::waitSettled(int pid, int realMs)
{
    return waitFor(
        [&] {
            for (const Conn& c : _conns)
                if (c.fd >= 0 && c.pid == pid && c.owed)
                    return false;
            return true;
        },
        realMs);
}
} // namespace MpSim
