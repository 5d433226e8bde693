#ifndef KAV_CPUCLASS_H
#define KAV_CPUCLASS_H
// What the processor classes share beside every class's logger and path
// (ProviderClass.h): the processors' own health map and status properties.

#include <string>

#include "CmpiCpp.h"
#include "KAVUtil.h"
#include "KAVUtilEnums.h"
#include "Logger.h"
#include "ProviderClass.h"

namespace KAV {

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
