#ifndef KAV_KAVSENSORUTIL_H
#define KAV_KAVSENSORUTIL_H
// The temperature sensors' status map and status texts.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "OpstatusUtils.h"
#include "Logger.h"
#include "ManagedResourceAdapters/SensorMRA/SensorMRADataObject.h"

namespace KAV {

class KAVSensorUtil {
public:
    KAVSensorUtil() = delete;
    // Whether the fans run at full speed: never known here.
    static bool getFansMaximized(Logger& log);
    // OK for no reading, OK and boot fail; Error for every other state.
    static operationalStatus sensorToCIMStatus(sensorStateEnum state);
    static std::string toStatusDescription(operationalStatus status, bool fansMaximized);
    static std::string toCollectionStatusDescription(operationalStatus status, bool fansMaximized);
};

// One-element and short CIM arrays of the sensor classes.
CmpiCpp::CmpiArray uint16Values(const std::vector<CMPIUint16>& values);
CmpiCpp::CmpiArray stringValues(const std::vector<std::string>& values);

} // namespace KAV

#endif
