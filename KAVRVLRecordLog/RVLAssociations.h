#ifndef KAV_RVLASSOCIATIONS_H
#define KAV_RVLASSOCIATIONS_H
// The event log's two associations: the log to each of its entries, and
// the log to the central computer system. Both ends are paths taken when
// the instances are built; they are rebuilt with the log.

#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow RVLLogManagesRecordRow = {"KAV_RVLLogManagesRecord", "Log", "Record", FirstEndFirst};
constexpr AssociationRow RVLUseOfLogRow = {"KAV_RVLUseOfLog", "Antecedent", "Dependent", FirstEndFirst};

using KAV_RVLLogManagesRecord = Association<RVLLogManagesRecordRow>; // log, entry
using KAV_RVLUseOfLog = Association<RVLUseOfLogRow>;                 // log, computer system

} // namespace KAV

#endif
