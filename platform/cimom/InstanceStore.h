#ifndef CIMOM_INSTANCESTORE_H
#define CIMOM_INSTANCESTORE_H
// The instances the object manager keeps itself (those of classes no
// provider serves: the indication filters, handlers and subscriptions among
// them): how a path finds one (any name of this host, names in any case,
// references by what they name), what each is charged against the store's
// bound, and which subscription names a filter or handler.
//
// The store does not lock: its owner holds one lock over it and over what
// it keeps beside it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Declared.h"
#include "OmObjects.h"
#include "cmpi.h"

namespace Cimom {

// Names (of classes, namespaces, properties) compare without regard to case.
bool sameName(const std::string& a, const std::string& b);

// The two ends a subscription names (its reference properties and keys).
extern const char* const subscriptionRoles[2];

using InstanceHolder = std::unique_ptr<CMPIInstance, Released>;

struct PathHolder {
    CMPIObjectPath* op;
    explicit PathHolder(CMPIObjectPath* p) : op(p) {}
    ~PathHolder()
    {
        if (op)
            op->ft->release(op);
    }
    PathHolder(const PathHolder&) = delete;
    PathHolder& operator=(const PathHolder&) = delete;
    CMPIObjectPath* release() { return std::exchange(op, nullptr); }
};

// This host's own name, as the host gives it; "" where it gives none.
std::string thisHostName();
// Whether the name (in any case) is one this host has had while the
// object manager ran, its name now among them.
bool wasThisHostsName(const std::string& name);

// Whether a path's host is this server: none (a path within it), or a
// name it is reached by: "localhost", which the front writes where a path
// has none, a loopback address (an IPv4 one mapped in IPv6 among them, as
// a dual-stack client's is) or the host's own name, in any case (a port
// after it aside).
bool isThisHost(std::string host);

// The path a reference key's value names (owned by the caller), or null:
// a reference, or a reference's text, as paths reach the object manager
// as text.
CMPIObjectPath* referencedPath(const CMPIData& d);

// What the kept instance's reference property (or, without one, its key)
// of that name holds: the path (owned by the caller), or null.
CMPIObjectPath* referenceOf(const CMPIInstance* kept, const char* name);

class InstanceStore {
public:
    using IsA = std::function<bool(const std::string& cls, const std::string& base)>;
    // A class's declaration as a namespace has it, or null.
    using Declared = std::function<std::shared_ptr<const DeclaredClass>(const std::string& ns, const std::string& cls)>;
    // limit: what the kept instances may be charged together, with what
    // the index keeps of each.
    InstanceStore(size_t limit, IsA isA, Declared declared);
    ~InstanceStore();
    InstanceStore(const InstanceStore&) = delete;
    InstanceStore& operator=(const InstanceStore&) = delete;

    // A kept instance with what it was charged (with its places in the
    // index).
    struct Kept {
        CMPIInstance* inst;
        size_t bytes;
        uint64_t id;
    };

    // What "the same object" is wherever the object manager compares
    // paths (its index, the handlers' table, the associations it answers,
    // a value sent again): a path's key, in one text. This host's names
    // count as none; namespace, class and key names have no case; keys go
    // in any order, each read as its class declares it (a reference by
    // what it names). A key that cannot be read so throws
    // CmpiCpp::CmpiStatus CMPI_RC_ERR_TYPE_MISMATCH. Reads nothing kept:
    // no lock is needed.
    std::string keyOf(const CMPIObjectPath* op) const { return normalised(op); }
    // The key the kept instance is found by.
    const std::string& keyOf(const Kept& kept) const;
    // Whether two paths have one key (a path whose keys cannot be read as
    // declared names nothing). Reads nothing kept.
    bool sameObject(const CMPIObjectPath* a, const CMPIObjectPath* b) const;
    // Whether a property's value stays as it was: both null, or alike as
    // keys compare (a reference by what it names, where either value is one
    // or the kept instance's property of that name is; a namespace, in
    // SourceNamespace or SourceNamespaces, in any case). kept: the
    // instance the old value is of. Reads nothing kept.
    bool sameValue(const std::string& name, const CMPIData& was, const CMPIData& now, const CMPIInstance* kept) const;

    // The kept instance with that path, or null: a look-up in its class,
    // by the path's normalised key, that reads no other kept instance. Its
    // keys compare as their class declares them (see Declared.h): a key
    // that cannot be read so throws CmpiCpp::CmpiStatus
    // CMPI_RC_ERR_TYPE_MISMATCH.
    Kept* find(const CMPIObjectPath* want);
    const Kept* find(const CMPIObjectPath* want) const;

    // A new instance made ready to be kept: all that can fail (the
    // allocations of its places in the index among it) is done by prepare,
    // so that add cannot. Released with the entry unless added; an entry
    // is added or dropped before the store changes otherwise. It is
    // charged the bytes given and what its places in the index take.
    class Entry {
    public:
        Entry() = default;
        Entry(Entry&& o) noexcept;
        Entry& operator=(Entry&&) = delete;
        ~Entry();
        uint64_t id() const { return _id; }
        size_t bytes() const { return _bytes; }

    private:
        friend class InstanceStore;
        InstanceStore* _store = nullptr;
        InstanceHolder _inst;
        size_t _bytes = 0;
        uint64_t _id = 0;
        struct Made;
        std::unique_ptr<Made> _made;
    };
    Entry prepare(InstanceHolder inst, size_t bytes);
    void add(Entry&& entry) noexcept;
    // Takes the kept instance out; it is the caller's. Null where none has
    // that id.
    CMPIInstance* remove(uint64_t id) noexcept;
    // The kept instance's place taken by next (the store's), charged bytes
    // (with its places in the index, as Kept::bytes is); the one it
    // replaces is released. Its path, and what a subscription names, stay
    // as they were kept: a modify changes neither.
    void replace(Kept& kept, CMPIInstance* next, size_t bytes) noexcept;

    // Each instance kept in the namespace of the class or its subclasses,
    // in the order they were kept, given to visit where it is kept: only
    // those classes' instances are read.
    void forEachOf(const std::string& ns, const std::string& cls,
                   const std::function<void(const CMPIInstance*)>& visit) const;
    // Copies (the caller's) of the next of those instances, kept after the
    // one numbered after (0: from the first), appended to into: at most
    // count of them, and no more once they are charged mostBytes (one at
    // least). Answers the number of the last one copied, from which the
    // next call goes on (0: none was left), so that an answer holds a few
    // copies at a time, not all of them.
    uint64_t copiesOf(const std::string& ns, const std::string& cls, std::vector<CMPIInstance*>& into,
                      uint64_t after, size_t count, size_t mostBytes) const;

    // The path of the first kept subscription whose Filter or Handler
    // names the kept instance, or none: a look-up, not a scan.
    std::optional<std::string> subscriptionNaming(const Kept& kept) const;
    // Its id.
    std::optional<uint64_t> firstSubscriptionNaming(const Kept& kept) const;
    // Each kept subscription whose Filter or Handler names the kept
    // instance, in whatever namespace it is kept, in the order kept: those
    // the index finds it named by, for the caller to read where they are
    // kept.
    void forEachSubscriptionNaming(const Kept& kept, const std::function<void(const CMPIInstance*)>& visit) const;

    // Whether more bytes fit under the limit with what is kept.
    bool fits(size_t more) const { return more <= _limit - _bytes; }
    size_t bytes() const { return _bytes; }
    size_t size() const { return _byId.size(); }
    // Releases every kept instance.
    void clear() noexcept;

private:
    struct Bucket;
    struct Node : Kept {
        std::string key;                // normalised
        size_t indexBytes = 0;          // what its places in the index take (in bytes)
        Bucket* bucket = nullptr;
        std::vector<std::string> names; // what it names, for a subscription
    };
    // The instances of one class in one namespace.
    struct Bucket {
        std::string cls;
        std::string nsKey, clsKey; // where it is in _index
        std::map<uint64_t, Node> byId; // (in the order kept)
        // By each one's key, which its node holds (a node does not move).
        std::unordered_map<std::string_view, Node*> byKey;
    };
    using Classes = std::unordered_map<std::string, Bucket>; // by lower-case class
    const Bucket* bucketOf(const CMPIObjectPath* op) const;
    // keyOf, with the depth of references it is within.
    std::string normalised(const CMPIObjectPath* op, int depth = 0) const;
    const Node* lookUp(const CMPIObjectPath* want) const;
    void drop(Entry& e) noexcept;
    // What a subscription names taken out of the index of subscriptions.
    void forgetNaming(const Node& node) noexcept;

    size_t _limit;
    IsA _isA;
    Declared _declared;
    std::unordered_map<std::string, Classes> _index; // by lower-case namespace
    std::unordered_map<uint64_t, Bucket*> _byId;
    // The subscriptions naming each normalised key (as Filter or Handler).
    std::unordered_map<std::string, std::set<uint64_t>> _naming;
    size_t _bytes = 0; // what the kept instances are charged
    uint64_t _nextId = 1;
};

} // namespace Cimom

#endif
