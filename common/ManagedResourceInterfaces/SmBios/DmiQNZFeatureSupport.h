#ifndef KAV_DMIQNZFEATURESUPPORT_H
#define KAV_DMIQNZFEATURESUPPORT_H
#include "DmiElement.h"

// Type 219: Feature bits.
class KAV_EXPORT DmiQNZFeatureSupport : public DmiElement {
public:
    explicit DmiQNZFeatureSupport(const DmiElement& e);
    void print() override;
    void decode() override;

    uint8_t FeatureSupport_iCRU;
};
#endif
