/*
 * Publishes one port of an adapter and raises an indication when its state changes. getInstance
 * and manageDynamic first refresh the whole adapter and then look the port up, while getPath and
 * getOperationalStatus answer from the last read. manageDynamic is the polling step: it compares
 * the new state with _oldPortState and leaves it to _sendPortState to gather the details and send
 * them. Two free functions turn the HBA state and speed values into published ones.
 */
#include "KAV_FCHBAFCPort.h"

#include <cstring>

#include "FCHBAClass.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_FCHBAFCPortIndication.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_FCHBAFCPort::_name = "KAV_FCHBAFCPort";

// The value is treated as a set of bits and the first match in the table wins. Speeds are listed
// from fast to slow, so a port supporting 8, 4 and 2 Gb yields 8000000000; reordering the table
// would change MaxSpeed. No known bit gives 0.
uint64_t getSpeedValue(FcHbaPortSpeedEnum speed)
{
    const struct {
        unsigned bit;
        uint64_t bps;
    } speeds[] = {{FcHbaPortSpeedNotNegotiated, 0},      {FcHbaPortSpeed16GB, 16000000000ULL},
                  {FcHbaPortSpeed10GB, 10000000000ULL}, {FcHbaPortSpeed8GB, 8000000000ULL},
                  {FcHbaPortSpeed4GB, 4000000000ULL},   {FcHbaPortSpeed2GB, 2000000000ULL},
                  {FcHbaPortSpeed1GB, 1000000000ULL}};
    for (const auto& s : speeds)
        if ((static_cast<unsigned>(speed) & s.bit) != 0)
            return s.bps;
    return 0;
}

// Sets the description in every case along with the status. Only the error state becomes
// statusError: a link that is down is statusStopped with "Stopped Link Down". States not listed
// fall to Unknown.
operationalStatus fcPortStatus(FcHbaPortStateEnum state, std::string& description)
{
    switch (state) {
    case FcHbaPortStateOnline:
        description = "OK Online";
        return statusOK;
    case FcHbaPortStateOffline:
        description = "Stopped Offline";
        return statusStopped;
    case FcHbaPortStateBypassed:
        description = "Stopped Bypassed";
        return statusStopped;
    case FcHbaPortStateDiagnostics:
    case FcHbaPortStateLoopback:
        description = "Stopped Diagnostics";
        return statusStopped;
    case FcHbaPortStateLinkDown:
        description = "Stopped Link Down";
        return statusStopped;
    case FcHbaPortStateError:
        description = "Error";
        return statusError;
    default:
        description = "Unknown";
        return statusUnknown;
    }
}

namespace {

// Some texts name the kind of connection rather than the port type, such as "Fabric" for an N port
// and "Public Loop" for an NL port. They are published as OtherPortType, beside a PortType that is
// the same for every port.
std::string portTypeText(FcHbaPortTypeEnum type)
{
    switch (type) {
    case FcHbaPortTypeOther:
        return "Other";
    case FcHbaPortTypeNotPresent:
        return "Not Present";
    case FcHbaPortTypeNPort:
        return "Fabric";
    case FcHbaPortTypeNLport:
        return "Public Loop";
    case FcHbaPortTypeFLport:
        return "FL Port";
    case FcHbaPortTypeFPort:
        return "Fabric Port";
    case FcHbaPortTypeEport:
        return "Fabric Expansion Port";
    case FcHbaPortTypeGport:
        return "Generic Fabric Port";
    case FcHbaPortTypeLport:
        return "Private Loop";
    case FcHbaPortTypePTP:
        return "Point to Point";
    default:
        return "Unknown";
    }
}

CmpiArray one(CMPIUint16 v)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 1, CMPI_uint16);
    a.setElementAt(0, v);
    return a;
}

CmpiArray one(const std::string& v)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 1, CMPI_string);
    a.setElementAt(0, v);
    return a;
}

} // namespace

// A port counts as included until something clears the flag. The Unknown old state is never
// compared, because _first makes the first poll replace it.
KAV_FCHBAFCPort::KAV_FCHBAFCPort(Logger& log, const std::string& nameSpace, FcHbaAdapter* adapter,
                                 int fcPortControllerNum, uint32_t portNumber)
    : _included(true), _nameSpace(nameSpace), _log(classLogger(log, _name)), _adapter(adapter),
      _fcPortControllerNum(fcPortControllerNum), _portNumber(portNumber), _oldPortState(FcHbaPortStateUnknown),
      _first(true)
{
    _log.info("cxtor()");
}

KAV_FCHBAFCPort::~KAV_FCHBAFCPort()
{
    _log.info("dxtor()");
}

operationalStatus KAV_FCHBAFCPort::getOperationalStatus(std::string& description) const
{
    return fcPortStatus(fcPortAt(_adapter, _portNumber).getPortState(), description);
}

void KAV_FCHBAFCPort::getDescription(std::string& description, uint16_t portNumber) const
{
    description = "FCHBA FC port " + std::to_string(portNumber) + " on FCHBA controller " +
                  std::to_string(_fcPortControllerNum);
}

// The text of this path is also the key under which the inclusion flag is looked up in the store,
// so changing a key here would cut ports off from their saved choice.
CmpiObjectPath KAV_FCHBAFCPort::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("SystemCreationClassName", ScopedFCHBACentralClassName);
    path.addKey("SystemName", _adapter->nodeWWNtoString());
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", fcPortWWNKey(_adapter, _portNumber));
    return path;
}

CmpiInstance KAV_FCHBAFCPort::getInstance()
{
    _adapter->updateAll();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    // Fetched after updateAll, so that the properties below come from the new read.
    const FcHbaPort& port = fcPortAt(_adapter, _portNumber);
    uint16_t number = static_cast<uint16_t>(port.getPortNumber());
    std::string description, status;
    getDescription(description, number);
    // For controller 2 this is "Fibre Channel Port 2" if the adapter has one port, and "Fibre
    // Channel Port 2-1" for port 1 if it has several.
    std::string elementName = "Fibre Channel Port " + std::to_string(_fcPortControllerNum);
    if (_adapter->ports.size() > 1)
        elementName += "-" + std::to_string(number);
    operationalStatus code = getOperationalStatus(status);
    std::string deviceID = fcPortWWNKey(_adapter, _portNumber);
    inst.addProperty("PortNumber", static_cast<CMPIUint16>(number));
    inst.addProperty("Description", description);
    inst.addProperty("ElementName", elementName);
    inst.addProperty("OperationalStatus", one(static_cast<CMPIUint16>(code)));
    inst.addProperty("StatusDescriptions", one(status));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID", deviceID);
    inst.addProperty("Name", deviceID);
    inst.addProperty("SystemName", _adapter->nodeWWNtoString());
    inst.addProperty("SystemCreationClassName", ScopedFCHBACentralClassName);
    inst.addProperty("MaxSpeed", static_cast<CMPIUint64>(getSpeedValue(port.getPortSupportedSpeed())));
    inst.addProperty("PortType", static_cast<CMPIUint16>(1));
    inst.addProperty("OtherPortType", portTypeText(port.getPortType()));
    inst.addProperty("Speed", static_cast<CMPIUint64>(getSpeedValue(port.getPortSpeed())));
    inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(4));
    inst.addProperty("LinkTechnology", static_cast<CMPIUint16>(4));
    inst.addProperty("PermanentAddress", port.portWWNtoString());
    inst.addProperty("SupportedMaximumTransmissionUnit", static_cast<CMPIUint64>(port.getPortMaxFrameSize()));
    return inst;
}

void KAV_FCHBAFCPort::manageDynamic(bool indicationsEnabled, const CmpiContext& context)
{
    _log.info("manageDynamic()");
    _log.info("indicationsEnabled - %d", indicationsEnabled ? 1 : 0);
    _adapter->updateAll();
    FcHbaPortStateEnum state = fcPortAt(_adapter, _portNumber).getPortState();
    // The first poll has nothing to compare with, so it only records the state, except that a link
    // already down or in error is reported at once. _first is cleared even if nothing is sent, so
    // this report is not tried again.
    if (_first) {
        _log.info("Inside First.Setting old port state value of new port state");
        _oldPortState = state;
        _first = false;
        if (state == FcHbaPortStateLinkDown || state == FcHbaPortStateError) {
            _log.info("FC Port Link Down /Link Error detected");
            if (_included) {
                if (indicationsEnabled) {
                    _log.info("Sending FcHbaPortStateLinkDown indication");
                    _sendPortState(state, context);
                }
            }
        }
    } else {
        _log.info("Not First, Getting value of new port state");
        _log.info("old FC Port State: %d", static_cast<int>(_oldPortState));
        _log.info("new FC Port State: %d", static_cast<int>(state));
        // An excluded port keeps its old state. If it goes from Online to LinkDown while excluded
        // and is then included, the next poll still sees the difference and reports it; if it is
        // back Online by then, nothing is sent.
        if (state != _oldPortState && _included) {
            _log.info("Detected FC Port state change \n Creating FCHBAFCPortIndication object");
            if (indicationsEnabled) {
                _log.info("Sending FcHbaPortState chnage indication");
                _sendPortState(state, context);
            }
            // Recorded even when indications are off, so a change seen during that time is not
            // sent later when they are turned on.
            _oldPortState = state;
        }
    }
    _log.info("Return from ManageDynamic");
}

// Relies on the caller having just refreshed the adapter, so the details match the state passed
// in. The sender exists only for this call.
void KAV_FCHBAFCPort::_sendPortState(FcHbaPortStateEnum state, const CmpiContext& context)
{
    KAV_FCHBAFCPortIndication sender(_log, _nameSpace);
    _log.info("Done creating FCHBAFCPortIndication object");
    const FcHbaPort& port = fcPortAt(_adapter, _portNumber);
    FcEventData d;
    std::string ignored;
    d.portNumber = static_cast<uint16_t>(port.getPortNumber());
    d.controllerIndex = static_cast<int>(_adapter->adapterNumber);
    // Carries the status of this port, as mapped by fcPortStatus: LinkDown arrives as
    // statusStopped.
    d.controllerStatus = static_cast<int>(getOperationalStatus(ignored));
    d.nodeWWN = _adapter->nodeWWNtoString();
    d.serialNumber = _adapter->getSerialNumber();
    d.deviceModel = _adapter->getModel();
    d.firmwareVersion = _adapter->getFWVersion();
    d.manufacturer = _adapter->getManufacturer();
    d.physicalLocation = fcLocationText(_adapter);
    if (KAVPhysloc::isTarnwick()) {
        // Without the processor's text the location reads as elsewhere.
        char buf[BMC_PHYSLOC_STRLEN];
        // Zeroed first and terminated again after the call, so the text taken from the buffer ends
        // within it.
        std::memset(buf, 0, sizeof buf);
        physloc_t loc = _adapter->getPhysloc();
        // Any result but 0 keeps the location text set above.
        if (BMC_physloc_to_str(&loc, buf) == 0) {
            buf[sizeof buf - 1] = '\0';
            d.physicalLocation = buf;
        }
    }
    d.partNumber = _adapter->getPartNumber();
    d.portWWN = port.portWWNtoString();
    d.portElement = getPath().str();
    sender.sendIndication(static_cast<int>(state), d, context);
}

} // namespace KAV
