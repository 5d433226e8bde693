/*
 * Names the integer codes that the state fields of a volume record hold. Zero stands for the
 * unknown state in each enumeration, and the record's fields start there. The fixed 32-bit type
 * lets a field carry a code without a name here, so code that switches on one needs a default
 * case. The enumerators are unscoped and share one namespace, which is why they carry long
 * prefixes.
 */
#ifndef KAV_COBALT_LOGICAL_DISK_ENUMS_H
#define KAV_COBALT_LOGICAL_DISK_ENUMS_H
// The enumerations of the logical-disk value record (32-bit values).

#include <cstdint>

// The codes form two ranges, 0 to 4 and 0x8000 upwards, so they cannot index a text table
// directly.
enum CobaltLogicalDiskStatusEnum : int32_t {
    CobaltLogicalDiskStatusUnknown = 0,
    CobaltLogicalDiskStatusOther = 1,
    CobaltLogicalDiskStatusOk = 2,
    CobaltLogicalDiskStatusFailed = 3,
    CobaltLogicalDiskStatusAllPathsFailed = 4,
    // 0x8000 is 32768, positive in 32 bits; squeezed into a signed 16-bit variable it would turn
    // negative and match no name.
    CobaltLogicalDiskStatusBadDriveConnection = 0x8000,
    CobaltLogicalDiskStatusCurrentlyExpanding = 0x8001,
    CobaltLogicalDiskStatusOverHeating = 0x8002,
    CobaltLogicalDiskStatusWasOverHeating = 0x8003,
    CobaltLogicalDiskStatusInterimRecovery = 0x8004,
    CobaltLogicalDiskStatusNotConfigured = 0x8005,
    CobaltLogicalDiskStatusNotYetAvailable = 0x8006,
    CobaltLogicalDiskStatusExpansionQueued = 0x8007,
    CobaltLogicalDiskStatusReadyForRecovery = 0x8008,
    CobaltLogicalDiskStatusCurrentlyRecovering = 0x8009,
    CobaltLogicalDiskStatusWrongDeviceReplaced = 0x800a,
    CobaltLogicalDiskStatusEraseInProgress = 0x800b,
    CobaltLogicalDiskStatusEraseCompleted = 0x800c,
    CobaltLogicalDiskStatusPhysicalPathInError = 0x800d,
    CobaltLogicalDiskStatusNoAccessEncryptedWithNoControllerKey = 0x800e,
    // The numbering goes from 0x800e to 0x8010, so 0x800f has no name and the values cannot be
    // derived by counting.
    CobaltLogicalDiskStatusNoAccessEncryptedWithControllerEncryptionNotEnabled = 0x8010,
    CobaltLogicalDiskStatusTransformingFromUnencryptedToEncrypted = 0x8011,
    CobaltLogicalDiskStatusNewLogicalDriveKeyRekeyInProgress = 0x8012,
    CobaltLogicalDiskStatusUnencryptedToEncryptedTransformationNotStarted = 0x8013,
    CobaltLogicalDiskStatusNewLogicalDriveKeyRekeyRequestReceived = 0x8014,
    CobaltLogicalDiskStatusScsiIdConflict = 0x8015,
    CobaltLogicalDiskStatusEjected = 0x8016,
    CobaltLogicalDiskStatusFPIInProgress = 0x8017,
    CobaltLogicalDiskStatusFPIPending = 0x8018,
};

// The values are running numbers, not RAID levels: RAID5 happens to be 5, but RAID6 is 7 and
// RAID50 is 8. Convert by name, not by arithmetic.
enum CobaltLogicalToleranceEnum : int32_t {
    CobaltLogicalToleranceUnknown = 0,
    CobaltLogicalToleranceRAID0 = 1,
    CobaltLogicalToleranceRAID1 = 2,
    CobaltLogicalToleranceRAID1Plus0 = 3,
    CobaltLogicalToleranceRAID4 = 4,
    CobaltLogicalToleranceRAID5 = 5,
    CobaltLogicalToleranceRAID5Plus1 = 6,
    CobaltLogicalToleranceRAID6 = 7,
    CobaltLogicalToleranceRAID50 = 8,
    CobaltLogicalToleranceRAID60 = 9,
    CobaltLogicalToleranceRAID1KTR = 10,
    CobaltLogicalToleranceRAID10KTR = 11,
    CobaltLogicalToleranceRAIDRAM = 12,
    // Differs from Unknown: 13 says that there is no RAID, 0 that the level is not known.
    CobaltLogicalToleranceNoRAID = 13,
};

// Here 1 means enabled, while the SSD Fastlane enumeration uses 1 for Other and 2 for enabled, so
// raw numbers must not be carried from one to the other.
enum CobaltAcceleratorStatusEnum : int32_t {
    CobaltLogicalDiskAcceleratorStatusUnknown = 0,
    CobaltLogicalDiskAcceleratorStatusEnabled = 1,
    CobaltLogicalDiskAcceleratorStatusDisabled = 2,
};

enum CobaltLogicalDiskVolumeTypeEnum : int32_t {
    CobaltLogicalDiskVolumeTypeUnKnown = 0,
    CobaltLogicalDiskVolumeTypeOther = 1,
    CobaltLogicalDiskVolumeTypeDataLUN = 2,
    CobaltLogicalDiskVolumeTypeCacheLUN = 3,
};

enum CobaltLogicalDiskVolCacheStateEnum : int32_t {
    CobaltLogicalDiskVolCacheStateUnknown = 0,
    CobaltLogicalDiskVolCacheStateOther = 1,
    CobaltLogicalDiskVolCacheStateFullyFunctional = 2,
    CobaltLogicalDiskVolCacheStateLimited = 3,
    CobaltLogicalDiskVolCacheStateCacheLUNOffline = 4,
    CobaltLogicalDiskVolCacheStatePrimaryLUNOffline = 5,
    CobaltLogicalDiskVolCacheStateNotConfigured = 6,
    CobaltLogicalDiskVolCacheStateCacheDataFlushedFromDDR = 7,
    CobaltLogicalDiskVolCacheStateStillBeingConfigured = 8,
};

// The numbers equal those of EncryptionPDStatusEnum, but the types are distinct, so assigning a
// drive's state to a volume needs a cast.
enum EncryptionLDStatusEnum : int32_t {
    EncryptionLDStatusUnknown = 0,
    EncryptionLDStatusOther = 1,
    EncryptionLDStatusEncrypted = 2,
    // Not encrypted is 3, so a test for non-zero does not tell whether a volume is encrypted;
    // compare with the Encrypted value.
    EncryptionLDStatusNotEncrypted = 3,
};

// The first two names do not mention Fastlane, although they belong to this type and are visible
// globally.
enum CobaltLogicalSSDFastlaneStatusEnum : int32_t {
    CobaltLogicalUnknow = 0,
    CobaltLogicalOther = 1,
    CobaltLogicalSSDFastlaneEnabled = 2,
    CobaltLogicalSSDFastlaneDisabled = 3,
    CobaltLogicalUpdateDriver = 4,
};

// Configured paths have two values, 3 and 4, so a check for "configured" has to accept both.
enum CobaltLogicalDriveMultiPathAccess : int32_t {
    CobaltLogicalDiskMultiPathUnknown = 0,
    CobaltLogicalDiskMultiPathNotSupported = 1,
    CobaltLogicalDiskMultiPathNotConfigured = 2,
    CobaltLogicalDiskMultiPathConfiguredRedundant = 3,
    CobaltLogicalDiskMultiPathConfiguredNonRedundant = 4,
};

#endif
