// A provider module for the collection's benchmark: one class whose
// population the method "SetPopulation" (Count, uint32) replaces.

#include "FwBenchElement.h"
#include "ProviderModule.h"

using namespace CmpiCpp;

namespace FwDemo {

// The provider answers from the managed collection it inherits, and a method call replaces that
// collection's content with as many generated elements as asked for.
class Population : public CollectionProvider {
public:
    static const std::string providerName;
    Population(const CmpiBroker& broker, Logger& log) : CollectionProvider(broker, log) {}
    void invokeMethod(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& method,
                      const CmpiArgs& in, CmpiMethodResult& result) override
    {
        // Other method names keep the base class's behaviour.
        if (method != CmpiName("SetPopulation")) {
            CollectionProvider::invokeMethod(context, path, method, in, result);
            return;
        }
        CMPIUint32 count = in.getArg("Count");
        // Clearing comes first because device ids restart at 0 on each call and would otherwise
        // repeat keys already present.
        _managedCollection.clear();
        for (CMPIUint32 i = 0; i < count; i++)
            _managedCollection.createInstance(benchElement(i));
        // The count goes back as the method's return value.
        result.deliver(count);
    }
};

const std::string Population::providerName = "KAVFwBench";

} // namespace FwDemo

KAV_AUTOSTART_CLASS(KAV_AutoStartFwBench, FwDemo::Population, 30, 0)
KAV_AUTOSTARTED_MODULE(FwDemo::Population, KAV::KAV_AutoStartFwBench, KAV::PlainLogSource)
