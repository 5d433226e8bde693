#include "DmiQNZDIMMLocation.h"

DmiQNZDIMMLocation::DmiQNZDIMMLocation(const DmiElement& e)
    : DmiElement(e), type17Handle(0), boardNumber(0), dimmNumber(0), processorNumber(0)
{
    name = "QNZ DIMM Location";
}

void DmiQNZDIMMLocation::decode()
{
    if (length < 7)
        return;
    _getNonZero(4, type17Handle);
    _get(6, boardNumber);
    _get(7, dimmNumber);
    if (length >= 9)
        _get(8, processorNumber);
}

void DmiQNZDIMMLocation::print()
{
    DmiElement::print();
    _printHex("Memory Device Handle", type17Handle, 4);
    _printField("Board", boardNumber);
    _printField("DIMM", dimmNumber);
    _printField("Processor", processorNumber);
}
