#ifndef KAV_KAV_RUNNINGOS_H
#define KAV_KAV_RUNNINGOS_H
// The central system runs its operating system.
#include "BaseServerClass.h"

namespace KAV {

inline constexpr AssociationRow RunningOSRow = {"KAV_RunningOS", "Antecedent", "Dependent", FirstEndFirst};
using KAV_RunningOS = Association<RunningOSRow>; // os, system

} // namespace KAV

#endif
