/*
 * Publishes a management processor, its controller and its firmware from one kind of adapter
 * record, and watches the processor for alarms. The three share a base that holds the record, the
 * id and the adapter; readStatus there turns the enabled state and a fresh NIC condition into the
 * codes and texts that the processor and the controller show. Property reads refresh parts of the
 * record through the adapter first. The processor's manageDynamic is meant to be called
 * repeatedly: it compares the record before and after a refresh and keeps a count between calls.
 */
#include "KAV_ManagementProcessor.h"

#include <cstdlib>
#include <vector>

#include "KAVUtil.h"
#include "KAV_MPIndication.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_ManagementProcessor::_name = "KAV_ManagementProcessor";
const std::string KAV_ManagementController::_name = "KAV_ManagementController";
const std::string KAV_MPFirmware::_name = "KAV_MPFirmware";

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

// The CMPI type has to match T, since it is not derived from it. An empty vector gives an array of
// length zero, not a missing property.
template <class T> CmpiArray arrayOf(const std::vector<T>& values, CMPIType type)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(values.size()), type);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, values[i]);
    return a;
}

// Codes above 2 become "Unknown", so a new code from the adapter still gives a readable text.
std::string sourceText(uint16_t code)
{
    switch (code) {
    case 0: return "Static";
    case 1: return "SLAAC";
    case 2: return "DHCPv6";
    default: return "Unknown";
    }
}

} // namespace

// ---- shared -------------------------------------------------------------------

MPRecordElement::MPRecordElement(const std::string& className, Logger& log, const std::string& nameSpace,
                                 const MPMRADataObject& rec, const std::string& id, MPMRA* mpMRA)
    : _className(className), _nameSpace(nameSpace), _log(classLogger(log, className)), _mpMRAObject(rec), _id(id),
      _mpMRA(mpMRA)
{
    _log.info("cxtor()");
}

// The adapter is only borrowed and not freed here; it has to outlive the element, because reading
// status and properties calls through it.
MPRecordElement::~MPRecordElement()
{
    _log.info("dxtor()");
}

// The results are filled by position: code and text, whether a second pair exists, that NIC pair,
// the health value, then the two raw states. A disconnected NIC gives 3 "Degraded" and 3 "NIC
// disconnected" with health 10.
MPRecordElement::Status MPRecordElement::readStatus()
{
    Status s{0, "Unknown", true, 0, "Unknown", 0, Enabled, UnknownNICCond};
    // The return code is not looked at, so the preset Enabled stands if the getter writes nothing.
    _mpMRAObject.getMPEnabled(s.enabled);
    s.nic = _mpMRA->getUpdatedNicStatus(&_mpMRAObject);
    _log.info("nicCond from mpMRA is %d", static_cast<int>(s.nic));
    // A disabled processor counts as OK with a single status value, even when its NIC has failed;
    // the raw NIC condition is still passed on for the NICCondition property.
    if (s.enabled == Disabled)
        return {2, "OK", false, 0, "", 5, s.enabled, s.nic};
    // A NIC that is disabled or not in use leaves the processor at OK and shows only in the second
    // pair. A condition without a case keeps 0 and "Unknown" for both pairs.
    switch (s.nic) {
    case OKNICCond: return {2, "OK", true, 2, "OK", 5, s.enabled, s.nic};
    case DisconnectedNICCond: return {3, "Degraded", true, 3, "NIC disconnected", 10, s.enabled, s.nic};
    case FailedNICCond: return {6, "Error", true, 6, "NIC failed", 20, s.enabled, s.nic};
    case DisabledNICCond: return {2, "OK", true, 10, "NIC is disabled", 5, s.enabled, s.nic};
    case NotOperNICCond: return {2, "OK", true, 15, "Not in use, MP is utilizing host NIC", 5, s.enabled, s.nic};
    default: return s;
    }
}

std::string MPRecordElement::product()
{
    std::string p;
    _mpMRAObject.getMPProductName(p);
    return p;
}

// ---- KAV_ManagementProcessor --------------------------------------------------

KAV_ManagementProcessor::KAV_ManagementProcessor(Logger& log, const std::string& nameSpace,
                                                 const MPMRADataObject& rec, const std::string& id, MPMRA* mpMRA)
    : MPRecordElement(_name, log, nameSpace, rec, id, mpMRA), _included(true), _hackerAttackThreshold(0),
      _interfaceErrorflag(false), _count(0), _first(true)
{
    // Read once at construction, so login alerts carry this value even if the threshold in the
    // record changes later.
    _mpMRAObject.getMPHackerAttemptThreshold(_hackerAttackThreshold);
}

CmpiObjectPath KAV_ManagementProcessor::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("Name", "QNZ:" + _name + ":" + _id);
    return path;
}

// Turns the id, which counts from 1, into the position of the processor's filter bit: id "1" gives
// 0 and id "3" gives 2.
unsigned KAV_ManagementProcessor::getIndex() const
{
    return static_cast<unsigned>(std::strtol(_id.c_str(), nullptr, 10) - 1);
}

// Each call asks the adapter for the NIC condition again. Only the first pair is returned, so a
// failed NIC appears here as "Error" without its own text.
void KAV_ManagementProcessor::getOpStatus(operationalStatus& status, std::string& desc)
{
    Status s = readStatus();
    status = static_cast<operationalStatus>(s.first);
    desc = s.firstText;
}

CmpiInstance KAV_ManagementProcessor::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    Status s = readStatus();
    // A failed refresh is only logged; the instance is still built from the addresses the record
    // holds.
    MRAStatusEnum rc = _mpMRA->getUpdatedMPIPAddresses(&_mpMRAObject);
    _log.info("Updating IP Address return Status %d", static_cast<int>(rc));
    std::string p = product();
    // Only Enabled counts as active; any other state is shown as inactive.
    std::string caption = p + (s.enabled == Enabled ? " (Active)" : " (Inactive)");
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", "VYR Management Processor - " + p);
    inst.addProperty("ElementName", caption);
    inst.addProperty("HealthState", s.health);
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(s.enabled));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Name", "QNZ:" + _name + ":" + _id);
    inst.addProperty("ResetCapability", static_cast<CMPIUint16>(4));
    mpTypeEnum type = UnknownType;
    _mpMRAObject.getMPType(type);
    inst.addProperty("ControllerType", static_cast<CMPIUint16>(type));
    // Codes and texts are appended in pairs, so index i means the same thing in both arrays. A
    // failed NIC gives {6, 6}, a disabled processor just {2}.
    std::vector<CMPIUint16> op{s.first};
    std::vector<std::string> texts{"Management Processor Status: " + std::string(s.firstText)};
    if (s.twoValues) {
        op.push_back(s.second);
        texts.push_back("Management Processor NIC Status: " + std::string(s.secondText));
    }
    inst.addProperty("OperationalStatus", arrayOf(op, CMPI_uint16));
    inst.addProperty("StatusDescriptions", arrayOf(texts, CMPI_string));
    inst.addProperty("Dedicated", arrayOf(std::vector<CMPIUint16>{14}, CMPI_uint16));
    uint32_t hw = 0;
    _mpMRAObject.getMPHWVer(hw);
    inst.addProperty("HardwareVersion", static_cast<CMPIUint32>(hw));
    std::string text;
    _mpMRAObject.getMPUID(text);
    inst.addProperty("UniqueIdentifier", text);
    // From here on, text and n are reused from getter to getter. Each property is therefore added
    // only on success; without the test a failed read could publish the value of the property
    // before it.
    if (_mpMRAObject.getMPHostName(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("HostName", text);
    if (_mpMRAObject.getMPIPv6Addr(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("IPv6Address", text);
    uint16_t n = 0;
    if (_mpMRAObject.getMPIPv6SubnetPrefixLength(n) == MRA_STATUS_SUCCESS)
        inst.addProperty("IPv6SubnetPrefixLength", static_cast<CMPIUint16>(n));
    if (_mpMRAObject.getMPIPv6AddressSource(n) == MRA_STATUS_SUCCESS)
        inst.addProperty("IPv6AddressSource", sourceText(n));
    mpIPv6CurrentStatesEnum state = CurrentStateUnknown;
    if (_mpMRAObject.getMPIPv6CurrentState(state) == MRA_STATUS_SUCCESS)
        inst.addProperty("IPv6CurrentState", static_cast<CMPIUint16>(state));
    // The IPv4 address is published under two names, which have to stay equal.
    if (_mpMRAObject.getMPIPv4Addr(text) == MRA_STATUS_SUCCESS) {
        inst.addProperty("IPAddress", text);
        inst.addProperty("IPv4Address", text);
    }
    if (_mpMRAObject.getMPIPv4SubnetMask(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("IPv4SubnetMask", text);
    if (_mpMRAObject.getMPPermanentAddr(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("PermanentAddress", text);
    // IPv4 comes before IPv6, but a missing IPv4 gateway moves the IPv6 one to index 0, so the
    // position does not tell the family. With neither, the property is left out.
    std::vector<std::string> gateways;
    if (_mpMRAObject.getMPIPv4GatewayAddr(text) == MRA_STATUS_SUCCESS)
        gateways.push_back(text);
    if (_mpMRAObject.getMPIPv6GatewayAddr(text) == MRA_STATUS_SUCCESS)
        gateways.push_back(text);
    if (!gateways.empty())
        inst.addProperty("GatewayIPAddresses", arrayOf(gateways, CMPI_string));
    if (_mpMRAObject.getMPURL(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("URL", text);
    // Unlike the lists below, this one is published without a status test, so it can be an empty
    // array.
    std::vector<mpProtoEnum> protocols;
    _mpMRAObject.getMPProtocols(protocols);
    std::vector<CMPIUint16> codes;
    for (mpProtoEnum pr : protocols)
        codes.push_back(static_cast<CMPIUint16>(pr));
    inst.addProperty("SupportedProtocols", arrayOf(codes, CMPI_uint16));
    inst.addProperty("NICCondition", arrayOf(std::vector<CMPIUint16>{static_cast<CMPIUint16>(s.nic)}, CMPI_uint16));
    // The address, prefix, source and state lists are read and tested one by one, so one of them
    // can be absent while the others are present.
    std::vector<std::string> addresses;
    if (_mpMRAObject.getMPMangdAddr(addresses) == MRA_STATUS_SUCCESS)
        inst.addProperty("ManagementIPAddresses", arrayOf(addresses, CMPI_string));
    std::vector<uint16_t> numbers;
    if (_mpMRAObject.getMPMangdPrefixLength(numbers) == MRA_STATUS_SUCCESS)
        inst.addProperty("IPv6AddressPrefixLengths",
                         arrayOf(std::vector<CMPIUint16>(numbers.begin(), numbers.end()), CMPI_uint16));
    if (_mpMRAObject.getMPMangdSource(numbers) == MRA_STATUS_SUCCESS) {
        std::vector<std::string> sources;
        for (uint16_t c : numbers)
            sources.push_back(sourceText(c));
        inst.addProperty("IPv6AddressSources", arrayOf(sources, CMPI_string));
    }
    std::vector<mpIPv6CurrentStatesEnum> states;
    if (_mpMRAObject.getMPMangdState(states) == MRA_STATUS_SUCCESS) {
        std::vector<CMPIUint16> st;
        for (mpIPv6CurrentStatesEnum v : states)
            st.push_back(static_cast<CMPIUint16>(v));
        inst.addProperty("IPv6CurrentStates", arrayOf(st, CMPI_uint16));
    }
    return inst;
}

// Sends alerts for changes since the last refresh. The record itself is the previous sample: it is
// read, refreshed through the adapter and read again, so the first reads must stay ahead of
// getUpdatedMPStatus.
void KAV_ManagementProcessor::manageDynamic(bool indicationsEnabled, const CmpiContext& context)
{
    KAV_MPIndication sender(_log, _nameSpace);
    bool exceeded = false, interfaceError = false;
    uint32_t selfTest = 0;
    _mpMRAObject.getMPHackerAttemptThresholdExceeded(exceeded);
    _mpMRAObject.getMPSelfTestError(selfTest);
    _mpMRAObject.getMPInterfaceError(interfaceError);
    // Leaves before any state is touched, so the first report waits until indications are enabled.
    if (!indicationsEnabled)
        return;
    // The first enabled call has no earlier sample to compare with, so it reports conditions that
    // are already on. An interface error is not reported here, as it has to last for several calls
    // first.
    if (_first) {
        _first = false;
        if (exceeded)
            sender.sendIndication(KAV_MPIndication::MPUnauthorizedLoginAttempts, "", "", context,
                                  _hackerAttackThreshold);
        if (selfTest != 0)
            sender.sendIndication(KAV_MPIndication::MPSelfTestError, "", "", context, static_cast<int>(selfTest));
        return;
    }
    // Without a new sample there is nothing to compare; the count and the flag keep their values
    // for the next call.
    if (_mpMRA->getUpdatedMPStatus(&_mpMRAObject) != MRA_STATUS_SUCCESS)
        return;
    bool exceeded2 = false, interfaceError2 = false;
    uint32_t selfTest2 = 0;
    _mpMRAObject.getMPHackerAttemptThresholdExceeded(exceeded2);
    _mpMRAObject.getMPSelfTestError(selfTest2);
    _mpMRAObject.getMPInterfaceError(interfaceError2);
    // Alerts only when the condition turns on. While it stays on nothing is repeated, and it has
    // to clear before it can alert again.
    if (exceeded2 && exceeded2 != exceeded)
        sender.sendIndication(KAV_MPIndication::MPUnauthorizedLoginAttempts, "", "", context, _hackerAttackThreshold);
    // Only the step from 0 to a code alerts; a change from one nonzero code to another does not.
    if (selfTest == 0 && selfTest2 != 0)
        sender.sendIndication(KAV_MPIndication::MPSelfTestError, "", "", context, static_cast<int>(selfTest2));
    // Any change of the interface error, on or off, starts the count afresh and allows a new
    // alert.
    if (interfaceError != interfaceError2) {
        _count = 0;
        _interfaceErrorflag = false;
    }
    if (interfaceError && interfaceError2)
        ++_count;
    // The error has to be on in both samples of four calls. If it turns on in call 10, that call
    // resets the count, calls 11 to 14 raise it to 4, and call 14 alerts. The flag then blocks
    // further alerts until the state changes.
    if (interfaceError && interfaceError2 && _count == 4 && !_interfaceErrorflag) {
        _interfaceErrorflag = true;
        _count = 0;
        sender.sendIndication(KAV_MPIndication::MPInterfaceError, "", "", context, 0);
    }
}

// ---- KAV_ManagementController -------------------------------------------------

KAV_ManagementController::KAV_ManagementController(Logger& log, const std::string& nameSpace,
                                                   const MPMRADataObject& rec, const std::string& id, MPMRA* mpMRA)
    : MPRecordElement(_name, log, nameSpace, rec, id, mpMRA)
{
}

// Unlike the processor's path, this one also names the system that holds the controller, by class
// and host name. getInstance repeats all four keys as properties, and both places have to agree.
CmpiObjectPath KAV_ManagementController::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("DeviceID", "QNZ:" + _name + ":" + _id);
    return path;
}

CmpiInstance KAV_ManagementController::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    Status s = readStatus();
    std::string p = product();
    std::string caption = p + (s.enabled == Enabled ? " (Active)" : " (Inactive)");
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", "VYR Management Processor Controller - " + p);
    inst.addProperty("ElementName", caption);
    inst.addProperty("HealthState", s.health);
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(s.enabled));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("DeviceID", "QNZ:" + _name + ":" + _id);
    inst.addProperty("ProtocolSupported", static_cast<CMPIUint16>(20));
    // The controller shows only the first pair of readStatus. A failed NIC still makes it "Error",
    // but the NIC text is found only on the processor.
    inst.addProperty("OperationalStatus", arrayOf(std::vector<CMPIUint16>{s.first}, CMPI_uint16));
    inst.addProperty("StatusDescriptions",
                     arrayOf(std::vector<std::string>{"Management Processor Controller Status: " +
                                                      std::string(s.firstText)},
                             CMPI_string));
    return inst;
}

// ---- KAV_MPFirmware -----------------------------------------------------------

KAV_MPFirmware::KAV_MPFirmware(Logger& log, const std::string& nameSpace, const MPMRADataObject& rec,
                               const std::string& id, MPMRA* mpMRA)
    : MPRecordElement(_name, log, nameSpace, rec, id, mpMRA)
{
}

CmpiObjectPath KAV_MPFirmware::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":" + _id);
    return path;
}

// Descriptive properties are always present, while version and date depend on a fresh read from
// the adapter.
CmpiInstance KAV_MPFirmware::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string family;
    _mpMRAObject.getMPFirmwareFamily(family);
    inst.addProperty("Caption", "Management Processor Firmware");
    inst.addProperty("Description", "VYR Management Processor Firmware");
    inst.addProperty("ElementName", family);
    inst.addProperty("Name", product());
    // Health and status are fixed for firmware; they stay at OK even if the processor reports an
    // error.
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + _id);
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems");
    // Value and type belong together by index, so an entry added to one array needs its partner in
    // the other.
    inst.addProperty("IdentityInfoValue", arrayOf(std::vector<std::string>{"QNZ:" + family}, CMPI_string));
    inst.addProperty("IdentityInfoType", arrayOf(std::vector<std::string>{"CIM:SoftwareFamily"}, CMPI_string));
    inst.addProperty("OperationalStatus", arrayOf(std::vector<CMPIUint16>{2}, CMPI_uint16));
    inst.addProperty("StatusDescriptions",
                     arrayOf(std::vector<std::string>{"Management Processor Firmware Status: OK"}, CMPI_string));
    // If the refresh fails, version, major, minor and release date are all left out, and no older
    // version is shown in their place.
    if (_mpMRA->getUpdatedMPFW(&_mpMRAObject) == MRA_STATUS_SUCCESS) {
        std::string version;
        _mpMRAObject.getMPFWVer(version);
        inst.addProperty("VersionString", version);
        uint16_t n = 0;
        // The version text is published in any case; the numbers are added only if it passes
        // validation, and each only if its own conversion succeeds.
        if (KAVUtil::validateVersion(version)) {
            if (KAVUtil::stringVersionToMajor(version, n))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(n));
            if (KAVUtil::stringVersionToMinor(version, n))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(n));
        }
        time_t date = 0;
        if (_mpMRAObject.getMPDate(date) == MRA_STATUS_SUCCESS)
            inst.addProperty("ReleaseDate", makeCmpiDateTime(broker(), date));
    }
    inst.addProperty("Classifications", arrayOf(std::vector<CMPIUint16>{10}, CMPI_uint16));
    inst.addProperty("ClassificationDescriptions",
                     arrayOf(std::vector<std::string>{"VYR Management Processor Firmware"}, CMPI_string));
    return inst;
}

} // namespace KAV
