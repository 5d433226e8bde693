#ifndef KAV_KAV_SENSORINDICATION_H
#define KAV_KAV_SENSORINDICATION_H
// The temperature sensor module's indication sender: its events and the
// one table of traps chosen by the sensor's new state.

#include <string>

#include "CmpiCpp.h"
#include "HardwareIndication.h"
#include "Logger.h"
#include "ManagedResourceAdapters/SensorMRA/SensorMRADataObject.h"

namespace KAV {

class KAV_SensorIndication : public HardwareIndicationSender {
public:
    static const std::string _name;
    enum Event { SensorTemperatureExceeded = 1, SensorTemperatureReturned = 2, SensorHeartBeat = 100 };
    KAV_SensorIndication(Logger& log, const std::string& nameSpace);
    // elementText: the sensor's path as text, empty for the heartbeat.
    void sendIndication(int eventID, const std::string& sensorName, const std::string& elementText,
                        float cautionThreshold, float deadlyThreshold, const CmpiCpp::CmpiContext& context,
                        int sensorNum, sensorStateEnum sensorState, sensorTypeEnum sensorType);
    // What the event adds to its indication and trap.
    static TrapPlan trapPlan(int eventID, float cautionThreshold, float deadlyThreshold, int sensorNum,
                             sensorStateEnum sensorState, sensorTypeEnum sensorType);
};

} // namespace KAV

#endif
