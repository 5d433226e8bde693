#ifndef KAV_KAV_AUTOSTARTRACKHIVE_H
#define KAV_KAV_AUTOSTARTRACKHIVE_H
// The blade enclosure module's autostart class: "PerformWork" every 30
// seconds, staggered by 32.
#include "KAVAutoStart.h"
#include "KAVRackhiveLiteProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartRackhive, KAV::KAVRackhiveLiteProvider, 30, 32)

#endif
