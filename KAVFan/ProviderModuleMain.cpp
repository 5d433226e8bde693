// The fan module: autostarted, its provider built on the first request its
// autostart instance does not answer.
#include "KAV_AutoStartFan.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVFanProvider, KAV::KAV_AutoStartFan, KAV::PlainLogSource)
