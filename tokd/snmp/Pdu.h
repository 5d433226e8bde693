#ifndef TOKD_SNMP_PDU_H
#define TOKD_SNMP_PDU_H
// An ordered list of at most PDU_MAX_VBS bindings with the request, error
// and notification fields.

#include "SnmpSyntax.h"
#include "Vb.h"

enum { PDU_MAX_VBS = 25 };

class Pdu {
public:
    Pdu();
    Pdu(const Vb* vbs, int count);
    Pdu(const Pdu& other);
    Pdu& operator=(const Pdu& other);
    ~Pdu();

    Pdu& operator+=(const Vb& vb);
    int get_vblist(Vb* vbs, int count) const;
    int set_vblist(const Vb* vbs, int count);
    int get_vb(Vb& vb, int index) const;
    int set_vb(const Vb& vb, int index);
    int get_vb_count() const { return vb_count; }
    int get_error_status() const { return error_status; }
    int get_error_index() const { return error_index; }
    unsigned long get_request_id() const { return request_id; }
    unsigned short get_type() const { return pdu_type; }
    void set_type(unsigned short type) { pdu_type = type; }
    int valid() const { return validity; }
    int trim(int n = 1);
    int delete_vb(int position);

    void set_notify_timestamp(const TimeTicks& stamp) { notify_timestamp = stamp; }
    void get_notify_timestamp(TimeTicks& stamp) const { stamp = notify_timestamp; }
    void set_notify_id(const Oid& id) { notify_id = id; }
    void get_notify_id(Oid& id) const { id = notify_id; }
    void set_notify_enterprise(const Oid& enterprise) { notify_enterprise = enterprise; }
    void get_notify_enterprise(Oid& enterprise) const { enterprise = notify_enterprise; }

    friend void set_error_status(Pdu* pdu, int status);
    friend void set_error_index(Pdu* pdu, int index);
    friend void set_request_id(Pdu* pdu, unsigned long id);
    friend void clear_error_status(Pdu* pdu);
    friend void clear_error_index(Pdu* pdu);

private:
    void deleteAll();
    Vb* vbs[PDU_MAX_VBS];
    int vb_count;
    int error_status;
    int error_index;
    int validity;
    unsigned long request_id;
    unsigned short pdu_type;
    TimeTicks notify_timestamp;
    Oid notify_id;
    Oid notify_enterprise;
};

void set_error_status(Pdu* pdu, int status);
void set_error_index(Pdu* pdu, int index);
void set_request_id(Pdu* pdu, unsigned long id);
void clear_error_status(Pdu* pdu);
void clear_error_index(Pdu* pdu);

#endif
