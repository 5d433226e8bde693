// The profile registration module: autostarted, its provider built on the
// first request its autostart instance does not answer.
#include "KAV_AutoStartProfileRegistration.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVProfileRegistrationProvider, KAV::KAV_AutoStartProfileRegistration,
                       KAV::PlainLogSource)
