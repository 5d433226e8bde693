// The temperature sensor module: autostarted, its provider built on the
// first request its autostart instance does not answer.
#include "KAV_AutoStartSensor.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVSensorProvider, KAV::KAV_AutoStartSensor, KAV::PlainLogSource)
