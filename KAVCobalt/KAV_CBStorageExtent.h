#ifndef KAV_KAV_CBSTORAGEEXTENT_H
#define KAV_KAV_CBSTORAGEEXTENT_H
// The primordial extent of one physical drive: the drive's whole capacity
// in blocks, its status and health, whether it is being rebuilt, and its
// power-on hours. The logical unit of the drive's initiator-target paths
// and the member the volume and redundancy-set associations point to.

#include <string>

#include "CBDriveInstance.h"

namespace KAV {

// One row of the extent status table: the drive status it answers, or the
// range of statuses (first to last) for the catch-all rows; an element 0
// in the second place of operational stands for the status number itself.
struct CBExtentStatusRow {
    int first, last;
    unsigned health;
    unsigned operational[2];
    const char* descriptions[2];
};
extern const CBExtentStatusRow cbStorageExtentStatusTable[11];

class KAV_CBStorageExtent : public CBDriveInstance {
public:
    static const int ExtentStatusNone = 2;
    static const int ExtentStatusRebuild = 11;
    static const std::string _name; // "KAV_CBStorageExtent"

    KAV_CBStorageExtent(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                        CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
