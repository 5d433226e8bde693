#ifndef CIMOM_CIMXML_PEEROWNER_H
#define CIMOM_CIMXML_PEEROWNER_H
// Who a client of the front is. Every local user shares 127.0.0.1 and may
// send from any address of 127/8, so that on this host an address says
// nothing of who connects; the kernel knows the owner of the client's end
// of the connection, a socket on this host. A client on this host counts
// as its local user, one elsewhere as its address.

#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>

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
// say, which the kernel shows as root's) is not taken for its owner's.
class PeerOwners {
public:
    enum Way { Any, Netlink, Proc }; // Netlink, Proc: that way only (for tests)
    explicit PeerOwners(Way way = Any) : _way(way) {}
    ~PeerOwners();
    PeerOwners(const PeerOwners&) = delete;
    PeerOwners& operator=(const PeerOwners&) = delete;
    PeerOwner of(const sockaddr_storage& peer, const sockaddr_storage& local);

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
