#ifndef KAV_KAV_CBDISKDRIVE_H
#define KAV_KAV_CBDISKDRIVE_H
// One physical drive of an array controller as a disk drive: identity,
// status and health from the controller's drive status, interface, speed
// and width, erase capabilities, solid-state wear, power-on hours and the
// drive carrier's authentication. "Identify" blinks its locator light.

#include <string>

#include "CBDriveInstance.h"

namespace KAV {

// One row of the drive status table: the drive status it answers (-1 for
// the last row, which answers any status the rows above did not), the
// condition it needs, and what it publishes. An element 0 in the second
// place of operational stands for the drive status number itself.
struct CBDriveStatusRow {
    enum Condition { None, GasGauge, CarrierAuthentication };
    int driveStatus;
    Condition condition;
    unsigned health;
    unsigned operational[2];
    const char* descriptions[2];
};
// The rows in the order they are tried; the first that fits applies.
extern const CBDriveStatusRow cbDiskDriveStatusTable[13];

class KAV_CBDiskDrive : public CBDriveInstance, public CBMethodTarget {
public:
    static const int ExtentStatusNone = 2;
    static const int ExtentStatusRebuild = 11;
    static const std::string _name; // "KAV_CBDiskDrive"

    KAV_CBDiskDrive(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                    CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    // "Identify" with the uint32 "Duration" in seconds: 0 when the drive
    // blinked, 2 when the controller's command failed, 17 for any other
    // method, a Duration of another type or one too long to pass on in
    // tenths, a missing Duration or a drive no longer seen.
    using CmpiManagedInstance::invokeMethod;
    int invokeMethod(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in);
    int invokeExtrinsic(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in) override
    {
        return invokeMethod(methodName, in);
    }
};

} // namespace KAV

#endif
