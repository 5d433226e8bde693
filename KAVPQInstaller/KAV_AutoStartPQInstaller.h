#pragma once
// The installer module's autostart class: "PerformWork" every 10 seconds,
// 34 after the executive's tick.
#include "KAVAutoStart.h"
#include "KAVPQInstallerProvider.h"

KAV_AUTOSTART_CLASS(KAV_AutoStartPQInstaller, KAV::KAVPQInstallerProvider, 10, 34)
