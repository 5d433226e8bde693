#ifndef KAV_DMISYSTEMSLOT_H
#define KAV_DMISYSTEMSLOT_H
#include "DmiElement.h"

// Type 9.
class KAV_EXPORT DmiSystemSlot : public DmiElement {
public:
    explicit DmiSystemSlot(const DmiElement& e);
    void print() override;
    void decode() override;

    std::string slotDesignation;
    uint8_t slotType;
    uint8_t dataBusWidth;
    uint8_t currentUsage;
    uint8_t slotLength;
    uint16_t slotID;
    uint8_t characteristics1;
    uint8_t characteristics2;
    uint16_t segmentGroupNum;
    uint8_t busNum;
    uint8_t devFuncNum;
};
#endif
