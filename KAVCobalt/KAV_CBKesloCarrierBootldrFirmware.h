#ifndef KAV_KAV_CBKESLOCARRIERBOOTLDRFIRMWARE_H
#define KAV_KAV_CBKESLOCARRIERBOOTLDRFIRMWARE_H
// The boot loader firmware of the carrier of one drive whose carrier the
// controller authenticated.

#include <string>

#include "CBDriveIdentity.h"

namespace KAV {

class KAV_CBKesloCarrierBootldrFirmware : public CBCarrierFirmware {
public:
    static const std::string _name; // "KAV_CBKesloCarrierBootldrFirmware"

    KAV_CBKesloCarrierBootldrFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                       CobaltPhysicalDisk& physicalDisk, CobaltController* cb);
};

} // namespace KAV

#endif
