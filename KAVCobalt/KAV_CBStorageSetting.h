#ifndef KAV_KAV_CBSTORAGESETTING_H
#define KAV_KAV_CBSTORAGESETTING_H
// The RAID setting of one logical drive, read from the controller's
// last-seen logical drives on each request, by the drive's serial number.

#include <string>

#include "CBArrayInstance.h"
#include "CobaltLogicalDisk.h"

namespace KAV {

class KAV_CBStorageSetting : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBStorageSetting"
    static const int ChangeableTypeNotChangeable = 0;

    KAV_CBStorageSetting(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                         CobaltLogicalDisk& logicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    std::string getSerialNumber() const { return _serialNumber; }

private:
    const std::string _serialNumber;
};

} // namespace KAV

#endif
