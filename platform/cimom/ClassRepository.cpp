// The class declarations the object manager serves, and its class
// operations.

#include "ClassRepository.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>
#include <unordered_map>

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

namespace {

std::string wholeFile(int fd, const std::string& file)
{
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t r = read(fd, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            throw std::runtime_error("cannot read the class hierarchy " + file + ": " + strerror(errno));
        if (r == 0)
            return text;
        text.append(buf, static_cast<size_t>(r));
    }
}

} // namespace

// The classes resolved, by lower-case name, the most recently asked first.
struct ClassRepository::Cache {
    explicit Cache(size_t most) : most(most) {}
    struct Entry {
        std::shared_ptr<const json> cls;     // a resolved class's
        std::shared_ptr<const std::string> text; // or its text as served with some flags
        size_t bytes;
        std::list<std::string>::iterator at; // in order
    };
    std::mutex mutex;
    const size_t most;
    size_t bytes = 0;
    std::list<std::string> order;
    std::unordered_map<std::string, Entry> entries;
    std::unordered_map<std::string, std::shared_ptr<const Ends>> ends; // (not counted: one for each class at most)
};

ClassRepository::ClassRepository(size_t cacheBytes) : _cache(new Cache(cacheBytes)) {}

ClassRepository::ClassRepository(const std::string& file, size_t cacheBytes)
    : _cache(new Cache(cacheBytes)), _file(file)
{
    // Read whole through the descriptor kept, so that a declaration is
    // read again from the very file its place was found in.
    _fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0)
        throw std::runtime_error("cannot read the class hierarchy " + file + ": " + strerror(errno));
    try {
        take(wholeFile(_fd, file));
    } catch (...) {
        close(_fd);
        throw;
    }
}

void ClassRepository::take(const std::string& text)
{
    const std::string& file = _file;
    std::istringstream in(text);
    std::string line;
    uint64_t offset = 0;
    int n = 0;
    auto bad = [&](const std::string& why) { throw std::runtime_error(file + ":" + std::to_string(n) + ": " + why); };
    while (std::getline(in, line)) {
        n++;
        uint64_t at = offset;
        offset += line.size() + 1;
        bool cls = startsWith(line, declareClass);
        if (!cls && !startsWith(line, declareQualifier)) {
            if (startsWith(line, "declare"))
                bad("expected: declare class|qualifier NAME {...}");
            std::vector<std::string> w = words(line);
            if (w.empty())
                continue;
            if (w[0] == "namespace") {
                if (w.size() < 2)
                    bad("expected: namespace NAME [Class...]");
                _listed.push_back(Listed{w[1], std::vector<std::string>(w.begin() + 2, w.end())});
            } else {
                if (w.size() > 2)
                    bad("expected: Class [Superclass]");
                _superclasses.emplace_back(w[0], w.size() == 2 ? w[1] : "");
            }
            continue;
        }
        std::string name;
        size_t start = jsonStart(line, strlen(cls ? declareClass : declareQualifier), name);
        if (start == std::string::npos)
            bad("expected: declare class|qualifier NAME {...}");
        if (cls) {
            if (line.size() - start > UINT32_MAX)
                bad("a declaration too long");
            _classes[lower(name)] = Place{at + start, static_cast<uint32_t>(line.size() - start)};
            continue;
        }
        json q = json::parse(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), nullptr, false);
        if (!q.is_object() || !q.contains("type") || !q["type"].is_string())
            bad("not a qualifier declaration");
        _qualifiers[lower(name)] = std::move(q);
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
json keptQualifiers(const json& qualifiers, const ClassFlags& flags)
{
    json kept = json::array();
    if (flags.includeQualifiers)
        for (const json& q : qualifiers)
            if (!(flags.localOnly && q.value("propagated", false)))
                kept.push_back(q);
    return kept;
}

// An element (a property, a method, a parameter) as served: all it is but
// its qualifiers and parameters, which the flags leave, and its class of
// origin where asked for.
json servedElement(const json& e, const ClassFlags& flags)
{
    json out = json::object();
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        if (k == "qualifiers" || k == "parameters" || (k == "classOrigin" && !flags.includeClassOrigin) ||
            (k == "propagated" && !it->get<bool>()))
            continue;
        out[k] = *it;
    }
    json kept = keptQualifiers(listOf(e, "qualifiers"), flags);
    if (!kept.empty())
        out["qualifiers"] = std::move(kept);
    return out;
}

// What the flags leave of a resolved element list.
json servedElements(const json& elements, const ClassFlags& flags, bool properties)
{
    json out = json::array();
    for (const json& e : elements) {
        if (flags.localOnly && e.value("propagated", false))
            continue;
        if (properties && flags.someProperties && !flags.named.has(e.value("name", std::string())))
            continue;
        json served = servedElement(e, flags);
        if (!properties) {
            json parameters = json::array();
            for (const json& p : listOf(e, "parameters"))
                parameters.push_back(servedElement(p, flags));
            served["parameters"] = std::move(parameters);
        }
        out.push_back(std::move(served));
    }
    return out;
}

// What a resolved class takes in memory, about: each value, string, array
// and object member as the JSON library and the allocator hold them.
size_t jsonBytes(const json& j)
{
    constexpr size_t block = 16; // what the allocator adds to each block
    auto text = [](size_t size) { return size > 15 ? size + 1 + block : 0; };
    size_t n = sizeof(json);
    if (j.is_string()) {
        n += block + sizeof(std::string) + text(j.get_ref<const std::string&>().size());
    } else if (j.is_array()) {
        n += 2 * block + sizeof(json::array_t);
        for (const json& e : j)
            n += jsonBytes(e);
    } else if (j.is_object()) {
        n += block + sizeof(json::object_t);
        for (auto it = j.begin(); it != j.end(); ++it)
            n += block + 32 + sizeof(std::string) + text(it.key().size()) + jsonBytes(*it);
    }
    return n;
}

} // namespace

json ClassRepository::extend(const json* superclass, const json& declaration) const
{
    static const json none = json::array();
    std::string name = declaration.value("name", std::string());
    json out = json::object();
    out["name"] = name;
    if (superclass != nullptr)
        out["superclass"] = (*superclass)["name"];
    out["qualifiers"] =
        merged(inherited(superclass ? listOf(*superclass, "qualifiers") : none), listOf(declaration, "qualifiers"), _qualifiers);
    for (const char* kind : {"properties", "methods"}) {
        json elements = superclass ? listOf(*superclass, kind) : none;
        addElements(elements, listOf(declaration, kind), name, kind[0] == 'm', _qualifiers);
        out[kind] = std::move(elements);
    }
    return out;
}

json ClassRepository::served(const json& resolved, const ClassFlags& flags)
{
    json out = json::object();
    out["name"] = resolved["name"];
    if (resolved.contains("superclass"))
        out["superclass"] = resolved["superclass"];
    out["qualifiers"] = keptQualifiers(listOf(resolved, "qualifiers"), flags);
    out["properties"] = servedElements(listOf(resolved, "properties"), flags, true);
    out["methods"] = servedElements(listOf(resolved, "methods"), flags, false);
    return out;
}

std::shared_ptr<const json> ClassRepository::kept(const std::string& cls) const
{
    std::lock_guard<std::mutex> lock(_cache->mutex);
    auto it = _cache->entries.find(lower(cls));
    if (it == _cache->entries.end() || it->second.cls == nullptr)
        return nullptr;
    _cache->order.splice(_cache->order.begin(), _cache->order, it->second.at);
    return it->second.cls;
}

void ClassRepository::keep(const std::string& cls, std::shared_ptr<const json> resolved) const
{
    const size_t bytes = jsonBytes(*resolved) + sizeof(Cache::Entry) + 2 * cls.size() + 128;
    keepEntry(lower(cls), std::move(resolved), nullptr, bytes);
}

namespace {

// A served text's key among the resolved classes' (which a class name,
// having no NUL, never is): the class and every flag, the property list
// as given.
std::string textKey(const std::string& cls, const ClassFlags& flags)
{
    std::string key = lower(cls);
    key += '\0';
    key += flags.localOnly ? 'L' : 'l';
    key += flags.includeQualifiers ? 'Q' : 'q';
    key += flags.includeClassOrigin ? 'O' : 'o';
    key += flags.someProperties ? 'P' : 'p'; // (an empty list is no property, none is all of them)
    if (flags.someProperties)
        for (const std::string& p : flags.properties) {
            key += '\0';
            key += p;
        }
    return key;
}

} // namespace

std::shared_ptr<const std::string> ClassRepository::keptText(const std::string& cls, const ClassFlags& flags) const
{
    const std::string key = textKey(cls, flags);
    std::lock_guard<std::mutex> lock(_cache->mutex);
    auto it = _cache->entries.find(key);
    if (it == _cache->entries.end() || it->second.text == nullptr)
        return nullptr;
    _cache->order.splice(_cache->order.begin(), _cache->order, it->second.at);
    return it->second.text;
}

void ClassRepository::keepText(const std::string& cls, const ClassFlags& flags,
                               std::shared_ptr<const std::string> text) const
{
    std::string key = textKey(cls, flags);
    const size_t bytes = text->size() + sizeof(Cache::Entry) + 2 * key.size() + 128;
    keepEntry(std::move(key), nullptr, std::move(text), bytes);
}

void ClassRepository::keepEntry(std::string key, std::shared_ptr<const json> resolved,
                                std::shared_ptr<const std::string> text, size_t bytes) const
{
    std::lock_guard<std::mutex> lock(_cache->mutex);
    Cache& c = *_cache;
    if (bytes > c.most || c.entries.count(key))
        return;
    while (c.bytes + bytes > c.most) {
        auto last = c.entries.find(c.order.back());
        c.bytes -= last->second.bytes;
        c.entries.erase(last);
        c.order.pop_back();
    }
    c.order.push_front(key);
    c.entries.emplace(std::move(key), Cache::Entry{std::move(resolved), std::move(text), bytes, c.order.begin()});
    c.bytes += bytes;
}

std::shared_ptr<const ClassRepository::Ends> ClassRepository::ends(const std::string& cls) const
{
    std::lock_guard<std::mutex> lock(_cache->mutex);
    auto it = _cache->ends.find(lower(cls));
    return it == _cache->ends.end() ? nullptr : it->second;
}

void ClassRepository::keepEnds(const std::string& cls, std::shared_ptr<const Ends> ends) const
{
    std::lock_guard<std::mutex> lock(_cache->mutex);
    _cache->ends.emplace(lower(cls), std::move(ends));
}

size_t ClassRepository::cachedBytes() const
{
    std::lock_guard<std::mutex> lock(_cache->mutex);
    return _cache->bytes;
}

// ---- the operations --------------------------------------------------------

namespace {

void checkNameSpace(const ObjectManager& om, const std::string& ns)
{
    if (ns.empty() || !om.knownNameSpace(ns))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_NAMESPACE, "unknown namespace \"" + ns + "\"");
}

// The class resolved whole, of its declaration and its superclass's
// resolved form, each kept by the repository while it has room.
std::shared_ptr<const json> resolvedClass(const ObjectManager& om, const std::string& cls, int depth = 0)
{
    const ClassRepository& repository = om.repository();
    if (std::shared_ptr<const json> k = repository.kept(cls))
        return k;
    // (A hierarchy that loops is cut where a sound one would have ended.)
    std::string above = depth < 64 ? om.superclassOf(cls) : std::string();
    std::shared_ptr<const json> superclass = above.empty() ? nullptr : resolvedClass(om, above, depth + 1);
    json d = repository.declaration(cls);
    d["name"] = om.className(cls);
    auto resolved = std::make_shared<const json>(repository.extend(superclass.get(), d));
    repository.keep(cls, resolved);
    return resolved;
}

} // namespace

json getClass(const ObjectManager& om, const std::string& ns, const std::string& cls, const ClassFlags& flags)
{
    checkNameSpace(om, ns);
    if (cls.empty())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no class name");
    if (!om.knownClass(ns, cls))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no class \"" + cls + "\" in " + ns);
    return ClassRepository::served(*resolvedClass(om, cls), flags);
}

std::shared_ptr<const std::string> getClassText(const ObjectManager& om, const std::string& ns,
                                                const std::string& cls, const ClassFlags& flags)
{
    checkNameSpace(om, ns);
    if (cls.empty())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no class name");
    if (!om.knownClass(ns, cls))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no class \"" + cls + "\" in " + ns);
    const ClassRepository& repository = om.repository();
    if (std::shared_ptr<const std::string> k = repository.keptText(cls, flags))
        return k;
    auto text = std::make_shared<const std::string>(
        ClassRepository::served(*resolvedClass(om, cls), flags).dump(-1, ' ', false, json::error_handler_t::replace));
    repository.keepText(cls, flags, text);
    return text;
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
    // Depth first.
    std::function<void(const std::string&, int)> visit = [&](const std::string& above, int depth) {
        auto it = subclasses.find(lower(above));
        if (it == subclasses.end() || depth > 64)
            return;
        for (const std::string& c : it->second) {
            sink(names ? json(c) : ClassRepository::served(*resolvedClass(om, c), flags));
            if (deep)
                visit(c, depth + 1);
        }
    };
    visit(cls, 0);
}

namespace {

std::shared_ptr<const ClassRepository::Ends> endsOf(const ObjectManager& om, const std::string& cls)
{
    if (std::shared_ptr<const ClassRepository::Ends> kept = om.repository().ends(cls))
        return kept;
    std::shared_ptr<const json> resolved = resolvedClass(om, cls);
    auto ends = std::make_shared<ClassRepository::Ends>();
    bool association = false;
    for (const json& q : listOf(*resolved, "qualifiers"))
        association = association || (sameName(q["name"], "Association") && q.value("value", json()) == true);
    if (association)
        for (const json& p : listOf(*resolved, "properties"))
            if (p.value("type", std::string()) == "reference")
                ends->emplace_back(p["name"], p.value("referenceClass", std::string()));
    om.repository().keepEnds(cls, ends);
    return ends;
}

} // namespace

void classAssociations(const ObjectManager& om, const std::string& ns, const std::string& cls, bool references,
                       bool names, const std::string& assocClass, const std::string& resultClass,
                       const std::string& role, const std::string& resultRole, const ClassFlags& flags,
                       const std::function<void(json&&)>& sink)
{
    checkNameSpace(om, ns);
    if (cls.empty() || !om.knownClass(ns, cls))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no class \"" + cls + "\" in " + ns);
    std::set<std::string> answered; // lower case
    auto answer = [&](const std::string& c) {
        if (answered.insert(lower(c)).second)
            sink(names ? json(om.className(c)) : ClassRepository::served(*resolvedClass(om, c), flags));
    };
    for (const std::string& a : om.classesIn(ns)) {
        if ((!assocClass.empty() && !om.classIsA(a, assocClass)) ||
            (references && !resultClass.empty() && !om.classIsA(a, resultClass)))
            continue;
        std::shared_ptr<const ClassRepository::Ends> ends = endsOf(om, a);
        for (const auto& [nearRole, nearClass] : *ends) {
            if (!om.classIsA(cls, nearClass) || (!role.empty() && !sameName(nearRole, role)))
                continue;
            if (references) {
                answer(a);
                break;
            }
            for (const auto& [farRole, farClass] : *ends)
                if (!sameName(farRole, nearRole) && (resultRole.empty() || sameName(farRole, resultRole)) &&
                    (resultClass.empty() || om.classIsA(farClass, resultClass)) && om.knownClass(ns, farClass))
                    answer(farClass);
        }
    }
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
