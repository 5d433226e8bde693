// A provider module for the collection's benchmark: one class whose
// population the method "SetPopulation" (Count, uint32) replaces.

#include "FwDemoObjects.h"

using namespace CmpiCpp;

namespace {

class Population : public FwDemo::CollectionProvider {
public:
    Population(const CmpiBroker& broker, Logger& log) : CollectionProvider(broker, log) {}
    void invokeMethod(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& method,
                      const CmpiArgs& in, CmpiMethodResult& result) override
    {
        if (method != CmpiName("SetPopulation")) {
            CollectionProvider::invokeMethod(context, path, method, in, result);
            return;
        }
        CMPIUint32 count = in.getArg("Count");
        _managedCollection.clear();
        for (CMPIUint32 i = 0; i < count; i++)
            _managedCollection.createInstance(benchElement(i));
        result.deliver(count);
    }
    static KAV::CmpiManagedInstance* benchElement(CMPIUint32 i)
    {
        auto* e = new FwDemo::Element("KAV_FwBenchThing",
                                      {{"CreationClassName", "KAV_FwBenchThing"}, {"DeviceID", std::to_string(i)}});
        e->set("ElementName", "bench thing " + std::to_string(i));
        e->set("Speed", i);
        return e;
    }
};

CmpiProvider* build(const CmpiBroker& broker, Logger& log)
{
    return new Population(broker, log);
}

const FwDemo::ModuleSpec spec = {"KAVFwBench", "KAV_AutoStartFwBench", build};

} // namespace

FWDEMO_ENTRY_POINTS(spec)
