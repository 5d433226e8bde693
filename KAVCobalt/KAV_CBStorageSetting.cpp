/*
 * Publishes the RAID level of one logical drive as a setting. The object holds just the drive's
 * serial number; getInstance finds the drive in the last-seen list, reads its tolerance and has
 * cbRaidRedundancy translate it into redundancy figures. The path needs no lookup, so it can be
 * built even when the drive is gone.
 */
#include "KAV_CBStorageSetting.h"

#include "KAV_CBStorageVolume.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageSetting::_name = "KAV_CBStorageSetting";

KAV_CBStorageSetting::KAV_CBStorageSetting(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                           CobaltLogicalDisk& logicalDisk, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb), _serialNumber(logicalDisk.getSerialNumber())
{
}

CmpiObjectPath KAV_CBStorageSetting::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("InstanceID", _name + "-" + _serialNumber);
    return p;
}

CmpiInstance KAV_CBStorageSetting::getInstance()
{
    CmpiInstance inst = newInstance();
    std::vector<CobaltLogicalDisk> volumes;
    _cb->getLastLogicalDisks(volumes);
    long index = findLogicalDiskInVector(_serialNumber, volumes);
    // A drive that has left the list is logged and reported as a system error, so no half-filled
    // instance is returned.
    if (index < 0) {
        _log.error("%s", logicalNotFoundText.c_str());
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, logicalNotFoundText);
    }
    CobaltLogicalToleranceEnum tolerance = volumes[static_cast<size_t>(index)].getTolerance();
    CBRaidRedundancy raid = cbRaidRedundancy(tolerance);
    inst.addProperty("InstanceID", _name + "-" + _serialNumber);
    inst.addProperty("ChangeableType", static_cast<CMPIUint16>(ChangeableTypeNotChangeable));
    // Goal, maximum and minimum get the same value here and below, in line with a setting
    // published as not changeable.
    for (const char* name : {"DeltaReservationGoal", "DeltaReservationMax", "DeltaReservationMin"})
        inst.addProperty(name, static_cast<CMPIUint8>(0));
    inst.addProperty("ElementName", CobaltLogicalDisk::toleranceToStr(tolerance));
    inst.addProperty("NoSinglePointOfFailure", raid.noSinglePointOfFailure);
    // A negative figure means that the level has none. Without this test the cast would publish -1
    // as 65535.
    if (raid.settingData >= 0)
        for (const char* name : {"DataRedundancyGoal", "DataRedundancyMax", "DataRedundancyMin"})
            inst.addProperty(name, static_cast<CMPIUint16>(raid.settingData));
    // Tested apart from the data figure, and 0 is a real value: RAID 0 publishes data redundancy 1
    // and package redundancy 0, while the KTR levels publish neither.
    if (raid.settingPackage >= 0)
        for (const char* name : {"PackageRedundancyGoal", "PackageRedundancyMax", "PackageRedundancyMin"})
            inst.addProperty(name, static_cast<CMPIUint16>(raid.settingPackage));
    return inst;
}

} // namespace KAV
