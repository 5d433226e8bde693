#ifndef KAV_CPUCLASS_H
#define KAV_CPUCLASS_H
// What the processor classes share: their own copy of the provider's
// logger with ":" and the class name appended, their paths under the
// local host name, and the processors' own health map.

#include <string>

#include "CmpiCpp.h"
#include "KAVUtil.h"
#include "KAVUtilEnums.h"
#include "Logger.h"

namespace KAV {

inline Logger cpuLogger(Logger& log, const std::string& className)
{
    Logger l;
    l = log;
    l.appendLogSource(":");
    l.appendLogSource(className);
    return l;
}

inline CmpiCpp::CmpiObjectPath cpuPath(const std::string& nameSpace, const std::string& className)
{
    CmpiCpp::CmpiObjectPath path =
        CmpiCpp::makeCmpiObjectPath(CmpiCpp::CmpiBroker(KAVUtil::getBroker()), nameSpace, className);
    path.setHost(KAVUtil::getHostName());
    return path;
}

// The processors' health for an operational status (not the framework's
// map): stopped is a minor failure, predicted failure major, error critical.
inline CMPIUint16 processorHealth(unsigned status)
{
    switch (status) {
    case 2: return 5;
    case 10: return 15;
    case 5: return 20;
    case 6: return 25;
    default: return 0;
    }
}

// OperationalStatus, HealthState and StatusDescriptions of one status.
void addProcessorStatus(CmpiCpp::CmpiInstance& inst, unsigned status, bool withHealth = true);

CmpiCpp::CmpiArray cpuUint16Array(std::initializer_list<unsigned> values);

} // namespace KAV

#endif
