#include "Snmp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The last request id issued; the first one issued is therefore 1000.
unsigned long current_rid = 32767;

const char* const kErrorStatusTexts[] = {
    "Success",
    "SNMP: Response PDU Too Big",
    "SNMP: Variable does not exist",
    "SNMP: Cannot modify variable: Bad Value",
    "SNMP: Cannot modify object, Read Only",
    "SNMP: Cannot perform operation, General Error",
    "SNMP: Cannot access variable, No Access",
    "SNMP: Cannot create/modify variable, Wrong Type",
    "SNMP: Cannot create/set variable, Wrong Length",
    "SNMP: Cannot create/set variable, Wrong Encoding",
    "SNMP: Cannot create/set variable, Wrong Value",
    "SNMP: Cannot create variable, Creation Not Allowed",
    "SNMP: Cannot create/set variable, Inconsistent Value",
    "SNMP: Cannot create/set variable, Resource Unavailable",
    "SNMP: Cannot create/set variable, Commit Failed",
    "SNMP: Cannot create/set variable, Undo Failed",
    "SNMP: Cannot perform operation, Authorization Error",
    "SNMP: Cannot create/set variable, Not Writable",
    "SNMP: Cannot create variable, Inconsistent Name",
};

// Index n holds the text of code -(n + 1).
const char* const kLibraryTexts[] = {
    "ZODAV: Operation failed",
    "ZODAV: Resource unavailable",
    "ZODAV: Internal error",
    "ZODAV: Unsupported function",
    "ZODAV: SNMP request timed out",
    "ZODAV: Received SNMP Response",
    "ZODAV: Received SNMP Notification (trap or inform)",
    "ZODAV: Closing session with outstanding requests",
    "Unknown error code",
    "ZODAV: Class not valid",
    "ZODAV: Invalid Pdu",
    "ZODAV: Invalid Target",
    "ZODAV: Invalid (null) Callback Function",
    "ZODAV: Invalid Request Id",
    "ZODAV: Invalid Notification Id",
    "ZODAV: SNMP Operation not supported on specified Target",
    "ZODAV: Invalid Object Identifier",
    "ZODAV: Invalid Address",
    "ZODAV: Agent indicates error in SNMP request",
    "ZODAV: Transport is not supported",
    "ZODAV: Transport is in use",
    "ZODAV: Transport operation failed",
    "ZODAV: Blocked Mode Shutdown",
};

const int kStatusTexts = sizeof(kErrorStatusTexts) / sizeof(kErrorStatusTexts[0]);
const int kLibTexts = sizeof(kLibraryTexts) / sizeof(kLibraryTexts[0]);

// The UDP address a target resolves to, with the default port applied.
int destination(SnmpTarget& target, OctetStr& read, OctetStr& write, unsigned long& timeout, int& retries,
                unsigned char& version, UdpAddress& out, unsigned short defaultPort, bool isTrap)
{
    GenAddress address;
    if (!target.resolve_to_C(read, write, address, timeout, retries, version))
        return isTrap ? ZV_UNSUPPORTED : ZV_INVALID_TARGET;
    if (!address.valid())
        return ZV_INVALID_TARGET;
    if (address.get_type() != type_ip && address.get_type() != type_udp)
        return ZV_TRANSPORT_UNSUPPORTED;
    out = UdpAddress(address);
    if (!out.valid())
        return ZV_RESOURCE_UNAVAILABLE;
    if (address.get_type() == type_ip || out.get_port() == 0)
        out.set_port(defaultPort);
    return 0;
}

} // namespace

int send_snmp_request(int socket, const unsigned char* octets, size_t length, Address& address)
{
    if (address.get_type() != type_udp || !address.valid())
        return -1;
    const unsigned char* b = address.smi().value.string.ptr;
    sockaddr_in sin;
    memset(&sin, 0, sizeof(sin));
    sin.sin_family = AF_INET;
    memcpy(&sin.sin_addr.s_addr, b, 4);
    sin.sin_port = htons(static_cast<unsigned short>((b[4] << 8) | b[5]));
    ssize_t sent = sendto(socket, octets, length, 0, reinterpret_cast<sockaddr*>(&sin), sizeof(sin));
    return sent == static_cast<ssize_t>(length) ? 0 : -1;
}

namespace {

// One datagram, decoded; the sender into from (ipv4 false when the sender
// is not an IPv4 one).
int receiveDatagram(int socket, Pdu& pdu, OctetStr& community, sockaddr_in& from, bool& ipv4,
                    unsigned char* raw = nullptr, unsigned long* rawLength = nullptr)
{
    unsigned char buffer[2048];
    sockaddr_storage sender;
    socklen_t senderLength;
    ssize_t n;
    do {
        senderLength = sizeof(sender);
        n = recvfrom(socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return ZV_TRANSPORT_FAILED;
    ipv4 = sender.ss_family == AF_INET;
    if (ipv4)
        memcpy(&from, &sender, sizeof(from));
    SnmpMessage message;
    if (message.load(buffer, static_cast<unsigned long>(n)) != 0)
        return ZV_FAILED;
    snmp_version version;
    if (message.unload(pdu, community, version) != 0)
        return ZV_FAILED;
    if (raw && rawLength) {
        memcpy(raw, buffer, static_cast<size_t>(n));
        *rawLength = static_cast<unsigned long>(n);
    }
    return 0;
}

} // namespace

int receive_snmp_response(int socket, Pdu& pdu)
{
    OctetStr community;
    sockaddr_in from;
    bool ipv4 = false;
    int status = receiveDatagram(socket, pdu, community, from, ipv4);
    if (status != 0)
        return status;
    return pdu.get_error_status();
}

namespace {

// The notification's identifier, which the listeners' filters compare: the
// snmpTrapOID.0 value of an SNMPv2 trap or inform, or the RFC 3584 form of
// an SNMPv1 trap's enterprise and trap numbers. The decoded Pdu alone does
// not carry it, so without this no identifier filter could ever match.
void setNotifyId(Pdu& pdu, const unsigned char* octets, unsigned long length)
{
    if (pdu.get_type() == sNMP_PDU_V1TRAP) {
        snmp_pdu* raw = snmp_pdu_create(0);
        unsigned char name[SNMP_MAX_COMMUNITY + 1];
        int nameLength = 0;
        snmp_version version;
        if (raw && snmp_parse(raw, octets, name, &nameLength, &version, static_cast<int>(length)) == 0) {
            Oid enterprise(raw->enterprise, raw->enterprise_length);
            Oid id;
            if (raw->trap_type >= 0 && raw->trap_type < 6) {
                id = "1.3.6.1.6.3.1.1.5";
                id += static_cast<unsigned long>(raw->trap_type + 1);
            } else {
                id = enterprise;
                id += 0UL;
                id += static_cast<unsigned long>(raw->specific_type);
            }
            pdu.set_notify_id(id);
            pdu.set_notify_enterprise(enterprise);
        }
        snmp_free_pdu(raw);
        return;
    }
    const Oid trapOid("1.3.6.1.6.3.1.1.4.1.0");
    const Oid upTime("1.3.6.1.2.1.1.3.0");
    for (int i = 0; i < pdu.get_vb_count(); ++i) {
        Vb vb;
        pdu.get_vb(vb, i);
        Oid name;
        vb.get_oid(name);
        if (name == trapOid) {
            Oid id;
            if (vb.get_value(id) == 0)
                pdu.set_notify_id(id);
        } else if (name == upTime) {
            TimeTicks stamp;
            if (vb.get_value(stamp) == 0)
                pdu.set_notify_timestamp(stamp);
        }
    }
}

} // namespace

int receive_snmp_notification(int socket, Pdu& pdu, CTarget& target)
{
    OctetStr community;
    sockaddr_in from;
    bool ipv4 = false;
    unsigned char octets[2048];
    unsigned long length = 0;
    int status = receiveDatagram(socket, pdu, community, from, ipv4, octets, &length);
    if (status != 0)
        return status;
    if (!ipv4)
        return ZV_TRANSPORT_FAILED;
    setNotifyId(pdu, octets, length);
    char dotted[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &from.sin_addr, dotted, sizeof(dotted));
    std::string text = std::string(dotted) + "/" + std::to_string(ntohs(from.sin_port));
    UdpAddress address(text.c_str());
    target.set_address(address);
    target.set_readcommunity(community);
    target.set_writecommunity(community);
    return 0;
}

// ---- the session -----------------------------------------------------------------

Snmp::Snmp(int& status, unsigned short)
    : iv_snmp_session(0), construct_status(0), notify_targets(nullptr), notify_ids(nullptr),
      listen_addresses(nullptr), notifycallback(nullptr), notifycallback_data(nullptr)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        construct_status = ZV_TRANSPORT_FAILED;
        status = construct_status;
        return;
    }
    iv_snmp_session = static_cast<unsigned long>(fd);
    status = 0;
}

Snmp::~Snmp()
{
    if (construct_status != 0)
        return;
    close(static_cast<int>(iv_snmp_session));
    if (snmpEventList)
        snmpEventList->DeleteSocketEntry(static_cast<int>(iv_snmp_session));
    notify_unregister();
}

unsigned long Snmp::MyMakeReqId()
{
    do {
        ++current_rid;
        if (current_rid > 32767)
            current_rid = 1000;
    } while (snmpEventList && snmpEventList->GetEntry(current_rid));
    return current_rid;
}

const char* Snmp::error_msg(int code)
{
    if (code >= 0)
        return code < kStatusTexts ? kErrorStatusTexts[code] : "SNMP: Unknown Error Status";
    if (-code <= kLibTexts)
        return kLibraryTexts[-code - 1];
    return "Unknown error code";
}

int Snmp::cancel(unsigned long rid) { return snmpEventList->DeleteEntry(rid); }

int Snmp::trap(Pdu& pdu, SnmpTarget& target)
{
    if (!pdu.valid())
        return ZV_INVALID_PDU;
    if (!target.valid())
        return ZV_INVALID_TARGET;
    OctetStr read, write;
    unsigned long timeout = 0;
    int retries = 0;
    unsigned char version = 0;
    UdpAddress to;
    set_request_id(&pdu, MyMakeReqId());
    int status = destination(target, read, write, timeout, retries, version, to, 162, true);
    if (status != 0)
        return status;
    pdu.set_type(version == version2c ? sNMP_PDU_TRAP : sNMP_PDU_V1TRAP);
    SnmpMessage message;
    status = message.load(pdu, read, static_cast<snmp_version>(version));
    if (status != 0)
        return status;
    if (send_snmp_request(static_cast<int>(iv_snmp_session), message.data(), message.len(), to) != 0)
        return ZV_TRANSPORT_FAILED;
    return 0;
}

int Snmp::snmp_engine(Pdu& pdu, long non_repeaters, long max_reps, SnmpTarget& target, snmp_callback callback,
                      void* data)
{
    if (!pdu.valid())
        return ZV_INVALID_PDU;
    unsigned short type = pdu.get_type();
    unsigned short tag;
    switch (type) {
    case sNMP_PDU_GET_ASYNC:
    case sNMP_PDU_GET:
        tag = sNMP_PDU_GET;
        break;
    case sNMP_PDU_GETNEXT_ASYNC:
    case sNMP_PDU_GETNEXT:
        tag = sNMP_PDU_GETNEXT;
        break;
    case sNMP_PDU_SET_ASYNC:
    case sNMP_PDU_SET:
        tag = sNMP_PDU_SET;
        break;
    case sNMP_PDU_GETBULK_ASYNC:
    case sNMP_PDU_GETBULK:
        tag = sNMP_PDU_GETBULK;
        break;
    case sNMP_PDU_INFORM:
        tag = sNMP_PDU_INFORM;
        break;
    default:
        tag = sNMP_PDU_GET;
        break;
    }
    const bool blockingType =
        type == sNMP_PDU_GET || type == sNMP_PDU_GETNEXT || type == sNMP_PDU_SET || type == sNMP_PDU_GETBULK;
    const bool asyncType = type >= sNMP_PDU_GET_ASYNC && type <= sNMP_PDU_GETBULK_ASYNC;
    if ((callback && blockingType) || (!callback && asyncType))
        return ZV_INVALID_CALLBACK;

    if (!target.valid())
        return ZV_INVALID_TARGET;
    OctetStr read, write;
    unsigned long timeout = 0;
    int retries = 0;
    unsigned char version = 0;
    UdpAddress to;
    int status = destination(target, read, write, timeout, retries, version, to, 161, false);
    if (status != 0)
        return status;

    const bool readType = type == sNMP_PDU_GET || type == sNMP_PDU_GETNEXT || type == sNMP_PDU_GETBULK ||
                          type == sNMP_PDU_GET_ASYNC || type == sNMP_PDU_GETNEXT_ASYNC ||
                          type == sNMP_PDU_GETBULK_ASYNC;
    OctetStr& community = readType ? read : write;

    set_error_index(&pdu, 0);
    unsigned long id = MyMakeReqId();
    set_request_id(&pdu, id);
    if (tag == sNMP_PDU_GETBULK) {
        if (version == version2c) {
            set_error_status(&pdu, static_cast<int>(non_repeaters));
            set_error_index(&pdu, static_cast<int>(max_reps));
        } else {
            tag = sNMP_PDU_GETNEXT;
        }
    }
    pdu.set_type(tag);

    SnmpMessage message;
    status = message.load(pdu, community, static_cast<snmp_version>(version));
    if (status != 0) {
        printf("snmp message load error !\n");
        return status;
    }
    int fd = static_cast<int>(iv_snmp_session);
    if (send_snmp_request(fd, message.data(), message.len(), to) != 0)
        return ZV_TRANSPORT_FAILED;
    snmpEventList->AddEntry(id, this, fd, target, pdu, message.data(), message.len(), to, callback, data);
    if (asyncType)
        return 0;
    return SNMPBlockForResponse(id, pdu);
}

int Snmp::get(Pdu& pdu, SnmpTarget& target)
{
    pdu.set_type(sNMP_PDU_GET);
    return snmp_engine(pdu, 0, 0, target, nullptr, nullptr);
}

int Snmp::get(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data)
{
    pdu.set_type(sNMP_PDU_GET_ASYNC);
    return snmp_engine(pdu, 0, 0, target, callback, data);
}

int Snmp::get_next(Pdu& pdu, SnmpTarget& target)
{
    pdu.set_type(sNMP_PDU_GETNEXT);
    return snmp_engine(pdu, 0, 0, target, nullptr, nullptr);
}

int Snmp::get_next(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data)
{
    pdu.set_type(sNMP_PDU_GETNEXT_ASYNC);
    return snmp_engine(pdu, 0, 0, target, callback, data);
}

int Snmp::set(Pdu& pdu, SnmpTarget& target)
{
    pdu.set_type(sNMP_PDU_SET);
    return snmp_engine(pdu, 0, 0, target, nullptr, nullptr);
}

int Snmp::set(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data)
{
    pdu.set_type(sNMP_PDU_SET_ASYNC);
    return snmp_engine(pdu, 0, 0, target, callback, data);
}

int Snmp::get_bulk(Pdu& pdu, SnmpTarget& target, int non_repeaters, int max_reps)
{
    pdu.set_type(sNMP_PDU_GETBULK);
    return snmp_engine(pdu, non_repeaters, max_reps, target, nullptr, nullptr);
}

int Snmp::get_bulk(Pdu& pdu, SnmpTarget& target, int non_repeaters, int max_reps, snmp_callback callback,
                   void* data)
{
    pdu.set_type(sNMP_PDU_GETBULK_ASYNC);
    return snmp_engine(pdu, non_repeaters, max_reps, target, callback, data);
}

int Snmp::inform(Pdu& pdu, SnmpTarget& target)
{
    pdu.set_type(sNMP_PDU_INFORM);
    return snmp_engine(pdu, 0, 0, target, nullptr, nullptr);
}

int Snmp::inform(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data)
{
    pdu.set_type(sNMP_PDU_INFORM);
    return snmp_engine(pdu, 0, 0, target, callback, data);
}

int Snmp::notify_register(const OidCollection& ids, const TargetCollection& targets, snmp_callback callback,
                          void* data)
{
    AddressCollection none;
    return notify_register(ids, targets, none, callback, data);
}

int Snmp::notify_register(const OidCollection& ids, const TargetCollection& targets,
                          const AddressCollection& addresses, snmp_callback callback, void* data)
{
    notifycallback = callback;
    notifycallback_data = data;
    notifyEventList->DeleteEntry(this);
    return notifyEventList->AddEntry(this, ids, targets, addresses);
}

int Snmp::notify_unregister()
{
    notifycallback = nullptr;
    notifycallback_data = nullptr;
    if (notifyEventList)
        notifyEventList->DeleteEntry(this);
    return 0;
}

int Snmp::get_notify_filter(OidCollection& ids, TargetCollection& targets)
{
    CNotifyEvent* entry = notifyEventList ? notifyEventList->GetEntry(this) : nullptr;
    if (entry) {
        entry->GetFilter(ids, targets);
    } else {
        ids.clear();
        targets.clear();
    }
    return 0;
}
