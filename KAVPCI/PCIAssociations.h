#ifndef KAV_PCIASSOCIATIONS_H
#define KAV_PCIASSOCIATIONS_H
// The PCI module's five associations, each of two paths fixed when the
// module was built: class, the roles of the constructor's two ends, and
// which comes first in the keys.

#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow PCICardInSlotRow = {"KAV_PCICardInSlot", "Antecedent", "Dependent", FirstEndFirst};
constexpr AssociationRow PCISlotElementLocationRow = {"KAV_PCISlotElementLocation", "Element", "PhysicalLocation",
                                                      SecondEndFirst};
constexpr AssociationRow RealizesPCIDeviceRow = {"KAV_RealizesPCIDevice", "Antecedent", "Dependent", SecondEndFirst};
constexpr AssociationRow SystemPCIDeviceRow = {"KAV_SystemPCIDevice", "GroupComponent", "PartComponent",
                                               FirstEndFirst};
constexpr AssociationRow SystemPCISlotRow = {"KAV_SystemPCISlot", "GroupComponent", "PartComponent", FirstEndFirst};

using KAV_PCICardInSlot = Association<PCICardInSlotRow>;                   // slot, card
using KAV_PCISlotElementLocation = Association<PCISlotElementLocationRow>; // slot, slot location
using KAV_RealizesPCIDevice = Association<RealizesPCIDeviceRow>;           // card, device
using KAV_SystemPCIDevice = Association<SystemPCIDeviceRow>;               // computer system, device
using KAV_SystemPCISlot = Association<SystemPCISlotRow>;                   // chassis, slot

} // namespace KAV

#endif
