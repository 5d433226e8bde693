#include "DmiMemoryDevice.h"
#include "DmiMemoryTables.h"

using namespace DmiMemoryTables;

DmiMemoryDevice::DmiMemoryDevice(const DmiElement& e)
    : DmiElement(e), physMemoryArrayHandle(0), memoryErrorInfoHandle(0), totalWidth(0), dataWidth(0), size(0),
      formFactor(FormFactorUndefined), strFormFactor("Undefined"), deviceSet(0), memoryType(MemoryDeviceTypeUndefined),
      strMemoryType("Undefined"), memoryTypeDetails(0), speed(0), rank(0), extSize(0), cfgdMemClockSpeed(0),
      minimumVoltage(0), maximumVoltage(0), configuredVoltage(0)
{
    name = "Memory Device";
}

void DmiMemoryDevice::decode()
{
    if (length < 23)
        return;
    uint8_t v = 0;
    _getNonZero(4, physMemoryArrayHandle);
    _getNonZero(6, memoryErrorInfoHandle);
    _getNonZero(8, totalWidth);
    _getNonZero(10, dataWidth);
    _getNonZero(12, size);
    if (_get(14, v))
        lookup(formFactorStrings, v, formFactor, strFormFactor);
    _get(15, deviceSet);
    _getString(16, deviceLocator);
    _getString(17, bankLocator);
    if (_get(18, v))
        lookup(memoryTypesStrings, v, memoryType, strMemoryType);
    _getNonZero(19, memoryTypeDetails);
    _getNonZero(21, speed);
    if (length >= 27) {
        _getString(23, manufacturer);
        _getString(24, serialNumber);
        _getString(25, assetTag);
        _getString(26, partNumber);
    }
    if (length >= 28 && _get(27, v))
        rank = v & 0x0F;
    if (length >= 34) {
        _getNonZero(28, extSize);
        _getNonZero(32, cfgdMemClockSpeed);
    }
    if (length >= 40) {
        _getNonZero(34, minimumVoltage);
        _getNonZero(36, maximumVoltage);
        _getNonZero(38, configuredVoltage);
    }
}

void DmiMemoryDevice::print()
{
    DmiElement::print();
    _printHex("Array Handle", physMemoryArrayHandle, 4);
    _printHex("Error Information Handle", memoryErrorInfoHandle, 4);
    _printField("Total Width", totalWidth);
    _printField("Data Width", dataWidth);
    _printHex("Size", size, 4);
    _printField("Form Factor", strFormFactor);
    _printField("Set", deviceSet);
    _printField("Locator", deviceLocator);
    _printField("Bank Locator", bankLocator);
    _printField("Type", strMemoryType);
    _printHex("Type Detail", memoryTypeDetails, 4);
    _printField("Speed (MT/s)", speed);
    _printField("Manufacturer", manufacturer);
    _printField("Serial Number", serialNumber);
    _printField("Asset Tag", assetTag);
    _printField("Part Number", partNumber);
    _printField("Rank", rank);
    _printField("Extended Size (MB)", extSize);
    _printField("Configured Speed (MT/s)", cfgdMemClockSpeed);
    _printField("Minimum Voltage (mV)", minimumVoltage);
    _printField("Maximum Voltage (mV)", maximumVoltage);
    _printField("Configured Voltage (mV)", configuredVoltage);
}
