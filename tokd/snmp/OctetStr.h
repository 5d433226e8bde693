#ifndef TOKD_SNMP_OCTETSTR_H
#define TOKD_SNMP_OCTETSTR_H
// An SNMP octet string with a printable form (text, or a hex dump when an
// octet is not printable).

#include "SnmpSyntax.h"

class OctetStr : public SnmpSyntax {
public:
    OctetStr();
    OctetStr(const char* text);
    OctetStr(const unsigned char* data, unsigned long size);
    OctetStr(const OctetStr& other);
    ~OctetStr() override;

    OctetStr& operator=(const char* text);
    OctetStr& operator=(const OctetStr& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    void set_data(const unsigned char* data, unsigned long size);

    OctetStr& operator+=(const char* text);
    OctetStr& operator+=(unsigned char octet);
    OctetStr& operator+=(const OctetStr& other);

    unsigned long len() const { return smival.value.string.len; }
    const unsigned char* data() const { return smival.value.string.ptr; }
    unsigned char& operator[](int position) { return smival.value.string.ptr[position]; }
    unsigned char operator[](int position) const { return smival.value.string.ptr[position]; }

    int nCompare(unsigned long n, const OctetStr& o) const;

    const char* get_printable() override;
    const char* get_printable_hex();
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_OCTETS; }
    SnmpSyntax* clone() const override { return new OctetStr(*this); }
    int valid() const override { return validity; }

    friend bool operator==(const OctetStr& a, const OctetStr& b);
    friend bool operator!=(const OctetStr& a, const OctetStr& b);
    friend bool operator<(const OctetStr& a, const OctetStr& b);
    friend bool operator<=(const OctetStr& a, const OctetStr& b);
    friend bool operator>(const OctetStr& a, const OctetStr& b);
    friend bool operator>=(const OctetStr& a, const OctetStr& b);
    friend bool operator==(const OctetStr& a, const char* b);
    friend bool operator!=(const OctetStr& a, const char* b);
    friend bool operator<(const OctetStr& a, const char* b);
    friend bool operator<=(const OctetStr& a, const char* b);
    friend bool operator>(const OctetStr& a, const char* b);
    friend bool operator>=(const OctetStr& a, const char* b);

private:
    void clear();
    void append(const unsigned char* data, unsigned long size);
    char* output_buffer;
    int validity;
};

#endif
