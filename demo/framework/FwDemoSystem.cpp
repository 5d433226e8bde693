// The demonstration system module: the central system, and its
// association with fan 1 of the fan module, so that each module's
// associations reach into the other.

#include "FwDemoObjects.h"

using namespace CmpiCpp;

namespace {

class SystemProvider : public FwDemo::CollectionProvider {
public:
    SystemProvider(const CmpiBroker& broker, Logger& log) : CollectionProvider(broker, log)
    {
        FwDemo::providersBuilt()++;
        const std::string host = KAV::KAVUtil::getHostName();
        auto* cs = new FwDemo::Element("KAV_FwDemoSystem", {{"CreationClassName", "KAV_FwDemoSystem"}, {"Name", host}});
        cs->set("ElementName", "Demonstration system");
        auto fan1 = [] {
            return FwDemo::elementPath("KAV_FwDemoFan", {{"CreationClassName", "KAV_FwDemoFan"}, {"DeviceID", "1"}});
        };
        auto device = new FwDemo::Association("KAV_FwDemoSystemDevice", "GroupComponent",
                                              [cs] { return cs->getPath(); }, "PartComponent", fan1);
        _managedCollection.createInstance(cs);
        _managedCollection.createInstance(device);
    }
};

CmpiProvider* buildSystem(const CmpiBroker& broker, Logger& log)
{
    return new SystemProvider(broker, log);
}

const FwDemo::ModuleSpec spec = {"KAVFwDemoSystem", "KAV_AutoStartFwDemoSystem", buildSystem};

} // namespace

FWDEMO_ENTRY_POINTS(spec)
