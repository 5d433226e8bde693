// The adapter and port records: initial values, getters, setters, copies.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "EthernetMRA.h"
#include "KAVPhysloc.h"

namespace {

// Marks a text field that was not filled. It is compared by content, so a device that really
// reports this word counts as having no data, while an empty text counts as data.
const char* const kUnavailable = "Unavailable";

// Leaves out untouched when the field is not filled, so callers must check the status or start
// with a fresh string.
MRAStatusEnum getText(const std::string& field, std::string& out)
{
    if (field == kUnavailable)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    out = field;
    return MRA_STATUS_SUCCESS;
}

// The counterpart for numbers, where 0 means not filled. T is deduced from both arguments, so the
// field and the result must have exactly the same type, or the call does not compile.
template <typename T>
MRAStatusEnum getNonZero(T field, T& out)
{
    if (field == 0)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    out = field;
    return MRA_STATUS_SUCCESS;
}

} // namespace

// The lists and the logger are constructed during static initialization, so a static object in
// another source file must not rely on them in its own constructor.
std::vector<ipv4alias_t> _ipv4Addr;
std::vector<ipv6alias_t> _ipv6Addr;
std::vector<ethport_t> _ethdata;
// Stays null until a root object is built and becomes null again when that object is destroyed.
EthernetMRI* pNetMRI = nullptr;
net_if* pEth = nullptr;
// Default-constructed at first; the root object's constructor assigns the caller's logger to it.
Logger glog;

// ---- the port ------------------------------------------------------------

EthernetPort::EthernetPort() { _init(); }

// The source names are appended to the port's own logger member, after it has been copied from the
// argument. Values set by _init() are the same as in the default constructor.
EthernetPort::EthernetPort(Logger& log) : _log(log)
{
    _log.appendLogSource(":");
    _log.appendLogSource("EthernetPort");
    _log.info("cxtor()");
    _init();
}

// Logs for each copy too, while the defaulted copy constructor logs nothing. A log therefore shows
// more "dxtor()" than "cxtor()" lines, for example when a vector of ports grows.
EthernetPort::~EthernetPort() { _log.info("dxtor()"); }

// Sets the plain members, which would otherwise hold indeterminate values. The address and
// capability lists, the statistics and the interface and route data start out through their own
// constructors and are not reset here, so calling this on a used port would not empty it.
void EthernetPort::_init()
{
    _permanentAddress = kUnavailable;
    _linkTechnology = LinkUnknown;
    _portType = TypeUnknown;
    _portState = StateUnknown;
    _addressOrigin = OriginUnknown;
    _portStatus = statusUnknown;
    _portNumber = 0;
    _portMaxSpeed = _portSpeed = 0;
    _OSDeviceName = kUnavailable;
    _maxFrameSize = 0;
    // All zeros is also a well-formed PCI address, 0000:00:00.0, so an unset address cannot be
    // told from that one by its value.
    memset(&_pciInfo, 0, sizeof _pciInfo);
    _pciStr = kUnavailable;
    _irqNumber = 0;
    _fullDuplex = _autoSense = false;
    _virtualPortNumber = 0;
}

#define ETH_GETTER(name, type, field)                                                                          \
    MRAStatusEnum EthernetPort::name(type& out)                                                                \
    {                                                                                                          \
        out = field;                                                                                           \
        return MRA_STATUS_SUCCESS;                                                                             \
    }
// These getters report success even for a field that was not set, so a caller has to recognize
// values such as port number 0 or StateUnknown itself.
ETH_GETTER(getPortNumber, uint16_t, _portNumber)
ETH_GETTER(getPortLinkType, EthPortLinkEnum, _linkTechnology)
ETH_GETTER(getPortType, EthPortTypeEnum, _portType)
ETH_GETTER(getPortState, EthPortStateEnum, _portState)
ETH_GETTER(getPortStatus, operationalStatus, _portStatus)
ETH_GETTER(getFullDuplex, bool, _fullDuplex)
ETH_GETTER(getAutoSense, bool, _autoSense)
ETH_GETTER(getVirtualPortNumber, uint16_t, _virtualPortNumber)
ETH_GETTER(getPortPciInfo, pcidev_t, _pciInfo)
ETH_GETTER(getAddressOrigin, EthPortAddressOriginEnum, _addressOrigin)
#undef ETH_GETTER

MRAStatusEnum EthernetPort::getPermanentAddress(std::string& out) { return getText(_permanentAddress, out); }
MRAStatusEnum EthernetPort::getPortPciProductStr(std::string& out) { return getText(_pciStr, out); }

// Logs through the global logger and not the port's own, before it is known whether the name is
// available.
MRAStatusEnum EthernetPort::getOsDeviceName(std::string& out)
{
    glog.info("Getting _OSDeviceName which is %s", _OSDeviceName.c_str());
    return getText(_OSDeviceName, out);
}

// These three follow the zero rule of getNonZero(): on 0 they return MRA_STATUS_DATA_NOT_AVAILABLE
// and do not write the result.
MRAStatusEnum EthernetPort::getPortSupportedSpeed(uint64_t& out) { return getNonZero(_portMaxSpeed, out); }
MRAStatusEnum EthernetPort::getPortMaxFrameSize(uint64_t& out) { return getNonZero(_maxFrameSize, out); }
MRAStatusEnum EthernetPort::getIRQNumber(uint32_t& out) { return getNonZero(_irqNumber, out); }

// Differs from the getters above by writing out even when the speed is 0. A caller that reuses one
// variable for several ports thus gets 0 for a port without speed and not the previous port's
// value.
MRAStatusEnum EthernetPort::getPortSpeed(uint64_t& out)
{
    out = _portSpeed;
    return _portSpeed == 0 ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

// Takes the first route whose flags contain G: "UG" qualifies, "U" does not. When none does, out
// is left untouched.
MRAStatusEnum EthernetPort::getDefaultGateway(route_t& out)
{
    for (const route_t& r : _routeData.routes)
        if (r.flags.find('G') != std::string::npos) {
            out = r;
            return MRA_STATUS_SUCCESS;
        }
    return MRA_STATUS_DATA_NOT_AVAILABLE;
}

// The whole record is copied at once, so the counters and their time stamp belong together.
MRAStatusEnum EthernetPort::getEthStats(ethStats_st& out)
{
    if (_ethStats.available == 0)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    out = _ethStats;
    return MRA_STATUS_SUCCESS;
}

// Adding a known address again changes nothing and still succeeds. The comparison is exact, so
// "0a:1b" and "0A:1B" would be kept as two entries.
MRAStatusEnum EthernetPort::addNetworkAddress(const std::string& a)
{
    if (std::find(networkAddresses.begin(), networkAddresses.end(), a) == networkAddresses.end())
        networkAddresses.push_back(a);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum EthernetPort::dropNetworkAddress(const std::string& a)
{
    for (const std::string& n : networkAddresses)
        if (n == a)
            std::cout << "need to delete " << a << "\n";
    return MRA_STATUS_SUCCESS;
}

// Appends without looking for duplicates, unlike addNetworkAddress(). Discovery adds wake-on-LAN
// at most once for each new port.
MRAStatusEnum EthernetPort::addCapabilities(EthPortCapabilityEnum c)
{
    _capabilities.push_back(c);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum EthernetPort::addEnabledCapabilities(EthPortCapabilityEnum c)
{
    _enabledCapabilities.push_back(c);
    return MRA_STATUS_SUCCESS;
}

// Generates setters that store the value unchecked and report success. The type is a macro
// argument, which lets texts and structures be passed by const reference and numbers by value.
#define ETH_SETTER(name, type, field)                                                                          \
    MRAStatusEnum EthernetPort::name(type v)                                                                   \
    {                                                                                                          \
        field = v;                                                                                             \
        return MRA_STATUS_SUCCESS;                                                                             \
    }
// Storing the "Unavailable" text or a 0 through these setters makes the matching checked getter
// report no data again, so a field can be returned to its unfilled state.
ETH_SETTER(setPortNumber, uint16_t, _portNumber)
ETH_SETTER(setPortLinkType, EthPortLinkEnum, _linkTechnology)
ETH_SETTER(setPortType, EthPortTypeEnum, _portType)
ETH_SETTER(setPortState, EthPortStateEnum, _portState)
ETH_SETTER(setPortStatus, operationalStatus, _portStatus)
ETH_SETTER(setPermanentAddress, const std::string&, _permanentAddress)
ETH_SETTER(setPortSupportedSpeed, uint64_t, _portMaxSpeed)
ETH_SETTER(setPortSpeed, uint64_t, _portSpeed)
ETH_SETTER(setPortMaxFrameSize, uint64_t, _maxFrameSize)
ETH_SETTER(setPortPciInfo, const pcidev_t&, _pciInfo)
ETH_SETTER(setPortPciProductStr, const std::string&, _pciStr)
ETH_SETTER(setIRQNumber, uint32_t, _irqNumber)
ETH_SETTER(setFullDuplex, bool, _fullDuplex)
ETH_SETTER(setAutoSense, bool, _autoSense)
ETH_SETTER(setAddressOrigin, EthPortAddressOriginEnum, _addressOrigin)
ETH_SETTER(setVirtualPortNumber, uint16_t, _virtualPortNumber)
#undef ETH_SETTER

// ---- the adapter ---------------------------------------------------------

EthernetAdapterDataObject::EthernetAdapterDataObject() { _init(); }

EthernetAdapterDataObject::EthernetAdapterDataObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":");
    _log.appendLogSource("EthernetAdapterDataObject");
    _log.info("cxtor()");
    _init();
}

// Memberwise copies, so the ports are duplicated along with the adapter. A member that owns a raw
// resource would need handwritten versions here.
EthernetAdapterDataObject::EthernetAdapterDataObject(const EthernetAdapterDataObject& other) = default;
EthernetAdapterDataObject& EthernetAdapterDataObject::operator=(const EthernetAdapterDataObject& other) = default;

EthernetAdapterDataObject::~EthernetAdapterDataObject() { _log.info("dxtor()"); }

// _partNumber is left empty and not set to "Unavailable", so getpartNumber() succeeds with an
// empty text when no part number was stored.
void EthernetAdapterDataObject::_init()
{
    _id = 255;
    _vendorId = _deviceId = _subvendorId = _subdeviceId = 0;
    _model = _manufacturer = _hardwareVersion = _firmwareVersion = _driverName = _driverVersion = kUnavailable;
    _status = statusUnknown;
    // Fills the location with 0xFF bytes, which keeps an unset slot different from slot 0, the
    // value discovery treats as embedded. The two assignments after it must follow, or the fill
    // would overwrite them.
    memset(&_physLoc, 0xFF, sizeof _physLoc);
    _physLoc.source = PHYSLOC_SRC_IO;
    _physLoc.detail = PHYSLOC_DTL_IO_NETWORK;
}

// The text getters from here to getDriverVersion() report no data until discovery has stored a
// value; a failed PCI query leaves model, manufacturer and hardware version in that state.
MRAStatusEnum EthernetAdapterDataObject::getModel(std::string& out) { return getText(_model, out); }
MRAStatusEnum EthernetAdapterDataObject::getManufacturer(std::string& out) { return getText(_manufacturer, out); }
MRAStatusEnum EthernetAdapterDataObject::getHardwareVersion(std::string& out)
{
    return getText(_hardwareVersion, out);
}
MRAStatusEnum EthernetAdapterDataObject::getFirmwareVersion(std::string& out)
{
    return getText(_firmwareVersion, out);
}
MRAStatusEnum EthernetAdapterDataObject::getDriverName(std::string& out) { return getText(_driverName, out); }
MRAStatusEnum EthernetAdapterDataObject::getDriverVersion(std::string& out) { return getText(_driverVersion, out); }

// Counted from the list at each call, so it cannot drift from the ports actually held.
MRAStatusEnum EthernetAdapterDataObject::getNumberOfPorts(uint32_t& out)
{
    out = static_cast<uint32_t>(ports.size());
    return MRA_STATUS_SUCCESS;
}

// The buffer is zeroed first and measured with strnlen(), so the read stays inside it even if the
// text fills it without a terminator.
MRAStatusEnum EthernetAdapterDataObject::getPhysLocStr(std::string& out)
{
    char text[BMC_PHYSLOC_STRLEN];
    memset(text, 0, sizeof text);
    BMC_physloc_to_str(&_physLoc, text);
    out.assign(text, strnlen(text, sizeof text));
    return MRA_STATUS_SUCCESS;
}

#define ADAPTER_GETTER(name, type, field)                                                                      \
    MRAStatusEnum EthernetAdapterDataObject::name(type& out)                                                   \
    {                                                                                                          \
        out = field;                                                                                           \
        return MRA_STATUS_SUCCESS;                                                                             \
    }
// Unchecked like the port's plain getters: an ID of 0 or a controller number of 255 comes back
// with a success status, and the caller has to know these as initial values.
ADAPTER_GETTER(getPhysLoc, physloc_t, _physLoc)
ADAPTER_GETTER(getVendorId, uint32_t, _vendorId)
ADAPTER_GETTER(getDeviceId, uint32_t, _deviceId)
ADAPTER_GETTER(getAdapterStatus, operationalStatus, _status)
ADAPTER_GETTER(getpartNumber, std::string, _partNumber)
ADAPTER_GETTER(getControllerNumber, uint32_t, _id)
ADAPTER_GETTER(getsubVendorId, uint32_t, _subvendorId)
ADAPTER_GETTER(getsubDeviceId, uint32_t, _subdeviceId)
#undef ADAPTER_GETTER

#define ADAPTER_SETTER(name, type, field)                                                                      \
    MRAStatusEnum EthernetAdapterDataObject::name(type v)                                                      \
    {                                                                                                          \
        field = v;                                                                                             \
        return MRA_STATUS_SUCCESS;                                                                             \
    }
ADAPTER_SETTER(setModel, const std::string&, _model)
ADAPTER_SETTER(setManufacturer, const std::string&, _manufacturer)
ADAPTER_SETTER(setHardwareVersion, const std::string&, _hardwareVersion)
ADAPTER_SETTER(setFirmwareVersion, const std::string&, _firmwareVersion)
ADAPTER_SETTER(setDriverName, const std::string&, _driverName)
ADAPTER_SETTER(setDriverVersion, const std::string&, _driverVersion)
ADAPTER_SETTER(setPhysLoc, const physloc_t&, _physLoc)
ADAPTER_SETTER(setControllerNumber, uint32_t, _id)
ADAPTER_SETTER(setVendorId, uint32_t, _vendorId)
ADAPTER_SETTER(setDeviceId, uint32_t, _deviceId)
ADAPTER_SETTER(setAdapterStatus, operationalStatus, _status)
ADAPTER_SETTER(setsubVendorId, uint32_t, _subvendorId)
ADAPTER_SETTER(setsubDeviceId, uint32_t, _subdeviceId)
ADAPTER_SETTER(setpartNumber, const std::string&, _partNumber)
#undef ADAPTER_SETTER

bool EthernetAdapterDataObject::updatePorts()
{
    _log.info("updatePorts()");
    bool changed = false;
    // Walks the stored ports by reference, as a copy would lose the refreshed data. There is no
    // early exit: if the second of three ports changed, the third is still refreshed and the
    // result is true.
    for (EthernetPort& p : ports)
        if (p.refresh())
            changed = true;
    return changed;
}
