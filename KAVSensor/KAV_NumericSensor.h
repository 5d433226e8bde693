#ifndef KAV_KAV_NUMERICSENSOR_H
#define KAV_KAV_NUMERICSENSOR_H
// One temperature sensor, and the collection that rolls their states up.
// A sensor owns its adapter record; the worker reads it once a run and
// keeps the state and reading that requests then publish.

#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/SensorMRA/SensorMRADataObject.h"
#include "OpstatusUtils.h"

namespace KAV {

class KAV_NumericSensor : public CmpiManagedInstance {
public:
    static const std::string _name;
    // Takes over the record.
    KAV_NumericSensor(Logger& log, const std::string& nameSpace, int sensorNum, SensorMRADataObject* data);
    ~KAV_NumericSensor() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

    sensorStateEnum getSensorState() const { return _lastSensorState; }
    // Reads the sensor, raises event 1 or 2 when its state changed while
    // indications are wanted, and keeps the new state and reading.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

private:
    const std::string _nameSpace;
    Logger _log;
    std::unique_ptr<SensorMRADataObject> _sensorMRADataObject;
    const int _sensorNum;
    sensorStateEnum _lastSensorState;
    float _lastTempCurrent;
};

class KAV_SensorCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_SensorCollection(Logger& log, const std::string& nameSpace);
    ~KAV_SensorCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    // The worst of the sensors' statuses (OK for none).
    void manageDynamic(const std::vector<operationalStatus>& statuses);

private:
    const std::string _nameSpace;
    Logger _log;
    operationalStatus _lastGroupStatus;
};

} // namespace KAV

#endif
