// Sensor readings and the conversion of raw analog values.

#include <cmath>

#include "TaplinkInternal.h"

extern "C" {

int BMC_sensor_read(BMC_t* bmc, const SDR_entry_t* sdr, IPMI_sensor_values_t* values)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (sdr == nullptr || values == nullptr)
        return BMC_ERR_NOENT;
    return b->sensorRead(bmc, sdr, values);
}

// The linear conversion of a sensor record: y = (M x + B 10^Bexp) 10^Rexp,
// x read as the record's analog format says.
float BMC_sensor_convert_analog(uint8_t raw, const SDR_entry_t* sdr)
{
    if (sdr == nullptr)
        return 0.0f;
    double x;
    switch ((sdr->s.UnitsFlags >> 6) & 3) {
    case 1: x = (raw & 0x80) ? -static_cast<double>(static_cast<uint8_t>(~raw)) : raw; break;
    case 2: x = static_cast<int8_t>(raw); break;
    default: x = raw; break;
    }
    double y = (sdr->s.M * x + sdr->s.B * std::pow(10.0, sdr->s.Bexp)) * std::pow(10.0, sdr->s.Rexp);
    return static_cast<float>(y);
}

} // extern "C"
