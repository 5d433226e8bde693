#include "cobalt_eventbroker_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "HostSeam.h"
#include "SystemClock.h"

namespace {

const int kRegisterTries = 50;
const unsigned kRegisterPauseMs = 100;
const int64_t kAnswerMs = 30000;

bool writeAll(int fd, const void* p, size_t n)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    while (n > 0) {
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

// How long a wait may take is measured on one of two clocks. The wait for
// the next event is the reader's schedule and runs on the clock seam, so a
// clock run faster shortens it too. The broker's answers that follow at
// once (its greeting after the accept, the rest of a record it has begun)
// are bounded on the system's own monotonic clock: a busy machine may
// delay them, but a clock run a thousand times faster must not turn their
// bound of seconds into milliseconds, nor a step of the wall clock end it.
enum WaitClock { ScheduleClock, SystemClock };

int64_t systemMs()
{
    return KAVHost::systemClockNs(CLOCK_MONOTONIC) / 1000000;
}

// Waits until fd is readable, for at most ms of the given clock (-1: no
// limit): 1 readable, 0 time out, -1 error.
int waitReadable(int fd, int64_t ms, WaitClock clock)
{
    auto now = [clock] { return clock == SystemClock ? systemMs() : KAVHost::monotonicMs(); };
    int64_t deadline = now() + ms;
    for (;;) {
        int64_t left = ms < 0 ? -1 : deadline - now();
        if (ms >= 0 && left <= 0)
            return 0;
        struct pollfd p = {fd, POLLIN, 0};
        int wait = left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
        int rc = clock == SystemClock ? ::poll(&p, 1, wait) : KAVHost::pollFor(&p, 1, wait);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc != 0)
            return rc < 0 ? -1 : 1;
    }
}

// Reads what the broker sends at once, within kAnswerMs of the system's
// clock.
bool readAll(int fd, void* p, size_t n)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    while (n > 0) {
        if (waitReadable(fd, kAnswerMs, SystemClock) != 1)
            return false;
        ssize_t r = recv(fd, b, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        b += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool brokerTrusted(int fd)
{
    struct ucred cred;
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == 0 || cred.uid == geteuid();
}

int connectOnce()
{
    std::string path = KAVHost::hostPath(CB_EVENTBROKER_SOCKET);
    struct sockaddr_un sa;
    memset(&sa, 0, sizeof sa);
    sa.sun_family = AF_UNIX;
    if (path.size() >= sizeof sa.sun_path)
        return -1;
    memcpy(sa.sun_path, path.c_str(), path.size() + 1);
    // Without blocking: the name is in a directory every user may write,
    // and another user's socket there that never accepts would hold a
    // blocking connect for good, even once the broker has taken the name
    // back. A local connect either completes at once or fails.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

extern "C" {

int cb_eventbroker_register_for_events(void)
{
    for (int i = 0; i < kRegisterTries; ++i) {
        int fd = connectOnce();
        if (fd >= 0) {
            // Someone else's process at the broker's address gets nothing;
            // the broker moves such a socket aside when it starts.
            if (!brokerTrusted(fd)) {
                close(fd);
                KAVHost::sleepMs(kRegisterPauseMs);
                continue;
            }
            uint32_t len = 0;
            char greeting[5];
            if (readAll(fd, &len, 4) && ntohl(len) == 5 && readAll(fd, greeting, 5) &&
                memcmp(greeting, CB_EVENTBROKER_VERSION, 5) == 0)
                return fd;
            close(fd);
            return -1;
        }
        KAVHost::sleepMs(kRegisterPauseMs);
    }
    return -1;
}

cb_eventbroker_eventdata_t* cb_eventbroker_get_event(int fd, int seconds)
{
    cb_eventbroker_eventdata_t* rec = static_cast<cb_eventbroker_eventdata_t*>(calloc(1, sizeof *rec));
    if (rec == nullptr)
        return nullptr;
    int w = waitReadable(fd, static_cast<int64_t>(seconds) * 1000, ScheduleClock);
    if (w == 0) {
        rec->kind = CB_EVENT_TIMEOUT;
        return rec;
    }
    uint32_t size = 0;
    // Once a record has begun, the rest of it follows at once.
    if (w < 0 || !readAll(fd, &rec->ctlr_addr, sizeof rec->ctlr_addr) || !readAll(fd, &size, 4)) {
        free(rec);
        return nullptr;
    }
    rec->ctlr_addr.device_node[sizeof rec->ctlr_addr.device_node - 1] = '\0';
    size = ntohl(size);
    if (size == 0 && strcmp(rec->ctlr_addr.device_node, CB_EVENTBROKER_END_MARKER) == 0) {
        rec->kind = CB_EVENT_END_MARKER;
        return rec;
    }
    // Only whole events of the one known size are taken.
    if (size != CB_EVENTBROKER_EVENT_SIZE || !readAll(fd, rec->buffer, size)) {
        free(rec);
        return nullptr;
    }
    rec->buffersize = size;
    rec->kind = CB_EVENT_RECORD;
    return rec;
}

int cb_eventbroker_no_more_events(const cb_eventbroker_eventdata_t* rec)
{
    return rec != nullptr && rec->kind == CB_EVENT_END_MARKER;
}

int cb_eventbroker_timeout_event(const cb_eventbroker_eventdata_t* rec)
{
    return rec != nullptr && rec->kind == CB_EVENT_TIMEOUT;
}

void cb_eventbroker_free_event(cb_eventbroker_eventdata_t* rec) { free(rec); }

int cb_eventbroker_request_server_shutdown(int fd)
{
    uint32_t len = htonl(9);
    return writeAll(fd, &len, 4) && writeAll(fd, "shutdown", 9) ? 0 : -1;
}

int cb_eventbroker_disconnect(int fd)
{
    shutdown(fd, SHUT_RDWR);
    return close(fd);
}

} // extern "C"
