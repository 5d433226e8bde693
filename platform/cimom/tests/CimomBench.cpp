// Enumerating the toy's widgets: through the object manager (its broker
// up-call, and a client over the socket) beside a direct call of the
// provider's function table.

#include <benchmark/benchmark.h>
#include <dlfcn.h>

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

// ModifyInstance of a stored instance with N properties, over the socket.
void BM_ModifyWithManyProperties(benchmark::State& state)
{
    std::string path = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"many\"";
    toy().call({{"op", "create"},
                {"path", path},
                {"properties", {{{"name", "Name"}, {"type", "string"}, {"value", "many"}}}}});
    json properties = json::array();
    for (long i = 0; i < state.range(0); i++)
        properties.push_back({{"name", "P" + std::to_string(i)}, {"type", "string"}, {"value", "v"}});
    CmpiCpp::CimClient client(toy().socket());
    for (auto _ : state)
        client.call({{"op", "modify"}, {"path", path}, {"properties", properties}});
    toy().call({{"op", "delete"}, {"path", path}});
}

BENCHMARK(BM_ModifyWithManyProperties)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DirectProviderCall)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheBroker)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheSocket)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
