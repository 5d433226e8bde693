// The base server module: autostarted, its provider built on the first
// request its autostart instance does not answer.
#include "KAV_AutoStartBaseServer.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVBaseServerProvider, KAV::KAV_AutoStartBaseServer, KAV::PlainLogSource)
