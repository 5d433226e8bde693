#ifndef KAV_KAV_CBDRIVECAGE_H
#define KAV_KAV_CBDRIVECAGE_H
// The drive cage of one box behind a controller: tagged by the controller
// number and the box's enclosure box number; the drive packages of the
// box belong to it.

#include <string>

#include "CBEnclosureInstance.h"

namespace KAV {

class KAV_CBDriveCage : public CBEnclosureInstance {
public:
    static const std::string _name; // "KAV_CBDriveCage"

    KAV_CBDriveCage(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                    CobaltEnclosure& enclosure, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
