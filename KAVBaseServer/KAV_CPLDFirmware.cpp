#include "KAV_CPLDFirmware.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CPLDFirmware::_name = "KAV_CPLDFirmware";

KAV_CPLDFirmware::KAV_CPLDFirmware(Logger& log, const std::string& nameSpace, std::string version, unsigned recNo,
                                   bool rkChassisCPLD, std::string productName)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _cpldFirmwareVersion(version), _recNo(recNo),
      _rkChassisCPLD(rkChassisCPLD), _productName(productName)
{
    _log.info("cxtor()");
    _log.info("cpldFirmwareVersion:%s", _cpldFirmwareVersion.c_str());
    _log.info("rkChassisCPLD:%d", _rkChassisCPLD ? 1 : 0);
    _log.info("product name:%s", _productName.c_str());
}

KAV_CPLDFirmware::~KAV_CPLDFirmware()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_CPLDFirmware::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(_recNo));
    return path;
}

CmpiInstance KAV_CPLDFirmware::getInstance()
{
    const std::string n = std::to_string(_recNo);
    const std::string& p = _productName;
    std::string name = _rkChassisCPLD ? "RK-" + p + " Backplane Programmable Logic Device"
                                      : " System Programmable Logic Device(" + p + ")";
    std::string identity = std::string(_rkChassisCPLD ? "RK-Backplane Programmable Logic Device:"
                                                      : "System Programmable Logic Device:") + n;
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + n);
    inst.addProperty("Name", name + ":" + n);
    inst.addProperty("Caption", name + ":" + n);
    inst.addProperty("ElementName", name + ":" + n);
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("Status", "OK");
    inst.addProperty("OperationalStatus", baseServerUint16s({2}));
    inst.addProperty("StatusDescriptions", baseServerStrings({name + " firmware is installed properly"}));
    inst.addProperty("Description", name);
    inst.addProperty("IdentityInfoType", baseServerStrings({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    inst.addProperty("IdentityInfoValue", baseServerStrings({"QNZ:" + p, identity}));
    inst.addProperty("VersionString", p + " System CPLD " + _cpldFirmwareVersion);
    inst.addProperty("IsEntity", true);
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems Company");
    inst.addProperty("Classifications", baseServerUint16s({10}));
    inst.addProperty("ClassificationDescriptions",
                     baseServerStrings({_rkChassisCPLD ? "RK-Backplane Programmable Logic Device  Firmware"
                                                       : "System Programmable Logic Device CPLD Firmware"}));
    return inst;
}

} // namespace KAV
