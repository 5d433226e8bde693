#ifndef TOKD_RELAY_H
#define TOKD_RELAY_H
// The forward relay, the reverse relay and the host trap path.

#include <cstddef>

extern const char* const agentxBmcSocket;
extern const char* const agentxTokdSocket;

// A UNIX stream listener on a host path, reachable by root only: the
// descriptor, or -1, -2, -3 when the socket, the bind or the listen failed.
int listen_unix(const char* hostPathText);
bool peer_is_root(int sock);

void tokd_forward();
int proxy_socket(int sock, int chan);
int proxy_bmc(int chan, int sock);

void tok_rev_proxy_qov();
void tok_rev_channel_loop();
int proxy_qovd_trap(int sock);
int proxy_bmc_trap(int chan);
void make_tok_rev_file();

#endif
