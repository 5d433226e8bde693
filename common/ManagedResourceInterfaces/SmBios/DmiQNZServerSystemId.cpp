#include "DmiQNZServerSystemId.h"

DmiQNZServerSystemId::DmiQNZServerSystemId(const DmiElement& e) : DmiElement(e), serverIdStringHandle(0)
{
    name = "QNZ Server System ID";
}

void DmiQNZServerSystemId::decode()
{
    if (length != 5)
        return;
    _get(4, serverIdStringHandle);
    _getString(4, serverSystemIdStr);
}

void DmiQNZServerSystemId::print()
{
    DmiElement::print();
    _printField("Server System ID", serverSystemIdStr);
}
