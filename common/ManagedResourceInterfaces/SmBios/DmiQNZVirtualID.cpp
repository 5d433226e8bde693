#include "DmiQNZVirtualID.h"

DmiQNZVirtualID::DmiQNZVirtualID(const DmiElement& e) : DmiElement(e)
{
    name = "QNZ Virtual ID";
}

void DmiQNZVirtualID::decode()
{
    uint8_t n = 0;
    if (_get(20, n)) {
        std::string s = _toString(n);
        serialNumber = s.substr(0, s.find(' '));
    }
    systemUUID = _uuidText(4);
}

void DmiQNZVirtualID::print()
{
    DmiElement::print();
    _printField("Serial Number", serialNumber);
    _printField("UUID", systemUUID);
}
