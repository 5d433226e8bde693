#include "JsonText.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "CmpiCpp.h"

namespace CmpiCpp {

namespace {

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

void appendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

void JsonCursor::malformed() const
{
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager sent a malformed answer");
}

std::string JsonCursor::string()
{
    std::string out;
    string(out);
    return out;
}

void JsonCursor::string(std::string& out)
{
    expect('"');
    // (Its end found first, so that its text is written at once into room
    // made for it: what comes out is never longer than what it came as.)
    const char* end = stringEnd();
    out.resize(static_cast<size_t>(end - _p));
    char* to = &out[0];
    char* const start = to;
    auto put = [&](char c) { *to++ = c; };
    while (_p < end) {
        const char* slash = static_cast<const char*>(memchr(_p, '\\', static_cast<size_t>(end - _p)));
        const char* run = slash ? slash : end;
        memcpy(to, _p, static_cast<size_t>(run - _p));
        to += run - _p;
        _p = run;
        if (slash == nullptr)
            break;
        _p++;
        char e = *_p++; // (the closing quote is past the last backslash's own character)
        switch (e) {
        case '"': put('"'); break;
        case '\\': put('\\'); break;
        case '/': put('/'); break;
        case 'b': put('\b'); break;
        case 'f': put('\f'); break;
        case 'n': put('\n'); break;
        case 'r': put('\r'); break;
        case 't': put('\t'); break;
        case 'u': {
            auto four = [&]() {
                char digits[5] = {};
                for (int i = 0; i < 4; i++) {
                    if (_p >= end || !isxdigit(static_cast<unsigned char>(*_p)))
                        malformed();
                    digits[i] = *_p++;
                }
                return static_cast<unsigned>(strtoul(digits, nullptr, 16));
            };
            unsigned code = four();
            if (code >= 0xd800 && code < 0xdc00) {
                if (end - _p < 2 || _p[0] != '\\' || _p[1] != 'u')
                    malformed();
                _p += 2;
                unsigned low = four();
                if (low < 0xdc00 || low >= 0xe000)
                    malformed();
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            } else if (code >= 0xdc00 && code < 0xe000) {
                malformed();
            }
            // (Four bytes at most, for the six or twelve read.)
            std::string bytes;
            appendUtf8(bytes, code);
            memcpy(to, bytes.data(), bytes.size());
            to += bytes.size();
            break;
        }
        default: malformed();
        }
    }
    out.resize(static_cast<size_t>(to - start));
    _p = end + 1;
}

std::string_view JsonCursor::key(std::string& scratch)
{
    expect('"');
    const char* start = _p;
    while (_p < _end && *_p != '"' && *_p != '\\')
        _p++;
    if (_p < _end && *_p == '"')
        return std::string_view(start, static_cast<size_t>(_p++ - start));
    _p = start - 1; // (back to its quote, to be read with its escapes)
    string(scratch);
    return scratch;
}

const char* JsonCursor::stringEnd() const
{
    const char* from = _p;
    for (;;) {
        const char* quote = static_cast<const char*>(memchr(from, '"', static_cast<size_t>(_end - from)));
        if (quote == nullptr)
            malformed();
        // (Escaped where an odd number of backslashes come before it.)
        const char* b = quote;
        while (b > from && b[-1] == '\\')
            b--;
        if ((quote - b) % 2 == 0)
            return quote;
        from = quote + 1;
    }
}

void JsonCursor::skipString()
{
    _p++; // (past the opening quote)
    _p = stringEnd() + 1;
}

std::string JsonCursor::value()
{
    std::string out;
    value(out);
    return out;
}

void JsonCursor::value(std::string& out)
{
    out.assign(skip());
}

std::string_view JsonCursor::skip()
{
    char c = peek();
    const char* start = _p;
    if (c == '"') {
        skipString();
    } else if (c == '{' || c == '[') {
        // (What brackets or quotes, found by a table: every other character
        // of the value is stepped over.)
        static const struct Marks {
            bool at[256] = {};
            Marks()
            {
                for (unsigned char c : {'"', '{', '[', '}', ']'})
                    at[c] = true;
            }
        } marks;
        int depth = 0;
        while (_p < _end) {
            while (_p < _end && !marks.at[static_cast<unsigned char>(*_p)])
                _p++;
            if (_p >= _end)
                break;
            char d = *_p;
            if (d == '"') {
                skipString();
                continue;
            }
            _p++;
            if (d == '{' || d == '[')
                depth++;
            else if ((d == '}' || d == ']') && --depth == 0)
                break;
        }
        if (depth != 0)
            malformed();
    } else {
        while (_p < _end && !space(*_p) && *_p != ',' && *_p != '}' && *_p != ']')
            _p++;
        if (_p == start)
            malformed();
    }
    return std::string_view(start, static_cast<size_t>(_p - start));
}

std::string takeMembers(std::string_view object,
                        const std::function<bool(std::string_view name, JsonCursor& value)>& take)
{
    JsonCursor c(object.data(), object.size());
    std::string rest = "{", scratch;
    c.expect('{');
    for (bool more = c.first('}'); more; more = c.next('}')) {
        c.peek();
        const char* from = c.at();
        std::string_view name = c.key(scratch);
        std::string_view written(from, static_cast<size_t>(c.at() - from));
        c.expect(':');
        if (take(name, c))
            continue;
        if (rest.size() > 1)
            rest += ',';
        rest.append(written) += ':';
        rest.append(c.skip());
    }
    return rest + '}';
}

} // namespace CmpiCpp
