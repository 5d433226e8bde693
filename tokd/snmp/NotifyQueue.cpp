#include "NotifyQueue.h"

#include "Snmp.h"

#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Where the shared socket listens: the first listen address given (an IPv4
// address, or a UDP address whose port replaces 162); every local address
// only when none is given.
void listenAddress(const AddressCollection& addresses, sockaddr_in& sin)
{
    memset(&sin, 0, sizeof(sin));
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = htonl(INADDR_ANY);
    sin.sin_port = htons(162);
    if (addresses.size() == 0)
        return;
    GenAddress first = addresses[0];
    if (first.get_type() != type_ip && first.get_type() != type_udp)
        return;
    memcpy(&sin.sin_addr.s_addr, first.smi().value.string.ptr, 4);
    if (first.get_type() == type_udp) {
        UdpAddress udp(first);
        if (udp.get_port() != 0)
            sin.sin_port = htons(udp.get_port());
    }
}

} // namespace

CNotifyEvent::CNotifyEvent(Snmp* session, const OidCollection& ids, const TargetCollection& targets,
                           const AddressCollection& addresses)
    : m_snmp(session), notify_targets(targets), notify_ids(ids), notify_addresses(addresses)
{
}

void CNotifyEvent::GetFilter(OidCollection& ids, TargetCollection& targets) const
{
    ids = notify_ids;
    targets = notify_targets;
}

int CNotifyEvent::notify_filter(const Oid& trapid, SnmpTarget& sender) const
{
    bool idOk = notify_ids.size() == 0;
    for (int i = 0; !idOk && i < notify_ids.size(); ++i)
        idOk = notify_ids[i] == trapid;
    if (!idOk)
        return 0;
    if (notify_targets.size() == 0)
        return 1;
    GenAddress senderAddress;
    sender.get_address(senderAddress);
    if (!senderAddress.valid())
        return 0;
    OctetStr senderCommunity;
    CTarget* senderC = dynamic_cast<CTarget*>(&sender);
    if (senderC)
        senderC->get_readcommunity(senderCommunity);
    for (int i = 0; i < notify_targets.size(); ++i) {
        CTarget t = notify_targets[i];
        GenAddress a;
        t.get_address(a);
        OctetStr community;
        t.get_readcommunity(community);
        if (a.valid() && strcmp(a, senderAddress) == 0 && community == senderCommunity)
            return 1;
    }
    return 0;
}

int CNotifyEvent::Callback(SnmpTarget& sender, Pdu& pdu, int status)
{
    Oid trapid;
    pdu.get_notify_id(trapid);
    if (m_snmp == nullptr || !notify_filter(trapid, sender))
        return 1;
    snmp_callback callback = m_snmp->get_notify_callback();
    if (callback)
        callback(status == ZV_TRANSPORT_FAILED ? ZV_TRANSPORT_FAILED : ZV_NOTIFICATION, m_snmp, pdu, sender,
                 m_snmp->get_notify_callback_data());
    return 0;
}

CNotifyEventQueue::CNotifyEventQueue() : m_notify_fd(-1) {}

CNotifyEventQueue::~CNotifyEventQueue()
{
    m_list.clear();
    closeSocket();
}

void CNotifyEventQueue::closeSocket()
{
    if (m_notify_fd >= 0)
        close(m_notify_fd);
    m_notify_fd = -1;
}

int CNotifyEventQueue::AddEntry(Snmp* session, const OidCollection& ids, const TargetCollection& targets,
                                const AddressCollection& addresses)
{
    if (m_list.size() == 0 && m_notify_fd < 0) {
        m_notify_fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (m_notify_fd < 0)
            return ZV_TRANSPORT_FAILED;
        sockaddr_in sin;
        listenAddress(addresses, sin);
        if (bind(m_notify_fd, reinterpret_cast<sockaddr*>(&sin), sizeof(sin)) < 0) {
            perror("bind");
            closeSocket();
            return ZV_TRANSPORT_IN_USE;
        }
    }
    m_list.push_front(new CNotifyEvent(session, ids, targets, addresses));
    return 0;
}

CNotifyEvent* CNotifyEventQueue::GetEntry(Snmp* session)
{
    return m_list.find([session](const CNotifyEvent* e) { return e->GetId() == session; });
}

void CNotifyEventQueue::DeleteEntry(Snmp* session)
{
    m_list.erase_first([session](const CNotifyEvent* e) { return e->GetId() == session; });
    if (m_list.size() == 0)
        closeSocket();
}

void CNotifyEventQueue::GetFdSets(int& maxfds, fd_set& readfds, fd_set&, fd_set&)
{
    if (m_notify_fd < 0 || m_notify_fd >= FD_SETSIZE)
        return;
    FD_SET(m_notify_fd, &readfds);
    if (m_notify_fd + 1 > maxfds)
        maxfds = m_notify_fd + 1;
}

int CNotifyEventQueue::HandleEvents(int maxfds, const fd_set& readfds, const fd_set&, const fd_set&)
{
    if (m_notify_fd < 0 || m_notify_fd >= maxfds || !FD_ISSET(m_notify_fd, &readfds))
        return 0;
    Pdu pdu;
    CTarget sender;
    int status = receive_snmp_notification(m_notify_fd, pdu, sender);
    if (status == 0 || status == ZV_TRANSPORT_FAILED) {
        // A callback may unregister listeners: walk a snapshot of sessions.
        Snmp* sessions[64];
        int n = 0;
        for (auto e = m_list.first(); e && n < 64; e = e->next)
            sessions[n++] = e->item->GetId();
        for (int i = 0; i < n; ++i) {
            CNotifyEvent* ev = GetEntry(sessions[i]);
            if (ev)
                ev->Callback(sender, pdu, status);
        }
    }
    return status;
}
