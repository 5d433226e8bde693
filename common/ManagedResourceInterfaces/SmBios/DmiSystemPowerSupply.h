#ifndef KAV_DMISYSTEMPOWERSUPPLY_H
#define KAV_DMISYSTEMPOWERSUPPLY_H
#include "DmiElement.h"

// Type 39.
class KAV_EXPORT DmiSystemPowerSupply : public DmiElement {
public:
    explicit DmiSystemPowerSupply(const DmiElement& e);
    void print() override;
    void decode() override;

    uint8_t powerUnitGroup;
    std::string location;
    std::string deviceName;
    std::string manufacturer;
    std::string serialNumber;
    std::string assetTagNumber;
    std::string partNumber;
    std::string revisionLevel;
    uint16_t maxPowerCapacity;
    uint16_t charateristics;
    uint16_t inputVoltageHandle;
    uint16_t coolingDeviceHandle;
    uint16_t inputCurrentHandle;
};
#endif
