#ifndef KAV_KAV_CBENCLOSUREASSOCIATIONS_H
#define KAV_KAV_CBENCLOSUREASSOCIATIONS_H
// The two-ended associations of the boxes behind a controller (storage
// enclosure, its location, processor and firmware, drive cage and its
// location) and of the target side of the drive paths (target port and
// endpoint): class, the roles of the constructor's two ends, and which
// comes first in the keys. The processor's firmware carries the status of
// the drives' firmware identities (current, installed, owner upgradeable).

#include "KAV_CBDriveAssociations.h"
#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow CBPhysicalPackageStorageEnclosureRow = {"KAV_CBPhysicalPackageStorageEnclosure",
                                                                 "GroupComponent", "PartComponent", SecondEndFirst};
constexpr AssociationRow CBStorageEnclosureEnclosureLocationRow = {"KAV_CBStorageEnclosureEnclosureLocation",
                                                                   "Element", "PhysicalLocation", SecondEndFirst};
constexpr AssociationRow CBStorageEnclosureStorageEnclosureProcessorRow = {
    "KAV_CBStorageEnclosureStorageEnclosureProcessor", "Antecedent", "Dependent", SecondEndFirst};
constexpr AssociationRow CBArraySystemStorageEnclosureProcessorRow = {"KAV_CBArraySystemStorageEnclosureProcessor",
                                                                      "GroupComponent", "PartComponent",
                                                                      FirstEndFirst};
constexpr AssociationRow CBStorageEnclosureProcessorEnclosureFirmwareRow = {
    "KAV_CBStorageEnclosureProcessorEnclosureFirmware", "Dependent", "Antecedent", FirstEndFirst};
constexpr AssociationRow CBDriveCageDriveCageLocationRow = {"KAV_CBDriveCageDriveCageLocation", "Element",
                                                            "PhysicalLocation", SecondEndFirst};
constexpr AssociationRow CBStorageEnclosureDriveCageRow = {"KAV_CBStorageEnclosureDriveCage", "GroupComponent",
                                                           "PartComponent", SecondEndFirst};
constexpr AssociationRow CBArraySystemTSASPortRow = {"KAV_CBArraySystemTSASPort", "GroupComponent", "PartComponent",
                                                     FirstEndFirst};
constexpr AssociationRow CBArraySystemTSASSCSIProtocolEndpointRow = {"KAV_CBArraySystemTSASSCSIProtocolEndpoint",
                                                                     "Antecedent", "Dependent", FirstEndFirst};
constexpr AssociationRow CBTSASPortTSASSCSIProtocolEndpointRow = {"KAV_CBTSASPortTSASSCSIProtocolEndpoint",
                                                                  "Antecedent", "Dependent", SecondEndFirst};
constexpr AssociationRow CBDiskDriveTSASSCSIProtocolEndpointRow = {"KAV_CBDiskDriveTSASSCSIProtocolEndpoint",
                                                                   "ManagedElement", "AvailableSAP", SecondEndFirst};

// Constructor ends in the comments' order.
using KAV_CBPhysicalPackageStorageEnclosure = Association<CBPhysicalPackageStorageEnclosureRow>; // package, enclosure
using KAV_CBStorageEnclosureEnclosureLocation =
    Association<CBStorageEnclosureEnclosureLocationRow>; // enclosure, location
using KAV_CBStorageEnclosureStorageEnclosureProcessor =
    Association<CBStorageEnclosureStorageEnclosureProcessorRow>; // enclosure, processor
using KAV_CBArraySystemStorageEnclosureProcessor =
    Association<CBArraySystemStorageEnclosureProcessorRow>; // array system, processor
using KAV_CBStorageEnclosureProcessorEnclosureFirmware =
    Association<CBStorageEnclosureProcessorEnclosureFirmwareRow, CBFirmwareIdentityAssociation>; // processor, firmware
using KAV_CBDriveCageDriveCageLocation = Association<CBDriveCageDriveCageLocationRow>;      // cage, location
using KAV_CBStorageEnclosureDriveCage = Association<CBStorageEnclosureDriveCageRow>;        // enclosure, cage
using KAV_CBArraySystemTSASPort = Association<CBArraySystemTSASPortRow>;                    // array system, port
using KAV_CBArraySystemTSASSCSIProtocolEndpoint =
    Association<CBArraySystemTSASSCSIProtocolEndpointRow>; // array system, target endpoint
using KAV_CBTSASPortTSASSCSIProtocolEndpoint =
    Association<CBTSASPortTSASSCSIProtocolEndpointRow>; // target port, target endpoint
using KAV_CBDiskDriveTSASSCSIProtocolEndpoint =
    Association<CBDiskDriveTSASSCSIProtocolEndpointRow>; // drive, target endpoint

} // namespace KAV

#endif
