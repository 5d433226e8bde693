/*
 * Finds the temperature sensors once, at construction, by walking the sensor records of the opened
 * management processor, and keeps type, name and limits of each in a list. getFirstData and
 * getNextData move one cursor over that list, so two interleaved walks on the same adapter disturb
 * each other. State and current temperature are not taken here; the data objects read them live
 * through the shared handle.
 */
#include "SensorMRATaplink.h"

#include <cstring>

#include "SensorMRATaplinkDataObject.h"

float temperature_sanity(float t)
{
    // The 0 returned for an implausible value looks the same as a true 0 degrees.
    if (t < -80.0f || t > 250.0f)
        return 0.0f;
    return t;
}

static float toCelsius(float t, const SDR_entry_t& sdr)
{
    // Base unit 2 is Fahrenheit: 212 becomes (212 - 32) * 5 / 9 = 100.
    if (sdr.s.UnitsBase == 2)
        return (t - 32.0f) * 5.0f / 9.0f;
    return t;
}

// _handle must stay declared before _bmc_structure, which refers into the object that _handle
// creates.
SensorMRATaplink::SensorMRATaplink(Logger& log)
    : SensorMRA(log), _handle(std::make_shared<SensorHandle>()), _bmc_structure(_handle->bmc), _bmc(nullptr),
      _iter(0)
{
    _initialize();
}

SensorMRATaplink::~SensorMRATaplink()
{
    if (_bmc != nullptr) {
        BMC_close(_bmc);
        _bmc = nullptr;
    }
    _handle->open = false;
}

void SensorMRATaplink::_initialize()
{
    _bmc = nullptr;
    int rc = BMC_open(&_bmc_structure, 0, 98);
    if (rc != 0) {
        _log.error("BMC_open failed: %s", BMC_strerror(rc));
        // The list stays empty, so getFirstData answers MRA_STATUS_NO_NEXT.
        return;
    }
    _bmc = &_bmc_structure;
    _handle->open = true;
    _sensors.clear();
    for (int i = 0; i < _bmc->nSensors && _bmc->Sensors != nullptr; ++i) {
        const SDR_entry_t& sdr = _bmc->Sensors[i];
        if (sdr.RecType != SDR_RECTYPE_FULL && sdr.RecType != SDR_RECTYPE_COMPACT)
            continue;
        // Only threshold-type temperature sensors pass, because the state is later worked out from
        // threshold bits.
        if (sdr.s.SensorType != 1 || sdr.s.EvRdType != 1 || sdr.s.UnitsMod != 0)
            continue;
        if (sdr.s.UnitsBase != 1 && sdr.s.UnitsBase != 2)
            continue;
        sensorData d;
        // The top two bits, when both set, mean the sensor gives no analog reading.
        d.tempCurrentValid = ((sdr.s.UnitsFlags >> 6) & 3) != 3;
        d.sensorType = SDRtoSensorType(sdr);
        // A name that fills its buffer may lack a terminator, so the buffer size bounds the
        // length.
        d.sensorName = std::string(sdr.Name, strnlen(sdr.Name, sizeof sdr.Name));
        d.RecID = i;
        d.bmc = _bmc;
        d.handle = _handle;
        // Compact records carry no limits.
        d.thresholdsValid = sdr.RecType == SDR_RECTYPE_FULL;
        if (d.thresholdsValid) {
            d.tempThresholdDeadly = temperature_sanity(toCelsius(BMC_sensor_convert_analog(sdr.s.UpperNonRec, &sdr), sdr));
            d.tempThresholdCaution = temperature_sanity(toCelsius(BMC_sensor_convert_analog(sdr.s.UpperCrit, &sdr), sdr));
            d.tempThresholdBootFail =
                temperature_sanity(toCelsius(BMC_sensor_convert_analog(sdr.s.UpperNonCrit, &sdr), sdr));
        }
        _sensors.push_back(d);
    }
}

sensorTypeEnum SensorMRATaplink::SDRtoSensorType(const SDR_entry_t& sdr)
{
    switch (sdr.EntityID) {
    case 3: case 9: case 18: return Sensor_CPU;
    case 8: case 32: return Sensor_MemoryBoard;
    case 10: case 14: case 19: return Sensor_PowerSupply;
    case 39: return Sensor_ExternalAir;
    case 11: case 16: return Sensor_IO_Board;
    case 36: case 34: case 17: return Sensor_HostSystemBoard;
    case 26: case 22: case 28: case 27: return Sensor_DeviceBay;
    default: return Sensor_Chassis;
    }
}

MRAStatusEnum SensorMRATaplink::getFirstData(SensorMRADataObject** out)
{
    _log.info("getFirstData()");
    _iter = 0;
    return getData(out);
}

MRAStatusEnum SensorMRATaplink::getNextData(SensorMRADataObject** out)
{
    _log.info("getNextData()");
    // The cursor starts at 0, so calling this without getFirstData skips the first sensor.
    ++_iter;
    return getData(out);
}

MRAStatusEnum SensorMRATaplink::getData(SensorMRADataObject** out)
{
    if (_iter >= _sensors.size())
        return MRA_STATUS_NO_NEXT;
    *out = new SensorMRATaplinkDataObject(_log, _sensors[_iter]);
    return MRA_STATUS_SUCCESS;
}
