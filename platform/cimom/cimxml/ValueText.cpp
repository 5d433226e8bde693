// Values read from CIM-XML (arrays, references, an instance's properties,
// a parameter's) into the wire's typed values, each VALUE's text passed on
// as it came for the object manager's one reader of a value's text
// (ScalarText.h) to read by its type.

#include <string>
#include <strings.h>

#include "CimXml.h"
#include "CimXmlInternal.h"
#include "ScalarText.h"
#include "XmlText.h"

using nlohmann::json;

namespace CimXml {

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
json valueOf(const std::string& xmlType, const Node* v)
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
        for (const Node* e : children(v))
            list.push_back(is(e, "VALUE.NULL") ? json() : json(referenceText(e)));
        j["value"] = list;
        return j;
    }
    std::string type = wireType(xmlType.empty() ? "string" : xmlType);
    j["type"] = type;
    if (v && is(v, "VALUE.ARRAY")) {
        j["array"] = true;
        json list = json::array();
        for (const Node* e : children(v))
            list.push_back(is(e, "VALUE.NULL") ? json() : json(text(e)));
        j["value"] = list;
        return j;
    }
    j["value"] = v && is(v, "VALUE") ? json(text(v)) : json();
    return j;
}

// The PROPERTY, PROPERTY.ARRAY and PROPERTY.REFERENCE children of an
// INSTANCE as the wire's named values.
json propertiesOf(const Node* instance)
{
    json list = json::array();
    for (const Node* p : children(instance)) {
        bool ref = is(p, "PROPERTY.REFERENCE");
        if (!is(p, "PROPERTY") && !is(p, "PROPERTY.ARRAY") && !ref)
            continue;
        const Node* v = child(p, ref ? "VALUE.REFERENCE" : is(p, "PROPERTY") ? "VALUE" : "VALUE.ARRAY");
        json named = ref ? (v ? valueOf("reference", v) : json{{"type", "ref"}, {"value", nullptr}})
                         : valueOf(needAttr(p, "TYPE"), v);
        if (is(p, "PROPERTY.ARRAY"))
            named["array"] = true;
        named["name"] = needAttr(p, "NAME");
        list.push_back(named);
    }
    return list;
}

bool boolParam(const Node* p)
{
    std::string v = text(need(p, "VALUE")), why;
    CMPIValue value;
    if (!Cimom::scalarFromText(CMPI_boolean, v, value, why))
        throw Error(rcInvalidParameter, why);
    return value.boolean != 0;
}

json propertyList(const Node* p)
{
    const Node* a = child(p, "VALUE.ARRAY");
    if (a == nullptr)
        return json(); // NULL: every property
    json names = json::array();
    for (const Node* v : children(a))
        names.push_back(text(v));
    return names;
}

// SetProperty's NewValue as it comes, before the property's declaration
// types it: a reference typed already, the text of a VALUE or of a
// VALUE.ARRAY's elements untyped, none a null.
json untypedValue(const Node* v)
{
    if (v && (is(v, "VALUE.REFERENCE") || is(v, "VALUE.REFARRAY")))
        return valueOf("reference", v);
    json j = {{"untyped", true}, {"value", nullptr}};
    if (v && is(v, "VALUE.ARRAY")) {
        json list = json::array();
        for (const Node* e : children(v))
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
