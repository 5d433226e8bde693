#ifndef TOKD_SNMP_SESSION_H
#define TOKD_SNMP_SESSION_H
// The session: one UDP socket, the manager operations in a blocking and a
// callback form, trap sending and notification listening. Results: 0,
// negative library codes (ZV_*), or positive SNMP error statuses.

#include "Address.h"
#include "Collection.h"
#include "MessageQueue.h"
#include "NotifyQueue.h"
#include "Oid.h"
#include "Pdu.h"
#include "SnmpMessage.h"
#include "Target.h"

#include <cstddef>

// Request codes kept in a Pdu's type between a callback-form call and the
// engine.
enum { sNMP_PDU_GET_ASYNC = 21, sNMP_PDU_GETNEXT_ASYNC = 22, sNMP_PDU_SET_ASYNC = 23, sNMP_PDU_GETBULK_ASYNC = 24 };

class Snmp {
public:
    Snmp(int& status, unsigned short port = 0);
    virtual ~Snmp();
    Snmp(const Snmp&) = delete;
    Snmp& operator=(const Snmp&) = delete;

    virtual int cancel(unsigned long rid);
    virtual int get(Pdu& pdu, SnmpTarget& target);
    virtual int get(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data);
    virtual int get_next(Pdu& pdu, SnmpTarget& target);
    virtual int get_next(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data);
    virtual int set(Pdu& pdu, SnmpTarget& target);
    virtual int set(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data);
    virtual int get_bulk(Pdu& pdu, SnmpTarget& target, int non_repeaters, int max_reps);
    virtual int get_bulk(Pdu& pdu, SnmpTarget& target, int non_repeaters, int max_reps, snmp_callback callback,
                         void* data);
    virtual int trap(Pdu& pdu, SnmpTarget& target);
    virtual int inform(Pdu& pdu, SnmpTarget& target);
    virtual int inform(Pdu& pdu, SnmpTarget& target, snmp_callback callback, void* data);
    virtual int notify_register(const OidCollection& ids, const TargetCollection& targets, snmp_callback callback,
                                void* data);
    virtual int notify_register(const OidCollection& ids, const TargetCollection& targets,
                                const AddressCollection& addresses, snmp_callback callback, void* data);
    virtual int notify_unregister();
    virtual int get_notify_filter(OidCollection& ids, TargetCollection& targets);

    snmp_callback get_notify_callback() const { return notifycallback; }
    void* get_notify_callback_data() const { return notifycallback_data; }
    static const char* error_msg(int code);

    // The socket, for a program that runs its own select().
    int get_socket() const { return static_cast<int>(iv_snmp_session); }

private:
    int snmp_engine(Pdu& pdu, long non_repeaters, long max_reps, SnmpTarget& target, snmp_callback callback,
                    void* data);
    unsigned long MyMakeReqId();

    unsigned long iv_snmp_session;
    int construct_status;
    // The session's own notification filters: kept null (the listener's
    // entry holds the filters it was given).
    [[maybe_unused]] TargetCollection* notify_targets;
    [[maybe_unused]] OidCollection* notify_ids;
    [[maybe_unused]] AddressCollection* listen_addresses;
    snmp_callback notifycallback;
    void* notifycallback_data;
};

int send_snmp_request(int socket, const unsigned char* octets, size_t length, Address& address);
int receive_snmp_response(int socket, Pdu& pdu);
int receive_snmp_notification(int socket, Pdu& pdu, CTarget& target);

#endif
