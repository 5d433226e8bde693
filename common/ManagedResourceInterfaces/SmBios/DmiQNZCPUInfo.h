#ifndef KAV_DMIQNZCPUINFO_H
#define KAV_DMIQNZCPUINFO_H
#include "DmiElement.h"

// Type 197: Per-processor details, joined to type 4 by handle.
class KAV_EXPORT DmiQNZCPUInfo : public DmiElement {
public:
    explicit DmiQNZCPUInfo(const DmiElement& e);
    void print() override;
    void decode() override;

    uint16_t type4Handle;
    uint8_t apicId;
    uint8_t oemStatus;
    uint8_t physSlotDesignator;
    uint8_t physSocketDesignator;
    uint16_t processorMaxWattage;
};
#endif
