#ifndef TOKD_BMCCHANNEL_H
#define TOKD_BMCCHANNEL_H
// The management-processor channel: hello, connect and bye exchanges, the
// AgentX carrier, the receive dispatcher with its event-log and shutdown
// packets, and the shutdown timer.

#include "Packets.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

extern int bmc_fd;
extern int service;
extern int from_bmc_seq;
extern pid_t shutdn_pid;
extern int cancel_shutdown;

// "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb" followed by 0..15.
void qnlumo_node(int n, char* out, size_t size);

void bmc_init();
int bmc_close();
int qnlumo_read(int fd, void* buf, int len);
void check_Lumo_reset(int errcode);
// A process that is to end at its own signal (the reverse relay's stop
// marker) names it here: the wait for a resetting management processor then
// ends as soon as it holds (looked at first and about once a second), so
// that a stop, or a bye on the way out, never waits the reset's 90 s.
extern bool (*bmc_leave_check)();
int do_hello_fwd(int fd);
int go_bye_fwd(int fd);
int do_hello_rev(int fd);
int do_connect_rev(int fd);
int go_bye_rev(int fd);
int bmc_send(const void* pdu, int n);
int bmc_recv(int fd, unsigned char* out4080);
int do_shutdown(int reboot, uint32_t delay, const char* reason);

// What the dispatcher reads from one received packet of exactly rc bytes
// (nothing beyond them): the event-log text; the shutdown request (false
// when the packet has no body); the AgentX payload of a carrier, copied to
// out (at most 4080 bytes): its length, -1 when the packet is shorter than
// its pktsize, -2 when the stated length (in `stated`) runs past the packet.
std::string pkt_event_text(const unsigned char* pkt, int rc);
bool pkt_shutdown_request(const unsigned char* pkt, int rc, uint32_t& action, uint32_t& delay, std::string& reason);
int pkt_agentx_payload(const unsigned char* pkt, int rc, unsigned char* out, uint32_t& stated);
void dump_agentx(const void* pdu, int len);
void dump_quill(const void* pkt);

// The one pending shutdown timer of the host is named in this root-only
// file, locked by the timer for as long as it lives.
extern const char* const shutdownPidFile;
// Ends the running shutdown timer, whichever process started it; returns
// its process id, 0 when none ran.
pid_t end_shutdown_timer();

// Closes every descriptor from `lowest` up, but `keep`.
void tok_close_from(int lowest, int keep);

#endif
