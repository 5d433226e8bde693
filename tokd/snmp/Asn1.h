#ifndef TOKD_SNMP_ASN1_H
#define TOKD_SNMP_ASN1_H
// BER forms of SNMPv1 and SNMPv2c messages over caller buffers, and the
// flat message record that the message layer fills.
//
// Builders take (data, room, tag, value, size): they return the position
// after what they wrote, or null, and take what they wrote off room.
// Parsers take (data, room, out tag, out value, capacity or size): they
// return the position after the element, or null, and take the element's
// whole size off room. No parser reads outside data[0 .. room).

#include "SnmpSmi.h"

#include <netinet/in.h>

typedef unsigned long oid;

struct counter64 {
    unsigned long high;
    unsigned long low;
};

struct variable_list {
    variable_list* next_variable;
    oid* name;
    int name_length;
    unsigned char type;
    union {
        long* integer;
        unsigned char* string;
        oid* objid;
        struct counter64* counter64;
    } val;
    int val_len;
};

struct snmp_pdu {
    int command;
    unsigned long reqid;
    unsigned long errstat;
    unsigned long errindex;
    oid* enterprise;
    int enterprise_length;
    sockaddr_in agent_addr;
    int trap_type;
    int specific_type;
    unsigned long time;
    variable_list* variables;
};

// Limits of the encoder's work areas and of parsed identifiers.
enum {
    SNMP_MAX_MSG_SIZE = 1500,
    SNMP_MAX_OID_CONTENT = 64,
    SNMP_MAX_PARSED_SUBIDS = 64,
    SNMP_MAX_COMMUNITY = 255
};

unsigned char* asn_build_length(unsigned char* data, int* room, unsigned long length);
unsigned char* asn_build_header(unsigned char* data, int* room, unsigned char tag, unsigned long length);
unsigned char* asn_build_sequence(unsigned char* data, int* room, unsigned char tag, unsigned long length);
unsigned char* asn_build_int(unsigned char* data, int* room, unsigned char tag, const long* value, int size);
unsigned char* asn_build_unsigned_int(unsigned char* data, int* room, unsigned char tag, const unsigned long* value,
                                      int size);
unsigned char* asn_build_string(unsigned char* data, int* room, unsigned char tag, const unsigned char* octets,
                                int count);
unsigned char* asn_build_bitstring(unsigned char* data, int* room, unsigned char tag, const unsigned char* octets,
                                   int count);
unsigned char* asn_build_null(unsigned char* data, int* room, unsigned char tag);
unsigned char* asn_build_objid(unsigned char* data, int* room, unsigned char tag, const oid* ids, int count);
unsigned char* asn_build_unsigned_int64(unsigned char* data, int* room, unsigned char tag, const counter64* value,
                                        int size);

// Reads the length octets at data, of which at most room are there.
const unsigned char* asn_parse_length(const unsigned char* data, unsigned long* length, int room);
const unsigned char* asn_parse_header(const unsigned char* data, int* room, unsigned char* tag);
const unsigned char* asn_parse_int(const unsigned char* data, int* room, unsigned char* tag, long* value, int size);
const unsigned char* asn_parse_unsigned_int(const unsigned char* data, int* room, unsigned char* tag,
                                            unsigned long* value, int size);
const unsigned char* asn_parse_string(const unsigned char* data, int* room, unsigned char* tag,
                                      unsigned char* buffer, int* capacity);
const unsigned char* asn_parse_bitstring(const unsigned char* data, int* room, unsigned char* tag,
                                         unsigned char* buffer, int* capacity);
const unsigned char* asn_parse_null(const unsigned char* data, int* room, unsigned char* tag);
const unsigned char* asn_parse_objid(const unsigned char* data, int* room, unsigned char* tag, oid* ids,
                                     int* capacity);
const unsigned char* asn_parse_unsigned_int64(const unsigned char* data, int* room, unsigned char* tag,
                                              counter64* value, int size);

snmp_pdu* snmp_pdu_create(int command);
void snmp_free_pdu(snmp_pdu* pdu);
void snmp_add_var(snmp_pdu* pdu, const oid* name, int name_length, const SmiVALUE* value);

unsigned char* snmp_auth_build(unsigned char* data, int* room, long version, const unsigned char* community,
                               int community_length, int pdu_length);
// val points at a long (0x02), an unsigned long (0x41-0x43, 0x47), the
// octets, the sub-identifiers (val_len / 8 of them) or a counter64.
unsigned char* snmp_build_var_op(unsigned char* data, const oid* name, int name_length, unsigned char type,
                                 int val_len, const void* val, int* room);
// *length: in the buffer size, out the message length. 0, or -1.
int snmp_build(snmp_pdu* pdu, unsigned char* buffer, int* length, snmp_version version,
               const unsigned char* community, int community_length);

// community must hold *capacity octets (in), and receives the length (out).
const unsigned char* snmp_auth_parse(const unsigned char* data, int* room, unsigned char* community,
                                     int* capacity, long* version);
// Reads one binding's header and name; *value points at the value element
// and *value_room is what of the binding is left for it.
const unsigned char* snmp_parse_var_op(const unsigned char* data, oid* name, int* name_length,
                                       unsigned char* type, int* value_length, const unsigned char** value,
                                       int* room);
// community must hold SNMP_MAX_COMMUNITY octets. 0, or -1 with what was
// read left on the record for snmp_free_pdu.
int snmp_parse(snmp_pdu* pdu, const unsigned char* data, unsigned char* community, int* community_length,
               snmp_version* version, int length);

#endif
