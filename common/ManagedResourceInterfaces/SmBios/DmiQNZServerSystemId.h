#ifndef KAV_DMIQNZSERVERSYSTEMID_H
#define KAV_DMIQNZSERVERSYSTEMID_H
#include "DmiElement.h"

// Type 195: The server system identifier.
class KAV_EXPORT DmiQNZServerSystemId : public DmiElement {
public:
    explicit DmiQNZServerSystemId(const DmiElement& e);
    void print() override;
    void decode() override;

    uint8_t serverIdStringHandle;
    std::string serverSystemIdStr;
};
#endif
