#include "DmiQNZI2CDeviceInfo.h"

DmiQNZI2CDeviceInfo::DmiQNZI2CDeviceInfo(const DmiElement& e)
    : DmiElement(e), deviceType(0), voltpackVersion(0), info(0)
{
    name = "QNZ I2C Device Information";
}

void DmiQNZI2CDeviceInfo::decode()
{
    if (!_get(7, deviceType) || deviceType != 0)
        return;
    // The backup power module.
    _get(6, voltpackVersion);
    _get(14, info);
}

void DmiQNZI2CDeviceInfo::print()
{
    DmiElement::print();
    _printField("Device Type", deviceType);
    _printField("Backup Power Module Version", voltpackVersion);
    _printHex("Information", info, 2);
}
