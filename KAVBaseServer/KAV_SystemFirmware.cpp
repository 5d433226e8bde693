#include "KAV_SystemFirmware.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SystemFirmware::_name = "KAV_SystemFirmware";

KAV_SystemFirmware::KAV_SystemFirmware(Logger& log, const std::string& nameSpace, SFWMRADataObject& record, int& id)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _sfwMRADataObject(record), _id(id)
{
    _log.info("cxtor()");
}

KAV_SystemFirmware::~KAV_SystemFirmware()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_SystemFirmware::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    return path;
}

CmpiInstance KAV_SystemFirmware::getInstance()
{
    _log.info("getInstance()");
    SFWMRADataObject& r = _sfwMRADataObject;
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("Manufacturer", "VYR");
    inst.addProperty("IsEntity", true);
    int mode = 0;
    bool haveMode = r.getSFWBootIndicator(mode) == MRA_STATUS_SUCCESS;
    if (!haveMode || mode == 1) {
        inst.addProperty("Classifications", baseServerUint16s({11}));
        inst.addProperty("ClassificationDescriptions", baseServerStrings({"System Firmware"}));
    } else if (mode == 2) {
        inst.addProperty("Classifications", baseServerUint16s({10}));
        inst.addProperty("ClassificationDescriptions",
                         baseServerStrings({"Unified Extensible Firmware Interface(UEFI)"}));
    } else {
        // An unknown boot mode: one element, left null.
        inst.addProperty("Classifications", makeCmpiArray(baseServerBroker(), 1, CMPI_uint16));
        inst.addProperty("ClassificationDescriptions", makeCmpiArray(baseServerBroker(), 1, CMPI_string));
    }
    inst.addProperty("OperationalStatus", baseServerUint16s({2}));
    inst.addProperty("StatusDescriptions", baseServerStrings({"System Firmware Status: OK"}));
    std::string s;
    if (r.getSFWCaption(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Caption", s);
    if (r.getSFWElementName(s) == MRA_STATUS_SUCCESS) {
        inst.addProperty("Name", s);
        inst.addProperty("ElementName", s);
        inst.addProperty("Description", s);
    }
    if (r.getSFWVersion(s) == MRA_STATUS_SUCCESS) {
        inst.addProperty("VersionString", s);
        std::string majmin;
        if (r.getSFWMajminVersion(majmin) == MRA_STATUS_SUCCESS && KAVUtil::validateVersion(majmin)) {
            uint16_t v;
            if (KAVUtil::stringVersionToMajor(majmin, v))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(v));
            if (KAVUtil::stringVersionToMinor(majmin, v))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(v));
        }
    }
    if (r.getSFWIdentityInfo(s) == MRA_STATUS_SUCCESS) {
        inst.addProperty("IdentityInfoValue", baseServerStrings({s}));
        inst.addProperty("IdentityInfoType", baseServerStrings({"CIM:SoftwareFamily"}));
    }
    time_t date = 0;
    if (r.getSFWReleaseDate(date) == MRA_STATUS_SUCCESS)
        inst.addProperty("ReleaseDate", makeCmpiDateTime(baseServerBroker(), date));
    return inst;
}

} // namespace KAV
