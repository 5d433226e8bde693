#include "SnmpSyntax.h"

#include <cstdint>
#include <cstdio>

namespace {

const SmiUINT32 kIntFamily[] = {sNMP_SYNTAX_INT, sNMP_SYNTAX_CNTR32, sNMP_SYNTAX_TIMETICKS, sNMP_SYNTAX_UINT32};
const SmiUINT32 kGaugeFamily[] = {sNMP_SYNTAX_INT, sNMP_SYNTAX_CNTR32, sNMP_SYNTAX_GAUGE32, sNMP_SYNTAX_TIMETICKS,
                                  sNMP_SYNTAX_UINT32};

bool accepts(SmiUINT32 syntax, const SmiUINT32* accepted, int count)
{
    for (int i = 0; i < count; ++i) {
        if (accepted[i] == syntax)
            return true;
    }
    return false;
}

// The protocol ranges are kept on every store, so that the texts always
// fit their buffers and the encoder never sees more than 32 bits.
long asInt32(long value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
unsigned long asUInt32(unsigned long value) { return value & 0xFFFFFFFFUL; }

uint64_t c64Value(const Counter64& c) { return (static_cast<uint64_t>(c.high()) << 32) | c.low(); }
Counter64 c64From(uint64_t v) { return Counter64(v >> 32, v & 0xFFFFFFFFULL); }

} // namespace

// ---- SnmpInt32 -----------------------------------------------------------

SnmpInt32::SnmpInt32() : SnmpInt32(0L) {}

SnmpInt32::SnmpInt32(long value) : valid_flag(1)
{
    smival.syntax = sNMP_SYNTAX_INT;
    smival.value.sNumber = asInt32(value);
    output_buffer[0] = 0;
}

SnmpInt32::SnmpInt32(const SnmpInt32& other) : SnmpSyntax(), valid_flag(1)
{
    smival.syntax = sNMP_SYNTAX_INT;
    smival.value.sNumber = other.smival.value.sNumber;
    output_buffer[0] = 0;
}

SnmpInt32& SnmpInt32::operator=(long value)
{
    smival.value.sNumber = asInt32(value);
    valid_flag = 1;
    return *this;
}

SnmpInt32& SnmpInt32::operator=(const SnmpInt32& other)
{
    if (this != &other) {
        smival.value.sNumber = other.smival.value.sNumber;
        valid_flag = 1;
    }
    return *this;
}

SnmpSyntax& SnmpInt32::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    valid_flag = 0;
    if (value.valid() && accepts(value.get_syntax(), kIntFamily, 4)) {
        smival.value.sNumber = asInt32(value.smi().value.sNumber);
        valid_flag = 1;
    }
    return *this;
}

const char* SnmpInt32::get_printable()
{
    snprintf(output_buffer, sizeof(output_buffer), "%ld", smival.value.sNumber);
    return output_buffer;
}

// ---- SnmpUInt32 and its kin ---------------------------------------------

SnmpUInt32::SnmpUInt32() : SnmpUInt32(0UL) {}

SnmpUInt32::SnmpUInt32(unsigned long value) : valid_flag(1)
{
    smival.syntax = sNMP_SYNTAX_UINT32;
    smival.value.uNumber = asUInt32(value);
    output_buffer[0] = 0;
}

SnmpUInt32::SnmpUInt32(const SnmpUInt32& other) : SnmpSyntax(), valid_flag(1)
{
    smival.syntax = sNMP_SYNTAX_UINT32;
    smival.value.uNumber = other.smival.value.uNumber;
    output_buffer[0] = 0;
}

void SnmpUInt32::setNumber(unsigned long value) { smival.value.uNumber = asUInt32(value); }

SnmpUInt32& SnmpUInt32::operator=(unsigned long value)
{
    setNumber(value);
    valid_flag = 1;
    return *this;
}

SnmpUInt32& SnmpUInt32::operator=(const SnmpUInt32& other)
{
    if (this != &other)
        smival.value.uNumber = other.smival.value.uNumber;
    return *this;
}

void SnmpUInt32::assignFrom(SnmpSyntax& value, const SmiUINT32* accepted, int count)
{
    if (this == &value)
        return;
    valid_flag = 0;
    if (value.valid() && accepts(value.get_syntax(), accepted, count)) {
        setNumber(value.smi().value.uNumber);
        valid_flag = 1;
    }
}

SnmpSyntax& SnmpUInt32::operator=(SnmpSyntax& value)
{
    assignFrom(value, kIntFamily, 4);
    return *this;
}

const char* SnmpUInt32::get_printable()
{
    snprintf(output_buffer, sizeof(output_buffer), "%lu", smival.value.uNumber);
    return output_buffer;
}

Counter32::Counter32() : Counter32(0UL) {}
Counter32::Counter32(unsigned long value) : SnmpUInt32(value) { smival.syntax = sNMP_SYNTAX_CNTR32; }
Counter32::Counter32(const Counter32& other) : SnmpUInt32(other) { smival.syntax = sNMP_SYNTAX_CNTR32; }
Counter32& Counter32::operator=(unsigned long value)
{
    setNumber(value);
    return *this;
}
Counter32& Counter32::operator=(const Counter32& other)
{
    SnmpUInt32::operator=(other);
    return *this;
}
SnmpSyntax& Counter32::operator=(SnmpSyntax& value)
{
    assignFrom(value, kIntFamily, 4);
    return *this;
}

Gauge32::Gauge32() : Gauge32(0UL) {}
Gauge32::Gauge32(unsigned long value) : SnmpUInt32(value) { smival.syntax = sNMP_SYNTAX_GAUGE32; }
Gauge32::Gauge32(const Gauge32& other) : SnmpUInt32(other) { smival.syntax = sNMP_SYNTAX_GAUGE32; }
Gauge32& Gauge32::operator=(unsigned long value)
{
    setNumber(value);
    return *this;
}
Gauge32& Gauge32::operator=(const Gauge32& other)
{
    SnmpUInt32::operator=(other);
    return *this;
}
SnmpSyntax& Gauge32::operator=(SnmpSyntax& value)
{
    assignFrom(value, kGaugeFamily, 5);
    return *this;
}

TimeTicks::TimeTicks() : TimeTicks(0UL) {}
TimeTicks::TimeTicks(unsigned long value) : SnmpUInt32(value)
{
    smival.syntax = sNMP_SYNTAX_TIMETICKS;
    output_buffer[0] = 0;
}
TimeTicks::TimeTicks(const TimeTicks& other) : SnmpUInt32(other)
{
    smival.syntax = sNMP_SYNTAX_TIMETICKS;
    output_buffer[0] = 0;
}
TimeTicks& TimeTicks::operator=(unsigned long value)
{
    setNumber(value);
    return *this;
}
TimeTicks& TimeTicks::operator=(const TimeTicks& other)
{
    SnmpUInt32::operator=(other);
    return *this;
}
SnmpSyntax& TimeTicks::operator=(SnmpSyntax& value)
{
    assignFrom(value, kIntFamily, 4);
    return *this;
}

const char* TimeTicks::get_printable()
{
    unsigned long t = smival.value.uNumber & 0xFFFFFFFFUL;
    unsigned long days = t / 8640000;
    unsigned long r = t % 8640000;
    unsigned long hours = r / 360000;
    unsigned long minutes = (r % 360000) / 6000;
    unsigned long seconds = (r % 6000) / 100;
    unsigned long hundredths = r % 100;
    if (days == 0)
        snprintf(output_buffer, sizeof(output_buffer), "%lu:%02lu:%02lu.%02lu", hours, minutes, seconds, hundredths);
    else if (days == 1)
        snprintf(output_buffer, sizeof(output_buffer), "1 day %lu:%02lu:%02lu.%02lu", hours, minutes, seconds,
                 hundredths);
    else
        snprintf(output_buffer, sizeof(output_buffer), "%lu days, %lu:%02lu:%02lu.%02lu", days, hours, minutes,
                 seconds, hundredths);
    return output_buffer;
}

// ---- Counter64 -------------------------------------------------------------

Counter64::Counter64() : Counter64(0UL, 0UL) {}
Counter64::Counter64(unsigned long low) : Counter64(0UL, low) {}
Counter64::Counter64(unsigned long high, unsigned long low)
{
    smival.syntax = sNMP_SYNTAX_CNTR64;
    smival.value.hNumber.hipart = asUInt32(high);
    smival.value.hNumber.lopart = asUInt32(low);
    output_buffer[0] = 0;
}
Counter64::Counter64(const Counter64& other) : Counter64(other.high(), other.low()) {}

Counter64& Counter64::operator=(const Counter64& other)
{
    smival.value.hNumber = other.smival.value.hNumber;
    return *this;
}

Counter64& Counter64::operator=(unsigned long low)
{
    smival.value.hNumber.hipart = 0;
    smival.value.hNumber.lopart = asUInt32(low);
    return *this;
}

SnmpSyntax& Counter64::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    smival.value.hNumber.hipart = 0;
    smival.value.hNumber.lopart = 0;
    if (!value.valid())
        return *this;
    switch (value.get_syntax()) {
    case sNMP_SYNTAX_INT:
    case sNMP_SYNTAX_CNTR32:
    case sNMP_SYNTAX_GAUGE32:
    case sNMP_SYNTAX_TIMETICKS:
        smival.value.hNumber.lopart = asUInt32(value.smi().value.uNumber);
        break;
    case sNMP_SYNTAX_CNTR64:
        smival.value.hNumber = value.smi().value.hNumber;
        break;
    default:
        break;
    }
    return *this;
}

void Counter64::set_high(unsigned long value) { smival.value.hNumber.hipart = asUInt32(value); }
void Counter64::set_low(unsigned long value) { smival.value.hNumber.lopart = asUInt32(value); }

const char* Counter64::get_printable()
{
    if (high() != 0)
        snprintf(output_buffer, sizeof(output_buffer), "0x%lX%08lX", high(), low());
    else
        snprintf(output_buffer, sizeof(output_buffer), "%lu", low());
    return output_buffer;
}

long double Counter64::c64_to_ld(const Counter64& value) { return static_cast<long double>(c64Value(value)); }

Counter64 Counter64::ld_to_c64(long double value)
{
    if (!(value > 0))
        return Counter64();
    if (value >= 18446744073709551616.0L)
        return Counter64(0xFFFFFFFFUL, 0xFFFFFFFFUL);
    return c64From(static_cast<uint64_t>(value));
}

// The arithmetic is done on the exact 64-bit value, wrapping like the
// counter itself; a zero divisor gives 0 rather than a trap.
Counter64 operator+(const Counter64& a, const Counter64& b) { return c64From(c64Value(a) + c64Value(b)); }
Counter64 operator-(const Counter64& a, const Counter64& b) { return c64From(c64Value(a) - c64Value(b)); }
Counter64 operator*(const Counter64& a, const Counter64& b) { return c64From(c64Value(a) * c64Value(b)); }
Counter64 operator/(const Counter64& a, const Counter64& b)
{
    uint64_t d = c64Value(b);
    return d == 0 ? Counter64() : c64From(c64Value(a) / d);
}
Counter64 operator+(unsigned long a, const Counter64& b) { return Counter64(a) + b; }
Counter64 operator-(unsigned long a, const Counter64& b) { return Counter64(a) - b; }
Counter64 operator*(unsigned long a, const Counter64& b) { return Counter64(a) * b; }
Counter64 operator/(unsigned long a, const Counter64& b) { return Counter64(a) / b; }
bool operator==(const Counter64& a, const Counter64& b) { return a.high() == b.high() && a.low() == b.low(); }
bool operator!=(const Counter64& a, const Counter64& b) { return !(a == b); }
bool operator<(const Counter64& a, const Counter64& b) { return c64Value(a) < c64Value(b); }
bool operator<=(const Counter64& a, const Counter64& b) { return c64Value(a) <= c64Value(b); }
bool operator>(const Counter64& a, const Counter64& b) { return c64Value(a) > c64Value(b); }
bool operator>=(const Counter64& a, const Counter64& b) { return c64Value(a) >= c64Value(b); }
