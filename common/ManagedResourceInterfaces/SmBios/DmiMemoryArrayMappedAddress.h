#ifndef KAV_DMIMEMORYARRAYMAPPEDADDRESS_H
#define KAV_DMIMEMORYARRAYMAPPEDADDRESS_H
#include "DmiElement.h"

// Type 19.
class KAV_EXPORT DmiMemoryArrayMappedAddress : public DmiElement {
public:
    explicit DmiMemoryArrayMappedAddress(const DmiElement& e);
    void print() override;
    void decode() override;

    uint32_t startingAddress;
    uint32_t endingAddress;
    uint16_t memPhysicalArrayHandle;
    uint8_t partitionWidth;
    uint64_t extStartingAddress;
    uint64_t extEndingAddress;
};
#endif
