#ifndef KAV_ETHERNETMRI_H
#define KAV_ETHERNETMRI_H
// The host's physical NICs as the NIC management library lists them: one
// record per NIC with its link, speed, duplex, cable, MAC addresses, MTU,
// driver identity, coalescing interval and traffic counters, matched to
// its PCI function. No locks: one thread at a time.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "pci.h"
#include "taplink.h"

class PCIMRI;

enum link_status_t { link_unknown = 0, link_up = 1, link_down = 2, link_failed = 3, link_degraded = 4 };
extern KAV_EXPORT const char link_status_text[5][20];

// The link speed that means "not known".
#define NETIF_SPEED_UNKNOWN 65535u

class KAV_EXPORT net_if {
public:
    explicit net_if(Logger& log);
    net_if(const net_if& other);
    net_if& operator=(const net_if& other);
    ~net_if();
    void print();

    int _sd;
    uint32_t n_stats;
    std::string ifname;
    std::string driver;
    std::string version;
    std::string fw_version;
    std::string bus_info;
    int pci_domain;
    int pci_bus;
    int pci_dev;
    int pci_func;
    uint32_t link_status;
    // Mb/s, whole; NETIF_SPEED_UNKNOWN when the library gives none that fits.
    uint32_t link_speed;
    uint16_t maxSpeed;
    uint8_t duplex;
    uint8_t port_type;
    uint8_t auto_neg;
    uint8_t wakeOnLanSupported;
    uint8_t wakeOnLanEnabled;
    uint32_t mtu;
    uint32_t sampleInterval;
    uint64_t bytesReceived;
    uint64_t bytesTransmitted;
    uint64_t packetsReceived;
    uint64_t packetsTransmitted;
    uint64_t alignmentErrors;
    uint64_t deferredTransmissions;
    uint64_t excessiveCollisions;
    uint64_t FCSerrors;
    uint64_t internalMACReceiveErrors;
    uint64_t internalMACTransmitErrors;
    uint64_t lateCollisions;
    uint64_t multipleCollisionFrames;
    uint64_t singleCollisionFrames;
    std::string current_mac_addr;
    std::string perm_mac_addr;
    uint32_t vendorId;
    uint32_t deviceId;
    std::string busDevFunc;
    std::string module_Name;

private:
    void _init_netif_data();
    Logger _log;
};

class KAV_EXPORT EthernetMRI {
public:
    explicit EthernetMRI(Logger& log);
    ~EthernetMRI();
    EthernetMRI(const EthernetMRI&) = delete;
    EthernetMRI& operator=(const EthernetMRI&) = delete;

    int get_network_data();
    int _get_interface_list_650(std::vector<std::string>& names);
    net_if* _get_link_status(std::string name);
    net_if* _get_eth_settings(std::string name);
    net_if* _get_eth_stats(std::string name);
    net_if* _find_interface(std::string name);
    physloc_t get_dev_loc(const pcidev_t& dev);
    bool isAdapterPartitioned(pcidev_t dev);
    void print() {}

    // Not called by the adapter library.
    int _get_interface_list(std::vector<std::string>& names);
    int _getNtXnPartitionInfo(const std::string& name, unsigned& partitionInfo);
    int _getBrcmPartitionInfo(int pciDeviceId, const pcidev_t& dev, unsigned& partitionInfo);

    std::vector<net_if> _net_ifdevice;
    int _ifcount;
    PCIMRI* pPciMRI;

private:
    bool getNetworkNicList();
    int _get_eth_pci_info_650(net_if& rec);
    int _get_eth_properties_650(net_if& rec);
    int _get_driver_info_650(net_if& rec);
    int _get_normal_coalesce_params_info_650(net_if& rec);
    int _get_eth_stats_650(net_if& rec);

    // The kernel's ethtool interface over the NIC's device node.
    int _get_socket_desc(net_if& rec);
    int _get_driver_info(net_if& rec);
    int _get_link_status(net_if& rec);
    int _get_eth_settings(net_if& rec);
    int _get_eth_stats(net_if& rec);
    int _get_perm_MAC(net_if& rec);
    int _get_curr_MAC(net_if& rec);
    int _get_coalesce(net_if& rec);
    int _get_wol_settings(net_if& rec);
    int _get_mtu(net_if& rec);
    int _ethtool(net_if& rec, void* cmd, const char* what);

    bool NicListread;
    std::vector<std::string> ifdevnameNicList;
    Logger _log;
};

// Helpers of the kernel-interface queries.
namespace KAVEthernet {
KAV_EXPORT bool parseBusInfo(const std::string& busInfo, int& domain, int& bus, int& dev, int& func);
KAV_EXPORT std::string macText(const uint8_t* bytes);
// The counter a statistic of the kernel's driver feeds, or null.
KAV_EXPORT uint64_t* ethtoolCounter(net_if& rec, const std::string& statName);
// The NIC names of the NIC list file: the first blank-separated token of
// each line (read 1023 characters at a time) that holds "vmnic".
KAV_EXPORT std::vector<std::string> nicListNames(FILE* f, Logger& log);
// Whether a NIC name may be put after "/dev/" (no "/" and no "..").
KAV_EXPORT bool safeDeviceName(const std::string& name);
} // namespace KAVEthernet

#endif
