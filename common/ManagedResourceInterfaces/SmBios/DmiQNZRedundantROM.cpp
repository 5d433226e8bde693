#include "DmiQNZRedundantROM.h"

DmiQNZRedundantROM::DmiQNZRedundantROM(const DmiElement& e) : DmiElement(e), available(false)
{
    name = "QNZ Redundant ROM";
}

void DmiQNZRedundantROM::decode()
{
    if (length < 7)
        return;
    uint8_t v = 0;
    if (_get(4, v))
        available = v != 0;
    _getString(5, date);
    _getString(6, bootblock);
    _getString(9, firmwareversion);
}

void DmiQNZRedundantROM::print()
{
    DmiElement::print();
    _printField("Backup Image Available", available ? "yes" : "no");
    _printField("Backup Image Date", date);
    _printField("Boot Block Date", bootblock);
    _printField("Firmware Version", firmwareversion);
}
