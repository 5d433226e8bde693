/*
 * Answers queries about one sensor from its own copy of the discovered data. Type, name and limits
 * come straight from that copy, while each state or temperature query first calls _read_sensor,
 * which fetches a live reading through the adapter's handle and stores the result back into the
 * copy. Sensor_Illegal_State after that call is the sign that the read failed.
 */
#include "SensorMRATaplinkDataObject.h"

SensorMRATaplinkDataObject::SensorMRATaplinkDataObject(Logger& log, const sensorData& data)
    : SensorMRADataObject(log), _sensor(data)
{
}

void SensorMRATaplinkDataObject::_read_sensor(BMC_t* bmc)
{
    _log.info("_read_sensor()");
    // The handle belongs to the adapter; once the adapter is gone the
    // reading is not available.
    if (bmc == nullptr || !_sensor.handle || !_sensor.handle->open || _sensor.RecID < 0 ||
        _sensor.RecID >= bmc->nSensors) {
        // tempCurrent keeps its earlier value on this path, so callers must judge a reading by the
        // state.
        _sensor.sensorState = Sensor_Illegal_State;
        return;
    }
    const SDR_entry_t& sdr = bmc->Sensors[_sensor.RecID];
    IPMI_sensor_values_t v;
    if (BMC_sensor_read(bmc, &sdr, &v) != 0) {
        _sensor.sensorState = Sensor_Illegal_State;
        return;
    }
    uint16_t m = v.MaskedStates;
    // Several bits can be set at once, so the most severe is tested first: 0x38 gives Deadly, 0x18
    // gives Caution and 0x08 alone gives BootFail.
    if (m & 0x20)
        _sensor.sensorState = Sensor_TemperatureDeadly;
    else if (m & 0x10)
        _sensor.sensorState = Sensor_TemperatureCaution;
    else if (m & 0x08)
        _sensor.sensorState = Sensor_TemperatureBootFail;
    else
        _sensor.sensorState = Sensor_TemperatureOK;
    // A sensor without an analog reading still gets its state from the bits above, but no
    // temperature.
    if (_sensor.tempCurrentValid) {
        float t = v.Converted;
        // The reading comes in the sensor's own unit, so Fahrenheit is converted as the limits
        // were: 104 becomes 40.
        if (sdr.s.UnitsBase == 2)
            t = (t - 32.0f) * 5.0f / 9.0f;
        _sensor.tempCurrent = t;
    }
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorType(sensorTypeEnum& type)
{
    type = _sensor.sensorType;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorType(sensorTypeEnum& type, std::string& text)
{
    getSensorType(type);
    switch (type) {
    case Sensor_HostSystemBoard: text = "System Board"; break;
    case Sensor_IO_Board: text = "IO Board"; break;
    case Sensor_CPU: text = "CPU"; break;
    case Sensor_MemoryBoard: text = "Memory Board"; break;
    case Sensor_PowerSupply: text = "Power Supply"; break;
    case Sensor_ExternalAir: text = "External Air"; break;
    case Sensor_Chassis: text = "Chassis"; break;
    case Sensor_DeviceBay: text = "Device/Peripheral/Storage Bay"; break;
    default: text = "Unknown"; break;
    }
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorState(sensorStateEnum& state)
{
    _read_sensor(_sensor.bmc);
    state = _sensor.sensorState;
    return state == Sensor_Illegal_State ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorState(sensorStateEnum& state, std::string& text)
{
    // On failure state is already Sensor_Illegal_State and text is left untouched.
    if (getSensorState(state) != MRA_STATUS_SUCCESS)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    switch (state) {
    case Sensor_TemperatureOK: text = "OK"; break;
    case Sensor_TemperatureBootFail: text = "Boot Fail"; break;
    case Sensor_TemperatureCaution: text = "Caution"; break;
    case Sensor_TemperatureDeadly: text = "Deadly"; break;
    default: text = "Unknown"; break;
    }
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorTemperature(float& value)
{
    _read_sensor(_sensor.bmc);
    // Assigned whatever the outcome: after a failed read this is the last good temperature, or 0
    // if there was none.
    value = _sensor.tempCurrent;
    if (_sensor.tempCurrentValid && _sensor.sensorState != Sensor_Illegal_State)
        return MRA_STATUS_SUCCESS;
    return MRA_STATUS_DATA_NOT_AVAILABLE;
}

MRAStatusEnum SensorMRATaplinkDataObject::thresholdsSupported()
{
    return _sensor.thresholdsValid ? MRA_STATUS_SUCCESS : MRA_STATUS_DATA_NOT_AVAILABLE;
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorBootFailThreshold(float& value)
{
    // Without limits this hands out the initial 0, and only the status tells the caller to ignore
    // it.
    value = _sensor.tempThresholdBootFail;
    return thresholdsSupported();
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorCautionThreshold(float& value)
{
    value = _sensor.tempThresholdCaution;
    return thresholdsSupported();
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorDeadlyThreshold(float& value)
{
    // temperature_sanity turns an implausible limit, such as 300, into 0, so a 0 counts as missing
    // here and value stays untouched.
    if (!_sensor.thresholdsValid || _sensor.tempThresholdDeadly == 0.0f)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    value = _sensor.tempThresholdDeadly;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum SensorMRATaplinkDataObject::getSensorName(std::string& name)
{
    name = _sensor.sensorName;
    return MRA_STATUS_SUCCESS;
}
