/*
 * Turns adapter states into CIM statuses, picks the sentence published with a status, and packs
 * short vectors into CMPI arrays for the sensor classes' properties.
 */
#include "KAVSensorUtil.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

bool KAVSensorUtil::getFansMaximized(Logger&)
{
    return false;
}

// A sensor with no reading yet counts as OK, so it cannot turn the collection to Error. Caution
// and deadly both fall to the default, as does any state not named here.
operationalStatus KAVSensorUtil::sensorToCIMStatus(sensorStateEnum state)
{
    switch (state) {
    case Sensor_Illegal_State:
    case Sensor_TemperatureOK:
    case Sensor_TemperatureBootFail:
        return statusOK;
    default:
        return statusError;
    }
}

// The status decides first: the fans matter only while it is OK. The text has no closing period,
// because the caller adds one when it builds the description.
std::string KAVSensorUtil::toStatusDescription(operationalStatus status, bool fansMaximized)
{
    if (status != statusOK)
        return "Temperature reported by the sensor has exceeded its threshold and the system will gracefully shut "
               "down, if that action has been enabled";
    if (fansMaximized)
        return "Temperature reported by the sensor has exceeded its non-critical threshold and the fans have been "
               "set to full speed";
    return "Temperature reported by the sensor is within normal operating range";
}

std::string KAVSensorUtil::toCollectionStatusDescription(operationalStatus status, bool fansMaximized)
{
    if (status != statusOK)
        return "Temperatures reported by the sensors have exceeded their threshold and the system will gracefully "
               "shut down, if that action has been enabled";
    if (fansMaximized)
        return "Temperatures reported by the sensors have exceeded their non-critical threshold and the fans have "
               "been set to full speed";
    return "Temperatures reported by the sensors are operating within normal operating range";
}

// The array is created at its full size and filled by index, so an empty vector gives an array of
// no elements.
CmpiArray uint16Values(const std::vector<CMPIUint16>& values)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_uint16);
    for (size_t i = 0; i < values.size(); ++i)
        a.setElementAt(static_cast<unsigned>(i), values[i]);
    return a;
}

CmpiArray stringValues(const std::vector<std::string>& values)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_string);
    for (size_t i = 0; i < values.size(); ++i)
        a.setElementAt(static_cast<unsigned>(i), values[i]);
    return a;
}

} // namespace KAV
