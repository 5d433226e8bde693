#ifndef KAV_COBALTALERTPARTS_H
#define KAV_COBALTALERTPARTS_H
// What the two controller senders add alike to a plan: the controller's
// hardware texts and, with a failure description, the three variables.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "HardwareIndication.h"
#include "Logger.h"
#include "TrapBindings.h"

namespace KAV {

// One element binding of a trap: the property the alert carries and the
// binding relayed, an integer (of `bytes` data bytes) or a text.
struct TrapElement {
    const char* property;
    std::string oid;
    bool text;
    int number;
    std::string value;
    uint32_t bytes = 4;
};

// Appends the elements in order, "IndicationOIDs" from element 3 on.
inline void addTrapElements(TrapPlan& plan, const std::vector<TrapElement>& elements)
{
    unsigned k = 3;
    for (const TrapElement& e : elements) {
        if (e.text) {
            plan.addText(e.property, e.value);
            plan.bindings.push_back(textBinding(e.oid, e.value));
        } else {
            plan.addNumber(e.property, e.number);
            varbind vb = integerBinding(e.oid, e.number);
            if (e.bytes == 2) {
                uint16_t v = static_cast<uint16_t>(e.number);
                std::memset(vb.data, 0, sizeof vb.data);
                std::memcpy(vb.data, &v, sizeof v);
                vb.len_data_bytes = sizeof v;
            }
            plan.bindings.push_back(vb);
        }
        if (k < plan.oids.size())
            plan.oids[k] = e.oid;
        ++k;
    }
}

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
