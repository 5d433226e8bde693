#include "OctetStr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

OctetStr::OctetStr() : output_buffer(nullptr), validity(1)
{
    smival.syntax = sNMP_SYNTAX_OCTETS;
    smival.value.string.len = 0;
    smival.value.string.ptr = nullptr;
}

OctetStr::OctetStr(const char* text) : OctetStr()
{
    if (text != nullptr)
        set_data(reinterpret_cast<const unsigned char*>(text), strlen(text));
}

OctetStr::OctetStr(const unsigned char* data, unsigned long size) : OctetStr() { set_data(data, size); }

OctetStr::OctetStr(const OctetStr& other) : OctetStr()
{
    if (!other.validity) {
        validity = 0;
        return;
    }
    set_data(other.data(), other.len());
}

OctetStr::~OctetStr()
{
    delete[] smival.value.string.ptr;
    delete[] output_buffer;
}

void OctetStr::clear()
{
    delete[] smival.value.string.ptr;
    smival.value.string.ptr = nullptr;
    smival.value.string.len = 0;
}

void OctetStr::set_data(const unsigned char* data, unsigned long size)
{
    if (data == nullptr || size == 0) {
        clear();
        validity = 1;
        return;
    }
    unsigned char* copy = new unsigned char[size];
    memmove(copy, data, size);
    delete[] smival.value.string.ptr;
    smival.value.string.ptr = copy;
    smival.value.string.len = size;
    validity = 1;
}

OctetStr& OctetStr::operator=(const char* text)
{
    if (text == nullptr)
        set_data(nullptr, 0);
    else
        set_data(reinterpret_cast<const unsigned char*>(text), strlen(text));
    return *this;
}

OctetStr& OctetStr::operator=(const OctetStr& other)
{
    if (this == &other || !other.validity)
        return *this;
    set_data(other.data(), other.len());
    return *this;
}

SnmpSyntax& OctetStr::operator=(SnmpSyntax& value)
{
    if (this == &value)
        return *this;
    SmiUINT32 syntax = value.get_syntax();
    if (value.valid() && (syntax == sNMP_SYNTAX_OCTETS || syntax == sNMP_SYNTAX_IPADDR)) {
        const SmiOCTETS& s = value.smi().value.string;
        set_data(s.ptr, s.len);
    } else {
        clear();
        validity = 0;
    }
    return *this;
}

void OctetStr::append(const unsigned char* data, unsigned long size)
{
    if (data == nullptr || size == 0)
        return;
    unsigned char* joined = new unsigned char[len() + size];
    if (len())
        memcpy(joined, smival.value.string.ptr, len());
    memmove(joined + len(), data, size);
    delete[] smival.value.string.ptr;
    smival.value.string.ptr = joined;
    smival.value.string.len += size;
}

OctetStr& OctetStr::operator+=(const char* text)
{
    if (text != nullptr)
        append(reinterpret_cast<const unsigned char*>(text), strlen(text));
    return *this;
}

OctetStr& OctetStr::operator+=(unsigned char octet)
{
    append(&octet, 1);
    return *this;
}

OctetStr& OctetStr::operator+=(const OctetStr& other)
{
    if (other.validity) {
        // The other may be this string itself.
        OctetStr copy(other);
        append(copy.data(), copy.len());
    }
    return *this;
}

int OctetStr::nCompare(unsigned long n, const OctetStr& o) const
{
    if (len() == 0) {
        if (o.len() == 0)
            return 0;
        return n > 0 ? -1 : 0;
    }
    if (o.len() == 0)
        return 1;
    unsigned long common = n;
    if (len() < common)
        common = len();
    if (o.len() < common)
        common = o.len();
    for (unsigned long i = 0; i < common; ++i) {
        if (data()[i] != o.data()[i])
            return data()[i] < o.data()[i] ? -1 : 1;
    }
    return 0;
}

const char* OctetStr::get_printable()
{
    for (unsigned long i = 0; i < len(); ++i) {
        unsigned char c = data()[i];
        if (!isprint(c) && c != '\r' && c != '\n')
            return get_printable_hex();
    }
    delete[] output_buffer;
    output_buffer = new char[len() + 1];
    if (len())
        memcpy(output_buffer, data(), len());
    output_buffer[len()] = 0;
    return output_buffer;
}

const char* OctetStr::get_printable_hex()
{
    delete[] output_buffer;
    unsigned long size = len() / 16 * 72 + 73;
    output_buffer = new char[size];
    char* out = output_buffer;
    *out = 0;
    for (unsigned long line = 0; line < len(); line += 16) {
        unsigned long count = len() - line < 16 ? len() - line : 16;
        out += sprintf(out, "  ");
        for (unsigned long i = 0; i < 16; ++i) {
            if (i < count)
                out += sprintf(out, "%2.2X ", data()[line + i]);
            else
                out += sprintf(out, "   ");
        }
        out += sprintf(out, "   ");
        for (unsigned long i = 0; i < count; ++i) {
            unsigned char c = data()[line + i];
            *out++ = isprint(c) ? static_cast<char>(c) : '.';
        }
        out += sprintf(out, "\r\n");
    }
    *out = 0;
    return output_buffer;
}

namespace {
// A proper prefix is the smaller string, so that "public" never equals
// "publicX" (community checks rely on this).
int relation(const OctetStr& a, const OctetStr& b)
{
    int r = a.nCompare(b.len(), b);
    if (r == 0 && a.len() != b.len())
        r = a.len() < b.len() ? -1 : 1;
    return r;
}
} // namespace

bool operator==(const OctetStr& a, const OctetStr& b) { return relation(a, b) == 0; }
bool operator!=(const OctetStr& a, const OctetStr& b) { return relation(a, b) != 0; }
bool operator<(const OctetStr& a, const OctetStr& b) { return relation(a, b) < 0; }
bool operator<=(const OctetStr& a, const OctetStr& b) { return relation(a, b) <= 0; }
bool operator>(const OctetStr& a, const OctetStr& b) { return relation(a, b) > 0; }
bool operator>=(const OctetStr& a, const OctetStr& b) { return relation(a, b) >= 0; }
bool operator==(const OctetStr& a, const char* b) { return a == OctetStr(b); }
bool operator!=(const OctetStr& a, const char* b) { return a != OctetStr(b); }
bool operator<(const OctetStr& a, const char* b) { return a < OctetStr(b); }
bool operator<=(const OctetStr& a, const char* b) { return a <= OctetStr(b); }
bool operator>(const OctetStr& a, const char* b) { return a > OctetStr(b); }
bool operator>=(const OctetStr& a, const char* b) { return a >= OctetStr(b); }
