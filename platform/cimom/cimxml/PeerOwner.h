#ifndef CIMOM_CIMXML_PEEROWNER_H
#define CIMOM_CIMXML_PEEROWNER_H
// Who a client of the front is. Every local user shares 127.0.0.1 and may
// send from any address of 127/8, so that on this host an address says
// nothing of who connects; the kernel knows the owner of the client's end
// of the connection, a socket on this host. A client on this host counts
// as its local user, one elsewhere as its address.

#include <functional>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <vector>

namespace CimXml {

struct PeerOwner {
    enum Kind {
        Local,     // a socket of this host's, of uid
        Unknown,   // on this host, its socket's owner not found (gone, say)
        Elsewhere, // not on this host
    } kind = Elsewhere;
    uid_t uid = 0;
};

// The client's end of a TCP connection (peer) to local, looked up by its
// four addresses and ports: through the kernel's socket diagnostics
// (NETLINK_SOCK_DIAG), or /proc/net/tcp and tcp6 where those cannot be
// asked. A socket that no process holds open any more (one in TIME_WAIT,
// say, which the kernel shows as root's) is not taken for its owner's. An
// address of IPv4 mapped in IPv6 is the IPv4 one it maps, whichever end's
// socket is of IPv6: a dual-stack client is found as its owner's.
//
// The kernel's socket diagnostics answer at once, whatever the host's
// socket table holds; /proc lists the whole table, which is read through
// for any look-up there. That read is left to the caller's choice of
// thread (quick, then look), and one read serves any number of look-ups.
class PeerOwners {
public:
    enum Way { Any, Netlink, Proc }; // Netlink, Proc: that way only (for tests)
    explicit PeerOwners(Way way = Any) : _way(way) {}
    ~PeerOwners();
    PeerOwners(const PeerOwners&) = delete;
    PeerOwners& operator=(const PeerOwners&) = delete;
    // quick, then look where that does not tell.
    PeerOwner of(const sockaddr_storage& peer, const sockaddr_storage& local);

    // The owner as the kernel's socket diagnostics tell it (true), or
    // false where /proc is to be read (owner is then what it is where
    // /proc does not find it either).
    bool quick(const sockaddr_storage& peer, const sockaddr_storage& local, PeerOwner& owner);
    struct Query {
        sockaddr_storage peer, local;
        PeerOwner owner; // as quick left it; set where found
        // Our end of the connection (-1: none), looked at before the read
        // and during it: one that has ended (reset, or closed both ways)
        // is not looked for, and is marked so; one closing (its client has
        // shut its end for writing, and may have closed it, so that no
        // process holds it) is found only if its line comes before the
        // read ends.
        int fd = -1;
        bool ended = false, closing = false;
        bool found = false;
    };
    // The owners of those quick did not tell, found in one read of /proc
    // (of each of its tables asked), however many; the read ends once each
    // neither ended nor closing is found. settled, if given, is told each
    // as soon as it is found or seen ended (each once; those neither are
    // left for the caller). Takes no lock. Answers the lines read.
    static size_t look(std::vector<Query>& queries, const std::function<void(Query&)>& settled = nullptr);

private:
    enum Found { Yes, No, Failed };
    Found byNetlink(const sockaddr_storage& peer, const sockaddr_storage& local, uid_t& uid);
    Way _way;
    std::mutex _mutex; // guards what follows
    int _fd = -1;      // the netlink socket, kept
    // Whether the netlink answers have shown that it finds sockets: until
    // then, one not found there is looked for in /proc as well.
    bool _netlinkFinds = false;
};

// Whether the address is of loopback (127/8, ::1, or 127/8 mapped in IPv6).
bool loopbackAddress(const sockaddr_storage& a);
// The address as text.
std::string addressText(const sockaddr_storage& a);

// The name a client counts by (in the connection quota, the logins'
// failures and turns, the shares of workers, of object-manager connections
// and of the bodies' budget): its local user on this host ("local user
// 1000", or "an unknown local user"), else its address.
std::string clientName(const PeerOwner& owner, const std::string& address);

} // namespace CimXml

#endif
