/*
 * Publishes a controller's driver as a CIM software identity. The constructor copies the driver
 * texts out of the controller record, and getInstance builds everything from those copies and the
 * identifier. The version text is published whole and, where it can be parsed, also as separate
 * numbers.
 */
#include "KAV_CBSoftwareIdentityDriver.h"

#include "CBArrayInstance.h"
#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBSoftwareIdentityDriver::_name = "KAV_CBSoftwareIdentityDriver";

KAV_CBSoftwareIdentityDriver::KAV_CBSoftwareIdentityDriver(Logger& log, const std::string& nameSpace,
                                                           const int& identifier, CobaltControllerData& cbData)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(identifier)
{
    _log.info("cxtor()");
    // The record is used only during construction and no reference to it is kept. The return codes
    // are not looked at, so a text that a getter does not write stays empty.
    cbData.getDriverName(_driverName);
    cbData.getDriverVersion(_driverVersion);
    cbData.getManufacturer(_manufacturer);
    cbData.getModel(_model);
}

KAV_CBSoftwareIdentityDriver::~KAV_CBSoftwareIdentityDriver()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_CBSoftwareIdentityDriver::getPath()
{
    CmpiObjectPath p = classPath(_nameSpace, _name);
    // The identifier is what tells two drivers apart: 2 gives
    // "QNZ:KAV_CBSoftwareIdentityDriver:2".
    p.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    return p;
}

CmpiInstance KAV_CBSoftwareIdentityDriver::getInstance()
{
    CmpiObjectPath path = getPath();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), path);
    const std::string caption = "Cobalt Controller Driver " + _manufacturer + _model;
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems Company");
    inst.addProperty("Status", "OK");
    inst.addProperty("Description", "CB Software is installed properly");
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({"CB Software is installed properly"}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("ClassificationDescriptions", cbStringArray({caption}));
    inst.addProperty("Classifications", cbUint16Array({2}));
    inst.addProperty("Name", _driverName);
    // An empty version leaves out VersionString and all the numbers.
    if (!_driverVersion.empty()) {
        inst.addProperty("VersionString", _driverVersion);
        // The numbers start at the first digit and end before a "-".
        size_t digit = _driverVersion.find_first_of("0123456789");
        // Cutting the front first matters, because a "-" before the first digit must not end the
        // text: "rel-4.1-2" becomes "4.1-2" here and "4.1" after the next step. Without any digit
        // the candidate is empty.
        std::string candidate = digit == std::string::npos ? "" : _driverVersion.substr(digit);
        candidate = candidate.substr(0, candidate.find('-'));
        if (KAVUtil::validateVersion(candidate)) {
            uint16_t v = 0;
            // Each number is added only if its own conversion succeeds, so v can be reused and a
            // missing part leaves out just its own property.
            if (KAVUtil::stringVersionToMajor(candidate, v))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(v));
            if (KAVUtil::stringVersionToMinor(candidate, v))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(v));
            if (KAVUtil::stringVersionToRevision(candidate, v))
                inst.addProperty("RevisionNumber", static_cast<CMPIUint16>(v));
        }
    }
    inst.addProperty("InstanceID", path.getKey("InstanceID").str());
    // This array and the next are read in parallel: the entry at one index names the kind of the
    // value at the same index, so keep their order and length equal.
    inst.addProperty("IdentityInfoType", cbStringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    inst.addProperty("IdentityInfoValue", cbStringArray({"QNZ:Cobalt Controller Driver.", _manufacturer + _model}));
    return inst;
}

} // namespace KAV
