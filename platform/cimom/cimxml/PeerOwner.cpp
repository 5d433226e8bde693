// Who a client of the front is: the owner of its end of the connection.

#include "PeerOwner.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/time.h>
#include <unistd.h>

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

// The client's end in /proc/net/tcp or tcp6: its line's uid, where a
// process holds it.
bool byProc(const Endpoint& peer, const Endpoint& local, uid_t& uid)
{
    FILE* f = fopen(peer.family == AF_INET ? "/proc/net/tcp" : "/proc/net/tcp6", "re");
    if (!f)
        return false;
    bool found = false;
    char line[512];
    int words = peer.family == AF_INET ? 1 : 4;
    while (!found && fgets(line, sizeof line, f)) {
        // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
        char from[40], to[40];
        unsigned state, u, fromPort, toPort;
        unsigned long inode;
        if (sscanf(line, " %*u: %39[0-9A-Fa-f]:%x %39[0-9A-Fa-f]:%x %x %*x:%*x %*x:%*x %*x %u %*d %lu", from,
                   &fromPort, to, &toPort, &state, &u, &inode) != 7)
            continue;
        if (fromPort != peer.port || toPort != local.port || strlen(from) != 8u * words || strlen(to) != 8u * words)
            continue;
        // Each word as the kernel holds it, printed as a number.
        auto same = [words](const char* text, const Endpoint& e) {
            for (int i = 0; i < words; i++) {
                char w[9] = {};
                memcpy(w, text + 8 * i, 8);
                if (static_cast<uint32_t>(strtoul(w, nullptr, 16)) != e.words[i])
                    return false;
            }
            return true;
        };
        if (same(from, peer) && same(to, local) && held(state) && inode != 0) {
            uid = u;
            found = true;
        }
    }
    fclose(f);
    return found;
}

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
            // The very socket asked for, held by a process.
            Endpoint src, dst;
            src.family = dst.family = m->idiag_family;
            memcpy(src.words, m->id.idiag_src, sizeof src.words);
            memcpy(dst.words, m->id.idiag_dst, sizeof dst.words);
            if (m->idiag_family != peer.family || ntohs(m->id.idiag_sport) != peer.port ||
                ntohs(m->id.idiag_dport) != local.port || !sameAddress(src, peer) || !sameAddress(dst, local) ||
                !held(m->idiag_state) || m->idiag_inode == 0)
                return No;
            uid = m->idiag_uid;
            return Yes;
        }
    }
}

PeerOwner PeerOwners::of(const sockaddr_storage& peerAddress, const sockaddr_storage& localAddress)
{
    Endpoint peer, local;
    bool known = endpointOf(peerAddress, peer) && endpointOf(localAddress, local);
    // On this host: a loopback address, or the very address it connected
    // to (this host's own).
    bool here = known && (loopbackAddress(peerAddress) || sameAddress(peer, local));
    PeerOwner owner;
    owner.kind = here ? PeerOwner::Unknown : PeerOwner::Elsewhere;
    if (!known)
        return owner;
    std::lock_guard<std::mutex> lock(_mutex);
    uid_t uid = 0;
    Found found = _way == Proc ? Failed : byNetlink(peerAddress, localAddress, uid);
    // Not found where the netlink has yet to show it finds anything: it
    // may lack the TCP handler. Our own end, which we hold, tells; where
    // that is not found either, /proc is asked.
    if (found == No && !_netlinkFinds) {
        uid_t ours;
        byNetlink(localAddress, peerAddress, ours);
    }
    if (_way != Netlink && (found == Failed || (found == No && !_netlinkFinds)))
        found = byProc(peer, local, uid) ? Yes : No;
    if (found == Yes) {
        owner.kind = PeerOwner::Local;
        owner.uid = uid;
    }
    return owner;
}

} // namespace CimXml
