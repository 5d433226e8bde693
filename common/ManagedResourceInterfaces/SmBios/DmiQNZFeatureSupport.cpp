#include "DmiQNZFeatureSupport.h"

DmiQNZFeatureSupport::DmiQNZFeatureSupport(const DmiElement& e) : DmiElement(e), FeatureSupport_iCRU(0)
{
    name = "QNZ Feature Support Info";
}

void DmiQNZFeatureSupport::decode()
{
    if (length >= 20)
        _get(16, FeatureSupport_iCRU);
}

void DmiQNZFeatureSupport::print()
{
    DmiElement::print();
    _printHex("Memory Services Features", FeatureSupport_iCRU, 2);
}
