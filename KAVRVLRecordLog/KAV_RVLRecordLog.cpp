#include "KAV_RVLRecordLog.h"

#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

CmpiArray uint16s(CMPIUint16 v)
{
    CmpiArray a = makeCmpiArray(broker(), 1, CMPI_uint16);
    a.setElementAt(0, v);
    return a;
}

CmpiArray strings(const std::string& v)
{
    CmpiArray a = makeCmpiArray(broker(), 1, CMPI_string);
    a.setElementAt(0, v);
    return a;
}

} // namespace

// ---- KAV_RVLRecordLog -----------------------------------------------------------

const std::string KAV_RVLRecordLog::name = "KAV_RVLRecordLog";
const std::string KAV_RVLRecordLog::instanceID = "QNZ:" + KAV_RVLRecordLog::name + ":1";
const std::string KAV_RVLRecordLog::logName = "RVL record log";
const std::string KAV_RVLRecordLog::logDesc = "Rivlog";

KAV_RVLRecordLog::KAV_RVLRecordLog(Logger& log, const std::string& nameSpace, long lastChange, uint64_t numRecords,
                                   logEntrySeverity worst)
    : _log(classLogger(log, name)), _nameSpace(nameSpace), _last_change(static_cast<time_t>(lastChange)),
      _num_records(numRecords), _worst_sev(static_cast<int>(worst))
{
    _log.info("cxtor()");
}

KAV_RVLRecordLog::~KAV_RVLRecordLog()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_RVLRecordLog::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, name);
    path.addKey("InstanceID", instanceID);
    return path;
}

CmpiInstance KAV_RVLRecordLog::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("InstanceID", instanceID);
    inst.addProperty("Caption", logName);
    inst.addProperty("Description", logDesc);
    inst.addProperty("ElementName", logName);
    inst.addProperty("Name", logName);
    inst.addProperty("MaxNumberOfRecords", static_cast<CMPIUint64>(0));
    inst.addProperty("LogState", static_cast<CMPIUint16>(2));
    inst.addProperty("OverwritePolicy", static_cast<CMPIUint16>(2));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(5));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(2));
    operationalStatus status = statusOK;
    const char* text = "RVL log has no critical or degraded events";
    if (_worst_sev > static_cast<int>(SeverityDegradedWarning)) {
        status = statusError;
        text = "RVL log has at least one critical event";
    } else if (_worst_sev == static_cast<int>(SeverityDegradedWarning)) {
        status = statusDegraded;
        text = "RVL log has at least one degraded event";
    }
    inst.addProperty("OperationalStatus", uint16s(static_cast<CMPIUint16>(status)));
    inst.addProperty("StatusDescriptions", strings(text));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(KAVUtil::opstatusToHealthState(status)));
    inst.addProperty("TimeOfLastChange", makeCmpiDateTime(broker(), _last_change));
    inst.addProperty("CurrentNumberOfRecords", static_cast<CMPIUint64>(_num_records));
    return inst;
}

// ---- KAV_RVLLogEntry ------------------------------------------------------------

const std::string KAV_RVLLogEntry::name = "KAV_RVLLogEntry";
const std::string KAV_RVLLogEntry::id = "QNZ:" + KAV_RVLLogEntry::name + ":";

KAV_RVLLogEntry::KAV_RVLLogEntry(Logger& log, const std::string& nameSpace, RVLMRADataObject* data,
                                 const std::string& model, const std::string& systemName,
                                 const std::string& serialNumber, const std::string& productID, int osType)
    : _log(classLogger(log, name)), _nameSpace(nameSpace), _data(data), _systemModel(model),
      _systemName(systemName), _systemSerialNumber(serialNumber), _systemProductID(productID), _systemOS(osType)
{
    _log.info("cxtor()");
}

KAV_RVLLogEntry::~KAV_RVLLogEntry()
{
    _log.info("dxtor()");
    delete _data;
}

CmpiObjectPath KAV_RVLLogEntry::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, name);
    std::string rec;
    if (_data->getRecordID(rec) == MRA_STATUS_SUCCESS)
        path.addKey("InstanceID", id + rec);
    return path;
}

CmpiInstance KAV_RVLLogEntry::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string rec;
    if (_data->getRecordID(rec) == MRA_STATUS_SUCCESS) {
        inst.addProperty("InstanceID", id + rec);
        inst.addProperty("RecordID", rec);
    } else {
        rec.clear();
    }
    time_t t = 0;
    if (_data->getTimestamp(t) == MRA_STATUS_SUCCESS)
        inst.addProperty("CreationTimestamp", makeCmpiDateTime(broker(), t));
    if (_data->getUpdateTimestamp(t) == MRA_STATUS_SUCCESS)
        inst.addProperty("UpdateTimestamp", makeCmpiDateTime(broker(), t));
    std::string raw;
    if (_data->getData(raw) == MRA_STATUS_SUCCESS)
        inst.addProperty("RawData", KAVUtil::stringToUint8Array(raw));
    logEntrySeverity s = SeverityUnknown;
    if (_data->getSeverity(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Severity", static_cast<CMPIUint16>(s));
    int n = 0;
    if (_data->getOccurrenceCount(n) == MRA_STATUS_SUCCESS)
        inst.addProperty("OccurrenceCount", static_cast<CMPIUint32>(n));
    std::string d;
    if (_data->getDescription(d) == MRA_STATUS_SUCCESS)
        inst.addProperty("Description", d);
    inst.addProperty("LogInstanceID", KAV_RVLRecordLog::instanceID);
    inst.addProperty("LogName", KAV_RVLRecordLog::logName);
    inst.addProperty("ElementName", "RVL record log entry " + rec);
    inst.addProperty("Caption", "RVL record log entry " + rec);
    inst.addProperty("RecordDataType", static_cast<CMPIUint16>(3));
    inst.addProperty("MajorClass", static_cast<CMPIUint16>(18));
    inst.addProperty("MinorClass", static_cast<CMPIUint16>(2));
    inst.addProperty("OSType", static_cast<CMPIUint16>(_systemOS));
    inst.addProperty("SystemSerialNumber", _systemSerialNumber);
    inst.addProperty("SystemProductID", _systemProductID);
    inst.addProperty("SystemModel", _systemModel);
    inst.addProperty("SystemName", _systemName);
    inst.addProperty("VendorID", static_cast<CMPIUint16>(3));
    inst.addProperty("ServerHardwareArchitecture", static_cast<CMPIUint16>(10));
    inst.addProperty("LoggerType", static_cast<CMPIUint16>(2));
    return inst;
}

} // namespace KAV
