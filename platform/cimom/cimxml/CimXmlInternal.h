#ifndef CIMOM_CIMXML_CIMXMLINTERNAL_H
#define CIMOM_CIMXML_CIMXMLINTERNAL_H
// What the front's own files of CIM-XML share and nothing outside them uses.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include "CimXml.h"
#include "JsonText.h"

namespace CimXml {

// CMPI return codes the front gives itself.
constexpr int rcFailed = 1, rcInvalidParameter = 4, rcNotSupported = 7, rcTypeMismatch = 13;

inline bool is(const xmlNode* n, const char* name)
{
    return n && n->type == XML_ELEMENT_NODE && strcmp(reinterpret_cast<const char*>(n->name), name) == 0;
}

// An element's child elements, stepped through in place (a request's
// walk makes no list of them).
class Elements {
public:
    class Iterator {
    public:
        explicit Iterator(const xmlNode* n) : _n(skip(n)) {}
        const xmlNode* operator*() const { return _n; }
        Iterator& operator++()
        {
            _n = skip(_n->next);
            return *this;
        }
        bool operator!=(const Iterator& o) const { return _n != o._n; }

    private:
        static const xmlNode* skip(const xmlNode* n)
        {
            while (n && n->type != XML_ELEMENT_NODE)
                n = n->next;
            return n;
        }
        const xmlNode* _n;
    };
    explicit Elements(const xmlNode* parent) : _first(parent ? parent->children : nullptr) {}
    Iterator begin() const { return Iterator(_first); }
    Iterator end() const { return Iterator(nullptr); }
    bool empty() const { return !(begin() != end()); }
    const xmlNode* front() const { return *begin(); }
    size_t size() const
    {
        size_t n = 0;
        for (Iterator i = begin(); i != end(); ++i)
            n++;
        return n;
    }

private:
    const xmlNode* _first;
};

inline Elements children(const xmlNode* n)
{
    return Elements(n);
}

inline const xmlNode* child(const xmlNode* n, const char* name)
{
    for (const xmlNode* c : children(n))
        if (is(c, name))
            return c;
    return nullptr;
}

inline const xmlNode* need(const xmlNode* n, const char* name)
{
    const xmlNode* c = child(n, name);
    if (c == nullptr)
        throw Refusal(400, "request-not-valid", std::string("no ") + name + " element");
    return c;
}

inline bool hasAttr(const xmlNode* n, const char* name)
{
    return xmlHasProp(const_cast<xmlNode*>(n), reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

// The content of a node whose only child is one text node, as nearly every
// attribute and VALUE is, read where it is (null for any other).
inline const char* onlyText(const xmlNode* children)
{
    return children && children->type == XML_TEXT_NODE && children->next == nullptr && children->content
               ? reinterpret_cast<const char*>(children->content)
               : nullptr;
}

inline std::string attr(const xmlNode* n, const char* name)
{
    const xmlAttr* a = xmlHasProp(const_cast<xmlNode*>(n), reinterpret_cast<const xmlChar*>(name));
    if (a == nullptr)
        return std::string();
    if (a->children == nullptr)
        return std::string();
    if (const char* t = onlyText(a->children))
        return t;
    xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
    if (v == nullptr)
        return std::string();
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

inline std::string needAttr(const xmlNode* n, const char* name)
{
    if (!hasAttr(n, name))
        throw Refusal(400, "request-not-valid",
                      std::string(reinterpret_cast<const char*>(n->name)) + " has no " + name);
    return attr(n, name);
}

inline std::string text(const xmlNode* n)
{
    if (n && n->type == XML_ELEMENT_NODE) {
        if (n->children == nullptr)
            return std::string();
        if (const char* t = onlyText(n->children))
            return t;
    }
    xmlChar* v = xmlNodeGetContent(const_cast<xmlNode*>(n));
    if (v == nullptr)
        return std::string();
    std::string s(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return s;
}

// ---- object path texts (PathText.cpp) ----
// A LOCALNAMESPACEPATH's namespace.
std::string nameSpaceOf(const xmlNode* localNs);
std::string pathText(const std::string& host, const std::string& ns, const xmlNode* instanceName,
                     const std::string& className = "");

// VALUE.REFERENCE's content as a path text.
std::string referenceText(const xmlNode* ref);

// ---- values read from CIM-XML (ValueText.cpp) ----
std::string utf8Character(unsigned code);
std::string wireType(const std::string& xmlType);
nlohmann::json valueOf(const std::string& xmlType, const xmlNode* v);
nlohmann::json propertiesOf(const xmlNode* instance);
bool boolParam(const xmlNode* p);
nlohmann::json propertyList(const xmlNode* p);
nlohmann::json untypedValue(const xmlNode* v);

// ---- writing (XmlWrite.cpp) ----
void appendNameSpace(std::string& out, const std::string& ns);
void appendPathText(std::string& out, const std::string& text, bool instanceNameOnly, std::string_view refKeys);
std::string refKeysIn(const nlohmann::json& j);
std::string xmlType(const std::string& wire);
void appendValue(std::string& out, const std::string& type, const nlohmann::json& v, std::string_view refKeys);
void appendArray(std::string& out, const std::string& type, const nlohmann::json& list, bool nulls,
                 std::string_view refKeys);
bool uncarried(const nlohmann::json& v);
void appendInstance(std::string& out, const nlohmann::json& inst, bool nulls, ReplacedText* replaced);
std::string classNameIn(const std::string& text);
extern const char xmlHead[];

// Whether a text is the literal (with no string made to compare).
template <size_t N> bool is(std::string_view s, const char (&literal)[N])
{
    return s.size() == N - 1 && memcmp(s.data(), literal, N - 1) == 0;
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

} // namespace CimXml

#endif
