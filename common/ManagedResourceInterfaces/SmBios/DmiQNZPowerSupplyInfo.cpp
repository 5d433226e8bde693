#include "DmiQNZPowerSupplyInfo.h"

namespace {
const char* const fruAccessMethodStrs[] = {"FRU Not Present", "IPMII2C", "LUMO", "Unknown"};
}

DmiQNZPowerSupplyInfo::DmiQNZPowerSupplyInfo(const DmiElement& e)
    : DmiElement(e), fruAccessMethod(NoFRU), fruI2cBusNumber(0), fruI2cAddress(0)
{
    name = "Oem Power Supply Info";
}

std::string DmiQNZPowerSupplyInfo::getFruAccessMethodStr(FruAccessMethodEnum method)
{
    return fruAccessMethodStrs[method >= NoFRU && method <= LUMO ? method : Unknown];
}

void DmiQNZPowerSupplyInfo::decode()
{
    if (length < 10)
        return;
    _getString(6, manufacturer);
    _getString(7, revisionlevel);
    uint8_t v = 0;
    if (_get(8, v)) {
        fruAccessMethod = static_cast<FruAccessMethodEnum>(v);
        strFrunAccessMethod = getFruAccessMethodStr(fruAccessMethod);
    }
    _get(9, fruI2cBusNumber);
    _get(10, fruI2cAddress);
}

void DmiQNZPowerSupplyInfo::print()
{
    DmiElement::print();
    _printField("Manufacturer", manufacturer);
    _printField("Revision", revisionlevel);
    _printField("FRU Access", strFrunAccessMethod);
    _printField("I2C Bus", fruI2cBusNumber);
    _printHex("I2C Address", fruI2cAddress, 2);
}
