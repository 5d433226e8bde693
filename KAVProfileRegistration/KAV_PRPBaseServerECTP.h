/*
 * Gives the shared association template the names for a second conformance link, again with the
 * profile as first end and the element as second.
 */
#ifndef KAV_KAV_PRPBASESERVERECTP_H
#define KAV_KAV_PRPBASESERVERECTP_H
#include "PathAssociation.h"

namespace KAV {

inline constexpr AssociationRow PRPBaseServerECTPRow = {"KAV_PRPBaseServerECTP", "ConformantStandard",
                                                        "ManagedElement", FirstEndFirst};
using KAV_PRPBaseServerECTP = Association<PRPBaseServerECTPRow>; // profile, element

} // namespace KAV

#endif
