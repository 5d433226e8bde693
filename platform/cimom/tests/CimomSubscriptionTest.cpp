// The life of an indication subscription in the object manager: the paths
// it answers found again by any name of this host, the filter and handler
// it names kept while it names them, what selects indications changed only
// where the change takes effect, a subscription its provider refuses
// leaving nothing behind, its ends deactivating what it activated under
// other threads' changes, the source namespaces it selects from, and the
// subscription as the association of its filter and handler.

#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::Toy;

namespace {

std::vector<std::string> names(Toy& toy, const std::string& cls)
{
    std::vector<std::string> out;
    const json answer = toy.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", cls}});
    for (const json& p : answer["paths"])
        out.push_back(p.get<std::string>());
    return out;
}

std::string onHost(const std::string& host, const std::string& path)
{
    return "//" + host + "/" + path;
}

std::string subscriptionPath(const std::string& filter, const std::string& handler)
{
    return "root/interop:CIM_IndicationSubscription.Filter=" + json(filter).dump() + ",Handler=" + json(handler).dump();
}

json createSubscription(const std::string& filter, const std::string& handler)
{
    return {{"op", "create"},
            {"path", subscriptionPath(filter, handler)},
            {"properties",
             {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
              {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}};
}

json createFilter(const std::string& name, const std::string& query)
{
    return {{"op", "create"},
            {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=" +
                         json(name).dump()},
            {"properties",
             {{{"name", "Query"}, {"type", "string"}, {"value", query}},
              {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}}}};
}

json modify(const std::string& path, const std::string& property, const std::string& type, const std::string& value)
{
    return {{"op", "modify"},
            {"path", path},
            {"properties", {{{"name", property}, {"type", type}, {"value", value}}}},
            {"propertyList", {property}}};
}

std::string propertyOf(Toy& toy, const std::string& path, const std::string& name)
{
    const json answer = toy.call({{"op", "get"}, {"path", path}});
    for (const json& p : answer["instances"][0]["properties"])
        if (p["name"] == name)
            return p["value"].get<std::string>();
    return "(none)";
}

// What reaches a watcher of every namespace and an exporter while it is
// there, from the raising thread.
class Caught {
public:
    explicit Caught(Toy& toy) : _toy(toy)
    {
        _watcher = toy.om().addWatcher("", [this](const std::string&, const CMPIInstance*) {
            std::lock_guard<std::mutex> lock(_mutex);
            _seen.push_back("watcher");
            return true;
        });
        _exporter = toy.om().addExporter(
            [this](const std::string&, const CMPIInstance*, const std::vector<std::string>& to) {
                std::lock_guard<std::mutex> lock(_mutex);
                for (const std::string& d : to)
                    _seen.push_back(d);
                return true;
            });
    }
    ~Caught()
    {
        _toy.om().removeWatcher(_watcher);
        _toy.om().removeExporter(_exporter);
    }
    // What the toy's raise reached.
    std::vector<std::string> raise()
    {
        _toy.raise("caught");
        std::lock_guard<std::mutex> lock(_mutex);
        return std::exchange(_seen, {});
    }

private:
    Toy& _toy;
    std::mutex _mutex;
    std::vector<std::string> _seen;
    int _watcher, _exporter;
};

const std::vector<std::string> delivered = {"watcher", "http://localhost:1/a"};

std::string handlerPath(const std::string& name)
{
    return "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\",Name=" +
           json(name).dump();
}

json createHandler(const std::string& name)
{
    return {{"op", "create"},
            {"path", handlerPath(name)},
            {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost:1/a"}}}}};
}

// A path's text without its namespace, as a bare instance name gives it.
std::string withoutNameSpace(const std::string& path)
{
    return path.substr(path.find(':') + 1);
}

// The object manager asked directly, on the caller's thread: many times
// faster than through the socket, so that two threads' requests meet
// wherever they can. Answers the status the request fails with, or OK.
class Direct {
public:
    explicit Direct(Toy& toy) : _om(toy.om()), _ctx(_om.requestContext("root")) {}
    ~Direct() { Cimom::deleteContext(_ctx); }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;
    int remove(const std::string& path)
    {
        return status(path, [&](const CMPIObjectPath* op) { _om.deleteInstance(Cimom::contextOf(_ctx), op); });
    }
    int create(const json& request)
    {
        return status(request["path"], [&](const CMPIObjectPath* op) {
            CMPIInstance* inst = Cimom::newInstance(op);
            for (const json& p : request["properties"]) {
                CMPIData d = Cimom::jsonToData(p);
                inst->ft->setProperty(inst, p["name"].get<std::string>().c_str(), &d.value, d.type);
                Cimom::freeData(d);
            }
            try {
                CMPIObjectPath* made = _om.createInstance(Cimom::contextOf(_ctx), op, inst);
                made->ft->release(made);
            } catch (...) {
                inst->ft->release(inst);
                throw;
            }
            inst->ft->release(inst);
        });
    }
    int setQuery(const std::string& path, const std::string& query)
    {
        return status(path, [&](const CMPIObjectPath* op) {
            CMPIInstance* inst = Cimom::newInstance(op);
            inst->ft->setProperty(inst, "Query", reinterpret_cast<const CMPIValue*>(query.c_str()), CMPI_chars);
            const char* props[] = {"Query", nullptr};
            try {
                _om.modifyInstance(Cimom::contextOf(_ctx), op, inst, props);
            } catch (...) {
                inst->ft->release(inst);
                throw;
            }
            inst->ft->release(inst);
        });
    }

    // The paths an association request answers (of the instances it
    // answers, for References and Associators).
    std::vector<std::string> associations(Cimom::ObjectManager::AssocOp what, const std::string& path)
    {
        std::vector<std::string> out;
        status(path, [&](const CMPIObjectPath* op) {
            _om.associations(what, Cimom::contextOf(_ctx), op, nullptr, nullptr, nullptr, nullptr, nullptr,
                             [&](const CMPIData& d) {
                                 CMPIObjectPath* p = d.type == CMPI_ref ? d.value.ref
                                                                        : d.value.inst->ft->getObjectPath(d.value.inst, nullptr);
                                 out.push_back(CmpiCpp::CmpiObjectPath(static_cast<const CMPIObjectPath*>(p)).str());
                                 if (d.type != CMPI_ref)
                                     p->ft->release(p);
                             });
        });
        return out;
    }

private:
    template <typename F> int status(const std::string& path, F f)
    {
        CMPIObjectPath* op = Cimom::parseObjectPath(path);
        int rc = CMPI_RC_OK;
        try {
            f(op);
        } catch (const CmpiCpp::CmpiStatus& s) {
            rc = s.getRC();
        }
        op->ft->release(op);
        return rc;
    }
    Cimom::ObjectManager& _om;
    Cimom::OmContext* _ctx;
};

// Runs first on this thread and, on another, tries `then` again and again
// from before first begins until it succeeds: at the latest once first
// has returned, else it counts as failed. Answers whether it succeeded.
template <typename First, typename Then> bool meanwhile(Toy& toy, First first, Then then)
{
    std::atomic<bool> done{false};
    bool succeeded = false;
    std::thread other([&] {
        Direct d(toy);
        for (;;) {
            const bool last = done.load();
            if (then(d) == CMPI_RC_OK) {
                succeeded = true;
                return;
            }
            if (last)
                return;
        }
    });
    {
        Direct d(toy);
        first(d);
    }
    done = true;
    other.join();
    return succeeded;
}

} // namespace

// A subscription's Filter and Handler come back to a client with the host
// it reaches this server by (the CIM-XML front writes "localhost"): any
// name of this host finds what it names, in a path sent back or in a new
// subscription's references; another host's name does not.
TEST(CimomSubscription, AReferenceByAnyNameOfThisHostFindsWhatItNames)
{
    Toy toy;
    toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/a");
    const std::string filter = names(toy, "CIM_IndicationFilter").at(0);
    const std::string handler = names(toy, "CIM_IndicationHandlerCIMXML").at(0);
    char own[256] = {};
    ASSERT_EQ(0, gethostname(own, sizeof own - 1));
    const struct {
        std::string host;
        bool found;
    } cases[] = {
        {"localhost", true}, {"LocalHost:5988", true},        {"127.0.0.1", true},  {"127.1.2.3", true},
        {"[::1]:5989", true}, {own, true},                    {"10.0.0.1", false}, {"elsewhere.invalid", false},
        {"localhost.invalid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const int want = c.found ? CMPI_RC_OK : CMPI_RC_ERR_NOT_FOUND;
        const std::string sub = subscriptionPath(onHost(c.host, filter), onHost(c.host, handler));
        EXPECT_EQ(want, toy.failure({{"op", "get"}, {"path", sub}}).getRC());
        EXPECT_EQ(want, toy.failure({{"op", "get"}, {"path", onHost(c.host, filter)}}).getRC());
        // The same subscription again, by that name, is one that exists.
        if (c.found) {
            EXPECT_EQ(CMPI_RC_ERR_ALREADY_EXISTS,
                      toy.failure(createSubscription(onHost(c.host, filter), onHost(c.host, handler))).getRC());
        }
    }
    // A subscription whose references name this host selects and exports
    // as one without a host, and goes by its path as it is answered.
    toy.call({{"op", "delete"}, {"path", names(toy, "CIM_IndicationSubscription").at(0)}});
    Caught caught(toy);
    EXPECT_TRUE(caught.raise().empty());
    std::string made = toy.call(createSubscription(onHost("localhost", filter), onHost("localhost", handler)))["path"];
    EXPECT_EQ(delivered, caught.raise());
    EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "get"}, {"path", made}}).getRC());
    toy.call({{"op", "delete"}, {"path", subscriptionPath(onHost("127.0.0.1", filter), handler)}});
    EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
    EXPECT_TRUE(caught.raise().empty());
}

// A filter and handler kept under another host's name are what a
// subscription's references name by that name in any case: it is made,
// found again, found from them, and keeps them while it names them.
TEST(CimomSubscription, AnotherHostsNameInAnyCaseFindsWhatItNames)
{
    Toy toy;
    json f = createFilter("a", "SELECT * FROM Toy_Alert"), h = createHandler("a");
    f["path"] = onHost("Elsewhere.Example", f["path"]);
    h["path"] = onHost("Elsewhere.Example", h["path"]);
    const std::string filter = toy.call(f)["path"], handler = toy.call(h)["path"];
    auto as = [](const std::string& host, const std::string& path) {
        return onHost(host, path.substr(path.find('/', 2) + 1));
    };
    const std::string sub = toy.call(createSubscription(as("ELSEWHERE.EXAMPLE", filter), as("elsewhere.example", handler)))["path"];
    EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "get"}, {"path", sub}}).getRC());
    EXPECT_EQ(CMPI_RC_OK,
              toy.failure({{"op", "get"}, {"path", subscriptionPath(as("elsewhere.EXAMPLE", filter), handler)}}).getRC());
    EXPECT_EQ(CMPI_RC_ERR_ALREADY_EXISTS, toy.failure(createSubscription(filter, as("ELSEWHERE.example", handler))).getRC());
    for (const std::string& end : {as("elsewhere.example", filter), as("ELSEWHERE.EXAMPLE", handler)}) {
        SCOPED_TRACE(end);
        EXPECT_EQ(1u, toy.call({{"op", "referenceNames"}, {"path", end}})["paths"].size());
        EXPECT_EQ(CMPI_RC_ERR_FAILED, toy.failure({{"op", "delete"}, {"path", end}}).getRC());
    }
    // Another host's name is no name of this one.
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND,
              toy.failure(createSubscription(as("localhost", filter), as("localhost", handler))).getRC());
    toy.call({{"op", "delete"}, {"path", subscriptionPath(as("Elsewhere.example", filter), handler)}});
    EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
}

// A subscription naming its filter and handler without the keys they may
// leave out (as they were made) names what was kept with them filled: it
// selects, and its indications are exported to the handler's destination.
TEST(CimomSubscription, ASubscriptionNamingWithoutTheKeysFilledExportsToItsHandler)
{
    Toy toy;
    Caught caught(toy);
    const json filter = createFilter("a", "SELECT * FROM Toy_Alert"), handler = createHandler("a");
    toy.call(filter);
    toy.call(handler);
    toy.call(createSubscription(filter["path"], handler["path"]));
    EXPECT_EQ(delivered, caught.raise());
}

// Neither a filter nor a handler goes while a subscription names it,
// however the reference names its host: the delete is refused, naming
// the subscription, and the subscription goes on selecting. Once the
// subscription has gone, so may they.
TEST(CimomSubscription, AFilterOrHandlerASubscriptionNamesIsKept)
{
    for (const char* host : {"", "localhost"}) {
        SCOPED_TRACE(host);
        Toy toy;
        toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/a");
        const std::string filter = names(toy, "CIM_IndicationFilter").at(0);
        const std::string handler = names(toy, "CIM_IndicationHandlerCIMXML").at(0);
        if (*host) {
            toy.call({{"op", "delete"}, {"path", names(toy, "CIM_IndicationSubscription").at(0)}});
            toy.call(createSubscription(onHost(host, filter), onHost(host, handler)));
        }
        const std::string sub = names(toy, "CIM_IndicationSubscription").at(0);
        Caught caught(toy);
        for (const std::string& named : {filter, handler}) {
            CmpiCpp::CmpiStatus no = toy.failure({{"op", "delete"}, {"path", named}});
            EXPECT_EQ(CMPI_RC_ERR_FAILED, no.getRC()) << no.str();
            EXPECT_NE(std::string::npos, no.getMsg().find("subscription " + sub)) << no.str();
            EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "get"}, {"path", named}}).getRC());
        }
        EXPECT_EQ(delivered, caught.raise());
        toy.call({{"op", "delete"}, {"path", sub}});
        for (const std::string& named : {filter, handler})
            EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "delete"}, {"path", named}}).getRC());
    }
}

// A change to what an active subscription selects by is refused (the
// subscriptions would go on selecting as before); the same value again,
// and any other property, is taken. A filter no subscription names takes
// a new query, and the subscription made after selects by it.
TEST(CimomSubscription, WhatSelectsIsChangedOnlyWhereTheChangeTakesEffect)
{
    const struct {
        const char* what;
        const char* of; // "filter", "handler" or "subscription"
        std::string property, type, value;
        int rc;
    } cases[] = {
        {"the query", "filter", "Query", "string", "SELECT * FROM QN_AlertIndication", CMPI_RC_ERR_NOT_SUPPORTED},
        {"the query's language", "filter", "QueryLanguage", "string", "CQL", CMPI_RC_ERR_NOT_SUPPORTED},
        {"the source namespace", "filter", "SourceNamespace", "string", "root/qnz", CMPI_RC_ERR_NOT_SUPPORTED},
        {"the query as it was", "filter", "Query", "string", "SELECT * FROM Toy_Alert", CMPI_RC_OK},
        {"another property of the filter", "filter", "Description", "string", "alerts", CMPI_RC_OK},
        {"the subscription's filter", "subscription", "Filter", "ref", "other filter", CMPI_RC_ERR_NOT_SUPPORTED},
        {"the subscription's handler", "subscription", "Handler", "ref", "other handler", CMPI_RC_ERR_NOT_SUPPORTED},
        {"the subscription's filter by this host", "subscription", "Filter", "ref", "filter on localhost", CMPI_RC_OK},
        {"another property of the subscription", "subscription", "SubscriptionState", "string", "2", CMPI_RC_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Toy toy;
        toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/a");
        const std::string other = toy.call(createFilter("other", "SELECT * FROM CIM_AlertIndication"))["path"];
        const std::string filter = names(toy, "CIM_IndicationFilter").at(0) == other
                                       ? names(toy, "CIM_IndicationFilter").at(1)
                                       : names(toy, "CIM_IndicationFilter").at(0);
        const std::string handler = names(toy, "CIM_IndicationHandlerCIMXML").at(0);
        const std::string sub = names(toy, "CIM_IndicationSubscription").at(0);
        std::string value = c.value;
        if (value == "other filter")
            value = other;
        else if (value == "other handler")
            value = "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\",Name=\"b\"";
        else if (value == "filter on localhost")
            value = onHost("localhost", filter);
        const std::string path = std::string(c.of) == "filter" ? filter : sub;
        const std::string was = propertyOf(toy, path, c.property);
        CmpiCpp::CmpiStatus st = toy.failure(modify(path, c.property, c.type, value));
        EXPECT_EQ(c.rc, st.getRC()) << st.str();
        if (c.rc != CMPI_RC_OK) {
            EXPECT_EQ(was, propertyOf(toy, path, c.property));
        }
        // The subscription selects as it did, whatever was asked.
        Caught caught(toy);
        EXPECT_EQ(delivered, caught.raise());
        EXPECT_NE(std::string::npos, toy.state().find("enabled=1 filters=1 query=SELECT * FROM Toy_Alert"));
    }
    // A filter no subscription names.
    Toy toy;
    std::string filter = toy.call(createFilter("q", "SELECT * FROM QN_AlertIndication"))["path"];
    toy.call(modify(filter, "Query", "string", "SELECT * FROM Toy_Alert"));
    std::string handler =
        toy.call({{"op", "create"},
                  {"path", "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
                           "Name=\"q\""},
                  {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost:1/a"}}}}})
            ["path"];
    toy.call(createSubscription(filter, handler));
    EXPECT_NE(std::string::npos, toy.state().find("enabled=1 filters=1 query=SELECT * FROM Toy_Alert"));
    Caught caught(toy);
    EXPECT_EQ(delivered, caught.raise());
}

// A subscription whose activation its provider refuses is not kept and
// selects nothing, and the provider is left as it was: the next
// subscription is its first again, and enables its indications.
TEST(CimomSubscription, ARefusedActivationLeavesNothingBehind)
{
    Toy toy;
    Caught caught(toy);
    toy.failActivations(1);
    std::string filter = toy.call(createFilter("a", "SELECT * FROM Toy_Alert"))["path"];
    std::string handler =
        toy.call({{"op", "create"},
                  {"path", "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
                           "Name=\"a\""},
                  {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost:1/a"}}}}})
            ["path"];
    CmpiCpp::CmpiStatus no = toy.failure(createSubscription(filter, handler));
    EXPECT_EQ(CMPI_RC_ERR_FAILED, no.getRC()) << no.str();
    EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
    EXPECT_TRUE(caught.raise().empty());
    EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0"));
    // Made again: the provider's first filter.
    toy.call(createSubscription(filter, handler));
    EXPECT_NE(std::string::npos, toy.state().find("enabled=1 filters=1")) << toy.state();
    EXPECT_NE(std::string::npos, toy.state().find("flag=1")) << toy.state();
    EXPECT_EQ(delivered, caught.raise());
}

// A subscription's end tells its providers of it with what they were asked
// to activate it, whatever another thread does to its filter the moment
// the subscription has gone: deletes it, or gives it a query of another
// class (rounds of two threads, each meeting leaving the toy's count of
// active filters one higher where the end reads the filter again).
TEST(CimomSubscription, AnEndedSubscriptionDeactivatesWhatActivatedIt)
{
    for (const std::string meantime : {"its filter deleted", "its filter's query changed"}) {
        SCOPED_TRACE(meantime);
        Toy toy;
        Direct direct(toy);
        for (int round = 0; round < 300; round++) {
            const std::string name = "r" + std::to_string(round);
            const json filter = createFilter(name, "SELECT * FROM Toy_Alert"), handler = createHandler(name);
            const json sub = createSubscription(filter["path"], handler["path"]);
            ASSERT_EQ(CMPI_RC_OK, direct.create(filter));
            ASSERT_EQ(CMPI_RC_OK, direct.create(handler));
            ASSERT_EQ(CMPI_RC_OK, direct.create(sub));
            const bool after = meanwhile(
                toy, [&](Direct& d) { EXPECT_EQ(CMPI_RC_OK, d.remove(sub["path"])); },
                [&](Direct& d) {
                    return meantime == "its filter deleted" ? d.remove(filter["path"])
                                                            : d.setQuery(filter["path"], "SELECT * FROM CIM_InstCreation");
                });
            ASSERT_TRUE(after) << round;
            direct.remove(filter["path"]);
            ASSERT_EQ(CMPI_RC_OK, direct.remove(handler["path"]));
        }
        EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
        EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0 ")) << toy.state();
    }
}

// The same, the change made each time at the moment it may land: once the
// subscription is out of the store, before its providers are told.
TEST(CimomSubscription, AnEndedSubscriptionDeactivatesWhatActivatedItWhateverItsFilterBecame)
{
    for (const std::string meantime : {"its filter deleted", "its filter's query changed"}) {
        SCOPED_TRACE(meantime);
        const json filter = createFilter("a", "SELECT * FROM Toy_Alert"), handler = createHandler("a");
        const json sub = createSubscription(filter["path"], handler["path"]);
        Toy* self = nullptr;
        int changed = -1;
        Toy toy("", Cimom::ServerLimits(), "", [&](Cimom::Config& config) {
            config.subscriptionTakenOut = [&] {
                Direct d(*self);
                changed = meantime == "its filter deleted" ? d.remove(filter["path"])
                                                           : d.setQuery(filter["path"], "SELECT * FROM CIM_InstCreation");
            };
        });
        self = &toy;
        toy.call(filter);
        toy.call(handler);
        toy.call(sub);
        EXPECT_NE(std::string::npos, toy.state().find("enabled=1 filters=1 ")) << toy.state();
        toy.call({{"op", "delete"}, {"path", sub["path"]}});
        EXPECT_EQ(CMPI_RC_OK, changed);
        EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0 ")) << toy.state();
    }
}

// A subscription deleted while its provider is still being asked to
// activate it (the toy holds the activation) is not deactivated before it
// is active: its create, finding it gone, deactivates it, and the
// provider is left with none active.
TEST(CimomSubscription, ASubscriptionDeletedAsItIsActivatedLeavesNoneActive)
{
    Toy toy;
    const json filter = createFilter("a", "SELECT * FROM Toy_Alert"), handler = createHandler("a");
    const json sub = createSubscription(filter["path"], handler["path"]);
    toy.call(filter);
    toy.call(handler);
    auto hold = [&](bool on) {
        toy.invoke(ToyTest::widget1, "HoldActivations", json::array({{{"name", "Hold"}, {"type", "boolean"}, {"value", on}}}));
    };
    hold(true);
    std::atomic<bool> made{false};
    std::thread creating([&] {
        Direct d(toy);
        EXPECT_EQ(CMPI_RC_OK, d.create(sub));
        made = true;
    });
    // (The create has stored the subscription once its activation waits.)
    while (!made && toy.state().find(" held=1") == std::string::npos) {
    }
    EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "delete"}, {"path", sub["path"]}}).getRC());
    EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0 ")) << toy.state();
    hold(false);
    creating.join();
    EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
    EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0 ")) << toy.state();
    // The provider goes on as one with none active: the next is its first.
    toy.call(sub);
    EXPECT_NE(std::string::npos, toy.state().find("enabled=1 filters=1 ")) << toy.state();
    EXPECT_NE(std::string::npos, toy.state().find("flag=1")) << toy.state();
}

// A reference property stays a reference whatever form a modify's value
// comes in: a subscription's Filter or Handler sent back as the text of
// the same path is read as that reference (the same, so taken), a text
// that names no path is refused, and a null is one of a reference (and
// refused here, as no key is null). The
// subscription, naming them as it did, deactivates its filter as it ends.
TEST(CimomSubscription, AReferencePropertyStaysAReferenceWhateverFormItsValueComesIn)
{
    const struct {
        const char* what;
        const char* type;
        json value; // "same": the path it names
        int rc;
    } forms[] = {
        {"the reference", "ref", "same", CMPI_RC_OK},
        {"its text", "string", "same", CMPI_RC_OK},
        {"a text naming no path", "string", "no path", CMPI_RC_ERR_TYPE_MISMATCH},
        {"a null string", "string", nullptr, CMPI_RC_ERR_INVALID_PARAMETER},
        {"a null reference", "ref", nullptr, CMPI_RC_ERR_INVALID_PARAMETER},
    };
    for (const char* role : {"Filter", "Handler"})
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(role) + ": " + f.what);
            Toy toy;
            const std::string sub = toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/a");
            const std::string named = propertyOf(toy, sub, role);
            const json value = f.value == "same" ? json(named) : f.value;
            CmpiCpp::CmpiStatus st = toy.failure({{"op", "modify"},
                                                  {"path", sub},
                                                  {"properties", {{{"name", role}, {"type", f.type}, {"value", value}}}}});
            EXPECT_EQ(f.rc, st.getRC()) << st.str();
            const json got = toy.call({{"op", "get"}, {"path", sub}});
            for (const json& p : got["instances"][0]["properties"]) {
                if (p["name"] == role) {
                    EXPECT_EQ("ref", p["type"]) << p.dump();
                    EXPECT_EQ(named, p["value"]) << p.dump();
                }
            }
            toy.call({{"op", "delete"}, {"path", sub}});
            EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0 ")) << toy.state();
        }
}

// A Filter or Handler given without a namespace (a bare instance name, as
// a client may send one) names an instance in the subscription's own: the
// subscription is made, selects and delivers, keeps what it names from
// deletion, and is found and deleted by its path in either form.
TEST(CimomSubscription, AReferenceWithoutANamespaceIsTheSubscriptionsOwn)
{
    const struct {
        const char* what;
        bool bareFilter, bareHandler;
    } cases[] = {{"the filter", true, false}, {"the handler", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Toy toy;
        Caught caught(toy);
        const std::string filter = toy.call(createFilter("a", "SELECT * FROM Toy_Alert"))["path"];
        const std::string handler = toy.call(createHandler("a"))["path"];
        const std::string f = c.bareFilter ? withoutNameSpace(filter) : filter;
        const std::string h = c.bareHandler ? withoutNameSpace(handler) : handler;
        CmpiCpp::CmpiStatus made = toy.failure(createSubscription(f, h));
        ASSERT_EQ(CMPI_RC_OK, made.getRC()) << made.str();
        EXPECT_EQ(delivered, caught.raise());
        for (const std::string& named : {filter, handler})
            EXPECT_EQ(CMPI_RC_ERR_FAILED, toy.failure({{"op", "delete"}, {"path", named}}).getRC()) << named;
        const std::string sub = names(toy, "CIM_IndicationSubscription").at(0);
        EXPECT_EQ(subscriptionPath(filter, handler), sub);
        EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "get"}, {"path", subscriptionPath(f, h)}}).getRC());
        EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "delete"}, {"path", subscriptionPath(f, h)}}).getRC());
        EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
        EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0 ")) << toy.state();
    }
}

// A subscription naming a filter or a handler that is not there is
// refused as not found, and nothing of it is kept or activated.
TEST(CimomSubscription, ASubscriptionToWhatIsNotThereIsRefused)
{
    for (const char* missing : {"filter", "handler"}) {
        SCOPED_TRACE(missing);
        Toy toy;
        Caught caught(toy);
        const std::string filter = toy.call(createFilter("a", "SELECT * FROM Toy_Alert"))["path"];
        const std::string handler = toy.call(createHandler("a"))["path"];
        const std::string other = std::string(missing) == "filter"
                                      ? "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\","
                                        "Name=\"b\""
                                      : handlerPath("b");
        CmpiCpp::CmpiStatus no = toy.failure(std::string(missing) == "filter" ? createSubscription(other, handler)
                                                                             : createSubscription(filter, other));
        EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, no.getRC()) << no.str();
        EXPECT_NE(std::string::npos, no.getMsg().find(std::string("no ") + missing)) << no.str();
        EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
        EXPECT_TRUE(caught.raise().empty());
        EXPECT_NE(std::string::npos, toy.state().find("enabled=0 filters=0 ")) << toy.state();
    }
}

// A filter's source namespace is the first of its SourceNamespaces where
// it names one, else its SourceNamespace; a change to either under a
// subscription is refused, the same value again taken.
TEST(CimomSubscription, TheFirstOfTheSourceNamespacesSelects)
{
    const struct {
        const char* what;
        json sourceNamespaces; // null: none
        const char* sourceNamespace; // null: none
        bool selects;
    } cases[] = {
        {"SourceNamespaces alone", {"root/toy"}, nullptr, true},
        {"the first of SourceNamespaces", {"root/toy", "root/interop"}, "root/interop", true},
        {"SourceNamespaces before SourceNamespace", {"root/interop"}, "root/toy", false},
        {"an empty SourceNamespaces", json::array(), "root/toy", true},
        {"a null SourceNamespaces", nullptr, "root/toy", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Toy toy;
        Caught caught(toy);
        json properties = {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM Toy_Alert"}},
                           {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true}, {"value", c.sourceNamespaces}}};
        if (c.sourceNamespace)
            properties.push_back({{"name", "SourceNamespace"}, {"type", "string"}, {"value", c.sourceNamespace}});
        const std::string filter =
            toy.call({{"op", "create"},
                      {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"a\""},
                      {"properties", properties}})["path"];
        const std::string handler = toy.call(createHandler("a"))["path"];
        toy.call(createSubscription(filter, handler));
        EXPECT_EQ(c.selects ? delivered : std::vector<std::string>(), caught.raise());
        EXPECT_NE(std::string::npos, toy.state().find(c.selects ? "filters=1 " : "filters=0 ")) << toy.state();
        auto change = [&](const json& value) {
            return toy
                .failure({{"op", "modify"},
                          {"path", filter},
                          {"properties", {{{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true}, {"value", value}}}},
                          {"propertyList", {"SourceNamespaces"}}})
                .getRC();
        };
        EXPECT_EQ(CMPI_RC_ERR_NOT_SUPPORTED, change({"root/qnz"}));
        EXPECT_EQ(CMPI_RC_OK, change(c.sourceNamespaces));
        // (A namespace's name has no case.)
        json upper = c.sourceNamespaces;
        for (json& ns : upper)
            for (char& ch : ns.get_ref<std::string&>())
                ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(CMPI_RC_OK, change(upper));
        EXPECT_EQ(c.selects ? delivered : std::vector<std::string>(), caught.raise());
    }
}

namespace {

// The toy with a subscription in root/interop of its alerts to
// http://localhost:1/a, and the paths of its filter and handler, kept in
// ends (the subscription's namespace, or the other interop namespace).
struct Subscribed {
    Toy toy;
    std::string filter, handler;
    explicit Subscribed(const std::string& ends = "root/interop")
    {
        if (ends == "root/interop") {
            toy.subscribe("a", "SELECT * FROM Toy_Alert", "root/toy", "http://localhost:1/a");
            filter = names(toy, "CIM_IndicationFilter").at(0);
            handler = names(toy, "CIM_IndicationHandlerCIMXML").at(0);
            return;
        }
        json f = createFilter("a", "SELECT * FROM Toy_Alert"), h = createHandler("a");
        for (json* made : {&f, &h}) {
            std::string path = (*made)["path"];
            (*made)["path"] = ends + path.substr(path.find(':'));
        }
        filter = toy.call(f)["path"];
        handler = toy.call(h)["path"];
        toy.call(createSubscription(filter, handler));
    }
};

// The classes of the items an answer holds, and whether each path in it
// is found again.
std::multiset<std::string> classesOf(Toy& toy, const json& answer)
{
    std::multiset<std::string> out;
    const json& items = answer.contains("paths") ? answer["paths"] : answer["instances"];
    for (const json& item : items) {
        const std::string path = item.is_string() ? item.get<std::string>() : item["path"].get<std::string>();
        EXPECT_EQ(CMPI_RC_OK, toy.failure({{"op", "get"}, {"path", path}}).getRC()) << path;
        out.insert(path.substr(path.find(':') + 1, path.find('.') - path.find(':') - 1));
    }
    return out;
}

} // namespace

// A subscription is the association of its filter and handler, in
// whatever namespace it is kept: found from either by References,
// Associators and their names, as the association class, the result class
// and the roles ask; a filter no subscription names has none.
TEST(CimomSubscription, ASubscriptionAssociatesItsFilterAndHandler)
{
    for (const char* ends : {"root/interop", "interop"}) {
        SCOPED_TRACE(std::string("the filter and handler in ") + ends);
        Subscribed subscribed(ends);
        Toy& toy = subscribed.toy;
        const std::string &filter = subscribed.filter, &handler = subscribed.handler;
        const std::string lone = toy.call(createFilter("lone", "SELECT * FROM Toy_Alert"))["path"];
        const std::string sub = "CIM_IndicationSubscription", f = "CIM_IndicationFilter", h = "CIM_IndicationHandlerCIMXML";
        const struct {
            const char* op;
            const std::string& from;
            json more;
            std::multiset<std::string> answer;
        } cases[] = {
            {"referenceNames", filter, json::object(), {sub}},
            {"referenceNames", handler, json::object(), {sub}},
            {"references", handler, json::object(), {sub}},
            {"referenceNames", filter, {{"role", "filter"}, {"resultClass", "CIM_AbstractIndicationSubscription"}}, {sub}},
            {"referenceNames", filter, {{"role", "Handler"}}, {}},
            {"referenceNames", handler, {{"resultClass", "CIM_ManagedElement"}}, {}},
            {"associatorNames", filter, json::object(), {h}},
            {"associatorNames", handler, json::object(), {f}},
            {"associators", filter, {{"assocClass", sub}, {"resultClass", "CIM_ListenerDestination"}}, {h}},
            {"associatorNames", handler, {{"role", "Handler"}, {"resultRole", "Filter"}}, {f}},
            {"associatorNames", filter, {{"resultRole", "Filter"}}, {}},
            {"associatorNames", filter, {{"resultClass", f}}, {}},
            {"associatorNames", filter, {{"assocClass", "CIM_ManagedElement"}}, {}},
            {"referenceNames", lone, json::object(), {}},
            {"associators", lone, json::object(), {}},
        };
        for (const auto& c : cases) {
            json request = c.more;
            request["op"] = c.op;
            request["path"] = c.from;
            SCOPED_TRACE(request.dump());
            EXPECT_EQ(c.answer, classesOf(toy, toy.call(request)));
        }
        // The far ends are where they are kept.
        EXPECT_EQ(json::array({handler}), toy.call({{"op", "associatorNames"}, {"path", filter}})["paths"]);
        EXPECT_EQ(handler, toy.call({{"op", "associators"}, {"path", filter}})["instances"][0]["path"]);
        // And once the subscription has gone, neither has any.
        toy.call({{"op", "delete"}, {"path", toy.call({{"op", "referenceNames"}, {"path", filter}})["paths"][0]}});
        for (const std::string& end : {filter, handler}) {
            EXPECT_TRUE(toy.call({{"op", "referenceNames"}, {"path", end}})["paths"].empty());
            EXPECT_TRUE(toy.call({{"op", "associators"}, {"path", end}})["instances"].empty());
        }
    }
}

// An association's answer is a set: a filter and handler named by a
// subscription in each interop namespace answer each object once, by
// whichever name of this host they are asked from, in the four
// association operations and their class forms.
TEST(CimomSubscription, AssociationsAnswerEachObjectOnce)
{
    for (const char* ends : {"root/interop", "interop"}) {
        SCOPED_TRACE(std::string("the filter and handler in ") + ends);
        Subscribed subscribed(ends);
        Toy& toy = subscribed.toy;
        const std::string &filter = subscribed.filter, &handler = subscribed.handler;
        // (The one Subscribed makes is in root/interop.)
        json other = createSubscription(filter, handler);
        std::string at = other["path"];
        other["path"] = "interop" + at.substr(at.find(':'));
        CmpiCpp::CmpiStatus made = toy.failure(other);
        ASSERT_EQ(CMPI_RC_OK, made.getRC()) << made.str();
        for (const std::string& from : {filter, onHost("localhost", filter), onHost("127.0.0.1", filter)}) {
            SCOPED_TRACE(from);
            const struct {
                const char* op;
                size_t count;
            } cases[] = {{"associatorNames", 1}, {"associators", 1}, {"referenceNames", 2}, {"references", 2}};
            for (const auto& c : cases) {
                SCOPED_TRACE(c.op);
                const json answer = toy.call({{"op", c.op}, {"path", from}});
                const json& items = answer.contains("paths") ? answer["paths"] : answer["instances"];
                std::set<std::string> distinct;
                for (const json& item : items)
                    distinct.insert(item.is_string() ? item.get<std::string>() : item["path"].get<std::string>());
                EXPECT_EQ(c.count, items.size()) << answer.dump();
                EXPECT_EQ(c.count, distinct.size()) << answer.dump();
            }
        }
        for (const char* op : {"associatorNames", "associators", "referenceNames", "references"}) {
            SCOPED_TRACE(std::string("the class's ") + op);
            const json answer = toy.call({{"op", op}, {"namespace", ends}, {"class", "CIM_IndicationFilter"}});
            std::set<std::string> distinct;
            size_t n = 0;
            for (const auto& item : answer.items())
                if (item.value().is_array())
                    for (const json& one : item.value()) {
                        n++;
                        distinct.insert(one.dump());
                    }
            EXPECT_LT(0u, n) << answer.dump();
            EXPECT_EQ(n, distinct.size()) << answer.dump();
        }
    }
}

// The associations of filters and handlers are answered from what is kept
// as it is kept, while other threads make and end the subscriptions that
// name them (in the filters' namespace and in the other): each answer is
// a subscription, a filter or a handler whole, and what the ends hold once
// the changes are over. (Under ThreadSanitizer, this is the test that
// they are read under the store's lock.)
TEST(CimomSubscription, AssociationsAreAnsweredWhileSubscriptionsComeAndGo)
{
    Toy toy;
    const int pairs = 3, rounds = 150;
    std::vector<std::string> filters, handlers;
    for (int i = 0; i < pairs; i++) {
        const std::string n = "c" + std::to_string(i);
        json f = createFilter(n, "SELECT * FROM Toy_Alert"), h = createHandler(n);
        for (json* made : {&f, &h}) {
            std::string path = (*made)["path"];
            (*made)["path"] = "interop" + path.substr(path.find(':'));
        }
        filters.push_back(toy.call(f)["path"]);
        handlers.push_back(toy.call(h)["path"]);
    }
    // Writer w makes and ends the subscriptions of filter i and handler w,
    // kept in the namespace of its turn.
    auto subscription = [&](int i, int w, int turn) {
        json sub = createSubscription(filters[i], handlers[w]);
        if (turn % 2) {
            std::string path = sub["path"];
            sub["path"] = "interop" + path.substr(path.find(':'));
        }
        return sub;
    };
    std::atomic<int> writing{2};
    std::vector<std::thread> threads;
    for (int w = 0; w < 2; w++)
        threads.emplace_back([&, w] {
            Direct d(toy);
            for (int turn = 0; turn < rounds; turn++)
                for (int i = 0; i < pairs; i++) {
                    const json sub = subscription(i, w, turn);
                    EXPECT_EQ(CMPI_RC_OK, d.create(sub));
                    EXPECT_EQ(CMPI_RC_OK, d.remove(sub["path"]));
                }
            writing--;
        });
    using OM = Cimom::ObjectManager;
    for (int r = 0; r < 2; r++)
        threads.emplace_back([&, r] {
            Direct d(toy);
            auto classOf = [](const std::string& p) { return p.substr(p.find(':') + 1, p.find('.') - p.find(':') - 1); };
            for (int n = 0; writing > 0 || n < 10; n++) {
                const std::string& from = r ? handlers[n % pairs] : filters[n % pairs];
                for (OM::AssocOp what : {OM::References, OM::ReferenceNames, OM::Associators, OM::AssociatorNames})
                    for (const std::string& p : d.associations(what, from)) {
                        const bool associators = what == OM::Associators || what == OM::AssociatorNames;
                        const std::string want = !associators ? "CIM_IndicationSubscription"
                                                 : r           ? "CIM_IndicationFilter"
                                                               : "CIM_IndicationHandlerCIMXML";
                        EXPECT_EQ(want, classOf(p)) << p;
                    }
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(names(toy, "CIM_IndicationSubscription").empty());
    Direct d(toy);
    for (const std::string& end : filters)
        EXPECT_TRUE(d.associations(OM::ReferenceNames, end).empty());
}

// A subscription's path names its Filter and Handler keys as references
// in every answer that carries it, so that a client writes them as such,
// whether the path it was made with gave them as references or as text.
TEST(CimomSubscription, ASubscriptionsPathNamesItsKeysAsReferences)
{
    Subscribed subscribed;
    Toy& toy = subscribed.toy;
    const std::string &filter = subscribed.filter, &handler = subscribed.handler;
    toy.call({{"op", "delete"}, {"path", names(toy, "CIM_IndicationSubscription").at(0)}});
    json create = createSubscription(filter, handler);
    create["refKeys"] = true;
    const json made = toy.call(create);
    const std::string path = made["path"];
    auto request = [](json r) {
        r["refKeys"] = true;
        return r;
    };
    const struct {
        const char* what;
        json answer;
        json::json_pointer keys;
    } cases[] = {
        {"created", made, json::json_pointer("/refKeys")},
        {"enumerated by name",
         toy.call(request({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationSubscription"}})),
         json::json_pointer("/paths/0/refKeys")},
        {"enumerated",
         toy.call(request({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationSubscription"}})),
         json::json_pointer("/instances/0/refKeys")},
        {"got", toy.call(request({{"op", "get"}, {"path", path}})), json::json_pointer("/instances/0/refKeys")},
        {"a reference's name", toy.call(request({{"op", "referenceNames"}, {"path", filter}})),
         json::json_pointer("/paths/0/refKeys")},
        {"a reference", toy.call(request({{"op", "references"}, {"path", handler}})),
         json::json_pointer("/instances/0/refKeys")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.answer.contains(c.keys)) << c.answer.dump();
        const json& keys = c.answer[c.keys];
        EXPECT_TRUE(keys.contains("Filter") && keys.contains("Handler")) << keys.dump();
    }
}
