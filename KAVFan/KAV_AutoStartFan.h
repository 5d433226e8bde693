#ifndef KAV_KAV_AUTOSTARTFAN_H
#define KAV_KAV_AUTOSTARTFAN_H
// The fan module's autostart class: "PerformWork" every 30 seconds, 4 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVFanProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartFan, KAV::KAVFanProvider, 30, 4)

#endif
