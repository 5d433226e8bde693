#include "DmiSystemSlot.h"

DmiSystemSlot::DmiSystemSlot(const DmiElement& e)
    : DmiElement(e), slotType(1), dataBusWidth(1), currentUsage(1), slotLength(1), slotID(255), characteristics1(0),
      characteristics2(0), segmentGroupNum(255), busNum(255), devFuncNum(255)
{
    name = "System Slot";
}

void DmiSystemSlot::decode()
{
    uint8_t n = 0;
    if (_get(4, n))
        slotDesignation = _toString(n);
    _get(5, slotType);
    _get(6, dataBusWidth);
    _get(7, currentUsage);
    _get(8, slotLength);
    _get(9, slotID);
    _get(11, characteristics1);
    _get(12, characteristics2);
    if (length >= 14) {
        _get(13, segmentGroupNum);
        _get(15, busNum);
        _get(16, devFuncNum);
    }
}

void DmiSystemSlot::print()
{
    DmiElement::print();
    _printField("Designation", slotDesignation);
    _printHex("Type", slotType, 2);
    _printHex("Data Bus Width", dataBusWidth, 2);
    _printHex("Current Usage", currentUsage, 2);
    _printHex("Length", slotLength, 2);
    _printField("ID", slotID);
    _printHex("Characteristics 1", characteristics1, 2);
    _printHex("Characteristics 2", characteristics2, 2);
    _printHex("Segment Group", segmentGroupNum, 4);
    _printHex("Bus", busNum, 2);
    _printHex("Device/Function", devFuncNum, 2);
}
