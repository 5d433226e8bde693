#ifndef KAV_FCHBAASSOCIATIONS_H
#define KAV_FCHBAASSOCIATIONS_H
// The Fibre Channel module's two-ended associations: class, the roles of
// the constructor's two ends, and which comes first in the keys. Every end
// is the managed object itself, whose path is asked afresh at each call,
// but the central computer system and the host's PCI device, which other
// modules publish and whose paths are kept.

#include "PathAssociation.h"

namespace KAV {

#define KAV_FC_ROW(cls, first, second, order) constexpr AssociationRow cls##Row = {#cls, first, second, order}
KAV_FC_ROW(KAV_FCHBAFCPortFCPortStatistics, "ManagedElement", "Stats", FirstEndFirst);      // port, statistics
KAV_FC_ROW(KAV_FCHBAComputerSystemLogicalPortGroup, "Antecedent", "Dependent", FirstEndFirst); // system, group
KAV_FC_ROW(KAV_FCHBAFCPortLogicalPortGroup, "Collection", "Member", FirstEndFirst);         // group, port
KAV_FC_ROW(KAV_FCHBAComputerSystemSCSIProtocolController, "GroupComponent", "PartComponent",
           FirstEndFirst);                                                                       // system, controller
KAV_FC_ROW(KAV_FCHBASCSIProtocolControllerFCPort, "Antecedent", "Dependent", FirstEndFirst);    // controller, port
KAV_FC_ROW(KAV_FCHBAFCPortSCSIProtocolEndpoint, "Dependent", "Antecedent", SecondEndFirst);     // endpoint, port
KAV_FC_ROW(KAV_FCHBASystemServiceAccessPoint, "Antecedent", "Dependent", FirstEndFirst);        // system, endpoint
KAV_FC_ROW(KAV_FCHBAPortControllerFCPort, "Antecedent", "Dependent", SecondEndFirst);           // controller, port
KAV_FC_ROW(KAV_FCHBAComputerSystemFCPort, "GroupComponent", "PartComponent", FirstEndFirst);    // system, port
KAV_FC_ROW(KAV_FCHBAGroupHostedCollection, "Antecedent", "Dependent", SecondEndFirst);  // central system, collection
KAV_FC_ROW(KAV_FCHBAConcreteIdentity, "SystemElement", "SameElement", FirstEndFirst);   // central system, FC system
KAV_FC_ROW(KAV_FCHBAComputerSystemPortController, "GroupComponent", "PartComponent", FirstEndFirst); // system, ctl
KAV_FC_ROW(KAV_FCHBAPortControllerPCIDevice, "SameElement", "SystemElement", SecondEndFirst); // controller, PCI
KAV_FC_ROW(KAV_FCHBAPhysicalPackagePortController, "Dependent", "Antecedent", FirstEndFirst); // controller, package
KAV_FC_ROW(KAV_FCHBASystemPackaging, "Dependent", "Antecedent", FirstEndFirst);               // system, package
KAV_FC_ROW(KAV_FCHBAProductPhysicalComponent, "PartComponent", "GroupComponent", SecondEndFirst); // package, product
KAV_FC_ROW(KAV_FCHBAPhysicalElementLocation, "Element", "PhysicalLocation", SecondEndFirst);  // package, location
KAV_FC_ROW(KAV_FCHBASoftwareIdentityDrvPortController, "Dependent", "Antecedent", FirstEndFirst); // controller, drv
KAV_FC_ROW(KAV_FCHBAComputerSystemSoftwareIdentityDrv, "InstalledSoftware", "System", FirstEndFirst); // drv, system
KAV_FC_ROW(KAV_FCHBAPortControllerFirmwareIdentityFW, "Dependent", "Antecedent", FirstEndFirst);   // controller, fw
KAV_FC_ROW(KAV_FCHBAPortControllerFirmwareIdentityBIOS, "Dependent", "Antecedent", FirstEndFirst); // controller, rom
#undef KAV_FC_ROW

#define KAV_FC_ASSOCIATION(cls) using cls = Association<cls##Row>
KAV_FC_ASSOCIATION(KAV_FCHBAFCPortFCPortStatistics);
KAV_FC_ASSOCIATION(KAV_FCHBAComputerSystemLogicalPortGroup);
KAV_FC_ASSOCIATION(KAV_FCHBAFCPortLogicalPortGroup);
KAV_FC_ASSOCIATION(KAV_FCHBAComputerSystemSCSIProtocolController);
KAV_FC_ASSOCIATION(KAV_FCHBASCSIProtocolControllerFCPort);
KAV_FC_ASSOCIATION(KAV_FCHBAFCPortSCSIProtocolEndpoint);
KAV_FC_ASSOCIATION(KAV_FCHBASystemServiceAccessPoint);
KAV_FC_ASSOCIATION(KAV_FCHBAPortControllerFCPort);
KAV_FC_ASSOCIATION(KAV_FCHBAComputerSystemFCPort);
KAV_FC_ASSOCIATION(KAV_FCHBAGroupHostedCollection);
KAV_FC_ASSOCIATION(KAV_FCHBAConcreteIdentity);
KAV_FC_ASSOCIATION(KAV_FCHBAComputerSystemPortController);
KAV_FC_ASSOCIATION(KAV_FCHBAPortControllerPCIDevice);
KAV_FC_ASSOCIATION(KAV_FCHBAPhysicalPackagePortController);
KAV_FC_ASSOCIATION(KAV_FCHBASystemPackaging);
KAV_FC_ASSOCIATION(KAV_FCHBAProductPhysicalComponent);
KAV_FC_ASSOCIATION(KAV_FCHBAPhysicalElementLocation);
KAV_FC_ASSOCIATION(KAV_FCHBASoftwareIdentityDrvPortController);
KAV_FC_ASSOCIATION(KAV_FCHBAComputerSystemSoftwareIdentityDrv);
KAV_FC_ASSOCIATION(KAV_FCHBAPortControllerFirmwareIdentityFW);
KAV_FC_ASSOCIATION(KAV_FCHBAPortControllerFirmwareIdentityBIOS);
#undef KAV_FC_ASSOCIATION

} // namespace KAV

#endif
