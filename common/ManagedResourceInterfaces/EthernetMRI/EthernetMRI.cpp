#include "EthernetMRI.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>

#include "HostSeam.h"
#include "KAVPhysloc.h"
#include "PCIMRI.h"
#include "nicmgmt.h"

const char link_status_text[5][20] = {"unknown", "up", "down", "failed", "degraded"};

namespace {

// Entries offered in each array of the first properties call.
const unsigned QMAX = 1;
// Most entries an array, or NICs a list, is ever given room for: a larger
// count from the library is taken as one that cannot be provided.
const size_t kMaxEntries = 4096;

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

template <size_t N>
std::string fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}

void nameArea(const std::string& name, char (&area)[NICMGMT_NAME_LEN])
{
    memset(area, 0, sizeof area);
    memcpy(area, name.data(), name.size() < NICMGMT_NAME_LEN - 1 ? name.size() : NICMGMT_NAME_LEN - 1);
}

template <typename Entry>
struct Array {
    std::unique_ptr<Entry[]> entries;
    bool provide(size_t n)
    {
        entries.reset(n == 0 || n > kMaxEntries ? nullptr : new (std::nothrow) Entry[n]);
        return entries != nullptr;
    }
};

} // namespace

namespace KAVEthernet {

std::vector<std::string> nicListNames(FILE* f, Logger& log)
{
    std::vector<std::string> names;
    char line[1024];
    while (fgets(line, sizeof line, f) != nullptr) {
        log.info("data line :%s\n", line);
        std::string s(line);
        size_t start = s.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        size_t end = s.find(' ', start);
        std::string token = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (token.find("vmnic") != std::string::npos) {
            names.push_back(token);
            log.info(" devNameStr is %s\n", token.c_str());
        }
    }
    return names;
}

} // namespace KAVEthernet

// ---- the record ----------------------------------------------------------

net_if::net_if(Logger& log) : _log(log)
{
    _log.info("net_if cxtor()");
    _init_netif_data();
}

net_if::net_if(const net_if& other) = default;
net_if& net_if::operator=(const net_if& other) = default;

net_if::~net_if() { _log.info("net_if dxtor()"); }

void net_if::_init_netif_data()
{
    _log.info("_init_netif_data");
    _sd = -1;
    n_stats = 0;
    pci_domain = pci_bus = pci_dev = pci_func = 0;
    link_status = link_unknown;
    link_speed = NETIF_SPEED_UNKNOWN;
    maxSpeed = 0;
    duplex = 255;
    port_type = 0;
    auto_neg = 0;
    wakeOnLanSupported = 0;
    wakeOnLanEnabled = 0;
    mtu = 0;
    sampleInterval = 0;
    bytesReceived = bytesTransmitted = packetsReceived = packetsTransmitted = 0;
    alignmentErrors = deferredTransmissions = excessiveCollisions = FCSerrors = 0;
    internalMACReceiveErrors = internalMACTransmitErrors = lateCollisions = 0;
    multipleCollisionFrames = singleCollisionFrames = 0;
    vendorId = deviceId = 0;
}

void net_if::print()
{
    printf("ifname: %s\ndriver: %s\nversion: %s\nfw_version: %s\nbus_info: %s\n", ifname.c_str(), driver.c_str(),
           version.c_str(), fw_version.c_str(), bus_info.c_str());
    printf("pci: %d:%d:%d.%d\nbusDevFunc: %s\nvendorId: 0x%04x\ndeviceId: 0x%04x\n", pci_domain, pci_bus, pci_dev,
           pci_func, busDevFunc.c_str(), vendorId, deviceId);
    printf("link_status: %s\nlink_speed: %u\nmaxSpeed: %u\nduplex: %u\nport_type: %u\nauto_neg: %u\n",
           link_status < 5 ? link_status_text[link_status] : "?", link_speed, maxSpeed, duplex, port_type, auto_neg);
    printf("wakeOnLanSupported: %u\nwakeOnLanEnabled: %u\nmtu: %u\nsampleInterval: %u\n", wakeOnLanSupported,
           wakeOnLanEnabled, mtu, sampleInterval);
    printf("bytesReceived: %llu\nbytesTransmitted: %llu\npacketsReceived: %llu\npacketsTransmitted: %llu\n",
           (unsigned long long)bytesReceived, (unsigned long long)bytesTransmitted,
           (unsigned long long)packetsReceived, (unsigned long long)packetsTransmitted);
    printf("FCSerrors: %llu\ninternalMACReceiveErrors: %llu\ninternalMACTransmitErrors: %llu\n",
           (unsigned long long)FCSerrors, (unsigned long long)internalMACReceiveErrors,
           (unsigned long long)internalMACTransmitErrors);
    printf("current_mac_addr: %s\nperm_mac_addr: %s\nmodule_Name: %s\n", current_mac_addr.c_str(),
           perm_mac_addr.c_str(), module_Name.c_str());
}

// ---- the interface -------------------------------------------------------

EthernetMRI::EthernetMRI(Logger& log) : _ifcount(0), pPciMRI(nullptr), NicListread(false), _log(log)
{
    _log.appendLogSource(":");
    _log.appendLogSource("EthernetMRI");
    _log.info("cxtor()");
    pPciMRI = new PCIMRI(log);
    NicListread = getNetworkNicList();
    _log.info("NicListread is %d\n", NicListread ? 1 : 0);
}

EthernetMRI::~EthernetMRI()
{
    _log.info("dxtor()");
    for (int i = 0; i < _ifcount && i < static_cast<int>(_net_ifdevice.size()); ++i) {
        if (_net_ifdevice[i]._sd != -1) {
            KAVHost::devClose(_net_ifdevice[i]._sd);
            _net_ifdevice[i]._sd = -1;
        }
    }
    delete pPciMRI;
}

int EthernetMRI::get_network_data()
{
    _log.info("_init_network_data");
    _net_ifdevice.clear();
    _ifcount = 0;
    std::vector<std::string> names;
    int rc = _get_interface_list_650(names);
    if (rc != 0)
        return rc;
    _ifcount = static_cast<int>(names.size());
    _net_ifdevice.reserve(names.size());
    for (const std::string& name : names) {
        net_if rec(_log);
        rec.ifname = name;
        _get_eth_pci_info_650(rec);
        _get_eth_properties_650(rec);
        _get_driver_info_650(rec);
        _get_normal_coalesce_params_info_650(rec);
        _get_eth_stats_650(rec);
        _net_ifdevice.push_back(rec);
    }
    return 0;
}

int EthernetMRI::_get_interface_list_650(std::vector<std::string>& names)
{
    _log.info("making Initial call to NicMgmtCall\n");
    int count = 0;
    void* word = nullptr;
    NicMgmtCall(NICMGMT_GET_NIC_LIST, &count, &word);
    _log.info("Number of NICS present: %i\n", count);
    if (count <= 0)
        return 0;
    size_t room = static_cast<size_t>(count);
    if (room > kMaxEntries) {
        _log.info("NICMGMT_GET_NIC_LIST failed ");
        return 1;
    }
    std::unique_ptr<char[]> area(new char[room * NICMGMT_NAME_LEN]());
    if (NicMgmtCall(NICMGMT_GET_NIC_LIST, &count, area.get()) != 0) {
        _log.info("NICMGMT_GET_NIC_LIST failed ");
        return 1;
    }
    size_t n = count <= 0 ? 0 : static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room;
    for (size_t i = 0; i < n; ++i)
        names.push_back(fieldText(area.get() + i * NICMGMT_NAME_LEN, NICMGMT_NAME_LEN));
    return 0;
}

int EthernetMRI::_get_eth_pci_info_650(net_if& rec)
{
    _log.info("Total pci Device Count %d", static_cast<int>(pPciMRI->pciDevices.size()));
    if (pPciMRI->pciDevices.empty()) {
        _log.info("ERROR finding any PCI Devices from PCIMRI!!!");
        return 1;
    }
    for (const PCIDevice& d : pPciMRI->pciDevices) {
        if (d.devName != rec.ifname)
            continue;
        rec.busDevFunc = d.busdevfuncStr;
        rec.pci_domain = 0;
        rec.pci_bus = d.busNum;
        rec.pci_dev = d.deviceNum;
        rec.pci_func = d.functionNum;
        rec.vendorId = static_cast<uint32_t>(d.vendorID);
        rec.deviceId = static_cast<uint32_t>(d.deviceID);
    }
    return 0;
}

namespace {

void fillProperties(net_if& rec, const NicMgmtProperties& p)
{
    // A speed that does not fit in 32 bits, or a negative one, is not known.
    rec.link_speed = p.linkSpeed < 0 || p.linkSpeed >= 0xFFFFFFFFLL ? NETIF_SPEED_UNKNOWN
                                                                     : static_cast<uint32_t>(p.linkSpeed);
    rec.auto_neg = p.autoNegotiation ? 1 : 0;
    rec.wakeOnLanSupported = p.supportsWakeon ? 1 : 0;
    std::string link = fieldText(p.linkStatus), duplex = fieldText(p.duplexSetting), cable = fieldText(p.cableType);
    if (link.find("Up") != std::string::npos)
        rec.link_status = link_up;
    else if (link.find("Down") != std::string::npos)
        rec.link_status = link_down;
    if (duplex == "Full")
        rec.duplex = 1;
    else if (duplex == "Half")
        rec.duplex = 0;
    if (cable == "Twisted Pair")
        rec.port_type = 0;
    else if (cable == "FIBRE" || cable == "Fibre")
        rec.port_type = 3;
    rec.perm_mac_addr = rec.current_mac_addr = fieldText(p.macAddress);
    rec.mtu = static_cast<uint32_t>(p.mtu);
}

} // namespace

int EthernetMRI::_get_eth_properties_650(net_if& rec)
{
    char name[NICMGMT_NAME_LEN];
    nameArea(rec.ifname, name);
    Array<NicMgmtPortName> ports;
    Array<NicMgmtLinkMode> modes;
    Array<NicMgmtWakeonOption> options;
    std::unique_ptr<NicMgmtProperties> p(new NicMgmtProperties());
    memset(p.get(), 0, sizeof *p);
    p->supportedPortsInfo.numFilled = ports.provide(QMAX) ? QMAX : 0;
    p->advLinkModesInfo.numFilled = modes.provide(QMAX) ? QMAX : 0;
    p->wakeOnOptionsInfo.numFilled = options.provide(QMAX) ? QMAX : 0;
    if (!ports.entries)
        _log.info("Memory not allocated for ports\n");
    if (!modes.entries)
        _log.info("Memory not allocated for advModes\n");
    if (!options.entries)
        _log.info("Memory not allocated for options\n");
    p->supportedPortsInfo.ports = ports.entries.get();
    p->advLinkModesInfo.advModes = modes.entries.get();
    p->wakeOnOptionsInfo.option = options.entries.get();
    if (NicMgmtCall(NICMGMT_GET_PROPERTIES, name, p.get()) == 0) {
        fillProperties(rec, *p);
        return 0;
    }
    _log.info("NICMGMT_GET_PROPERTIES post struct init rc nonZero ");
    _log.info("Ports: %d\n", static_cast<int>(p->supportedPortsInfo.numFilled));
    _log.info("Links: %d\n", static_cast<int>(p->advLinkModesInfo.numFilled));
    _log.info("Options: %d\n", static_cast<int>(p->wakeOnOptionsInfo.numFilled));
    size_t needPorts = p->supportedPortsInfo.numFilled, needModes = p->advLinkModesInfo.numFilled,
           needOptions = p->wakeOnOptionsInfo.numFilled;
    std::unique_ptr<NicMgmtProperties> retry(new NicMgmtProperties());
    memset(retry.get(), 0, sizeof *retry);
    retry->supportedPortsInfo.numFilled = QMAX;
    retry->advLinkModesInfo.numFilled = QMAX;
    retry->wakeOnOptionsInfo.numFilled = QMAX;
    if (needPorts > QMAX)
        retry->supportedPortsInfo.numFilled = ports.provide(needPorts) ? needPorts : 0;
    if (needModes > QMAX)
        retry->advLinkModesInfo.numFilled = modes.provide(needModes) ? needModes : 0;
    if (needOptions > QMAX)
        retry->wakeOnOptionsInfo.numFilled = options.provide(needOptions) ? needOptions : 0;
    if (!ports.entries)
        retry->supportedPortsInfo.numFilled = 0;
    if (!modes.entries)
        retry->advLinkModesInfo.numFilled = 0;
    if (!options.entries)
        retry->wakeOnOptionsInfo.numFilled = 0;
    retry->supportedPortsInfo.ports = ports.entries.get();
    retry->advLinkModesInfo.advModes = modes.entries.get();
    retry->wakeOnOptionsInfo.option = options.entries.get();
    if (NicMgmtCall(NICMGMT_GET_PROPERTIES, name, retry.get()) == 0) {
        _log.info("Success getting Props\n");
        fillProperties(rec, *retry);
        return 0;
    }
    _log.info("NICMGMT_GET_PROPERTIES rc nonZero: ");
    return 1;
}

int EthernetMRI::_get_driver_info_650(net_if& rec)
{
    char name[NICMGMT_NAME_LEN];
    nameArea(rec.ifname, name);
    NicMgmtDriverInfo d;
    memset(&d, 0, sizeof d);
    if (NicMgmtCall(NICMGMT_GET_DRIVER_INFO, name, &d) != 0) {
        _log.info("NICMGMT_GET_DRIVER_INFO failed");
        return 1;
    }
    rec.driver = fieldText(d.driverName);
    rec.version = fieldText(d.version);
    rec.fw_version = fieldText(d.fwVersion);
    rec.bus_info = fieldText(d.busInfo);
    return 0;
}

int EthernetMRI::_get_normal_coalesce_params_info_650(net_if& rec)
{
    char name[NICMGMT_NAME_LEN];
    nameArea(rec.ifname, name);
    NicMgmtNormalCoalesceParams c;
    memset(&c, 0, sizeof c);
    if (NicMgmtCall(NICMGMT_GET_NORMAL_COALESCE_PARAMS, name, &c) != 0) {
        _log.info("NICMGMT_GET_NORMAL_COALESCE_PARAMS failed");
        return 1;
    }
    rec.sampleInterval = c.sampleInterval;
    return 0;
}

int EthernetMRI::_get_eth_stats_650(net_if& rec)
{
    char name[NICMGMT_NAME_LEN];
    nameArea(rec.ifname, name);
    NicMgmtStats s;
    memset(&s, 0, sizeof s);
    if (NicMgmtCall(NICMGMT_GET_STATS, name, &s) != 0) {
        _log.info("NICMGMT_GET_STATS failed");
        return 1;
    }
    rec.bytesReceived = s.bytesRx;
    rec.bytesTransmitted = s.bytesTx;
    rec.packetsReceived = s.packetsRx;
    rec.packetsTransmitted = s.packetsTx;
    rec.FCSerrors = s.rxCrcErrors + s.rxFrameErrors;
    rec.internalMACReceiveErrors = s.errorsRx;
    rec.internalMACTransmitErrors = s.errorsTx;
    return 0;
}

net_if* EthernetMRI::_find_interface(std::string name)
{
    for (int i = 0; i < _ifcount && i < static_cast<int>(_net_ifdevice.size()); ++i)
        if (_net_ifdevice[i].ifname == name)
            return &_net_ifdevice[i];
    return nullptr;
}

net_if* EthernetMRI::_get_link_status(std::string name)
{
    net_if* rec = _find_interface(name);
    if (rec != nullptr)
        _get_eth_properties_650(*rec);
    return rec;
}

net_if* EthernetMRI::_get_eth_settings(std::string name) { return _get_link_status(name); }

net_if* EthernetMRI::_get_eth_stats(std::string name)
{
    net_if* rec = _find_interface(name);
    if (rec != nullptr)
        _get_eth_stats_650(*rec);
    return rec;
}

physloc_t EthernetMRI::get_dev_loc(const pcidev_t& dev)
{
    physloc_t loc;
    memset(&loc, 0xFF, sizeof loc);
    loc.source = PHYSLOC_SRC_IO;
    loc.detail = PHYSLOC_DTL_IO_NETWORK;
    loc.slot = 0;
    _log.info("get_dev_loc: bus %d dev %d func %d", dev.bus, dev.dev, dev.func);
    if (!KAV::KAVPhysloc::isTarnwick()) {
        int slot = 0;
        if (pPciMRI->getPCIDeviceSlotNum(dev.bus, dev.dev, dev.func, slot) != 0) {
            _log.info("get_dev_loc: PCIMRI getPCIDeviceSlotNum FAILED!");
        } else {
            _log.info(" slot returned is %d", slot);
            if (slot >= 0) {
                loc.slot = static_cast<uint8_t>(slot);
                loc.detail = slot != 0 ? PHYSLOC_DTL_IO_ADAPTER_SLOT : PHYSLOC_DTL_IO_NETWORK;
            }
        }
        _log.info("get_dev_loc: Final slot is %d", loc.slot);
        return loc;
    }
    int enclosure = 0, blade = 0, rootComplex = 0, rootPort = 0, slot = 0;
    if (pPciMRI->getPCIDeviceSlotInfoforTW(dev.bus, dev.dev, dev.func, enclosure, blade, rootComplex, rootPort,
                                           slot) != 0) {
        _log.info("get_dev_loc: PCIMRI getPCIDeviceSlotInfoforTW FAILED!");
        return loc;
    }
    _log.info(" enclosureNum returned is %d", enclosure);
    _log.info(" bladeNum returned is %d", blade);
    _log.info(" rootComplexNum returned is %d", rootComplex);
    _log.info(" rootPortNum returned is %d", rootPort);
    _log.info(" slot returned is %d", slot);
    if (slot < 0)
        return loc;
    loc.slot = static_cast<uint8_t>(slot);
    if (slot == 0)
        return loc;
    loc.cab = static_cast<uint8_t>(enclosure);
    loc.bay = 0;
    loc.ioc = static_cast<uint8_t>(blade);
    loc.cell = static_cast<uint8_t>(rootComplex);
    loc.ext = static_cast<uint8_t>(rootPort);
    if (rootPort == 3)
        loc.detail = PHYSLOC_DTL_IO_LBA;
    else if (rootPort == 5 || rootPort == 7)
        loc.detail = PHYSLOC_DTL_IO_EXPANSION_BRIDGE;
    return loc;
}

bool EthernetMRI::isAdapterPartitioned(pcidev_t dev)
{
    _log.info("isAdapterPartitioned(): Total pciDeviceCount %d", static_cast<int>(pPciMRI->pciDevices.size()));
    if (pPciMRI->pciDevices.empty()) {
        _log.info("ERROR finding any PCI Devices from PCIMRI!!!");
        return false;
    }
    int n = 0;
    for (const PCIDevice& d : pPciMRI->pciDevices)
        if (d.busNum == dev.bus && d.deviceNum == dev.dev)
            ++n;
    _log.info("isAdapterPartitioned(): Total Functions found %d", n);
    if (n != 8)
        return false;
    _log.info("isAdapterPartitioned(): Ethernet interface is partitioned");
    return true;
}

bool EthernetMRI::getNetworkNicList()
{
    ifdevnameNicList.clear();
    std::string path = KAVHost::hostPath(HDWARE_NIC_LIST);
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) {
        _log.info(" Unable to open file %s\n", HDWARE_NIC_LIST);
        return false;
    }
    ifdevnameNicList = KAVEthernet::nicListNames(f, _log);
    fclose(f);
    _log.info("Size of the ifdevnameNicList vector is %d\n", static_cast<int>(ifdevnameNicList.size()));
    _log.info("Interfaces in the NetworkNIC list are:");
    for (const std::string& n : ifdevnameNicList)
        _log.info(" %s ", n.c_str());
    return true;
}
