#include "MessageQueue.h"

#include "Snmp.h"

#include <cstring>

CSNMPMessage::CSNMPMessage(unsigned long id, Snmp* session, int socket, SnmpTarget& target, const Pdu& pdu,
                           const unsigned char* rawPdu, size_t rawPduLen, const Address& address,
                           snmp_callback callback, void* callData)
    : m_uniqueId(id), m_snmp(session), m_socket(socket), m_target(target.clone()), m_pdu(pdu),
      m_rawPdu(new unsigned char[rawPduLen ? rawPduLen : 1]), m_rawPduLen(rawPduLen),
      m_address(static_cast<Address*>(address.clone())), m_callBack(callback), m_callData(callData), m_reason(0),
      m_received(0)
{
    set_error_status(&m_pdu, 0);
    set_error_index(&m_pdu, 0);
    set_request_id(&m_pdu, id);
    if (rawPduLen)
        memcpy(m_rawPdu, rawPdu, rawPduLen);
    SetSendTime();
}

CSNMPMessage::~CSNMPMessage()
{
    delete[] m_rawPdu;
    delete m_address;
    delete m_target;
}

void CSNMPMessage::SetSendTime()
{
    m_sendTime.refresh();
    m_sendTime += static_cast<long>(m_target->get_timeout() * 10);
}

void CSNMPMessage::GetPdu(int& reason, Pdu& pdu) const
{
    pdu = m_pdu;
    reason = m_reason;
}

void CSNMPMessage::SetPdu(int reason, const Pdu& pdu)
{
    m_pdu = pdu;
    m_reason = reason;
    m_received = 1;
}

int CSNMPMessage::Callback(int reason)
{
    if (m_callBack == nullptr)
        return 1;
    snmp_callback callback = m_callBack;
    m_callBack = nullptr;
    callback(reason, m_snmp, m_pdu, *m_target, m_callData);
    return 0;
}

int CSNMPMessage::ResendMessage()
{
    if (m_received) {
        SetSendTime();
        return 0;
    }
    if (m_target->get_retry() <= 0) {
        Callback(ZV_TIMEOUT);
        return ZV_TIMEOUT;
    }
    m_target->set_retry(m_target->get_retry() - 1);
    SetSendTime();
    if (send_snmp_request(m_socket, m_rawPdu, m_rawPduLen, *m_address) != 0)
        return ZV_TRANSPORT_FAILED;
    return 0;
}

// ---- the queue -----------------------------------------------------------------

CSNMPMessageQueue::CSNMPMessageQueue() : m_stackTop(0) { m_idStack[0] = 0; }

CSNMPMessage* CSNMPMessageQueue::AddEntry(unsigned long id, Snmp* session, int socket, SnmpTarget& target,
                                          const Pdu& pdu, const unsigned char* rawPdu, size_t rawPduLen,
                                          const Address& address, snmp_callback callback, void* callData)
{
    CSNMPMessage* msg =
        new CSNMPMessage(id, session, socket, target, pdu, rawPdu, rawPduLen, address, callback, callData);
    m_list.push_front(msg);
    return msg;
}

CSNMPMessage* CSNMPMessageQueue::GetEntry(unsigned long id)
{
    return m_list.find([id](const CSNMPMessage* m) { return m->GetId() == id; });
}

int CSNMPMessageQueue::DeleteEntry(unsigned long id)
{
    return m_list.erase_first([id](const CSNMPMessage* m) { return m->GetId() == id; }) ? 0 : ZV_INVALID_REQID;
}

void CSNMPMessageQueue::DeleteSocketEntry(int socket)
{
    while (CSNMPMessage* found = m_list.find([socket](const CSNMPMessage* m) { return m->GetSocket() == socket; })) {
        unsigned long id = found->GetId();
        found->Callback(ZV_SESSION_CLOSING);
        DeleteEntry(id);
    }
}

CSNMPMessage* CSNMPMessageQueue::earliest()
{
    CSNMPMessage* best = nullptr;
    msec bestTime;
    for (auto e = m_list.first(); e; e = e->next) {
        msec t;
        e->item->GetSendTime(t);
        if (best == nullptr || t < bestTime) {
            best = e->item;
            bestTime = t;
        }
    }
    return best;
}

int CSNMPMessageQueue::GetNextTimeout(msec& timeout)
{
    CSNMPMessage* e = earliest();
    if (e == nullptr)
        return 1;
    e->GetSendTime(timeout);
    return 0;
}

void CSNMPMessageQueue::GetFdSets(int& maxfds, fd_set& readfds, fd_set&, fd_set&)
{
    for (auto e = m_list.first(); e; e = e->next) {
        int fd = e->item->GetSocket();
        if (fd < 0 || fd >= FD_SETSIZE)
            continue;
        FD_SET(fd, &readfds);
        if (fd + 1 > maxfds)
            maxfds = fd + 1;
    }
}

int CSNMPMessageQueue::HandleEvents(int maxfds, const fd_set& readfds, const fd_set&, const fd_set&)
{
    for (int fd = 0; fd < maxfds; ++fd) {
        if (!FD_ISSET(fd, &readfds))
            continue;
        if (!m_list.find([fd](const CSNMPMessage* m) { return m->GetSocket() == fd; }))
            continue;
        Pdu pdu;
        set_request_id(&pdu, 0);
        int status = receive_snmp_response(fd, pdu);
        unsigned long id = pdu.get_request_id();
        if (id == 0)
            continue;
        CSNMPMessage* msg = GetEntry(id);
        if (msg == nullptr)
            continue;
        msg->SetPdu(status, pdu);
        if (msg->Callback(ZV_RESPONSE) == 0)
            DeleteEntry(id);
    }
    return 0;
}

int CSNMPMessageQueue::DoRetries(const msec& now)
{
    int status = 0;
    for (;;) {
        CSNMPMessage* msg = earliest();
        if (msg == nullptr)
            return status;
        msec t;
        msg->GetSendTime(t);
        if (t > now)
            return status;
        unsigned long id = msg->GetId();
        status = msg->ResendMessage();
        if (status == ZV_TIMEOUT) {
            DeleteEntry(id);
            continue;
        }
        if (status != 0)
            return status;
        // With a zero time-out the entry is due again at once; it waits for
        // the next pass rather than holding this one for ever.
        msg->GetSendTime(t);
        if (!(t > now))
            return status;
    }
}

int CSNMPMessageQueue::Done()
{
    unsigned long top = m_idStack[m_stackTop];
    if (top == 0)
        return 0;
    CSNMPMessage* msg = GetEntry(top);
    if (msg == nullptr)
        return 1;
    return msg->GetReceived();
}

void CSNMPMessageQueue::PushId(unsigned long id)
{
    if (m_stackTop + 1 < ID_STACK)
        m_idStack[++m_stackTop] = id;
}

unsigned long CSNMPMessageQueue::PopId()
{
    if (m_stackTop <= 0)
        return 0;
    unsigned long id = m_idStack[m_stackTop];
    m_idStack[m_stackTop--] = 0;
    return id;
}
