#ifndef KAV_DMIQNZVIRTUALID_H
#define KAV_DMIQNZVIRTUALID_H
#include "DmiElement.h"

// Type 226: The virtual serial number and UUID.
class KAV_EXPORT DmiQNZVirtualID : public DmiElement {
public:
    explicit DmiQNZVirtualID(const DmiElement& e);
    void print() override;
    void decode() override;

    std::string serialNumber;
    std::string systemUUID;
};
#endif
