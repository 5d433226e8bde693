// What one client can take of the object manager: the bytes its store
// keeps, the memory of one request, the room of its connections; a change
// to the store without the memory for it.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CimClient.h"
#include "FailingAllocations.h"
#include "ObjectManager.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

using CimomTest::FailingAllocations;

namespace {

// The object manager with no provider (what it is asked for, it keeps),
// on a socket under a private root. Its log may be told to throw at a line.
class Om {
public:
    explicit Om(const Cimom::ServerLimits& limits = Cimom::ServerLimits(), size_t storeBytes = 256u << 20,
                Cimom::ThreadStarter startThread = Cimom::ThreadStarter())
    {
        KAVTest::writeFile(_root("/etc/kavcimom/providers.reg"), "");
        Cimom::Config config;
        config.registrations = _root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.storeBytes = storeBytes;
        config.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _log += line + "\n";
            if (!_throwAt.empty() && line.compare(0, _throwAt.size(), _throwAt) == 0)
                throw std::runtime_error("the log failed");
        };
        _om.reset(new Cimom::ObjectManager(config));
        socket = _root("/var/run/kavcimom.sock");
        _server.reset(new Cimom::Server(*_om, socket, limits, std::move(startThread)));
    }
    ~Om()
    {
        _server.reset();
        _om.reset();
    }
    // A client whose reads give up after a generous while, so that a
    // server that never answers fails the test instead of hanging it.
    std::unique_ptr<CmpiCpp::CimClient> client()
    {
        std::unique_ptr<CmpiCpp::CimClient> c(new CmpiCpp::CimClient(socket));
        timeval tv = {30, 0};
        setsockopt(c->fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return c;
    }
    json call(const json& request) { return client()->call(request); }
    // The status a request fails with (CMPI_RC_OK when it does not).
    CmpiCpp::CmpiStatus failure(const json& request)
    {
        try {
            call(request);
        } catch (const CmpiCpp::CmpiStatus& s) {
            return s;
        }
        return CmpiCpp::CmpiStatus(CMPI_RC_OK);
    }
    void throwAt(const std::string& start)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _throwAt = start;
    }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _log;
    }
    Cimom::ObjectManager& om() { return *_om; }
    std::string socket;

private:
    KAVTest::TempRoot _root;
    std::mutex _mutex;
    std::string _log, _throwAt;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
};

std::string filter(const std::string& name)
{
    json quoted = name;
    return "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=" + quoted.dump() +
           ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
}

// Properties of a filter: only its query, of that text.
json withQuery(const std::string& text)
{
    return json::array({{{"name", "Query"}, {"type", "string"}, {"value", text}}});
}

json create(const std::string& name, const json& properties)
{
    return {{"op", "create"}, {"path", filter(name)}, {"properties", properties}};
}

// Whether the answer (or the status thrown) says the store is full.
bool full(const CmpiCpp::CmpiStatus& s)
{
    return s.getRC() == CMPI_RC_ERR_FAILED && s.getMsg() == "the store is full";
}

// Waits for the end of a client's connection: false if bytes came
// instead, or nothing within a generous bound.
bool ended(CmpiCpp::CimClient& c)
{
    pollfd p = {c.fd(), POLLIN, 0};
    char byte;
    return poll(&p, 1, 30000) == 1 && recv(c.fd(), &byte, 1, MSG_DONTWAIT) == 0;
}

json ping = {{"op", "ping"}};

std::string quoted(const std::string& text)
{
    return json(text).dump();
}

std::string handler(const std::string& name)
{
    return "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\",Name=" +
           quoted(name) + ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
}

std::string subscription(const std::string& filterPath, const std::string& handlerPath)
{
    return "root/interop:CIM_IndicationSubscription.Filter=" + quoted(filterPath) + ",Handler=" + quoted(handlerPath);
}

json property(const std::string& name, const std::string& type, const std::string& value)
{
    return {{"name", name}, {"type", type}, {"value", value}};
}

// A filter selecting what the object manager's own namespace raises, of
// these properties besides.
json alerts(json more = json::array())
{
    more.push_back(property("Query", "string", "SELECT * FROM CIM_AlertIndication"));
    more.push_back(property("SourceNamespace", "string", "root/interop"));
    return more;
}

json subscribing(const std::string& filterPath, const std::string& handlerPath)
{
    return json::array({property("Filter", "ref", filterPath), property("Handler", "ref", handlerPath)});
}

// The object manager asked directly, on the caller's thread, so that
// nothing but the request allocates while it runs; and what it keeps,
// seen from outside: every filter, handler and subscription, the bytes
// they are charged, and where an alert it raises is exported to.
class Direct {
public:
    explicit Direct(Cimom::ObjectManager& om) : _om(om), _ctx(om.requestContext("root"))
    {
        _exporter = om.addExporter([this](const std::string&, const CMPIInstance*, const std::vector<std::string>& d) {
            _exported.insert(_exported.end(), d.begin(), d.end());
            return true;
        });
    }
    ~Direct()
    {
        _om.removeExporter(_exporter);
        Cimom::deleteContext(_ctx);
    }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

    // An instance made beforehand, as a request carries it.
    struct Made {
        CMPIObjectPath* op;
        CMPIInstance* inst;
        Made(const std::string& path, const json& properties)
            : op(Cimom::parseObjectPath(path)), inst(Cimom::newInstance(op))
        {
            for (const json& p : properties) {
                CMPIData d = Cimom::jsonToData(p);
                inst->ft->setProperty(inst, p["name"].get<std::string>().c_str(), &d.value, d.type);
                Cimom::freeData(d);
            }
        }
        ~Made()
        {
            inst->ft->release(inst);
            op->ft->release(op);
        }
    };
    void create(const Made& m)
    {
        CMPIObjectPath* made = _om.createInstance(ctx(), m.op, m.inst);
        made->ft->release(made);
    }
    void modify(const Made& m) { _om.modifyInstance(ctx(), m.op, m.inst, nullptr); }
    void remove(const Made& m) { _om.deleteInstance(ctx(), m.op); }
    void make(const std::string& path, const json& properties) { create(Made(path, properties)); }
    // An alert whose message is that long, raised in the object manager's
    // own namespace.
    void raise(size_t length)
    {
        Made alert("root/interop:CIM_AlertIndication", json::array({property("Message", "string",
                                                                             std::string(length, 'm'))}));
        _om.deliverIndication(ctx(), "root/interop", alert.inst);
    }

    json kept()
    {
        json state;
        for (const char* cls : {"CIM_IndicationFilter", "CIM_ListenerDestination", "CIM_IndicationSubscription"}) {
            std::vector<std::string> all;
            CMPIObjectPath* op = Cimom::newObjectPath("root/interop", cls);
            _om.enumerate(ctx(), op, nullptr, false,
                          [&](const CMPIData& d) { all.push_back(Cimom::instanceToJson(d.value.inst).dump()); });
            op->ft->release(op);
            std::sort(all.begin(), all.end());
            state[cls] = all;
        }
        state["bytes"] = _om.storedBytes();
        _exported.clear();
        Made alert("root/interop:CIM_AlertIndication", json::array());
        _om.deliverIndication(ctx(), "root/interop", alert.inst);
        std::sort(_exported.begin(), _exported.end());
        state["exported"] = _exported;
        return state;
    }

private:
    const CMPIContext* ctx() const { return Cimom::contextOf(_ctx); }
    Cimom::ObjectManager& _om;
    Cimom::OmContext* _ctx;
    int _exporter;
    std::vector<std::string> _exported;
};

std::string myName()
{
    struct passwd* me = getpwuid(getuid());
    return me ? me->pw_name : "root";
}

// Whatever an instance holds counts against the store's bound: each shape
// of about 8 KiB fills a 64 KiB store after a few, and no more than 8 fit.
// (A key is held twice, in the instance and in the store's index.)
TEST(CimomStore, EveryShapeOfValueCountsAgainstTheBound)
{
    const size_t bound = 64u << 10;
    json names = {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true},
                  {"value", std::vector<std::string>(32, std::string(256, 'n'))}};
    json many = {{"name", "SourceNamespaces"}, {"type", "string"}, {"array", true},
                 {"value", std::vector<std::string>(160, "n")}};
    struct Shape {
        const char* what;
        std::string key; // the name's stem
        json properties;
    } shapes[] = {
        {"a long string", "f", withQuery(std::string(8192, 'q'))},
        {"an array of strings", "f", {names}},
        {"many small elements", "f", {many}},
        {"a long key", std::string(4096, 'k'), json::array()},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        Om om(Cimom::ServerLimits(), bound);
        int made = 0;
        CmpiCpp::CmpiStatus refused(CMPI_RC_OK);
        for (; made < 100; made++) {
            refused = om.failure(create(s.key + std::to_string(made), s.properties));
            if (refused.getRC() != CMPI_RC_OK)
                break;
        }
        EXPECT_TRUE(full(refused)) << refused.str();
        EXPECT_GE(made, 4);
        EXPECT_LE(made, 8);
        EXPECT_EQ(static_cast<size_t>(made), om.call({{"op", "enumerateNames"}, {"namespace", "root/interop"},
                                                      {"class", "CIM_IndicationFilter"}})["paths"]
                                                 .size());
    }
}

// A full store refuses what would grow it, creates and modifies alike, for
// every client (a request for another user, as the CIM-XML front's, too);
// everything else is still answered, and what a modify or a delete gives
// back is room again: the store fills to the same count once emptied.
TEST(CimomStore, AFullStoreRefusesOnlyWhatWouldGrowIt)
{
    Om om(Cimom::ServerLimits(), 64u << 10);
    const std::string big(8192, 'q');
    auto fill = [&](const std::string& stem, const std::string& text) {
        int made = 0;
        while (made < 100 && om.failure(create(stem + std::to_string(made), withQuery(text))).getRC() == CMPI_RC_OK)
            made++;
        return made;
    };
    auto queryOf = [&](const std::string& name) {
        return om.call({{"op", "get"}, {"path", filter(name)}})["instances"][0]["properties"][0]["value"];
    };
    // Filled with large ones, then to the brim with small ones.
    const int made = fill("f", big);
    ASSERT_GE(made, 4);
    const int small = fill("s", "small");
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, om.failure({{"op", "get"}, {"path", filter("f" + std::to_string(made))}}).getRC());
    json forOthers = create("g", withQuery("small"));
    forOthers["user"] = myName();
    struct Case {
        const char* what;
        json request;
    } refused[] = {
        {"a create", create("g", withQuery("small"))},
        {"a create for another user", forOthers},
        {"a modify that grows", {{"op", "modify"}, {"path", filter("f0")}, {"properties", withQuery(big + big)}}},
        {"a modify that adds", {{"op", "modify"}, {"path", filter("f0")},
                                {"properties", {{{"name", "Description"}, {"type", "string"}, {"value", big}}}}}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        CmpiCpp::CmpiStatus no = om.failure(c.request);
        EXPECT_TRUE(full(no)) << no.str();
        EXPECT_EQ(big, queryOf("f0"));
        EXPECT_EQ(1u, om.call({{"op", "get"}, {"path", filter("f0")}})["instances"][0]["properties"].size());
    }
    // Answered meanwhile, for this client and for another user.
    json names = {{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}};
    EXPECT_EQ(static_cast<size_t>(made + small), om.call(names)["paths"].size());
    names["user"] = myName();
    EXPECT_EQ(static_cast<size_t>(made + small), om.call(names)["paths"].size());
    // A modify that shrinks is taken, and leaves room.
    om.call({{"op", "modify"}, {"path", filter("f0")}, {"properties", withQuery("small")}});
    EXPECT_EQ("small", queryOf("f0"));
    EXPECT_EQ(0u, om.failure(create("g", withQuery("small"))).getRC());
    // Emptied, it takes as many again.
    const json kept = om.call(names);
    for (const json& p : kept["paths"])
        om.call({{"op", "delete"}, {"path", p}});
    EXPECT_EQ(made, fill("again", big));
}

// The store's room is what its bound leaves: an instance charged exactly
// what is left is kept, one charged a byte more is refused (a filter's
// charge grows by a byte with each byte of its query).
TEST(CimomStore, AnInstanceThatFillsExactlyWhatIsLeftIsKept)
{
    const size_t bound = 64u << 10;
    Om om(Cimom::ServerLimits(), bound);
    om.call(create("kept", withQuery(std::string(10000, 'k'))));
    const size_t before = om.om().storedBytes();
    om.call(create("room", withQuery("")));
    const size_t base = om.om().storedBytes() - before;
    om.call({{"op", "delete"}, {"path", filter("room")}});
    ASSERT_EQ(before, om.om().storedBytes());
    const size_t left = bound - before;
    ASSERT_GT(left, base);
    CmpiCpp::CmpiStatus over = om.failure(create("room", withQuery(std::string(left - base + 1, 'q'))));
    EXPECT_TRUE(full(over)) << over.str();
    EXPECT_EQ(before, om.om().storedBytes());
    EXPECT_EQ(CMPI_RC_OK, om.failure(create("room", withQuery(std::string(left - base, 'q')))).getRC());
    EXPECT_EQ(bound, om.om().storedBytes());
    EXPECT_TRUE(full(om.failure(create("more", withQuery("")))));
}

// What a modify makes of an instance is what it is charged from then on,
// and what its delete gives back: modified and deleted over and over,
// grown or shrunk, it leaves the room the store reports as it was beside
// what else is kept.
TEST(CimomStore, AModifiedInstanceGivesBackWhatItTakesNow)
{
    Om om(Cimom::ServerLimits(), 64u << 10);
    om.call(create("kept", withQuery(std::string(2048, 'k'))));
    const size_t before = om.om().storedBytes();
    const std::string big(8192, 'q');
    const struct {
        const char* what;
        std::string made, modified;
    } cases[] = {{"grown", "small", big}, {"shrunk", big, "small"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 20; i++) {
            ASSERT_EQ(CMPI_RC_OK, om.failure(create("cycled", withQuery(c.made))).getRC()) << i;
            om.call({{"op", "modify"}, {"path", filter("cycled")}, {"properties", withQuery(c.modified)}});
            om.call({{"op", "delete"}, {"path", filter("cycled")}});
            ASSERT_EQ(before, om.om().storedBytes()) << i;
        }
    }
}

// Every create, modify and delete of what the object manager keeps either
// applies whole or leaves the store, its bytes and the index of CIM-XML
// handlers as they were: each allocation of the request, one after the
// other, fails; after each failure the same request is tried again with
// the next, until it succeeds, and then it is the change made whole.
TEST(CimomStore, AChangeWithoutMemoryAppliesWholeOrNotAtAll)
{
    const std::string f = filter("f"), h = handler("h"), s = subscription(f, h);
    const json toA = json::array({property("Destination", "string", "http://localhost:1/a")});
    const json toB = json::array({property("Destination", "string", "http://localhost:1/b")});
    json many = json::array();
    for (const char* p : {"ElementName", "Caption", "InstanceID", "QueryLanguage"})
        many.push_back(property(p, "string", "v"));
    using Step = std::function<void(Direct&)>;
    const Step nothing = [](Direct&) {};
    const Step filterOnly = [&](Direct& d) { d.make(f, alerts()); };
    const Step subscribed = [&](Direct& d) {
        d.make(f, alerts());
        d.make(h, toA);
        d.make(s, subscribing(f, h));
    };
    struct Case {
        const char* what;
        Step setup;
        std::function<void(Direct&, const Direct::Made&)> request;
        std::string path;
        json properties;
    } cases[] = {
        {"create a filter", nothing, &Direct::create, f, alerts(many)},
        // (A subscription is made only to a kept handler.)
        {"create a handler beside a subscription", subscribed, &Direct::create, handler("h2"), toB},
        {"create a subscription",
         [&](Direct& d) {
             d.make(f, alerts());
             d.make(h, toA);
         },
         &Direct::create, s, subscribing(f, h)},
        {"add a property to a filter of many",
         [&](Direct& d) { d.make(f, alerts(many)); },
         &Direct::modify, f, json::array({property("Description", "string", "v")})},
        {"change a handler's Destination", subscribed, &Direct::modify, h, toB},
        {"delete a handler",
         [&](Direct& d) {
             d.make(f, alerts());
             d.make(h, toA);
         },
         &Direct::remove, h, json::array()},
        {"delete a subscription", subscribed, &Direct::remove, s, json::array()},
        {"delete a filter", filterOnly, &Direct::remove, f, json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json after;
        {
            Om om;
            Direct d(om.om());
            c.setup(d);
            c.request(d, Direct::Made(c.path, c.properties));
            after = d.kept();
        }
        std::unique_ptr<Om> om(new Om);
        std::unique_ptr<Direct> d(new Direct(om->om()));
        c.setup(*d);
        const json before = d->kept();
        ASSERT_NE(before, after);
        size_t n = 1;
        for (; n < 100000; n++) {
            Direct::Made request(c.path, c.properties);
            bool applied = false, failed;
            {
                FailingAllocations failing(FailingAllocations::Nth{n});
                try {
                    c.request(*d, request);
                    applied = true;
                } catch (...) {
                }
                failed = failing.failed();
            }
            if (!applied) {
                ASSERT_EQ(before, d->kept()) << "allocation " << n;
                continue;
            }
            ASSERT_EQ(after, d->kept()) << "allocation " << n;
            if (!failed)
                break;
            // Made whole although one allocation failed: from the start again.
            d.reset();
            om.reset(new Om);
            d.reset(new Direct(om->om()));
            c.setup(*d);
        }
        EXPECT_GT(n, 10u);
        EXPECT_LT(n, 100000u);
    }
}

// Setting a property without the memory for it leaves the instance as it
// was (the sanitizer's build sees whether the value leaks): of a few
// properties, of the one that makes the list long enough for its index, and
// of many.
TEST(CimomStore, APropertySetWithoutMemoryLeavesTheInstanceAsItWas)
{
    for (int count : {3, 11, 32}) {
        json many = json::array();
        for (int i = 0; i < count; i++)
            many.push_back(property("P" + std::to_string(i), "string", "v"));
        for (size_t n = 1;; n++) {
            ASSERT_LT(n, 1000u);
            Direct::Made m(filter("f"), many);
            const std::string before = Cimom::instanceToJson(m.inst).dump();
            bool set = false;
            {
                FailingAllocations failing(FailingAllocations::Nth{n});
                try {
                    m.inst->ft->setProperty(m.inst, "Added", reinterpret_cast<const CMPIValue*>("v"), CMPI_chars);
                    set = true;
                } catch (const std::bad_alloc&) {
                }
            }
            if (set) {
                // (Every name is found after the failed tries.)
                for (int i = 0; i < count; i++) {
                    CMPIStatus st = {CMPI_RC_OK, nullptr};
                    m.inst->ft->getProperty(m.inst, ("p" + std::to_string(i)).c_str(), &st);
                    EXPECT_EQ(CMPI_RC_OK, st.rc) << count << " properties, P" << i;
                }
                break;
            }
            CMPIStatus st = {CMPI_RC_OK, nullptr};
            m.inst->ft->getProperty(m.inst, "Added", &st);
            EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, st.rc) << count << " properties, allocation " << n;
            EXPECT_EQ(before, Cimom::instanceToJson(m.inst).dump()) << count << " properties, allocation " << n;
        }
    }
}

// Names are found in any case, and set again in place, in a list of a few
// and in one long enough for its index (made as the list grows past it).
TEST(CimomStore, NamedValuesAreFoundInAnyCaseInShortAndLongLists)
{
    for (int count : {1, 11, 12, 13, 40}) {
        CMPIObjectPath* op = Cimom::newObjectPath("root/interop", "CIM_IndicationFilter");
        CMPIInstance* inst = Cimom::newInstance(op);
        for (int i = 0; i < count; i++) {
            CMPIUint32 v = static_cast<CMPIUint32>(i);
            inst->ft->setProperty(inst, ("Prop" + std::to_string(i)).c_str(), reinterpret_cast<CMPIValue*>(&v),
                                  CMPI_uint32);
        }
        CMPIUint32 replaced = 1000;
        inst->ft->setProperty(inst, "PROP0", reinterpret_cast<CMPIValue*>(&replaced), CMPI_uint32);
        EXPECT_EQ(static_cast<CMPICount>(count), inst->ft->getPropertyCount(inst, nullptr)) << count;
        for (int i = 0; i < count; i++) {
            CMPIStatus st = {CMPI_RC_OK, nullptr};
            CMPIData d = inst->ft->getProperty(inst, ("pROP" + std::to_string(i)).c_str(), &st);
            EXPECT_EQ(CMPI_RC_OK, st.rc) << count << " properties, Prop" << i;
            EXPECT_EQ(i == 0 ? 1000u : static_cast<CMPIUint32>(i), d.value.uint32) << count << " properties, Prop" << i;
            CMPIString* name = nullptr;
            inst->ft->getPropertyAt(inst, static_cast<CMPICount>(i), &name, nullptr);
            EXPECT_STREQ(("Prop" + std::to_string(i)).c_str(), Cimom::chars(name)) << count; // the order set, as named
            name->ft->release(name);
        }
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        inst->ft->getProperty(inst, "Prop", &st);
        EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, st.rc) << count;
        inst->ft->release(inst);
        op->ft->release(op);
    }
}

// What a subscription keeps of its filter is counted against the store:
// the memory a subscription adds is no more than its charge (and a little
// for the request), however large its filter's query or source namespace.
TEST(CimomStore, WhatASubscriptionKeepsIsChargedToTheStore)
{
    const std::string large(64u << 10, 'x');
    const struct {
        const char* what;
        json properties;
    } filters[] = {
        {"a long query", json::array({property("Query", "string", "SELECT * FROM CIM_AlertIndication WHERE M = \"" +
                                                                     large + "\""),
                                      property("SourceNamespace", "string", "root/interop")})},
        {"a long source namespace", json::array({property("Query", "string", "SELECT * FROM CIM_AlertIndication"),
                                                 property("SourceNamespace", "string", large)})},
    };
    for (const auto& c : filters) {
        SCOPED_TRACE(c.what);
        Om om;
        Direct d(om.om());
        const std::string f = filter("f");
        d.make(f, c.properties);
        for (int i = 0; i < 4; i++) {
            const std::string h = handler("h" + std::to_string(i));
            d.make(h, json::array({property("Destination", "string", "http://localhost:1/")}));
            Direct::Made request(subscription(f, h), subscribing(f, h));
            const size_t stored = om.om().storedBytes(), held = CimomTest::allocatedBytes();
            d.create(request);
            const size_t charged = om.om().storedBytes() - stored;
            const size_t added = CimomTest::allocatedBytes() - held;
            EXPECT_LE(added, charged + (8u << 10)) << "charged " << charged;
        }
    }
}

// The subscriptions to one filter keep one copy of its query between
// them, whatever their number: many fit beside a query that takes a
// quarter of the store, each adding no more than its own small part.
TEST(CimomStore, SubscriptionsToOneFilterShareItsQuery)
{
    Om om(Cimom::ServerLimits(), 4u << 20);
    Direct d(om.om());
    const std::string f = filter("f");
    d.make(f, json::array({property("Query", "string",
                                    "SELECT * FROM CIM_AlertIndication WHERE M = \"" + std::string(1u << 20, 'q') + "\""),
                           property("SourceNamespace", "string", "root/interop")}));
    for (int i = 0; i < 16; i++) {
        SCOPED_TRACE(i);
        const std::string h = handler("h" + std::to_string(i));
        d.make(h, json::array({property("Destination", "string", "http://localhost:1/")}));
        const size_t stored = om.om().storedBytes(), held = CimomTest::allocatedBytes();
        d.make(subscription(f, h), subscribing(f, h));
        if (i > 0) {
            EXPECT_LT(om.om().storedBytes() - stored, 16u << 10);
            EXPECT_LT(CimomTest::allocatedBytes() - held, 64u << 10);
        }
    }
}

// A request whose allocations fail is answered CIM_ERR_FAILED, and the
// server goes on: a request it could not keep ends its connection only,
// an answer it could not make leaves the connection serving; nothing kept
// is lost either way.
TEST(CimomServer, ARequestWithoutMemoryIsAnsweredAndTheServerGoesOn)
{
    Om om;
    const std::string stored(300u << 10, 's');
    for (int i = 0; i < 4; i++)
        om.call(create("s" + std::to_string(i), withQuery(stored)));
    auto outOfMemory = [](const json& answer) {
        return answer.value("ok", true) == false && answer.value("code", 0) == CMPI_RC_ERR_FAILED &&
               answer.value("message", std::string()).find("out of memory") != std::string::npos;
    };
    {
        SCOPED_TRACE("a request too long for the memory left");
        std::string text = create("huge", withQuery(std::string(2u << 20, 'h'))).dump();
        uint32_t n = static_cast<uint32_t>(text.size());
        text.insert(0, std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)});
        auto c = om.client();
        json answer;
        bool answered;
        {
            FailingAllocations failing(1u << 20);
            // The server stops reading at the failure: the rest of the
            // request may be refused.
            for (size_t at = 0; at < text.size();) {
                ssize_t put = ::send(c->fd(), text.data() + at, text.size() - at, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                at += static_cast<size_t>(put);
            }
            answered = c->receive(answer);
        }
        ASSERT_TRUE(answered);
        EXPECT_TRUE(outOfMemory(answer)) << answer;
        EXPECT_TRUE(ended(*c));
        EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, om.failure({{"op", "get"}, {"path", filter("huge")}}).getRC());
    }
    {
        SCOPED_TRACE("an answer too long for the memory left");
        auto c = om.client();
        const std::string text = json{{"op", "enumerate"}, {"namespace", "root/interop"},
                                      {"class", "CIM_IndicationFilter"}}
                                     .dump();
        bool sent, answered;
        json answer;
        {
            FailingAllocations failing(256u << 10);
            sent = CmpiCpp::writeMessage(c->fd(), text);
            answered = c->receive(answer);
        }
        ASSERT_TRUE(sent && answered);
        EXPECT_TRUE(outOfMemory(answer)) << answer;
        EXPECT_TRUE(c->call(ping).value("ok", false)); // the same connection
    }
    json all = om.call({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationFilter"}});
    ASSERT_EQ(4u, all["instances"].size());
    for (const json& i : all["instances"])
        EXPECT_EQ(stored, i["properties"][0]["value"]);
}

// A watch whose writer fails (here the log throws as it says what was
// dropped) ends: its client sees the end of the connection rather than a
// connection open and dead. A watcher and the exporter alike.
TEST(CimomServer, AWatchWhoseWriterFailsEnds)
{
    const struct {
        const char* what;
        json request;
        const char* failing; // the log line at which the writer fails
    } watches[] = {
        {"a watcher", {{"op", "watch"}, {"namespace", "root/interop"}}, "1 indications for a watcher were dropped"},
        {"the exporter", {{"op", "watch"}, {"exports", true}}, "1 indications for the exporter were dropped"},
    };
    for (const auto& c : watches) {
        SCOPED_TRACE(c.what);
        Cimom::ServerLimits limits;
        limits.sendBuffer = 64 << 10;
        limits.watchQueue = 1;
        Om om(limits);
        om.throwAt(c.failing);
        Direct d(om.om());
        const std::string f = filter("f"), h = handler("h");
        d.make(f, alerts());
        d.make(h, json::array({property("Destination", "string", "http://localhost:1/")}));
        d.make(subscription(f, h), subscribing(f, h));
        auto watching = om.client();
        watching->send(c.request);
        json msg;
        ASSERT_TRUE(watching->receive(msg));
        ASSERT_TRUE(msg.value("ok", false)) << msg;
        // Its writer held on one too large for the socket, the next is
        // dropped for the one after it; once the first is read, the writer
        // says so and fails.
        d.raise(1u << 20);
        pollfd p = {watching->fd(), POLLIN, 0};
        ASSERT_EQ(1, poll(&p, 1, 30000));
        d.raise(0);
        d.raise(0);
        ASSERT_TRUE(watching->receive(msg));
        EXPECT_TRUE(ended(*watching));
        EXPECT_NE(std::string::npos, om.log().find(std::string("the writer of ") + c.what + " failed")) << om.log();
    }
}

// A connection the server has no memory to take in is refused alone: its
// room is not lost, and the next one is served.
TEST(CimomServer, AConnectionWithoutMemoryIsRefusedAlone)
{
    Cimom::ServerLimits limits;
    limits.maxConnections = 1;
    Om om(limits);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", om.socket.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    int connected, got;
    char byte;
    {
        // Every allocation fails, this thread's too: only system calls here.
        FailingAllocations failing(1);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        pollfd p = {fd, POLLIN, 0};
        got = poll(&p, 1, 30000) == 1 ? static_cast<int>(recv(fd, &byte, 1, 0)) : -2;
    }
    close(fd);
    ASSERT_EQ(0, connected);
    EXPECT_EQ(0, got) << "-2: not closed in time";
    EXPECT_TRUE(om.call(ping).value("ok", false));
}

// Of the connections, the room kept for clients asking for themselves is
// at most half, whatever was asked for; a connection's room for other
// users' requests is free the moment it ends, before the server has reaped
// it (no connection has come since).
TEST(CimomServer, RoomForOtherUsersIsAtLeastHalfAndFreeAsSoonAsAConnectionEnds)
{
    Cimom::ServerLimits limits;
    limits.maxConnections = 4;
    limits.localReserve = 3; // taken as 2
    Om om(limits);
    json forOthers = {{"op", "ping"}, {"user", myName()}};
    auto a = om.client(), b = om.client(), local = om.client();
    EXPECT_TRUE(a->call(forOthers).value("ok", false));
    EXPECT_TRUE(b->call(forOthers).value("ok", false));
    EXPECT_TRUE(local->call(ping).value("ok", false));
    {
        auto third = om.client();
        CmpiCpp::CmpiStatus no(CMPI_RC_OK);
        try {
            third->call(forOthers);
        } catch (const CmpiCpp::CmpiStatus& s) {
            no = s;
        }
        EXPECT_EQ("too many connections", no.getMsg());
        EXPECT_TRUE(ended(*third));
    }
    shutdown(a->fd(), SHUT_WR);
    EXPECT_TRUE(ended(*a));
    EXPECT_TRUE(local->call(forOthers).value("ok", false));
}

// A connection that ends gives its room back at once, even while the
// accepting thread is busy taking the next one in (here its thread's start
// is held): many short connections in a row are never refused for rooms
// whose clients have gone.
TEST(CimomServer, AConnectionsEndIsNotHeldUpByTheNextOnesStart)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool hold = false, held = false;
    Cimom::ThreadStarter starter = [&](std::function<void()> run) {
        std::unique_lock<std::mutex> lock(mutex);
        held = hold;
        changed.notify_all();
        changed.wait(lock, [&] { return !hold; });
        held = false;
        return std::thread(std::move(run));
    };
    Cimom::ServerLimits limits;
    limits.maxConnections = 2;
    Om om(limits, 256u << 20, starter);
    struct Release {
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& hold;
        ~Release()
        {
            std::lock_guard<std::mutex> lock(mutex);
            hold = false;
            changed.notify_all();
        }
    } release{mutex, changed, hold};
    auto a = om.client();
    EXPECT_TRUE(a->call(ping).value("ok", false));
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = true;
    }
    auto b = om.client();
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return held; }));
    }
    shutdown(a->fd(), SHUT_WR);
    EXPECT_TRUE(ended(*a));
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        changed.notify_all();
    }
    EXPECT_TRUE(b->call(ping).value("ok", false));
    // The room a left is free for the next.
    EXPECT_TRUE(om.call(ping).value("ok", false));
}

// A client that may not manage the server is told so, and its connection's
// room is free for the next one.
TEST(CimomServer, AClientRefusedAccessGivesItsRoomBack)
{
    KAV_NEED_ROOT("a client of another user");
    Cimom::ServerLimits limits;
    limits.maxConnections = 1;
    Om om(limits);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", om.socket.c_str());
    pid_t other = fork();
    if (other == 0) {
        // Connected as "nobody", the socket's path still reached as root.
        if (setegid(65534) != 0 || seteuid(65534) != 0)
            _exit(2);
        setfsuid(0);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        timeval tv = {30, 0};
        if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0 ||
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            _exit(2);
        // The refusal, then the end.
        char buf[256];
        size_t have = 0;
        ssize_t n;
        while ((n = recv(fd, buf + have, sizeof buf - have, 0)) > 0)
            have += static_cast<size_t>(n);
        bool refused = have > 4 && memmem(buf, have, "access denied", 13) != nullptr;
        _exit(!refused ? 3 : n == 0 ? 0 : 4);
    }
    ASSERT_GT(other, 0);
    int status = -1;
    ASSERT_EQ(other, waitpid(other, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "3: not refused, 4: the connection was not ended";
    EXPECT_TRUE(om.call(ping).value("ok", false));
}

// Whatever a connection's thread throws, its room and its socket are given
// back: here the log throws as a connection is refused for other users.
TEST(CimomServer, AClientThreadThatThrowsGivesBackItsRoomAndSocket)
{
    Cimom::ServerLimits limits;
    limits.maxConnections = 3;
    limits.localReserve = 1;
    Om om(limits);
    om.throwAt("refused a connection for other users");
    json forOthers = {{"op", "ping"}, {"user", myName()}};
    auto a = om.client(), b = om.client();
    EXPECT_TRUE(a->call(forOthers).value("ok", false));
    EXPECT_TRUE(b->call(forOthers).value("ok", false));
    {
        auto thrower = om.client();
        thrower->send(forOthers);
        json no;
        ASSERT_TRUE(thrower->receive(no));
        EXPECT_EQ("too many connections", no.value("message", std::string())) << no;
        EXPECT_TRUE(ended(*thrower));
    }
    // (Said once the room is given back.)
    EXPECT_TRUE(KAVTest::eventually([&] { return om.log().find("a client's connection failed") != std::string::npos; }))
        << om.log();
    EXPECT_TRUE(om.call(ping).value("ok", false));
}

} // namespace
