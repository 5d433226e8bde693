#include "KAV_CBTSASPort.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBTSASPort::_name = "KAV_CBTSASPort";

KAV_CBTSASPort::KAV_CBTSASPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                               CobaltPhysicalDisk& cbPhysicalDisk, CobaltPhysicalPath& cbPhysicalPath, int pathIndex,
                               CobaltController* cb)
    : CBTargetPathInstance(log, nameSpace, _name, internalCBControllerNumber, cbPhysicalDisk, cbPhysicalPath,
                           pathIndex, cb)
{
}

CmpiObjectPath KAV_CBTSASPort::getPath()
{
    CmpiObjectPath p = classPath();
    addSystemKeys(p, systemName());
    p.addKey("DeviceID", pathIdentifier());
    return p;
}

CmpiInstance KAV_CBTSASPort::getInstance()
{
    CmpiInstance inst = newInstance();
    std::string element = "Port " + std::to_string(_pathIndex);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("SystemName", systemName());
    inst.addProperty("DeviceID", pathIdentifier());
    inst.addProperty("PortType", static_cast<CMPIUint16>(TSASPortTypeSAS));
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({"Target port is operating properly"}));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(TSASPortUsageNotRestricted));
    return inst;
}

} // namespace KAV
