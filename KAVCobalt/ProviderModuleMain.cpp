// The array controller module: autostarted, its provider built on the
// first request its autostart instance does not answer.
#include "KAV_AutoStartCobalt.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVCobaltProvider, KAV::KAV_AutoStartCobalt, KAV::PlainLogSource)
