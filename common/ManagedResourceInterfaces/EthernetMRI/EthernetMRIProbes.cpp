// The NIC queries over the kernel's ethtool interface, the scan of the
// driver directory against the NIC list file and the two partition
// probes. The adapter library reads everything through the NIC management
// library; these stay for hosts that offer the kernel's interface.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <memory>
#include <net/if.h>

#include "EthernetMRI.h"
#include "HostSeam.h"
#include "PCIMRI.h"

namespace KAVEthernet {

// The colon count picks the format before any scan, because a short text could otherwise be read
// with its bus taken for the domain. All four fields are hexadecimal: "0000:5d:00.1" has two
// colons and gives domain 0, bus 93, device 0, function 1, while "3:1f.7" has one and gives bus 3,
// device 31, function 7 with domain 0.
bool parseBusInfo(const std::string& busInfo, int& domain, int& bus, int& dev, int& func)
{
    unsigned d = 0, b = 0, v = 0, f = 0;
    size_t colons = std::count(busInfo.begin(), busInfo.end(), ':');
    // The outputs are zeroed first and the scan goes into locals, so a text that matches only in
    // part returns false with four zeros and never a half-filled address.
    domain = bus = dev = func = 0;
    if (colons >= 2) {
        if (sscanf(busInfo.c_str(), "%x:%x:%x.%x", &d, &b, &v, &f) != 4)
            return false;
    } else if (colons == 1) {
        if (sscanf(busInfo.c_str(), "%x:%x.%x", &b, &v, &f) != 3)
            return false;
    } else {
        return false;
    }
    domain = static_cast<int>(d);
    bus = static_cast<int>(b);
    dev = static_cast<int>(v);
    func = static_cast<int>(f);
    return true;
}

std::string macText(const uint8_t* m)
{
    // Twelve hex digits without separators plus the terminating null. The caller must pass at
    // least six readable bytes.
    char s[13];
    snprintf(s, sizeof s, "%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return s;
}

// Drivers name the same counter differently, so each row ties one member of net_if to up to three
// spellings, with null filling the unused places. The comparison is exact, including case. The
// returned pointer points into the record passed in and is valid only as long as that record is.
uint64_t* ethtoolCounter(net_if& r, const std::string& n)
{
    struct Row {
        uint64_t net_if::*counter;
        const char* names[3];
    };
    static const Row rows[] = {
        {&net_if::bytesReceived, {"rx_bytes", "rx_octets", "rx bytes"}},
        {&net_if::bytesTransmitted, {"tx_bytes", "tx_octets", "tx bytes"}},
        {&net_if::packetsReceived, {"rx_ucast_packets", "rx_packets", nullptr}},
        {&net_if::packetsTransmitted, {"tx_ucast_packets", "tx_packets", nullptr}},
        {&net_if::alignmentErrors, {"rx_align_errors", nullptr, nullptr}},
        {&net_if::deferredTransmissions, {"tx_deferred", nullptr, nullptr}},
        {&net_if::excessiveCollisions, {"tx_excess_collisions", "tx_excessive_collisions", nullptr}},
        {&net_if::FCSerrors, {"rx_fcs_errors", "rx_frame_errors", nullptr}},
        {&net_if::internalMACReceiveErrors, {"rx_mac_ctrl_frames", "rx_mac_ctrl_rcvd", "rx_errors"}},
        {&net_if::internalMACTransmitErrors, {"tx_errors", "tx_mac_errors", nullptr}},
        {&net_if::lateCollisions, {"tx_late_collisions", nullptr, nullptr}},
        {&net_if::multipleCollisionFrames, {"tx_multi_collisions", "tx_mult_collisions", "tx_multi_coll_ok"}},
        {&net_if::singleCollisionFrames, {"tx_single_collisions", "tx_single_coll_ok", nullptr}},
    };
    for (const Row& row : rows)
        for (const char* name : row.names)
            if (name != nullptr && n == name)
                return &(r.*row.counter);
    return nullptr;
}

bool safeDeviceName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace KAVEthernet

namespace {

// The request of one ethtool ioctl: the NIC's name and the command record.
int ethtoolIoctl(int sd, const std::string& name, void* cmd)
{
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    // The name is cut to fit ifr_name and always ends in a null. The command record is passed by
    // address and the answer comes back in it, so it must outlive the call.
    snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", name.c_str());
    ifr.ifr_data = static_cast<char*>(cmd);
    return KAVHost::devIoctl(sd, SIOCETHTOOL, &ifr);
}

} // namespace

// The ethtool queries below go through here. It needs the descriptor that _get_socket_desc stores
// in the record, and it logs the failure itself, so callers just hand a negative result back and
// must not read the command record after one.
int EthernetMRI::_ethtool(net_if& rec, void* cmd, const char* what)
{
    int rc = ethtoolIoctl(rec._sd, rec.ifname, cmd);
    if (rc < 0)
        _log.info("%s on %s failed: %s", what, rec.ifname.c_str(), strerror(errno));
    return rc;
}

// Gives the names found both in the driver directory and in the NIC list, so the list must have
// been read beforehand. It returns 0 only with at least one name. Because names is cleared first,
// every failure leaves it empty.
int EthernetMRI::_get_interface_list(std::vector<std::string>& names)
{
    names.clear();
    if (!NicListread) {
        _log.info("NetworkList file IS NOT read successfully");
        return 1;
    }
    if (ifdevnameNicList.empty()) {
        _log.info("ifdevnameNicList.size is 0");
        return 1;
    }
    for (const std::string& n : ifdevnameNicList)
        _log.info(" %s ", n.c_str());
    const char* dir = "/vmfs/devices/char/vmkdriver/";
    struct dirent** entries = nullptr;
    // The entries come sorted as text, not by number, so vmnic10 comes before vmnic2.
    int n = scandir(KAVHost::hostPath(dir).c_str(), &entries, nullptr, alphasort);
    if (n < 0) {
        _log.info("No file entries in %s found ", dir);
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        // The name is copied out before its entry is freed, and the entry is freed before the
        // filter, so skipped entries do not leak. The array itself goes after the loop.
        std::string name = entries[i]->d_name;
        free(entries[i]);
        if (name.empty() || name[0] == '.' || name.find("vmnic") == std::string::npos)
            continue;
        _log.info("Interface name in the vmkdriver path is: %s  ", name.c_str());
        if (std::find(ifdevnameNicList.begin(), ifdevnameNicList.end(), name) != ifdevnameNicList.end()) {
            names.push_back(name);
            _log.info("Interface name %s is found in the ifdevnameNicList vector \n", name.c_str());
        } else {
            _log.info("Interface name %s is NOT found in the ifdevnameNicList vector \n", name.c_str());
        }
    }
    free(entries);
    if (names.empty()) {
        _log.info("No valid interface names found! ");
        return 1;
    }
    _log.info("Total valid Interface names found is %d", static_cast<int>(names.size()));
    return 0;
}

int EthernetMRI::_get_socket_desc(net_if& rec)
{
    // The name comes from the host: it must stay one entry of /dev.
    if (!KAVEthernet::safeDeviceName(rec.ifname)) {
        _log.info("ERROR! Cannot open network device!");
        // A descriptor of -1 marks the record as not open; _getNtXnPartitionInfo tests for it
        // before its own ioctl.
        rec._sd = -1;
        return -1;
    }
    rec._sd = KAVHost::devOpen(KAVHost::hostPath("/dev/" + rec.ifname).c_str(), O_RDWR);
    if (rec._sd < 0) {
        _log.info("ERROR! Cannot open network device!");
        rec._sd = -1;
        return -1;
    }
    return 0;
}

// Must run after _get_socket_desc and before _get_eth_stats, which takes its number of counters
// from the n_stats stored here.
int EthernetMRI::_get_driver_info(net_if& rec)
{
    struct ethtool_drvinfo info;
    memset(&info, 0, sizeof info);
    info.cmd = ETHTOOL_GDRVINFO;
    int rc = _ethtool(rec, &info, "ETHTOOL_GDRVINFO");
    if (rc < 0)
        return rc;
    // The texts sit in fixed-size arrays, so the length is bounded by the array and a text that
    // fills it without a null is still read correctly.
    rec.driver.assign(info.driver, strnlen(info.driver, sizeof info.driver));
    rec.version.assign(info.version, strnlen(info.version, sizeof info.version));
    rec.fw_version.assign(info.fw_version, strnlen(info.fw_version, sizeof info.fw_version));
    rec.bus_info.assign(info.bus_info, strnlen(info.bus_info, sizeof info.bus_info));
    rec.n_stats = info.n_stats;
    // The result is not checked: a bus text that is no PCI address leaves the four location fields
    // at zero and does not fail the query.
    KAVEthernet::parseBusInfo(rec.bus_info, rec.pci_domain, rec.pci_bus, rec.pci_dev, rec.pci_func);
    _log.info("driver %s version %s firmware %s bus %s", rec.driver.c_str(), rec.version.c_str(),
              rec.fw_version.c_str(), rec.bus_info.c_str());
    return rc;
}

int EthernetMRI::_get_link_status(net_if& rec)
{
    struct ethtool_value v;
    memset(&v, 0, sizeof v);
    v.cmd = ETHTOOL_GLINK;
    // Set before the call, so a failed query reads as unknown and not as the state of an earlier
    // one.
    rec.link_status = link_unknown;
    int rc = _ethtool(rec, &v, "ETHTOOL_GLINK");
    if (rc < 0)
        return rc;
    // ETHTOOL_GLINK answers only yes or no, so this query never yields link_failed or
    // link_degraded.
    rec.link_status = v.data ? link_up : link_down;
    _log.info("linkStatus from ioctl() is %d  (%s)", rec.link_status, link_status_text[rec.link_status]);
    return rc;
}

int EthernetMRI::_get_eth_settings(net_if& rec)
{
    struct ethtool_cmd c;
    memset(&c, 0, sizeof c);
    c.cmd = ETHTOOL_GSET;
    int rc = _ethtool(rec, &c, "ETHTOOL_GSET");
    if (rc < 0)
        return rc;
    // The kernel splits the speed into two 16-bit halves and the helper joins them: 100000 Mb/s
    // arrives as 1 and 34464, which is 1 * 65536 + 34464. Reading the low half alone would give
    // 34464.
    rec.link_speed = ethtool_cmd_speed(&c);
    rec.duplex = c.duplex;
    rec.port_type = c.port;
    rec.auto_neg = c.autoneg;
    _log.info("speed %u duplex %u port %u autoneg %u", rec.link_speed, rec.duplex, rec.port_type, rec.auto_neg);
    return rc;
}

// Fetches the counter names, then the values, and pairs them by position. Counters change only
// after both calls succeed, and names unknown to ethtoolCounter are passed over.
int EthernetMRI::_get_eth_stats(net_if& rec)
{
    const uint32_t n = rec.n_stats;
    // Without a count from _get_driver_info there is nothing to ask for. The upper limit bounds
    // both buffers: 4096 names of 32 bytes take 128 KiB, the values 32 KiB, each plus its header.
    if (n == 0 || n > 4096)
        return -1;
    std::unique_ptr<uint8_t[]> strings(new uint8_t[sizeof(struct ethtool_gstrings) + n * ETH_GSTRING_LEN]());
    struct ethtool_gstrings* gs = reinterpret_cast<struct ethtool_gstrings*>(strings.get());
    gs->cmd = ETHTOOL_GSTRINGS;
    gs->string_set = ETH_SS_STATS;
    gs->len = n;
    int rc = _ethtool(rec, gs, "ETHTOOL_GSTRINGS");
    if (rc < 0)
        return rc;
    std::unique_ptr<uint8_t[]> values(new uint8_t[sizeof(struct ethtool_stats) + n * sizeof(uint64_t)]());
    struct ethtool_stats* st = reinterpret_cast<struct ethtool_stats*>(values.get());
    st->cmd = ETHTOOL_GSTATS;
    st->n_stats = n;
    rc = _ethtool(rec, st, "ETHTOOL_GSTATS");
    if (rc < 0)
        return rc;
    // Both calls may write their counts back. The smallest of the two and the allocated n keeps
    // the loop inside both buffers; with n = 50, 48 names and 50 values, it handles 48 pairs.
    uint32_t got = std::min(std::min(gs->len, st->n_stats), n);
    for (uint32_t i = 0; i < got; ++i) {
        const char* s = reinterpret_cast<const char*>(gs->data + i * ETH_GSTRING_LEN);
        std::string name(s, strnlen(s, ETH_GSTRING_LEN));
        if (uint64_t* counter = KAVEthernet::ethtoolCounter(rec, name))
            *counter = st->data[i];
    }
    return rc;
}

int EthernetMRI::_get_perm_MAC(net_if& rec)
{
    std::unique_ptr<uint8_t[]> buf(new uint8_t[sizeof(struct ethtool_perm_addr) + 32]());
    struct ethtool_perm_addr* a = reinterpret_cast<struct ethtool_perm_addr*>(buf.get());
    a->cmd = ETHTOOL_GPERMADDR;
    // On entry size is the room behind the header, on return the length of the address. One
    // shorter than six bytes is not converted, and the record keeps the text it had.
    a->size = 32;
    int rc = _ethtool(rec, a, "ETHTOOL_GPERMADDR");
    if (rc < 0)
        return rc;
    if (a->size >= 6)
        rec.perm_mac_addr = KAVEthernet::macText(a->data);
    _log.info("permanent address %s", rec.perm_mac_addr.c_str());
    return rc;
}

int EthernetMRI::_get_curr_MAC(net_if& rec)
{
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", rec.ifname.c_str());
    // This is a plain interface ioctl whose answer lies in the ifreq itself, not in a command
    // record, so it bypasses _ethtool and logs its own error.
    int rc = KAVHost::devIoctl(rec._sd, SIOCGIFHWADDR, &ifr);
    if (rc < 0) {
        _log.info("SIOCGIFHWADDR on %s failed: %s", rec.ifname.c_str(), strerror(errno));
        return rc;
    }
    rec.current_mac_addr = KAVEthernet::macText(reinterpret_cast<const uint8_t*>(ifr.ifr_hwaddr.sa_data));
    _log.info("current address %s", rec.current_mac_addr.c_str());
    return rc;
}

int EthernetMRI::_get_coalesce(net_if& rec)
{
    struct ethtool_coalesce c;
    memset(&c, 0, sizeof c);
    c.cmd = ETHTOOL_GCOALESCE;
    int rc = _ethtool(rec, &c, "ETHTOOL_GCOALESCE");
    if (rc < 0)
        return rc;
    rec.sampleInterval = c.rate_sample_interval;
    _log.info("sample interval %u", rec.sampleInterval);
    return rc;
}

int EthernetMRI::_get_wol_settings(net_if& rec)
{
    struct ethtool_wolinfo w;
    memset(&w, 0, sizeof w);
    w.cmd = ETHTOOL_GWOL;
    int rc = _ethtool(rec, &w, "ETHTOOL_GWOL");
    if (rc < 0)
        return rc;
    // Both are bit masks of wake-up modes, of which the low eight bits are kept; the magic packet
    // bit, 0x20, is among them.
    rec.wakeOnLanSupported = static_cast<uint8_t>(w.supported);
    rec.wakeOnLanEnabled = static_cast<uint8_t>(w.wolopts);
    _log.info("wake-on-LAN supported 0x%x enabled 0x%x", rec.wakeOnLanSupported, rec.wakeOnLanEnabled);
    return rc;
}

int EthernetMRI::_get_mtu(net_if& rec)
{
    rec.mtu = 65535;
    return 0;
}

// Returns 1 when the record, its descriptor or the ioctl fails, and 0 otherwise. A missing record
// or descriptor leaves partitionInfo untouched; from then on it is 0 unless the adapter answers
// exactly 1.
int EthernetMRI::_getNtXnPartitionInfo(const std::string& name, unsigned& partitionInfo)
{
    net_if* rec = _find_interface(name);
    if (rec == nullptr) {
        _log.info("ERROR finding %s in EthMRI data struct", name.c_str());
        return 1;
    }
    if (rec->_sd < 0) {
        _log.info("ERROR opening socket for NetXen ioctl!");
        return 1;
    }
    partitionInfo = 0;
#pragma pack(push, 1)
    struct {
        uint32_t cmd;
        uint32_t unused;
        uint64_t off;
        uint32_t size;
        uint32_t rv;
        uint8_t data[72];
    } req;
#pragma pack(pop)
    // The driver reads this record by offset, so its layout must not shift: 4 + 4 + 8 + 4 + 4 + 72
    // = 96 bytes.
    static_assert(sizeof req == 96, "the NetXen command record");
    memset(&req, 0, sizeof req);
    req.cmd = 1;
    req.off = 0x82020e0ULL;
    req.size = 4;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", rec->ifname.c_str());
    ifr.ifr_data = reinterpret_cast<char*>(&req);
    if (KAVHost::devIoctl(rec->_sd, 0x89F1, &ifr) < 0) {
        _log.info("NetXen ioctl failed: %s\n", strerror(errno));
        return 1;
    }
    // The ioctl can succeed while the record carries an error of its own. That counts as an
    // answer: the result is 0 and partitionInfo stays 0.
    if (req.rv != 0) {
        _log.info("NetXen ioctl rv returns ERROR (0x%x).", req.rv);
        return 0;
    }
    uint32_t v = 0;
    memcpy(&v, req.data, sizeof v);
    if (v == 1)
        partitionInfo = v;
    return 0;
}

// Counts the PCI functions with this vendor and device id on the bus and device of dev; its
// function number plays no part. Four such functions set partitionInfo to 1. With two or fewer it
// is not written, so the caller must give it a starting value.
int EthernetMRI::_getBrcmPartitionInfo(int pciDeviceId, const pcidev_t& dev, unsigned& partitionInfo)
{
    if (pciDeviceId != 0x1650) {
        _log.info("Device id 0x%x is not a partition-capable Broadcom device", pciDeviceId);
        return 1;
    }
    int n = 0;
    for (const PCIDevice& d : pPciMRI->pciDevices)
        if (d.vendorID == 0x14E4 && d.deviceID == pciDeviceId && d.busNum == dev.bus && d.deviceNum == dev.dev)
            ++n;
    if (n > 2) {
        partitionInfo = 1;
        _log.info("Ethernet interface is partitioned");
    }
    return 0;
}
