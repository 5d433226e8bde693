/*
 * Supplies the class name and the two end names that make the shared association template link a
 * profile to its extension.
 */
#ifndef KAV_KAV_EXTENDSPROFILE_H
#define KAV_KAV_EXTENDSPROFILE_H
#include "PathAssociation.h"

namespace KAV {

inline constexpr AssociationRow ExtendsProfileRow = {"KAV_ExtendsProfile", "Antecedent", "Dependent", FirstEndFirst};
using KAV_ExtendsProfile = Association<ExtendsProfileRow>; // extended profile, its extension

} // namespace KAV

#endif
