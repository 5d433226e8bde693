#ifndef KAV_DMIQNZRACKLOCATION_H
#define KAV_DMIQNZRACKLOCATION_H
#include "DmiElement.h"

// Type 204: The rack and enclosure location.
class KAV_EXPORT DmiQNZRackLocation : public DmiElement {
public:
    explicit DmiQNZRackLocation(const DmiElement& e);
    void print() override;
    void decode() override;

    uint8_t enclosureSystemBayQuantity;
    uint8_t enclosureSystemBaysConsumed;
    std::string rackName;
    std::string enclosureName;
    std::string enclosureModel;
    std::string enclosureSystemBay;
    std::string enclosureSerialNumber;
    std::string LumoBMCIPaddress;
};
#endif
