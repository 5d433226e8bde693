#ifndef KAV_KAV_AUTOSTARTPROFILEREGISTRATION_H
#define KAV_KAV_AUTOSTARTPROFILEREGISTRATION_H
// The module's autostart class: "PerformWork" every 40 seconds, no offset.
#include "KAVAutoStart.h"
#include "KAVProfileRegistrationProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartProfileRegistration, KAV::KAVProfileRegistrationProvider, 40, 0)

#endif
