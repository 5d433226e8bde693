#ifndef KAV_DMIQNZCRU64INFO_H
#define KAV_DMIQNZCRU64INFO_H
#include "DmiElement.h"

// Type 212: The directory entry of the ROM memory services.
class KAV_EXPORT DmiQNZCRU64Info : public DmiElement {
public:
    explicit DmiQNZCRU64Info(const DmiElement& e);
    void print() override;
    void decode() override;
    bool isQNZCRU();

    uint32_t signature;
    uint64_t physAddr;
    uint32_t physLength;
    uint32_t physOffset;
};
#endif
