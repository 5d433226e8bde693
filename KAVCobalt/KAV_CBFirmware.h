#ifndef KAV_KAV_CBFIRMWARE_H
#define KAV_KAV_CBFIRMWARE_H
// The software identity of the firmware running on one controller.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBFirmware : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBFirmware"

    KAV_CBFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, CobaltController* cb);

    // InstanceID: "QNZ:KAV_CBFirmware-" and the controller number.
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
