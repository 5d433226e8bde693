/*
 * Declares the value records for adapters and ports, the readers that fill them and the root
 * object that owns the adapter list. EthernetMRA builds the list in its constructor,
 * getFirstData() and getNextData() hand out copies, and updateAll() passes through updatePorts()
 * to refresh() on each stored port. A port keeps its interface and route data in member objects,
 * while ethtoolData and lspciData serve discovery as short-lived readers. The globals near the end
 * are shared by everything here, so a root object must exist before ports are refreshed.
 */
#ifndef KAV_ETHERNETMRA_H
#define KAV_ETHERNETMRA_H
// The host's Ethernet adapters, each with its numbered ports, as value
// records for the Ethernet port provider: discovery groups the NICs of the
// NIC interface into located adapters, and each port reads its link,
// statistics and IP addresses (with their origin from the DHCP lease
// files) through the NIC interface of the current root object. No locks:
// the caller builds, refreshes and destroys one at a time.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "EthernetMRI.h"
#include "KAVExport.h"
#include "Logger.h"
#include "MRA.h"
#include "OpstatusUtils.h"
#include "pci.h"
#include "taplink.h"

using KAV::operationalStatus;
using KAV::statusError;
using KAV::statusOK;
using KAV::statusUnknown;

// Values are written out one by one, so adding a name does not shift the others. Discovery gives
// each port LinkEthernet.
enum EthPortLinkEnum : uint32_t {
    LinkUnknown = 0, LinkOther = 1, LinkEthernet = 2, LinkIB = 3, LinkF4 = 4, LinkFDDI = 5, LinkATM = 6,
    LinkTokenRing = 7, LinkFrameRelay = 8, LinkInfrared = 9, LinkBlueTooth = 10, LinkWLAN = 11
};
// The numbers leave wide gaps (0 and 1, 50 to 56, 100 to 111), so a value cannot serve as an array
// index.
enum EthPortTypeEnum : uint32_t {
    TypeUnknown = 0, TypeOther = 1, Type10BaseT = 50, Type10_100BaseT = 51, Type100BaseT = 52, Type1000BaseT = 53,
    Type2500BaseT = 54, Type10GBaseT = 55, Type10GBase_CX4 = 56, Type100Base_FX = 100, Type100Base_SX = 101,
    Type1000Base_SX = 102, Type1000Base_LX = 103, Type1000Base_CX = 104, Type10GBase_SR = 105,
    Type10GBase_SW = 106, Type10GBase_LX4 = 107, Type10GBase_LR = 108, Type10GBase_LW = 109,
    Type10GBase_ER = 110, Type10GBase_EW = 111
};
// Discovery starts at StateUnknown, then picks StateDisabled when the link query fails,
// StateEnabled when a link is detected and StateEnabledOffline when the interface answers but has
// no link. The value 7 is unused.
enum EthPortStateEnum : uint32_t {
    StateUnknown = 0, StateOther = 1, StateEnabled = 2, StateDisabled = 3, StateShuttingDown = 4, StateNA = 5,
    StateEnabledOffline = 6, StateInTest = 8
};
// Plain numbers, not bit flags: 3 is wake-on-LAN and not a blend of 1 and 2. That is why a port
// keeps its capabilities in lists.
enum EthPortCapabilityEnum : uint32_t {
    CapabilityUnknown = 0, CapabilityOther = 1, CapabilityAlertOnLan = 2, CapabilityWakeOnLan = 3,
    CapabilityFailOver = 4, CapabilityLoadBalancing = 5
};
enum EthPortAddressOriginEnum : uint32_t { OriginUnknown = 0, OriginStatic = 3, OriginDHCP = 4 };

// A snapshot of one interface's counters. Traffic counters are 64 bits wide and error counters 32,
// so the two groups wrap at different points.
struct ethStats_st {
    uint64_t BytesTransmitted = 0, BytesReceived = 0, PacketsTransmitted = 0, PacketsReceived = 0;
    uint32_t AlignmentErrors = 0, FCSErrors = 0, SingleCollisionFrames = 0, MultipleCollisionFrames = 0,
             DeferredTransmissions = 0, LateCollisions = 0, ExcessiveCollisions = 0,
             InternalMACTransmitErrors = 0, InternalMACReceiveErrors = 0;
    // Zero means the counters hold no reading; getEthStats() then refuses to return them.
    uint8_t available = 0;
    std::string ifLogicalName;
    time_t timeStamp = 0;
};

struct ipv4addr_t {
    std::string address, netmask, broadcast;
};
// One IPv4 address of an interface. The origin stays OriginUnknown until something sets it, so it
// is kept per address and not just per port.
struct ipv4alias_t {
    std::string interfaceName;
    EthPortAddressOriginEnum addrsorigin = OriginUnknown;
    ipv4addr_t addr;
};
// Unlike the IPv4 record, which holds its netmask as text, this one holds the prefix length as a
// number.
struct ipv6addr_t {
    std::string address;
    uint16_t prefix_len = 0;
    std::string scope;
};
struct ipv6alias_t {
    std::string interfaceName;
    EthPortAddressOriginEnum addrsorigin = OriginUnknown;
    ipv6addr_t addr;
};
// Discovery looks these records up by exact interface name and takes the first match, so a second
// record with the same name has no effect.
struct ethport_t {
    std::string ifname;
    uint64_t maxFrameSize = 0;
};
// One routing table entry. The letter G in flags is what getDefaultGateway() looks for.
struct route_t {
    std::string dest;
    uint16_t dest_prefix = 0;
    std::string gateway, genmask, flags;
    uint16_t metric = 0, ref = 0, use = 0;
    std::string type;
};

// Held by value inside each port, so copying a port copies both address lists too.
class KAV_EXPORT ifconfigData {
public:
    ifconfigData();
    explicit ifconfigData(const std::string& name);
    int setIfLogicalName(const std::string& name);
    int refresh();
    int refreshIPv4Aliases();
    void findAddrOrigin();
    int getAddressOrigin(EthPortAddressOriginEnum& out) const;

    std::vector<ipv4alias_t> ipv4Aliases;
    std::vector<ipv6alias_t> ipv6Aliases;
    std::string MACAddr;
    EthPortStateEnum portState;
    operationalStatus portStatus;
    // These numbers have no initial value in the class, so a new constructor must see to it that
    // they are set before they are read or copied.
    uint64_t maxFrameSize, rxPackets, rxErrors, rxDropped, rxOverruns, txPackets, txErrors, txDropped,
        txOverruns, collisions, rxBytes, txBytes;
    EthPortAddressOriginEnum _addressOrigin;
    std::string _ifLogicalName;

private:
    void _initialize();
};

// The order of routes matters: getDefaultGateway() returns the first entry that qualifies.
class KAV_EXPORT routeData {
public:
    routeData();
    int setIfLogicalName(const std::string& name);
    int refresh();
    std::vector<route_t> routes;
    std::string _ifLogicalName;
};

// Reads one interface, named at construction. Discovery uses the fields after refresh() has
// returned 0 and ignores them otherwise.
class KAV_EXPORT ethtoolData {
public:
    explicit ethtoolData(const std::string& name);
    int refresh();
    uint64_t maxSpeed, speed;
    // Compared as the exact texts "yes" and "no"; other spellings count as neither.
    std::string linkDetected;
    EthPortTypeEnum portType;
    bool fullDuplex, autoSense, wakeOnLanSupported, wakeOnLanEnabled;
    std::string driverName, driverVersion, fwVersion;
    std::string _ifLogicalName;
};

// Reads the identity of one PCI device. As with the link reader, a return of 0 from refresh() is
// the condition for using the fields. The IDs are signed here and are cast to unsigned when
// discovery copies them into the adapter.
class KAV_EXPORT lspciData {
public:
    lspciData(const pcidev_t& dev, Logger& log);
    virtual ~lspciData();
    int refresh();
    std::string physicalName, vendor, subVendor, subDevice, hwVersion;
    int vendorId, deviceId, subDeviceId, subVendorId;

private:
    Logger _log;
    pcidev_t _pciDev;
};

// The port type of a link that is up, from the cable and the speed in Mb/s.
KAV_EXPORT EthPortTypeEnum ethPortType(uint8_t cable, uint32_t speedMbps, EthPortTypeEnum start);

// A self-contained port record. Copies are independent, so refreshing a copy from getFirstData()
// does not update the port stored in the root object.
class KAV_EXPORT EthernetPort {
public:
    EthernetPort();
    explicit EthernetPort(Logger& log);
    EthernetPort(const EthernetPort&) = default;
    EthernetPort& operator=(const EthernetPort&) = default;
    virtual ~EthernetPort();

    MRAStatusEnum getPortNumber(uint16_t& out);
    MRAStatusEnum getPortLinkType(EthPortLinkEnum& out);
    MRAStatusEnum getPortType(EthPortTypeEnum& out);
    MRAStatusEnum getPortState(EthPortStateEnum& out);
    MRAStatusEnum getPortStatus(operationalStatus& out);
    MRAStatusEnum getFullDuplex(bool& out);
    MRAStatusEnum getAutoSense(bool& out);
    MRAStatusEnum getVirtualPortNumber(uint16_t& out);
    MRAStatusEnum getPortPciInfo(pcidev_t& out);
    MRAStatusEnum getAddressOrigin(EthPortAddressOriginEnum& out);
    MRAStatusEnum getPermanentAddress(std::string& out);
    MRAStatusEnum getPortPciProductStr(std::string& out);
    MRAStatusEnum getOsDeviceName(std::string& out);
    MRAStatusEnum getPortSupportedSpeed(uint64_t& out);
    MRAStatusEnum getPortMaxFrameSize(uint64_t& out);
    MRAStatusEnum getPortSpeed(uint64_t& out);
    MRAStatusEnum getIRQNumber(uint32_t& out);
    // Returned by value: the caller's list stays as it was when the port is refreshed later.
    std::vector<ipv4alias_t> getIPv4Addresses() const { return _ifData.ipv4Aliases; }
    std::vector<ipv6alias_t> getIPv6Addresses() const { return _ifData.ipv6Aliases; }
    std::vector<EthPortCapabilityEnum> getCapabilities() const { return _capabilities; }
    std::vector<EthPortCapabilityEnum> getEnabledCapabilities() const { return _enabledCapabilities; }
    MRAStatusEnum getDefaultGateway(route_t& out);
    MRAStatusEnum getEthStats(ethStats_st& out);

    MRAStatusEnum addNetworkAddress(const std::string& a);
    MRAStatusEnum dropNetworkAddress(const std::string& a);
    MRAStatusEnum addCapabilities(EthPortCapabilityEnum c);
    MRAStatusEnum addEnabledCapabilities(EthPortCapabilityEnum c);
    MRAStatusEnum setPortNumber(uint16_t v);
    MRAStatusEnum setPortLinkType(EthPortLinkEnum v);
    MRAStatusEnum setPortType(EthPortTypeEnum v);
    MRAStatusEnum setPortState(EthPortStateEnum v);
    MRAStatusEnum setPortStatus(operationalStatus v);
    MRAStatusEnum setPermanentAddress(const std::string& v);
    MRAStatusEnum setPortSupportedSpeed(uint64_t v);
    MRAStatusEnum setPortSpeed(uint64_t v);
    MRAStatusEnum setPortMaxFrameSize(uint64_t v);
    MRAStatusEnum setPortPciInfo(const pcidev_t& v);
    MRAStatusEnum setPortPciProductStr(const std::string& v);
    MRAStatusEnum setIRQNumber(uint32_t v);
    MRAStatusEnum setFullDuplex(bool v);
    MRAStatusEnum setAutoSense(bool v);
    MRAStatusEnum setAddressOrigin(EthPortAddressOriginEnum v);
    MRAStatusEnum setVirtualPortNumber(uint16_t v);

    int setOsDeviceName(const std::string& name);
    void updateVirtualPortNumber(const pcidev_t& dev);
    // updatePorts() takes true as "something changed on this port" and passes it up to the event
    // flag.
    bool refresh();
    void refreshEthStats();
    bool refreshPortState();

    // addNetworkAddress() keeps the entries unique; code that writes to this public list directly
    // has to keep that rule itself.
    std::vector<std::string> networkAddresses;
    ethStats_st _ethStats;

private:
    void _init();
    Logger _log;
    std::vector<EthPortCapabilityEnum> _capabilities, _enabledCapabilities;
    std::string _permanentAddress;
    EthPortLinkEnum _linkTechnology;
    EthPortTypeEnum _portType;
    EthPortStateEnum _portState;
    EthPortAddressOriginEnum _addressOrigin;
    operationalStatus _portStatus;
    // Counted from 1 within the adapter; 0 means not yet numbered.
    uint16_t _portNumber;
    // Zero stands for an unknown speed in both fields.
    uint64_t _portMaxSpeed, _portSpeed;
    std::string _OSDeviceName;
    uint64_t _maxFrameSize;
    pcidev_t _pciInfo;
    std::string _pciStr;
    uint32_t _irqNumber;
    ifconfigData _ifData;
    routeData _routeData;
    bool _fullDuplex, _autoSense;
    uint16_t _virtualPortNumber;
};

// One adapter and its ports. Discovery and iteration copy whole objects, so each member must have
// a copy that is meaningful on its own.
class KAV_EXPORT EthernetAdapterDataObject {
public:
    EthernetAdapterDataObject();
    explicit EthernetAdapterDataObject(Logger& log);
    EthernetAdapterDataObject(const EthernetAdapterDataObject& other);
    EthernetAdapterDataObject& operator=(const EthernetAdapterDataObject& other);
    virtual ~EthernetAdapterDataObject();

    MRAStatusEnum getModel(std::string& out);
    MRAStatusEnum getManufacturer(std::string& out);
    MRAStatusEnum getHardwareVersion(std::string& out);
    MRAStatusEnum getFirmwareVersion(std::string& out);
    MRAStatusEnum getDriverName(std::string& out);
    MRAStatusEnum getDriverVersion(std::string& out);
    MRAStatusEnum getNumberOfPorts(uint32_t& out);
    MRAStatusEnum getPhysLoc(physloc_t& out);
    MRAStatusEnum getPhysLocStr(std::string& out);
    MRAStatusEnum getVendorId(uint32_t& out);
    MRAStatusEnum getDeviceId(uint32_t& out);
    MRAStatusEnum getAdapterStatus(operationalStatus& out);
    MRAStatusEnum getpartNumber(std::string& out);
    MRAStatusEnum getControllerNumber(uint32_t& out);
    MRAStatusEnum getsubVendorId(uint32_t& out);
    MRAStatusEnum getsubDeviceId(uint32_t& out);
    bool updatePorts();

    MRAStatusEnum setModel(const std::string& v);
    MRAStatusEnum setManufacturer(const std::string& v);
    MRAStatusEnum setHardwareVersion(const std::string& v);
    MRAStatusEnum setFirmwareVersion(const std::string& v);
    MRAStatusEnum setDriverName(const std::string& v);
    MRAStatusEnum setDriverVersion(const std::string& v);
    MRAStatusEnum setPhysLoc(const physloc_t& v);
    MRAStatusEnum setControllerNumber(uint32_t v);
    MRAStatusEnum setVendorId(uint32_t v);
    MRAStatusEnum setDeviceId(uint32_t v);
    MRAStatusEnum setAdapterStatus(operationalStatus v);
    MRAStatusEnum setsubVendorId(uint32_t v);
    MRAStatusEnum setsubDeviceId(uint32_t v);
    MRAStatusEnum setpartNumber(const std::string& v);

    // The single source of the port count: getNumberOfPorts() returns its size, and discovery
    // derives the next port number from it.
    std::vector<EthernetPort> ports;

private:
    void _init();
    // The controller number, counted from 1 by discovery; it is 255 until one is set.
    uint32_t _id;
    uint32_t _vendorId, _deviceId, _subvendorId, _subdeviceId;
    Logger _log;
    std::string _model, _manufacturer, _hardwareVersion, _firmwareVersion, _driverName, _driverVersion;
    operationalStatus _status;
    physloc_t _physLoc;
    std::string _pciStr;
    std::string _partNumber;
};

struct EthernetKey_to_PartNumber_map_entry_t {
    std::string key;
    std::string partNumber;
};
// Must be changed together with the table. A row beyond this count does not compile, while a count
// that is too high compiles and leaves trailing rows with empty texts.
#define ETHERNET_PART_NUMBER_ROWS 12
extern KAV_EXPORT const EthernetKey_to_PartNumber_map_entry_t EtherentcardPNs[ETHERNET_PART_NUMBER_ROWS];

class KAV_EXPORT EthernetMRA {
public:
    explicit EthernetMRA(Logger& log);
    virtual ~EthernetMRA();
    // Copying is barred because the destructor deletes the shared NIC interface: the end of one
    // copy would take it away from the other.
    EthernetMRA(const EthernetMRA&) = delete;
    EthernetMRA& operator=(const EthernetMRA&) = delete;

    // Both iteration calls accept the refresh flag but do not use it; call updateAll() first when
    // current values are needed.
    MRAStatusEnum getFirstData(bool refresh, EthernetAdapterDataObject& out);
    MRAStatusEnum getNextData(bool refresh, EthernetAdapterDataObject& out);
    MRAStatusEnum updateAll();
    // Reading the flag does not clear it; the next updateAll() does.
    bool ethEventDetected() { return _ethEvent; }
    bool forceReload();

private:
    std::string _partNumber(const std::string& key);
    std::vector<EthernetAdapterDataObject> _adapters;
    Logger _log;
    uint32_t _iterationNumber;
    bool _ethEvent;
};

// The caller owns the returned object and has to delete it.
KAV_EXPORT EthernetMRA* ethernetMRAFactory(Logger& log);
// The key of the part-number table: the four IDs, four lower-case
// hexadecimal digits each.
KAV_EXPORT std::string ethernetPartNumberKey(uint32_t vendor, uint32_t device, uint32_t subVendor,
                                             uint32_t subDevice);

// The lists the caller fills before it calls the factory.
extern KAV_EXPORT std::vector<ipv4alias_t> _ipv4Addr;
extern KAV_EXPORT std::vector<ipv6alias_t> _ipv6Addr;
extern KAV_EXPORT std::vector<ethport_t> _ethdata;
// The current root object's NIC interface, the NIC discovery is adding
// (null outside discovery) and the library's logger.
extern KAV_EXPORT EthernetMRI* pNetMRI;
// Points into the NIC interface's own record list, so that list must not grow or shrink while
// discovery walks it.
extern KAV_EXPORT net_if* pEth;
extern KAV_EXPORT Logger glog;

namespace KAVEthernet {
// The values of the "fixed-address" and "iaaddr" statements of one lease
// file's text, each without its closing ";" or " {" and its blanks.
KAV_EXPORT std::vector<std::string> leaseValues(const std::string& text);
} // namespace KAVEthernet

#endif
