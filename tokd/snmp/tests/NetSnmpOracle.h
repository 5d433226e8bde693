#ifndef TOKD_SNMP_NETSNMP_ORACLE_H
#define TOKD_SNMP_NETSNMP_ORACLE_H
// An outside encoder and decoder (net-snmp's library) that the tests hold
// the library's octets against. Its types stay behind this neutral
// description, so that no test sees both libraries' names.

#include <cstdint>
#include <string>
#include <vector>

namespace Oracle {

struct Binding {
    std::vector<unsigned long> name;
    int type = 0x05;                  // BER tag of the value
    long integer = 0;                 // 0x02
    unsigned long number = 0;         // 0x41, 0x42, 0x43, 0x47
    std::string octets;               // 0x04, 0x40, 0x44
    std::vector<unsigned long> objid; // 0x06
    unsigned long high = 0, low = 0;  // 0x46
};

struct Message {
    int version = 0; // 0 v1, 1 v2c
    std::string community;
    int command = 0; // PDU tag
    long reqid = 0, errstat = 0, errindex = 0;
    std::vector<unsigned long> enterprise;
    uint8_t agent[4] = {0, 0, 0, 0};
    long generic = 0, specific = 0;
    unsigned long time = 0;
    std::vector<Binding> bindings;
};

// False when net-snmp refuses the octets.
bool decode(const unsigned char* data, size_t length, Message& out);
std::vector<unsigned char> encode(const Message& in);

// For the benchmark: net-snmp's own encode or decode, repeated in place.
struct Prepared;
Prepared* prepare(const Message& in);
size_t encodePrepared(Prepared* p, unsigned char* out, size_t room);
bool decodeOnly(const unsigned char* data, size_t length);
void release(Prepared* p);

} // namespace Oracle

#endif
