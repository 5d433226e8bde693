#include "DmiSystem.h"

DmiSystem::DmiSystem(const DmiElement& e) : DmiElement(e), wakeupType(0)
{
    name = "System";
}

void DmiSystem::decode()
{
    if (length < 8)
        return;
    _getString(4, manufacturer);
    _getString(5, productName);
    _getString(6, version);
    _getString(7, serialNumber);
    if (length < 25)
        return;
    systemUUID = _uuidText(8);
    _get(24, wakeupType);
    if (length < 27) {
        skuNumber = "Undefined";
        return;
    }
    _getString(25, skuNumber);
    _getString(26, family);
}

void DmiSystem::print()
{
    DmiElement::print();
    _printField("Manufacturer", manufacturer);
    _printField("Product Name", productName);
    _printField("Version", version);
    _printField("Serial Number", serialNumber);
    _printField("UUID", systemUUID);
    _printField("Wake-up Type", wakeupType);
    _printField("SKU Number", skuNumber);
    _printField("Family", family);
}
