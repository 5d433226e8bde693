/*
 * Decides what a sensor event adds to its indication and trap, then leaves the sending to the base
 * class. The event number says whether the sensor got worse or better, while the trap is looked up
 * by the new state alone, so the two are chosen independently. trapPlan builds the plan without
 * sending, and sendIndication completes it with the sensor's name.
 */
#include "KAV_SensorIndication.h"

namespace KAV {

const std::string KAV_SensorIndication::_name = "KAV_SensorIndication";

namespace {

struct SensorTrapRow {
    sensorStateEnum state; // the sensor's new state
    uint32_t trapId;
    int flags;
    bool degradedAction; // the trap carries the degraded action first
    const char* logText;
};

// A state not listed has no trap.
const SensorTrapRow sensorTraps[] = {
    {Sensor_TemperatureCaution, 6041, 12, true, "Sensor Temp Degraded trap..."},
    {Sensor_TemperatureDeadly, 6040, 12, false, "Sensor Temp Failed trap..."},
    {Sensor_TemperatureOK, 6042, 8, false, "Sensor Temp OK trap..."},
};

// A complete OID, whereas the next two end in a dot because the sensor's number is appended to
// them.
const char* const degradedActionOid = "1.3.6.1.4.1.47011.6.2.6.2";
const char* const chassisOid = "1.3.6.1.4.1.47011.6.2.6.8.1.1.2.0.";
const char* const locationOid = "1.3.6.1.4.1.47011.6.2.6.8.1.1.3.0.";

// The sensor's place as the trap names it.
int trapLocation(sensorTypeEnum type)
{
    // The place is the type plus one, so type 10 gives 11 and type 5 gives 6. Device bays have a
    // fixed 9.
    return type == Sensor_DeviceBay ? 9 : static_cast<int>(type) + 1;
}

} // namespace

KAV_SensorIndication::KAV_SensorIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "sensor", SensorHeartBeat, 6)
{
}

// A state without a row, such as boot fail or the heartbeat's illegal state, leaves the plan
// without trap parts.
TrapPlan KAV_SensorIndication::trapPlan(int eventID, float cautionThreshold, float deadlyThreshold, int sensorNum,
                                        sensorStateEnum sensorState, sensorTypeEnum sensorType)
{
    TrapPlan plan;
    for (const SensorTrapRow& row : sensorTraps) {
        if (row.state != sensorState)
            continue;
        plan = TrapPlan::withCommonParts(row.trapId, row.flags, 6);
        // Trap instances count from 1: sensor 0 is ".1".
        const std::string n = std::to_string(sensorNum + 1);
        // Slots 0 to 2 of the OID list belong to the common parts. With the degraded action, slots
        // 3 to 5 are filled. Without it, chassis and location move up to 3 and 4, and their
        // varbind names move with them.
        unsigned next = 3;
        int varbind = 3;
        if (row.degradedAction) {
            plan.addNumber("varbind" + std::to_string(varbind++), 3);
            plan.bindings.push_back(integerBinding(degradedActionOid, 3));
            plan.oids[next++] = degradedActionOid;
        }
        plan.addNumber("varbind" + std::to_string(varbind++), 0);
        plan.bindings.push_back(integerBinding(chassisOid + n, 0));
        plan.addNumber("varbind" + std::to_string(varbind++), trapLocation(sensorType));
        plan.bindings.push_back(integerBinding(locationOid + n, trapLocation(sensorType)));
        plan.oids[next++] = chassisOid + n;
        plan.oids[next++] = locationOid + n;
        break;
    }
    // The description ends in the sensor's name, not its number.
    plan.numberedDescription = false;
    // Depends on the event, not the trap, so a change to boot fail carries the thresholds too.
    if (eventID == SensorTemperatureExceeded) {
        plan.temperatureVariables = true;
        plan.cautionThreshold = cautionThreshold;
        plan.fatalThreshold = deadlyThreshold;
    }
    return plan;
}

void KAV_SensorIndication::sendIndication(int eventID, const std::string& sensorName, const std::string& elementText,
                                          float cautionThreshold, float deadlyThreshold,
                                          const CmpiCpp::CmpiContext& context, int sensorNum,
                                          sensorStateEnum sensorState, sensorTypeEnum sensorType)
{
    TrapPlan plan = trapPlan(eventID, cautionThreshold, deadlyThreshold, sensorNum, sensorState, sensorType);
    // Searched again here because trapPlan is static and has no logger.
    for (const SensorTrapRow& row : sensorTraps)
        if (row.state == sensorState && eventID != SensorHeartBeat)
            _log.info("%s", row.logText);
    plan.descriptionTail = sensorName;
    send(eventID, sensorNum, elementText, plan, context);
}

} // namespace KAV
