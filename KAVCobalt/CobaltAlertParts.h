#ifndef KAV_COBALTALERTPARTS_H
#define KAV_COBALTALERTPARTS_H
// What the two controller senders add alike to a plan: the controller's
// hardware texts and, with a failure description, the three variables.

#include <cstdint>
#include <string>

#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

struct CobaltControllerTexts {
    std::string firmwareVersion;
    std::string logicalLocation;
    std::string manufacturer;
    std::string serialNumber;
    std::string deviceModel;
    std::string failureDescription;
    uint32_t cacheSizeTotal = 0;
    std::string cacheSerialNumber;
};

inline void addControllerParts(Logger& log, TrapPlan& plan, const CobaltControllerTexts& t)
{
    plan.numberedDescription = false;
    plan.hwLogicalLocation = t.logicalLocation;
    if (!t.firmwareVersion.empty())
        plan.hwFirmwareVersion = "Cobalt Controller:" + t.firmwareVersion;
    plan.hwManufacturer = t.manufacturer;
    if (!t.serialNumber.empty())
        plan.hwSerialNumber = "Cobalt Controller:" + t.serialNumber;
    plan.deviceModel = t.deviceModel;
    log.info("set variable properties: Description: %s CacheSizeTotal: %d CacheSerialNumber: %s",
             t.failureDescription.c_str(), static_cast<int>(t.cacheSizeTotal), t.cacheSerialNumber.c_str());
    if (!t.failureDescription.empty())
        plan.variables = {{"FailureDescription", 1, t.failureDescription},
                          {"CacheSizeTotal", 5, std::to_string(t.cacheSizeTotal)},
                          {"CacheSerialNumber", 1, t.cacheSerialNumber}};
}

} // namespace KAV

#endif
