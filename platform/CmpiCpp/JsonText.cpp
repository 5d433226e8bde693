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
    out.clear();
    for (;;) {
        const char* run = _p;
        while (_p < _end && *_p != '"' && *_p != '\\')
            _p++;
        out.append(run, static_cast<size_t>(_p - run));
        if (_p >= _end)
            malformed();
        if (*_p++ == '"')
            return;
        if (_p >= _end)
            malformed();
        char e = *_p++;
        switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            auto four = [&]() {
                char digits[5] = {};
                for (int i = 0; i < 4; i++) {
                    if (_p >= _end || !isxdigit(static_cast<unsigned char>(*_p)))
                        malformed();
                    digits[i] = *_p++;
                }
                return static_cast<unsigned>(strtoul(digits, nullptr, 16));
            };
            unsigned code = four();
            if (code >= 0xd800 && code < 0xdc00) {
                if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u')
                    malformed();
                _p += 2;
                unsigned low = four();
                if (low < 0xdc00 || low >= 0xe000)
                    malformed();
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            } else if (code >= 0xdc00 && code < 0xe000) {
                malformed();
            }
            appendUtf8(out, code);
            break;
        }
        default: malformed();
        }
    }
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

void JsonCursor::skipString()
{
    const char* from = ++_p; // (past the opening quote)
    for (;;) {
        const char* quote = static_cast<const char*>(memchr(from, '"', static_cast<size_t>(_end - from)));
        if (quote == nullptr)
            malformed();
        // (Escaped where an odd number of backslashes come before it.)
        const char* b = quote;
        while (b > from && b[-1] == '\\')
            b--;
        from = quote + 1;
        if ((quote - b) % 2 == 0)
            break;
    }
    _p = from;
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
