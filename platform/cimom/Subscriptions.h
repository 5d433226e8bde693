#ifndef CIMOM_SUBSCRIPTIONS_H
#define CIMOM_SUBSCRIPTIONS_H
// The rules of the kept indication subscriptions, beside the store that
// keeps them: what a subscription selects by (its filter's source
// namespace, query class and query), how the Filter and Handler it names
// are read against where it is kept, what may not change under it, and
// the table of the kept CIM-XML handlers' destinations that an indication
// finds its handlers in.
//
// Nothing here locks: the object manager holds its store's lock over the
// store and over all of this.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "InstanceStore.h"
#include "cmpi.h"

namespace Cimom {

// What a subscription's filter asks its indication providers.
struct SubscriptionQuery {
    std::string text, lang;
};

// What an active subscription keeps of its filter and handler to select
// an indication: the filter's source namespace and query class (not its
// other properties, which the filter keeps), the query its indication
// providers were asked with, so that they are told of its end with the
// same, and which handler.
struct Selection {
    uint64_t kept = 0; // the subscription's InstanceStore::Kept::id
    std::string sourceNs, queryClass;
    // Shared by the subscriptions of one filter (which keeps its query
    // while any names it), so that they keep one copy, however many.
    std::shared_ptr<const SubscriptionQuery> query;
    bool sharesQuery = false; // with one made before, which is charged for it
    std::string handler;      // the handler's path
    std::string handlerKey;   // and its key (InstanceStore::keyOf), as the HandlerTable has it
    // Its providers are being asked to activate it (the store's lock): a
    // delete meanwhile leaves its deactivation to the create.
    bool activating = false;
    size_t bytes() const; // counted against the store with the subscription
};

// The active subscriptions by their Kept::id, in the order made.
using Selections = std::map<uint64_t, Selection>;

// What the kept subscription selects by, read from the filter it names
// where that is kept (no copy of it is made), its query shared with an
// active subscription of the same filter that asks the same. Throws
// (CmpiCpp::CmpiStatus) when the filter or the handler is missing, or the
// filter has no query or names no class in it.
Selection selectionOf(const InstanceStore& store, const Selections& active, const CMPIInstance* subscription);

// The class a query selects from (the word after FROM), or "".
std::string queryClass(const std::string& query);

// Whether a property is one of the ends a subscription names.
bool isSubscriptionRole(const std::string& name);

// Whether a change of the property would change what an active
// subscription selects by: a subscription's Filter or Handler, a filter's
// query, its language or its source namespaces.
bool selectsBy(bool subscription, bool filter, const std::string& property);

// A reference without a host or a namespace (a client may send a bare
// instance name) names an object where the instance holding it is: its
// path with the holder's host and namespace where it has none (owned by
// the caller), or null where it has both or names no path.
CMPIObjectPath* resolvedReference(const CMPIData& d, const CMPIObjectPath* holder);

// A subscription's path with its Filter and Handler keys resolved as
// resolvedReference has them (owned by the caller), or null where none
// lacks a host or namespace: so that it finds what it was kept as.
CMPIObjectPath* resolvedRoleKeys(const CMPIObjectPath* op);

// A subscription to be kept, its Filter and Handler resolved as
// resolvedReference has them, before they are compared, kept or indexed.
void resolveRoles(CMPIInstance* sub);

// The kept CIM-XML handlers by the key the store finds each by
// (InstanceStore::keyOf): their Destination, or none where it is missing
// or not a string. An indication finds its handlers here, not by
// a scan of the store.
class HandlerTable {
public:
    using IsA = InstanceStore::IsA;
    struct Entry {
        std::string key;
        std::optional<std::string> destination;
        size_t bytes() const; // what it takes in the table, charged to the store with the handler
    };
    // An instance's entry, as the store keeps it or will; none for a
    // class other than a CIM-XML handler's.
    static std::optional<Entry> entryOf(const CMPIInstance* kept, const IsA& isA, const InstanceStore& store);

    void set(Entry&& entry) { _byKey.insert_or_assign(std::move(entry.key), std::move(entry.destination)); }
    // A kept handler's new Destination (none where it is not in the table).
    void update(Entry&& entry);
    void erase(const std::string& key) { _byKey.erase(key); }
    // The handler's Destination (none where it has none usable), or null
    // where no CIM-XML handler is kept with that key.
    const std::optional<std::string>* find(const std::string& key) const;

private:
    std::unordered_map<std::string, std::optional<std::string>> _byKey;
};

} // namespace Cimom

#endif
