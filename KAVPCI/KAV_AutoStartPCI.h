#ifndef KAV_KAV_AUTOSTARTPCI_H
#define KAV_KAV_AUTOSTARTPCI_H
// The PCI module's autostart class: "PerformWork" every 30 seconds, 14 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVPCIProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartPCI, KAV::KAVPCIProvider, 30, 14)

#endif
