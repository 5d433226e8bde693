/*
 * Ties a profile, as ConformantStandard, to the element that conforms to it by handing one row of
 * names to the shared association template.
 */
#ifndef KAV_KAV_FCPBASESERVERECTP_H
#define KAV_KAV_FCPBASESERVERECTP_H
#include "PathAssociation.h"

namespace KAV {

inline constexpr AssociationRow FCPBaseServerECTPRow = {"KAV_FCPBaseServerECTP", "ConformantStandard",
                                                        "ManagedElement", FirstEndFirst};
using KAV_FCPBaseServerECTP = Association<FCPBaseServerECTPRow>; // profile, element

} // namespace KAV

#endif
