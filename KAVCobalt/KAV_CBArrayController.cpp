#include "KAV_CBArrayController.h"

#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBUtil.h"
#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBArrayController::_name = "KAV_CBArrayController";

KAV_CBArrayController::KAV_CBArrayController(Logger& log, const std::string& nameSpace,
                                             int internalCBControllerNumber, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb), _firstStatus(true)
{
}

KAV_CBArrayController::~KAV_CBArrayController() = default;

CmpiObjectPath KAV_CBArrayController::getPath()
{
    CobaltControllerData cd = lastRecord();
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    p.addKey("Name", KAVCBUtil::getCBArraySystemName(cd, _id));
    return p;
}

std::string KAV_CBArrayController::locationText(const CobaltControllerData& cd)
{
    physloc_t loc = BMC_physloc_NULL;
    const char* prefix = "Cobalt ";
    if (cd.getPhysloc(loc) != MRA_STATUS_SUCCESS)
        prefix = "Cobalt Unknown ";
    else if (loc.detail == 5)
        prefix = "Cobalt in ";
    return prefix + KAVPhysloc::physlocToHWLocation(loc);
}

KAV_CBArrayController::StatusRow KAV_CBArrayController::statusOf(const CobaltControllerData& cd)
{
    controllerOperationalStatusEnum st = controllerOperationalStatusUnknown;
    if (cd.getControllerOperationalStatus(st) == MRA_STATUS_SUCCESS) {
        switch (st) {
        case controllerOperationalStatusOK: return {2, 5, "Array controller is operating properly"};
        case controllerOperationalStatusDegraded: return {3, 10, "Array controller Degraded"};
        case controllerOperationalStatusError: return {6, 20, "Array controller Failed"};
        default: break;
        }
    }
    return {0, 0, "Array controller Unknown"};
}

namespace {

// Adds a property whose getter succeeded; leaves it out otherwise.
template <class Cim, class T, class Getter>
void optional(CmpiInstance& inst, const CobaltControllerData& cd, const char* name, Getter get)
{
    T v{};
    if ((cd.*get)(v) == MRA_STATUS_SUCCESS)
        inst.addProperty(name, static_cast<Cim>(v));
}

} // namespace

CmpiInstance KAV_CBArrayController::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    std::string location = locationText(cd);
    std::string name = KAVCBUtil::getCBArraySystemName(cd, _id);
    StatusRow status = statusOf(cd);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("ElementName", location);
    inst.addProperty("Name", name);
    inst.addProperty("NameFormat", "Other");
    inst.addProperty("OtherIdentifyingInfo", cbStringArray({location}));
    inst.addProperty("IdentifyingDescriptions", cbStringArray({"Other Vendor Specific Name"}));
    addDeviceStatus(inst, status.health, status.operational, status.description);
    inst.addProperty("Dedicated", cbUint16Array({DedicatedNotDedicated}));
    using D = CobaltControllerData;
    optional<CMPIUint16, DPGSupportedTypeEnum>(inst, cd, "DPGSupported", &D::getDPGSupportedType);
    optional<CMPIUint16, rebuildPriorityEnum>(inst, cd, "RebuildPriority", &D::getRebuildPriority);
    optional<CMPIUint16, batteryStatusEnum>(inst, cd, "BatteryStatus", &D::getBatteryStatus);
    optional<CMPIUint16, cacheBoardPresentEnum>(inst, cd, "CacheBoardPresent", &D::getCacheBoardPresent);
    optional<CMPIUint16, cacheHasBatteryEnum>(inst, cd, "CacheHasBattery", &D::getCacheHasBattery);
    optional<CMPIUint32, uint32_t>(inst, cd, "CacheParityReadErrors", &D::getCacheParityReadErrors);
    optional<CMPIUint32, uint32_t>(inst, cd, "CacheParityWriteErrors", &D::getCacheParityWriteErrors);
    std::string cacheSerial;
    if (cd.getCacheSerialNumber(cacheSerial) == MRA_STATUS_SUCCESS)
        inst.addProperty("CacheSerialNumber", cacheSerial);
    optional<CMPIUint64, uint64_t>(inst, cd, "ExtendedCacheSizeTotal", &D::getExtendedCacheSizeTotal);
    if (cd.checkSplitCacheSupported()) {
        inst.addProperty("IsSplitCacheSupported", true);
        optional<CMPIUint32, uint32_t>(inst, cd, "SplitWriteSize", &D::getSplitWriteSize);
        optional<CMPIUint32, uint32_t>(inst, cd, "SplitReadSize", &D::getSplitReadSize);
        optional<CMPIUint32, uint32_t>(inst, cd, "CacheSizeTotal", &D::getCacheSizeTotal);
        optional<CMPIUint16, readCacheStatusEnum>(inst, cd, "ReadCacheStatus", &D::getReadCacheStatus);
    } else {
        optional<CMPIUint16, uint16_t>(inst, cd, "CacheReadPercent", &D::getCacheReadPercent);
        optional<CMPIUint16, uint16_t>(inst, cd, "CacheWritePercent", &D::getCacheWritePercent);
        optional<CMPIUint32, uint32_t>(inst, cd, "CacheSizeTotal", &D::getCacheSizeInBytes);
    }
    optional<CMPISint32, int>(inst, cd, "ControllerTemperature", &D::getControllerTemperature);
    optional<CMPISint32, int>(inst, cd, "CacheModuleTemperature", &D::getCacheModuleTemperature);
    optional<CMPISint32, int>(inst, cd, "SuperCapTemperature", &D::getSuperCapTemperature);
    optional<CMPIUint16, expandPriorityEnum>(inst, cd, "ExpandPriority", &D::getExpandPriority);
    optional<CMPIUint16, uint16_t>(inst, cd, "NumberOfPorts", &D::getNumberOfSASPorts);
    optional<CMPIUint16, uint16_t>(inst, cd, "NumberOfInternalPorts", &D::getNumberOfSASInternalPorts);
    optional<CMPIUint16, uint16_t>(inst, cd, "NumberOfExternalPorts", &D::getNumberOfSASExternalPorts);
    optional<CMPIUint16, cacheBackupPowerSourceEnum>(inst, cd, "AcceleratorBackupPowerSource",
                                                     &D::getCacheBackupPowerSource);
    optional<CMPIUint16, cacheStatusEnum>(inst, cd, "CacheStatus", &D::getCacheStatus);
    optional<CMPIUint16, cacheStateEnum>(inst, cd, "CacheState", &D::getCacheState);
    optional<CMPIUint16, controllerStatusEnum>(inst, cd, "ControllerStatus", &D::getControllerStatus);
    optional<CMPIUint16, cacheOperationalStatusEnum>(inst, cd, "CacheOperationalStatus",
                                                     &D::getCacheOperationalStatus);
    EncryptionStatusEnum enc[8] = {};
    if (cd.getEncryptionStatus(enc) == MRA_STATUS_SUCCESS) {
        unsigned n = 0;
        while (n < 8 && enc[n] != 0)
            ++n;
        CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), n == 0 ? 1 : n, CMPI_uint16);
        if (n == 0)
            a.setElementAt(0, static_cast<CMPIUint16>(0));
        for (unsigned i = 0; i < n; ++i)
            a.setElementAt(i, static_cast<CMPIUint16>(enc[i]));
        inst.addProperty("EncryptionStatus", a);
    }
    optional<CMPIUint16, EncryptSelfTestStatusEnum>(inst, cd, "EncryptSelfTestStatus",
                                                    &D::getEncryptionSelfTestStatus);
    optional<CMPIUint16, EncryptCSPNvramStatusEnum>(inst, cd, "EncryptCSPNvramStatus",
                                                    &D::getEncryptionCSPNvramStatus);
    optional<CMPIUint16, EncryptCntlrPwdSetStatusEnum>(inst, cd, "EncryptCntlrPwdSetStatus",
                                                       &D::getEncryptCntlrPwdSetStatus);
    optional<CMPIUint16, EncryptCryptoOfficerPwdSetStatusEnum>(inst, cd, "EncryptCryptoOfficerPwdSetStatus",
                                                               &D::getEncryptCryptoOfficerPwdSetStatus);
    optional<CMPIUint16, EncryptedCntlrPwdAvailStatusEnum>(inst, cd, "EncryptedCntlrPwdAvailStatus",
                                                           &D::getEncryptedCntlrPwdAvailStatus);
    optional<CMPIUint16, EncryptFWLockStatusEnum>(inst, cd, "EncryptFWLockStatus", &D::getEncryptFWLockStatus);
    optional<CMPIUint16, UnencryptLDCreationPolicyEnum>(inst, cd, "UnencryptedLogicalDrvCreationPolicy",
                                                        &D::getUnencryptLDCreationPolicy);
    optional<CMPIUint16, EncryptLDCreationPolicyEnum>(inst, cd, "EncryptedLogicalDrvCreationPolicy",
                                                      &D::getEncryptLDCreationPolicy);
    bool hba = cd.checkHBAModeSupported();
    inst.addProperty("IsHBAModeSupported", hba);
    if (hba)
        inst.addProperty("IsHBAModeEnabled", cd.checkHBAModeEnabled());
    inst.addProperty("IsSanitizeEraseSupported", cd.checkSanitizeEraseSupported());
    return inst;
}

} // namespace KAV
