// The blade enclosure module: autostarted, its provider built on the first
// request its autostart instance does not answer.
#include "KAV_AutoStartRackhive.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVRackhiveLiteProvider, KAV::KAV_AutoStartRackhive, KAV::PlainLogSource)
