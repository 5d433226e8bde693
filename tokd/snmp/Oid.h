#ifndef TOKD_SNMP_OID_H
#define TOKD_SNMP_OID_H
// An SNMP object identifier: unsigned sub-identifiers with a dotted text
// form. Valid exactly when it holds at least one sub-identifier.

#include "SnmpSyntax.h"

#include <cstddef>

class Oid : public SnmpSyntax {
public:
    Oid();
    Oid(const char* text);
    Oid(const unsigned long* raw, int count);
    Oid(const Oid& other);
    ~Oid() override;

    Oid& operator=(const char* text);
    Oid& operator=(const Oid& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;

    void set_data(const unsigned long* raw, unsigned int count);
    unsigned long len() const { return smival.value.oid.len; }
    const SmiOID& oidval() const { return smival.value.oid; }
    unsigned long& operator[](int position) { return smival.value.oid.ptr[position]; }
    unsigned long operator[](int position) const { return smival.value.oid.ptr[position]; }

    void trim(unsigned long n = 1);
    Oid& operator+=(const char* text);
    Oid& operator+=(unsigned long number);
    Oid& operator+=(const Oid& other);

    const char* get_printable() override;
    const char* get_printable(unsigned long n);
    const char* get_printable(unsigned long start, unsigned long n);

    int nCompare(unsigned long n, const Oid& o) const;
    int RnCompare(unsigned long n, const Oid& o) const;

    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_OID; }
    SnmpSyntax* clone() const override { return new Oid(*this); }
    int valid() const override { return smival.value.oid.ptr != nullptr; }

    friend bool operator==(const Oid& a, const Oid& b);
    friend bool operator!=(const Oid& a, const Oid& b);
    friend bool operator<(const Oid& a, const Oid& b);
    friend bool operator<=(const Oid& a, const Oid& b);
    friend bool operator>(const Oid& a, const Oid& b);
    friend bool operator>=(const Oid& a, const Oid& b);
    friend bool operator==(const Oid& a, const char* b);
    friend bool operator!=(const Oid& a, const char* b);
    friend bool operator<(const Oid& a, const char* b);
    friend bool operator<=(const Oid& a, const char* b);
    friend bool operator>(const Oid& a, const char* b);
    friend bool operator>=(const Oid& a, const char* b);

private:
    void clear();
    void parseInto(const char* text);
    const char* printRange(unsigned long start, unsigned long n);
    unsigned long capacity;
    char* iv_str;
};

// Dotted text to sub-identifiers: 0 on success, -1 when the text does not
// parse. The caller frees *out with delete[].
int StrToOid(const char* text, SmiOID* out);

// n sub-identifiers to dotted text in `text` (room for `size` characters
// with the terminator): 0, or -1 when the text would not fit (then it holds
// what fitted).
int OidToStr(const unsigned long* ids, unsigned long n, char* text, size_t size);

#endif
