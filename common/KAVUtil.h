#ifndef KAV_KAVUTIL_H
#define KAV_KAVUTIL_H
// CIM package types and removal conditions carried by adapter records.

#include <cstdint>

namespace KAV {

enum packageType : uint32_t {
    packageTypeUnknown = 0,
    packageTypeChassis = 3,
    packageTypePowerSupply = 6,
    packageTypeFan = 7,
    packageTypeModuleCard = 9,
    packageTypeBlade = 16
};

enum removalConditions : uint32_t {
    removalConditionUnknown = 0,
    removalConditionNA = 2,
    removalConditionOff = 3,
    removalConditionOnOff = 4
};

} // namespace KAV

#endif
