// The life of an indication subscription in the object manager: the paths
// it answers found again by any name of this host, the filter and handler
// it names kept while it names them, what selects indications changed only
// where the change takes effect, and a subscription its provider refuses
// leaving nothing behind.

#include <mutex>
#include <string>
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
