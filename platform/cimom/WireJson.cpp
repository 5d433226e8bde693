// The wire's JSON: CMPI values, instances and paths written straight as
// its text, and values and requests read back from it.

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "CimomInternal.h"
#include "CmpiCpp.h"
#include "ScalarText.h"
#include "Server.h"
#include "XmlText.h"

using CmpiCpp::CmpiStatus;
using nlohmann::json;

namespace Cimom {

namespace {

struct TypeName {
    const char* name;
    CMPIType type;
};
const TypeName typeNames[] = {
    {"boolean", CMPI_boolean}, {"char16", CMPI_char16}, {"real32", CMPI_real32}, {"real64", CMPI_real64},
    {"uint8", CMPI_uint8},     {"uint16", CMPI_uint16}, {"uint32", CMPI_uint32}, {"uint64", CMPI_uint64},
    {"sint8", CMPI_sint8},     {"sint16", CMPI_sint16}, {"sint32", CMPI_sint32}, {"sint64", CMPI_sint64},
    {"string", CMPI_string},   {"ref", CMPI_ref},       {"dateTime", CMPI_dateTime}, {"instance", CMPI_instance},
};

CMPIType typeOf(const std::string& name)
{
    for (const TypeName& t : typeNames)
        if (name == t.name)
            return t.type;
    throw badValue("unknown type \"" + name + "\"");
}

template <typename T> T integer(const json& j, const char* type)
{
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            unsigned long long u = j.get<unsigned long long>();
            if (u <= static_cast<unsigned long long>(std::numeric_limits<T>::max()))
                return static_cast<T>(u);
        } else {
            long long s = j.get<long long>();
            if (s >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                (s < 0 || static_cast<unsigned long long>(s) <= static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                return static_cast<T>(s);
        }
    }
    throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH, j.dump() + " is not a " + type);
}

CMPIData scalarFromJson(CMPIType t, const json& j)
{
    CMPIData d = nullData();
    d.type = t;
    if (j.is_null())
        return d;
    if (j.is_string() && readsAsScalarText(t)) {
        // A value's text, as a CIM-XML client wrote it.
        std::string why;
        if (!scalarFromText(t, j.get<std::string>(), d.value, why))
            throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH, why);
        d.state = CMPI_goodValue;
        return d;
    }
    CMPIValue v;
    v.uint64 = 0;
    switch (t) {
    case CMPI_boolean:
        if (!j.is_boolean())
            throw badValue(j.dump() + " is not a boolean");
        v.boolean = j.get<bool>() ? 1 : 0;
        break;
    case CMPI_char16: v.char16 = integer<CMPIChar16>(j, "char16"); break;
    case CMPI_uint8: v.uint8 = integer<CMPIUint8>(j, "uint8"); break;
    case CMPI_uint16: v.uint16 = integer<CMPIUint16>(j, "uint16"); break;
    case CMPI_uint32: v.uint32 = integer<CMPIUint32>(j, "uint32"); break;
    case CMPI_uint64: v.uint64 = integer<CMPIUint64>(j, "uint64"); break;
    case CMPI_sint8: v.sint8 = integer<CMPISint8>(j, "sint8"); break;
    case CMPI_sint16: v.sint16 = integer<CMPISint16>(j, "sint16"); break;
    case CMPI_sint32: v.sint32 = integer<CMPISint32>(j, "sint32"); break;
    case CMPI_sint64: v.sint64 = integer<CMPISint64>(j, "sint64"); break;
    case CMPI_real32:
    case CMPI_real64: {
        if (!j.is_number())
            throw badValue(j.dump() + " is not a number");
        const double real = j.get<double>();
        if (t == CMPI_real32 && std::fabs(real) > std::numeric_limits<float>::max())
            throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH, j.dump() + " is past a real32's range");
        if (t == CMPI_real32)
            v.real32 = static_cast<float>(real);
        else
            v.real64 = real;
        break;
    }
    case CMPI_string: {
        if (!j.is_string())
            throw badValue(j.dump() + " is not a string");
        std::string s = j.get<std::string>();
        return ownValue(reinterpret_cast<const CMPIValue*>(s.c_str()), CMPI_chars);
    }
    case CMPI_ref: {
        if (!j.is_string())
            throw badValue(j.dump() + " is not an object path");
        CMPIObjectPath* op = parseObjectPath(j.get<std::string>());
        d.state = CMPI_goodValue;
        d.value.ref = op;
        return d;
    }
    case CMPI_dateTime: {
        if (!j.is_string())
            throw badValue(j.dump() + " is not a date-time");
        CMPIDateTime* dt = newDateTimeFromChars(j.get<std::string>().c_str());
        if (dt == nullptr)
            throw badValue(j.dump() + " is not a CIM date-time");
        d.state = CMPI_goodValue;
        d.value.dateTime = dt;
        return d;
    }
    default:
        throw badValue("values of type " + CmpiCpp::CmpiData::typeToString(t) + " cannot be given");
    }
    d.state = CMPI_goodValue;
    d.value = v;
    return d;
}

// The deepest nesting of arrays and objects in JSON text, counted up to
// limit + 1 at most; strings are skipped whole.
unsigned nesting(const char* text, size_t size, unsigned limit)
{
    unsigned depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < size && deepest <= limit; i++) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                i++;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            depth++;
            deepest = depth > deepest ? depth : deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            depth--;
        }
    }
    return deepest;
}

} // namespace

// ---- the wire's JSON, written straight from CMPI values -------------------
//
// Every answer's items are written as text as they come, with no tree of
// JSON between (building one and writing it out cost the object manager
// more than the rest of an enumeration): the same text a tree would dump
// to, its object keys in order.

namespace {

// What is written gathers in a buffer of the writer's and goes into its
// text a kilobyte at a time, not in an append (with its checks) for each
// quote, colon and name of every property.
class Text {
public:
    explicit Text(std::string& out) : _out(out) {}
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    // (Not on its end: a writing that throws leaves its text unfinished,
    // and the answer fails.)
    void flush()
    {
        _out.append(_b, _n);
        _n = 0;
    }
    void operator+=(char c)
    {
        if (_n == sizeof _b)
            flush();
        _b[_n++] = c;
    }
    void add(const char* s, size_t len)
    {
        if (len > sizeof _b - _n) {
            flush();
            if (len > sizeof _b / 2) {
                _out.append(s, len);
                return;
            }
        }
        memcpy(_b + _n, s, len);
        _n += len;
    }
    void add(std::string_view s) { add(s.data(), s.size()); }
    template <size_t N> void operator+=(const char (&s)[N]) { add(s, N - 1); }
    // Room for len bytes (at most a quarter of the buffer) written in
    // place, and those of them used.
    char* room(size_t len)
    {
        if (len > sizeof _b - _n)
            flush();
        return _b + _n;
    }
    void used(size_t len) { _n += len; }
    // The length written so far, and the text cut back to one of them.
    size_t size() const { return _out.size() + _n; }
    void cut(size_t at)
    {
        if (at >= _out.size()) {
            _n = at - _out.size();
        } else {
            _out.resize(at);
            _n = 0;
        }
    }

private:
    std::string& _out;
    size_t _n = 0;
    char _b[1024];
};

// Whether eight bytes go into a JSON string as they are: none is below
// 0x20 (which borrows into its top bit), from 0x80 (which has it), a
// quote or a backslash (which leave a zero byte, as found by the borrow).
bool plain(const char* at)
{
    constexpr uint64_t ones = 0x0101010101010101ULL, tops = 0x8080808080808080ULL;
    uint64_t x;
    memcpy(&x, at, 8);
    uint64_t quote = x ^ (ones * '"'), slash = x ^ (ones * '\\');
    return ((((x - ones * 0x20) | x) | ((quote - ones) & ~quote) | ((slash - ones) & ~slash)) & tops) == 0;
}

// The bytes that do not go into a JSON string as they are.
struct Marked {
    bool at[256] = {};
    constexpr Marked()
    {
        for (unsigned c = 0; c < 256; c++)
            at[c] = c < 0x20 || c >= 0x80 || c == '"' || c == '\\';
    }
};
constexpr Marked marked;

// A JSON string of text, its invalid UTF-8 written as U+FFFD, as the
// watch writes the indications' text.
void putString(Text& out, const char* s, size_t n)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    size_t i = 0;
    while (i < n) {
        // A run of bytes that go as they are (eight at a time where none
        // of them is marked).
        size_t run = i;
        while (run + 8 <= n && plain(s + run))
            run += 8;
        while (run < n && !marked.at[p[run]])
            run++;
        out.add(s + i, run - i);
        i = run;
        if (i >= n)
            break;
        char* b = out.room(8);
        size_t k = 0;
        unsigned char c = p[i];
        if (c < 0x80) {
            b[k++] = '\\';
            switch (c) {
            case '"': b[k++] = '"'; break;
            case '\\': b[k++] = '\\'; break;
            case '\b': b[k++] = 'b'; break;
            case '\f': b[k++] = 'f'; break;
            case '\n': b[k++] = 'n'; break;
            case '\r': b[k++] = 'r'; break;
            case '\t': b[k++] = 't'; break;
            default:
                memcpy(b + k, "u00", 3);
                k += 3;
                b[k++] = hex[c >> 4];
                b[k++] = hex[c & 15];
            }
            out.used(k);
            i++;
            continue;
        }
        // A character of several bytes, whole and in its shortest form
        // (no surrogate, nothing past U+10FFFF), or replaced.
        size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
        bool whole = len > 0 && i + len <= n;
        for (size_t m = 1; whole && m < len; m++)
            whole = (p[i + m] & 0xc0) == 0x80;
        if (whole && len == 3)
            whole = !(c == 0xe0 && p[i + 1] < 0xa0) && !(c == 0xed && p[i + 1] >= 0xa0);
        if (whole && len == 4)
            whole = !(c == 0xf0 && p[i + 1] < 0x90) && !(c == 0xf4 && p[i + 1] >= 0x90);
        if (whole) {
            memcpy(b, s + i, len);
            out.used(len);
            i += len;
        } else {
            memcpy(b, "\xef\xbf\xbd", 3);
            out.used(3);
            i++;
        }
    }
    out += '"';
}

void putString(Text& out, const std::string& s)
{
    putString(out, s.data(), s.size());
}

void putString(Text& out, const char* s)
{
    putString(out, s ? s : "", s ? strlen(s) : 0);
}

// (The shortest text that reads back the same. JSON has no NaN or
// infinity: those go as their texts, see XmlText.h.)
void putReal(Text& out, double v)
{
    if (const char* nonFinite = nonFiniteText(v)) {
        putString(out, nonFinite);
        return;
    }
    // (As a tree of JSON dumps a number, with no tree made for it.)
    char* digits = out.room(64);
    out.used(static_cast<size_t>(nlohmann::detail::to_chars(digits, digits + 64, v) - digits));
}

// An integer's decimal text.
template <typename T> void putInteger(Text& out, T v)
{
    char* digits = out.room(24);
    out.used(static_cast<size_t>(std::to_chars(digits, digits + 24, v).ptr - digits));
}

void putRefKeys(Text& out, const CMPIObjectPath* op);
void writeInstance(Text& out, const CMPIInstance* inst, bool refKeys);

// A path's text as a string (written first into one kept by the thread,
// with its room, for the next).
void putPath(Text& out, const CMPIObjectPath* op)
{
    thread_local std::string text;
    text.clear();
    appendPathText(text, op);
    putString(out, text);
}

// The refKeys of a reference value, where it has any: true once written.
bool putRefKeysOfValue(Text& out, const CMPIData& d)
{
    if (d.type != CMPI_ref || (d.state & CMPI_nullValue) || d.value.ref == nullptr)
        return false;
    size_t at = out.size();
    putRefKeys(out, d.value.ref);
    if (out.size() - at == 2) { // "{}"
        out.cut(at);
        return false;
    }
    return true;
}

void putScalar(Text& out, const CMPIData& d, bool refKeys)
{
    if (d.state & CMPI_nullValue) {
        out += "null";
        return;
    }
    const CMPIValue& v = d.value;
    switch (d.type) {
    case CMPI_boolean:
        if (v.boolean)
            out += "true";
        else
            out += "false";
        break;
    case CMPI_char16: putInteger(out, v.char16); break;
    case CMPI_real32: putReal(out, v.real32); break;
    case CMPI_real64: putReal(out, v.real64); break;
    case CMPI_uint8: putInteger(out, v.uint8); break;
    case CMPI_uint16: putInteger(out, v.uint16); break;
    case CMPI_uint32: putInteger(out, v.uint32); break;
    case CMPI_uint64: putInteger(out, v.uint64); break;
    case CMPI_sint8: putInteger(out, v.sint8); break;
    case CMPI_sint16: putInteger(out, v.sint16); break;
    case CMPI_sint32: putInteger(out, v.sint32); break;
    case CMPI_sint64: putInteger(out, v.sint64); break;
    case CMPI_string: putString(out, chars(v.string)); break;
    case CMPI_ref: putPath(out, v.ref); break;
    case CMPI_dateTime: {
        // (One of the object manager's own written in place.)
        char text[dateTimeRoom];
        if (size_t n = ownDateTimeText(v.dateTime, text))
            putString(out, text, n);
        else
            putString(out, CmpiCpp::CmpiDateTime(static_cast<const CMPIDateTime*>(v.dateTime)).str());
        break;
    }
    case CMPI_instance: writeInstance(out, v.inst, refKeys); break;
    default: out += "null";
    }
}

// "type":"uint16","value": (a type's name is a plain word: nothing to
// escape).
void putTypeAndValue(Text& out, std::string_view type)
{
    out += "\"type\":\"";
    out.add(type);
    out += "\",\"value\":";
}

// A value's object, with its name where it has one (a property's, an
// argument's).
void putData(Text& out, const CMPIData& d, bool refKeys, std::optional<std::string_view> name)
{
    const std::string_view type = CmpiCpp::CmpiData::typeName(d.type);
    out += '{';
    if (d.type & CMPI_ARRAY) {
        out += "\"array\":true,";
        if (name) {
            out += "\"name\":";
            putString(out, name->data(), name->size());
            out += ',';
        }
        if ((d.state & CMPI_nullValue) || d.value.array == nullptr) {
            putTypeAndValue(out, type);
            out += "null}";
            return;
        }
        CMPIArray* a = d.value.array;
        CMPICount n = a->ft->getSize(a, nullptr);
        const bool refs = refKeys && (d.type & ~CMPI_ARRAY) == CMPI_ref;
        if (!refs) {
            // (Its elements written where they go: no refKeys come before.)
            putTypeAndValue(out, type);
            out += '[';
            for (CMPICount i = 0; i < n; i++) {
                if (i)
                    out += ',';
                putScalar(out, a->ft->getElementAt(a, i, nullptr), refKeys);
            }
            out += "]}";
            return;
        }
        std::string valueText = "[", keyText = "[";
        Text values(valueText), keys(keyText);
        bool anyKeys = false;
        for (CMPICount i = 0; i < n; i++) {
            CMPIData e = a->ft->getElementAt(a, i, nullptr);
            if (i) {
                values += ',';
                keys += ',';
            }
            putScalar(values, e, refKeys);
            if (putRefKeysOfValue(keys, e))
                anyKeys = true;
            else
                keys += "{}";
        }
        values.flush();
        keys.flush();
        if (anyKeys) {
            out += "\"refKeys\":";
            out.add(keyText);
            out += "],";
        }
        putTypeAndValue(out, type);
        out.add(valueText);
        out += "]}";
        return;
    }
    if (name) {
        out += "\"name\":";
        putString(out, name->data(), name->size());
        out += ',';
    }
    if (refKeys && d.type == CMPI_ref) {
        size_t at = out.size();
        out += "\"refKeys\":";
        if (putRefKeysOfValue(out, d))
            out += ',';
        else
            out.cut(at);
    }
    putTypeAndValue(out, type);
    putScalar(out, d, refKeys);
    out += '}';
}

void putRefKeys(Text& out, const CMPIObjectPath* op)
{
    // (In the order of their names' bytes, as a tree of JSON has its keys.
    // Most paths have no reference key: for those nothing is made.)
    std::vector<std::pair<std::string_view, const CMPIObjectPath*>> refs;
    std::vector<std::unique_ptr<CMPIString, Released>> names;
    const bool own = ownPathClass(op) != nullptr;
    CMPICount n = own ? ownKeyCount(op) : op->ft->getKeyCount(op, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        const char* name = nullptr;
        CMPIData d = own ? ownKeyAt(op, i, name) : op->ft->getKeyAt(op, i, nullptr, nullptr);
        if (d.type != CMPI_ref || (d.state & CMPI_nullValue) || !d.value.ref)
            continue;
        if (!own) {
            // (A key's name is asked for only where it is a reference's:
            // each is a string made and released.)
            CMPIString* s = nullptr;
            d = op->ft->getKeyAt(op, i, &s, nullptr);
            names.emplace_back(s);
            name = chars(s);
        }
        if (refs.empty())
            refs.reserve(n - i);
        refs.emplace_back(name, d.value.ref);
    }
    std::sort(refs.begin(), refs.end());
    out += '{';
    for (size_t i = 0; i < refs.size(); i++) {
        if (i && refs[i].first == refs[i - 1].first)
            continue;
        if (i)
            out += ',';
        putString(out, refs[i].first.data(), refs[i].first.size());
        out += ':';
        putRefKeys(out, refs[i].second);
    }
    out += '}';
}

void writeInstance(Text& out, const CMPIInstance* inst, bool refKeys)
{
    const CMPIObjectPath* own = ownInstancePath(inst);
    std::unique_ptr<CMPIObjectPath, Released> held(own ? nullptr : inst->ft->getObjectPath(inst, nullptr));
    const CMPIObjectPath* op = own ? own : held.get();
    out += "{\"className\":";
    if (const char* cls = ownPathClass(op))
        putString(out, cls);
    else
        putString(out, pathClassName(op));
    out += ",\"path\":";
    putPath(out, op);
    out += ",\"properties\":";
    putNamedValues(
        out, inst->ft->getPropertyCount(inst, nullptr),
        [&](CMPICount i, std::string_view& name, std::unique_ptr<CMPIString, Released>& named) {
            if (own)
                return ownPropertyAt(inst, i, name);
            return namedThrough([&](CMPIString** s) { return inst->ft->getPropertyAt(inst, i, s, nullptr); }, name,
                                named);
        },
        refKeys);
    if (refKeys) {
        size_t at = out.size();
        out += ",\"refKeys\":";
        putRefKeys(out, op);
        if (out.size() - at == strlen(",\"refKeys\":{}"))
            out.cut(at);
    }
    out += '}';
}

} // namespace

void putData(std::string& out, const CMPIData& d, bool refKeys, std::optional<std::string_view> name)
{
    Text text(out);
    putData(text, d, refKeys, name);
    text.flush();
}

void writeData(std::string& out, const CMPIData& d, bool refKeys)
{
    putData(out, d, refKeys, std::nullopt);
}

void writeInstance(std::string& out, const CMPIInstance* inst, bool refKeys)
{
    Text text(out);
    writeInstance(text, inst, refKeys);
    text.flush();
}

void writeName(std::string& out, const CMPIObjectPath* op, bool refKeys)
{
    Text text(out);
    if (!refKeys) {
        putPath(text, op);
    } else {
        text += "{\"path\":";
        putPath(text, op);
        text += ",\"refKeys\":";
        putRefKeys(text, op);
        text += '}';
    }
    text.flush();
}

json refKeysOf(const CMPIObjectPath* op)
{
    std::string keys;
    Text text(keys);
    putRefKeys(text, op);
    text.flush();
    return json::parse(keys);
}

json dataToJson(const CMPIData& d, bool refKeys)
{
    std::string text;
    writeData(text, d, refKeys);
    return json::parse(text);
}

json instanceToJson(const CMPIInstance* inst, bool refKeys)
{
    std::string text;
    writeInstance(text, inst, refKeys);
    return json::parse(text);
}

CMPIData jsonToData(const json& j)
{
    if (!j.is_object() || !j.contains("type"))
        throw badValue("a value needs a type");
    CMPIType t = typeOf(j.at("type").get<std::string>());
    const json& v = j.contains("value") ? j.at("value") : json();
    if (!j.value("array", false))
        return scalarFromJson(t, v);
    CMPIData d = nullData();
    d.type = static_cast<CMPIType>(t | CMPI_ARRAY);
    if (v.is_null())
        return d;
    if (!v.is_array())
        throw badValue(v.dump() + " is not an array");
    CMPIArray* a = newArray(static_cast<CMPICount>(v.size()), t);
    d.state = CMPI_goodValue;
    d.value.array = a;
    for (size_t i = 0; i < v.size(); i++) {
        CMPIData e;
        try {
            e = scalarFromJson(t, v[i]);
        } catch (...) {
            freeData(d);
            throw;
        }
        if (!(e.state & CMPI_nullValue))
            a->ft->setElementAt(a, static_cast<CMPICount>(i), &e.value, t);
        freeData(e);
    }
    return d;
}

json parseRequest(const char* text, size_t size)
{
    if (nesting(text, size, maxRequestNesting) > maxRequestNesting)
        throw badValue("the request nests deeper than " + std::to_string(maxRequestNesting) + " levels");
    json request = json::parse(text, text + size, nullptr, false);
    if (request.is_discarded() || !request.is_object())
        throw badValue("the request is not a JSON object");
    return request;
}

} // namespace Cimom
