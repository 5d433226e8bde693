/*
 * Names the integer codes for the state of a physical drive, as held by the drive record and
 * turned into text by its ToStr methods. Several enumerations double as indexes into text tables,
 * so their numbering and the table order must change together. Most start with an unknown state at
 * zero, but the authentication status and the failure reason do not, so zero-filled data does not
 * mean "unknown" everywhere.
 */
#ifndef KAV_COBALT_PHYSICAL_DISK_ENUMS_H
#define KAV_COBALT_PHYSICAL_DISK_ENUMS_H
// The enumerations of the physical-disk value record (32-bit values).

#include <cstdint>

// The codes come in two ranges, 0 to 4 and 0x8000 to 0x8007. diskStatusToStr needs a case for a
// new code, or it shows as "Unknown".
enum CobaltPhysicalDiskStatusEnum : int32_t {
    CobaltPhysicalDiskStatusUnknown = 0,
    CobaltPhysicalDiskStatusOK = 1,
    CobaltPhysicalDiskStatusPredictiveFailure = 2,
    CobaltPhysicalDiskStatusError = 3,
    // Shown with the same "Disk Error" text as Error, so code that must tell the two apart has to
    // compare the value.
    CobaltPhysicalDiskStatusAllPathsFailed = 4,
    // From here on the numbers clash in meaning with the volume status: 0x8001 is an erase in
    // progress here but an expansion there. A raw code needs its type beside it.
    CobaltPhysicalDiskStatusQueuedForSecureErase = 0x8000,
    CobaltPhysicalDiskStatusEraseInProgress = 0x8001,
    CobaltPhysicalDiskStatusEraseCompleted = 0x8002,
    CobaltPhysicalDiskStatusPhysicalPathInError = 0x8003,
    CobaltPhysicalDiskStatusTransientDataDrive = 0x8004,
    CobaltPhysicalDiskStatusRebuild = 0x8005,
    // A status of the drive as a whole, separate from the wear status, where worn out is 5.
    CobaltPhysicalDiskStatusSSDWearOut = 0x8006,
    CobaltPhysicalDiskStatusNotAuthenticated = 0x8007,
};

// The values index the wear texts. From 2 upwards they rise in the order of severity that
// getSSDWearStatus tests from the top down.
enum CobaltPhysicalDiskSSDWearStatusEnum : int32_t {
    // getSSDWearStatus does not return this value; a drive without wear is reported as OK.
    CobaltPhysicalDiskSSDWearStatusUnknown = 0,
    CobaltPhysicalDiskSSDWearStatusOK = 1,
    // Depends on the projected days left, not on a share of endurance, so a drive can reach it
    // well before 95 percent is used.
    CobaltPhysicalDiskSSDWearStatus56DayThreshold = 2,
    CobaltPhysicalDiskSSDWearStatus5PercentThreshold = 3,
    CobaltPhysicalDiskSSDWearStatus2PercentThreshold = 4,
    CobaltPhysicalDiskSSDWearStatusWearOut = 5,
};

// Indexes the configuration texts; a new value needs a text at the same position.
enum CobaltPhysicalDiskConfigEnum : int32_t {
    CobaltPhysicalDiskConfigUnknown = 0,
    CobaltPhysicalDiskConfigUnconfigured = 1,
    CobaltPhysicalDiskConfigData = 2,
    CobaltPhysicalDiskConfigSpare = 3,
    CobaltPhysicalDiskConfigNonRAID = 4,
};

// The plain and the logical kinds are separate values, so a check for SATA has to accept both 2
// and 4, and one for SAS both 3 and 5.
enum CobaltPhysicalDiskInterfaceEnum : int32_t {
    CobaltPhysicalDiskInterfaceUnknown = 0,
    CobaltPhysicalDiskInterfaceParallel = 1,
    CobaltPhysicalDiskInterfaceSATA = 2,
    CobaltPhysicalDiskInterfaceSAS = 3,
    CobaltPhysicalDiskInterfaceSATALogical = 4,
    CobaltPhysicalDiskInterfaceSASLogical = 5,
};

enum CobaltPhysicalDiskPlacementEnum : int32_t {
    CobaltPhysicalDiskPlacementUnknown = 0,
    CobaltPhysicalDiskPlacementInternal = 1,
    CobaltPhysicalDiskPlacementExternal = 2,
};

// The values jump from 1 to 8 and 16, so they cannot serve as positions in a table like those of
// the interface or placement.
enum CobaltPhysicalDiskNegotiatedDataWidthEnum : int32_t {
    CobaltPhysicalDiskNegotiatedDataWidthUnknown = 0,
    CobaltPhysicalDiskNegotiatedDataWidthSerial = 1,
    CobaltPhysicalDiskNegotiatedDataWidthNarrow = 8,
    CobaltPhysicalDiskNegotiatedDataWidthWide = 16,
};

// Zero means that authentication is not supported, which is also the initial value in the drive
// record. As 1 means not authenticated, a non-zero test does not show success.
enum CobaltPhysicalDiskAuthStatusEnum : int32_t {
    CobaltPhysicalDiskAuthStatusNotSupported = 0,
    CobaltPhysicalDiskAuthStatusNotAuthenticated = 1,
    CobaltPhysicalDiskAuthStatusAuthenticated = 2,
    CobaltPhysicalDiskAuthStatusOther = 3,
};

// The values index the encryption texts, and both Encrypted and NotEncrypted are non-zero, so
// compare by name.
enum EncryptionPDStatusEnum : int32_t {
    EncryptionPDStatusUnknown = 0,
    EncryptionPDStatusOther = 1,
    EncryptionPDStatusEncrypted = 2,
    EncryptionPDStatusNotEncrypted = 3,
};

// Zero means that there was no failure, and the unknown reason is 255, with which a drive record
// starts. A reason read from zeroed memory would therefore claim "None". Each code needs its own
// entry in the word table, since the text is found by number.
enum CobaltPhysicalDiskLastFailureReasonEnum : int32_t {
    CobaltPhysicalDiskLastFailureReasonNone = 0,
    CobaltPhysicalDiskLastFailureReasonTooSmallInLoadConfig = 1,
    CobaltPhysicalDiskLastFailureReasonErrorErasingRIS = 2,
    CobaltPhysicalDiskLastFailureReasonErrorSavingRIS = 3,
    CobaltPhysicalDiskLastFailureReasonFailDriveCommand = 4,
    CobaltPhysicalDiskLastFailureReasonMarkBadFailed = 5,
    CobaltPhysicalDiskLastFailureReasonMarkBadFailedInFinishRemap = 6,
    CobaltPhysicalDiskLastFailureReasonTimeout = 7,
    CobaltPhysicalDiskLastFailureReasonAutosenseFailed = 8,
    // 9 has no name, so the list cannot be counted through; diskLastFailureReasonToStr shows such
    // a code as "Unrecognized" with its number.
    CobaltPhysicalDiskLastFailureReasonMediumError = 10,
    CobaltPhysicalDiskLastFailureReasonNotReadyBadSense = 11,
    CobaltPhysicalDiskLastFailureReasonNotReady = 12,
    CobaltPhysicalDiskLastFailureReasonHardwareError = 13,
    CobaltPhysicalDiskLastFailureReasonAbortedCommand = 14,
    CobaltPhysicalDiskLastFailureReasonWriteProtected = 15,
    CobaltPhysicalDiskLastFailureReasonSpinUpFailureInRecover = 16,
    CobaltPhysicalDiskLastFailureReasonRebuildWriteError = 17,
    CobaltPhysicalDiskLastFailureReasonToSmallInHotPlug = 18,
    CobaltPhysicalDiskLastFailureReasonBusResetRecoveryAborted = 19,
    CobaltPhysicalDiskLastFailureReasonRemovedInHotPlug = 20,
    CobaltPhysicalDiskLastFailureReasonInitRequestSenseFailed = 21,
    CobaltPhysicalDiskLastFailureReasonInitStartUnitFailed = 22,
    CobaltPhysicalDiskLastFailureReasonInquiryFailed = 23,
    CobaltPhysicalDiskLastFailureReasonNonDiskDevice = 24,
    CobaltPhysicalDiskLastFailureReasonReadCapacityFailed = 25,
    CobaltPhysicalDiskLastFailureReasonInvalidBlockSize = 26,
    CobaltPhysicalDiskLastFailureReasonHotPlugRequestSenseFailed = 27,
    CobaltPhysicalDiskLastFailureReasonHotPlugStartUnitFailed = 28,
    CobaltPhysicalDiskLastFailureReasonWriteErroAfterRemapFailed = 29,
    CobaltPhysicalDiskLastFailureReasonInitResetRecoveryAborted = 30,
    CobaltPhysicalDiskLastFailureReasonDeferredWriteError = 31,
    CobaltPhysicalDiskLastFailureReasonMissingInSaveRIS = 32,
    CobaltPhysicalDiskLastFailureReasonWrongReplace = 33,
    CobaltPhysicalDiskLastFailureReasonGDBVPDInquiryFailed = 34,
    CobaltPhysicalDiskLastFailureReasonGPDModeSenseFailed = 35,
    CobaltPhysicalDiskLastFailureReasonDriveNotIn48BitMode = 36,
    CobaltPhysicalDiskLastFailureReasonDriveTypeMixInHotPlug = 37,
    CobaltPhysicalDiskLastFailureReasonDriveTypeMixInLoadCfg = 38,
    // The printed word is spelled differently from this name, so a search through logs has to use
    // the word from the table.
    CobaltPhysicalDiskLastFailureReasonProtocolAdapterFailed = 39,
    CobaltPhysicalDiskLastFailureReasonFaultyIdBayEmpty = 40,
    CobaltPhysicalDiskLastFailureReasonFaultyIdBayOccupied = 41,
    CobaltPhysicalDiskLastFailureReasonFaultyIdInvalidBay = 42,
    CobaltPhysicalDiskLastFailureReasonWriteRetriesFailed = 43,
    // 44 to 47 are left out, as are 57 to 63 and 67 to 127 further down.
    CobaltPhysicalDiskLastFailureReasonInvalidTargetTsh = 48,
    CobaltPhysicalDiskLastFailureReasonChimHungBus = 49,
    CobaltPhysicalDiskLastFailureReasonHotpDomainValidationFailed = 50,
    CobaltPhysicalDiskLastFailureReasonInitDomainValidationFailed = 51,
    CobaltPhysicalDiskLastFailureReasonInitHotpProbeFailed = 52,
    CobaltPhysicalDiskLastFailureReasonChimScanFailed = 53,
    CobaltPhysicalDiskLastFailureReasonQueueFullOnZero = 54,
    CobaltPhysicalDiskLastFailureReasonSmartErrorReported = 55,
    CobaltPhysicalDiskLastFailureReasonPhyResetFailed = 56,
    CobaltPhysicalDiskLastFailureReasonOnlyOneCtrlCanSeeDrive = 64,
    CobaltPhysicalDiskLastFailureReasonKcVolumeFailed = 65,
    CobaltPhysicalDiskLastFailureReasonUnexpectedReplacement = 66,
    // The four offline reasons run from 128 to 131, or 0x80 to 0x83 in the printed text.
    CobaltPhysicalDiskLastFailureReasonOfflineErase = 128,
    CobaltPhysicalDiskLastFailureReasonOfflineTooSmall = 129,
    CobaltPhysicalDiskLastFailureReasonOfflineDriveTypeMix = 130,
    CobaltPhysicalDiskLastFailureReasonOfflineEraseComplete = 131,
    // The largest code that fits one byte, printed as "Unknown(0xff)". A code missing from the
    // table prints "Unrecognized" instead, so the two stay distinct.
    CobaltPhysicalDiskLastFailureReasonUnknown = 255,
};

#endif
