#include "KAV_CBTSASSCSIProtocolEndpoint.h"

#include "KAV_CBSCSIProtocolEndpoint.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBTSASSCSIProtocolEndpoint::_name = "KAV_CBTSASSCSIProtocolEndpoint";

KAV_CBTSASSCSIProtocolEndpoint::KAV_CBTSASSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace,
                                                               int internalCBControllerNumber,
                                                               CobaltPhysicalDisk& cbPhysicalDisk,
                                                               CobaltPhysicalPath& cbPhysicalPath, int pathIndex,
                                                               CobaltController* cb)
    : CBTargetPathInstance(log, nameSpace, _name, internalCBControllerNumber, cbPhysicalDisk, cbPhysicalPath,
                           pathIndex, cb, "Name"),
      _pathStatus(static_cast<int>(cbPhysicalPath.getStatus()))
{
}

CmpiInstance KAV_CBTSASSCSIProtocolEndpoint::getInstance()
{
    CmpiInstance inst = newInstance();
    std::string element = "Protocol Endpoint for " + std::to_string(_pathIndex);
    addKeyProperties(inst, lastRecord());
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    KAV_CBSCSIProtocolEndpoint::addProtocolProperties(inst, TSASSCSIProtocolEndpointRoleTarget);
    inst.addProperty("Path", static_cast<CMPIUint16>(_pathStatus));
    return inst;
}

} // namespace KAV
