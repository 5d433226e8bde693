#ifndef KAV_KAV_AUTOSTARTCPU_H
#define KAV_KAV_AUTOSTARTCPU_H
// The processor module's autostart class: "PerformWork" every 30 seconds,
// staggered by 2.
#include "KAVAutoStart.h"
#include "KAVCPUProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartCPU, KAV::KAVCPUProvider, 30, 2)

#endif
