/*
 * Publishes the statistics of one drive as a single instance. A table pairs each property name
 * with a field of CobaltDiskStats, and getInstance walks it, so a counter is published by its
 * table row and needs no code of its own. getPath and getInstance both take the key from
 * instanceID, which chooses between the drive's serial number and its place.
 */
#include "KAV_CBMediaAccessStatData.h"

#include "KAV_CBUtil.h"
#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBMediaAccessStatData::_name = "KAV_CBMediaAccessStatData";

// Properties are added in this order. The bound of 23 is also in the header's declaration and must
// change with the rows: an extra row does not compile, but a missing one leaves a last entry with
// a null name and a null field pointer, which the loop in getInstance would then use.
const CBDriveCounter cbDriveCounters[23] = {
    {"AbortedCommands", &CobaltDiskStats::AbortedCommands},
    {"BadTargetErrors", &CobaltDiskStats::BadTargetErrors},
    {"ECCRecoveredReadErrors", &CobaltDiskStats::ECCRecoveredReadErrors},
    {"FormatErrors", &CobaltDiskStats::FormatErrors},
    {"HardReadErrors", &CobaltDiskStats::HardReadErrors},
    {"HardWriteErrors", &CobaltDiskStats::HardWriteErrors},
    {"HardwareErrors", &CobaltDiskStats::HardwareErrors},
    {"HotPlugCount", &CobaltDiskStats::HotPlugCount},
    {"MediaFailures", &CobaltDiskStats::MediaFailures},
    {"NotReadyErrors", &CobaltDiskStats::NotReadyErrors},
    {"OtherTimeOuts", &CobaltDiskStats::OtherTimeOuts},
    {"SCSIBusFaults", &CobaltDiskStats::SCSIBusFaults},
    {"SectorsRead", &CobaltDiskStats::SectorsRead},
    {"SectorsWritten", &CobaltDiskStats::SectorsWritten},
    {"SeekCount", &CobaltDiskStats::SeekCount},
    {"SeekErrors", &CobaltDiskStats::SeekErrors},
    {"SpinUpErrors", &CobaltDiskStats::SpinUpErrors},
    {"DRQTimeOuts", &CobaltDiskStats::DRQTimeOuts},
    {"RetryRecoveredReadErrors", &CobaltDiskStats::RetryRecoveredReadErrors},
    {"RetryRecoveredWriteErrors", &CobaltDiskStats::RetryRecoveredWriteErrors},
    {"FailedReadRecovers", &CobaltDiskStats::FailedReadRecovers},
    {"FailedWriteRecovers", &CobaltDiskStats::FailedWriteRecovers},
    {"ServiceHours", &CobaltDiskStats::ServiceHours},
};

KAV_CBMediaAccessStatData::KAV_CBMediaAccessStatData(Logger& log, const std::string& nameSpace,
                                                     int internalCBControllerNumber, CobaltPhysicalDisk& physicalDisk,
                                                     CobaltController* cb)
    : CBDriveInstance(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb)
{
}

// A drive without serial number is named by its place with the controller
// number in front, as its package is: box indexes and bays repeat on every
// controller, and this identifier is the only key.
std::string KAV_CBMediaAccessStatData::instanceID() const
{
    return _name + "-" + (hasSerial() ? modelSerialText() : locationText(true));
}

CmpiObjectPath KAV_CBMediaAccessStatData::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("InstanceID", instanceID());
    return p;
}

CmpiInstance KAV_CBMediaAccessStatData::getInstance()
{
    CmpiInstance inst = newInstance();
    // The drive is looked up again on each request, so the paths, bay and counters below come from
    // this result and not from the object given to the constructor.
    CobaltPhysicalDisk pd = findDrive(driveNotFoundText);
    inst.addProperty("InstanceID", instanceID());
    inst.addProperty("SampleInterval", makeCmpiDateTime(CmpiBroker(KAVUtil::getBroker()), 0, true));
    inst.addProperty("ElementName", pathsToUserStr(pd.getPaths(), pd.getBay()));
    // Read once, so all counters of one instance come from the same record. If HardReadErrors is 0
    // and SeekErrors is all ones, the instance shows HardReadErrors as 0 and has no SeekErrors:
    // zero is a reading, a missing property means there was none.
    CobaltDiskStats stats = pd.getDiskStatistics();
    // A counter the drive does not report holds all ones.
    for (const CBDriveCounter& c : cbDriveCounters)
        if (stats.*c.field != UINT64_MAX)
            inst.addProperty(c.property, static_cast<CMPIUint64>(stats.*c.field));
    return inst;
}

} // namespace KAV
