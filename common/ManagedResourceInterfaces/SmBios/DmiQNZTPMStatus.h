#ifndef KAV_DMIQNZTPMSTATUS_H
#define KAV_DMIQNZTPMSTATUS_H
#include "DmiElement.h"

// Type 224: The TPM state.
class KAV_EXPORT DmiQNZTPMStatus : public DmiElement {
public:
    explicit DmiQNZTPMStatus(const DmiElement& e);
    void print() override;
    void decode() override;

    uint16_t handle;
    uint8_t status;
};
#endif
