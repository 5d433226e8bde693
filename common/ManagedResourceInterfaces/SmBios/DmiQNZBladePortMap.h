#ifndef KAV_DMIQNZBLADEPORTMAP_H
#define KAV_DMIQNZBLADEPORTMAP_H
#include <vector>

#include "DmiElement.h"

// One switch-port entry of the blade port map (2 bytes as the firmware
// lays them out).
struct KAV_EXPORT GbXPort_st {
    uint8_t byMEZZPortNum : 2;
    uint8_t byReserved : 2;
    uint8_t byConnection : 4;
    uint8_t byPortOffsetFromSVBBay : 5;
    uint8_t byReserved0 : 2;
    uint8_t byBayWidth : 1;
};
static_assert(sizeof(GbXPort_st) == 2, "port entry is 2 bytes");

struct KAV_EXPORT GbXConn_st {
    GbXPort_st portMap[8];
};
static_assert(sizeof(GbXConn_st) == 16, "connector entry is 16 bytes");

// Type 222: the blade port map.
class KAV_EXPORT DmiQNZBladePortMap : public DmiElement {
public:
    explicit DmiQNZBladePortMap(const DmiElement& e);
    void print() override;
    void decode() override;

    uint16_t GbXTableVersion;
    std::vector<GbXConn_st> GbXConnectorEntry;
};
#endif
