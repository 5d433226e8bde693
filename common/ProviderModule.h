#ifndef KAV_PROVIDERMODULE_H
#define KAV_PROVIDERMODULE_H
// What a provider module tells the one copy of the plug-in glue
// (CMPIEntryPoints.cpp, linked into every module by kav_provider_module):
// its provider name, how to build its provider and, for an autostarted
// module, its autostart class. A module fills the table once, in its
// ProviderModuleMain.cpp:
//
//   // KAV_AutoStartFan.h
//   KAV_AUTOSTART_CLASS(KAV_AutoStartFan, KAV::KAVFanProvider, 30, 4)
//   // ProviderModuleMain.cpp
//   KAV_AUTOSTARTED_MODULE(KAV::KAVFanProvider, KAV::KAV_AutoStartFan, KAV::PlainLogSource)
//
// The provider class has a static `providerName` and a constructor taking
// (const CmpiCpp::CmpiBroker&, Logger&); the executive's takes the CMPI
// context as well and is named with KAV_EXECUTIVE_MODULE(KAV::KAVExecutiveProvider).

#include <string>

#include "CmpiManagedInstance.h"
#include "DecoratorUtils.h"
#include "KAVAutoStart.h"
#include "Logger.h"

namespace KAV {

enum LogSourceSuffix { PlainLogSource, ProcessIdInLogSource };

typedef CmpiManagedInstance* (*AutostartFactory)(Logger& log, const std::string& nameSpace);

struct ProviderModule {
    const std::string* providerName; // the provider class's (a pointer: fixed before any constructor runs)
    ProviderFactory providerFactory;       // autostarted modules: the provider class
    AutostartFactory autostartFactory;     // null: the executive's chain, built at once
    ProviderFactoryExe providerFactoryExe; // the executive: the provider class, given the context
    LogSourceSuffix logSource;
};

// Defined by each module (KAV_AUTOSTARTED_MODULE or KAV_EXECUTIVE_MODULE).
extern const ProviderModule providerModule;

template <class P> CmpiCpp::CmpiProvider* newProvider(const CmpiCpp::CmpiBroker& broker, Logger& log)
{
    return new P(broker, log);
}
template <class P>
CmpiCpp::CmpiProvider* newProviderExe(const CmpiCpp::CmpiBroker& broker, Logger& log, const CMPIContext* context)
{
    return new P(broker, log, context);
}
template <class A> CmpiManagedInstance* newAutostart(Logger& log, const std::string& nameSpace)
{
    return new A(log, nameSpace);
}

} // namespace KAV

#define KAV_AUTOSTARTED_MODULE(Provider, AutoStart, logSource)                                                   \
    const KAV::ProviderModule KAV::providerModule = {&Provider::providerName, &KAV::newProvider<Provider>,        \
                                                     &KAV::newAutostart<AutoStart>, nullptr, logSource};

#define KAV_EXECUTIVE_MODULE(Provider)                                                                           \
    const KAV::ProviderModule KAV::providerModule = {&Provider::providerName, nullptr, nullptr,                   \
                                                     &KAV::newProviderExe<Provider>, KAV::PlainLogSource};

#endif
