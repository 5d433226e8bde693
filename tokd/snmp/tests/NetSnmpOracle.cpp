/*
 * Translates between the neutral Oracle::Message and net-snmp's own PDU, so that net-snmp can
 * encode and decode messages for the tests. encode and prepare both go through toNetSnmp, which
 * fills a session and a newly allocated PDU; decode walks the parsed PDU the other way. Each
 * function that gets a PDU frees it itself, except prepare, whose result lives until release is
 * called. encodePrepared and decodeOnly do just the library's work on given data, without the
 * conversion.
 */
#include "NetSnmpOracle.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstring>

namespace Oracle {

namespace {

// The caller owns the PDU afterwards and frees it with snmp_free_pdu. The session only borrows the
// community text of the argument in, so that message must outlive each use of the session unless
// the pointer is set anew.
void toNetSnmp(const Message& in, netsnmp_session& session, netsnmp_pdu*& pdu)
{
    snmp_sess_init(&session);
    session.version = in.version == 0 ? SNMP_VERSION_1 : SNMP_VERSION_2c;
    session.community = reinterpret_cast<u_char*>(const_cast<char*>(in.community.data()));
    session.community_len = in.community.size();
    pdu = snmp_pdu_create(in.command);
    pdu->version = session.version;
    // snmp_free_pdu releases this pointer with free, so the PDU needs its own malloc copy and
    // cannot share the string's buffer. The same holds for the enterprise below. The extra element
    // keeps the size above zero when the source is empty.
    pdu->community = static_cast<u_char*>(malloc(in.community.size() + 1));
    memcpy(pdu->community, in.community.data(), in.community.size());
    pdu->community_len = in.community.size();
    if (in.command == SNMP_MSG_TRAP) {
        pdu->enterprise = static_cast<oid*>(malloc(sizeof(oid) * (in.enterprise.size() + 1)));
        for (size_t i = 0; i < in.enterprise.size(); ++i)
            pdu->enterprise[i] = in.enterprise[i];
        pdu->enterprise_length = in.enterprise.size();
        memcpy(pdu->agent_addr, in.agent, 4);
        pdu->trap_type = in.generic;
        pdu->specific_type = in.specific;
        pdu->time = in.time;
    } else {
        pdu->reqid = in.reqid;
        pdu->errstat = in.errstat;
        pdu->errindex = in.errindex;
    }
    for (const Binding& b : in.bindings) {
        // The arcs are converted one by one to net-snmp's oid type, whose width need not be that
        // of unsigned long.
        std::vector<oid> name(b.name.begin(), b.name.end());
        switch (b.type) {
        case ASN_INTEGER:
            snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_INTEGER, &b.integer, sizeof(long));
            break;
        case ASN_COUNTER:
        case ASN_GAUGE:
        case ASN_TIMETICKS:
        case ASN_UINTEGER:
            snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(b.type), &b.number,
                                  sizeof(unsigned long));
            break;
        case ASN_OCTET_STR:
        case ASN_IPADDRESS:
        case ASN_OPAQUE:
            snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(b.type), b.octets.data(),
                                  b.octets.size());
            break;
        case ASN_OBJECT_ID: {
            std::vector<oid> value(b.objid.begin(), b.objid.end());
            // The length is in bytes, not arcs: an identifier of three arcs passes 3 *
            // sizeof(oid). decode divides by the same size.
            snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_OBJECT_ID, value.data(),
                                  value.size() * sizeof(oid));
            break;
        }
        case ASN_COUNTER64: {
            struct counter64 c;
            c.high = b.high;
            c.low = b.low;
            snmp_pdu_add_variable(pdu, name.data(), name.size(), ASN_COUNTER64, &c, sizeof(c));
            break;
        }
        // NULL and the SNMPv2 exceptions such as 0x81 have a tag and no value.
        default:
            snmp_pdu_add_variable(pdu, name.data(), name.size(), static_cast<u_char>(b.type), nullptr, 0);
            break;
        }
    }
}

} // namespace

bool decode(const unsigned char* data, size_t length, Message& out)
{
    netsnmp_session session;
    snmp_sess_init(&session);
    // The zeroed memory leaves each pointer null, so snmp_free_pdu can release the PDU even when
    // parsing stops halfway.
    netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
    // snmp_parse takes a pointer to writable octets, so it works on a copy and the caller's data
    // stays as it is.
    std::vector<u_char> copy(data, data + length);
    int rc = snmp_parse(nullptr, &session, pdu, copy.data(), copy.size());
    if (rc != SNMPERR_SUCCESS) {
        snmp_free_pdu(pdu);
        return false;
    }
    // Clears what an earlier decode left, since the bindings are appended and a caller may pass
    // the same object twice. When parsing fails, out is not touched.
    out = Message();
    out.version = pdu->version == SNMP_VERSION_1 ? 0 : 1;
    out.community.assign(reinterpret_cast<const char*>(pdu->community), pdu->community_len);
    out.command = pdu->command;
    if (pdu->command == SNMP_MSG_TRAP) {
        out.enterprise.assign(pdu->enterprise, pdu->enterprise + pdu->enterprise_length);
        memcpy(out.agent, pdu->agent_addr, 4);
        out.generic = pdu->trap_type;
        out.specific = pdu->specific_type;
        out.time = pdu->time;
    } else {
        out.reqid = pdu->reqid;
        out.errstat = pdu->errstat;
        out.errindex = pdu->errindex;
    }
    for (netsnmp_variable_list* v = pdu->variables; v; v = v->next_variable) {
        Binding b;
        b.name.assign(v->name, v->name + v->name_length);
        b.type = v->type;
        switch (v->type) {
        case ASN_INTEGER:
            b.integer = *v->val.integer;
            break;
        case ASN_COUNTER:
        case ASN_GAUGE:
        case ASN_TIMETICKS:
        case ASN_UINTEGER:
            // net-snmp reaches the unsigned types through the same signed pointer as integers; the
            // cast restores the unsigned value.
            b.number = static_cast<unsigned long>(*v->val.integer);
            break;
        case ASN_OCTET_STR:
        case ASN_IPADDRESS:
        case ASN_OPAQUE:
            b.octets.assign(reinterpret_cast<const char*>(v->val.string), v->val_len);
            break;
        case ASN_OBJECT_ID:
            b.objid.assign(v->val.objid, v->val.objid + v->val_len / sizeof(oid));
            break;
        case ASN_COUNTER64:
            b.high = v->val.counter64->high;
            b.low = v->val.counter64->low;
            break;
        default:
            break;
        }
        out.bindings.push_back(b);
    }
    snmp_free_pdu(pdu);
    return true;
}

// Returns an empty vector when net-snmp cannot build the message. The buffer is passed by address
// because snmp_build may enlarge and move it, so buffer and size are read again after the call.
std::vector<unsigned char> encode(const Message& in)
{
    netsnmp_session session;
    netsnmp_pdu* pdu = nullptr;
    toNetSnmp(in, session, pdu);
    size_t size = 4096, offset = 0;
    u_char* buffer = static_cast<u_char*>(malloc(size));
    std::vector<unsigned char> out;
    if (snmp_build(&buffer, &size, &offset, &session, pdu) == 0) {
        // The reverse builder leaves the message at the end of the buffer.
        out.assign(buffer + size - offset, buffer + size);
    }
    free(buffer);
    snmp_free_pdu(pdu);
    return out;
}

// Holds the community text next to the session that points to it. A plain copy of this struct
// would still point into the first one and share its PDU.
struct Prepared {
    netsnmp_session session;
    netsnmp_pdu* pdu;
    std::string community;
};

Prepared* prepare(const Message& in)
{
    Prepared* p = new Prepared;
    p->community = in.community;
    Message m = in;
    toNetSnmp(m, p->session, p->pdu);
    // toNetSnmp left the session pointing into the local m, which is gone after the return. The
    // copy inside the struct lives as long as the session does.
    p->session.community = reinterpret_cast<u_char*>(const_cast<char*>(p->community.data()));
    return p;
}

// Returns the length of the message, or 0 when the build fails. As in encode, the octets stand at
// the end of the room, not at its start.
size_t encodePrepared(Prepared* p, unsigned char* out, size_t room)
{
    size_t size = room, offset = 0;
    u_char* buffer = out;
    if (snmp_build(&buffer, &size, &offset, &p->session, p->pdu) != 0)
        return 0;
    return offset;
}

bool decodeOnly(const unsigned char* data, size_t length)
{
    netsnmp_session session;
    snmp_sess_init(&session);
    netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
    int rc = snmp_parse(nullptr, &session, pdu, const_cast<u_char*>(data), length);
    snmp_free_pdu(pdu);
    return rc == SNMPERR_SUCCESS;
}

void release(Prepared* p)
{
    snmp_free_pdu(p->pdu);
    delete p;
}

} // namespace Oracle
