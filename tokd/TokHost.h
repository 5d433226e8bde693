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
#include <string>

// The real path of a fixed host path ($KAV_ROOT in front when that is set).
std::string tok_host_path(const char* path);

// One management-processor channel device.
int chan_open(const char* node);                   // read-write, exclusive
long chan_write(int fd, const void* buf, size_t len); // one packet
int chan_read(int fd, void* buf4096);             // the driver's read ioctl
int chan_close(int fd);

// poll() over sockets and channels alike; a positive time-out is a wait.
int tok_poll(struct pollfd* fds, nfds_t n, int timeoutMs);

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
