#ifndef KAV_KAV_CBDISKPHYSICALPACKAGE_H
#define KAV_KAV_CBDISKPHYSICALPACKAGE_H
// The physical package of one drive: serial number, maker, model, where
// it is reached (its path text) and whether it can be swapped while on.

#include <string>

#include "CBDriveInstance.h"

namespace KAV {

class KAV_CBDiskPhysicalPackage : public CBDriveInstance {
public:
    static const std::string _name; // "KAV_CBDiskPhysicalPackage"

    KAV_CBDiskPhysicalPackage(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                              CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    // The drive's box number on its bus.
    int getBoxNumber() const { return _boxNumber; }

private:
    std::string tag() const;
    const int _boxNumber;
};

} // namespace KAV

#endif
