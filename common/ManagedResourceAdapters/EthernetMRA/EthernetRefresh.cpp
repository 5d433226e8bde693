// The readers that fill and refresh a port: link data, PCI identity,
// virtual port number, interface data with the origin of each address,
// routes, statistics and the state refresh.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <set>

#include "EthernetMRA.h"
#include "HostSeam.h"
#include "PCIMRI.h"

namespace {

const char* const kUnavailable = "Unavailable";
const char* const kLeaseDir = "/var/lib/dhcp";

std::string trimBlanks(const std::string& s)
{
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// The value of a statement: the text after the keyword without the ";" or
// "{" that ends it and without blanks; empty when there is none.
std::string statementValue(const std::string& line, const char* keyword)
{
    size_t at = line.find(keyword);
    if (at == std::string::npos)
        return "";
    std::string v = trimBlanks(line.substr(at + strlen(keyword)));
    if (!v.empty() && (v.back() == ';' || v.back() == '{'))
        v.pop_back();
    return trimBlanks(v);
}

} // namespace

namespace KAVEthernet {

std::vector<std::string> leaseValues(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t e = text.find('\n', i);
        if (e == std::string::npos)
            e = text.size();
        std::string line = trimBlanks(text.substr(i, e - i));
        i = e + 1;
        if (line.empty() || line[0] == '#')
            continue;
        for (const char* keyword : {"fixed-address", "iaaddr"}) {
            std::string v = statementValue(line, keyword);
            if (!v.empty())
                out.push_back(v);
        }
    }
    return out;
}

} // namespace KAVEthernet

EthPortTypeEnum ethPortType(uint8_t cable, uint32_t s, EthPortTypeEnum type)
{
    const bool tp = cable == 0;
    if (cable == 3)
        type = Type1000Base_SX;
    if (s >= 1 && s <= 10)
        return Type10BaseT;
    if (s >= 11 && s <= 100)
        return Type100BaseT;
    if (s == 1000)
        return tp ? Type1000BaseT : TypeOther;
    if (s >= 101 && s <= 999)
        return tp ? Type1000BaseT : type;
    if (s >= 1001 && s <= 10000)
        return Type10GBaseT;
    return type;
}

// ---- link data and PCI identity -------------------------------------------

ethtoolData::ethtoolData(const std::string& name)
    : maxSpeed(0), speed(0), linkDetected(kUnavailable), portType(TypeUnknown), fullDuplex(false),
      autoSense(false), wakeOnLanSupported(false), wakeOnLanEnabled(false), _ifLogicalName(name)
{
}

int ethtoolData::refresh()
{
    glog.info("ethToolData refresh");
    net_if* s = pNetMRI != nullptr ? pNetMRI->_get_link_status(_ifLogicalName) : nullptr;
    if (s == nullptr) {
        linkDetected = "no";
    } else if (s->link_status == link_unknown) {
        return 1;
    } else {
        linkDetected = s->link_status == link_up ? "yes" : "no";
    }
    net_if* r = pEth;
    const bool up = s != nullptr && s->link_status == link_up;
    maxSpeed = speed = 0;
    if (up && r != nullptr && r->link_speed != NETIF_SPEED_UNKNOWN)
        maxSpeed = speed = static_cast<uint64_t>(r->link_speed) * 1000000ULL;
    if (up && r != nullptr)
        portType = ethPortType(r->port_type, r->link_speed, portType);
    if (r != nullptr) {
        fullDuplex = r->duplex == 1;
        autoSense = r->auto_neg != 0;
        wakeOnLanSupported = r->wakeOnLanSupported != 0;
        wakeOnLanEnabled = r->wakeOnLanEnabled != 0;
    }
    return 0;
}

lspciData::lspciData(const pcidev_t& dev, Logger& log)
    : physicalName(kUnavailable), vendor(kUnavailable), subVendor(kUnavailable), subDevice(kUnavailable),
      hwVersion(kUnavailable), vendorId(0), deviceId(0), subDeviceId(0), subVendorId(0), _log(log), _pciDev(dev)
{
    _log.appendLogSource(":");
    _log.appendLogSource("lspciData");
    _log.info("cxtor()");
}

lspciData::~lspciData() { _log.info("dxtor()"); }

int lspciData::refresh()
{
    if (pNetMRI == nullptr || pNetMRI->pPciMRI == nullptr)
        return 1;
    PCIMRI* pci = pNetMRI->pPciMRI;
    std::string vendorName, productName;
    if (pci->getPCIDeviceName(_pciDev.bus, _pciDev.dev, _pciDev.func, vendorName, productName) == 0) {
        physicalName = vendorName + " " + productName;
        vendor = vendorName;
        _log.info("OUT: getPCIDeviceName() success! physicalName is %s, vendorname is %s", physicalName.c_str(),
                  vendor.c_str());
    }
    std::string revision;
    if (pci->getPCIDeviceRevision(_pciDev.bus, _pciDev.dev, _pciDev.func, revision) == 0)
        hwVersion = revision;
    PCIDevice d;
    if (pci->getPCIDevice(_pciDev.bus, _pciDev.dev, _pciDev.func, d) == 0) {
        vendorId = d.vendorID;
        deviceId = d.deviceID;
        subDeviceId = d.subsystemID;
        subVendorId = d.subsystemVendorID;
        _log.info("vendorID is 0x%04X, deviceID is 0x%04X, subDeviceId is 0x%04X, subVendorId is 0x%04X",
                  static_cast<unsigned>(vendorId), static_cast<unsigned>(deviceId),
                  static_cast<unsigned>(subDeviceId), static_cast<unsigned>(subVendorId));
    }
    return physicalName == kUnavailable ? 1 : 0;
}

void EthernetPort::updateVirtualPortNumber(const pcidev_t& dev)
{
    _log.info("updateVirtualPortNumber() for device %s", _OSDeviceName.c_str());
    if (pNetMRI != nullptr && pNetMRI->isAdapterPartitioned(dev))
        _virtualPortNumber = static_cast<uint16_t>((dev.func + 2) / 2);
}

// ---- interface data and routes ---------------------------------------------

ifconfigData::ifconfigData() { _initialize(); }

ifconfigData::ifconfigData(const std::string& name)
{
    _initialize();
    _ifLogicalName = name;
}

void ifconfigData::_initialize()
{
    glog.info("ifConfigData _initialize");
    ipv4Aliases.clear();
    ipv6Aliases.clear();
    MACAddr = kUnavailable;
    portState = StateUnknown;
    portStatus = statusUnknown;
    maxFrameSize = rxPackets = rxErrors = rxDropped = rxOverruns = txPackets = txErrors = txDropped = txOverruns =
        collisions = rxBytes = txBytes = 0;
    _addressOrigin = OriginUnknown;
    _ifLogicalName = kUnavailable;
}

int ifconfigData::setIfLogicalName(const std::string& name)
{
    glog.info("ifConfigData::Set _ifLogicalName to %s", name.c_str());
    _ifLogicalName = name;
    return 0;
}

int ifconfigData::refresh()
{
    glog.info("ifConfigData refresh");
    ipv4Aliases.clear();
    ipv6Aliases.clear();
    if (pEth != nullptr) {
        maxFrameSize = pEth->mtu;
        MACAddr = pEth->current_mac_addr;
    }
    net_if* r = pNetMRI != nullptr ? pNetMRI->_get_link_status(_ifLogicalName) : nullptr;
    if (r != nullptr && r->link_status != link_unknown) {
        const bool up = r->link_status == link_up;
        portState = up ? StateEnabled : StateDisabled;
        portStatus = up ? statusOK : statusError;
    }
    if (!_ipv6Addr.empty()) {
        ipv6Aliases.insert(ipv6Aliases.end(), _ipv6Addr.begin(), _ipv6Addr.end());
        _ipv6Addr.clear();
    }
    refreshIPv4Aliases();
    findAddrOrigin();
    return 0;
}

int ifconfigData::refreshIPv4Aliases()
{
    if (!_ipv4Addr.empty()) {
        ipv4Aliases.insert(ipv4Aliases.end(), _ipv4Addr.begin(), _ipv4Addr.end());
        _ipv4Addr.clear();
    }
    return 0;
}

void ifconfigData::findAddrOrigin()
{
    std::string dirPath = KAVHost::hostPath(kLeaseDir);
    DIR* dir = opendir(dirPath.c_str());
    if (dir == nullptr) {
        for (ipv6alias_t& a : ipv6Aliases)
            a.addrsorigin = OriginUnknown;
        for (ipv4alias_t& a : ipv4Aliases)
            a.addrsorigin = OriginUnknown;
        return;
    }
    std::set<std::string> values;
    while (struct dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name.find(".leases") == std::string::npos && name.find(".info") == std::string::npos)
            continue;
        std::ifstream in(dirPath + "/" + name, std::ios::binary);
        if (!in)
            continue;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string& v : KAVEthernet::leaseValues(text)) {
            glog.info("IPAliases - %s", v.c_str());
            values.insert(v);
        }
    }
    closedir(dir);
    // An address was leased when a lease names exactly that address.
    for (ipv4alias_t& a : ipv4Aliases)
        a.addrsorigin = values.count(a.addr.address) ? OriginDHCP : OriginStatic;
    for (ipv6alias_t& a : ipv6Aliases)
        a.addrsorigin = values.count(a.addr.address) ? OriginDHCP : OriginStatic;
}

int ifconfigData::getAddressOrigin(EthPortAddressOriginEnum& out) const
{
    out = _addressOrigin;
    return 0;
}

routeData::routeData()
{
    glog.info("routeData _initialize");
    _ifLogicalName = kUnavailable;
}

int routeData::setIfLogicalName(const std::string& name)
{
    glog.info("routeData::Set _ifLogicalName to %s", name.c_str());
    _ifLogicalName = name;
    return 0;
}

int routeData::refresh()
{
    glog.info("routeData refresh");
    return 0;
}

// ---- the port's refreshes ---------------------------------------------------

int EthernetPort::setOsDeviceName(const std::string& name)
{
    _OSDeviceName = name;
    glog.info("Set _OSDeviceName to %s", name.c_str());
    _ifData.setIfLogicalName(name);
    _routeData.setIfLogicalName(name);
    _routeData.refresh();
    return _ifData.refresh();
}

void EthernetPort::refreshEthStats()
{
    if (pNetMRI == nullptr)
        return;
    net_if* r = pNetMRI->_get_eth_stats(_OSDeviceName);
    if (r == nullptr) {
        _ethStats.available = 0;
        return;
    }
    _ethStats.timeStamp = KAVHost::timeNow();
    _ethStats.available = 1;
    _ethStats.ifLogicalName = _OSDeviceName;
    _ethStats.BytesTransmitted = r->bytesTransmitted;
    _ethStats.BytesReceived = r->bytesReceived;
    _ethStats.PacketsTransmitted = r->packetsTransmitted;
    _ethStats.PacketsReceived = r->packetsReceived;
    _ethStats.AlignmentErrors = static_cast<uint32_t>(r->alignmentErrors);
    _ethStats.FCSErrors = static_cast<uint32_t>(r->FCSerrors);
    _ethStats.SingleCollisionFrames = static_cast<uint32_t>(r->singleCollisionFrames);
    _ethStats.MultipleCollisionFrames = static_cast<uint32_t>(r->multipleCollisionFrames);
    _ethStats.DeferredTransmissions = static_cast<uint32_t>(r->deferredTransmissions);
    _ethStats.LateCollisions = static_cast<uint32_t>(r->lateCollisions);
    _ethStats.ExcessiveCollisions = static_cast<uint32_t>(r->excessiveCollisions);
    _ethStats.InternalMACTransmitErrors = static_cast<uint32_t>(r->internalMACTransmitErrors);
    _ethStats.InternalMACReceiveErrors = static_cast<uint32_t>(r->internalMACReceiveErrors);
}

bool EthernetPort::refreshPortState()
{
    if (pNetMRI == nullptr)
        return false;
    ifconfigData fresh(_OSDeviceName);
    fresh.refresh();
    const bool changed = fresh.portState != _portState || fresh.portStatus != _portStatus;
    if (changed) {
        _portState = fresh.portState;
        _portStatus = fresh.portStatus;
        net_if* r = pNetMRI->_get_eth_settings(_OSDeviceName);
        uint64_t s = 0;
        if (r != nullptr && r->link_speed != NETIF_SPEED_UNKNOWN && fresh.portStatus == statusOK)
            s = static_cast<uint64_t>(r->link_speed) * 1000000ULL;
        _portSpeed = _portMaxSpeed = s;
    }
    if (!fresh.ipv4Aliases.empty())
        _ifData.ipv4Aliases = fresh.ipv4Aliases;
    if (!fresh.ipv6Aliases.empty())
        _ifData.ipv6Aliases = fresh.ipv6Aliases;
    return changed;
}

bool EthernetPort::refresh()
{
    refreshEthStats();
    return refreshPortState();
}
