// The installer module: autostarted, its provider built on the first
// request its autostart instance does not answer; the log source is the
// provider name alone.
#include "KAV_AutoStartPQInstaller.h"
#include "ProviderModule.h"

KAV_AUTOSTARTED_MODULE(KAV::KAVPQInstallerProvider, KAV::KAV_AutoStartPQInstaller, KAV::PlainLogSource)
