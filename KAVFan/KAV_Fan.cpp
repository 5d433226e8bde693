#include "KAV_Fan.h"

#include <cmath>
#include <vector>

#include "AutoMutex.h"
#include "FanText.h"
#include "Host/HostSeam.h"
#include "KAVFanProvider.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "ProviderClass.h"
#include "KAV_FanIndication.h"
#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_Fan::_name = "KAV_Fan";
const std::string KAV_FanModule::_name = "KAV_FanModule";
const std::string KAV_FanSpeedSensor::_name = "KAV_FanSpeedSensor";
const std::string KAV_FanLocation::_name = "KAV_FanLocation";
const std::string KAV_FanSlot::_name = "KAV_FanSlot";

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

void addDeviceKeys(CmpiObjectPath& path, const std::string& className, int id)
{
    path.addKey("CreationClassName", className);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("DeviceID", FanText::uniqueID(className, id));
}

void addDeviceProperties(CmpiInstance& inst, const std::string& className, int id)
{
    inst.addProperty("DeviceID", FanText::uniqueID(className, id));
    inst.addProperty("CreationClassName", className);
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
}

void addNames(CmpiInstance& inst, const std::string& text)
{
    inst.addProperty("Name", text);
    inst.addProperty("Caption", text);
    inst.addProperty("ElementName", text);
}

std::string physicalPosition(FanMRADataObject& rec)
{
    physloc_t loc;
    rec.getPhysLoc(loc);
    char buf[24] = {0};
    BMC_physloc_to_str(&loc, buf);
    buf[sizeof buf - 1] = '\0';
    return buf;
}

} // namespace

// ---- shared -------------------------------------------------------------------

FanRecordElement::FanRecordElement(const std::string& className, Logger& log, const std::string& nameSpace, int id,
                                   const FanMRADataObject& rec)
    : _className(className), _nameSpace(nameSpace), _log(classLogger(log, className)), _id(id), _fanMRADataObject(rec)
{
    pthread_mutex_init(&_pathMutex, nullptr);
    _log.info("cxtor()");
}

FanRecordElement::~FanRecordElement()
{
    _log.info("dxtor()");
    pthread_mutex_destroy(&_pathMutex);
}

CmpiObjectPath FanRecordElement::getPath()
{
    const std::string host = KAVUtil::getHostName();
    AutoMutex lock(&_pathMutex);
    if (!_path || host != _pathHost) {
        CmpiObjectPath path = makeCmpiObjectPath(broker(), _nameSpace, _className);
        path.setHost(host);
        addKeys(path);
        _path.reset(new CmpiObjectPath(path));
        _pathHost = host;
    }
    return *_path;
}

// ---- KAV_Fan ------------------------------------------------------------------

KAV_Fan::KAV_Fan(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec, int& groupId)
    : FanRecordElement(_name, log, nameSpace, id, rec), _firstStatus(true), _status(fanOK),
      _removedFromFailed(false), _lastStateChange(0)
{
    int g = -1;
    groupId = _fanMRADataObject.getFanRedundancyGroupId(g) == MRA_STATUS_SUCCESS ? g : -1;
}

int KAV_Fan::getFanRedundancyGroupId()
{
    int g = -1;
    return _fanMRADataObject.getFanRedundancyGroupId(g) == MRA_STATUS_SUCCESS ? g : 0;
}

void KAV_Fan::addKeys(CmpiObjectPath& path)
{
    addDeviceKeys(path, _name, _id);
}

CmpiInstance KAV_Fan::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    addDeviceProperties(inst, _name, _id);
    std::string element = FanText::element(_fanMRADataObject);
    addNames(inst, element);
    inst.addProperty("ActiveCooling", true);
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    FanText::TypeRow type = FanText::type(_fanMRADataObject);
    inst.addProperty("FanType", type.fanType);
    FanText::StatusRow st = FanText::status(_status);
    FanText::addStatus(inst, st.operational, st.description, st.health, st.status);
    inst.addProperty("Description", element + " provides cooling for " + type.place + st.description);
    if (_lastStateChange != 0)
        inst.addProperty("TimeOfLastStateChange", makeCmpiDateTime(broker(), _lastStateChange));
    else
        inst.addProperty("TimeOfLastStateChange", makeCmpiDateTime(broker(), static_cast<CMPIUint64>(0), true));
    bool variable = false;
    _fanMRADataObject.fanSupportsVariableSpeed(variable);
    inst.addProperty("VariableSpeed", variable);
    int speed = 0;
    if (_fanMRADataObject.getFanSpeed(speed) == MRA_STATUS_SUCCESS) {
        CMPIUint64 rpm = static_cast<CMPIUint64>(static_cast<int64_t>(speed));
        inst.addProperty("DesiredSpeed", rpm);
        inst.addProperty("CurrentSpeed", rpm);
        inst.addProperty("CurrentSpeedUnits", static_cast<CMPIUint16>(0));
    }
    float percent = 0;
    if (_fanMRADataObject.getFanPercentSpeed(percent) == MRA_STATUS_SUCCESS) {
        inst.addProperty("CurrentSpeed", static_cast<CMPIUint64>(static_cast<int64_t>(std::trunc(percent))));
        inst.addProperty("CurrentSpeedUnits", static_cast<CMPIUint16>(1));
    }
    return inst;
}

void KAV_Fan::manageDynamic(bool& visible, bool sendIndications, const CmpiContext& context)
{
    _log.info("manageDynamic()");
    // A read that fails changes nothing, the visibility included.
    visible = this->visible();
    fanStatusEnum now = fanIllegal_Status;
    if (_fanMRADataObject.getFanStatus(now) != MRA_STATUS_SUCCESS) {
        if (_firstStatus)
            _status = fanIllegal_Status;
        return;
    }
    visible = true;
    _log.info("old status: %d", static_cast<int>(_status));
    _log.info("new status: %d", static_cast<int>(now));
    if (now == fanNotPresent) {
        visible = false;
        if (_status == fanFailed)
            _removedFromFailed = true;
    } else {
        _removedFromFailed = false;
    }
    if (now != _status) {
        _log.info("Creating FanIndication object");
        KAV_FanIndication sender(_log, KAVFanProvider::providerNameSpace);
        _log.info("Done creating FanIndication object");
        fanTypeEnum type = fanChassis;
        if (_fanMRADataObject.getFanType(type) != MRA_STATUS_SUCCESS)
            type = fanChassis;
        int g = -1;
        bool inSet = _fanMRADataObject.getFanRedundancyGroupId(g) == MRA_STATUS_SUCCESS;
        std::string element = getPath().str();
        auto send = [&](int event, const char* line) {
            if (!sendIndications)
                return;
            _log.info("%s", line);
            sender.sendIndication(event, _id, type, inSet, element, context);
        };
        if (!_firstStatus && now == fanNotPresent)
            send(KAV_FanIndication::FanRemoved, "Send fan removed indication");
        if (_status == fanNotPresent)
            send(KAV_FanIndication::FanInserted, "Send fan inserted indication");
        if (now == fanFailed)
            send(KAV_FanIndication::FanFailed, "Send fan failed indication");
        if (now == fanDegraded)
            send(KAV_FanIndication::FanDegraded, "Send fan degraded indication");
        // Only a fan that was failed or degraded is repaired; the first
        // status after reads that failed is not a repair.
        if (now == fanOK && (_status == fanFailed || _status == fanDegraded))
            send(KAV_FanIndication::FanRepaired, "Send fan repaired indication");
        _status = now;
        _lastStateChange = KAVHost::timeNow();
    }
    _firstStatus = false;
}

// ---- KAV_FanModule ------------------------------------------------------------

KAV_FanModule::KAV_FanModule(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec)
    : FanRecordElement(_name, log, nameSpace, id, rec), _firstStatus(true), _status(fanOK)
{
}

void KAV_FanModule::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", FanText::uniqueID(_name, _id));
}

CmpiInstance KAV_FanModule::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", FanText::uniqueID(_name, _id));
    std::string element = FanText::element(_fanMRADataObject);
    addNames(inst, element);
    FanText::StatusRow st = FanText::status(_status);
    FanText::addStatus(inst, st.operational, st.description, st.health, st.status);
    inst.addProperty("Description",
                     element + " provides cooling for " + FanText::type(_fanMRADataObject).place + st.description);
    inst.addProperty("PackageType", static_cast<CMPIUint16>(7));
    bool hot = false;
    CMPIUint16 removal = 0;
    if (_fanMRADataObject.fanHotPluggable(hot) == MRA_STATUS_SUCCESS)
        removal = hot ? 4 : 3;
    inst.addProperty("RemovalConditions", removal);
    return inst;
}

void KAV_FanModule::manageDynamic(bool& visible)
{
    _log.info("manageDynamic()");
    visible = this->visible();
    fanStatusEnum now = fanIllegal_Status;
    if (_fanMRADataObject.getFanStatus(now) != MRA_STATUS_SUCCESS)
        return;
    _log.info("old status: %d", static_cast<int>(_status));
    _log.info("new status: %d", static_cast<int>(now));
    visible = now != fanNotPresent;
    _status = now;
    _firstStatus = false;
}

// ---- KAV_FanSpeedSensor -------------------------------------------------------

KAV_FanSpeedSensor::KAV_FanSpeedSensor(Logger& log, const std::string& nameSpace, int id,
                                       const FanMRADataObject& rec)
    : FanRecordElement(_name, log, nameSpace, id, rec)
{
}

void KAV_FanSpeedSensor::addKeys(CmpiObjectPath& path)
{
    addDeviceKeys(path, _name, _id);
}

bool KAV_FanSpeedSensor::hasReading()
{
    float percent = 0;
    int speed = 0;
    bool p = _fanMRADataObject.getFanPercentSpeed(percent) == MRA_STATUS_SUCCESS;
    return _fanMRADataObject.getFanSpeed(speed) == MRA_STATUS_SUCCESS || p;
}

void KAV_FanSpeedSensor::manageDynamic(bool& visible)
{
    _log.info("manageDynamic()");
    visible = this->visible();
    fanStatusEnum now = fanIllegal_Status;
    if (_fanMRADataObject.getFanStatus(now) != MRA_STATUS_SUCCESS)
        return;
    // The status read has just refreshed both readings of the record.
    const fanData& f = _fanMRADataObject._fan;
    visible = now != fanNotPresent && (!f.speed_unknown || !f.percent_speed_unknown);
}

CmpiInstance KAV_FanSpeedSensor::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    addDeviceProperties(inst, _name, _id);
    std::string name = FanText::name(_fanMRADataObject);
    std::string location = FanText::location(_fanMRADataObject);
    addNames(inst, "Fan speed sensor for " + name + " at " + location);
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    FanText::addStatus(inst, 2, "Fan speed sensor is operating properly", 5, "OK");
    inst.addProperty("Description", name + " detects fan speed. Located at " + location + "." +
                                        " Fan speed sensor is operating properly");
    CmpiArray states = makeCmpiArray(broker(), 1, CMPI_string);
    states.setElementAt(0, std::string("Normal"));
    inst.addProperty("PossibleStates", states);
    inst.addProperty("CurrentState", "Normal");
    inst.addProperty("SensorType", static_cast<CMPIUint16>(5));
    inst.addProperty("RateUnits", static_cast<CMPIUint16>(0));
    inst.addProperty("UnitModifier", static_cast<CMPISint32>(0));
    float percent = 0;
    if (_fanMRADataObject.getFanPercentSpeed(percent) == MRA_STATUS_SUCCESS) {
        inst.addProperty("CurrentReading", static_cast<CMPISint32>(std::trunc(percent)));
        inst.addProperty("BaseUnits", static_cast<CMPIUint16>(65));
    }
    int speed = 0;
    if (_fanMRADataObject.getFanSpeed(speed) == MRA_STATUS_SUCCESS) {
        inst.addProperty("CurrentReading", static_cast<CMPISint32>(speed));
        inst.addProperty("BaseUnits", static_cast<CMPIUint16>(19));
    }
    return inst;
}

// ---- KAV_FanLocation ----------------------------------------------------------

KAV_FanLocation::KAV_FanLocation(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec)
    : FanRecordElement(_name, log, nameSpace, id, rec)
{
}

void KAV_FanLocation::addKeys(CmpiObjectPath& path)
{
    path.addKey("PhysicalPosition", physicalPosition(_fanMRADataObject));
    path.addKey("Name", FanText::uniqueID(_name, _id));
}

CmpiInstance KAV_FanLocation::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("PhysicalPosition", physicalPosition(_fanMRADataObject));
    inst.addProperty("Name", FanText::uniqueID(_name, _id));
    std::string element = FanText::element(_fanMRADataObject);
    inst.addProperty("Caption", element);
    inst.addProperty("ElementName", element);
    std::string location = FanText::location(_fanMRADataObject);
    inst.addProperty("ElementLocationTag", location);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(0));
    inst.addProperty("Description", "The location of the fan " + FanText::name(_fanMRADataObject) +
                                        ". Please refer to fan position " + location + " printed on the system.");
    physloc_t loc;
    _fanMRADataObject.getPhysLoc(loc);
    std::vector<std::string> info;
    std::vector<unsigned short> desc;
    if (KAVPhysloc::createLocationInfoVectors(loc, &info, &desc, false) != 0) {
        _log.error("lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.");
        throw CmpiStatus(static_cast<CMPIrc>(100),
                         "lengths do not match for index arrays LocationInfo and LocationInfoDesc.");
    }
    CmpiArray infoArray = makeCmpiArray(broker(), static_cast<unsigned>(info.size()), CMPI_string);
    for (unsigned i = 0; i < info.size(); ++i)
        infoArray.setElementAt(i, info[i]);
    inst.addProperty("LocationInformation", infoArray);
    CmpiArray descArray = makeCmpiArray(broker(), static_cast<unsigned>(desc.size()), CMPI_uint16);
    for (unsigned i = 0; i < desc.size(); ++i)
        descArray.setElementAt(i, static_cast<CMPIUint16>(desc[i]));
    inst.addProperty("LocationInfoDesc", descArray);
    return inst;
}

void KAV_FanLocation::manageDynamic(bool& visible)
{
    _log.info("manageDynamic()");
    visible = this->visible();
    fanStatusEnum now = fanIllegal_Status;
    if (_fanMRADataObject.getFanStatus(now) == MRA_STATUS_SUCCESS)
        visible = now != fanNotPresent;
}

// ---- KAV_FanSlot --------------------------------------------------------------

KAV_FanSlot::KAV_FanSlot(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec)
    : FanRecordElement(_name, log, nameSpace, id, rec)
{
}

void KAV_FanSlot::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", FanText::uniqueID(_name, _id));
}

CmpiInstance KAV_FanSlot::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("CreationClassName", _name);
    physloc_t loc;
    CMPIUint16 number = static_cast<CMPIUint16>(_id);
    if (_fanMRADataObject.getPhysLoc(loc) == MRA_STATUS_SUCCESS)
        number = loc.slot;
    inst.addProperty("Number", number);
    inst.addProperty("Tag", FanText::uniqueID(_name, _id));
    std::string element = FanText::element(_fanMRADataObject);
    inst.addProperty("Name", element);
    inst.addProperty("Description", element);
    inst.addProperty("Caption", element);
    inst.addProperty("ElementName", element);
    FanText::addStatus(inst, 2, "Fan slot is operating properly", 5, "OK");
    inst.addProperty("ConnectorLayout", ConnectorLayoutSlot);
    return inst;
}

} // namespace KAV
