#include "DmiQNZCRU64Info.h"

DmiQNZCRU64Info::DmiQNZCRU64Info(const DmiElement& e)
    : DmiElement(e), signature(0), physAddr(0), physLength(0), physOffset(0)
{
    name = "QNZ CRU 64 Information";
}

void DmiQNZCRU64Info::decode()
{
    if (length < 24)
        return;
    _getNonZero(4, signature);
    _getNonZero(8, physAddr);
    _getNonZero(16, physLength);
    _getNonZero(20, physOffset);
}

// "$CRU" in record order.
bool DmiQNZCRU64Info::isQNZCRU()
{
    return signature == 0x55524324;
}

void DmiQNZCRU64Info::print()
{
    DmiElement::print();
    _printHex("Signature", signature, 8);
    _printHex("Physical Address", physAddr, 16);
    _printHex("Physical Length", physLength, 8);
    _printHex("Physical Offset", physOffset, 8);
}
