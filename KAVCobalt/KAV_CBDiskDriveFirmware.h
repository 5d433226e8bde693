#ifndef KAV_KAV_CBDISKDRIVEFIRMWARE_H
#define KAV_KAV_CBDISKDRIVEFIRMWARE_H
// The firmware of one drive with a serial number: its revision with the
// major and minor numbers the text allows, the drive's manufacturer and
// model as its target.

#include <string>

#include "CBDriveIdentity.h"

namespace KAV {

class KAV_CBDiskDriveFirmware : public CBDriveIdentity {
public:
    static const std::string _name; // "KAV_CBDiskDriveFirmware"

    KAV_CBDiskDriveFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                            CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
