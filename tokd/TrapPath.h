#ifndef TOKD_TRAPPATH_H
#define TOKD_TRAPPATH_H
// The host trap path: the host's SNMP configuration and address, and one
// AgentX Notify-PDU turned into an SNMPv1 trap for every trap target.

#include <string>
#include <vector>

extern std::vector<std::string> trapTargets;
// The community and the UDP port configured for each target, in the same
// order (the port is 162 where none is configured).
extern std::vector<std::string> trapCommunities;
extern std::vector<unsigned short> trapPorts;
extern int numDest;
extern int snmp_enabled;
extern char host_ipaddr[32];

enum { TOK_MAX_TARGETS = 3 };

// One varbind of a notification as the trap will carry it.
struct TrapBinding {
    std::string oid;
    int type;            // 2 INTEGER, 4 OCTET STRING, 6 OID, 64 IpAddress, 67 TimeTicks
    long integer;        // INTEGER
    unsigned long ticks; // TimeTicks
    std::string text;    // OCTET STRING octets, IpAddress or OID text
};

struct TrapNotification {
    std::string trapOid;
    unsigned long timestamp = 0;
    std::vector<TrapBinding> bindings;
};

int snmpEnabled();
int host_snmp_enabled();
void get_host_ipaddress();
// Reads one Notify-PDU; never reads past `n` bytes.
void parse_notify(const unsigned char* buf, int n, TrapNotification& out);
int send_trap_to_host(const unsigned char* buf, int n);
int sendSNMPTrap(const TrapNotification& trap);
void get_vbtype_str(int type, char* text);
// The trap path's debug lines (only in debug mode), under the reverse
// relay's name.
void traplog(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
