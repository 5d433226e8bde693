#ifndef KAV_KAV_INSTALLEDOS_H
#define KAV_KAV_INSTALLEDOS_H
// The operating system is installed on the central system.
#include "BaseServerClass.h"

namespace KAV {

inline constexpr AssociationRow InstalledOSRow = {"KAV_InstalledOS", "PartComponent", "GroupComponent",
                                                 FirstEndFirst};
using KAV_InstalledOS = Association<InstalledOSRow>; // os, system

} // namespace KAV

#endif
