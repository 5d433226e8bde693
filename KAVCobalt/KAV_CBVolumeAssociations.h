#ifndef KAV_KAV_CBVOLUMEASSOCIATIONS_H
#define KAV_KAV_CBVOLUMEASSOCIATIONS_H
// The associations around a logical drive's volume: its array system, its
// SCSI protocol controller, its setting, its pool, its drives' extents, its
// cache volume, and its redundancy set with the spare and data extents.
// Each row gives the class, the roles of the constructor's two ends and
// which of them comes first in the keys. The classes that add properties
// or own their ends have files of their own.

#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow CBArraySystemStorageVolumeRow = {"KAV_CBArraySystemStorageVolume", "GroupComponent",
                                                          "PartComponent", FirstEndFirst};
constexpr AssociationRow CBSCSIProtocolControllerStorageVolumeRow = {
    "KAV_CBSCSIProtocolControllerStorageVolume", "Antecedent", "Dependent", SecondEndFirst};
constexpr AssociationRow CBStorageVolumeStorageSettingRow = {"KAV_CBStorageVolumeStorageSetting", "ManagedElement",
                                                             "SettingData", FirstEndFirst};
constexpr AssociationRow CBStoragePoolStorageVolumeRow = {"KAV_CBStoragePoolStorageVolume", "Antecedent",
                                                          "Dependent", FirstEndFirst};
constexpr AssociationRow CBStorageExtentStorageVolumeRow = {"KAV_CBStorageExtentStorageVolume", "Antecedent",
                                                            "Dependent", SecondEndFirst};
constexpr AssociationRow CBCacheVolumeStorageVolumeRow = {"KAV_CBCacheVolumeStorageVolume", "Dependent",
                                                          "Antecedent", FirstEndFirst};
constexpr AssociationRow CBSpareExtentStorageRedundancySetRow = {"KAV_CBSpareExtentStorageRedundancySet",
                                                                 "Antecedent", "Dependent", SecondEndFirst};
constexpr AssociationRow CBSpareExtentStorageExtentRow = {"KAV_CBSpareExtentStorageExtent", "Antecedent",
                                                          "Dependent", FirstEndFirst};
constexpr AssociationRow CBStorageRedundancySetStorageExtentRow = {"KAV_CBStorageRedundancySetStorageExtent",
                                                                   "Collection", "Member", FirstEndFirst};

using KAV_CBArraySystemStorageVolume = Association<CBArraySystemStorageVolumeRow>;     // array, volume
using KAV_CBStorageExtentStorageVolume = Association<CBStorageExtentStorageVolumeRow>; // data extent, volume
using KAV_CBSpareExtentStorageRedundancySet =
    Association<CBSpareExtentStorageRedundancySetRow>;                           // spare extent, redundancy set
using KAV_CBSpareExtentStorageExtent = Association<CBSpareExtentStorageExtentRow>; // spare extent, replaced extent
using KAV_CBStorageRedundancySetStorageExtent =
    Association<CBStorageRedundancySetStorageExtentRow>; // redundancy set, data extent

} // namespace KAV

#endif
