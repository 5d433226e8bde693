#ifndef TOKD_TOKHOST_H
#define TOKD_TOKHOST_H
// The daemon's own narrow layer over the host: fixed paths, the management
// processor's channel devices, waits, syslog and host commands. Production
// makes the system calls. When KAV_MP_SOCKET names a local socket, the
// channel devices, the long waits and syslog are served over that socket by
// a simulated management processor instead, so that everything above this
// layer runs exactly as in production; KAV_ROOT puts a directory in front of
// every fixed host path.

#include <cstddef>
#include <poll.h>
#include <set>
#include <string>
#include <sys/types.h>

// The real path of a fixed host path ($KAV_ROOT in front when that is set).
std::string tok_host_path(const char* path);

// One management-processor channel device.
int chan_open(const char* node);                   // read-write, exclusive
long chan_write(int fd, const void* buf, size_t len); // one packet
int chan_read(int fd, void* buf4096);             // the driver's read ioctl
int chan_close(int fd);

// poll() over sockets and channels alike; a positive time-out is a wait.
// Returns -1 with EINTR when a signal below woke the process first.
int tok_poll(struct pollfd* fds, nfds_t n, int timeoutMs);

// Ending on SIGTERM. A process that catches it is only marked by the
// signal and woken through a pipe of its own: from then on tok_poll
// returns at once (-1, EINTR) and the pauses of a second or more end
// early, so that every loop of the process comes round to its end. Once
// the process has taken the request up (tok_term_taken), tok_poll waits
// as ever again: its last exchanges, a bye, keep their own bounds.
void tok_catch_term();
bool tok_term_requested();
void tok_term_taken();
// Requested and not yet taken up: a wait ended by it ends its exchange.
bool tok_term_pending();
// The end of a child wakes tok_poll too (-1, EINTR); the children are
// still reaped by the caller.
void tok_watch_children();
// fork() for the daemon's own processes. The child shares no wake-up with
// its parent and has the child-termination disposition the parent had
// before it watched its children; with catchTerm it catches SIGTERM on its
// own, else SIGTERM ends it as by default.
pid_t tok_fork(bool catchTerm);
// Asks the children to end (SIGTERM), waits for them for up to
// graceSeconds (on the daemon's clock), then kills the rest; all reaped.
void tok_end_children(std::set<pid_t>& pids, unsigned graceSeconds);

void tok_sleep_s(unsigned seconds);
void tok_sleep_ms(unsigned ms);
void tok_sleep_us(unsigned us);

// One syslog line (facility user, with the process id), passed as data.
void tok_syslog(const char* ident, int priority, const char* text);

// Runs a host command by absolute path without a shell, with a clean
// environment; its standard output goes to outFile (or /dev/null) and its
// errors to /dev/null. Returns the wait status, or -1 when it could not run.
int tok_run(const char* path, const char* const argv[], const char* outFile);

// Frames of the simulated channel (one SOCK_SEQPACKET message each).
//   daemon -> simulator: 'O' pid path (open a node; answered by 'R' errno),
//     'W' bytes (one write; answered by 'A' result errno), 'T' pid (this
//     process's clock and log line), 'S' id ms (wake me after ms; answered
//     by 'F' id), 'C' id (forget that wake), 'L' pid priority ident NUL text.
//   simulator -> daemon: 'P' bytes (a packet for the driver read),
//     'E' result errno (the next driver read fails).
enum : char {
    SIMF_OPEN = 'O', SIMF_OPENED = 'R', SIMF_WRITE = 'W', SIMF_WRITTEN = 'A',
    SIMF_CLOCK = 'T', SIMF_SLEEP = 'S', SIMF_FIRED = 'F', SIMF_CANCEL = 'C',
    SIMF_LOG = 'L', SIMF_PACKET = 'P', SIMF_READERR = 'E'
};

#endif
