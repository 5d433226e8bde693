/*
 * Publishes the physical package of one controller and offers the static helpers that build a
 * package's path, location text and common properties, so that another package class of the same
 * controller can use them. The Tag in both the path and the instance comes from
 * getCBArraySystemName with the last-seen record and the controller number, which keeps the two in
 * agreement as long as that name stays the same.
 */
#include "KAV_CBPhysicalPackage.h"

#include "KAV_CBArrayController.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBPhysicalPackage::_name = "KAV_CBPhysicalPackage";

KAV_CBPhysicalPackage::KAV_CBPhysicalPackage(Logger& log, const std::string& nameSpace,
                                             int internalCBControllerNumber, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb)
{
}

std::string KAV_CBPhysicalPackage::elementName(const CobaltControllerData& cd)
{
    // The controller's own rule: a location whose detail is 0 is no
    // different from any other here.
    return KAV_CBArrayController::locationText(cd);
}

// The class name is a parameter and not _name, so that another package class gets its own
// CreationClassName while sharing the rule for Tag.
CmpiObjectPath KAV_CBPhysicalPackage::packagePath(CmpiObjectPath path, const std::string& className,
                                                  const CobaltControllerData& cd, int controllerID)
{
    path.addKey("CreationClassName", className);
    path.addKey("Tag", KAVCBUtil::getCBArraySystemName(cd, controllerID));
    return path;
}

// The flag only moves ElementName: exactly one of the two tests on it passes, so the property is
// added once either way.
void KAV_CBPhysicalPackage::addPackageProperties(CmpiInstance& inst, const CobaltControllerData& cd,
                                                 bool elementNameFirst)
{
    if (elementNameFirst)
        inst.addProperty("ElementName", elementName(cd));
    std::string serial;
    // A substitute such as "NoSerialNum1" is matched anywhere in the text and gives Name without
    // SerialNumber; a failed read gives neither.
    if (cd.getControllerSerialNumber(serial) == MRA_STATUS_SUCCESS) {
        // The adapter's substitute for a controller without a serial
        // number names the package but is no serial number.
        if (serial.find("NoSerialNum") == std::string::npos)
            inst.addProperty("SerialNumber", serial);
        inst.addProperty("Name", serial);
    }
    if (!elementNameFirst)
        inst.addProperty("ElementName", elementName(cd));
    // Reused for manufacturer and model; each is added only after its own successful read, so the
    // first text cannot appear as the second.
    std::string text;
    if (cd.getManufacturer(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("Manufacturer", text);
    if (cd.getModel(text) == MRA_STATUS_SUCCESS)
        inst.addProperty("Model", text);
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("Version", "N/A");
    inst.addProperty("Description", "Host Based RAID Controller");
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
}

CmpiObjectPath KAV_CBPhysicalPackage::getPath()
{
    return packagePath(classPath(), _name, lastRecord(), _id);
}

CmpiInstance KAV_CBPhysicalPackage::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", KAVCBUtil::getCBArraySystemName(cd, _id));
    addPackageProperties(inst, cd, true);
    return inst;
}

} // namespace KAV
