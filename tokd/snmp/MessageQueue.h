#ifndef TOKD_SNMP_MESSAGEQUEUE_H
#define TOKD_SNMP_MESSAGEQUEUE_H
// Requests waiting for their answer, with the encoded request for
// retransmission, the retry count and the due time.

#include "Address.h"
#include "EventList.h"
#include "Pdu.h"
#include "Target.h"

#include <cstddef>

class Snmp;
typedef void (*snmp_callback)(int reason, Snmp* session, Pdu& pdu, SnmpTarget& target, void* data);

class CSNMPMessage {
public:
    CSNMPMessage(unsigned long id, Snmp* session, int socket, SnmpTarget& target, const Pdu& pdu,
                 const unsigned char* rawPdu, size_t rawPduLen, const Address& address, snmp_callback callback,
                 void* callData);
    ~CSNMPMessage();
    CSNMPMessage(const CSNMPMessage&) = delete;
    CSNMPMessage& operator=(const CSNMPMessage&) = delete;

    unsigned long GetId() const { return m_uniqueId; }
    void ResetId(unsigned long id) { m_uniqueId = id; }
    void SetSendTime();
    void GetSendTime(msec& t) const { t = m_sendTime; }
    int GetSocket() const { return m_socket; }
    void GetPdu(int& reason, Pdu& pdu) const;
    void SetPdu(int reason, const Pdu& pdu);
    int GetReceived() const { return m_received; }
    int Callback(int reason);
    int ResendMessage();

private:
    unsigned long m_uniqueId;
    msec m_sendTime;
    Snmp* m_snmp;
    int m_socket;
    SnmpTarget* m_target;
    Pdu m_pdu;
    unsigned char* m_rawPdu;
    size_t m_rawPduLen;
    Address* m_address;
    snmp_callback m_callBack;
    void* m_callData;
    int m_reason;
    int m_received;
};

class CSNMPMessageQueue : public CEvents {
public:
    CSNMPMessageQueue();

    CSNMPMessage* AddEntry(unsigned long id, Snmp* session, int socket, SnmpTarget& target, const Pdu& pdu,
                           const unsigned char* rawPdu, size_t rawPduLen, const Address& address,
                           snmp_callback callback, void* callData);
    CSNMPMessage* GetEntry(unsigned long id);
    int DeleteEntry(unsigned long id);
    void DeleteSocketEntry(int socket);

    int GetNextTimeout(msec& timeout) override;
    void GetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds) override;
    int GetCount() override { return m_list.size(); }
    int HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds, const fd_set& exceptfds) override;
    int DoRetries(const msec& now) override;
    int Done() override;

    void PushId(unsigned long id);
    unsigned long PopId();
    unsigned long PeekId() const { return m_idStack[m_stackTop]; }

private:
    CSNMPMessage* earliest();
    OwningList<CSNMPMessage> m_list;
    enum { ID_STACK = 64 };
    unsigned long m_idStack[ID_STACK];
    int m_stackTop;
};

#endif
