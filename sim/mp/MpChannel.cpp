// The channel library's nodes: "/dev/qnlumo/d0ccbN" and the vmkernel
// driver's nodes, where packets are written and read, and the old driver's
// "/dev/vlrci", whose channels are FIFOs in memory shared with the host and
// are served when the host waits for a packet.
//
// A packet of service type 1 is an IPMI request; any other is a SMIF
// command, answered as on the SMIF nodes. On these nodes every pending
// reply fault applies to the next reply; WrongSequence sends `value` stale
// replies (default 1) before the right one, and Short delivers only
// `value` bytes of the reply.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <set>

#include "Backends.h"
#include "MpInternal.h"
#include "VlrCi.h"
#include "quill.h"

namespace Sim {

namespace {

std::vector<uint8_t> ipmiReply(Mp& mp, const uint8_t* req, size_t n)
{
    // A short request is padded with zeros and a long one cut, so the fields below can be read for
    // each length.
    IPMI_REQUEST_PACKET in;
    memset(&in, 0, sizeof in);
    memcpy(&in, req, n < sizeof in ? n : sizeof in);
    IPMI_RESPONSE_PACKET out;
    memset(&out, 0, sizeof out);
    out.QUILLHeader = in.QUILLHeader;
    // A response carries the request's function number with its lowest bit set, above the two LUN
    // bits: function 6 with LUN 0 becomes 7 << 2 = 0x1C.
    out.IPMIHeader.NetFN_LUN = static_cast<uint8_t>(((in.IPMIHeader.NetFN | 1) << 2) | in.IPMIHeader.LUN);
    out.IPMIHeader.Command = in.IPMIHeader.Command;
    size_t len = 0;
    const json& s = mp.section();
    if (in.IPMIHeader.NetFN == 6 && in.IPMIHeader.Command == 1) { // Get Device ID
        json fw = s.value("firmware", json::object());
        uint32_t iana = s.value("iana", 47012u);
        uint16_t product = static_cast<uint16_t>(s.value("productId", 0));
        // The manufacturer number goes out as three bytes and the product as two, low byte first:
        // the default 47012 is 0xB7A4 and is sent as A4 B7 00.
        uint8_t d[] = {static_cast<uint8_t>(s.value("deviceId", 0)), 0x01, static_cast<uint8_t>(fw.value("major", 0)),
                       static_cast<uint8_t>(fw.value("minor", 0)), 0x02, 0xBF, static_cast<uint8_t>(iana),
                       static_cast<uint8_t>(iana >> 8), static_cast<uint8_t>(iana >> 16),
                       static_cast<uint8_t>(product), static_cast<uint8_t>(product >> 8)};
        memcpy(out.Data, d, sizeof d);
        len = sizeof d;
        out.CompletionCode = 0;
    } else {
        out.CompletionCode = 0xC1; // command not supported
    }
    // Device ID data is 11 bytes, which makes a reply of 22; an unsupported command gets the bare
    // 11. The vector is cut to the same length, so header and size agree until a fault changes one
    // of them.
    out.QUILLHeader.Length = static_cast<uint16_t>(11 + len);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&out);
    return std::vector<uint8_t>(p, p + out.QUILLHeader.Length);
}

// The replies to one request, faults applied; empty when it is swallowed.
std::deque<std::vector<uint8_t>> answer(Mp& mp, const uint8_t* req, size_t n, MpBlobSession& blobs)
{
    // Needs at least a whole QUILLHDR in `req`; both callers check that first.
    std::deque<std::vector<uint8_t>> out;
    QUILLHDR h;
    memcpy(&h, req, sizeof h);
    // Recorded before the faults are looked at, so a request that gets no reply is recorded too.
    mp.recordSmifRequest(req, n);
    std::vector<uint8_t> reply = h.ServiceType == 1 ? ipmiReply(mp, req, n) : smifReply(mp, req, n, blobs);
    QUILLHDR rh;
    memcpy(&rh, reply.data(), sizeof rh);
    // The host's sequence number replaces whatever the reply's builder left there.
    rh.Sequence = h.Sequence;
    memcpy(reply.data(), &rh, sizeof rh);
    MpFault f;
    size_t deliver = reply.size();
    int stale = 0;
    // Goes on until no fault is left for this command, so several can shape one reply. NoReply
    // leaves at once, without asking for the rest. Header changes gather in `rh` and the cut in
    // `deliver`; both are applied after the loop.
    while (mp.takeReplyFault(h.Command, f)) {
        switch (f.kind) {
        case MpFault::NoReply: return out;
        case MpFault::WrongSequence: stale = f.value > 0 ? f.value : 1; break;
        case MpFault::Short: deliver = static_cast<size_t>(f.value); break;
        case MpFault::Overlong: rh.Length = static_cast<uint16_t>(f.value); break;
        case MpFault::WrongCommand: rh.Command = static_cast<uint16_t>(rh.Command ^ 0x4000); break;
        // The fault works on the reply's bytes, so the header is loaded again; otherwise the copy
        // back below would undo a change made there.
        default: applyReplyFault(f, reply); memcpy(&rh, reply.data(), sizeof rh); break;
        }
    }
    memcpy(reply.data(), &rh, sizeof rh);
    // The cut comes after the header is copied back, because that copy needs room for a whole
    // header.
    if (deliver < reply.size())
        reply.resize(deliver);
    for (int i = 0; i < stale; ++i) {
        std::vector<uint8_t> old = reply;
        // A stale reply is the finished reply with the sequence before this one: 6 for request 7,
        // and 65535 for request 0.
        uint16_t seq = static_cast<uint16_t>(h.Sequence - 1);
        // A reply that Short cut below four bytes has no room for the sequence number.
        if (old.size() >= 4)
            memcpy(old.data() + 2, &seq, 2);
        out.push_back(old);
    }
    // Up to four stale replies are followed by the right one; from five on, only stale ones are
    // sent.
    if (stale < 5)
        out.push_back(reply);
    return out;
}

// Takes the whole section, not its "channel" object; a section that names no driver has the
// "current" one.
std::string driverOf(const json& mp)
{
    return mp.value("channel", json::object()).value("driver", "current");
}

// ---- the current driver's nodes ------------------------------------------------

std::set<std::string>& exclusiveNodes()
{
    // Paths now open with O_EXCL. Read and changed only with the Mp mutex held.
    static std::set<std::string> s;
    return s;
}

// One open packet node. A write works out its replies at once and queues them, and a read takes
// from that queue, so replies and open blobs belong to the node they were asked on and are gone
// when it closes.
class PacketNode : public Node {
public:
    PacketNode(const std::string& path, bool exclusive, bool poll) : _path(path), _exclusive(exclusive), _poll(poll)
    {
    }
    ~PacketNode() override
    {
        std::lock_guard<std::recursive_mutex> lock(Mp::instance().mutex());
        // Only the exclusive holder entered the path, so only it may take it out; this is what
        // lets the path be opened again.
        if (_exclusive)
            exclusiveNodes().erase(_path);
    }

    long write(const void* buf, size_t len) override
    {
        Mp& mp = Mp::instance();
        // Comes before the lock, so time spent in it does not keep the mutex from the other nodes.
        mp.passRequestHold();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        if (len < sizeof(QUILLHDR)) {
            errno = EINVAL;
            return -1;
        }
        const uint8_t* p = static_cast<const uint8_t*>(buf);
        QUILLHDR h;
        memcpy(&h, p, sizeof h);
        MpFault f;
        // Checked before the request is answered: a write that fails is not recorded, queues no
        // reply and leaves _lastCmd as it was.
        if (mp.takeFault(MpFault::WriteErrno, h.Command, f)) {
            errno = f.value;
            return -1;
        }
        for (auto& r : answer(mp, p, len, _blobs))
            _replies.push_back(r);
        // Passed to nextReply by a later read. After several writes it holds the command of the
        // last one, whichever reply comes next.
        _lastCmd = h.Command;
        return static_cast<long>(len);
    }

    long read(void* buf, size_t len) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        return nextReply(mp, _replies, _lastCmd, buf, len);
    }

    int ioctl(unsigned long, void*) override
    {
        errno = ENOTTY;
        return -1;
    }

    short pollEvents(short requested) override
    {
        std::lock_guard<std::recursive_mutex> lock(Mp::instance().mutex());
        if (!_poll)
            return POLLNVAL; // a driver without poll support
        // Writing is possible at all times, since a write never waits for the queue; reading only
        // when a reply is queued.
        short ev = static_cast<short>(requested & POLLOUT);
        if (!_replies.empty())
            ev = static_cast<short>(ev | (requested & POLLIN));
        return ev;
    }

private:
    std::string _path;
    bool _exclusive, _poll;
    // Command of the latest write that succeeded; 0 before the first.
    uint16_t _lastCmd = 0;
    std::deque<std::vector<uint8_t>> _replies;
    MpBlobSession _blobs;
};

// Accepts the prefix followed by one or two digits without a leading zero, below max. With max 16,
// "7" gives 7, while "07", "16" and "123" are refused. `n` is also set when the number is merely
// too large, so it counts only when the result is true.
bool nodeNumber(const std::string& path, const char* prefix, int max, int& n)
{
    size_t l = strlen(prefix);
    if (path.compare(0, l, prefix) != 0 || path.size() == l || path.size() > l + 2 ||
        path.find_first_not_of("0123456789", l) != std::string::npos || (path.size() == l + 2 && path[l] == '0'))
        return false;
    n = atoi(path.c_str() + l);
    return n < max;
}

bool isPacketPath(const std::string& p)
{
    int n;
    // Judges the name alone; whether such a node exists is decided when it is opened.
    return nodeNumber(p, "/dev/qnlumo/d0ccb", 16, n) || nodeNumber(p, "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb", 8, n);
}

std::unique_ptr<Node> openPacketNode(const std::string& path, int flags)
{
    Mp& mp = Mp::instance();
    std::lock_guard<std::recursive_mutex> lock(mp.mutex());
    int n = 0;
    bool vmk = nodeNumber(path, "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb", 8, n);
    if (!vmk)
        nodeNumber(path, "/dev/qnlumo/d0ccb", 16, n);
    // The path has passed isPacketPath, so one of the two calls above has set `n`.
    if (!mp.present()) {
        errno = ENOENT;
        return nullptr;
    }
    json ch = mp.section().value("channel", json::object());
    std::string driver = driverOf(mp.section());
    // The configured driver decides which family of paths exists. "nodes" can lower the count:
    // with 2, only nodes 0 and 1 open.
    if (driver != (vmk ? "vmkernel" : "current") || n >= ch.value("nodes", vmk ? 8 : 16)) {
        errno = ENOENT;
        return nullptr;
    }
    bool excl = (flags & O_EXCL) != 0;
    // Only exclusive holders are listed, so this turns away each open that follows one, exclusive
    // or not, until that node is destroyed.
    if (exclusiveNodes().count(path) != 0) {
        errno = EBUSY;
        return nullptr;
    }
    if (excl)
        exclusiveNodes().insert(path);
    return std::unique_ptr<Node>(new PacketNode(path, excl, ch.value("poll", true)));
}

// ---- the old driver --------------------------------------------------------------

// The processor's side of a shared FIFO; the host is blocked in a control
// request whenever this runs, so plain accesses suffice.
struct SharedFifo {
    uint8_t* mem = nullptr;
    VLRCIFIFO* hdr = nullptr;
    uint64_t* slots = nullptr;

    void setup(uint32_t entries)
    {
        // The smallest power of two above `entries`, not equal to it: 16 entries get 32 slots. One
        // slot at least thus stays free when all entries are posted, and `imask` can wrap the
        // counters.
        uint32_t n = 1;
        while (n <= entries)
            n <<= 1;
        if (posix_memalign(reinterpret_cast<void**>(&mem), 128, VLRCI_FIFO_HEADER + static_cast<size_t>(n) * 8) != 0)
            mem = nullptr;
        memset(mem, 0, VLRCI_FIFO_HEADER + static_cast<size_t>(n) * 8);
        hdr = reinterpret_cast<VLRCIFIFO*>(mem);
        hdr->rents = entries;
        hdr->imask = n - 1;
        hdr->merge = VLRCI_SLOT_TAKEN; // what the host puts in is for the processor only
        slots = hdr->fifo;
    }
    ~SharedFifo() { free(mem); }

    // Puts in an entry for the host, in the first free slot from tail on. There must be a free
    // slot, as the search ends only when it meets one.
    void post(uint32_t value)
    {
        uint64_t m = hdr->imask;
        while (slots[hdr->tail & m] & VLRCI_SLOT_TAKEN)
            ++hdr->tail;
        uint64_t& s = slots[hdr->tail & m];
        // Replaces the low 24 bits and keeps those above, where take() counts the uses of the
        // slot.
        s = (s & ~0xFFFFFFull) | VLRCI_SLOT_TAKEN | VLRCI_SLOT_ENTRY | (value & VLRCI_SLOT_VALUE);
        ++hdr->tail;
    }

    // Whether the head slot holds an entry, and whose.
    bool peek(bool& forHost) const
    {
        // Leaves the slot and head as they are, so the caller can decide whether to take the
        // entry.
        uint64_t s = slots[hdr->head & hdr->imask];
        forHost = (s & VLRCI_SLOT_ENTRY) != 0;
        return (s & VLRCI_SLOT_TAKEN) != 0;
    }

    // Takes the entry at head; `forHost` tells the processor's own entries
    // (still waiting for the host) from those the host put in.
    bool take(uint32_t& value, bool& forHost)
    {
        uint64_t m = hdr->imask;
        uint64_t& s = slots[hdr->head & m];
        if (!(s & VLRCI_SLOT_TAKEN))
            return false;
        value = static_cast<uint32_t>(s & VLRCI_SLOT_VALUE);
        forHost = (s & VLRCI_SLOT_ENTRY) != 0;
        // Frees the slot by clearing its low 24 bits, and moves its count on, so a freed slot
        // differs from what it was before this use.
        s = (s & ~0xFFFFFFull) + VLRCI_SLOT_GEN_ONE;
        ++hdr->head;
        // The host's entries do not move tail here, so head can overtake it. Tail is pulled along
        // so that the next post() does not land behind head.
        if (hdr->tail < hdr->head)
            hdr->tail = hdr->head;
        return true;
    }
};

// Rounds up to a power of two, at least 128 bytes: 100 gives 7, 129 gives 8 and 4096 gives 12.
uint32_t log2Of(uint32_t size)
{
    uint32_t l = 7;
    while ((1u << l) < size)
        ++l;
    return l;
}

// Packs a pool's size exponent, slot count and descriptor count; both counts are stored less one,
// so 4096 descriptors fit in 12 bits. For 16 descriptors of 128 bytes in 32 slots: 7, 31 << 4 and
// 15 << 18, plus bit 31.
uint64_t controlWord(uint32_t count, uint32_t size, uint64_t slots)
{
    return log2Of(size) | ((slots - 1) & 0x3FFF) << 4 | static_cast<uint64_t>((count - 1) & 0xFFF) << 18 | 1ull << 31;
}

// One open handle of the old driver. A create request builds two packet pools and two FIFOs and
// hands their addresses to the host; after that each wait request runs service(), which is the
// only place where packets are answered.
class OldDriverNode : public Node {
public:
    ~OldDriverNode() override
    {
        free(_sendPool);
        free(_recvPool);
    }

    long read(void*, size_t) override
    {
        errno = EINVAL;
        return -1;
    }
    long write(const void*, size_t) override
    {
        errno = EINVAL;
        return -1;
    }
    short pollEvents(short) override { return 0; }

    int ioctl(unsigned long request, void* arg) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        if ((request == VLRCI_IOCTL_CREATE || request == VLRCI_IOCTL_OPEN) && arg != nullptr)
            return create(static_cast<VLRCIDRVHANDLEPARMS*>(arg));
        // Without pools there are no FIFOs to serve, so a wait before a create fails with EINVAL.
        if (request == VLRCI_IOCTL_WAIT && _sendPool != nullptr) {
            service(mp);
            return 0;
        }
        errno = EINVAL;
        return -1;
    }

private:
    int create(VLRCIDRVHANDLEPARMS* h)
    {
        // A handle is created once; a second request is refused like a bad count. Failures are
        // told in h->Error, while the ioctl itself returns 0.
        if (_sendPool != nullptr || h->SendPackets == 0 || h->RecvPackets == 0 || h->SendPackets > 4096 ||
            h->RecvPackets > 4096 || h->SendPacketSize > 4096 || h->RecvPacketSize > 4096) {
            h->Error = VlrCiErrBadDescriptorCount;
            return 0;
        }
        _sendCount = h->SendPackets;
        _recvCount = h->RecvPackets;
        _sendBits = log2Of(h->SendPacketSize);
        _recvBits = log2Of(h->RecvPacketSize);
        // Each descriptor takes a power of two bytes, so its address is the id shifted: 16 packets
        // of 200 bytes take 16 << 8 = 4096 bytes.
        if (posix_memalign(&_sendPool, 128, static_cast<size_t>(_sendCount) << _sendBits) != 0 ||
            posix_memalign(&_recvPool, 128, static_cast<size_t>(_recvCount) << _recvBits) != 0) {
            h->Error = VlrCiErrNoMemory;
            return 0;
        }
        _send.setup(_sendCount);
        _recv.setup(_recvCount);
        // All send descriptors start out with the host. The id sits from bit 10 up and the length
        // below it is 0, so descriptor 3 is posted as 3072.
        for (uint32_t i = 0; i < _sendCount; ++i)
            _send.post(i << 10);
        // Receive descriptors start with the processor, outside the FIFO, and are posted only when
        // they carry a reply.
        for (uint32_t i = 0; i < _recvCount; ++i)
            _freeRecv.push_back(i);
        // The host finds these by position: slots, pool and control word for sending, the same for
        // receiving, then the doorbell. The addresses point into this object and its pools, so
        // they are good only while the node is open.
        uint64_t words[8] = {reinterpret_cast<uintptr_t>(_send.slots),
                             reinterpret_cast<uintptr_t>(_sendPool),
                             controlWord(_sendCount, h->SendPacketSize, _send.hdr->imask + 1),
                             reinterpret_cast<uintptr_t>(_recv.slots),
                             reinterpret_cast<uintptr_t>(_recvPool),
                             controlWord(_recvCount, h->RecvPacketSize, _recv.hdr->imask + 1),
                             reinterpret_cast<uintptr_t>(&_doorbell),
                             1};
        memcpy(&h->Ccb, words, sizeof words);
        h->Error = VlrCiSuccess;
        return 0;
    }

    // What a rung doorbell makes the processor do.
    void service(Mp& mp)
    {
        _doorbell = 0;
        uint32_t v;
        bool forHost;
        // Receive descriptors the host gave back, up to the first reply it
        // has not read yet.
        while (_recv.peek(forHost) && !forHost && _recv.take(v, forHost))
            _freeRecv.push_back((v >> 10) & 0xFFF);
        // Requests, and send descriptors the host has not taken.
        while (_send.take(v, forHost)) {
            // Dropping these loses nothing, as the whole set is posted again below.
            if (forHost)
                continue;
            // Bits 10 to 21 are the descriptor and the low ten bits the length in units of 8
            // bytes: 3075 is descriptor 3 with 24 bytes.
            uint32_t id = (v >> 10) & 0xFFF;
            size_t len = static_cast<size_t>(v & 0x3FF) * 8;
            const uint8_t* pkt = static_cast<const uint8_t*>(_sendPool) + (static_cast<size_t>(id) << _sendBits);
            QUILLHDR h;
            memcpy(&h, pkt, sizeof h);
            // The unit count is rounded up, so the header's own length trims the padding: a packet
            // of 22 bytes comes as 24. The smaller of the two is used, so a large header length
            // does not read past what was sent.
            size_t n = h.Length < len ? h.Length : len;
            if (n >= sizeof h)
                for (auto& r : answer(mp, pkt, n, _blobs))
                    _out.push_back(r);
        }
        // The loop above has emptied the FIFO and answered the requests, so every send descriptor
        // is free for the host again.
        for (uint32_t i = 0; i < _sendCount; ++i)
            _send.post(i << 10);
        // Replies that find no free receive descriptor stay in _out, in order, until a later wait
        // after the host has given some back.
        while (!_out.empty() && !_freeRecv.empty()) {
            uint32_t id = _freeRecv.front();
            _freeRecv.pop_front();
            std::vector<uint8_t>& r = _out.front();
            size_t size = static_cast<size_t>(1) << _recvBits;
            // A reply longer than the descriptor is cut to fit.
            size_t n = r.size() < size ? r.size() : size;
            memcpy(static_cast<uint8_t*>(_recvPool) + (static_cast<size_t>(id) << _recvBits), r.data(), n);
            // Length in units of 8 bytes, rounded up: 22 bytes are announced as 3 units.
            _recv.post(id << 10 | static_cast<uint32_t>((n + 7) / 8));
            _out.pop_front();
        }
    }

    SharedFifo _send, _recv;
    void* _sendPool = nullptr;
    void* _recvPool = nullptr;
    uint32_t _sendCount = 0, _recvCount = 0, _sendBits = 7, _recvBits = 7;
    // Lies in this object, and the host is given its address.
    uint32_t _doorbell = 0;
    // Ids of receive descriptors the processor holds, used in the order they came back.
    std::deque<uint32_t> _freeRecv;
    std::deque<std::vector<uint8_t>> _out;
    MpBlobSession _blobs;
};

bool isOldDriverPath(const std::string& p)
{
    return p == "/dev/vlrci";
}

std::unique_ptr<Node> openOldDriver(const std::string&, int)
{
    Mp& mp = Mp::instance();
    std::lock_guard<std::recursive_mutex> lock(mp.mutex());
    // The node appears only when the section names the "old" driver. It opens without pools; the
    // create request makes them.
    if (!mp.present() || driverOf(mp.section()) != "old") {
        errno = ENOENT;
        return nullptr;
    }
    return std::unique_ptr<Node>(new OldDriverNode);
}

} // namespace

void serveChannelNodes()
{
    // The first function picks the paths by name, and the second opens them or sets errno.
    Devices::instance().serve("mp-channel", isPacketPath, openPacketNode);
    Devices::instance().serve("mp-vlrci", isOldDriverPath, openOldDriver);
}

} // namespace Sim
