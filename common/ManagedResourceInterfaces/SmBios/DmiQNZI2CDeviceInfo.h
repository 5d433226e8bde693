#ifndef KAV_DMIQNZI2CDEVICEINFO_H
#define KAV_DMIQNZI2CDEVICEINFO_H
#include "DmiElement.h"

// Type 234: I2C device information.
class KAV_EXPORT DmiQNZI2CDeviceInfo : public DmiElement {
public:
    explicit DmiQNZI2CDeviceInfo(const DmiElement& e);
    void print() override;
    void decode() override;

    uint8_t deviceType;
    uint8_t voltpackVersion;
    uint8_t info;
};
#endif
