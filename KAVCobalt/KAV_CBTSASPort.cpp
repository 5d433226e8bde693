#include "KAV_CBTSASPort.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBTSASPort::_name = "KAV_CBTSASPort";

KAV_CBTSASPort::KAV_CBTSASPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                               CobaltPhysicalDisk& cbPhysicalDisk, CobaltPhysicalPath& cbPhysicalPath, int pathIndex,
                               CobaltController* cb)
    : CBTargetPathInstance(log, nameSpace, _name, internalCBControllerNumber, cbPhysicalDisk, cbPhysicalPath,
                           pathIndex, cb, "DeviceID")
{
}

CmpiInstance KAV_CBTSASPort::getInstance()
{
    CmpiInstance inst = newInstance();
    std::string element = "Port " + std::to_string(_pathIndex);
    addKeyProperties(inst, lastRecord());
    inst.addProperty("PortType", static_cast<CMPIUint16>(TSASPortTypeSAS));
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    addDeviceStatus(inst, 5, 2, "Target port is operating properly");
    inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(TSASPortUsageNotRestricted));
    return inst;
}

} // namespace KAV
