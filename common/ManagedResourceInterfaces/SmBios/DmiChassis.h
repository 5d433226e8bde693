#ifndef KAV_DMICHASSIS_H
#define KAV_DMICHASSIS_H
#include "DmiElement.h"

// Type 3.
class KAV_EXPORT DmiChassis : public DmiElement {
public:
    explicit DmiChassis(const DmiElement& e);
    void print() override;
    void decode() override;

    int chassisType;
    std::string strType;
    std::string manufacturer;
    std::string version;
    std::string serialNumber;
    std::string assetTagNumber;
    int bootUpState;
    std::string strBootUpState;
    int powerSupplyState;
    std::string strPowerSupplyState;
    int thermalState;
    std::string strThermalState;
    int securityStatus;
    std::string strSecurityStatus;
    uint32_t OEMInformation;
    int elementCount;
    int elementRecordLength;
    int elements;
    std::string SKUNumber;
};
#endif
