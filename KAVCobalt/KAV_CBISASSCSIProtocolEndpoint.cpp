#include "KAV_CBISASSCSIProtocolEndpoint.h"

#include "KAV_CBISASPort.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBISASSCSIProtocolEndpoint::_name = "KAV_CBISASSCSIProtocolEndpoint";

KAV_CBISASSCSIProtocolEndpoint::KAV_CBISASSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace,
                                                               int internalCBControllerNumber, CobaltController* cb,
                                                               std::string port)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb), _port(std::move(port))
{
}

KAV_CBISASSCSIProtocolEndpoint::~KAV_CBISASSCSIProtocolEndpoint() = default;

CmpiObjectPath KAV_CBISASSCSIProtocolEndpoint::getPath()
{
    CobaltControllerData cd = lastRecord();
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    p.addKey("SystemCreationClassName", "KAV_CBArraySystem");
    p.addKey("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    p.addKey("Name", KAV_CBISASPort::portID(cd, _port));
    return p;
}

CmpiInstance KAV_CBISASSCSIProtocolEndpoint::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    std::string element = "Protocol Endpoint for Port:" + _port;
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", "KAV_CBArraySystem");
    inst.addProperty("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    inst.addProperty("Name", KAV_CBISASPort::portID(cd, _port));
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(CBISASSCSIProtocolEndpointProtocolIFTypeOther));
    inst.addProperty("OtherTypeDescription", "SCSI");
    inst.addProperty("Role", static_cast<CMPIUint16>(CBISASSCSIProtocolEndpointRoleInitiator));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({"Endpoint is operating properly"}));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    return inst;
}

} // namespace KAV
