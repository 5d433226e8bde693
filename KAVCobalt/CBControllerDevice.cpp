/*
 * Supplies the identifier shared by the devices that stand for one controller.
 */
#include "CBControllerDevice.h"

using namespace CmpiCpp;

namespace KAV {

CBControllerDevice::CBControllerDevice(Logger& log, const std::string& nameSpace, const std::string& className,
                                       int controllerID, CobaltController* cb, const char* idKey)
    : CBSystemScopedInstance(log, nameSpace, className, controllerID, cb, idKey)
{
}

std::string CBControllerDevice::deviceID(const CobaltControllerData& cd) const
{
    std::string serial;
    // Without a serial number the controller number keeps the key distinct: class "C" on
    // controller 3 gives "C-3".
    if (cd.getControllerSerialNumber(serial) != MRA_STATUS_SUCCESS)
        return _className + "-" + std::to_string(_id);
    return serial;
}

} // namespace KAV
