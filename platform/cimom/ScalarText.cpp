// A value's text read by its type's grammar (see ScalarText.h).

#include "ScalarText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>

#include "CmpiCpp.h"

namespace Cimom {

namespace {

bool isDigit(char c, unsigned base)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0') < base;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

unsigned digitValue(char c)
{
    return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// An integer's text: its sign and magnitude. False where the text is no
// integerValue, or its magnitude passes 64 bits.
bool integerText(const std::string& t, bool& negative, unsigned long long& magnitude)
{
    size_t at = 0;
    negative = false;
    if (at < t.size() && (t[at] == '+' || t[at] == '-'))
        negative = t[at++] == '-';
    size_t end = t.size();
    unsigned base = 10;
    if (end - at >= 3 && t[at] == '0' && (t[at + 1] == 'x' || t[at + 1] == 'X')) {
        base = 16;
        at += 2;
    } else if (end - at >= 2 && (t[end - 1] == 'b' || t[end - 1] == 'B')) {
        base = 2;
        end--;
    } else if (end - at >= 2 && t[at] == '0') {
        base = 8;
        at++;
    }
    if (at == end)
        return false;
    magnitude = 0;
    for (size_t i = at; i < end; i++) {
        if (!isDigit(t[i], base))
            return false;
        const unsigned d = digitValue(t[i]);
        if (magnitude > (std::numeric_limits<unsigned long long>::max() - d) / base)
            return false;
        magnitude = magnitude * base + d;
    }
    return true;
}

} // namespace

bool integerInto(CMPIType type, bool negative, unsigned long long m, CMPIValue& out)
{
    const bool isSigned = (type & CMPI_SINT) == CMPI_SINT;
    const unsigned bits = 8u << ((type >> 4) & 3);
    if (!isSigned) {
        const unsigned long long max = bits == 64 ? std::numeric_limits<unsigned long long>::max() : (1ULL << bits) - 1;
        if ((negative && m != 0) || m > max)
            return false;
        switch (type) {
        case CMPI_uint8: out.uint8 = static_cast<CMPIUint8>(m); break;
        case CMPI_uint16: out.uint16 = static_cast<CMPIUint16>(m); break;
        case CMPI_uint32: out.uint32 = static_cast<CMPIUint32>(m); break;
        default: out.uint64 = m; break;
        }
        return true;
    }
    const unsigned long long limit = (1ULL << (bits - 1)) - (negative ? 0 : 1);
    if (m > limit)
        return false;
    const long long v = negative ? static_cast<long long>(0 - m) : static_cast<long long>(m);
    switch (type) {
    case CMPI_sint8: out.sint8 = static_cast<CMPISint8>(v); break;
    case CMPI_sint16: out.sint16 = static_cast<CMPISint16>(v); break;
    case CMPI_sint32: out.sint32 = static_cast<CMPISint32>(v); break;
    default: out.sint64 = v; break;
    }
    return true;
}

namespace {

// Whether the text is a realValue.
bool realText(const std::string& t)
{
    size_t at = 0;
    if (at < t.size() && (t[at] == '+' || t[at] == '-'))
        at++;
    while (at < t.size() && isDigit(t[at], 10))
        at++;
    if (at == t.size() || t[at] != '.')
        return false;
    const size_t fraction = ++at;
    while (at < t.size() && isDigit(t[at], 10))
        at++;
    if (at == fraction)
        return false;
    if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
        at++;
        if (at < t.size() && (t[at] == '+' || t[at] == '-'))
            at++;
        const size_t exponent = at;
        while (at < t.size() && isDigit(t[at], 10))
            at++;
        if (at == exponent)
            return false;
    }
    return at == t.size();
}

bool setReal(CMPIType type, const std::string& t, CMPIValue& out)
{
    if (t == "NaN" || t == "INF" || t == "-INF") {
        const double v = t == "NaN" ? std::numeric_limits<double>::quiet_NaN()
                                    : (t[0] == '-' ? -1 : 1) * std::numeric_limits<double>::infinity();
        if (type == CMPI_real32)
            out.real32 = static_cast<CMPIReal32>(v);
        else
            out.real64 = v;
        return true;
    }
    if (!realText(t))
        return false;
    // (Rounded to the type once, as written: a real32 is not first a
    // real64. An underflow is the nearest the type holds.)
    if (type == CMPI_real32) {
        out.real32 = strtof(t.c_str(), nullptr);
        return std::isfinite(out.real32);
    }
    out.real64 = strtod(t.c_str(), nullptr);
    return std::isfinite(out.real64);
}

// One character's code, of one to four bytes of UTF-8 (no overlong form,
// no surrogate).
bool oneCharacter(const std::string& t, unsigned& code)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(t.data());
    const size_t n = t.size();
    if (n == 0)
        return false;
    const size_t want = b[0] < 0x80 ? 1 : (b[0] & 0xe0) == 0xc0 ? 2 : (b[0] & 0xf0) == 0xe0 ? 3 : (b[0] & 0xf8) == 0xf0 ? 4 : 0;
    if (want == 0 || n != want)
        return false;
    code = want == 1 ? b[0] : b[0] & (0x7fu >> want);
    for (size_t i = 1; i < n; i++) {
        if ((b[i] & 0xc0) != 0x80)
            return false;
        code = code << 6 | (b[i] & 0x3fu);
    }
    static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    return code >= least[n] && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
}

} // namespace

bool readsAsScalarText(CMPIType type)
{
    switch (type) {
    case CMPI_boolean:
    case CMPI_char16:
    case CMPI_real32:
    case CMPI_real64:
    case CMPI_uint8:
    case CMPI_uint16:
    case CMPI_uint32:
    case CMPI_uint64:
    case CMPI_sint8:
    case CMPI_sint16:
    case CMPI_sint32:
    case CMPI_sint64: return true;
    default: return false;
    }
}

bool scalarFromText(CMPIType type, const std::string& text, CMPIValue& out, std::string& why)
{
    bool read = false;
    if (type == CMPI_boolean) {
        const bool t = strcasecmp(text.c_str(), "true") == 0, f = strcasecmp(text.c_str(), "false") == 0;
        read = (t || f) && text.size() == (t ? 4 : 5);
        out.boolean = t;
    } else if (type == CMPI_char16) {
        unsigned code = 0;
        // (A char16 holds one of the first 65,536.)
        read = oneCharacter(text, code) && code <= 0xffff;
        out.char16 = static_cast<CMPIChar16>(code);
    } else if (type == CMPI_real32 || type == CMPI_real64) {
        read = setReal(type, text, out);
    } else if (readsAsScalarText(type)) {
        bool negative = false;
        unsigned long long magnitude = 0;
        read = integerText(text, negative, magnitude) && integerInto(type, negative, magnitude, out);
    }
    if (!read)
        why = "\"" + text + "\" is not a " + CmpiCpp::CmpiData::typeToString(type);
    return read;
}

} // namespace Cimom
