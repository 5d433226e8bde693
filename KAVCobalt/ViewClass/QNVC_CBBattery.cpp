#include "QNVC_CBBattery.h"

using namespace CmpiCpp;

namespace KAV {

const std::string QNVC_CBBattery::_className = "QNVC_CBBattery";

QNVC_CBBattery::QNVC_CBBattery(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                               CobaltController* cb)
    : QNVC_DeviceView(log, nameSpace, _className, internalCBControllerNumber, cb,
                      "Battery on QNCB" + std::to_string(internalCBControllerNumber))
{
}

void QNVC_CBBattery::_getBatteryStatus(CMPIUint16& health, CMPIUint16& charge)
{
    _log.info("QNVC_CBBattery::_getHealthState");
    health = 0;
    charge = batteryChargeUnknown;
    CobaltControllerData cd = _cb->getCBData();
    batteryStatusEnum st = batteryStatusUnknown;
    if (cd.getBatteryStatus(st) == MRA_STATUS_SUCCESS) {
        _log.info("Battery status %d", static_cast<int>(st));
        if (st == batteryStatusOK) {
            health = 5;
            charge = batteryChargeFullyCharged;
        } else if (st == batteryStatusFailed) {
            health = 20;
        } else if (st == batteryStatusNotFullyCharged) {
            health = 10;
            charge = batteryChargePartiallyCharged;
        }
    }
    _log.info("Battery health state %d", static_cast<int>(health));
    _log.info("Battery charge status %d", static_cast<int>(charge));
}

CmpiInstance QNVC_CBBattery::getInstance()
{
    _log.info("QNVC_CBBattery::getInstance");
    CmpiInstance inst = newInstance();
    addKeyProperties(inst);
    inst.addProperty("ElementName", _deviceID);
    CMPIUint16 health = 0, charge = batteryChargeUnknown;
    _getBatteryStatus(health, charge);
    inst.addProperty("HealthState", health);
    inst.addProperty("BatteryStatus", charge);
    return inst;
}

} // namespace KAV
