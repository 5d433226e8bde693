/*
 * Publishes the SCSI protocol controller of one array from the controller's last record. Only the
 * key properties and the location text depend on that record; the unit limit and the status are
 * constants.
 */
#include "KAV_CBSCSIProtocolController.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBSCSIProtocolController::_name = "KAV_CBSCSIProtocolController";

KAV_CBSCSIProtocolController::KAV_CBSCSIProtocolController(Logger& log, const std::string& nameSpace,
                                                           int internalCBControllerNumber, CobaltController* cb)
    : CBControllerDevice(log, nameSpace, _name, internalCBControllerNumber, cb, "DeviceID")
{
}

CmpiInstance KAV_CBSCSIProtocolController::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    addKeyProperties(inst, cd);
    inst.addProperty("ElementName", KAVCBUtil::getCBControllerHWLocation(cd));
    inst.addProperty("MaxUnitsControlled", static_cast<CMPIUint32>(32));
    // Health comes first, then operational status: 5 and 2, the pair KAV_CBPortController uses for
    // a controller that is OK.
    addDeviceStatus(inst, 5, 2, "Array protocol controller is operating properly");
    return inst;
}

} // namespace KAV
