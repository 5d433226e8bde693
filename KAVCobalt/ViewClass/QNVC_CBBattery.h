/*
 * Numbers the charge states of a cache battery and declares the view that reports on it. The view
 * takes its path from QNVC_DeviceView and overrides only getInstance.
 * KAVCobaltProvider::_createViewClassInstances builds one only when the controller answers
 * cacheHasBatteryYes, so other controllers get no battery instance.
 */
#ifndef KAV_QNVC_CBBATTERY_H
#define KAV_QNVC_CBBATTERY_H
// The flat view of an array controller's cache battery in "root/cimv2".

#include <string>

#include "QNVC_DeviceView.h"

namespace KAV {

enum batteryChargeStatusEnum {
    batteryChargeOther = 1,
    batteryChargeUnknown = 2,
    batteryChargeFullyCharged = 3,
    batteryChargeLow = 4,
    batteryChargeCritical = 5,
    batteryChargeCharging = 6,
    batteryChargeChargingAndHigh = 7,
    batteryChargeChargingAndLow = 8,
    batteryChargeChargingAndCritical = 9,
    batteryChargeUndefined = 10,
    batteryChargePartiallyCharged = 11,
    batteryChargeLearning = 12,
    batteryChargeOvercharged = 13,
};

class QNVC_CBBattery : public QNVC_DeviceView {
public:
    static const std::string _className; // "QNVC_CBBattery"
    QNVC_CBBattery(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, CobaltController* cb);
    CmpiCpp::CmpiInstance getInstance() override;

private:
    // Both results come back through the reference arguments and there is no return code.
    void _getBatteryStatus(CMPIUint16& health, CMPIUint16& charge);
};

} // namespace KAV

#endif
