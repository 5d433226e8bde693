#ifndef KAV_KAV_FANASSOCIATIONS_H
#define KAV_KAV_FANASSOCIATIONS_H
// The fan module's twelve associations: class, the roles of the
// constructor's two ends, and which comes first in the keys.

#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow RealizesFanRow = {"KAV_RealizesFan", "Dependent", "Antecedent", FirstEndFirst};
constexpr AssociationRow SystemPhysicalFanRow = {"KAV_SystemPhysicalFan", "PartComponent", "GroupComponent",
                                                 SecondEndFirst};
constexpr AssociationRow SystemFanRow = {"KAV_SystemFan", "PartComponent", "GroupComponent", SecondEndFirst};
constexpr AssociationRow HostedFanRedundancySetRow = {"KAV_HostedFanRedundancySet", "OwnedElement", "OwningElement",
                                                      SecondEndFirst};
constexpr AssociationRow MemberOfFanRedundancyRow = {"KAV_MemberOfFanRedundancy", "Member", "Collection",
                                                     FirstEndFirst};
constexpr AssociationRow HostedFanCollectionRow = {"KAV_HostedFanCollection", "Dependent", "Antecedent",
                                                   SecondEndFirst};
constexpr AssociationRow MemberOfFanCollectionRow = {"KAV_MemberOfFanCollection", "Member", "Collection",
                                                     FirstEndFirst};
constexpr AssociationRow FanElementLocationRow = {"KAV_FanElementLocation", "PhysicalLocation", "Element",
                                                  FirstEndFirst};
constexpr AssociationRow FanInSlotRow = {"KAV_FanInSlot", "Dependent", "Antecedent", FirstEndFirst};
constexpr AssociationRow SystemFanSlotRow = {"KAV_SystemFanSlot", "PartComponent", "GroupComponent", SecondEndFirst};
constexpr AssociationRow AssociatedFanSensorRow = {"KAV_AssociatedFanSensor", "Dependent", "Antecedent",
                                                   SecondEndFirst};
constexpr AssociationRow SystemFanSensorRow = {"KAV_SystemFanSensor", "PartComponent", "GroupComponent",
                                               SecondEndFirst};

using KAV_RealizesFan = Association<RealizesFanRow>;                       // fan, module
using KAV_SystemPhysicalFan = Association<SystemPhysicalFanRow>;           // module, chassis
using KAV_SystemFan = Association<SystemFanRow>;                           // fan, system
using KAV_HostedFanRedundancySet = Association<HostedFanRedundancySetRow>; // set, system
using KAV_MemberOfFanRedundancy = Association<MemberOfFanRedundancyRow>;   // fan, set
using KAV_HostedFanCollection = Association<HostedFanCollectionRow>;       // collection, system
using KAV_MemberOfFanCollection = Association<MemberOfFanCollectionRow>;   // fan, collection
using KAV_FanElementLocation = Association<FanElementLocationRow>;         // location, module
using KAV_FanInSlot = Association<FanInSlotRow>;                           // module, slot
using KAV_SystemFanSlot = Association<SystemFanSlotRow>;                   // slot, chassis
using KAV_AssociatedFanSensor = Association<AssociatedFanSensorRow>;       // fan, sensor
using KAV_SystemFanSensor = Association<SystemFanSensorRow>;               // sensor, system

} // namespace KAV

#endif
