#include "KAV_ComputerSystemChassis.h"

#include <cstdio>

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_ComputerSystemChassis::_name = "KAV_ComputerSystemChassis";

KAV_ComputerSystemChassis::KAV_ComputerSystemChassis(Logger& log, const std::string& nameSpace,
                                                     ComputerSystemChassisMRADataObject& chassis,
                                                     ComputerSystemMRADataObject& system, unsigned fallbackTag)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _computerSystemMRADataObject(system),
      _computerSystemChassisMRADataObject(chassis), _fallbackTag(fallbackTag)
{
    _log.info("cxtor()");
}

KAV_ComputerSystemChassis::~KAV_ComputerSystemChassis()
{
    _log.info("dxtor()");
}

bool KAV_ComputerSystemChassis::_tarnwick()
{
    bool t = false;
    _computerSystemMRADataObject.get_isTarnwick(t);
    return t;
}

// The bay number: the top byte of the OEM information word.
std::string KAV_ComputerSystemChassis::_bladeTag(bool logIt)
{
    uint32_t oem = 0;
    char buf[4];
    if (_computerSystemChassisMRADataObject.getChassisOEMInformation(oem) == MRA_STATUS_SUCCESS) {
        snprintf(buf, sizeof buf, "%d", static_cast<int>(oem >> 24));
        if (logIt) {
            _log.info("BladeBay=%08x", oem);
            _log.info("OEMInformation=%s", buf);
        }
    } else {
        snprintf(buf, sizeof buf, "%u", _fallbackTag % 1000);
        if (logIt)
            _log.warn("no bay number for blade %s", buf);
    }
    return buf;
}

CmpiObjectPath KAV_ComputerSystemChassis::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", _tarnwick() ? _bladeTag(false) : std::string("1"));
    return path;
}

CmpiInstance KAV_ComputerSystemChassis::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(baseServerBroker(), getPath());
    std::string s;
    if (_tarnwick()) {
        ComputerSystemChassisMRADataObject& c = _computerSystemChassisMRADataObject;
        bool haveName = c.getChassisProductName(s) == MRA_STATUS_SUCCESS;
        std::string element = haveName ? s : _name;
        inst.addProperty("ElementName", element);
        if (haveName)
            inst.addProperty("Name", s);
        inst.addProperty("Description", element);
        if (c.getManufacturer(s) == MRA_STATUS_SUCCESS)
            inst.addProperty("Manufacturer", s);
        inst.addProperty("Tag", _bladeTag(true));
        // Both keys are properties of the instance, as on an ordinary server.
        inst.addProperty("CreationClassName", _name);
        if (c.getChassisSerialNumber(s) == MRA_STATUS_SUCCESS)
            inst.addProperty("SerialNumber", s);
        if (c.getChassisSKUNumber(s) == MRA_STATUS_SUCCESS)
            inst.addProperty("ProductID", s);
        if (c.getChassisVersion(s) == MRA_STATUS_SUCCESS)
            inst.addProperty("Model", s);
        int type = 0;
        if (c.getChassisType(type) == MRA_STATUS_SUCCESS)
            inst.addProperty("ChassisPackageType", static_cast<CMPIUint16>(type));
        return inst;
    }
    ComputerSystemMRADataObject& r = _computerSystemMRADataObject;
    inst.addProperty("Caption", "Physical Package for this system");
    inst.addProperty("Description", "Physical Package for this system");
    bool haveName = r.getSystemProductName(s) == MRA_STATUS_SUCCESS;
    inst.addProperty("ElementName", haveName ? s : _name);
    if (haveName)
        inst.addProperty("Name", s);
    inst.addProperty("OperationalStatus", baseServerUint16s({2}));
    inst.addProperty("StatusDescriptions", baseServerStrings({"System is Functional"}));
    inst.addProperty("Status", "OK");
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("Tag", "1");
    if (r.getSystemAssetTag(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("UserTracking", s);
    inst.addProperty("CreationClassName", _name);
    if (r.getManufacturer(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Manufacturer", s);
    if (r.getSystemProductName(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Model", s);
    if (r.getSystemProductID(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("ProductID", s);
    if (r.getSystemSerialNumber(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("SerialNumber", s);
    if (r.getSystemVirtualSerialNumber(s) == MRA_STATUS_SUCCESS && !s.empty())
        inst.addProperty("VirtualSerialNumber", baseServerStrings({s}));
    if (r.getSystemVirtualUUID(s) == MRA_STATUS_SUCCESS && !s.empty())
        inst.addProperty("VirtualUUID", baseServerStrings({s}));
    TPMStatusEnum tpm;
    if (r.getTPMStatus(tpm) == MRA_STATUS_SUCCESS)
        inst.addProperty("TPMModule", static_cast<CMPIUint16>(tpm));
    if (r.getSystemHWVersion(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("Version", s);
    inst.addProperty("PoweredOn", true);
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    int type = 0;
    // Without a chassis type the package is taken as an ordinary one, not
    // rack-mounted.
    bool haveType = r.getChassisType(type) == MRA_STATUS_SUCCESS;
    if (haveType)
        inst.addProperty("ChassisPackageType", static_cast<CMPIUint16>(type));
    if (r.getChassisType(s) == MRA_STATUS_SUCCESS)
        inst.addProperty("ChassisTypeDescription", s);
    inst.addProperty("PackageType", static_cast<CMPIUint16>(haveType && type == 28 ? 16 : 3));
    inst.addProperty("RackMountable", static_cast<CMPIUint16>(haveType && type == 23 ? 1 : 2));
    return inst;
}

} // namespace KAV
