#include "DmiSystemPowerSupply.h"

DmiSystemPowerSupply::DmiSystemPowerSupply(const DmiElement& e)
    : DmiElement(e), powerUnitGroup(0), maxPowerCapacity(0), charateristics(0), inputVoltageHandle(0),
      coolingDeviceHandle(0), inputCurrentHandle(0)
{
    name = "System Power Supply";
}

void DmiSystemPowerSupply::decode()
{
    if (length < 20)
        return;
    _get(4, powerUnitGroup);
    _getString(5, location);
    _getString(6, deviceName);
    _getString(7, manufacturer);
    _getString(8, serialNumber);
    _getString(9, assetTagNumber);
    _getString(10, partNumber);
    _getString(11, revisionLevel);
    _getNonZero(12, maxPowerCapacity);
    _getNonZero(14, charateristics);
    _getNonZero(16, inputVoltageHandle);
    _getNonZero(18, coolingDeviceHandle);
    _getNonZero(20, inputCurrentHandle);
}

void DmiSystemPowerSupply::print()
{
    DmiElement::print();
    _printField("Power Unit Group", powerUnitGroup);
    _printField("Location", location);
    _printField("Name", deviceName);
    _printField("Manufacturer", manufacturer);
    _printField("Serial Number", serialNumber);
    _printField("Asset Tag", assetTagNumber);
    _printField("Model Part Number", partNumber);
    _printField("Revision", revisionLevel);
    _printHex("Max Power Capacity", maxPowerCapacity, 4);
    _printHex("Characteristics", charateristics, 4);
    _printHex("Input Voltage Probe", inputVoltageHandle, 4);
    _printHex("Cooling Device", coolingDeviceHandle, 4);
    _printHex("Input Current Probe", inputCurrentHandle, 4);
}
