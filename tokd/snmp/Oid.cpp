#include "Oid.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int StrToOid(const char* text, SmiOID* out)
{
    out->len = 0;
    out->ptr = nullptr;
    if (text == nullptr || *text == 0)
        return -1;
    const char* p = text;
    if (*p == '.')
        ++p;
    std::vector<unsigned long> ids;
    for (;;) {
        unsigned long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + static_cast<unsigned long>(*p - '0');
            ++p;
        }
        ids.push_back(value);
        if (*p == 0)
            break;
        if (*p != '.')
            return -1;
        ++p;
    }
    out->ptr = new unsigned long[ids.size()];
    out->len = ids.size();
    memcpy(out->ptr, ids.data(), ids.size() * sizeof(unsigned long));
    return 0;
}

Oid::Oid() : capacity(0), iv_str(nullptr)
{
    smival.syntax = sNMP_SYNTAX_OID;
    smival.value.oid.len = 0;
    smival.value.oid.ptr = nullptr;
}

Oid::Oid(const char* text) : Oid() { parseInto(text); }

Oid::Oid(const unsigned long* raw, int count) : Oid()
{
    if (raw != nullptr && count > 0)
        set_data(raw, static_cast<unsigned int>(count));
}

Oid::Oid(const Oid& other) : Oid()
{
    if (other.smival.value.oid.ptr)
        set_data(other.smival.value.oid.ptr, static_cast<unsigned int>(other.len()));
}

Oid::~Oid()
{
    delete[] smival.value.oid.ptr;
    delete[] iv_str;
}

void Oid::clear()
{
    delete[] smival.value.oid.ptr;
    smival.value.oid.ptr = nullptr;
    smival.value.oid.len = 0;
    capacity = 0;
}

void Oid::parseInto(const char* text)
{
    clear();
    SmiOID parsed;
    if (StrToOid(text, &parsed) == 0) {
        smival.value.oid = parsed;
        capacity = parsed.len;
    }
}

Oid& Oid::operator=(const char* text)
{
    parseInto(text);
    return *this;
}

Oid& Oid::operator=(const Oid& other)
{
    if (this == &other)
        return *this;
    if (other.smival.value.oid.ptr)
        set_data(other.smival.value.oid.ptr, static_cast<unsigned int>(other.len()));
    else
        clear();
    return *this;
}

SnmpSyntax& Oid::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    if (value.valid() && value.get_syntax() == sNMP_SYNTAX_OID) {
        const SmiOID& o = value.smi().value.oid;
        std::vector<unsigned long> copy(o.ptr, o.ptr + o.len);
        clear();
        set_data(copy.data(), static_cast<unsigned int>(copy.size()));
    } else {
        clear();
    }
    return *this;
}

void Oid::set_data(const unsigned long* raw, unsigned int count)
{
    if (raw == nullptr || count == 0) {
        clear();
        return;
    }
    if (count > capacity || smival.value.oid.ptr == nullptr) {
        unsigned long* grown = new unsigned long[count];
        memmove(grown, raw, count * sizeof(unsigned long));
        delete[] smival.value.oid.ptr;
        smival.value.oid.ptr = grown;
        capacity = count;
    } else {
        memmove(smival.value.oid.ptr, raw, count * sizeof(unsigned long));
    }
    smival.value.oid.len = count;
}

void Oid::trim(unsigned long n)
{
    if (n == 0 || n > len())
        return;
    if (n == len()) {
        clear();
        return;
    }
    smival.value.oid.len -= n;
}

Oid& Oid::operator+=(const char* text)
{
    std::string joined = valid() ? std::string(get_printable()) : std::string();
    if (text != nullptr && *text == '.')
        ++text;
    if (!joined.empty())
        joined += '.';
    if (text != nullptr)
        joined += text;
    parseInto(joined.c_str());
    return *this;
}

Oid& Oid::operator+=(unsigned long number)
{
    char digits[24];
    snprintf(digits, sizeof(digits), "%lu", number);
    return *this += digits;
}

Oid& Oid::operator+=(const Oid& other)
{
    if (!other.valid())
        return *this;
    std::vector<unsigned long> joined;
    if (valid())
        joined.assign(smival.value.oid.ptr, smival.value.oid.ptr + len());
    joined.insert(joined.end(), other.smival.value.oid.ptr, other.smival.value.oid.ptr + other.len());
    set_data(joined.data(), static_cast<unsigned int>(joined.size()));
    return *this;
}

int OidToStr(const unsigned long* ids, unsigned long n, char* text, size_t size)
{
    if (size == 0)
        return -1;
    size_t used = 0;
    text[0] = 0;
    for (unsigned long i = 0; i < n; ++i) {
        int w = snprintf(text + used, size - used, i == 0 ? "%lu" : ".%lu", ids[i]);
        if (w < 0 || static_cast<size_t>(w) >= size - used)
            return -1;
        used += static_cast<size_t>(w);
    }
    return 0;
}

const char* Oid::printRange(unsigned long start, unsigned long n)
{
    delete[] iv_str;
    // Room for any 64-bit sub-identifier, not only the 32-bit ones.
    size_t size = n * 21 + 1;
    iv_str = new char[size];
    OidToStr(smival.value.oid.ptr + start, n, iv_str, size);
    return iv_str;
}

const char* Oid::get_printable()
{
    return printRange(0, len());
}

const char* Oid::get_printable(unsigned long n)
{
    if (n > len())
        return printRange(0, 0);
    return printRange(len() - n, n);
}

const char* Oid::get_printable(unsigned long start, unsigned long n)
{
    if (start < 1 || start - 1 + n > len())
        return printRange(0, 0);
    return printRange(start - 1, n);
}

int Oid::nCompare(unsigned long n, const Oid& o) const
{
    if (n == 0)
        return len() == 0 ? 0 : 1;
    unsigned long common = n;
    if (len() < common)
        common = len();
    if (o.len() < common)
        common = o.len();
    for (unsigned long i = 0; i < common; ++i) {
        unsigned long a = smival.value.oid.ptr[i];
        unsigned long b = o.smival.value.oid.ptr[i];
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (n > len() || n > o.len()) {
        if (len() == o.len())
            return 0;
        return len() < o.len() ? -1 : 1;
    }
    return 0;
}

int Oid::RnCompare(unsigned long n, const Oid& o) const
{
    if (len() < n || o.len() < n)
        return -1;
    for (unsigned long i = 1; i <= n; ++i) {
        unsigned long a = smival.value.oid.ptr[len() - i];
        unsigned long b = o.smival.value.oid.ptr[o.len() - i];
        if (a != b)
            return b < a ? -1 : 1;
    }
    return 0;
}

bool operator==(const Oid& a, const Oid& b) { return a.len() == b.len() && a.nCompare(b.len(), b) == 0; }
bool operator!=(const Oid& a, const Oid& b) { return !(a == b); }
bool operator<(const Oid& a, const Oid& b)
{
    int r = a.nCompare(b.len(), b);
    if (r < 0)
        return true;
    if (r > 0)
        return false;
    return a.len() < b.len();
}
bool operator<=(const Oid& a, const Oid& b) { return a < b || a == b; }
bool operator>(const Oid& a, const Oid& b) { return !(a <= b); }
bool operator>=(const Oid& a, const Oid& b) { return !(a < b); }
bool operator==(const Oid& a, const char* b) { return a == Oid(b); }
bool operator!=(const Oid& a, const char* b) { return a != Oid(b); }
bool operator<(const Oid& a, const char* b) { return a < Oid(b); }
bool operator<=(const Oid& a, const char* b) { return a <= Oid(b); }
bool operator>(const Oid& a, const char* b) { return a > Oid(b); }
bool operator>=(const Oid& a, const char* b) { return a >= Oid(b); }
