// A toy provider module (tests and the demo only): widgets, gizmos, the
// link between them (an association whose instances are served as well)
// and an alert indication in "root/toy", written on every operation of the
// binding so that the object manager and the binding are exercised end to
// end.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CmpiCpp.h"
#include "KAVExport.h"
#include "Logger.h"

using namespace CmpiCpp;

namespace {

const char* const toyNameSpace = "root/toy";
const char* const toyHost = "toyhost";
// It stands outside the provider, so a second provider built while the module stays loaded makes
// State answer built=2.
int built = 0; // providers built since the module was loaded
bool holdUnload = false; // set by "HoldUnload": refuse to be unloaded while idle

// One object serves all four provider kinds, so instance requests, associations, filter calls and
// methods act on the same state. _mutex guards the names, counters and switches held in the
// object. It is not recursive, and widgetIds, widget, noteProperties, request and links lock it
// themselves, so none of them may be called with it held. _serial is a second lock, taken only
// through request() and always before _mutex.
class ToyProvider : public CmpiInstanceProvider,
                    public CmpiMethodProvider,
                    public CmpiAssociationProvider,
                    public CmpiIndicationProvider {
public:
    // The object path is made in the call that builds the provider and kept
    // for its life.
    ToyProvider(const CMPIBroker* broker, Logger& log)
        : _broker(broker), _log(log), _home(makeCmpiObjectPath(CmpiBroker(broker), toyNameSpace, "Toy_Widget"))
    {
        // The Kept method answers the text of this path in later calls, so the path must stay
        // usable after the call that made it has ended. widgetPath, by contrast, makes a new path
        // each time.
        _home.addKey("Id", "home");
        built++;
    }

    const CMPIBroker* getBroker() override { return _broker; }
    // Asked of the provider before it is unloaded; HoldUnload turns the answer to a refusal until
    // it is called again with false.
    unloadBehaviour unloadOK(const CmpiContext&) override { return holdUnload ? doNotUnloadNow : okToUnload; }
    void cleanup(const CmpiContext&, bool terminating) override
    {
        _log.info("cleanup(terminating=%d)", terminating ? 1 : 0);
    }

    // ---- instances ----
    void enumInstanceNames(const CmpiContext&, const CmpiObjectPath& path, CmpiObjectPathResult& result) override
    {
        // The lock needs a name: held in a variable it lasts until the method returns, deliveries
        // included, while an unnamed one would be dropped at the end of this line.
        std::unique_lock<std::mutex> serial = request();
        // Names have no property list, so "NULL" is recorded and State does not go on showing the
        // list of an earlier request.
        noteProperties(nullptr);
        if (path.getClassName() == CmpiName("Toy_Widget")) {
            for (unsigned id : widgetIds())
                result.deliver(widgetPath(id));
        } else if (path.getClassName() == CmpiName("Toy_Gizmo")) {
            for (unsigned g = 1; g <= 2; g++)
                result.deliver(gizmoPath(g));
        } else if (path.getClassName() == CmpiName("Toy_Link")) {
            for (const Link& l : allLinks())
                result.deliver(linkPath(l));
        }
    }

    void enumInstances(const CmpiContext&, const CmpiObjectPath& path, const char** properties,
                       CmpiInstanceResult& result) override
    {
        std::unique_lock<std::mutex> serial = request();
        // The list is recorded for State but not applied: the instances go out with all the
        // properties that widget, gizmo and link give them.
        noteProperties(properties);
        // Only the provider's own classes, by plain name: the object manager
        // names the subclass when a client enumerates a base class.
        if (path.getClassName() == CmpiName("Toy_Widget")) {
            // The ids are a copy taken under the lock. A made widget deleted by another thread
            // after that is still delivered, under its default name, because widget() does not
            // need an entry in _names.
            for (unsigned id : widgetIds())
                result.deliver(widget(id));
        } else if (path.getClassName() == CmpiName("Toy_Gizmo")) {
            for (unsigned g = 1; g <= 2; g++)
                result.deliver(gizmo(g));
        } else if (path.getClassName() == CmpiName("Toy_Link")) {
            for (const Link& l : allLinks())
                result.deliver(link(l));
        }
    }

    void getInstance(const CmpiContext&, const CmpiObjectPath& path, const char** properties,
                     CmpiInstanceResult& result) override
    {
        std::unique_lock<std::mutex> serial = request();
        noteProperties(properties);
        CmpiObjectPath want(path);
        // The toy's own paths all carry this host, so setting it here keeps the host a client
        // wrote, or left out, from deciding the comparison.
        want.setHost(toyHost);
        if (want.getClassName() == CmpiName("Toy_Widget")) {
            for (unsigned id : widgetIds())
                if (widgetPath(id) == want) {
                    result.deliver(widget(id));
                    return;
                }
        } else if (want.getClassName() == CmpiName("Toy_Gizmo")) {
            // Answered with nothing at all, neither an instance nor an error.
            bool empty = false;
            try {
                // A path without an Id key throws here. That is swallowed, so the request goes on
                // to the comparison below instead of failing with the key's error.
                empty = std::string(want.getKey("Id")) == "empty";
            } catch (const CmpiStatus&) {
            }
            if (empty)
                return;
            for (unsigned g = 1; g <= 2; g++)
                if (gizmoPath(g) == want) {
                    result.deliver(gizmo(g));
                    return;
                }
        } else if (want.getClassName() == CmpiName("Toy_Link")) {
            // Its ends as the associations answer them.
            for (const Link& l : allLinks())
                if (sameEnd(want, "Widget", widgetPath(l.widget)) && sameEnd(want, "Gizmo", gizmoPath(l.gizmo)) &&
                    want.getKeyCount() == 2) {
                    // Both ends matched whatever host they name, and the key count rules out a
                    // path with further keys. The link delivered carries the toy's own paths, not
                    // the client's spelling of them.
                    result.deliver(link(l));
                    return;
                }
        }
        // Also reached for a class the toy does not know, as none of the branches above then
        // returns.
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no such toy: " + path.str());
    }

    void createInstance(const CmpiContext&, const CmpiObjectPath& path, const CmpiInstance& inst,
                        CmpiObjectPathResult& result) override
    {
        if (path.getClassName() != CmpiName("Toy_Widget"))
            throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "only widgets are made");
        // Both the Id and the name are read before the lock is taken, so a bad or missing one
        // throws with nothing stored.
        unsigned id = idOf(path);
        std::string name = inst.getProperty("Name");
        {
            // The check and the insertion share one lock, so of two requests making the same
            // widget only one succeeds. With the starting population of 3, Ids 1 to 3 always exist
            // and 4 is the first that can be made.
            std::lock_guard<std::mutex> lock(_mutex);
            if (_names.count(id) || id <= _population)
                throw CmpiStatus(CMPI_RC_ERR_ALREADY_EXISTS, "widget " + std::to_string(id) + " exists");
            _names[id] = name;
        }
        // Delivered after the block has released _mutex, so a slow receiver does not hold up other
        // requests.
        result.deliver(widgetPath(id));
    }

    void modifyInstance(const CmpiContext&, const CmpiObjectPath& path, const CmpiInstance& inst,
                        const char** properties) override
    {
        // As in the requests that read, the list is only recorded: Name is taken from the instance
        // whether or not the list mentions it.
        noteProperties(properties);
        unsigned id = idOf(path);
        CmpiData name = inst.getProperty("Name");
        std::lock_guard<std::mutex> lock(_mutex);
        // A widget within the population exists without an entry in _names, so only a higher Id
        // needs one. Renaming widget 2 of 3 adds an entry for 2, which widget() then prefers to
        // "widget 2".
        if (id > _population && !_names.count(id))
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no widget " + std::to_string(id));
        _names[id] = std::string(name);
    }

    void deleteInstance(const CmpiContext&, const CmpiObjectPath& path) override
    {
        unsigned id = idOf(path);
        std::lock_guard<std::mutex> lock(_mutex);
        // Only an entry in _names can be deleted. A widget of the population that was never
        // renamed has none, so it answers not found although it is listed.
        if (!_names.erase(id))
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no made widget " + std::to_string(id));
    }

    // ---- associations: Toy_Link between a widget and its gizmo ----
    void associators(const CmpiContext&, const CmpiObjectPath& path, const CmpiName& assocClass,
                     const CmpiName& resultClass, const CmpiName& role, const CmpiName& resultRole,
                     const char** properties, CmpiInstanceResult& result) override
    {
        noteProperties(properties);
        // The instance at the far end of each link is built here, so every widget answered this
        // way counts towards Made too.
        for (const Link& l : links(path, assocClass, resultClass, role, resultRole))
            result.deliver(l.otherIsGizmo ? gizmo(l.gizmo) : widget(l.widget));
    }

    void associatorNames(const CmpiContext&, const CmpiObjectPath& path, const CmpiName& assocClass,
                         const CmpiName& resultClass, const CmpiName& role, const CmpiName& resultRole,
                         CmpiObjectPathResult& result) override
    {
        for (const Link& l : links(path, assocClass, resultClass, role, resultRole))
            result.deliver(l.otherIsGizmo ? gizmoPath(l.gizmo) : widgetPath(l.widget));
    }

    void references(const CmpiContext&, const CmpiObjectPath& path, const CmpiName& resultClass,
                    const CmpiName& role, const char** properties, CmpiInstanceResult& result) override
    {
        noteProperties(properties);
        // For references the result class names the association itself, so it goes in as links'
        // association class. The result class and result role of the far end stay empty and filter
        // nothing.
        for (const Link& l : links(path, resultClass, CmpiName(), role, CmpiName()))
            result.deliver(link(l));
    }

    void referenceNames(const CmpiContext&, const CmpiObjectPath& path, const CmpiName& resultClass,
                        const CmpiName& role, CmpiObjectPathResult& result) override
    {
        for (const Link& l : links(path, resultClass, CmpiName(), role, CmpiName()))
            result.deliver(linkPath(l));
    }

    // ---- indications ----
    void mustPoll(const CmpiContext&, const CMPISelectExp*, const std::string&, const CmpiObjectPath&) override
    {
        // Nothing is polled; the count shows in State that the call arrived.
        std::lock_guard<std::mutex> lock(_mutex);
        _polls++;
    }
    void authorizeFilter(const CmpiContext&, const CMPISelectExp*, const std::string& className,
                         const CmpiObjectPath&, const std::string&) override
    {
        // Returning normally accepts the filter, so a throw is the only way to refuse it.
        if (CmpiName(className) != CmpiName("Toy_Alert"))
            throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "no indications of class " + className);
    }
    void activateFilter(const CmpiContext&, const CMPISelectExp* filter, const std::string&, const CmpiObjectPath&,
                        bool first) override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        // A failing activation leaves before _filters and _lastQuery change. After FailActivations
        // with Count 2, the next two activations throw and the third is counted.
        if (_failActivations > 0) {
            _failActivations--;
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "the toy was told to fail an activation");
        }
        // Held (a minute at most) while "HoldActivations" says so.
        _heldActivations++;
        // The wait releases _mutex, so State can still report held=1 and HoldActivations can still
        // clear the switch. The result is not looked at: after 60 seconds the activation goes
        // ahead even if the hold is still on.
        _met.wait_for(lock, std::chrono::seconds(60), [&] { return !_holdActivations; });
        _heldActivations--;
        _filters++;
        _lastFlag = first;
        CMPIString* q = filter->ft->getString(filter, nullptr);
        // The characters are copied into _lastQuery before the string that owns them is released.
        // A null string is recorded as an empty query.
        _lastQuery = q ? q->ft->getCharPtr(q, nullptr) : "";
        if (q)
            q->ft->release(q);
    }
    void deactivateFilter(const CmpiContext&, const CMPISelectExp*, const std::string&, const CmpiObjectPath&,
                          bool last) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _filters--;
        // The same field takes the first flag of an activation and the last flag of a
        // deactivation, so its meaning depends on which call came last.
        _lastFlag = last;
    }
    void enableIndications(const CmpiContext&) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _enabled = true;
    }
    void disableIndications(const CmpiContext&) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _enabled = false;
    }

    // ---- methods ----
    void invokeMethod(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& method,
                      const CmpiArgs& in, CmpiMethodResult& result) override
    {
        if (path.getClassName() != CmpiName("Toy_Widget"))
            throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND, method.str());
        // Each input argument comes back as an output argument of the same name, and the return
        // value is their number. relay() relies on this when it counts what returned.
        if (method == CmpiName("Echo")) {
            for (unsigned i = 0; i < in.getArgCount(); i++) {
                std::pair<CmpiName, CmpiData> a = in.getArgAt(i);
                result.deliver(a.first, a.second);
            }
            result.deliver(static_cast<CMPIUint32>(in.getArgCount()));
        } else if (method == CmpiName("SetPopulation")) {
            CMPIUint32 n = in.getArg("Count");
            // The argument is read before locking and the new value replaces the old. Made widgets
            // above a lowered population stay; those a raised population now covers are still
            // listed once, as widgetIds skips them.
            std::lock_guard<std::mutex> lock(_mutex);
            _population = n;
            result.deliver(CMPIUint32(0));
        } else if (method == CmpiName("Fail")) {
            CMPIUint32 code = in.getArg("Code");
            // The same catch sees two cases: the toy's own status with its message, and the error
            // of reading a Message that was not given. In the second case the wanted code is
            // thrown without text. If the wanted code is itself CMPI_RC_ERR_NO_SUCH_PROPERTY the
            // two look alike, but rethrowing gives the right code for both.
            try {
                std::string msg = in.getArg("Message");
                throw CmpiStatus(static_cast<int>(code), msg);
            } catch (const CmpiStatus& s) {
                if (s.getRC() == CMPI_RC_ERR_NO_SUCH_PROPERTY && code != CMPI_RC_ERR_NO_SUCH_PROPERTY)
                    throw CmpiStatus(static_cast<int>(code));
                throw;
            }
        } else if (method == CmpiName("Throw")) {
            // Deliberately not a CmpiStatus, so the catch clauses for that type do not see it and
            // the caller of the provider has to deal with a foreign exception.
            throw std::runtime_error("the toy broke");
        } else if (method == CmpiName("Raise")) {
            raise(context, in.getArg("Message"));
            result.deliver(CMPIUint32(0));
        } else if (method == CmpiName("CountUp")) {
            countUp(context, in, result);
        } else if (method == CmpiName("Relay")) {
            relay(context, result);
        } else if (method == CmpiName("Kept")) {
            result.deliver(_home.str());
        } else if (method == CmpiName("Context")) {
            result.deliver(contextText(context));
        } else if (method == CmpiName("RelayContext")) {
            // An entry of the toy's own, then the context an up-call gets.
            CMPIValue yes;
            yes.boolean = 1;
            // The entry goes into the context of the running request, so the first half of the
            // answer shows it set. The second half is what the Context method of widget 1 reports
            // when it is reached through an up-call with that context.
            context.toCMPI()->ft->addEntry(context.toCMPI(), "toyentry", &yes, CMPI_boolean);
            CmpiMBService mb(_broker, _log);
            CmpiArgs in = makeCmpiArgs(CmpiBroker(_broker)), out = makeCmpiArgs(CmpiBroker(_broker));
            result.deliver(contextText(context) + " / " +
                           std::string(mb.invokeMethod(context, widgetPath(1), "Context", in, out)));
        } else if (method == CmpiName("Threaded")) {
            threaded(context, result);
        } else if (method == CmpiName("Restart")) {
            // The host's own entry, where the broker has it.
            CMPIStatus st = {CMPI_RC_ERR_NOT_SUPPORTED, nullptr};
            // The capability bit is tested before the table entry is used. Without it st keeps its
            // starting value, so the caller gets CMPI_RC_ERR_NOT_SUPPORTED as the return value and
            // not as a failed request.
            if (_broker->bft->brokerCapabilities & KAV_MB_Supports_RestartProviders)
                st = _broker->bft->restartProviders(_broker, context.toCMPI());
            result.deliver(static_cast<CMPIUint32>(st.rc));
        } else if (method == CmpiName("Rendezvous")) {
            rendezvous(in.getArg("Parties"), result);
        } else if (method == CmpiName("FailActivations")) {
            // The next Count filter activations fail.
            CMPIUint32 n = in.getArg("Count");
            std::lock_guard<std::mutex> lock(_mutex);
            // Sets the number still to fail and does not add to it, so Count 0 ends the failures
            // at once.
            _failActivations = n;
            result.deliver(CMPIUint32(0));
        } else if (method == CmpiName("RefuseRoles")) {
            // Association requests with a role or result role are refused
            // as a provider that does not filter by them refuses them.
            std::lock_guard<std::mutex> lock(_mutex);
            // Read by links() at the start of each association request, so the four association
            // operations are all affected.
            _refuseRoles = in.getArg("Refuse").getBoolean();
            result.deliver(CMPIUint32(0));
        } else if (method == CmpiName("HoldActivations")) {
            // Filter activations wait while Hold is true.
            std::lock_guard<std::mutex> lock(_mutex);
            _holdActivations = in.getArg("Hold").getBoolean();
            // The waiting activations test the switch only when woken, so without this they would
            // sit out their minute. It also wakes callers waiting in rendezvous, which check their
            // own condition and sleep on.
            _met.notify_all();
            result.deliver(CMPIUint32(0));
        } else if (method == CmpiName("Serialise")) {
            // While Hold is true, each instance request holds one mutex of
            // the provider's for its whole call, items delivered included,
            // as the hardware modules' providers do.
            std::lock_guard<std::mutex> lock(_mutex);
            // Read once per request in request(), so a request already running keeps the mode it
            // started with.
            _serialise = in.getArg("Hold").getBoolean();
            result.deliver(CMPIUint32(0));
        } else if (method == CmpiName("HoldUnload")) {
            holdUnload = in.getArg("Hold").getBoolean();
            result.deliver(CMPIUint32(0));
        } else if (method == CmpiName("MakeHandler")) {
            // A CIM-XML handler of the interop namespace, made by an
            // up-call as a module that subscribes itself makes one.
            CmpiBroker b(_broker);
            // This path hides the parameter of the same name: from here on it means the handler to
            // be made, not the widget the method was called on.
            CmpiObjectPath path = makeCmpiObjectPath(b, "root/interop", "CIM_ListenerDestinationCIMXML");
            path.addKey("CreationClassName", "CIM_ListenerDestinationCIMXML");
            path.addKey("Name", std::string(in.getArg("Name")));
            path.addKey("SystemCreationClassName", "CIM_ComputerSystem");
            path.addKey("SystemName", "localhost");
            CmpiInstance handler = makeCmpiInstance(b, path);
            handler.addProperty("Destination", std::string(in.getArg("Destination")));
            CmpiMBService mb(_broker, _log);
            // The up-call is made without _mutex, so the toy can serve other requests while the
            // object manager works on it. The return value is the text of the path the manager
            // gives the new handler.
            result.deliver(mb.createInstance(context, path, handler).str());
        } else if (method == CmpiName("Made")) {
            std::lock_guard<std::mutex> lock(_mutex);
            result.deliver(static_cast<CMPIUint32>(_made));
        } else if (method == CmpiName("State")) {
            std::lock_guard<std::mutex> lock(_mutex);
            std::ostringstream s;
            // One consistent picture, since all the object's fields are read under one lock. The
            // query stands in it unquoted and may hold blanks, so the text cannot simply be split
            // at blanks.
            s << "built=" << built << " enabled=" << (_enabled ? 1 : 0) << " filters=" << _filters
              << " query=" << _lastQuery << " properties=" << _lastProperties << " polls=" << _polls
              << " flag=" << (_lastFlag ? 1 : 0) << " refused=" << _refused << " held=" << _heldActivations
              << " asked=" << _asked;
            result.deliver(s.str());
        } else {
            throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND, method.str());
        }
    }

private:
    // A link is worked out from the widget's number and never stored. otherIsGizmo tells
    // associators and associatorNames which end to answer; linkPath and link name both ends and do
    // not look at it.
    struct Link {
        unsigned widget, gizmo;
        bool otherIsGizmo;
    };

    // An instance request has come (counted): the serialising mutex, held
    // for its call while Serialise says so.
    std::unique_lock<std::mutex> request()
    {
        // The switch is copied out so that _mutex is free again before _serial is waited for. The
        // holder of _serial needs _mutex for widgetIds and widget, so waiting with _mutex held
        // would lock both requests for good.
        bool serialise;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _asked++;
            serialise = _serialise;
        }
        // With the switch off an empty lock is returned, which owns no mutex and releases nothing.
        return serialise ? std::unique_lock<std::mutex>(_serial) : std::unique_lock<std::mutex>();
    }

    std::vector<unsigned> widgetIds()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<unsigned> ids;
        ids.reserve(_population + _names.size());
        for (unsigned i = 1; i <= _population; i++)
            ids.push_back(i);
        // The map also holds renamed widgets of the population, which the first loop has already
        // listed. With a population of 3 and entries for 2 and 7 the result is 1, 2, 3, 7, in
        // rising order.
        for (const auto& n : _names)
            if (n.first > _population)
                ids.push_back(n.first);
        return ids;
    }

    void noteProperties(const char** properties)
    {
        // "NULL" means no list was given, which asks for all properties, while a list without
        // names is recorded as an empty text. Id and Name give "Id,Name".
        std::string s = "NULL";
        if (properties) {
            s.clear();
            // The list ends at its first null pointer, so the caller must have put one there.
            for (const char** p = properties; *p; p++)
                s += (s.empty() ? "" : ",") + std::string(*p);
        }
        std::lock_guard<std::mutex> lock(_mutex);
        _lastProperties = s;
    }

    unsigned idOf(const CmpiObjectPath& path)
    {
        std::string id = path.getKey("Id");
        char* end = nullptr;
        unsigned long n = strtoul(id.c_str(), &end, 10);
        // The whole text has to be a number from 1 to 1000000000. "7x" fails because end stops at
        // the x, and "0" and "" are refused as well.
        if (id.empty() || *end || n == 0 || n > 1000000000UL)
            throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "bad widget Id \"" + id + "\"");
        return static_cast<unsigned>(n);
    }

    // The host and both keys must stay as they are: together they make the path whose text the
    // test fixture writes out for widget 1.
    CmpiObjectPath widgetPath(unsigned id)
    {
        CmpiObjectPath p = makeCmpiObjectPath(CmpiBroker(_broker), toyNameSpace, "Toy_Widget");
        p.setHost(toyHost);
        p.addKey("CreationClassName", "Toy_Widget");
        p.addKey("Id", std::to_string(id));
        return p;
    }

    CmpiObjectPath gizmoPath(unsigned g)
    {
        CmpiObjectPath p = makeCmpiObjectPath(CmpiBroker(_broker), toyNameSpace, "Toy_Gizmo", toyHost);
        p.addKey("CreationClassName", std::string("Toy_Gizmo"));
        // The Id is "g1" or "g2", with a letter in front, unlike a widget's plain number.
        p.addKey("Id", "g" + std::to_string(g));
        return p;
    }

    CmpiObjectPath linkPath(const Link& l)
    {
        CmpiObjectPath p = makeCmpiObjectPath(CmpiBroker(_broker), toyNameSpace, "Toy_Link", toyHost);
        // The ends are full paths with the toy's host, and they are the link's only keys.
        // getInstance depends on that when it asks for exactly two.
        p.addKey("Widget", widgetPath(l.widget));
        p.addKey("Gizmo", gizmoPath(l.gizmo));
        return p;
    }

    CmpiInstance widget(unsigned id)
    {
        CmpiBroker b(_broker);
        std::string name;
        unsigned population;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            auto it = _names.find(id);
            // An entry in _names wins; otherwise the name is made from the number. An id that is
            // in neither place still gets an instance, so checking that it exists is the caller's
            // part.
            name = it != _names.end() ? it->second : "widget " + std::to_string(id);
            // Taken under the same lock as the name, so Note and Name belong to one moment.
            population = _population;
            _made++;
        }
        CmpiInstance i = makeCmpiInstance(b, widgetPath(id));
        i.addProperty("CreationClassName", "Toy_Widget");
        i.addProperty("Id", std::to_string(id));
        i.addProperty("Name", name);
        i.addProperty("Enabled", id % 2 == 1);
        // The cast keeps the low eight bits, so widget 300 has U8 44. Tests that compare this
        // value should use small ids.
        i.addProperty("U8", static_cast<CMPIUint8>(id));
        i.addProperty("U16", static_cast<CMPIUint16>(1000 + id));
        i.addProperty("U32", static_cast<CMPIUint32>(100000 + id));
        i.addProperty("U64", static_cast<CMPIUint64>(1000000000000ULL + id));
        // The remainder keeps the value between -99 and 0, inside the signed byte: widget 3 gives
        // -3, and so does widget 103. S16 is held between -1999 and -1000 in the same way.
        i.addProperty("S8", static_cast<CMPISint8>(-static_cast<int>(id % 100)));
        i.addProperty("S16", static_cast<CMPISint16>(-1000 - static_cast<int>(id % 1000)));
        i.addProperty("S32", -100000 - static_cast<CMPISint32>(id));
        i.addProperty("S64", static_cast<CMPISint64>(-1000000000000LL) - id);
        i.addProperty("R32", static_cast<CMPIReal32>(id + 0.5f));
        i.addProperty("R64", static_cast<CMPIReal64>(id * 0.25));
        i.addProperty("Created", makeCmpiDateTime(b, static_cast<time_t>(1700000000 + id)));
        // An interval and not a point in time: as many seconds as the id, given in microseconds,
        // so 3000000 for widget 3.
        i.addProperty("Uptime", makeCmpiDateTime(b, static_cast<CMPIUint64>(id) * 1000000ULL, true));
        // The path as text in a string property, while link() gives the same gizmo as a reference.
        // The formula must agree with the one in allLinks and links.
        i.addProperty("Gizmo", gizmoPath(id % 2 + 1).str());
        CmpiArray tags = makeCmpiArray(b, 3, CMPI_string);
        tags.setElementAt(0, "a");
        tags.setElementAt(2, std::string("c")); // element 1 stays null
        i.addProperty("Tags", tags);
        CmpiArray levels = makeCmpiArray(b, 2, CMPI_uint16);
        levels.setElementAt(0, static_cast<CMPIUint16>(id));
        // For widget 3 Levels is {3, 6}. Both elements wrap at 16 bits, the second one from id
        // 32768 on.
        levels.setElementAt(1, static_cast<CMPIUint16>(2 * id));
        i.addProperty("Levels", levels);
        CmpiArray flags = makeCmpiArray(b, 2, CMPI_boolean);
        flags.setElementAt(0, true);
        flags.setElementAt(1, false);
        i.addProperty("Flags", flags);
        std::stringstream note;
        note << "widget " << id << " of " << population;
        // The stream itself is passed, not its text. For widget 2 of a population of 3 it holds
        // "widget 2 of 3"; the number counts the population only, without made widgets.
        i.addProperty("Note", note);
        return i;
    }

    CmpiInstance link(const Link& l)
    {
        CmpiInstance i = makeCmpiInstance(CmpiBroker(_broker), linkPath(l));
        i.addProperty("Widget", widgetPath(l.widget));
        i.addProperty("Gizmo", gizmoPath(l.gizmo));
        return i;
    }

    // Every widget's link to its gizmo.
    std::vector<Link> allLinks()
    {
        std::vector<Link> out;
        // Odd widgets go to gizmo 2 and even ones to gizmo 1, so with three widgets the links are
        // 1 to g2, 2 to g1 and 3 to g2.
        for (unsigned id : widgetIds())
            out.push_back(Link{id, id % 2 + 1, true});
        return out;
    }

    // Whether the path's key names that end, whatever host it names: a
    // reference, or the text of one (as a path given as text carries it).
    static bool sameEnd(const CmpiObjectPath& path, const char* key, const CmpiObjectPath& end)
    {
        auto local = [](const std::string& text) {
            // Looks for the slash that ends the host, starting behind the two leading ones.
            // "//toyhost/root/toy:X" and "root/toy:X" both come out as "root/toy:X"; text without
            // a host, or without a slash after it, stays as it is.
            size_t slash = text.compare(0, 2, "//") == 0 ? text.find('/', 2) : std::string::npos;
            return slash == std::string::npos ? text : text.substr(slash + 1);
        };
        try {
            CmpiData d = path.getKey(key);
            // The type is tested before the text is taken, so a number or an array under this key
            // counts as no match.
            if (d.isArray() || (d.getType() != CMPI_ref && d.getType() != CMPI_string && d.getType() != CMPI_chars))
                return false;
            return local(d.str()) == local(end.str());
        } catch (const CmpiStatus&) {
            // A missing key is an ordinary mismatch here, which lets getInstance go on to the next
            // link.
            return false;
        }
    }

    CmpiInstance gizmo(unsigned g)
    {
        CmpiInstance i = makeCmpiInstance(CmpiBroker(_broker), gizmoPath(g));
        i.addProperty("CreationClassName", "Toy_Gizmo");
        i.addProperty("Id", "g" + std::to_string(g));
        i.addProperty("Name", "gizmo " + std::to_string(g));
        return i;
    }

    // The links that touch the path, each with the end opposite the path.
    std::vector<Link> links(const CmpiObjectPath& path, const CmpiName& assocClass, const CmpiName& resultClass,
                            const CmpiName& role, const CmpiName& resultRole)
    {
        // All four association operations get their links here, so filtering and refusal behave
        // alike in each. An empty class or role means no restriction, and a path that is no widget
        // or gizmo of the toy gives an empty result, not an error.
        std::vector<Link> out;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // The refusal comes before any other test, so it also hits requests that would have
            // matched nothing. The block ends before widgetIds is called, which takes the same
            // mutex.
            if (_refuseRoles && !(role.empty() && resultRole.empty())) {
                _refused++;
                throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "role filters not supported");
            }
        }
        // The association class is compared by name alone, so a base class of Toy_Link given here
        // finds nothing.
        if (!assocClass.empty() && assocClass != CmpiName("Toy_Link"))
            return out;
        CmpiObjectPath from(path);
        // As in getInstance, the toy's host replaces the one given, so it cannot prevent a match.
        from.setHost(toyHost);
        CmpiBroker b(_broker);
        for (unsigned id : widgetIds()) {
            unsigned g = id % 2 + 1;
            Link l{id, g, true};
            // Starting from a widget at most one link matches, since each widget has one gizmo.
            // Starting from a gizmo there can be several: g2 finds widgets 1 and 3 out of three.
            if (from == widgetPath(id)) {
                l.otherIsGizmo = true;
                // role is the end the request starts from and resultRole the far end. From a
                // widget, role "Widget" with resultRole "Gizmo" passes, and role "Gizmo" drops the
                // link.
                if ((!role.empty() && role != CmpiName("Widget")) ||
                    (!resultRole.empty() && resultRole != CmpiName("Gizmo")))
                    continue;
                // The far end's class is tested through the broker and not by comparing names, so
                // the answer follows the broker's view of the class hierarchy.
                if (!resultClass.empty() && !gizmoPath(g).classPathIsA(b, resultClass.str()))
                    continue;
                out.push_back(l);
            } else if (from == gizmoPath(g)) {
                l.otherIsGizmo = false;
                // The mirror of the case above: seen from the gizmo, the two role names change
                // places.
                if ((!role.empty() && role != CmpiName("Gizmo")) ||
                    (!resultRole.empty() && resultRole != CmpiName("Widget")))
                    continue;
                if (!resultClass.empty() && !widgetPath(id).classPathIsA(b, resultClass.str()))
                    continue;
                out.push_back(l);
            }
        }
        return out;
    }

    // Used both inside a request and from the thread in threaded(), so the context has to be the
    // one that belongs to the calling thread.
    void raise(const CmpiContext& context, const std::string& message)
    {
        CmpiBroker b(_broker);
        CmpiInstance ind = makeCmpiInstance(b, makeCmpiObjectPath(b, toyNameSpace, "Toy_Alert"));
        ind.addProperty("Message", message);
        ind.addProperty("Severity", static_cast<CMPIUint16>(2));
        ind.addProperty("Time", makeCurrentDateTime(b));
        // When is the same in every alert and Time is the moment of raising, so a test can compare
        // the first exactly but not the second.
        ind.addProperty("When", makeCmpiDateTime(b, std::string("20260102030405.000006+000")));
        CmpiMBService mb(_broker, _log);
        // Called without _mutex held, so delivering an indication cannot block the toy's other
        // requests.
        mb.deliverIndication(context, toyNameSpace, ind);
    }

    // Up-calls from inside a request: enumerate names and instances of a
    // class, and read the first one again by its path.
    void countUp(const CmpiContext& context, const CmpiArgs& in, CmpiMethodResult& result)
    {
        // For Toy_Widget in the toy's namespace, with nothing renamed or made, the answer is Names
        // 3, FirstName "widget 1" and the return value 3. The up-calls may come back into this
        // very provider, so invokeMethod must not hold _mutex here.
        std::string ns = in.getArg("Namespace"), cls = in.getArg("ClassName");
        CmpiMBService mb(CmpiBroker(_broker), _log);
        CmpiObjectPath path = makeCmpiObjectPath(CmpiBroker(_broker), ns, cls);
        CmpiEnumeration names = mb.enumInstanceNames(context, path);
        CMPIUint32 nameCount = 0;
        std::string first;
        while (names.hasNext()) {
            CmpiObjectPath p = names.getNext();
            if (nameCount++ == 0) {
                // Only the first path is read again, while the enumeration is still open. The
                // object must have a Name property, or the request fails with the error of reading
                // it.
                CmpiInstance again = mb.getInstance(context, p, nullptr);
                first = again.getProperty("Name").str();
            }
        }
        CmpiEnumeration insts = mb.enumInstances(context, path, nullptr);
        CMPIUint32 count = 0;
        for (; insts.hasNext(); count++) {
            // Each instance is fetched and its properties counted, so a broken item shows up here
            // and not only in the total.
            CmpiInstance i = insts.getNext();
            (void)i.getPropertyCount();
        }
        result.deliver(CmpiName("Names"), nameCount);
        result.deliver(CmpiName("FirstName"), first);
        result.deliver(count);
    }

    // A method up-call, once raw through the broker and once through the
    // binding; answers what came back.
    void relay(const CmpiContext& context, CmpiMethodResult& result)
    {
        CMPIArgs* rawIn = _broker->eft->newArgs(_broker, nullptr);
        CMPIArgs* rawOut = _broker->eft->newArgs(_broker, nullptr);
        CmpiArgs in(rawIn), out(rawOut);
        // Two arguments of different types, so Echo answers 2 on either way.
        in.addArg("Value", "relayed");
        in.addArg("Number", static_cast<CMPIUint16>(7));
        CMPIStatus rc = {CMPI_RC_OK, nullptr};
        // The raw call reports failure through rc alone, so rc must be tested before ret is read.
        // The call through the binding below throws instead.
        CMPIData ret = _broker->bft->invokeMethod(_broker, context.toCMPI(), widgetPath(1).toCMPI(), "Echo",
                                                  in.toCMPI(), out.toCMPI(), &rc);
        if (rc.rc != CMPI_RC_OK)
            throw CmpiStatus(rc);
        CMPIUint32 rawCount = ret.value.uint32;
        CmpiMBService mb(_broker, _log);
        // A fresh output list, so the Value answered below can only come from the second call and
        // not be left over from the raw one.
        CmpiArgs out2 = makeCmpiArgs(CmpiBroker(_broker));
        CmpiData count = mb.invokeMethod(context, widgetPath(1), "Echo", in, out2);
        result.deliver(CmpiName("RawCount"), rawCount);
        result.deliver(CmpiName("Value"), out2.getArg("Value"));
        result.deliver(static_cast<CMPIUint32>(count));
    }

    // What a context carries: "principal=NAME toyentry=0|1".
    static std::string contextText(const CmpiContext& context)
    {
        const CMPIContext* c = context.toCMPI();
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        // A context without a principal is no error: its place in the text is taken by "-".
        CMPIData p = c->ft->getEntry(c, CMPIPrincipal, &st);
        std::string text = "principal=" + (st.rc == CMPI_RC_OK ? CmpiData(p).str() : std::string("-"));
        CMPIData e = c->ft->getEntry(c, "toyentry", &st);
        // The entry counts only if it is there, is a boolean and is true; in every other case the
        // text says 0.
        return text + " toyentry=" + (st.rc == CMPI_RC_OK && e.type == CMPI_boolean && e.value.boolean ? "1" : "0");
    }

    // Up-calls and an indication from a thread of the provider's own.
    void threaded(const CmpiContext& context, CmpiMethodResult& result)
    {
        // The context for the new thread is prepared here, on the request's thread, and attached
        // inside the new one. Using the request's own context over there would break the rule that
        // a context belongs to its thread.
        CMPIContext* tctx = _broker->bft->prepareAttachThread(_broker, context.toCMPI());
        if (tctx == nullptr)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "no thread context");
        CMPIValue yes;
        yes.boolean = 1;
        // Added before the thread starts, so the thread can check that its context still has the
        // entry once it is attached.
        tctx->ft->addEntry(tctx, "toyentry", &yes, CMPI_boolean);
        CMPIUint32 found = 0;
        std::string failure;
        std::thread t([&] {
            CMPIStatus st = _broker->bft->attachThread(_broker, tctx);
            if (st.rc != CMPI_RC_OK) {
                // Returns without detaching, as nothing was attached.
                failure = "attach failed";
                return;
            }
            try {
                CmpiContext c(tctx);
                CMPIStatus est = {CMPI_RC_OK, nullptr};
                CMPIData entry = tctx->ft->getEntry(tctx, "toyentry", &est);
                if (est.rc != CMPI_RC_OK || entry.type != CMPI_boolean || !entry.value.boolean)
                    throw CmpiStatus(CMPI_RC_ERR_FAILED, "the thread context lost its entry");
                CmpiMBService mb(_broker, _log);
                CmpiEnumeration e =
                    mb.enumInstances(c, makeCmpiObjectPath(CmpiBroker(_broker), toyNameSpace, "Toy_Gizmo"), nullptr);
                // The toy has two gizmos, so 2 is the answer to expect.
                while (e.hasNext()) {
                    e.getNext();
                    found++;
                }
                raise(c, "from a thread");
            } catch (const CmpiStatus& s) {
                // An exception that leaves a thread's function ends the whole process, so the
                // status is carried out as text and thrown again after the join.
                failure = s.str();
            }
            // Stands behind the catch, so the thread is detached after a failed up-call as well.
            _broker->bft->detachThread(_broker, tctx);
        });
        // The thread uses found, failure and context by reference, so it must have ended before
        // they are read or go out of scope.
        t.join();
        if (!failure.empty())
            throw CmpiStatus(CMPI_RC_ERR_FAILED, failure);
        result.deliver(found);
    }

    // Answers 1 once as many callers as asked for are inside the provider
    // at the same time, 0 if they never were.
    void rendezvous(CMPIUint32 parties, CmpiMethodResult& result)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        // Each caller remembers the round it came in. The last to arrive resets _arrived, so the
        // others could not tell from that count whether the meeting took place.
        unsigned round = _round;
        // With two parties the first caller makes _arrived 1 and waits; the second makes it 2,
        // starts the next round and answers 1. For 0 or 1 parties the first caller does not wait
        // at all.
        if (++_arrived >= parties) {
            _arrived = 0;
            _round++;
            _met.notify_all();
            result.deliver(CMPIUint32(1));
            return;
        }
        // The wait gives up _mutex, which is what lets the other parties in. Activations share
        // this condition variable, so a wake-up alone proves nothing and the round is compared
        // each time.
        bool met = _met.wait_for(lock, std::chrono::seconds(60), [&] { return _round != round; });
        result.deliver(CMPIUint32(met ? 1 : 0));
    }

    const CMPIBroker* _broker;
    Logger _log;
    std::mutex _mutex;
    std::mutex _serial; // (see Serialise)
    bool _serialise = false;
    unsigned _asked = 0; // instance requests come
    std::condition_variable _met;
    unsigned _population = 3;
    // One map for two purposes: an entry up to _population is a new name for a widget that exists
    // anyway, and one above it is what makes the widget exist.
    std::map<unsigned, std::string> _names; // renamed and made widgets
    unsigned long _made = 0;                // widget instances built for answers
    bool _enabled = false;
    int _filters = 0;
    int _polls = 0;
    unsigned _failActivations = 0;
    bool _refuseRoles = false; // set by "RefuseRoles"
    unsigned _refused = 0;     // association requests refused for their roles
    bool _holdActivations = false;
    unsigned _heldActivations = 0; // waiting for the hold to end
    bool _lastFlag = false; // of the last filter activation or deactivation
    std::string _lastQuery;
    // Starts as if a request without a property list had come, so State reads the same before the
    // first request.
    std::string _lastProperties = "NULL";
    unsigned _arrived = 0, _round = 0;
    CmpiObjectPath _home;
};

// ---- the module's glue: one provider object for all four kinds ----

CmpiProvider* getProvider(const CMPIBroker* broker, const char* name)
{
    static pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    static std::map<std::string, CmpiProvider*> cache;
    // Null is tested first, as neither the comparison nor the map key could be made from it.
    if (name == nullptr || CmpiName(name) != CmpiName("KAVToy"))
        return nullptr;
    pthread_mutex_lock(&mutex);
    // Looking up and building happen under one lock, so factories called at the same time cannot
    // build two providers. A new entry starts out null, which is how the first call is recognised.
    CmpiProvider*& p = cache[name];
    if (p == nullptr) {
        static Logger log("KAVToy");
        p = new ToyProvider(broker, log);
    }
    // p refers to the slot in the map, which may be touched only with the mutex held, so the
    // pointer is copied out before unlocking.
    CmpiProvider* found = p;
    pthread_mutex_unlock(&mutex);
    // Every successful call adds a reference, so a host that asks for all four kinds holds four
    // references to the one provider.
    found->incRefcount();
    return found;
}

} // namespace

extern "C" {

// The cast turns the shared provider into this kind's interface. An unknown name gives null from
// getProvider, the cast of null is null, and so the host gets a null table; the status argument is
// left untouched. The other three entry points work the same way.
KAV_EXPORT CMPIInstanceMI* _Generic_Create_InstanceMI(const CMPIBroker* mb, const CMPIContext*, const char* name,
                                                      CMPIStatus*)
{
    CmpiProvider* p = getProvider(mb, name);
    CmpiInstanceProvider* k = dynamic_cast<CmpiInstanceProvider*>(p);
    return k ? k->getInstanceMI() : nullptr;
}

KAV_EXPORT CMPIAssociationMI* _Generic_Create_AssociationMI(const CMPIBroker* mb, const CMPIContext*,
                                                            const char* name, CMPIStatus*)
{
    CmpiProvider* p = getProvider(mb, name);
    CmpiAssociationProvider* k = dynamic_cast<CmpiAssociationProvider*>(p);
    return k ? k->getAssociationMI() : nullptr;
}

KAV_EXPORT CMPIMethodMI* _Generic_Create_MethodMI(const CMPIBroker* mb, const CMPIContext*, const char* name,
                                                  CMPIStatus*)
{
    CmpiProvider* p = getProvider(mb, name);
    CmpiMethodProvider* k = dynamic_cast<CmpiMethodProvider*>(p);
    return k ? k->getMethodMI() : nullptr;
}

// Filters activated through this table and alerts sent by Raise meet in the same object, because
// it comes from the same cache as the method table.
KAV_EXPORT CMPIIndicationMI* _Generic_Create_IndicationMI(const CMPIBroker* mb, const CMPIContext*,
                                                          const char* name, CMPIStatus*)
{
    CmpiProvider* p = getProvider(mb, name);
    CmpiIndicationProvider* k = dynamic_cast<CmpiIndicationProvider*>(p);
    return k ? k->getIndicationMI() : nullptr;
}

} // extern "C"
