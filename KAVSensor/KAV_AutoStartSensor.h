#ifndef KAV_KAV_AUTOSTARTSENSOR_H
#define KAV_KAV_AUTOSTARTSENSOR_H
// The temperature sensor module's autostart class: "PerformWork" every 30 seconds, 10 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVSensorProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartSensor, KAV::KAVSensorProvider, 30, 10)

#endif
