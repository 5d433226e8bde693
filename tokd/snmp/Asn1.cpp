#include "Asn1.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// ---- builders ---------------------------------------------------------------

unsigned char* asn_build_length(unsigned char* data, int* room, unsigned long length)
{
    if (data == nullptr || room == nullptr)
        return nullptr;
    if (length < 0x80) {
        if (*room < 1)
            return nullptr;
        *data++ = static_cast<unsigned char>(length);
        *room -= 1;
    } else if (length <= 0xFF) {
        if (*room < 2)
            return nullptr;
        *data++ = 0x81;
        *data++ = static_cast<unsigned char>(length);
        *room -= 2;
    } else if (length <= 0xFFFF) {
        if (*room < 3)
            return nullptr;
        *data++ = 0x82;
        *data++ = static_cast<unsigned char>(length >> 8);
        *data++ = static_cast<unsigned char>(length);
        *room -= 3;
    } else {
        // No message of this library comes near; two length octets would
        // silently cut the length.
        return nullptr;
    }
    return data;
}

unsigned char* asn_build_header(unsigned char* data, int* room, unsigned char tag, unsigned long length)
{
    if (data == nullptr || room == nullptr || *room < 1)
        return nullptr;
    *data++ = tag;
    *room -= 1;
    return asn_build_length(data, room, length);
}

unsigned char* asn_build_sequence(unsigned char* data, int* room, unsigned char tag, unsigned long length)
{
    if (data == nullptr || room == nullptr || *room < 4 || length > 0xFFFF)
        return nullptr;
    *data++ = tag;
    *data++ = 0x82;
    *data++ = static_cast<unsigned char>(length >> 8);
    *data++ = static_cast<unsigned char>(length);
    *room -= 4;
    return data;
}

namespace {

// Writes header and content, or nothing when they do not both fit.
unsigned char* buildElement(unsigned char* data, int* room, unsigned char tag, const unsigned char* content,
                            int count)
{
    if (count < 0)
        return nullptr;
    int left = *room;
    unsigned char* p = asn_build_header(data, &left, tag, static_cast<unsigned long>(count));
    if (p == nullptr || left < count)
        return nullptr;
    if (count)
        memmove(p, content, static_cast<size_t>(count));
    *room = left - count;
    return p + count;
}

// Shortest big-endian form of an unsigned value with a 0x00 in front when
// the first octet has its top bit set.
int unsignedContent(uint64_t value, unsigned char* out)
{
    unsigned char octets[9];
    int n = 0;
    do {
        octets[n++] = static_cast<unsigned char>(value & 0xFF);
        value >>= 8;
    } while (value != 0);
    if (octets[n - 1] & 0x80)
        octets[n++] = 0x00;
    for (int i = 0; i < n; ++i)
        out[i] = octets[n - 1 - i];
    return n;
}

// Base-128 form of one sub-identifier, most significant group first.
int base128(uint64_t value, unsigned char* out, int room)
{
    unsigned char groups[10];
    int n = 0;
    do {
        groups[n++] = static_cast<unsigned char>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    if (n > room)
        return -1;
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(groups[n - 1 - i] | (i + 1 < n ? 0x80 : 0x00));
    return n;
}

} // namespace

unsigned char* asn_build_int(unsigned char* data, int* room, unsigned char tag, const long* value, int size)
{
    if (data == nullptr || room == nullptr || value == nullptr || size != 8)
        return nullptr;
    uint64_t v = static_cast<uint64_t>(*value);
    unsigned char content[8];
    for (int i = 0; i < 8; ++i)
        content[i] = static_cast<unsigned char>(v >> (56 - 8 * i));
    int first = 0;
    while (first < 7) {
        // The top nine bits of what remains are all zero or all one.
        unsigned top = (static_cast<unsigned>(content[first]) << 1) | (content[first + 1] >> 7);
        if (top != 0 && top != 0x1FF)
            break;
        ++first;
    }
    return buildElement(data, room, tag, content + first, 8 - first);
}

unsigned char* asn_build_unsigned_int(unsigned char* data, int* room, unsigned char tag, const unsigned long* value,
                                      int size)
{
    if (data == nullptr || room == nullptr || value == nullptr || size != 8)
        return nullptr;
    unsigned char content[9];
    int n = unsignedContent(*value & 0xFFFFFFFFUL, content);
    return buildElement(data, room, tag, content, n);
}

unsigned char* asn_build_string(unsigned char* data, int* room, unsigned char tag, const unsigned char* octets,
                                int count)
{
    if (data == nullptr || room == nullptr || (octets == nullptr && count > 0))
        return nullptr;
    return buildElement(data, room, tag, octets, count);
}

unsigned char* asn_build_bitstring(unsigned char* data, int* room, unsigned char tag, const unsigned char* octets,
                                   int count)
{
    return asn_build_string(data, room, tag, octets, count);
}

unsigned char* asn_build_null(unsigned char* data, int* room, unsigned char tag)
{
    return asn_build_header(data, room, tag, 0);
}

unsigned char* asn_build_objid(unsigned char* data, int* room, unsigned char tag, const oid* ids, int count)
{
    if (data == nullptr || room == nullptr || (ids == nullptr && count > 0))
        return nullptr;
    unsigned char content[SNMP_MAX_OID_CONTENT];
    int n = 0;
    if (count < 2) {
        content[n++] = 0x00;
    } else {
        // X.690 8.19: the first two arcs travel as one sub-identifier
        // 40 * X + Y in base 128. X is 0, 1 or 2, and Y below 40 unless X
        // is 2; anything else has no encoding.
        uint64_t x = ids[0];
        uint64_t y = ids[1];
        if (x > 2 || (x < 2 && y > 39) || y > 0xFFFFFFFFUL)
            return nullptr;
        int w = base128(40 * x + y, content, SNMP_MAX_OID_CONTENT);
        if (w < 0)
            return nullptr;
        n = w;
        for (int i = 2; i < count; ++i) {
            if (ids[i] > 0xFFFFFFFFUL)
                return nullptr;
            w = base128(ids[i], content + n, SNMP_MAX_OID_CONTENT - n);
            if (w < 0)
                return nullptr;
            n += w;
        }
    }
    return buildElement(data, room, tag, content, n);
}

unsigned char* asn_build_unsigned_int64(unsigned char* data, int* room, unsigned char tag, const counter64* value,
                                        int size)
{
    if (data == nullptr || room == nullptr || value == nullptr || size != 16)
        return nullptr;
    uint64_t v = ((static_cast<uint64_t>(value->high) & 0xFFFFFFFFULL) << 32) | (value->low & 0xFFFFFFFFULL);
    unsigned char content[9];
    int n = unsignedContent(v, content);
    return buildElement(data, room, tag, content, n);
}

// ---- parsers ----------------------------------------------------------------

const unsigned char* asn_parse_length(const unsigned char* data, unsigned long* length, int room)
{
    if (data == nullptr || length == nullptr || room < 1)
        return nullptr;
    unsigned char first = data[0];
    if (first < 0x80) {
        *length = first;
        return data + 1;
    }
    int n = first & 0x7F;
    if (n == 0 || n > 8 || n > room - 1)
        return nullptr;
    unsigned long value = 0;
    for (int i = 1; i <= n; ++i)
        value = (value << 8) | data[i];
    *length = value;
    return data + 1 + n;
}

const unsigned char* asn_parse_header(const unsigned char* data, int* room, unsigned char* tag)
{
    if (data == nullptr || room == nullptr || tag == nullptr || *room < 2)
        return nullptr;
    if ((data[0] & 0x1F) == 0x1F)
        return nullptr;
    unsigned long length = 0;
    const unsigned char* content = asn_parse_length(data + 1, &length, *room - 1);
    if (content == nullptr)
        return nullptr;
    unsigned long header = static_cast<unsigned long>(content - data);
    if (length > static_cast<unsigned long>(*room) - header)
        return nullptr;
    *tag = data[0];
    *room = static_cast<int>(length);
    return content;
}

namespace {

// The content of one element at data, which must fit room; takes the
// whole element off room.
const unsigned char* elementContent(const unsigned char* data, int* room, unsigned char* tag, int* contentLength)
{
    if (room == nullptr)
        return nullptr;
    int length = *room;
    const unsigned char* content = asn_parse_header(data, &length, tag);
    if (content == nullptr)
        return nullptr;
    *room -= static_cast<int>(content - data) + length;
    *contentLength = length;
    return content;
}

// The same for an element of at most maxLength content octets, or one more
// when zeroPad allows a leading 0x00 there (unsigned numbers); a refused
// element leaves room as it was.
const unsigned char* boundedContent(const unsigned char* data, int* room, unsigned char* tag, int* contentLength,
                                    int maxLength, bool zeroPad = false)
{
    int saved = room ? *room : 0;
    const unsigned char* content = elementContent(data, room, tag, contentLength);
    if (content == nullptr)
        return nullptr;
    int n = *contentLength;
    if (n > maxLength && !(zeroPad && n == maxLength + 1 && content[0] == 0x00)) {
        *room = saved;
        return nullptr;
    }
    return content;
}

// A two's-complement number of n big-endian octets.
uint64_t signExtended(const unsigned char* content, int n)
{
    uint64_t v = (n > 0 && (content[0] & 0x80)) ? ~0ULL : 0ULL;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | content[i];
    return v;
}

} // namespace

const unsigned char* asn_parse_int(const unsigned char* data, int* room, unsigned char* tag, long* value, int size)
{
    if (value == nullptr || size != 8)
        return nullptr;
    int n = 0;
    const unsigned char* content = boundedContent(data, room, tag, &n, 8);
    if (content == nullptr)
        return nullptr;
    *value = static_cast<long>(signExtended(content, n));
    return content + n;
}

const unsigned char* asn_parse_unsigned_int(const unsigned char* data, int* room, unsigned char* tag,
                                            unsigned long* value, int size)
{
    if (value == nullptr || size != 8)
        return nullptr;
    int n = 0;
    const unsigned char* content = boundedContent(data, room, tag, &n, 4, true);
    if (content == nullptr)
        return nullptr;
    int i = (n > 0 && content[0] == 0x00) ? 1 : 0;
    unsigned long v = 0;
    for (; i < n; ++i)
        v = (v << 8) | content[i];
    *value = v;
    return content + n;
}

const unsigned char* asn_parse_string(const unsigned char* data, int* room, unsigned char* tag,
                                      unsigned char* buffer, int* capacity)
{
    if (capacity == nullptr || (buffer == nullptr && *capacity > 0))
        return nullptr;
    int n = 0;
    const unsigned char* content = boundedContent(data, room, tag, &n, *capacity);
    if (content == nullptr)
        return nullptr;
    if (n)
        memmove(buffer, content, static_cast<size_t>(n));
    *capacity = n;
    return content + n;
}

const unsigned char* asn_parse_bitstring(const unsigned char* data, int* room, unsigned char* tag,
                                         unsigned char* buffer, int* capacity)
{
    int saved = room ? *room : 0;
    int cap = capacity ? *capacity : 0;
    const unsigned char* next = asn_parse_string(data, room, tag, buffer, capacity);
    if (next != nullptr && *capacity == 0) {
        *room = saved;
        *capacity = cap;
        return nullptr;
    }
    return next;
}

const unsigned char* asn_parse_null(const unsigned char* data, int* room, unsigned char* tag)
{
    int n = 0;
    return boundedContent(data, room, tag, &n, 0);
}

const unsigned char* asn_parse_objid(const unsigned char* data, int* room, unsigned char* tag, oid* ids,
                                     int* capacity)
{
    if (ids == nullptr || capacity == nullptr || *capacity < 2)
        return nullptr;
    int saved = room ? *room : 0;
    int n = 0;
    const unsigned char* content = elementContent(data, room, tag, &n);
    if (content == nullptr)
        return nullptr;
    if (n == 0) {
        ids[0] = 0;
        *capacity = 1;
        return content;
    }
    int count = 0; // encoded sub-identifiers
    int out = 0;
    int i = 0;
    while (i < n) {
        uint64_t v = 0;
        bool ended = false;
        while (i < n) {
            unsigned char c = content[i++];
            v = (v << 7) | (c & 0x7F);
            if (v > 0xFFFFFFFFULL)
                break;
            if (!(c & 0x80)) {
                ended = true;
                break;
            }
        }
        if (!ended || count + 1 > *capacity - 1) {
            *room = saved;
            return nullptr;
        }
        if (count == 0) {
            // X.690 8.19.4: the first value is 40 * X + Y with X at most 2,
            // so 0x78 is 2.40 and not 3.0.
            uint64_t x = v / 40;
            if (x > 2)
                x = 2;
            ids[out++] = x;
            ids[out++] = v - 40 * x;
        } else {
            ids[out++] = v;
        }
        ++count;
    }
    *capacity = out;
    return content + n;
}

const unsigned char* asn_parse_unsigned_int64(const unsigned char* data, int* room, unsigned char* tag,
                                              counter64* value, int size)
{
    if (value == nullptr || size != 16)
        return nullptr;
    int n = 0;
    const unsigned char* content = boundedContent(data, room, tag, &n, 8, true);
    if (content == nullptr)
        return nullptr;
    uint64_t v = signExtended(content, n);
    value->high = v >> 32;
    value->low = v & 0xFFFFFFFFULL;
    return content + n;
}

// ---- the flat record ----------------------------------------------------------

snmp_pdu* snmp_pdu_create(int command)
{
    snmp_pdu* pdu = static_cast<snmp_pdu*>(calloc(1, sizeof(snmp_pdu)));
    if (pdu != nullptr)
        pdu->command = command;
    return pdu;
}

void snmp_free_pdu(snmp_pdu* pdu)
{
    if (pdu == nullptr)
        return;
    variable_list* vp = pdu->variables;
    while (vp != nullptr) {
        variable_list* next = vp->next_variable;
        free(vp->name);
        free(vp->val.string);
        free(vp);
        vp = next;
    }
    free(pdu->enterprise);
    free(pdu);
}

namespace {

variable_list* appendVariable(snmp_pdu* pdu)
{
    variable_list* vp = static_cast<variable_list*>(calloc(1, sizeof(variable_list)));
    if (vp == nullptr)
        return nullptr;
    variable_list** tail = &pdu->variables;
    while (*tail != nullptr)
        tail = &(*tail)->next_variable;
    *tail = vp;
    return vp;
}

void* copyOf(const void* data, size_t size)
{
    void* p = malloc(size ? size : 1);
    if (p != nullptr && size)
        memcpy(p, data, size);
    return p;
}

} // namespace

void snmp_add_var(snmp_pdu* pdu, const oid* name, int name_length, const SmiVALUE* value)
{
    if (pdu == nullptr || value == nullptr || name_length < 0)
        return;
    variable_list* vp = appendVariable(pdu);
    if (vp == nullptr)
        return;
    vp->name = static_cast<oid*>(copyOf(name, static_cast<size_t>(name_length) * sizeof(oid)));
    vp->name_length = name_length;
    vp->type = static_cast<unsigned char>(value->syntax);
    switch (value->syntax) {
    case sNMP_SYNTAX_INT:
        vp->val.integer = static_cast<long*>(copyOf(&value->value.sNumber, sizeof(long)));
        vp->val_len = sizeof(long);
        break;
    case sNMP_SYNTAX_CNTR32:
    case sNMP_SYNTAX_GAUGE32:
    case sNMP_SYNTAX_TIMETICKS:
    case sNMP_SYNTAX_UINT32:
        vp->val.integer = static_cast<long*>(copyOf(&value->value.uNumber, sizeof(unsigned long)));
        vp->val_len = sizeof(unsigned long);
        break;
    case sNMP_SYNTAX_OCTETS:
    case sNMP_SYNTAX_BITS:
    case sNMP_SYNTAX_IPADDR:
    case sNMP_SYNTAX_OPAQUE:
        vp->val.string = static_cast<unsigned char*>(copyOf(value->value.string.ptr, value->value.string.len));
        vp->val_len = static_cast<int>(value->value.string.len);
        break;
    case sNMP_SYNTAX_OID:
        vp->val.objid = static_cast<oid*>(copyOf(value->value.oid.ptr, value->value.oid.len * sizeof(oid)));
        vp->val_len = static_cast<int>(value->value.oid.len * sizeof(oid));
        break;
    case sNMP_SYNTAX_CNTR64: {
        counter64 c = {value->value.hNumber.hipart, value->value.hNumber.lopart};
        vp->val.counter64 = static_cast<counter64*>(copyOf(&c, sizeof(c)));
        vp->val_len = sizeof(counter64);
        break;
    }
    default:
        vp->val.string = nullptr;
        vp->val_len = 0;
        break;
    }
}

// ---- message building ---------------------------------------------------------

unsigned char* snmp_auth_build(unsigned char* data, int* room, long version, const unsigned char* community,
                               int community_length, int pdu_length)
{
    if (community_length < 0 || pdu_length < 0)
        return nullptr;
    // The header's length covers version, community and PDU; measure the
    // first two by building them behind the four header octets.
    int left = *room;
    unsigned char* body = data + 4;
    if (left < 4)
        return nullptr;
    left -= 4;
    unsigned char* p = asn_build_int(body, &left, 0x02, &version, sizeof(long));
    if (p == nullptr)
        return nullptr;
    p = asn_build_string(p, &left, 0x04, community, community_length);
    if (p == nullptr)
        return nullptr;
    unsigned long total = static_cast<unsigned long>(p - body) + static_cast<unsigned long>(pdu_length);
    int hdr = 4;
    if (asn_build_sequence(data, &hdr, 0x30, total) == nullptr)
        return nullptr;
    *room = left;
    return p;
}

unsigned char* snmp_build_var_op(unsigned char* data, const oid* name, int name_length, unsigned char type,
                                 int val_len, const void* val, int* room)
{
    if (data == nullptr || room == nullptr || *room < 4)
        return nullptr;
    int left = *room - 4;
    unsigned char* start = data + 4;
    unsigned char* p = asn_build_objid(start, &left, 0x06, name, name_length);
    if (p == nullptr)
        return nullptr;
    switch (type) {
    case sNMP_SYNTAX_INT:
        p = asn_build_int(p, &left, type, static_cast<const long*>(val), val_len);
        break;
    case sNMP_SYNTAX_BITS:
        p = asn_build_bitstring(p, &left, type, static_cast<const unsigned char*>(val), val_len);
        break;
    case sNMP_SYNTAX_OCTETS:
    case sNMP_SYNTAX_IPADDR:
    case sNMP_SYNTAX_OPAQUE:
    case sNMP_SYNTAX_NSAP:
        p = asn_build_string(p, &left, type, static_cast<const unsigned char*>(val), val_len);
        break;
    case sNMP_SYNTAX_NULL:
        p = asn_build_null(p, &left, type);
        break;
    case sNMP_SYNTAX_OID:
        p = asn_build_objid(p, &left, type, static_cast<const oid*>(val), val_len / static_cast<int>(sizeof(oid)));
        break;
    case sNMP_SYNTAX_CNTR32:
    case sNMP_SYNTAX_GAUGE32:
    case sNMP_SYNTAX_TIMETICKS:
    case sNMP_SYNTAX_UINT32:
        p = asn_build_unsigned_int(p, &left, type, static_cast<const unsigned long*>(val), val_len);
        break;
    case sNMP_SYNTAX_CNTR64:
        p = asn_build_unsigned_int64(p, &left, type, static_cast<const counter64*>(val), val_len);
        break;
    case sNMP_SYNTAX_NOSUCHOBJECT:
    case sNMP_SYNTAX_NOSUCHINSTANCE:
    case sNMP_SYNTAX_ENDOFMIBVIEW:
        p = asn_build_null(p, &left, type);
        break;
    default:
        return nullptr;
    }
    if (p == nullptr)
        return nullptr;
    int hdr = 4;
    if (asn_build_sequence(data, &hdr, 0x30, static_cast<unsigned long>(p - start)) == nullptr)
        return nullptr;
    *room = left;
    return p;
}

int snmp_build(snmp_pdu* pdu, unsigned char* buffer, int* length, snmp_version version,
               const unsigned char* community, int community_length)
{
    if (pdu == nullptr || buffer == nullptr || length == nullptr || *length < 0)
        return -1;
    const int size = *length;
    unsigned char work[SNMP_MAX_MSG_SIZE];

    // 1. The bindings, in list order.
    int room = size;
    unsigned char* p = buffer;
    for (variable_list* vp = pdu->variables; vp != nullptr; vp = vp->next_variable) {
        p = snmp_build_var_op(p, vp->name, vp->name_length, vp->type, vp->val_len, vp->val.string, &room);
        if (p == nullptr)
            return -1;
    }
    int bindingsLength = static_cast<int>(p - buffer);

    // 2. The binding list behind its header, in the work area.
    int workRoom = SNMP_MAX_MSG_SIZE;
    unsigned char* w = asn_build_header(work, &workRoom, 0x30, static_cast<unsigned long>(bindingsLength));
    if (w == nullptr || workRoom < bindingsLength)
        return -1;
    memcpy(w, buffer, static_cast<size_t>(bindingsLength));
    int listLength = static_cast<int>(w - work) + bindingsLength;

    // 3. The PDU's fields.
    room = size;
    p = buffer;
    if (pdu->command == sNMP_PDU_V1TRAP) {
        p = asn_build_objid(p, &room, 0x06, pdu->enterprise, pdu->enterprise_length);
        if (p == nullptr)
            return -1;
        const unsigned char* addr = reinterpret_cast<const unsigned char*>(&pdu->agent_addr.sin_addr.s_addr);
        p = asn_build_string(p, &room, 0x40, addr, 4);
        if (p == nullptr)
            return -1;
        long generic = pdu->trap_type;
        p = asn_build_int(p, &room, 0x02, &generic, sizeof(long));
        if (p == nullptr)
            return -1;
        long specific = pdu->specific_type;
        p = asn_build_int(p, &room, 0x02, &specific, sizeof(long));
        if (p == nullptr)
            return -1;
        long stamp = static_cast<long>(pdu->time);
        p = asn_build_int(p, &room, 0x43, &stamp, sizeof(long));
        if (p == nullptr)
            return -1;
    } else {
        long fields[3] = {static_cast<long>(pdu->reqid), static_cast<long>(pdu->errstat),
                          static_cast<long>(pdu->errindex)};
        for (long f : fields) {
            p = asn_build_int(p, &room, 0x02, &f, sizeof(long));
            if (p == nullptr)
                return -1;
        }
    }

    // 4. The binding list behind them.
    if (room < listLength)
        return -1;
    memcpy(p, work, static_cast<size_t>(listLength));
    p += listLength;
    room -= listLength;
    int contentLength = static_cast<int>(p - buffer);

    // 5. The PDU header and content, in the work area.
    workRoom = SNMP_MAX_MSG_SIZE;
    w = asn_build_header(work, &workRoom, static_cast<unsigned char>(pdu->command & 0xFF),
                         static_cast<unsigned long>(contentLength));
    if (w == nullptr || workRoom < contentLength)
        return -1;
    memcpy(w, buffer, static_cast<size_t>(contentLength));
    int pduLength = static_cast<int>(w - work) + contentLength;

    // 6. The message header, version and community.
    room = size;
    p = snmp_auth_build(buffer, &room, static_cast<long>(version), community, community_length, pduLength);
    if (p == nullptr)
        return -1;

    // 7. The PDU.
    if (room < pduLength)
        return -1;
    memcpy(p, work, static_cast<size_t>(pduLength));
    p += pduLength;
    *length = static_cast<int>(p - buffer);
    return 0;
}

// ---- message parsing ----------------------------------------------------------

const unsigned char* snmp_auth_parse(const unsigned char* data, int* room, unsigned char* community,
                                     int* capacity, long* version)
{
    unsigned char tag = 0;
    int left = *room;
    const unsigned char* p = asn_parse_header(data, &left, &tag);
    if (p == nullptr || tag != 0x30)
        return nullptr;
    // The message is the whole of the data: octets after it make it malformed.
    if ((p - data) + left != *room)
        return nullptr;
    int body = left;
    p = asn_parse_int(p, &body, &tag, version, sizeof(long));
    if (p == nullptr || tag != 0x02)
        return nullptr;
    int cap = *capacity < SNMP_MAX_COMMUNITY ? *capacity : SNMP_MAX_COMMUNITY;
    p = asn_parse_string(p, &body, &tag, community, &cap);
    if (p == nullptr || tag != 0x04)
        return nullptr;
    *capacity = cap;
    *room = body;
    return p;
}

const unsigned char* snmp_parse_var_op(const unsigned char* data, oid* name, int* name_length,
                                       unsigned char* type, int* value_length, const unsigned char** value,
                                       int* room)
{
    unsigned char tag = 0;
    int seq = *room;
    const unsigned char* p = asn_parse_header(data, &seq, &tag);
    if (p == nullptr || tag != 0x30)
        return nullptr;
    const unsigned char* end = p + seq;
    int inner = seq;
    p = asn_parse_objid(p, &inner, &tag, name, name_length);
    if (p == nullptr || tag != 0x06)
        return nullptr;
    int valueRoom = inner;
    const unsigned char* content = asn_parse_header(p, &valueRoom, type);
    if (content == nullptr)
        return nullptr;
    *value = p;
    *value_length = valueRoom;
    *room -= static_cast<int>(end - data);
    return end;
}

namespace {

// SNMPv1 has the five PDUs up to its Trap; SNMPv2c drops that Trap and adds
// GetBulk, Inform and its own Trap.
bool pduOfVersion(unsigned char tag, snmp_version version)
{
    if (tag < sNMP_PDU_GET || tag > sNMP_PDU_TRAP)
        return false;
    return version == version1 ? tag <= sNMP_PDU_V1TRAP : tag != sNMP_PDU_V1TRAP;
}

bool parseValue(variable_list* vp, const unsigned char* value, int room, int contentLength)
{
    unsigned char tag = 0;
    switch (vp->type) {
    case sNMP_SYNTAX_INT: {
        long v = 0;
        if (asn_parse_int(value, &room, &tag, &v, sizeof(long)) == nullptr)
            return false;
        vp->val.integer = static_cast<long*>(copyOf(&v, sizeof(v)));
        vp->val_len = sizeof(long);
        return vp->val.integer != nullptr;
    }
    case sNMP_SYNTAX_OCTETS:
    case sNMP_SYNTAX_IPADDR:
    case sNMP_SYNTAX_OPAQUE:
    case sNMP_SYNTAX_NSAP: {
        unsigned char* buf = static_cast<unsigned char*>(malloc(contentLength ? contentLength : 1));
        if (buf == nullptr)
            return false;
        vp->val.string = buf;
        int cap = contentLength;
        if (asn_parse_string(value, &room, &tag, buf, &cap) == nullptr)
            return false;
        vp->val_len = cap;
        return true;
    }
    case sNMP_SYNTAX_OID: {
        oid ids[SNMP_MAX_PARSED_SUBIDS];
        int count = SNMP_MAX_PARSED_SUBIDS;
        if (asn_parse_objid(value, &room, &tag, ids, &count) == nullptr)
            return false;
        vp->val.objid = static_cast<oid*>(copyOf(ids, static_cast<size_t>(count) * sizeof(oid)));
        vp->val_len = count;
        return vp->val.objid != nullptr;
    }
    case sNMP_SYNTAX_CNTR32:
    case sNMP_SYNTAX_GAUGE32:
    case sNMP_SYNTAX_TIMETICKS:
    case sNMP_SYNTAX_UINT32: {
        unsigned long v = 0;
        if (asn_parse_unsigned_int(value, &room, &tag, &v, sizeof(unsigned long)) == nullptr)
            return false;
        vp->val.integer = static_cast<long*>(copyOf(&v, sizeof(v)));
        vp->val_len = sizeof(unsigned long);
        return vp->val.integer != nullptr;
    }
    case sNMP_SYNTAX_CNTR64: {
        counter64 c = {0, 0};
        if (asn_parse_unsigned_int64(value, &room, &tag, &c, sizeof(counter64)) == nullptr)
            return false;
        vp->val.counter64 = static_cast<counter64*>(copyOf(&c, sizeof(c)));
        vp->val_len = sizeof(counter64);
        return vp->val.counter64 != nullptr;
    }
    default:
        vp->val.string = nullptr;
        vp->val_len = 0;
        return true;
    }
}

} // namespace

int snmp_parse(snmp_pdu* pdu, const unsigned char* data, unsigned char* community, int* community_length,
               snmp_version* version, int length)
{
    if (pdu == nullptr || data == nullptr || community == nullptr || community_length == nullptr ||
        version == nullptr || length < 0)
        return -1;

    // 1. Header, version, community.
    int room = length;
    long v = 0;
    int cap = SNMP_MAX_COMMUNITY;
    const unsigned char* p = snmp_auth_parse(data, &room, community, &cap, &v);
    if (p == nullptr || (v != version1 && v != version2c))
        return -1;
    *community_length = cap;
    *version = static_cast<snmp_version>(v);

    // 2. The PDU header.
    unsigned char tag = 0;
    p = asn_parse_header(p, &room, &tag);
    if (p == nullptr || !pduOfVersion(tag, *version))
        return -1;
    pdu->command = tag;

    // 3. The PDU's fields.
    if (pdu->command == sNMP_PDU_V1TRAP) {
        oid ids[SNMP_MAX_PARSED_SUBIDS];
        int count = SNMP_MAX_PARSED_SUBIDS;
        p = asn_parse_objid(p, &room, &tag, ids, &count);
        if (p == nullptr || tag != 0x06)
            return -1;
        free(pdu->enterprise);
        pdu->enterprise = static_cast<oid*>(copyOf(ids, static_cast<size_t>(count) * sizeof(oid)));
        if (pdu->enterprise == nullptr)
            return -1;
        pdu->enterprise_length = count;
        unsigned char addr[4] = {0, 0, 0, 0};
        int addrLength = 4;
        p = asn_parse_string(p, &room, &tag, addr, &addrLength);
        if (p == nullptr || tag != 0x40)
            return -1;
        pdu->agent_addr.sin_family = AF_INET;
        memcpy(&pdu->agent_addr.sin_addr.s_addr, addr, 4);
        long field = 0;
        p = asn_parse_int(p, &room, &tag, &field, sizeof(long));
        if (p == nullptr || tag != 0x02)
            return -1;
        pdu->trap_type = static_cast<int>(field);
        p = asn_parse_int(p, &room, &tag, &field, sizeof(long));
        if (p == nullptr || tag != 0x02)
            return -1;
        pdu->specific_type = static_cast<int>(field);
        p = asn_parse_int(p, &room, &tag, &field, sizeof(long));
        if (p == nullptr || tag != 0x43)
            return -1;
        pdu->time = static_cast<unsigned long>(field);
    } else {
        long fields[3] = {0, 0, 0};
        for (long& f : fields) {
            p = asn_parse_int(p, &room, &tag, &f, sizeof(long));
            if (p == nullptr || tag != 0x02)
                return -1;
        }
        pdu->reqid = static_cast<unsigned long>(fields[0]);
        pdu->errstat = static_cast<unsigned long>(fields[1]);
        pdu->errindex = static_cast<unsigned long>(fields[2]);
    }

    // 4. The binding list.
    p = asn_parse_header(p, &room, &tag);
    if (p == nullptr || tag != 0x30)
        return -1;

    // 5. The bindings.
    while (room > 0) {
        variable_list* vp = appendVariable(pdu);
        if (vp == nullptr)
            return -1;
        oid name[SNMP_MAX_PARSED_SUBIDS];
        int nameLength = SNMP_MAX_PARSED_SUBIDS;
        int valueLength = 0;
        const unsigned char* value = nullptr;
        const unsigned char* next = snmp_parse_var_op(p, name, &nameLength, &vp->type, &valueLength, &value, &room);
        if (next == nullptr)
            return -1;
        vp->name = static_cast<oid*>(copyOf(name, static_cast<size_t>(nameLength) * sizeof(oid)));
        if (vp->name == nullptr)
            return -1;
        vp->name_length = nameLength;
        // The value is read within its binding, never beyond it.
        if (!parseValue(vp, value, static_cast<int>(next - value), valueLength))
            return -1;
        p = next;
    }
    return 0;
}
