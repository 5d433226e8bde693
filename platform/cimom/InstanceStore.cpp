// The object manager's kept instances: their matching by path, their
// charges against the store's bound and the look-ups the object manager's
// rules make among them.

#include "InstanceStore.h"

#include <algorithm>
#include <arpa/inet.h>
#include <mutex>
#include <strings.h>

#include "CmpiCpp.h"
#include "HostSeam.h"
#include "ObjectManager.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

bool sameName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

const char* const subscriptionRoles[2] = {"Filter", "Handler"};

namespace {

// The names this host has had while the object manager ran, the latest
// last: a filter or destination kept with the host's name as its
// SystemName stays this host's after a rename. A rename is rare; a few are
// enough.
struct HostNames {
    std::mutex mutex;
    std::vector<std::string> names;
};

HostNames& hostNames()
{
    static HostNames* names = new HostNames; // (lives to the end of the process, past its statics)
    return *names;
}

} // namespace

std::string thisHostName()
{
    char name[256];
    if (KAVHost::sysHostName(name, sizeof name) != 0 || name[0] == '\0')
        return "";
    HostNames& h = hostNames();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.names.empty() || h.names.back() != name) {
        h.names.erase(std::remove(h.names.begin(), h.names.end(), name), h.names.end());
        if (h.names.size() == 8)
            h.names.erase(h.names.begin());
        h.names.emplace_back(name);
    }
    return name;
}

bool wasThisHostsName(const std::string& name)
{
    thisHostName(); // (its name now among them)
    HostNames& h = hostNames();
    std::lock_guard<std::mutex> lock(h.mutex);
    return std::any_of(h.names.begin(), h.names.end(), [&](const std::string& n) { return sameName(n, name); });
}

bool isThisHost(std::string host)
{
    if (!host.empty() && host[0] == '[') {
        size_t close = host.find(']');
        host = close == std::string::npos ? host : host.substr(1, close - 1);
    } else if (std::count(host.begin(), host.end(), ':') == 1) {
        host.erase(host.find(':'));
    }
    if (host.empty() || sameName(host, "localhost") || host == "::1")
        return true;
    in_addr a;
    if (inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127)
        return true;
    in6_addr a6;
    if (inet_pton(AF_INET6, host.c_str(), &a6) == 1 &&
        (IN6_IS_ADDR_LOOPBACK(&a6) || (IN6_IS_ADDR_V4MAPPED(&a6) && a6.s6_addr[12] == 127)))
        return true;
    const std::string name = thisHostName();
    return !name.empty() && sameName(host, name);
}

CMPIObjectPath* referencedPath(const CMPIData& d)
{
    if (d.state & CMPI_nullValue)
        return nullptr;
    if (d.type == CMPI_ref && d.value.ref)
        return d.value.ref->ft->clone(d.value.ref, nullptr);
    if ((d.type == CMPI_string && d.value.string) || (d.type == CMPI_chars && d.value.chars)) {
        try {
            return parseObjectPath(d.type == CMPI_string ? chars(d.value.string) : std::string(d.value.chars));
        } catch (const CmpiStatus&) {
        }
    }
    return nullptr;
}

namespace {

// A path's host (as given), namespace, class and keys in one text, names
// in lower case and keys in order of their names, each value as valueOf
// writes it; each part with its length before it, so that no text of one
// part can pass for another's.
std::string joinedKey(const CMPIObjectPath* op, const std::string& host,
                      const std::function<std::string(const std::string& name, const CMPIData& value)>& valueOf)
{
    std::string key;
    auto add = [&](const std::string& part) {
        key += std::to_string(part.size());
        key += ':';
        key += part;
    };
    add(host);
    add(lower(pathNameSpace(op)));
    add(lower(pathClassName(op)));
    std::vector<std::pair<std::string, std::string>> keys;
    CMPICount n = op->ft->getKeyCount(op, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        CMPIData d = op->ft->getKeyAt(op, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        std::string kn = lower(chars(name));
        std::string value = valueOf(kn, d);
        keys.emplace_back(std::move(kn), std::move(value));
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& k : keys) {
        add(k.first);
        add(k.second);
    }
    return key;
}

} // namespace

CMPIObjectPath* referenceOf(const CMPIInstance* kept, const char* name)
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIData d = kept->ft->getProperty(kept, name, &st);
    if (st.rc == CMPI_RC_OK)
        return referencedPath(d);
    PathHolder p(kept->ft->getObjectPath(kept, nullptr));
    d = p.op->ft->getKey(p.op, name, &st);
    return st.rc == CMPI_RC_OK ? referencedPath(d) : nullptr;
}

// ---- the index -------------------------------------------------------------

namespace {

std::string hostForm(const std::string& host)
{
    return host.empty() || isThisHost(host) ? std::string() : lower(host);
}

// What the index takes beside a kept instance: its nodes (in its bucket,
// by key and by id) with their allocations' overhead, and, for each object
// a subscription names, its place among the named.
constexpr size_t nodeCost = sizeof(void*) * 40;
constexpr size_t namedCost = sizeof(void*) * 16;

} // namespace

// The key is written: this host's names as none, namespace, class and key
// names without case, keys in order of their names, each as a reference
// (by what it names, or by its text where it names nothing) or as its
// text, as its class declares the key.
std::string InstanceStore::normalised(const CMPIObjectPath* op, int depth) const
{
    std::shared_ptr<const DeclaredClass> cls = _declared ? _declared(pathNameSpace(op), pathClassName(op)) : nullptr;
    // (A filter or destination is the one kept with the keys it may leave
    // out filled, and its SystemName is this host by any name the host has
    // had, so that one made by its name alone is found by it after a
    // rename.)
    PathHolder filled(withSystemKeys(_isA, op, cls ? cls->name : pathClassName(op)));
    if (filled.op)
        op = filled.op;
    const bool system = fillsSystemKeys(_isA, pathClassName(op));
    return joinedKey(op, hostForm(pathHost(op)), [&](const std::string& name, const CMPIData& d) {
        if (!referenceKey(cls.get(), name, d, op)) {
            std::string text = CmpiCpp::CmpiData(d).str();
            if (system && name == "systemname" && wasThisHostsName(text))
                return std::string("H");
            return "V" + text;
        }
        PathHolder p(depth < 8 ? referencedPath(d) : nullptr);
        if (p.op == nullptr)
            return "RT" + CmpiCpp::CmpiData(d).str();
        return "RP" + normalised(p.op, depth + 1);
    });
}

const std::string& InstanceStore::keyOf(const Kept& kept) const
{
    return static_cast<const Node&>(kept).key;
}

bool InstanceStore::sameObject(const CMPIObjectPath* a, const CMPIObjectPath* b) const
{
    try {
        return normalised(a) == normalised(b);
    } catch (const CmpiStatus&) {
        return false;
    }
}

bool InstanceStore::sameValue(const std::string& name, const CMPIData& was, const CMPIData& now,
                              const CMPIInstance* kept) const
{
    const bool wasNull = (was.state & CMPI_nullValue) || was.type == CMPI_null;
    const bool nowNull = (now.state & CMPI_nullValue) || now.type == CMPI_null;
    if (wasNull || nowNull)
        return wasNull && nowNull;
    if ((was.type & CMPI_ARRAY) != (now.type & CMPI_ARRAY))
        return false;
    // A namespace's name has no case.
    if (sameName(name, "SourceNamespace") || sameName(name, "SourceNamespaces"))
        return sameName(CmpiCpp::CmpiData(was).str(), CmpiCpp::CmpiData(now).str());
    if (CmpiCpp::CmpiData(was).str() == CmpiCpp::CmpiData(now).str())
        return true;
    bool reference = was.type == CMPI_ref || now.type == CMPI_ref;
    if (!reference && kept) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData p = kept->ft->getProperty(kept, name.c_str(), &st);
        reference = st.rc == CMPI_RC_OK && p.type == CMPI_ref;
    }
    if (!reference)
        return false;
    PathHolder a(referencedPath(was)), b(referencedPath(now));
    return a.op && b.op && sameObject(a.op, b.op);
}

// ---- the store -----------------------------------------------------------

struct InstanceStore::Entry::Made {
    std::map<uint64_t, Node>::node_type node;
    std::unordered_map<std::string_view, Node*>::node_type byKey;
    std::unordered_map<uint64_t, Bucket*>::node_type byId;
    std::string nsKey, clsKey;
};

InstanceStore::Entry::Entry(Entry&& o) noexcept
    : _store(std::exchange(o._store, nullptr)), _inst(std::move(o._inst)), _bytes(o._bytes), _id(o._id),
      _made(std::move(o._made))
{
}

InstanceStore::Entry::~Entry()
{
    if (_store && _made)
        _store->drop(*this);
}

InstanceStore::InstanceStore(size_t limit, IsA isA, Declared declared)
    : _limit(limit), _isA(std::move(isA)), _declared(std::move(declared))
{
}

InstanceStore::~InstanceStore()
{
    clear();
}

void InstanceStore::clear() noexcept
{
    for (auto& ns : _index)
        for (auto& c : ns.second)
            for (auto& n : c.second.byId)
                n.second.inst->ft->release(n.second.inst);
    _index.clear();
    _byId.clear();
    _naming.clear();
    _bytes = 0;
}

const InstanceStore::Bucket* InstanceStore::bucketOf(const CMPIObjectPath* op) const
{
    auto ns = _index.find(lower(pathNameSpace(op)));
    if (ns == _index.end())
        return nullptr;
    auto c = ns->second.find(lower(pathClassName(op)));
    return c == ns->second.end() ? nullptr : &c->second;
}

const InstanceStore::Node* InstanceStore::lookUp(const CMPIObjectPath* want) const
{
    const Bucket* b = bucketOf(want);
    const std::string key = normalised(want);
    if (b == nullptr)
        return nullptr;
    auto it = b->byKey.find(key);
    return it == b->byKey.end() ? nullptr : it->second;
}

InstanceStore::Kept* InstanceStore::find(const CMPIObjectPath* want)
{
    return const_cast<Node*>(lookUp(want));
}

const InstanceStore::Kept* InstanceStore::find(const CMPIObjectPath* want) const
{
    return lookUp(want);
}

InstanceStore::Entry InstanceStore::prepare(InstanceHolder inst, size_t bytes)
{
    Entry e;
    e._inst = std::move(inst);
    e._bytes = bytes;
    e._id = _nextId++;
    auto made = std::make_unique<Entry::Made>();
    PathHolder path(e._inst->ft->getObjectPath(e._inst.get(), nullptr));
    made->nsKey = lower(pathNameSpace(path.op));
    made->clsKey = lower(pathClassName(path.op));
    {
        std::map<uint64_t, Node> one;
        one.emplace(e._id, Node());
        made->node = one.extract(one.begin());
    }
    Node& node = made->node.mapped();
    node.inst = e._inst.get();
    node.id = e._id;
    const CMPIInstance* kept = e._inst.get();
    node.key = normalised(path.op);
    node.key.shrink_to_fit(); // (kept as long as the instance: no room to grow)
    if (_isA(pathClassName(path.op), "CIM_IndicationSubscription")) {
        for (const char* role : subscriptionRoles) {
            PathHolder named(referenceOf(kept, role));
            if (named.op != nullptr)
                node.names.push_back(normalised(named.op));
        }
    }
    node.indexBytes = nodeCost + node.key.size();
    for (const std::string& k : node.names)
        node.indexBytes += namedCost + k.size();
    node.bytes = e._bytes = bytes + node.indexBytes;
    // Its places made (those of an entry that is dropped are taken back).
    e._store = this;
    e._made = std::move(made);
    _byId.reserve(_byId.size() + 1);
    Classes& classes = _index[e._made->nsKey];
    Bucket& b = classes[e._made->clsKey];
    if (b.byId.empty()) {
        b.cls = pathClassName(path.op);
        b.nsKey = e._made->nsKey;
        b.clsKey = e._made->clsKey;
    }
    node.bucket = &b;
    b.byKey.reserve(b.byKey.size() + 1);
    {
        std::unordered_map<std::string_view, Node*> one;
        one.emplace(node.key, &node);
        e._made->byKey = one.extract(one.begin());
        std::unordered_map<uint64_t, Bucket*> id;
        id.emplace(e._id, &b);
        e._made->byId = id.extract(id.begin());
    }
    for (const std::string& k : node.names)
        _naming[k].insert(e._id);
    return e;
}

void InstanceStore::forgetNaming(const Node& node) noexcept
{
    for (const std::string& k : node.names) {
        auto n = _naming.find(k);
        if (n != _naming.end()) {
            n->second.erase(node.id);
            if (n->second.empty())
                _naming.erase(n);
        }
    }
}

void InstanceStore::drop(Entry& e) noexcept
{
    forgetNaming(e._made->node.mapped());
    auto ns = _index.find(e._made->nsKey);
    if (ns != _index.end()) {
        auto c = ns->second.find(e._made->clsKey);
        if (c != ns->second.end() && c->second.byId.empty())
            ns->second.erase(c);
        if (ns->second.empty())
            _index.erase(ns);
    }
    e._made.reset();
}

void InstanceStore::add(Entry&& e) noexcept
{
    // (Every place was made by prepare: nothing here allocates.)
    Node& node = e._made->node.mapped();
    Bucket& b = *node.bucket;
    b.byId.insert(b.byId.end(), std::move(e._made->node));
    b.byKey.insert(std::move(e._made->byKey));
    _byId.insert(std::move(e._made->byId));
    _bytes += e._bytes;
    e._inst.release();
    e._made.reset();
    e._store = nullptr;
}

CMPIInstance* InstanceStore::remove(uint64_t id) noexcept
{
    auto where = _byId.find(id);
    if (where == _byId.end())
        return nullptr;
    Bucket& b = *where->second;
    _byId.erase(where);
    auto it = b.byId.find(id);
    Node& node = it->second;
    CMPIInstance* gone = node.inst;
    _bytes -= std::min(_bytes, node.bytes);
    b.byKey.erase(node.key);
    forgetNaming(node);
    b.byId.erase(it);
    if (b.byId.empty()) {
        // (By iterator: the keys given are the bucket's own.)
        auto ns = _index.find(b.nsKey);
        ns->second.erase(ns->second.find(b.clsKey));
        if (ns->second.empty())
            _index.erase(ns);
    }
    return gone;
}

void InstanceStore::replace(Kept& kept, CMPIInstance* next, size_t bytes) noexcept
{
    CMPIInstance* was = kept.inst;
    _bytes = _bytes - kept.bytes + bytes;
    kept.inst = next;
    kept.bytes = bytes;
    was->ft->release(was);
}

void InstanceStore::forEachOf(const std::string& ns, const std::string& cls,
                              const std::function<void(const CMPIInstance*)>& visit) const
{
    auto classes = _index.find(lower(ns));
    if (classes == _index.end())
        return;
    // The class's own and its subclasses' instances, in the order kept.
    std::vector<const Node*> found;
    for (const auto& c : classes->second)
        if (_isA(c.second.cls, cls))
            for (const auto& n : c.second.byId)
                found.push_back(&n.second);
    std::sort(found.begin(), found.end(), [](const Node* a, const Node* b) { return a->id < b->id; });
    for (const Node* n : found)
        visit(n->inst);
}

uint64_t InstanceStore::copiesOf(const std::string& ns, const std::string& cls, std::vector<CMPIInstance*>& into,
                                 uint64_t after, size_t count, size_t mostBytes) const
{
    auto classes = _index.find(lower(ns));
    if (classes == _index.end() || count == 0)
        return 0;
    // The first count after it of each class's, and of those the first
    // count of all, in the order kept.
    std::vector<const Node*> found;
    for (const auto& c : classes->second)
        if (_isA(c.second.cls, cls)) {
            size_t taken = 0;
            for (auto n = c.second.byId.upper_bound(after); n != c.second.byId.end() && taken < count; ++n, ++taken)
                found.push_back(&n->second);
        }
    std::sort(found.begin(), found.end(), [](const Node* a, const Node* b) { return a->id < b->id; });
    uint64_t last = 0;
    size_t bytes = 0;
    for (size_t i = 0; i < found.size() && i < count && (i == 0 || bytes < mostBytes); i++) {
        into.push_back(found[i]->inst->ft->clone(found[i]->inst, nullptr));
        bytes += found[i]->bytes;
        last = found[i]->id;
    }
    return last;
}

std::optional<uint64_t> InstanceStore::firstSubscriptionNaming(const Kept& kept) const
{
    const Node& target = static_cast<const Node&>(kept);
    std::optional<uint64_t> first;
    auto n = _naming.find(target.key);
    if (n != _naming.end())
        for (uint64_t id : n->second)
            if (_byId.count(id)) {
                first = id;
                break;
            }
    return first;
}

void InstanceStore::forEachSubscriptionNaming(const Kept& kept,
                                              const std::function<void(const CMPIInstance*)>& visit) const
{
    auto n = _naming.find(static_cast<const Node&>(kept).key);
    if (n == _naming.end())
        return;
    for (uint64_t id : n->second) { // (in the order kept)
        auto b = _byId.find(id);
        if (b != _byId.end())
            visit(b->second->byId.at(id).inst);
    }
}

std::optional<std::string> InstanceStore::subscriptionNaming(const Kept& kept) const
{
    std::optional<uint64_t> first = firstSubscriptionNaming(kept);
    if (!first)
        return std::nullopt;
    const CMPIInstance* s = _byId.at(*first)->byId.at(*first).inst;
    PathHolder p(s->ft->getObjectPath(s, nullptr));
    return CmpiCpp::CmpiObjectPath(static_cast<const CMPIObjectPath*>(p.op)).str();
}

} // namespace Cimom
