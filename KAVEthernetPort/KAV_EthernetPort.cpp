/*
 * Publishes an Ethernet port and raises alerts when its status changes. manageDynamic refreshes
 * the port record, compares its status with the stored _status and, for a monitored and included
 * port, picks an alert from the old and new values; the alert is either queued for the caller or
 * sent at once through sendEthernetPortAlert. getInstance refreshes the same record and builds the
 * properties, also using _status and the time that manageDynamic stored. Changes are judged
 * against _status, so it is replaced only after the alert has been chosen.
 */
#include "KAV_EthernetPort.h"

#include "Host/HostSeam.h"
#include "KAV_EthernetIndication.h"
#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetPort::_name = "KAV_EthernetPort";

namespace {

const char* capabilityToString(EthPortCapabilityEnum c)
{
    switch (c) {
    case CapabilityOther:
        return "Other";
    case CapabilityAlertOnLan:
        return "Alert On LAN";
    case CapabilityWakeOnLan:
        return "Wake On LAN";
    default:
        return "Unknown";
    }
}

// An event of 0 means that no alert fits, and line is then null and must not be logged.
struct AlertChoice {
    int event;
    const char* line;
};

// The alert of a status change, by the new and the old status.
AlertChoice chooseAlert(operationalStatus now, operationalStatus before)
{
    // Only a fall from OK counts as lost connectivity. Any other start, such as Unknown to
    // Degraded or Degraded to Error, is reported as a failed port.
    if (now == statusDegraded || now == statusError)
        return before == statusOK ? AlertChoice{KAV_EthernetIndication::EthernetConnectivityLost,
                                                "Send ethernet port connectivity lost indication"}
                                  : AlertChoice{KAV_EthernetIndication::EthernetFailed,
                                                "Send ethernet port failed indication"};
    if (now == statusDormant)
        return {KAV_EthernetIndication::EthernetDeactivated, "Send ethernet port deactivated indication"};
    // OK has two alerts, told apart by the old status: leaving Dormant is an activation, leaving
    // Error or Degraded a restored connection.
    if (now == statusOK && before == statusDormant)
        return {KAV_EthernetIndication::EthernetActivated, "Send ethernet port activated indication"};
    if (now == statusOK && (before == statusError || before == statusDegraded))
        return {KAV_EthernetIndication::EthernetConnectivityRestored, "Send ethernet port connectivity restored"};
    // Reached for instance by Unknown to OK, so a port whose first good reading comes late raises
    // no alert.
    return {0, nullptr};
}

} // namespace

// Serves both immediate and queued alerts, so everything it needs travels in the alert. The sender
// gets the addresses of a.port and a.adapter, so the alert must stay in place until the call
// returns.
void sendEthernetPortAlert(EthernetPortAlert& a, Logger& log, const CmpiContext& context)
{
    log.info("Creating EthernetIndication object");
    KAV_EthernetIndication sender(log, "root/qnz");
    log.info("Done creating EthernetIndication object");
    sender.sendIndication(a.event, a.element, a.description, 11, context, a.source, a.portId, &a.port, &a.adapter);
}

KAV_EthernetPort::KAV_EthernetPort(Logger& log, const std::string& nameSpace, const int& instanceNum,
                                   const int& ctrlId, const int& portIndex,
                                   const EthernetAdapterDataObject& ethAdapterDo)
    : EthernetElement(_name, log, nameSpace, instanceNum), _included(true), _status(statusUnknown), _ctrlId(ctrlId),
      _firstStatus(true), _lastStateChange(0), _ethAdapterDo(ethAdapterDo)
{
    // An index outside the adapter's list leaves the port record as default-constructed, and the
    // object is still created.
    if (portIndex >= 0 && static_cast<size_t>(portIndex) < _ethAdapterDo.ports.size())
        _ethPortMRADo = _ethAdapterDo.ports[static_cast<size_t>(portIndex)];
    // This first reading is the baseline for manageDynamic, so the status a port has when it is
    // created raises no alert by itself.
    if (_ethPortMRADo.getPortStatus(_status) != MRA_STATUS_SUCCESS)
        _log.info("MRA function call 'getPortStatus' failed");
}

CmpiObjectPath KAV_EthernetPort::getPath()
{
    return scopedPath("DeviceID", uniqueId());
}

void KAV_EthernetPort::getDescription(std::string& descr, uint16_t portNumber)
{
    descr = "Ethernet port ";
    // Port number 0 stands for unknown and is left out: "Ethernet port on ethernet controller 2"
    // instead of "Ethernet port 1 on ethernet controller 2".
    if (portNumber != 0)
        descr += std::to_string(portNumber) + " ";
    descr += "on ethernet controller " + std::to_string(_ctrlId);
}

CmpiInstance KAV_EthernetPort::getInstance()
{
    CmpiInstance inst = newInstance();
    addScopedKeys(inst, "DeviceID", uniqueId());
    // Has to come before the readings below, which are all taken from this record.
    _ethPortMRADo.refresh();
    std::string product;
    if (_ethPortMRADo.getPortPciProductStr(product) != MRA_STATUS_SUCCESS)
        product = "Ethernet Port";
    inst.addProperty("Caption", product);
    inst.addProperty("ElementName", product);
    // Zero means that manageDynamic has not yet recorded a status change for this port.
    if (_lastStateChange == 0)
        inst.addProperty("TimeOfLastStateChange", makeCmpiDateTime(broker(), static_cast<CMPIUint64>(0), true));
    else
        inst.addProperty("TimeOfLastStateChange", makeCmpiDateTime(broker(), _lastStateChange));
    std::string mac;
    // Without a readable address, PermanentAddress is published as empty but Name is not set at
    // all.
    if (_ethPortMRADo.getPermanentAddress(mac) == MRA_STATUS_SUCCESS) {
        inst.addProperty("PermanentAddress", withoutColons(mac));
        inst.addProperty("Name", withoutColons(mac));
    } else {
        inst.addProperty("PermanentAddress", std::string());
    }
    EthPortLinkEnum link = LinkUnknown;
    if (_ethPortMRADo.getPortLinkType(link) != MRA_STATUS_SUCCESS)
        link = LinkUnknown;
    inst.addProperty("LinkTechnology", static_cast<CMPIUint16>(link));
    uint16_t portNumber = 0;
    if (_ethPortMRADo.getPortNumber(portNumber) != MRA_STATUS_SUCCESS)
        portNumber = 0;
    inst.addProperty("PortNumber", static_cast<CMPIUint16>(portNumber));
    uint16_t virtualPort = 0;
    // Left out when it can't be read, unlike the port number above, which is then published as 0.
    if (_ethPortMRADo.getVirtualPortNumber(virtualPort) == MRA_STATUS_SUCCESS)
        inst.addProperty("VirtualPortNumber", static_cast<CMPIUint16>(virtualPort));
    std::string descr;
    getDescription(descr, portNumber);
    inst.addProperty("Description", descr);
    uint64_t maxSpeed = 0, speed = 0, frame = 0;
    if (_ethPortMRADo.getPortSupportedSpeed(maxSpeed) != MRA_STATUS_SUCCESS)
        maxSpeed = 0;
    inst.addProperty("MaxSpeed", static_cast<CMPIUint64>(maxSpeed));
    if (_ethPortMRADo.getPortSpeed(speed) != MRA_STATUS_SUCCESS)
        speed = 0;
    inst.addProperty("Speed", static_cast<CMPIUint64>(speed));
    // Speeds above 10000 are described in text instead of by the port's type. A speed of
    // 25000000000 gives 25000 here and then "25GBaseT"; exactly 10000 still takes the other
    // branch.
    uint64_t mbps = speed / 1000000;
    if (mbps > 10000) {
        inst.addProperty("PortType", static_cast<CMPIUint16>(TypeOther));
        inst.addProperty("OtherPortType", std::to_string(mbps / 1000) + "GBaseT");
    } else {
        EthPortTypeEnum type = TypeUnknown;
        if (_ethPortMRADo.getPortType(type) != MRA_STATUS_SUCCESS)
            type = TypeUnknown;
        inst.addProperty("PortType", static_cast<CMPIUint16>(type));
    }
    if (_ethPortMRADo.getPortMaxFrameSize(frame) != MRA_STATUS_SUCCESS)
        frame = 0;
    inst.addProperty("SupportedMaximumTransmissionUnit", static_cast<CMPIUint64>(frame));
    inst.addProperty("ActiveMaximumTransmissionUnit", static_cast<CMPIUint64>(frame));
    bool autoSense = false;
    if (_ethPortMRADo.getAutoSense(autoSense) == MRA_STATUS_SUCCESS)
        inst.addProperty("AutoSense", autoSense);
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));

    // The two vectors are matched by index, so a code and its text must be added together.
    std::vector<unsigned short> caps;
    std::vector<std::string> capTexts;
    for (EthPortCapabilityEnum c : _ethPortMRADo.getCapabilities()) {
        caps.push_back(static_cast<unsigned short>(c));
        capTexts.push_back(capabilityToString(c));
    }
    // A port that reports no capabilities still gets one unknown entry in each array, so neither
    // is published empty.
    if (caps.empty()) {
        caps.push_back(CapabilitiesUnknown);
        capTexts.push_back("Unknown");
    }
    inst.addProperty("Capabilities", uint16Array(caps));
    inst.addProperty("CapabilityDescriptions", stringArray(capTexts));
    std::vector<unsigned short> enabled;
    for (EthPortCapabilityEnum c : _ethPortMRADo.getEnabledCapabilities())
        enabled.push_back(static_cast<unsigned short>(c));
    if (enabled.empty())
        enabled.push_back(EnabledCapabilitiesUnknown);
    inst.addProperty("EnabledCapabilities", uint16Array(enabled));
    std::vector<std::string> addresses;
    for (const std::string& a : _ethPortMRADo.networkAddresses)
        addresses.push_back(withoutColons(a));
    // Keeps one element in the array when the port has no network addresses.
    if (addresses.empty())
        addresses.push_back("");
    inst.addProperty("NetworkAddresses", stringArray(addresses));

    operationalStatus status = statusUnknown;
    if (_ethPortMRADo.getPortStatus(status) != MRA_STATUS_SUCCESS)
        status = statusUnknown;
    // The first call reports the status as read. Later, a Degraded reading that differs from
    // _status is shown as Error: with OK stored, Degraded is published as Error until
    // manageDynamic stores Degraded, after which it appears as Degraded. _status itself is not
    // changed here.
    if (_firstStatus)
        _firstStatus = false;
    else if (status != _status && status == statusDegraded)
        status = statusError;
    inst.addProperty("HealthState", static_cast<CMPIUint16>(KAVUtil::opstatusToHealthState(status)));
    inst.addProperty("OperationalStatus", uint16Array({static_cast<unsigned short>(status)}));
    inst.addProperty("StatusDescriptions", stringArray({opstatusToString(status)}));
    bool duplex = false;
    if (_ethPortMRADo.getFullDuplex(duplex) == MRA_STATUS_SUCCESS) {
        _log.info("Status = %d", static_cast<int>(status));
        // Full duplex is claimed only for a port that is OK. If the setting can't be read, the
        // property is left out instead of being published as false.
        if (status != statusOK) {
            _log.info("Full Duplex Set to false");
            duplex = false;
        }
        inst.addProperty("FullDuplex", duplex);
    }
    return inst;
}

void KAV_EthernetPort::manageDynamic(bool& visible, bool indicationsEnabled, bool monitorPorts,
                                     const CmpiContext& context, std::vector<EthernetPortAlert>* deferred)
{
    _log.info("manageDynamic()");
    _log.info("indicationsEnabled: %d", indicationsEnabled ? 1 : 0);
    // Set before any reading, so a port whose status can't be read remains visible.
    visible = true;
    _ethPortMRADo.refresh();
    operationalStatus now = statusUnknown;
    // A failed reading leaves _status alone, so the next successful one is compared with the last
    // known status and no change is lost.
    if (_ethPortMRADo.getPortStatus(now) != MRA_STATUS_SUCCESS)
        return;
    _log.info("old status: %d", static_cast<int>(_status));
    _log.info("new status: %d", static_cast<int>(now));
    if (now == _status) {
        _firstStatus = false;
        return;
    }
    // Both the global setting and the port's own inclusion are needed for an alert. The new status
    // is stored below in every case, so a change passed over here is not announced later, when
    // alerts are switched back on.
    if (monitorPorts && _included) {
        if (indicationsEnabled) {
            uint16_t portNumber = 0;
            if (_ethPortMRADo.getPortNumber(portNumber) != MRA_STATUS_SUCCESS)
                portNumber = 0;
            // _status must still hold the old value here, because the choice depends on the
            // transition and not on the new status alone.
            AlertChoice choice = chooseAlert(now, _status);
            if (choice.event == 0) {
                _log.info("Unknown indication type status(%d)  _status(%d)", static_cast<int>(now),
                          static_cast<int>(_status));
            } else {
                // The records are assigned into the alert, so a queued alert keeps the readings of
                // this moment even if the port is refreshed before it is sent.
                EthernetPortAlert alert;
                alert.event = choice.event;
                alert.element = getPath().str();
                getDescription(alert.description, portNumber);
                alert.portId = _id;
                alert.port = _ethPortMRADo;
                alert.adapter = _ethAdapterDo;
                alert.source = this;
                _log.info("%s", choice.line);
                // With a queue, nothing is sent here and the caller has to pass the queued alerts
                // to sendEthernetPortAlert; without one, the alert goes out before this method
                // returns.
                if (deferred != nullptr)
                    deferred->push_back(alert);
                else
                    sendEthernetPortAlert(alert, _log, context);
            }
        }
    } else {
        _log.info("EthEventSettings MonitorPorst is %d; Port Status filter Included prop is %d. No Indications sent.",
                  monitorPorts ? 1 : 0, _included ? 1 : 0);
    }
    // From here on the new status is the baseline, so an unchanged reading in the next pass
    // returns early and the alert is not repeated.
    _status = now;
    _lastStateChange = KAVHost::timeNow();
    _firstStatus = false;
}

} // namespace KAV
