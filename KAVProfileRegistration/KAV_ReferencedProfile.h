/*
 * Fills the shared association template with the names that link a referenced profile, as
 * Antecedent, to the profile referring to it, as Dependent.
 */
#ifndef KAV_KAV_REFERENCEDPROFILE_H
#define KAV_KAV_REFERENCEDPROFILE_H
#include "PathAssociation.h"

namespace KAV {

inline constexpr AssociationRow ReferencedProfileRow = {"KAV_ReferencedProfile", "Antecedent", "Dependent",
                                                        FirstEndFirst};
using KAV_ReferencedProfile = Association<ReferencedProfileRow>; // referenced profile, its referrer

} // namespace KAV

#endif
