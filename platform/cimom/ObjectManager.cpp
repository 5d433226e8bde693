// The stand-in object manager's set-up and its requests: their routing to
// the providers by registration, the rules of the provider-less instances
// (kept in an InstanceStore; those of the subscriptions in Subscriptions.cpp)
// and the delivery of indications. The providers' modules are loaded in
// Modules.cpp, their up-calls served in Broker.cpp, the classes and
// registrations kept in Registrations.cpp.

#include "ObjectManager.h"
#include "CimomInternal.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "CmpiCpp.h"
#include "HostSeam.h"
#include "InteropModel.h"
#include "Subscriptions.h"
#include "XmlText.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

void giveBackFreed(size_t freed, bool all)
{
    // (Counted for the process: the allocator's arenas are.)
    static std::atomic<size_t> since{0};
    constexpr size_t enough = 16u << 20;
    size_t now = since += freed;
    if (now >= enough || (all && now > 0)) {
        since = 0;
        malloc_trim(0);
    }
}

namespace {

// The kept instances an enumeration copies out at once (see enumerate):
// a piece's worth of them (the socket's pieces are 64 items), and no more
// than a megabyte as the store charges them.
constexpr size_t storedPerCopy = 64;
constexpr size_t storedBytesPerCopy = 1u << 20;

CmpiStatus storeFull()
{
    return CmpiStatus(CMPI_RC_ERR_FAILED, "the store is full");
}

std::string itemText(const CMPIData& d)
{
    if (d.type == CMPI_ref)
        return pathText(d.value.ref);
    if (d.type == CMPI_instance) {
        CMPIObjectPath* op = d.value.inst->ft->getObjectPath(d.value.inst, nullptr);
        std::string t = pathText(op);
        op->ft->release(op);
        return t;
    }
    return std::string();
}

// Providers may return more properties than a client's property list names
// (CMPI lets them ignore it): every instance a request answers passes
// through this, so that only the listed properties (compared without regard
// to case) reach the client. The path, with its keys, stays whole.
ObjectManager::Sink limitedToProperties(const char** props, const ObjectManager::Sink& sink)
{
    if (props == nullptr)
        return sink;
    return [named = NameSet(props), &sink](const CMPIData& d) {
        if (d.type != CMPI_instance || d.value.inst == nullptr) {
            sink(d);
            return;
        }
        const CMPIInstance* from = d.value.inst;
        PathHolder path(from->ft->getObjectPath(from, nullptr));
        CMPIInstance* kept = newInstance(path.op);
        CMPICount n = from->ft->getPropertyCount(from, nullptr);
        for (CMPICount i = 0; i < n; i++) {
            CMPIString* name = nullptr;
            CMPIData v = from->ft->getPropertyAt(from, i, &name, nullptr);
            std::string text = chars(name);
            if (name)
                name->ft->release(name);
            if (named.has(text))
                kept->ft->setProperty(kept, text.c_str(), (v.state & CMPI_nullValue) ? nullptr : &v.value, v.type);
        }
        CMPIData out = d;
        out.value.inst = kept;
        try {
            sink(out);
        } catch (...) {
            kept->ft->release(kept);
            throw;
        }
        kept->ft->release(kept);
    };
}

// An instance to be kept, its path's keys that are reference properties of
// it set to what those hold, so that they go out as references wherever
// the path is sent (the path may have come as text, its keys strings).
void keysAsProperties(CMPIInstance* inst)
{
    PathHolder path(inst->ft->getObjectPath(inst, nullptr));
    std::vector<std::string> keys;
    CMPICount n = path.op->ft->getKeyCount(path.op, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        path.op->ft->getKeyAt(path.op, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        keys.push_back(chars(name));
    }
    bool changed = false;
    for (const std::string& key : keys) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = inst->ft->getProperty(inst, key.c_str(), &st);
        if (st.rc != CMPI_RC_OK || d.type != CMPI_ref || (d.state & CMPI_nullValue) || d.value.ref == nullptr)
            continue;
        path.op->ft->addKey(path.op, key.c_str(), &d.value, CMPI_ref);
        changed = true;
    }
    if (changed)
        inst->ft->setObjectPath(inst, path.op);
}

// A kept instance is served as CIM-XML, which carries no control character
// but tab and line ends, no U+FFFE or U+FFFF and no bytes that are not
// UTF-8: a string (or an element of a string array, or a char16) holding
// one is refused as it is given, naming the property, rather than kept
// and answered as what no client can read.
void refuseUncarried(const std::string& property, const CMPIData& d)
{
    if (d.state & CMPI_nullValue)
        return;
    auto refuse = [&](unsigned code) {
        char hex[16];
        snprintf(hex, sizeof hex, "U+%04X", code);
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER,
                         "the " + property + " given holds " + hex + ", which CIM-XML cannot carry");
    };
    unsigned code = 0;
    if ((d.type == CMPI_string && d.value.string) || (d.type == CMPI_chars && d.value.chars)) {
        std::string text = d.type == CMPI_string ? chars(d.value.string) : d.value.chars;
        if (uncarriedAt(text, code) != std::string::npos)
            refuse(code);
    } else if (d.type == CMPI_char16 && !xmlCarries(d.value.char16)) {
        refuse(d.value.char16);
    } else if ((d.type & CMPI_ARRAY) && d.value.array &&
               ((d.type & ~CMPI_ARRAY) == CMPI_string || (d.type & ~CMPI_ARRAY) == CMPI_chars ||
                (d.type & ~CMPI_ARRAY) == CMPI_char16)) {
        CMPICount n = d.value.array->ft->getSize(d.value.array, nullptr);
        for (CMPICount i = 0; i < n; i++)
            refuseUncarried(property, d.value.array->ft->getElementAt(d.value.array, i, nullptr));
    }
}

// The same of each of an instance's properties and its path's keys.
void refuseUncarried(const CMPIInstance* inst)
{
    CMPICount n = inst->ft->getPropertyCount(inst, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        CMPIData d = inst->ft->getPropertyAt(inst, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        refuseUncarried(chars(name), d);
    }
    PathHolder path(inst->ft->getObjectPath(inst, nullptr));
    n = path.op->ft->getKeyCount(path.op, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        CMPIData d = path.op->ft->getKeyAt(path.op, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        refuseUncarried(chars(name), d);
    }
}

} // namespace

// ---- set-up -------------------------------------------------------------

namespace {

[[noreturn]] void badLine(const std::string& file, int n, const std::string& why)
{
    throw std::runtime_error(file + ":" + std::to_string(n) + ": " + why);
}

} // namespace

ObjectManager::ObjectManager(const Config& config)
    : _config(config),
      _store(
          config.storeBytes, [this](const std::string& cls, const std::string& base) { return classIsA(cls, base); },
          [this](const std::string& ns, const std::string& cls) { return _declarations.of(ns, cls); })
{
    _broker.hdl = this;
    _broker.bft = config.restartProviders ? &brokerFT : &standardBrokerFT;
    _broker.eft = &brokerEncFT;
    _broker.xft = nullptr;
    _broker.mft = nullptr;
    _nameSpaces.insert("root/interop");

    _repository.reset(_config.classes.empty() ? new ClassRepository(_config.classCacheBytes)
                                              : new ClassRepository(_config.classes, _config.classCacheBytes));
    for (const ClassRepository::Listed& l : _repository->nameSpaces())
        _nameSpaces.insert(lower(l.nameSpace));
    for (const auto& [cls, superclass] : _repository->superclasses()) {
        _superOf[lower(cls)] = superclass;
        _spelled[lower(cls)] = cls;
        if (!superclass.empty()) {
            _superOf.emplace(lower(superclass), "");
            _spelled.emplace(lower(superclass), superclass);
        }
    }
    if (!_config.registrations.empty()) {
        std::ifstream in(_config.registrations);
        if (!in)
            throw std::runtime_error("cannot read the registration list " + _config.registrations);
        if (_config.moduleDir.empty()) {
            size_t slash = _config.registrations.rfind('/');
            _config.moduleDir = slash == std::string::npos ? "." : _config.registrations.substr(0, slash);
        }
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            n++;
            std::vector<std::string> w = words(line);
            if (w.empty())
                continue;
            if (w.size() < 5)
                badLine(_config.registrations, n, "expected: namespace class superclass provider module [kinds] [autoload]");
            Registration r;
            r.ns = w[0];
            r.cls = w[1];
            r.superclass = w[2] == "-" ? "" : w[2];
            r.provider = w[3];
            r.module = w[4];
            for (size_t i = 5; i < w.size(); i++) {
                if (w[i] == "autoload") {
                    r.autoload = true;
                    continue;
                }
                r.kinds = 0;
                std::istringstream kinds(w[i]);
                std::string k;
                while (std::getline(kinds, k, ',')) {
                    if (k == "instance")
                        r.kinds |= KindInstance;
                    else if (k == "association")
                        r.kinds |= KindAssociation;
                    else if (k == "method")
                        r.kinds |= KindMethod;
                    else if (k == "indication")
                        r.kinds |= KindIndication;
                    else
                        badLine(_config.registrations, n, "unknown provider kind " + k);
                }
            }
            _nameSpaces.insert(lower(r.ns));
            std::string key = lower(r.cls);
            if (!r.superclass.empty() || !_superOf.count(key))
                _superOf[key] = r.superclass;
            if (!r.superclass.empty() && !_superOf.count(lower(r.superclass)))
                _superOf[lower(r.superclass)] = "";
            _spelled.emplace(key, r.cls);
            if (!r.superclass.empty())
                _spelled.emplace(lower(r.superclass), r.superclass);
            _regs.push_back(r);
        }
    }
    // Each class of a namespace with every class above it, once the whole
    // hierarchy is read (a registration may name its superclass's own).
    auto addWithSuperclasses = [this](const std::string& ns, const std::string& cls) {
        std::set<std::string>& in = _classesIn[ns];
        std::string c = lower(cls);
        for (int depth = 0; depth < 64 && !c.empty() && in.insert(c).second; depth++) {
            auto it = _superOf.find(c);
            c = it == _superOf.end() ? "" : lower(it->second);
        }
    };
    for (const ClassRepository::Listed& l : _repository->nameSpaces())
        for (const std::string& c : l.classes)
            addWithSuperclasses(lower(l.nameSpace), c);
    for (const Registration& r : _regs)
        addWithSuperclasses(lower(r.ns), r.cls);
    for (const auto& [cls, superclass] : _superOf)
        _classNodes[cls].name = cls;
    for (const auto& [cls, superclass] : _superOf)
        if (!superclass.empty())
            if (auto up = _classNodes.find(lower(superclass)); up != _classNodes.end())
                _classNodes[cls].super = &up->second;
    for (const Registration& r : _regs) {
        _exactRegs[registrationKey(r.ns, r.cls)].regs.push_back(&r);
        _regNodes.push_back(classNode(r.cls));
        if (!(r.kinds & KindInstance))
            continue;
        // (each class it is, once: a hierarchy's file may loop)
        std::set<std::string> above = {lower(r.cls)};
        const ClassNode* c = _regNodes.back();
        for (int depth = 0; depth < 64 && c != nullptr; depth++, c = c->super)
            above.insert(c->name);
        for (const std::string& cls : above)
            _instanceRegs[registrationKey(r.ns, cls)].push_back(&r);
    }
    // (The namespaces and classes are all known by now, and stay so.)
    for (auto& named : _exactRegs) {
        const Registration* r = named.second.regs.front();
        named.second.known =
            !r->ns.empty() && knownNameSpace(r->ns) && !r->cls.empty() && knownClass(r->ns, r->cls);
    }
    // The declarations of what subscriptions keep are read now, so that
    // their creates and look-ups read none (a class's is read once, where
    // it is first asked for).
    for (const std::string& ns : _nameSpaces)
        for (const char* cls : {"CIM_IndicationFilter", "CIM_ListenerDestinationCIMXML", "CIM_IndicationHandlerCIMXML",
                                "CIM_IndicationSubscription"})
            _declarations.of(ns, cls);
    _restartThread = std::thread([this] { restartLoop(); });
}

ObjectManager::~ObjectManager()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _cond.notify_all();
    }
    _restartThread.join();
    unloadAll();
    std::lock_guard<std::mutex> lock(_storeMutex);
    _store.clear();
    freeKeptContexts();
}

void ObjectManager::loadAutoload()
{
    std::set<std::string> done;
    for (const Registration& r : _regs) {
        if (!r.autoload || done.count(r.provider))
            continue;
        done.insert(r.provider);
        try {
            Lease lease;
            module(r.provider, lease);
        } catch (const CmpiStatus& s) {
            log("cannot load " + r.provider + ": " + s.str());
        }
    }
}

void ObjectManager::log(const std::string& line) const
{
    if (_config.log)
        _config.log(line);
    else
        fprintf(stderr, "kavcimom: %s\n", line.c_str());
}

OmContext* ObjectManager::requestContext(const std::string& principal)
{
    OmContext* c = newContext();
    setEntry(c, CMPIPrincipal, principal);
    return c;
}

// ---- requests -----------------------------------------------------------

CMPIInstanceMI* ObjectManager::instanceMI(const Registration& r, Lease& lease)
{
    std::shared_ptr<Module> m = module(r.provider, lease);
    if (m->imi == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "provider " + r.provider + " serves no instances");
    return m->imi;
}

void ObjectManager::enumerate(const CMPIContext* ctx, const CMPIObjectPath* op, const char** props,
                              bool namesOnly, const Sink& given)
{
    const Sink sink = limitedToProperties(namesOnly ? nullptr : props, given);
    std::string ns = pathNameSpace(op), cls = pathClassName(op);
    checkNameSpaceAndClass(ns, cls);
    static const std::vector<const Registration*> none;
    auto serving = _instanceRegs.find(registrationKey(ns, cls));
    const std::vector<const Registration*>& regs = serving == _instanceRegs.end() ? none : serving->second;
    // Several providers (or one registered for a class and its subclass)
    // may return one instance twice: keep the first.
    std::unordered_set<std::string> seen;
    bool dedupe = regs.size() > 1;
    Sink out = [&](const CMPIData& d) {
        if (dedupe && !seen.insert(itemText(d)).second)
            return;
        sink(d);
    };
    for (const Registration* r : regs) {
        Lease lease;
        CMPIInstanceMI* mi = module(r->provider, lease)->imi;
        if (mi == nullptr)
            continue;
        PathHolder sub(op->ft->clone(op, nullptr));
        sub.op->ft->setClassName(sub.op, r->cls.c_str());
        OmResult result([&](const CMPIData& d) { out(d); });
        CallScope scope;
        if (namesOnly)
            checkMI(mi->ft->enumerateInstanceNames(mi, ctx, result.toCMPI(), sub.op));
        else
            checkMI(mi->ft->enumerateInstances(mi, ctx, result.toCMPI(), sub.op, props));
    }
    // (Released however the sink ends: it throws once no one takes more.)
    struct Stored {
        std::vector<CMPIInstance*> list;
        void clear()
        {
            for (CMPIInstance* i : list)
                if (i)
                    i->ft->release(i);
            list.clear();
        }
        ~Stored() { clear(); }
    } stored;
    // A few at a time, copied under the store's lock and answered after
    // it, so that what a request holds of them (its client slow to take
    // the answer, say) is a piece's worth, however many are kept.
    for (uint64_t after = 0;;) {
        stored.clear();
        {
            std::lock_guard<std::mutex> lock(_storeMutex);
            after = _store.copiesOf(ns, cls, stored.list, after, storedPerCopy, storedBytesPerCopy);
        }
        if (after == 0)
            break;
        for (CMPIInstance* i : stored.list) {
            CMPIData d;
            d.state = CMPI_goodValue;
            if (namesOnly) {
                d.type = CMPI_ref;
                PathHolder path(i->ft->getObjectPath(i, nullptr));
                d.value.ref = path.op;
                sink(d);
            } else {
                d.type = CMPI_instance;
                d.value.inst = i;
                sink(d);
            }
        }
    }
    Interop::enumerate(*this, ns, cls, namesOnly, sink);
}

void ObjectManager::getInstance(const CMPIContext* ctx, const CMPIObjectPath* op, const char** props,
                                const Sink& given)
{
    // (The caller's own where no property list limits it: not copied.)
    const Sink limited = props ? limitedToProperties(props, given) : Sink();
    const Sink& sink = props ? limited : given;
    std::string ns = pathNameSpace(op), cls = pathClassName(op);
    // (A registration's own namespace and class are checked already.)
    bool checked = false;
    const Registration* r = exactRegistration(ns, cls, KindInstance, &checked);
    if (!checked)
        checkNameSpaceAndClass(ns, cls);
    if (r) {
        Lease lease;
        CMPIInstanceMI* mi = instanceMI(*r, lease);
        OmResult result(std::cref(sink));
        CallScope scope;
        checkMI(mi->ft->getInstance(mi, ctx, result.toCMPI(), op, props));
        if (result.count() == 0)
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no instance " + pathText(op));
        return;
    }
    if (Interop::getInstance(*this, op, sink))
        return;
    PathHolder resolved(classIsA(cls, "CIM_IndicationSubscription") ? resolvedRoleKeys(op) : nullptr);
    CmpiCpp::CmpiObjectPath want(resolved.op ? resolved.op : op);
    CMPIInstance* found = findStored(want);
    if (found == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no instance " + want.str());
    struct Found {
        CMPIInstance* i;
        ~Found() { i->ft->release(i); }
    } held{found};
    CMPIData d;
    d.type = CMPI_instance;
    d.state = CMPI_goodValue;
    d.value.inst = found;
    sink(d);
}

CMPIObjectPath* ObjectManager::createInstance(const CMPIContext* ctx, const CMPIObjectPath* op,
                                              const CMPIInstance* inst)
{
    std::string ns = pathNameSpace(op), cls = pathClassName(op);
    checkNameSpaceAndClass(ns, cls);
    if (inst == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no instance to create");
    if (const Registration* r = exactRegistration(ns, cls, KindInstance)) {
        Lease lease;
        CMPIInstanceMI* mi = instanceMI(*r, lease);
        CMPIObjectPath* made = nullptr;
        OmResult result([&](const CMPIData& d) {
            if (made == nullptr && d.type == CMPI_ref)
                made = d.value.ref->ft->clone(d.value.ref, nullptr);
        });
        CallScope scope;
        CMPIStatus st = mi->ft->createInstance(mi, ctx, result.toCMPI(), op, inst);
        if (st.rc != CMPI_RC_OK && made) {
            made->ft->release(made);
            made = nullptr;
        }
        checkMI(st);
        return made ? made : op->ft->clone(op, nullptr);
    }
    Interop::refuseChange(*this, ns, cls);
    // Kept by the object manager: the path given, or the instance's own
    // when the given one names no keys. All that can fail is done before
    // the store changes: a create is kept whole (in the store, a CIM-XML
    // handler in the index, a subscription selecting) or leaves them as
    // they were.
    // Held to its class's declaration, its keys filled, before anything
    // compares or keeps it.
    std::shared_ptr<const DeclaredClass> declared = keptClass(_declarations, ns, cls);
    InstanceHolder keep(inst->ft->clone(inst, nullptr));
    if (op->ft->getKeyCount(op, nullptr) > 0)
        keep->ft->setObjectPath(keep.get(), op);
    holdToDeclaration(*this, *declared, keep.get());
    const bool subscription = classIsA(cls, "CIM_IndicationSubscription");
    if (subscription)
        resolveRoles(keep.get());
    keysAsProperties(keep.get());
    refuseUncarried(keep.get());
    CmpiCpp::CmpiObjectPath path(keep->ft->getObjectPath(keep.get(), nullptr));
    if (path.getKeyCount() == 0)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "the path of a new " + cls + " names no keys");
    PathHolder made(path.toCMPI()->ft->clone(path.toCMPI(), nullptr));
    Selections selection; // its node moved into _subscriptions
    Selection active;                     // what its providers are asked with
    InstanceHolder told;                  // what the hook is told of
    if (subscription) {
        selection.emplace(0, Selection());
        told.reset(keep->ft->clone(keep.get(), nullptr));
    }
    std::optional<HandlerTable::Entry> handler = handlerEntry(keep.get());
    if (handler)
        checkHandler(*handler);
    uint64_t id;
    {
        std::lock_guard<std::mutex> lock(_storeMutex);
        // Its filter read under the lock it is kept under, so that the
        // filter is neither deleted nor changed before the subscription
        // is kept beside it.
        if (subscription) {
            selection.begin()->second = selectionOf(_store, _subscriptions, keep.get());
            active = selection.begin()->second;
            selection.begin()->second.activating = true;
        }
        const size_t bytes = instanceBytes(keep.get()) + (subscription ? selection.begin()->second.bytes() : 0) +
                             (handler ? handler->bytes() : 0);
        if (_store.find(path.toCMPI()))
            throw CmpiStatus(CMPI_RC_ERR_ALREADY_EXISTS, path.str() + " exists");
        InstanceStore::Entry entry = _store.prepare(std::move(keep), bytes);
        if (!_store.fits(entry.bytes()))
            throw storeFull();
        id = entry.id();
        if (!selection.empty())
            selection.begin()->second.kept = id;
        std::lock_guard<std::mutex> watch(_watchMutex);
        if (handler)
            _handlers.set(std::move(*handler));
        // (Nothing below allocates.)
        _store.add(std::move(entry));
        if (!selection.empty()) {
            auto node = selection.extract(selection.begin());
            node.key() = id;
            _subscriptions.insert(std::move(node));
        }
    }
    if (subscription) {
        try {
            activateSubscription(ctx, active, true);
        } catch (...) {
            // Refused after it was stored: taken out again whole, unless a
            // delete took it meanwhile.
            CMPIInstance* gone = nullptr;
            {
                std::lock_guard<std::mutex> lock(_storeMutex);
                gone = _store.remove(id);
                if (gone) {
                    std::lock_guard<std::mutex> watch(_watchMutex);
                    _subscriptions.erase(id);
                }
            }
            if (gone)
                gone->ft->release(gone);
            throw;
        }
        // Active, unless a delete took it out meanwhile and left its
        // deactivation to this (the hook then hears of neither).
        bool deleted;
        {
            std::lock_guard<std::mutex> lock(_storeMutex);
            std::lock_guard<std::mutex> watch(_watchMutex);
            auto s = _subscriptions.find(id);
            deleted = s == _subscriptions.end();
            if (!deleted)
                s->second.activating = false;
        }
        if (deleted) {
            deactivateQuietly(ctx, active, path);
            return made.release();
        }
        subscriptionChanged(ctx, told.get(), true);
    }
    return made.release();
}

void ObjectManager::modifyInstance(const CMPIContext* ctx, const CMPIObjectPath* op, const CMPIInstance* inst,
                                   const char** props)
{
    std::string ns = pathNameSpace(op), cls = pathClassName(op);
    checkNameSpaceAndClass(ns, cls);
    if (inst == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no instance to modify");
    if (const Registration* r = exactRegistration(ns, cls, KindInstance)) {
        Lease lease;
        CMPIInstanceMI* mi = instanceMI(*r, lease);
        OmResult result([](const CMPIData&) {});
        CallScope scope;
        checkMI(mi->ft->modifyInstance(mi, ctx, result.toCMPI(), op, inst, props));
        return;
    }
    Interop::refuseChange(*this, ns, cls);
    CmpiCpp::CmpiObjectPath want(op);
    PathHolder resolved(classIsA(cls, "CIM_IndicationSubscription") ? resolvedRoleKeys(op) : nullptr);
    if (resolved.op)
        op = resolved.op;
    // The names asked for, looked up once a property (any case).
    const NameSet asked(props);
    // The references a change resolves (see resolveRoles), while the
    // changes hold them.
    std::vector<std::unique_ptr<CMPIObjectPath, Released>> resolvedValues;
    // The values given, as the class declares them.
    DataList given;
    std::lock_guard<std::mutex> lock(_storeMutex);
    if (InstanceStore::Kept* kept = _store.find(op)) {
        InstanceStore::Kept& k = *kept;
        CMPIInstance* i = k.inst;
        // The properties to set, and what the kept instance gains and loses
        // by them, weighed before any is set.
        std::vector<std::pair<std::string, CMPIData>> changes;
        size_t gained = 0, lost = 0;
        // What an active subscription selects by is not changed under it:
        // a subscription's Filter or Handler, and the query of a filter a
        // subscription names (the same value again is taken). A filter no
        // subscription names takes a new query, which the subscriptions
        // made after select by.
        PathHolder keptPath(i->ft->getObjectPath(i, nullptr));
        const std::string keptName = pathClassName(keptPath.op);
        std::shared_ptr<const DeclaredClass> declared = keptClass(_declarations, pathNameSpace(keptPath.op), keptName);
        const bool subscription = classIsA(keptName, "CIM_IndicationSubscription");
        const bool filter = !subscription && classIsA(keptName, "CIM_IndicationFilter");
        CMPICount n = inst->ft->getPropertyCount(inst, nullptr);
        given.items.reserve(n); // (so that no value read is lost to a failed push)
        for (CMPICount c = 0; c < n; c++) {
            CMPIString* name = nullptr;
            CMPIData d = inst->ft->getPropertyAt(inst, c, &name, nullptr);
            std::string pn = chars(name);
            if (name)
                name->ft->release(name);
            if (props != nullptr && !asked.has(pn))
                continue;
            CMPIStatus found = {CMPI_RC_OK, nullptr};
            CMPIData old = i->ft->getProperty(i, pn.c_str(), &found);
            // (A reference property stays one, whatever form its value
            // comes in.)
            given.items.push_back(keptValue(*declared, pn, d, want.str()));
            d = given.items.back();
            const bool null = d.state & CMPI_nullValue;
            if (subscription && isSubscriptionRole(pn) && d.type == CMPI_ref && !null) {
                if (CMPIObjectPath* r = resolvedReference(d, keptPath.op)) {
                    resolvedValues.emplace_back(r);
                    d.value.ref = r;
                }
            }
            refuseUncarried(pn, d);
            if (found.rc == CMPI_RC_OK)
                lost += namedBytes(pn, old);
            if (selectsBy(subscription, filter, pn) && !(found.rc == CMPI_RC_OK && _store.sameValue(pn, old, d, i))) {
                if (subscription)
                    throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED,
                                     "the " + pn + " of a subscription is not changed: a new subscription names another");
                if (std::optional<std::string> by = _store.subscriptionNaming(k))
                    throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "the " + pn + " of " + want.str() +
                                                                    " is not changed while the subscription " + *by +
                                                                    " selects by it");
            }
            // A key stays the one its path holds: the same value again is
            // taken, another refused, so that the path still names it.
            if (const DeclaredProperty* p = declared->property(pn); p != nullptr && p->key) {
                PathHolder moved(keptPath.op->ft->clone(keptPath.op, nullptr));
                moved.op->ft->addKey(moved.op, p->name.c_str(), &d.value, d.type);
                if (_store.keyOf(moved.op) != _store.keyOf(k))
                    throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "the key " + p->name + " of " + want.str() +
                                                                        " is not changed: its path names it");
            }
            gained += namedBytes(pn, d);
            changes.emplace_back(std::move(pn), d);
        }
        // Set on a copy, which takes the kept one's place only once whole
        // (with its Destination, for a CIM-XML handler, ready for the
        // index): a modify that fails part-way leaves it as it was.
        InstanceHolder next(i->ft->clone(i, nullptr));
        for (const auto& c : changes) {
            const CMPIData& d = c.second;
            // (A null is one of the declared type.)
            next->ft->setProperty(next.get(), c.first.c_str(), (d.state & CMPI_nullValue) ? nullptr : &d.value, d.type);
        }
        std::optional<HandlerTable::Entry> handler = handlerEntry(next.get());
        if (handler) {
            // Its place in the handlers' table is charged as it is now.
            gained += handler->bytes();
            if (std::optional<HandlerTable::Entry> was = handlerEntry(i))
                lost += was->bytes();
        }
        if (gained > lost && !_store.fits(gained - lost))
            throw storeFull();
        if (handler && std::any_of(changes.begin(), changes.end(), [](const auto& c) {
                return sameName(c.first, "Destination");
            }))
            checkHandler(*handler);
        if (handler) {
            std::lock_guard<std::mutex> watch(_watchMutex);
            _handlers.update(std::move(*handler));
        }
        _store.replace(k, next.release(), k.bytes + gained - lost);
        return;
    }
    throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no instance " + want.str());
}

void ObjectManager::deleteInstance(const CMPIContext* ctx, const CMPIObjectPath* op)
{
    std::string ns = pathNameSpace(op), cls = pathClassName(op);
    checkNameSpaceAndClass(ns, cls);
    if (const Registration* r = exactRegistration(ns, cls, KindInstance)) {
        Lease lease;
        CMPIInstanceMI* mi = instanceMI(*r, lease);
        OmResult result([](const CMPIData&) {});
        CallScope scope;
        checkMI(mi->ft->deleteInstance(mi, ctx, result.toCMPI(), op));
        return;
    }
    Interop::refuseChange(*this, ns, cls);
    CmpiCpp::CmpiObjectPath want(op);
    // All that can fail is done before the store changes; once it has,
    // nothing the providers or the hook do is the delete's failure.
    const bool subscription = classIsA(cls, "CIM_IndicationSubscription");
    PathHolder resolved(subscription ? resolvedRoleKeys(op) : nullptr);
    if (resolved.op)
        op = resolved.op;
    CMPIInstance* gone = nullptr;
    size_t freedBytes = 0;
    bool storeEmpty = false;
    // What the subscription selected by, taken out with it: its providers
    // are told of its end with what they were asked to activate it, not
    // with what its filter (which may go or change once it has gone) holds.
    Selections taken;
    {
        std::lock_guard<std::mutex> lock(_storeMutex);
        if (const InstanceStore::Kept* it = _store.find(op)) {
            // A filter or handler goes only once no subscription
            // names it, so that none is left naming nothing.
            if (!subscription)
                if (std::optional<std::string> by = _store.subscriptionNaming(*it))
                    throw CmpiStatus(CMPI_RC_ERR_FAILED, want.str() + " is named by the subscription " + *by);
            const std::string key = _store.keyOf(*it);
            const uint64_t id = it->id;
            freedBytes = it->bytes;
            gone = _store.remove(id);
            storeEmpty = _store.size() == 0;
            std::lock_guard<std::mutex> watch(_watchMutex);
            _handlers.erase(key);
            auto s = _subscriptions.find(id);
            if (s != _subscriptions.end())
                taken.insert(_subscriptions.extract(s));
        }
    }
    if (gone == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no instance " + want.str());
    struct GiveBack {
        size_t freed;
        bool empty;
        ~GiveBack() { giveBackFreed(freed, empty); } // (once it is released, below)
    } giveBack{freedBytes, storeEmpty};
    InstanceHolder held(gone);
    if (subscription && _config.subscriptionTakenOut)
        _config.subscriptionTakenOut();
    // One whose activation is still under way is its create's to undo.
    if (!taken.empty() && !taken.begin()->second.activating) {
        deactivateQuietly(ctx, taken.begin()->second, want);
        subscriptionChanged(ctx, gone, false);
    }
}

void ObjectManager::deactivateQuietly(const CMPIContext* ctx, const Selection& selection,
                                      const CmpiCpp::CmpiObjectPath& what)
{
    try {
        activateSubscription(ctx, selection, false);
    } catch (const CmpiStatus& s) {
        logQuietly(*this, [&] { return "deactivating " + what.str() + ": " + s.str(); });
    } catch (...) {
        logQuietly(*this, [&] { return "deactivating " + what.str() + " failed"; });
    }
}

namespace {

using PathList = std::vector<std::unique_ptr<CMPIObjectPath, Released>>;

// What is asked of a provider that refuses a role or result role (as one
// that does not filter by them does, CMPI_RC_ERR_NOT_SUPPORTED): its
// references of op in the association classes asked for, without roles,
// answered as asked of each. References (or their paths) and far ends'
// paths go to out; for Associators the far ends' paths go to farEnds,
// whose instances are asked for once the provider has returned.
CMPIStatus byRoles(const ObjectManager& om, const AssociationFilter& asked, CMPIAssociationMI* ami, const CMPIContext* ctx,
                   const CMPIObjectPath* op, const char* assocFilter, const ObjectManager::Sink& out,
                   PathList& farEnds)
{
    std::vector<InstanceHolder> links;
    OmResult all([&](const CMPIData& d) {
        if (d.type == CMPI_instance && d.value.inst)
            links.emplace_back(d.value.inst->ft->clone(d.value.inst, nullptr));
    });
    CMPIStatus st = ami->ft->references(ami, ctx, all.toCMPI(), op, assocFilter, nullptr, nullptr);
    if (st.rc != CMPI_RC_OK)
        return st;
    const ObjectManager::AssocOp what = asked.what();
    for (const InstanceHolder& link : links) {
        // Its ends: the reference properties, by name.
        std::vector<AssociationFilter::End> ends;
        const CMPICount n = link->ft->getPropertyCount(link.get(), nullptr);
        for (CMPICount i = 0; i < n; i++) {
            CMPIString* name = nullptr;
            CMPIData d = link->ft->getPropertyAt(link.get(), i, &name, nullptr);
            std::unique_ptr<CMPIString, Released> held(name);
            if (d.type == CMPI_ref && !(d.state & CMPI_nullValue) && d.value.ref)
                ends.push_back({chars(name), d.value.ref});
        }
        asked.answer(
            ends, [&](const CMPIObjectPath* end) { return om.sameObject(end, op); },
            [&] {
                CMPIData item;
                item.state = CMPI_goodValue;
                PathHolder path(link->ft->getObjectPath(link.get(), nullptr));
                item.type = what == ObjectManager::References ? CMPI_instance : CMPI_ref;
                if (what == ObjectManager::References)
                    item.value.inst = link.get();
                else
                    item.value.ref = path.op;
                out(item);
            },
            [&](const CMPIObjectPath* far) {
                if (what == ObjectManager::Associators) {
                    farEnds.emplace_back(far->ft->clone(far, nullptr));
                    return;
                }
                CMPIData item;
                item.state = CMPI_goodValue;
                item.type = CMPI_ref;
                item.value.ref = const_cast<CMPIObjectPath*>(far);
                out(item);
            });
    }
    return st;
}

} // namespace

AssociationFilter::AssociationFilter(const ObjectManager& om, ObjectManager::AssocOp what, const char* assocClass,
                                     const char* resultClass, const char* role, const char* resultRole)
    : _om(om), _what(what)
{
    auto given = [](const char* s) { return s ? std::string(s) : std::string(); };
    _association = given(associators() ? assocClass : resultClass);
    _resultClass = associators() ? given(resultClass) : std::string();
    _role = given(role);
    _resultRole = associators() ? given(resultRole) : std::string();
}

bool AssociationFilter::associators() const
{
    return _what == ObjectManager::Associators || _what == ObjectManager::AssociatorNames;
}

bool AssociationFilter::ofClass(const std::string& association) const
{
    return _association.empty() || _om.classIsA(association, _association);
}

void AssociationFilter::answer(const std::vector<End>& ends, const std::function<bool(const CMPIObjectPath*)>& isFrom,
                               const std::function<void()>& reference,
                               const std::function<void(const CMPIObjectPath*)>& far) const
{
    auto nearEnd = std::find_if(ends.begin(), ends.end(), [&](const End& e) {
        return (_role.empty() || sameName(e.role, _role)) && isFrom(e.path);
    });
    if (nearEnd == ends.end())
        return;
    if (!associators()) {
        reference();
        return;
    }
    for (auto e = ends.begin(); e != ends.end(); ++e)
        if (e != nearEnd && (_resultRole.empty() || sameName(e->role, _resultRole)) &&
            (_resultClass.empty() || _om.classIsA(pathClassName(e->path), _resultClass)))
            far(e->path);
}

void ObjectManager::associations(AssocOp what, const CMPIContext* ctx, const CMPIObjectPath* op,
                                 const char* assocClass, const char* resultClass, const char* role,
                                 const char* resultRole, const char** props, const Sink& given)
{
    const Sink sink = limitedToProperties(props, given);
    std::string ns = pathNameSpace(op), cls = pathClassName(op);
    checkNameSpaceAndClass(ns, cls);
    // The association classes asked for: assocClass for associators,
    // resultClass for references.
    const char* filter = (what == Associators || what == AssociatorNames) ? assocClass : resultClass;
    if (filter && *filter && !knownClass(ns, filter))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_CLASS, std::string("no class \"") + filter + "\" in " + ns);
    std::vector<std::string> providers;
    const std::string filtered = filter ? filter : "";
    const ClassNode* node = classNode(filtered);
    for (const Registration* r : registrationsFor(ns, KindAssociation))
        if ((filtered.empty() || registeredIsA(r, filtered, node)) &&
            std::find(providers.begin(), providers.end(), r->provider) == providers.end())
            providers.push_back(r->provider);
    const AssociationFilter asked(*this, what, assocClass, resultClass, role, resultRole);
    // The answer is a set: each object once, however many of the
    // providers, the kept subscriptions (one in each interop namespace may
    // name the same ends) and the interop model give it.
    std::unordered_set<std::string> seen;
    const Sink out = [&](const CMPIData& d) {
        if (seen.insert(itemKey(d)).second)
            sink(d);
    };
    for (const std::string& p : providers) {
        Lease lease;
        std::shared_ptr<Module> m = module(p, lease);
        if (m->ami == nullptr)
            continue;
        OmResult result(out);
        const CMPIResult* r = result.toCMPI();
        PathList farEnds;
        {
            CallScope scope;
            CMPIStatus st = {CMPI_RC_OK, nullptr};
            switch (what) {
            case Associators:
                st = m->ami->ft->associators(m->ami, ctx, r, op, assocClass, resultClass, role, resultRole, props);
                break;
            case AssociatorNames:
                st = m->ami->ft->associatorNames(m->ami, ctx, r, op, assocClass, resultClass, role, resultRole);
                break;
            case References:
                st = m->ami->ft->references(m->ami, ctx, r, op, resultClass, role, props);
                break;
            case ReferenceNames:
                st = m->ami->ft->referenceNames(m->ami, ctx, r, op, resultClass, role);
                break;
            }
            if (st.rc == CMPI_RC_ERR_NOT_SUPPORTED && result.count() == 0 &&
                ((role && *role) || (resultRole && *resultRole)))
                st = byRoles(*this, asked, m->ami, ctx, op, filter, out, farEnds);
            checkMI(st);
        }
        // (The far ends' providers may be this one: asked once its call
        // has returned.)
        for (const auto& far : farEnds) {
            try {
                getInstance(ctx, far.get(), props, out);
            } catch (const CmpiStatus& s) {
                if (s.getRC() != CMPI_RC_ERR_NOT_FOUND)
                    throw;
            }
        }
    }
    subscriptionsOf(asked, op, out);
    Interop::associations(*this, asked, ctx, op, props, out);
}

std::string ObjectManager::itemKey(const CMPIData& d) const
{
    PathHolder path(d.type == CMPI_ref && d.value.ref ? d.value.ref->ft->clone(d.value.ref, nullptr)
                    : d.type == CMPI_instance && d.value.inst ? d.value.inst->ft->getObjectPath(d.value.inst, nullptr)
                                                              : nullptr);
    if (path.op == nullptr)
        return std::string();
    try {
        return _store.keyOf(path.op);
    } catch (const CmpiStatus&) {
        return "T" + pathText(path.op); // (a key its class cannot read: as it is written)
    }
}

CMPIData ObjectManager::invokeMethod(const CMPIContext* ctx, const CMPIObjectPath* op, const char* method,
                                     const CMPIArgs* in, CMPIArgs* out)
{
    std::string ns = pathNameSpace(op), cls = pathClassName(op);
    checkNameSpaceAndClass(ns, cls);
    if (method == nullptr || *method == 0)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no method name");
    const Registration* r = exactRegistration(ns, cls, KindMethod);
    if (r == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "no method provider for " + cls + " in " + ns);
    Lease lease;
    std::shared_ptr<Module> m = module(r->provider, lease);
    if (m->mmi == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "provider " + r->provider + " has no methods");
    CMPIArgs* ownIn = in ? nullptr : newArgs();
    CMPIArgs* ownOut = out ? nullptr : newArgs();
    CMPIData value = nullData();
    bool have = false;
    OmResult result([&](const CMPIData& d) {
        if (!have) {
            value = copyData(d);
            have = true;
        }
    });
    CallScope scope;
    CMPIStatus st = m->mmi->ft->invokeMethod(m->mmi, ctx, result.toCMPI(), op, method, in ? in : ownIn,
                                             out ? out : ownOut);
    if (ownIn)
        ownIn->ft->release(ownIn);
    if (ownOut)
        ownOut->ft->release(ownOut);
    if (st.rc != CMPI_RC_OK)
        freeData(value);
    checkMI(st);
    return value;
}

void ObjectManager::deliverIndication(const CMPIContext*, const std::string& ns, const CMPIInstance* ind)
{
    if (!knownNameSpace(ns))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_NAMESPACE, "unknown namespace \"" + ns + "\"");
    std::string cls;
    {
        PathHolder p(ind->ft->getObjectPath(ind, nullptr));
        cls = pathClassName(p.op);
    }
    // Only what a subscription's filter selects (its class or a subclass,
    // from its source namespace) goes anywhere: to the watchers of that
    // namespace once, and to the exporters once with the destinations of
    // the selecting subscriptions' CIM-XML handlers. However many
    // subscriptions there are, this costs a look-up each: the exporters
    // only queue, and the requests to the destinations are sent after.
    std::vector<std::pair<int, std::shared_ptr<IndicationSink>>> targets;
    // Each exporter's call is counted as under way from the moment it is
    // chosen until the calls have been made (or will not be), so that
    // removeExporter waits for it.
    struct ExportCalls {
        ObjectManager& om;
        std::vector<std::pair<int, std::shared_ptr<Exporter>>> list;
        void end()
        {
            std::lock_guard<std::mutex> lock(om._watchMutex);
            for (auto& e : list)
                e.second->calls--;
            list.clear();
            om._exportCallsEnded.notify_all();
        }
        ~ExportCalls() { end(); }
    } exporters{*this, {}};
    std::vector<std::string> destinations, unusable;
    {
        std::lock_guard<std::mutex> lock(_watchMutex);
        _delivered++;
        bool selected = false;
        std::unordered_map<std::string, bool> isA; // by query class, for this indication's class
        std::unordered_set<std::string> handlers;
        for (const auto& active : _subscriptions) {
            const Selection& s = active.second;
            if (!sameName(s.sourceNs, ns))
                continue;
            auto a = isA.find(s.queryClass);
            if (a == isA.end())
                a = isA.emplace(s.queryClass, classIsA(cls, s.queryClass)).first;
            if (!a->second)
                continue;
            selected = true;
            if (s.handlerKey.empty() || !handlers.insert(s.handlerKey).second)
                continue;
            const std::optional<std::string>* h = _handlers.find(s.handlerKey);
            if (h == nullptr)
                continue; // not kept, or not a CIM-XML handler
            if (*h)
                destinations.push_back(**h);
            else
                unusable.push_back(s.handler);
        }
        if (!selected)
            return;
        for (auto& w : _watchers)
            if (w.second.ns.empty() || sameName(w.second.ns, ns))
                targets.emplace_back(w.first, w.second.sink);
        if (!destinations.empty())
            for (auto& e : _exporters) {
                exporters.list.emplace_back(e.first, e.second);
                e.second->calls++;
            }
    }
    for (const std::string& h : unusable)
        log("handler " + h + " has no Destination: no indication is exported to it");
    for (auto& t : targets)
        if (!(*t.second)(ns, ind))
            removeWatcher(t.first);
    std::vector<int> refused;
    for (auto& e : exporters.list)
        if (!e.second->sink(ns, ind, destinations))
            refused.push_back(e.first);
    exporters.end();
    for (int id : refused)
        removeExporter(id);
}

int ObjectManager::addExporter(ExportSink sink)
{
    std::lock_guard<std::mutex> lock(_watchMutex);
    int id = _nextWatcher++;
    _exporters[id] = std::make_shared<Exporter>(Exporter{std::move(sink)});
    return id;
}

void ObjectManager::removeExporter(int id)
{
    std::unique_lock<std::mutex> lock(_watchMutex);
    auto it = _exporters.find(id);
    if (it == _exporters.end())
        return;
    std::shared_ptr<Exporter> gone = it->second;
    _exporters.erase(it);
    _exportCallsEnded.wait(lock, [&] { return gone->calls == 0; });
}

void ObjectManager::setHandlerCheck(HandlerCheck check)
{
    std::lock_guard<std::mutex> lock(_watchMutex);
    _handlerCheck = check ? std::make_shared<HandlerCheck>(std::move(check)) : nullptr;
}

void ObjectManager::checkHandler(const HandlerTable::Entry& handler) const
{
    std::shared_ptr<HandlerCheck> check;
    {
        std::lock_guard<std::mutex> lock(_watchMutex);
        check = _handlerCheck;
    }
    if (check && handler.destination)
        (*check)(*handler.destination);
}

void ObjectManager::setSubscriptionHook(SubscriptionHook hook)
{
    std::lock_guard<std::mutex> lock(_watchMutex);
    _subscriptionHook = std::make_shared<SubscriptionHook>(std::move(hook));
}

void ObjectManager::subscriptionChanged(const CMPIContext* ctx, const CMPIInstance* subscription, bool created)
{
    std::shared_ptr<SubscriptionHook> hook;
    {
        std::lock_guard<std::mutex> lock(_watchMutex);
        hook = _subscriptionHook;
    }
    if (!hook || !*hook)
        return;
    try {
        (*hook)(ctx, subscription, created);
    } catch (...) {
        logQuietly(*this, [&] {
            return std::string("the subscription hook failed on a subscription ") + (created ? "created" : "deleted");
        });
    }
}

int ObjectManager::addWatcher(const std::string& ns, IndicationSink sink)
{
    std::lock_guard<std::mutex> lock(_watchMutex);
    int id = _nextWatcher++;
    _watchers[id] = Watcher{ns, std::make_shared<IndicationSink>(std::move(sink))};
    return id;
}

void ObjectManager::removeWatcher(int id)
{
    std::lock_guard<std::mutex> lock(_watchMutex);
    _watchers.erase(id);
}

unsigned ObjectManager::deliveredCount() const
{
    std::lock_guard<std::mutex> lock(_watchMutex);
    return _delivered;
}

size_t ObjectManager::storedBytes() const
{
    std::lock_guard<std::mutex> lock(_storeMutex);
    return _store.bytes();
}

} // namespace Cimom
