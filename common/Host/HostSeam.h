#ifndef KAV_HOST_SEAM_H
#define KAV_HOST_SEAM_H
// The three narrow seams between the system and its host.
//
//  1. System root: every fixed host path ("/tmp/...", "/etc/cim/",
//     "/opt/...", "/var/...", "/dev/...", "/vmfs/...") is opened through
//     hostPath(), which puts $KAV_ROOT in front of it when that is set.
//  2. Device nodes: driver nodes are opened, read, written, polled and
//     controlled through devOpen()...devPoll(). Production makes the system
//     calls; when a device backend is present in the process (the simulator
//     exports one), it answers the nodes it knows.
//  3. Clock and sleep: long waits go through sleepMs()/condWaitFor()/
//     pollFor() and the clock readers, so that a clock backend can run them
//     faster.
//
// The backends are installed, not linked: a process holds one table of
// them, which every copy of this seam (each library compiles it in, with
// hidden visibility) finds once, by name in the process's global scope,
// and reads at each call. Nothing installs a backend on a real host, so
// there every call goes straight to the system; nothing in the system
// links the simulator.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/utsname.h>

namespace KAVHost {

// ---- system root --------------------------------------------------------
// The real path of a fixed host path.
std::string hostPath(const std::string& path);
std::string hostPath(const char* path);
// A switch file under the root counts only when it is a regular file owned
// by root; a symbolic link (whoever owns its target) does not.
bool rootOwnedMarker(const std::string& path);

// ---- device nodes -------------------------------------------------------
// A backend answers the nodes it serves. open() returns a descriptor, -1
// with errno set, or NotMine to let the system call handle the path.
class DeviceBackend {
public:
    enum { NotMine = -2 };
    virtual ~DeviceBackend() {}
    virtual int open(const char* path, int flags) = 0;
    virtual bool owns(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual long read(int fd, void* buf, size_t len) = 0;
    virtual long write(int fd, const void* buf, size_t len) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    // Only descriptors it owns are passed; others are left with revents 0.
    virtual int poll(struct pollfd* fds, nfds_t n, int timeoutMs) = 0;
    // The type and owner of a node it serves (like lstat), or NotMine.
    virtual int lstat(const char* /*path*/, struct stat* /*st*/) { return NotMine; }
};

int devOpen(const char* path, int flags);
int devClose(int fd);
long devRead(int fd, void* buf, size_t len);
long devWrite(int fd, const void* buf, size_t len);
int devIoctl(int fd, unsigned long request, void* arg);
int devPoll(struct pollfd* fds, nfds_t n, int timeoutMs);
// What a node path is (links not followed): the backend answers for the
// nodes it serves, lstat of the path under the system root for the rest.
int devLstat(const char* path, struct stat* st);

// ---- clock and sleep ----------------------------------------------------
class ClockBackend {
public:
    virtual ~ClockBackend() {}
    virtual int64_t realtimeNs() = 0;
    virtual int64_t monotonicNs() = 0;
    virtual void sleepNs(int64_t ns) = 0;
    // Waits on cond (mutex held by the caller) for at most ns of this
    // clock's time; 0 when signalled, ETIMEDOUT when the time ran out.
    virtual int condWaitNs(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns) = 0;
    // poll() of system descriptors for at most ns of this clock's time
    // (negative: no limit); poll's result.
    virtual int pollNs(struct pollfd* fds, nfds_t n, int64_t ns) = 0;
};

time_t timeNow();                       // like time(NULL)
void timeOfDay(struct timeval* tv);     // like gettimeofday
int64_t monotonicMs();
void sleepSeconds(unsigned seconds);
void sleepMs(unsigned ms);
void sleepUs(unsigned long us);
int condWaitFor(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns);
// poll() of system descriptors (sockets, pipes) that waits at most ms of the
// clock's time (-1: until one is ready), blocked all along.
int pollFor(struct pollfd* fds, nfds_t n, int ms);

// The system's own sleep and timed wait, whatever backend is in force
// (for backends that shorten or stretch them).
void systemSleepNs(int64_t ns);
int systemCondWaitNs(pthread_cond_t* cond, pthread_mutex_t* mutex, int64_t ns);

// The backends in force (null: the system's own). Tests may call these to
// see which is active; production code uses the functions above.
DeviceBackend* deviceBackend();
ClockBackend* clockBackend();

// Puts a backend in force for the whole process (every library's copy of
// the seam), or with null gives the calls back to the system. A simulator
// installs its own when it starts answering; a test may install one of its
// own the same way. The backend must outlive its installation.
void installDeviceBackend(DeviceBackend* backend);
void installClockBackend(ClockBackend* backend);

// ---- host facts -----------------------------------------------------------
// The kernel's identity and the network interfaces, for the few readers of
// host facts. A backend answers for a simulated host; otherwise the system
// calls do. netSocket/netIoctl/netClose carry the interface queries
// (SIOCGIFCONF, SIOCGIFFLAGS, SIOCGIFHWADDR) on a datagram socket.
class HostBackend {
public:
    enum { NotMine = -2 };
    virtual ~HostBackend() {}
    // 0 and the fields filled, -1 on failure, or NotMine.
    virtual int uname(struct utsname* u) = 0;
    // A descriptor, -1 with errno set, or NotMine.
    virtual int socket(int domain, int type, int protocol) = 0;
    virtual bool ownsSocket(int fd) = 0;
    virtual int ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual int close(int fd) = 0;
};

int sysUname(struct utsname* u);
// The host's name into buf (always terminated, cut to len - 1 characters):
// the simulated host's node name, or gethostname's. 0, or -1 on failure.
int sysHostName(char* buf, size_t len);
int netSocket(int domain, int type, int protocol);
int netIoctl(int fd, unsigned long request, void* arg);
int netClose(int fd);
HostBackend* hostBackend();
void installHostBackend(HostBackend* backend);

// ---- long paths ---------------------------------------------------------------
// A name of at most maxLength characters for the same file, for the places
// that hold a path in a fixed field (a socket address, a flasher's
// argument): the path itself when it fits, else "/proc/self/fd/N/" and its
// last component, through a descriptor of its directory opened into dirFd,
// which the caller closes after use (-1 when none was opened). "" when even
// that does not fit or the directory cannot be opened.
std::string shortPath(const std::string& path, size_t maxLength, int& dirFd);

// ---- names in shared directories -------------------------------------------
// A fixed name in a directory that every user may write ("/tmp/") may be
// taken by another user first, and taken again as often as it is cleared.
// So the caller makes its entry for the name where no other user can
// reach it, in a new directory beside the name that only this user may
// enter ("<name>.moved-XXXXXX", made by privateDirBeside), and puts it at
// the name in one step (placeAtName): it takes the name where the name is
// free, and changes places with what is there otherwise, which then stands
// in the private directory as it stood (a link itself, not what it names).
// Moving another user's entry takes root; in a directory with the sticky
// bit nobody else can then take the caller's entry away from the name.

// The new directory (mode 0700) beside path, or "" with errno set.
std::string privateDirBeside(const std::string& path);

// What placeAtName does with the entry it finds at the name (decide is
// given its lstat): changes places with it, keeps it (the caller's entry
// is not placed), or refuses it.
enum class AtName { Exchange, Keep, Refuse };
enum class Placed {
    Free,      // the name was free: the caller's entry is there
    Exchanged, // the caller's entry is there; what was there is now at `made`
    Kept,      // decide kept what is there; the caller's entry is still at `made`
    Refused,   // decide refused what is there; the caller's entry is still at `made`
    Failed     // errno says why; the caller's entry is still at `made`
};
Placed placeAtName(const std::string& made, const std::string& path,
                   const std::function<AtName(const struct stat&)>& decide);

// ---- local sockets ----------------------------------------------------------
// The address of a local socket at a path of any length, for bind and
// connect. A path longer than a socket address holds (a system root in a
// deep directory) is reached through its directory, opened here and named
// by its descriptor ("/proc/self/fd/N/" and the socket's name), which the
// object keeps open while it lives.
class UnixSocketAddress {
public:
    explicit UnixSocketAddress(const std::string& path);
    ~UnixSocketAddress();
    UnixSocketAddress(const UnixSocketAddress&) = delete;
    UnixSocketAddress& operator=(const UnixSocketAddress&) = delete;
    // False when the socket's own name is too long or its directory cannot
    // be opened; error() says which.
    bool valid() const { return _size != 0; }
    const std::string& error() const { return _error; }
    const ::sockaddr* get() const { return reinterpret_cast<const ::sockaddr*>(_addr); }
    unsigned size() const { return _size; }

private:
    alignas(8) unsigned char _addr[112];
    unsigned _size;
    int _dir;
    std::string _error;
};

} // namespace KAVHost

// The name under which each copy of the seam offers its table of backends
// (extern "C", default visibility); the first one in the global scope is
// the process's.
#define KAV_HOST_BACKENDS_SYMBOL "kav_host_backends"

#endif
