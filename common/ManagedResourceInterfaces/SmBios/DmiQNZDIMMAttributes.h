#ifndef KAV_DMIQNZDIMMATTRIBUTES_H
#define KAV_DMIQNZDIMMATTRIBUTES_H
#include "DmiElement.h"

// Type 232: DIMM attributes, joined to type 17 by handle.
class KAV_EXPORT DmiQNZDIMMAttributes : public DmiElement {
public:
    explicit DmiQNZDIMMAttributes(const DmiElement& e);
    void print() override;
    void decode() override;

    uint16_t memDeviceHandle;
    uint8_t veramem;
    uint16_t minVoltage;
    uint16_t configuredVoltage;
    uint8_t lrdimm;
};
#endif
