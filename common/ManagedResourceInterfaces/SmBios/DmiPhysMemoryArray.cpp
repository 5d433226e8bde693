#include "DmiPhysMemoryArray.h"
#include "DmiMemoryTables.h"

using namespace DmiMemoryTables;

DmiPhysMemoryArray::DmiPhysMemoryArray(const DmiElement& e)
    : DmiElement(e), location(LocationUndefined), strLocation("Undefined"), use(UseUndefined), strUse("Undefined"),
      memoryErrCorrection(MemCorrectionUndefined), strMemoryErrCorrection("Undefined"), maxCapacity(0),
      memoryErrInfoHandle(0), numberOfMemoryDevices(0), extMaxCapacity(0)
{
    name = "Physical Memory Array";
}

void DmiPhysMemoryArray::decode()
{
    if (length < 15)
        return;
    uint8_t v = 0;
    if (_get(4, v))
        lookup(LocationsStrings, v, location, strLocation);
    if (_get(5, v))
        lookup(useStrings, v, use, strUse);
    if (_get(6, v))
        lookup(memCorrectStrings, v, memoryErrCorrection, strMemoryErrCorrection);
    _getNonZero(7, maxCapacity);
    _getNonZero(11, memoryErrInfoHandle);
    _getNonZero(13, numberOfMemoryDevices);
    if (length >= 23)
        _getNonZero(15, extMaxCapacity);
}

void DmiPhysMemoryArray::print()
{
    DmiElement::print();
    _printField("Location", strLocation);
    _printField("Use", strUse);
    _printField("Error Correction Type", strMemoryErrCorrection);
    _printField("Maximum Capacity (KB)", maxCapacity);
    _printHex("Error Information Handle", memoryErrInfoHandle, 4);
    _printField("Number Of Devices", numberOfMemoryDevices);
    _printField("Extended Capacity (bytes)", extMaxCapacity);
}
