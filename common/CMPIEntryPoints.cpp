// The plug-in glue of every provider module: the four CMPI factory
// functions the object manager looks up by name, the per-module cache that
// makes all four share one provider chain, and the chain's factories. Built
// once (the KAVProviderGlue object library) and linked into every module,
// which describes itself in its ProviderModuleMain.cpp (ProviderModule.h).

#include <exception>
#include <map>
#include <mutex>
#include <pthread.h>
#include <string>
#include <unistd.h>

#include "AutostartDecorator.h"
#include "CmpiCpp.h"
#include "KAVExport.h"
#include "KAVUtil.h"
#include "LoggedProvider.h"
#include "Logger.h"
#include "PerfmonDecorator.h"
#include "ProviderModule.h"

using CmpiCpp::CmpiBroker;
using CmpiCpp::CmpiName;
using CmpiCpp::CmpiProvider;

extern "C" {
KAV_EXPORT CMPIInstanceMI* _Generic_Create_InstanceMI(const CMPIBroker* broker, const CMPIContext* context,
                                                      const char* providerName, CMPIStatus* rc);
KAV_EXPORT CMPIAssociationMI* _Generic_Create_AssociationMI(const CMPIBroker* broker, const CMPIContext* context,
                                                            const char* providerName, CMPIStatus* rc);
KAV_EXPORT CMPIMethodMI* _Generic_Create_MethodMI(const CMPIBroker* broker, const CMPIContext* context,
                                                  const char* providerName, CMPIStatus* rc);
KAV_EXPORT CMPIIndicationMI* _Generic_Create_IndicationMI(const CMPIBroker* broker, const CMPIContext* context,
                                                          const char* providerName, CMPIStatus* rc);
}

namespace {

using KAV::providerModule;

Logger& moduleLogger(const char* providerName)
{
    static Logger log(providerName);
    return log;
}

CmpiProvider* providerFactory(const CmpiBroker& broker, Logger& log)
{
    return providerModule.providerFactory(broker, log);
}

CmpiProvider* perfmonProviderFactory(const CmpiBroker& broker, Logger& log)
{
    return new KAV::PerfmonDecorator(broker, log, providerFactory);
}

CmpiProvider* autostartProviderFactory(const CmpiBroker& broker, Logger& log)
{
    KAV::CmpiManagedInstance* autostart = providerModule.autostartFactory(log, "root/qnz");
    // Chosen once per chain: the marker's later coming or going changes
    // nothing for a chain that exists.
    KAV::ProviderFactory inner = KAV::KAVUtil::PerfmonEnabled() ? perfmonProviderFactory : providerFactory;
    try {
        return new KAV::AutostartDecorator(broker, log, autostart, inner);
    } catch (...) {
        delete autostart;
        throw;
    }
}

CmpiProvider* providerFactoryExe(const CmpiBroker& broker, Logger& log, const CMPIContext* context)
{
    return providerModule.providerFactoryExe(broker, log, context);
}

CmpiProvider* perfmonProviderFactoryExe(const CmpiBroker& broker, Logger& log, const CMPIContext* context)
{
    return new KAV::PerfmonDecorator(broker, log, providerFactoryExe, context);
}

} // namespace

// The one module-specific step of the glue: the chain for this module's
// name, or null for any other name.
CmpiProvider* CmpiCppCreateProvider(const CMPIBroker* broker, const CMPIContext* context, const char* providerName)
{
    if (CmpiName(providerName) != CmpiName(*providerModule.providerName))
        return nullptr;
    Logger& log = moduleLogger(providerName);
    if (providerModule.logSource == KAV::ProcessIdInLogSource) {
        // Once per module: a chain built again after a failure keeps one suffix.
        static std::once_flag suffixed;
        std::call_once(suffixed, [&] {
            log.appendLogSource(":");
            log.appendLogSource(std::to_string(static_cast<long>(getpid())));
        });
    }
    CmpiBroker b(broker);
    if (providerModule.autostartFactory)
        return new KAV::LoggedProvider(b, log, autostartProviderFactory);
    KAV::ProviderFactoryExe f = KAV::KAVUtil::PerfmonEnabled() ? perfmonProviderFactoryExe : providerFactoryExe;
    return new KAV::LoggedProvider(b, log, f, context);
}

namespace {

// The cache: one chain per provider name, built under one mutex; entries
// are never removed or deleted here (the binding's count decides).
CmpiProvider* getProvider(const CMPIBroker* broker, const CMPIContext* context, const char* providerName)
{
    static std::map<std::string, CmpiProvider*> cache;
    static pthread_mutex_t cacheMutex = PTHREAD_MUTEX_INITIALIZER;
    CmpiProvider* p = nullptr;
    pthread_mutex_lock(&cacheMutex);
    try {
        std::map<std::string, CmpiProvider*>::iterator it = cache.find(providerName);
        if (it != cache.end()) {
            p = it->second;
        } else {
            p = CmpiCppCreateProvider(broker, context, providerName);
            if (p)
                cache[providerName] = p;
        }
    } catch (...) {
        pthread_mutex_unlock(&cacheMutex);
        throw;
    }
    pthread_mutex_unlock(&cacheMutex);
    if (p)
        p->incRefcount();
    return p;
}

template <class Base, class MI>
MI* create(const char* function, MI* (Base::*accessor)(), const CMPIBroker* broker, const CMPIContext* context,
           const char* providerName)
{
    const char* name = providerName ? providerName : "";
    Logger log(name);
    try {
        CmpiProvider* p = getProvider(broker, context, name);
        if (p == nullptr)
            return nullptr;
        Base* b = dynamic_cast<Base*>(p);
        return b ? (b->*accessor)() : nullptr;
    } catch (const CmpiCpp::CmpiStatus& s) {
        log.error("%s: %s constructor threw CmpiStatus exception: %s", function, name, s.str().c_str());
    } catch (const std::exception& e) {
        log.error("%s: %s constructor threw std::exception: %s", function, name, e.what());
    } catch (...) {
        log.error("%s: %s constructor threw unknown exception", function, name);
    }
    return nullptr;
}

} // namespace

CMPIInstanceMI* _Generic_Create_InstanceMI(const CMPIBroker* broker, const CMPIContext* context,
                                           const char* providerName, CMPIStatus*)
{
    return create("_Generic_Create_InstanceMI", &CmpiCpp::CmpiInstanceProvider::getInstanceMI, broker, context,
                  providerName);
}

CMPIAssociationMI* _Generic_Create_AssociationMI(const CMPIBroker* broker, const CMPIContext* context,
                                                 const char* providerName, CMPIStatus*)
{
    return create("_Generic_Create_AssociationMI", &CmpiCpp::CmpiAssociationProvider::getAssociationMI, broker,
                  context, providerName);
}

CMPIMethodMI* _Generic_Create_MethodMI(const CMPIBroker* broker, const CMPIContext* context,
                                       const char* providerName, CMPIStatus*)
{
    return create("_Generic_Create_MethodMI", &CmpiCpp::CmpiMethodProvider::getMethodMI, broker, context,
                  providerName);
}

CMPIIndicationMI* _Generic_Create_IndicationMI(const CMPIBroker* broker, const CMPIContext* context,
                                               const char* providerName, CMPIStatus*)
{
    return create("_Generic_Create_IndicationMI", &CmpiCpp::CmpiIndicationProvider::getIndicationMI, broker,
                  context, providerName);
}
