/*
 * Defines the drive associations as data: a constexpr row describes each class, and an alias at
 * the end turns the row into a type by passing it to the Association template. A row holds the
 * class name, the role of the first constructor end, the role of the second, and which end leads
 * in the keys. Three aliases also pass CBFirmwareIdentityAssociation, which gives them its extra
 * properties. The ends must be passed in the order the alias comments give, because roles are
 * assigned by position.
 */
#ifndef KAV_KAV_CBDRIVEASSOCIATIONS_H
#define KAV_KAV_CBDRIVEASSOCIATIONS_H
// The two-ended associations of the physical drives: class, the roles of
// the constructor's two ends, and which comes first in the keys. The
// comments name the ends in constructor order.

#include "PathAssociation.h"

namespace KAV {

// A drive's firmware, or its carrier's, is the current one, installed and
// upgradeable by its owner.
class CBFirmwareIdentityAssociation : public EndAssociation {
public:
    static const int CBFirmwareCurrent = 2;
    static const int CBFirmwareInstalled = 6;
    static const int CBFirmwareOwnerUpgrade = 3;
    using EndAssociation::EndAssociation;

protected:
    // Takes effect only for aliases that name this class as their second template argument: the
    // drive firmware association and the two carrier "Element" ones.
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

// Read with its alias comment: the array system is passed first and becomes GroupComponent, the
// drive is passed second and becomes PartComponent, and GroupComponent leads in the keys.
constexpr AssociationRow CBArraySystemDiskDriveRow = {"KAV_CBArraySystemDiskDrive", "GroupComponent", "PartComponent",
                                                      FirstEndFirst};
constexpr AssociationRow CBArraySystemStorageExtentRow = {"KAV_CBArraySystemStorageExtent", "GroupComponent",
                                                          "PartComponent", FirstEndFirst};
// Here the drive is the Antecedent and its extent the Dependent; the firmware rows below give the
// drive the opposite role.
constexpr AssociationRow CBDiskDriveStorageExtentRow = {"KAV_CBDiskDriveStorageExtent", "Antecedent", "Dependent",
                                                        FirstEndFirst};
// Has the roles and key order of the array system's extent row above; only the class name and the
// first end, a pool, differ.
constexpr AssociationRow CBStoragePoolStorageExtentRow = {"KAV_CBStoragePoolStorageExtent", "GroupComponent",
                                                          "PartComponent", FirstEndFirst};
// The drive is still passed first but is the Dependent, with the firmware as Antecedent. Swapping
// the two role names to match the storage extent row would reverse the relation.
constexpr AssociationRow CBDiskDriveDiskDriveFirmwareRow = {"KAV_CBDiskDriveDiskDriveFirmware", "Dependent",
                                                            "Antecedent", FirstEndFirst};
constexpr AssociationRow CBKesloCarrierAppElementFirmwareIdentityRow = {
    "KAV_CBKesloCarrierAppElementFirmwareIdentity", "Dependent", "Antecedent", FirstEndFirst};
// The first end is the array system, not the drive as in the "Element" row above, although the
// firmware is the second end in both. Its alias does without the extra firmware properties.
constexpr AssociationRow CBKesloCarrierAppInstalledFirmwareIdentityRow = {
    "KAV_CBKesloCarrierAppInstalledFirmwareIdentity", "System", "InstalledSoftware", FirstEndFirst};
constexpr AssociationRow CBKesloCarrierBootldrElementFirmwareIdentityRow = {
    "KAV_CBKesloCarrierBootldrElementFirmwareIdentity", "Dependent", "Antecedent", FirstEndFirst};
constexpr AssociationRow CBKesloCarrierBootldrInstalledFirmwareIdentityRow = {
    "KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity", "System", "InstalledSoftware", FirstEndFirst};
// From here three rows put the second end first in the keys. The cage is still passed first as
// GroupComponent, but the package's PartComponent leads. The last field changes only the key
// order, not the roles.
constexpr AssociationRow CBDriveCageDiskPhysicalPackageRow = {"KAV_CBDriveCageDiskPhysicalPackage", "GroupComponent",
                                                              "PartComponent", SecondEndFirst};
// The package is passed first as Antecedent, yet the drive's Dependent key leads.
constexpr AssociationRow CBDiskPhysicalPackageDiskDriveRow = {"KAV_CBDiskPhysicalPackageDiskDrive", "Antecedent",
                                                              "Dependent", SecondEndFirst};
// PhysicalLocation, the second end, leads in the keys, ahead of the package's Element.
constexpr AssociationRow CBDiskPhysicalPackageDiskDriveLocationRow = {"KAV_CBDiskPhysicalPackageDiskDriveLocation",
                                                                      "Element", "PhysicalLocation", SecondEndFirst};
// Back to the first end leading: the drive as ManagedElement, then its statistics as Stats.
constexpr AssociationRow CBDiskDriveMediaAccessStatDataRow = {"KAV_CBDiskDriveMediaAccessStatData", "ManagedElement",
                                                              "Stats", FirstEndFirst};

using KAV_CBArraySystemDiskDrive = Association<CBArraySystemDiskDriveRow>;         // array system, drive
using KAV_CBArraySystemStorageExtent = Association<CBArraySystemStorageExtentRow>; // array system, extent
using KAV_CBDiskDriveStorageExtent = Association<CBDiskDriveStorageExtentRow>;     // drive, extent
using KAV_CBStoragePoolStorageExtent = Association<CBStoragePoolStorageExtentRow>; // pool, extent
using KAV_CBDiskDriveDiskDriveFirmware =
    Association<CBDiskDriveDiskDriveFirmwareRow, CBFirmwareIdentityAssociation>; // drive, firmware
using KAV_CBKesloCarrierAppElementFirmwareIdentity =
    Association<CBKesloCarrierAppElementFirmwareIdentityRow, CBFirmwareIdentityAssociation>; // drive, firmware
using KAV_CBKesloCarrierAppInstalledFirmwareIdentity =
    Association<CBKesloCarrierAppInstalledFirmwareIdentityRow>; // array system, firmware
using KAV_CBKesloCarrierBootldrElementFirmwareIdentity =
    Association<CBKesloCarrierBootldrElementFirmwareIdentityRow, CBFirmwareIdentityAssociation>; // drive, firmware
using KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity =
    Association<CBKesloCarrierBootldrInstalledFirmwareIdentityRow>;                           // array system, firmware
using KAV_CBDriveCageDiskPhysicalPackage = Association<CBDriveCageDiskPhysicalPackageRow>; // cage, package
using KAV_CBDiskPhysicalPackageDiskDrive = Association<CBDiskPhysicalPackageDiskDriveRow>; // package, drive
using KAV_CBDiskPhysicalPackageDiskDriveLocation =
    Association<CBDiskPhysicalPackageDiskDriveLocationRow>;                                // package, location
using KAV_CBDiskDriveMediaAccessStatData = Association<CBDiskDriveMediaAccessStatDataRow>; // drive, statistics

} // namespace KAV

#endif
