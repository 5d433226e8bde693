// Values read from CIM-XML (a VALUE's text by its type, arrays, references,
// an instance's properties, a parameter's) into the wire's typed values.

#include <cerrno>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "CimXml.h"
#include "CimXmlInternal.h"
#include "XmlText.h"

using nlohmann::json;

namespace CimXml {

namespace {

bool isInteger(const std::string& type)
{
    return type.size() > 4 && (type.compare(0, 4, "uint") == 0 || type.compare(0, 4, "sint") == 0);
}

// A char16 is one UCS-2 character, carried as UTF-8 text: its code when v
// is exactly one character of the basic plane (not a surrogate).
bool oneCharacter(const std::string& v, unsigned& code)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(v.data());
    size_t n = v.size();
    if (n == 1 && b[0] < 0x80)
        code = b[0];
    else if (n == 2 && (b[0] & 0xe0) == 0xc0 && (b[1] & 0xc0) == 0x80)
        code = (b[0] & 0x1fu) << 6 | (b[1] & 0x3fu);
    else if (n == 3 && (b[0] & 0xf0) == 0xe0 && (b[1] & 0xc0) == 0x80 && (b[2] & 0xc0) == 0x80)
        code = (b[0] & 0x0fu) << 12 | (b[1] & 0x3fu) << 6 | (b[2] & 0x3fu);
    else
        return false;
    // (Overlong forms and surrogates are no character.)
    return !(n == 2 && code < 0x80) && !(n == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff)));
}

} // namespace

// A char16's code as UTF-8 text. One that XML cannot carry (a surrogate,
// which is half of a character, a control character but tab and line
// ends, U+FFFE and U+FFFF) is refused, not written: its bytes would make
// the whole answer one that no client reads (a NUL, invalid UTF-8).
std::string utf8Character(unsigned code)
{
    if (!Cimom::xmlCarries(code)) {
        char hex[16];
        snprintf(hex, sizeof hex, "U+%04X", code);
        throw Error(rcFailed, std::string("a char16 of ") + hex + " is no character that CIM-XML carries");
    }
    std::string out;
    CmpiCpp::appendUtf8(out, code);
    return out;
}

json scalarFromText(const std::string& type, const std::string& v)
{
    if (type == "boolean") {
        if (strcasecmp(v.c_str(), "true") == 0)
            return true;
        if (strcasecmp(v.c_str(), "false") == 0)
            return false;
        throw Error(rcInvalidParameter, "\"" + v + "\" is not a boolean");
    }
    if (isInteger(type)) {
        errno = 0;
        char* end = nullptr;
        json j;
        if (type[0] == 'u') {
            if (v.empty() || v[0] == '-')
                throw Error(rcInvalidParameter, "\"" + v + "\" is not a " + type);
            j = strtoull(v.c_str(), &end, 10);
        } else {
            j = strtoll(v.c_str(), &end, 10);
        }
        if (v.empty() || *end || errno == ERANGE)
            throw Error(rcInvalidParameter, "\"" + v + "\" is not a " + type);
        return j;
    }
    if (type == "real32" || type == "real64") {
        char* end = nullptr;
        double d = strtod(v.c_str(), &end);
        if (v.empty() || *end)
            throw Error(rcInvalidParameter, "\"" + v + "\" is not a " + type);
        if (!std::isfinite(d))
            return Cimom::realText(d, type == "real32");
        return d;
    }
    if (type == "char16") {
        unsigned code = 0;
        if (!oneCharacter(v, code))
            throw Error(rcInvalidParameter, "\"" + v + "\" is not one character");
        return code;
    }
    return v; // string, datetime
}

std::string wireType(const std::string& xmlType)
{
    if (xmlType == "datetime")
        return "dateTime";
    if (xmlType == "reference")
        return "ref";
    static const char* const known[] = {"boolean", "char16", "real32", "real64", "uint8", "uint16", "uint32",
                                        "uint64", "sint8",   "sint16", "sint32", "sint64", "string"};
    for (const char* k : known)
        if (xmlType == k)
            return xmlType;
    throw Error(rcInvalidParameter, "unknown type \"" + xmlType + "\"");
}

// A value element (VALUE, VALUE.ARRAY, VALUE.REFERENCE, VALUE.NULL or
// none) of the given XML type, as the wire's typed value.
json valueOf(const std::string& xmlType, const xmlNode* v)
{
    json j;
    if (v && is(v, "VALUE.REFERENCE")) {
        j["type"] = "ref";
        j["value"] = referenceText(v);
        return j;
    }
    if (v && is(v, "VALUE.REFARRAY")) {
        j["type"] = "ref";
        j["array"] = true;
        json list = json::array();
        for (const xmlNode* e : children(v))
            list.push_back(is(e, "VALUE.NULL") ? json() : json(referenceText(e)));
        j["value"] = list;
        return j;
    }
    std::string type = wireType(xmlType.empty() ? "string" : xmlType);
    j["type"] = type;
    if (v && is(v, "VALUE.ARRAY")) {
        j["array"] = true;
        json list = json::array();
        for (const xmlNode* e : children(v))
            list.push_back(is(e, "VALUE.NULL") ? json() : scalarFromText(type, text(e)));
        j["value"] = list;
        return j;
    }
    j["value"] = v && is(v, "VALUE") ? scalarFromText(type, text(v)) : json();
    return j;
}

// The PROPERTY, PROPERTY.ARRAY and PROPERTY.REFERENCE children of an
// INSTANCE as the wire's named values.
json propertiesOf(const xmlNode* instance)
{
    json list = json::array();
    for (const xmlNode* p : children(instance)) {
        bool ref = is(p, "PROPERTY.REFERENCE");
        if (!is(p, "PROPERTY") && !is(p, "PROPERTY.ARRAY") && !ref)
            continue;
        const xmlNode* v = child(p, ref ? "VALUE.REFERENCE" : is(p, "PROPERTY") ? "VALUE" : "VALUE.ARRAY");
        json named = ref ? (v ? valueOf("reference", v) : json{{"type", "ref"}, {"value", nullptr}})
                         : valueOf(needAttr(p, "TYPE"), v);
        if (is(p, "PROPERTY.ARRAY"))
            named["array"] = true;
        named["name"] = needAttr(p, "NAME");
        list.push_back(named);
    }
    return list;
}

bool boolParam(const xmlNode* p)
{
    std::string v = text(need(p, "VALUE"));
    if (strcasecmp(v.c_str(), "true") == 0)
        return true;
    if (strcasecmp(v.c_str(), "false") == 0)
        return false;
    throw Error(rcInvalidParameter, "\"" + v + "\" is not a boolean");
}

json propertyList(const xmlNode* p)
{
    const xmlNode* a = child(p, "VALUE.ARRAY");
    if (a == nullptr)
        return json(); // NULL: every property
    json names = json::array();
    for (const xmlNode* v : children(a))
        names.push_back(text(v));
    return names;
}

// SetProperty's NewValue as it comes, before the property's declaration
// types it: a reference typed already, the text of a VALUE or of a
// VALUE.ARRAY's elements untyped, none a null.
json untypedValue(const xmlNode* v)
{
    if (v && (is(v, "VALUE.REFERENCE") || is(v, "VALUE.REFARRAY")))
        return valueOf("reference", v);
    json j = {{"untyped", true}, {"value", nullptr}};
    if (v && is(v, "VALUE.ARRAY")) {
        json list = json::array();
        for (const xmlNode* e : children(v))
            list.push_back(is(e, "VALUE.NULL") ? json() : json(text(e)));
        j["array"] = true;
        j["value"] = std::move(list);
    } else if (v && is(v, "VALUE")) {
        j["value"] = text(v);
    } else if (v && !is(v, "VALUE.NULL")) {
        throw Refusal(400, "request-not-valid", "NewValue holds no value");
    }
    return j;
}

} // namespace CimXml
