// The demonstration fan module: three fans (the second one gone, so
// hidden), the association of the central system (served by the system
// module) with each fan, and a peer association from fan 1 to fan 3 that
// names fan 3 by a path without a host, as a client would write it, so
// that fan 3 is fetched back through the object manager.

#include "FwDemoObjects.h"
#include "ProviderModule.h"

using namespace CmpiCpp;

namespace FwDemo {

namespace {

Keys fanKeys(const std::string& id)
{
    return {{"CreationClassName", "KAV_FwDemoFan"}, {"DeviceID", id}};
}

CmpiObjectPath systemPath()
{
    return elementPath("KAV_FwDemoSystem",
                               {{"CreationClassName", "KAV_FwDemoSystem"}, {"Name", KAV::KAVUtil::getHostName()}});
}

class Fan : public Element {
public:
    Fan(const std::string& id, CMPIUint32 rpm) : Element("KAV_FwDemoFan", fanKeys(id))
    {
        set("ElementName", "Fan " + id);
        set("Speed", rpm);
    }
    // "Identify": lights the fan's beacon for the given seconds.
    void invokeMethod(const CmpiName& method, const CmpiArgs& in, CmpiMethodResult& result) override
    {
        if (method != CmpiName("Identify"))
            Element::invokeMethod(method, in, result);
        CMPIUint16 seconds = in.getArg("Seconds");
        result.deliver(CmpiName("Message"),
                       std::string("beacon of ") + _text["ElementName"] + " on for " + std::to_string(seconds) + "s");
        result.deliver(static_cast<CMPIUint32>(0));
    }
};

} // namespace

class FanProvider : public CollectionProvider {
public:
    static const std::string providerName;
    FanProvider(const CmpiBroker& broker, Logger& log) : CollectionProvider(broker, log)
    {
        Fan* f1 = new Fan("1", 4200);
        Fan* f2 = new Fan("2", 0);
        Fan* f3 = new Fan("3", 3900);
        f2->setVisible(false);
        auto path = [](KAV::CmpiManagedInstance* i) { return [i] { return i->getPath(); }; };
        auto s1 = new Association("KAV_FwDemoSystemFan", "GroupComponent", systemPath, "PartComponent",
                                          path(f1));
        auto s2 = new Association("KAV_FwDemoSystemFan", "GroupComponent", systemPath, "PartComponent",
                                          path(f2));
        s2->setVisible(false);
        auto peer = new Association("KAV_FwDemoFanPeer", "Antecedent", path(f1), "Dependent",
                                            [] { return elementPath("KAV_FwDemoFan", fanKeys("3"), false); });
        for (KAV::CmpiManagedInstance* i : std::initializer_list<KAV::CmpiManagedInstance*>{f1, f2, s1, s2, f3, peer})
            _managedCollection.createInstance(i);
    }
};

const std::string FanProvider::providerName = "KAVFwDemoFan";

} // namespace FwDemo

KAV_AUTOSTART_CLASS(KAV_AutoStartFwDemoFan, FwDemo::FanProvider, 30, 5)
KAV_AUTOSTARTED_MODULE(FwDemo::FanProvider, KAV::KAV_AutoStartFwDemoFan, KAV::PlainLogSource)
