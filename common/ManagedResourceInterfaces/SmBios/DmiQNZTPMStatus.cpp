#include "DmiQNZTPMStatus.h"

DmiQNZTPMStatus::DmiQNZTPMStatus(const DmiElement& e) : DmiElement(e), handle(0), status(0)
{
    name = "QNZ TPM Module Status";
}

void DmiQNZTPMStatus::decode()
{
    if (length < 5)
        return;
    _get(2, handle);
    _get(4, status);
}

void DmiQNZTPMStatus::print()
{
    DmiElement::print();
    _printHex("Status", status, 2);
}
