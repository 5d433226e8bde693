/*
 * Keeps what the worker last learned about each sensor and turns it into CIM instances on request.
 * The worker calls manageDynamic on the sensors first, which stores state and reading and may send
 * an indication, then on the collection with the resulting statuses. getInstance publishes the
 * stored state and reading but asks the adapter record for name, type and thresholds each time. An
 * illegal stored state means that no reading has been taken yet.
 */
#include "KAV_NumericSensor.h"

#include <cmath>

#include "KAVSensorUtil.h"
#include "KAVUtil.h"
#include "KAV_SensorIndication.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_NumericSensor::_name = "KAV_NumericSensor";
const std::string KAV_SensorCollection::_name = "KAV_SensorCollection";

namespace {

// The switch that makes every sensor alternate between OK and caution.
const char* const sensorTestMarker = "/tmp/KAVSensor.test";

// Cuts toward zero instead of rounding: 41.9 gives 41 and -3.7 gives -3.
CMPISint32 wholeDegrees(float t)
{
    return static_cast<CMPISint32>(std::trunc(t));
}

} // namespace

// The illegal first state makes getInstance leave out CurrentReading and keeps the first run from
// reporting a change.
KAV_NumericSensor::KAV_NumericSensor(Logger& log, const std::string& nameSpace, int sensorNum,
                                     SensorMRADataObject* data)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _sensorMRADataObject(data), _sensorNum(sensorNum),
      _lastSensorState(Sensor_Illegal_State), _lastTempCurrent(0)
{
    _log.info("cxtor()");
}

KAV_NumericSensor::~KAV_NumericSensor()
{
    _log.info("dxtor()");
}

// The number in DeviceID tells the sensors apart, as in "KAV_NumericSensor:0". getInstance repeats
// these four keys as properties, so a change here must be made there too.
CmpiObjectPath KAV_NumericSensor::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", _name + ":" + std::to_string(_sensorNum));
    return path;
}

CmpiInstance KAV_NumericSensor::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID", _name + ":" + std::to_string(_sensorNum));

    std::string name;
    _sensorMRADataObject->getSensorName(name);
    const std::string label = "Temperature Sensor " + name;
    inst.addProperty("Caption", label);
    inst.addProperty("ElementName", label);
    inst.addProperty("Name", label);
    inst.addProperty("SensorType", static_cast<CMPIUint16>(2));
    inst.addProperty("BaseUnits", static_cast<CMPIUint16>(2));
    inst.addProperty("RateUnits", static_cast<CMPIUint16>(0));
    inst.addProperty("UnitModifier", static_cast<CMPISint32>(0));

    sensorTypeEnum type = Sensor_Illegal_Type;
    std::string typeText;
    // The result is not checked: if the type stays illegal, the description below says "Unknown".
    _sensorMRADataObject->getSensorType(type, typeText);
    inst.addProperty("NumericSensorType", static_cast<CMPIUint16>(type));
    inst.addProperty("PossibleStates", stringValues({"Normal", "Critical"}));

    // Without threshold support none of the threshold properties is added, so clients see them as
    // null. With it, each threshold is still left out by itself when its read fails.
    if (_sensorMRADataObject->thresholdsSupported() == MRA_STATUS_SUCCESS) {
        inst.addProperty("SupportedThresholds", uint16Values({1, 3, 5}));
        float caution = 0, deadly = 0;
        // The caution threshold is published as both upper thresholds.
        if (_sensorMRADataObject->getSensorCautionThreshold(caution) == MRA_STATUS_SUCCESS) {
            inst.addProperty("UpperThresholdNonCritical", wholeDegrees(caution));
            inst.addProperty("UpperThresholdCritical", wholeDegrees(caution));
        }
        if (_sensorMRADataObject->getSensorDeadlyThreshold(deadly) == MRA_STATUS_SUCCESS)
            inst.addProperty("UpperThresholdFatal", wholeDegrees(deadly));
    }
    // Left out until a run has stored a state, so the initial 0 is not published as a temperature
    // before then.
    if (_lastSensorState != Sensor_Illegal_State)
        inst.addProperty("CurrentReading", wholeDegrees(_lastTempCurrent));

    operationalStatus status = KAVSensorUtil::sensorToCIMStatus(_lastSensorState);
    if (status == statusOK) {
        inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
        inst.addProperty("CurrentState", std::string("Normal"));
    } else {
        status = statusError;
        inst.addProperty("HealthState", static_cast<CMPIUint16>(20));
        inst.addProperty("CurrentState", std::string("Critical"));
    }
    inst.addProperty("OperationalStatus", uint16Values({static_cast<CMPIUint16>(status)}));
    bool fansMaximized = KAVSensorUtil::getFansMaximized(_log);
    const std::string statusText = KAVSensorUtil::toStatusDescription(status, fansMaximized);
    inst.addProperty("StatusDescriptions", stringValues({statusText}));
    // Joins label, place and status text, for example "Temperature Sensor 01-Inlet Ambient detects
    // for External Air. " followed by the status sentence and its period.
    inst.addProperty("Description", label +
                                        (type != Sensor_Illegal_Type ? " detects for " + typeText + ". "
                                                                     : std::string(" detects for Unknown. ")) +
                                        statusText + ".");
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    return inst;
}

// Compares the new state with the stored one, reports a difference and then stores the new state.
// The caller holds the provider mutex, since getInstance reads the same fields.
void KAV_NumericSensor::manageDynamic(bool indicationsEnabled, const CmpiContext& context)
{
    sensorStateEnum state = Sensor_Illegal_State;
    // An unreadable sensor keeps its last state and reading, so its status in the collection does
    // not change either, and the next good read is compared with the state from before the gap.
    if (_sensorMRADataObject->getSensorState(state) != MRA_STATUS_SUCCESS || state == Sensor_Illegal_State)
        return;
    float t = 0;
    // A failed temperature read keeps the old reading, while the state still moves on.
    if (_sensorMRADataObject->getSensorTemperature(t) == MRA_STATUS_SUCCESS)
        _lastTempCurrent = t;
    // The marker goes through the framework's check: a regular file of
    // root's, not a link.
    if (KAVUtil::FileExistsAsRootPerms(sensorTestMarker))
        state = _lastSensorState == Sensor_TemperatureOK ? Sensor_TemperatureCaution : Sensor_TemperatureOK;

    // The first state ever read has nothing to be compared with, so it raises nothing, even if it
    // is already deadly.
    if (_lastSensorState != Sensor_Illegal_State && _lastSensorState != state && indicationsEnabled) {
        float caution = 0, deadly = 0;
        _sensorMRADataObject->getSensorCautionThreshold(caution);
        _sensorMRADataObject->getSensorDeadlyThreshold(deadly);
        std::string name;
        _sensorMRADataObject->getSensorName(name);
        std::string element = getPath().str();
        sensorTypeEnum type = Sensor_Illegal_Type;
        std::string typeText;
        _sensorMRADataObject->getSensorType(type, typeText);
        KAV_SensorIndication sender(_log, "root/qnz");
        // Relies on the order of the enum, where a larger value is worse. OK to caution is event
        // 1, while deadly to caution is event 2 although caution is still an error status.
        int event = _lastSensorState < state ? KAV_SensorIndication::SensorTemperatureExceeded
                                             : KAV_SensorIndication::SensorTemperatureReturned;
        sender.sendIndication(event, name, element, caution, deadly, context, _sensorNum, state, type);
    }
    // Stored even when indications are off, so a change missed then is not reported later. It has
    // to come after the comparison above, which needs the old state.
    _lastSensorState = state;
}

// Starts as OK, which is what requests see before the first run.
KAV_SensorCollection::KAV_SensorCollection(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _lastGroupStatus(statusOK)
{
    _log.info("cxtor()");
}

KAV_SensorCollection::~KAV_SensorCollection()
{
    _log.info("dxtor()");
}

// The InstanceID is a constant, so there can be one such collection in a namespace. getInstance
// publishes the same text.
CmpiObjectPath KAV_SensorCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", std::string("QNZ:KAV_SensorCollection-1"));
    return path;
}

CmpiInstance KAV_SensorCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    const std::string text = KAVSensorUtil::toCollectionStatusDescription(_lastGroupStatus, false);
    inst.addProperty("InstanceID", std::string("QNZ:KAV_SensorCollection-1"));
    inst.addProperty("Caption", std::string("Temperature Sensor Collection"));
    inst.addProperty("ElementName", std::string("Temperature Sensor Collection"));
    inst.addProperty("GroupOperationalStatus", uint16Values({static_cast<CMPIUint16>(_lastGroupStatus)}));
    inst.addProperty("Description", "This is a collection of temperature sensors. " + text);
    inst.addProperty("GroupStatusDescriptions", stringValues({text}));
    return inst;
}

void KAV_SensorCollection::manageDynamic(const std::vector<operationalStatus>& statuses)
{
    _log.info("manageDynamic()");
    // Starting again from OK lets the collection recover. If the old value were kept, one past
    // error would hold it at Error for good.
    _lastGroupStatus = statusOK;
    for (operationalStatus s : statuses)
        _lastGroupStatus = updateWorst(_lastGroupStatus, s);
}

} // namespace KAV
