#ifndef KAV_KAV_CBSTORAGEVOLUME_H
#define KAV_KAV_CBSTORAGEVOLUME_H
// One logical drive of a controller as a storage volume. It keeps only the
// drive's serial number (its identity) and the accelerator status the drive
// had when the object was made; every other property is read again from
// the controller's last-seen logical drives on each request. "Identify"
// makes the drive's data and spare drives blink.

#include <string>

#include "CBArrayInstance.h"
#include "CobaltLogicalDisk.h"

namespace KAV {

// The redundancy of a RAID level as the volume (and, where it has one, its
// setting) shows it; -1 where a property is left out.
struct CBRaidRedundancy {
    bool noSinglePointOfFailure;
    int volumeData, volumePackage;
    int settingData, settingPackage;
};
CBRaidRedundancy cbRaidRedundancy(CobaltLogicalToleranceEnum tolerance);

// The volume's status properties for a logical drive status.
struct CBVolumeStatus {
    std::vector<unsigned> operationalStatus;
    std::vector<std::string> descriptions;
    unsigned health;
};
CBVolumeStatus cbVolumeStatus(CobaltLogicalDiskStatusEnum status);

extern const std::string logicalNotFoundText; // the not-found error of the volume and its setting

class KAV_CBStorageVolume : public CBArrayInstance, public CBMethodTarget {
public:
    static const std::string _name; // "KAV_CBStorageVolume"
    static const int ExtentStatusNone = 2;
    static const int ExtentStatusRebuild = 11;
    static const int AcceleratorUnknown = 0;
    static const int AcceleratorEnabled = 1;
    static const int AcceleratorDisabled = 2;
    static const int NameFormatVPD83NAA6 = 2;

    KAV_CBStorageVolume(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                        CobaltLogicalDisk& logicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    // "Identify": 0 done, 2 the blink failed or the drive is gone, 17 for
    // another method or an unusable "Duration".
    int invokeExtrinsic(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in) override;

    std::string getSerialNumber() const { return _serialNumber; }

private:
    CmpiCpp::CmpiObjectPath pathOf(const CobaltControllerData& cd) const;

    const std::string _serialNumber;
    const CobaltAcceleratorStatusEnum _acceleratorStatus;
};

} // namespace KAV

#endif
