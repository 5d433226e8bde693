// The demonstration system module: the central system, and its
// association with fan 1 of the fan module, so that each module's
// associations reach into the other.

#include "FwDemoObjects.h"
#include "ProviderModule.h"

using namespace CmpiCpp;

namespace FwDemo {

class SystemProvider : public CollectionProvider {
public:
    static const std::string providerName;
    SystemProvider(const CmpiBroker& broker, Logger& log) : CollectionProvider(broker, log)
    {
        const std::string host = KAV::KAVUtil::getHostName();
        auto* cs = new Element("KAV_FwDemoSystem", {{"CreationClassName", "KAV_FwDemoSystem"}, {"Name", host}});
        cs->set("ElementName", "Demonstration system");
        auto fan1 = [] {
            return elementPath("KAV_FwDemoFan", {{"CreationClassName", "KAV_FwDemoFan"}, {"DeviceID", "1"}});
        };
        auto device = new Association("KAV_FwDemoSystemDevice", "GroupComponent",
                                              [cs] { return cs->getPath(); }, "PartComponent", fan1);
        _managedCollection.createInstance(cs);
        _managedCollection.createInstance(device);
    }
};

const std::string SystemProvider::providerName = "KAVFwDemoSystem";

} // namespace FwDemo

KAV_AUTOSTART_CLASS(KAV_AutoStartFwDemoSystem, FwDemo::SystemProvider, 30, 6)
KAV_AUTOSTARTED_MODULE(FwDemo::SystemProvider, KAV::KAV_AutoStartFwDemoSystem, KAV::PlainLogSource)
