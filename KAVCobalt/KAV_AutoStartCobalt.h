#ifndef KAV_KAV_AUTOSTARTCOBALT_H
#define KAV_KAV_AUTOSTARTCOBALT_H
// The array module's autostart class: "PerformWork" every 30 seconds, 18 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVCobaltProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartCobalt, KAV::KAVCobaltProvider, 30, 18)

#endif
