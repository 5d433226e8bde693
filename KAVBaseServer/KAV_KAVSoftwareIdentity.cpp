#include "KAV_KAVSoftwareIdentity.h"

#include "KAV_OperatingSystem.h"

using namespace CmpiCpp;

namespace KAV {

const char* const KAVProvidersVersion = "03.15.00";
const std::string KAV_KAVSoftwareIdentity::_name = "KAV_KAVSoftwareIdentity";

KAV_KAVSoftwareIdentity::KAV_KAVSoftwareIdentity(Logger& log, const std::string& nameSpace,
                                                 ComputerSystemMRADataObject& record)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _computerSystemMRADataObject(record)
{
    _log.info("cxtor()");
}

KAV_KAVSoftwareIdentity::~KAV_KAVSoftwareIdentity()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_KAVSoftwareIdentity::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + "-1");
    return path;
}

CmpiInstance KAV_KAVSoftwareIdentity::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    inst.addProperty("InstanceID", "QNZ:" + _name + "-1");
    inst.addProperty("Name", "kav");
    inst.addProperty("ElementName", "kav");
    inst.addProperty("Caption", "WBEM Providers");
    inst.addProperty("Description",
                     "WBEM Providers is based on a set of industry standard technologies for accessing management "
                     "information in an enterprise environment.  Provides an operating system interface through "
                     "which instrumented components provide information and notifications.  \n\nThe WBEM Providers "
                     "extend CIM to make Stratum and Ironvale specific management data and events available to system "
                     "administrators, enabling administrative tasks to be automated.");
    std::string version = KAVProvidersVersion;
    inst.addProperty("VersionString", version);
    if (KAVUtil::validateVersion(version)) {
        uint16_t v;
        if (KAVUtil::stringVersionToMajor(version, v))
            inst.addProperty("MajorVersion", static_cast<CMPIUint16>(v));
        if (KAVUtil::stringVersionToMinor(version, v))
            inst.addProperty("MinorVersion", static_cast<CMPIUint16>(v));
        if (KAVUtil::stringVersionToRevision(version, v))
            inst.addProperty("RevisionNumber", static_cast<CMPIUint16>(v));
    }
    inst.addProperty("IsEntity", true);
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems Company");
    inst.addProperty("Classifications", baseServerUint16s({5}));
    inst.addProperty("Status", "OK");
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("OperationalStatus", baseServerUint16s({2}));
    inst.addProperty("StatusDescriptions", baseServerStrings({"KAV is installed properly"}));
    inst.addProperty("TargetOSTypes", baseServerUint16s({cimOSType(_computerSystemMRADataObject)}));
    inst.addProperty("IdentityInfoValue", baseServerStrings({"QNZ:kav", "System Management"}));
    inst.addProperty("IdentityInfoType", baseServerStrings({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    return inst;
}

} // namespace KAV
