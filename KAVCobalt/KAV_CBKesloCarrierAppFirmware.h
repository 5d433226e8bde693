#ifndef KAV_KAV_CBKESLOCARRIERAPPFIRMWARE_H
#define KAV_KAV_CBKESLOCARRIERAPPFIRMWARE_H
// The application firmware of the carrier of one drive whose carrier the
// controller authenticated.

#include <string>

#include "CBDriveIdentity.h"

namespace KAV {

class KAV_CBKesloCarrierAppFirmware : public CBCarrierFirmware {
public:
    static const std::string _name; // "KAV_CBKesloCarrierAppFirmware"

    KAV_CBKesloCarrierAppFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                   CobaltPhysicalDisk& physicalDisk, CobaltController* cb);
};

} // namespace KAV

#endif
