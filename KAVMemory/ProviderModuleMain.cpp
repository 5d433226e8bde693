// The memory module: autostarted, its provider built on the first request
// its autostart instance does not answer.
#include "KAV_AutoStartMemory.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVMemoryProvider, KAV::KAV_AutoStartMemory, KAV::PlainLogSource)
