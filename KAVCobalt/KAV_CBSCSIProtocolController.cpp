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
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    inst.addProperty("DeviceID", deviceID(cd));
    inst.addProperty("ElementName", KAVCBUtil::getCBControllerHWLocation(cd));
    inst.addProperty("MaxUnitsControlled", static_cast<CMPIUint32>(32));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({"Array protocol controller is operating properly"}));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    return inst;
}

} // namespace KAV
