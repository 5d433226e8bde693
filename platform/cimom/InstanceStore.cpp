// The object manager's kept instances: their matching by path, their
// charges against the store's bound and the look-ups the object manager's
// rules make among them.

#include "InstanceStore.h"

#include <algorithm>
#include <arpa/inet.h>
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
    if (inet_pton(AF_INET6, host.c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6))
        return true;
    char name[256];
    return KAVHost::sysHostName(name, sizeof name) == 0 && name[0] && sameName(host, name);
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

// Whether two key values name the same: alike as text, or, where the key
// is a reference (so either value is, or the kept instance's property of
// that name), the same object of either text.
bool sameKey(const std::string& name, const CMPIData& a, const CMPIData& b, const CMPIInstance* ofA)
{
    if (CmpiCpp::CmpiData(a).str() == CmpiCpp::CmpiData(b).str())
        return true;
    bool reference = a.type == CMPI_ref || b.type == CMPI_ref;
    if (!reference && ofA) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData p = ofA->ft->getProperty(ofA, name.c_str(), &st);
        reference = st.rc == CMPI_RC_OK && p.type == CMPI_ref;
    }
    if (!reference)
        return false;
    PathHolder pa(referencedPath(a)), pb(referencedPath(b));
    return pa.op && pb.op && sameObject(pa.op, pb.op, nullptr);
}

} // namespace

bool sameObject(const CMPIObjectPath* a, const CMPIObjectPath* b, const CMPIInstance* ofA)
{
    if (!sameName(pathClassName(a), pathClassName(b)) || !sameName(pathNameSpace(a), pathNameSpace(b)))
        return false;
    const std::string ha = pathHost(a), hb = pathHost(b);
    if (!sameName(ha, hb) && !(isThisHost(ha) && isThisHost(hb)))
        return false;
    CMPICount n = a->ft->getKeyCount(a, nullptr);
    if (n != b->ft->getKeyCount(b, nullptr))
        return false;
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        CMPIData ka = a->ft->getKeyAt(a, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        const std::string kn = chars(name);
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData kb = b->ft->getKey(b, kn.c_str(), &st);
        if (st.rc != CMPI_RC_OK || !sameKey(kn, ka, kb, ofA))
            return false;
    }
    return true;
}

namespace {

// Whether want is the path of the kept instance.
bool isPathOf(const CMPIInstance* kept, const CMPIObjectPath* want)
{
    PathHolder p(kept->ft->getObjectPath(kept, nullptr));
    return sameObject(p.op, want, kept);
}

} // namespace

bool sameValue(const std::string& name, const CMPIData& was, const CMPIData& now, const CMPIInstance* kept)
{
    const bool wasNull = (was.state & CMPI_nullValue) || was.type == CMPI_null;
    const bool nowNull = (now.state & CMPI_nullValue) || now.type == CMPI_null;
    if (wasNull || nowNull)
        return wasNull && nowNull;
    if ((was.type & CMPI_ARRAY) != (now.type & CMPI_ARRAY))
        return false;
    return sameKey(name, was, now, kept);
}


std::string pathKey(const CMPIObjectPath* op)
{
    // Each part with its length before it, so that no text of one part
    // can pass for another's.
    std::string key;
    auto add = [&](const std::string& part) {
        key += std::to_string(part.size());
        key += ':';
        key += part;
    };
    add(lower(pathHost(op)));
    add(lower(pathNameSpace(op)));
    add(lower(pathClassName(op)));
    std::vector<std::pair<std::string, std::string>> keys;
    CMPICount n = op->ft->getKeyCount(op, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        CMPIData d = op->ft->getKeyAt(op, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        keys.emplace_back(lower(chars(name)), CmpiCpp::CmpiData(d).str());
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& k : keys) {
        add(k.first);
        add(k.second);
    }
    return key;
}

std::string localKey(const CMPIObjectPath* op)
{
    const std::string host = pathHost(op);
    if (host.empty() || !isThisHost(host))
        return pathKey(op);
    PathHolder local(op->ft->clone(op, nullptr));
    local.op->ft->setHostname(local.op, "");
    return pathKey(local.op);
}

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

// ---- the store -----------------------------------------------------------

InstanceStore::InstanceStore(size_t limit, IsA isA) : _limit(limit), _isA(std::move(isA)) {}

InstanceStore::~InstanceStore()
{
    clear();
}

void InstanceStore::clear() noexcept
{
    for (const Kept& k : _kept)
        k.inst->ft->release(k.inst);
    _kept.clear();
    _bytes = 0;
}

InstanceStore::Kept* InstanceStore::find(const CMPIObjectPath* want)
{
    for (Kept& k : _kept)
        if (isPathOf(k.inst, want))
            return &k;
    return nullptr;
}

const InstanceStore::Kept* InstanceStore::find(const CMPIObjectPath* want) const
{
    return const_cast<InstanceStore*>(this)->find(want);
}

InstanceStore::Entry InstanceStore::prepare(InstanceHolder inst, size_t bytes)
{
    if (_kept.size() == _kept.capacity())
        _kept.reserve(std::max<size_t>(16, 2 * _kept.size()));
    Entry e;
    e._inst = std::move(inst);
    e._bytes = bytes;
    e._id = _nextId++;
    return e;
}

void InstanceStore::add(Entry&& e) noexcept
{
    // (The room was made by prepare: nothing here allocates.)
    _kept.push_back(Kept{e._inst.release(), e._bytes, e._id});
    _bytes += e._bytes;
}

CMPIInstance* InstanceStore::remove(uint64_t id) noexcept
{
    auto it = std::find_if(_kept.begin(), _kept.end(), [&](const Kept& k) { return k.id == id; });
    if (it == _kept.end())
        return nullptr;
    CMPIInstance* gone = it->inst;
    _bytes -= std::min(_bytes, it->bytes);
    _kept.erase(it);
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

void InstanceStore::copiesOf(const std::string& ns, const std::string& cls, std::vector<CMPIInstance*>& into) const
{
    for (const Kept& k : _kept) {
        CMPIInstance* i = k.inst;
        CMPIObjectPath* p = i->ft->getObjectPath(i, nullptr);
        PathHolder h(p);
        if (sameName(pathNameSpace(p), ns) && _isA(pathClassName(p), cls)) {
            into.push_back(nullptr);
            into.back() = i->ft->clone(i, nullptr);
        }
    }
}

std::optional<std::string> InstanceStore::subscriptionNaming(const Kept& named) const
{
    const CMPIInstance* kept = named.inst;
    PathHolder path(kept->ft->getObjectPath(kept, nullptr));
    for (const Kept& k : _kept) {
        PathHolder p(k.inst->ft->getObjectPath(k.inst, nullptr));
        if (!_isA(pathClassName(p.op), "CIM_IndicationSubscription"))
            continue;
        for (const char* role : {"Filter", "Handler"}) {
            PathHolder named(referenceOf(k.inst, role));
            if (named.op && sameObject(path.op, named.op, kept))
                return CmpiCpp::CmpiObjectPath(static_cast<const CMPIObjectPath*>(p.op)).str();
        }
    }
    return std::nullopt;
}

} // namespace Cimom
