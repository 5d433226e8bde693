#ifndef TOKD_SNMP_NOTIFYQUEUE_H
#define TOKD_SNMP_NOTIFYQUEUE_H
// The sessions that listen for traps and informs, with their filters, and
// the one socket on which notifications arrive.

#include "Address.h"
#include "Collection.h"
#include "EventList.h"
#include "Oid.h"
#include "Pdu.h"
#include "Target.h"

class Snmp;

typedef SnmpCollection<CTarget> TargetCollection;
typedef SnmpCollection<Oid> OidCollection;
typedef SnmpCollection<GenAddress> AddressCollection;

class CNotifyEvent {
public:
    CNotifyEvent(Snmp* session, const OidCollection& ids, const TargetCollection& targets,
                 const AddressCollection& addresses);
    Snmp* GetId() const { return m_snmp; }
    int notify_filter(const Oid& trapid, SnmpTarget& sender) const;
    int Callback(SnmpTarget& sender, Pdu& pdu, int status);
    void GetFilter(OidCollection& ids, TargetCollection& targets) const;

private:
    Snmp* m_snmp;
    TargetCollection notify_targets;
    OidCollection notify_ids;
    AddressCollection notify_addresses;
};

class CNotifyEventQueue : public CEvents {
public:
    CNotifyEventQueue();
    ~CNotifyEventQueue() override;

    int AddEntry(Snmp* session, const OidCollection& ids, const TargetCollection& targets,
                 const AddressCollection& addresses);
    CNotifyEvent* GetEntry(Snmp* session);
    void DeleteEntry(Snmp* session);

    int GetNextTimeout(msec&) override { return 1; }
    void GetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds) override;
    int GetCount() override { return m_list.size(); }
    int HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds, const fd_set& exceptfds) override;
    int DoRetries(const msec&) override { return 0; }
    int Done() override { return 0; }

    int GetSocket() const { return m_notify_fd; }

private:
    void closeSocket();
    OwningList<CNotifyEvent> m_list;
    int m_notify_fd;
};

#endif
