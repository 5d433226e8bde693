// The class declarations the object manager serves, and its class
// operations.

#include "ClassRepository.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>

#include "CmpiCpp.h"
#include "InstanceStore.h"
#include "ObjectManager.h"
#include "OmObjects.h"

using CmpiCpp::CmpiStatus;
using nlohmann::json;

namespace Cimom {

namespace {

const char declareClass[] = "declare class ";
const char declareQualifier[] = "declare qualifier ";

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, strlen(prefix), prefix) == 0;
}

// Where a JSON object named after the declaration's name begins: "declare
// KIND NAME {...}".
size_t jsonStart(const std::string& line, size_t prefix, std::string& name)
{
    size_t space = line.find(' ', prefix);
    if (space == std::string::npos || space == prefix || space + 1 >= line.size() || line[space + 1] != '{')
        return std::string::npos;
    name = line.substr(prefix, space - prefix);
    return space + 1;
}

} // namespace

ClassRepository::ClassRepository(const std::string& file) : _file(file)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read the class hierarchy " + file);
    std::string line;
    uint64_t offset = 0;
    int n = 0;
    while (std::getline(in, line)) {
        n++;
        uint64_t at = offset;
        offset += line.size() + 1;
        bool cls = startsWith(line, declareClass);
        if (!cls && !startsWith(line, declareQualifier)) {
            if (startsWith(line, "declare"))
                throw std::runtime_error(file + ":" + std::to_string(n) +
                                         ": expected: declare class|qualifier NAME {...}");
            continue;
        }
        std::string name;
        size_t start = jsonStart(line, strlen(cls ? declareClass : declareQualifier), name);
        if (start == std::string::npos)
            throw std::runtime_error(file + ":" + std::to_string(n) + ": expected: declare class|qualifier NAME {...}");
        if (cls) {
            if (line.size() - start > UINT32_MAX)
                throw std::runtime_error(file + ":" + std::to_string(n) + ": a declaration too long");
            _classes[lower(name)] = Place{at + start, static_cast<uint32_t>(line.size() - start)};
            continue;
        }
        json q = json::parse(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), nullptr, false);
        if (!q.is_object() || !q.contains("type") || !q["type"].is_string())
            throw std::runtime_error(file + ":" + std::to_string(n) + ": not a qualifier declaration");
        _qualifiers[lower(name)] = std::move(q);
    }
    if (!_classes.empty()) {
        _fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (_fd < 0)
            throw std::runtime_error("cannot read the class hierarchy " + file + ": " + strerror(errno));
    }
}

ClassRepository::~ClassRepository()
{
    if (_fd >= 0)
        close(_fd);
}

bool ClassRepository::declares(const std::string& cls) const
{
    return _classes.count(lower(cls)) != 0;
}

json ClassRepository::declaration(const std::string& cls) const
{
    auto it = _classes.find(lower(cls));
    if (it == _classes.end())
        return json{{"name", cls}};
    std::string text(it->second.size, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t r = pread(_fd, &text[got], text.size() - got, static_cast<off_t>(it->second.offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<size_t>(r);
    }
    json d = got == text.size() ? json::parse(text, nullptr, false) : json();
    // (A file changed under the object manager holds another line there.)
    if (!d.is_object() || !d.contains("name") || !d["name"].is_string() || !sameName(d["name"], cls))
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the declaration of " + cls + " cannot be read from " + _file +
                                                 " (changed since the object manager started?)");
    return d;
}

namespace {

// A qualifier as the file has it ([Name, value, flavor letters]) as served.
json servedQualifier(const json& q, const std::map<std::string, json>& declared)
{
    json out = json::object();
    if (!q.is_array() || q.empty() || !q[0].is_string())
        return out;
    std::string name = q[0];
    out["name"] = name;
    auto d = declared.find(lower(name));
    out["type"] = d == declared.end() ? json("string") : d->second["type"];
    if (d != declared.end() && d->second.value("array", false))
        out["array"] = true;
    if (q.size() > 1 && !q[1].is_null())
        out["value"] = q[1];
    std::string letters = q.size() > 2 && q[2].is_string() ? q[2].get<std::string>() : "";
    if (letters.find('D') != std::string::npos)
        out["overridable"] = false;
    if (letters.find('R') != std::string::npos)
        out["toSubclass"] = false;
    if (letters.find('T') != std::string::npos)
        out["translatable"] = true;
    return out;
}

// What goes to a subclass of qualifiers: all but the restricted ones,
// propagated.
json inherited(const json& qualifiers)
{
    json out = json::array();
    for (const json& q : qualifiers)
        if (q.value("toSubclass", true)) {
            out.push_back(q);
            out.back()["propagated"] = true;
        }
    return out;
}

// An element's own qualifiers, then those it inherits that it does not
// give itself.
json merged(const json& from, const json& own, const std::map<std::string, json>& declared)
{
    json out = json::array();
    for (const json& q : own)
        out.push_back(servedQualifier(q, declared));
    for (const json& q : from) {
        bool given = false;
        for (const json& o : out)
            given = given || sameName(o["name"], q["name"]);
        if (!given)
            out.push_back(q);
    }
    return out;
}

const json& listOf(const json& j, const char* key)
{
    static const json none = json::array();
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : none;
}

// The elements (properties or methods) of a class: those it inherits,
// then its own, each overriding the inherited one of its name in place.
void addElements(json& elements, const json& own, const std::string& cls, bool methods,
                 const std::map<std::string, json>& declared)
{
    for (json& e : elements) {
        e["propagated"] = true;
        e["qualifiers"] = inherited(e["qualifiers"]);
        if (methods)
            for (json& p : e["parameters"])
                p["qualifiers"] = inherited(p["qualifiers"]);
    }
    for (const json& o : own) {
        if (!o.is_object() || !o.contains("name") || !o["name"].is_string())
            continue;
        json* old = nullptr;
        for (json& e : elements)
            if (sameName(e["name"], o["name"]))
                old = &e;
        json e = json::object();
        for (const char* k : {"name", "type", "array", "arraySize", "referenceClass", "value"})
            if (o.contains(k))
                e[k] = o[k];
        if (old != nullptr && !e.contains("value") && old->contains("value"))
            e["value"] = (*old)["value"];
        e["classOrigin"] = cls;
        e["qualifiers"] = merged(old != nullptr ? (*old)["qualifiers"] : json::array(), listOf(o, "qualifiers"), declared);
        if (methods)
            e["parameters"] = json::array();
        for (const json& p : listOf(o, "parameters")) {
            json served = json::object();
            for (const char* k : {"name", "type", "array", "arraySize", "referenceClass"})
                if (p.contains(k))
                    served[k] = p[k];
            served["qualifiers"] = merged(json::array(), listOf(p, "qualifiers"), declared);
            e["parameters"].push_back(std::move(served));
        }
        if (old != nullptr)
            *old = std::move(e);
        else
            elements.push_back(std::move(e));
    }
}

// What the flags leave of resolved qualifiers: none without
// includeQualifiers, only the element's own where localOnly.
json keptQualifiers(json& qualifiers, const ClassFlags& flags)
{
    json kept = json::array();
    if (flags.includeQualifiers)
        for (json& q : qualifiers)
            if (!(flags.localOnly && q.value("propagated", false)))
                kept.push_back(std::move(q));
    return kept;
}

// What the flags leave of a resolved element list.
void applyFlags(json& elements, const ClassFlags& flags, bool properties)
{
    json out = json::array();
    for (json& e : elements) {
        bool propagated = e.value("propagated", false);
        if (flags.localOnly && propagated)
            continue;
        if (properties && flags.someProperties) {
            bool named = false;
            for (const std::string& p : flags.properties)
                named = named || sameName(p, e["name"]);
            if (!named)
                continue;
        }
        if (!propagated)
            e.erase("propagated");
        if (!flags.includeClassOrigin)
            e.erase("classOrigin");
        auto qualifiers = [&flags](json& element) {
            json kept = keptQualifiers(element["qualifiers"], flags);
            if (kept.empty())
                element.erase("qualifiers");
            else
                element["qualifiers"] = std::move(kept);
        };
        qualifiers(e);
        if (!properties)
            for (json& p : e["parameters"])
                qualifiers(p);
        out.push_back(std::move(e));
    }
    elements = std::move(out);
}

} // namespace

json ClassRepository::resolve(const std::vector<json>& chain, const ClassFlags& flags) const
{
    json qualifiers = json::array(), properties = json::array(), methods = json::array();
    for (const json& d : chain) {
        std::string name = d.value("name", std::string());
        qualifiers = merged(inherited(qualifiers), listOf(d, "qualifiers"), _qualifiers);
        addElements(properties, listOf(d, "properties"), name, false, _qualifiers);
        addElements(methods, listOf(d, "methods"), name, true, _qualifiers);
    }
    json out = json::object();
    out["name"] = chain.empty() ? std::string() : chain.back().value("name", std::string());
    if (chain.size() > 1)
        out["superclass"] = chain[chain.size() - 2].value("name", std::string());
    out["qualifiers"] = keptQualifiers(qualifiers, flags);
    applyFlags(properties, flags, true);
    applyFlags(methods, flags, false);
    out["properties"] = std::move(properties);
    out["methods"] = std::move(methods);
    return out;
}

// ---- the operations --------------------------------------------------------

namespace {

void checkNameSpace(const ObjectManager& om, const std::string& ns)
{
    if (ns.empty() || !om.knownNameSpace(ns))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_NAMESPACE, "unknown namespace \"" + ns + "\"");
}

// The declarations of cls and every class above it, root first.
std::vector<json> chainOf(const ObjectManager& om, const std::string& cls)
{
    std::vector<json> chain;
    std::string c = cls;
    for (int depth = 0; depth < 64 && !c.empty(); depth++) {
        json d = om.repository().declaration(c);
        d["name"] = om.className(c);
        chain.push_back(std::move(d));
        c = om.superclassOf(c);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

json getClass(const ObjectManager& om, const std::string& ns, const std::string& cls, const ClassFlags& flags)
{
    checkNameSpace(om, ns);
    if (cls.empty())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no class name");
    if (!om.knownClass(ns, cls))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no class \"" + cls + "\" in " + ns);
    return om.repository().resolve(chainOf(om, cls), flags);
}

void enumerateClasses(const ObjectManager& om, const std::string& ns, const std::string& cls, bool deep,
                      bool names, const ClassFlags& flags, const std::function<void(json&&)>& sink)
{
    checkNameSpace(om, ns);
    if (!cls.empty() && !om.knownClass(ns, cls))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_CLASS, "no class \"" + cls + "\" in " + ns);
    std::map<std::string, std::vector<std::string>> subclasses; // lower-case class ("" a root's) -> its own
    for (const std::string& c : om.classesIn(ns))
        subclasses[lower(om.superclassOf(c))].push_back(c);
    for (auto& s : subclasses)
        std::sort(s.second.begin(), s.second.end(),
                  [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    std::vector<json> chain;
    if (!cls.empty() && !names)
        chain = chainOf(om, cls);
    // Depth first, each class's chain the one above it with it added.
    std::function<void(const std::string&, int)> visit = [&](const std::string& above, int depth) {
        auto it = subclasses.find(lower(above));
        if (it == subclasses.end() || depth > 64)
            return;
        for (const std::string& c : it->second) {
            if (names) {
                sink(json(c));
            } else {
                json d = om.repository().declaration(c);
                d["name"] = c;
                chain.push_back(std::move(d));
                sink(om.repository().resolve(chain, flags));
            }
            if (deep)
                visit(c, depth + 1);
            if (!names)
                chain.pop_back();
        }
    };
    visit(cls, 0);
}

json getQualifier(const ObjectManager& om, const std::string& ns, const std::string& name)
{
    checkNameSpace(om, ns);
    auto it = om.repository().qualifiers().find(lower(name));
    if (it == om.repository().qualifiers().end())
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no qualifier \"" + name + "\" in " + ns);
    return it->second;
}

json enumerateQualifiers(const ObjectManager& om, const std::string& ns)
{
    checkNameSpace(om, ns);
    json out = json::array();
    for (const auto& q : om.repository().qualifiers())
        out.push_back(q.second);
    return out;
}

} // namespace Cimom
