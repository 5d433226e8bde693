// The management processor module: autostarted, its provider built on the
// first request its autostart instance does not answer.
#include "KAV_AutoStartMP.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVMPLiteProvider, KAV::KAV_AutoStartMP, KAV::PlainLogSource)
