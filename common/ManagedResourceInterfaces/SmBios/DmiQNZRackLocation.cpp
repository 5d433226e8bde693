#include "DmiQNZRackLocation.h"

DmiQNZRackLocation::DmiQNZRackLocation(const DmiElement& e)
    : DmiElement(e), enclosureSystemBayQuantity(0), enclosureSystemBaysConsumed(0)
{
    name = "QNZ System/Rack Location";
}

void DmiQNZRackLocation::decode()
{
    if (length < 11)
        return;
    _get(8, enclosureSystemBayQuantity);
    _get(9, enclosureSystemBaysConsumed);
    _getString(4, rackName);
    _getString(5, enclosureName);
    _getString(6, enclosureModel);
    _getString(7, enclosureSystemBay);
    _getString(10, enclosureSerialNumber);
    if (length >= 12)
        _getString(11, LumoBMCIPaddress);
}

void DmiQNZRackLocation::print()
{
    DmiElement::print();
    _printField("Rack Name", rackName);
    _printField("Enclosure Name", enclosureName);
    _printField("Enclosure Model", enclosureModel);
    _printField("Enclosure Bay", enclosureSystemBay);
    _printField("Bay Quantity", enclosureSystemBayQuantity);
    _printField("Bays Consumed", enclosureSystemBaysConsumed);
    _printField("Enclosure Serial Number", enclosureSerialNumber);
    _printField("Management Processor IP", LumoBMCIPaddress);
}
