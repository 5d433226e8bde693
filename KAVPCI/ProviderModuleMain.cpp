// The PCI module: autostarted, its provider built on the first request its
// autostart instance does not answer.
#include "KAV_AutoStartPCI.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVPCIProvider, KAV::KAV_AutoStartPCI, KAV::PlainLogSource)
