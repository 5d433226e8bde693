#ifndef KAV_SENSORASSOCIATIONS_H
#define KAV_SENSORASSOCIATIONS_H
// The temperature sensor module's three associations: class, the roles of
// the constructor's two ends, and which comes first in the keys.

#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow SystemSensorRow = {"KAV_SystemSensor", "PartComponent", "GroupComponent", FirstEndFirst};
constexpr AssociationRow HostedSensorCollectionRow = {"KAV_HostedSensorCollection", "Antecedent", "Dependent",
                                                      FirstEndFirst};
constexpr AssociationRow MemberOfSensorCollectionRow = {"KAV_MemberOfSensorCollection", "Collection", "Member",
                                                        FirstEndFirst};

using KAV_SystemSensor = Association<SystemSensorRow>;                         // sensor, system
using KAV_HostedSensorCollection = Association<HostedSensorCollectionRow>;     // system, collection
using KAV_MemberOfSensorCollection = Association<MemberOfSensorCollectionRow>; // collection, sensor

} // namespace KAV

#endif
