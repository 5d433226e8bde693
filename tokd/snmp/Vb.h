/*
 * Pairs a name with a polymorphic value that is set and read through overloads picked by the
 * argument's C++ type; copies do not share a value object.
 */
#ifndef TOKD_SNMP_VB_H
#define TOKD_SNMP_VB_H
// One variable binding: a name and an owned, typed value (or none).

#include "Oid.h"
#include "OctetStr.h"

class Vb {
public:
    Vb();
    Vb(const Oid& name);
    Vb(const Vb& other);
    Vb& operator=(const Vb& other);
    ~Vb();

    void set_oid(const Oid& name) { iv_vb_oid = name; }
    void get_oid(Oid& name) const { name = iv_vb_oid; }

    void set_value(int value);
    void set_value(long value);
    void set_value(unsigned long value);
    void set_value(const SnmpSyntax& value);
    void set_value(const char* text);
    void set_null();

    int get_value(int& value) const;
    int get_value(long& value) const;
    int get_value(unsigned long& value) const;
    int get_value(unsigned char* octets, unsigned long& len) const;
    int get_value(unsigned char* octets, unsigned long& len, unsigned long maxlen) const;
    int get_value(char* text) const;
    int get_value(SnmpSyntax& value) const;

    SmiUINT32 get_syntax() const;
    const char* get_printable_value();
    const char* get_printable_oid();
    int valid() const;

    friend void set_exception_status(Vb* vb, SmiUINT32 status);

private:
    void drop();
    Oid iv_vb_oid;
    // Deleted by this binding, so no two bindings may hold the same pointer.
    SnmpSyntax* iv_vb_value;
    // Zero means none. Any other number is what get_syntax() reports, ahead of the value's own
    // syntax.
    SmiUINT32 exception_status;
};

void set_exception_status(Vb* vb, SmiUINT32 status);

#endif
