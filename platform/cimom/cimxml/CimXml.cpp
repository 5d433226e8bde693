// The CIM operations in CIM-XML: a request decoded into the object
// manager's, and each operation's answer written (object paths read in
// PathText.cpp, values in ValueText.cpp, the XML written in XmlWrite.cpp).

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
#include <string_view>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include "CmpiCpp.h"
#include "JsonText.h"
#include "ObjectManager.h"
#include "WireStatus.h"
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

void decodeIntrinsic(const Node* call, Call& c)
{
    c.nameSpace = nameSpaceOf(need(call, "LOCALNAMESPACEPATH"));
    const OpInfo* info = nullptr;
    for (const OpInfo& o : operations)
        if (c.name == o.name) {
            info = &o;
            break;
        }
    if (info == nullptr)
        throw Error(rcNotSupported, "the operation " + c.name + " is not supported");
    json& r = c.request;
    r["op"] = info->op;
    if (classOperation(info->op) || qualifierOperation(info->op))
        r["namespace"] = c.nameSpace;
    json flags;          // the boolean parameters given (none: null)
    std::string keyless; // ObjectName's class, named without keys
    json newValue;       // (none given: null, see SetProperty below)
    for (const Node* p : children(call)) {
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
            if (const Node* cn = child(p, "CLASSNAME"))
                r["class"] = needAttr(cn, "NAME");
        } else if (name == "QualifierName") {
            r["name"] = text(need(p, "VALUE"));
        } else if (name == "InstanceName") {
            r["path"] = pathText("", c.nameSpace, need(p, "INSTANCENAME"));
        } else if (name == "ObjectName") {
            // A class's associations are the classes', from the repository.
            if (const Node* cn = child(p, "CLASSNAME")) {
                r["namespace"] = c.nameSpace;
                r["class"] = needAttr(cn, "NAME");
            } else {
                const Node* instanceName = need(p, "INSTANCENAME");
                r["path"] = pathText("", c.nameSpace, instanceName);
                keyless = children(instanceName).empty() ? needAttr(instanceName, "CLASSNAME") : "";
            }
        } else if (name == "PropertyName") {
            c.property = text(need(p, "VALUE"));
        } else if (name == "NewValue") {
            const Elements v = children(p);
            if (v.size() > 1)
                throw Refusal(400, "request-not-valid", "NewValue holds one value");
            newValue = untypedValue(v.empty() ? nullptr : v.front());
        } else if (name == "NewInstance") {
            const Node* inst = need(p, "INSTANCE");
            r["namespace"] = c.nameSpace;
            r["class"] = needAttr(inst, "CLASSNAME");
            r["properties"] = propertiesOf(inst);
        } else if (name == "ModifiedInstance") {
            const Node* named = need(p, "VALUE.NAMEDINSTANCE");
            r["path"] = pathText("", c.nameSpace, need(named, "INSTANCENAME"));
            r["properties"] = propertiesOf(need(named, "INSTANCE"));
        } else if (name == "PropertyList") {
            r[c.name == "ModifyInstance" ? "propertyList" : "properties"] = propertyList(p);
        } else if (name == "AssocClass" || name == "ResultClass") {
            if (const Node* cn = child(p, "CLASSNAME"))
                r[name == "AssocClass" ? "assocClass" : "resultClass"] = needAttr(cn, "NAME");
        } else if (name == "Role" || name == "ResultRole") {
            if (const Node* v = child(p, "VALUE"))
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
    if (associationOperation(info->op) && !keyless.empty() && r.contains("path")) {
        c.classRequest = r;
        c.classRequest.erase("path");
        c.classRequest["namespace"] = c.nameSpace;
        c.classRequest["class"] = keyless;
        for (auto it = flags.begin(); it != flags.end(); ++it)
            c.classRequest[it.key()] = *it;
    }
    if (c.name == "GetProperty" || c.name == "SetProperty") {
        if (c.property.empty())
            throw Error(rcInvalidParameter, c.name + " needs the parameter PropertyName");
        if (c.name == "GetProperty") {
            r["properties"] = json::array({c.property});
        } else {
            if (newValue.is_null())
                newValue = json{{"untyped", true}, {"value", nullptr}};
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

void decodeMethod(const Node* call, Call& c)
{
    c.intrinsic = false;
    json& r = c.request;
    r["op"] = "invoke";
    r["method"] = c.name;
    if (const Node* lip = child(call, "LOCALINSTANCEPATH")) {
        c.nameSpace = nameSpaceOf(need(lip, "LOCALNAMESPACEPATH"));
        r["path"] = pathText("", c.nameSpace, need(lip, "INSTANCENAME"));
    } else if (const Node* lcp = child(call, "LOCALCLASSPATH")) {
        c.nameSpace = nameSpaceOf(need(lcp, "LOCALNAMESPACEPATH"));
        r["path"] = c.nameSpace + ":" + needAttr(need(lcp, "CLASSNAME"), "NAME");
    } else {
        throw Refusal(400, "request-not-valid", "a method call needs a local instance or class path");
    }
    json args = json::array();
    for (const Node* p : children(call)) {
        if (!is(p, "PARAMVALUE"))
            continue;
        const Elements v = children(p);
        if (v.size() > 1)
            throw Refusal(400, "request-not-valid", "PARAMVALUE holds one value");
        std::string type = attr(p, "PARAMTYPE");
        json a = valueOf(type == "reference" ? "reference" : type, v.empty() ? nullptr : v.front());
        a["name"] = needAttr(p, "NAME");
        // A single value without a type: typed later by the method's
        // declaration, where there is one (see typeArguments).
        if (type.empty() && !v.empty() && is(v.front(), "VALUE"))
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
// thousand: as dense as a list of small values), so that the document
// read (an element of about 60 bytes, an attribute of about 30, beside
// their text) costs a few times the body at most.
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
    // (By the character after each '<': most are tags.)
    auto starts = [&](size_t at, std::string_view text) {
        return size - at >= text.size() && memcmp(body + at, text.data(), text.size()) == 0;
    };
    unsigned depth = 0;
    size_t i = 0;
    while (i < size) {
        const char* lt = static_cast<const char*>(memchr(body + i, '<', size - i));
        if (lt == nullptr)
            return;
        i = static_cast<size_t>(lt - body);
        const char next = i + 1 < size ? body[i + 1] : 0;
        const char* close = nullptr;
        if (next == '!' && starts(i, "<!--")) {
            close = static_cast<const char*>(memmem(body + i + 4, size - i - 4, "-->", 3));
        } else if (next == '!' && starts(i, "<![CDATA[")) {
            close = static_cast<const char*>(memmem(body + i + 9, size - i - 9, "]]>", 3));
        } else if (next == '?') {
            close = static_cast<const char*>(memmem(body + i + 2, size - i - 2, "?>", 2));
        } else if (next == '!') {
            throw Refusal(400, "request-not-valid", "a request carries no document type declaration");
        } else if (next == '/') {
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
                if (quote) {
                    // (A value's text is stepped over whole.)
                    const char* end = static_cast<const char*>(memchr(body + j, quote, size - j));
                    j = end ? static_cast<size_t>(end - body) : size - 1;
                    quote = 0;
                } else if (c == '"' || c == '\'')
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

struct ParserFree {
    void operator()(xmlParserCtxt* p) const { xmlFreeParserCtxt(p); }
};

// The document being read, as the parser's events make it (the parser's
// _private): each element's children linked as they come, under the
// elements open.
struct Reading {
    Document& doc;
    xmlParserCtxt* parser;
    std::vector<uint32_t> open;
    bool failed = false; // (out of memory: the parser was stopped)
};

Reading& readingOf(void* context)
{
    return *static_cast<Reading*>(static_cast<xmlParserCtxt*>(context)->_private);
}

// A name as the parser's tree names it: its local name, but for a prefix
// no namespace was declared for, which stays in it.
const char* treeName(xmlParserCtxt* parser, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
{
    if (prefix != nullptr && uri == nullptr && parser->dict != nullptr)
        if (const xmlChar* q = xmlDictQLookup(parser->dict, prefix, localName))
            return reinterpret_cast<const char*>(q);
    return reinterpret_cast<const char*>(localName);
}

template <typename Step> void guarded(Reading& r, Step&& step)
{
    if (r.failed)
        return;
    try {
        step();
    } catch (...) {
        r.failed = true;
        xmlStopParser(r.parser);
    }
}

void onStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int, const xmlChar**,
             int attributeCount, int, const xmlChar** attributes)
{
    Reading& r = readingOf(context);
    guarded(r, [&] {
        Document& d = r.doc;
        const uint32_t i = static_cast<uint32_t>(d.nodes.size());
        Node n = {treeName(r.parser, localName, prefix, uri), &d, 0, 0, 0, 0, 0, d.text.size(), 0};
        n.attributesFrom = static_cast<uint32_t>(d.attributes.size());
        for (int a = 0; a < attributeCount; a++) {
            const xmlChar* const* at = attributes + 5 * a; // local name, prefix, URI, value, its end
            const char* v = reinterpret_cast<const char*>(at[3]);
            const char* end = reinterpret_cast<const char*>(at[4]);
            const size_t from = d.values.size();
            // (A value that held a reference comes with each ampersand it
            // gave as "&#38;", for the tree to read as one; the parser has
            // replaced every other reference.)
            while (const char* amp = static_cast<const char*>(memchr(v, '&', static_cast<size_t>(end - v)))) {
                d.values.append(v, amp);
                d.values += '&';
                v = amp + (end - amp >= 5 && memcmp(amp, "&#38;", 5) == 0 ? 5 : 1);
            }
            d.values.append(v, end);
            d.attributes.push_back({treeName(r.parser, at[0], at[1], at[2]), from, d.values.size()});
        }
        n.attributesTo = static_cast<uint32_t>(d.attributes.size());
        Node& parent = d.nodes[r.open.empty() ? 0 : r.open.back()];
        (parent.lastChild ? d.nodes[parent.lastChild].next : parent.firstChild) = i;
        parent.lastChild = i;
        d.nodes.push_back(n);
        r.open.push_back(i);
    });
}

void onEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    Reading& r = readingOf(context);
    if (r.failed || r.open.empty())
        return;
    r.doc.nodes[r.open.back()].textTo = r.doc.text.size();
    r.open.pop_back();
}

void onText(void* context, const xmlChar* text, int size)
{
    Reading& r = readingOf(context);
    if (!r.open.empty())
        guarded(r, [&] { r.doc.text.append(reinterpret_cast<const char*>(text), static_cast<size_t>(size)); });
}

void onSubset(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    readingOf(context).doc.subset = true;
}

// The parser's events that make the document; the others (comments,
// processing instructions) are not kept, as they hold no text of an
// element's.
const xmlSAXHandler& documentEvents()
{
    static const xmlSAXHandler events = [] {
        xmlSAXHandler h;
        memset(&h, 0, sizeof h);
        h.initialized = XML_SAX2_MAGIC;
        h.startElementNs = onStart;
        h.endElementNs = onEnd;
        h.characters = onText;
        h.ignorableWhitespace = onText; // (as the tree keeps blanks)
        h.cdataBlock = onText;
        h.internalSubset = onSubset;
        h.externalSubset = onSubset;
        h.getEntity = xmlSAX2GetEntity;
        return h;
    }();
    return events;
}

// This thread's parser, kept for its next request: making one (its
// dictionary, its input) costs about as much as reading a small request.
// Its dictionary keeps the names it has read; past a bound the parser is
// made anew, so that a client sending names never seen before holds no
// more than that of a thread. (None: out of memory.)
xmlParserCtxt* keptParser()
{
    constexpr size_t keptNames = 4096;
    thread_local std::unique_ptr<xmlParserCtxt, ParserFree> kept;
    if (kept && (kept->dict == nullptr || xmlDictSize(kept->dict) > static_cast<int>(keptNames)))
        kept.reset();
    if (!kept) {
        kept.reset(xmlNewParserCtxt());
        if (kept && kept->sax)
            *kept->sax = documentEvents(); // (its own copy, which it frees)
        else
            kept.reset();
    }
    return kept.get();
}

// This thread's document, kept with its room for the next request (but a
// long one's, let go of once read: see decode).
Document& keptDocument()
{
    thread_local Document kept;
    return kept;
}

// The body read into the document by the kept parser as xmlCtxtReadMemory
// reads it, but that its input is marked as one that never grows: the
// parser otherwise asks its input for more at every token of the last few
// hundred bytes, where a body in memory has none to give. (Past the
// parser's bound on what it looks ahead, it refuses an input that may
// grow but reads one in memory as it is: a body as long is read as
// xmlCtxtReadMemory would, its input as that makes it.) False where it is
// not well-formed; out of memory throws std::bad_alloc.
bool readDocument(xmlParserCtxt* parser, const char* body, size_t size, int options, Document& doc)
{
    doc.nodes.clear();
    doc.attributes.clear();
    doc.text.clear();
    doc.values.clear();
    doc.subset = false;
    doc.nodes.push_back(Node{"", &doc, 0, 0, 0, 0, 0, 0, 0});
    xmlCtxtReset(parser);
    xmlParserInputBuffer* input = xmlParserInputBufferCreateMem(body, static_cast<int>(size), XML_CHAR_ENCODING_NONE);
    if (input == nullptr)
        throw std::bad_alloc();
    if (size <= XML_MAX_LOOKUP_LIMIT)
        input->readcallback = nullptr; // (all of it is in its buffer)
    xmlParserInput* stream = xmlNewIOInputStream(parser, input, XML_CHAR_ENCODING_NONE);
    if (stream == nullptr) {
        xmlFreeParserInputBuffer(input);
        throw std::bad_alloc();
    }
    inputPush(parser, stream);
    if (size > XML_MAX_LOOKUP_LIMIT)
        stream->filename = reinterpret_cast<char*>(xmlStrdup(reinterpret_cast<const xmlChar*>("request")));
    xmlCtxtUseOptions(parser, options);
    Reading reading{doc, parser, {}};
    parser->_private = &reading;
    xmlParseDocument(parser);
    parser->_private = nullptr;
    if (reading.failed)
        throw std::bad_alloc();
    return parser->wellFormed && reading.open.empty();
}

} // namespace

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
    // (No XML holds a NUL; among its first bytes one would have the parser
    // take the text for UTF-16 or UCS-4, see below.)
    if (memchr(body, 0, size) != nullptr)
        throw Refusal(400, "request-not-well-formed", "the request is not well-formed XML");
    // No network, no entity substitution, no DTD: a request is plain CIM-XML,
    // read as UTF-8 whatever it says. (No encoding is named to the parser,
    // which would then pass the whole text through a converter from UTF-8
    // to UTF-8: what it could take for another encoding, a byte-order mark
    // or a NUL among the first bytes, was refused above, and a text that
    // is not UTF-8 it refuses as it reads.)
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
    xmlParserCtxt* parser = keptParser();
    if (parser == nullptr)
        throw std::bad_alloc();
    // (A long body's room is let go of once it is decoded.)
    constexpr size_t keptBytes = 64u << 10;
    Document& doc = keptDocument();
    struct Release {
        Document& doc;
        bool release;
        ~Release()
        {
            if (release)
                doc = Document();
        }
    } release{doc, size > keptBytes};
    if (!readDocument(parser, body, size, options, doc))
        throw Refusal(400, "request-not-well-formed", "the request is not well-formed XML");
    if (doc.subset)
        throw Refusal(400, "request-not-valid", "a request carries no document type declaration");
    const Node* root = doc.root();
    if (!is(root, "CIM"))
        throw Refusal(400, "request-not-valid", "the root element is not CIM");
    const Node* message = need(root, "MESSAGE");
    // Null array elements came with version 2.2 of the representation.
    std::string dtd = attr(root, "DTDVERSION");
    c.nullElements = !(dtd == "2.0" || dtd == "2.1");
    c.messageId = needAttr(message, "ID");
    if (child(message, "MULTIREQ"))
        throw Refusal(501, "multiple-requests-unsupported", "multiple requests are not supported");
    const Node* simple = need(message, "SIMPLEREQ");
    if (const Node* call = child(simple, "IMETHODCALL")) {
        c.name = needAttr(call, "NAME");
        decodeIntrinsic(call, c);
    } else if (const Node* m = child(simple, "METHODCALL")) {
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

void appendResponseHead(std::string& out, const Call& call)
{
    out += xmlHead;
    add(out, "<MESSAGE ID=\"");
    appendEscaped(out, call.messageId);
    add(out, "\" PROTOCOLVERSION=\"1.0\"><SIMPLERSP>");
    out += call.intrinsic ? "<IMETHODRESPONSE NAME=\"" : "<METHODRESPONSE NAME=\"";
    appendEscaped(out, call.name);
    add(out, "\">");
    if (returnsValue(call))
        add(out, "<IRETURNVALUE>");
}

void appendResponseTail(std::string& out, const Call& call)
{
    if (returnsValue(call))
        add(out, "</IRETURNVALUE>");
    out += call.intrinsic ? "</IMETHODRESPONSE></SIMPLERSP></MESSAGE></CIM>\n"
                          : "</METHODRESPONSE></SIMPLERSP></MESSAGE></CIM>\n";
}

std::string responseHead(const Call& call)
{
    std::string out;
    appendResponseHead(out, call);
    return out;
}

std::string responseTail(const Call& call)
{
    std::string out;
    appendResponseTail(out, call);
    return out;
}

std::string errorResponse(const Call& call, int code, const std::string& description)
{
    // (Only the codes of CIM operations over HTTP leave: see WireStatus.h.)
    std::string text = description;
    Cimom::toWireStatus(code, text);
    std::string out = xmlHead;
    out += "<MESSAGE ID=\"" + escape(call.messageId.empty() ? "0" : call.messageId) +
           "\" PROTOCOLVERSION=\"1.0\"><SIMPLERSP>";
    out += std::string(call.intrinsic ? "<IMETHODRESPONSE" : "<METHODRESPONSE") + " NAME=\"" + escape(call.name) + "\">";
    out += "<ERROR CODE=\"" + std::to_string(code) + "\" DESCRIPTION=\"" + escape(text) + "\"/>";
    out += call.intrinsic ? "</IMETHODRESPONSE>" : "</METHODRESPONSE>";
    return out + "</SIMPLERSP></MESSAGE></CIM>\n";
}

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

namespace {

// The instance item kept by each thread for the next, with its room (but
// not a long one's: let go of once written, or at the next read).
struct KeptItem {
    static constexpr size_t longBytes = 64 * 1024;
    std::unique_ptr<InstanceItem> item;
    bool wasLong = false;
};
KeptItem& keptItem()
{
    thread_local KeptItem kept;
    return kept;
}

} // namespace

void readKeptItem(CmpiCpp::JsonCursor& item)
{
    KeptItem& kept = keptItem();
    if (!kept.item || kept.wasLong)
        kept.item.reset(new InstanceItem);
    kept.wasLong = false;
    const char* from = item.at();
    kept.item->read(item);
    kept.wasLong = static_cast<size_t>(item.at() - from) > KeptItem::longBytes;
}

void appendKeptItem(std::string& out, const Call& call)
{
    KeptItem& kept = keptItem();
    kept.item->append(out, call);
    if (kept.wasLong)
        kept.item.reset();
}

void appendItem(std::string& out, const Call& call, CmpiCpp::JsonCursor& item)
{
    if (!instanceItems(call)) {
        appendItem(out, call, std::string(item.skip()));
        return;
    }
    readKeptItem(item);
    appendKeptItem(out, call);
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
                a["type"] = wireType(p.second);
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
    v["type"] = wireType(declaredType);
    v.erase("untyped");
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
