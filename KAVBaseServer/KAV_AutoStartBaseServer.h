#ifndef KAV_KAV_AUTOSTARTBASESERVER_H
#define KAV_KAV_AUTOSTARTBASESERVER_H
// The module's autostart class: "PerformWork" every 30 seconds, no offset.
#include "KAVAutoStart.h"
#include "KAVBaseServerProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartBaseServer, KAV::KAVBaseServerProvider, 30, 0)

#endif
