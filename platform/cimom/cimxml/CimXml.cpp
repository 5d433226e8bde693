// The CIM-XML of requests and answers.

#include "CimXml.h"
#include "CimXmlInternal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <set>
#include <sstream>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "CmpiCpp.h"
#include "JsonText.h"
#include "ObjectManager.h"
#include "XmlText.h"

using nlohmann::json;

namespace CimXml {

namespace {

struct OpInfo {
    const char* name;
    const char* op;
    const char* params[8]; // what it accepts, null-ended
};
const OpInfo operations[] = {
    {"EnumerateInstances", "enumerate",
     {"ClassName", "LocalOnly", "DeepInheritance", "IncludeQualifiers", "IncludeClassOrigin", "PropertyList"}},
    {"EnumerateInstanceNames", "enumerateNames", {"ClassName"}},
    {"GetInstance", "get", {"InstanceName", "LocalOnly", "IncludeQualifiers", "IncludeClassOrigin", "PropertyList"}},
    {"CreateInstance", "create", {"NewInstance"}},
    {"ModifyInstance", "modify", {"ModifiedInstance", "IncludeQualifiers", "PropertyList"}},
    {"DeleteInstance", "delete", {"InstanceName"}},
    {"Associators", "associators",
     {"ObjectName", "AssocClass", "ResultClass", "Role", "ResultRole", "IncludeQualifiers", "IncludeClassOrigin",
      "PropertyList"}},
    {"AssociatorNames", "associatorNames", {"ObjectName", "AssocClass", "ResultClass", "Role", "ResultRole"}},
    {"References", "references",
     {"ObjectName", "ResultClass", "Role", "IncludeQualifiers", "IncludeClassOrigin", "PropertyList"}},
    {"ReferenceNames", "referenceNames", {"ObjectName", "ResultClass", "Role"}},
    {"GetProperty", "get", {"InstanceName", "PropertyName"}},
    {"SetProperty", "modify", {"InstanceName", "PropertyName", "NewValue"}},
    {"GetClass", "getClass", {"ClassName", "LocalOnly", "IncludeQualifiers", "IncludeClassOrigin", "PropertyList"}},
    {"EnumerateClasses", "enumerateClasses",
     {"ClassName", "DeepInheritance", "LocalOnly", "IncludeQualifiers", "IncludeClassOrigin"}},
    {"EnumerateClassNames", "enumerateClassNames", {"ClassName", "DeepInheritance"}},
    {"GetQualifier", "getQualifier", {"QualifierName"}},
    {"EnumerateQualifiers", "enumerateQualifiers", {}},
};

// The class operations, whose flags the object manager takes (it answers
// the instance operations deep, with every property and no qualifiers).
bool classOperation(const std::string& op)
{
    return op == "getClass" || op == "enumerateClasses" || op == "enumerateClassNames";
}
bool qualifierOperation(const std::string& op)
{
    return op == "getQualifier" || op == "enumerateQualifiers";
}
bool associationOperation(const std::string& op)
{
    return op == "associators" || op == "associatorNames" || op == "references" || op == "referenceNames";
}

void decodeIntrinsic(const xmlNode* call, Call& c)
{
    c.nameSpace = nameSpaceOf(need(call, "LOCALNAMESPACEPATH"));
    const OpInfo* info = nullptr;
    for (const OpInfo& o : operations)
        if (c.name == o.name)
            info = &o;
    if (info == nullptr)
        throw Error(rcNotSupported, "the operation " + c.name + " is not supported");
    json& r = c.request;
    r["op"] = info->op;
    if (classOperation(info->op) || qualifierOperation(info->op))
        r["namespace"] = c.nameSpace;
    json flags = json::object(); // the boolean parameters given
    json newValue = json{{"untyped", true}, {"value", nullptr}};
    for (const xmlNode* p : children(call)) {
        if (is(p, "LOCALNAMESPACEPATH"))
            continue;
        if (!is(p, "IPARAMVALUE"))
            throw Refusal(400, "request-not-valid", "unexpected element in " + c.name);
        // A parameter's name, as every CIM name, compares without case: it
        // is read as the operation spells it.
        std::string name = needAttr(p, "NAME");
        const char* const* known = info->params;
        while (*known && strcasecmp(name.c_str(), *known) != 0)
            known++;
        if (*known == nullptr)
            throw Error(rcInvalidParameter, c.name + " takes no parameter " + name);
        name = *known;
        if (name == "ClassName") {
            r["namespace"] = c.nameSpace;
            // (The class enumerations take none for the roots.)
            if (const xmlNode* cn = child(p, "CLASSNAME"))
                r["class"] = needAttr(cn, "NAME");
        } else if (name == "QualifierName") {
            r["name"] = text(need(p, "VALUE"));
        } else if (name == "InstanceName") {
            r["path"] = pathText("", c.nameSpace, need(p, "INSTANCENAME"));
        } else if (name == "ObjectName") {
            // A class's associations are the classes', from the repository.
            if (const xmlNode* cn = child(p, "CLASSNAME")) {
                r["namespace"] = c.nameSpace;
                r["class"] = needAttr(cn, "NAME");
            } else {
                r["path"] = pathText("", c.nameSpace, need(p, "INSTANCENAME"));
            }
        } else if (name == "PropertyName") {
            c.property = text(need(p, "VALUE"));
        } else if (name == "NewValue") {
            const std::vector<const xmlNode*> v = children(p);
            if (v.size() > 1)
                throw Refusal(400, "request-not-valid", "NewValue holds one value");
            newValue = untypedValue(v.empty() ? nullptr : v[0]);
        } else if (name == "NewInstance") {
            const xmlNode* inst = need(p, "INSTANCE");
            r["namespace"] = c.nameSpace;
            r["class"] = needAttr(inst, "CLASSNAME");
            r["properties"] = propertiesOf(inst);
        } else if (name == "ModifiedInstance") {
            const xmlNode* named = need(p, "VALUE.NAMEDINSTANCE");
            r["path"] = pathText("", c.nameSpace, need(named, "INSTANCENAME"));
            r["properties"] = propertiesOf(need(named, "INSTANCE"));
        } else if (name == "PropertyList") {
            r[c.name == "ModifyInstance" ? "propertyList" : "properties"] = propertyList(p);
        } else if (name == "AssocClass" || name == "ResultClass") {
            if (const xmlNode* cn = child(p, "CLASSNAME"))
                r[name == "AssocClass" ? "assocClass" : "resultClass"] = needAttr(cn, "NAME");
        } else if (name == "Role" || name == "ResultRole") {
            if (const xmlNode* v = child(p, "VALUE"))
                r[name == "Role" ? "role" : "resultRole"] = text(v);
        } else {
            // LocalOnly, DeepInheritance, IncludeQualifiers and
            // IncludeClassOrigin: "localOnly" ... for a class operation.
            if (child(p, "VALUE")) {
                std::string key = name;
                key[0] = static_cast<char>(tolower(key[0]));
                flags[key] = boolParam(p);
            }
        }
    }
    if (classOperation(info->op) || (associationOperation(info->op) && r.contains("class")))
        for (auto it = flags.begin(); it != flags.end(); ++it)
            r[it.key()] = *it;
    if (c.name == "GetProperty" || c.name == "SetProperty") {
        if (c.property.empty())
            throw Error(rcInvalidParameter, c.name + " needs the parameter PropertyName");
        if (c.name == "GetProperty") {
            r["properties"] = json::array({c.property});
        } else {
            newValue["name"] = c.property;
            r["properties"] = json::array({newValue});
            r["propertyList"] = json::array({c.property});
        }
    }
    // The first parameter an operation takes it needs (but the class
    // enumerations, which take none for the roots).
    const std::string required = info->params[0] ? info->params[0] : "";
    if (required.empty() || c.name == "EnumerateClasses" || c.name == "EnumerateClassNames")
        return;
    bool given = required == "ClassName"       ? r.contains("class")
                 : required == "NewInstance"   ? r.contains("properties")
                 : required == "QualifierName" ? r.contains("name")
                 : required == "ObjectName"    ? r.contains("path") || r.contains("class")
                                               : r.contains("path");
    if (!given)
        throw Error(rcInvalidParameter, c.name + " needs the parameter " + required);
}

void decodeMethod(const xmlNode* call, Call& c)
{
    c.intrinsic = false;
    json& r = c.request;
    r["op"] = "invoke";
    r["method"] = c.name;
    if (const xmlNode* lip = child(call, "LOCALINSTANCEPATH")) {
        c.nameSpace = nameSpaceOf(need(lip, "LOCALNAMESPACEPATH"));
        r["path"] = pathText("", c.nameSpace, need(lip, "INSTANCENAME"));
    } else if (const xmlNode* lcp = child(call, "LOCALCLASSPATH")) {
        c.nameSpace = nameSpaceOf(need(lcp, "LOCALNAMESPACEPATH"));
        r["path"] = c.nameSpace + ":" + needAttr(need(lcp, "CLASSNAME"), "NAME");
    } else {
        throw Refusal(400, "request-not-valid", "a method call needs a local instance or class path");
    }
    json args = json::array();
    for (const xmlNode* p : children(call)) {
        if (!is(p, "PARAMVALUE"))
            continue;
        const std::vector<const xmlNode*> v = children(p);
        if (v.size() > 1)
            throw Refusal(400, "request-not-valid", "PARAMVALUE holds one value");
        std::string type = attr(p, "PARAMTYPE");
        json a = valueOf(type == "reference" ? "reference" : type, v.empty() ? nullptr : v[0]);
        a["name"] = needAttr(p, "NAME");
        // A single value without a type: typed later by the method's
        // declaration, where there is one (see typeArguments).
        if (type.empty() && !v.empty() && is(v[0], "VALUE"))
            a["untyped"] = true;
        args.push_back(a);
    }
    r["args"] = args;
}

// How deep a request's elements may nest and how many attributes one may
// carry: far more than any CIM operation needs, and checked in one pass
// before the parser sees the text, whose cost would otherwise grow with
// the square of an element's attributes. The elements and attributes of a
// body are bounded by its size (one for every 16 bytes, past the first
// thousand: as dense as a list of small values), so that the parsed tree
// (a node of about 120 bytes each) costs a few times the body at most.
constexpr unsigned maxNesting = 32, maxAttributes = 32;
constexpr size_t bytesPerNode = 16, freeNodes = 1000;

// A request is UTF-8, as CIM-XML has it: another declared encoding, or a
// byte-order mark of any, is refused before the parser sees the body (which
// would otherwise take an encoding such as EBCDIC, where the checks here
// see no markup at all).
void checkEncoding(const char* body, size_t size)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(body);
    if (size >= 2 && ((b[0] == 0xef && b[1] == 0xbb) || (b[0] == 0xfe && b[1] == 0xff) ||
                      (b[0] == 0xff && b[1] == 0xfe) || (b[0] == 0 && b[1] == 0)))
        throw Refusal(400, "request-not-well-formed", "a byte-order mark: only UTF-8 without one is taken");
    size_t i = 0;
    while (i < size && (body[i] == ' ' || body[i] == '\t' || body[i] == '\r' || body[i] == '\n'))
        i++;
    if (i < size && body[i] != '<')
        throw Refusal(400, "request-not-well-formed", "the request does not begin with markup in UTF-8");
    if (size - i < 5 || memcmp(body + i, "<?xml", 5) != 0)
        return;
    const char* end = static_cast<const char*>(memmem(body + i, size - i, "?>", 2));
    std::string declaration(body + i, end ? static_cast<size_t>(end - body) - i : size - i);
    size_t e = declaration.find("encoding");
    if (e == std::string::npos)
        return;
    size_t q = declaration.find_first_of("\"'", e);
    size_t close = q == std::string::npos ? q : declaration.find(declaration[q], q + 1);
    std::string name = close == std::string::npos ? std::string() : declaration.substr(q + 1, close - q - 1);
    if (strcasecmp(name.c_str(), "utf-8") != 0 && strcasecmp(name.c_str(), "utf8") != 0)
        throw Refusal(400, "request-not-well-formed", "the encoding \"" + name + "\": only UTF-8 is taken");
}

// Refuses a body nested deeper, with an element of more attributes, or
// with more elements and attributes for its size, than the bounds. Markup
// the parser takes otherwise is left to it.
void checkShape(const char* body, size_t size)
{
    size_t nodes = 0, maxNodes = freeNodes + size / bytesPerNode;
    auto starts = [&](size_t at, const char* text) {
        size_t n = strlen(text);
        return size - at >= n && memcmp(body + at, text, n) == 0;
    };
    unsigned depth = 0;
    size_t i = 0;
    while (i < size) {
        const char* lt = static_cast<const char*>(memchr(body + i, '<', size - i));
        if (lt == nullptr)
            return;
        i = static_cast<size_t>(lt - body);
        const char* close = nullptr;
        if (starts(i, "<!--")) {
            close = static_cast<const char*>(memmem(body + i + 4, size - i - 4, "-->", 3));
        } else if (starts(i, "<![CDATA[")) {
            close = static_cast<const char*>(memmem(body + i + 9, size - i - 9, "]]>", 3));
        } else if (starts(i, "<?")) {
            close = static_cast<const char*>(memmem(body + i + 2, size - i - 2, "?>", 2));
        } else if (starts(i, "<!")) {
            throw Refusal(400, "request-not-valid", "a request carries no document type declaration");
        } else if (starts(i, "</")) {
            if (depth > 0)
                depth--;
            close = static_cast<const char*>(memchr(body + i, '>', size - i));
        } else {
            // A start tag: attributes counted by their '=' outside quotes.
            unsigned attributes = 0;
            char quote = 0;
            size_t j = i + 1;
            for (; j < size; j++) {
                char c = body[j];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '=')
                    attributes++;
                else if (c == '>')
                    break;
            }
            if (attributes > maxAttributes)
                throw Refusal(400, "request-not-valid",
                              "an element with more than " + std::to_string(maxAttributes) + " attributes");
            nodes += 1 + attributes;
            if (nodes > maxNodes)
                throw Refusal(400, "request-not-valid",
                              "more than " + std::to_string(maxNodes) + " elements and attributes for the body's size");
            if (j < size && body[j - 1] != '/' && ++depth > maxNesting)
                throw Refusal(400, "request-not-valid",
                              "elements nested deeper than " + std::to_string(maxNesting) + " levels");
            close = j < size ? body + j : nullptr;
        }
        if (close == nullptr)
            return; // unterminated: the parser says so
        i = static_cast<size_t>(close - body) + 1;
    }
}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

// ---- writing ----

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
    bool readPlain(std::string_view t)
    {
        count = 0;
        host.clear();
        ns.clear();
        if (!printable(t))
            return false;
        size_t i = 0;
        if (t.substr(0, 2) == "//") {
            size_t slash = t.find('/', 2);
            if (slash == std::string_view::npos || slash == 2)
                return false;
            host.assign(t.data() + 2, slash - 2);
            i = slash + 1;
        }
        size_t colon = t.find(':', i), dot = t.find('.', i);
        if (colon != std::string_view::npos && (dot == std::string_view::npos || colon < dot)) {
            if (colon == i)
                return false;
            ns.assign(t.data() + i, colon - i);
            i = colon + 1;
        }
        size_t start = i;
        while (i < t.size() && isName(t[i]))
            i++;
        if (i == start)
            return false;
        cls.assign(t.data() + start, i - start);
        if (i == t.size())
            return true;
        if (t[i++] != '.')
            return false;
        for (;;) {
            start = i;
            while (i < t.size() && isName(t[i]))
                i++;
            if (i == start || i >= t.size() || t[i] != '=')
                return false;
            std::string_view name = t.substr(start, i - start);
            for (size_t k = 0; k < count; k++)
                if (keys[k].name.size() == name.size() && strncasecmp(keys[k].name.data(), name.data(), name.size()) == 0)
                    return false;
            Key& key = next();
            key.name.assign(name);
            i++;
            if (i < t.size() && t[i] == '"') {
                key.kind = String;
                key.value.clear();
                i++;
                for (;;) {
                    size_t run = i;
                    while (i < t.size() && t[i] != '"' && t[i] != '\\')
                        i++;
                    key.value.append(t.data() + run, i - run);
                    if (i >= t.size())
                        return false; // unterminated
                    if (t[i] == '"') {
                        i++;
                        break;
                    }
                    if (i + 1 >= t.size())
                        return false;
                    key.value += t[i + 1]; // (what a backslash escapes)
                    i += 2;
                }
            } else {
                start = i;
                while (i < t.size() && t[i] != ',')
                    i++;
                std::string_view word = t.substr(start, i - start);
                if (word.size() == 4 && strncasecmp(word.data(), "true", 4) == 0) {
                    key.kind = Boolean;
                    key.value = "TRUE";
                } else if (word.size() == 5 && strncasecmp(word.data(), "false", 5) == 0) {
                    key.kind = Boolean;
                    key.value = "FALSE";
                } else if (shortestInteger(word)) {
                    key.kind = Numeric;
                    key.value.assign(word);
                } else {
                    return false;
                }
            }
            if (i == t.size())
                return true;
            if (t[i++] != ',')
                return false;
        }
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
            key.kind = d.type == CMPI_boolean ? Boolean : (d.type & CMPI_INTEGER) ? Numeric : String;
            key.value = d.type == CMPI_boolean ? (d.value.boolean ? "TRUE" : "FALSE") : k.second.str();
        }
    }
};

// A reference key says as much as its path names: one without a host goes
// out as a LOCALINSTANCEPATH, so that it comes back as it went.
void appendInstanceName(std::string& out, const PathText& p, std::string_view refKeys)
{
    out += "<INSTANCENAME CLASSNAME=\"";
    appendEscaped(out, p.cls);
    out += "\">";
    for (size_t i = 0; i < p.count; i++) {
        const PathText::Key& k = p.keys[i];
        out += "<KEYBINDING NAME=\"";
        appendEscaped(out, k.name);
        out += "\">";
        std::string_view ref;
        if (k.kind == PathText::String && refKeyOf(refKeys, k.name, ref)) {
            PathText target;
            target.read(k.value);
            out += "<VALUE.REFERENCE>";
            appendPathElement(out, target, !target.host.empty(), ref);
            out += "</VALUE.REFERENCE>";
        } else {
            out.append("<KEYVALUE VALUETYPE=\"")
                .append(k.kind == PathText::Boolean   ? "boolean"
                        : k.kind == PathText::Numeric ? "numeric"
                                                      : "string")
                .append("\">");
            appendEscaped(out, k.value);
            out += "</KEYVALUE>";
        }
        out += "</KEYBINDING>";
    }
    out += "</INSTANCENAME>";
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
        out += "<INSTANCEPATH><NAMESPACEPATH><HOST>";
        appendEscaped(out, p.host.empty() ? "localhost" : p.host);
        out += "</HOST>";
        appendNameSpace(out, p.ns);
        out += "</NAMESPACEPATH>";
        appendInstanceName(out, p, refKeys);
        out += "</INSTANCEPATH>";
    } else {
        out += "<LOCALINSTANCEPATH>";
        appendNameSpace(out, p.ns);
        appendInstanceName(out, p, refKeys);
        out += "</LOCALINSTANCEPATH>";
    }
}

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

// The next value of the text as a scalar (another value, as its text).
// Whether a text is the literal (with no string made to compare).
template <size_t N> bool is(std::string_view s, const char (&literal)[N])
{
    return s.size() == N - 1 && memcmp(s.data(), literal, N - 1) == 0;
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
    if (type == "real32" || type == "real64")
        return Cimom::realText(strtod(v.text.c_str(), nullptr), type == "real32");
    bool integer = v.text.find_first_of(".eE") == std::string::npos;
    if (type == "char16" && integer && v.text[0] != '-')
        return utf8Character(static_cast<unsigned>(strtoul(v.text.c_str(), nullptr, 10)) & 0xffff);
    if (!integer) {
        char buf[64];
        snprintf(buf, sizeof buf, type == "real32" ? "%.9g" : "%.17g", strtod(v.text.c_str(), nullptr));
        return buf;
    }
    return v.text;
}

void appendValue(std::string& out, const std::string& type, const Scalar& v, std::string_view refKeys)
{
    if (v.kind == Scalar::Null)
        return;
    if (type == "ref") {
        out += "<VALUE.REFERENCE>";
        if (v.parsed)
            appendPathElement(out, *v.path, true, refKeys);
        else
            appendPathText(out, v.text, false, refKeys);
        out += "</VALUE.REFERENCE>";
        return;
    }
    out += "<VALUE>";
    appendEscaped(out, scalarText(type, v));
    out += "</VALUE>";
}

void appendValue(std::string& out, const std::string& type, const json& v, std::string_view refKeys)
{
    appendValue(out, type, scalarOf(v), refKeys);
}

// refKeys: a list beside the elements (see Server.h), or none.
void appendArray(std::string& out, const std::string& type, const Scalar* list, size_t size, bool nulls,
                 std::string_view refKeys)
{
    out += type == "ref" ? "<VALUE.REFARRAY>" : "<VALUE.ARRAY>";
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
            out += nulls ? "<VALUE.NULL/>" : type == "ref" ? "" : "<VALUE></VALUE>";
        else
            appendValue(out, type, e, own);
    }
    out += type == "ref" ? "</VALUE.REFARRAY>" : "</VALUE.ARRAY>";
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

// An instance's item as the object manager writes it, its members read in
// place as text, each value's left as it came (a name's path and refKeys,
// see appendItem).
struct MembersText {
    std::string className, path, refKeys;
};

// Of the instance's members, those but its properties; each property's
// object goes to onProperty, the cursor on it.
template <typename OnProperty> void readMembers(CmpiCpp::JsonCursor& c, MembersText& into, OnProperty&& onProperty)
{
    std::string scratch;
    c.expect('{');
    for (bool more = c.first('}'); more; more = c.next('}')) {
        std::string_view key = c.key(scratch);
        c.expect(':');
        if (is(key, "className") && c.peek() == '"') {
            c.string(into.className);
        } else if (is(key, "path") && c.peek() == '"') {
            c.string(into.path);
        } else if (is(key, "refKeys")) {
            c.value(into.refKeys);
        } else if (is(key, "properties") && c.peek() == '[') {
            c.expect('[');
            for (bool another = c.first(']'); another; another = c.next(']'))
                onProperty(c);
        } else {
            c.value(scratch);
        }
    }
}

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

} // namespace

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
        q.type = "string";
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
    out += "<INSTANCE CLASSNAME=\"" + escape(className) + "\">";
    for (size_t i = 0; i < inst.count; i++) {
        const Property& p = inst.properties[i];
        std::string name = escape(p.name);
        const std::string& type = p.type;
        if (type == "instance")
            continue; // embedded instances are not written
        const Scalar* elements = p.elements.data();
        if (replaced && (uncarried(p.value) || std::any_of(elements, elements + p.elementCount,
                                                            [](const Scalar& e) { return uncarried(e); })))
            replaced->found(className, p.name);
        if (type == "ref" && !p.array) {
            out += "<PROPERTY.REFERENCE NAME=\"" + name + "\">";
            appendValue(out, type, p.value, p.refKeys);
            out += "</PROPERTY.REFERENCE>";
        } else if (p.array) {
            out += "<PROPERTY.ARRAY NAME=\"" + name + "\" TYPE=\"" + xmlType(type == "ref" ? "reference" : type) + "\">";
            if (p.elementsGiven)
                appendArray(out, type, elements, p.elementCount, nulls, p.refKeys);
            out += "</PROPERTY.ARRAY>";
        } else {
            out += "<PROPERTY NAME=\"" + name + "\" TYPE=\"" + xmlType(type) + "\">";
            appendValue(out, type, p.value, std::string_view());
            out += "</PROPERTY>";
        }
    }
    out += "</INSTANCE>";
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

namespace {

void appendInstance(std::string& out, const json& inst, bool nulls, ReplacedText* replaced)
{
    // (Bytes that are not UTF-8 are written as U+FFFD, as escape would.)
    InstanceItem read;
    read.read(inst.dump(-1, ' ', false, json::error_handler_t::replace));
    read.appendInstance(out, nulls, replaced);
}
const char xmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\">";

} // namespace

void appendEscaped(std::string& out, const std::string& s)
{
    unsigned code = 0;
    if (Cimom::uncarriedAt(s, code) != std::string::npos) {
        appendEscaped(out, Cimom::carriedText(s));
        return;
    }
    // (What needs no escape goes in runs.)
    size_t run = 0;
    for (size_t i = 0; i < s.size(); i++) {
        const char* as;
        switch (s[i]) {
        case '<': as = "&lt;"; break;
        case '>': as = "&gt;"; break;
        case '&': as = "&amp;"; break;
        case '"': as = "&quot;"; break;
        case '\'': as = "&apos;"; break;
        case '\r': as = "&#13;"; break;
        default: continue;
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

Call decode(const char* body, size_t size)
{
    Call c;
    decode(body, size, c);
    return c;
}

void decode(const char* body, size_t size, Call& c)
{
    c = Call();
    if (size > static_cast<size_t>(INT32_MAX))
        throw Refusal(413, "request-not-valid", "the request is too long");
    checkEncoding(body, size);
    checkShape(body, size);
    // No network, no entity substitution, no DTD: a request is plain CIM-XML,
    // read as UTF-8 whatever it says.
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(body, static_cast<int>(size), "request", "UTF-8",
                                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!doc)
        throw Refusal(400, "request-not-well-formed", "the request is not well-formed XML");
    if (doc->intSubset || doc->extSubset)
        throw Refusal(400, "request-not-valid", "a request carries no document type declaration");
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!is(root, "CIM"))
        throw Refusal(400, "request-not-valid", "the root element is not CIM");
    const xmlNode* message = need(root, "MESSAGE");
    // Null array elements came with version 2.2 of the representation.
    std::string dtd = attr(root, "DTDVERSION");
    c.nullElements = !(dtd == "2.0" || dtd == "2.1");
    c.messageId = needAttr(message, "ID");
    if (child(message, "MULTIREQ"))
        throw Refusal(501, "multiple-requests-unsupported", "multiple requests are not supported");
    const xmlNode* simple = need(message, "SIMPLEREQ");
    if (const xmlNode* call = child(simple, "IMETHODCALL")) {
        c.name = needAttr(call, "NAME");
        decodeIntrinsic(call, c);
    } else if (const xmlNode* m = child(simple, "METHODCALL")) {
        c.intrinsic = false;
        c.name = needAttr(m, "NAME");
        decodeMethod(m, c);
    } else {
        throw Refusal(400, "request-not-valid", "no method call in the request");
    }
}

namespace {

// An attribute's value with the five XML specials unescaped.
std::string unescaped(const std::string& raw)
{
    static const std::pair<const char*, char> specials[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t k = 0; k < raw.size(); k++) {
        const std::pair<const char*, char>* special = nullptr;
        for (const auto& sp : specials)
            if (raw.compare(k, strlen(sp.first), sp.first) == 0)
                special = &sp;
        if (special) {
            out += special->second;
            k += strlen(special->first) - 1;
        } else {
            out += raw[k];
        }
    }
    return out;
}

// The value of the attribute of the first element of that name within
// text (none: ""), unescaped.
std::string headAttribute(const std::string& text, const char* element, const char* name)
{
    const std::string open = std::string("<") + element;
    auto space = [&](size_t i) { return i < text.size() && isspace(static_cast<unsigned char>(text[i])); };
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        size_t i = at + open.size();
        if (!space(i))
            continue; // (another element whose name begins so)
        // Its attributes, each name="value" or name='value', until '>'.
        while (i < text.size() && text[i] != '>') {
            while (space(i))
                i++;
            size_t nameStart = i;
            while (i < text.size() && text[i] != '=' && text[i] != '>' && !space(i))
                i++;
            std::string attribute = text.substr(nameStart, i - nameStart);
            while (space(i))
                i++;
            if (i >= text.size() || text[i] != '=')
                return std::string();
            i++;
            while (space(i))
                i++;
            if (i >= text.size() || (text[i] != '"' && text[i] != '\''))
                return std::string();
            size_t end = text.find(text[i], i + 1);
            // (No value holds a '<': one that seems to runs on past its tag.)
            if (end == std::string::npos || text.find('<', i + 1) < end)
                return std::string();
            if (attribute == name)
                return unescaped(text.substr(i + 1, end - i - 1));
            i = end + 1;
        }
        return std::string();
    }
    return std::string();
}

} // namespace

void decodeHead(const char* body, size_t size, Call& c)
{
    c = Call();
    // (The message and its call come first, before any parameter.)
    const std::string head(body, std::min<size_t>(size, 8192));
    c.messageId = headAttribute(head, "MESSAGE", "ID");
    c.name = headAttribute(head, "IMETHODCALL", "NAME");
    if (c.name.empty()) {
        c.name = headAttribute(head, "METHODCALL", "NAME");
        c.intrinsic = c.name.empty();
    }
}

namespace {

// Whether the answer holds an IRETURNVALUE: an intrinsic operation's that
// returns something.
bool returnsValue(const Call& call)
{
    return call.intrinsic && call.name != "ModifyInstance" && call.name != "DeleteInstance" &&
           call.name != "SetProperty";
}

// A class's path in the call's namespace, as CLASSPATH.
void appendClassPath(std::string& out, const Call& call, const std::string& cls)
{
    out += "<CLASSPATH><NAMESPACEPATH><HOST>localhost</HOST>";
    appendNameSpace(out, call.nameSpace);
    out += "</NAMESPACEPATH><CLASSNAME NAME=\"" + escape(cls) + "\"/></CLASSPATH>";
}

} // namespace

std::string responseHead(const Call& call)
{
    std::string out = xmlHead;
    out += "<MESSAGE ID=\"" + escape(call.messageId) + "\" PROTOCOLVERSION=\"1.0\"><SIMPLERSP>";
    out += std::string(call.intrinsic ? "<IMETHODRESPONSE" : "<METHODRESPONSE") + " NAME=\"" + escape(call.name) + "\">";
    if (returnsValue(call))
        out += "<IRETURNVALUE>";
    return out;
}

std::string responseTail(const Call& call)
{
    std::string out = returnsValue(call) ? "</IRETURNVALUE>" : "";
    out += call.intrinsic ? "</IMETHODRESPONSE>" : "</METHODRESPONSE>";
    return out + "</SIMPLERSP></MESSAGE></CIM>\n";
}

std::string errorResponse(const Call& call, int code, const std::string& description)
{
    std::string out = xmlHead;
    out += "<MESSAGE ID=\"" + escape(call.messageId.empty() ? "0" : call.messageId) +
           "\" PROTOCOLVERSION=\"1.0\"><SIMPLERSP>";
    out += std::string(call.intrinsic ? "<IMETHODRESPONSE" : "<METHODRESPONSE") + " NAME=\"" + escape(call.name) + "\">";
    out += "<ERROR CODE=\"" + std::to_string(code) + "\" DESCRIPTION=\"" + escape(description) + "\"/>";
    out += call.intrinsic ? "</IMETHODRESPONSE>" : "</METHODRESPONSE>";
    return out + "</SIMPLERSP></MESSAGE></CIM>\n";
}

namespace {
std::string classNameIn(const std::string& text); // a class's, from its text
} // namespace

namespace {

// Whether the call's items are instances (not the classes that the
// associations of a class answer).
bool instanceItems(const Call& call)
{
    const std::string& operation = call.name;
    if ((operation == "Associators" || operation == "References") && call.request.contains("class"))
        return false;
    return operation == "EnumerateInstances" || operation == "GetInstance" || operation == "Associators" ||
           operation == "References";
}

} // namespace

void appendItem(std::string& out, const Call& call, CmpiCpp::JsonCursor& item)
{
    if (!instanceItems(call)) {
        appendItem(out, call, std::string(item.skip()));
        return;
    }
    constexpr size_t keptItemBytes = 64 * 1024;
    // (One kept by each thread for the next item, with its room; but not a
    // long one's.)
    thread_local std::unique_ptr<InstanceItem> kept;
    if (!kept)
        kept.reset(new InstanceItem);
    const char* from = item.at();
    kept->read(item);
    kept->append(out, call);
    if (static_cast<size_t>(item.at() - from) > keptItemBytes)
        kept.reset();
}

void appendItem(std::string& out, const Call& call, const std::string& item)
{
    const std::string& operation = call.name;
    // A name comes as its text, or with its reference keys named.
    auto name = [&](std::string& path, std::string& refKeys) {
        CmpiCpp::JsonCursor c(item.data(), item.size());
        if (c.peek() == '"') {
            path = c.string();
            return;
        }
        MembersText named;
        readMembers(c, named, [](CmpiCpp::JsonCursor& c) { c.value(); }); // (its path and refKeys)
        path = named.path;
        refKeys = named.refKeys;
    };
    // (The associations of a class answer classes, and their names.)
    if ((operation == "Associators" || operation == "References") && call.request.contains("class")) {
        out += "<VALUE.OBJECTWITHPATH>";
        appendClassPath(out, call, classNameIn(item));
        appendClass(out, item);
        out += "</VALUE.OBJECTWITHPATH>\n";
        return;
    }
    if ((operation == "AssociatorNames" || operation == "ReferenceNames") && call.request.contains("class")) {
        CmpiCpp::JsonCursor c(item.data(), item.size());
        out += "<OBJECTPATH>";
        appendClassPath(out, call, c.peek() == '"' ? c.string() : std::string());
        out += "</OBJECTPATH>\n";
        return;
    }
    if (instanceItems(call)) {
        CmpiCpp::JsonCursor c(item.data(), item.size());
        appendItem(out, call, c);
    } else if (operation == "EnumerateInstanceNames" || operation == "CreateInstance") {
        std::string path, refKeys;
        name(path, refKeys);
        appendPathText(out, path, true, refKeys);
        out += "\n";
    } else if (operation == "AssociatorNames" || operation == "ReferenceNames") {
        std::string path, refKeys;
        name(path, refKeys);
        out += "<OBJECTPATH>";
        appendPathText(out, path, false, refKeys);
        out += "</OBJECTPATH>\n";
    } else if (operation == "EnumerateClasses") {
        appendClass(out, item);
        out += "\n";
    } else if (operation == "EnumerateClassNames") {
        CmpiCpp::JsonCursor c(item.data(), item.size());
        out += "<CLASSNAME NAME=\"" + escape(c.peek() == '"' ? c.string() : "") + "\"></CLASSNAME>\n";
    }
}

void appendItem(std::string& out, const Call& call, const json& item)
{
    appendItem(out, call, item.dump(-1, ' ', false, json::error_handler_t::replace));
}

void appendMethodResult(std::string& out, const Call& call, const json& answer)
{
    // (Text the method gave that XML cannot carry: said of its parameter.)
    auto check = [&](const json& given, const std::string& parameter) {
        if (call.replaced && given.is_object() && uncarried(given.value("value", json())))
            call.replaced->found(instanceClass(call), call.name + "." + parameter);
    };
    const json& ret = answer.contains("return") ? answer["return"] : json();
    check(ret, "ReturnValue");
    if (ret.is_object() && !ret.value("value", json()).is_null()) {
        std::string type = ret.value("type", std::string("string"));
        out += "<RETURNVALUE PARAMTYPE=\"" + xmlType(type == "ref" ? "reference" : type) + "\">";
        appendValue(out, type, ret["value"], refKeysIn(ret));
        out += "</RETURNVALUE>";
    }
    for (const json& a : answer.value("out", json::array())) {
        check(a, a.value("name", std::string()));
        std::string type = a.value("type", std::string("string"));
        out += "<PARAMVALUE NAME=\"" + escape(a.value("name", std::string())) + "\" PARAMTYPE=\"" +
               xmlType(type == "ref" ? "reference" : type) + "\">";
        if (a.value("array", false))
            appendArray(out, type, a["value"], call.nullElements, refKeysIn(a));
        else
            appendValue(out, type, a.contains("value") ? a["value"] : json(), refKeysIn(a));
        out += "</PARAMVALUE>";
    }
}

std::vector<MethodDeclaration> methodDeclarations(const json& cls)
{
    std::vector<MethodDeclaration> out;
    if (!cls.is_object() || !cls.contains("methods"))
        return out;
    for (const json& m : cls["methods"]) {
        MethodDeclaration d;
        d.name = m.value("name", std::string());
        d.returnType = m.value("type", std::string());
        for (const json& p : m.value("parameters", json::array()))
            if (!p.value("array", false) && p.value("type", std::string()) != "reference")
                d.parameters.emplace_back(p.value("name", std::string()), p.value("type", std::string()));
        out.push_back(std::move(d));
    }
    return out;
}

std::string instanceClass(const Call& call)
{
    std::string path = call.request.value("path", std::string());
    size_t colon = path.find(':');
    std::string cls = colon == std::string::npos ? path : path.substr(colon + 1);
    return cls.substr(0, cls.find('.'));
}

std::string untypedArgumentsClass(const Call& call)
{
    const json& r = call.request;
    if (call.intrinsic || !r.contains("args"))
        return "";
    bool untyped = false;
    for (const json& a : r["args"])
        untyped = untyped || a.value("untyped", false);
    return untyped ? instanceClass(call) : "";
}

void typeArguments(Call& call, const std::map<std::string, std::vector<MethodDeclaration>>& declarations)
{
    json& r = call.request;
    std::string cls = untypedArgumentsClass(call);
    if (cls.empty())
        return;
    const MethodDeclaration* method = nullptr;
    for (const auto& c : declarations)
        if (strcasecmp(c.first.c_str(), cls.c_str()) == 0)
            for (const MethodDeclaration& m : c.second)
                if (strcasecmp(m.name.c_str(), call.name.c_str()) == 0)
                    method = &m;
    for (json& a : r["args"]) {
        if (!a.value("untyped", false))
            continue;
        a.erase("untyped");
        if (method == nullptr || !a["value"].is_string())
            continue;
        for (const auto& p : method->parameters)
            if (strcasecmp(p.first.c_str(), a.value("name", std::string()).c_str()) == 0) {
                std::string type = wireType(p.second);
                a["type"] = type;
                a["value"] = scalarFromText(type, a["value"].get<std::string>());
            }
    }
}

const json* propertyNamed(const json& object, const std::string& name)
{
    if (!object.is_object() || !object.contains("properties") || !object["properties"].is_array())
        return nullptr;
    for (const json& p : object["properties"])
        if (strcasecmp(p.value("name", std::string()).c_str(), name.c_str()) == 0)
            return &p;
    return nullptr;
}

void typeNewValue(Call& call, const json& declared)
{
    json& v = call.request["properties"][0];
    const std::string declaredType = declared.value("type", std::string("string"));
    const bool reference = declaredType == "reference", array = declared.value("array", false);
    const std::string what = "the " + call.property + " of " + instanceClass(call);
    const bool null = v["value"].is_null();
    if (reference != (v.value("type", std::string()) == "ref") && !null)
        throw Error(rcTypeMismatch, what + (reference ? " is a reference" : " is not a reference"));
    if (!null && array != v.value("array", false))
        throw Error(rcTypeMismatch, what + (array ? " is an array" : " is not an array"));
    v["name"] = declared.value("name", call.property);
    if (array)
        v["array"] = true;
    if (reference) {
        v["type"] = "ref";
        v.erase("untyped");
        return;
    }
    const std::string type = wireType(declaredType);
    v["type"] = type;
    v.erase("untyped");
    try {
        if (array && !null)
            for (json& e : v["value"])
                e = e.is_null() ? json() : scalarFromText(type, e.get<std::string>());
        else if (!null)
            v["value"] = scalarFromText(type, v["value"].get<std::string>());
    } catch (const Error& e) {
        throw Error(rcTypeMismatch, what + ": " + e.what());
    }
}

void appendPropertyValue(std::string& out, const Call& call, const json* property)
{
    if (property == nullptr || !property->contains("value"))
        return;
    const std::string type = property->value("type", std::string("string"));
    if (type == "instance")
        return; // (embedded instances are not written)
    if (property->value("array", false))
        appendArray(out, type, (*property)["value"], call.nullElements, refKeysIn(*property));
    else
        appendValue(out, type, (*property)["value"], refKeysIn(*property));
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

std::string classNameIn(const std::string& text)
{
    return readClassElement(text).name;
}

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

std::string exportRequest(const std::string& messageId, const json& indication, ReplacedText* replaced)
{
    std::string out = xmlHead;
    out += "<MESSAGE ID=\"" + escape(messageId) + "\" PROTOCOLVERSION=\"1.0\"><SIMPLEEXPREQ>"
           "<EXPMETHODCALL NAME=\"ExportIndication\"><EXPPARAMVALUE NAME=\"NewIndication\">";
    appendInstance(out, indication, true, replaced);
    out += "</EXPPARAMVALUE></EXPMETHODCALL></SIMPLEEXPREQ></MESSAGE></CIM>\n";
    return out;
}

} // namespace CimXml
