/*
 * Declares a sensor record object that answers the type, state, temperature, threshold and name
 * queries of SensorMRADataObject for one sensor, described by a sensorData member.
 */
#ifndef KAV_SENSORMRATAPLINKDATAOBJECT_H
#define KAV_SENSORMRATAPLINKDATAOBJECT_H

#include "SensorMRATaplink.h"

class KAV_EXPORT SensorMRATaplinkDataObject : public SensorMRADataObject {
public:
    SensorMRATaplinkDataObject(Logger& log, const sensorData& data);
    MRAStatusEnum getSensorType(sensorTypeEnum& type) override;
    MRAStatusEnum getSensorType(sensorTypeEnum& type, std::string& text) override;
    MRAStatusEnum getSensorState(sensorStateEnum& state) override;
    MRAStatusEnum getSensorState(sensorStateEnum& state, std::string& text) override;
    MRAStatusEnum getSensorTemperature(float& value) override;
    MRAStatusEnum thresholdsSupported() override;
    MRAStatusEnum getSensorBootFailThreshold(float& value) override;
    MRAStatusEnum getSensorCautionThreshold(float& value) override;
    MRAStatusEnum getSensorDeadlyThreshold(float& value) override;
    MRAStatusEnum getSensorName(std::string& name) override;

private:
    void _read_sensor(BMC_t* bmc);
    /* Held by value: the object has a sensorData of its own, not a reference to the constructor's
       argument. */
    sensorData _sensor;
};

#endif
