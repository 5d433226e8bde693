#include "DmiQNZStratumSystemInfo.h"

DmiQNZStratumSystemInfo::DmiQNZStratumSystemInfo(const DmiElement& e) : DmiElement(e), bootModeIndicator(0)
{
    name = "StratumSystemInformation";
}

void DmiQNZStratumSystemInfo::decode()
{
    if (length >= 10)
        _get(10, bootModeIndicator);
}

void DmiQNZStratumSystemInfo::print()
{
    DmiElement::print();
    _printHex("Boot Mode Indicator", bootModeIndicator, 2);
}
