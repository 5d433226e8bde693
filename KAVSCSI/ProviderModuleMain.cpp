// The parallel SCSI HBA module: autostarted, its provider built on the
// first request its autostart instance does not answer; its log source
// carries the process id.
#include "KAV_AutoStartSCSIHBA.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVSCSIHBAProvider, KAV::KAV_AutoStartSCSIHBA, KAV::ProcessIdInLogSource)
