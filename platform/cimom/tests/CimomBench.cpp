// Enumerating the toy's widgets: through the object manager (its broker
// up-call, and a client over the socket) beside a direct call of the
// provider's function table; raising an indication that many handlers'
// subscriptions select; the memory that subscriptions to one large
// filter take.
//
// KAV_BENCH_HANDLERS (a comma list) gives the handler counts raised to;
// CTest gives a small one, so that its run stays short.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "OmObjects.h"
#include "ToyFixture.h"

using nlohmann::json;

namespace {

ToyTest::Toy& toy()
{
    static ToyTest::Toy t;
    return t;
}

void setPopulation(long n)
{
    toy().invoke(ToyTest::widget1, "SetPopulation",
                 json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", n}}}));
}

void BM_DirectProviderCall(benchmark::State& state)
{
    setPopulation(state.range(0));
    const CMPIBroker* mb = toy().om().broker();
    // The provider's own table, as the object manager has it.
    void* h = dlopen(TOY_MODULE, RTLD_NOW | RTLD_NOLOAD);
    auto factory = reinterpret_cast<CMPIGenericInstanceFactory>(dlsym(h, CMPI_GENERIC_INSTANCE_FACTORY));
    Cimom::OmContext* ctx = Cimom::newContext();
    CMPIInstanceMI* mi = factory(mb, Cimom::contextOf(ctx), "KAVToy", nullptr);
    CMPIObjectPath* op = Cimom::newObjectPath("root/toy", "Toy_Widget");
    size_t n = 0;
    for (auto _ : state) {
        Cimom::OmResult result([&](const CMPIData&) { n++; });
        mi->ft->enumerateInstances(mi, Cimom::contextOf(ctx), result.toCMPI(), op, nullptr);
    }
    // One more table handed out above: give it back.
    mi->ft->cleanup(mi, Cimom::contextOf(ctx), 0);
    op->ft->release(op);
    Cimom::deleteContext(ctx);
    dlclose(h);
    state.SetItemsProcessed(static_cast<int64_t>(n));
}

void BM_ThroughTheBroker(benchmark::State& state)
{
    setPopulation(state.range(0));
    const CMPIBroker* mb = toy().om().broker();
    Cimom::OmContext* ctx = Cimom::newContext();
    CMPIObjectPath* op = Cimom::newObjectPath("root/toy", "Toy_Widget");
    size_t n = 0;
    for (auto _ : state) {
        CMPIEnumeration* e = mb->bft->enumerateInstances(mb, Cimom::contextOf(ctx), op, nullptr, nullptr);
        while (e->ft->hasNext(e, nullptr)) {
            e->ft->getNext(e, nullptr);
            n++;
        }
        e->ft->release(e);
    }
    op->ft->release(op);
    Cimom::deleteContext(ctx);
    state.SetItemsProcessed(static_cast<int64_t>(n));
}

void BM_ThroughTheSocket(benchmark::State& state)
{
    setPopulation(state.range(0));
    CmpiCpp::CimClient client(toy().socket());
    size_t n = 0;
    for (auto _ : state)
        n += client.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}})["instances"].size();
    state.SetItemsProcessed(static_cast<int64_t>(n));
}

// ModifyInstance of a stored instance with N properties (its class's
// own, given again and again), over the socket.
void BM_ModifyWithManyProperties(benchmark::State& state)
{
    std::string path = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"many\"";
    toy().call({{"op", "create"},
                {"path", path},
                {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "many"}}}}});
    json properties = json::array();
    const char* const declared[] = {"Description", "ElementName", "Caption", "InstanceID"};
    for (long i = 0; i < state.range(0); i++)
        properties.push_back({{"name", declared[i % 4]}, {"type", "string"}, {"value", "v" + std::to_string(i)}});
    CmpiCpp::CimClient client(toy().socket());
    for (auto _ : state)
        client.call({{"op", "modify"}, {"path", path}, {"properties", properties}});
    toy().call({{"op", "delete"}, {"path", path}});
}

// The toy's Raise, as a client over the socket calls it, while the
// subscriptions of N CIM-XML handlers select the indication and an
// exporter watches and reads: the raising call's time, and beside it the
// time until the exporter has had them all (from the first raise).
void BM_RaiseToManyHandlers(benchmark::State& state)
{
    // (The toy's module raises through the object manager that loaded it
    // first: the one the other benchmarks share. Its handlers are made
    // up to the count, one count after another.)
    ToyTest::Toy& t = toy();
    static long made = 0;
    const long handlers = state.range(0);
    for (; made < handlers; made++)
        t.subscribe("h" + std::to_string(made), "SELECT * FROM Toy_Alert", "root/toy",
                    "http://localhost:1/" + std::to_string(made));
    CmpiCpp::CimClient exporter(t.socket());
    exporter.send({{"op", "watch"}, {"exports", true}});
    json ok;
    if (!exporter.receive(ok) || !ok.value("ok", false)) {
        state.SkipWithError("the exporter was refused");
        return;
    }
    std::mutex m;
    std::condition_variable more;
    long exported = 0;
    std::thread reader([&] {
        json msg;
        while (exporter.receive(msg)) {
            std::lock_guard<std::mutex> lock(m);
            exported++;
            more.notify_one();
        }
    });
    CmpiCpp::CimClient raiser(t.socket());
    const json raise = {{"op", "invoke"},
                        {"path", ToyTest::widget1},
                        {"method", "Raise"},
                        {"args", {{{"name", "Message"}, {"type", "string"}, {"value", "fan 3 failed"}}}}};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        raiser.call(raise);
    // Then until the exporter has had every one (or a minute has passed).
    const long all = handlers * static_cast<long>(state.iterations());
    {
        std::unique_lock<std::mutex> lock(m);
        more.wait_until(lock, start + std::chrono::minutes(1), [&] { return exported >= all; });
    }
    std::chrono::duration<double, std::milli> drained = std::chrono::steady_clock::now() - start;
    shutdown(exporter.fd(), SHUT_RDWR);
    reader.join();
    state.counters["exported"] = static_cast<double>(exported);
    state.counters["all_exported_ms"] = drained.count();
}

// One filter whose query is 8 MiB and N subscriptions to it (each with a
// handler of its own), made over the socket: the process's peak resident
// memory once they are made. (Run it alone, --benchmark_filter, for a peak
// that is its own.)
void BM_SubscriptionsToOneLargeFilter(benchmark::State& state)
{
    ToyTest::Toy& t = toy();
    const std::string keys = ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
    const std::string filter =
        "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"large\"" + keys;
    const std::string query = "SELECT * FROM Toy_Alert WHERE Message = \"" + std::string(8u << 20, 'q') + "\"";
    for (auto _ : state) {
        t.call({{"op", "create"},
                {"path", filter},
                {"properties",
                 {{{"name", "Query"}, {"type", "string"}, {"value", query}},
                  {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}}}});
        for (long i = 0; i < state.range(0); i++) {
            std::string handler = "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName="
                                  "\"CIM_IndicationHandlerCIMXML\",Name=\"large" + std::to_string(i) + "\"" + keys;
            t.call({{"op", "create"},
                    {"path", handler},
                    {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost:1/"}}}}});
            json f = filter, h = handler;
            t.call({{"op", "create"},
                    {"path", "root/interop:CIM_IndicationSubscription.Filter=" + f.dump() + ",Handler=" + h.dump()},
                    {"properties",
                     {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
                      {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}});
        }
    }
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // (Nothing of it is left for the benchmarks that raise to handlers.)
    for (const char* cls : {"CIM_IndicationSubscription", "CIM_IndicationHandlerCIMXML", "CIM_IndicationFilter"})
        for (const json& p : t.call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", cls}})["paths"])
            if (p.get<std::string>().find("large") != std::string::npos)
                t.call({{"op", "delete"}, {"path", p}});
}

BENCHMARK(BM_SubscriptionsToOneLargeFilter)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ModifyWithManyProperties)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DirectProviderCall)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheBroker)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheSocket)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<long> handlers = ToyTest::counts("KAV_BENCH_HANDLERS", "100,1000,4000");
    std::sort(handlers.begin(), handlers.end()); // (each count adds to the last)
    auto* raising = benchmark::RegisterBenchmark("BM_RaiseToManyHandlers", BM_RaiseToManyHandlers);
    for (long n : handlers)
        raising->Arg(n);
    raising->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
