#ifndef TOKD_RELAY_H
#define TOKD_RELAY_H
// The forward relay, the reverse relay and the host trap path.

#include "Packets.h"

#include <cstddef>
#include <cstdint>

extern const char* const agentxBmcSocket;
extern const char* const agentxTokdSocket;

// A UNIX stream listener on a host path, reachable by root only: the
// descriptor, or -1, -2, -3 when the socket, the bind or the listen failed.
int listen_unix(const char* hostPathText);
bool peer_is_root(int sock);

void tokd_forward();
int proxy_socket(int sock, int chan);
int proxy_bmc(int chan, int sock);

// The AgentX PDUs of one connection's byte stream, cut by the payload
// length in each header (as the notification reader reads it): a PDU split
// across reads is put together, and several in one read are taken one by
// one. A PDU may be as long as one carrier holds.
class AgentxStream {
public:
    // Where the next read goes, and how much it may bring.
    unsigned char* room() { return _buf + _end; }
    size_t roomSize() const { return sizeof _buf - _end; }
    void received(size_t n) { _end += n; }
    // The next whole PDU, valid until the next call; false when its rest has
    // not come yet, or when it cannot fit (tooLong: the stream is lost).
    bool next(const unsigned char*& pdu, int& n);
    bool tooLong() const { return sizeof(pdu_hdr) + static_cast<uint64_t>(_stated) > sizeof _buf; }
    uint32_t stated() const { return _stated; }
    // The bytes of a PDU not yet whole.
    size_t pending() const { return _end - _start; }

private:
    unsigned char _buf[TOK_MAX_AGENTX];
    size_t _start = 0, _end = 0;
    uint32_t _stated = 0; // payload length of the last header read
};

// The trap-socket process; its id in the caller.
int tok_rev_proxy_qov();
void tok_rev_channel_loop();
// One read of the host service's stream; every PDU it completes goes to the
// trap path. 0 = go on, -1 = receive or trap path error, 1 = the connection
// ends (closed by the service, or a PDU that cannot fit).
int proxy_qovd_trap(int sock, AgentxStream& in);
int proxy_bmc_trap(int chan);
void make_tok_rev_file();

#endif
