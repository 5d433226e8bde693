#ifndef KAV_KAV_CBDISKDRIVELOCATION_H
#define KAV_KAV_CBDISKDRIVELOCATION_H
// Where one drive sits: its bay, and a text naming the controller and the
// drive's paths.

#include <string>

#include "CBDriveInstance.h"

namespace KAV {

class KAV_CBDiskDriveLocation : public CBDriveInstance {
public:
    static const std::string _name; // "KAV_CBDiskDriveLocation"

    KAV_CBDiskDriveLocation(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                            CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

private:
    std::string position() const;
};

} // namespace KAV

#endif
