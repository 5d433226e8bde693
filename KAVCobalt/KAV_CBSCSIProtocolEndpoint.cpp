#include "KAV_CBSCSIProtocolEndpoint.h"

#include "KAV_CBArrayController.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBSCSIProtocolEndpoint::_name = "KAV_CBSCSIProtocolEndpoint";

KAV_CBSCSIProtocolEndpoint::KAV_CBSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace,
                                                       int internalCBControllerNumber, CobaltController* cb)
    : CBControllerDevice(log, nameSpace, _name, internalCBControllerNumber, cb, "Name")
{
}

CmpiInstance KAV_CBSCSIProtocolEndpoint::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    inst.addProperty("Name", deviceID(cd));
    inst.addProperty("ElementName", KAV_CBArrayController::locationText(cd));
    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(CBSCSIProtocolEndpointProtocolIFTypeOther));
    inst.addProperty("OtherTypeDescription", "SCSI");
    inst.addProperty("ConnectionType", static_cast<CMPIUint16>(CBSCSIProtocolEndpointConnectionTypeOther));
    inst.addProperty("OtherConnectionType", "PCI");
    inst.addProperty("Role", static_cast<CMPIUint16>(CBSCSIProtocolEndpointRoleTarget));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({"Endpoint is operating properly"}));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    return inst;
}

} // namespace KAV
