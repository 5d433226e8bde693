// Part numbers of the blade platform's Ethernet adapter models, by the
// key of their four PCI IDs. The rows stand in for the product data of a
// shipping system.

#include "EthernetMRA.h"

const EthernetKey_to_PartNumber_map_entry_t EtherentcardPNs[ETHERNET_PART_NUMBER_ROWS] = {
    {"14e4165f1e8b0201", "QN-E1G2-0001"}, // embedded 2-port 1GbE
    {"14e4165f1e8b0202", "QN-E1G4-0002"},
    {"14e416571e8b0203", "QN-E1G4-0003"},
    {"14e416d71e8b0204", "QN-E25G2-0004"},
    {"808615631e8b0205", "QN-E10G2-0005"},
    {"8086156380860001", "QN-E10G2-0006"}, // 2-port 10GbE mezzanine
    {"808615721e8b0207", "QN-E10G2-0007"},
    {"808615931e8b0208", "QN-E25G2-0008"},
    {"808637d21e8b0209", "QN-E10G4-0009"},
    {"15b310151e8b020a", "QN-E25G2-0010"},
    {"15b310171e8b020b", "QN-E100G2-0011"},
    {"15b310031e8b020c", "QN-E40G2-0012"},
};
