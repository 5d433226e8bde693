// Who a client of the front is: the owner of its end of the connection.

#include "PeerOwner.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>
#include <memory>
#include <unordered_map>

namespace CimXml {

namespace {

// An address and port as IPv4 (one of IPv4 mapped in IPv6 taken as such)
// or IPv6: the words as the kernel keeps them, in network order.
struct Endpoint {
    int family = 0;
    uint32_t words[4] = {0, 0, 0, 0};
    uint16_t port = 0; // in host order
};

bool endpointOf(const sockaddr_storage& a, Endpoint& e)
{
    if (a.ss_family == AF_INET) {
        const sockaddr_in& in = reinterpret_cast<const sockaddr_in&>(a);
        e.family = AF_INET;
        e.words[0] = in.sin_addr.s_addr;
        e.port = ntohs(in.sin_port);
        return true;
    }
    if (a.ss_family != AF_INET6)
        return false;
    const sockaddr_in6& in6 = reinterpret_cast<const sockaddr_in6&>(a);
    e.port = ntohs(in6.sin6_port);
    if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) {
        e.family = AF_INET;
        memcpy(&e.words[0], in6.sin6_addr.s6_addr + 12, 4);
    } else {
        e.family = AF_INET6;
        memcpy(e.words, in6.sin6_addr.s6_addr, 16);
    }
    return true;
}

// An address as the kernel shows it, of its socket's family: one of IPv4
// mapped in IPv6 (a dual-stack socket's) taken as the IPv4 one.
Endpoint shown(int family, const uint32_t* words, size_t count, uint16_t port)
{
    Endpoint e;
    e.family = family;
    e.port = port;
    memcpy(e.words, words, count * sizeof *words);
    if (family == AF_INET6 && words[0] == 0 && words[1] == 0 && words[2] == htonl(0xffff)) {
        e.family = AF_INET;
        e.words[0] = words[3];
        e.words[1] = e.words[2] = e.words[3] = 0;
    }
    return e;
}

bool sameAddress(const Endpoint& a, const Endpoint& b)
{
    return a.family == b.family && memcmp(a.words, b.words, sizeof a.words) == 0;
}

// The states of a socket a process may hold (none once in TIME_WAIT, or
// while a connection is only being accepted); a listener is not a client.
bool held(unsigned state)
{
    return state != TCP_TIME_WAIT && state != TCP_LISTEN && state != 12 /* TCP_NEW_SYN_RECV */ && state != TCP_CLOSE;
}

// One line of /proc/net/tcp or tcp6, read as far as it is needed:
//   sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
// with each address as the kernel's words, each printed as a number.
class ProcLine {
public:
    explicit ProcLine(const char* line) : _at(line) {}
    // The two ends' addresses and ports.
    bool ends(Endpoint& from, Endpoint& to)
    {
        return hex() && take(':') && address(from) && address(to);
    }
    // What follows them: its state, uid and inode.
    bool rest(unsigned& state, unsigned& uid, unsigned long& inode)
    {
        unsigned long st, skip, u;
        if (!(number(16, st) && number(16, skip) && take(':') && number(16, skip) && number(16, skip) &&
              take(':') && number(16, skip) && number(16, skip) && number(10, u) && number(10, skip) &&
              number(10, inode)))
            return false;
        state = static_cast<unsigned>(st);
        uid = static_cast<unsigned>(u);
        return true;
    }

private:
    bool take(char c)
    {
        if (*_at != c)
            return false;
        _at++;
        return true;
    }
    bool hex()
    {
        unsigned long skip;
        return number(16, skip);
    }
    bool number(int base, unsigned long& n)
    {
        while (*_at == ' ')
            _at++;
        char* end;
        errno = 0;
        n = strtoul(_at, &end, base);
        if (end == _at || errno != 0)
            return false;
        _at = end;
        return true;
    }
    bool address(Endpoint& e)
    {
        while (*_at == ' ')
            _at++;
        const char* colon = strchr(_at, ':');
        size_t digits = colon ? static_cast<size_t>(colon - _at) : 0;
        if (digits != 8 && digits != 32)
            return false;
        uint32_t words[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < digits / 8; i++) {
            char w[9] = {};
            memcpy(w, _at + 8 * i, 8);
            char* end;
            words[i] = static_cast<uint32_t>(strtoul(w, &end, 16));
            if (end != w + 8)
                return false;
        }
        _at = colon + 1;
        unsigned long port;
        if (!number(16, port) || port > 0xffff)
            return false;
        e = shown(digits == 8 ? AF_INET : AF_INET6, words, digits / 8, static_cast<uint16_t>(port));
        return true;
    }
    const char* _at;
};

} // namespace

bool loopbackAddress(const sockaddr_storage& a)
{
    Endpoint e;
    if (!endpointOf(a, e))
        return false;
    if (e.family == AF_INET)
        return (ntohl(e.words[0]) >> 24) == 127;
    return e.words[0] == 0 && e.words[1] == 0 && e.words[2] == 0 && e.words[3] == htonl(1);
}

std::string addressText(const sockaddr_storage& a)
{
    char host[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&a)->sin_addr, host, sizeof host);
    else if (a.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&a)->sin6_addr, host, sizeof host);
    return host;
}

std::string clientName(const PeerOwner& owner, const std::string& address)
{
    switch (owner.kind) {
    case PeerOwner::Local: return "local user " + std::to_string(owner.uid);
    case PeerOwner::Unknown: return "an unknown local user";
    default: return address;
    }
}

PeerOwners::~PeerOwners()
{
    if (_fd >= 0)
        close(_fd);
}

PeerOwners::Found PeerOwners::byNetlink(const sockaddr_storage& peerAddress, const sockaddr_storage& localAddress,
                                        uid_t& uid)
{
    Endpoint peer, local;
    if (!endpointOf(peerAddress, peer) || !endpointOf(localAddress, local) || peer.family != local.family)
        return Failed;
    if (_fd < 0) {
        _fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        if (_fd < 0)
            return Failed;
        // The kernel answers at once; a bound all the same.
        timeval bound = {1, 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    }
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask = {};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST;
    ask.header.nlmsg_seq = 1;
    ask.request.sdiag_family = static_cast<uint8_t>(peer.family);
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = ~0u;
    // The client's end: its own address and port first.
    ask.request.id.idiag_sport = htons(peer.port);
    ask.request.id.idiag_dport = htons(local.port);
    memcpy(ask.request.id.idiag_src, peer.words, sizeof peer.words);
    memcpy(ask.request.id.idiag_dst, local.words, sizeof local.words);
    ask.request.id.idiag_cookie[0] = ask.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel = {};
    kernel.nl_family = AF_NETLINK;
    if (sendto(_fd, &ask, sizeof ask, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
        static_cast<ssize_t>(sizeof ask)) {
        close(_fd);
        _fd = -1;
        return Failed;
    }
    alignas(nlmsghdr) char answer[8192];
    for (;;) {
        sockaddr_nl from = {};
        socklen_t fromLength = sizeof from;
        ssize_t n = recvfrom(_fd, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            close(_fd);
            _fd = -1;
            return Failed;
        }
        if (from.nl_pid != 0)
            continue; // (only the kernel's answers)
        for (nlmsghdr* h = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(h, static_cast<unsigned>(n));
             h = NLMSG_NEXT(h, n)) {
            if (h->nlmsg_seq != ask.header.nlmsg_seq)
                continue;
            if (h->nlmsg_type == NLMSG_ERROR) {
                const nlmsgerr* e = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
                if (h->nlmsg_len < NLMSG_LENGTH(sizeof *e))
                    return Failed;
                return e->error == -ENOENT ? No : Failed;
            }
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY || h->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                return Failed;
            const inet_diag_msg* m = static_cast<const inet_diag_msg*>(NLMSG_DATA(h));
            _netlinkFinds = true;
            // The very socket asked for, held by a process: as the kernel
            // answers with the socket's own family, a dual-stack one's
            // addresses come mapped in IPv6.
            size_t words = m->idiag_family == AF_INET ? 1 : 4;
            Endpoint src = shown(m->idiag_family, m->id.idiag_src, words, ntohs(m->id.idiag_sport));
            Endpoint dst = shown(m->idiag_family, m->id.idiag_dst, words, ntohs(m->id.idiag_dport));
            if (src.port != peer.port || dst.port != local.port || !sameAddress(src, peer) ||
                !sameAddress(dst, local) || !held(m->idiag_state) || m->idiag_inode == 0)
                return No;
            uid = m->idiag_uid;
            return Yes;
        }
    }
}

bool PeerOwners::quick(const sockaddr_storage& peerAddress, const sockaddr_storage& localAddress, PeerOwner& owner)
{
    Endpoint peer, local;
    bool known = endpointOf(peerAddress, peer) && endpointOf(localAddress, local);
    // On this host: a loopback address, or the very address it connected
    // to (this host's own).
    bool here = known && (loopbackAddress(peerAddress) || sameAddress(peer, local));
    owner = PeerOwner();
    owner.kind = here ? PeerOwner::Unknown : PeerOwner::Elsewhere;
    if (!known || _way == Proc)
        return !known;
    std::lock_guard<std::mutex> lock(_mutex);
    uid_t uid = 0;
    Found found = byNetlink(peerAddress, localAddress, uid);
    // Not found where the netlink has yet to show it finds anything: it
    // may lack the TCP handler. Our own end, which we hold, tells; where
    // that is not found either, /proc is asked.
    if (found == No && !_netlinkFinds) {
        uid_t ours;
        byNetlink(localAddress, peerAddress, ours);
    }
    if (found == Yes) {
        owner.kind = PeerOwner::Local;
        owner.uid = uid;
    }
    return _way == Netlink || found == Yes || (found == No && _netlinkFinds);
}

namespace {

// Whether the connection of our end has ended (the client has reset it,
// or it is closed both ways), or is closing: the client has shut its end
// for writing, which it may have closed (a socket no process then holds,
// which /proc never shows as anyone's) or may still hold to read the
// answer.
bool hasEnded(const pollfd& p)
{
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
bool isClosing(const pollfd& p)
{
    return (p.revents & POLLRDHUP) != 0;
}

} // namespace

size_t PeerOwners::look(std::vector<Query>& queries, const std::function<void(Query&)>& settled)
{
    // Each asked for by its ports, so that a line of another's costs a
    // look at its ends only.
    struct Asked {
        Endpoint peer, local;
        Query* query;
    };
    std::vector<Asked> asked;
    std::unordered_multimap<uint32_t, size_t> byPorts;
    // Those the read waits for: neither found nor ended nor closing.
    size_t left = 0;
    auto awaited = [](const Query& q) { return !q.found && !q.ended && !q.closing; };
    // Those of the asked whose connections have ended or begun to close
    // since they were last looked at (one poll for all): an ended one
    // settled so, a closing one looked for only on the read's way.
    std::vector<pollfd> polled;
    std::vector<Query*> ofPolled;
    auto sweepEnded = [&] {
        polled.clear();
        ofPolled.clear();
        for (Asked& a : asked)
            if (!a.query->found && !a.query->ended && a.query->fd >= 0) {
                polled.push_back({a.query->fd, POLLRDHUP, 0});
                ofPolled.push_back(a.query);
            }
        if (polled.empty() || poll(polled.data(), polled.size(), 0) <= 0)
            return;
        for (size_t i = 0; i < polled.size(); i++) {
            Query& q = *ofPolled[i];
            bool ended = hasEnded(polled[i]), closing = isClosing(polled[i]);
            if ((ended || closing) && awaited(q))
                left--;
            q.closing = q.closing || closing;
            if (ended) {
                q.ended = true;
                if (settled)
                    settled(q);
            }
        }
    };
    for (Query& q : queries) {
        Asked a = {};
        if (q.found || q.ended || !endpointOf(q.peer, a.peer) || !endpointOf(q.local, a.local) ||
            a.peer.family != a.local.family)
            continue;
        a.query = &q;
        byPorts.emplace(static_cast<uint32_t>(a.peer.port) << 16 | a.local.port, asked.size());
        asked.push_back(a);
        if (awaited(q))
            left++;
    }
    // A connection that ended while it waited is dropped before any read,
    // and one closing is not waited for: neither might ever be found, and
    // a look for it would read the whole table.
    sweepEnded();
    // A socket of IPv4 is in tcp; a dual-stack one connected to IPv4, and
    // one of IPv6, in tcp6.
    bool four = false;
    for (const Asked& a : asked)
        four = four || a.peer.family == AF_INET;
    size_t lines = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        if (left == 0 || (!four && strcmp(table, "/proc/net/tcp") == 0))
            continue;
        FILE* f = fopen(table, "re");
        if (!f)
            continue;
        // (Large reads: fewer of them, and fewer places where the kernel
        // takes up the table again as it changes.)
        std::unique_ptr<char[]> buffer(new char[1 << 16]);
        setvbuf(f, buffer.get(), _IOFBF, 1 << 16);
        char line[512];
        while (left > 0 && fgets(line, sizeof line, f)) {
            // Those that end (or close) meanwhile are dropped (or no
            // longer waited for) as the read goes, so that it ends once
            // every one still open is found.
            if (++lines % 4096 == 0)
                sweepEnded();
            ProcLine l(line);
            Endpoint from, to;
            if (!l.ends(from, to))
                continue;
            auto range = byPorts.equal_range(static_cast<uint32_t>(from.port) << 16 | to.port);
            if (range.first == range.second)
                continue;
            unsigned state, uid;
            unsigned long inode;
            if (!l.rest(state, uid, inode) || !held(state) || inode == 0)
                continue;
            for (auto it = range.first; it != range.second; ++it) {
                Query& q = *asked[it->second].query;
                if (!q.found && !q.ended && sameAddress(from, asked[it->second].peer) &&
                    sameAddress(to, asked[it->second].local)) {
                    if (awaited(q))
                        left--;
                    q.found = true;
                    q.owner.kind = PeerOwner::Local;
                    q.owner.uid = uid;
                    if (settled)
                        settled(q);
                }
            }
        }
        fclose(f);
    }
    // (Those that ended as the read ended.)
    sweepEnded();
    return lines;
}

PeerOwner PeerOwners::of(const sockaddr_storage& peerAddress, const sockaddr_storage& localAddress)
{
    std::vector<Query> asked(1);
    if (quick(peerAddress, localAddress, asked[0].owner))
        return asked[0].owner;
    asked[0].peer = peerAddress;
    asked[0].local = localAddress;
    look(asked);
    return asked[0].owner;
}

} // namespace CimXml
