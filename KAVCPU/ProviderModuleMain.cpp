// The processor module: autostarted, its provider built on the first
// request its autostart instance does not answer.
#include "KAV_AutoStartCPU.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVCPUProvider, KAV::KAV_AutoStartCPU, KAV::PlainLogSource)
