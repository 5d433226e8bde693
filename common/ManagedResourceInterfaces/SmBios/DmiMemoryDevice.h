#ifndef KAV_DMIMEMORYDEVICE_H
#define KAV_DMIMEMORYDEVICE_H
#include "DmiElement.h"
#include "DmiMemoryEnums.h"

// Type 17.
class KAV_EXPORT DmiMemoryDevice : public DmiElement {
public:
    explicit DmiMemoryDevice(const DmiElement& e);
    void print() override;
    void decode() override;

    uint16_t physMemoryArrayHandle;
    uint16_t memoryErrorInfoHandle;
    uint16_t totalWidth;
    uint16_t dataWidth;
    uint16_t size;
    FormFactorEnum formFactor;
    std::string strFormFactor;
    uint8_t deviceSet;
    std::string deviceLocator;
    std::string bankLocator;
    MemoryDeviceTypeEnum memoryType;
    std::string strMemoryType;
    uint16_t memoryTypeDetails;
    uint16_t speed;
    std::string manufacturer;
    std::string serialNumber;
    std::string assetTag;
    std::string partNumber;
    uint8_t rank;
    uint32_t extSize;
    uint16_t cfgdMemClockSpeed;
    uint16_t minimumVoltage;
    uint16_t maximumVoltage;
    uint16_t configuredVoltage;
};
#endif
