#include "CobaltControllerData.h"

#include <cstring>
#include <sstream>

#include "CobaltRecordHelpers.h"

using CobaltRecord::textOf;

namespace {

const char* const kControllerType[] = {"Unknown", "Parallel SCSI", "Serial Attached SCSI", "Serial ATA"};
const char* const kOperationalStatus[] = {"Unknown", "OK", "Degraded", "Error", "Removed"};
const char* const kControllerStatus[] = {"Unknown", "Other", "OK", "Error"};
const char* const kYesNoNA[] = {"Unknown", "Yes", "No", "Not Available"};
const char* const kBatteryStatus[] = {"Unknown", "OK", "Failed", "Not Fully Charged", "Not Present"};
const char* const kBackupPowerSource[] = {"Unknown", "Accelerator Battery", "Accelerator Capacitor", "N/A"};
const char* const kRebuildPriority[] = {"Unknown", "Low", "Medium", "High", "Not Available", "Medium High"};
const char* const kExpandPriority[] = {"Unknown", "Low", "Medium", "High", "Not Available"};
const char* const kCacheStatus[] = {"Unknown", "OK", "Temporarily Disabled", "Permanently Disabled",
                                    "Not Configured"};
const char* const kReadCacheStatus[] = {"UnKnown", "OK", "Read Allocation Error"};
const char* const kCacheOperationalStatus[] = {"Unknown", "Other", "OK", "Degraded", "Error"};
const char* const kEncryptionStatus[] = {"UnKnown", "Other", "Not Enabled", "Enabled Local Key",
                                         "Enable Remote Key Manager Mode"};
const char* const kSelfTest[] = {"UnKnown", "Other", "Pass", "Failed"};
const char* const kCSPNvram[] = {"UnKnown", "OK", "Other", "Detective Failed"};
const char* const kTrueFalse[] = {"Unknown", "Other", "True", "False"};
const char* const kPwdAvail[] = {"Unknown", "Other", "Password Missing", "Password Active"};
const char* const kCacheState[] = {
    "None",
    "OK",
    "Redundant Controller Size Mismatch",
    "Cache Disabled Expand In Progress",
    "Cache Disabled Low Batteries",
    "Cache Disabled Low Resources",
    "Error Reading Cache Board",
    "Requires Reboot To EnableCache",
    "Disabled Run ZKT",
    "Disabled Snapshot In Progress",
    "Error Writing Cache Board",
    "Wrong Cache Board Attached",
    "Possible Data Loss From Low Battery",
    "Error Detected Run ZKT",
    "Valid Data In Cache Board Found",
    "Cache Disabled Capacitor Charge Is Low",
    "Cache Disabled Capacitor Is Not Attached",
    "Capacitor-Based Cache Module Backup Operation Failed",
    "Capacitor-Based Cache Module Restore Operation Failed",
    "Capacitor-Based Cache Module Hardware Failure",
    "Capacitor-Based Cache Module Capacitor Failed To Charge",
    "Cache Disabled Array Accelerator Board Not Attached",
    "Cache Disabled Low Batteries On Redundant Controller",
    "Cache Disabled DPG Not Enabled But DPG Volumes Found",
    "Cache Disabled Torchbeam Flash Memory Erased",
    "Cache Disabled ECC Errors",
    "Cache Disabled ECC Errors At Post",
    "Cache Disabled Batteries Hot Removed",
    "Cache Disabled Not Enough Batteries",
    "Cache Disabled Unsupported Batteries",
    "Cache Disabled Incompatible Cache Module",
    "Cache Disabled Due To Unsaved Cache In The Controller",
    "Cache Module Disabled And Running At Failsafe Speed",
    "Cache Disabled Cache Module Not Supported By Firmware",
    "Cache Disabled because the controller detected a cable error to the centralized backup power source",
};
static_assert(sizeof kCacheState / sizeof kCacheState[0] ==
                  CacheSatetDisabledCableErrorToCentralizedBackupPowerSource + 1,
              "one text per cache state");

const char kIllegalEncryption[] = "illegal encryption state value";
const char kIllegalCacheState[] = "illegal cache state value";

// Physical-location detail code of an adapter slot.
const unsigned kDetailIoAdapterSlot = 5;

} // namespace

void setBits(unsigned int& mask, unsigned int bits)
{
    mask |= bits;
}

physloc_t cobaltNullPhysloc()
{
    physloc_t loc;
    std::memset(&loc, 0xFF, sizeof loc);
    return loc;
}

bool cobaltIsNullPhysloc(const physloc_t& loc)
{
    physloc_t null = cobaltNullPhysloc();
    return std::memcmp(&loc, &null, sizeof loc) == 0;
}

CobaltControllerData::CobaltControllerData() = default;

CobaltControllerData::CobaltControllerData(Logger& log)
{
    _log = log;
    _log.appendLogSource(":");
    _log.appendLogSource("CobaltControllerData");
    _log.info("cxtor()");
}

CobaltControllerData::~CobaltControllerData()
{
    _log.info("dxtor()");
}

MRAStatusEnum CobaltControllerData::getControllerSerialNumber(std::string& v) const
{
    v.clear();
    std::istringstream words(_controllerSerialNumber);
    std::string word;
    while (words >> word)
        v += word;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::setControllerSerialNumber(const std::string& v)
{
    _controllerSerialNumber = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::getPCISlotNumber(int& v) const
{
    if (cobaltIsNullPhysloc(_physloc))
        v = -1;
    else if (_physloc.detail == kDetailIoAdapterSlot)
        v = _physloc.slot;
    else
        v = 0;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::getNumberOfSASPorts(uint16_t& v) const
{
    v = static_cast<uint16_t>(_numberOfSASInternalPorts + _numberOfSASExternalPorts);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::getNumberOfSASInternalPorts(uint16_t& v) const
{
    v = static_cast<uint16_t>(_numberOfSASInternalPorts);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::setNumberOfSASInternalPorts(uint16_t v)
{
    _numberOfSASInternalPorts = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::getNumberOfSASExternalPorts(uint16_t& v) const
{
    v = static_cast<uint16_t>(_numberOfSASExternalPorts);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::setNumberOfSASExternalPorts(uint16_t v)
{
    _numberOfSASExternalPorts = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::getNumberOfSCSIBuses(uint16_t& v) const
{
    v = static_cast<uint16_t>(_numberOfSCSIBuses);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::setNumberOfSCSIBuses(uint16_t v)
{
    _numberOfSCSIBuses = v;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::getControllerOperationalStatusDescr(std::string& v) const
{
    v = _controllerOperationalStatusDescription;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::getEncryptionStatus(EncryptionStatusEnum* v) const
{
    std::memcpy(v, _EncryptionStatus, sizeof _EncryptionStatus);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum CobaltControllerData::setEncryptionStatus(const EncryptionStatusEnum* v)
{
    std::memcpy(_EncryptionStatus, v, sizeof _EncryptionStatus);
    return MRA_STATUS_SUCCESS;
}

void CobaltControllerData::setInstanceID(unsigned long id, CobaltControllerAddress address)
{
    _instanceID = id;
    _controller_address = address;
}

uint32_t CobaltControllerData::compare(const CobaltControllerData& o) const
{
    // One row per compared member; cache status shares bit 23 with the
    // number of SCSI buses, which the provider relies on.
    const struct {
        bool differs;
        unsigned bit;
    } rows[] = {
        {_instanceID != o._instanceID, 0x1},
        {_physloc.slot != o._physloc.slot, 0x2},
        {_controllerSerialNumber != o._controllerSerialNumber, 0x4},
        {_controller_address != o._controller_address, 0x8},
        {_controllerType != o._controllerType, 0x10},
        {_controllerOperationalStatus != o._controllerOperationalStatus, 0x20},
        {_fwVersion != o._fwVersion, 0x40},
        {_manufacturer != o._manufacturer, 0x80},
        {_model != o._model, 0x100},
        {_DPGSupportedType != o._DPGSupportedType, 0x200},
        {_batteryStatus != o._batteryStatus, 0x400},
        {_cacheBoardPresent != o._cacheBoardPresent, 0x800},
        {_cacheHasBattery != o._cacheHasBattery, 0x1000},
        {_cacheState != o._cacheState, 0x2000},
        {_cacheParityReadErrors != o._cacheParityReadErrors, 0x4000},
        {_cacheParityWriteErrors != o._cacheParityWriteErrors, 0x8000},
        {_cacheReadPercent != o._cacheReadPercent, 0x10000},
        {_cacheWritePercent != o._cacheWritePercent, 0x20000},
        {_cacheSerialNumber != o._cacheSerialNumber, 0x40000},
        {_cacheSizeInBytes != o._cacheSizeInBytes, 0x80000},
        {_rebuildPriority != o._rebuildPriority, 0x100000},
        {_expandPriority != o._expandPriority, 0x200000},
        {_numberOfSASExternalPorts != o._numberOfSASExternalPorts ||
             _numberOfSASInternalPorts != o._numberOfSASInternalPorts,
         0x400000},
        {_numberOfSCSIBuses != o._numberOfSCSIBuses, 0x800000},
        {_cacheStatus != o._cacheStatus, 0x800000},
        {_EncryptSelfTestStatus != o._EncryptSelfTestStatus, 0x2000000},
        {_EncryptCSPNvramStatus != o._EncryptCSPNvramStatus, 0x4000000},
    };
    unsigned int mask = 0;
    for (const auto& row : rows)
        if (row.differs)
            setBits(mask, row.bit);
    return mask;
}

const char* CobaltControllerData::controllerTypeToStr(const controllerTypeEnum& v)
{
    return textOf(kControllerType, v, "illegal controllerType value");
}
const char* CobaltControllerData::operationalStatusToStr(const controllerOperationalStatusEnum& v)
{
    return textOf(kOperationalStatus, v, "illegal operational status value");
}
const char* CobaltControllerData::controllerStatusToStr(const controllerStatusEnum& v)
{
    return textOf(kControllerStatus, v, "illegal controller status value");
}
const char* CobaltControllerData::dpgToStr(const DPGSupportedTypeEnum& v)
{
    return textOf(kYesNoNA, v, "illegal DPG value");
}
const char* CobaltControllerData::batteryStatusToStr(const batteryStatusEnum& v)
{
    return textOf(kBatteryStatus, v, "illegal battery status value");
}
const char* CobaltControllerData::cacheBackupPowerSourceToStr(const cacheBackupPowerSourceEnum& v)
{
    return textOf(kBackupPowerSource, v, "illegal cache backup power source value");
}
const char* CobaltControllerData::cacheBoardPresentToStr(const cacheBoardPresentEnum& v)
{
    return textOf(kYesNoNA, v, "illegal cache board present value");
}
const char* CobaltControllerData::cacheHasBatteryToStr(const cacheHasBatteryEnum& v)
{
    return textOf(kYesNoNA, v, "illegal cache has battery value");
}
const char* CobaltControllerData::rebuildPriorityToStr(const rebuildPriorityEnum& v)
{
    return textOf(kRebuildPriority, v, "illegal rebuild priority value");
}
const char* CobaltControllerData::expandPriorityToStr(const expandPriorityEnum& v)
{
    return textOf(kExpandPriority, v, "illegal expand priority value");
}
const char* CobaltControllerData::cacheStatusToStr(const cacheStatusEnum& v)
{
    return textOf(kCacheStatus, v, "illegal cache status value");
}
const char* CobaltControllerData::readCacheStatusToStr(const readCacheStatusEnum& v)
{
    return textOf(kReadCacheStatus, v, "illegal read cache status value");
}
const char* CobaltControllerData::cacheStateToStr(const cacheStateEnum& v)
{
    return textOf(kCacheState, v, kIllegalCacheState);
}
const char* CobaltControllerData::cacheOperationalStatusToStr(const cacheOperationalStatusEnum& v)
{
    return textOf(kCacheOperationalStatus, v, kIllegalCacheState);
}
const char* CobaltControllerData::EncryptionStatusToStr(const EncryptionStatusEnum& v)
{
    return textOf(kEncryptionStatus, v, kIllegalEncryption);
}
const char* CobaltControllerData::EncryptionSelfTestStatusToStr(const EncryptSelfTestStatusEnum& v)
{
    return textOf(kSelfTest, v, kIllegalEncryption);
}
const char* CobaltControllerData::EncryptionCSPNvramStatusToStr(const EncryptCSPNvramStatusEnum& v)
{
    return textOf(kCSPNvram, v, kIllegalEncryption);
}
const char* CobaltControllerData::EncryptCntlrPwdSetStatusToStr(const EncryptCntlrPwdSetStatusEnum& v)
{
    return textOf(kTrueFalse, v, kIllegalEncryption);
}
const char* CobaltControllerData::EncryptCryptoOfficerPwdSetStatusToStr(const EncryptCryptoOfficerPwdSetStatusEnum& v)
{
    return textOf(kTrueFalse, v, kIllegalEncryption);
}
const char* CobaltControllerData::EncryptedCntlrPwdAvailStatusToStr(const EncryptedCntlrPwdAvailStatusEnum& v)
{
    return textOf(kPwdAvail, v, kIllegalEncryption);
}
const char* CobaltControllerData::EncryptFWLockStatusToStr(const EncryptFWLockStatusEnum& v)
{
    return textOf(kTrueFalse, v, kIllegalEncryption);
}
const char* CobaltControllerData::UnencryptLDCreationPolicyToStr(const UnencryptLDCreationPolicyEnum& v)
{
    return textOf(kTrueFalse, v, kIllegalEncryption);
}
const char* CobaltControllerData::EncryptLDCreationPolicyToStr(const EncryptLDCreationPolicyEnum& v)
{
    return textOf(kTrueFalse, v, kIllegalEncryption);
}
