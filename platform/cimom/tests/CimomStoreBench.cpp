// What the object manager's requests cost beside what its store keeps: 0,
// 2,000 and 100,000 kept instances (filters, handlers and the
// subscriptions between them, spread over "interop" and "root/interop"),
// with 1 and 8 clients on the socket each on a connection of its own:
//   - an enumeration of names of a provider's class in another namespace
//     (the toy's widgets in "root/toy"),
//   - a GetInstance of a kept filter,
//   - a create and a delete of a subscription (of the client's own filter
//     and handler),
//   - a subscription's cycle: its filter, handler and subscription made,
//     then the three deleted,
//   - the delete of every one of a batch of filters no subscription names,
//   - the associations of a filter and a handler (in "interop") that a
//     subscription in another namespace ("root/interop") names: a
//     ReferenceNames and an Associators of the filter, a References and an
//     AssociatorNames of the handler;
// and, through the CIM-XML front (one keep-alive client each):
//   - the same cycle,
//   - the create of every one of a batch of filters.
// Each rate beside the empty store's is the figure to read.
//
// KAV_BENCH_KEPT (a comma list) gives the counts kept; CTest gives small
// ones, so that its run stays short.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

#include "Front.h"
#include "FrontCredentials.h"
#include "ToyFixture.h"

using nlohmann::json;

namespace {

ToyTest::Toy& toy()
{
    static ToyTest::Toy t;
    return t;
}

json prop(const std::string& name, const std::string& type, const std::string& value)
{
    return {{"name", name}, {"type", type}, {"value", value}};
}

std::string filterPath(const std::string& ns, const std::string& name)
{
    return ns + ":CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=" + json(name).dump() +
           ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
}

std::string handlerPath(const std::string& ns, const std::string& name)
{
    return ns + ":CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\",Name=" +
           json(name).dump() + ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
}

std::string subscriptionPath(const std::string& ns, const std::string& filter, const std::string& handler)
{
    return ns + ":CIM_IndicationSubscription.Filter=" + json(filter).dump() + ",Handler=" + json(handler).dump();
}

json createFilter(const std::string& path)
{
    return {{"op", "create"},
            {"path", path},
            {"properties",
             {prop("Query", "string", "SELECT * FROM Toy_Alert"), prop("SourceNamespace", "string", "root/toy")}}};
}

json createHandler(const std::string& path)
{
    return {{"op", "create"}, {"path", path}, {"properties", {prop("Destination", "string", "http://localhost:1/")}}};
}

json createSubscription(const std::string& ns, const std::string& filter, const std::string& handler)
{
    return {{"op", "create"},
            {"path", subscriptionPath(ns, filter, handler)},
            {"properties", {prop("Filter", "ref", filter), prop("Handler", "ref", handler)}}};
}

// The kept population: kept/3 of each of filter, handler and subscription
// (the rest as filters), made up to the count and taken back down to it.
struct Population {
    std::mutex mutex;
    long made = 0; // trios
    long extra = 0;

    static std::string ns(long i) { return i % 2 ? "interop" : "root/interop"; }
    void to(long kept)
    {
        std::lock_guard<std::mutex> lock(mutex);
        CmpiCpp::CimClient c(toy().socket());
        const long trios = kept / 3, rest = kept - 3 * trios;
        for (; extra > 0; extra--)
            c.call({{"op", "delete"}, {"path", filterPath(ns(extra), "extra" + std::to_string(extra))}});
        for (; made > trios; made--) {
            const long i = made - 1;
            const std::string f = filterPath(ns(i), "k" + std::to_string(i)), h = handlerPath(ns(i), "k" + std::to_string(i));
            c.call({{"op", "delete"}, {"path", subscriptionPath(ns(i), f, h)}});
            c.call({{"op", "delete"}, {"path", h}});
            c.call({{"op", "delete"}, {"path", f}});
        }
        for (; made < trios; made++) {
            const std::string f = filterPath(ns(made), "k" + std::to_string(made));
            const std::string h = handlerPath(ns(made), "k" + std::to_string(made));
            c.call(createFilter(f));
            c.call(createHandler(h));
            c.call(createSubscription(ns(made), f, h));
        }
        for (; extra < rest; extra++)
            c.call(createFilter(filterPath(ns(extra + 1), "extra" + std::to_string(extra + 1))));
    }
} population;

// The population made by the first thread before any thread's clock runs.
void keep(benchmark::State& state)
{
    if (state.thread_index() == 0)
        population.to(state.range(0));
}

void BM_EnumerateAProvidersClassElsewhere(benchmark::State& state)
{
    keep(state);
    CmpiCpp::CimClient c(toy().socket());
    const json request = {{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}};
    for (auto _ : state)
        benchmark::DoNotOptimize(c.call(request));
    state.SetItemsProcessed(state.iterations());
}

void BM_GetAKeptFilter(benchmark::State& state)
{
    keep(state);
    CmpiCpp::CimClient c(toy().socket());
    const std::string mine = filterPath("root/interop", "get" + std::to_string(state.thread_index()));
    c.call(createFilter(mine));
    const json request = {{"op", "get"}, {"path", mine}};
    for (auto _ : state)
        benchmark::DoNotOptimize(c.call(request));
    c.call({{"op", "delete"}, {"path", mine}});
    state.SetItemsProcessed(state.iterations());
}

void BM_CreateAndDeleteASubscription(benchmark::State& state)
{
    keep(state);
    CmpiCpp::CimClient c(toy().socket());
    const std::string name = "sub" + std::to_string(state.thread_index());
    const std::string f = filterPath("interop", name), h = handlerPath("interop", name);
    c.call(createFilter(f));
    c.call(createHandler(h));
    const json create = createSubscription("interop", f, h);
    const json remove = {{"op", "delete"}, {"path", subscriptionPath("interop", f, h)}};
    for (auto _ : state) {
        c.call(create);
        c.call(remove);
    }
    c.call({{"op", "delete"}, {"path", h}});
    c.call({{"op", "delete"}, {"path", f}});
    state.SetItemsProcessed(state.iterations());
}

// The front's cycle below, over the socket: a filter, a handler and a
// subscription made, then the three deleted.
void BM_SubscriptionCycle(benchmark::State& state)
{
    keep(state);
    CmpiCpp::CimClient c(toy().socket());
    const std::string name = "cycle" + std::to_string(state.thread_index());
    const std::string f = filterPath("root/interop", name), h = handlerPath("root/interop", name);
    const json steps[] = {createFilter(f),
                          createHandler(h),
                          createSubscription("root/interop", f, h),
                          {{"op", "delete"}, {"path", subscriptionPath("root/interop", f, h)}},
                          {{"op", "delete"}, {"path", h}},
                          {{"op", "delete"}, {"path", f}}};
    for (auto _ : state)
        for (const json& step : steps)
            c.call(step);
    state.SetItemsProcessed(state.iterations());
}

// Each iteration deletes a batch of 100 filters one by one (made with the
// clock stopped): the rate is of deletes.
void BM_DeleteEveryFilterOfABatch(benchmark::State& state)
{
    keep(state);
    CmpiCpp::CimClient c(toy().socket());
    const std::string mine = "batch" + std::to_string(state.thread_index()) + "-";
    const int batch = 100;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < batch; i++)
            c.call(createFilter(filterPath(i % 2 ? "interop" : "root/interop", mine + std::to_string(i))));
        state.ResumeTiming();
        for (int i = 0; i < batch; i++)
            c.call({{"op", "delete"},
                    {"path", filterPath(i % 2 ? "interop" : "root/interop", mine + std::to_string(i))}});
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

// Each iteration asks for the four associations: the rate is of requests.
void BM_AssociationsOfAFilterAndHandler(benchmark::State& state)
{
    keep(state);
    CmpiCpp::CimClient c(toy().socket());
    const std::string name = "assoc" + std::to_string(state.thread_index());
    const std::string f = filterPath("interop", name), h = handlerPath("interop", name);
    c.call(createFilter(f));
    c.call(createHandler(h));
    c.call(createSubscription("root/interop", f, h));
    const json requests[] = {
        {{"op", "referenceNames"}, {"path", f}},
        {{"op", "associators"}, {"path", f}},
        {{"op", "references"}, {"path", h}},
        {{"op", "associatorNames"}, {"path", h}},
    };
    for (auto _ : state)
        for (const json& r : requests)
            benchmark::DoNotOptimize(c.call(r));
    // (What the figure is of: each answers the one subscription.)
    for (const json& r : requests) {
        const json answer = c.call(r);
        if ((answer.contains("paths") ? answer["paths"] : answer["instances"]).size() != 1)
            state.SkipWithError(("not one answer to " + r.dump()).c_str());
    }
    c.call({{"op", "delete"}, {"path", subscriptionPath("root/interop", f, h)}});
    c.call({{"op", "delete"}, {"path", h}});
    c.call({{"op", "delete"}, {"path", f}});
    state.SetItemsProcessed(state.iterations() * 4);
}

// ---- through the front ----

CimXml::Front& front()
{
    static CimXml::Front f([] {
        CimXml::FrontConfig c;
        c.socket = toy().socket();
        c.port = 0;
        c.log = [](const std::string&) {};
        return c;
    }());
    return f;
}

// The XML of a filter's, a handler's and a subscription's names in
// "root/interop", and of the requests that make and delete them.
std::string keyBinding(const std::string& name, const std::string& value)
{
    return "<KEYBINDING NAME=\"" + name + "\"><KEYVALUE VALUETYPE=\"string\">" + value + "</KEYVALUE></KEYBINDING>";
}

std::string instanceName(const std::string& cls, const std::string& name)
{
    return "<INSTANCENAME CLASSNAME=\"" + cls + "\">" + keyBinding("CreationClassName", cls) + keyBinding("Name", name) +
           keyBinding("SystemCreationClassName", "CIM_ComputerSystem") + keyBinding("SystemName", "localhost") +
           "</INSTANCENAME>";
}

std::string reference(const std::string& cls, const std::string& name)
{
    return "<VALUE.REFERENCE><LOCALINSTANCEPATH><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE "
           "NAME=\"interop\"/></LOCALNAMESPACEPATH>" +
           instanceName(cls, name) + "</LOCALINSTANCEPATH></VALUE.REFERENCE>";
}

std::string call(const std::string& method, const std::string& parameter, const std::string& value)
{
    return "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.2\"><MESSAGE ID=\"1\" "
           "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"" +
           method +
           "\"><LOCALNAMESPACEPATH><NAMESPACE NAME=\"root\"/><NAMESPACE NAME=\"interop\"/></LOCALNAMESPACEPATH>"
           "<IPARAMVALUE NAME=\"" +
           parameter + "\">" + value + "</IPARAMVALUE></IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
}

std::string property(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\" TYPE=\"string\"><VALUE>" + value + "</VALUE></PROPERTY>";
}

std::string named(const std::string& cls, const std::string& name)
{
    return property("CreationClassName", cls) + property("Name", name) +
           property("SystemCreationClassName", "CIM_ComputerSystem") + property("SystemName", "localhost");
}

const char filterClass[] = "CIM_IndicationFilter", handlerClass[] = "CIM_IndicationHandlerCIMXML",
           subscriptionClass[] = "CIM_IndicationSubscription";

std::string makeFilter(const std::string& name)
{
    return call("CreateInstance", "NewInstance",
                "<INSTANCE CLASSNAME=\"CIM_IndicationFilter\">" + named(filterClass, name) +
                    property("Query", "SELECT * FROM Toy_Alert") + property("QueryLanguage", "WQL") +
                    property("SourceNamespace", "root/toy") + "</INSTANCE>");
}

std::string makeHandler(const std::string& name)
{
    return call("CreateInstance", "NewInstance",
                "<INSTANCE CLASSNAME=\"CIM_IndicationHandlerCIMXML\">" + named(handlerClass, name) +
                    property("Destination", "http://localhost:1/") + "</INSTANCE>");
}

std::string makeSubscription(const std::string& name)
{
    return call("CreateInstance", "NewInstance",
                "<INSTANCE CLASSNAME=\"CIM_IndicationSubscription\"><PROPERTY.REFERENCE NAME=\"Filter\">" +
                    reference(filterClass, name) + "</PROPERTY.REFERENCE><PROPERTY.REFERENCE NAME=\"Handler\">" +
                    reference(handlerClass, name) + "</PROPERTY.REFERENCE></INSTANCE>");
}

std::string deleteNamed(const std::string& cls, const std::string& name)
{
    return call("DeleteInstance", "InstanceName", instanceName(cls, name));
}

std::string deleteSubscription(const std::string& name)
{
    return call("DeleteInstance", "InstanceName",
                "<INSTANCENAME CLASSNAME=\"CIM_IndicationSubscription\"><KEYBINDING NAME=\"Filter\">" +
                    reference(filterClass, name) + "</KEYBINDING><KEYBINDING NAME=\"Handler\">" +
                    reference(handlerClass, name) + "</KEYBINDING></INSTANCENAME>");
}

// A keep-alive client of the front; a request not answered without a CIM
// error ends the benchmark with it.
struct FrontClient {
    FrontClient() : http("127.0.0.1", front().port())
    {
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        http.set_basic_auth(KAVTest::frontCredentials.user.c_str(), KAVTest::frontCredentials.password.c_str());
    }
    bool post(benchmark::State& state, const std::string& body)
    {
        httplib::Result r = http.Post("/cimom", {{"CIMOperation", "MethodCall"}}, body, "application/xml");
        if (r && r->status == 200 && r->body.find("<ERROR") == std::string::npos)
            return true;
        state.SkipWithError(r ? r->body.substr(0, 400).c_str() : "the front did not answer");
        return false;
    }
    httplib::Client http;
};

void BM_SubscriptionCycleThroughTheFront(benchmark::State& state)
{
    keep(state);
    FrontClient c;
    const std::string name = "front" + std::to_string(state.thread_index());
    const std::string steps[] = {makeFilter(name),
                                 makeHandler(name),
                                 makeSubscription(name),
                                 deleteSubscription(name),
                                 deleteNamed(handlerClass, name),
                                 deleteNamed(filterClass, name)};
    for (auto _ : state)
        for (const std::string& step : steps)
            if (!c.post(state, step))
                return;
    state.SetItemsProcessed(state.iterations());
}

// Each iteration creates a batch of 100 filters one by one (deleted with
// the clock stopped): the rate is of creates.
void BM_CreateEveryFilterOfABatchThroughTheFront(benchmark::State& state)
{
    keep(state);
    FrontClient c;
    const std::string mine = "frontbatch" + std::to_string(state.thread_index()) + "-";
    const int batch = 100;
    for (auto _ : state) {
        for (int i = 0; i < batch; i++)
            if (!c.post(state, makeFilter(mine + std::to_string(i))))
                return;
        state.PauseTiming();
        for (int i = 0; i < batch; i++)
            if (!c.post(state, deleteNamed(filterClass, mine + std::to_string(i))))
                return;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

// The process's resident memory, in bytes.
size_t resident()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, held = 0;
    statm >> pages >> held;
    return held * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void BM_FillTheStoreToItsBound(benchmark::State& state)
{
    const size_t bound = static_cast<size_t>(state.range(0)) << 20;
    const std::string name(48u << 10, 'n');
    for (auto _ : state) {
        ToyTest::Toy t("", Cimom::ServerLimits(), "", [&](Cimom::Config& c) { c.storeBytes = bound; });
        CmpiCpp::CimClient c(t.socket());
        c.call(createFilter(filterPath("root/interop", "first")));
        const size_t before = resident();
        long made = 0;
        for (;; made++) {
            try {
                c.call(createFilter(filterPath("root/interop", name + std::to_string(made))));
            } catch (const CmpiCpp::CmpiStatus& s) {
                if (s.getMsg() != "the store is full")
                    state.SkipWithError(s.str().c_str());
                break;
            }
        }
        const size_t full = resident();
        for (long i = 0; i < made; i++)
            c.call({{"op", "delete"}, {"path", filterPath("root/interop", name + std::to_string(i))}});
        const size_t emptied = resident();
        const double grown = static_cast<double>(full > before ? full - before : 0);
        state.counters["filters"] = static_cast<double>(made);
        state.counters["grown_MB"] = grown / (1 << 20);
        state.counters["grown_per_bound"] = grown / static_cast<double>(bound);
        state.counters["kept_after_delete_MB"] = static_cast<double>(emptied > before ? emptied - before : 0) / (1 << 20);
        if (grown > 1.5 * static_cast<double>(bound))
            state.SkipWithError("the process grew by more than 1.5 times the store's bound");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // (First, in a process that has grown by nothing else yet.)
    for (long mib : ToyTest::counts("KAV_BENCH_STORE_MIB", "32,64"))
        benchmark::RegisterBenchmark("BM_FillTheStoreToItsBound", BM_FillTheStoreToItsBound)
            ->Arg(mib)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    const std::vector<long> kept = ToyTest::counts("KAV_BENCH_KEPT", "0,2000,100000");
    // Every request at one count, then at the next: the population is made
    // once a count.
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
    } benches[] = {
        {"BM_EnumerateAProvidersClassElsewhere", BM_EnumerateAProvidersClassElsewhere},
        {"BM_GetAKeptFilter", BM_GetAKeptFilter},
        {"BM_CreateAndDeleteASubscription", BM_CreateAndDeleteASubscription},
        {"BM_DeleteEveryFilterOfABatch", BM_DeleteEveryFilterOfABatch},
        {"BM_SubscriptionCycle", BM_SubscriptionCycle},
        {"BM_SubscriptionCycleThroughTheFront", BM_SubscriptionCycleThroughTheFront},
        {"BM_CreateEveryFilterOfABatchThroughTheFront", BM_CreateEveryFilterOfABatchThroughTheFront},
        {"BM_AssociationsOfAFilterAndHandler", BM_AssociationsOfAFilterAndHandler},
    };
    for (long n : kept)
        for (const auto& b : benches)
            benchmark::RegisterBenchmark(b.name, b.run)->Arg(n)->Threads(1)->Threads(8)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    population.to(0);
    return 0;
}
