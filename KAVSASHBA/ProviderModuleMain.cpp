// The SAS HBA module: autostarted, its provider built on the first request
// its autostart instance does not answer; the log source carries the
// process id.
#include "KAV_AutoStartSASHBA.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVSASHBAProvider, KAV::KAV_AutoStartSASHBA, KAV::ProcessIdInLogSource)
