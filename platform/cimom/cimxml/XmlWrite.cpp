// The writing of CIM-XML: object paths from the socket's text, values,
// instances, classes and qualifier declarations, and the classes kept
// written.

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "CimXml.h"
#include "CimXmlInternal.h"
#include "CmpiCpp.h"
#include "JsonText.h"
#include "ObjectManager.h"
#include "PathParts.h"
#include "XmlText.h"

using nlohmann::json;

namespace CimXml {

void appendNameSpace(std::string& out, const std::string& ns)
{
    out += "<LOCALNAMESPACEPATH>";
    size_t at = 0;
    for (;;) {
        size_t slash = ns.find('/', at);
        out += "<NAMESPACE NAME=\"";
        appendEscaped(out, ns.substr(at, slash - at));
        out += "\"/>";
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    out += "</LOCALNAMESPACEPATH>";
}

namespace {

struct PathText;
void appendPathElement(std::string& out, const PathText& p, bool withHost, std::string_view refKeys);

// The object manager's path texts do not say which string keys are
// references: it names them beside the text ("refKeys": {"Key": {its own
// refKeys}}, see Server.h), as the provider or the store made the path.
// Any other key is written as the string it is, whatever it reads like.
// Those refKeys are kept as their text (none where empty) and read where a
// key is looked up, with no tree of JSON made of them: whether key is a
// reference, its own refKeys in of.
bool refKeyOf(std::string_view refKeys, const std::string& key, std::string_view& of)
{
    CmpiCpp::JsonCursor c(refKeys.data(), refKeys.size());
    if (c.peek() != '{')
        return false;
    std::string scratch;
    c.expect('{');
    for (bool more = c.first('}'); more; more = c.next('}')) {
        std::string_view name = c.key(scratch);
        c.expect(':');
        std::string_view value = c.skip();
        if (name.size() == key.size() && strncasecmp(name.data(), key.data(), key.size()) == 0) {
            of = value;
            return true;
        }
    }
    return false;
}

// A path's text as the socket's JSON carries it, read into what its XML
// says: its host, namespace, class and each key's name, kind and value as
// written (a number in its decimal form, a boolean as TRUE or FALSE). Each
// part keeps its room for the next path read, so that an answer's items
// make nothing for theirs once the first few were read.
//
// A text in the form the object manager writes, all of it printable ASCII,
// is read here. Any other (what XML cannot carry, which is read with U+FFFD
// in its place as it is written; a NUL in a key's value, which a CMPI path
// cannot hold, so too rather than cut short; a number not in its shortest
// form; a key given twice; anything malformed) is read as an object path,
// which reads it as it reads any path's text and says what is wrong with it.
struct PathText {
    enum Kind { String, Boolean, Numeric };
    struct Key {
        std::string name;
        Kind kind;
        std::string value;
    };
    std::string host, ns, cls;
    std::vector<Key> keys; // the first count of them
    size_t count = 0;

    void read(std::string_view text)
    {
        if (!readPlain(text))
            readParsed(std::string(text));
    }

private:
    static bool isName(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
    // Whether the text is all printable ASCII (eight bytes at a time: a
    // byte below 0x20 borrows into its top bit, one from 0x80 has it).
    static bool printable(std::string_view t)
    {
        constexpr uint64_t spaces = 0x2020202020202020ULL, tops = 0x8080808080808080ULL;
        size_t i = 0;
        for (; i + 8 <= t.size(); i += 8) {
            uint64_t x;
            memcpy(&x, t.data() + i, 8);
            if (((x - spaces) | x) & tops)
                return false;
        }
        for (; i < t.size(); i++)
            if (static_cast<unsigned char>(t[i]) < 0x20 || static_cast<unsigned char>(t[i]) >= 0x80)
                return false;
        return true;
    }
    Key& next()
    {
        if (count == keys.size())
            keys.emplace_back();
        return keys[count++];
    }
    // The object manager's one reader of a path's text, into parts kept
    // for the next path.
    Cimom::PathParts _parts;
    std::string _why;
    bool readPlain(std::string_view t)
    {
        count = 0;
        if (!printable(t) || !_parts.read(t, _why))
            return false;
        host.swap(_parts.host);
        ns.swap(_parts.ns);
        cls.swap(_parts.cls);
        for (size_t k = 0; k < _parts.count; k++) {
            Cimom::PathParts::Key& from = _parts.keys[k];
            Key& key = next();
            key.name.swap(from.name);
            if (from.quoted) {
                key.kind = String;
                key.value.swap(from.value);
            } else if (strcasecmp(from.value.c_str(), "true") == 0 || strcasecmp(from.value.c_str(), "false") == 0) {
                key.kind = Boolean;
                key.value = from.value[0] == 't' || from.value[0] == 'T' ? "TRUE" : "FALSE";
            } else if (shortestInteger(from.value)) {
                key.kind = Numeric;
                key.value.swap(from.value);
            } else {
                return false; // (another form of a number: written as it reads)
            }
        }
        return true;
    }
    // An integer as a path's key holds it, in its shortest decimal form.
    static bool shortestInteger(std::string_view w)
    {
        bool negative = !w.empty() && w[0] == '-';
        std::string_view digits = negative ? w.substr(1) : w;
        if (digits.empty() || digits.size() > 20 || (digits[0] == '0' && (digits.size() > 1 || negative)))
            return false;
        for (char c : digits)
            if (c < '0' || c > '9')
                return false;
        if (digits.size() < 19)
            return true;
        // (At the limits of sint64 and uint64.)
        const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
        return digits.size() != limit.size() ? digits.size() < limit.size() : digits <= limit;
    }
    void readParsed(const std::string& text)
    {
        unsigned code = 0;
        CMPIObjectPath* op = Cimom::uncarriedAt(text, code) == std::string::npos
                                 ? Cimom::parseObjectPath(text) // (no copy of what needs no change)
                                 : Cimom::parseObjectPath(Cimom::carriedText(text));
        std::unique_ptr<CMPIObjectPath, void (*)(CMPIObjectPath*)> held(op,
                                                                        [](CMPIObjectPath* o) { o->ft->release(o); });
        CmpiCpp::CmpiObjectPath p(static_cast<const CMPIObjectPath*>(op));
        host = p.getHost();
        ns = p.getNameSpace().str();
        cls = p.getClassName().str();
        count = 0;
        for (unsigned i = 0; i < p.getKeyCount(); i++) {
            std::pair<CmpiCpp::CmpiName, CmpiCpp::CmpiData> k = p.getKeyAt(i);
            const CMPIData& d = k.second.toCMPI();
            Key& key = next();
            key.name = k.first.str();
            key.kind = d.type == CMPI_boolean                                          ? Boolean
                       : (d.type & CMPI_INTEGER) || d.type == CMPI_real32 || d.type == CMPI_real64 ? Numeric
                                                                                                   : String;
            key.value = d.type == CMPI_boolean ? (d.value.boolean ? "TRUE" : "FALSE") : k.second.str();
        }
    }
};

// A reference key says as much as its path names: one without a host goes
// out as a LOCALINSTANCEPATH, so that it comes back as it went.
void appendInstanceName(std::string& out, const PathText& p, std::string_view refKeys)
{
    add(out, "<INSTANCENAME CLASSNAME=\"");
    appendEscaped(out, p.cls);
    add(out, "\">");
    for (size_t i = 0; i < p.count; i++) {
        const PathText::Key& k = p.keys[i];
        add(out, "<KEYBINDING NAME=\"");
        appendEscaped(out, k.name);
        add(out, "\">");
        std::string_view ref;
        if (k.kind == PathText::String && refKeyOf(refKeys, k.name, ref)) {
            PathText target;
            target.read(k.value);
            add(out, "<VALUE.REFERENCE>");
            appendPathElement(out, target, !target.host.empty(), ref);
            add(out, "</VALUE.REFERENCE>");
        } else {
            out.append("<KEYVALUE VALUETYPE=\"")
                .append(k.kind == PathText::Boolean   ? "boolean"
                        : k.kind == PathText::Numeric ? "numeric"
                                                      : "string")
                .append("\">");
            appendEscaped(out, k.value);
            add(out, "</KEYVALUE>");
        }
        add(out, "</KEYBINDING>");
    }
    add(out, "</INSTANCENAME>");
}

// INSTANCEPATH with the host, LOCALINSTANCEPATH or INSTANCENAME, as much
// as the path names.
void appendPathElement(std::string& out, const PathText& p, bool withHost, std::string_view refKeys)
{
    if (p.ns.empty()) {
        appendInstanceName(out, p, refKeys);
        return;
    }
    if (withHost) {
        add(out, "<INSTANCEPATH><NAMESPACEPATH><HOST>");
        appendEscaped(out, p.host.empty() ? "localhost" : p.host);
        add(out, "</HOST>");
        appendNameSpace(out, p.ns);
        add(out, "</NAMESPACEPATH>");
        appendInstanceName(out, p, refKeys);
        add(out, "</INSTANCEPATH>");
    } else {
        add(out, "<LOCALINSTANCEPATH>");
        appendNameSpace(out, p.ns);
        appendInstanceName(out, p, refKeys);
        add(out, "</LOCALINSTANCEPATH>");
    }
}

} // namespace

void appendPathText(std::string& out, const std::string& text, bool instanceNameOnly, std::string_view refKeys)
{
    PathText p;
    p.read(text);
    if (instanceNameOnly)
        appendInstanceName(out, p, refKeys);
    else
        appendPathElement(out, p, true, refKeys);
}

// What an item or a value says of its path's reference keys.
std::string refKeysIn(const json& j)
{
    return j.is_object() && j.contains("refKeys") ? j["refKeys"].dump() : std::string();
}

std::string xmlType(const std::string& wire)
{
    return wire == "dateTime" ? "datetime" : wire;
}

namespace {

// A scalar as the wire carries it: null, true or false, a number's text,
// or a string.
struct Scalar {
    enum Kind { Null, Boolean, Number, String };
    Scalar(Kind kind = Null, std::string text = std::string()) : kind(kind), text(std::move(text)) {}
    Kind kind;
    std::string text;
    // A reference's, where it was parsed as it was read (kept with its
    // room for the next value read into this one).
    std::unique_ptr<PathText> path;
    bool parsed = false;
};

Scalar scalarOf(const json& v)
{
    Scalar s;
    if (v.is_boolean())
        s = {Scalar::Boolean, v.get<bool>() ? "true" : "false"};
    else if (v.is_string())
        s = {Scalar::String, v.get<std::string>()};
    else if (v.is_number_float() && Cimom::nonFiniteText(v.get<double>()))
        s = {Scalar::String, Cimom::nonFiniteText(v.get<double>())}; // (as the wire has them)
    else if (!v.is_null())
        s = {Scalar::Number, v.dump()};
    return s;
}

// The next value of the text as a scalar (another value, as its text),
// into one kept for the next.
void scalarAt(CmpiCpp::JsonCursor& c, Scalar& into)
{
    into.parsed = false;
    if (c.peek() == '"') {
        into.kind = Scalar::String;
        c.string(into.text);
        return;
    }
    c.value(into.text);
    if (is(into.text, "null")) {
        into.kind = Scalar::Null;
        into.text.clear();
    } else {
        into.kind = is(into.text, "true") || is(into.text, "false") ? Scalar::Boolean : Scalar::Number;
    }
}

std::string scalarText(const std::string& type, const Scalar& v)
{
    if (v.kind == Scalar::Boolean)
        return v.text == "true" ? "TRUE" : "FALSE";
    if (v.kind != Scalar::Number || v.text.empty() || v.text[0] == '{' || v.text[0] == '[')
        return v.text;
    if (is(type, "real32") || is(type, "real64"))
        return Cimom::realText(strtod(v.text.c_str(), nullptr), is(type, "real32"));
    bool integer = v.text.find_first_of(".eE") == std::string::npos;
    if (is(type, "char16") && integer && v.text[0] != '-')
        return utf8Character(static_cast<unsigned>(strtoul(v.text.c_str(), nullptr, 10)) & 0xffff);
    if (!integer) {
        char buf[64];
        snprintf(buf, sizeof buf, is(type, "real32") ? "%.9g" : "%.17g", strtod(v.text.c_str(), nullptr));
        return buf;
    }
    return v.text;
}

} // namespace

void appendValue(std::string& out, const std::string& type, const Scalar& v, std::string_view refKeys)
{
    if (v.kind == Scalar::Null)
        return;
    if (is(type, "ref")) {
        add(out, "<VALUE.REFERENCE>");
        if (v.parsed)
            appendPathElement(out, *v.path, true, refKeys);
        else
            appendPathText(out, v.text, false, refKeys);
        add(out, "</VALUE.REFERENCE>");
        return;
    }
    add(out, "<VALUE>");
    if (v.kind == Scalar::String)
        appendEscaped(out, v.text); // (as scalarText has it, with no copy made)
    else
        appendEscaped(out, scalarText(type, v));
    add(out, "</VALUE>");
}

void appendValue(std::string& out, const std::string& type, const json& v, std::string_view refKeys)
{
    appendValue(out, type, scalarOf(v), refKeys);
}

// refKeys: a list beside the elements (see Server.h), or none.
void appendArray(std::string& out, const std::string& type, const Scalar* list, size_t size, bool nulls,
                 std::string_view refKeys)
{
    out += is(type, "ref") ? "<VALUE.REFARRAY>" : "<VALUE.ARRAY>";
    // (The list read along with the elements.)
    CmpiCpp::JsonCursor keys(refKeys.data(), refKeys.size());
    bool more = keys.peek() == '[';
    if (more) {
        keys.expect('[');
        more = keys.first(']');
    }
    for (size_t i = 0; i < size; i++) {
        std::string_view own;
        if (more) {
            own = keys.skip();
            more = keys.next(']');
        }
        const Scalar& e = list[i];
        if (e.kind == Scalar::Null)
            out += nulls ? "<VALUE.NULL/>" : is(type, "ref") ? "" : "<VALUE></VALUE>";
        else
            appendValue(out, type, e, own);
    }
    out += is(type, "ref") ? "</VALUE.REFARRAY>" : "</VALUE.ARRAY>";
}

void appendArray(std::string& out, const std::string& type, const json& list, bool nulls, std::string_view refKeys)
{
    if (!list.is_array())
        return;
    std::vector<Scalar> elements;
    for (const json& e : list)
        elements.push_back(scalarOf(e));
    appendArray(out, type, elements.data(), elements.size(), nulls, refKeys);
}

namespace {

// A value's text read as what it holds: a reference's path parsed.
void valueAt(CmpiCpp::JsonCursor& c, const std::string& type, Scalar& into)
{
    scalarAt(c, into);
    if (into.kind == Scalar::String && is(type, "ref")) {
        if (!into.path)
            into.path.reset(new PathText);
        into.path->read(into.text);
        into.parsed = true;
    }
}

} // namespace

// Whether a value (or an element of an array) is a text XML cannot carry
// whole.
bool uncarried(const json& v)
{
    unsigned code = 0;
    if (v.is_string())
        return Cimom::uncarriedAt(v.get<std::string>(), code) != std::string::npos;
    return v.is_array() && std::any_of(v.begin(), v.end(), [](const json& e) { return uncarried(e); });
}

bool uncarried(const Scalar& v)
{
    unsigned code = 0;
    return v.kind == Scalar::String && Cimom::uncarriedAt(v.text, code) != std::string::npos;
}

// What is read of a property: its value's (or elements') escapes undone,
// references parsed.
struct InstanceItem::Property {
    std::string name, type;
    bool array;
    Scalar value;       // a scalar's
    bool elementsGiven; // (an array's: none where it is null)
    std::vector<Scalar> elements; // the first elementCount of them
    size_t elementCount;
    std::string refKeys; // (as their text)
};

// What was read, kept for the next item read (a property, an element
// and each string keep their room: reading allocates little once the
// first few items were read).
struct InstanceItem::Parts {
    MembersText members;
    PathText path;
    bool hasPath = false; // (none where the item has none)
    std::vector<Property> properties; // the first count of them
    size_t count = 0;
};

InstanceItem::InstanceItem() : _parts(new Parts) {}

InstanceItem::~InstanceItem() = default;

void InstanceItem::read(const std::string& text)
{
    CmpiCpp::JsonCursor c(text.data(), text.size());
    read(c);
}

void InstanceItem::read(CmpiCpp::JsonCursor& item)
{
    Parts& p = *_parts;
    p.members.className.clear();
    p.members.path.clear();
    p.members.refKeys.clear();
    p.count = 0;
    std::string scratch;
    // (The wire writes each property's members in the order of their
    // names: its array and type come before its value.)
    readMembers(item, p.members, [&](CmpiCpp::JsonCursor& c) {
        if (p.count == p.properties.size())
            p.properties.emplace_back();
        Property& q = p.properties[p.count++];
        q.name.clear();
        q.type.assign("string", 6);
        q.array = false;
        q.value.kind = Scalar::Null;
        q.value.text.clear();
        q.value.parsed = false;
        q.elementsGiven = false;
        q.elementCount = 0;
        q.refKeys.clear();
        c.expect('{');
        for (bool member = c.first('}'); member; member = c.next('}')) {
            std::string_view key = c.key(scratch);
            c.expect(':');
            if (is(key, "name") && c.peek() == '"') {
                c.string(q.name);
            } else if (is(key, "type") && c.peek() == '"') {
                c.string(q.type);
            } else if (is(key, "array")) {
                c.value(scratch);
                q.array = is(scratch, "true");
            } else if (is(key, "value") && q.array && c.peek() == '[') {
                q.elementsGiven = true;
                c.expect('[');
                for (bool another = c.first(']'); another; another = c.next(']')) {
                    if (q.elementCount == q.elements.size())
                        q.elements.emplace_back();
                    valueAt(c, q.type, q.elements[q.elementCount++]);
                }
            } else if (is(key, "value")) {
                valueAt(c, q.type, q.value);
            } else if (is(key, "refKeys")) {
                c.value(q.refKeys);
            } else {
                c.value(scratch);
            }
        }
    });
    p.hasPath = !p.members.path.empty();
    if (p.hasPath)
        p.path.read(p.members.path);
}

void InstanceItem::appendInstance(std::string& out, bool nulls, ReplacedText* replaced) const
{
    const Parts& inst = *_parts;
    const std::string& className = inst.members.className;
    // (Written in place, with no text of its own made for each part.)
    add(out, "<INSTANCE CLASSNAME=\"");
    appendEscaped(out, className);
    add(out, "\">");
    for (size_t i = 0; i < inst.count; i++) {
        const Property& p = inst.properties[i];
        const std::string& type = p.type;
        if (is(type, "instance"))
            continue; // embedded instances are not written
        const Scalar* elements = p.elements.data();
        if (replaced && (uncarried(p.value) || std::any_of(elements, elements + p.elementCount,
                                                            [](const Scalar& e) { return uncarried(e); })))
            replaced->found(className, p.name);
        auto open = [&](std::string_view element, bool typed, std::string_view xmlTypeName) {
            out += element;
            add(out, " NAME=\"");
            appendEscaped(out, p.name);
            if (typed) {
                add(out, "\" TYPE=\"");
                out += xmlTypeName;
            }
            add(out, "\">");
        };
        const std::string_view typeName = is(type, "dateTime") ? std::string_view("datetime") : std::string_view(type);
        if (is(type, "ref") && !p.array) {
            open("<PROPERTY.REFERENCE", false, std::string_view());
            appendValue(out, type, p.value, p.refKeys);
            add(out, "</PROPERTY.REFERENCE>");
        } else if (p.array) {
            open("<PROPERTY.ARRAY", true, is(type, "ref") ? std::string_view("reference") : typeName);
            if (p.elementsGiven)
                appendArray(out, type, elements, p.elementCount, nulls, p.refKeys);
            add(out, "</PROPERTY.ARRAY>");
        } else {
            open("<PROPERTY", true, typeName);
            appendValue(out, type, p.value, std::string_view());
            add(out, "</PROPERTY>");
        }
    }
    add(out, "</INSTANCE>");
}

void InstanceItem::append(std::string& out, const Call& call) const
{
    const std::string& operation = call.name;
    if (operation == "GetInstance") {
        appendInstance(out, call.nullElements, call.replaced);
        return;
    }
    bool named = operation == "EnumerateInstances";
    out += named ? "<VALUE.NAMEDINSTANCE>" : "<VALUE.OBJECTWITHPATH>";
    if (_parts->hasPath) {
        if (named)
            appendInstanceName(out, _parts->path, _parts->members.refKeys);
        else
            appendPathElement(out, _parts->path, true, _parts->members.refKeys);
    } else {
        appendPathText(out, "", named, _parts->members.refKeys);
    }
    appendInstance(out, call.nullElements, call.replaced);
    out += named ? "</VALUE.NAMEDINSTANCE>\n" : "</VALUE.OBJECTWITHPATH>\n";
}

void appendInstance(std::string& out, const json& inst, bool nulls, ReplacedText* replaced)
{
    // (Bytes that are not UTF-8 are written as U+FFFD, as escape would.)
    InstanceItem read;
    read.read(inst.dump(-1, ' ', false, json::error_handler_t::replace));
    read.appendInstance(out, nulls, replaced);
}
const char xmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\">";

void appendEscaped(std::string& out, const std::string& s)
{
    // What each byte asks: nothing, its escape, or (a control character
    // or a byte of a character past ASCII) a look at whether the text is
    // one XML carries whole, made once, at the first such byte.
    enum : unsigned char { Plain, Special, Look };
    static const struct Classes {
        unsigned char of[256];
        Classes()
        {
            for (unsigned b = 0; b < 256; b++)
                of[b] = b < 0x20 || b >= 0x80 ? Look : Plain;
            for (unsigned char b : {'<', '>', '&', '"', '\'', '\r'})
                of[b] = Special;
        }
    } classes;
    const size_t from = out.size();
    bool looked = false;
    // (What needs no escape goes in runs.)
    size_t run = 0;
    for (size_t i = 0; i < s.size(); i++) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const unsigned char what = classes.of[b];
        if (what == Plain)
            continue;
        if (what == Look) {
            if (!looked) {
                unsigned code = 0;
                if (Cimom::uncarriedAt(s, code) != std::string::npos) {
                    out.resize(from);
                    appendEscaped(out, Cimom::carriedText(s));
                    return;
                }
                looked = true;
            }
            continue;
        }
        const char* as;
        switch (b) {
        case '<': as = "&lt;"; break;
        case '>': as = "&gt;"; break;
        case '&': as = "&amp;"; break;
        case '"': as = "&quot;"; break;
        case '\'': as = "&apos;"; break;
        default: as = "&#13;"; break; // ('\r')
        }
        out.append(s, run, i - run).append(as);
        run = i + 1;
    }
    out.append(s, run, std::string::npos);
}

std::string escape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    appendEscaped(out, s);
    return out;
}

void ReplacedText::found(const std::string& className, const std::string& property)
{
    // (Bounded: past it, the rest go unsaid.)
    constexpr size_t most = 1000;
    const std::string where = className + "." + property;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_logged.size() >= most || !_logged.insert(where).second)
            return;
    }
    if (_log)
        _log("a value of " + Cimom::carriedText(where) +
             " holds a character XML cannot carry: it is written with U+FFFD in its place");
}

std::string quotedText(const std::string& s)
{
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

namespace {

const char* trueOrFalse(bool b)
{
    return b ? "true" : "false";
}

// The value a qualifier, a qualifier's declaration or a property of a
// class gives (none for null).
void appendGiven(std::string& out, const std::string& type, bool array, const json& value)
{
    if (array)
        appendArray(out, type, value, true, std::string_view());
    else
        appendValue(out, type, value, std::string_view());
}

void appendGivenValue(std::string& out, const std::string& type, const json& element)
{
    if (element.contains("value"))
        appendGiven(out, type, element.value("array", false), element["value"]);
}

// An element of a class (the class itself, a qualifier, a property, a
// method, a parameter) read in place from its text: its attributes as
// they are, its value and its lists as their text, with no tree of JSON
// between (only a value given is read whole, to be written by its type).
struct ClassElement {
    std::string name, type, classOrigin, referenceClass, superclass, arraySize;
    bool hasType = false, hasOrigin = false, hasReference = false, hasSuperclass = false;
    bool array = false, propagated = false, overridable = true, toSubclass = true, translatable = false;
    std::string value; // its text; empty where none is given
    std::string qualifiers, properties, methods, parameters; // each list's text
    std::string typeOr(const char* otherwise) const { return hasType ? type : otherwise; }
};

ClassElement readClassElement(const std::string& text)
{
    ClassElement e;
    CmpiCpp::JsonCursor c(text.data(), text.size());
    auto str = [&c](std::string& to) {
        if (c.peek() == '"')
            to = c.string();
        else
            c.value();
    };
    auto flag = [&c](bool& to) { to = c.value() == "true"; };
    c.expect('{');
    for (bool more = c.first('}'); more; more = c.next('}')) {
        const std::string key = c.string();
        c.expect(':');
        if (key == "name")
            str(e.name);
        else if (key == "type")
            e.hasType = true, str(e.type);
        else if (key == "classOrigin")
            e.hasOrigin = true, str(e.classOrigin);
        else if (key == "referenceClass")
            e.hasReference = true, str(e.referenceClass);
        else if (key == "superclass")
            e.hasSuperclass = true, str(e.superclass);
        else if (key == "arraySize")
            e.arraySize = c.value();
        else if (key == "array")
            flag(e.array);
        else if (key == "propagated")
            flag(e.propagated);
        else if (key == "overridable")
            e.overridable = c.value() != "false";
        else if (key == "toSubclass")
            e.toSubclass = c.value() != "false";
        else if (key == "translatable")
            flag(e.translatable);
        else if (key == "value")
            e.value = c.value();
        else if (key == "qualifiers")
            e.qualifiers = c.value();
        else if (key == "properties")
            e.properties = c.value();
        else if (key == "methods")
            e.methods = c.value();
        else if (key == "parameters")
            e.parameters = c.value();
        else
            c.value();
    }
    return e;
}

} // namespace

std::string classNameIn(const std::string& text)
{
    return readClassElement(text).name;
}

namespace {

// Each element of a list's text (none where it is not a list).
template <typename Each> void forEachElement(const std::string& list, Each&& each)
{
    CmpiCpp::JsonCursor c(list.data(), list.size());
    if (c.peek() != '[')
        return;
    c.expect('[');
    for (bool more = c.first(']'); more; more = c.next(']'))
        each(readClassElement(c.value()));
}

void appendGivenValue(std::string& out, const std::string& type, const ClassElement& e)
{
    if (!e.value.empty())
        appendGiven(out, type, e.array, json::parse(e.value));
}

void appendQualifiers(std::string& out, const ClassElement& element)
{
    forEachElement(element.qualifiers, [&out](const ClassElement& q) {
        std::string type = q.typeOr("string");
        out += "<QUALIFIER NAME=\"" + escape(q.name) + "\" TYPE=\"" + escape(type) + "\"";
        if (q.propagated)
            out += " PROPAGATED=\"true\"";
        if (!q.overridable)
            out += " OVERRIDABLE=\"false\"";
        if (!q.toSubclass)
            out += " TOSUBCLASS=\"false\"";
        if (q.translatable)
            out += " TRANSLATABLE=\"true\"";
        out += ">";
        appendGivenValue(out, type, q);
        out += "</QUALIFIER>";
    });
}

// NAME, and CLASSORIGIN and PROPAGATED where they are given.
std::string elementAttributes(const ClassElement& e)
{
    std::string out = " NAME=\"" + escape(e.name) + "\"";
    if (e.hasOrigin)
        out += " CLASSORIGIN=\"" + escape(e.classOrigin) + "\"";
    if (e.propagated)
        out += " PROPAGATED=\"true\"";
    return out;
}

std::string arraySize(const std::string& size)
{
    return size.empty() ? "" : " ARRAYSIZE=\"" + size + "\"";
}

std::string arraySize(const json& e)
{
    return e.contains("arraySize") ? arraySize(e["arraySize"].dump()) : "";
}

std::string referenceClass(const ClassElement& e)
{
    return e.hasReference ? " REFERENCECLASS=\"" + escape(e.referenceClass) + "\"" : "";
}

void appendProperty(std::string& out, const ClassElement& p)
{
    std::string type = p.typeOr("string");
    const char* element = type == "reference" ? "PROPERTY.REFERENCE" : p.array ? "PROPERTY.ARRAY" : "PROPERTY";
    out += std::string("<") + element + elementAttributes(p);
    if (type == "reference")
        out += referenceClass(p);
    else
        out += " TYPE=\"" + escape(type) + "\"" + arraySize(p.arraySize);
    out += ">";
    appendQualifiers(out, p);
    if (type != "reference")
        appendGivenValue(out, type, p);
    out += std::string("</") + element + ">";
}

void appendParameter(std::string& out, const ClassElement& p)
{
    std::string type = p.typeOr("string");
    bool array = p.array;
    const char* element = type == "reference" ? (array ? "PARAMETER.REFARRAY" : "PARAMETER.REFERENCE")
                                              : (array ? "PARAMETER.ARRAY" : "PARAMETER");
    out += std::string("<") + element + " NAME=\"" + escape(p.name) + "\"";
    if (type == "reference")
        out += referenceClass(p) + (array ? arraySize(p.arraySize) : "");
    else
        out += " TYPE=\"" + escape(type) + "\"" + (array ? arraySize(p.arraySize) : "");
    out += ">";
    appendQualifiers(out, p);
    out += std::string("</") + element + ">";
}

} // namespace

// (Each element closed by its own end tag: wbemcli reads no empty ones.)
void appendClass(std::string& out, const std::string& text)
{
    const ClassElement cls = readClassElement(text);
    out += "<CLASS NAME=\"" + escape(cls.name) + "\"";
    if (cls.hasSuperclass)
        out += " SUPERCLASS=\"" + escape(cls.superclass) + "\"";
    out += ">";
    appendQualifiers(out, cls);
    forEachElement(cls.properties, [&out](const ClassElement& p) { appendProperty(out, p); });
    forEachElement(cls.methods, [&out](const ClassElement& m) {
        out += "<METHOD" + elementAttributes(m) + " TYPE=\"" + escape(m.typeOr("uint32")) + "\">";
        appendQualifiers(out, m);
        forEachElement(m.parameters, [&out](const ClassElement& p) { appendParameter(out, p); });
        out += "</METHOD>";
    });
    out += "</CLASS>";
}

struct WrittenClasses::Kept {
    struct Entry {
        std::string xml;
        size_t bytes;
        std::list<const std::string*>::iterator at; // in order
    };
    mutable std::mutex mutex;
    std::unordered_map<std::string, Entry> entries; // by the class's text
    std::list<const std::string*> order;            // their keys, the last written first
    size_t bytes = 0, most;
};

WrittenClasses::WrittenClasses(size_t bytes) : _kept(new Kept)
{
    _kept->most = bytes;
}

WrittenClasses::~WrittenClasses() = default;

void WrittenClasses::append(std::string& out, const std::string& cls)
{
    Kept& k = *_kept;
    {
        std::lock_guard<std::mutex> lock(k.mutex);
        auto it = k.entries.find(cls);
        if (it != k.entries.end()) {
            k.order.splice(k.order.begin(), k.order, it->second.at);
            out += it->second.xml;
            return;
        }
    }
    std::string xml;
    appendClass(xml, cls); // (a text that cannot be written throws, and is not kept)
    out += xml;
    const size_t bytes = cls.size() + xml.size() + sizeof(Kept::Entry) + 128;
    std::lock_guard<std::mutex> lock(k.mutex);
    if (bytes > k.most || k.entries.count(cls))
        return;
    while (k.bytes + bytes > k.most) {
        auto last = k.entries.find(*k.order.back());
        k.bytes -= last->second.bytes;
        k.order.pop_back();
        k.entries.erase(last);
    }
    auto it = k.entries.emplace(cls, Kept::Entry{std::move(xml), bytes, {}}).first;
    k.order.push_front(&it->first);
    it->second.at = k.order.begin();
    k.bytes += bytes;
}

size_t WrittenClasses::bytes() const
{
    std::lock_guard<std::mutex> lock(_kept->mutex);
    return _kept->bytes;
}

void appendQualifierDeclaration(std::string& out, const json& q)
{
    std::string type = q.value("type", std::string("string"));
    bool array = q.value("array", false);
    std::set<std::string> flavor, scope;
    for (const json& f : q.value("flavor", json::array()))
        flavor.insert(f.get<std::string>());
    for (const json& s : q.value("scope", json::array()))
        scope.insert(s.get<std::string>());
    out += "<QUALIFIER.DECLARATION NAME=\"" + escape(q.value("name", std::string())) + "\" TYPE=\"" + escape(type) +
           "\" ISARRAY=\"" + trueOrFalse(array) + "\"" + arraySize(q) + " OVERRIDABLE=\"" +
           trueOrFalse(!flavor.count("disableoverride")) + "\" TOSUBCLASS=\"" + trueOrFalse(!flavor.count("restricted")) +
           "\" TRANSLATABLE=\"" + trueOrFalse(flavor.count("translatable") != 0) + "\">";
    out += "<SCOPE";
    for (const char* s : {"class", "association", "reference", "property", "method", "parameter", "indication"}) {
        std::string attr = s;
        for (char& c : attr)
            c = static_cast<char>(toupper(c));
        out += " " + attr + "=\"" + trueOrFalse(scope.count(s) || scope.count("any")) + "\"";
    }
    out += "></SCOPE>";
    appendGivenValue(out, type, q);
    out += "</QUALIFIER.DECLARATION>\n";
}

} // namespace CimXml
