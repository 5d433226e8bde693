#ifndef KAV_DMIQNZVERSIONINDICATOR_H
#define KAV_DMIQNZVERSIONINDICATOR_H
#include "DmiElement.h"

// Type 216: the version of one platform firmware.
class KAV_EXPORT DmiQNZVersionIndicator : public DmiElement {
public:
    explicit DmiQNZVersionIndicator(const DmiElement& e);
    void print() override;
    void decode() override;

    uint16_t versionIndicator_FWType;
    uint16_t versionIndicator_VersionData;
    uint16_t VersionIndicator_VersionData1;
    uint16_t VersionIndicator_VersionData2;
    uint16_t VersionIndicator_VersionData3;
    uint16_t VersionIndicator_VersionData4;
    uint8_t VersionIndicator_VersionData5;
    std::string versionString;
    std::string version_Bootleg;
    std::string version_codeRelease;
};
#endif
