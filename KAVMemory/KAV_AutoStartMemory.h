#ifndef KAV_KAV_AUTOSTARTMEMORY_H
#define KAV_KAV_AUTOSTARTMEMORY_H
// The memory module's autostart class: "PerformWork" every 30 seconds,
// staggered by 6.
#include "KAVAutoStart.h"
#include "KAVMemoryProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartMemory, KAV::KAVMemoryProvider, 30, 6)

#endif
