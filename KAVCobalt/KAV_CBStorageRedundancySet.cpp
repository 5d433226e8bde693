/*
 * Publishes whether a logical drive still has a spare. manageDynamic looks the drive up by serial
 * number and stores the resulting status; getInstance publishes that stored value without asking
 * the controller. The published status is therefore only as fresh as the last manageDynamic call.
 */
#include "KAV_CBStorageRedundancySet.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageRedundancySet::_name = "KAV_CBStorageRedundancySet";

// The status starts as fully redundant without a look at the drive. A first poll that finds a
// spare thus logs no change, and one that finds none logs a change from 2 to 4.
KAV_CBStorageRedundancySet::KAV_CBStorageRedundancySet(Logger& log, const std::string& nameSpace,
                                                       int controllerNumber, CobaltLogicalDisk& logicalDisk,
                                                       CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, controllerNumber, cb),
      _logicalDiskSerialNumber(logicalDisk.getSerialNumber()), _redundancyStatus(RedundancyStatusFullyRedundant)
{
}

CmpiObjectPath KAV_CBStorageRedundancySet::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("InstanceID", _name + "-" + _logicalDiskSerialNumber);
    return p;
}

CmpiInstance KAV_CBStorageRedundancySet::getInstance()
{
    CmpiInstance inst = newInstance();
    inst.addProperty("InstanceID", _name + "-" + _logicalDiskSerialNumber);
    inst.addProperty("ElementName", "Storage Redundancy Set");
    inst.addProperty("RedundancyStatus", static_cast<CMPIUint16>(_redundancyStatus));
    inst.addProperty("LoadBalanceAlgorithm", static_cast<CMPIUint16>(LoadBalanceNone));
    inst.addProperty("MinNumberNeeded", static_cast<CMPIUint32>(0));
    inst.addProperty("MaxNumberSupported", static_cast<CMPIUint32>(0));
    inst.addProperty("TypeOfSet", cbUint16Array({TypeOfSetLimitedSparing}));
    return inst;
}

void KAV_CBStorageRedundancySet::manageDynamic(bool indicationsEnabled, CmpiContext)
{
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
    std::vector<CobaltLogicalDisk> volumes;
    _cb->getLastLogicalDisks(volumes);
    long index = findLogicalDiskInVector(_logicalDiskSerialNumber, volumes);
    // The index test must come first, because it guards the element access; a drive that was not
    // found counts as having no spare.
    bool spare = index >= 0 && volumes[static_cast<size_t>(index)].getAtLeastOneSpareAvailable();
    int status = spare ? RedundancyStatusFullyRedundant : RedundancyStatusRedundancyLost;
    // Only a difference from the stored status is logged, so repeated polls in the same state add
    // no change lines.
    if (status != _redundancyStatus) {
        _log.info("Redundancy State change, Old: %d New: %d", _redundancyStatus, status);
        if (indicationsEnabled)
            _log.info("Send Redundancy State change, Old: %d New: %d", _redundancyStatus, status);
        // Stored after the log lines, which still need the old value.
        _redundancyStatus = status;
    }
}

} // namespace KAV
