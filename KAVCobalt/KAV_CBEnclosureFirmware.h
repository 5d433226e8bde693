#ifndef KAV_KAV_CBENCLOSUREFIRMWARE_H
#define KAV_KAV_CBENCLOSUREFIRMWARE_H
// The firmware of a box's processor, made only for a box that reported a
// revision when its family was built; it then lives as long as the box.

#include <string>

#include "CBEnclosureInstance.h"

namespace KAV {

class KAV_CBEnclosureFirmware : public CBEnclosureInstance {
public:
    static const std::string _name; // "KAV_CBEnclosureFirmware"

    KAV_CBEnclosureFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                            CobaltEnclosure& enclosure, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
