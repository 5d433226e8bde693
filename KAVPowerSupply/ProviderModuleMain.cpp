// The power supply module: autostarted, its provider built on the first
// request its autostart instance does not answer.
#include "KAV_AutoStartPowerSupply.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVPowerSupplyProvider, KAV::KAV_AutoStartPowerSupply, KAV::PlainLogSource)
