/*
 * Publishes the firmware of one controller as a software identity. Its key is built from the class
 * name and the controller number alone, so it does not change with what the controller record
 * holds. getInstance fetches the last-seen record once, adds the manufacturer, version and model
 * properties where the record's getter succeeds, and fills in the status properties with
 * constants.
 */
#include "KAV_CBFirmware.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBFirmware::_name = "KAV_CBFirmware";

namespace {

const char* const firmwareText = "Array Controller Firmware";

} // namespace

KAV_CBFirmware::KAV_CBFirmware(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                               CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb)
{
}

CmpiObjectPath KAV_CBFirmware::getPath()
{
    CmpiObjectPath p = classPath();
    // Controller 3 gives "QNZ:KAV_CBFirmware-3". getInstance repeats this expression for its
    // InstanceID, so the two must change together or the path no longer matches the instance.
    p.addKey("InstanceID", "QNZ:" + _name + "-" + std::to_string(_id));
    return p;
}

CmpiInstance KAV_CBFirmware::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    inst.addProperty("InstanceID", "QNZ:" + _name + "-" + std::to_string(_id));
    inst.addProperty("Caption", firmwareText);
    inst.addProperty("Name", firmwareText);
    inst.addProperty("Description", firmwareText);
    inst.addProperty("IsEntity", true);
    std::string text;
    // The test is on the getter's status and not on the text, so an empty text that was read
    // successfully is still published.
    if (cd.getManufacturer(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("Manufacturer", text);
    inst.addProperty("Classifications", cbUint16Array({10}));
    inst.addProperty("ClassificationDescriptions", cbStringArray({firmwareText}));
    // The firmware's health is not read from the controller.
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({"Array Firmware Status: OK"}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    std::string version;
    if (cd.getFWVersion(version) == MRA_STATUS_SUCCESS) {
        inst.addProperty("VersionString", version);
        // Both conversions write to this one variable. Each number is added only after its own
        // conversion succeeds, so a failed minor conversion cannot publish the major number a
        // second time.
        uint16_t part = 0;
        if (KAVUtil::validateVersion(version)) {
            if (KAVUtil::stringVersionToMajor(version, part))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(part));
            if (KAVUtil::stringVersionToMinor(version, part))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(part));
        }
    }
    std::string model;
    if (cd.getModel(model) == MRA_STATUS_SUCCESS) {
        inst.addProperty("ElementName", model);
        inst.addProperty("TargetTypes", cbStringArray({model}));
        inst.addProperty("IdentityInfoType", cbStringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
        inst.addProperty("IdentityInfoValue", cbStringArray({"QNZ:" + model, "Storage Controller"}));
    }
    return inst;
}

} // namespace KAV
