#include "KAV_CBISASPort.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBISASPort::_name = "KAV_CBISASPort";

KAV_CBISASPort::KAV_CBISASPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                               CobaltController* cb, std::string port)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb), _port(std::move(port))
{
}

KAV_CBISASPort::~KAV_CBISASPort() = default;

std::string KAV_CBISASPort::portID(const CobaltControllerData& cd, const std::string& port)
{
    std::string serial;
    cd.getControllerSerialNumber(serial);
    return serial + ":" + port;
}

CmpiObjectPath KAV_CBISASPort::getPath()
{
    CobaltControllerData cd = lastRecord();
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    p.addKey("SystemCreationClassName", "KAV_CBArraySystem");
    p.addKey("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    p.addKey("DeviceID", portID(cd, _port));
    return p;
}

CmpiInstance KAV_CBISASPort::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    std::string element = "Port:" + _port;
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", "KAV_CBArraySystem");
    inst.addProperty("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    inst.addProperty("DeviceID", portID(cd, _port));
    inst.addProperty("PortType", static_cast<CMPIUint16>(ISASPortTypeSAS));
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("StatusDescriptions", cbStringArray({"Controller port is operating properly"}));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(ISASPortUsageNotRestricted));
    return inst;
}

} // namespace KAV
