#include "DmiQNZBladePortMap.h"

DmiQNZBladePortMap::DmiQNZBladePortMap(const DmiElement& e) : DmiElement(e), GbXTableVersion(0)
{
    name = "QNZ Tessel Blade Port Mapping Info";
}

void DmiQNZBladePortMap::decode()
{
    if (length < 6)
        return;
    _get(4, GbXTableVersion);
    size_t n = (length - 6) / 16;
    for (size_t i = 0; i < n; ++i) {
        size_t off = 6 + 16 * i;
        if (!_has(off, sizeof(GbXConn_st)))
            break;
        GbXConn_st c;
        memcpy(&c, data + off, sizeof c);
        GbXConnectorEntry.push_back(c);
    }
}

void DmiQNZBladePortMap::print()
{
    DmiElement::print();
    _printField("Table Version", GbXTableVersion);
    _printField("Connector Entries", GbXConnectorEntry.size());
}
