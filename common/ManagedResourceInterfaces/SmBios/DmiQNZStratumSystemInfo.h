#ifndef KAV_DMIQNZSTRATUMSYSTEMINFO_H
#define KAV_DMIQNZSTRATUMSYSTEMINFO_H
#include "DmiElement.h"

// Type 196: The boot mode.
class KAV_EXPORT DmiQNZStratumSystemInfo : public DmiElement {
public:
    explicit DmiQNZStratumSystemInfo(const DmiElement& e);
    void print() override;
    void decode() override;

    uint8_t bootModeIndicator;
};
#endif
