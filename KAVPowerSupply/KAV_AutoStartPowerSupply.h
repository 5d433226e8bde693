#ifndef KAV_KAV_AUTOSTARTPOWERSUPPLY_H
#define KAV_KAV_AUTOSTARTPOWERSUPPLY_H
// The power supply module's autostart class: "PerformWork" every 30 seconds, 8 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVPowerSupplyProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartPowerSupply, KAV::KAVPowerSupplyProvider, 30, 8)

#endif
