#ifndef KAV_DMISYSTEM_H
#define KAV_DMISYSTEM_H
#include "DmiElement.h"

// Type 1.
class KAV_EXPORT DmiSystem : public DmiElement {
public:
    explicit DmiSystem(const DmiElement& e);
    void print() override;
    void decode() override;

    std::string manufacturer;
    std::string productName;
    std::string version;
    std::string serialNumber;
    std::string systemUUID;
    uint8_t wakeupType;
    std::string skuNumber;
    std::string family;
};
#endif
