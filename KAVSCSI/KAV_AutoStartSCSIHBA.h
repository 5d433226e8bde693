#ifndef KAV_KAV_AUTOSTARTSCSIHBA_H
#define KAV_KAV_AUTOSTARTSCSIHBA_H
// The SCSI HBA module's autostart class: "PerformWork" every 30 seconds, 38 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVSCSIHBAProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartSCSIHBA, KAV::KAVSCSIHBAProvider, 30, 38)

#endif
