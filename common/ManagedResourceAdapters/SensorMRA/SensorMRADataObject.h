/*
 * Defines the interface through which a provider reads one temperature sensor: where it sits, its
 * state, its reading and its three limits. Values come back through reference arguments and
 * success through the returned status, so a caller checks the status before using a value.
 */
#ifndef KAV_SENSORMRADATAOBJECT_H
#define KAV_SENSORMRADATAOBJECT_H

#include <string>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

enum sensorTypeEnum : uint32_t {
    Sensor_Illegal_Type = 0,
    Sensor_HostSystemBoard = 3,
    Sensor_IO_Board = 4,
    Sensor_CPU = 5,
    Sensor_MemoryBoard = 6,
    Sensor_PowerSupply = 9,
    Sensor_ExternalAir = 10,
    Sensor_Chassis = 11,
    Sensor_DeviceBay = 22
};

enum sensorStateEnum : uint32_t {
    // Stands for a state that could not be read, so it goes with a failure status.
    Sensor_Illegal_State = 0,
    Sensor_TemperatureOK = 1,
    Sensor_TemperatureBlowout = 2,
    Sensor_TemperatureBootFail = 3,
    Sensor_TemperatureCaution = 4,
    Sensor_TemperatureDeadly = 5
};

// One temperature sensor as its provider sees it.
class KAV_EXPORT SensorMRADataObject {
public:
    explicit SensorMRADataObject(Logger& log);
    virtual ~SensorMRADataObject();
    virtual MRAStatusEnum getSensorType(sensorTypeEnum& type) = 0;
    virtual MRAStatusEnum getSensorType(sensorTypeEnum& type, std::string& text) = 0;
    virtual MRAStatusEnum getSensorState(sensorStateEnum& state) = 0;
    virtual MRAStatusEnum getSensorState(sensorStateEnum& state, std::string& text) = 0;
    virtual MRAStatusEnum getSensorTemperature(float& value) = 0;
    // Tells by its status alone whether the sensor has limits; there is no value to fetch.
    virtual MRAStatusEnum thresholdsSupported() = 0;
    virtual MRAStatusEnum getSensorBootFailThreshold(float& value) = 0;
    virtual MRAStatusEnum getSensorCautionThreshold(float& value) = 0;
    virtual MRAStatusEnum getSensorDeadlyThreshold(float& value) = 0;
    virtual MRAStatusEnum getSensorName(std::string& name) = 0;

protected:
    Logger _log;
};

#endif
