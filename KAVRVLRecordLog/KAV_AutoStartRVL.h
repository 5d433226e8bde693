#ifndef KAV_KAV_AUTOSTARTRVL_H
#define KAV_KAV_AUTOSTARTRVL_H
// The event log module's autostart class: "PerformWork" every 30 seconds,
// staggered by 36.
#include "KAVAutoStart.h"
#include "KAVRVLRecordLogProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartRVL, KAV::KAVRVLRecordLogProvider, 30, 36)

#endif
