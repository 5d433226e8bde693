/*
 * Publishes where one drive sits. The path and the instance take PhysicalPosition from the same
 * helper, while the readable text joins the controller's model with the drive's current paths and
 * bay.
 */
#include "KAV_CBDiskDriveLocation.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBDiskDriveLocation::_name = "KAV_CBDiskDriveLocation";

KAV_CBDiskDriveLocation::KAV_CBDiskDriveLocation(Logger& log, const std::string& nameSpace,
                                                 int internalCBControllerNumber, CobaltPhysicalDisk& physicalDisk,
                                                 CobaltController* cb)
    : CBDriveInstance(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb)
{
}

// A drive with a serial number is identified by it, and the location text is only the fallback.
// Since the result is a key in getPath, changing this choice changes the identity of existing
// instances.
std::string KAV_CBDiskDriveLocation::position() const
{
    return hasSerial() ? _strippedSerial : locationText(true);
}

CmpiObjectPath KAV_CBDiskDriveLocation::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("Name", _name);
    p.addKey("PhysicalPosition", position());
    return p;
}

CmpiInstance KAV_CBDiskDriveLocation::getInstance()
{
    CmpiInstance inst = newInstance();
    CobaltPhysicalDisk pd = findDrive(driveNotFoundSpacedText);
    std::string model;
    // A failed model read does not stop the instance; the text then starts with "UNKNOWN Physical
    // Drive - ".
    if (lastRecord().getModel(model) != MRA_STATUS_SUCCESS)
        model = "UNKNOWN";
    std::string text = model + " Physical Drive" + " - " + pathsToUserStr(pd.getPaths(), pd.getBay());
    inst.addProperty("Name", _name);
    inst.addProperty("PhysicalPosition", position());
    inst.addProperty("Caption", text);
    inst.addProperty("Description", text);
    inst.addProperty("ElementName", text);
    // The bare bay number as text, so bay 3 gives "3".
    inst.addProperty("ElementLocationTag", std::to_string(pd.getBay()));
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(20));
    return inst;
}

} // namespace KAV
