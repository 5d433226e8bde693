#include "SnmpMessage.h"

#include "Address.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

__attribute__((weak)) char host_ipaddr[32] = "";

const coldStartOid coldStart;
const warmStartOid warmStart;
const linkDownOid linkDown;
const linkUpOid linkUp;
const authenticationFailureOid authenticationFailure;
const egpNeighborLossOid egpNeighborLoss;
const snmpTrapEnterpriseOid snmpTrapEnterprise;

namespace {
const char kSysUpTime0[] = "1.3.6.1.2.1.1.3.0";
const char kSnmpTrapOid0[] = "1.3.6.1.6.3.1.1.4.1.0";
} // namespace

int convertVbToSmival(const Vb& vb, SmiVALUE* smival)
{
    smival->syntax = vb.get_syntax();
    switch (smival->syntax) {
    case sNMP_SYNTAX_INT: {
        long v = 0;
        vb.get_value(v);
        smival->value.sNumber = v;
        return 0;
    }
    case sNMP_SYNTAX_NULL:
        return 0;
    case sNMP_SYNTAX_BITS:
    case sNMP_SYNTAX_OCTETS:
    case sNMP_SYNTAX_IPADDR: {
        OctetStr octets;
        vb.get_value(octets);
        smival->value.string.len = octets.len();
        smival->value.string.ptr = new SmiBYTE[octets.len() ? octets.len() : 1];
        if (octets.len())
            memcpy(smival->value.string.ptr, octets.data(), octets.len());
        return 0;
    }
    case sNMP_SYNTAX_OID: {
        Oid id;
        vb.get_value(id);
        smival->value.oid.len = id.len();
        smival->value.oid.ptr = new SmiUINT32[id.len() ? id.len() : 1];
        for (unsigned long i = 0; i < id.len(); ++i)
            smival->value.oid.ptr[i] = id[static_cast<int>(i)];
        return 0;
    }
    case sNMP_SYNTAX_CNTR32:
    case sNMP_SYNTAX_GAUGE32:
    case sNMP_SYNTAX_TIMETICKS:
    case sNMP_SYNTAX_UINT32: {
        unsigned long v = 0;
        vb.get_value(v);
        smival->value.uNumber = v;
        return 0;
    }
    case sNMP_SYNTAX_CNTR64: {
        Counter64 c;
        vb.get_value(c);
        smival->value.hNumber.hipart = c.high();
        smival->value.hNumber.lopart = c.low();
        return 0;
    }
    default:
        return ZV_INTERNAL_ERROR;
    }
}

void freeSmivalDescriptor(SmiVALUE* smival)
{
    switch (smival->syntax) {
    case sNMP_SYNTAX_BITS:
    case sNMP_SYNTAX_OCTETS:
    case sNMP_SYNTAX_IPADDR:
    case sNMP_SYNTAX_OPAQUE:
        delete[] smival->value.string.ptr;
        break;
    case sNMP_SYNTAX_OID:
        delete[] smival->value.oid.ptr;
        break;
    default:
        break;
    }
    smival->syntax = sNMP_SYNTAX_NULL;
}

int SnmpMessage::load(Pdu pdu, OctetStr community, snmp_version version)
{
    bufflen = SNMP_MAX_MSG_SIZE;
    valid_flag = 0;
    snmp_pdu* raw = snmp_pdu_create(pdu.get_type());
    if (raw == nullptr)
        return ZV_MSG_BUILD_FAILED;
    raw->reqid = pdu.get_request_id();
    raw->errstat = static_cast<unsigned long>(static_cast<long>(pdu.get_error_status()));
    raw->errindex = static_cast<unsigned long>(static_cast<long>(pdu.get_error_index()));

    // The enterprise identifier is lent to the record, never freed by it.
    Oid enterprise;
    auto release = [&]() {
        raw->enterprise = nullptr;
        raw->enterprise_length = 0;
        snmp_free_pdu(raw);
    };

    if (pdu.get_type() == sNMP_PDU_V1TRAP) {
        char name[256];
        if (gethostname(name, 255) == 0) {
            printf("gethostname() returned 0\n");
            raw->agent_addr.sin_family = AF_INET;
            raw->agent_addr.sin_port = 0;
            // An address that is missing or does not parse is sent as
            // 0.0.0.0, never as the all-ones address.
            char text[sizeof(host_ipaddr)];
            memcpy(text, host_ipaddr, sizeof(text) - 1);
            text[sizeof(text) - 1] = 0;
            in_addr_t a = inet_addr(text);
            if (text[0] == 0 || a == INADDR_NONE)
                a = 0;
            raw->agent_addr.sin_addr.s_addr = a;
        }
        Oid id;
        pdu.get_notify_id(id);
        if (!id.valid() || id.len() < 2) {
            release();
            return ZV_INVALID_NOTIFYID;
        }
        raw->specific_type = 0;
        const Oid* standard[] = {&coldStart, &warmStart, &linkDown, &linkUp, &authenticationFailure,
                                 &egpNeighborLoss};
        int generic = -1;
        for (int i = 0; i < 6; ++i) {
            if (id == *standard[i]) {
                generic = i;
                break;
            }
        }
        if (generic >= 0) {
            raw->trap_type = generic;
            pdu.get_notify_enterprise(enterprise);
        } else {
            raw->trap_type = 6;
            raw->specific_type = static_cast<int>(id[static_cast<int>(id.len() - 1)]);
            enterprise = id;
            enterprise.trim(1);
            if (enterprise.len() > 0 && enterprise[static_cast<int>(enterprise.len() - 1)] == 0)
                enterprise.trim(1);
        }
        if (enterprise.valid() && enterprise.len() > 0) {
            raw->enterprise = const_cast<oid*>(enterprise.oidval().ptr);
            raw->enterprise_length = static_cast<int>(enterprise.len());
        }
        TimeTicks stamp;
        pdu.get_notify_timestamp(stamp);
        raw->time = static_cast<unsigned long>(stamp);
    }

    if (pdu.get_type() == sNMP_PDU_TRAP) {
        Pdu v2;
        v2.set_type(pdu.get_type());
        set_request_id(&v2, pdu.get_request_id());
        set_error_status(&v2, pdu.get_error_status());
        set_error_index(&v2, pdu.get_error_index());
        TimeTicks stamp;
        pdu.get_notify_timestamp(stamp);
        Vb up{Oid(kSysUpTime0)};
        up.set_value(stamp);
        v2 += up;
        Oid id;
        pdu.get_notify_id(id);
        Vb trapOid{Oid(kSnmpTrapOid0)};
        trapOid.set_value(id);
        v2 += trapOid;
        for (int i = 0; i < pdu.get_vb_count(); ++i) {
            Vb vb;
            pdu.get_vb(vb, i);
            v2 += vb;
        }
        pdu = v2;
    }

    const bool nullValues = pdu.get_type() == sNMP_PDU_GET || pdu.get_type() == sNMP_PDU_GETNEXT ||
                            pdu.get_type() == sNMP_PDU_GETBULK;
    for (int i = 0; i < pdu.get_vb_count(); ++i) {
        Vb vb;
        pdu.get_vb(vb, i);
        Oid name;
        vb.get_oid(name);
        if (nullValues)
            vb.set_null();
        SmiVALUE smival;
        int status = convertVbToSmival(vb, &smival);
        if (status != 0) {
            release();
            return status;
        }
        snmp_add_var(raw, name.oidval().ptr, static_cast<int>(name.len()), &smival);
        freeSmivalDescriptor(&smival);
    }

    int length = static_cast<int>(bufflen);
    int rc = snmp_build(raw, databuff, &length, version, community.data(), static_cast<int>(community.len()));
    release();
    if (rc != 0)
        return ZV_MSG_BUILD_FAILED;
    bufflen = static_cast<unsigned long>(length);
    valid_flag = 1;
    return 0;
}

int SnmpMessage::load(const unsigned char* octets, unsigned long length)
{
    bufflen = SNMP_MAX_MSG_SIZE;
    valid_flag = 0;
    if (length > SNMP_MAX_MSG_SIZE || (octets == nullptr && length > 0))
        return ZV_MSG_TOO_LONG;
    if (length)
        memcpy(databuff, octets, length);
    bufflen = length;
    valid_flag = 1;
    return 0;
}

int SnmpMessage::unload(Pdu& pdu, OctetStr& community, snmp_version& version)
{
    pdu = Pdu();
    if (!valid_flag)
        return ZV_CLASS_INVALID;
    snmp_pdu* raw = snmp_pdu_create(0);
    if (raw == nullptr)
        return ZV_INTERNAL_ERROR;
    unsigned char name[SNMP_MAX_COMMUNITY + 1];
    int nameLength = 0;
    if (snmp_parse(raw, databuff, name, &nameLength, &version, static_cast<int>(bufflen)) != 0) {
        snmp_free_pdu(raw);
        return ZV_INTERNAL_ERROR;
    }
    community.set_data(name, static_cast<unsigned long>(nameLength));
    set_request_id(&pdu, raw->reqid);
    set_error_status(&pdu, static_cast<int>(raw->errstat));
    set_error_index(&pdu, static_cast<int>(raw->errindex));
    pdu.set_type(static_cast<unsigned short>(raw->command));
    pdu.set_notify_timestamp(TimeTicks(raw->time));

    for (variable_list* vp = raw->variables; vp != nullptr; vp = vp->next_variable) {
        Vb vb{Oid(vp->name, vp->name_length)};
        switch (vp->type) {
        case sNMP_SYNTAX_INT:
            vb.set_value(SnmpInt32(*vp->val.integer));
            break;
        case sNMP_SYNTAX_OCTETS:
        case sNMP_SYNTAX_OPAQUE:
            vb.set_value(OctetStr(vp->val.string, static_cast<unsigned long>(vp->val_len)));
            break;
        case sNMP_SYNTAX_OID:
            vb.set_value(Oid(vp->val.objid, vp->val_len));
            break;
        case sNMP_SYNTAX_IPADDR: {
            unsigned char b[4] = {0, 0, 0, 0};
            memcpy(b, vp->val.string, vp->val_len < 4 ? static_cast<size_t>(vp->val_len) : 4);
            char text[20];
            snprintf(text, sizeof(text), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
            vb.set_value(IpAddress(text));
            break;
        }
        case sNMP_SYNTAX_CNTR32:
            vb.set_value(Counter32(static_cast<unsigned long>(*vp->val.integer)));
            break;
        case sNMP_SYNTAX_GAUGE32:
            vb.set_value(Gauge32(static_cast<unsigned long>(*vp->val.integer)));
            break;
        case sNMP_SYNTAX_TIMETICKS:
            vb.set_value(TimeTicks(static_cast<unsigned long>(*vp->val.integer)));
            break;
        case sNMP_SYNTAX_UINT32:
            vb.set_value(SnmpUInt32(static_cast<unsigned long>(*vp->val.integer)));
            break;
        case sNMP_SYNTAX_CNTR64:
            vb.set_value(Counter64(vp->val.counter64->high, vp->val.counter64->low));
            break;
        case sNMP_SYNTAX_NOSUCHOBJECT:
        case sNMP_SYNTAX_NOSUCHINSTANCE:
        case sNMP_SYNTAX_ENDOFMIBVIEW:
            vb.set_null();
            set_exception_status(&vb, vp->type);
            break;
        default:
            vb.set_null();
            break;
        }
        pdu += vb;
    }
    snmp_free_pdu(raw);
    return 0;
}
