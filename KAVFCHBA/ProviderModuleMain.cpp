// The Fibre Channel module: autostarted, its provider built on the first
// request its autostart instance does not answer; its log source carries
// the process id.
#include "KAV_AutoStartFCHBA.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVFCHBAProvider, KAV::KAV_AutoStartFCHBA, KAV::ProcessIdInLogSource)
