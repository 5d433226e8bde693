// The alert indications' instances.

#include "KAVIndication.h"

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <sstream>

#include "HostSeam.h"
#include "KAVUtil.h"
#include "ProfileDB.h"
#include "ManagedResourceAdapters/BladeMRA/BladeMRA.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

// The identifier of the indications of this process; 32 bits, wrapping.
std::atomic<uint32_t> indicationGuid(0);

const char* const providerVersion = "03.14.00";

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

CmpiArray strings(const std::vector<std::string>& values)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(values.size()), CMPI_string);
    for (size_t i = 0; i < values.size(); ++i)
        a.setElementAt(static_cast<unsigned>(i), values[i]);
    return a;
}

std::string floatText(float v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

} // namespace

// ---- CIMIndication ------------------------------------------------------

CIMIndication::CIMIndication(Logger& log, const std::string& className, const std::string& nameSpace, int severity)
    : _name(className), _nameSpace(nameSpace), _severity(severity), id(++indicationGuid), _log(log)
{
    _log.info("CIMIndication cxtor()");
}

CIMIndication::~CIMIndication() {}

CmpiObjectPath CIMIndication::getPath()
{
    return makeCmpiObjectPath(broker(), _nameSpace, _name, KAVUtil::getHostName());
}

void CIMIndication::addProperties(CmpiInstance& instance)
{
    _log.info("CIMIndication.addProperties()");
    // (Formatted without the library's number conversion for unsigned
    // long, whose table would be this library's own unique symbol and keep
    // the library, and the modules it binds to, from ever being unloaded.)
    char number[24];
    snprintf(number, sizeof number, "%lu", id);
    instance.addProperty("IndicationIdentifier", "KAV:" + _name + ":" + number);
    instance.addProperty("PerceivedSeverity", static_cast<CMPIUint16>(_severity));
    instance.addProperty("IndicationTime", makeCmpiDateTime(broker(), KAVHost::timeNow()));
}

// ---- CIMAlertIndication -------------------------------------------------

CIMAlertIndication::CIMAlertIndication(Logger& log, const std::string& className, const std::string& nameSpace,
                                       int severity)
    : CIMIndication(log, className, nameSpace, severity), _description("unknown"), _eventID("0"),
      _alertType(alertTypeOther), _providerName("unknown"), _recommendedAction("none"),
      _systemCreationClassName("unknown"), _format(0)
{
    _log.info("CIMAlertIndication cxtor()");
}

CIMAlertIndication::~CIMAlertIndication() {}

void CIMAlertIndication::addProperties(CmpiInstance& instance)
{
    _log.info("CIMAlertIndication.addProperties()");
    instance.addProperty("Description", _description);
    instance.addProperty("EventID", _eventID);
    instance.addProperty("EventTime", makeCmpiDateTime(broker(), KAVHost::timeNow()));
    instance.addProperty("AlertType", static_cast<CMPIUint16>(_alertType));
    instance.addProperty("ProviderName", _providerName);
    instance.addProperty("RecommendedActions", strings({_recommendedAction}));
    instance.addProperty("SystemName", KAVUtil::getHostName());
    instance.addProperty("SystemCreationClassName", _systemCreationClassName);
    instance.addProperty("AlertingManagedElement", _element);
    instance.addProperty("AlertingElementFormat", static_cast<CMPIUint16>(_format));
}

CmpiInstance CIMAlertIndication::getInstance()
{
    CmpiInstance instance = makeCmpiInstance(broker(), getPath());
    CIMIndication::addProperties(instance);
    CIMAlertIndication::addProperties(instance);
    return instance;
}

// ---- QNAlertIndication --------------------------------------------------

QNAlertIndication::QNAlertIndication(Logger& log, const std::string& className, const std::string& nameSpace,
                                     int severity)
    : CIMAlertIndication(log, className, nameSpace, severity), _summary("unknown"), _category(0), _subcategory(0),
      _probableCause(0), _probableCauseDescription("unknown"), _setTemperatureVarNames(false), _caution(0),
      _fatal(0), _impactedDomain(ImpactedDomainSystem)
{
    _log.info("QNAlertIndication cxtor()");
}

QNAlertIndication::~QNAlertIndication() {}

void QNAlertIndication::setTemperatureVariables(float caution, float fatal)
{
    _setTemperatureVarNames = true;
    _caution = caution;
    _fatal = fatal;
}

CmpiInstance QNAlertIndication::getInstance()
{
    CmpiInstance instance = makeCmpiInstance(broker(), getPath());
    CIMIndication::addProperties(instance);
    CIMAlertIndication::addProperties(instance);
    QNAlertIndication::addProperties(instance);
    return instance;
}

void QNAlertIndication::addProperties(CmpiInstance& instance)
{
    _log.info("QNAlertIndication.addProperties()");
    instance.addProperty("Summary", _summary);
    instance.addProperty("EventCategory", static_cast<CMPIUint32>(_category));
    instance.addProperty("ProbableCause", static_cast<CMPIUint16>(_probableCause));
    instance.addProperty("ProbableCauseDescription", _probableCauseDescription);
    instance.addProperty("ProviderVersion", providerVersion);
    if (_subcategory != 0)
        instance.addProperty("EventSubCategory", static_cast<CMPIUint32>(_subcategory));
    if (!_IPAddresses.empty())
        instance.addProperty("NetworkAddresses", strings(_IPAddresses));
    if (_setTemperatureVarNames) {
        instance.addProperty("VariableNames", strings({"UpperThresholdCritical", "UpperThresholdFatal"}));
        CmpiArray types = makeCmpiArray(broker(), 2, CMPI_uint16);
        types.setElementAt(0, static_cast<CMPIUint16>(9));
        types.setElementAt(1, static_cast<CMPIUint16>(9));
        instance.addProperty("VariableTypes", types);
        instance.addProperty("VariableValues", strings({floatText(_caution), floatText(_fatal)}));
    }
    if (!_logicalLocation.empty())
        instance.addProperty("HWLogicalLocation", strings({_logicalLocation}));
    if (!_physicalLocation.empty())
        instance.addProperty("HWPhysicalLocation", _physicalLocation);
    if (!_firmwareVersion.empty())
        instance.addProperty("HWFirmwareVersion", strings({_firmwareVersion, ""}));
    if (!_manufacturer.empty())
        instance.addProperty("HWManufacturer", _manufacturer);
    if (!_serialNumber.empty())
        instance.addProperty("HWSerialNumber", strings({_serialNumber, ""}));
    if (!_partNumber.empty())
        instance.addProperty("HWPartNumber", _partNumber);
    if (!_deviceModel.empty())
        instance.addProperty("DeviceModel", _deviceModel);
    if (!_controllerLogicalLocation.empty())
        instance.addProperty("DeviceControllerLogicalLocation", strings({_controllerLogicalLocation}));
    addSystemProperties(instance);
    addEnclosureProperties(instance);
    instance.addProperty("ImpactedDomain", static_cast<CMPIUint16>(_impactedDomain));
}

void QNAlertIndication::addSystemProperties(CmpiInstance& instance)
{
    ComputerSystemMRADataObject record(_log);
    ComputerSystemMRA* mra = computerSystemMRAFactory(_log);
    if (mra == nullptr) {
        _log.error("failed to _computerSystemMRA::getFirstData()");
        return;
    }
    if (mra->getFirstData(false, record) == MRA_STATUS_SUCCESS) {
        operatingSystemEnum os = OSunkown;
        CMPIUint16 osType = osTypeUnknown;
        if (record.getOSType(os) == MRA_STATUS_SUCCESS)
            osType = os == OSvm ? osTypeVM : os == OSlinux ? osTypeLinux : osTypeUnknown;
        instance.addProperty("OSType", osType);
        std::string v;
        if (record.getHostOSVersion(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("OSVersion", v);
        if (record.getBiosVersion(_systemFirmwareVersion) == MRA_STATUS_SUCCESS)
            instance.addProperty("SystemFirmwareVersion", strings({_systemFirmwareVersion}));
        if (record.getSystemSerialNumber(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("SystemSerialNumber", v);
        v.clear();
        if (record.getSystemVirtualSerialNumber(v) == MRA_STATUS_SUCCESS && !v.empty())
            instance.addProperty("SystemVirtualSerialNumber", strings({v}));
        if (record.getSystemProductID(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("SystemProductID", v);
        if (record.getSystemProductName(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("SystemModel", v);
        if (record.getSystemUUID(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("SystemGUID", v);
        v.clear();
        if (record.getSystemVirtualUUID(v) == MRA_STATUS_SUCCESS && !v.empty())
            instance.addProperty("SystemVirtualUUID", strings({v}));
        v.clear();
        if (record.getSolutionName(v) == MRA_STATUS_SUCCESS && !v.empty())
            instance.addProperty("SolutionProductModel", v);
    }
    delete mra;
}

void QNAlertIndication::addEnclosureProperties(CmpiInstance& instance)
{
    BladeMRADataObject record(_log);
    BladeMRA* mra = BladeMRAFactory(_log);
    if (mra == nullptr) {
        _log.error("failed to _BladeMRA::getFirstData()");
        return;
    }
    if (mra->getEnclosureData(&record) == MRA_STATUS_SUCCESS && record.isBlade()) {
        if (!record.isRKServer())
            _impactedDomain = ImpactedDomainEnclosure;
        std::string v;
        if (record.getEnclosureName(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("EnclosureName", v);
        if (record.getRackName(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("RackName", v);
        if (record.getRackUUID(v) == MRA_STATUS_SUCCESS)
            instance.addProperty("RackUUID", v);
    }
    delete mra;
}

void QNAlertIndication::setNetworkIPAddress(const CmpiContext& context)
{
    CmpiMBService service(KAVUtil::getBroker(), _log);
    CmpiObjectPath path = makeCmpiObjectPath(broker(), BaseServerNameSpace, "QN_IPProtocolEndpoint");
    _IPAddresses.clear();
    try {
        CmpiEnumeration endpoints = service.enumInstances(context, path, nullptr);
        while (endpoints.hasNext()) {
            CmpiInstance endpoint = endpoints.getNext();
            CMPIUint16 type = endpoint.getProperty("ProtocolIFType");
            if (type == 4096)
                _IPAddresses.push_back(endpoint.getProperty("IPv4Address").str());
            else if (type == 4097)
                _IPAddresses.push_back(endpoint.getProperty("IPv6Address").str());
        }
    } catch (const CmpiStatus& status) {
        _log.error("%s: caught CmpiStatus exception: %s", "setNetworkIPAddress", status.str().c_str());
        _IPAddresses.clear();
    } catch (...) {
        _log.error("%s: caught unknown exception", "setNetworkIPAddress");
        _IPAddresses.clear();
    }
}

} // namespace KAV
