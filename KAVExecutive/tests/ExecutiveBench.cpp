// One executive pass (a tick that calls 18 workers' "PerformWork"), and one
// "PerformWork" through the stand-in object manager against the same call
// made on the module's method table directly.

#include <dlfcn.h>

#include <benchmark/benchmark.h>

#include "Backends.h"
#include "Layout.h"
#include "ModuleHarness.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "TestSupport.h"

namespace {

const int workers = 18;

std::string moduleFile(int i)
{
    return std::string(TEST_MODULE_DIR) + "/libKAVBench" + std::to_string(i) + "Provider.so";
}

struct Bench {
    KAVTest::TempRoot root;
    std::unique_ptr<Cimom::ObjectManager> om;
    Cimom::OmContext* ctx;
    CMPIArgs* in; // "PerformWork"'s arguments as the executive passes them
    Bench()
    {
        Sim::layout(Sim::defaultProfile(), root.path());
        std::string reg = std::string("root/qnz KAV_ExecutiveStatus CIM_ManagedElement KAVExecutive ") +
                          EXECUTIVE_MODULE + " instance\n";
        for (int i = 1; i <= workers; i++)
            reg += "root/qnz KAV_AutoStartBench" + std::to_string(i) + " KAV_AutoStart KAVBench" + std::to_string(i) +
                   " " + moduleFile(i) + " instance,method\n";
        KAVTest::writeFile(root("/etc/kavcimom/providers.reg"), reg);
        Cimom::Config config;
        config.registrations = root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.log = [](const std::string&) {};
        om.reset(new Cimom::ObjectManager(config));
        ctx = om->requestContext("root");
        in = KAVTest::executiveArgs();
    }
    ~Bench()
    {
        in->ft->release(in);
        Cimom::deleteContext(ctx);
        om.reset();
    }
};

void BM_ExecutivePass(benchmark::State& state)
{
    Sim::Clock& clock = Sim::Clock::instance();
    clock.setManual(0);
    clock.setGated(true);
    {
        Bench b;
        CMPIObjectPath* op = Cimom::newObjectPath("root/qnz", "KAV_ExecutiveStatus");
        b.om->enumerate(Cimom::contextOf(b.ctx), op, nullptr, true, [](const CMPIData&) {}); // loads the executive
        op->ft->release(op);
        clock.step(2); // discovery, then every worker built by its first call
        for (auto _ : state)
            clock.step(1);
        state.counters["workers"] = workers;
        clock.setGated(false);
    }
    clock.setReal();
}
BENCHMARK(BM_ExecutivePass)->Unit(benchmark::kMicrosecond);

void BM_PerformWorkThroughTheObjectManager(benchmark::State& state)
{
    Bench b;
    CMPIObjectPath* op = Cimom::parseObjectPath("root/qnz:KAV_AutoStartBench1.ProviderName=\"KAVBench1\"");
    for (auto _ : state) {
        CMPIData d = b.om->invokeMethod(Cimom::contextOf(b.ctx), op, "PerformWork", b.in, nullptr);
        Cimom::freeData(d);
    }
    op->ft->release(op);
}
BENCHMARK(BM_PerformWorkThroughTheObjectManager)->Unit(benchmark::kMicrosecond);

void BM_PerformWorkOnTheMethodTable(benchmark::State& state)
{
    Bench b;
    void* h = dlopen(moduleFile(1).c_str(), RTLD_NOW | RTLD_LOCAL);
    typedef CMPIMethodMI* (*Factory)(const CMPIBroker*, const CMPIContext*, const char*, CMPIStatus*);
    Factory f = reinterpret_cast<Factory>(dlsym(h, "_Generic_Create_MethodMI"));
    CMPIMethodMI* mi = f(b.om->broker(), Cimom::contextOf(b.ctx), "KAVBench1", nullptr);
    CMPIObjectPath* op = Cimom::parseObjectPath("root/qnz:KAV_AutoStartBench1.ProviderName=\"KAVBench1\"");
    CMPIArgs* out = Cimom::newArgs();
    for (auto _ : state) {
        Cimom::OmResult result([](const CMPIData&) {});
        CMPIStatus st =
            mi->ft->invokeMethod(mi, Cimom::contextOf(b.ctx), result.toCMPI(), op, "PerformWork", b.in, out);
        benchmark::DoNotOptimize(st);
    }
    out->ft->release(out);
    op->ft->release(op);
    CMPIStatus st = mi->ft->cleanup(mi, Cimom::contextOf(b.ctx), 1);
    benchmark::DoNotOptimize(st);
    dlclose(h);
}
BENCHMARK(BM_PerformWorkOnTheMethodTable)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
