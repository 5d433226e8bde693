// The SMIF channel nodes "/dev/qnlumo-d0ccb0" to 15: a request written to
// a node is answered with a reply that the reply control request fetches.

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "Backends.h"
#include "Mp.h"
#include "MpHardware.h"
#include "MpInternal.h"
#include "SMIFPackets.h"

namespace Sim {

namespace {

// Copies a record's raw bytes, so T must be a plain packet structure. The builders below leave the
// header zero, and smifReply fills it in.
template <class T>
std::vector<uint8_t> bytesOf(const T& rec)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&rec);
    return std::vector<uint8_t>(p, p + sizeof rec);
}

// Text that fills the field gets no terminating zero and longer text is cut, so a reader has to
// bound its scan by N, as setServerInfo does with strnlen.
template <size_t N>
void putText(char (&dst)[N], const std::string& src)
{
    memset(dst, 0, N);
    memcpy(dst, src.data(), src.size() < N ? src.size() : N);
}

// The reply stores IPv4 addresses least significant octet first.
void putIPv4(uint8_t dst[4], const std::string& dotted)
{
    uint32_t n = ipv4NetworkOrder(dotted);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&n);
    for (int i = 0; i < 4; ++i)
        dst[i] = b[3 - i];
}

// Packs a date and time into 32 bits: year from bit 26, month from 22, day from 17, hour from 12,
// minute from 6, then seconds. Midnight on 2024-03-05 has year 34, month 3 and day 5, giving
// 0x88CA0000. Text that does not parse gives 0.
uint32_t fwdateBits(const std::string& text)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    if (strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &t) == nullptr)
        return 0;
    // tm_year counts from 1900 but the field counts from 1990. Its six bits reach 2053, after
    // which the mask wraps the year to 0.
    uint32_t year = static_cast<uint32_t>(t.tm_year + 1900 - 1990);
    return (year & 0x3F) << 26 | static_cast<uint32_t>(t.tm_mon + 1) << 22 | static_cast<uint32_t>(t.tm_mday) << 17 |
           static_cast<uint32_t>(t.tm_hour) << 12 | static_cast<uint32_t>(t.tm_min) << 6 |
           static_cast<uint32_t>(t.tm_sec);
}

// With no interfaces listed, the empty object lets nic fall back to its default for each field.
json firstLan(const json& mp)
{
    json lans = mp.value("lans", json::array());
    return lans.empty() ? json::object() : lans[0];
}

std::vector<uint8_t> status(const json& mp)
{
    pkt_8002 r;
    memset(&r, 0, sizeof r);
    r.statword = static_cast<uint16_t>(mp.value("statword", 0));
    json fw = mp.value("firmware", json::object());
    // Major goes in the high byte and minor in the low one: 2 and 78 give 0x024E.
    r.fwver = static_cast<uint16_t>(fw.value("major", 0) << 8 | (fw.value("minor", 0) & 0xFF));
    r.fwdate = fwdateBits(fw.value("date", ""));
    r.diagerr = mp.value("diagErr", 0u);
    r.hw_revision = mp.value("hwRevision", 0u);
    putText(r.serial_num, mp.value("serial", ""));
    r.ovb_diag_err_mask = mp.value("diagErrMask", 0xFFFFFFFFu);
    r.ovb_class = static_cast<uint8_t>(mp.value("deviceClass", 0));
    r.application = static_cast<uint8_t>(mp.value("application", 0));
    return bytesOf(r);
}

std::vector<uint8_t> nic(const json& mp)
{
    json l = firstLan(mp);
    pkt_8032 r;
    memset(&r, 0, sizeof r);
    // An explicit optionBits value wins over the enabled flag, which only supplies 1 or 0 when the
    // bits are not given.
    r.option_bits = l.value("optionBits", l.value("enabled", true) ? 1u : 0u);
    r.nic_condition = static_cast<uint8_t>(l.value("condition", 2));
    r.mtu = static_cast<uint16_t>(l.value("mtu", 1500));
    macBytes(l.value("mac", "00:00:00:00:00:00"), r.mac_addr);
    putIPv4(r.ip_addr, l.value("ip", "0.0.0.0"));
    putIPv4(r.subnet_mask, l.value("mask", "0.0.0.0"));
    putIPv4(r.gateway_ip, l.value("gateway", "0.0.0.0"));
    putText(r.host_name_ovb, l.value("hostname", ""));
    putText(r.domain_name_ovb, l.value("domain", ""));
    return bytesOf(r);
}

std::vector<uint8_t> misc(const json& mp)
{
    pkt_8067 r;
    memset(&r, 0, sizeof r);
    r.option_bits = mp.value("enabled", true) ? 1 : 0;
    putText(r.server_name, mp.value("serverName", ""));
    return bytesOf(r);
}

std::vector<uint8_t> security(const json& mp)
{
    pkt_805D r;
    memset(&r, 0, sizeof r);
    r.hacker_threshold = static_cast<uint16_t>(mp.value("hackerThreshold", 0));
    return bytesOf(r);
}

std::vector<uint8_t> ipv6(const json& mp)
{
    pkt_8120 r;
    memset(&r, 0, sizeof r);
    json v = mp.value("ipv6", json::object());
    r.errcode = v.value("errcode", 0u);
    r.ipv6_options = v.value("enabled", false) ? 2u : 0u;
    json addrs = v.value("addresses", json::array());
    // At most twelve addresses are reported; further ones are dropped and unused slots stay zero.
    for (size_t i = 0; i < addrs.size() && i < 12; ++i) {
        inet_pton(AF_INET6, addrs[i].value("address", "::").c_str(), r.address[i].addr);
        r.address[i].prefix = static_cast<uint8_t>(addrs[i].value("prefix", 64));
        r.address[i].source = static_cast<uint8_t>(addrs[i].value("source", 0));
        r.address[i].state = static_cast<uint8_t>(addrs[i].value("state", 0));
    }
    return bytesOf(r);
}

// Also serves setServerInfo as the reference for the bytes a caller must preserve, so the fill
// pattern has to be the same on each call.
std::vector<uint8_t> serverInfo(const json& mp)
{
    pkt_serverInfo r;
    memset(&r, 0, sizeof r);
    putText(r.svrname, mp.value("serverName", ""));
    // The rest of the record is the processor's; it must come back as sent.
    for (size_t i = 0; i < sizeof r.resv; ++i)
        r.resv[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytesOf(r);
}

// Completes a read, modify and write sequence: the caller fetches the record with command 0x0004,
// changes the name and sends the whole record back. Errcode 1 means a wrong length, 2 means
// altered reserved bytes; in both cases the name is left alone.
std::vector<uint8_t> setServerInfo(Mp& mp, const uint8_t* req, size_t n)
{
    pkt_setInfoResp r;
    memset(&r, 0, sizeof r);
    if (n != sizeof(pkt_serverInfo)) {
        r.errcode = 1;
        return bytesOf(r);
    }
    pkt_serverInfo in;
    memcpy(&in, req, sizeof in);
    pkt_serverInfo expect;
    // The expected bytes are rebuilt rather than remembered from the earlier read. That works
    // because the pattern depends on position alone, not on the name.
    std::vector<uint8_t> sent = serverInfo(mp.section());
    memcpy(&expect, sent.data(), sizeof expect);
    if (memcmp(in.resv, expect.resv, sizeof in.resv) != 0) {
        r.errcode = 2; // the caller changed bytes it had to send back unchanged
        return bytesOf(r);
    }
    std::string name(in.svrname, strnlen(in.svrname, sizeof in.svrname));
    mp.recordHostName(name);
    // The server information and misc replies both take serverName from the section, so this is
    // where a new name has to go.
    mp.sectionForUpdate()["serverName"] = name;
    return bytesOf(r);
}

std::vector<uint8_t> trap(Mp& mp, const uint8_t* req, size_t n)
{
    pkt_800E r;
    memset(&r, 0, sizeof r);
    MpTrap t;
    // The length is tested first, so decodeTrap only sees requests of the full packet size.
    if (n != sizeof(pkt_000E) || !decodeTrap(req, n, t)) {
        r.error_code = 1;
        return bytesOf(r);
    }
    // Recording comes before sending, so a trap is kept even without a target. The result of
    // sendTrap does not change the reply.
    mp.recordTrap(t);
    std::string target = mp.section().value("trapTarget", "");
    if (!target.empty())
        sendTrap(t, target);
    return bytesOf(r);
}

} // namespace

// The map is created on first use, so registrations made during static initialisation work in any
// order across source files. It is never deleted, so it also outlives static destruction.
static std::map<uint16_t, SmifCommandHandler>& extraCommands()
{
    static std::map<uint16_t, SmifCommandHandler>* m = new std::map<uint16_t, SmifCommandHandler>();
    return *m;
}

// Registering a number again replaces its handler. Numbers with their own case in smifReply never
// reach this map.
void registerSmifCommand(uint16_t cmd, SmifCommandHandler handler) { extraCommands()[cmd] = handler; }

// Dispatches on the command number and then completes the reply header in one place. The request
// must hold at least a pkt_hdr, which SmifNode::write checks before calling.
std::vector<uint8_t> smifReply(Mp& mp, const uint8_t* req, size_t n, MpBlobSession& blobs)
{
    pkt_hdr h;
    memcpy(&h, req, sizeof h);
    const json& s = mp.section();
    std::vector<uint8_t> reply;
    switch (h.cmdno) {
    case 0x0002:
        reply = status(s);
        // The processor's host interface failing: its status comes back
        // cut short, without even its error code.
        if (s.value("interfaceError", false)) {
            reply.resize(sizeof(pkt_hdr));
            pkt_hdr cut;
            memcpy(&cut, reply.data(), sizeof cut);
            // Setting the size here keeps the code at the end from treating it as unset.
            cut.pktsize = static_cast<uint16_t>(sizeof cut);
            memcpy(reply.data(), &cut, sizeof cut);
        }
        break;
    case 0x0032: reply = nic(s); break;
    case 0x0067: reply = misc(s); break;
    case 0x005D: reply = security(s); break;
    case 0x0120: reply = ipv6(s); break;
    case 0x0004: reply = serverInfo(s); break;
    case 0x0005: reply = setServerInfo(mp, req, n); break;
    case 0x000E: reply = trap(mp, req, n); break;
    case 0x0108: reply = blobReply(mp, req, n, blobs); break;
    case 0x0072: reply = hwI2cReply(req, n); break; // power controllers (MpPower.cpp)
    default: {
        auto extra = extraCommands().find(h.cmdno);
        if (extra != extraCommands().end()) {
            // A registered handler must return at least a header's worth of bytes, since the
            // header is copied out of the reply below.
            reply = extra->second(req, n);
            break;
        }
        pkt_setInfoResp r;
        memset(&r, 0, sizeof r);
        r.errcode = -1; // unknown command
        reply = bytesOf(r);
    }
    }
    pkt_hdr rh;
    memcpy(&rh, reply.data(), sizeof rh);
    // Zero means the builder left the size open, so the actual length is used; a size already set
    // is kept.
    if (rh.pktsize == 0)
        rh.pktsize = static_cast<uint16_t>(reply.size());
    rh.seqno = h.seqno;
    // A reply carries the request's number with the top bit set: 0x0002 is answered as 0x8002.
    rh.cmdno = static_cast<uint16_t>(h.cmdno | 0x8000);
    rh.resv = 0;
    memcpy(reply.data(), &rh, sizeof rh);
    return reply;
}

// Damages a finished reply in place. Header changes are made in the copy h and written back after
// the switch, so each case only has to adjust the fields it cares about.
void applyReplyFault(const MpFault& f, std::vector<uint8_t>& reply)
{
    pkt_hdr h;
    memcpy(&h, reply.data(), sizeof h);
    switch (f.kind) {
    case MpFault::ErrorCode:
        // The error code occupies bytes 8 to 11, so a reply shorter than 12 bytes is left as it
        // is.
        if (reply.size() >= 12) {
            uint32_t v = static_cast<uint32_t>(f.value);
            memcpy(reply.data() + 8, &v, 4);
        }
        break;
    case MpFault::Short:
        reply.resize(static_cast<size_t>(f.value < 0 ? 0 : f.value));
        h.pktsize = static_cast<uint16_t>(reply.size());
        break;
    case MpFault::Overlong:
        // The bytes stop at the reply area's size, but pktsize still claims the full scripted
        // value, so the header can announce more than is there.
        reply.resize(static_cast<size_t>(f.value > SMIF_REPLY_AREA ? SMIF_REPLY_AREA : f.value), 0xA5);
        h.pktsize = static_cast<uint16_t>(f.value);
        break;
    case MpFault::WrongCommand: h.cmdno = static_cast<uint16_t>(h.cmdno + 1); break;
    case MpFault::WrongSequence: h.seqno = static_cast<uint16_t>(h.seqno + 1); break;
    default: break;
    }
    // A Short fault may leave less than a header, and then there is no room to write it back.
    if (reply.size() >= sizeof h)
        memcpy(reply.data(), &h, sizeof h);
    // Patching comes after the header is written back, so it can also alter header fields without
    // being overwritten. Both bytes must fit: in a 20-byte reply the last usable offset is 18.
    if (f.kind == MpFault::PatchU16 && f.offset >= 0 && static_cast<size_t>(f.offset) + 2 <= reply.size()) {
        uint16_t v = static_cast<uint16_t>(f.value);
        memcpy(reply.data() + f.offset, &v, 2);
    }
}

long nextReply(Mp& mp, std::deque<std::vector<uint8_t>>& replies, uint16_t lastCmd, void* out, size_t cap)
{
    MpFault f;
    // The fault is taken before the queue is touched, so a waiting reply survives a failed read
    // and can be fetched by the next one.
    if (mp.takeFault(MpFault::ReadErrno, lastCmd, f)) {
        errno = f.value;
        return -1;
    }
    if (replies.empty()) {
        errno = EAGAIN;
        return -1;
    }
    std::vector<uint8_t> r = replies.front();
    replies.pop_front();
    // The reply has already left the queue, so bytes beyond cap are lost rather than kept for
    // another call.
    size_t n = r.size() < cap ? r.size() : cap;
    memcpy(out, r.data(), n);
    return static_cast<long>(n);
}

namespace {

// Numbers of the nodes now open, which gives each node a single holder. Use it only with the Mp
// mutex held.
std::set<int>& heldNodes()
{
    static std::set<int> s;
    return s;
}

// One open channel. A write runs the command at once and queues its reply, and the reply ioctl
// hands replies out in the order written. The queue and the open blobs belong to this handle and
// go away with it.
class SmifNode : public Node {
public:
    explicit SmifNode(int n) : _n(n) {}
    ~SmifNode() override
    {
        std::lock_guard<std::recursive_mutex> lock(Mp::instance().mutex());
        // Frees the number, so that openSmif can hand the node out again.
        heldNodes().erase(_n);
    }

    long write(const void* buf, size_t len) override
    {
        Mp& mp = Mp::instance();
        // Called before the mutex is taken, so time spent in it does not keep other threads off
        // the processor.
        mp.passRequestHold();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        const uint8_t* p = static_cast<const uint8_t*>(buf);
        if (len < sizeof(pkt_hdr)) {
            errno = EINVAL;
            return -1;
        }
        pkt_hdr h;
        memcpy(&h, p, sizeof h);
        MpFault f;
        // A write fault ends the request before it is recorded or run, so it changes no state.
        if (mp.takeFault(MpFault::WriteErrno, h.cmdno, f)) {
            errno = f.value;
            return -1;
        }
        mp.recordSmifRequest(p, len);
        std::vector<uint8_t> reply = smifReply(mp, p, len, _blobs);
        // Reply faults apply after the command has run, so its effects, such as a new server name,
        // stay. With NoReply the write still reports success, and a fetch from an empty queue then
        // fails with EAGAIN.
        if (mp.takeReplyFault(h.cmdno, f)) {
            if (f.kind == MpFault::NoReply)
                return static_cast<long>(len);
            applyReplyFault(f, reply);
        }
        _replies.push_back(reply);
        // Remembered so that nextReply can pick out read faults scripted for this command.
        _lastCmd = h.cmdno;
        return static_cast<long>(len);
    }

    long read(void*, size_t) override
    {
        errno = EINVAL;
        return -1;
    }

    int ioctl(unsigned long request, void* arg) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        if (request != SMIF_IOCTL_REPLY || arg == nullptr) {
            errno = EINVAL;
            return -1;
        }
        // The caller's buffer must have room for SMIF_REPLY_AREA bytes. The length is not
        // returned; success is 0, and the caller finds the size in the reply header.
        return nextReply(mp, _replies, _lastCmd, arg, SMIF_REPLY_AREA) < 0 ? -1 : 0;
    }

    // Only writability is ever reported, so polling for input does not reveal a queued reply.
    short pollEvents(short requested) override { return static_cast<short>(requested & POLLOUT); }

private:
    int _n;
    uint16_t _lastCmd = 0;
    std::deque<std::vector<uint8_t>> _replies;
    MpBlobSession _blobs;
};

// Accepts the prefix followed by one or two digits. Whether that node exists is decided in
// openSmif.
bool isSmifPath(const std::string& p)
{
    const std::string prefix = SMIF_DEVICE_PREFIX;
    return p.compare(0, prefix.size(), prefix) == 0 && p.size() > prefix.size() && p.size() <= prefix.size() + 2 &&
           p.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

std::unique_ptr<Node> openSmif(const std::string& path, int)
{
    Mp& mp = Mp::instance();
    std::lock_guard<std::recursive_mutex> lock(mp.mutex());
    int n = atoi(path.c_str() + strlen(SMIF_DEVICE_PREFIX));
    std::string digits = path.substr(strlen(SMIF_DEVICE_PREFIX));
    // A leading zero is refused so that "03" does not become a second name for node 3, while "0"
    // alone is valid. With the default of 16 nodes, 0 to 15 can be opened.
    if (!mp.present() || n >= mp.section().value("smifNodes", 16) || (digits.size() > 1 && digits[0] == '0')) {
        errno = ENOENT;
        return nullptr;
    }
    if (heldNodes().count(n) != 0) {
        errno = EBUSY;
        return nullptr;
    }
    // The check and the insertion happen under one lock, so two threads cannot both get the same
    // node.
    heldNodes().insert(n);
    return std::unique_ptr<Node>(new SmifNode(n));
}

} // namespace

void serveMpNodes()
{
    Devices::instance().serve("mp-smif", isSmifPath, openSmif);
    serveChannelNodes();
}

} // namespace Sim
