/*
 * Publishes the firmware of one box's processor as a software identity. getPath gives the key
 * alone, getInstance the key together with the descriptive properties, and both build the key with
 * instanceIDOf from boxText so that path and instance name the same object. getInstance fetches
 * the box record once and reads manufacturer, revision and model from it; an empty text leaves its
 * properties out instead of publishing a blank.
 */
#include "KAV_CBEnclosureFirmware.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBEnclosureFirmware::_name = "KAV_CBEnclosureFirmware";

namespace {
const char* const firmwareText = "Storage Enclosure Processor Firmware";

// The key of the box's firmware: "QNZ:", the class name, "-" and the box text.
std::string instanceIDOf(const std::string& box)
{
    return "QNZ:" + KAV_CBEnclosureFirmware::_name + "-" + box;
}
} // namespace

KAV_CBEnclosureFirmware::KAV_CBEnclosureFirmware(Logger& log, const std::string& nameSpace,
                                                 int internalCBControllerNumber, CobaltEnclosure& enclosure,
                                                 CobaltController* cb)
    : CBEnclosureInstance(log, nameSpace, _name, internalCBControllerNumber, enclosure, cb)
{
}

CmpiObjectPath KAV_CBEnclosureFirmware::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("InstanceID", instanceIDOf(boxText()));
    return p;
}

CmpiInstance KAV_CBEnclosureFirmware::getInstance()
{
    CobaltEnclosure box = lastEnclosure();
    CmpiInstance inst = newInstance();
    std::string manufacturer = box.getManufacturer();
    std::string revision = box.getFWVersion();
    std::string model = box.getModel();
    inst.addProperty("InstanceID", instanceIDOf(boxText()));
    inst.addProperty("Caption", firmwareText);
    inst.addProperty("Name", firmwareText);
    inst.addProperty("Description", firmwareText);
    if (!manufacturer.empty())
        inst.addProperty("Manufacturer", manufacturer);
    // Classifications and ClassificationDescriptions are read by position, so a value added to one
    // needs its entry in the other.
    inst.addProperty("Classifications", cbUint16Array({10}));
    inst.addProperty("ClassificationDescriptions", cbStringArray({firmwareText}));
    if (!revision.empty()) {
        inst.addProperty("VersionString", revision);
        // A revision that fails this check is still shown as VersionString; only the numeric parts
        // are held back, and each of them also depends on its own conversion.
        if (KAVUtil::validateVersion(revision)) {
            uint16_t major = 0, minor = 0;
            if (KAVUtil::stringVersionToMajor(revision, major))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(major));
            if (KAVUtil::stringVersionToMinor(revision, minor))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(minor));
        }
    }
    inst.addProperty("IsEntity", true);
    // Four properties stand or fall with the model. A model "X1" gives the values "QNZ:X1" and
    // "Storage Device", which pair by position with the two entries of IdentityInfoType.
    if (!model.empty()) {
        inst.addProperty("ElementName", model);
        inst.addProperty("TargetTypes", cbStringArray({model}));
        inst.addProperty("IdentityInfoType", cbStringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
        inst.addProperty("IdentityInfoValue", cbStringArray({"QNZ:" + model, "Storage Device"}));
    }
    return inst;
}

} // namespace KAV
