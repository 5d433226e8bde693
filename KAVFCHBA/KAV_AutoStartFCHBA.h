#ifndef KAV_KAV_AUTOSTARTFCHBA_H
#define KAV_KAV_AUTOSTARTFCHBA_H
// The Fibre Channel module's autostart class: "PerformWork" every 30 seconds, 20 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVFCHBAProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartFCHBA, KAV::KAVFCHBAProvider, 30, 20)

#endif
