#include "KAV_OperatingSystem.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_OperatingSystem::_name = "KAV_OperatingSystem";

CMPIUint16 cimOSType(ComputerSystemMRADataObject& record)
{
    operatingSystemEnum os;
    if (record.getOSType(os) != MRA_STATUS_SUCCESS)
        return 0;
    return os == OSvm ? 39 : os == OSlinux ? 36 : 0;
}

KAV_OperatingSystem::KAV_OperatingSystem(Logger& log, const std::string& nameSpace,
                                         ComputerSystemMRADataObject& record)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _computerSystemMRADataObject(record)
{
    _log.info("cxtor()");
}

KAV_OperatingSystem::~KAV_OperatingSystem()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_OperatingSystem::getPath()
{
    std::string name = "undefined";
    _computerSystemMRADataObject.getHostOSName(name);
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("CSCreationClassName", "KAV_ComputerSystem");
    path.addKey("CSName", KAVUtil::getHostName());
    path.addKey("Name", name);
    return path;
}

CmpiInstance KAV_OperatingSystem::getInstance()
{
    ComputerSystemMRADataObject& rec = _computerSystemMRADataObject;
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    inst.addProperty("CSName", KAVUtil::getHostName());
    inst.addProperty("CreationClassName", _name);
    std::string s;
    if (rec.getHostOSName(s) == MRA_STATUS_SUCCESS) {
        inst.addProperty("Name", s);
        inst.addProperty("ElementName", s);
    }
    inst.addProperty("CSCreationClassName", "KAV_ComputerSystem");
    inst.addProperty("OSType", cimOSType(rec));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(2));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(0));
    inst.addProperty("Status", "OK");
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("PrimaryStatus", static_cast<CMPIUint16>(OSPrimaryStatusOK));
    inst.addProperty("OperationalStatus", baseServerUint16s({2}));
    inst.addProperty("StatusDescriptions", baseServerStrings({"Operating System is operating properly"}));
    if (rec.getHostOSDescription(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Description", s);
    if (rec.getHostOSVersion(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Version", s);
    if (rec.getHostOSCaption(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Caption", s);
    time_t boot = 0;
    if (rec.getLastBootUpTime(boot) == MRA_STATUS_SUCCESS)
        inst.addProperty("LastBootUpTime", makeCmpiDateTime(baseServerBroker(), boot));
    if (rec.getOtherTypeDescription(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("OtherTypeDescription", s);
    inst.addProperty("LocalDateTime", makeCurrentDateTime(baseServerBroker()));
    return inst;
}

} // namespace KAV
