// The server event log module: autostarted, its provider built on the
// first request its autostart instance does not answer.
#include "KAV_AutoStartRVL.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVRVLRecordLogProvider, KAV::KAV_AutoStartRVL, KAV::PlainLogSource)
