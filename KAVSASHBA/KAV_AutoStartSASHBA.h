#ifndef KAV_KAV_AUTOSTARTSASHBA_H
#define KAV_KAV_AUTOSTARTSASHBA_H
// The SAS HBA module's autostart class: "PerformWork" every 30 seconds, 28 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVSASHBAProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartSASHBA, KAV::KAVSASHBAProvider, 30, 28)

#endif
