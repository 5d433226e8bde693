#include "Pdu.h"

Pdu::Pdu() : vb_count(0), error_status(0), error_index(0), validity(1), request_id(0), pdu_type(0)
{
    for (Vb*& vb : vbs)
        vb = nullptr;
}

Pdu::Pdu(const Vb* list, int count) : Pdu()
{
    if (count == 0)
        return;
    if (list == nullptr || count < 0 || count > PDU_MAX_VBS) {
        validity = 0;
        return;
    }
    for (int i = 0; i < count; ++i)
        vbs[i] = new Vb(list[i]);
    vb_count = count;
}

Pdu::Pdu(const Pdu& other) : Pdu() { *this = other; }

Pdu& Pdu::operator=(const Pdu& other)
{
    if (this == &other)
        return *this;
    error_status = other.error_status;
    error_index = other.error_index;
    request_id = other.request_id;
    pdu_type = other.pdu_type;
    notify_id = other.notify_id;
    notify_timestamp = other.notify_timestamp;
    notify_enterprise = other.notify_enterprise;
    deleteAll();
    for (int i = 0; i < other.vb_count; ++i)
        vbs[i] = new Vb(*other.vbs[i]);
    vb_count = other.vb_count;
    validity = 1;
    return *this;
}

Pdu::~Pdu() { deleteAll(); }

void Pdu::deleteAll()
{
    for (int i = 0; i < vb_count; ++i) {
        delete vbs[i];
        vbs[i] = nullptr;
    }
    vb_count = 0;
}

Pdu& Pdu::operator+=(const Vb& vb)
{
    if (vb_count >= PDU_MAX_VBS)
        return *this;
    vbs[vb_count++] = new Vb(vb);
    validity = 1;
    return *this;
}

int Pdu::get_vblist(Vb* list, int count) const
{
    if (list == nullptr || count < 0 || count > vb_count)
        return 0;
    for (int i = 0; i < count; ++i)
        list[i] = *vbs[i];
    return 1;
}

int Pdu::set_vblist(const Vb* list, int count)
{
    if (list == nullptr || count < 0 || count > PDU_MAX_VBS)
        return 0;
    deleteAll();
    error_status = 0;
    error_index = 0;
    validity = 1;
    if (count == 0) {
        request_id = 0;
        return 0;
    }
    for (int i = 0; i < count; ++i)
        vbs[i] = new Vb(list[i]);
    vb_count = count;
    return 1;
}

int Pdu::get_vb(Vb& vb, int index) const
{
    if (index < 0 || index >= vb_count)
        return 0;
    vb = *vbs[index];
    return 1;
}

int Pdu::set_vb(const Vb& vb, int index)
{
    if (index < 0 || index >= vb_count)
        return 0;
    Vb* copy = new Vb(vb);
    delete vbs[index];
    vbs[index] = copy;
    return 1;
}

int Pdu::trim(int n)
{
    if (n < 0 || n > vb_count)
        return 0;
    for (int i = 0; i < n; ++i) {
        --vb_count;
        delete vbs[vb_count];
        vbs[vb_count] = nullptr;
    }
    return 1;
}

int Pdu::delete_vb(int position)
{
    if (position < 0 || position >= vb_count)
        return 0;
    delete vbs[position];
    for (int i = position; i + 1 < vb_count; ++i)
        vbs[i] = vbs[i + 1];
    --vb_count;
    vbs[vb_count] = nullptr;
    return 1;
}

void set_error_status(Pdu* pdu, int status)
{
    if (pdu)
        pdu->error_status = status;
}
void set_error_index(Pdu* pdu, int index)
{
    if (pdu)
        pdu->error_index = index;
}
void set_request_id(Pdu* pdu, unsigned long id)
{
    if (pdu)
        pdu->request_id = id;
}
void clear_error_status(Pdu* pdu)
{
    if (pdu)
        pdu->error_status = 0;
}
void clear_error_index(Pdu* pdu)
{
    if (pdu)
        pdu->error_index = 0;
}
