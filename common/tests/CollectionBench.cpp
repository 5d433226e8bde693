// The managed instance collection's cost through the stand-in object
// manager: enumerating 10, 1,000 and 100,000 instances (per instance, set
// against the provider's own cost of building one instance), and getting
// one instance by path among 100,000 (a linear pass).

#include <benchmark/benchmark.h>

#include <memory>

#include "FwBenchElement.h"
#include "LoggedProvider.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "TestSupport.h"

using namespace CmpiCpp;

namespace {

// One object manager with the benchmark provider registered, shared by all the benchmarks. The
// directory is declared first, so it outlives the manager that was given a file in it.
struct Bench {
    KAVTest::TempDir dir;
    std::unique_ptr<Cimom::ObjectManager> om;
    Cimom::OmContext* ctx;
    unsigned population = 0;
    Bench()
    {
        // The registration file must exist before the object manager is built, as its path goes
        // into the configuration.
        KAVTest::writeFile(dir("providers.reg"),
                           std::string("root/qnz KAV_FwBenchThing CIM_LogicalDevice KAVFwBench ") + FWBENCH_MODULE +
                               " instance,method\n");
        Cimom::Config config;
        config.registrations = dir("providers.reg");
        config.classes = FWBENCH_CLASSES;
        config.log = [](const std::string&) {};
        om.reset(new Cimom::ObjectManager(config));
        ctx = om->requestContext("root");
        // Paths and instances are also built here, outside any provider call, and they need a
        // broker.
        KAV::KAVUtil::setBroker(CmpiBroker(om->broker()));
    }
    ~Bench()
    {
        // The context goes while its object manager still exists.
        Cimom::deleteContext(ctx);
        om.reset();
    }
    // Sets the provider's number of instances through its own method. The benchmark library may
    // call a function several times with the same size; the early return saves rebuilding 100,000
    // things each time.
    void populate(unsigned n)
    {
        if (n == population)
            return;
        CmpiObjectPath op = FwDemo::elementPath("KAV_FwBenchThing", {{"CreationClassName", "KAV_FwBenchThing"}, {"DeviceID", "0"}});
        CmpiArgs in(Cimom::newArgs());
        in.addArg("Count", static_cast<CMPIUint32>(n));
        CMPIData d = om->invokeMethod(Cimom::contextOf(ctx), op.toCMPI(), "SetPopulation", in.toCMPI(), nullptr);
        // The method's return value belongs to the caller.
        Cimom::freeData(d);
        population = n;
    }
    static Bench& get()
    {
        // Built on first use and kept until exit, so the population set by one benchmark is still
        // there for the next.
        static Bench b;
        return b;
    }
};

void BM_EnumerateInstances(benchmark::State& state)
{
    Bench& b = Bench::get();
    unsigned n = static_cast<unsigned>(state.range(0));
    b.populate(n);
    CmpiObjectPath op = makeCmpiObjectPath(CmpiBroker(b.om->broker()), "root/qnz", "KAV_FwBenchThing");
    for (auto _ : state) {
        unsigned got = 0;
        b.om->enumerate(Cimom::contextOf(b.ctx), op.toCMPI(), nullptr, false, [&](const CMPIData&) { got++; });
        benchmark::DoNotOptimize(got);
    }
    // Counting n items per iteration turns the result into a rate per instance, comparable across
    // the three sizes.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EnumerateInstances)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The framework's part alone, without the object manager: the collection's
// enumeration into the logging decorator's result wrapper.
void BM_CollectionEnumerate(benchmark::State& state)
{
    // The object manager takes no part in the timing; it supplies the broker.
    Bench& b = Bench::get();
    unsigned n = static_cast<unsigned>(state.range(0));
    Logger log;
    KAV::CmpiManagedInstanceCollection coll(log);
    for (unsigned i = 0; i < n; i++)
        coll.createInstance(FwDemo::benchElement(i));
    // Discards what it gets, so the time is that of the collection, the wrapper and the building
    // of instances.
    struct Null : CmpiInstanceResult {
        void deliver(const CmpiInstance&) override {}
    } sink;
    CmpiObjectPath op = makeCmpiObjectPath(CmpiBroker(b.om->broker()), "root/qnz", "KAV_FwBenchThing");
    for (auto _ : state) {
        // Made inside the loop because each request gets a wrapper of its own.
        LoggedInstanceResult logged(log, sink);
        coll.enumInstances(logged, CmpiContext(nullptr), op, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CollectionEnumerate)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The provider's own share: building each instance, as enumerate asks.
void BM_BuildInstances(benchmark::State& state)
{
    // Called for its side effect: the first call sets the broker that building instances relies
    // on.
    Bench::get();
    unsigned n = static_cast<unsigned>(state.range(0));
    std::vector<std::unique_ptr<KAV::CmpiManagedInstance>> things;
    for (unsigned i = 0; i < n; i++)
        things.emplace_back(FwDemo::benchElement(i));
    for (auto _ : state)
        for (auto& t : things)
            benchmark::DoNotOptimize(t->getInstance());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildInstances)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_GetInstanceByPath(benchmark::State& state)
{
    Bench& b = Bench::get();
    unsigned n = static_cast<unsigned>(state.range(0));
    b.populate(n);
    // Ids start at 0, so n - 1 is the last one (99999 for 100,000) and a linear pass has to go by
    // all the others.
    CmpiObjectPath last = FwDemo::elementPath(
        "KAV_FwBenchThing", {{"CreationClassName", "KAV_FwBenchThing"}, {"DeviceID", std::to_string(n - 1)}});
    for (auto _ : state) {
        unsigned got = 0;
        b.om->getInstance(Cimom::contextOf(b.ctx), last.toCMPI(), nullptr, [&](const CMPIData&) { got++; });
        benchmark::DoNotOptimize(got);
    }
}
BENCHMARK(BM_GetInstanceByPath)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
