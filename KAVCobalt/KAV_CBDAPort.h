#ifndef KAV_KAV_CBDAPORT_H
#define KAV_KAV_CBDAPORT_H
// The port through which the host reaches one array: embedded on the
// system board or in a PCI slot, with the controller's health.

#include <string>

#include "CBControllerDevice.h"

namespace KAV {

class KAV_CBDAPort : public CBControllerDevice {
public:
    static const std::string _name; // "KAV_CBDAPort"
    static const int DAPortUsageRestrictionFrontEndOnly = 2;
    static const int DAPortTypeUnknown = 1;
    static const int DAPortTypeEmbedded = 81;
    static const int DAPortTypePCI = 82;

    KAV_CBDAPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, CobaltController* cb);

    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
