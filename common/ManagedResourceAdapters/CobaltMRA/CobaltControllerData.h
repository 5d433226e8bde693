/*
 * Two macros generate most of the interface: each use adds a getter and a setter around one
 * private member, so adding a field means adding one macro line and one member with its start
 * value. The hand-written methods cover the cases a plain copy cannot serve, such as the serial
 * number, the port counts, the encryption array and the id with its address. Data enters through
 * the setters, leaves through the getters or the static text functions, and compare works on two
 * whole records. Because the record is copyable, an older generation can be kept as a plain copy
 * and compared later. The class has no lock, so callers that share a record between threads must
 * serialize access themselves.
 */
#ifndef KAV_COBALT_CONTROLLER_DATA_H
#define KAV_COBALT_CONTROLLER_DATA_H
// The value record of one array controller: identity, location, firmware,
// cache and battery state, priorities, ports, temperatures, encryption
// state and PCI address. It stores values, renders enum values as texts and
// compares two generations of itself; it does no I/O.

#include <cstdint>
#include <string>
#include <vector>

#include "CobaltControllerAddress.h"
#include "CobaltControllerEnums.h"
#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"
#include "taplink.h"

// A plain aggregate without start values: a local variable of this type holds indeterminate
// numbers until it is filled. CobaltControllerPrivateData::getPCIInfo fills every field on success
// and leaves them alone when it returns -1, so check its result before using them.
struct CobaltControllerPCIInfo {
    // For example, 0x12345678 splits into subsystem id 0x1234 (boardID >> 16) and subsystem vendor
    // id 0x5678 (boardID & 0xFFFF).
    uint32_t boardID; // subsystem id in the high 16 bits, subsystem vendor id in the low
    unsigned int domain;
    unsigned char bus;
    unsigned char device;
    unsigned char function;
};

// ORs bits into a change mask.
KAV_EXPORT void setBits(unsigned int& mask, unsigned int bits);

// The "no location" value: every byte 0xFF.
KAV_EXPORT physloc_t cobaltNullPhysloc();
KAV_EXPORT bool cobaltIsNullPhysloc(const physloc_t& loc);

// The declared destructor and copy operations suppress the implicit move operations, so std::move
// on a record still makes a full copy of its strings and vector.
class KAV_EXPORT CobaltControllerData {
public:
    // Length of the raw array behind getEncryptionStatus and setEncryptionStatus. Those methods
    // take bare pointers that carry no length, so the caller's buffer must have at least this many
    // entries.
    static const int EncryptionStatusCount = 8;

    CobaltControllerData();
    explicit CobaltControllerData(Logger& log);
    // Memberwise copy: the strings, the port list and the encryption array get their own storage,
    // and the instance id and controller address go along with them. A new member that is a raw
    // owning pointer would break this default.
    CobaltControllerData(const CobaltControllerData& other) = default;
    CobaltControllerData& operator=(const CobaltControllerData& other) = default;
    virtual ~CobaltControllerData();

// A getter copies the member into the caller's variable, a setter stores the
// value; both report success.
#define COBALT_CD_ACCESSORS(Name, Type, member)                                                    \
    MRAStatusEnum get##Name(Type& v) const                                                         \
    {                                                                                              \
        v = member;                                                                                \
        return MRA_STATUS_SUCCESS;                                                                 \
    }                                                                                              \
    MRAStatusEnum set##Name(const Type& v)                                                         \
    {                                                                                              \
        member = v;                                                                                \
        return MRA_STATUS_SUCCESS;                                                                 \
    }
// Flags differ from the other fields on the read side: checkX returns the bool itself, with no
// status code and no output variable. The setter keeps the same shape as the others.
#define COBALT_CD_FLAG(Name, member)                                                               \
    bool check##Name() const { return member; }                                                    \
    MRAStatusEnum set##Name(bool v)                                                                \
    {                                                                                              \
        member = v;                                                                                \
        return MRA_STATUS_SUCCESS;                                                                 \
    }

    // This line yields getPhysloc(physloc_t& v) const and setPhysloc(const physloc_t& v). A type
    // with a comma outside parentheses, such as std::map<int, int>, would be split into two macro
    // arguments, so it needs a typedef first. The uses take no semicolon because each one expands
    // to complete method bodies.
    COBALT_CD_ACCESSORS(Physloc, physloc_t, _physloc)
    COBALT_CD_ACCESSORS(ControllerType, controllerTypeEnum, _controllerType)
    COBALT_CD_ACCESSORS(ControllerOperationalStatus, controllerOperationalStatusEnum, _controllerOperationalStatus)
    COBALT_CD_ACCESSORS(ControllerStatus, controllerStatusEnum, _controllerStatus)
    COBALT_CD_ACCESSORS(FWVersion, std::string, _fwVersion)
    COBALT_CD_ACCESSORS(Manufacturer, std::string, _manufacturer)
    COBALT_CD_ACCESSORS(Model, std::string, _model)
    COBALT_CD_ACCESSORS(DPGSupportedType, DPGSupportedTypeEnum, _DPGSupportedType)
    COBALT_CD_ACCESSORS(BatteryStatus, batteryStatusEnum, _batteryStatus)
    COBALT_CD_ACCESSORS(CacheBackupPowerSource, cacheBackupPowerSourceEnum, _cacheBackupPowerSource)
    COBALT_CD_ACCESSORS(CacheBoardPresent, cacheBoardPresentEnum, _cacheBoardPresent)
    COBALT_CD_ACCESSORS(CacheHasBattery, cacheHasBatteryEnum, _cacheHasBattery)
    COBALT_CD_ACCESSORS(ReadCacheStatus, readCacheStatusEnum, _readCacheStatus)
    COBALT_CD_ACCESSORS(CacheState, cacheStateEnum, _cacheState)
    COBALT_CD_ACCESSORS(CacheParityReadErrors, uint32_t, _cacheParityReadErrors)
    COBALT_CD_ACCESSORS(CacheParityWriteErrors, uint32_t, _cacheParityWriteErrors)
    COBALT_CD_ACCESSORS(CacheReadPercent, uint16_t, _cacheReadPercent)
    COBALT_CD_ACCESSORS(CacheWritePercent, uint16_t, _cacheWritePercent)
    COBALT_CD_ACCESSORS(CacheSerialNumber, std::string, _cacheSerialNumber)
    COBALT_CD_ACCESSORS(CacheSizeInBytes, uint32_t, _cacheSizeInBytes)
    COBALT_CD_ACCESSORS(RebuildPriority, rebuildPriorityEnum, _rebuildPriority)
    COBALT_CD_ACCESSORS(ExpandPriority, expandPriorityEnum, _expandPriority)
    COBALT_CD_ACCESSORS(CacheStatus, cacheStatusEnum, _cacheStatus)
    COBALT_CD_ACCESSORS(SplitReadSize, uint32_t, _splitReadSize)
    COBALT_CD_ACCESSORS(SplitWriteSize, uint32_t, _splitWriteSize)
    COBALT_CD_ACCESSORS(CacheModuleTemperature, int, _cacheModuleTemperature)
    COBALT_CD_ACCESSORS(SuperCapTemperature, int, _superCapTemperature)
    COBALT_CD_ACCESSORS(ControllerTemperature, int, _controllerTemperature)
    COBALT_CD_ACCESSORS(CacheSizeTotal, uint32_t, _cacheSizeTotal)
    COBALT_CD_ACCESSORS(DriverName, std::string, _drivername)
    COBALT_CD_ACCESSORS(DriverVersion, std::string, _driverversion)
    COBALT_CD_ACCESSORS(PCIInfo, CobaltControllerPCIInfo, _pciInfo)
    COBALT_CD_ACCESSORS(CBPorts, std::vector<std::string>, _cbPorts)
    COBALT_CD_ACCESSORS(EncryptionSelfTestStatus, EncryptSelfTestStatusEnum, _EncryptSelfTestStatus)
    COBALT_CD_ACCESSORS(EncryptionCSPNvramStatus, EncryptCSPNvramStatusEnum, _EncryptCSPNvramStatus)
    COBALT_CD_ACCESSORS(EncryptCntlrPwdSetStatus, EncryptCntlrPwdSetStatusEnum, _EncryptCntlrPwdSetStatus)
    COBALT_CD_ACCESSORS(EncryptCryptoOfficerPwdSetStatus, EncryptCryptoOfficerPwdSetStatusEnum,
                        _EncryptCryptoOfficerPwdSetStatus)
    COBALT_CD_ACCESSORS(EncryptedCntlrPwdAvailStatus, EncryptedCntlrPwdAvailStatusEnum, _EncryptedCntlrPwdAvailStatus)
    COBALT_CD_ACCESSORS(EncryptFWLockStatus, EncryptFWLockStatusEnum, _EncryptFWLockStatus)
    COBALT_CD_ACCESSORS(UnencryptLDCreationPolicy, UnencryptLDCreationPolicyEnum, _UnencryptLDCreationPolicy)
    COBALT_CD_ACCESSORS(EncryptLDCreationPolicy, EncryptLDCreationPolicyEnum, _EncryptLDCreationPolicy)
    COBALT_CD_ACCESSORS(CacheOperationalStatus, cacheOperationalStatusEnum, _cacheOperationalStatus)
    COBALT_CD_ACCESSORS(ExtendedCacheSizeTotal, uint64_t, _ExtendedCacheSizeTotal)
    COBALT_CD_FLAG(SplitCacheSupported, _splitCacheSupported)
    COBALT_CD_FLAG(HBAModeSupported, _HBAModeSupported)
    COBALT_CD_FLAG(HBAModeEnabled, _HBAModeEnabled)
    COBALT_CD_FLAG(SanitizeEraseSupported, _sanitizeEraseSupported)
#undef COBALT_CD_ACCESSORS
#undef COBALT_CD_FLAG

    // Every blank of the stored serial number (leading, inner, trailing) dropped.
    MRAStatusEnum getControllerSerialNumber(std::string& v) const;
    // What is set here need not be what is read back, because the getter drops blanks: "AB 12 " is
    // read as "AB12". Compare serial numbers in the form the getter gives.
    MRAStatusEnum setControllerSerialNumber(const std::string& v);
    // -1 without a location, the slot byte of an adapter-slot location, else 0.
    MRAStatusEnum getPCISlotNumber(int& v) const;
    // Internal plus external SAS ports, 16 bits wide.
    MRAStatusEnum getNumberOfSASPorts(uint16_t& v) const;
    // The port and bus counts are written out by hand because the members are int while the
    // interface is uint16_t, which the macro's single type parameter cannot express.
    MRAStatusEnum getNumberOfSASInternalPorts(uint16_t& v) const;
    MRAStatusEnum setNumberOfSASInternalPorts(uint16_t v);
    MRAStatusEnum getNumberOfSASExternalPorts(uint16_t& v) const;
    MRAStatusEnum setNumberOfSASExternalPorts(uint16_t v);
    MRAStatusEnum getNumberOfSCSIBuses(uint16_t& v) const;
    MRAStatusEnum setNumberOfSCSIBuses(uint16_t v);
    // The class declares no setter for this text, unlike for the operational status enum itself,
    // so setControllerOperationalStatus does not change it: that setter stores the enum value and
    // nothing else.
    MRAStatusEnum getControllerOperationalStatusDescr(std::string& v) const;
    // All EncryptionStatusCount entries.
    MRAStatusEnum getEncryptionStatus(EncryptionStatusEnum* v) const;
    // Reads through a bare pointer, so v must point to EncryptionStatusCount entries, not to a
    // single value.
    MRAStatusEnum setEncryptionStatus(const EncryptionStatusEnum* v);

    unsigned long getInstanceID() const { return _instanceID; }
    // The id and the address are passed together, and the class declares no setter for the address
    // alone. A caller that wants to change one must therefore supply the other too.
    void setInstanceID(unsigned long id, CobaltControllerAddress address);
    CobaltControllerAddress get_controller_address() const { return _controller_address; }

    // Change mask against the older generation other.
    uint32_t compare(const CobaltControllerData& other) const;

    // The text functions are static, so an enum value can be rendered without a record. Their
    // argument types have a fixed 32-bit base, so a value outside the named enumerators can
    // legally arrive here; keep that in mind when adding enumerators.
    static const char* controllerTypeToStr(const controllerTypeEnum& v);
    static const char* operationalStatusToStr(const controllerOperationalStatusEnum& v);
    static const char* controllerStatusToStr(const controllerStatusEnum& v);
    static const char* dpgToStr(const DPGSupportedTypeEnum& v);
    static const char* batteryStatusToStr(const batteryStatusEnum& v);
    static const char* cacheBackupPowerSourceToStr(const cacheBackupPowerSourceEnum& v);
    static const char* cacheBoardPresentToStr(const cacheBoardPresentEnum& v);
    static const char* cacheHasBatteryToStr(const cacheHasBatteryEnum& v);
    static const char* rebuildPriorityToStr(const rebuildPriorityEnum& v);
    static const char* expandPriorityToStr(const expandPriorityEnum& v);
    static const char* cacheStatusToStr(const cacheStatusEnum& v);
    static const char* readCacheStatusToStr(const readCacheStatusEnum& v);
    static const char* cacheStateToStr(const cacheStateEnum& v);
    static const char* cacheOperationalStatusToStr(const cacheOperationalStatusEnum& v);
    // Renders the first entry of the array only.
    static const char* EncryptionStatusToStr(const EncryptionStatusEnum& v);
    static const char* EncryptionSelfTestStatusToStr(const EncryptSelfTestStatusEnum& v);
    static const char* EncryptionCSPNvramStatusToStr(const EncryptCSPNvramStatusEnum& v);
    static const char* EncryptCntlrPwdSetStatusToStr(const EncryptCntlrPwdSetStatusEnum& v);
    static const char* EncryptCryptoOfficerPwdSetStatusToStr(const EncryptCryptoOfficerPwdSetStatusEnum& v);
    static const char* EncryptedCntlrPwdAvailStatusToStr(const EncryptedCntlrPwdAvailStatusEnum& v);
    static const char* EncryptFWLockStatusToStr(const EncryptFWLockStatusEnum& v);
    static const char* UnencryptLDCreationPolicyToStr(const UnencryptLDCreationPolicyEnum& v);
    static const char* EncryptLDCreationPolicyToStr(const EncryptLDCreationPolicyEnum& v);

private:
    unsigned long _instanceID = 0;
    // The start value is the all-0xFF location, not zeros, so a record that was never placed can
    // be told from one with a zero-filled location.
    physloc_t _physloc = cobaltNullPhysloc();
    // With the blanks dropped by the getter, this placeholder is read as "notset", while the other
    // placeholders come back as "not set".
    std::string _controllerSerialNumber = "not set";
    CobaltControllerAddress _controller_address;
    controllerTypeEnum _controllerType = controllerTypeUnknown;
    controllerOperationalStatusEnum _controllerOperationalStatus = controllerOperationalStatusUnknown;
    // Starts as OK, whereas the operational status above starts as Unknown. An OK read here does
    // not prove that a status was ever stored.
    controllerStatusEnum _controllerStatus = controllerStatusOK;
    std::string _fwVersion = "not set";
    std::string _manufacturer = "not set";
    std::string _model = "not set";
    DPGSupportedTypeEnum _DPGSupportedType = DPGSupportedTypeUnknown;
    batteryStatusEnum _batteryStatus = batteryStatusUnknown;
    cacheBackupPowerSourceEnum _cacheBackupPowerSource = cacheBackupPowerSourceUnknown;
    cacheBoardPresentEnum _cacheBoardPresent = cacheBoardPresentUnknown;
    cacheHasBatteryEnum _cacheHasBattery = cacheHasBatteryUnknown;
    readCacheStatusEnum _readCacheStatus = readCacheStatusUnKnown;
    // This enum has no Unknown value; None, its zero, takes that place.
    cacheStateEnum _cacheState = cacheStateNone;
    uint32_t _cacheParityReadErrors = 0;
    uint32_t _cacheParityWriteErrors = 0;
    // The two percentages are stored independently: the setters check neither the range nor that
    // the pair adds up to 100.
    uint16_t _cacheReadPercent = 0;
    uint16_t _cacheWritePercent = 0;
    std::string _cacheSerialNumber = "not set";
    // 32 bits hold at most 4294967295, one less than 4 GiB when counted in bytes. Larger values
    // need a 64-bit field such as _ExtendedCacheSizeTotal.
    uint32_t _cacheSizeInBytes = 0;
    rebuildPriorityEnum _rebuildPriority = rebuildPriorityUnknown;
    expandPriorityEnum _expandPriority = expandPriorityUnknown;
    // Kept as int, so adding the two port counts is done in int before the result is narrowed to
    // 16 bits: 8 internal and 8 external ports give 16.
    int _numberOfSASInternalPorts = 0;
    int _numberOfSASExternalPorts = 0;
    int _numberOfSCSIBuses = 0;
    cacheStatusEnum _cacheStatus = cacheStatusUnknown;
    uint32_t _splitReadSize = 0;
    uint32_t _splitWriteSize = 0;
    // Signed, so readings below zero fit. Zero is also the start value, so a 0 alone does not show
    // that a temperature was ever stored.
    int _cacheModuleTemperature = 0;
    int _superCapTemperature = 0;
    int _controllerTemperature = 0;
    bool _splitCacheSupported = false;
    uint32_t _cacheSizeTotal = 0;
    // The driver texts start empty rather than as "not set". That matches updatedriverinfo in
    // CobaltControllerPrivateData, which clears both strings when the lookup fails.
    std::string _drivername;
    std::string _driverversion;
    Logger _log;
    std::string _controllerOperationalStatusDescription = "not set";
    // The zeros follow the declaration order: boardID, domain, bus, device, function. Reordering
    // or adding fields in the struct affects this list.
    CobaltControllerPCIInfo _pciInfo = {0, 0, 0, 0, 0};
    std::vector<std::string> _cbPorts;
    // The empty braces set all entries to 0, which is EncryptionStatusUnknown. The start state
    // thus depends on that enumerator staying zero.
    EncryptionStatusEnum _EncryptionStatus[EncryptionStatusCount] = {};
    EncryptSelfTestStatusEnum _EncryptSelfTestStatus = EncryptSelfTestStatusUnknown;
    EncryptCSPNvramStatusEnum _EncryptCSPNvramStatus = EncryptCSPNvramStatusUnknown;
    EncryptCntlrPwdSetStatusEnum _EncryptCntlrPwdSetStatus = EncryptCntlrPwdSetStatusUnknown;
    EncryptCryptoOfficerPwdSetStatusEnum _EncryptCryptoOfficerPwdSetStatus = EncryptCryptoOfficerPwdSetStatusUnknown;
    EncryptedCntlrPwdAvailStatusEnum _EncryptedCntlrPwdAvailStatus = EncryptedCntlrPwdAvailStatusUnknown;
    EncryptFWLockStatusEnum _EncryptFWLockStatus = EncryptFWLockStatusUnknown;
    UnencryptLDCreationPolicyEnum _UnencryptLDCreationPolicy = UnencryptLDCreationPolicyUnknown;
    EncryptLDCreationPolicyEnum _EncryptLDCreationPolicy = EncrypteLDvCreationPolicyUnknown;
    cacheOperationalStatusEnum _cacheOperationalStatus = cacheOperationalStatusUnknown;
    uint64_t _ExtendedCacheSizeTotal = 0;
    bool _HBAModeSupported = false;
    // Stored separately from _HBAModeSupported: neither setter looks at the other flag, so keeping
    // the pair consistent is up to the caller.
    bool _HBAModeEnabled = false;
    bool _sanitizeEraseSupported = false;
};

#endif
