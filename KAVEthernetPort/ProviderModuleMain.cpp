// The Ethernet port module: autostarted, its provider built on the first
// request its autostart instance does not answer.
#include "KAV_AutoStartEthernetPort.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVEthernetPortProvider, KAV::KAV_AutoStartEthernetPort, KAV::PlainLogSource)
