#include "DmiElement.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

DmiElement::DmiElement(const uint8_t* raw, size_t size) : type(0), length(0), handle(0), data(nullptr), name("Unknown")
{
    if (raw != nullptr && size > 0)
        _raw.assign(raw, raw + size);
    if (_raw.size() >= 4) {
        type = _raw[0];
        length = _raw[1];
        handle = static_cast<uint16_t>(_raw[2] | (_raw[3] << 8));
    }
    data = _raw.empty() ? nullptr : _raw.data();
}

DmiElement::DmiElement(const DmiElement& other)
    : type(other.type), length(other.length), handle(other.handle), data(nullptr), name(other.name), _raw(other._raw)
{
    data = _raw.empty() ? nullptr : _raw.data();
}

DmiElement& DmiElement::operator=(const DmiElement& other)
{
    if (this != &other) {
        type = other.type;
        length = other.length;
        handle = other.handle;
        name = other.name;
        _raw = other._raw;
        data = _raw.empty() ? nullptr : _raw.data();
    }
    return *this;
}

DmiElement::~DmiElement() {}

void DmiElement::decode() {}

void DmiElement::print()
{
    printf("%s (type: %u)\n", name.c_str(), static_cast<unsigned>(type));
    printf("   Handle                     : 0x%04X\n", static_cast<unsigned>(handle));
    printf("   Length                     : %u\n", static_cast<unsigned>(length));
}

void DmiElement::printRawData()
{
    printf("   Raw Data: ");
    for (size_t i = 0; i < length && i < _raw.size(); ++i)
        printf("%02X ", static_cast<unsigned>(_raw[i]));
    printf("\n");
}

std::string DmiElement::trim(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string DmiElement::_toString(uint8_t n) const
{
    if (n == 0)
        return "Undefined";
    size_t pos = length;
    const size_t end = _raw.size();
    // A string set cut off by the end of the data read ends there.
    auto strEnd = [&](size_t p) {
        while (p < end && _raw[p] != 0)
            ++p;
        return p;
    };
    while (n > 1 && pos < end && _raw[pos] != 0) {
        pos = strEnd(pos) + 1;
        --n;
    }
    if (pos >= end || _raw[pos] == 0)
        return "Undefined";
    std::string s(reinterpret_cast<const char*>(&_raw[pos]), strEnd(pos) - pos);
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E)
            c = '.';
    }
    return s;
}

std::string DmiElement::_uuidText(size_t o) const
{
    if (!_has(o, 16))
        return std::string();
    uint32_t timeLow = 0;
    uint16_t timeMid = 0, timeHi = 0;
    _get(o, timeLow);
    _get(o + 4, timeMid);
    _get(o + 6, timeHi);
    const uint8_t* b = &_raw[o];
    if (timeHi != 0 && (timeHi & 0x11D0) != 0x11D0 && (timeHi & 0xD011) == 0xD011) {
        timeLow = __builtin_bswap32(timeLow);
        timeMid = __builtin_bswap16(timeMid);
        timeHi = __builtin_bswap16(timeHi);
    }
    char buf[64];
    snprintf(buf, sizeof buf, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", static_cast<unsigned>(timeLow),
             static_cast<unsigned>(timeMid), static_cast<unsigned>(timeHi), b[8], b[9], b[10], b[11], b[12], b[13],
             b[14], b[15]);
    std::string s(buf);
    for (char& c : s)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

bool DmiElement::_get(size_t off, uint8_t& v) const
{
    if (!_has(off, 1))
        return false;
    v = _raw[off];
    return true;
}

bool DmiElement::_get(size_t off, uint16_t& v) const
{
    if (!_has(off, 2))
        return false;
    v = static_cast<uint16_t>(_raw[off] | (_raw[off + 1] << 8));
    return true;
}

bool DmiElement::_get(size_t off, uint32_t& v) const
{
    if (!_has(off, 4))
        return false;
    v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | _raw[off + i];
    return true;
}

bool DmiElement::_get(size_t off, uint64_t& v) const
{
    if (!_has(off, 8))
        return false;
    v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | _raw[off + i];
    return true;
}

void DmiElement::_getString(size_t off, std::string& v) const
{
    uint8_t n = 0;
    if (_get(off, n))
        v = trim(_toString(n));
}

void DmiElement::_printField(const char* label, const std::string& value) const
{
    printf("   %-27s: %s\n", label, value.c_str());
}

void DmiElement::_printField(const char* label, unsigned long long value) const
{
    printf("   %-27s: %llu\n", label, value);
}

void DmiElement::_printHex(const char* label, unsigned long long value, int width) const
{
    printf("   %-27s: 0x%0*llX\n", label, width, value);
}
