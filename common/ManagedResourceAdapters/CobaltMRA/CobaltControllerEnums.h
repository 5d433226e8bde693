/*
 * Gives the record's enumerated fields their numbers. Zero stands for "unknown" in each type
 * except cacheStateEnum, where it is None, so zero-filled storage reads as "no information". The
 * explicit int32_t base fixes the size and allows any 32-bit number to be cast in, named or not.
 * The numbering is not uniform between the types, so convert by name and never by casting one enum
 * to another. The enumerators are unscoped and share the enclosing namespace, which is why they
 * carry long prefixes.
 */
#ifndef KAV_COBALT_ENUMS_H
#define KAV_COBALT_ENUMS_H
// The enumerations of the array controller value record (32-bit values).

#include <cstdint>

enum controllerTypeEnum : int32_t {
    controllerTypeUnknown = 0,
    controllerTypeParallelSCSI = 1,
    controllerTypeSAS = 2,
    controllerTypeSATA = 3,
};

// Here 1 is OK and 2 is Degraded, while in controllerStatusEnum 1 is Other and 2 is OK. The same
// raw number therefore reads differently in the two status fields.
enum controllerOperationalStatusEnum : int32_t {
    controllerOperationalStatusUnknown = 0,
    controllerOperationalStatusOK = 1,
    controllerOperationalStatusDegraded = 2,
    controllerOperationalStatusError = 3,
    controllerOperationalRemoved = 4,
};

enum controllerStatusEnum : int32_t {
    controllerStatusUnknown = 0,
    controllerStatusOther = 1,
    controllerStatusOK = 2,
    controllerStatusError = 3,
};

// No is 2 and thus nonzero, so testing a value as a boolean would take No for true. Compare with
// the named values; the same goes for the two cache Yes/No types below.
enum DPGSupportedTypeEnum : int32_t {
    DPGSupportedTypeUnknown = 0,
    DPGSupportedTypeYes = 1,
    DPGSupportedTypeNo = 2,
    DPGSupportedTypeNA = 3,
};

enum batteryStatusEnum : int32_t {
    batteryStatusUnknown = 0,
    batteryStatusOK = 1,
    batteryStatusFailed = 2,
    batteryStatusNotFullyCharged = 3,
    batteryStatusNotPresent = 4,
};

enum cacheBackupPowerSourceEnum : int32_t {
    cacheBackupPowerSourceUnknown = 0,
    cacheBackupPowerSourceAccelBattery = 1,
    cacheBackupPowerSourceAccelCapacitor = 2,
    cacheBackupPowerSourceNotApplicable = 3,
};

enum cacheBoardPresentEnum : int32_t {
    cacheBoardPresentUnknown = 0,
    cacheBoardPresentYes = 1,
    cacheBoardPresentNo = 2,
    cacheBoardPresentNA = 3,
};

enum cacheHasBatteryEnum : int32_t {
    cacheHasBatteryUnknown = 0,
    cacheHasBatteryYes = 1,
    cacheHasBatteryNo = 2,
    cacheHasBatteryNA = 3,
};

// The numbers do not follow the priority order: MediumHigh is 5, above High at 3 and NA at 4. A
// comparison with < or > would rank it wrongly.
enum rebuildPriorityEnum : int32_t {
    rebuildPriorityUnknown = 0,
    rebuildPriorityLow = 1,
    rebuildPriorityMedium = 2,
    rebuildPriorityHigh = 3,
    rebuildPriorityNA = 4,
    rebuildPriorityMediumHigh = 5,
};

// Shares the numbers 0 to 4 with rebuildPriorityEnum but has no counterpart for its value 5, so a
// rebuild priority cannot simply be cast to this type.
enum expandPriorityEnum : int32_t {
    expandPriorityUnknown = 0,
    expandPriorityLow = 1,
    expandPriorityMedium = 2,
    expandPriorityHigh = 3,
    expandPriorityNA = 4,
};

enum cacheStatusEnum : int32_t {
    cacheStatusUnknown = 0,
    cacheStatusOK = 1,
    cacheStatusTemporarilyDisabled = 2,
    cacheStatusPermanentlyDisabled = 3,
    cacheStatusNotConfigured = 4,
};

enum readCacheStatusEnum : int32_t {
    readCacheStatusUnKnown = 0,
    readCacheStatusOK = 1,
    readCacheStatusReadAllocationError = 2,
};

// The values run from 0 to 34 without a gap. Append new states after 34, since renumbering would
// change the meaning of stored numbers.
enum cacheStateEnum : int32_t {
    cacheStateNone = 0,
    cacheStateOK = 1,
    cacheStateRedundantControllerSizeMismatch = 2,
    cacheStateCacheDisabledExpandInProgress = 3,
    cacheStateCacheDisableLowBatteries = 4,
    cacheStateCacheDisabledLowResources = 5,
    cacheStateErrorReadingCacheBoard = 6,
    cacheStateRequiresRebootToEnableCache = 7,
    cacheStateDisabledRunZKT = 8,
    cacheStateDisabledSnapshotInProgress = 9,
    cacheStateErrorWritingCacheBoard = 10,
    cacheStateWrongCacheBoardAttached = 11,
    cacheStatePossibleDataLossFromLowBattery = 12,
    cacheStateErrorDetectedRunZKT = 13,
    cacheStateValidDataInCacheBoardFound = 14,
    cacheStateCapacitorChargeLow = 15,
    cacheStateCapacitorNotAttached = 16,
    cacheStateCapacitorBackupOperationFailed = 17,
    cacheStateCapacitorRestoreOperationFailed = 18,
    cacheStateCapacitorHardwareFailure = 19,
    cacheStateCapacitorFailedToCharge = 20,
    cacheStateDisabledArrayAccelBoardNotAttached = 21,
    cacheStateDisabledLowBatteriesonRedundantController = 22,
    cacheStateDisabledDPGNotEnabledButDPGVolumesFound = 23,
    cacheStateDisabledTorchbeamFlashMemoryErased = 24,
    cacheStateDisabledECCErrors = 25,
    cacheStateDisabledECCErrorsatPost = 26,
    cacheStateDisabledBatteriesHotremoved = 27,
    cacheStateDisabledNotEnoughBatteries = 28,
    cacheStateDisabledUnsupportedBatteries = 29,
    cacheStateDisabledIncompatibleCacheModule = 30,
    cacheStateDisabledDueToUnsavedCacheInTheController = 31,
    cacheStateDisabledAndRunningAtFailsafeSpeed = 32,
    cacheStateDisabledCacheModuleNotSupportedByFirmware = 33,
    CacheSatetDisabledCableErrorToCentralizedBackupPowerSource = 34,
};

// Each of OK, Degraded and Error is one higher here than in controllerOperationalStatusEnum: 2, 3
// and 4 against 1, 2 and 3.
enum cacheOperationalStatusEnum : int32_t {
    cacheOperationalStatusUnknown = 0,
    cacheOperationalStatusOther = 1,
    cacheOperationalStatusOK = 2,
    cacheOperationalStatusDegraded = 3,
    cacheOperationalStatusError = 4,
};

enum EncryptionStatusEnum : int32_t {
    EncryptionStatusUnknown = 0,
    EncryptionStatusOther = 1,
    EncryptionStatusNotEnabled = 2,
    EncryptionStatusEnabledLocalKeyMode = 3,
    EncryptionEnableRemoteKeyManagerMode = 4,
};

enum EncryptSelfTestStatusEnum : int32_t {
    EncryptSelfTestStatusUnknown = 0,
    EncryptSelfTestStatusOther = 1,
    EncryptSelfTestStatusPass = 2,
    EncryptSelfTestStatusFailed = 3,
};

// OK comes before Other here (1 and 2), unlike in the neighbouring encryption types, where 1 is
// Other.
enum EncryptCSPNvramStatusEnum : int32_t {
    EncryptCSPNvramStatusUnknown = 0,
    EncryptCSPNvramStatusOK = 1,
    EncryptCSPNvramStatusOther = 2,
    EncryptCSPNvramStatusDetectionFailed = 3,
};

// True is 2 and False is 3, so both are nonzero and neither equals a C++ bool. The other
// True/False types below use the same numbers.
enum EncryptCntlrPwdSetStatusEnum : int32_t {
    EncryptCntlrPwdSetStatusUnknown = 0,
    EncryptCntlrPwdSetStatusOther = 1,
    EncryptCntlrPwdSetStatusTrue = 2,
    EncryptCntlrPwdSetStatusFalse = 3,
};

enum EncryptCryptoOfficerPwdSetStatusEnum : int32_t {
    EncryptCryptoOfficerPwdSetStatusUnknown = 0,
    EncryptCryptoOfficerPwdSetStatusOther = 1,
    EncryptCryptoOfficerPwdSetStatusTrue = 2,
    EncryptCryptoOfficerPwdSetStatusFalse = 3,
};

enum EncryptedCntlrPwdAvailStatusEnum : int32_t {
    EncryptedCntlrPwdAvailStatusUnknown = 0,
    EncryptedCntlrPwdAvailStatusOther = 1,
    EncryptedCntlrPwdAvailStatusPasswordMissing = 2,
    EncryptedCntlrPwdAvailStatusPasswordActive = 3,
};

enum EncryptFWLockStatusEnum : int32_t {
    EncryptFWLockStatusUnknown = 0,
    EncryptFWLockStatusOther = 1,
    EncryptFWLockStatusTrue = 2,
    EncryptFWLockStatusFalse = 3,
};

enum UnencryptLDCreationPolicyEnum : int32_t {
    UnencryptLDCreationPolicyUnknown = 0,
    UnencryptLDCreationPolicyOther = 1,
    UnencryptLDCreationPolicyTrue = 2,
    UnencryptLDCreationPolicyFalse = 3,
};

// The spelling varies between these enumerators, and the Unknown one is used under this exact name
// as a start value in CobaltControllerData, so search for the names literally.
enum EncryptLDCreationPolicyEnum : int32_t {
    EncrypteLDvCreationPolicyUnknown = 0,
    EncryptLDCreationPolicyOther = 1,
    EncryptLDDrvCreationPolicyTrue = 2,
    EncryptLDCreationPolicyFalse = 3,
};

#endif
