#ifndef KAV_DMIPHYSMEMORYARRAY_H
#define KAV_DMIPHYSMEMORYARRAY_H
#include "DmiElement.h"
#include "DmiMemoryEnums.h"

// Type 16.
class KAV_EXPORT DmiPhysMemoryArray : public DmiElement {
public:
    explicit DmiPhysMemoryArray(const DmiElement& e);
    void print() override;
    void decode() override;

    LocationEnum location;
    std::string strLocation;
    UseEnum use;
    std::string strUse;
    MemCorrectionEnum memoryErrCorrection;
    std::string strMemoryErrCorrection;
    uint32_t maxCapacity;
    uint16_t memoryErrInfoHandle;
    uint16_t numberOfMemoryDevices;
    uint64_t extMaxCapacity;
};
#endif
