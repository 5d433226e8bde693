// The encapsulated CMPI types of the object manager.

#include "OmObjects.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <atomic>
#include <mutex>
#include <new>
#include <sstream>
#include <strings.h>
#include <unordered_map>

#include "CmpiCpp.h"
#include "CmpiInternal.h"

namespace Cimom {

std::string lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return r;
}

NameSet::NameSet(const char* const* names)
{
    for (const char* const* n = names; n && *n; n++)
        _lowered.insert(lower(*n));
}

NameSet::NameSet(const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        _lowered.insert(lower(n));
}

bool NameSet::has(std::string_view name) const
{
    return _lowered.count(lower(std::string(name))) != 0;
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) {
        if (s[0] == '#')
            break;
        w.push_back(s);
    }
    return w;
}

namespace {

const CMPIStatus OK = {CMPI_RC_OK, nullptr};

inline void setRc(CMPIStatus* rc, CMPIrc code)
{
    if (rc) {
        rc->rc = code;
        rc->msg = nullptr;
    }
}

inline CMPIStatus status(CMPIrc code)
{
    return CMPIStatus{code, nullptr};
}

} // namespace

namespace detail {

// Named values in the order they were first set: properties, keys,
// arguments and context entries.
struct NamedList {
    std::vector<std::pair<std::string, CMPIData>> items;
    // Where each name is in items, once there are more than a few: an open
    // table of places (plus one; 0 is free) by a hash of the name's
    // lower-case form, probed in turn. An instance of many properties is
    // set and read in linear time, while a path's few keys are found by
    // comparing names (a path is made, copied and freed for every name a
    // provider returns); a name is looked up where it stands, with nothing
    // made for it. Empty, it says only that names are found by comparing.
    std::vector<uint32_t> index;
    static constexpr size_t indexedFrom = 12;
    NamedList() {}
    NamedList(const NamedList& o) : index(o.index)
    {
        // (What was copied is freed again should a copy fail.)
        items.reserve(o.items.size());
        try {
            for (const auto& it : o.items) {
                items.emplace_back(it.first, nullData());
                items.back().second = copyData(it.second);
            }
        } catch (...) {
            for (auto& it : items)
                freeData(it.second);
            throw;
        }
    }
    NamedList& operator=(const NamedList&) = delete;
    ~NamedList()
    {
        for (auto& it : items)
            freeData(it.second);
    }
    // The hash of a name as names compare, without case (in the C locale
    // the object manager runs in): ASCII letters folded where they stand,
    // with no call made for each byte, and any byte beyond ASCII counted
    // alike whatever it is.
    static size_t hashOf(const char* name)
    {
        size_t h = 2166136261u;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
            unsigned c = *p >= 0x80 ? 0x80u : (*p >= 'A' && *p <= 'Z' ? *p + 32u : *p);
            h = (h ^ c) * 16777619u;
        }
        return h;
    }
    // ASCII letters folded, as hashOf folds them.
    static unsigned char folded(unsigned char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    }
    // Whether a stored name is name, without case: most names differ in
    // their first letter, which is looked at before the whole is compared.
    static bool same(const std::string& stored, const char* name)
    {
        return folded(static_cast<unsigned char>(stored[0])) == folded(static_cast<unsigned char>(*name)) &&
               strcasecmp(stored.c_str(), name) == 0;
    }
    // The place of name in items, or items.size(); hash is name's, where
    // the list is indexed.
    size_t place(const char* name, size_t& hash) const
    {
        if (index.empty()) {
            for (size_t i = 0; i < items.size(); i++)
                if (same(items[i].first, name))
                    return i;
            return items.size();
        }
        hash = hashOf(name);
        const size_t mask = index.size() - 1;
        for (size_t h = hash & mask;; h = (h + 1) & mask) {
            uint32_t at = index[h];
            if (at == 0)
                return items.size();
            if (same(items[at - 1].first, name))
                return at - 1;
        }
    }
    size_t place(const char* name) const
    {
        size_t hash = 0;
        return place(name, hash);
    }
    // Enters items[i], whose name's hash is hash, into the index, which
    // stays at most half full.
    void enter(size_t i, size_t hash)
    {
        const size_t mask = index.size() - 1;
        size_t h = hash & mask;
        while (index[h] != 0)
            h = (h + 1) & mask;
        index[h] = static_cast<uint32_t>(i + 1);
    }
    // (Room at first for the properties of most instances, so that an
    // instance set one by one is indexed once, not again at each doubling.)
    void reindex()
    {
        size_t room = 64;
        while (room < 2 * items.size())
            room *= 2;
        index.assign(room, 0);
        for (size_t n = 0; n < items.size(); n++)
            enter(n, hashOf(items[n].first.c_str()));
    }
    const CMPIData* find(const char* name) const
    {
        size_t i = place(name);
        return i == items.size() ? nullptr : &items[i].second;
    }
    // Takes the value over: it is the list's, or freed with the list as it
    // was should setting it fail.
    void set(const char* name, const CMPIData& owned)
    {
        try {
            size_t hash = 0;
            size_t i = place(name, hash);
            if (i != items.size()) {
                freeData(items[i].second);
                items[i].second = owned;
                return;
            }
            // (Room for a path's few keys at first, then for an
            // instance's properties: a list set one by one moves its
            // items twice, not once for every doubling.)
            if (items.size() == items.capacity())
                items.reserve(items.empty() ? 4 : items.size() < 32 ? 32 : 2 * items.size());
            items.emplace_back(name, owned);
            try {
                if (!index.empty() && 2 * items.size() <= index.size())
                    enter(i, hash);
                else if (items.size() >= indexedFrom)
                    reindex();
            } catch (...) {
                index.clear();
                items.pop_back();
                throw;
            }
        } catch (...) {
            CMPIData d = owned;
            freeData(d);
            throw;
        }
    }
    CMPIData get(const char* name, CMPIStatus* rc) const
    {
        const CMPIData* d = name ? find(name) : nullptr;
        if (d == nullptr) {
            setRc(rc, CMPI_RC_ERR_NOT_FOUND);
            CMPIData n = nullData();
            n.state = CMPI_notFound | CMPI_nullValue;
            return n;
        }
        setRc(rc, CMPI_RC_OK);
        return *d;
    }
    CMPIData at(CMPICount i, CMPIString** name, CMPIStatus* rc) const
    {
        if (i >= items.size()) {
            setRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
            if (name)
                *name = nullptr;
            CMPIData n = nullData();
            n.state = CMPI_notFound | CMPI_nullValue;
            return n;
        }
        setRc(rc, CMPI_RC_OK);
        if (name)
            *name = newString(items[i].first);
        return items[i].second;
    }
};

} // namespace detail
using detail::NamedList;

// ---- objects handed out for the length of a provider call ----

struct CallScope::Frame {
    struct Entry {
        void* object; // null once released
        void (*release)(void*);
        Track* track; // the object's own, or null where the object is another's
    };
    // Kept while objects enter and leave the frame: by its own thread
    // alone, or by another that holds frameLifeMutex too.
    std::mutex m;
    std::vector<Entry> objects;
    size_t live = 0; // of them, not released
    Frame* outer;    // the scope this one is inside
};

namespace {

// A provider may release on another thread what its call was handed: that
// thread holds this while it reaches the frame, which the frame's own
// thread holds while it closes the frame, so that no frame goes while
// another thread reaches it. A thread makes and releases within its own
// frames under their own locks alone, with no lock that every thread
// shares. An object that was never handed out, as every clone, is
// released without either.
std::mutex frameLifeMutex;
// Neither this nor a frame is destroyed with the process: an object
// manager that ends in a static destructor still closes scopes.
thread_local CallScope::Frame* innermost = nullptr;

// Whether f is one of the calling thread's open frames (f is not read).
bool ownFrame(const CallScope::Frame* f)
{
    for (const CallScope::Frame* o = innermost; o != nullptr; o = o->outer)
        if (o == f)
            return true;
    return false;
}

// With f's lock held: forgets the object t tracks in f.
void forget(CallScope::Frame* f, Track& t)
{
    f->objects[t.place].object = nullptr;
    t.frame.store(nullptr, std::memory_order_relaxed);
    // What a long call released leaves the list of its scope, so that a
    // provider making a million items one by one holds the places of the
    // few it has not released, not a million.
    if (f->live > 0)
        f->live--;
    if (f->live < f->objects.size() / 4 && f->objects.size() >= 64) {
        size_t kept = 0;
        for (size_t i = 0; i < f->objects.size(); i++) {
            CallScope::Frame::Entry o = f->objects[i];
            if (o.object == nullptr)
                continue;
            if (o.track)
                o.track->place = kept;
            f->objects[kept++] = o;
        }
        f->objects.resize(kept);
        f->objects.shrink_to_fit();
    }
}

// A tracked object released by the provider is forgotten by its scope.
void untrack(Track& t)
{
    CallScope::Frame* f = t.frame.load(std::memory_order_acquire);
    if (f == nullptr)
        return;
    if (ownFrame(f)) {
        std::lock_guard<std::mutex> lock(f->m);
        forget(f, t);
        return;
    }
    std::lock_guard<std::mutex> life(frameLifeMutex);
    f = t.frame.load(std::memory_order_acquire);
    if (f == nullptr)
        return;
    std::lock_guard<std::mutex> lock(f->m);
    forget(f, t);
}

} // namespace

CallScope::CallScope() : _frame(new Frame)
{
    _frame->outer = innermost;
    innermost = _frame;
}

CallScope::~CallScope()
{
    innermost = _frame->outer;
    std::vector<Frame::Entry> left;
    {
        // With every object released, no other thread can be reaching the
        // frame: it is closed with no lock that every thread shares.
        std::unique_lock<std::mutex> lock(_frame->m);
        if (_frame->live != 0) {
            lock.unlock();
            std::lock_guard<std::mutex> life(frameLifeMutex);
            lock.lock();
            for (const Frame::Entry& o : _frame->objects)
                if (o.object != nullptr) {
                    if (o.track)
                        o.track->frame.store(nullptr, std::memory_order_relaxed);
                    left.push_back(o);
                }
        }
    }
    for (const Frame::Entry& o : left)
        o.release(o.object);
    delete _frame;
}

void trackObject(void* object, void (*release)(void*), Track* track)
{
    CallScope::Frame* f = innermost;
    if (f == nullptr)
        return;
    std::lock_guard<std::mutex> lock(f->m);
    f->objects.push_back(CallScope::Frame::Entry{object, release, track});
    if (track) {
        track->place = f->objects.size() - 1;
        track->frame.store(f, std::memory_order_release);
    }
    f->live++;
}

namespace {

// ---- string ----
// The text follows the object in the same allocation: a string is one
// allocation, however long its text.
struct OmString {
    CMPIString c;
    Track track;
    size_t size;
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    char* text() { return reinterpret_cast<char*>(this + 1); }
};
// (Its function table is set by the caller.)
CMPIString* makeString(const char* text, size_t size)
{
    void* room = ::operator new(sizeof(OmString) + size + 1);
    OmString* s = new (room) OmString{{nullptr, nullptr}, {}, size};
    memcpy(s->text(), text, size);
    s->text()[size] = '\0';
    s->c.hdl = s;
    return &s->c;
}
void deleteString(OmString* s)
{
    s->~OmString();
    ::operator delete(s);
}
CMPIStatus strRelease(CMPIString* s)
{
    untrack(static_cast<OmString*>(s->hdl)->track);
    deleteString(static_cast<OmString*>(s->hdl));
    return OK;
}
CMPIString* strClone(const CMPIString* s, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    const OmString* o = static_cast<const OmString*>(s->hdl);
    CMPIString* n = makeString(o->text(), o->size);
    n->ft = s->ft;
    return n;
}
const char* strChars(const CMPIString* s, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<const OmString*>(s->hdl)->text();
}
const CMPIStringFT stringFT = {CMPICurrentVersion, strRelease, strClone, strChars};

// ---- array ----
struct OmArray {
    CMPIArray c;
    CMPIType type;
    std::vector<CMPIData> elements;
    Track track;
};
CMPIStatus arrRelease(CMPIArray* a)
{
    OmArray* o = static_cast<OmArray*>(a->hdl);
    untrack(o->track);
    for (auto& e : o->elements)
        freeData(e);
    delete o;
    return OK;
}
CMPIArray* arrClone(const CMPIArray* a, CMPIStatus* rc)
{
    const OmArray* o = static_cast<const OmArray*>(a->hdl);
    CMPIArray* n = newArray(static_cast<CMPICount>(o->elements.size()), o->type);
    OmArray* no = static_cast<OmArray*>(n->hdl);
    try {
        for (size_t i = 0; i < o->elements.size(); i++)
            no->elements[i] = copyData(o->elements[i]);
    } catch (...) {
        arrRelease(n);
        throw;
    }
    setRc(rc, CMPI_RC_OK);
    return n;
}
CMPICount arrSize(const CMPIArray* a, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<CMPICount>(static_cast<const OmArray*>(a->hdl)->elements.size());
}
CMPIType arrType(const CMPIArray* a, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<const OmArray*>(a->hdl)->type;
}
CMPIData arrGet(const CMPIArray* a, CMPICount i, CMPIStatus* rc)
{
    const OmArray* o = static_cast<const OmArray*>(a->hdl);
    if (i >= o->elements.size()) {
        setRc(rc, CMPI_RC_ERR_NO_SUCH_PROPERTY);
        return nullData();
    }
    setRc(rc, CMPI_RC_OK);
    return o->elements[i];
}
CMPIStatus arrSet(CMPIArray* a, CMPICount i, const CMPIValue* v, CMPIType t)
{
    OmArray* o = static_cast<OmArray*>(a->hdl);
    if (i >= o->elements.size())
        return status(CMPI_RC_ERR_NO_SUCH_PROPERTY);
    CMPIType want = o->type;
    if (!(t == want || (want == CMPI_string && t == CMPI_chars) || t == CMPI_null))
        return status(CMPI_RC_ERR_TYPE_MISMATCH);
    CMPIData d = t == CMPI_null ? nullData() : ownValue(v, t);
    if (t == CMPI_null)
        d.type = want;
    freeData(o->elements[i]);
    o->elements[i] = d;
    return OK;
}
const CMPIArrayFT arrayFT = {CMPICurrentVersion, arrRelease, arrClone, arrSize, arrType, arrGet, arrSet};

// ---- object path ----
struct OmPath {
    CMPIObjectPath c;
    std::string ns, host, cls;
    NamedList keys;
    Track track;
};
CMPIStatus opRelease(CMPIObjectPath* op)
{
    untrack(static_cast<OmPath*>(op->hdl)->track);
    delete static_cast<OmPath*>(op->hdl);
    return OK;
}
OmPath* opOf(const CMPIObjectPath* op)
{
    return static_cast<OmPath*>(op->hdl);
}
CMPIObjectPath* opClone(const CMPIObjectPath* op, CMPIStatus* rc);
// The name space, host and class name are set and read alike.
template <std::string OmPath::*Field> CMPIStatus opSetText(CMPIObjectPath* op, const char* text)
{
    opOf(op)->*Field = text ? text : "";
    return OK;
}
template <std::string OmPath::*Field> CMPIString* opGetText(const CMPIObjectPath* op, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return newString(opOf(op)->*Field);
}
CMPIStatus opAddKey(CMPIObjectPath* op, const char* name, const CMPIValue* v, CMPIType t)
{
    if (name == nullptr || *name == 0)
        return status(CMPI_RC_ERR_INVALID_PARAMETER);
    opOf(op)->keys.set(name, ownValue(v, t));
    return OK;
}
CMPIData opGetKey(const CMPIObjectPath* op, const char* name, CMPIStatus* rc)
{
    CMPIData d = opOf(op)->keys.get(name, rc);
    d.state |= CMPI_keyValue;
    return d;
}
CMPIData opGetKeyAt(const CMPIObjectPath* op, CMPICount i, CMPIString** name, CMPIStatus* rc)
{
    CMPIData d = opOf(op)->keys.at(i, name, rc);
    d.state |= CMPI_keyValue;
    return d;
}
CMPICount opKeyCount(const CMPIObjectPath* op, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<CMPICount>(opOf(op)->keys.items.size());
}
CMPIStatus opSetNsFrom(CMPIObjectPath* op, const CMPIObjectPath* src)
{
    opOf(op)->ns = pathNameSpace(src);
    return OK;
}
CMPIStatus opSetHostNsFrom(CMPIObjectPath* op, const CMPIObjectPath* src)
{
    opOf(op)->ns = pathNameSpace(src);
    opOf(op)->host = pathHost(src);
    return OK;
}
CMPIString* opToString(const CMPIObjectPath* op, CMPIStatus* rc);
const CMPIObjectPathFT pathFT = {
    CMPICurrentVersion, opRelease, opClone, opSetText<&OmPath::ns>, opGetText<&OmPath::ns>, opSetText<&OmPath::host>,
    opGetText<&OmPath::host>, opSetText<&OmPath::cls>, opGetText<&OmPath::cls>, opAddKey, opGetKey, opGetKeyAt,
    opKeyCount, opSetNsFrom, opSetHostNsFrom, {nullptr, nullptr, nullptr, nullptr}, opToString};

CMPIObjectPath* opClone(const CMPIObjectPath* op, CMPIStatus* rc)
{
    const OmPath* o = opOf(op);
    OmPath* n = new OmPath{{nullptr, &pathFT}, o->ns, o->host, o->cls, o->keys, {}};
    n->c.hdl = n;
    setRc(rc, CMPI_RC_OK);
    return &n->c;
}

// ---- instance ----
struct OmInstance {
    CMPIInstance c;
    CMPIObjectPath* path;
    NamedList props;
    Track track;
    // The answer that keeps it as delivered (see DeliveredInstance), if any.
    std::atomic<DeliveredInstance*> delivered{nullptr};
};
OmInstance* instOf(const CMPIInstance* i)
{
    return static_cast<OmInstance*>(i->hdl);
}
CMPIInstance* instClone(const CMPIInstance* i, CMPIStatus* rc);

} // namespace

// Kept while an instance is kept for an answer, handed over or copied.
std::mutex deliveredMutex;

struct DeliveredInstance::Slot {
    // Its release hands a kept instance over to its answer: true.
    static bool handOver(OmInstance* o)
    {
        if (o->delivered.load(std::memory_order_acquire) == nullptr)
            return false;
        std::lock_guard<std::mutex> lock(deliveredMutex);
        DeliveredInstance* d = o->delivered.load(std::memory_order_relaxed);
        if (d == nullptr)
            return false;
        // (Nothing of d is touched once it is told: its answer may end at once.)
        CMPIInstance* kept = d->_kept;
        d->_kept = nullptr;
        o->delivered.store(nullptr, std::memory_order_relaxed);
        d->_owned.store(kept, std::memory_order_release);
        return true;
    }
    // Before a kept instance changes, its answer takes a copy of it.
    static void beforeChange(OmInstance* o)
    {
        if (o->delivered.load(std::memory_order_acquire) == nullptr)
            return;
        std::lock_guard<std::mutex> lock(deliveredMutex);
        DeliveredInstance* d = o->delivered.load(std::memory_order_relaxed);
        if (d == nullptr)
            return;
        CMPIInstance* copy = instClone(d->_kept, nullptr);
        d->_kept = nullptr;
        o->delivered.store(nullptr, std::memory_order_relaxed);
        d->_owned.store(copy, std::memory_order_release);
    }
};

namespace {

CMPIStatus instRelease(CMPIInstance* i)
{
    OmInstance* o = instOf(i);
    untrack(o->track);
    if (DeliveredInstance::Slot::handOver(o))
        return OK;
    o->path->ft->release(o->path);
    delete o;
    return OK;
}
// A value handed out of an instance that can be changed where it stands
// (an array, an embedded instance, a reference, an argument list) is a
// change to come as far as an answer keeping the instance is concerned.
CMPIData handedOutOf(OmInstance* o, CMPIData d)
{
    if ((d.type & CMPI_ARRAY) || d.type == CMPI_instance || d.type == CMPI_ref || d.type == CMPI_args)
        DeliveredInstance::Slot::beforeChange(o);
    return d;
}
CMPIData instGet(const CMPIInstance* i, const char* name, CMPIStatus* rc)
{
    return handedOutOf(instOf(i), instOf(i)->props.get(name, rc));
}
CMPIData instGetAt(const CMPIInstance* i, CMPICount idx, CMPIString** name, CMPIStatus* rc)
{
    return handedOutOf(instOf(i), instOf(i)->props.at(idx, name, rc));
}
CMPICount instCount(const CMPIInstance* i, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<CMPICount>(instOf(i)->props.items.size());
}
CMPIStatus instSet(const CMPIInstance* i, const char* name, const CMPIValue* v, CMPIType t)
{
    if (name == nullptr || *name == 0)
        return status(CMPI_RC_ERR_INVALID_PARAMETER);
    DeliveredInstance::Slot::beforeChange(instOf(i));
    instOf(i)->props.set(name, ownValue(v, t));
    return OK;
}
CMPIObjectPath* instPath(const CMPIInstance* i, CMPIStatus* rc)
{
    return opClone(instOf(i)->path, rc);
}
CMPIStatus instFilter(CMPIInstance*, const char**, const char**)
{
    return OK;
}
CMPIStatus instSetPath(CMPIInstance* i, const CMPIObjectPath* op)
{
    if (op == nullptr)
        return status(CMPI_RC_ERR_INVALID_PARAMETER);
    OmInstance* o = instOf(i);
    CMPIObjectPath* n = op->ft->clone(op, nullptr);
    DeliveredInstance::Slot::beforeChange(o);
    o->path->ft->release(o->path);
    o->path = n;
    return OK;
}
const CMPIInstanceFT instanceFT = {CMPICurrentVersion, instRelease, instClone, instGet, instGetAt, instCount,
                                   instSet, instPath, instFilter, instSetPath};
CMPIInstance* instClone(const CMPIInstance* i, CMPIStatus* rc)
{
    const OmInstance* o = instOf(i);
    CMPIObjectPath* path = o->path->ft->clone(o->path, nullptr);
    OmInstance* n;
    try {
        n = new OmInstance{{nullptr, &instanceFT}, path, o->props, {}};
    } catch (...) {
        path->ft->release(path);
        throw;
    }
    n->c.hdl = n;
    setRc(rc, CMPI_RC_OK);
    return &n->c;
}

// ---- args ----
struct OmArgs {
    CMPIArgs c;
    NamedList args;
    Track track;
};
OmArgs* argsOf(const CMPIArgs* a)
{
    return static_cast<OmArgs*>(a->hdl);
}
CMPIStatus argsRelease(CMPIArgs* a)
{
    untrack(argsOf(a)->track);
    delete argsOf(a);
    return OK;
}
CMPIArgs* argsClone(const CMPIArgs* a, CMPIStatus* rc);
CMPIStatus argsAdd(const CMPIArgs* a, const char* name, const CMPIValue* v, CMPIType t)
{
    if (name == nullptr || *name == 0)
        return status(CMPI_RC_ERR_INVALID_PARAMETER);
    argsOf(a)->args.set(name, ownValue(v, t));
    return OK;
}
CMPIData argsGet(const CMPIArgs* a, const char* name, CMPIStatus* rc)
{
    return argsOf(a)->args.get(name, rc);
}
CMPIData argsGetAt(const CMPIArgs* a, CMPICount i, CMPIString** name, CMPIStatus* rc)
{
    return argsOf(a)->args.at(i, name, rc);
}
CMPICount argsCount(const CMPIArgs* a, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<CMPICount>(argsOf(a)->args.items.size());
}
const CMPIArgsFT argsFT = {CMPICurrentVersion, argsRelease, argsClone, argsAdd, argsGet, argsGetAt, argsCount};
CMPIArgs* argsClone(const CMPIArgs* a, CMPIStatus* rc)
{
    OmArgs* n = new OmArgs{{nullptr, &argsFT}, argsOf(a)->args, {}};
    n->c.hdl = n;
    setRc(rc, CMPI_RC_OK);
    return &n->c;
}

// ---- date-time ----
struct OmDateTime {
    CMPIDateTime c;
    CMPIUint64 us;
    bool interval;
    Track track;
};
OmDateTime* dtOf(const CMPIDateTime* d)
{
    return static_cast<OmDateTime*>(d->hdl);
}
CMPIStatus dtRelease(CMPIDateTime* d)
{
    untrack(dtOf(d)->track);
    delete dtOf(d);
    return OK;
}
CMPIDateTime* dtClone(const CMPIDateTime* d, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return newDateTime(dtOf(d)->us, dtOf(d)->interval);
}
CMPIUint64 dtBinary(const CMPIDateTime* d, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return dtOf(d)->us;
}
CMPIString* dtString(const CMPIDateTime* d, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return newString(dateTimeText(dtOf(d)->us, dtOf(d)->interval));
}
CMPIBoolean dtInterval(const CMPIDateTime* d, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return dtOf(d)->interval ? 1 : 0;
}
const CMPIDateTimeFT dateTimeFT = {CMPICurrentVersion, dtRelease, dtClone, dtBinary, dtString, dtInterval};

// ---- enumeration ----
struct OmEnum {
    CMPIEnumeration c;
    DataList list;
    size_t next;
    Track track;
};
OmEnum* enOf(const CMPIEnumeration* e)
{
    return static_cast<OmEnum*>(e->hdl);
}
CMPIStatus enRelease(CMPIEnumeration* e)
{
    untrack(enOf(e)->track);
    delete enOf(e);
    return OK;
}
CMPIEnumeration* enClone(const CMPIEnumeration* e, CMPIStatus* rc)
{
    DataList copy;
    for (const auto& d : enOf(e)->list.items)
        copy.add(d);
    CMPIEnumeration* n = newEnumeration(std::move(copy));
    enOf(n)->next = enOf(e)->next;
    setRc(rc, CMPI_RC_OK);
    return n;
}
CMPIData enNext(const CMPIEnumeration* e, CMPIStatus* rc)
{
    OmEnum* o = enOf(e);
    if (o->next >= o->list.items.size()) {
        setRc(rc, CMPI_RC_ERR_NOT_FOUND);
        return nullData();
    }
    setRc(rc, CMPI_RC_OK);
    return o->list.items[o->next++];
}
CMPIBoolean enHasNext(const CMPIEnumeration* e, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return enOf(e)->next < enOf(e)->list.items.size() ? 1 : 0;
}
CMPIArray* enToArray(const CMPIEnumeration* e, CMPIStatus* rc)
{
    OmEnum* o = enOf(e);
    CMPIType t = o->list.items.empty() ? CMPIType(CMPI_instance) : o->list.items[0].type;
    CMPIArray* a = newArray(static_cast<CMPICount>(o->list.items.size()), t);
    for (size_t i = 0; i < o->list.items.size(); i++)
        static_cast<OmArray*>(a->hdl)->elements[i] = copyData(o->list.items[i]);
    setRc(rc, CMPI_RC_OK);
    return a;
}
const CMPIEnumerationFT enumFT = {CMPICurrentVersion, enRelease, enClone, enNext, enHasNext, enToArray};

// ---- select expression ----
struct OmSelectExp {
    CMPISelectExp c;
    std::string query, language;
    Track track;
};
CMPIStatus seRelease(CMPISelectExp* s)
{
    untrack(static_cast<OmSelectExp*>(s->hdl)->track);
    delete static_cast<OmSelectExp*>(s->hdl);
    return OK;
}
CMPISelectExp* seClone(const CMPISelectExp* s, CMPIStatus* rc)
{
    const OmSelectExp* o = static_cast<const OmSelectExp*>(s->hdl);
    setRc(rc, CMPI_RC_OK);
    return newSelectExp(o->query, o->language);
}
CMPIString* seString(const CMPISelectExp* s, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return newString(static_cast<const OmSelectExp*>(s->hdl)->query);
}
const CMPISelectExpFT selectFT = {CMPICurrentVersion, seRelease, seClone, {nullptr}, seString};

} // namespace

// (Only the object manager's own objects carry a track.)
Track* trackOf(CMPIString* o)
{
    return o->ft == &stringFT ? &static_cast<OmString*>(o->hdl)->track : nullptr;
}
Track* trackOf(CMPIArray* o)
{
    return o->ft == &arrayFT ? &static_cast<OmArray*>(o->hdl)->track : nullptr;
}
Track* trackOf(CMPIObjectPath* o)
{
    return o->ft == &pathFT ? &opOf(o)->track : nullptr;
}
Track* trackOf(CMPIInstance* o)
{
    return o->ft == &instanceFT ? &instOf(o)->track : nullptr;
}
Track* trackOf(CMPIArgs* o)
{
    return o->ft == &argsFT ? &argsOf(o)->track : nullptr;
}
Track* trackOf(CMPIDateTime* o)
{
    return o->ft == &dateTimeFT ? &dtOf(o)->track : nullptr;
}
Track* trackOf(CMPIEnumeration* o)
{
    return o->ft == &enumFT ? &enOf(o)->track : nullptr;
}
Track* trackOf(CMPISelectExp* o)
{
    return o->ft == &selectFT ? &static_cast<OmSelectExp*>(o->hdl)->track : nullptr;
}

// ---- context ----
struct OmContext {
    CMPIContext c;
    NamedList entries;
};

namespace {
OmContext* ctxOf(const CMPIContext* c)
{
    return static_cast<OmContext*>(c->hdl);
}
CMPIStatus ctxRelease(CMPIContext*)
{
    return OK;
}
CMPIContext* ctxClone(const CMPIContext* c, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    // A clone is an object manager context like any other: it is kept
    // until the object manager ends.
    return keepContext(copyContext(c));
}
CMPIData ctxGet(const CMPIContext* c, const char* name, CMPIStatus* rc)
{
    return ctxOf(c)->entries.get(name, rc);
}
CMPIData ctxGetAt(const CMPIContext* c, CMPICount i, CMPIString** name, CMPIStatus* rc)
{
    return ctxOf(c)->entries.at(i, name, rc);
}
CMPICount ctxCount(const CMPIContext* c, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return static_cast<CMPICount>(ctxOf(c)->entries.items.size());
}
CMPIStatus ctxAdd(const CMPIContext* c, const char* name, const CMPIValue* v, const CMPIType t)
{
    if (name == nullptr || *name == 0)
        return status(CMPI_RC_ERR_INVALID_PARAMETER);
    ctxOf(c)->entries.set(name, ownValue(v, t));
    return OK;
}
const CMPIContextFT contextFT = {CMPICurrentVersion, ctxRelease, ctxClone, ctxGet, ctxGetAt, ctxCount, ctxAdd};
} // namespace

OmContext* newContext()
{
    OmContext* c = new OmContext;
    c->c.hdl = c;
    c->c.ft = &contextFT;
    return c;
}

void deleteContext(OmContext* ctx)
{
    delete ctx;
}

CMPIContext* contextOf(OmContext* ctx)
{
    return &ctx->c;
}

OmContext* copyContext(const CMPIContext* from)
{
    OmContext* c = newContext();
    if (from == nullptr)
        return c;
    CMPICount n = from->ft->getEntryCount(from, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        CMPIData d = from->ft->getEntryAt(from, i, &name, nullptr);
        if (name) {
            c->entries.set(chars(name), copyData(d));
            name->ft->release(name);
        }
    }
    return c;
}

OmContext* upcallContext(const CMPIContext* from)
{
    OmContext* c = newContext();
    if (from == nullptr)
        return c;
    for (const char* name : {CMPIPrincipal, CMPIInvocationFlags}) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = from->ft->getEntry(from, name, &st);
        if (st.rc == CMPI_RC_OK)
            c->entries.set(name, copyData(d));
    }
    return c;
}

void setEntry(OmContext* ctx, const std::string& name, const std::string& value)
{
    ctx->entries.set(name.c_str(), ownValue(reinterpret_cast<const CMPIValue*>(value.c_str()), CMPI_chars));
}

// ---- result ----
struct ResultOps {
    static OmResult* of(const CMPIResult* r) { return static_cast<OmResult*>(r->hdl); }
    static CMPIStatus release(CMPIResult*) { return OK; }
    static CMPIResult* clone(const CMPIResult*, CMPIStatus* rc)
    {
        setRc(rc, CMPI_RC_ERR_NOT_SUPPORTED);
        return nullptr;
    }
    static CMPIStatus deliver(const CMPIResult* r, const CMPIData& d)
    {
        OmResult* o = of(r);
        if (o->_done)
            return status(CMPI_RC_ERR_FAILED);
        // Nothing the sink throws crosses the provider: it is told its
        // result failed (a sink refuses more once no one takes them), and
        // the result takes nothing more.
        try {
            o->_sink(d);
        } catch (const CmpiCpp::CmpiStatus& s) {
            o->_done = true;
            return status(static_cast<CMPIrc>(s.getRC()));
        } catch (...) {
            o->_done = true;
            return status(CMPI_RC_ERR_FAILED);
        }
        o->_count++;
        return OK;
    }
    static CMPIStatus data(const CMPIResult* r, const CMPIValue* v, CMPIType t)
    {
        CMPIData d = t == CMPI_null ? nullData() : ownValue(v, t);
        CMPIStatus st = deliver(r, d);
        freeData(d);
        return st;
    }
    static CMPIStatus instance(const CMPIResult* r, const CMPIInstance* inst)
    {
        if (inst == nullptr)
            return status(CMPI_RC_ERR_INVALID_PARAMETER);
        CMPIData d;
        d.type = CMPI_instance;
        d.state = CMPI_goodValue;
        d.value.inst = const_cast<CMPIInstance*>(inst);
        return deliver(r, d);
    }
    static CMPIStatus path(const CMPIResult* r, const CMPIObjectPath* op)
    {
        if (op == nullptr)
            return status(CMPI_RC_ERR_INVALID_PARAMETER);
        CMPIData d;
        d.type = CMPI_ref;
        d.state = CMPI_goodValue;
        d.value.ref = const_cast<CMPIObjectPath*>(op);
        return deliver(r, d);
    }
    static CMPIStatus done(const CMPIResult* r)
    {
        of(r)->_done = true;
        return OK;
    }
};

namespace {
const CMPIResultFT resultFT = {CMPICurrentVersion,
                               ResultOps::release,
                               ResultOps::clone,
                               ResultOps::data,
                               ResultOps::instance,
                               ResultOps::path,
                               ResultOps::done};
}

OmResult::OmResult(Sink sink) : _sink(std::move(sink)), _done(false), _count(0)
{
    _c.hdl = this;
    _c.ft = &resultFT;
}

// ---- values ----

CMPIData nullData()
{
    CMPIData d;
    d.type = CMPI_null;
    d.state = CMPI_nullValue;
    d.value.uint64 = 0;
    return d;
}

CMPIData ownValue(const CMPIValue* value, CMPIType type)
{
    CMPIData d = nullData();
    d.type = type;
    if (type == CMPI_null || value == nullptr)
        return d;
    d.state = CMPI_goodValue;
    if (type == CMPI_chars) {
        // A C string is passed as itself, cast to the value pointer.
        d.type = CMPI_string;
        d.value.string = newString(reinterpret_cast<const char*>(value));
        return d;
    }
    // (Only the member the type names is read: a caller may pass the
    // address of that member's own type, e.g. a CMPIUint32, which is
    // shorter than the union.)
    switch (type) {
    case CMPI_boolean: d.value.boolean = value->boolean; return d;
    case CMPI_char16: d.value.char16 = value->char16; return d;
    case CMPI_uint8: d.value.uint8 = value->uint8; return d;
    case CMPI_sint8: d.value.sint8 = value->sint8; return d;
    case CMPI_uint16: d.value.uint16 = value->uint16; return d;
    case CMPI_sint16: d.value.sint16 = value->sint16; return d;
    case CMPI_uint32: d.value.uint32 = value->uint32; return d;
    case CMPI_sint32: d.value.sint32 = value->sint32; return d;
    case CMPI_real32: d.value.real32 = value->real32; return d;
    case CMPI_uint64: d.value.uint64 = value->uint64; return d;
    case CMPI_sint64: d.value.sint64 = value->sint64; return d;
    case CMPI_real64: d.value.real64 = value->real64; return d;
    default: break;
    }
    // (An array or an object is passed as the address of its pointer,
    // which is shorter than the union where pointers are.)
    if (type & CMPI_ARRAY)
        d.value.array = value->array;
    else if (type == CMPI_string || type == CMPI_ref || type == CMPI_instance || type == CMPI_dateTime ||
             type == CMPI_args)
        d.value.inst = value->inst;
    else
        d.value = *value;
    if (type & CMPI_ARRAY) {
        if (value->array == nullptr)
            d.state = CMPI_nullValue;
        else
            d.value.array = value->array->ft->clone(value->array, nullptr);
        return d;
    }
    switch (type) {
    case CMPI_charsptr:
        d.type = CMPI_string;
        if (value->dataPtr.ptr == nullptr)
            d.state = CMPI_nullValue;
        else
            d.value.string = newString(static_cast<const char*>(value->dataPtr.ptr));
        break;
    case CMPI_string:
    case CMPI_ref:
    case CMPI_instance:
    case CMPI_dateTime:
    case CMPI_args: {
        CMPIData tmp = d;
        if (value->inst == nullptr) {
            d.state = CMPI_nullValue;
            break;
        }
        d = copyData(tmp);
        break;
    }
    default:
        break;
    }
    return d;
}

CMPIData copyData(const CMPIData& in)
{
    // A C string is kept as a string of our own; everything else as the
    // binding copies values.
    if (in.type == CMPI_chars && !(in.state & CMPI_nullValue)) {
        CMPIData out = in;
        out.type = CMPI_string;
        out.value.string = in.value.chars ? newString(in.value.chars) : nullptr;
        return out;
    }
    return CmpiCpp::cloneData(in);
}

void freeData(CMPIData& d)
{
    CmpiCpp::releaseData(d);
}

DataList::~DataList()
{
    for (auto& d : items)
        freeData(d);
}

// ---- constructors ----

CMPIString* newString(const std::string& text)
{
    CMPIString* s = makeString(text.data(), text.size());
    s->ft = &stringFT;
    return s;
}

CMPIString* newString(const char* text)
{
    if (text == nullptr)
        text = "";
    CMPIString* s = makeString(text, strlen(text));
    s->ft = &stringFT;
    return s;
}

bool isOwnString(const CMPIString* s)
{
    return s != nullptr && s->ft == &stringFT;
}

const char* chars(const CMPIString* s)
{
    if (s == nullptr)
        return "";
    const char* p = s->ft->getCharPtr(s, nullptr);
    return p ? p : "";
}

CMPIArray* newArray(CMPICount size, CMPIType elementType)
{
    OmArray* a = new OmArray;
    a->c.hdl = a;
    a->c.ft = &arrayFT;
    a->type = static_cast<CMPIType>(elementType & ~CMPI_ARRAY);
    if (a->type == CMPI_chars)
        a->type = CMPI_string;
    CMPIData n = nullData();
    n.type = a->type;
    a->elements.assign(size, n);
    return &a->c;
}

CMPIObjectPath* newObjectPath(const std::string& ns, const std::string& className)
{
    OmPath* p = new OmPath{{nullptr, &pathFT}, ns, "", className, NamedList(), {}};
    p->c.hdl = p;
    return &p->c;
}

CMPIInstance* newInstance(const CMPIObjectPath* path)
{
    OmInstance* i = new OmInstance{{nullptr, &instanceFT}, path->ft->clone(path, nullptr), NamedList(), {}};
    i->c.hdl = i;
    return &i->c;
}

CMPIArgs* newArgs()
{
    OmArgs* a = new OmArgs{{nullptr, &argsFT}, NamedList(), {}};
    a->c.hdl = a;
    return &a->c;
}

CMPIDateTime* newDateTime(CMPIUint64 microseconds, bool interval)
{
    OmDateTime* d = new OmDateTime{{nullptr, &dateTimeFT}, microseconds, interval, {}};
    d->c.hdl = d;
    return &d->c;
}

namespace {
// v in decimal, zeros before it up to width digits.
char* padded(char* p, unsigned long long v, int width)
{
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    for (int n = static_cast<int>(end - digits); n < width; n++)
        *p++ = '0';
    memcpy(p, digits, static_cast<size_t>(end - digits));
    return p + (end - digits);
}
} // namespace

size_t dateTimeChars(CMPIUint64 us, bool interval, char* text)
{
    unsigned micro = static_cast<unsigned>(us % 1000000ULL);
    CMPIUint64 secs = us / 1000000ULL;
    char* p = text;
    if (interval) {
        p = padded(p, secs / 86400, 8);
        p = padded(p, secs / 3600 % 24, 2);
        p = padded(p, secs / 60 % 60, 2);
        p = padded(p, secs % 60, 2);
        *p++ = '.';
        p = padded(p, micro, 6);
        memcpy(p, ":000", 4);
        return static_cast<size_t>(p + 4 - text);
    }
    time_t t = static_cast<time_t>(secs);
    struct tm tm;
    gmtime_r(&t, &tm);
    p = padded(p, static_cast<unsigned long long>(tm.tm_year) + 1900, 4);
    p = padded(p, static_cast<unsigned>(tm.tm_mon + 1), 2);
    p = padded(p, static_cast<unsigned>(tm.tm_mday), 2);
    p = padded(p, static_cast<unsigned>(tm.tm_hour), 2);
    p = padded(p, static_cast<unsigned>(tm.tm_min), 2);
    p = padded(p, static_cast<unsigned>(tm.tm_sec), 2);
    *p++ = '.';
    p = padded(p, micro, 6);
    memcpy(p, "+000", 4);
    return static_cast<size_t>(p + 4 - text);
}

std::string dateTimeText(CMPIUint64 us, bool interval)
{
    char text[dateTimeRoom];
    return std::string(text, dateTimeChars(us, interval, text));
}

size_t ownDateTimeText(const CMPIDateTime* d, char* text)
{
    if (d == nullptr || d->ft != &dateTimeFT)
        return 0;
    return dateTimeChars(dtOf(d)->us, dtOf(d)->interval, text);
}

namespace {
bool digits(const char* p, int n, unsigned long long& out)
{
    out = 0;
    for (int i = 0; i < n; i++) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        out = out * 10 + static_cast<unsigned>(p[i] - '0');
    }
    return true;
}
} // namespace

CMPIDateTime* newDateTimeFromChars(const char* text)
{
    if (text == nullptr || strlen(text) != 25 || text[14] != '.')
        return nullptr;
    unsigned long long micro, utc;
    if (!digits(text + 15, 6, micro) || !digits(text + 22, 3, utc))
        return nullptr;
    if (text[21] == ':') {
        unsigned long long d, h, m, s;
        if (!digits(text, 8, d) || !digits(text + 8, 2, h) || !digits(text + 10, 2, m) || !digits(text + 12, 2, s) ||
            h > 23 || m > 59 || s > 59 || utc != 0)
            return nullptr;
        return newDateTime(((((d * 24 + h) * 60 + m) * 60) + s) * 1000000ULL + micro, true);
    }
    if (text[21] != '+' && text[21] != '-')
        return nullptr;
    unsigned long long y, mo, d, h, m, s;
    if (!digits(text, 4, y) || !digits(text + 4, 2, mo) || !digits(text + 6, 2, d) || !digits(text + 8, 2, h) ||
        !digits(text + 10, 2, m) || !digits(text + 12, 2, s) || y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 ||
        h > 23 || m > 59 || s > 60)
        return nullptr;
    struct tm tm;
    memset(&tm, 0, sizeof tm);
    tm.tm_year = static_cast<int>(y) - 1900;
    tm.tm_mon = static_cast<int>(mo) - 1;
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>(h);
    tm.tm_min = static_cast<int>(m);
    tm.tm_sec = static_cast<int>(s);
    long long t = static_cast<long long>(timegm(&tm));
    long long offset = static_cast<long long>(utc) * 60;
    t -= text[21] == '+' ? offset : -offset; // the text is local time at that offset from UTC
    if (t < 0)
        return nullptr;
    return newDateTime(static_cast<CMPIUint64>(t) * 1000000ULL + micro, false);
}

CMPIEnumeration* newEnumeration(DataList&& items)
{
    OmEnum* e = new OmEnum{{nullptr, &enumFT}, std::move(items), 0, {}};
    e->c.hdl = e;
    return &e->c;
}

CMPISelectExp* newSelectExp(const std::string& query, const std::string& language)
{
    OmSelectExp* s = new OmSelectExp{{nullptr, &selectFT}, query, language, {}};
    s->c.hdl = s;
    return &s->c;
}

std::string selectExpQuery(const CMPISelectExp* se)
{
    return static_cast<const OmSelectExp*>(se->hdl)->query;
}

namespace {
// The text of a string made for the caller, released however this ends
// (its copy may run out of memory).
std::string takenText(CMPIString* s)
{
    std::unique_ptr<CMPIString, Released> held(s);
    return chars(s);
}
} // namespace

std::string pathNameSpace(const CMPIObjectPath* op)
{
    return takenText(op->ft->getNameSpace(op, nullptr));
}

std::string pathClassName(const CMPIObjectPath* op)
{
    if (op->ft == &pathFT)
        return opOf(op)->cls;
    return takenText(op->ft->getClassName(op, nullptr));
}

bool DeliveredInstance::keep(const CMPIInstance* inst)
{
    if (_kept != nullptr || _owned.load(std::memory_order_relaxed) != nullptr || inst == nullptr ||
        inst->ft != &instanceFT)
        return false;
    // (Marked with no lock: only what finds it marked takes one.)
    _kept = const_cast<CMPIInstance*>(inst);
    DeliveredInstance* none = nullptr;
    if (instOf(inst)->delivered.compare_exchange_strong(none, this, std::memory_order_acq_rel))
        return true;
    _kept = nullptr;
    return false;
}

const CMPIInstance* DeliveredInstance::settle()
{
    if (CMPIInstance* owned = _owned.load(std::memory_order_acquire))
        return owned;
    std::lock_guard<std::mutex> lock(deliveredMutex);
    if (_kept != nullptr) {
        // (Copied while the lock holds off a change the provider makes.)
        CMPIInstance* copy = instClone(_kept, nullptr);
        // (Released: a change that then finds it unmarked, taking no lock,
        // comes after the copy.)
        instOf(_kept)->delivered.store(nullptr, std::memory_order_release);
        _kept = nullptr;
        _owned.store(copy, std::memory_order_relaxed);
    }
    return _owned.load(std::memory_order_relaxed);
}

DeliveredInstance::~DeliveredInstance()
{
    CMPIInstance* owned = _owned.load(std::memory_order_acquire);
    if (owned == nullptr) {
        std::lock_guard<std::mutex> lock(deliveredMutex);
        if (_kept != nullptr)
            instOf(_kept)->delivered.store(nullptr, std::memory_order_release);
        owned = _owned.load(std::memory_order_relaxed);
    }
    if (owned != nullptr)
        owned->ft->release(owned);
}

const CMPIObjectPath* ownInstancePath(const CMPIInstance* inst)
{
    return inst->ft == &instanceFT ? instOf(inst)->path : nullptr;
}

CMPIData ownPropertyAt(const CMPIInstance* inst, CMPICount i, std::string_view& name)
{
    const auto& item = instOf(inst)->props.items.at(i);
    name = item.first;
    return item.second;
}

const char* ownPathClass(const CMPIObjectPath* op)
{
    return op->ft == &pathFT ? opOf(op)->cls.c_str() : nullptr;
}

CMPICount ownKeyCount(const CMPIObjectPath* op)
{
    return static_cast<CMPICount>(opOf(op)->keys.items.size());
}

CMPIData ownKeyAt(const CMPIObjectPath* op, CMPICount i, const char*& name)
{
    const auto& item = opOf(op)->keys.items.at(i);
    name = item.first.c_str();
    return item.second;
}

std::string pathHost(const CMPIObjectPath* op)
{
    return takenText(op->ft->getHostname(op, nullptr));
}

namespace {
CMPIString* opToString(const CMPIObjectPath* op, CMPIStatus* rc)
{
    setRc(rc, CMPI_RC_OK);
    return newString(pathText(op));
}
} // namespace

void appendPathText(std::string& out, const CMPIObjectPath* op)
{
    if (op->ft != &pathFT) {
        out += CmpiCpp::CmpiObjectPath::textOf(op);
        return;
    }
    // (Its parts as they are: no string made and released for each, which
    // within a provider's call are tracked under one lock. A path's few
    // keys are put in order by insertion, with nothing made for it and
    // one comparison each where they are in order, as most are; those of
    // the same name keep theirs.)
    const OmPath* p = opOf(op);
    CmpiCpp::appendPathHead(out, p->host, p->ns, p->cls);
    const auto& keys = p->keys.items;
    const size_t n = keys.size();
    constexpr size_t few = 16;
    size_t held[few];
    std::vector<size_t> many(n > few ? n : 0);
    size_t* order = n > few ? many.data() : held;
    auto before = [&](size_t a, size_t b) { return CmpiCpp::keyBefore(keys[a].first.c_str(), keys[b].first.c_str()); };
    for (size_t i = 0; i < n; i++)
        order[i] = i;
    if (n > few) {
        std::stable_sort(order, order + n, before);
    } else {
        for (size_t i = 1; i < n; i++)
            for (size_t k = i; k > 0 && before(order[k], order[k - 1]); k--)
                std::swap(order[k], order[k - 1]);
    }
    for (size_t i = 0; i < n; i++)
        CmpiCpp::appendPathKey(out, i == 0, keys[order[i]].first, keys[order[i]].second, appendPathText);
}

std::string pathText(const CMPIObjectPath* op)
{
    std::string text;
    appendPathText(text, op);
    return text;
}

namespace {
std::mutex keptMutex;
std::vector<OmContext*>& keptContexts()
{
    static std::vector<OmContext*> kept;
    return kept;
}
} // namespace

CMPIContext* keepContext(OmContext* ctx)
{
    std::lock_guard<std::mutex> lock(keptMutex);
    keptContexts().push_back(ctx);
    return contextOf(ctx);
}

void freeKeptContexts()
{
    std::lock_guard<std::mutex> lock(keptMutex);
    for (OmContext* c : keptContexts())
        deleteContext(c);
    keptContexts().clear();
}

// ---- what a kept object takes ----

namespace {

// What one element, one string or one object costs besides its text: the
// object and its allocation.
constexpr size_t itemCost = 32;
// What one named value costs besides its value: its name, kept twice (as
// given and, in a long list, in lower case for the index), and the
// bookkeeping of both.
constexpr size_t namedCost = 96;

size_t releasedTextBytes(CMPIString* s)
{
    size_t n = strlen(chars(s));
    if (s)
        s->ft->release(s);
    return n;
}

size_t pathBytes(const CMPIObjectPath* op)
{
    if (op == nullptr)
        return 0;
    // (One string at a time, each released before the next is made.)
    size_t n = itemCost + releasedTextBytes(op->ft->getNameSpace(op, nullptr));
    n += releasedTextBytes(op->ft->getHostname(op, nullptr));
    n += releasedTextBytes(op->ft->getClassName(op, nullptr));
    CMPICount keys = op->ft->getKeyCount(op, nullptr);
    for (CMPICount i = 0; i < keys; i++) {
        CMPIString* name = nullptr;
        CMPIData d = op->ft->getKeyAt(op, i, &name, nullptr);
        n += namedCost + 2 * releasedTextBytes(name);
        n += dataBytes(d);
    }
    return n;
}

} // namespace

size_t dataBytes(const CMPIData& d)
{
    if (d.state & CMPI_nullValue)
        return 0;
    if (d.type & CMPI_ARRAY) {
        const CMPIArray* a = d.value.array;
        if (a == nullptr)
            return 0;
        size_t n = itemCost;
        CMPICount size = a->ft->getSize(a, nullptr);
        for (CMPICount i = 0; i < size; i++)
            n += itemCost + dataBytes(a->ft->getElementAt(a, i, nullptr));
        return n;
    }
    switch (d.type) {
    case CMPI_string: return d.value.string ? itemCost + strlen(chars(d.value.string)) : 0;
    case CMPI_chars: return d.value.chars ? itemCost + strlen(d.value.chars) : 0;
    case CMPI_ref: return pathBytes(d.value.ref);
    case CMPI_instance: return d.value.inst ? instanceBytes(d.value.inst) : 0;
    case CMPI_dateTime:
    case CMPI_args: return itemCost;
    default: return 0; // held in the value itself
    }
}

size_t namedBytes(const std::string& name, const CMPIData& d)
{
    return namedCost + 2 * strlen(name.c_str()) + dataBytes(d);
}

size_t instanceBytes(const CMPIInstance* inst)
{
    size_t n = itemCost;
    {
        struct Held {
            CMPIObjectPath* op;
            ~Held()
            {
                if (op)
                    op->ft->release(op);
            }
        } path{inst->ft->getObjectPath(inst, nullptr)};
        n += pathBytes(path.op);
    }
    CMPICount props = inst->ft->getPropertyCount(inst, nullptr);
    for (CMPICount i = 0; i < props; i++) {
        CMPIString* name = nullptr;
        CMPIData d = inst->ft->getPropertyAt(inst, i, &name, nullptr);
        n += namedCost + 2 * releasedTextBytes(name);
        n += dataBytes(d);
    }
    return n;
}

} // namespace Cimom
