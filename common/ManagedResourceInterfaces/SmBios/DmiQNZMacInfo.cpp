#include "DmiQNZMacInfo.h"

#include <cstdio>

DmiQNZMacInfo::DmiQNZMacInfo(const DmiElement& e) : DmiElement(e), numberOfMacs(0)
{
    name = "QNZ NIC MAC Info";
}

void DmiQNZMacInfo::decode()
{
    if (length < 4)
        return;
    numberOfMacs = static_cast<uint8_t>((length - 4) / 8);
    for (size_t i = 0; i < numberOfMacs; ++i) {
        size_t off = 6 + 8 * i;
        if (!_has(off, MacAddress::macLen))
            break;
        MacAddress m;
        memcpy(m.macAddr, data + off, MacAddress::macLen);
        mac.push_back(m);
    }
}

void DmiQNZMacInfo::print()
{
    DmiElement::print();
    _printField("Number Of Addresses", numberOfMacs);
    for (const MacAddress& m : mac) {
        char buf[32];
        snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", m.macAddr[0], m.macAddr[1], m.macAddr[2],
                 m.macAddr[3], m.macAddr[4], m.macAddr[5]);
        _printField("MAC Address", buf);
    }
}
