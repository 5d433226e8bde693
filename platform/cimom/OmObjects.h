#ifndef CIMOM_OMOBJECTS_H
#define CIMOM_OMOBJECTS_H
// The object manager's own encapsulated CMPI types: what the broker's
// encapsulated function table makes and what requests carry.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cmpi.h"

namespace Cimom {

// Releases an encapsulated object (a string, a path, an instance, ...) as
// its holder, std::unique_ptr<CMPIString, Released>, ends.
struct Released {
    template <typename T> void operator()(T* o) const { o->ft->release(o); }
};

// A value owned by whoever holds it: encapsulated objects are clones.
CMPIData nullData();
CMPIData ownValue(const CMPIValue* value, CMPIType type); // chars become a string
CMPIData copyData(const CMPIData& d);
void freeData(CMPIData& d);

// A list of owned values, freed with the list.
struct DataList {
    std::vector<CMPIData> items;
    DataList() {}
    DataList(const DataList&) = delete;
    DataList& operator=(const DataList&) = delete;
    DataList(DataList&& o) noexcept : items(std::move(o.items)) {}
    ~DataList();
    void add(const CMPIData& d) { items.push_back(copyData(d)); }
};

CMPIString* newString(const std::string& text);
CMPIString* newString(const char* text);
const char* chars(const CMPIString* s);
// Whether a string is one this object manager made.
bool isOwnString(const CMPIString* s);
CMPIArray* newArray(CMPICount size, CMPIType elementType);
CMPIObjectPath* newObjectPath(const std::string& ns, const std::string& className);
// A path's text (CmpiCpp::CmpiObjectPath::str()), one of the object
// manager's own read in place.
std::string pathText(const CMPIObjectPath* op);
void appendPathText(std::string& out, const CMPIObjectPath* op);
CMPIInstance* newInstance(const CMPIObjectPath* path);
// One of the object manager's own instances read in place, with no path
// cloned and no string made and released for each property's name (which
// within a provider's call are tracked under one lock): its path, null
// where the instance is another's (read through its function table) ...
const CMPIObjectPath* ownInstancePath(const CMPIInstance* inst);
// ... and, of one whose path that gave, property i, its name in name.
CMPIData ownPropertyAt(const CMPIInstance* inst, CMPICount i, std::string_view& name);
// One of the object manager's own paths read in place: its class, null
// where the path is another's (read through its function table) ...
const char* ownPathClass(const CMPIObjectPath* op);
// ... and, of one that gave its class, its keys: their count and key i,
// its name in name.
CMPICount ownKeyCount(const CMPIObjectPath* op);
CMPIData ownKeyAt(const CMPIObjectPath* op, CMPICount i, const char*& name);
// An instance delivered into an answer that is written once the
// provider's call has returned (outside the provider's locks), as it was
// when delivered, with no copy made of it where the provider lets it go:
// while it is kept, its release (by the provider, or by its call's scope)
// hands it over here instead of freeing it, and a change made to it first
// leaves a copy here of what was delivered. One of another's making is not
// kept (it is to be read at once), nor one another answer keeps.
class DeliveredInstance {
public:
    DeliveredInstance() = default;
    ~DeliveredInstance(); // gives back what it holds
    DeliveredInstance(const DeliveredInstance&) = delete;
    DeliveredInstance& operator=(const DeliveredInstance&) = delete;
    // Whether inst is kept (at most one).
    bool keep(const CMPIInstance* inst);
    // Once the provider's call has returned: the instance as delivered
    // (itself, handed over, or a copy: one the provider still holds is
    // copied now), this one's until it ends; null where none was kept.
    const CMPIInstance* settle();

    struct Slot; // (how an instance's release and changes reach it)

private:
    CMPIInstance* _kept = nullptr; // delivered, and still the provider's
    // Handed over or copied (set once the instance is no longer marked
    // kept: then what ends or settles this takes no lock).
    std::atomic<CMPIInstance*> _owned{nullptr};
};
// A name's lower-case form, by which names compare.
std::string lower(const std::string& s);
// The names of a list (a request's property list), each looked up in time
// that does not grow with the list, as names compare: a list of very many
// names costs its reading once, not once for every property answered.
class NameSet {
public:
    NameSet() = default;
    explicit NameSet(const char* const* names); // null-ended; null: none
    explicit NameSet(const std::vector<std::string>& names);
    bool has(std::string_view name) const;

private:
    std::unordered_set<std::string> _lowered;
};
// The words of a line of the object manager's lists (the class hierarchy,
// the registrations), up to a '#'.
std::vector<std::string> words(const std::string& line);
CMPIArgs* newArgs();
CMPIDateTime* newDateTime(CMPIUint64 microseconds, bool interval);
// Null for a text that is not a 25-character CIM date-time.
CMPIDateTime* newDateTimeFromChars(const char* text);
std::string dateTimeText(CMPIUint64 microseconds, bool interval);
// The same into text, which has room for dateTimeRoom characters: their
// number. Of one of the object manager's own date-times, 0 for another's.
constexpr size_t dateTimeRoom = 64;
size_t dateTimeChars(CMPIUint64 microseconds, bool interval, char* text);
size_t ownDateTimeText(const CMPIDateTime* d, char* text);
// Takes the values over.
CMPIEnumeration* newEnumeration(DataList&& items);
CMPISelectExp* newSelectExp(const std::string& query, const std::string& language);
std::string selectExpQuery(const CMPISelectExp* se);

// What the broker hands a provider during one of the provider's calls (the
// objects its encapsulated functions make, the answers of up-calls) lives,
// as in standard CMPI, until that call returns: a CallScope is open for
// the length of every call into a provider, and what the provider has not
// released by then is released when the scope closes. Clones belong to
// whoever made them, and so does what is handed out with no scope open
// (on a thread of the provider's own, or to the object manager itself).
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    struct Frame;

private:
    Frame* _frame;
};
// Where one of the object manager's own objects stands in its scope, kept
// in the object itself, so that releasing an object looks nothing up; null
// (no track) for an object of another's making.
struct Track {
    std::atomic<CallScope::Frame*> frame{nullptr};
    size_t place = 0;
};
Track* trackOf(CMPIString* o);
Track* trackOf(CMPIArray* o);
Track* trackOf(CMPIObjectPath* o);
Track* trackOf(CMPIInstance* o);
Track* trackOf(CMPIArgs* o);
Track* trackOf(CMPIDateTime* o);
Track* trackOf(CMPIEnumeration* o);
Track* trackOf(CMPISelectExp* o);
void trackObject(void* object, void (*release)(void*), Track* track);
template <typename T> T* handOut(T* object)
{
    if (object != nullptr)
        trackObject(
            object,
            [](void* o) {
                T* t = static_cast<T*>(o);
                t->ft->release(t);
            },
            trackOf(object));
    return object;
}

// Contexts belong to the object manager; release does nothing for them.
struct OmContext;
OmContext* newContext();
void deleteContext(OmContext* ctx);
CMPIContext* contextOf(OmContext* ctx);
// A context with the entries of another.
OmContext* copyContext(const CMPIContext* from);
// The context of the request an up-call makes: like a standard broker, the
// object manager carries only the caller's principal and invocation flags
// into it, no entry a provider added.
OmContext* upcallContext(const CMPIContext* from);
void setEntry(OmContext* ctx, const std::string& name, const std::string& value);
// Contexts that outlive the call that made them (thread contexts, clones)
// are kept until the object manager ends.
CMPIContext* keepContext(OmContext* ctx);
void freeKeptContexts();

// A result that hands every item to a callback. returnData values, object
// paths and instances arrive as CMPIData (the callback's copy is its own to
// keep via copyData).
class OmResult {
public:
    using Sink = std::function<void(const CMPIData& item)>;
    explicit OmResult(Sink sink);
    const CMPIResult* toCMPI() const { return &_c; }
    bool done() const { return _done; }
    size_t count() const { return _count; }

private:
    friend struct ResultOps;
    CMPIResult _c;
    Sink _sink;
    bool _done;
    size_t _count;
};

// What a value, a named value (a property or a key) and an instance take
// in memory, roughly: the text and the elements they hold and a little for
// each object. The same content always counts the same.
size_t dataBytes(const CMPIData& d);
size_t namedBytes(const std::string& name, const CMPIData& d);
size_t instanceBytes(const CMPIInstance* inst);

// Accessors used by the object manager on its own objects.
std::string pathNameSpace(const CMPIObjectPath* op);
std::string pathClassName(const CMPIObjectPath* op);
std::string pathHost(const CMPIObjectPath* op);

} // namespace Cimom

#endif
