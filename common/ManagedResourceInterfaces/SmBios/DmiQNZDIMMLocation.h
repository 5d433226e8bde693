#ifndef KAV_DMIQNZDIMMLOCATION_H
#define KAV_DMIQNZDIMMLOCATION_H
#include "DmiElement.h"

// Type 202: Where a memory device (type 17) sits.
class KAV_EXPORT DmiQNZDIMMLocation : public DmiElement {
public:
    explicit DmiQNZDIMMLocation(const DmiElement& e);
    void print() override;
    void decode() override;

    uint16_t type17Handle;
    uint8_t boardNumber;
    uint8_t dimmNumber;
    uint8_t processorNumber;
};
#endif
