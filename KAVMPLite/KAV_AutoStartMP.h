#ifndef KAV_KAV_AUTOSTARTMP_H
#define KAV_KAV_AUTOSTARTMP_H
// The management processor module's autostart class: "PerformWork" every 30 seconds, 30 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVMPLiteProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartMP, KAV::KAVMPLiteProvider, 30, 30)

#endif
