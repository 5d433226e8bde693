#ifndef KAV_DMIQNZPOWERSUPPLYINFO_H
#define KAV_DMIQNZPOWERSUPPLYINFO_H
#include "DmiElement.h"

enum FruAccessMethodEnum : int { NoFRU = 0, IPMII2C = 1, LUMO = 2, Unknown = 3 };

// Type 230: how a power supply's FRU data is reached.
class KAV_EXPORT DmiQNZPowerSupplyInfo : public DmiElement {
public:
    explicit DmiQNZPowerSupplyInfo(const DmiElement& e);
    void print() override;
    void decode() override;
    std::string getFruAccessMethodStr(FruAccessMethodEnum method);

    std::string manufacturer;
    std::string revisionlevel;
    FruAccessMethodEnum fruAccessMethod;
    std::string strFrunAccessMethod;
    uint8_t fruI2cBusNumber;
    uint8_t fruI2cAddress;
};
#endif
