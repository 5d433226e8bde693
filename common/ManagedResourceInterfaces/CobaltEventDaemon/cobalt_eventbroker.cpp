/*
 * Reads events from storage controllers and hands them to at most five clients over a Unix socket.
 * cb_eventbroker_start() resets the state, finds the controllers, places the socket and then
 * blocks in mainLoop() until quitFlag is set, after which releaseAll() undoes it. A pass waits for
 * the sockets, takes in a new client, polls the controllers, answers requests and writes out the
 * queues. The state is file-wide, so a process can run one broker at a time. Only pollPeriod and
 * quitFlag are atomic; the clients, controllers and queues belong to the thread inside
 * cb_eventbroker_start().
 */
#include "cobalt_eventbroker.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "HostSeam.h"
#include "qnbmic.h"

namespace {

const int kMaxControllers = 128;
const int kMaxClients = 5;
// A controller that never reports an empty queue must not hold up the
// clients or a stop: no more than this many of its events per pass.
const int kMaxEventsPerPass = 256;
// Events read while no client is connected are kept for the first client
// to come (the adapter's reader registers only after the broker has begun
// to poll); the latest this many, so that a broker left alone stays small.
const size_t kMaxBacklog = 64;
const char* const kProg = "cb_event_broker";

// Reached either through handle or through fd. With the native driver handle is set and fd stays
// -1; otherwise fd is an open device node and handle is null. pollControllers() chooses by handle,
// releaseAll() closes by fd.
struct Controller {
    int fd = -1;
    vmk_MgmtUserHandle handle = nullptr;
    cb_eventbroker_controller_address_t addr;
};

struct Event {
    cb_eventbroker_controller_address_t addr;
    std::vector<uint8_t> bytes;
};

// A slot is free when fd is below 0. nclients must equal the number of slots in use, so any change
// of fd between the two has to adjust it.
struct Client {
    int fd = -1;
    std::deque<Event> queue;
};

std::vector<Controller> controllers;
Client clients[kMaxClients];
int nclients = 0;
std::deque<Event> backlog;
size_t backlogDropped = 0;
int listenFd = -1;
std::atomic<int> pollPeriod{30};
std::atomic<bool> quitFlag{false};
bool allowShutdown = false;
// One handle shared by the native controllers, so releaseAll() destroys it once and not per
// controller.
vmk_MgmtUserHandle nativeHandle = nullptr;
Logger logger;

std::string socketPath() { return KAVHost::hostPath(CB_EVENTBROKER_SOCKET); }

// Only root and the broker's own user may talk to the broker.
bool peerAllowed(int fd)
{
    // The kernel records these credentials when the peer connects, so the client cannot choose
    // them. If they cannot be read, the peer is refused.
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == 0 || cred.uid == geteuid();
}

bool writeAll(int fd, const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    while (n > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished
        // peer into an error return; otherwise SIGPIPE would end the process.
        ssize_t w = send(fd, b, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        b += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// 1 read, 0 end of stream, -1 error.
int readAll(int fd, void* p, size_t n)
{
    // Waits until all n bytes have come. A stream that ends partway also gives 0, so a cut-off
    // record counts as a closed connection.
    uint8_t* b = static_cast<uint8_t*>(p);
    while (n > 0) {
        ssize_t r = recv(fd, b, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0)
            return 0;
        if (r < 0)
            return -1;
        b += r;
        n -= static_cast<size_t>(r);
    }
    return 1;
}

// Whether a broker answers at the socket of this user at path.
bool brokerAnswers(const std::string& path)
{
    logger.info("Trying connection...");
    KAVHost::UnixSocketAddress addr(path);
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A socket file left by a dead broker still exists but refuses the connection, which is how a
    // stale one is told from a live one.
    bool answers = probe >= 0 && addr.valid() && connect(probe, addr.get(), addr.size()) == 0;
    if (!answers)
        logger.info("Connection failed: %s", strerror(errno));
    if (probe >= 0)
        close(probe);
    return answers;
}

// The name is in a directory every user may write, where another user may
// have put anything first and put it back as often as it is cleared. So
// the socket is bound inside a new directory beside the name that only
// this user may enter, and then put at the name in one step: another
// user's entry there is not asked but changes places with ours, and stays
// in that directory as it stood; a stale socket of this user goes.
int setupSocket()
{
    std::string path = socketPath();
    std::string hold = KAVHost::privateDirBeside(path);
    if (hold.empty()) {
        logger.warn("%s: cannot make a directory beside '%s': %s", kProg, path.c_str(), strerror(errno));
        return -1;
    }
    // rfind keeps the slash: for "/x/name" the socket is made at hold + "/name".
    std::string made = hold + path.substr(path.rfind('/'));
    KAVHost::UnixSocketAddress addr(made);
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        logger.warn("%s: socket() failed: %s", kProg, strerror(errno));
        rmdir(hold.c_str());
        return -1;
    }
    // Events name the controllers and clients may stop the broker: the
    // socket is its user's alone.
    if (!addr.valid() || bind(s, addr.get(), addr.size()) != 0 || chmod(made.c_str(), 0600) != 0) {
        logger.info("%s bind: %s", kProg, addr.valid() ? strerror(errno) : addr.error().c_str());
        close(s);
        unlink(made.c_str());
        rmdir(hold.c_str());
        return -1;
    }
    bool running = false;
    KAVHost::Placed placed = KAVHost::placeAtName(made, path, [&](const struct stat& st) {
        // Reset at each call, so that running speaks of the entry judged last.
        running = false;
        // Ownership is tested first, so another user's entry is exchanged without ever being
        // connected to.
        if (st.st_uid != 0 && st.st_uid != geteuid())
            return KAVHost::AtName::Exchange;
        if (!S_ISSOCK(st.st_mode)) {
            logger.warn("%s: '%s' is not this user's socket; not removed", kProg, path.c_str());
            return KAVHost::AtName::Refuse;
        }
        running = brokerAnswers(path);
        return running ? KAVHost::AtName::Refuse : KAVHost::AtName::Exchange;
    });
    // Saved now because the cleanup calls below may overwrite errno.
    int e = errno;
    if (placed == KAVHost::Placed::Free) {
        rmdir(hold.c_str());
        return s;
    }
    if (placed == KAVHost::Placed::Exchanged) {
        struct stat st;
        // After an exchange, made names the old entry. lstat() looks at the entry itself, not at
        // what a symbolic link points to. Only this user's own socket is deleted; anything else
        // keeps its directory.
        if (lstat(made.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid()) {
            unlink(made.c_str());
            rmdir(hold.c_str());
        } else {
            logger.warn("%s: '%s' was another user's: moved aside to '%s'", kProg, path.c_str(), made.c_str());
        }
        return s;
    }
    if (placed == KAVHost::Placed::Failed)
        logger.warn("%s: cannot put the socket at '%s': %s", kProg, path.c_str(), strerror(e));
    close(s);
    unlink(made.c_str());
    rmdir(hold.c_str());
    // A live broker is reported as EADDRINUSE, whatever the placing left in errno.
    errno = running ? EADDRINUSE : e;
    return -1;
}

// Call it only for a slot in use, or nclients goes wrong. Events still queued for the client are
// lost.
void disconnect(int i)
{
    logger.info("Removing client %d", i);
    shutdown(clients[i].fd, SHUT_RDWR);
    close(clients[i].fd);
    clients[i].fd = -1;
    clients[i].queue.clear();
    --nclients;
}

void acceptClient()
{
    if (nclients >= kMaxClients)
        return;
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    logger.info("Accept returns %d", fd);
    if (fd < 0) {
        logger.warn("%s: accept: '%s'", kProg, strerror(errno));
        return;
    }
    if (!peerAllowed(fd)) {
        logger.warn("%s: connection from another user refused", kProg);
        close(fd);
        return;
    }
    // The greeting is a 4-byte length in network order, 5, and then five bytes of version. It goes
    // out before a slot is taken, so a failure only has the descriptor to close.
    uint32_t len = htonl(5);
    if (!writeAll(fd, &len, 4) || !writeAll(fd, CB_EVENTBROKER_VERSION, 5)) {
        close(fd);
        return;
    }
    for (int i = 0; i < kMaxClients; ++i) {
        if (clients[i].fd < 0) {
            clients[i].fd = fd;
            clients[i].queue.clear();
            if (!backlog.empty()) {
                logger.info("Client %d gets %d events read while no client was connected (%d older ones dropped)",
                            i, static_cast<int>(backlog.size()), static_cast<int>(backlogDropped));
                // The first client to come takes the whole backlog; later ones get only what is
                // read after they connect.
                clients[i].queue.swap(backlog);
                backlog.clear();
                backlogDropped = 0;
            }
            ++nclients;
            return;
        }
    }
    close(fd);
}

// Handles one request: a 4-byte length in network order, then that many bytes. Unknown requests
// are read in full and ignored, which keeps the framing for the next one.
void readRequest(int i)
{
    uint32_t len = 0;
    int r = readAll(clients[i].fd, &len, 4);
    if (r == 0) {
        disconnect(i);
        return;
    }
    if (r < 0)
        return;
    len = ntohl(len);
    // A request longer than any we know cannot be skipped without losing
    // the framing: the client goes.
    if (len > CB_EVENTBROKER_MAX_REQUEST) {
        logger.warn("%s: request of %u bytes from client %d, dropping", kProg, len, i);
        disconnect(i);
        return;
    }
    std::vector<char> req(len);
    // An empty request has no body to read; it counts as read and matches no command.
    r = len == 0 ? 1 : readAll(clients[i].fd, req.data(), len);
    if (r == 0) {
        disconnect(i);
        return;
    }
    if (r < 0)
        return;
    // The length includes the terminating zero: "pending" is 7 letters and 1, "shutdown" 8 and 1.
    if (len == 8 && memcmp(req.data(), "pending", 8) == 0) {
        // Counts the end record that sendQueue() adds: 3 queued events are announced as 4 records.
        // An empty queue is 0, since nothing is sent for it, not even the end record.
        uint32_t n = clients[i].queue.empty() ? 0 : static_cast<uint32_t>(clients[i].queue.size() + 1);
        n = htonl(n);
        if (!writeAll(clients[i].fd, &n, 4))
            disconnect(i);
    } else if (len == 9 && memcmp(req.data(), "shutdown", 9) == 0) {
        if (allowShutdown)
            quitFlag = true;
    }
}

// A record is the address structure exactly as it lies in memory, a 4-byte size in network order,
// then the event bytes. Client and broker must therefore agree on the structure's layout.
bool sendRecord(int fd, const cb_eventbroker_controller_address_t& addr, const std::vector<uint8_t>& bytes)
{
    uint32_t size = htonl(static_cast<uint32_t>(bytes.size()));
    if (!writeAll(fd, &addr, sizeof addr)) {
        logger.info("write_client_data error 1, errno=%s\n", strerror(errno));
        return false;
    }
    if (!writeAll(fd, &size, 4)) {
        logger.info("write_client_data error 2, errno=%s\n", strerror(errno));
        return false;
    }
    if (!bytes.empty() && !writeAll(fd, bytes.data(), bytes.size())) {
        logger.info("write_client_data error 3, errno=%s\n", strerror(errno));
        return false;
    }
    return true;
}

// Ends the batch with a record of size 0 whose device_node holds the end marker, so the client
// knows when to stop reading. The caller clears the queue.
bool sendQueue(Client& c)
{
    for (const Event& e : c.queue)
        if (!sendRecord(c.fd, e.addr, e.bytes))
            return false;
    cb_eventbroker_controller_address_t end;
    memset(&end, 0, sizeof end);
    snprintf(end.device_node, sizeof end.device_node, "%s", CB_EVENTBROKER_END_MARKER);
    return sendRecord(c.fd, end, std::vector<uint8_t>());
}

void pollControllers()
{
    std::vector<Event> pass;
    for (size_t i = 0; i < controllers.size(); ++i) {
        Controller& c = controllers[i];
        logger.info("Getting events from controller %d", static_cast<int>(i));
        for (int n = 0; n < kMaxEventsPerPass; ++n) {
            // What this pass has gathered is dropped on a stop; the queues it would go to are
            // about to be cleared anyway.
            if (quitFlag)
                return;
            bmic_notify_on_event_t ev;
            // Zeroed for each call, so that a reply which fills in nothing reads as class 0/0/0,
            // the empty queue.
            memset(&ev, 0, sizeof ev);
            cobalt_error_info_t err;
            memset(&err, 0, sizeof err);
            int rc;
            if (c.handle != nullptr) {
                logger.info("Trying notify on event on fd %d", c.addr.slot);
                rc = bmic_nqncb_notify_on_event(c.handle, static_cast<uint32_t>(c.addr.slot), &ev, &err);
            } else {
                logger.info("Trying notify on event on fd %d", c.fd);
                rc = bmic_notify_on_event(c.fd, c.addr.lunaddrbytes, &ev, &err);
            }
            if (rc != 0) {
                if (c.handle != nullptr)
                    logger.warn("%s: NOTIFY_ON_EVENT failed on '%d'", kProg, c.addr.slot);
                else
                    logger.warn("%s: NOTIFY_ON_EVENT failed on '%s'", kProg, c.addr.device_node);
                // Ends this controller's turn for the pass only; the others are still asked, and
                // this one again in the next pass.
                break;
            }
            if (err.command_status != 0) {
                if (c.handle != nullptr)
                    logger.info("%s: command_status for event on %d is %d", kProg, c.addr.slot,
                                static_cast<int>(err.command_status));
                else
                    logger.info("%s: command_status for event on %s is %d", kProg, c.addr.device_node,
                                static_cast<int>(err.command_status));
                break;
            }
            uint16_t cls = bmic16_to_cpu(&ev.usEventClass), sub = bmic16_to_cpu(&ev.usEventSubClass),
                     det = bmic16_to_cpu(&ev.usEventDetail);
            if (cls == 0 && sub == 0 && det == 0) {
                logger.info("No more events from controller %d", static_cast<int>(i));
                break;
            }
            logger.info("Got an event from controller %d:%d/%d/%d", static_cast<int>(i), cls, sub, det);
            Event e;
            e.addr = c.addr;
            const uint8_t* raw = reinterpret_cast<const uint8_t*>(&ev);
            // The event is passed on byte for byte. Only the three fields tested above are
            // converted to the host's byte order, in local copies.
            e.bytes.assign(raw, raw + sizeof ev);
            pass.push_back(e);
        }
    }
    if (nclients == 0) {
        for (const Event& e : pass)
            backlog.push_back(e);
        // The oldest go first: 60 kept and 10 new make 70, so 6 are dropped and 64 stay.
        while (backlog.size() > kMaxBacklog) {
            backlog.pop_front();
            ++backlogDropped;
        }
        return;
    }
    // Each connected client gets its own copy, so a slow one does not take events from the others.
    for (Client& cl : clients)
        if (cl.fd >= 0)
            for (const Event& e : pass)
                cl.queue.push_back(e);
}

// Drops the clients whose descriptors the wait found bad; a bad listening
// socket is made anew rather than left to fail every pass. The numbers are
// no longer ours, so nothing is closed.
void checkDescriptors(const std::vector<struct pollfd>& fds, int listenAt, const int* at)
{
    for (int i = 0; i < kMaxClients; ++i) {
        if (at[i] >= 0 && clients[i].fd >= 0 && (fds[at[i]].revents & POLLNVAL)) {
            logger.info("client %d has bad file descriptor, dropping.\n", i);
            clients[i].fd = -1;
            clients[i].queue.clear();
            --nclients;
        }
    }
    if (listenAt >= 0 && (fds[listenAt].revents & POLLNVAL)) {
        logger.info("%s:%d connection socket is a bad file descriptor!\n",
                    "common/ManagedResourceInterfaces/CobaltEventDaemon/cobalt_eventbroker", __LINE__);
        listenFd = -1;
        unlink(socketPath().c_str());
        int s = setupSocket();
        if (s >= 0 && listen(s, 5) == 0)
            listenFd = s;
        else if (s >= 0)
            close(s);
    }
}

// A stop wakes the wait through this pipe, made once for the process (a
// broker without it sees a stop at its next check).
int wakePipe[2] = {-1, -1};
// Start and stop may run on different threads and either may come first; pthread_once makes sure
// that the pipe is made just once.
pthread_once_t wakeOnce = PTHREAD_ONCE_INIT;

void makeWakePipe()
{
    // Non-blocking at both ends: a stop never hangs on a full pipe, and drainWakePipe() ends when
    // the pipe is empty instead of waiting.
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
}

void drainWakePipe()
{
    char buf[64];
    while (wakePipe[0] >= 0 && read(wakePipe[0], buf, sizeof buf) > 0) {
    }
}

// Waits for the sockets (or a stop), at most one poll period of the
// system's clock.
int waitForSockets(std::vector<struct pollfd>& fds)
{
    // Added last and removed before returning, so the positions the caller noted in fds stay
    // right. If there is no pipe its fd is -1, which poll ignores.
    fds.push_back({wakePipe[0], POLLIN, 0});
    // Computed in 64 bits because the product can pass the int range: 3000000 seconds are
    // 3000000000 ms, cut to INT32_MAX. A negative period becomes 0.
    int64_t ms = static_cast<int64_t>(pollPeriod.load()) * 1000;
    int rc = KAVHost::pollFor(fds.data(), fds.size(), ms < 0 ? 0 : ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms));
    bool woken = fds.back().revents != 0;
    fds.pop_back();
    if (woken) {
        drainWakePipe();
        // The pipe is not one of the caller's sockets. After a wake alone the result is 0, the
        // same as when the period runs out.
        --rc;
    }
    return rc;
}

void mainLoop()
{
    while (!quitFlag) {
        logger.info("Top of loop, setting up for select.");
        std::vector<struct pollfd> fds;
        int listenAt = -1;
        // With all slots taken the listening socket is left out; a connection waiting there would
        // otherwise end every wait at once.
        if (listenFd >= 0 && nclients < kMaxClients) {
            listenAt = static_cast<int>(fds.size());
            fds.push_back({listenFd, POLLIN, 0});
        }
        // Position of each client's entry in fds, or -1 if the slot was free when the wait began.
        // A client accepted later in this pass keeps -1 and is served from the next one.
        int at[kMaxClients];
        for (int i = 0; i < kMaxClients; ++i) {
            at[i] = -1;
            if (clients[i].fd < 0)
                continue;
            at[i] = static_cast<int>(fds.size());
            short ev = POLLIN | POLLPRI;
            // An idle socket is nearly always writable, so asking for POLLOUT with an empty queue
            // would keep the loop spinning.
            if (!clients[i].queue.empty())
                ev |= POLLOUT;
            fds.push_back({clients[i].fd, ev, 0});
        }
        logger.info("nclients = %d, selecting", nclients);
        int rc = waitForSockets(fds);
        logger.info("select returns %d\n", rc);
        if (quitFlag)
            break;
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            logger.info("%s: select: '%s'", kProg, strerror(errno));
            continue;
        }
        bool bad = false;
        for (const struct pollfd& p : fds)
            bad = bad || (p.revents & POLLNVAL);
        if (bad) {
            checkDescriptors(fds, listenAt, at);
            continue;
        }
        // A waiting client is taken in before the controllers are asked,
        // so that what this pass reads reaches it too.
        if (rc > 0 && listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
            logger.info("Accepting new connection.");
            acceptClient();
        }
        logger.info("polling cobalts.");
        // Runs after every wait that gets this far, whether a socket woke it or the period ran
        // out, so client traffic makes the controllers be asked more often.
        pollControllers();
        if (quitFlag)
            break;
        if (rc == 0)
            continue;
        bool writable[kMaxClients] = {false};
        for (int i = 0; i < kMaxClients; ++i) {
            if (quitFlag)
                break;
            if (at[i] < 0 || clients[i].fd < 0)
                continue;
            short re = fds[at[i]].revents;
            // Remembered for the second loop, because requests are answered before queues are
            // written: the reply to "pending" goes out ahead of the batch it announces.
            writable[i] = re & POLLOUT;
            if (writable[i])
                logger.info("Client %d ready for data.", i);
            if (re & POLLPRI)
                logger.info("exception on socket %d, client %d", clients[i].fd, i);
            // A hang-up also goes to readRequest(), which meets the end of the stream there and
            // disconnects the client.
            if (re & (POLLIN | POLLHUP | POLLERR)) {
                logger.info("Data from %d, client %d", clients[i].fd, i);
                readRequest(i);
            }
        }
        for (int i = 0; i < kMaxClients && !quitFlag; ++i) {
            // fd is checked again because readRequest() may have dropped the client since.
            if (!writable[i] || clients[i].fd < 0 || clients[i].queue.empty())
                continue;
            logger.info("Writing data to clients.");
            bool ok = sendQueue(clients[i]);
            // Cleared even after a failed write: part of the batch may be out, and the client is
            // disconnected next.
            clients[i].queue.clear();
            if (!ok)
                disconnect(i);
        }
    }
}

// Works from any stage of a start, since it releases only what is marked as held.
void releaseAll()
{
    for (int i = 0; i < kMaxClients; ++i)
        if (clients[i].fd >= 0)
            disconnect(i);
    backlog.clear();
    backlogDropped = 0;
    if (listenFd >= 0) {
        close(listenFd);
        listenFd = -1;
        // Removed only if this broker was listening. When setupSocket() refused because another
        // broker answers, listenFd is negative and that broker's socket stays.
        unlink(socketPath().c_str());
    }
    for (Controller& c : controllers)
        if (c.fd >= 0)
            KAVHost::devClose(c.fd);
    controllers.clear();
    if (nativeHandle != nullptr) {
        vmk_MgmtUserDestroy(nativeHandle);
        nativeHandle = nullptr;
    }
}

} // namespace

extern "C" {

// Blocks for the broker's whole run. Returns 0 after a stop, the discovery's own code if that
// fails, or -1 if the socket cannot be set up.
int cb_eventbroker_start(Logger& log, int allow_client_shutdown)
{
    allowShutdown = allow_client_shutdown != 0;
    logger = log;
    logger.appendLogSource("::eventbroker");
    logger.info("cb_eventbroker_start");
    pthread_once(&wakeOnce, makeWakePipe);
    // Flag and pipe are both cleared, so a stop left from an earlier run does not end this one. A
    // stop therefore counts only from here on.
    quitFlag = false;
    drainWakePipe();
    for (Client& c : clients) {
        c.fd = -1;
        c.queue.clear();
    }
    nclients = 0;
    backlog.clear();
    backlogDropped = 0;
    controllers.clear();

    bmic_controller_address_t* list = nullptr;
    nativeHandle = init_nqncb();
    // Without a native handle the controllers are looked for as device nodes instead.
    if (nativeHandle != nullptr) {
        QNCB_DriverInfo* info = new QNCB_DriverInfo;
        int rc = bmic_nqncb_discover_controllers(nativeHandle, &list, info);
        delete info;
        if (rc != 0) {
            bmic_free_controller_list(&list);
            releaseAll();
            return rc;
        }
    } else {
        int rc = bmic_discover_controllers(&list);
        if (rc != 0) {
            logger.warn("bmic_discover_controllers:%d", rc);
            bmic_free_controller_list(&list);
            return rc;
        }
    }
    if (list == nullptr)
        logger.info("controller address list = NULL.");
    for (bmic_controller_address_t* p = list; p != nullptr && controllers.size() < kMaxControllers; p = p->next) {
        Controller c;
        // sendRecord() sends the structure whole, so the bytes not set below, padding included,
        // must not be left undefined.
        memset(&c.addr, 0, sizeof c.addr);
        memcpy(c.addr.device_node, p->device_node, sizeof c.addr.device_node);
        c.addr.device_node[sizeof c.addr.device_node - 1] = '\0';
        memcpy(c.addr.lunaddrbytes, p->lunaddrbytes, 8);
        c.addr.slot = p->slot;
        if (nativeHandle != nullptr) {
            c.handle = nativeHandle;
        } else {
            c.fd = KAVHost::devOpen(p->device_node, O_RDWR);
            logger.info("controller %d = '%s', fd = %d", static_cast<int>(controllers.size()), p->device_node,
                        c.fd);
            // A node that cannot be opened is left out and the rest are still served. The broker
            // starts even if no controller remains.
            if (c.fd < 0)
                continue;
        }
        controllers.push_back(c);
    }
    // Everything needed was copied into controllers, so the list can go.
    bmic_free_controller_list(&list);

    listenFd = setupSocket();
    if (listenFd < 0) {
        logger.warn("setup_connection_socket()");
        releaseAll();
        return -1;
    }
    if (listen(listenFd, 5) != 0) {
        logger.warn("%s: listen failed: '%s'", kProg, strerror(errno));
        close(listenFd);
        // Closed and marked free here, so that releaseAll() does not close the same number again.
        listenFd = -1;
        unlink(socketPath().c_str());
        logger.info("listen_for_new_clients()");
        releaseAll();
        return -1;
    }
    mainLoop();
    releaseAll();
    return 0;
}

int cb_eventbroker_stop(void)
{
    // The flag is set before the byte is written, so the loop finds it set when the pipe wakes it.
    quitFlag = true;
    pthread_once(&wakeOnce, makeWakePipe);
    if (wakePipe[1] >= 0 && write(wakePipe[1], "q", 1) < 0) {
        // full already: the broker is being woken
    }
    return 0;
}

int cb_eventbroker_set_poll_period(int seconds)
{
    // Read at the start of each wait, so a wait already under way keeps its old length. With 0 the
    // loop polls without pausing.
    pollPeriod = seconds;
    return seconds;
}

} // extern "C"
