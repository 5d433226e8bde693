#include "DmiMemoryArrayMappedAddress.h"

DmiMemoryArrayMappedAddress::DmiMemoryArrayMappedAddress(const DmiElement& e)
    : DmiElement(e), startingAddress(0), endingAddress(0), memPhysicalArrayHandle(0), partitionWidth(0),
      extStartingAddress(0), extEndingAddress(0)
{
    name = "Memory Array Mapped Address";
}

void DmiMemoryArrayMappedAddress::decode()
{
    if (length < 15)
        return;
    _getNonZero(4, startingAddress);
    _getNonZero(8, endingAddress);
    _getNonZero(12, memPhysicalArrayHandle);
    _getNonZero(14, partitionWidth);
    if (length >= 31) {
        _getNonZero(15, extStartingAddress);
        _getNonZero(23, extEndingAddress);
    }
}

void DmiMemoryArrayMappedAddress::print()
{
    DmiElement::print();
    _printHex("Starting Address (KB)", startingAddress, 8);
    _printHex("Ending Address (KB)", endingAddress, 8);
    _printHex("Physical Array Handle", memPhysicalArrayHandle, 4);
    _printField("Partition Width", partitionWidth);
    _printHex("Extended Starting Address", extStartingAddress, 16);
    _printHex("Extended Ending Address", extEndingAddress, 16);
}
