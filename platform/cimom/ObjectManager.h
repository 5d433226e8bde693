#ifndef CIMOM_OBJECTMANAGER_H
#define CIMOM_OBJECTMANAGER_H
// The stand-in CIM object manager: loads provider modules through their
// CMPI factory functions, routes requests and the broker's up-calls to them
// by namespace and class, keeps the instances of classes that no provider
// serves (the indication filters, handlers and subscriptions among them),
// activates indication providers for subscriptions and hands delivered
// indications to the clients that watch.
//
// Requests run on their callers' threads, several at once; up-calls from
// inside a provider run on the provider's thread. No lock of the object
// manager is held while a provider runs.

#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ClassRepository.h"
#include "InstanceStore.h"
#include "OmObjects.h"
#include "Subscriptions.h"
#include "cmpi.h"

namespace CmpiCpp {
class CmpiObjectPath;
}

namespace Cimom {

enum Kind { KindInstance = 1, KindAssociation = 2, KindMethod = 4, KindIndication = 8, KindAll = 15 };

// One line of the registration list:
//   namespace class superclass|- provider module [kinds] [autoload]
// kinds: a comma list of instance, association, method, indication
// (default all four); autoload: load the provider when the object manager
// starts (and again after a restart).
struct Registration {
    std::string ns, cls, superclass, provider, module;
    unsigned kinds = KindAll;
    bool autoload = false;
};

struct Config {
    std::string registrations; // the registration list
    std::string classes;       // the class hierarchy: "Class Superclass" or "Class"; "namespace NAME"
    std::string moduleDir;     // where relative module names are found
    std::function<void(const std::string&)> log; // default: standard error
    // A module that no request has used for this long (the clock seam's
    // monotonic time) is asked whether it may be unloaded (its providers'
    // cleanup with terminating false) and unloaded when they all agree.
    // 0: modules stay loaded until a restart or the end.
    unsigned idleUnloadSeconds = 0;
    // false: the broker's function table is a standard one, which ends at
    // getProperty and announces no restartProviders.
    bool restartProviders = true;
    // What the instances the object manager keeps (those of classes no
    // provider serves) may take together, as instanceBytes counts them,
    // with what it keeps for each subscription beside it: a create or
    // modify that would pass it is refused with
    // CMPI_RC_ERR_FAILED "the store is full", so that clients filling the
    // store leave an i386 process the memory to go on answering.
    size_t storeBytes = 256u << 20;
    // What the classes resolved from the hierarchy's declarations, kept for
    // the class operations, may take.
    size_t classCacheBytes = ClassRepository::defaultCacheBytes;
    // Called on the thread of a subscription's delete once the subscription
    // is out of the store, before its providers are told (tests change its
    // filter there); none: nothing.
    std::function<void()> subscriptionTakenOut;
};

class Module;
class AssociationFilter;

// What a watching client is given: the namespace and the indication.
// Answering false ends the watch.
using IndicationSink = std::function<bool(const std::string& ns, const CMPIInstance* indication)>;
// What the sender of export requests is given, once for each indication:
// the namespace, the indication and the Destination of every CIM-XML
// handler a selecting subscription names (one for each handler, the same
// text for two handlers that give it).
using ExportSink = std::function<bool(const std::string& ns, const CMPIInstance* indication,
                                      const std::vector<std::string>& destinations)>;
// Called when a subscription has been created (after its indication
// providers were activated) and when it has been deleted (after they were
// deactivated), on the thread of the request, without a lock held.
using SubscriptionHook =
    std::function<void(const CMPIContext* ctx, const CMPIInstance* subscription, bool created)>;
// Asked before a CIM-XML handler is created, and before a modify that sets
// its Destination, with the destination it would have: throws (a
// CmpiStatus) to refuse it, the store left as it was.
using HandlerCheck = std::function<void(const std::string& destination)>;

// Memory freed in large amounts (bytes of it now) goes back to the system
// once they add up to enough, or with all (what held it is empty), so that
// a process that held much once does not keep it in its allocator's arenas.
void giveBackFreed(size_t freed, bool all = false);

class ObjectManager {
public:
    // Reads the lists; a malformed line throws std::runtime_error naming
    // the file and line.
    explicit ObjectManager(const Config& config);
    ~ObjectManager(); // cleans up every provider and unloads its module
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    const CMPIBroker* broker() const { return &_broker; }
    void loadAutoload();

    // ---- requests; failures throw CmpiCpp::CmpiStatus ----
    // A kept instance is found by its path with no host or any name of this
    // host, its reference keys alike. A filter or handler a subscription
    // names is not deleted (CMPI_RC_ERR_FAILED), nor what a subscription
    // selects by modified under it (CMPI_RC_ERR_NOT_SUPPORTED). A kept
    // subscription is the association of the filter and handler it names.
    // Every item reaches each; a null property list asks for every property,
    // and instances reach the sink with no property that the list leaves out.
    using Sink = std::function<void(const CMPIData& item)>;
    // Whether the calling thread is inside a provider's call while another
    // call into the same module is under way (one that may wait for a lock
    // this call holds); false outside a provider's call.
    static bool callContended();
    void enumerate(const CMPIContext* ctx, const CMPIObjectPath* op, const char** props, bool namesOnly,
                   const Sink& sink);
    void getInstance(const CMPIContext* ctx, const CMPIObjectPath* op, const char** props, const Sink& sink);
    CMPIObjectPath* createInstance(const CMPIContext* ctx, const CMPIObjectPath* op, const CMPIInstance* inst);
    void modifyInstance(const CMPIContext* ctx, const CMPIObjectPath* op, const CMPIInstance* inst,
                        const char** props);
    void deleteInstance(const CMPIContext* ctx, const CMPIObjectPath* op);
    enum AssocOp { Associators, AssociatorNames, References, ReferenceNames };
    void associations(AssocOp what, const CMPIContext* ctx, const CMPIObjectPath* op, const char* assocClass,
                      const char* resultClass, const char* role, const char* resultRole, const char** props,
                      const Sink& sink);
    // The return value (owned by the caller); output arguments go to out.
    CMPIData invokeMethod(const CMPIContext* ctx, const CMPIObjectPath* op, const char* method, const CMPIArgs* in,
                          CMPIArgs* out);
    void deliverIndication(const CMPIContext* ctx, const std::string& ns, const CMPIInstance* ind);
    // Restarts every provider on the object manager's own thread, after the
    // caller has returned; requests for a provider meanwhile fail.
    void requestRestart();
    // Waits until no restart is pending or running (for tests and tools).
    void waitForRestart();
    unsigned restartCount() const;
    unsigned restartRequests() const; // requests made, carried out or not
    // Offers every module idle for idleUnloadSeconds or more to be unloaded
    // (also run once a second by the object manager's own thread when
    // idleUnloadSeconds is set); returns how many were unloaded.
    unsigned unloadIdle();
    bool isLoaded(const std::string& provider) const;

    // ---- class hierarchy ----
    bool classIsA(const std::string& cls, const std::string& base) const;
    // A namespace has the classes registered in it, those the class list
    // names for it, and every class each of them derives from.
    bool knownClass(const std::string& ns, const std::string& cls) const;
    bool knownNameSpace(const std::string& ns) const;
    std::vector<std::string> nameSpaces() const; // every namespace served, in lower case, sorted
    // Whether a provider is registered to serve the class's instances there.
    bool hasInstanceProvider(const std::string& ns, const std::string& cls) const;
    // The classes of a namespace, the superclass of a class ("" for a root
    // or a class not known) and a class's name, as their declarations or
    // registrations spell them.
    std::vector<std::string> classesIn(const std::string& ns) const;
    std::string superclassOf(const std::string& cls) const;
    std::string className(const std::string& cls) const;
    // Whether two paths name the same object, as the store compares them
    // (see InstanceStore::keyOf).
    bool sameObject(const CMPIObjectPath* a, const CMPIObjectPath* b) const { return _store.sameObject(a, b); }
    // What an answer's item (a path, or an instance by its path) is as an
    // object: one key for every item naming the same.
    std::string itemKey(const CMPIData& d) const;
    // The declarations of the classes (see ClassRepository.h), from the
    // class hierarchy's file.
    const ClassRepository& repository() const { return *_repository; }
    // What the instances it keeps are held to (see Declared.h).
    const Declarations& declarations() const { return _declarations; }

    // ---- watching clients ----
    // An indication goes out only when a subscription's filter selects it
    // (the filter's query class or a subclass, from the filter's source
    // namespace): once to every watcher of its namespace, and once to every
    // exporter with the destinations of the selecting subscriptions'
    // CIM-XML handlers. Sinks are called on the thread that raised it and
    // are expected to queue, not to wait.
    int addWatcher(const std::string& ns, IndicationSink sink); // ns "" for all
    void removeWatcher(int id);
    int addExporter(ExportSink sink);
    // Returns once no call of the exporter's sink is under way (so not
    // from within one).
    void removeExporter(int id);
    void setSubscriptionHook(SubscriptionHook hook);
    void setHandlerCheck(HandlerCheck check);
    unsigned deliveredCount() const;
    // What the kept instances take against Config::storeBytes (for tests
    // and tools).
    size_t storedBytes() const;

    // A fresh context for a client's request, with its principal.
    OmContext* requestContext(const std::string& principal);
    void log(const std::string& line) const;

private:
    friend struct BrokerFns;
    struct Lease; // a module in use by one call
    // The innermost lease of the calling thread's provider calls (in an
    // up-call, another module's may be inside one of its own).
    static thread_local Lease* innermostLease;
    std::shared_ptr<Module> module(const std::string& provider, Lease& lease);
    void releaseLease(Module* m);
    CMPIInstanceMI* instanceMI(const Registration& r, Lease& lease); // throws when the provider has none
    std::vector<const Registration*> registrationsFor(const std::string& ns, unsigned kind) const;
    // known, where given, tells whether ns and cls are those of a
    // registration, and so pass checkNameSpaceAndClass.
    const Registration* exactRegistration(const std::string& ns, const std::string& cls, unsigned kind,
                                          bool* known = nullptr) const;
    void checkNameSpaceAndClass(const std::string& ns, const std::string& cls) const;
    // Every indication provider of the selection's class, or none: one that
    // refuses undoes those activated before it.
    void activateSubscription(const CMPIContext* ctx, const Selection& selection, bool activate);
    // Deactivates, logging what fails: for what must not fail once a
    // subscription has gone.
    void deactivateQuietly(const CMPIContext* ctx, const Selection& selection, const CmpiCpp::CmpiObjectPath& what);
    void filterCall(const CMPIContext* ctx, const std::string& provider, const std::string& cls,
                    const Selection& selection, const std::string& principal, bool activate);
    // The kept subscriptions, in any namespace, that name the object at op
    // (a kept one) as the association asks, from the store's index of what
    // they name.
    void subscriptionsOf(const AssociationFilter& asked, const CMPIObjectPath* op, const Sink& sink) const;
    // Tells the hook; whatever it throws is logged, as the change is made.
    void subscriptionChanged(const CMPIContext* ctx, const CMPIInstance* subscription, bool created);
    // A copy of the kept instance with that path, or null.
    CMPIInstance* findStored(const CmpiCpp::CmpiObjectPath& want) const;
    // A kept CIM-XML handler's entry in _handlers (none for another class).
    std::optional<HandlerTable::Entry> handlerEntry(const CMPIInstance* kept) const;
    void restartLoop();
    void unloadAll();

    Config _config;
    std::vector<Registration> _regs;
    std::map<std::string, std::string> _superOf; // lower-case class -> superclass
    std::map<std::string, std::string> _spelled; // lower-case class -> as declared or registered
    // The hierarchy as read at the start, each class (lower case) with its
    // superclass's node, so that whether one class derives from another is
    // a walk of pointers; _regNodes holds each of _regs' classes' node.
    struct ClassNode {
        std::string name; // (lower case)
        const ClassNode* super = nullptr;
    };
    std::unordered_map<std::string, ClassNode> _classNodes;
    std::vector<const ClassNode*> _regNodes;
    // The instance registrations of a namespace that serve a class or a
    // class derived from it, in _regs' order, by registrationKey(ns, cls):
    // an enumeration looks its providers up at once.
    std::unordered_map<std::string, std::vector<const Registration*>> _instanceRegs;
    // Every registration by its own namespace and class, of any kind, in
    // _regs' order: a request's provider is found by one look-up, not by
    // comparing its names with each of hundreds.
    struct Exact {
        std::vector<const Registration*> regs;
        bool known = false; // its namespace and class pass checkNameSpaceAndClass
    };
    std::unordered_map<std::string, Exact> _exactRegs;
    // (A text of the calling thread's, good until its next call.)
    static const std::string& registrationKey(const std::string& ns, const std::string& cls);
    const ClassNode* classNode(const std::string& cls) const;
    static bool derives(const ClassNode* cls, const ClassNode* base);
    // Whether a registration of _regs is for cls (its node, or null) or a
    // class derived from it.
    bool registeredIsA(const Registration* r, const std::string& cls, const ClassNode* node) const;
    std::unique_ptr<ClassRepository> _repository;
    Declarations _declarations{*this};
    std::set<std::string> _nameSpaces;           // lower case
    std::map<std::string, std::set<std::string>> _classesIn; // lower-case namespace -> its lower-case classes
    CMPIBroker _broker;

    mutable std::mutex _mutex; // guards _modules and the restart state; never held across a provider call
    std::condition_variable _cond;
    // A lease ended: what waits for a module's requests to end waits on
    // this one, so that the end of every request wakes nobody else.
    std::condition_variable _leaseEnded;
    std::map<std::string, std::shared_ptr<Module>> _modules;
    bool _restartPending = false;
    bool _restarting = false;
    bool _stopping = false;
    unsigned _restarts = 0;
    unsigned _restartRequests = 0;
    std::thread _restartThread;

    // Instances of classes that no provider serves, each with what it was
    // charged against the store (its instanceBytes, and its Selection's
    // bytes for a subscription); _storeMutex guards it.
    mutable std::mutex _storeMutex;
    InstanceStore _store;
    // Active subscriptions per indication provider.
    std::map<std::string, int> _activeFilters;

    mutable std::mutex _watchMutex;
    struct Watcher {
        std::string ns;
        std::shared_ptr<IndicationSink> sink;
    };
    std::map<int, Watcher> _watchers;
    struct Exporter {
        ExportSink sink;
        unsigned calls = 0; // under way
    };
    std::map<int, std::shared_ptr<Exporter>> _exporters;
    std::condition_variable _exportCallsEnded;
    // The active subscriptions by their Kept::id, in the order made (a
    // node made beforehand is moved in without an allocation, and one goes
    // without a scan).
    Selections _subscriptions;
    // The kept CIM-XML handlers' destinations, by which an indication
    // finds its handlers.
    HandlerTable _handlers;
    std::shared_ptr<SubscriptionHook> _subscriptionHook;
    std::shared_ptr<HandlerCheck> _handlerCheck;
    void checkHandler(const HandlerTable::Entry& handler) const;
    int _nextWatcher = 1;
    unsigned _delivered = 0;
};

// What an association request asks of each association, read one way
// wherever associations are answered (a provider's references filtered by
// roles, the kept subscriptions, the interop model): the association's
// class (assocClass for associators, resultClass for references), the
// role the object asked from plays in it and, for associators, the role
// and class of the far end.
class AssociationFilter {
public:
    AssociationFilter(const ObjectManager& om, ObjectManager::AssocOp what, const char* assocClass,
                      const char* resultClass, const char* role, const char* resultRole);
    ObjectManager::AssocOp what() const { return _what; }
    bool associators() const;
    // Whether an association of the class is asked for.
    bool ofClass(const std::string& association) const;
    // One of an association's ends: its role and the path it holds.
    struct End {
        std::string role;
        const CMPIObjectPath* path;
    };
    // What one association answers: where the object asked from (isFrom
    // tells its end; the first in an asked role counts) plays an asked
    // role, reference() once for references, and for associators far()
    // for each other end in the result role, of the result class.
    void answer(const std::vector<End>& ends, const std::function<bool(const CMPIObjectPath*)>& isFrom,
                const std::function<void()>& reference,
                const std::function<void(const CMPIObjectPath*)>& far) const;

private:
    const ObjectManager& _om;
    ObjectManager::AssocOp _what;
    std::string _association, _resultClass, _role, _resultRole; // "": any
};

// The text form of an object path, parsed: "//host/ns:Class.Key=\"v\",N=5".
// Keys in quotes are strings, bare ones integers or true/false. A malformed
// text throws CmpiCpp::CmpiStatus CMPI_RC_ERR_INVALID_PARAMETER, and so
// does one holding a NUL (CMPI's text would end there, naming another).
CMPIObjectPath* parseObjectPath(const std::string& text);

} // namespace Cimom

#endif
