#ifndef KAV_KAVAUTOSTART_H
#define KAV_KAVAUTOSTART_H
// The one shape of every module's autostart class (a subclass of the CIM
// class "KAV_AutoStart"): it tells the executive that the module exists,
// how often and at what offset its worker wants "PerformWork", and the
// host name the module started under. Each module names its own class:
//   KAV_AUTOSTART_CLASS(KAV_AutoStartFan, KAV::KAVFanProvider, 30, 4)
// defines KAV::KAV_AutoStartFan.

#include <cstdint>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAVAutoStart : public CmpiManagedInstance {
public:
    KAVAutoStart(Logger& log, const std::string& nameSpace, const std::string& className,
                 const std::string& providerName, uint16_t pollInterval, uint16_t pollIntervalStagger);
    ~KAVAutoStart() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override;

private:
    const std::string _name;
    const std::string _nameSpace; // kept, not used: the instance is always in "root/qnz"
    Logger _log;
    const std::string _savedHostName;
    const std::string _providerName;
    const uint16_t _pollInterval, _pollIntervalStagger;
};

} // namespace KAV

#define KAV_AUTOSTART_CLASS(Name, Provider, interval, stagger)                                                   \
    namespace KAV {                                                                                              \
    class Name : public KAVAutoStart {                                                                           \
    public:                                                                                                      \
        Name(Logger& log, const std::string& nameSpace)                                                          \
            : KAVAutoStart(log, nameSpace, #Name, Provider::providerName, interval, stagger)                     \
        {                                                                                                        \
        }                                                                                                        \
    };                                                                                                           \
    }

#endif
