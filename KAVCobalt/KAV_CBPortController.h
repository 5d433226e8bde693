#ifndef KAV_KAV_CBPORTCONTROLLER_H
#define KAV_KAV_CBPORTCONTROLLER_H
// One controller as the port controller that drives its ports: its kind
// of bus and its operational health.

#include <string>

#include "CBControllerDevice.h"

namespace KAV {

class KAV_CBPortController : public CBControllerDevice {
public:
    static const std::string _name; // "KAV_CBPortController"
    static const int ControllerTypeOther = 1;

    KAV_CBPortController(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                         CobaltController* cb);

    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif
