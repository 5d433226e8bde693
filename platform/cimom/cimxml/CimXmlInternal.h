#ifndef CIMOM_CIMXML_CIMXMLINTERNAL_H
#define CIMOM_CIMXML_CIMXMLINTERNAL_H
// What the front's own files of CIM-XML share and nothing outside them uses.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "CimXml.h"
#include "JsonText.h"

namespace CimXml {

// CMPI return codes the front gives itself.
constexpr int rcFailed = 1, rcInvalidParameter = 4, rcNotSupported = 7, rcTypeMismatch = 13;

// A request's document as the reader keeps it: its elements with their
// attributes and the text within each, made from the parser's events as
// they come, with no tree of the parser's own between (the parser's tree
// costs an allocation for each element, attribute and text, and as many
// frees after). Kept by each thread for its next request.
struct Document;

// An element: its name (the parser's, as its tree would name it), its
// attributes in the order they came, and all the text within it (its
// descendants' too, in the order it came: the text of its tree's content).
struct Node {
    const char* name;
    const Document* doc;
    uint32_t firstChild, next, lastChild; // indexes in doc->nodes (0: none)
    uint32_t attributesFrom, attributesTo; // in doc->attributes
    size_t textFrom, textTo;              // in doc->text
};

struct Attribute {
    const char* name;
    size_t from, to; // its value in doc->values
};

struct Document {
    std::vector<Node> nodes; // the first the document's own, holding the root
    std::vector<Attribute> attributes;
    std::string text, values;
    bool subset = false; // a document type declaration came
    const Node* root() const { return nodes.empty() || !nodes[0].firstChild ? nullptr : &nodes[nodes[0].firstChild]; }
    const Node* at(uint32_t i) const { return i ? &nodes[i] : nullptr; }
};

inline bool is(const Node* n, const char* name)
{
    return n && strcmp(n->name, name) == 0;
}

// An element's child elements, stepped through in place (a request's
// walk makes no list of them).
class Elements {
public:
    class Iterator {
    public:
        explicit Iterator(const Node* n) : _n(n) {}
        const Node* operator*() const { return _n; }
        Iterator& operator++()
        {
            _n = _n->doc->at(_n->next);
            return *this;
        }
        bool operator!=(const Iterator& o) const { return _n != o._n; }

    private:
        const Node* _n;
    };
    explicit Elements(const Node* parent) : _first(parent ? parent->doc->at(parent->firstChild) : nullptr) {}
    Iterator begin() const { return Iterator(_first); }
    Iterator end() const { return Iterator(nullptr); }
    bool empty() const { return _first == nullptr; }
    const Node* front() const { return _first; }
    size_t size() const
    {
        size_t n = 0;
        for (Iterator i = begin(); i != end(); ++i)
            n++;
        return n;
    }

private:
    const Node* _first;
};

inline Elements children(const Node* n)
{
    return Elements(n);
}

inline const Node* child(const Node* n, const char* name)
{
    for (const Node* c : children(n))
        if (is(c, name))
            return c;
    return nullptr;
}

inline const Node* need(const Node* n, const char* name)
{
    const Node* c = child(n, name);
    if (c == nullptr)
        throw Refusal(400, "request-not-valid", std::string("no ") + name + " element");
    return c;
}

// The first attribute of that name (null for none).
inline const Attribute* attribute(const Node* n, const char* name)
{
    if (n == nullptr)
        return nullptr;
    for (uint32_t i = n->attributesFrom; i < n->attributesTo; i++)
        if (strcmp(n->doc->attributes[i].name, name) == 0)
            return &n->doc->attributes[i];
    return nullptr;
}

inline bool hasAttr(const Node* n, const char* name)
{
    return attribute(n, name) != nullptr;
}

inline std::string attr(const Node* n, const char* name)
{
    const Attribute* a = attribute(n, name);
    return a ? n->doc->values.substr(a->from, a->to - a->from) : std::string();
}

inline std::string needAttr(const Node* n, const char* name)
{
    const Attribute* a = attribute(n, name);
    if (a == nullptr)
        throw Refusal(400, "request-not-valid", std::string(n->name) + " has no " + name);
    return n->doc->values.substr(a->from, a->to - a->from);
}

inline std::string text(const Node* n)
{
    return n ? n->doc->text.substr(n->textFrom, n->textTo - n->textFrom) : std::string();
}

// ---- object path texts (PathText.cpp) ----
// A LOCALNAMESPACEPATH's namespace.
std::string nameSpaceOf(const Node* localNs);
std::string pathText(const std::string& host, const std::string& ns, const Node* instanceName,
                     const std::string& className = "");

// VALUE.REFERENCE's content as a path text.
std::string referenceText(const Node* ref);

// ---- values read from CIM-XML (ValueText.cpp) ----
std::string utf8Character(unsigned code);
std::string wireType(const std::string& xmlType);
nlohmann::json valueOf(const std::string& xmlType, const Node* v);
nlohmann::json propertiesOf(const Node* instance);
bool boolParam(const Node* p);
nlohmann::json propertyList(const Node* p);
nlohmann::json untypedValue(const Node* v);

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

// A literal appended with its length known where it is written (a
// string's append of a pointer measures it at every call).
template <size_t N> void add(std::string& out, const char (&literal)[N])
{
    out.append(literal, N - 1);
}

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
