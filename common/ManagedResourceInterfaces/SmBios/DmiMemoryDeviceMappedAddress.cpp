#include "DmiMemoryDeviceMappedAddress.h"

DmiMemoryDeviceMappedAddress::DmiMemoryDeviceMappedAddress(const DmiElement& e)
    : DmiElement(e), startingAddress(0), endingAddress(0), memDeviceHandle(0), memArrayMappedAddressHandle(0),
      partitionRowPosition(0), interleavePosition(0), interleavedDataDepth(0), extendedStartingAddress(0),
      extendedEndingAddress(0)
{
    name = "Memory Device Mapped Address";
}

void DmiMemoryDeviceMappedAddress::decode()
{
    if (length < 19)
        return;
    _getNonZero(4, startingAddress);
    _getNonZero(8, endingAddress);
    _getNonZero(12, memDeviceHandle);
    _getNonZero(14, memArrayMappedAddressHandle);
    _getNonZero(16, partitionRowPosition);
    _getNonZero(17, interleavePosition);
    _getNonZero(18, interleavedDataDepth);
    // The extended addresses end at byte 34: a record of the standard 35
    // bytes carries them.
    if (length >= 35) {
        _getNonZero(19, extendedStartingAddress);
        _getNonZero(27, extendedEndingAddress);
    }
}

void DmiMemoryDeviceMappedAddress::print()
{
    DmiElement::print();
    _printHex("Starting Address (KB)", startingAddress, 8);
    _printHex("Ending Address (KB)", endingAddress, 8);
    _printHex("Physical Device Handle", memDeviceHandle, 4);
    _printHex("Memory Array Mapped Address Handle", memArrayMappedAddressHandle, 4);
    _printField("Partition Row Position", partitionRowPosition);
    _printField("Interleave Position", interleavePosition);
    _printField("Interleaved Data Depth", interleavedDataDepth);
    _printHex("Extended Starting Address", extendedStartingAddress, 16);
    _printHex("Extended Ending Address", extendedEndingAddress, 16);
}
