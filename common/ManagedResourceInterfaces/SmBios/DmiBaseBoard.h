#ifndef KAV_DMIBASEBOARD_H
#define KAV_DMIBASEBOARD_H
#include "DmiElement.h"

// Type 2.
class KAV_EXPORT DmiBaseBoard : public DmiElement {
public:
    explicit DmiBaseBoard(const DmiElement& e);
    void print() override;
    void decode() override;

    std::string manufacturer;
    std::string productName;
    std::string version;
    std::string serialNumber;
    std::string assetTag;
    uint8_t featureFlags;
    uint8_t boardType;
    uint8_t numOfContainedObjectHandles;
    std::string locInChassis;
    std::string strBoardType;
    uint32_t chassisHandle;
};
#endif
