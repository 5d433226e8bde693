#ifndef KAV_KAVUTILENUMS_H
#define KAV_KAVUTILENUMS_H
// The CIM value enumerations shared by the adapters, the framework and the
// providers (no library is needed to use them).

#include <cstdint>

namespace KAV {

// ---- enumerations carried by adapter records ---------------------------
enum packageType : uint32_t {
    packageTypeUnknown = 0,
    packageTypeChassis = 3,
    packageTypePowerSupply = 6,
    packageTypeFan = 7,
    packageTypeModuleCard = 9,
    packageTypeBlade = 16
};

enum removalConditions : uint32_t {
    removalConditionUnknown = 0,
    removalConditionNA = 2,
    removalConditionOff = 3,
    removalConditionOnOff = 4
};

// ---- CIM value enumerations --------------------------------------------
enum { // EnabledState
    enabledStateUnknown = 0,
    enabledStateOther = 1,
    enabledStateEnabled = 2,
    enabledStateDisabled = 3,
    enabledStateShuttingDown = 4,
    enabledStateNA = 5,
    enabledStateEnabledOffline = 6,
    enabledStateInTest = 7,
    enabledStateDeferred = 8,
    enabledStateQuiesce = 9,
    enabledStateStarting = 10
};

enum { // RequestedState
    requestedStateUnknown = 0,
    requestedStateEnabled = 2,
    requestedStateDisabled = 3,
    requestedStateShutDown = 4,
    requestedStateNoChange = 5,
    requestedStateOffline = 6,
    requestedStateTest = 7,
    requestedStateDeferred = 8,
    requestedStateQuiesce = 9,
    requestedStateReboot = 10,
    requestedStateReset = 11,
    requestedStateNA = 12
};

enum { // log state
    logStateUnknown = 0,
    logStateNormal = 2,
    logStateErasing = 3,
    logStateNA = 4
};

enum { // log overwrite policy
    logOverwriteUnknown = 0,
    logOverwriteWrapFull = 2,
    logOverwriteNever = 7
};

enum { // location tag kinds
    elementLocationTagDescHoodTag = 0,
    elementLocationTagDescSlot = 1,
    elementLocationTagDescSocket = 2,
    elementLocationTagDescChassis = 3,
    elementLocationTagDescCell = 4,
    elementLocationTagDescCabinet = 5,
    elementLocationTagDescBackplane = 6,
    elementLocationTagDescCardCage = 7,
    elementLocationTagDescMemoryModule = 8,
    elementLocationTagDescMemoryBoard = 9,
    elementLocationTagDescFan = 10,
    elementLocationTagDescPowerSupply = 11,
    elementLocationTagDescSensor = 12,
    elementLocationTagDescProcessor = 13,
    elementLocationTagDescProcessorModule = 14,
    elementLocationTagDescPCIBusDevFn = 15,
    elementLocationTagDescSBA = 16,
    elementLocationTagDescLBA = 17,
    elementLocationTagDescPort = 18,
    elementLocationTagDescBox = 19,
    elementLocationTagDescBay = 20,
    elementLocationTagDescSCSIid = 21,
    elementLocationTagDescDriveCage = 22,
    elementLocationTagDescAdapter = 23,
    elementLocationTagDescBlade = 24,
    elementLocationTagDescServerNode = 25
};

enum { // location information kinds
    locationInfoDescSlot = 0,
    locationInfoDescMezzanineSlot = 1,
    locationInfoDescInterconnectBay = 2,
    locationInfoDescPCISlot = 3,
    locationInfoDescSocket = 4,
    locationInfoDescMemoryBoard = 5,
    locationInfoDescChassis = 6,
    locationInfoDescCabinet = 7,
    locationInfoDescCardCage = 8,
    locationInfoDescBackplane = 9,
    locationInfoDescCell = 10,
    locationInfoDescSBA = 11,
    locationInfoDescLBA = 12,
    locationInfoDescPort = 13,
    locationInfoDescBladeBay = 14,
    locationInfoDescProcessorBoard = 15,
    locationInfoDescServerNode = 16,
    locationInfoDescEmbedded = 17
};

enum { // OSType
    osTypeUnknown = 0,
    osTypeOpenVMS = 7,
    osTypeLinux = 36,
    osTypeVM = 39
};

enum { // AlertType
    alertTypeOther = 1,
    alertTypeCommunications = 2,
    alertTypeQualityofServiceAlert = 3,
    alertTypeProcessingError = 4,
    alertTypeDevice = 5,
    alertTypeEnvironmental = 6,
    alertTypeModelChange = 7,
    alertTypeSecurity = 8
};

enum { // software identity classification
    swIdUnknown = 0,
    swIdOther = 1,
    swIdDriver = 2,
    swIdConfigurationSoftware = 3,
    swIdApplicationSoftware = 4,
    swIdInstrumentation = 5,
    swIdFirmwareBIOS = 6,
    swIdDiagnosticSoftware = 7,
    swIdOperatingSystem = 8,
    swIdMiddleware = 9,
    swIdFirmware = 10,
    swIdBIOSFCode = 11,
    swIdSupportServicePack = 12,
    swIdSoftwareBundle = 13
};

enum { // JobState
    jobStateNew = 2,
    jobStateStarting = 3,
    jobStateRunning = 4,
    jobStateSuspended = 5,
    jobStateShuttingDown = 6,
    jobStateCompleted = 7,
    jobStateTerminated = 8,
    jobStateKilled = 9,
    jobStateException = 10,
    jobStateService = 11,
    jobStateQueryPending = 12
};

// HealthState
enum healthState {
    healthStateUnknown = 0,
    healthStateOK = 5,
    healthStateDegraded = 10,
    healthStateMinorFailure = 15,
    healthStateMajorFailure = 20,
    healthStateCriticalFailure = 25,
    healthStateNonRecoverable = 30
};

// Alert levels of the maker's event log.
enum qnlogAlertLevel {
    qnlogAlertLevelMinor = 0,
    qnlogAlertLevelMajor = 1,
    qnlogAlertLevelInformational = 2,
    qnlogAlertLevelWarning = 3,
    qnlogAlertLevelCritical = 5,
    qnlogAlertLevelFatal = 7,
    qnlogAlertLevelUnknown = 8
};

// PerceivedSeverity of an alert indication.
enum indicationSeverity {
    severityUnknown = 0,
    severityOther = 1,
    severityInformational = 2,
    severityDegraded = 3,
    severityWarning = 3,
    severityMinor = 4,
    severityMajor = 5,
    severityCritical = 6,
    severityFatal = 7
};

} // namespace KAV

#endif
