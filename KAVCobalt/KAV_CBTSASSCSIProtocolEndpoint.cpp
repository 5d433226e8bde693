#include "KAV_CBTSASSCSIProtocolEndpoint.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBTSASSCSIProtocolEndpoint::_name = "KAV_CBTSASSCSIProtocolEndpoint";

KAV_CBTSASSCSIProtocolEndpoint::KAV_CBTSASSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace,
                                                               int internalCBControllerNumber,
                                                               CobaltPhysicalDisk& cbPhysicalDisk,
                                                               CobaltPhysicalPath& cbPhysicalPath, int pathIndex,
                                                               CobaltController* cb)
    : CBTargetPathInstance(log, nameSpace, _name, internalCBControllerNumber, cbPhysicalDisk, cbPhysicalPath,
                           pathIndex, cb),
      _pathStatus(static_cast<int>(cbPhysicalPath.getStatus()))
{
}

CmpiObjectPath KAV_CBTSASSCSIProtocolEndpoint::getPath()
{
    CmpiObjectPath p = classPath();
    addSystemKeys(p, systemName());
    p.addKey("Name", pathIdentifier());
    return p;
}

CmpiInstance KAV_CBTSASSCSIProtocolEndpoint::getInstance()
{
    CmpiInstance inst = newInstance();
    std::string element = "Protocol Endpoint for " + std::to_string(_pathIndex);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("SystemName", systemName());
    inst.addProperty("Name", pathIdentifier());
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(TSASSCSIProtocolEndpointProtocolIFTypeOther));
    inst.addProperty("OtherTypeDescription", "SCSI");
    inst.addProperty("Role", static_cast<CMPIUint16>(TSASSCSIProtocolEndpointRoleTarget));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({"Endpoint is operating properly"}));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("Path", static_cast<CMPIUint16>(_pathStatus));
    return inst;
}

} // namespace KAV
