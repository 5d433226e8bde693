#ifndef KAV_KAV_CBSTORAGEREDUNDANCYSET_H
#define KAV_KAV_CBSTORAGEREDUNDANCYSET_H
// The redundancy set of a logical drive that has a spare: whether a spare
// is still available to it. Unlike the other array classes it keeps its
// last computed status between requests; manageDynamic, once per poll,
// computes it again from the controller's last-seen logical drives.

#include <string>

#include "CBArrayInstance.h"
#include "CobaltLogicalDisk.h"

namespace KAV {

class KAV_CBStorageRedundancySet : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBStorageRedundancySet"
    static const int RedundancyStatusUnknown = 0;
    static const int RedundancyStatusFullyRedundant = 2;
    static const int RedundancyStatusRedundancyLost = 4;
    static const int LoadBalanceNone = 2;
    static const int TypeOfSetLimitedSparing = 5;

    KAV_CBStorageRedundancySet(Logger& log, const std::string& nameSpace, int controllerNumber,
                               CobaltLogicalDisk& logicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    // 2 while the logical drive reports a spare available, else 4 (also
    // when the drive is gone); a change is logged, nothing is sent.
    void manageDynamic(bool indicationsEnabled, CmpiCpp::CmpiContext context);

    std::string getSerialNumber() const { return _logicalDiskSerialNumber; }
    int getRedundancyStatus() const { return _redundancyStatus; }

private:
    const std::string _logicalDiskSerialNumber;
    int _redundancyStatus;
};

} // namespace KAV

#endif
