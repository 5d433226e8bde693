#ifndef KAV_CBCONTROLLERDEVICE_H
#define KAV_CBCONTROLLERDEVICE_H
// The devices one controller stands for inside its array system (port
// controller, DA port, SCSI protocol endpoint and controller): scoped by
// the array system, identified by the controller's serial number, and
// named after the controller's location.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class CBControllerDevice : public CBSystemScopedInstance {
protected:
    // idKey names the fourth key ("DeviceID", or "Name" for the endpoint).
    CBControllerDevice(Logger& log, const std::string& nameSpace, const std::string& className, int controllerID,
                       CobaltController* cb, const char* idKey);
    // The controller's serial number, or the class name and controller
    // number when the record gives none.
    std::string deviceID(const CobaltControllerData& cd) const;
    std::string identifier(const CobaltControllerData& cd) const override { return deviceID(cd); }
};

} // namespace KAV

#endif
