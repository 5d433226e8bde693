#ifndef TOKD_SNMP_SYNTAX_H
#define TOKD_SNMP_SYNTAX_H
// Every SNMP value is an object of a class derived from SnmpSyntax. Bad
// input never throws: it shows in valid().

#include "SnmpSmi.h"

class SnmpSyntax {
public:
    virtual const char* get_printable() = 0;
    virtual SmiUINT32 get_syntax() const = 0;
    virtual SnmpSyntax* clone() const = 0;
    virtual ~SnmpSyntax() {}
    virtual SnmpSyntax& operator=(SnmpSyntax&) { return *this; }
    virtual int valid() const = 0;

    // The plain form, read by the encoder and by assignments between
    // classes.
    const SmiVALUE& smi() const { return smival; }

protected:
    SmiVALUE smival;
};

class SnmpInt32 : public SnmpSyntax {
public:
    SnmpInt32();
    SnmpInt32(long value);
    SnmpInt32(const SnmpInt32& other);
    SnmpInt32& operator=(long value);
    SnmpInt32& operator=(const SnmpInt32& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    operator long() const { return smival.value.sNumber; }
    const char* get_printable() override;
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_INT; }
    SnmpSyntax* clone() const override { return new SnmpInt32(*this); }
    int valid() const override { return valid_flag; }

protected:
    int valid_flag;
    char output_buffer[15];
};

class SnmpUInt32 : public SnmpSyntax {
public:
    SnmpUInt32();
    SnmpUInt32(unsigned long value);
    SnmpUInt32(const SnmpUInt32& other);
    SnmpUInt32& operator=(unsigned long value);
    SnmpUInt32& operator=(const SnmpUInt32& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    operator unsigned long() const { return smival.value.uNumber; }
    const char* get_printable() override;
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_UINT32; }
    SnmpSyntax* clone() const override { return new SnmpUInt32(*this); }
    int valid() const override { return valid_flag; }

protected:
    // Takes a number word from a value whose syntax is in accepted[].
    void assignFrom(SnmpSyntax& value, const SmiUINT32* accepted, int count);
    void setNumber(unsigned long value);
    int valid_flag;
    char output_buffer[15];
};

class Counter32 : public SnmpUInt32 {
public:
    Counter32();
    Counter32(unsigned long value);
    Counter32(const Counter32& other);
    Counter32& operator=(unsigned long value);
    Counter32& operator=(const Counter32& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_CNTR32; }
    SnmpSyntax* clone() const override { return new Counter32(*this); }
};

class Gauge32 : public SnmpUInt32 {
public:
    Gauge32();
    Gauge32(unsigned long value);
    Gauge32(const Gauge32& other);
    Gauge32& operator=(unsigned long value);
    Gauge32& operator=(const Gauge32& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_GAUGE32; }
    SnmpSyntax* clone() const override { return new Gauge32(*this); }
};

class TimeTicks : public SnmpUInt32 {
public:
    TimeTicks();
    TimeTicks(unsigned long value);
    TimeTicks(const TimeTicks& other);
    TimeTicks& operator=(unsigned long value);
    TimeTicks& operator=(const TimeTicks& other);
    SnmpSyntax& operator=(SnmpSyntax& value) override;
    const char* get_printable() override;
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_TIMETICKS; }
    SnmpSyntax* clone() const override { return new TimeTicks(*this); }

protected:
    char output_buffer[30];
};

class Counter64 : public SnmpSyntax {
public:
    Counter64();
    Counter64(unsigned long low);
    Counter64(unsigned long high, unsigned long low);
    Counter64(const Counter64& other);
    Counter64& operator=(const Counter64& other);
    Counter64& operator=(unsigned long low);
    SnmpSyntax& operator=(SnmpSyntax& value) override;

    unsigned long high() const { return smival.value.hNumber.hipart; }
    unsigned long low() const { return smival.value.hNumber.lopart; }
    void set_high(unsigned long value);
    void set_low(unsigned long value);

    const char* get_printable() override;
    SmiUINT32 get_syntax() const override { return sNMP_SYNTAX_CNTR64; }
    SnmpSyntax* clone() const override { return new Counter64(*this); }
    int valid() const override { return 1; }

    static long double c64_to_ld(const Counter64& value);
    static Counter64 ld_to_c64(long double value);

    friend Counter64 operator+(const Counter64& a, const Counter64& b);
    friend Counter64 operator-(const Counter64& a, const Counter64& b);
    friend Counter64 operator*(const Counter64& a, const Counter64& b);
    friend Counter64 operator/(const Counter64& a, const Counter64& b);
    friend Counter64 operator+(unsigned long a, const Counter64& b);
    friend Counter64 operator-(unsigned long a, const Counter64& b);
    friend Counter64 operator*(unsigned long a, const Counter64& b);
    friend Counter64 operator/(unsigned long a, const Counter64& b);
    friend bool operator==(const Counter64& a, const Counter64& b);
    friend bool operator!=(const Counter64& a, const Counter64& b);
    friend bool operator<(const Counter64& a, const Counter64& b);
    friend bool operator<=(const Counter64& a, const Counter64& b);
    friend bool operator>(const Counter64& a, const Counter64& b);
    friend bool operator>=(const Counter64& a, const Counter64& b);

protected:
    char output_buffer[30];
};

#endif
