#ifndef KAV_DMIQNZMACINFO_H
#define KAV_DMIQNZMACINFO_H
#include <vector>

#include "DmiElement.h"

struct KAV_EXPORT MacAddress {
    static const int macLen = 6;
    uint8_t macAddr[macLen];
};

// Type 209: the embedded NICs' addresses.
class KAV_EXPORT DmiQNZMacInfo : public DmiElement {
public:
    explicit DmiQNZMacInfo(const DmiElement& e);
    void print() override;
    void decode() override;

    uint8_t numberOfMacs;
    std::vector<MacAddress> mac;
};
#endif
