#ifndef KAV_KAV_AUTOSTARTETHERNETPORT_H
#define KAV_KAV_AUTOSTARTETHERNETPORT_H
// The Ethernet module's autostart class: "PerformWork" every 30 seconds, 16 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVEthernetPortProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartEthernetPort, KAV::KAVEthernetPortProvider, 30, 16)

#endif
