#ifndef KAV_KAV_CBMEDIAACCESSSTATDATA_H
#define KAV_KAV_CBMEDIAACCESSSTATDATA_H
// The error and traffic counters of one drive that reports them, read
// afresh from the controller's last-seen picture on every request.

#include <cstdint>
#include <string>

#include "CBDriveInstance.h"

namespace KAV {

// The 23 counters of a drive's statistics record, in the record's order,
// each under its own property name.
struct CBDriveCounter {
    const char* property;
    uint64_t CobaltDiskStats::*field;
};
extern const CBDriveCounter cbDriveCounters[23];

class KAV_CBMediaAccessStatData : public CBDriveInstance {
public:
    static const std::string _name; // "KAV_CBMediaAccessStatData"

    KAV_CBMediaAccessStatData(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                              CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

private:
    std::string instanceID() const;
};

} // namespace KAV

#endif
