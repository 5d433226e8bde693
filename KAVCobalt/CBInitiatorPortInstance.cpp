/*
 * Keeps the port name of a controller port and joins it to the controller's serial number as
 * identifier.
 */
#include "CBInitiatorPortInstance.h"

namespace KAV {

CBInitiatorPortInstance::CBInitiatorPortInstance(Logger& log, const std::string& nameSpace,
                                                 const std::string& className, int controllerID, CobaltController* cb,
                                                 std::string port, const char* idKey)
    : CBSystemScopedInstance(log, nameSpace, className, controllerID, cb, idKey), _port(std::move(port))
{
}

// Static, so the identifier can be formed without an instance: serial "ABC" and port "1I" give
// "ABC:1I".
std::string CBInitiatorPortInstance::portID(const CobaltControllerData& cd, const std::string& port)
{
    std::string serial;
    cd.getControllerSerialNumber(serial);
    return serial + ":" + port;
}

} // namespace KAV
