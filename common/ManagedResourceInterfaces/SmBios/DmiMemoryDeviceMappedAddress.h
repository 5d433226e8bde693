#ifndef KAV_DMIMEMORYDEVICEMAPPEDADDRESS_H
#define KAV_DMIMEMORYDEVICEMAPPEDADDRESS_H
#include "DmiElement.h"

// Type 20.
class KAV_EXPORT DmiMemoryDeviceMappedAddress : public DmiElement {
public:
    explicit DmiMemoryDeviceMappedAddress(const DmiElement& e);
    void print() override;
    void decode() override;

    uint32_t startingAddress;
    uint32_t endingAddress;
    uint16_t memDeviceHandle;
    uint16_t memArrayMappedAddressHandle;
    uint8_t partitionRowPosition;
    uint8_t interleavePosition;
    uint8_t interleavedDataDepth;
    uint64_t extendedStartingAddress;
    uint64_t extendedEndingAddress;
};
#endif
