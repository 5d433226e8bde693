#ifndef KAV_DMIBIOS_H
#define KAV_DMIBIOS_H
#include "DmiElement.h"

// Type 0.
class KAV_EXPORT DmiBios : public DmiElement {
public:
    explicit DmiBios(const DmiElement& e);
    void print() override;
    void decode() override;

    std::string vendor;
    std::string version;
    std::string releaseDate;
    uint32_t address;
    uint16_t romSize;
    uint16_t systemBIOSMajorRelease;
    uint16_t systemBIOSMinorRelease;
    uint16_t embControllerFWMajorRelease;
    uint16_t embControllerFWMinorRelease;
    uint8_t characteristics[8];
    uint8_t extensionsCharacteristics1;
    uint8_t extensionsCharacteristics2;
    bool UEFIsupport;
    // A record long enough to carry the extended ROM size marks a server of
    // generation 10 or newer.
    bool Mk10orNewer;
};
#endif
